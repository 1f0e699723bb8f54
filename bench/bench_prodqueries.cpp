// The material issue queries over a large book, in one run on each engine:
// 1,000,000 material issue lines (250,000 issues of four lines, 2,000
// materials, 5 departments, 3 warehouses) over two years.
// - "材料领用明细" for one month as the window reads it (the view's lines of
//   the month by date, the first page of 200 rows): the aim is under 200 ms;
// - "材料领用汇总" for the same month (per material, read whole): under 500 ms.
// The footer sums of the line list (one aggregate over the month) are timed
// beside them, and SQLite's plan of the first page is printed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "queries/core/ProdQueries.h"
#include "schema/Schema.h"

namespace {

using erp::QueryCondition;
using erp::QuerySelect;
using erp::db::Connection;
using erp::db::Engine;

constexpr int kLines = 1000000;
constexpr int kLinesPerIssue = 4;
constexpr int kIssues = kLines / kLinesPerIssue;
constexpr int kGoods = 2000;
constexpr int kPage = 200;
const QDate kFrom(2026, 12, 1), kTo(2026, 12, 31);

struct IssueDb : bench_support::BenchDatabase {
    explicit IssueDb(Engine engine) : BenchDatabase(engine, QStringLiteral("prodqueries")) {
        erp::schema::Schema::accountSet().create(*conn);
        conn->execute(
            QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('01', '材料仓'), "
                           "('02', '辅料仓'), ('03', '车间仓')"));
        conn->transact([&] {
            fillNumberedGoods(kGoods, QStringLiteral("M"), QStringLiteral("material"));
            conn->execute(QStringLiteral(
                "INSERT INTO Operationer (Id, Name) VALUES ('E1', 'a'), ('E2', 'b'), ('E3', 'c')"));
            // Issue n: day n % 730 from 2025-01-01, department n % 5, clerk n % 3.
            conn->execute(numbers(kIssues) +
                          QStringLiteral("INSERT INTO GoodsMatOut (BillNo, Dates, Department, "
                                         "Clerk, ProjNo, OriginalNo) SELECT 'LC' || %2, %1, "
                                         "'D' || (n % 5), 'E' || (1 + n % 3), 'RW' || %3, '' "
                                         "FROM s")
                              .arg(dayAfter(QDate(2025, 1, 1), QStringLiteral("n % 730")),
                                   padded(QStringLiteral("n"), 9),
                                   padded(QStringLiteral("n % 5000"), 9)));
            // Line k of issue n: material (n * 4 + k) % 2000, 1 to 10 pieces at 2.5.
            conn->execute(
                numbers(kLines) +
                QStringLiteral("INSERT INTO DetailMatOut (BillNo, ItemIndex, GoodsId, StorageNo, "
                               "Quantity, Price, Sums, BackQty) SELECT 'LC' || %1, "
                               "1 + (n - 1) % 4, 'M' || %2, '0' || (1 + n % 3), 1 + n % 10, 2.5, "
                               "2.5 * (1 + n % 10), CASE WHEN n % 50 = 0 THEN 1 ELSE 0 END "
                               "FROM s")
                    .arg(padded(QStringLiteral("1 + (n - 1) / 4"), 9),
                         padded(QStringLiteral("1 + n % 2000"), 4)));
        });
        analyze();
    }
};

using Databases = bench_support::PerEngine<IssueDb>;

IssueDb& issueDb(Engine engine) {
    return Databases::of(engine);
}

QueryCondition month() {
    return QueryCondition::dateRange(QStringLiteral("Dates"), kFrom, kTo);
}

// The line list as the window opens it: by date, then the view's key, read by pages.
void BM_IssueLinesFirstPage(benchmark::State& state, Engine engine) {
    Connection& conn = *issueDb(engine).conn;
    const QuerySelect s = erp::queries::ProdLines(QStringLiteral("QueryMatOut"), month());
    for (auto _ : state) {
        erp::db::SqlQuery q(&conn);
        q.setSql(s.sql(conn.dialect()));
        s.bind(q);
        q.setPageSize(kPage);
        q.open();
        state.counters["rows"] = q.recordCount();
        q.close();
    }
}

void BM_IssueLinesFooter(benchmark::State& state, Engine engine) {
    Connection& conn = *issueDb(engine).conn;
    const QuerySelect s = erp::queries::ProdLines(QStringLiteral("QueryMatOut"), month());
    const QStringList fields = {QStringLiteral("Quantity"), QStringLiteral("Sums"),
                                QStringLiteral("BackQty")};
    for (auto _ : state) {
        QSqlQuery q =
            conn.select(s.sumSql(conn.dialect(), fields, QString()), s.condition().values());
        q.next();
        benchmark::DoNotOptimize(q.value(0));
    }
}

void BM_IssueGoodsSummary(benchmark::State& state, Engine engine) {
    Connection& conn = *issueDb(engine).conn;
    const QuerySelect s =
        erp::queries::ProdSummarySelect(erp::queries::ProdSummary::IssueGoods, month());
    for (auto _ : state) {
        erp::db::SqlQuery q(&conn);
        q.setSql(s.sql(conn.dialect()));
        s.bind(q);
        q.setPageSize(0);
        q.open();
        state.counters["rows"] = q.recordCount();
        q.close();
    }
}

void printFirstPagePlan() {
    Connection& conn = *issueDb(Engine::SQLite).conn;
    const QuerySelect s = erp::queries::ProdLines(QStringLiteral("QueryMatOut"), month());
    QSqlQuery plan(conn.database());
    if (!plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql(conn.dialect(), QString())))
        return;
    const QVariantList values = s.condition().values();
    for (int i = 0; i < values.size(); ++i) plan.bindValue(i, values[i]);
    if (!plan.exec()) return;
    std::printf("SQLite plan of the month's first page:\n");
    while (plan.next()) std::printf("  %s\n", plan.value(3).toString().toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto engines = bench_support::benchEngines();
    for (const auto& [engine, name] : engines)
        bench_support::registerOnEngine(engine, name,
                                        {{"BM_IssueLinesFirstPage", BM_IssueLinesFirstPage},
                                         {"BM_IssueLinesFooter", BM_IssueLinesFooter},
                                         {"BM_IssueGoodsSummary", BM_IssueGoodsSummary}},
                                        {.minSeconds = 0.5});
    benchmark::Initialize(&argc, argv);
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printFirstPagePlan();
    for (const auto& [engine, name] : engines) {
        const std::string n = name;
        std::printf(
            "%s, %d issue lines: a month of \"材料领用明细\" first page %.1f ms (aim < 200), its "
            "footer sums %.1f ms, \"材料领用汇总\" %.1f ms (aim < 500)\n",
            name, kLines, reporter.best["BM_IssueLinesFirstPage/" + n],
            reporter.best["BM_IssueLinesFooter/" + n], reporter.best["BM_IssueGoodsSummary/" + n]);
    }
    Databases::dropAll();
    benchmark::Shutdown();
    return 0;
}
