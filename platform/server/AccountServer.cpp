/*
 * Creates, drops, backs up, restores and checks account set databases on either of two engines:
 * SQLite, where each is a file in the data folder, and PostgreSQL, where each is a database on the
 * server. connect() comes first, since it opens the catalogue connection that the listing, the
 * PostgreSQL statements and the session queries run on. Operations on a named database check the
 * name before it becomes part of a path or of SQL text. PostgreSQL backups and restores run the
 * server's own command line programs, SQLite ones the backup API.
 */
#include "platform/server/AccountServer.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>

namespace erp::server {

using db::Connection;
using db::DbError;
using db::Engine;

namespace {

DbError serverUsageError(const QString& text) {
    return DbError(DbError::Kind::Usage, text);
}

// Copies one SQLite database into another through the online backup API.
void sqliteCopy(const QString& fromFile, const QString& toFile) {
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    // Reads the error text before closing, as it belongs to the handle. Closing a null handle does
    // nothing, so this serves at every stage, including a failed open, which may still leave a
    // handle to close.
    auto fail = [&](const QString& what) {
        QString text = what;
        if (to && sqlite3_errcode(to) != SQLITE_OK)
            text += QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(to));
        else if (from && sqlite3_errcode(from) != SQLITE_OK)
            text += QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(from));
        sqlite3_close(from);
        sqlite3_close(to);
        throw DbError(DbError::Kind::Other, text);
    };
    if (sqlite3_open_v2(QFile::encodeName(fromFile).constData(), &from, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK)
        fail(QStringLiteral("不能打开 %1").arg(fromFile));
    if (sqlite3_open_v2(QFile::encodeName(toFile).constData(), &to,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fail(QStringLiteral("不能打开 %1").arg(toFile));
    // A lock held by another connection is waited for up to 5 seconds within a call before SQLite
    // reports it busy.
    sqlite3_busy_timeout(from, 5000);
    sqlite3_busy_timeout(to, 5000);
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b) fail(QStringLiteral("备份不能开始"));
    int rc;
    // Copies 256 pages a step. A busy or locked database is no failure here: the loop sleeps 50 ms
    // and tries the same step again, and ends on SQLITE_DONE or a real error.
    do {
        rc = sqlite3_backup_step(b, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Comes before the handles are closed, because SQLite refuses to close a connection with an
    // unfinished backup. It also leaves a failed step's error in the target handle, where fail()
    // looks first.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) fail(QStringLiteral("备份出错"));
    sqlite3_close(from);
    sqlite3_close(to);
}

}  // namespace

// The message shows the first five problems at most, one a line; the whole list stays in
// problems_.
DamagedDatabase::DamagedDatabase(const QStringList& problems)
    : DbError(
          Kind::Other,
          QStringLiteral("数据库检查发现损坏：%1").arg(problems.mid(0, 5).join(QLatin1Char('\n')))),
      problems_(problems) {}

// Stores the settings and opens nothing; catalogue_ is set by connect().
AccountServer::AccountServer(const ServerSettings& settings) : settings_(settings) {}
AccountServer::~AccountServer() = default;

// One leading letter or underscore and up to 29 further characters, to fit the VARCHAR(30) of
// DBName in the catalogue table.
bool AccountServer::isValidDatabaseName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,29}$"));
    return re.match(name).hasMatch();
}

// The stricter form of the rule above: no underscore at any place.
bool AccountServer::isLetterDigitName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9]{0,29}$"));
    return re.match(name).hasMatch();
}

// Called before a name goes into a file path or a statement. The message quotes at most 40
// characters of a refused name.
void AccountServer::checkName(const QString& name) const {
    if (!isValidDatabaseName(name))
        throw serverUsageError(QStringLiteral("数据库名不合规定: \"%1\"").arg(name.left(40)));
}

// Comparisons with pg_database.datname heed letter case, so the catalogue queries need the folded
// name: "Demo" is looked up as "demo".
QString AccountServer::pgName(const QString& name) const {
    return name.toLower();
}

// Every PostgreSQL connection uses the same server and login; the database is all that differs.
db::ConnectionSettings AccountServer::pgSettings(const QString& database) const {
    db::ConnectionSettings s;
    s.engine = Engine::PostgreSQL;
    s.host = settings_.host;
    s.port = settings_.port;
    s.user = settings_.user;
    s.password = settings_.password;
    s.integratedLogin = settings_.integratedLogin;
    s.database = database;
    return s;
}

