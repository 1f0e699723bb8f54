// Month closing of a busy month: 5,000 partners (half customers, half
// suppliers), 2,500 receipts and 2,500 issues of 10 lines each (50,000
// document lines), 100,000 stock journal rows, 5,000 money journal rows and
// 5,000 receipts and payments of partners, all in June 2024.
//
//   close     CloseMonth of June (its undo runs between iterations, untimed)
//   undo      UndoMonthClose of June (the closing runs between iterations)
//   baseline  the month's rows read once in the same process: one SUM over
//             each document master, line table and journal of the month, and
//             the partners' month sums grouped by partner
//
// The data is generated on the server in one statement per table inside one
// transaction. SQLite always; PostgreSQL too when ERP_TEST_PG_HOST names a
// server. Not part of the test run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "admin/core/MonthClose.h"
#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"
#include "schema/Schema.h"

namespace {

using erp::admin::YearMonth;
using erp::db::Connection;
using erp::db::ConnectionSettings;
using erp::db::Engine;

// Half of these are customers and half suppliers, so the 2,500 bills and 2,500 settlements of each
// kind come to exactly one per partner.
constexpr int kPartners = 5000;
constexpr int kGoods = 2000;
constexpr int kBills = 2500;  // receipts, and as many issues
constexpr int kLinesPerBill = 10;
constexpr int kJournalRows = 100000;
constexpr int kMoneyRows = 5000;
constexpr int kSettlements = 2500;  // receipts from customers, and as many payments
// The month is also written out as literal dates in the SQL of generate, closed, baselineRun and
// main; a change of month has to reach them all.
const YearMonth kJune{2024, 6};
const QDate kStart(2024, 6, 1);
// Lies after the end of June, so the month being closed is already over on the business date.
const QDate kBusinessDate(2024, 7, 15);

// One generated account set on one engine. The generator is handed to createAccountSet as a
// callback, and main prints fillSeconds as the time it took.
struct CloseBenchDb : bench_support::BenchDatabase {
    explicit CloseBenchDb(Engine engine) : BenchDatabase(engine, QStringLiteral("close")) {
        createAccountSet([this] { generate(); });
    }

    // A day of June 2024 for row n of `rows`.
    QString juneDay(const QString& n, int rows) const {
        // Builds SQL text, not a date. Integer division spreads the rows evenly over offsets 0 to
        // 29: with 2,500 rows, n = 1 gives 0 (June 1) and n = 2,500 gives 2,499 * 30 / 2,500 = 29
        // (June 30). The brackets around %1 let a caller pass an expression.
        return dayAfter(kStart, QStringLiteral("((%1) - 1) * 30 / %2").arg(n).arg(rows));
    }
    // Partner n: customers have odd numbers, suppliers even ones.
    QString partner(const QString& n) const { return QStringLiteral("'P' || ") + padded(n, 5); }

