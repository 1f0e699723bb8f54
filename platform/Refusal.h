#pragma once

#include <QString>
#include <stdexcept>

namespace erp {

// A refusal the user sees: what was asked breaks a rule of the system (a closed
// month, a reviewed document, a missing number prefix ...). message() is the
// text for the user, field() the field it concerns (empty when none), so that
// the window can put the cursor there. Code that finds the refusal throws it
// inside the transaction; the one place that owns the transaction rolls back
// and shows the message. Faults (a database failure, a broken invariant) stay
// exceptions of their own.
class Refusal : public std::runtime_error {
  public:
    explicit Refusal(const QString& message, const QString& field = {});
    const QString& message() const { return message_; }
    const QString& field() const { return field_; }

  private:
    QString message_;
    QString field_;
};

}  // namespace erp