std::unique_ptr<AccountServer> AccountServer::connect(const ServerSettings& settings) {
    // Owned from the start, so an exception in any step below also frees the half-built object.
    std::unique_ptr<AccountServer> server(new AccountServer(settings));
    if (settings.engine == Engine::SQLite) {
        if (settings.folder.isEmpty()) throw serverUsageError(QStringLiteral("没有指定数据文件夹"));
        QDir().mkpath(settings.folder);
        QDir().mkpath(server->dataFolder());
        db::ConnectionSettings s;
        s.engine = Engine::SQLite;
        s.database = QDir(settings.folder).filePath(QStringLiteral("master.db"));
        server->catalogue_ = Connection::open(s);
    } else {
        // This name becomes part of a CREATE DATABASE statement, where a bound parameter is not
        // possible, so it is checked before use.
        if (!db::Dialect::isPlainIdentifier(settings.catalogueDatabase))
            throw serverUsageError(QStringLiteral("非法的目录数据库名"));
        const QString catalogue = settings.catalogueDatabase.toLower();
        try {
            server->catalogue_ = Connection::open(server->pgSettings(catalogue));
        } catch (const DbError& e) {
            // The catalogue database is created on first use; any other
            // failure (no server, login refused) is the caller's to report.
            if (classifyConnectFailure(e.message()) != ConnectFailure::DatabaseMissing) throw;
            // PostgreSQL has no connection without a database, so creating the catalogue needs one
            // that already exists: the maintenance database.
            auto admin = Connection::open(server->pgSettings(settings.maintenanceDatabase));
            const bool exists =
                admin
                    ->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                             {catalogue})
                    .isValid();
            // The failure was judged from its message text, so the server is asked before anything
            // is created. If the catalogue exists after all, the second open below just tries
            // again.
            if (!exists)
                admin->execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING "
                                              "'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                                   .arg(admin->dialect().identifier(catalogue)));
            admin.reset();
            server->catalogue_ = Connection::open(server->pgSettings(catalogue));
        }
    }
    Connection& c = *server->catalogue_;
    // Looked up first: a login that may use the catalogue need not be allowed
    // to create tables in it.
    const bool haveTable =
        c.dialect().isPostgres() &&
        c.scalar(QStringLiteral("SELECT to_regclass('acctsetj') IS NOT NULL")).toBool();
    // SQLite always gets here, and IF NOT EXISTS leaves an existing table alone. PostgreSQL gets
    // here when the lookup found no table.
    if (!haveTable)
        c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS AcctSetJ (Id %1, "
                                 "DBName VARCHAR(30) NOT NULL, AcctName VARCHAR(60) NOT NULL, "
                                 "Dates VARCHAR(19), IsShow SMALLINT NOT NULL DEFAULT 0, "
                                 "IsUse SMALLINT NOT NULL DEFAULT 0, StyleId SMALLINT)")
                      .arg(c.dialect().identityColumn()));
    return server;
}

// Sorts a failed connection by phrases in the driver's message, compared in lower case. The order
// of the tests matters, because one message can hold phrases of several kinds.
ConnectFailure classifyConnectFailure(const QString& driverMessage) {
    const QString m = driverMessage.toLower();
    const auto has = [&](const char* text) { return m.contains(QLatin1String(text)); };
    if (has("permission denied to create database")) return ConnectFailure::NoCreateRight;
    // Both parts are needed, since a missing role is also reported as "does not exist". A message
    // such as 'connection to server at "db" failed: FATAL: database "x" does not exist' must stop
    // here and not reach the "connection to server" test below.
    if (has("database \"") && has("does not exist")) return ConnectFailure::DatabaseMissing;
    if (has("password authentication failed") || has("authentication failed") ||
        has("no password supplied") || has("pg_hba.conf") || has("role \"") ||
        has("not permitted to log in") || has("password must be"))
        return ConnectFailure::LoginRefused;
    // Tested after the more telling causes: libpq may begin a message with "connection to server"
    // even when the server answered and refused the login.
    if (has("could not connect") || has("connection refused") || has("no such file or directory") ||
        has("could not translate host name") || has("timeout expired") ||
        has("network is unreachable") || has("no route to host") || has("connection to server") ||
        has("server closed the connection"))
        return ConnectFailure::Unreachable;
    return ConnectFailure::Other;
}

