// Production on SQLite, in one run:
// - the BOM cycle check of a sub-assembly among 100,000 BOM lines whose
//   sub-assemblies are shared by many products (four levels), before a save
//   of ten lines: under 50 ms;
// - the tree of a product of 1,000 nodes: under 200 ms;
// - 10,000 material issues of ten lines against production tasks (stock out
//   at moving-average cost, the task lines' BeQuantity followed) through the
//   headless posting and BillStore, against a baseline that writes the same
//   rows with raw prepared statements in the same process: aim 2x or better.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <memory>

#include "bench/IssueBench.h"
#include "frame/core/BillStore.h"
#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "production/core/Bom.h"
#include "production/core/ProductionPosting.h"
#include "schema/Schema.h"

namespace {

using erp::db::Connection;
using erp::production::ProdKind;
using erp::production::ProductionPosting;
using issue_bench::kIssueLines;

// Goods are picked modulo this number. The step of 3 per line in issueGoods shares no factor with
// 40, so the ten lines of one issue name ten different materials.
constexpr int kIssueGoods = 40;
constexpr int kIssues = 10000;
constexpr int kTasks = 50;

// The number is padded to five digits: pbCode("B", 53) gives B00053. A larger number is not cut,
// it makes a longer code.
QString pbCode(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

// The constructor writes the whole data set, which the benchmarks then share. The BOM ones only
// read it, the issue ones add to it.
struct ProdBenchDb : issue_bench::StockOutDb {
    int bomLines = 0;
    ProdBenchDb() : StockOutDb(QStringLiteral("prodbench")) {
        conn->execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('01', '原料仓')"));
        // One transaction for the whole filling spares a commit for each of the more than 100,000
        // inserts.
        conn->transact([&] {
            // Levels: 100 products of 20 lines from 1,000 assemblies of 20 lines
            // from 4,000 sub-assemblies of 15 lines from 2,000 parts of 9 lines
            // and 10,000 raw materials: 100,000 lines, every lower goods shared.
            const auto line = [&](const QString& p, const QString& c, double q) {
                conn->execute(QStringLiteral("INSERT INTO DetailGsBom (PGoodsId, GoodsId, "
                                             "Quantity, Wastage) VALUES (?, ?, ?, 0)"),
                              {p, c, q});
                // Counted for the report: 2,000 + 20,000 + 60,000 + 18,000 lines in the shared
                // levels, then 10 + 100 + 900 for product T, so 101,010 in all.
                ++bomLines;
            };
            const auto head = [&](const QString& p) {
                conn->execute(QStringLiteral("INSERT INTO GoodsBom (GoodsId, Quantity, lTime) "
                                             "VALUES (?, 1, 0)"),
                              {p});
            };
            // Product 1 takes B00007, B00060, B00113 and so on. As 53 shares no factor with 1,000,
            // no product names an assembly twice. Lines lead from A to B, C, D and R and never
            // back up, so the data holds no cycle.
            for (int i = 0; i < 100; ++i) {
                head(pbCode("A", i));
                for (int k = 0; k < 20; ++k)
                    line(pbCode("A", i), pbCode("B", (i * 7 + k * 53) % 1000), 1);
            }
            for (int i = 0; i < 1000; ++i) {
                head(pbCode("B", i));
                for (int k = 0; k < 20; ++k)
                    line(pbCode("B", i), pbCode("C", (i * 11 + k * 199) % 4000), 2);
            }
            for (int i = 0; i < 4000; ++i) {
                head(pbCode("C", i));
                // The first five lines lead one level deeper, to D goods; the other ten go
                // straight to raw materials, so branches end at different depths.
                for (int k = 0; k < 15; ++k)
                    line(pbCode("C", i),
                         k < 5 ? pbCode("D", (i * 3 + k * 401) % 2000)
                               : pbCode("R", (i * 13 + k * 977) % 10000),
                         1);
            }
            // D goods use raw materials only, and those get no BOM head of their own, so the
            // structure ends here.
            for (int i = 0; i < 2000; ++i) {
                head(pbCode("D", i));
                for (int k = 0; k < 9; ++k)
                    line(pbCode("D", i), pbCode("R", (i * 17 + k * 1103) % 10000), 3);
            }
            // A product of 1,000 nodes: 10 x 10 x 9 below its root.
            head(QStringLiteral("T"));
            // Codes grow by one digit a level: T, T3, T37. The leaf for a = 3, b = 7, c = 2 is 270
            // + 63 + 2 = 335, R00335; the 900 leaves run from R00000 to R00899 without a repeat.
            for (int a = 0; a < 10; ++a) {
                const QString ta = QStringLiteral("T%1").arg(a);
                line(QStringLiteral("T"), ta, 1);
                head(ta);
                for (int b = 0; b < 10; ++b) {
                    const QString tb = ta + QString::number(b);
                    line(ta, tb, 1);
                    head(tb);
                    for (int c = 0; c < 9; ++c) line(tb, pbCode("R", a * 90 + b * 9 + c), 1);
                }
            }
            // Issues: 40 materials with stock, 50 tasks that name them.
            for (int g = 0; g < kIssueGoods; ++g) {
                const QString id = pbCode("M", g);
                conn->execute(
                    QStringLiteral("INSERT INTO Goods (Id, Name, Unit) VALUES (?, ?, '个')"),
                    {id, QStringLiteral("材料%1").arg(g)});
                // Ten million units at cost 5 for each material. The raw run takes 19 units an
                // issue, 190,000 over 10,000 issues, so stock cannot run short during it.
                conn->execute(
                    QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, "
                                   "CostSum, CostPrice, FirstQty, FirstSum, FirstPrice) "
                                   "VALUES (?, '01', 10000000, 50000000, 5, 10000000, "
                                   "50000000, 5)"),
                    {id});
            }
            for (int t = 0; t < kTasks; ++t) {
                const QString no = QStringLiteral("RW%1").arg(t, 9, 10, QLatin1Char('0'));
                conn->execute(
                    QStringLiteral("INSERT INTO GoodsProdTask (BillNo, Dates, ProcGoodsId, "
                                   "ProdQty) VALUES (?, '2026-12-01', 'A00000', 1)"),
                    {no});
                // A task names all 40 materials once, so whatever issueGoods picks, the pair of
                // task number and goods meets exactly one task line.
                for (int g = 0; g < kIssueGoods; ++g)
                    conn->execute(QStringLiteral("INSERT INTO DetailProdTask (BillNo, ItemIndex, "
                                                 "GoodsId, Quantity) VALUES (?, ?, ?, 100000)"),
                                  {no, g + 1, pbCode("M", g)});
            }
        });
    }
};

// Built on the first call. The benchmarks call it before their timed loops, so the filling is not
// measured.
ProdBenchDb& benchDb() {
    static ProdBenchDb db;
    return db;
}

// Slot 0 holds the cycle check, slot 1 the tree. The start value of 1e9 lets the first measured
// time replace it; it stays if that benchmark was not run.
double& bestMs(int which) {
    static double ms[2] = {1e9, 1e9};
    return ms[which];
}

void BM_BomCycleCheck(benchmark::State& state) {
    ProdBenchDb& db = benchDb();
    QList<erp::production::BomLine> lines;
    // Raw materials R05000 to R05009 have no BOM, so they cannot lead back to D00007 and no
    // refusal is expected. D00007 itself is used by ten of the C goods, two for each of their five
    // D lines.
    for (int k = 0; k < 10; ++k)
        lines << erp::production::BomLine{pbCode("R", 5000 + k), {}, 1, 0, {}};
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const erp::production::BomRefusal r =
            erp::production::CheckBom(*db.conn, pbCode("D", 7), lines);
        // Nanoseconds are divided by 1e6 to keep fractions of a millisecond. The time is taken
        // before a refusal is printed, so console output does not count in it.
        bestMs(0) = std::min(bestMs(0), t.nsecsElapsed() / 1e6);
        if (r) std::fprintf(stderr, "refused: %s\n", r.message.toUtf8().constData());
    }
    state.counters["lines"] = db.bomLines;
}

