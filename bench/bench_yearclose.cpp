// Data clearing up to a closed month, year closing and the upgrade copy on
// an account set with 2,000 goods in 5 warehouses, 5,000 partners, 2,500
// receipts of 10 lines and 100,000 stock journal rows, all in December 2024,
// whose December is closed (its month rows written directly).
//
//   clear     ClearData up to December (a fresh copy of the set each time)
//   year      CloseYear of 2024 into a new account set
//   upgrade   CopyOlderData of the whole set into an empty one
//   baseline  the journal and the lines read once in the same process
//
// SQLite, the embedded default (the work is the same SQL on PostgreSQL).
// Not part of the test run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

#include "admin/core/ClearData.h"
#include "admin/core/DataUpgrade.h"
#include "admin/core/YearClose.h"
#include "bench/BenchSupport.h"
#include "platform/server/AccountServer.h"
#include "schema/Schema.h"

namespace {

using bench_support::BenchDatabase;
using erp::db::Connection;
using erp::db::Engine;

// The supplier expression of the receipts contains this number as the literal 5000, so the two
// have to change together.
constexpr int kPartners = 5000;
constexpr int kGoods = 2000;
constexpr int kBills = 2500;
// Also written as the literal 10 in the SQL of the receipt lines. With 2,500 receipts it makes
// 25,000 lines.
constexpr int kLinesPerBill = 10;
// The journal puts 40 rows on each bill number, `(n - 1) / 40 + 1`, so 100,000 rows reach exactly
// bill 2,500, the last receipt.
constexpr int kJournalRows = 100000;

// The account set as it stands at the end of 2024, kept as a file; each
// destructive run works on a copy of it.
struct YearSet : BenchDatabase {
    double generateSeconds = 0;
    QString file;

