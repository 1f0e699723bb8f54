// The fixed-asset summary of a large register: 5,000 assets with opening
// values and 200,000 movements (purchases, depreciation, disposals) over a
// year.
//
//   total     StkFixMatTotal of one month over every asset, read whole
//   one       StkFixMatTotal of one asset
//   baseline  the plain sum of the year's movements per code in the same
//             process (one pass over the movements, no openings or joins)
//
// The summary of all assets stays under 200 ms on SQLite. SQLite always;
// PostgreSQL too when ERP_TEST_PG_HOST names a server. Not part of the test run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "schema/Procedures.h"
#include "schema/Schema.h"

namespace {

using erp::db::Connection;
using erp::db::Engine;

constexpr int kAssets = 5000;
constexpr int kMoves = 200000;

struct FixBenchDb : bench_support::BenchDatabase {
    explicit FixBenchDb(Engine engine) : BenchDatabase(engine, QStringLiteral("fixmat")) {
        erp::schema::Schema::accountSet().create(*conn);
        const QString code = QStringLiteral("'GD' || ") + padded(QStringLiteral("n"), 5);
        conn->transact([&] {
            conn->execute(numbers(kAssets) +
                          QStringLiteral("INSERT INTO FixMatData (Id, Name) SELECT %1, "
                                         "'资产' || n FROM s")
                              .arg(code));
            conn->execute(numbers(kAssets) +
                          QStringLiteral("INSERT INTO FirstFixMat (Id, Name, FixSum) SELECT %1, "
                                         "'资产' || n, 10000 + n FROM s WHERE n % 2 = 0")
                              .arg(code));
            // Every 40th movement a purchase, every 97th a disposal, the rest
            // depreciation, spread over the days of 2026.
            const QString moveCode =
                QStringLiteral("'GD' || ") + padded(QStringLiteral("(n % 5000) + 1"), 5);
            const QString date = dayAfter(QDate(2026, 1, 1), QStringLiteral("n % 365"));
            conn->execute(
                numbers(kMoves) +
                QStringLiteral(
                    "INSERT INTO FixMat (FundBillNo, Dates, Code, Name, InSum, ZjSum, OutSum) "
                    "SELECT 'ZJ' || %1, %2, %3, 'x', "
                    "CASE WHEN n % 40 = 0 THEN 500 ELSE 0 END, "
                    "CASE WHEN n % 40 <> 0 AND n % 97 <> 0 THEN 12.5 ELSE 0 END, "
                    "CASE WHEN n % 97 = 0 THEN 30 ELSE 0 END FROM s")
                    .arg(padded(QStringLiteral("n"), 9), date, moveCode));
        });
        if (conn->dialect().isPostgres()) conn->execute(QStringLiteral("ANALYZE"));
    }
};

using BenchDbs = bench_support::PerEngine<FixBenchDb>;
FixBenchDb& benchDb(Engine engine) {
    return BenchDbs::of(engine);
}

void totalRun(benchmark::State& state, Engine engine) {
    Connection& conn = *benchDb(engine).conn;
    for (auto _ : state) {
        auto q = erp::schema::StkFixMatTotal(conn, QDate(2026, 6, 1), QDate(2026, 6, 30), {});
        q->last();
        benchmark::DoNotOptimize(q->recordCount());
    }
}

void oneRun(benchmark::State& state, Engine engine) {
    Connection& conn = *benchDb(engine).conn;
    for (auto _ : state) {
        auto q = erp::schema::StkFixMatTotal(conn, QDate(2026, 6, 1), QDate(2026, 6, 30),
                                             QStringLiteral("GD02500"));
        benchmark::DoNotOptimize(q->recordCount());
    }
}

void baselineRun(benchmark::State& state, Engine engine) {
    Connection& conn = *benchDb(engine).conn;
    for (auto _ : state) {
        QSqlQuery q = conn.select(QStringLiteral(
            "SELECT Code, SUM(InSum - ZjSum - OutSum) FROM FixMat WHERE Dates < '2026-07-01' "
            "GROUP BY Code ORDER BY Code"));
        int rows = 0;
        while (q.next()) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto engines = bench_support::benchEngines();
    for (const auto& [engine, name] : engines) {
        std::printf("== %s: data generated in %.1f s\n", name, BenchDbs::timedOf(engine));
        bench_support::registerOnEngine(
            engine, name,
            {{"BM_Total", totalRun}, {"BM_One", oneRun}, {"BM_Baseline", baselineRun}},
            {.iterations = 5});
    }
    benchmark::Initialize(&argc, argv);
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-12s %10s %10s %12s %8s\n", "engine", "total ms", "one ms", "baseline ms",
                "ratio");
    for (const auto& [engine, name] : engines) {
        const std::string n(name);
        const double total = reporter.best["BM_Total/" + n];
        const double one = reporter.best["BM_One/" + n];
        const double b = reporter.best["BM_Baseline/" + n];
        std::printf("%-12s %10.1f %10.1f %12.1f %8.2f%s\n", name, total, one, b,
                    b > 0 ? total / b : 0.0,
                    engine == Engine::SQLite && total > 200 ? "  TOTAL OVER 200 ms" : "");
    }
    BenchDbs::dropAll();
    return 0;
}