    void generate() {
        const int lines = kBills * kLinesPerBill;
        // Everything goes in as one transaction, so a failing statement does not leave half a
        // month behind.
        conn->transact([&] {
            conn->execute(
                QStringLiteral("INSERT INTO AcctInfo (AcctName, StartDate) VALUES "
                               "('基准', '2024-06-01')"));
            // numbers() supplies the rows s with the column n. The parity of n decides the kind:
            // an odd n becomes a customer owing 100 at the start, an even n a supplier with 50. In
            // these templates the modulo sign is followed by a space, since arg would take a
            // percent sign with a digit for a place marker.
            conn->execute(
                numbers(kPartners) +
                QStringLiteral("INSERT INTO Client (Id, Name, SortCode, IsClient, IsSupplier, "
                               "FirstOwe, SFirstOwe) SELECT %1, '往来' || n, '01', n % 2, "
                               "1 - n % 2, (n % 2) * 100, (1 - n % 2) * 50 FROM s")
                    .arg(partner(QStringLiteral("n"))));
            conn->execute(numbers(kGoods) +
                          QStringLiteral("INSERT INTO Goods (Id, Name, Unit, SortCode) SELECT "
                                         "'G' || %1, '商品' || n, '个', '01' FROM s")
                              .arg(padded(QStringLiteral("n"), 5)));
            conn->execute(numbers(5) + QStringLiteral("INSERT INTO Storage (Id, Name) SELECT "
                                                      "'W' || n, '仓库' || n FROM s"));
            // The opening balance of 10,000 is written here and again in FirstAccount for the same
            // five accounts; keep both equal.
            conn->execute(numbers(5) +
                          QStringLiteral("INSERT INTO AccountSet (Id, Name, FirstSum, BalanceSum) "
                                         "SELECT 'A' || n, '帐户' || n, 10000, 10000 FROM s"));
            conn->execute(numbers(5) + QStringLiteral("INSERT INTO FirstAccount (Id, BalanceSum) "
                                                      "SELECT 'A' || n, 10000 FROM s"));
            // Pairs each goods with each of the five warehouses once: n = 2,001 gives goods 1 in
            // W2. CostSum is quantity times cost price, 100 * 2 = 200.
            conn->execute(numbers(kGoods * 5) +
                          QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, "
                                         "CostPrice, CostSum) SELECT 'G' || %1, 'W' || "
                                         "((n - 1) / %2 + 1), 100, 2, 200 FROM s")
                              .arg(padded(QStringLiteral("(n - 1) % %1 + 1").arg(kGoods), 5))
                              .arg(kGoods));
            // Receipts and issues share their statements and differ in table names, partner
            // column, number prefix and parity, where 1 selects the odd-numbered customers and 0
            // the even-numbered suppliers.
            for (const auto& [master, detail, partnerColumn, prefix, parity] :
                 {std::tuple{"GoodsIn", "DetailGsIn", "Supplier", "JH", 0},
                  std::tuple{"GoodsOut", "DetailGsO", "Client", "XS", 1}}) {
                // Bill n goes to partner (n - 1) * 2 % 5,000 plus 1 or 2, so receipt 1 belongs to
                // P00002 and issue 1 to P00001. The total of 300 is ten lines of 30. All values
                // pass through one arg call, which does not search the inserted SQL for further
                // markers.
                conn->execute(numbers(kBills) +
                              QStringLiteral("INSERT INTO %1 (BillNo, Dates, %2, TotalSum, "
                                             "DecSum, PaySum) SELECT '%3' || %4, %5, %6, 300, 0, "
                                             "100 FROM s")
                                  .arg(QLatin1String(master), QLatin1String(partnerColumn),
                                       QLatin1String(prefix), padded(QStringLiteral("n"), 8),
                                       juneDay(QStringLiteral("n"), kBills),
                                       partner(QStringLiteral("((n - 1) * 2) % %1 + %2")
                                                   .arg(kPartners)
                                                   .arg(parity ? 1 : 2))));
                conn->execute(
                    numbers(lines) +
                    QStringLiteral("INSERT INTO %1 (BillNo, ItemIndex, GoodsId, StorageNo, "
                                   "Quantity, Price, Sums, TaxSums, CostPrice, CostSum) SELECT "
                                   "'%2' || %3, (n - 1) % %4 + 1, 'G' || %5, 'W' || (n % 5 + 1), "
                                   "3, 10, 30, 0, 2, 6 FROM s")
                        .arg(QLatin1String(detail), QLatin1String(prefix),
                             padded(QStringLiteral("(n - 1) / %1 + 1").arg(kLinesPerBill), 8))
                        .arg(kLinesPerBill)
                        .arg(padded(QStringLiteral("(n * 7) % %1 + 1").arg(kGoods), 5)));
            }
            // The journal: the lines' postings and as many rows again (transfers,
            // adjustments, production), in and out alternating.
            conn->execute(
                numbers(kJournalRows) +
                QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, "
                               "StorageNo, InQty, InCostSum, InSum, OutQty, OutCostSum, OutSum, "
                               "ItemIndex) SELECT %1, 'JH' || %2, '进货入库', 'G' || %3, "
                               "'W' || (n % 5 + 1), (n % 2) * 3, (n % 2) * 6, (n % 2) * 30, "
                               "(1 - n % 2) * 3, (1 - n % 2) * 6, (1 - n % 2) * 30, "
                               "n % 10 + 1 FROM s")
                    .arg(juneDay(QStringLiteral("n"), kJournalRows),
                         padded(QStringLiteral("(n - 1) / 20 + 1"), 8),
                         padded(QStringLiteral("(n * 7) % %1 + 1").arg(kGoods), 5)));
            // Odd rows receive 40 and even rows pay 30. Each of the five accounts gets 1,000 rows,
            // half of each kind, so it gains 500 * 40 - 500 * 30 = 5,000 over the month.
            conn->execute(numbers(kMoneyRows) +
                          QStringLiteral("INSERT INTO FundGetPayDlt (Dates, AccountNo, GetSum, "
                                         "PaySum) SELECT %1, 'A' || (n % 5 + 1), (n % 2) * 40, "
                                         "(1 - n % 2) * 30 FROM s")
                              .arg(juneDay(QStringLiteral("n"), kMoneyRows)));
            // The same parity scheme as for the bills: each customer pays 80 once and each
            // supplier is paid 80 once, leaving part of each 300 bill open.
            for (const auto& [table, partnerColumn, prefix, payType, parity] :
                 {std::tuple{"GoodsGet", "Client", "SK", "应收款", 1},
                  std::tuple{"GoodsPay", "Supplier", "FK", "应付款", 0}})
                conn->execute(
                    numbers(kSettlements) +
                    QStringLiteral("INSERT INTO %1 (FundBillNo, Dates, %2, PaySum, PayType) "
                                   "SELECT '%3' || %4, %5, %6, 80, '%7' FROM s")
                        .arg(QLatin1String(table), QLatin1String(partnerColumn),
                             QLatin1String(prefix), padded(QStringLiteral("n"), 8),
                             juneDay(QStringLiteral("n"), kSettlements),
                             partner(QStringLiteral("((n - 1) * 2) % %1 + %2")
                                         .arg(kPartners)
                                         .arg(parity ? 1 : 2)),
                             QString::fromUtf8(payType)));
        });
        // Gives the PostgreSQL planner statistics on the freshly loaded tables, after the commit;
        // without them it could choose poor plans and distort the times.
        if (conn->dialect().isPostgres()) conn->execute(QStringLiteral("ANALYZE"));
    }

    // A MonStat row for June is taken as the sign of a closed month. The runs and main test it to
    // bring the database into the state they need.
    bool closed() const {
        return conn->scalar(QStringLiteral("SELECT COUNT(*) FROM MonStat WHERE Years = 2024 AND "
                                           "Months = 6"))
                   .toInt() > 0;
    }
    void close() { erp::admin::CloseMonth(*conn, kJune, kBusinessDate, kStart); }
    void undo() { erp::admin::UndoMonthClose(*conn, kJune); }
};

