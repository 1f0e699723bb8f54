#include "tests/support/DbFixture.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <cstdio>

#include "schema/Schema.h"

namespace erp::test {

namespace {
QAtomicInteger<int> g_serial;

// What the account-set schema creates on an engine, as a short fingerprint:
// a template made from one build's schema is never taken for another's.
QString schemaFingerprint(db::Engine engine) {
    const schema::Schema& s = schema::Schema::accountSet();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(schema::Schema::kVersion));
    for (const QString& sql : s.createStatements(db::Dialect(engine))) hash.addData(sql.toUtf8());
    for (const schema::SeedRows& seed : s.seeds()) {
        hash.addData(seed.table.toUtf8());
        hash.addData(seed.columns.join(QLatin1Char(',')).toUtf8());
        for (const QVariantList& row : seed.rows)
            for (const QVariant& v : row) {
                hash.addData(v.isNull() ? QByteArray("\\N") : v.toString().toUtf8());
                hash.addData(QByteArray(1, '\x1f'));
            }
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// The account-set schema made once and copied for each test that asks for
// it: creating its tables, indexes, views and seed rows costs far more than
// copying them (on PostgreSQL most of a test's time). A template is named by
// the schema's fingerprint and kept for the next runs:
// SQLite: the file "erptpl_<fingerprint>.db" in the tests' folder, written
// under a name of its own and renamed into place, so that a reader never
// meets half a file.
// PostgreSQL: the database "erptpl_<fingerprint>" on the server, made by the
// first process that needs it (the others wait on an advisory lock); nobody
// connects to it once it is made, so that CREATE DATABASE ... TEMPLATE may
// copy it.
// Where the SQLite files of the tests go: a memory file system when the
// machine has one. A test's commits wait for the disk otherwise, and the
// waits, not the work, were most of the SQLite cases' time.
QString testFilesFolder() {
    static const QString folder = [] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    }();
    return folder;
}

QString sqliteSchemaTemplate() {
    static QMutex mutex;
    static QString made;
    QMutexLocker lock(&mutex);
    if (!made.isEmpty()) return made;
    const QString path =
        QDir(testFilesFolder())
            .filePath(QStringLiteral("erptpl_%1.db").arg(schemaFingerprint(db::Engine::SQLite)));
    if (!QFileInfo::exists(path)) {
        const QString filling =
            path + QStringLiteral(".%1.fill").arg(QCoreApplication::applicationPid());
        QFile::remove(filling);
        {
            db::ConnectionSettings s;
            s.database = filling;
            schema::Schema::accountSet().create(*db::Connection::open(s));
        }
        if (std::rename(QFile::encodeName(filling).constData(),
                        QFile::encodeName(path).constData()) != 0) {
            QFile::remove(filling);
            throw db::DbError(db::DbError::Kind::Other,
                              QStringLiteral("cannot write the schema template ") + path);
        }
    }
    made = path;
    return made;
}

QString pgSchemaTemplate() {
    static QMutex mutex;
    static QString made;
    QMutexLocker lock(&mutex);
    if (!made.isEmpty()) return made;
    const QString name = QStringLiteral("erptpl_") + schemaFingerprint(db::Engine::PostgreSQL);
    PgServer::administer([&](db::Connection& admin) {
        PgServer::lockForSession(admin, name);
        try {
            const bool exists = admin
                                    .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database "
                                                           "WHERE datname = ?"),
                                            {name})
                                    .toInt() > 0;
            if (!exists) {
                // Filled under another name and renamed: a template half made by
                // a process that died is never copied.
                const QString filling = name + QStringLiteral("_fill");
                admin.execute(
                    QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(filling));
                admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING "
                                             "'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                                  .arg(filling));
                schema::Schema::accountSet().create(
                    *db::Connection::open(PgServer::settings(filling)));
                admin.execute(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(filling, name));
            }
        } catch (...) {
            admin.scalar(QStringLiteral("SELECT pg_advisory_unlock(hashtextextended(?, 0))"),
                         {name});
            throw;
        }
        admin.scalar(QStringLiteral("SELECT pg_advisory_unlock(hashtextextended(?, 0))"), {name});
    });
    made = name;
    return made;
}

// Copied file by file: the server then writes no log of every page copied
// (most of a copy's cost otherwise).
void createPgDatabase(const QString& name, const QString& from) {
    PgServer::administer([&](db::Connection& admin) {
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY ENCODING "
                                     "'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                          .arg(name, from));
    });
}
}  // namespace

void PgServer::lockForSession(db::Connection& conn, const QString& key) {
    conn.execute(QStringLiteral("SET lock_timeout = 0"));
    conn.scalar(QStringLiteral("SELECT pg_advisory_lock(hashtextextended(?, 0))"), {key});
    conn.execute(QStringLiteral("RESET lock_timeout"));
}

bool PgServer::named() {
    return !qEnvironmentVariableIsEmpty("ERP_TEST_PG_HOST");
}

bool PgServer::required() {
    return qEnvironmentVariable("ERP_TEST_PG_REQUIRED") == "1";
}

