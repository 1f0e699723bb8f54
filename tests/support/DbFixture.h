#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/server/AccountServer.h"

namespace erp::test {

// The PostgreSQL server the tests may use, named by the environment:
// ERP_TEST_PG_HOST (host or socket folder), ERP_TEST_PG_PORT, ERP_TEST_PG_USER,
// ERP_TEST_PG_PASSWORD. ERP_TEST_PG_REQUIRED=1 turns a missing server into a failure.
struct PgServer {
    static bool named();
    static bool required();
    static db::ConnectionSettings settings(const QString& database);
    // An account server of the test's own: on SQLite in `folder`, on
    // PostgreSQL on this server with the catalogue "cat_<tag>".
    static server::ServerSettings accountServer(db::Engine engine, const QString& folder,
                                                const QString& tag);
    // Runs `work` on the server's maintenance database "postgres" through the
    // one connection the test process keeps for it (a new connection costs the
    // server more than making a database from a template). One caller at a
    // time; when the kept connection turns out lost, `work` runs once more on
    // a new one, so it must be safe to rerun.
    static void administer(const std::function<void(db::Connection&)>& work);
    // Drops the database `name` when it exists, ending its sessions.
    static void dropDatabase(const QString& name);
    // Takes the advisory lock named `key` on the session `conn`, waiting as
    // long as another test process holds it (the sessions' lock time-out
    // does not apply to it).
    static void lockForSession(db::Connection& conn, const QString& key);
};

// A fresh, empty database on one engine, dropped when it goes. It is made
// when it is first needed (its settings or a connection asked for), so that
// a test that wants an account set gets one made at once from a copy.
class TempDatabase {
  public:
    explicit TempDatabase(db::Engine engine);
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    const db::ConnectionSettings& settings() const;
    std::unique_ptr<db::Connection> connect() const { return db::Connection::open(settings()); }
    // A folder that lives as long as the database (for files a test writes).
    QString folder() const { return dir_.path(); }
    // Makes the database a fresh account set (the schema with its seed rows,
    // as Schema::create makes it, copied from one made once), in place of
    // what it held: nobody may have it open.
    void makeAccountSet();

  private:
    void make(bool accountSet) const;

    db::ConnectionSettings settings_;
    QTemporaryDir dir_;
    mutable bool made_ = false;
};

// Base of the tests that run on both engines: each test gets a fresh database
// and one connection to it (opened when first used). The PostgreSQL case is
// skipped, with a message, when the environment names no server.
class EngineTest : public ::testing::TestWithParam<db::Engine> {
  protected:
    void SetUp() override;
    void TearDown() override;

    db::Engine engine() const { return GetParam(); }
    db::Connection& conn();
    std::unique_ptr<db::Connection> openAnother() const { return db_->connect(); }
    const TempDatabase& database() const { return *db_; }
    // Makes the database the whole account-set schema with its seed rows;
    // a connection opened before is closed (conn() opens a new one).
    void createAccountSetSchema();

  private:
    std::unique_ptr<TempDatabase> db_;
    std::unique_ptr<db::Connection> conn_;
};

// An engine test on the whole account-set schema with the sample rows (the
// goods, partners, warehouses and staff a new sample account set holds).
class SampleRowsTest : public EngineTest {
  protected:
    void SetUp() override;
};

std::string engineParamName(const ::testing::TestParamInfo<db::Engine>& info);

// The rows `sql` reads as "a|b|c" lines of trimmed texts, in the query's order.
QStringList QueryRows(db::Connection& conn, const QString& sql, const QVariantList& params = {});

}  // namespace erp::test

// Runs every TEST_P of `Suite` on SQLite and on PostgreSQL.
#define ERP_ON_BOTH_ENGINES(Suite)                                                               \
    INSTANTIATE_TEST_SUITE_P(                                                                    \
        Engines, Suite, ::testing::Values(erp::db::Engine::SQLite, erp::db::Engine::PostgreSQL), \
        erp::test::engineParamName)
