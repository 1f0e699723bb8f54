// The dataset contract run against SqlQuery: on SQLite and PostgreSQL with
// write-back to its table, and on SQLite with edits kept in the client store.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/db/SqlQuery.h"
#include "tests/support/DataSetContract.h"
#include "tests/support/DbFixture.h"

namespace {

using namespace erp;
using db::FieldType;

// Builds real tables from the contract's table descriptions and opens SqlQuery datasets over them,
// so the shared assertions meet values that have passed through a database engine. One column list
// drives both sides: it picks the storage types of the CREATE TABLE, where dates are text and
// booleans SMALLINT, and it is then declared to the query, which has to turn the stored values
// back into typed fields. The first column serves as primary key, sort order and write-back key
// alike. A factory chooses the engine for each run and whether posts reach the table or stay in
// the client store.
QString contractColumnType(const db::Dialect& d, const test::TestColumn& c) {
    switch (c.type) {
        case FieldType::Integer:
            return QStringLiteral("INTEGER");
        case FieldType::Float:
            return d.isPostgres() ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
        case FieldType::Date:
            return QStringLiteral("VARCHAR(10)");
        case FieldType::DateTime:
            return QStringLiteral("VARCHAR(19)");
        case FieldType::Boolean:
            return QStringLiteral("SMALLINT");
        case FieldType::Blob:
            return d.isPostgres() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
        case FieldType::Memo:
            return QStringLiteral("TEXT");
        default:
            return QStringLiteral("VARCHAR(%1)").arg(c.size > 0 ? c.size : 255);
    }
}

class SqlQueryHarness : public test::DataSetHarness {
  public:
    SqlQueryHarness(db::Engine engine, bool writeBack)
        : db_(std::make_unique<test::TempDatabase>(engine)),
          conn_(db_->connect()),
          writeBack_(writeBack) {}
    // Queries hold the raw connection pointer, so they go before the connection; the temporary
    // database, declared first, is destroyed last.
    ~SqlQueryHarness() override {
        queries_.clear();
        conn_.reset();
    }

    db::DataSet& create(const test::TestTable& table) override {
        const db::Dialect& d = conn_->dialect();
        QStringList defs, names, marks;
        for (const auto& c : table.columns) {
            defs << c.name + QLatin1Char(' ') + contractColumnType(d, c);
            names << c.name;
            marks << QStringLiteral("?");
        }
        // Needs at least one column; the ORDER BY and the write-back key below rely on the same
        // first one.
        defs[0] += QStringLiteral(" PRIMARY KEY");
        conn_->execute(QStringLiteral("CREATE TABLE %1 (%2)")
                           .arg(table.name, defs.join(QStringLiteral(", "))));
        for (const QVariantList& row : table.rows) {
            // A short row is filled up with nulls so that values and marks match: with three
            // columns, {1} becomes {1, null, null}.
            QVariantList values = row;
            while (values.size() < names.size()) values << QVariant();
            conn_->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table.name, names.join(QStringLiteral(", ")),
                                    marks.join(QStringLiteral(", "))),
                           values);
        }
        auto q = std::make_unique<db::SqlQuery>(conn_.get());
        q->setSql(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                      .arg(names.join(QStringLiteral(", ")), table.name, names.first()));
        // Must precede open(): a date stored as VARCHAR(10) has nothing in the table to tell it
        // from plain text.
        for (const auto& c : table.columns) q->declareFieldType(c.name, c.type, c.size);
        // Without this call the query has no table to write to, and edits stay in the client
        // store.
        if (writeBack_) q->setUpdateTable(table.name, {names.first()});
        if (table.prepare) table.prepare(*q);
        q->open();
        queries_.push_back(std::move(q));
        return *queries_.back();
    }

    void sortBy(db::DataSet& ds, const QString& field, bool descending) override {
        // The cast holds because the datasets handed in come from create(), which makes nothing
        // but SqlQuery.
        static_cast<db::SqlQuery&>(ds).setSort(field +
                                               (descending ? QStringLiteral(" DESC") : QString()));
    }

    void linkDetail(db::DataSet& detail, db::DataSource& master, const QString& fields) override {
        detail.setMasterFields(fields);
        detail.setMasterSource(&master);
    }

  private:
    std::unique_ptr<test::TempDatabase> db_;
    std::unique_ptr<db::Connection> conn_;
    bool writeBack_;
    // Held by pointer, so the references create() gave out stay good when the vector grows.
    std::vector<std::unique_ptr<db::SqlQuery>> queries_;
};

test::DataSetContractParam sqlQueryContract(const char* name, db::Engine engine, bool writeBack) {
    return {name,
            [engine, writeBack](std::string* reason) -> std::unique_ptr<test::DataSetHarness> {
                // Returning null with a reason skips the case. Where the server is required, a
                // failure is recorded first, so a missing host cannot pass as a mere skip.
                if (engine == db::Engine::PostgreSQL && !test::PgServer::named()) {
                    if (test::PgServer::required()) {
                        ADD_FAILURE() << "ERP_TEST_PG_REQUIRED is set but no ERP_TEST_PG_HOST";
                    }
                    *reason = "PostgreSQL case skipped: set ERP_TEST_PG_HOST to run it";
                    return nullptr;
                }
                return std::make_unique<SqlQueryHarness>(engine, writeBack);
            }};
}

}  // namespace

using erp::test::DataSetContract;

INSTANTIATE_TEST_SUITE_P(
    SqlQuery, DataSetContract,
    ::testing::Values(sqlQueryContract("SQLite", db::Engine::SQLite, true),
                      sqlQueryContract("PostgreSQL", db::Engine::PostgreSQL, true),
                      sqlQueryContract("SQLiteClientOnly", db::Engine::SQLite, false)),
    erp::test::dataSetContractName);
