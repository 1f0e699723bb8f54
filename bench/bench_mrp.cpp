// Material requirements planning on SQLite, in one run: 1,000 demanded
// products, each with a BOM of 10 components over 5 levels whose
// sub-assemblies are shared (each level holds 100 goods, each using 10 of
// the next level): unfolded, some 100,000 nodes per product. The explosion,
// the netting and both suggestion lists, with the BOMs, goods and stock read
// once: under 200 ms. Demand is spread over 20 due dates.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/db/Connection.h"
#include "production/core/Mrp.h"
#include "schema/Schema.h"

namespace {

using erp::db::Connection;
using namespace erp::production;

constexpr int kProducts = 1000;
// Levels are numbered 0 to 5, with the products at 0, so the loops over them run up to and
// including this value.
constexpr int kLevels = 5;  // levels of components below a product
constexpr int kPerLevel = 100;
constexpr int kComponents = 10;
constexpr int kDates = 20;

// Goods, BOM lines and demand get their codes from here, which is what makes them match: level 2,
// number 7 gives L2-00007.
QString mbCode(int level, int n) {
    return QStringLiteral("L%1-%2").arg(level).arg(n, 5, 10, QLatin1Char('0'));
}

// dir is declared before conn so that it is destroyed after it: the connection closes before the
// directory with its database file is removed.
struct MrpBenchDb {
    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;
    QList<MrpDemand> demand;
    MrpBenchDb() {
        erp::db::ConnectionSettings s;
        s.database = dir.filePath(QStringLiteral("mrpbench.db"));
        conn = Connection::open(s);
        erp::schema::Schema::accountSet().create(*conn);
        // The fixed seed gives the same BOMs and stock on each run. Adding or moving a draw
        // changes all that follow.
        QRandomGenerator rnd(33);
        conn->transact([&] {
            conn->execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('01', '原料仓')"));
            const QString goods = QStringLiteral(
                "INSERT INTO Goods (Id, Name, Unit, GoodsProp, OrdInDay, MinQuantity) VALUES "
                "(?, ?, '个', ?, 3, 5)");
            const QString header =
                QStringLiteral("INSERT INTO GoodsBom (GoodsId, Quantity, lTime) VALUES (?, ?, 0)");
            const QString line = QStringLiteral(
                "INSERT INTO DetailGsBom (PGoodsId, GoodsId, Quantity, Wastage) VALUES (?, ?, ?, "
                "?)");
            const QString stock = QStringLiteral(
                "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, CostPrice, "
                "OrdInQty) VALUES (?, '01', ?, 0, 0, ?)");
            // Creates 1,000 products and 5 * 100 components, 1,500 goods in all. The 1,400 above
            // the bottom level get BOMs, which makes 14,000 lines.
            for (int level = 0; level <= kLevels; ++level) {
                const int count = level == 0 ? kProducts : kPerLevel;
                for (int n = 0; n < count; ++n) {
                    const QString id = mbCode(level, n);
                    // The bottom level can only be bought and the products only made; the levels
                    // between allow both.
                    const QString prop = level == kLevels ? QStringLiteral("外购")
                                         : level == 0     ? QStringLiteral("自制")
                                                          : QStringLiteral("外购或自制");
                    conn->execute(goods, {id, id, prop});
                    // Stock of 0 to 49 and 0 to 9 on order, so netting meets goods with nothing
                    // available as well as goods with some.
                    conn->execute(stock, {id, int(rnd.bounded(50)), int(rnd.bounded(10))});
                    // The bottom level has no BOM; going on would create lines that point to a
                    // level 6 without goods.
                    if (level == kLevels) continue;
                    conn->execute(header, {id, 1 + int(rnd.bounded(3))});
                    // Components come from the next level only, so no BOM can contain itself. The
                    // draws are independent, so a parent may list the same component twice.
                    for (int c = 0; c < kComponents; ++c)
                        conn->execute(line, {id, mbCode(level + 1, int(rnd.bounded(kPerLevel))),
                                             1 + int(rnd.bounded(4)), int(rnd.bounded(5))});
                }
            }
        });
        for (int n = 0; n < kProducts; ++n) {
            MrpDemand d;
            d.IsSelect = true;
            d.Goods.GoodsId = mbCode(0, n);
            d.Goods.GoodsName = d.Goods.GoodsId;
            d.Goods.GoodsProp = QStringLiteral("自制");
            // Products 0, 20, 40 and so on fall due on December 1 and product 19 on December 20,
            // which puts 50 products on each date.
            d.Ndate = QDate(2026, 12, 1).addDays(n % kDates);
            // Both quantities get the same value, between 10 and 16.
            d.yQty = d.cQty = 10 + n % 7;
            demand << d;
        }
    }
};

// Built on the first call, which BM_MrpCalculate makes ahead of its loop, so generating the data
// is not timed.
MrpBenchDb& benchDb() {
    static MrpBenchDb db;
    return db;
}

// Starts far above any real time, so the first run replaces it.
double& bestMs() {
    static double ms = 1e9;
    return ms;
}
int& reportRows() {
    static int rows = 0;
    return rows;
}

void BM_MrpCalculate(benchmark::State& state) {
    MrpBenchDb& db = benchDb();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A new engine for each iteration, created after the clock has started: its setup counts
        // toward the limit, and nothing held by an earlier engine shortens a later run.
        MrpEngine engine(*db.conn, 2);
        const MrpResult r = engine.Calculate(db.demand, MrpRules());
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        // The best run is held against the limit, while the library reports its own average.
        // Releasing the result is not part of ms.
        bestMs() = std::min(bestMs(), ms);
        // The demand and rules are the same in each iteration, so keeping the last count is
        // enough.
        reportRows() = int(r.Report.size());
        benchmark::DoNotOptimize(r.Purchase.size());
    }
}

}  // namespace

BENCHMARK(BM_MrpCalculate)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The verdict is only printed: the exit code stays 0 when the limit is missed. If the
    // benchmark was filtered out, the start value of bestMs shows up as TOO SLOW with 0 report
    // rows.
    std::printf(
        "MRP of %d products, 5-level BOMs of %d components (%d report rows): %.1f ms "
        "(limit 200 ms) %s\n",
        kProducts, kComponents, reportRows(), bestMs(), bestMs() < 200 ? "ok" : "TOO SLOW");
    return 0;
}
