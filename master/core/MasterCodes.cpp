/*
 * Computes the code after a given one and asks the database about existing codes. NextCode works
 * on text alone; HighestCode and the two taken checks each run one query, whose answer holds for
 * that moment and reserves nothing.
 */
#include "master/core/MasterCodes.h"

#include <limits>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "zdlib/core/ZdMemCore.h"

namespace erp::master {

QString NextCode(const QString& code, bool wide) {
    // The test below 128 keeps out full-width digits, which isDigit accepts too.
    int start = code.size();
    while (start > 0 && code.at(start - 1).isDigit() && code.at(start - 1).unicode() < 128) --start;
    const QString digits = code.mid(start);
    if (digits.isEmpty()) return {};
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (wide) {
        // The limit itself is refused because value + 1 would overflow.
        if (!ok || value == std::numeric_limits<qint64>::max()) return {};
    } else if (!ok || value > std::numeric_limits<qint32>::max()) {
        // The run is read as a 32-bit number: a longer one is no number.
        throw CodeNumberError(QStringLiteral("'%1'不是有效的整数值").arg(digits));
    }
    // Padding restores leading zeros and never cuts. 2147483647 still passes the 32-bit check and
    // gives 2147483648, which the next narrow call refuses.
    const QString next = QString::number(value + 1);
    return code.left(start) + next.rightJustified(digits.size(), QLatin1Char('0'));
}

int CodeByteLength(const QString& code) {
    return erp::zdlib::zdGbkLength(code);
}

CodeNumberError::CodeNumberError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

// MAX over text can rank "A9" above "A10". An untrimmed trailing blank would hide the digit run
// from NextCode.
QString HighestCode(db::Connection& conn, const QString& table, const QString& column) {
    const db::Dialect& d = conn.dialect();
    return conn
        .scalar(
            QStringLiteral("SELECT MAX(%1) FROM %2").arg(d.identifier(column), d.identifier(table)))
        .toString()
        .trimmed();
}

bool CodeTaken(db::Connection& conn, const QString& table, const QString& code) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Id = ?")
                           .arg(conn.dialect().identifier(table)),
                       {code})
               .toInt() > 0;
}

// Leaving out the row's own AutoId lets a record keep its code.
bool CodeTakenByOther(db::Connection& conn, const QString& table, const QString& code,
                      qint64 autoId) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Id = ? AND AutoId <> ?")
                           .arg(conn.dialect().identifier(table)),
                       {code, autoId})
               .toInt() > 0;
}

}  // namespace erp::master