    // Builds the set once and then closes its connection, so that the file is complete and no
    // longer in use when copy() duplicates it. After construction `conn` is null, and work on the
    // data goes through a copy.
    YearSet() : BenchDatabase(Engine::SQLite, QStringLiteral("year")) {
        // copy() takes this path as its source, so it must name the file the base class has
        // opened.
        file = dir.filePath(QStringLiteral("year.db"));
        erp::schema::Schema::accountSet().create(*conn);
        // Started after the schema is created, so the reported seconds cover the rows alone.
        QElapsedTimer t;
        t.start();
        generate();
        generateSeconds = t.elapsed() / 1000.0;
        conn.reset();
    }
    // Returns an SQL expression that spreads `rows` rows evenly over 30 days by integer division.
    // With 2,500 rows, row 1 gives 0 days and December 1, and row 2,500 gives 2499 * 30 / 2500 =
    // 29 days and December 30. The dates therefore never leave the closed month.
    QString day(const QString& n, int rows) const {
        return QStringLiteral("DATE('2024-12-01', '+' || (((%1) - 1) * 30 / %2) || ' days')")
            .arg(n)
            .arg(rows);
    }
    // All rows go into one transaction, which spares SQLite a commit per statement and leaves
    // either the full set or none of it.
    void generate() {
        conn->transact([&] {
            conn->execute(
                QStringLiteral("INSERT INTO AcctInfo (AcctName, StartDate) VALUES "
                               "('基准', '2024-12-01')"));
            // Odd numbers become clients and even numbers suppliers, never both. The receipts and
            // the month rows below rely on this split.
            conn->execute(numbers(kPartners) +
                          QStringLiteral("INSERT INTO Client (Id, Name, IsClient, IsSupplier, "
                                         "FirstOwe, SFirstOwe) SELECT 'P' || %1, '往来' || n, "
                                         "n % 2, 1 - n % 2, 100, 50 FROM s")
                              .arg(padded(QStringLiteral("n"), 5)));
            conn->execute(numbers(kGoods) +
                          QStringLiteral("INSERT INTO Goods (Id, Name, Unit) SELECT 'G' || %1, "
                                         "'商品' || n, '个' FROM s")
                              .arg(padded(QStringLiteral("n"), 5)));
            conn->execute(numbers(5) + QStringLiteral("INSERT INTO Storage (Id, Name) SELECT "
                                                      "'W' || n, '仓库' || n FROM s"));
            // The opening sum here and the one in FirstAccount below are both 1000 for the same
            // five ids and should be kept equal.
            conn->execute(numbers(5) + QStringLiteral("INSERT INTO AccountSet (Id, Name, FirstSum, "
                                                      "BalanceSum) SELECT 'A' || n, '帐户' || n, "
                                                      "1000, 1000 FROM s"));
            conn->execute(numbers(5) + QStringLiteral("INSERT INTO FirstAccount (Id, BalanceSum) "
                                                      "SELECT 'A' || n, 1000 FROM s"));
            // Every goods item gets a row in every warehouse: row 1 is goods 1 in W1, row 2000 is
            // goods 2000 in W1 and row 2001 is goods 1 in W2. The space after the modulo sign
            // matters, because `%2000` without it would be read as a place marker by the second
            // arg().
            conn->execute(
                numbers(kGoods * 5) +
                QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, "
                               "CostPrice, CostSum, FirstQty, FirstSum) SELECT 'G' || %1, "
                               "'W' || ((n - 1) / %2 + 1), 100, 2, 200, 100, 200 FROM s")
                    .arg(padded(QStringLiteral("(n - 1) % %1 + 1").arg(kGoods), 5))
                    .arg(kGoods));
            // `(n * 2) % 5000 + 2` yields even numbers from 2 to 5000, so each receipt names a
            // partner that is a supplier. Receipt 1 gets partner 4, receipt 2499 partner 5000 and
            // receipt 2500 partner 2.
            conn->execute(numbers(kBills) +
                          QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates, Supplier) SELECT "
                                         "'JH' || %1, %2, 'P' || %3 FROM s")
                              .arg(padded(QStringLiteral("n"), 8), day(QStringLiteral("n"), kBills),
                                   padded(QStringLiteral("(n * 2) % 5000 + 2"), 5)));
            // Rows 1 to 10 belong to receipt 1, rows 11 to 20 to receipt 2. ItemIndex runs 1 to 9
            // and then 0, which is still unique within a receipt. The sum of 30 is quantity 3
            // times price 10 and has to follow if either changes.
            conn->execute(numbers(kBills * kLinesPerBill) +
                          QStringLiteral("INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, "
                                         "StorageNo, Quantity, Price, Sums) SELECT 'JH' || %1, "
                                         "n % 10, 'G' || %2, 'W' || (n % 5 + 1), 3, 10, 30 FROM s")
                              .arg(padded(QStringLiteral("(n - 1) / 10 + 1"), 8),
                                   padded(QStringLiteral("(n * 7) % %1 + 1").arg(kGoods), 5)));
            // In and out alternate, so the stock stays what the rows say.
            conn->execute(
                numbers(kJournalRows) +
                QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, "
                               "StorageNo, InQty, InCostSum, OutQty, OutCostSum) SELECT "
                               "%1, 'JH' || %2, '进货入库', 'G' || %3, 'W' || (n % 5 + 1), "
                               "(n % 2) * 3, (n % 2) * 6, (1 - n % 2) * 3, "
                               "(1 - n % 2) * 6 FROM s")
                    .arg(day(QStringLiteral("n"), kJournalRows),
                         padded(QStringLiteral("(n - 1) / 40 + 1"), 8),
                         padded(QStringLiteral("(n * 7) % %1 + 1").arg(kGoods), 5)));
            // December closed: its month rows.
            conn->execute(QStringLiteral("INSERT INTO MonStat (Years, Months) VALUES (2024, 12)"));
            // A CASE without ELSE gives NULL, so each row fills either Client or Supplier and
            // leaves the other empty. Odd and even are split as in the Client table.
            conn->execute(
                numbers(kPartners) +
                QStringLiteral("INSERT INTO MonAccount (Years, Months, Client, Supplier, "
                               "NotPay) SELECT 2024, 12, CASE WHEN n % 2 = 1 THEN 'P' || "
                               "%1 END, CASE WHEN n % 2 = 0 THEN 'P' || %1 END, 77 FROM s")
                    .arg(padded(QStringLiteral("n"), 5)));
            conn->execute(numbers(5) + QStringLiteral("INSERT INTO MonBalance (Years, Months, "
                                                      "AccountNo, LastSum) SELECT 2024, 12, "
                                                      "'A' || n, 1234 FROM s"));
        });
    }
    // A copy of the set to spend.
    std::unique_ptr<Connection> copy(const QString& name) const {
        // The copy lies in the set's own directory. A caller that reuses a name must have closed
        // its earlier connection to that file.
        const QString target = QDir(dir.path()).filePath(name);
        // QFile::copy does not overwrite an existing file, so without the removal a second call
        // would go on with the data already spent.
        QFile::remove(target);
        QFile::copy(file, target);
        erp::db::ConnectionSettings s;
        s.database = target;
        return Connection::open(s);
    }
};

