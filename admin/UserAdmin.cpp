/*
 * Turns a request to add, change or delete a user, or to change a password, into one transaction
 * on the user rows. Input is tested first and a refusal comes back as text; a typed password is
 * then brought into its stored form, and only after that does the transaction open, so a failed
 * hashing leaves the tables untouched. Whether a code is already taken is asked inside the
 * transaction, next to the write that depends on the answer.
 */
#include "admin/UserAdmin.h"

#include <QStringList>

#include "frame/core/ValueChecks.h"
#include "frame/uSecrets.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace erp::admin {

namespace {

const QString kIncomplete = QStringLiteral("用户数据不完整，请重新输入");
const QString kDuplicate = QStringLiteral("用户编码重复，请重新输入");

bool incomplete(const UserFields& u) {
    // The code is kept without the blanks around it: the login looks up the
    // code without them, and this server compares them as they are.
    return u.UseCode.trimmed().isEmpty() || u.UseName.isEmpty() || u.Duty.isEmpty();
}

// The stored form of a typed password: its salted hash, empty for none. A
// password that cannot be hashed is never stored in its place.
QString storedPassword(const QString& typed) {
    const QString hash = HashPassword(typed);
    // An empty hash can mean that no password was typed or that hashing failed. The typed text
    // tells them apart: blanks alone pass as no password, while "abc" with an empty hash raises.
    if (hash.isEmpty() && !typed.trimmed().isEmpty())
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("口令无法加密，未保存！"));
    return hash;
}

// What SystemUser cannot hold of the user's fields, named as the user dialog
// names them; empty when everything fits.
QString userFieldsRefusal(db::Connection& conn, const UserFields& user) {
    try {
        // The code is measured trimmed, as it will be written, so blanks around it do not count
        // towards the column's length.
        CheckValues(conn, QStringLiteral("SystemUser"),
                    {QStringLiteral("UseCode"), QStringLiteral("UseName"), QStringLiteral("Duty")},
                    {user.UseCode.trimmed(), user.UseName, user.Duty},
                    [](const QString&, const QString& column) {
                        return column == QLatin1String("UseCode")   ? QStringLiteral("用户代码")
                               : column == QLatin1String("UseName") ? QStringLiteral("用户名称")
                                                                    : QStringLiteral("职务");
                    });
    } catch (const Refusal& e) {
        return e.message();
    }
    return {};
}

}  // namespace

bool IsBuiltInSuperUser(const QString& code) {
    return code.trimmed().compare(kSuperUserCode, Qt::CaseInsensitive) == 0;
}

QString AddUser(db::Connection& conn, const UserFields& user, const QString& password) {
    if (incomplete(user)) return kIncomplete;
    if (const QString refused = userFieldsRefusal(conn, user); !refused.isEmpty()) return refused;
    const QString code = user.UseCode.trimmed();
    const QString stored = storedPassword(password);
    return conn.transact([&]() -> QString {
        if (UserCodeInUse(conn, code)) return kDuplicate;
        InsertUserRows(conn, code, user.UseName, user.Duty, stored);
        return {};
    });
}

QString ChangeUser(db::Connection& conn, const QString& oldCode, const UserFields& user,
                   const std::optional<QString>& password) {
    if (incomplete(user)) return kIncomplete;
    if (const QString refused = userFieldsRefusal(conn, user); !refused.isEmpty()) return refused;
    const QString code = user.UseCode.trimmed();
    // No value and an empty value differ: nullopt leaves the stored password alone, an empty
    // string replaces it with the empty password.
    const std::optional<QString> stored =
        password ? std::optional<QString>(storedPassword(*password)) : std::nullopt;
    return conn.transact([&]() -> QString {
        // An unchanged code would find the user's own row, so it is looked up only when it
        // differs. The comparison is exact: going from "ab" to "AB" counts as a change.
        if (code != oldCode && UserCodeInUse(conn, code)) return kDuplicate;
        UpdateUserRows(conn, oldCode, code, user.UseName, user.Duty, stored);
        return {};
    });
}

QString DeleteUser(db::Connection& conn, const QString& code) {
    if (IsBuiltInSuperUser(code)) return QStringLiteral("此超级用户不能删除！");
    conn.transact([&] { DeleteUserRows(conn, code); });
    return {};
}

PasswordChange ChangeOwnPassword(db::Connection& conn, const QString& code,
                                 const QString& oldPassword, const QString& newPassword,
                                 const QString& confirmation) {
    PasswordChange result;
    // The confirmation is compared before the database is read. When both entries are wrong the
    // user therefore hears of the mismatch first, and oldWrong stays false.
    if (newPassword != confirmation) {
        result.refusal = QStringLiteral("两次输入密码不一致，请重新输入!");
        return result;
    }
    const QString stored = StoredUserPassword(conn, code);
    if (!VerifyPassword(stored, oldPassword)) {
        result.refusal = QStringLiteral("旧密码输入错误，请重新输入!");
        result.oldWrong = true;
        return result;
    }
    result.newHash = storedPassword(newPassword);
    conn.transact([&] { WriteUserPassword(conn, code, result.newHash); });
    return result;
}

}  // namespace erp::admin
