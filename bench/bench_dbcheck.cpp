// What checking an SQLite account set of 150 MB costs, in one run:
//   the quick check every opening runs (the baseline: every page read once);
//   the full check that the data repair, the backup and the check on demand
//   run (every index compared with its table);
//   the books check (stock and balances against their journals), which reads
//   the journal's table rather than the index that holds every column it sums;
//   and, for the books check's reading, the journal's sums read from that
//   index against the same sums read from the table.
// The ratios full/quick and table/index are printed with the times and the
// file's size (the file sits in the operating system's cache: warm reads).
// The set is filled with stock journal rows until its file holds
// ERP_BENCH_CHECK_MB megabytes (150 by default), with the stock rows they give.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <cstdio>
#include <memory>

#include "bench/BenchSupport.h"
#include "frame/core/BookCheck.h"
#include "platform/server/AccountServer.h"

namespace {

using bench_support::BenchDatabase;
using erp::db::Engine;
using erp::server::AccountServer;

constexpr int kGoods = 3000;
constexpr int kStorages = 4;
constexpr int kBatch = 50000;

double fileMb(const erp::db::Connection& c) {
    return QFileInfo(c.settings().database).size() / 1048576.0;
}

// The set, filled once for the run.
struct CheckedSet : BenchDatabase {
    CheckedSet() : BenchDatabase(Engine::SQLite, QStringLiteral("dbcheck")) {
        const double target = bench_support::envCount("ERP_BENCH_CHECK_MB", 150);
        createAccountSet([&] {
            conn->execute(QStringLiteral("PRAGMA cache_size = -1048576"));
            for (int from = 0; fileMb(*conn) < target; from += kBatch) {
                conn->transact([&] { fillJournal(from); });
                conn->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            }
            conn->execute(QStringLiteral(
                "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, FirstQty, "
                "FirstSum) SELECT GoodsId, StorageNo, SUM(InQty - OutQty), "
                "SUM(InCostSum - OutCostSum), 0, 0 FROM GsInOutDlt GROUP BY GoodsId, StorageNo"));
            conn->execute(QStringLiteral(
                "INSERT INTO Goods (Id, Name) SELECT DISTINCT GoodsId, GoodsId FROM GsInOutDlt"));
            conn->execute(QStringLiteral("PRAGMA cache_size = -2000"));
            analyze();
            conn->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        });
        rows = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt")).toLongLong();
        std::printf("SQLite set of %.0f MB, %lld journal rows, filled in %.1f s\n", fileMb(*conn),
                    rows, fillSeconds);
    }
    // Rows `from` + 1 .. `from` + kBatch of the journal, day by day over four
    // years: receipts and issues of each goods in the storages it is kept in.
    void fillJournal(int from) {
        conn->execute(
            numbers(kBatch) +
            QStringLiteral(
                "INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, InQty, "
                "Inprice, InCostSum, InSum, OutQty, OutPrice, OutCostSum, OutSum, Brief, "
                "ItemIndex, Client, ClientName) "
                "SELECT DATE('2022-01-01', '+' || ((%1 + n) / 700 % 1461) || ' days'), "
                "CASE WHEN n % 3 = 0 THEN 'XS' ELSE 'JH' END || (%1 + n) / 4, "
                "CASE WHEN n % 3 = 0 THEN '销售出仓' ELSE '进货入仓' END, "
                "'G' || ((%1 + n) % %2), 'S' || ((%1 + n) / %2 % %3 + 1), "
                "CASE WHEN n % 3 = 0 THEN 0 ELSE 1 + n % 5 END, 10, "
                "CASE WHEN n % 3 = 0 THEN 0 ELSE (1 + n % 5) * 10 END, "
                "CASE WHEN n % 3 = 0 THEN 0 ELSE (1 + n % 5) * 12 END, "
                "CASE WHEN n % 3 = 0 THEN 1 + n % 2 ELSE 0 END, 10, "
                "CASE WHEN n % 3 = 0 THEN (1 + n % 2) * 10 ELSE 0 END, "
                "CASE WHEN n % 3 = 0 THEN (1 + n % 2) * 15 ELSE 0 END, "
                "'按单据' || ((%1 + n) / 4) || '号', n % 4, 'K' || (n % 200), "
                "'客户' || (n % 200) FROM s")
                .arg(from)
                .arg(kGoods)
                .arg(kStorages));
    }
    qint64 rows = 0;
};

std::unique_ptr<CheckedSet>& setSlot() {
    static std::unique_ptr<CheckedSet> set;
    return set;
}
CheckedSet& checkedSet() {
    if (!setSlot()) setSlot() = std::make_unique<CheckedSet>();
    return *setSlot();
}

void BM_QuickCheck(benchmark::State& state) {
    erp::db::Connection& c = *checkedSet().conn;
    for (auto _ : state)
        if (!AccountServer::quickCheck(c).isEmpty()) state.SkipWithError("damaged");
}

void BM_FullCheck(benchmark::State& state) {
    erp::db::Connection& c = *checkedSet().conn;
    for (auto _ : state)
        if (!AccountServer::fullCheck(c).isEmpty()) state.SkipWithError("damaged");
}

void BM_BooksCheck(benchmark::State& state) {
    erp::db::Connection& c = *checkedSet().conn;
    for (auto _ : state)
        if (!erp::CheckStockAndBalances(c).isEmpty()) state.SkipWithError("the books disagree");
}

// The journal's sums per goods and storage, read through the index that holds
// every column summed, or from the table itself.
void journalSums(benchmark::State& state, const char* from) {
    erp::db::Connection& c = *checkedSet().conn;
    const QString sql = QStringLiteral(
                            "SELECT GoodsId, StorageNo, SUM(InQty - OutQty), "
                            "SUM(InCostSum - OutCostSum) FROM %1 GROUP BY GoodsId, StorageNo")
                            .arg(QLatin1String(from));
    for (auto _ : state) benchmark::DoNotOptimize(c.rows(sql, {}).size());
}
void BM_JournalSumsFromIndex(benchmark::State& state) {
    journalSums(state, "GsInOutDlt");
}
void BM_JournalSumsFromTable(benchmark::State& state) {
    journalSums(state, "GsInOutDlt NOT INDEXED");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    checkedSet();
    using Bench = void (*)(benchmark::State&);
    const std::pair<const char*, Bench> benches[] = {
        {"BM_QuickCheck", BM_QuickCheck},
        {"BM_FullCheck", BM_FullCheck},
        {"BM_BooksCheck", BM_BooksCheck},
        {"BM_JournalSumsFromIndex", BM_JournalSumsFromIndex},
        {"BM_JournalSumsFromTable", BM_JournalSumsFromTable}};
    for (const auto& [name, fn] : benches)
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::Initialize(&argc, argv);
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double mb = fileMb(*checkedSet().conn);
    const double quick = reporter.best["BM_QuickCheck"];
    const double full = reporter.best["BM_FullCheck"];
    const double books = reporter.best["BM_BooksCheck"];
    const double index = reporter.best["BM_JournalSumsFromIndex"];
    const double table = reporter.best["BM_JournalSumsFromTable"];
    if (quick > 0 && full > 0)
        std::printf(
            "ratio full/quick check, SQLite set of %.0f MB: %.2f (%.0f ms against %.0f ms)\n", mb,
            full / quick, full, quick);
    if (quick > 0 && books > 0)
        std::printf("ratio books check/quick check: %.2f (%.0f ms)\n", books / quick, books);
    if (index > 0 && table > 0)
        std::printf("ratio journal sums table/index, %lld rows: %.2f (%.0f ms against %.0f ms)\n",
                    checkedSet().rows, table / index, table, index);
    setSlot().reset();
    benchmark::Shutdown();
    return 0;
}
