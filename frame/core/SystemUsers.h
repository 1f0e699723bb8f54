#pragma once

// The users of an account set (table SystemUser) as the login dialogs and the
// main window read them, and the marks of their rights (UserModule).

#include <QString>
#include <QStringList>
#include <optional>

namespace erp::db {
class Connection;
}

namespace erp {

struct StoredUser {
    QString UseCode;
    QString UseName;
    QString Passwords;  // the stored hash (or an older database's clear text)
    QString Duty;       // "超级用户", "操作员" ...
};

// Every user code, in code order.
QStringList UserCodes(db::Connection& conn);

// The name of the user `code`; none when there is no such user (or the name
// is empty in the database as NULL).
std::optional<QString> UserName(db::Connection& conn, const QString& code);

// The row of the user `code`; none when there is none.
std::optional<StoredUser> ReadUser(db::Connection& conn, const QString& code);

// Stores the password text (a hash) of the user `code`.
void SetUserPassword(db::Connection& conn, const QString& code, const QString& stored);

// The mark of the user's UserModule row of the module (its id matched without
// regard to letter case) in the right column `column`, an identifier the
// caller checked; none when the user has no row for the module.
std::optional<QString> ReadRightMark(db::Connection& conn, const QString& useCode,
                                     const QString& moduleId, const QString& column);

}  // namespace erp