QString AccountServer::dataFolder() const {
    return dataFolderOf(settings_.folder);
}

QString AccountServer::dataFolderOf(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("Data"));
}

QString AccountServer::databaseFile(const QString& name) const {
    return QDir(dataFolder()).filePath(name + QStringLiteral(".db"));
}

// Reads the whole result into a list, so callers may change the table while they walk through it.
QList<AccountSetEntry> AccountServer::accountSets() {
    QList<AccountSetEntry> out;
    QSqlQuery q = catalogue_->select(
        QStringLiteral("SELECT Id, DBName, AcctName, Dates FROM AcctSetJ ORDER BY Id"));
    while (q.next())
        out << AccountSetEntry{q.value(0).toLongLong(), q.value(1).toString(),
                               q.value(2).toString(), q.value(3).toString()};
    return out;
}

int AccountServer::removeMissingEntries() {
    int removed = 0;
    for (const AccountSetEntry& e : accountSets()) {
        // An entry with an invalid name counts as missing, as no database can be made under it
        // here.
        if (isValidDatabaseName(e.dbName) && databaseExists(e.dbName)) continue;
        // Deletes by name, not by Id: if two entries share a missing database, the first round
        // removes both and the second adds 0.
        removed += catalogue_->execute(QStringLiteral("DELETE FROM AcctSetJ WHERE DBName = ?"),
                                       {e.dbName});
    }
    return removed;
}

// An invalid name gives false, not an exception, so this can be asked about any text found in the
// catalogue.
bool AccountServer::databaseExists(const QString& name) {
    if (!isValidDatabaseName(name)) return false;
    if (settings_.engine == Engine::SQLite) {
        // Any letter case: the catalogue treats names that way on both engines.
        const QString wanted = (name + QStringLiteral(".db")).toLower();
        const QStringList files = QDir(dataFolder()).entryList(QDir::Files);
        for (const QString& f : files)
            if (f.toLower() == wanted) return true;
        return false;
    }
    // The query gives 1 or no row at all; without a row the value is not valid.
    return catalogue_
        ->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {pgName(name)})
        .isValid();
}

// Builds the settings without looking whether the database exists. A bad name throws, which keeps
// path separators out of the file name.
db::ConnectionSettings AccountServer::databaseSettings(const QString& name) const {
    checkName(name);
    if (settings_.engine == Engine::SQLite) {
        db::ConnectionSettings s;
        s.engine = Engine::SQLite;
        s.database = databaseFile(name);
        return s;
    }
    return pgSettings(pgName(name));
}

void AccountServer::createDatabase(const QString& name) {
    checkName(name);
    // Gives a clear message in the usual case. On SQLite the exclusive open below also covers a
    // file that appears after this test.
    if (databaseExists(name))
        throw serverUsageError(QStringLiteral("数据库已经存在: %1").arg(name));
    if (settings_.engine == Engine::SQLite) {
        QDir().mkpath(dataFolder());
        // Created exclusively: an existing file is never overwritten. An empty
        // file is an empty SQLite database.
        QFile file(databaseFile(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw DbError(DbError::Kind::Other,
                          QStringLiteral("不能创建数据文件: %1").arg(file.errorString()));
        file.close();
        return;
    }
    // PostgreSQL accepts an encoding or locale other than the template's just with template0. The
    // "C" locale makes text sort by its bytes, whatever the server's own locale. A database name
    // cannot be a bound parameter, hence the check at the top.
    catalogue_->execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                       "LC_COLLATE 'C' LC_CTYPE 'C'")
                            .arg(catalogue_->dialect().identifier(name)));
}

void AccountServer::dropDatabase(const QString& name) {
    checkName(name);
    if (!databaseExists(name)) throw serverUsageError(QStringLiteral("数据库不存在: %1").arg(name));
    if (settings_.engine == Engine::SQLite) {
        const QString file = databaseFile(name);
        if (!QFile::remove(file))
            throw DbError(DbError::Kind::Other, QStringLiteral("不能删除数据文件: %1").arg(file));
        // Companion files of the removed database, which would otherwise lie beside a later one of
        // the same name. Often there are none, so the results are not looked at.
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            QFile::remove(file + QLatin1String(suffix));
        return;
    }
    // PostgreSQL refuses to drop a database while sessions are connected to it.
    endOtherSessions(name);
    catalogue_->execute(
        QStringLiteral("DROP DATABASE %1").arg(catalogue_->dialect().identifier(name)));
}

