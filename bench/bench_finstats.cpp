// The statistics over a large account set: 1,000,000 stock journal rows over
// one year (sales, returns, receipts, issues, transfers, production), 200,000
// delivery masters, 100,000 expense vouchers of 20 departments, 2,000 partners
// and 20 cash and bank accounts with 100,000 journal rows.
//
//   gain     the operating result of one month (period and cumulative)
//   assets   the assets and liabilities of one month
//   deptx    the department cross table of the expenses of the year
//
// Each runs through the statistics' headless functions; the baseline of the
// ratio is one hand-written sum over the month's journal rows in the same
// process. SQLite always; PostgreSQL too when ERP_TEST_PG_HOST names a server.
// Not part of the test run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "finqueries/core/FinStats.h"
#include "platform/db/Connection.h"

namespace {

using erp::db::Connection;
using erp::db::Engine;
namespace finq = erp::finq;

// Integer division over the 366 days of 2024 turns row numbers into days: row 1 gets offset 0, row
// 1,000,000 gets 365, which is 31 December. The product stays under 366,000,000 and so fits a
// 32-bit integer.
constexpr int kJournal = 1000000;
constexpr int kDeliveries = 200000;
constexpr int kVouchers = 100000;
constexpr int kPartners = 2000;
// Both ends are inclusive, while rawRun writes the same month as literals with an exclusive 1
// July. Changing the month means changing both places, or the ratio compares different rows.
const QDate kFrom(2024, 6, 1), kTo(2024, 6, 30);

// Keys are built alike in masters and movements: a partner is 'C' with five digits, an account 'A'
// with two, a department 'D' without padding. A change of width on one side would leave rows that
// no longer match.
struct StatBenchDb : bench_support::BenchDatabase {
    explicit StatBenchDb(Engine engine) : BenchDatabase(engine, QStringLiteral("finstats")) {
        createAccountSet([this] { generate(); });
    }
    QString day(const QString& offset) const { return dayAfter(QDate(2024, 1, 1), offset); }
    // Called back from createAccountSet; the inserts share one transaction. numbers(k) supplies
    // the row source s, whose column n drives keys, dates and sums by remainder, so the data is
    // the same in every run. In the journal, remainders 7, 8 and 9 fall to ELSE, making three rows
    // in ten sales issues.
    void generate() {
        conn->transact([&] {
            // Even n makes a client, odd n a supplier. The space after the percent sign in n % 2
            // keeps QString::arg from taking it for a place marker, so it must stay.
            conn->execute(numbers(kPartners) +
                          QStringLiteral("INSERT INTO Client (Id, Name, IsClient, IsSupplier, "
                                         "FirstOwe, SFirstOwe) SELECT 'C' || %1, '单位' || n, "
                                         "CASE WHEN n % 2 = 0 THEN 1 ELSE 0 END, "
                                         "CASE WHEN n % 2 = 1 THEN 1 ELSE 0 END, n % 50, n % 30 "
                                         "FROM s")
                              .arg(padded(QStringLiteral("n"), 5)));
            conn->execute(numbers(20) +
                          QStringLiteral("INSERT INTO FirstAccount (Id, BalanceSum) SELECT 'A' || "
                                         "%1, 1000 FROM s")
                              .arg(padded(QStringLiteral("n"), 2)));
            conn->execute(numbers(20) + QStringLiteral("INSERT INTO Department (Id) SELECT 'D' || "
                                                       "n FROM s"));
            conn->execute(numbers(30) + QStringLiteral("INSERT INTO Fare (Id) SELECT '费用' || "
                                                       "n FROM s"));
            // The journal: ten operations in turn, one day of the year per row's place.
            conn->execute(
                numbers(kJournal) +
                QStringLiteral(
                    "INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, InQty, "
                    "InSum, InCostSum, OutQty, OutSum, OutCostSum) SELECT %1, 'B' || n, "
                    "CASE n % 10 WHEN 0 THEN '销售退货' WHEN 1 THEN '其他入仓' WHEN 2 THEN "
                    "'其他出仓' WHEN 3 THEN '调拨出仓' WHEN 4 THEN '调拨入仓' WHEN 5 THEN "
                    "'产品入仓' WHEN 6 THEN '领料出仓' ELSE '销售出仓' END, 'G' || (n % 500), "
                    "'W1', 1, n % 7 * 10, n % 7 * 8, 1, n % 9 * 10, n % 9 * 7 FROM s")
                    .arg(day(QStringLiteral("(n - 1) * 366 / %1").arg(kJournal))));
            // The remainder plus one keeps partner numbers within 1 to 2000: n = 1999 gives C02000
            // and n = 2000 gives C00001.
            conn->execute(
                numbers(kDeliveries) +
                QStringLiteral("INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum, DecSum) "
                               "SELECT 'XS' || n, %1, 'C' || %2, n % 9 * 100, n % 3 FROM s")
                    .arg(day(QStringLiteral("(n - 1) * 366 / %1").arg(kDeliveries)),
                         padded(QStringLiteral("n % %1 + 1").arg(kPartners), 5)));
            conn->execute(
                numbers(kVouchers) +
                QStringLiteral("INSERT INTO GoodsFare (FundBillNo, Dates, Department, Client, "
                               "FareSum) SELECT 'FY' || n, %1, 'D' || (n % 20 + 1), 'C' || %2, "
                               "n % 11 * 10 FROM s")
                    .arg(day(QStringLiteral("(n - 1) * 366 / %1").arg(kVouchers)),
                         padded(QStringLiteral("n % %1 + 1").arg(kPartners), 5)));
            // One line per voucher, with the same n % 11 * 10 as its master, so the two sums
            // agree. Department and expense kind both follow n, so a department meets three kinds:
            // D2 gets 费用2 (n = 1), 费用22 (n = 21) and 费用12 (n = 41), then they repeat.
            conn->execute(numbers(kVouchers) +
                          QStringLiteral("INSERT INTO DetailFare (FundBillNo, FareId, ItemSum) "
                                         "SELECT 'FY' || n, '费用' || (n % 30 + 1), n % 11 * 10 "
                                         "FROM s"));
            conn->execute(
                numbers(kVouchers) +
                QStringLiteral("INSERT INTO FundGetPayDlt (Dates, AccountNo, GetSum, PaySum) "
                               "SELECT %1, 'A' || %2, n % 5 * 10, n % 3 * 10 FROM s")
                    .arg(day(QStringLiteral("(n - 1) * 366 / %1").arg(kVouchers)),
                         padded(QStringLiteral("n % 20 + 1"), 2)));
            // The journal names goods by n % 500, which starts at G0, hence n - 1 here.
            conn->execute(numbers(500) +
                          QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, "
                                         "CostPrice, CostSum) SELECT 'G' || (n - 1), 'W1', 10, "
                                         "10, 100 FROM s"));
        });
        // Runs after the transaction, so the planner's statistics describe the filled tables;
        // without it PostgreSQL could plan on estimates from before the bulk load.
        if (conn->dialect().isPostgres()) conn->execute(QStringLiteral("ANALYZE"));
    }
};

