// The ledgers over a large account set: 5,000 partners (4,000 customers),
// 700,000 deliveries of one line each and 300,000 receipts settling them over
// one year, with 300,000 journal rows on 20 cash and bank accounts.
//
//   summary    the receivable summary of every customer for the year
//   statement  one customer's statement for the year (about 250 lines)
//   aging      the receivable aging of every customer (each engine's plan printed)
//   journal    one account's journal for the year (15,000 lines), computed
//
// Each runs through the ledgers' headless statements; the summary and the
// journal also as a hand-written raw statement in the same process (the
// baseline of the ratio). SQLite always; PostgreSQL too when ERP_TEST_PG_HOST
// names a server. Not part of the test run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "finqueries/core/Ledgers.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

namespace {

using erp::db::Connection;
using erp::db::Engine;
namespace finq = erp::finq;

constexpr int kPartners = 5000;
constexpr int kCustomers = 4000;
constexpr int kDeliveries = 700000;
// Receipt k pays delivery 2k, so twice this number must not exceed kDeliveries: 2 * 300,000 =
// 600,000 of 700,000. Beyond that, receipts would name bills that were never generated.
constexpr int kReceipts = 300000;
constexpr int kAccounts = 20;
// Both days belong to the period. The generator spreads deliveries over the 366 days of this leap
// year, and the raw statements spell the same period out as text, so a change of year has to be
// made in all these places.
const QDate kFrom(2024, 1, 1), kTo(2024, 12, 31);

// An account set filled entirely by INSERT ... SELECT statements inside the engine. Each value is
// computed from the row number n, without random input, so both engines hold the same bills and
// repeated runs measure the same data.
struct LedgerBenchDb : bench_support::BenchDatabase {
    explicit LedgerBenchDb(Engine engine) : BenchDatabase(engine, QStringLiteral("ledgers")) {
        createAccountSet([this] { generate(); });
    }
    // Returns an SQL expression, not a date: the offset is itself SQL text in n, which the engine
    // works out for each row.
    QString day(const QString& offset) const { return dayAfter(QDate(2024, 1, 1), offset); }
    // Maps a bill number to a partner key, as SQL text. The modulo keeps the result within 1 to
    // kCustomers, so bills go to customers and not to the suppliers that follow them: n = 41 gives
    // C00042, n = 4000 starts again at C00001. The brackets keep an expression such as 2 * n
    // whole.
    QString customer(const QString& n) const {
        return QStringLiteral("'C' || ") +
               padded(QStringLiteral("(%1) % %2 + 1").arg(n).arg(kCustomers), 5);
    }
    // The statements share one transaction, and the journal must come last because it is copied
    // from the receipts. In these texts an SQL modulo needs a space after its percent sign:
    // QString::arg would take "%20" for a place marker.
    void generate() {
        conn->transact([&] {
            // Partner 42 becomes C00042 with SortCode 01 (42 % 3 + 1 = 1), an opening debt of 42
            // (42 % 50) and an SFirstOwe of 12 (42 % 30). Partners up to kCustomers are customers,
            // the rest suppliers, never both.
            conn->execute(numbers(kPartners) +
                          QStringLiteral("INSERT INTO Client (Id, Name, SortCode, IsClient, "
                                         "IsSupplier, FirstOwe, SFirstOwe, FirstDate) "
                                         "SELECT 'C' || %1, '单位' || n, '0' || (n % 3 + 1), "
                                         "CASE WHEN n <= %2 THEN 1 ELSE 0 END, "
                                         "CASE WHEN n > %2 THEN 1 ELSE 0 END, n % 50, n % 30, "
                                         "'2024-01-01' FROM s")
                              .arg(padded(QStringLiteral("n"), 5))
                              .arg(kCustomers));
            conn->execute(numbers(kAccounts) +
                          QStringLiteral("INSERT INTO FirstAccount (Id, BalanceSum) SELECT "
                                         "'A' || %1, 1000 FROM s")
                              .arg(padded(QStringLiteral("n"), 2)));
            conn->execute(numbers(kAccounts) +
                          QStringLiteral("INSERT INTO AccountSet (Id, Name, FirstSum, BalanceSum) "
                                         "SELECT 'A' || %1, '帐户' || n, 1000, 1000 FROM s")
                              .arg(padded(QStringLiteral("n"), 2)));
            // The count matches the n % 20 + 1 by which deliveries choose their Operationer; raise
            // that modulo alone and bills would refer to missing rows. The keys are unpadded on
            // both sides.
            conn->execute(numbers(20) + QStringLiteral("INSERT INTO Operationer (Id, Name) "
                                                       "SELECT 'O' || n, '业务员' || n FROM s"));
            // Integer division spreads the bills evenly in date order: n = 1 has offset 0,
            // 2024-01-01, and n = 700,000 has 699,999 * 366 / 700,000 = 365, 2024-12-31. The three
            // texts go into one arg call, which fills the markers in a single pass and does not
            // reread what it inserted.
            conn->execute(
                numbers(kDeliveries) +
                QStringLiteral("INSERT INTO GoodsOut (BillNo, Dates, Client, Operationer, "
                               "TotalSum, DecSum, PaySum, LimitDay) SELECT 'XS' || %1, %2, %3, "
                               "'O' || (n % 20 + 1), (n % 9 + 1) * 100, 0, 0, 0 FROM s")
                    .arg(padded(QStringLiteral("n"), 9),
                         day(QStringLiteral("(n - 1) * 366 / %1").arg(kDeliveries)),
                         customer(QStringLiteral("n"))));
            // One line per delivery, with the same amount formula as the bill's TotalSum; the two
            // must change together, or lines and bills would disagree.
            conn->execute(
                numbers(kDeliveries) +
                QStringLiteral("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, "
                               "Quantity, Price, Sums, BackSum) SELECT 'XS' || %1, 1, 'G1', "
                               "'W1', 1, (n % 9 + 1) * 100, (n % 9 + 1) * 100, 0 FROM s")
                    .arg(padded(QStringLiteral("n"), 9)));
            // Receipt k settles delivery 2k (same customer, a day later), in full.
            conn->execute(
                numbers(kReceipts) +
                QStringLiteral("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum, "
                               "AccountNo) SELECT 'SK' || %1, %2, %3, '应收款', "
                               "((2 * n) % 9 + 1) * 100, 'A' || %4 FROM s")
                    .arg(padded(QStringLiteral("n"), 9),
                         day(QStringLiteral("(2 * n - 1) * 366 / %1 + 1").arg(kDeliveries)),
                         customer(QStringLiteral("2 * n")),
                         padded(QStringLiteral("n % %1 + 1").arg(kAccounts), 2)));
            // Ties receipt n to delivery 2n with the amount of both. Receipt 3 pays 700 (6 % 9 + 1
            // = 7) on delivery 6, which C00007 received on 2024-01-01, and is dated 2024-01-02.
            // Odd-numbered deliveries and those above 600,000 stay unpaid, which leaves open bills
            // for the aging.
            conn->execute(
                numbers(kReceipts) +
                QStringLiteral("INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay, ThisDecSum) "
                               "SELECT 'SK' || %1, 'XS' || %2, ((2 * n) % 9 + 1) * 100, 0 FROM s")
                    .arg(padded(QStringLiteral("n"), 9), padded(QStringLiteral("2 * n"), 9)));
            // One journal row per receipt. The zero-padded bill numbers sort in the order of n,
            // which is also date order, so the rows go in by date; the raw journal reads them back
            // ordered by Id.
            conn->execute(QStringLiteral(
                "INSERT INTO FundGetPayDlt (Dates, AccountNo, FundBillNo, Brief, GetSum, PaySum) "
                "SELECT Dates, AccountNo, FundBillNo, '销售收款', PaySum, 0 FROM GoodsGet "
                "ORDER BY FundBillNo"));
        });
        // As a server's autovacuum would after so many inserts: statistics and
        // the visibility map (read by index-only scans).
        if (conn->dialect().isPostgres()) conn->execute(QStringLiteral("VACUUM ANALYZE"));
    }
};

using BenchDbs = bench_support::PerEngine<LedgerBenchDb>;

enum class Case { Summary, Statement, Aging, Journal };

// Fetches to the end before counting, so that a timed run includes reading every row and not only
// opening the statement.
int readAll(Connection& conn, const finq::LedgerSql& sql) {
    erp::db::SqlQuery q(&conn);
    sql.open(q);
    q.fetchAll();
    return q.recordCount();
}

// Times one ledger case. The set is looked up ahead of the loop, since whatever runs before the
// loop is not timed.
void ledgerRun(benchmark::State& state, Engine engine, Case c) {
    Connection& conn = *BenchDbs::of(engine).conn;
    for (auto _ : state) {
        int rows = 0;
        switch (c) {
            case Case::Summary:
                rows = readAll(conn, finq::SummarySql(conn.dialect(), finq::LedgerSide::Receivable,
                                                      kFrom, kTo, {}, false));
                break;
            // The partner is fixed, so that every iteration and both engines answer the same
            // question. The lines come back as a container, and only their number is kept.
            case Case::Statement:
                rows = finq::PartnerStatement(conn, finq::LedgerSide::Receivable,
                                              QStringLiteral("C00042"), kFrom, kTo)
                           .size();
                break;
            // The options are built as in main, where the plan is printed; keep the two alike, or
            // the plan shown would not be that of the statement timed here.
            case Case::Aging: {
                finq::AgingOptions o;
                o.sysDate = kTo;
                o.startDate = kFrom;
                rows =
                    readAll(conn, finq::AgingSql(conn.dialect(), finq::LedgerSide::Receivable, o));
                break;
            }
            case Case::Journal:
                rows = finq::AccountJournal(conn, QStringLiteral("A07"), kFrom, kTo).size();
                break;
        }
        // Overwritten on each iteration, so the report shows the row count of the last one. It
        // tells at once whether a case found the expected data.
        state.counters["rows"] = rows;
    }
}

// The baselines: the summary and the journal as one hand-written statement each.
void rawRun(benchmark::State& state, Engine engine, Case c) {
    Connection& conn = *BenchDbs::of(engine).conn;
    // Anything but Summary gets the journal statement, so main must register only these two cases
    // here. In the summary the date limit stands in the join condition, not in WHERE, which keeps
    // customers without any bill in the result, with their FirstOwe alone.
    const QString sql =
        c == Case::Summary
            ? QStringLiteral(
                  "SELECT c.Id, c.Name, c.FirstOwe + COALESCE(SUM(CASE WHEN a.Dates < ? THEN "
                  "a.TotalSum - a.PaySum ELSE 0 END), 0), COALESCE(SUM(CASE WHEN a.Dates >= ? "
                  "THEN a.TotalSum ELSE 0 END), 0), COALESCE(SUM(CASE WHEN a.Dates >= ? THEN "
                  "a.PaySum ELSE 0 END), 0) FROM Client c LEFT JOIN QueryGetAcct a ON a.Client = "
                  "c.Id AND a.Dates IS NOT NULL AND a.Dates < ? WHERE c.IsClient = 1 "
                  "GROUP BY c.Id, c.Name, c.FirstOwe ORDER BY c.Id")
            : QStringLiteral(
                  "SELECT Dates, OriginalNo, Brief, GetSum, PaySum, FundBillNo FROM FundGetPayDlt "
                  "WHERE AccountNo = ? AND Dates >= ? AND Dates < ? ORDER BY Id");
    // Bound by position. The summary takes the first day three times, for the opening balance, the
    // sales and the payments, then the end of the join. That end is the day after kTo, because the
    // comparison is "less than".
    const QVariantList values =
        c == Case::Summary ? QVariantList{"2024-01-01", "2024-01-01", "2024-01-01", "2025-01-01"}
                           : QVariantList{"A07", "2024-01-01", "2025-01-01"};
    for (auto _ : state) {
        QSqlQuery q = conn.select(sql, values);
        int rows = 0;
        double sum = 0;
        while (q.next()) {
            ++rows;
            // Column 3 is an amount in both statements: the period's TotalSum in the summary,
            // GetSum in the journal. Reading it makes the baseline convert a value from each row
            // too.
            sum += q.value(3).toDouble();
        }
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = rows;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::pair<Case, std::string> cases[] = {{Case::Summary, "Summary"},
                                                  {Case::Statement, "Statement"},
                                                  {Case::Aging, "Aging"},
                                                  {Case::Journal, "Journal"}};
    const auto engines = bench_support::benchEngines();
    for (const auto& [engine, name] : engines) {
        // Asking for the set here builds it before any benchmark starts, so the generation time is
        // printed by itself and stays out of the measurements.
        const double seconds = BenchDbs::of(engine).fillSeconds;
        std::printf("%s: generated in %.1f s\n", name, seconds);
        for (const auto& [c, cname] : cases) {
            benchmark::RegisterBenchmark(("BM_Ledger" + cname + "/" + name).c_str(), ledgerRun,
                                         engine, c)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
            // Statement and Aging have no hand-written counterpart, so they get no baseline.
            if (c == Case::Summary || c == Case::Journal)
                benchmark::RegisterBenchmark(("BM_Raw" + cname + "/" + name).c_str(), rawRun,
                                             engine, c)
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.5);
        }
    }
    benchmark::Initialize(&argc, argv);
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // How each engine runs the aging (PostgreSQL: its estimates beside the
    // rows each step gave).
    for (const auto& [engine, name] : engines) {
        // Printed after the timed runs, so that the extra work cannot disturb them.
        Connection& conn = *BenchDbs::of(engine).conn;
        finq::AgingOptions o;
        o.sysDate = kTo;
        o.startDate = kFrom;
        const finq::LedgerSql aging =
            finq::AgingSql(conn.dialect(), finq::LedgerSide::Receivable, o);
        bench_support::printPlan(conn, "the receivable aging", aging.sql, aging.params);
    }
    // Upper limits in milliseconds, the same for each engine. A new case needs an entry here as
    // well, since limits.at throws for a name it does not find.
    const std::map<std::string, double> limits = {
        {"Summary", 1000}, {"Statement", 100}, {"Aging", 1000}, {"Journal", 200}};
    std::printf("\n%-12s %-10s %10s %10s %8s %8s\n", "engine", "case", "ledger ms", "raw ms",
                "ratio", "limit");
    for (const auto& [engine, name] : engines)
        for (const auto& [c, cname] : cases) {
            // The names must be put together exactly as at registration. A case without a baseline
            // has no raw time, and the test of r prints its ratio as 0.00 instead of dividing by
            // zero.
            const double l = reporter.best["BM_Ledger" + cname + "/" + name];
            const double r = reporter.best["BM_Raw" + cname + "/" + name];
            std::printf("%-12s %-10s %10.1f %10.1f %8.2f %8.0f%s\n", name, cname.c_str(), l, r,
                        r > 0 ? l / r : 0.0, limits.at(cname),
                        l > limits.at(cname) ? "  OVER" : "");
        }
    // The sets are dropped while the QCoreApplication still exists. A case marked OVER does not
    // change the exit code.
    BenchDbs::dropAll();
    return 0;
}
