#pragma once

#include <QString>
#include <stdexcept>

namespace erp::report {

// A report that cannot be loaded, prepared, rendered or saved; message() is
// the text shown to the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace erp::report
