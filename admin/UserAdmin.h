#pragma once

// Users of an account set and their passwords, without a window.
//
// SystemUser holds one row per user; a user's rights are his UserModule rows
// and his grid layouts his TableStructure rows, both keyed by his code.
// Passwords exist only as salted hashes (frame/uSecrets.h): nothing here
// returns or stores a clear password, and the empty password is stored empty.
//
// Each change is one transaction: adding a user writes his row together with
// a copy of the rights of the template code "000000" and of the layouts of
// "Admin"; changing a code moves his rights and layouts with it; deleting
// removes all three. Every code, name, duty and password is a bound value.
//
// The functions return the refusal the user is shown (empty when done); the
// checks come before any write. Database failures raise db::DbError.
//
// Headless (no widgets); it stays beside the windows while the password
// hashing it uses lives in the frame library. Its statements are those of
// admin/core/UserRows.h.

#include <QString>
#include <optional>

#include "admin/core/UserRows.h"

namespace erp::db {
class Connection;
}

namespace erp::admin {

struct UserFields {
    QString UseCode;
    QString UseName;
    QString Duty;  // "操作员", "管理员" or "超级用户"
};

// True for the built-in super user's code, in any letter case.
bool IsBuiltInSuperUser(const QString& code);

// A new user with his template rights and layouts. Code, name and duty are
// stored as typed. `password` is the clear text typed (blanks around it ignored; empty = no
// password). Refuses an
// incomplete row ("用户数据不完整，请重新输入"), a field longer than its
// column holds (frame/core/ValueChecks.h) and a code in use
// ("用户编码重复，请重新输入").
QString AddUser(db::Connection& conn, const UserFields& user, const QString& password);

// The user `oldCode` becomes `user`; his rights and layouts follow a changed
// code. `password`: a new clear password, or none to keep the stored one.
// Refuses like AddUser (a code of another user counts as in use).
QString ChangeUser(db::Connection& conn, const QString& oldCode, const UserFields& user,
                   const std::optional<QString>& password);

// Deletes a user with his rights and layouts. Refuses the built-in super user
// ("此超级用户不能删除！"); any other user, super users and the one logged in
// included, can be deleted.
QString DeleteUser(db::Connection& conn, const QString& code);

// The logged-in user changes his password: `newPassword` must equal
// `confirmation` ("两次输入密码不一致，请重新输入!"), `oldPassword` must match
// the stored one ("旧密码输入错误，请重新输入!"). On success the new hash is
// stored and returned in `newHash` (the screen lock verifies against it).
struct PasswordChange {
    QString refusal;        // empty when changed
    bool oldWrong = false;  // the refusal concerns the old password (focus there)
    QString newHash;
};
PasswordChange ChangeOwnPassword(db::Connection& conn, const QString& code,
                                 const QString& oldPassword, const QString& newPassword,
                                 const QString& confirmation);

}  // namespace erp::admin