// Runs a program to its end and throws with its error output if it cannot be found, does not
// start, crashes or returns a code other than 0.
void AccountServer::runProgram(const QString& program, const QStringList& args) const {
    QString exe = QStandardPaths::findExecutable(program);
    // The search path comes first; this folder is tried when the program is not on it.
    if (exe.isEmpty())
        exe =
            QStandardPaths::findExecutable(program, {QStringLiteral("/usr/lib/postgresql/15/bin")});
    if (exe.isEmpty())
        throw DbError(DbError::Kind::Other, QStringLiteral("找不到程序 %1").arg(program));
    QProcess p;
    // Begins with the parent's environment. A PGPASSWORD inherited from it is removed when the
    // settings call for none, or the child would log in with a password that was not configured.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment of the child, never its arguments.
    if (!settings_.integratedLogin && !settings_.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), settings_.password);
    else
        env.remove(QStringLiteral("PGPASSWORD"));
    p.setProcessEnvironment(env);
    p.start(exe, args);
    if (!p.waitForStarted(30000))
        throw DbError(DbError::Kind::Other, QStringLiteral("不能启动 %1").arg(program));
    // No time limit, since a dump or restore takes as long as the data needs.
    p.waitForFinished(-1);
    // Both are tested because the exit code means nothing after a crash.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("%1: %2").arg(
                          program, QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
}

// An empty host, a port of 0 or an empty user is left out, so the program falls back on its own
// defaults. With --no-password it fails when a password is lacking instead of waiting at a prompt
// nobody sees.
static QStringList pgConnectionArgs(const ServerSettings& s) {
    QStringList args;
    if (!s.host.isEmpty()) args << QStringLiteral("--host=") + s.host;
    if (s.port > 0) args << QStringLiteral("--port=") + QString::number(s.port);
    if (!s.integratedLogin && !s.user.isEmpty()) args << QStringLiteral("--username=") + s.user;
    args << QStringLiteral("--no-password");
    return args;
}

void AccountServer::backupDatabase(const QString& name, const QString& file) {
    checkName(name);
    if (!databaseExists(name)) throw serverUsageError(QStringLiteral("数据库不存在: %1").arg(name));
    if (settings_.engine == Engine::SQLite) {
        // Written to a new file beside the target, then moved over it, so a
        // failed backup never destroys the previous one.
        const QString temp = file + QStringLiteral(".part");
        // A part file left by an earlier run that broke off would otherwise be opened as the
        // copy's target.
        QFile::remove(temp);
        try {
            sqliteCopy(databaseFile(name), temp);
            // A copy of a damaged set would replace the last sound backup.
            db::ConnectionSettings copy;
            copy.database = temp;
            // The connection is a temporary that closes at the end of this statement, so the part
            // file is no longer held open when it is removed or renamed.
            const QStringList problems = fullCheck(*Connection::open(copy));
            if (!problems.isEmpty()) throw DamagedDatabase(problems);
        } catch (...) {
            QFile::remove(temp);
            throw;
        }
        // QFile::rename does not replace an existing file, so the old backup has to go first. By
        // now the copy is complete and has passed the check.
        QFile::remove(file);
        if (!QFile::rename(temp, file))
            throw DbError(DbError::Kind::Other, QStringLiteral("不能写入备份文件: %1").arg(file));
        return;
    }
    // The custom format is one pg_restore can read, and it begins with "PGDMP", the mark
    // isBackupFile looks for.
    QStringList args = pgConnectionArgs(settings_);
    args << QStringLiteral("--format=custom") << QStringLiteral("--file=") + file
         << QStringLiteral("--dbname=") + pgName(name);
    runProgram(QStringLiteral("pg_dump"), args);
}