void BM_BomTree(benchmark::State& state) {
    ProdBenchDb& db = benchDb();
    qsizetype nodes = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        nodes = erp::production::BomTree(*db.conn, QStringLiteral("T")).size();
        bestMs(1) = std::min(bestMs(1), t.nsecsElapsed() / 1e6);
    }
    state.counters["nodes"] = double(nodes);
}

// ---- issues: headless against raw statements

QString issueGoods(int doc, int k) {
    return pbCode("M", (doc * 7 + k * 3) % kIssueGoods);
}
QString issueTask(int doc) {
    return QStringLiteral("RW%1").arg(doc % kTasks, 9, 10, QLatin1Char('0'));
}

void issueHeadless(ProdBenchDb& db, int doc) {
    erp::db::SqlQuery lines(db.conn.get());
    issue_bench::enterIssueLines(lines, QStringLiteral("DetailMatOut"), QStringLiteral("01"), 5,
                                 [doc](int k) { return issueGoods(doc, k); });
    // At most 999 numbers a day: the issues spread over the business days.
    db.settings.SysDate = QDate(2026, 12, 1).addDays(doc / 900);
    // Handed over after the business day has moved on: document 1,800 falls on 3 December, the
    // last one, 9,999, on 12 December.
    db.stock.setSettings(db.settings);
    ProductionPosting posting(*db.conn, db.stock, ProdKind::MatOut);
    posting.Header.Dates = db.settings.SysDate;
    posting.Header.ProjNo = issueTask(doc);
    if (posting.Validate(lines, true, QString())) std::fprintf(stderr, "issue refused\n");
    // Kept between issues, so the table description is read once. It is built after the static
    // database it points into and is therefore destroyed before it.
    static std::unique_ptr<erp::BillStore> store;
    if (!store)
        store = std::make_unique<erp::BillStore>(
            *db.conn, erp::ReadBillTables(*db.conn, posting.names().module), &db.stock);
    erp::db::SqlQuery master;
    // The steps come from the posting that has just validated these lines, so header, lines and
    // steps belong to the same issue.
    store->Save(true, QString(), master, lines, posting.Steps(*store, true));
}

