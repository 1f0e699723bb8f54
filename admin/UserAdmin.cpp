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

// The columns of a user's rights and layouts that a new user copies, as
// checked identifiers (IsNull is a word of both engines' SQL).
QString copiedColumns(db::Connection& conn, const QStringList& names) {
    QStringList ids;
    for (const QString& n : names) ids << conn.dialect().identifier(n);
    return ids.join(QStringLiteral(", "));
}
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

bool incomplete(const UserFields& u) {
    return u.UseCode.trimmed().isEmpty() || u.UseName.trimmed().isEmpty() ||
           u.Duty.trimmed().isEmpty();
}

bool codeInUse(db::Connection& conn, const QString& code) {
    return conn.scalar(QStringLiteral("SELECT 1 FROM SystemUser WHERE UseCode = ?"), {code})
        .isValid();
}

// The stored form of a typed password: its salted hash, empty for none. A
// password that cannot be hashed is never stored in its place.
QString storedPassword(const QString& typed) {
    const QString hash = HashPassword(typed);
    if (hash.isEmpty() && !typed.trimmed().isEmpty())
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("口令无法加密，未保存！"));
    return hash;
}

// What SystemUser cannot hold of the user's fields, named as the user dialog
// names them; empty when everything fits.
QString userFieldsRefusal(db::Connection& conn, const UserFields& user) {
    try {
        CheckValues(conn, QStringLiteral("SystemUser"),
                    {QStringLiteral("UseCode"), QStringLiteral("UseName"), QStringLiteral("Duty")},
                    {user.UseCode.trimmed(), user.UseName, user.Duty.trimmed()},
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
        if (codeInUse(conn, code)) return kDuplicate;
        conn.execute(QStringLiteral("INSERT INTO SystemUser (UseCode, UseName, Duty, Passwords) "
                                    "VALUES (?, ?, ?, ?)"),
                     {code, user.UseName, user.Duty.trimmed(), stored});
        conn.execute(QStringLiteral("INSERT INTO UserModule (UseCode, %1) SELECT ?, %1 FROM "
                                    "UserModule WHERE UseCode = ?")
                         .arg(copiedColumns(conn, kRightColumns)),
                     {code, kTemplateUser});
        conn.execute(QStringLiteral("INSERT INTO TableStructure (UseCode, %1) SELECT ?, %1 FROM "
                                    "TableStructure WHERE UseCode = ?")
                         .arg(copiedColumns(conn, kLayoutColumns)),
                     {code, kSuperUserCode});
        return {};
    });
}

QString ChangeUser(db::Connection& conn, const QString& oldCode, const UserFields& user,
                   const std::optional<QString>& password) {
    if (incomplete(user)) return kIncomplete;
    if (const QString refused = userFieldsRefusal(conn, user); !refused.isEmpty()) return refused;
    const QString code = user.UseCode.trimmed();
    const std::optional<QString> stored =
        password ? std::optional<QString>(storedPassword(*password)) : std::nullopt;
    return conn.transact([&]() -> QString {
        if (code != oldCode && codeInUse(conn, code)) return kDuplicate;
        QString sql = QStringLiteral("UPDATE SystemUser SET UseCode = ?, UseName = ?, Duty = ?");
        QVariantList params{code, user.UseName, user.Duty.trimmed()};
        if (stored) {
            sql += QStringLiteral(", Passwords = ?");
            params << *stored;
        }
        params << oldCode;
        conn.execute(sql + QStringLiteral(" WHERE UseCode = ?"), params);
        if (code != oldCode) {
            conn.execute(QStringLiteral("UPDATE UserModule SET UseCode = ? WHERE UseCode = ?"),
                         {code, oldCode});
            conn.execute(QStringLiteral("UPDATE TableStructure SET UseCode = ? WHERE UseCode = ?"),
                         {code, oldCode});
        }
        return {};
    });
}

QString DeleteUser(db::Connection& conn, const QString& code) {
    if (IsBuiltInSuperUser(code)) return QStringLiteral("此超级用户不能删除！");
    conn.transact([&] {
        conn.execute(QStringLiteral("DELETE FROM UserModule WHERE UseCode = ?"), {code});
        conn.execute(QStringLiteral("DELETE FROM SystemUser WHERE UseCode = ?"), {code});
        conn.execute(QStringLiteral("DELETE FROM TableStructure WHERE UseCode = ?"), {code});
    });
    return {};
}

PasswordChange ChangeOwnPassword(db::Connection& conn, const QString& code,
                                 const QString& oldPassword, const QString& newPassword,
                                 const QString& confirmation) {
    PasswordChange result;
    if (newPassword != confirmation) {
        result.refusal = QStringLiteral("两次输入密码不一致，请重新输入!");
        return result;
    }
    const QString stored =
        conn.scalar(QStringLiteral("SELECT Passwords FROM SystemUser WHERE UseCode = ?"), {code})
            .toString();
    if (!VerifyPassword(stored, oldPassword)) {
        result.refusal = QStringLiteral("旧密码输入错误，请重新输入!");
        result.oldWrong = true;
        return result;
    }
    result.newHash = storedPassword(newPassword);
    conn.transact([&] {
        conn.execute(QStringLiteral("UPDATE SystemUser SET Passwords = ? WHERE UseCode = ?"),
                     {result.newHash, code});
    });
    return result;
}

}  // namespace erp::admin