// Judges by the first bytes and the engine in use: a backup from the other engine gives false, as
// does a file that cannot be opened. The rest of the content is not examined.
bool AccountServer::isBackupFile(const QString& file) const {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(16);
    // The length of 16 takes in the zero byte that ends the 15 characters, which is part of the
    // SQLite header. A shorter file cannot match.
    return settings_.engine == Engine::SQLite ? head == QByteArray("SQLite format 3", 16)
                                              : head.startsWith("PGDMP");
}

void AccountServer::restoreDatabase(const QString& name, const QString& file) {
    checkName(name);
    if (!QFileInfo::exists(file))
        throw serverUsageError(QStringLiteral("备份文件不存在: %1").arg(file));
    if (settings_.engine == Engine::SQLite) {
        QDir().mkpath(dataFolder());
        // The backup API writes through a connection of its own, so the
        // target's journal stays consistent; a failure leaves it as it was.
        sqliteCopy(file, databaseFile(name));
        return;
    }
    // Restored into a database of its own first: a failed restore leaves the
    // account set as it was. Then the old one goes and the new one takes its name.
    const db::Dialect& d = catalogue_->dialect();
    // The staging name holds a character no account set's name may hold, so
    // it is never the name of another account set ("x_restore" may be one).
    const QString staging = pgName(name) + QStringLiteral("$restore");
    // A restore that broke off may have left its staging database behind, perhaps with a session
    // still in it; FORCE ends such sessions.
    catalogue_->execute(
        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(d.quotedIdentifier(staging)));
    catalogue_->execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                       "LC_COLLATE 'C' LC_CTYPE 'C'")
                            .arg(d.quotedIdentifier(staging)));
    try {
        // With --no-owner the objects belong to the login that restores them, so the roles of the
        // server the backup came from are not needed. With --exit-on-error the first failed
        // statement ends the run.
        QStringList args = pgConnectionArgs(settings_);
        args << QStringLiteral("--no-owner") << QStringLiteral("--exit-on-error")
             << QStringLiteral("--dbname=") + staging << file;
        runProgram(QStringLiteral("pg_restore"), args);
    } catch (...) {
        // A failure while cleaning up is swallowed so that the caller gets the restore's own
        // error, which the throw below passes on.
        try {
            catalogue_->execute(
                QStringLiteral("DROP DATABASE IF EXISTS %1").arg(d.quotedIdentifier(staging)));
        } catch (...) {
        }
        throw;
    }
    // Reached when the staging database is complete. The old database must go before the rename,
    // as its name is still taken; dropDatabase also ends its sessions.
    if (databaseExists(name)) dropDatabase(name);
    catalogue_->execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                            .arg(d.quotedIdentifier(staging), d.identifier(pgName(name))));
}

QStringList AccountServer::checkDatabase(const QString& name) {
    const db::ConnectionSettings where = databaseSettings(name);
    // Tested before opening, so that a missing database is an error of the call and not reported
    // as damage.
    if (!databaseExists(name)) throw serverUsageError(QStringLiteral("数据库不存在: %1").arg(name));
    std::unique_ptr<Connection> conn;
    try {
        conn = Connection::open(where);
    } catch (const DbError& e) {
        // A file the engine cannot open as a database is damaged; a server
        // that cannot be reached is not.
        if (settings_.engine != Engine::SQLite) throw;
        return {e.message()};
    }
    return fullCheck(*conn);
}