using BenchDbs = bench_support::PerEngine<StatBenchDb>;

enum class Case { Gain, Assets, DeptCross };

void statRun(benchmark::State& state, Engine engine, Case c) {
    Connection& conn = *BenchDbs::of(engine).conn;
    for (auto _ : state) {
        int rows = 0;
        switch (c) {
            case Case::Gain:
                rows = finq::OperatingResult(conn, kFrom, kTo).size();
                break;
            case Case::Assets:
                rows = finq::AssetsAndLiabilities(conn, kFrom, kTo).size();
                break;
            case Case::DeptCross: {
                // The table takes the columns as an argument, so they are read first and the
                // measured time covers both calls. The range is the whole generated year and takes
                // in all 100,000 vouchers.
                const auto columns = finq::FareCrossColumns(conn, finq::FareCross::Department);
                rows = finq::FareCrossTable(
                           conn, finq::FareCross::Department, columns,
                           erp::QueryCondition::dateRange(QStringLiteral("Dates"),
                                                          QDate(2024, 1, 1), QDate(2024, 12, 31)))
                           .size();
                break;
            }
        }
        state.counters["rows"] = rows;
    }
}

// The baseline: the month's journal summed by operation in one statement.
void rawRun(benchmark::State& state, Engine engine) {
    Connection& conn = *BenchDbs::of(engine).conn;
    for (auto _ : state) {
        // About 82,000 of the million rows match (30 of 366 days), and they collapse into eight
        // operation groups.
        QSqlQuery q = conn.select(
            QStringLiteral("SELECT OpType, SUM(InCostSum), SUM(OutCostSum), SUM(OutSum) FROM "
                           "GsInOutDlt WHERE Dates >= ? AND Dates < ? GROUP BY OpType"),
            {QStringLiteral("2024-06-01"), QStringLiteral("2024-07-01")});
        double sum = 0;
        while (q.next()) sum += q.value(1).toDouble();
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The text links three places: the registered benchmark name, the lookup in reporter.best and
    // the key into limits. A new case needs a limit too, since limits.at throws for an unknown
    // key.
    const std::pair<Case, std::string> cases[] = {
        {Case::Gain, "Gain"}, {Case::Assets, "Assets"}, {Case::DeptCross, "DeptCross"}};
    const auto engines = bench_support::benchEngines();
    for (const auto& [engine, name] : engines) {
        // Asking for the database here fills it before its benchmarks run, which keeps the
        // generation out of their times.
        std::printf("%s: generated in %.1f s\n", name, BenchDbs::of(engine).fillSeconds);
        for (const auto& [c, cname] : cases)
            benchmark::RegisterBenchmark(("BM_Stat" + cname + "/" + name).c_str(), statRun, engine,
                                         c)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.3);
        benchmark::RegisterBenchmark((std::string("BM_RawMonth/") + name).c_str(), rawRun, engine)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
    }
    benchmark::Initialize(&argc, argv);
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These are milliseconds for the statistic itself, not for the ratio. Exceeding one adds OVER
    // to the printed line; the exit code stays 0.
    const std::map<std::string, double> limits = {
        {"Gain", 1000}, {"Assets", 2000}, {"DeptCross", 500}};
    std::printf("\n%-12s %-10s %10s %10s %8s %8s\n", "engine", "case", "stat ms", "raw ms", "ratio",
                "limit");
    for (const auto& [engine, name] : engines) {
        // A benchmark left out by a filter has no entry and operator[] yields 0; the raw > 0 test
        // below then avoids a division by zero.
        const double raw = reporter.best[std::string("BM_RawMonth/") + name];
        for (const auto& [c, cname] : cases) {
            const double v = reporter.best["BM_Stat" + cname + "/" + name];
            std::printf("%-12s %-10s %10.1f %10.1f %8.2f %8.0f%s\n", name, cname.c_str(), v, raw,
                        raw > 0 ? v / raw : 0.0, limits.at(cname),
                        v > limits.at(cname) ? "  OVER" : "");
        }
    }
    BenchDbs::dropAll();
    return 0;
}
