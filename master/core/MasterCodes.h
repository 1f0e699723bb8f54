#pragma once

// Code helpers of the master-data dialogs: the next code, the code's length
// in bytes of the system code page, the highest code of a table, and whether
// a code is taken.

#include <QString>
#include <stdexcept>

namespace erp::db {
class Connection;
}

namespace erp::master {

// A code's digit run that is no number of its kind (beyond its range).
class CodeNumberError : public std::runtime_error {
  public:
    explicit CodeNumberError(const QString& message);
    const QString& message() const { return message_; }

  private:
    QString message_;
};

// The code after `code`: the run of decimal digits at its end plus one, kept
// at its width (wider when it overflows); the text before the run stays. A
// code without trailing digits gives an empty code. "A0099" -> "A0100",
// "A99" -> "A100", "ABC" -> "". The run is read as a 32-bit signed number:
// a longer one throws CodeNumberError. `wide`: the run may be any number
// below the 64-bit signed limit, and a longer one gives an empty code.
QString NextCode(const QString& code, bool wide = false);

// Length of a code in bytes of the Chinese code page (a Chinese character counts two).
int CodeByteLength(const QString& code);

// The highest code of `table`.`column` in the server's own text order (its
// collation); empty for an empty table.
QString HighestCode(db::Connection& conn, const QString& table,
                    const QString& column = QStringLiteral("Id"));

// Whether a row of `table` has the code (its Id).
bool CodeTaken(db::Connection& conn, const QString& table, const QString& code);
// Whether a row of `table` other than the one numbered `autoId` has the code.
bool CodeTakenByOther(db::Connection& conn, const QString& table, const QString& code,
                      qint64 autoId);

}  // namespace erp::master
