/*
 * Holds the SQL that adds, renames, deletes and re-passwords a user over SystemUser, UserModule
 * and TableStructure, which are tied together by UseCode. Several functions run two or three
 * statements without opening a transaction, so the caller's transaction is what keeps the tables
 * in step. Neither adding nor renaming tests whether the code is free; UserCodeInUse answers that
 * beforehand.
 */
#include "admin/core/UserRows.h"

#include <QStringList>
#include <QVariant>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace erp::admin {

namespace {

// The columns of a user's rights and layouts that a new user copies, as
// checked identifiers (IsNull is a word of both engines' SQL).
QString copiedColumns(db::Connection& conn, const QStringList& names) {
    QStringList ids;
    for (const QString& n : names) ids << conn.dialect().identifier(n);
    return ids.join(QStringLiteral(", "));
}
// The same 14 columns as RightRowFields in UserRights.cpp, in another order. A right added there
// must be added here too, or new users get the column's default instead of the template's value.
// UseCode is absent because the INSERT supplies it.
const QStringList kRightColumns = {
    QStringLiteral("ModuleId"), QStringLiteral("ModuleName"), QStringLiteral("RAdd"),
    QStringLiteral("REdit"),    QStringLiteral("RDelete"),    QStringLiteral("RBrow"),
    QStringLiteral("RPrint"),   QStringLiteral("RRun"),       QStringLiteral("Sortmst"),
    QStringLiteral("Sortdlt"),  QStringLiteral("Rface"),      QStringLiteral("OrderId"),
    QStringLiteral("RCheck"),   QStringLiteral("RReCheck")};
const QStringList kLayoutColumns = {
    QStringLiteral("TableCode"),     QStringLiteral("ColumnsCode"),
    QStringLiteral("ColumnsName"),   QStringLiteral("TableOrder"),
    QStringLiteral("ColumnsType"),   QStringLiteral("ColumnsLength"),
    QStringLiteral("DecimalLength"), QStringLiteral("IsKey"),
    QStringLiteral("IsVisible"),     QStringLiteral("Annotate"),
    QStringLiteral("DefaultValue"),  QStringLiteral("IsNull"),
    QStringLiteral("IsShow"),        QStringLiteral("ColumnsNameb")};

}  // namespace

QString UserListSql() {
    return QStringLiteral("SELECT UseCode, UseName, Duty FROM SystemUser ORDER BY UseCode");
}

bool UserCodeInUse(db::Connection& conn, const QString& code) {
    // Selecting the constant 1 makes the result valid whenever a row exists, whatever its columns
    // hold.
    return conn.scalar(QStringLiteral("SELECT 1 FROM SystemUser WHERE UseCode = ?"), {code})
        .isValid();
}

void InsertUserRows(db::Connection& conn, const QString& code, const QString& name,
                    const QString& duty, const QString& storedPassword) {
    conn.execute(QStringLiteral("INSERT INTO SystemUser (UseCode, UseName, Duty, Passwords) "
                                "VALUES (?, ?, ?, ?)"),
                 {code, name, duty, storedPassword});
    // Both %1 are replaced by the same list, which keeps the target and selected columns aligned.
    // The first parameter is the new code, selected as a constant into each copied row; the second
    // picks the rows to copy. If the template has none, nothing is inserted and the user starts
    // without rights rows.
    conn.execute(QStringLiteral("INSERT INTO UserModule (UseCode, %1) SELECT ?, %1 FROM "
                                "UserModule WHERE UseCode = ?")
                     .arg(copiedColumns(conn, kRightColumns)),
                 {code, kTemplateUser});
    conn.execute(QStringLiteral("INSERT INTO TableStructure (UseCode, %1) SELECT ?, %1 FROM "
                                "TableStructure WHERE UseCode = ?")
                     .arg(copiedColumns(conn, kLayoutColumns)),
                 {code, kSuperUserCode});
}

void UpdateUserRows(db::Connection& conn, const QString& oldCode, const QString& code,
                    const QString& name, const QString& duty,
                    const std::optional<QString>& storedPassword) {
    QString sql = QStringLiteral("UPDATE SystemUser SET UseCode = ?, UseName = ?, Duty = ?");
    QVariantList params{code, name, duty};
    // No value keeps the password as it is, while an empty string inside the optional is still
    // written and so clears it. The parameters grow in step with the SQL: code, name, duty, then
    // the password if given, and the old code last for the WHERE.
    if (storedPassword) {
        sql += QStringLiteral(", Passwords = ?");
        params << *storedPassword;
    }
    params << oldCode;
    conn.execute(sql + QStringLiteral(" WHERE UseCode = ?"), params);
    // QString compares with regard to case, so changing "ab" to "AB" moves the rights and layouts
    // as well.
    if (code != oldCode) {
        conn.execute(QStringLiteral("UPDATE UserModule SET UseCode = ? WHERE UseCode = ?"),
                     {code, oldCode});
        conn.execute(QStringLiteral("UPDATE TableStructure SET UseCode = ? WHERE UseCode = ?"),
                     {code, oldCode});
    }
}

void DeleteUserRows(db::Connection& conn, const QString& code) {
    // Deleting kTemplateUser or kSuperUserCode would also remove the rows InsertUserRows copies
    // from; the choice of code rests with the caller.
    conn.execute(QStringLiteral("DELETE FROM UserModule WHERE UseCode = ?"), {code});
    conn.execute(QStringLiteral("DELETE FROM SystemUser WHERE UseCode = ?"), {code});
    conn.execute(QStringLiteral("DELETE FROM TableStructure WHERE UseCode = ?"), {code});
}

QString StoredUserPassword(db::Connection& conn, const QString& code) {
    // A missing row and a NULL both turn into an empty string; UserCodeInUse tells them apart.
    return conn.scalar(QStringLiteral("SELECT Passwords FROM SystemUser WHERE UseCode = ?"), {code})
        .toString();
}

void WriteUserPassword(db::Connection& conn, const QString& code, const QString& storedPassword) {
    conn.execute(QStringLiteral("UPDATE SystemUser SET Passwords = ? WHERE UseCode = ?"),
                 {storedPassword, code});
}

}  // namespace erp::admin