// The same rows with raw statements: master, per line the stock row read and
// written at its cost, the task line followed, the journal row and the line.
void issueRaw(ProdBenchDb& db, int doc) {
    Connection& c = *db.conn;
    // One transaction per issue, not one for the run, so the baseline pays for a commit with each
    // document.
    c.transact([&] {
        const QString no = QStringLiteral("LR%1").arg(doc, 9, 10, QLatin1Char('0'));
        const QString task = issueTask(doc);
        c.execute(QStringLiteral("INSERT INTO GoodsMatOut (BillNo, Dates, Operator, ProjNo, "
                                 "TotalSum) VALUES (?, '2026-12-14', 'bench', ?, 0)"),
                  {no, task});
        for (int k = 0; k < kIssueLines; ++k) {
            const QString g = issueGoods(doc, k);
            // Quantities run 1, 2, 3, 1 and so on. The cost found for this quantity goes unchanged
            // into both the journal row and the issue line, which keeps the two in agreement.
            const double q = 1 + k % 3;
            const auto [price, cost] = issue_bench::rawStockOut(c, g, QStringLiteral("01"), q);
            c.execute(QStringLiteral("UPDATE DetailProdTask SET BeQuantity = BeQuantity + ? "
                                     "WHERE BillNo = ? AND GoodsId = ?"),
                      {q, task, g});
            c.execute(QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, "
                                     "StorageNo, OutQty, OutPrice, OutCostSum, Brief, ItemIndex, "
                                     "OutSum) VALUES ('2026-12-14', ?, '领料出仓', ?, '01', ?, ?, "
                                     "?, '领料', ?, ?)"),
                      {no, g, q, price, cost, k + 1, 5 * q});
            c.execute(QStringLiteral("INSERT INTO DetailMatOut (BillNo, ItemIndex, GoodsId, "
                                     "StorageNo, Quantity, Price, Sums, CostPrice, CostSum) "
                                     "VALUES (?, ?, ?, '01', ?, 5, ?, ?, ?)"),
                      {no, k + 1, g, q, 5 * q, price, cost});
        }
    });
}

// Slot 1 is the raw run, slot 0 the headless one. Zero means that the run did not take place,
// which main tests before dividing.
double& seconds(bool raw) {
    static double s[2] = {0, 0};
    return s[raw ? 1 : 0];
}

void BM_IssueRaw(benchmark::State& state) {
    ProdBenchDb& db = benchDb();
    static int next = 0;
    issue_bench::timeDocuments(state, kIssues, next, seconds(true),
                               [&db](int doc) { issueRaw(db, doc); });
}

void BM_IssueHeadless(benchmark::State& state) {
    ProdBenchDb& db = benchDb();
    static int next = 0;
    issue_bench::timeDocuments(state, kIssues, next, seconds(false),
                               [&db](int doc) { issueHeadless(db, doc); });
}

}  // namespace

// The iteration counts are fixed. For the issues this matters most, as their runs leave rows
// behind and a count chosen by the library would change the amount of data. The BOM reads are
// registered first, before the issues grow the database.
BENCHMARK(BM_BomCycleCheck)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BomTree)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IssueRaw)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IssueHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Qt needs the application object to find its database driver plugins, so it comes before the
    // first use of benchDb.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("BOM cycle check among %d lines: %.2f ms (limit 50 ms) %s\n", benchDb().bomLines,
                bestMs(0), bestMs(0) < 50 ? "ok" : "TOO SLOW");
    std::printf("BOM tree of 1,000 nodes: %.2f ms (limit 200 ms) %s\n", bestMs(1),
                bestMs(1) < 200 ? "ok" : "TOO SLOW");
    // Skipped when the raw run was filtered out, as the ratio would divide by zero.
    if (seconds(true) > 0)
        std::printf(
            "%d material issues of %d lines, headless / raw statements: %.2f (aim: 2 or "
            "less)\n",
            kIssues, kIssueLines, seconds(false) / seconds(true));
    return 0;
}
