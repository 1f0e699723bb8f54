// The stock journal's two questions over 1,000,000 rows, on an account set of
// the previous version and again after the schema's upgrade has given it the
// journal's indexes, in one run per engine:
//   the stock of every goods and storage as of a date (quantity and cost);
//   one goods' ledger over a month: its opening balance and its rows in date
//   order.
// The ratio upgraded/previous is printed for each; the figures asked of the
// upgraded set are under 300 ms and under 5 ms on SQLite. The run also times
// the quick check an account set gets when it is opened, on this set
// (SQLite), with the file's size. SQLite always; PostgreSQL as well when
// ERP_TEST_PG_HOST names a server. ERP_BENCH_JOURNAL_ROWS sets the number of
// rows (1,000,000 by default).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"
#include "platform/server/AccountServer.h"
#include "schema/Schema.h"

namespace {

using erp::db::Connection;
using erp::db::ConnectionSettings;
using erp::db::Engine;

constexpr int kGoods = 2000;
constexpr int kStorages = 4;
constexpr int kDays = 1461;  // 2022-01-01 to 2025-12-31

int journalRows() {
    const int n = qEnvironmentVariableIntValue("ERP_BENCH_JOURNAL_ROWS");
    return n > 0 ? n : 1000000;
}

struct JournalDb : bench_support::BenchDatabase {
    bool upgraded = false;

    explicit JournalDb(Engine engine) : BenchDatabase(engine, QStringLiteral("journal")) {
        const erp::schema::Schema& schema = erp::schema::Schema::accountSet();
        schema.create(*conn);
        // The set as the previous version made it: the journal's indexes of then.
        conn->transact([&] {
            conn->execute(QStringLiteral("DROP INDEX ix_GsInOutDlt_StockAsOf"));
            conn->execute(QStringLiteral("DROP INDEX ix_GsInOutDlt_Ledger"));
            conn->execute(QStringLiteral(
                "CREATE INDEX ix_GsInOutDlt_GoodsId_StorageNo ON GsInOutDlt (GoodsId, StorageNo)"));
            conn->execute(QStringLiteral("UPDATE SchemaInfo SET Version = 1"));
        });
        fill(engine == Engine::PostgreSQL);
    }

    // The journal grows day by day: rows in date order, each goods in the
    // storages it is kept in, two receipts to every issue.
    void fill(bool pg) {
        const int n = journalRows();
        const QString day =
            (pg ? QStringLiteral("to_char(DATE '2022-01-01' + CAST(x * %1 / %2 AS INTEGER), "
                                 "'YYYY-MM-DD')")
                : QStringLiteral("date('2022-01-01', '+' || (x * %1 / %2) || ' days')"))
                .arg(kDays)
                .arg(n);
        // One pass over the placeholders: what is put in is not read again.
        const QString sql =
            QStringLiteral(
                "INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, InQty, "
                "Inprice, InCostSum, InSum, OutQty, OutPrice, OutCostSum, OutSum, Brief, "
                "ItemIndex) "
                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                "SELECT %2, 'JH' || CAST(x AS VARCHAR(12)), "
                "CASE WHEN x % 3 = 0 THEN '销售出仓' ELSE '进货入仓' END, "
                "'G' || CAST(x % %3 AS VARCHAR(8)), 'S' || CAST((x / %3) % %4 + 1 AS VARCHAR(4)), "
                "CASE WHEN x % 3 = 0 THEN 0 ELSE 1 + x % 5 END, 10, "
                "CASE WHEN x % 3 = 0 THEN 0 ELSE (1 + x % 5) * 10 END, "
                "CASE WHEN x % 3 = 0 THEN 0 ELSE (1 + x % 5) * 12 END, "
                "CASE WHEN x % 3 = 0 THEN 1 + x % 2 ELSE 0 END, 10, "
                "CASE WHEN x % 3 = 0 THEN (1 + x % 2) * 10 ELSE 0 END, "
                "CASE WHEN x % 3 = 0 THEN (1 + x % 2) * 15 ELSE 0 END, '', 1 FROM c")
                .arg(QString::number(n), day, QString::number(kGoods), QString::number(kStorages));
        // One transaction of a million rows: SQLite's page cache must hold the
        // journal's indexes, or every page it spills is written again and
        // again into the write-ahead log.
        if (!pg) conn->execute(QStringLiteral("PRAGMA cache_size = -1048576"));
        conn->transact([&] { conn->execute(sql); });
        if (pg)
            conn->execute(QStringLiteral("VACUUM ANALYZE GsInOutDlt"));
        else
            conn->execute(QStringLiteral("PRAGMA cache_size = -2000"));
    }

