// N workstations saving documents of one kind on one business day at once on
// PostgreSQL, two each one after the other, each save holding the day's
// numbers a fixed time (a long document, a slow network): the longest wait of
// a save against the bound of a fair queue, N times the hold, and the saves
// refused. Measured: the
// document base's save (BillStore), whose numbering waits in the server's
// queue. Baseline, in the same run: the same transaction taking the numbers'
// lock as a plain statement under the session's lock time-out, the whole
// save run again while it is busy (a waiter that gives up goes to the back).
// N = 4, 8 and 16; ERP_BENCH_QUEUE_HOLD_MS sets the hold (1500 ms by
// default). PostgreSQL only: ERP_TEST_PG_HOST names the server.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "frame/core/BillNumber.h"
#include "frame/core/BillStore.h"
#include "frame/core/MonthGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStamp.h"
#include "platform/db/SqlQuery.h"
#include "schema/Schema.h"

namespace {

using erp::db::Connection;
using erp::db::Engine;

const QDate kDay(2026, 12, 14);

int holdMs() {
    return bench_support::envCount("ERP_BENCH_QUEUE_HOLD_MS", 1500);
}

struct QueueDb : bench_support::BenchDatabase {
    explicit QueueDb(Engine engine) : BenchDatabase(engine, QStringLiteral("billqueue")) {
        erp::schema::Schema::accountSet().create(*conn);
        conn->transact([&] {
            conn->execute(
                QStringLiteral("CREATE TABLE QueueBill (BillNo VARCHAR(20) NOT NULL, "
                               "Dates VARCHAR(10), Operator VARCHAR(30))"));
            conn->execute(
                QStringLiteral("CREATE UNIQUE INDEX ux_QueueBill_BillNo ON QueueBill (BillNo)"));
            conn->execute(
                QStringLiteral("CREATE TABLE QueueBillDlt (BillNo VARCHAR(20), "
                               "ItemIndex INTEGER, GoodsId VARCHAR(30))"));
            conn->execute(QStringLiteral(
                "INSERT INTO BillType (BillCode, BillType) VALUES ('QueueBill', 'QB')"));
            conn->execute(
                QStringLiteral("INSERT INTO ModuleTable (ModuleCode, TableCode, IsMaster) VALUES "
                               "('FrmQueueBench', 'QueueBill', 1), "
                               "('FrmQueueBench', 'QueueBillDlt', 0)"));
            conn->execute(
                QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, "
                               "IsKey) VALUES ('QueueBill', 'BillNo', 1)"));
        });
    }
    ~QueueDb() = default;
    QueueDb(const QueueDb&) = delete;
    QueueDb& operator=(const QueueDb&) = delete;
};

QueueDb& queueDb() {
    return bench_support::PerEngine<QueueDb>::of(Engine::PostgreSQL);
}

// One save of a workstation: the system's, or the baseline's.
using SaveFn = void (*)(Connection& conn, int hold);

void systemSave(Connection& conn, int hold) {
    erp::BillStore store(conn, erp::ReadBillTables(conn, QStringLiteral("FrmQueueBench")));
    erp::db::SqlQuery masterRow, lines(&conn);
    lines.setSql(QStringLiteral("SELECT * FROM QueueBillDlt WHERE BillNo = ''"));
    lines.open();  // a document without lines
    erp::BillSteps steps;
    steps.SaveMaster = [hold](erp::db::SqlQuery& row) {
        row.fieldByName(QStringLiteral("Dates")).setValue(kDay);
        row.fieldByName(QStringLiteral("Operator")).setValue(QStringLiteral("张三"));
        std::this_thread::sleep_for(std::chrono::milliseconds(hold));
    };
    steps.ReadStamp = erp::db::RowStamp::NotGuarded();
    store.Save(true, {}, masterRow, lines, steps, kDay);
}

