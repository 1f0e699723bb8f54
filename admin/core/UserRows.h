#pragma once

// The rows of a user of an account set: his SystemUser row, his rights
// (UserModule) and his grid layouts (TableStructure), all keyed by his code.
// Each runs inside the caller's transaction; passwords reach here only as
// the stored form (a salted hash, or empty for none).
//
// Headless: Qt Core and Sql only.

#include <QString>
#include <optional>

namespace erp::db {
class Connection;
}

namespace erp::admin {

inline const QString kTemplateUser = QStringLiteral("000000");
inline const QString kSuperUserCode = QStringLiteral("Admin");
inline const QString kDutySuperUser = QStringLiteral("超级用户");

// Every user's code, name and duty (UseCode, UseName, Duty), by code.
QString UserListSql();

// Whether a user has the code.
bool UserCodeInUse(db::Connection& conn, const QString& code);

// Writes a new user's row with a copy of the rights of the template code
// kTemplateUser and of the layouts of kSuperUserCode.
void InsertUserRows(db::Connection& conn, const QString& code, const QString& name,
                    const QString& duty, const QString& storedPassword);

// The row of `oldCode` takes the code, name and duty (and the stored
// password when one is given); a changed code moves his rights and layouts.
void UpdateUserRows(db::Connection& conn, const QString& oldCode, const QString& code,
                    const QString& name, const QString& duty,
                    const std::optional<QString>& storedPassword);

// Deletes the user's row, rights and layouts.
void DeleteUserRows(db::Connection& conn, const QString& code);

// The user's stored password (empty without a row or a password).
QString StoredUserPassword(db::Connection& conn, const QString& code);
// Stores the user's password in its stored form.
void WriteUserPassword(db::Connection& conn, const QString& code, const QString& storedPassword);

}  // namespace erp::admin