    void upgrade() {
        if (upgraded) return;
        QElapsedTimer t;
        t.start();
        erp::schema::Schema::accountSet().upgradeIfOlder(*conn);
        if (conn->dialect().isPostgres())
            conn->execute(QStringLiteral("VACUUM ANALYZE GsInOutDlt"));
        std::printf("upgrade of the set (%s): %lld ms\n",
                    conn->dialect().isPostgres() ? "PostgreSQL" : "SQLite", t.elapsed());
        upgraded = true;
    }
};

std::map<Engine, std::unique_ptr<JournalDb>>& databases() {
    static std::map<Engine, std::unique_ptr<JournalDb>> dbs;
    return dbs;
}

JournalDb& journal(Engine engine) {
    auto& slot = databases()[engine];
    if (!slot) slot = std::make_unique<JournalDb>(engine);
    return *slot;
}

double readAll(QSqlQuery q) {
    double sum = 0;
    while (q.next()) sum += q.value(2).toDouble();
    return sum;
}

void BM_StockAsOf(benchmark::State& state, Engine engine, bool upgraded) {
    JournalDb& db = journal(engine);
    if (upgraded) db.upgrade();
    for (auto _ : state) {
        const double sum = readAll(db.conn->select(
            QStringLiteral("SELECT GoodsId, StorageNo, SUM(InQty) - SUM(OutQty), "
                           "SUM(InCostSum) - SUM(OutCostSum) FROM GsInOutDlt WHERE Dates <= ? "
                           "GROUP BY GoodsId, StorageNo"),
            {QStringLiteral("2025-06-30")}));
        benchmark::DoNotOptimize(sum);
    }
}

void BM_MonthLedger(benchmark::State& state, Engine engine, bool upgraded) {
    JournalDb& db = journal(engine);
    if (upgraded) db.upgrade();
    int goods = 0;
    for (auto _ : state) {
        const QString id = QStringLiteral("G%1").arg(goods++ * 7 % kGoods);
        const double opening = readAll(
            db.conn->select(QStringLiteral("SELECT GoodsId, 0, SUM(InQty) - SUM(OutQty), "
                                           "SUM(InCostSum) - SUM(OutCostSum) FROM GsInOutDlt "
                                           "WHERE GoodsId = ? AND Dates < ? GROUP BY GoodsId"),
                            {id, QStringLiteral("2024-03-01")}));
        const double rows = readAll(db.conn->select(
            QStringLiteral("SELECT Dates, BillNo, InQty, OpType, StorageNo, InCostSum, OutQty, "
                           "OutCostSum, Brief FROM GsInOutDlt WHERE GoodsId = ? AND Dates >= ? "
                           "AND Dates <= ? ORDER BY Dates, Id"),
            {id, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")}));
        benchmark::DoNotOptimize(opening + rows);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto engines = bench_support::benchEngines();
    const std::pair<const char*, void (*)(benchmark::State&, Engine, bool)> questions[] = {
        {"BM_StockAsOf", BM_StockAsOf}, {"BM_MonthLedger", BM_MonthLedger}};
    for (const auto& [engine, name] : engines)
        for (bool upgraded : {false, true})
            for (const auto& [question, fn] : questions)
                benchmark::RegisterBenchmark(
                    (std::string(question) + '/' + name + (upgraded ? "/upgraded" : "/previous"))
                        .c_str(),
                    fn, engine, upgraded)
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.5);
    benchmark::Initialize(&argc, argv);
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [engine, name] : engines)
        for (const auto& [question, fn] : questions) {
            const std::string base = std::string(question) + '/' + name;
            const double before = reporter.best[base + "/previous"];
            const double after = reporter.best[base + "/upgraded"];
            if (before > 0 && after > 0)
                std::printf(
                    "ratio upgraded/previous, %s over %d rows, %s: %.3f (%.2f ms against "
                    "%.2f ms)\n",
                    question, journalRows(), name, after / before, after, before);
        }
    // The quick check of the opening, on the SQLite set.
    if (auto it = databases().find(Engine::SQLite); it != databases().end()) {
        Connection& c = *it->second->conn;
        c.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const double mb = QFileInfo(c.settings().database).size() / 1048576.0;
        QElapsedTimer t;
        t.start();
        const QStringList problems = erp::server::AccountServer::quickCheck(c);
        std::printf("quick check on opening, SQLite set of %.0f MB: %lld ms, %s\n", mb, t.elapsed(),
                    problems.isEmpty() ? "sound" : "damaged");
    }
    databases().clear();
    benchmark::Shutdown();
    return 0;
}