using BenchDbs = bench_support::PerEngine<CloseBenchDb>;

// The database is shared by the benchmarks of an engine, so a month closed by one is still closed
// when the next begins.
CloseBenchDb& benchDb(Engine engine) {
    return BenchDbs::of(engine);
}

// Times the closing alone. June may be open or already closed on entry, hence the test before the
// undo, and it is closed on return.
void closeRun(benchmark::State& state, Engine engine) {
    CloseBenchDb& db = benchDb(engine);
    for (auto _ : state) {
        state.PauseTiming();
        if (db.closed()) db.undo();
        state.ResumeTiming();
        db.close();
    }
}

// The mirror image of closeRun: it closes an open month untimed before each undo and leaves June
// open at the end.
void undoRun(benchmark::State& state, Engine engine) {
    CloseBenchDb& db = benchDb(engine);
    for (auto _ : state) {
        state.PauseTiming();
        if (!db.closed()) db.close();
        state.ResumeTiming();
        db.undo();
    }
}

// The month's rows read once: what any closing must at least do.
void baselineRun(benchmark::State& state, Engine engine) {
    Connection& conn = *benchDb(engine).conn;
    // A half-open range: June 30 is included whatever the time of day, July 1 is not.
    const QVariantList month{QStringLiteral("2024-06-01"), QStringLiteral("2024-07-01")};
    // The same two dates are bound to each statement, so a statement added here needs exactly two
    // place markers, start first. It also needs a second result column, which the read loop
    // fetches.
    const QStringList statements{
        QStringLiteral("SELECT SUM(TotalSum), SUM(PaySum) FROM GoodsIn WHERE Dates >= ? AND "
                       "Dates < ?"),
        QStringLiteral("SELECT SUM(TotalSum), SUM(PaySum) FROM GoodsOut WHERE Dates >= ? AND "
                       "Dates < ?"),
        QStringLiteral("SELECT SUM(d.Sums), SUM(d.CostSum) FROM DetailGsIn d JOIN GoodsIn m ON "
                       "m.BillNo = d.BillNo WHERE m.Dates >= ? AND m.Dates < ?"),
        QStringLiteral("SELECT SUM(d.Sums), SUM(d.CostSum) FROM DetailGsO d JOIN GoodsOut m ON "
                       "m.BillNo = d.BillNo WHERE m.Dates >= ? AND m.Dates < ?"),
        QStringLiteral("SELECT SUM(InCostSum), SUM(OutCostSum) FROM GsInOutDlt WHERE Dates >= ? "
                       "AND Dates < ?"),
        QStringLiteral("SELECT AccountNo, SUM(GetSum), SUM(PaySum) FROM FundGetPayDlt WHERE "
                       "Dates >= ? AND Dates < ? GROUP BY AccountNo"),
        QStringLiteral("SELECT Client, SUM(TotalSum), SUM(PaySum) FROM QueryGetAcct WHERE "
                       "Dates >= ? AND Dates < ? GROUP BY Client"),
        QStringLiteral("SELECT Supplier, SUM(TotalSum), SUM(PaySum) FROM QueryPayAcct WHERE "
                       "Dates >= ? AND Dates < ? GROUP BY Supplier"),
    };
    for (auto _ : state) {
        for (const QString& sql : statements) {
            // The rows have to be walked to the end, because a database may compute them only as
            // they are fetched.
            QSqlQuery q = conn.select(sql, month);
            while (q.next()) benchmark::DoNotOptimize(q.value(1));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto engines = bench_support::benchEngines();
    for (const auto& [engine, name] : engines) {
        // Asking for fillSeconds needs the filled database, so generation is done before any
        // benchmark is timed.
        std::printf("== %s: data generated in %.1f s\n", name, benchDb(engine).fillSeconds);
        // Benchmarks run in the order of registration: the baseline reads the month first, then
        // closing and undoing alternate on it.
        bench_support::registerOnEngine(engine, name, {{"BM_Baseline", baselineRun}},
                                        {.iterations = 5});
        bench_support::registerOnEngine(
            engine, name, {{"BM_Close", closeRun}, {"BM_Undo", undoRun}}, {.iterations = 3});
    }
    benchmark::Initialize(&argc, argv);
    // Keeps the best time under the benchmark's name; the lookups below must spell it the same
    // way, as BM_Close/ plus the engine name.
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-12s %12s %12s %12s %8s\n", "engine", "close ms", "undo ms", "baseline ms",
                "ratio");
    for (const auto& [engine, engineName] : engines) {
        const std::string name = engineName;
        const double c = reporter.best["BM_Close/" + name];
        const double u = reporter.best["BM_Undo/" + name];
        const double b = reporter.best["BM_Baseline/" + name];
        // The ratio compares closing with the baseline and prints as 0.00 when there is no
        // baseline time. The 10 s mark is applied to SQLite only.
        std::printf("%-12s %12.0f %12.0f %12.0f %8.2f%s\n", name.c_str(), c, u, b,
                    b > 0 ? c / b : 0.0,
                    engine == Engine::SQLite && c > 10000 ? "  OVER 10 s" : "");
        // The closing wrote what the month holds.
        CloseBenchDb& db = benchDb(engine);
        // The undo runs leave June open, so it is closed once more for the counts below to have
        // something to show.
        if (!db.closed()) db.close();
        QSqlQuery q = db.conn->select(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM MonAccount WHERE Years = 2024 AND Months = 6), "
            "(SELECT COUNT(*) FROM GoodsIn WHERE Confirms = 1), "
            "(SELECT COUNT(*) FROM GoodsOut WHERE Confirms = 1), "
            "(SELECT COUNT(*) FROM MonBalance WHERE Years = 2024 AND Months = 6)"));
        // Moves onto the single row of four counts; the values cannot be read before this.
        q.next();
        std::printf(
            "   %s: MonAccount rows %d, receipts marked %d, issues marked %d, "
            "MonBalance rows %d\n",
            name.c_str(), q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
            q.value(3).toInt());
    }
    // Drops the databases while the application object still exists, as Qt's database drivers
    // expect one.
    BenchDbs::dropAll();
    benchmark::Shutdown();
    return 0;
}
