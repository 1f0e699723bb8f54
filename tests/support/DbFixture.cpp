#include "tests/support/DbFixture.h"

#include <QAtomicInteger>
#include <QCoreApplication>

#include "schema/Schema.h"

namespace erp::test {

namespace {
QAtomicInteger<int> g_serial;
}

bool PgServer::named() { return !qEnvironmentVariableIsEmpty("ERP_TEST_PG_HOST"); }

bool PgServer::required() { return qEnvironmentVariable("ERP_TEST_PG_REQUIRED") == "1"; }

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

TempDatabase::TempDatabase(db::Engine engine) {
    if (engine == db::Engine::SQLite) {
        settings_.engine = db::Engine::SQLite;
        settings_.database = dir_.filePath(QStringLiteral("test.db"));
        return;
    }
    const QString name = QStringLiteral("erptest_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(g_serial.fetchAndAddRelaxed(1) + 1);
    auto admin = db::Connection::open(PgServer::settings(QStringLiteral("postgres")));
    admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    admin->execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                  "LC_COLLATE 'C' LC_CTYPE 'C'")
                       .arg(name));
    settings_ = PgServer::settings(name);
}

TempDatabase::~TempDatabase() {
    if (settings_.engine != db::Engine::PostgreSQL) return;
    try {
        auto admin = db::Connection::open(PgServer::settings(QStringLiteral("postgres")));
        admin->execute(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(settings_.database));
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
    conn_ = db_->connect();
}

void EngineTest::TearDown() {
    conn_.reset();
    db_.reset();
}

void EngineTest::createAccountSetSchema() { schema::Schema::accountSet().create(conn()); }

std::string engineParamName(const ::testing::TestParamInfo<db::Engine>& info) {
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace erp::test