// The same numbering, its lock taken first as a plain statement under the
// lock time-out (then uncontended in turn), and the same hold.
void timedOutSave(Connection& conn, int hold) {
    conn.transact([&] {
        erp::LockMonthsShared(conn);
        erp::db::WaitingFor(QStringLiteral("其他用户正在保存同类单据"), [&] {
            conn.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"),
                        {QStringLiteral("bench|queuebill|QB261214")});
        });
        const QString no =
            erp::AllocateBillNo(conn, QStringLiteral("QueueBill"), QStringLiteral("BillNo"), kDay);
        conn.execute(
            QStringLiteral("INSERT INTO QueueBill (BillNo, Dates, Operator) VALUES (?, ?, ?)"),
            {no, kDay, QStringLiteral("张三")});
        std::this_thread::sleep_for(std::chrono::milliseconds(hold));
    });
}

struct RoundResult {
    double longestWait = 0;  // s: a save's time less its own hold
    int refused = 0;
};

// Each workstation saves this many documents one after the other: a save
// that waits meets the others' next saves, which a fair queue puts behind it.
constexpr int kSavesEach = 2;

// N workstations, connected first, then all saving at once.
RoundResult runRound(int workstations, SaveFn save) {
    QueueDb& db = queueDb();
    db.conn->execute(QStringLiteral("DELETE FROM QueueBill"));
    const int hold = holdMs();
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    QMutex mutex;
    RoundResult result;
    std::vector<std::thread> threads;
    for (int w = 0; w < workstations; ++w)
        threads.emplace_back([&] {
            std::unique_ptr<Connection> c;
            try {
                c = Connection::open(db.conn->settings());
            } catch (const std::exception&) {
            }
            ++ready;
            while (!go) std::this_thread::yield();
            for (int n = 0; n < kSavesEach; ++n) {
                QElapsedTimer t;
                t.start();
                bool refused = !c;
                try {
                    if (c) save(*c, hold);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "refused: %s\n", e.what());
                    refused = true;
                }
                const double wait = (t.elapsed() - hold) / 1000.0;
                QMutexLocker lock(&mutex);
                if (refused)
                    ++result.refused;
                else if (wait > result.longestWait)
                    result.longestWait = wait;
            }
        });
    while (ready < workstations) std::this_thread::yield();
    go = true;
    for (std::thread& t : threads) t.join();
    return result;
}

// What each round found, by its run's name, printed at the end.
std::map<std::string, RoundResult>& found() {
    static std::map<std::string, RoundResult> rounds;
    return rounds;
}

void BM_Workstations(benchmark::State& state, SaveFn save, const std::string& name) {
    const int n = int(state.range(0));
    RoundResult r;
    for (auto _ : state) r = runRound(n, save);
    const double bound = n * holdMs() / 1000.0;
    state.counters["longest_wait_s"] = r.longestWait;
    state.counters["bound_s"] = bound;
    state.counters["refused"] = r.refused;
    found()[name + "/" + std::to_string(n)] = r;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("ERP_TEST_PG_HOST")) {
        std::printf(
            "bench_billqueue: no PostgreSQL server named (ERP_TEST_PG_HOST); nothing "
            "measured\n");
        return 0;
    }
    const std::pair<std::string, SaveFn> runs[] = {{"BM_TimedOutLock/PostgreSQL", timedOutSave},
                                                   {"BM_SaveInTurn/PostgreSQL", systemSave}};
    for (const int n : {4, 8, 16})
        for (const auto& [name, save] : runs)
            benchmark::RegisterBenchmark(name.c_str(), BM_Workstations, save, name)
                ->Arg(n)
                ->Iterations(1)
                ->UseRealTime()
                ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double hold = holdMs() / 1000.0;
    for (const auto& [name, r] : found()) {
        const int n = std::stoi(name.substr(name.rfind('/') + 1));
        std::printf(
            "%s, hold %.2f s: longest wait %.2f s, bound N x hold %.2f s, ratio %.2f, "
            "refused %d of %d\n",
            name.c_str(), hold, r.longestWait, n * hold, r.longestWait / (n * hold), r.refused,
            n * kSavesEach);
    }
    bench_support::PerEngine<QueueDb>::dropAll();
    benchmark::Shutdown();
    return 0;
}
