#include "frame/AccountSets.h"

#include "frame/core/AccountCatalogue.h"
#include "frame/core/SystemUsers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uSecrets.h"
#include "platform/db/Field.h"
#include "schema/Schema.h"

namespace erp {

using server::AccountServer;

namespace {
void reportStep(const ProgressFn& progress, int value) {
    if (progress) progress(value);
}
}  // namespace

QString ValidateNewAccountSet(AccountServer& server, const NewAccountSet& newSet, QString* field) {
    auto refuse = [&](const QString& text, const char* edit) {
        if (field) *field = QString::fromLatin1(edit);
        return text;
    };
    // The names are checked as typed: a blank is not a letter of a database's
    // name, and only an empty edit is missing. These refusals move no focus.
    const QString& db = newSet.dbName;
    if (db.isEmpty()) return refuse(QStringLiteral("请重新数据库名称!"), "");
    if (newSet.acctName.isEmpty()) return refuse(QStringLiteral("请重新帐套名称!"), "");
    if (newSet.corpName.isEmpty()) return refuse(QStringLiteral("请重新输入公司名称!"), "");
    // The catalogue row takes the name without its blanks.
    const QString acct = newSet.acctName.trimmed();
    if (!AccountServer::isLetterDigitName(db) || db::codePageLength(newSet.acctName) > 60)
        return refuse(QStringLiteral("注意:数据库名必须输入以英文字母开头的字母或数字!"),
                      "EditDBName");
    if (newSet.sample) {
        if (server.databaseExists(kSampleDbName) ||
            CatalogueHasDatabase(server.catalogue(), kSampleDbName))
            return refuse(QStringLiteral("例子帐套已经设置！"), "EditDBName");
        return {};
    }
    if (CatalogueHasAcctName(server.catalogue(), acct))
        return refuse(QStringLiteral("帐套名称重复,请重新输入!"), "EditAccount");
    // A database on the server that the catalogue does not list is met by the
    // creation itself, which never overwrites it.
    if (CatalogueHasDatabase(server.catalogue(), db))
        return refuse(QStringLiteral("数据库名重复,请重新输入!"), "EditDBName");
    return {};
}

void CreateAccountSet(AccountServer& server, const NewAccountSet& newSet,
                      const ProgressFn& progress) {
    const QString db = newSet.sample ? kSampleDbName : newSet.dbName.trimmed();
    const QString acct = newSet.sample ? kSampleAcctName : newSet.acctName.trimmed();
    if (!AccountServer::isValidDatabaseName(db))
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("数据库名不合规定"));
    if (server.databaseExists(db) || CatalogueHasDatabase(server.catalogue(), db))
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("数据库已经存在: %1").arg(db));
    // The bar stands at 10, 20, 60 and 100 for a new set; at 10, 50 and 100
    // for the sample.
    reportStep(progress, 10);
    server.createDatabase(db);  // from here on, a failure removes it again
    bool catalogued = false;
    try {
        if (!newSet.sample) reportStep(progress, 20);
        {
            auto conn = db::Connection::open(server.databaseSettings(db));
            const schema::Schema& schema = schema::Schema::accountSet();
            schema.create(*conn);
            if (!newSet.sample) reportStep(progress, 60);
            conn->transact([&] {
                AcctInfoRow row;
                row.AcctName = acct;
                row.DBName = db;
                if (newSet.sample) {
                    row.CorpName = QStringLiteral("岚拓生产企业(例子)");
                    row.ReportTitle = row.CorpName;
                    row.StartDate = QDate(QDate::currentDate().year(), 1, 1);
                } else {
                    row.CorpName = newSet.corpName.trimmed();
                    row.ReportTitle = row.CorpName;
                    row.Tel = newSet.tel.trimmed();
                    row.Addr = newSet.addr.trimmed();
                    row.StartDate = newSet.startDate;
                    row.IfAutoOrd = true;
                }
                WriteAcctInfo(*conn, row);
                if (newSet.sample) schema::fillSampleData(*conn, schema);
            });
        }
        if (newSet.sample) reportStep(progress, 50);
        AddCatalogueRow(server.catalogue(), db, acct, QDate::currentDate());
        catalogued = true;
        reportStep(progress, 100);
    } catch (...) {
        // Undo what this call created, then report the original failure.
        try {
            if (catalogued) DeleteCatalogueRows(server.catalogue(), db);
        } catch (...) {
        }
        try {
            if (server.databaseExists(db)) server.dropDatabase(db);
        } catch (...) {
        }
        throw;
    }
}

QString RenameAccountSet(AccountServer& server, const QString& dbName, const QString& newName) {
    // Any name goes into the catalogue row; only what the column cannot hold is refused.
    const QString name = newName.trimmed();
    if (db::codePageLength(name) > 60) return QStringLiteral("帐套名称不能超过60个字节(30个汉字)!");
    RenameCatalogueRow(server.catalogue(), dbName, name);
    return {};
}

bool VerifySuperUser(db::Connection& conn, const QString& code, const QString& password) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return false;
    const std::optional<StoredUser> user = ReadUser(conn, c);
    if (!user) return false;
    return VerifyPassword(user->Passwords, password) && user->Duty == QStringLiteral("超级用户");
}

void DeleteAccountSet(AccountServer& server, const QString& dbName, const ProgressFn& progress) {
    reportStep(progress, 10);
    server.endOtherSessions(dbName);
    reportStep(progress, 40);
    server.dropDatabase(dbName);
    reportStep(progress, 60);
    reportStep(progress, 70);
    DeleteCatalogueRows(server.catalogue(), dbName);
    reportStep(progress, 100);
}

}  // namespace erp