// Built on the first call, which main makes after the application object exists. A global object
// would open its database before that.
YearSet& yearSet() {
    static YearSet set;
    return set;
}

// Clearing deletes the rows it is measured on, so each iteration needs an unspent copy. The
// connection is local to the loop body and therefore closed before the next copy replaces the
// file.
void clearRun(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto conn = yearSet().copy(QStringLiteral("clear.db"));
        state.ResumeTiming();
        erp::admin::ClearData(*conn, erp::admin::ClearMode::UpToMonth, {2024, 12}, 2);
    }
}

// Server and source are set up once, outside the timed loop, and the same closed copy serves all
// iterations.
void yearRun(benchmark::State& state) {
    erp::server::ServerSettings settings;
    settings.folder = yearSet().dir.filePath(QStringLiteral("server"));
    // The folder is created before the server is connected to it.
    QDir().mkpath(settings.folder);
    auto server = erp::server::AccountServer::connect(settings);
    auto closed = yearSet().copy(QStringLiteral("closed.db"));
    int n = 0;
    for (auto _ : state) {
        // A running number gives each iteration its own account set, y2025n1, then y2025n2, so a
        // new one never meets the name of the last.
        const QString name = QStringLiteral("y2025n%1").arg(++n);
        erp::admin::CloseYear(*server, *closed,
                              {QStringLiteral("2024"), name, name, QDate(2024, 12, 31), 2});
    }
}

// The source is opened once and only the target is made new. Removing the old file, opening a new
// one and creating the schema happen with the clock stopped, so the time is that of the copying.
void upgradeRun(benchmark::State& state) {
    auto source = yearSet().copy(QStringLiteral("source.db"));
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = yearSet().dir.filePath(QStringLiteral("target.db"));
        QFile::remove(target);
        erp::db::ConnectionSettings s;
        s.database = target;
        // Local to the loop body, so the target is closed before the next iteration removes its
        // file.
        auto to = Connection::open(s);
        erp::schema::Schema::accountSet().create(*to);
        state.ResumeTiming();
        // QSql::Tables lists the ordinary tables and leaves out views and system tables.
        erp::admin::CopyOlderData(*source, source->database().tables(QSql::Tables), *to);
    }
}

// Gives the unit for the ratios: 100,000 journal rows and 25,000 receipt lines fetched once per
// iteration. Nothing is written, so one copy serves all iterations.
void baselineRun(benchmark::State& state) {
    auto conn = yearSet().copy(QStringLiteral("read.db"));
    for (auto _ : state) {
        for (const char* sql : {"SELECT GoodsId, StorageNo, InQty, OutQty, InCostSum, OutCostSum "
                                "FROM GsInOutDlt",
                                "SELECT * FROM DetailGsIn"}) {
            // One value of each row is handed to DoNotOptimize, so that the reading loop counts as
            // used.
            QSqlQuery q = conn->select(QString::fromLatin1(sql));
            while (q.next()) benchmark::DoNotOptimize(q.value(1));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The first call of yearSet() generates the data, so this happens before any benchmark starts
    // and stays out of the measured times.
    std::printf("== SQLite: data generated in %.1f s\n", yearSet().generateSeconds);
    using Run = void (*)(benchmark::State&);
    // These names are also the keys used to look up the times below. A name changed in one place
    // only would lose its result in the table.
    const std::pair<const char*, Run> runs[] = {{"BM_Baseline", baselineRun},
                                                {"BM_ClearUpToMonth", clearRun},
                                                {"BM_YearClose", yearRun},
                                                {"BM_UpgradeCopy", upgradeRun}};
    // The count is fixed at two, as one iteration works through the whole set and the library
    // would otherwise choose the number itself.
    for (const auto& [name, fn] : runs)
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::Initialize(&argc, argv);
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double base = reporter.best["BM_Baseline"];
    std::printf("\n%-18s %10s %8s\n", "benchmark", "ms", "ratio");
    for (const char* name : {"BM_ClearUpToMonth", "BM_YearClose", "BM_UpgradeCopy"}) {
        const double t = reporter.best[name];
        // The ratio is the time over the baseline, so 4,000 ms against 200 ms prints 20.00, and
        // 0.00 if there is no baseline. More than 10,000 ms adds the mark, which does not change
        // the exit code.
        std::printf("%-18s %10.0f %8.2f%s\n", name, t, base > 0 ? t / base : 0.0,
                    t > 10000 ? "  OVER 10 s" : "");
    }
    benchmark::Shutdown();
    return 0;
}
