/*
 * Reads and updates user rows and reads right marks with one statement per call, keeping nothing
 * between calls. Values are bound as parameters, and an absent row comes back as an empty
 * optional, so a caller can tell it from an empty text.
 */
#include "frame/core/SystemUsers.h"

#include <QSqlQuery>
#include <QVariant>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace erp {

QStringList UserCodes(db::Connection& conn) {
    QStringList codes;
    QSqlQuery q = conn.select(QStringLiteral("SELECT UseCode FROM SystemUser ORDER BY UseCode"));
    while (q.next()) codes << q.value(0).toString();
    return codes;
}

std::optional<QString> UserName(db::Connection& conn, const QString& code) {
    const QVariant name =
        conn.scalar(QStringLiteral("SELECT UseName FROM SystemUser WHERE UseCode = ?"), {code});
    // A user whose name is stored as an empty text still passes here and returns that empty text.
    if (name.isNull()) return std::nullopt;
    return name.toString();
}

std::optional<StoredUser> ReadUser(db::Connection& conn, const QString& code) {
    QSqlQuery q = conn.select(
        QStringLiteral(
            "SELECT UseCode, UseName, Passwords, Duty FROM SystemUser WHERE UseCode = ?"),
        {code});
    if (!q.next()) return std::nullopt;
    return StoredUser{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toString()};
}

void SetUserPassword(db::Connection& conn, const QString& code, const QString& stored) {
    conn.execute(QStringLiteral("UPDATE SystemUser SET Passwords = ? WHERE UseCode = ?"),
                 {stored, code});
}

std::optional<QString> ReadRightMark(db::Connection& conn, const QString& useCode,
                                     const QString& moduleId, const QString& column) {
    // A column name cannot be bound, so it enters the statement as it stands. Fetching rows keeps
    // a NULL mark, returned as empty text, apart from a missing row.
    const QList<QVariantList> rows = conn.rows(
        QStringLiteral("SELECT %1 FROM UserModule WHERE UseCode = ? AND LOWER(ModuleId) = LOWER(?)")
            .arg(column),
        {useCode, moduleId});
    if (rows.isEmpty()) return std::nullopt;
    return rows.first().value(0).toString();
}

}  // namespace erp