// An empty list means no problem was found. Database errors met on the way become entries in the
// list instead of exceptions, so a caller must look at the result.
QStringList AccountServer::fullCheck(Connection& conn) {
    QStringList problems;
    try {
        if (conn.engine() == Engine::SQLite) {
            // Comparing an index with its table looks every row up in it: a
            // page cache of 64 MB for the check makes that several times faster
            // on a set of 150 MB (bench/bench_dbcheck).
            const QVariant cache = conn.scalar(QStringLiteral("PRAGMA cache_size"));
            // A negative cache_size counts KiB, not pages: 65536 KiB are 64 MB.
            conn.execute(QStringLiteral("PRAGMA cache_size = -65536"));
            // The connection belongs to the caller, so its old cache size is put back on success
            // and on failure alike. The old value may be negative too and is written back as it
            // was read.
            const auto restore = [&] {
                conn.execute(QStringLiteral("PRAGMA cache_size = %1").arg(cache.toLongLong()));
            };
            try {
                // A sound database answers with the single row "ok"; otherwise each row describes
                // a problem.
                const QList<QVariantList> found =
                    conn.rows(QStringLiteral("PRAGMA integrity_check"), {});
                for (const QVariantList& r : found)
                    if (r.value(0).toString() != QLatin1String("ok"))
                        problems << r.value(0).toString();
            } catch (...) {
                restore();
                throw;
            }
            restore();
            return problems;
        }
        QStringList tables;
        {
            // The block ends this query before the tables are read over the same connection.
            QSqlQuery q = conn.select(QStringLiteral(
                "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                "AND table_type = 'BASE TABLE'"));
            while (q.next()) tables << q.value(0).toString();
        }
        // Each row whole, so that the table's own pages (and the values kept
        // apart from them) are read, never an index alone.
        for (const QString& t : tables) {
            // Caught for each table, so that one unreadable table is noted by name and the rest
            // are still read.
            try {
                // The catalogue's own spelling, quoted as it stands.
                QString quoted = t;
                // A quote inside a quoted identifier is written twice: a"b becomes "a""b".
                quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
                // The sum itself is thrown away; what matters is whether reading raises an error.
                // An empty table gives NULL, which is no problem.
                conn.scalar(QStringLiteral("SELECT SUM(LENGTH(CAST(r AS TEXT))) FROM \"%1\" AS r")
                                .arg(quoted));
            } catch (const DbError& e) {
                problems << QStringLiteral("%1: %2").arg(t, e.message());
            }
        }
    } catch (const DbError& e) {
        // Takes the errors that belong to no single table: a failed listing of tables, or a failed
        // SQLite check passed on after the cache size was restored.
        problems << e.message();
    }
    return problems;
}

// The cheaper check: SQLite's quick_check does not compare the indexes with their tables, as
// fullCheck does. For PostgreSQL nothing is examined and the list is empty.
QStringList AccountServer::quickCheck(Connection& conn) {
    QStringList problems;
    if (conn.engine() != Engine::SQLite) return problems;
    try {
        // A file cut short (a copy broken off, a full disk) may still read:
        // the missing bytes of its last page read as zeros.
        const qint64 pageSize = conn.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        const QFileInfo file(conn.settings().database);
        // With pages of 4096 bytes, a file of 10000 leaves a remainder of 1808 and is reported;
        // one of 8192 leaves 0.
        if (pageSize > 0 && file.exists() && file.size() % pageSize != 0)
            problems << QStringLiteral("数据库文件长 %1 字节，不是页长 %2 字节的整数倍：文件不完整")
                            .arg(file.size())
                            .arg(pageSize);
        // Stops after 20 problems, which bounds the list for a badly damaged file.
        QSqlQuery q = conn.select(QStringLiteral("PRAGMA quick_check(20)"));
        while (q.next())
            if (q.value(0).toString() != QLatin1String("ok")) problems << q.value(0).toString();
    } catch (const DbError& e) {
        problems << e.message();
    }
    return problems;
}

// SQLite has no server and so no sessions to list.
QList<ServerSession> AccountServer::sessions(const QString& name) {
    QList<ServerSession> out;
    if (settings_.engine == Engine::SQLite) return out;
    // The catalogue's own session is left out, so ending all that are listed never cuts the
    // connection in use. A client on a local socket has no address, which becomes an empty text.
    QSqlQuery q = catalogue_->select(
        QStringLiteral("SELECT pid, usename, COALESCE(CAST(client_addr AS TEXT), ''), "
                       "application_name, CAST(backend_start AS TEXT) FROM pg_stat_activity "
                       "WHERE datname = ? AND pid <> pg_backend_pid()"),
        {pgName(name)});
    while (q.next())
        out << ServerSession{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString()};
    return out;
}

// True means the server sent the session its signal to end; the session may take a moment longer
// to go.
bool AccountServer::endSession(qint64 pid) {
    if (settings_.engine == Engine::SQLite) return false;
    return catalogue_->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool();
}

// Counts the sessions that were signalled. One that ended by itself after the listing is not
// counted.
int AccountServer::endOtherSessions(const QString& name) {
    int ended = 0;
    for (const ServerSession& s : sessions(name))
        if (endSession(s.pid)) ++ended;
    return ended;
}

}  // namespace erp::server
