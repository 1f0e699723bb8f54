#include "frame/AccountSets.h"

#include <QSqlQuery>
#include <QStringEncoder>

#include "schema/Schema.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uSecrets.h"

namespace erp {

using server::AccountServer;

int CodePageLength(const QString& text) {
    QStringEncoder gbk("GB18030");
    if (!gbk.isValid()) return int(text.toUtf8().size());
    return int(QByteArray(gbk.encode(text)).size());
}

namespace {
bool catalogueHas(AccountServer& server, const QString& column, const QString& value) {
    // DBName compares without regard to letter case (PostgreSQL folds names).
    if (column == QLatin1String("DBName"))
        return server.catalogue()
            .scalar(QStringLiteral("SELECT 1 FROM AcctSetJ WHERE LOWER(DBName) = LOWER(?)"), {value})
            .isValid();
    return server.catalogue()
        .scalar(QStringLiteral("SELECT 1 FROM AcctSetJ WHERE AcctName = ?"), {value})
        .isValid();
}
void reportStep(const ProgressFn& progress, int value) {
    if (progress) progress(value);
}
}  // namespace

QString ValidateNewAccountSet(AccountServer& server, const NewAccountSet& newSet, QString* field) {
    auto refuse = [&](const QString& text, const char* edit) {
        if (field) *field = QString::fromLatin1(edit);
        return text;
    };
    const QString db = newSet.dbName.trimmed();
    const QString acct = newSet.acctName.trimmed();
    if (db.isEmpty()) return refuse(QStringLiteral("请重新数据库名称!"), "EditDBName");
    if (acct.isEmpty()) return refuse(QStringLiteral("请重新帐套名称!"), "EditAccount");
    if (newSet.corpName.trimmed().isEmpty())
        return refuse(QStringLiteral("请重新输入公司名称!"), "EditCorp");
    if (!AccountServer::isLetterDigitName(db) || CodePageLength(acct) > 60)
        return refuse(QStringLiteral("注意:数据库名必须输入以英文字母开头的字母或数字!"), "EditDBName");
    if (newSet.sample) {
        if (server.databaseExists(kSampleDbName) || catalogueHas(server, QStringLiteral("DBName"), kSampleDbName))
            return refuse(QStringLiteral("例子帐套已经设置！"), "EditDBName");
        return {};
    }
    if (catalogueHas(server, QStringLiteral("AcctName"), acct))
        return refuse(QStringLiteral("帐套名称重复,请重新输入!"), "EditAccount");
    if (catalogueHas(server, QStringLiteral("DBName"), db) || server.databaseExists(db))
        return refuse(QStringLiteral("数据库名重复,请重新输入!"), "EditDBName");
    return {};
}

void CreateAccountSet(AccountServer& server, const NewAccountSet& newSet, const ProgressFn& progress) {
    const QString db = newSet.sample ? kSampleDbName : newSet.dbName.trimmed();
    const QString acct = newSet.sample ? kSampleAcctName : newSet.acctName.trimmed();
    if (!AccountServer::isValidDatabaseName(db))
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("数据库名不合规定"));
    if (server.databaseExists(db) || catalogueHas(server, QStringLiteral("DBName"), db))
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("数据库已经存在: %1").arg(db));
    reportStep(progress, 10);
    server.createDatabase(db);  // from here on, a failure removes it again
    bool catalogued = false;
    try {
        reportStep(progress, 20);
        {
            auto conn = db::Connection::open(server.databaseSettings(db));
            const schema::Schema& schema = schema::Schema::accountSet();
            schema.create(*conn);
            reportStep(progress, 60);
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
        reportStep(progress, 80);
        server.catalogue().execute(
            QStringLiteral("INSERT INTO AcctSetJ (DBName, AcctName, Dates, IsShow, IsUse, StyleId) "
                           "VALUES (?, ?, ?, 0, 0, 1)"),
            {db, acct, DateText(QDate::currentDate())});
        catalogued = true;
        reportStep(progress, 100);
    } catch (...) {
        // Undo what this call created, then report the original failure.
        try {
            if (catalogued)
                server.catalogue().execute(QStringLiteral("DELETE FROM AcctSetJ WHERE DBName = ?"), {db});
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
    if (CodePageLength(name) > 60) return QStringLiteral("帐套名称不能超过60个字节(30个汉字)!");
    server.catalogue().execute(QStringLiteral("UPDATE AcctSetJ SET AcctName = ? WHERE DBName = ?"),
                               {name, dbName});
    return {};
}

bool VerifySuperUser(db::Connection& conn, const QString& code, const QString& password) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return false;
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT Passwords, Duty FROM SystemUser WHERE UseCode = ?"), {c});
    if (!q.next()) return false;
    return VerifyPassword(q.value(0).toString(), password) &&
           q.value(1).toString() == QStringLiteral("超级用户");
}

void DeleteAccountSet(AccountServer& server, const QString& dbName, const ProgressFn& progress) {
    reportStep(progress, 10);
    server.endOtherSessions(dbName);
    reportStep(progress, 40);
    server.dropDatabase(dbName);
    reportStep(progress, 70);
    server.catalogue().execute(QStringLiteral("DELETE FROM AcctSetJ WHERE DBName = ?"), {dbName});
    reportStep(progress, 100);
}

}  // namespace erp