server::ServerSettings PgServer::accountServer(db::Engine engine, const QString& folder,
                                               const QString& tag) {
    server::ServerSettings s;
    s.engine = engine;
    s.folder = folder;
    if (engine == db::Engine::PostgreSQL) {
        const db::ConnectionSettings pg = settings(QString());
        s.host = pg.host;
        s.port = pg.port;
        s.user = pg.user;
        s.password = pg.password;
        s.catalogueDatabase = QStringLiteral("cat_") + tag;
    }
    return s;
}

db::ConnectionSettings PgServer::settings(const QString& database) {
    db::ConnectionSettings s;
    s.engine = db::Engine::PostgreSQL;
    s.host = qEnvironmentVariable("ERP_TEST_PG_HOST");
    s.port = qEnvironmentVariableIntValue("ERP_TEST_PG_PORT");
    s.user = qEnvironmentVariable("ERP_TEST_PG_USER");
    s.password = qEnvironmentVariable("ERP_TEST_PG_PASSWORD");
    s.database = database;
    return s;
}

namespace {
// The kept connection of PgServer::administer, closed with the application
// (a connection must go before the SQL drivers do).
struct AdminConnection {
    QMutex mutex;
    std::unique_ptr<db::Connection> conn;
    QThread* thread = nullptr;
};

AdminConnection& adminConnection() {
    static AdminConnection* admin = [] {
        qAddPostRoutine([] {
            QMutexLocker lock(&adminConnection().mutex);
            adminConnection().conn.reset();
        });
        return new AdminConnection;
    }();
    return *admin;
}
}  // namespace

void PgServer::administer(const std::function<void(db::Connection&)>& work) {
    const auto fresh = [] { return db::Connection::open(settings(QStringLiteral("postgres"))); };
    AdminConnection& admin = adminConnection();
    QMutexLocker lock(&admin.mutex);
    // A connection serves the thread that opened it only.
    if (admin.conn && admin.thread != QThread::currentThread()) {
        lock.unlock();
        work(*fresh());
        return;
    }
    if (admin.conn) {
        try {
            work(*admin.conn);
            return;
        } catch (const db::DbError& e) {
            if (e.kind() != db::DbError::Kind::Connection) throw;
            // The server ended the kept session: once more on a new one.
        }
    }
    admin.conn.reset();
    admin.conn = fresh();
    admin.thread = QThread::currentThread();
    work(*admin.conn);
}

void PgServer::dropDatabase(const QString& name) {
    administer([&](db::Connection& admin) {
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    });
}

TempDatabase::TempDatabase(db::Engine engine)
    : dir_(QDir(testFilesFolder()).filePath(QStringLiteral("erptest-XXXXXX"))) {
    if (engine == db::Engine::SQLite) {
        settings_.engine = db::Engine::SQLite;
        settings_.database = dir_.filePath(QStringLiteral("test.db"));
        return;
    }
    settings_ = PgServer::settings(QStringLiteral("erptest_%1_%2")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(g_serial.fetchAndAddRelaxed(1) + 1));
}

void TempDatabase::make(bool accountSet) const {
    if (settings_.engine == db::Engine::SQLite) {
        if (!accountSet) return;  // the file comes with the first connection
        const QString path = settings_.database;
        for (const QString& f : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
                                 path + QStringLiteral("-journal")})
            QFile::remove(f);
        if (!QFile::copy(sqliteSchemaTemplate(), path))
            throw db::DbError(db::DbError::Kind::Other,
                              QStringLiteral("cannot copy the schema template to ") + path);
        return;
    }
    createPgDatabase(settings_.database,
                     accountSet ? pgSchemaTemplate() : QStringLiteral("template0"));
}

const db::ConnectionSettings& TempDatabase::settings() const {
    if (!made_) {
        make(false);
        made_ = true;
    }
    return settings_;
}

void TempDatabase::makeAccountSet() {
    make(true);
    made_ = true;
}

TempDatabase::~TempDatabase() {
    if (settings_.engine != db::Engine::PostgreSQL || !made_) return;
    try {
        PgServer::dropDatabase(settings_.database);
    } catch (const std::exception&) {
        // A database left behind is dropped by the next run of the same name.
    }
}

void EngineTest::SetUp() {
    if (engine() == db::Engine::PostgreSQL && !PgServer::named()) {
        if (PgServer::required()) FAIL() << "ERP_TEST_PG_REQUIRED is set but no ERP_TEST_PG_HOST";
        GTEST_SKIP() << "PostgreSQL case skipped: set ERP_TEST_PG_HOST to run it";
    }
    db_ = std::make_unique<TempDatabase>(engine());
}

void EngineTest::TearDown() {
    conn_.reset();
    db_.reset();
}

db::Connection& EngineTest::conn() {
    if (!conn_) conn_ = db_->connect();
    return *conn_;
}

void EngineTest::createAccountSetSchema() {
    // Nothing may hold the database while it is replaced.
    conn_.reset();
    db_->makeAccountSet();
}

void SampleRowsTest::SetUp() {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    createAccountSetSchema();
    schema::fillSampleData(conn(), schema::Schema::accountSet());
}

std::string engineParamName(const ::testing::TestParamInfo<db::Engine>& info) {
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

QStringList QueryRows(db::Connection& conn, const QString& sql, const QVariantList& params) {
    QStringList out;
    QSqlQuery q = conn.select(sql, params);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString().trimmed();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace erp::test
