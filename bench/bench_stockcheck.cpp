// Stock documents on SQLite, in one run:
// - a stocktaking of a warehouse holding 20,000 goods: the fill from the
//   stock view into the document's lines (book and counted quantity, cost
//   price), a counted quantity typed on every tenth line, the checks and the
//   save through the headless posting and BillStore (one journal row and one
//   stock movement per difference); the whole must take under 5 s;
// - other issues of ten lines saved through the headless path against a
//   baseline that writes the same rows with raw prepared statements and the
//   arithmetic inline, in the same process; the ratio is printed (the aim is
//   2x or better).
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
#include "schema/Schema.h"
#include "stock/core/StockPosting.h"

namespace {

using erp::db::Connection;
using erp::stock::StockKind;
using erp::stock::StockPosting;
using issue_bench::kIssueLines;

// The ids run from P00000 to P19999, so five digits are enough and text order is the same as
// number order.
constexpr int kCheckGoods = 20000;
// Only the first 40 goods are also stocked in warehouse 02. The seeding below and issueGoods both
// use this constant, so an issue never names goods without a stock row there.
constexpr int kIssueGoods = 40;

// The connection, the stock object and the settings come from the base; this type only adds the
// goods. Warehouse 01 is for the stocktaking and 02 for the issues, so neither benchmark changes
// the stock rows the other one reads.
struct StockBenchDb : issue_bench::StockOutDb {
    StockBenchDb() : StockOutDb(QStringLiteral("stockbench")) {
        conn->execute(QStringLiteral(
            "INSERT INTO Storage (Id, Name) VALUES ('01', '成品仓'), ('02', '原料仓')"));
        // One transaction holds all 40,040 inserts; with a commit per row the seeding would take
        // far longer.
        conn->transact([&] {
            for (int g = 0; g < kCheckGoods; ++g) {
                const QString id = QStringLiteral("P%1").arg(g, 5, 10, QLatin1Char('0'));
                conn->execute(
                    QStringLiteral(
                        "INSERT INTO Goods (Id, Name, Unit, InPrice) VALUES (?, ?, '个', 5)"),
                    {id, QStringLiteral("商品%1").arg(g)});
                // Quantities run from 10 to 16 and prices from 3 to 7, so no row is empty or free
                // of cost. P00009 gets 10 + 2 = 12 pieces at 3 + 4 = 7, a cost sum of 84. The
                // opening figures equal the current ones.
                const double q = 10 + g % 7;
                const double price = 3 + g % 5;
                conn->execute(
                    QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, "
                                   "CostPrice, FirstQty, FirstSum, FirstPrice) VALUES "
                                   "(?, '01', ?, ?, ?, ?, ?, ?)"),
                    {id, q, q * price, price, q, q * price, price});
                if (g < kIssueGoods)
                    conn->execute(
                        QStringLiteral(
                            "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, "
                            "CostPrice, FirstQty, FirstSum, FirstPrice) VALUES "
                            "(?, '02', 1000000, 5000000, 5, 1000000, 5000000, 5)"),
                        {id});
            }
        });
    }
};

StockBenchDb& benchDb() {
    // Built on the first call, not at program start, because the application object in main has to
    // exist first. The benchmarks call this before their timed part, so the seeding is not
    // measured, and they all share the same data.
    static StockBenchDb db;
    return db;
}

// One stocktaking of warehouse 01: fill, count, check, save.
void stocktakeOnce(StockBenchDb& db) {
    erp::db::SqlQuery lines(db.conn.get());
    lines.setSql(QStringLiteral("SELECT * FROM DetailGsC WHERE BillNo = :BillNo"));
    lines.setParam(QStringLiteral("BillNo"), QString());
    lines.open();
    // Stays in force for the whole fill and must be paired with the enableControls after the loop.
    lines.disableControls();
    QSqlQuery q =
        db.conn->select(QStringLiteral("SELECT GoodsId, Quantity, CostPrice FROM QueryStock "
                                       "WHERE StorageNo = ? ORDER BY GoodsId"),
                        {QStringLiteral("01")});
    int item = 0;
    while (q.next()) {
        lines.append();
        lines.fieldByName(QStringLiteral("ItemIndex")).setValue(++item);
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(q.value(0));
        const double book = q.value(1).toDouble();
        const double price = q.value(2).toDouble();
        // The count: one goods in ten is one short.
        const double counted = item % 10 == 0 ? book - 1 : book;
        lines.fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
        lines.fieldByName(QStringLiteral("Quantity1")).setValue(book);
        lines.fieldByName(QStringLiteral("Quantity2")).setValue(counted);
        lines.fieldByName(QStringLiteral("Quantity")).setValue(counted - book);
        lines.fieldByName(QStringLiteral("Price")).setValue(price);
        lines.fieldByName(QStringLiteral("Sums"))
            .setValue(erp::RoundDigits(2, (counted - book) * price));
        lines.post();
    }
    // Ends the SELECT, so that no read cursor stays open on the connection while the save writes.
    q.finish();
    lines.enableControls();
    // The header has to be filled before Validate and Steps, which work from this object.
    StockPosting posting(*db.conn, db.stock, StockKind::Check);
    posting.Header.Dates = db.settings.SysDate;
    posting.Header.StorageId = QStringLiteral("01");
    posting.Header.StorageName = QStringLiteral("成品仓");
    if (const erp::DocRefusal r = posting.Validate(lines, true, QString()))
        std::fprintf(stderr, "refused: %s\n", r.message.toUtf8().constData());
    erp::BillStore store(*db.conn, erp::ReadBillTables(*db.conn, posting.names().module),
                         &db.stock);
    erp::db::SqlQuery master;
    store.Save(true, QString(), master, lines, posting.Steps(store, true));
}

// Carries the measured time out to main; it stays 0 until the benchmark has run.
double& stocktakeSeconds() {
    static double s = 0;
    return s;
}

void BM_StocktakeFillAndSave(benchmark::State& state) {
    StockBenchDb& db = benchDb();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        stocktakeOnce(db);
        stocktakeSeconds() = t.nsecsElapsed() / 1e9;
    }
    state.counters["goods"] = kCheckGoods;
}

// ---- other issues: headless against raw statements

QString issueGoods(int doc, int k) {
    // Steps of 3 modulo 40 give ten different goods within a document: document 5 takes 35, 38,
    // then 41 wrapped to 1, and so on. Both paths call this, so equal document numbers draw on
    // equal goods.
    return QStringLiteral("P%1").arg((doc * 7 + k * 3) % kIssueGoods, 5, 10, QLatin1Char('0'));
}

void issueHeadless(StockBenchDb& db, int doc) {
    erp::db::SqlQuery lines(db.conn.get());
    // The price 6 matches the one written into the raw statements; change both together.
    issue_bench::enterIssueLines(lines, QStringLiteral("DetailOtherOut"), QStringLiteral("02"), 6,
                                 [doc](int k) { return issueGoods(doc, k); });
    StockPosting posting(*db.conn, db.stock, StockKind::OtherOut);
    posting.Header.Dates = db.settings.SysDate;
    posting.Header.TypeText = QStringLiteral("报损");
    if (posting.Validate(lines, true, QString())) std::fprintf(stderr, "issue refused\n");
    // Kept across calls, so the table lookup is paid once and not per document. It holds on to the
    // first caller's connection and stock, which works because every caller passes the one
    // benchDb(). That object is built earlier and so destroyed later than the store.
    static std::unique_ptr<erp::BillStore> store;
    if (!store)
        store = std::make_unique<erp::BillStore>(
            *db.conn, erp::ReadBillTables(*db.conn, posting.names().module), &db.stock);
    erp::db::SqlQuery master;
    store->Save(true, QString(), master, lines, posting.Steps(*store, true));
}

// The same rows with raw prepared statements: master, per line the stock row
// read and written at its cost, the journal row and the line.
void issueRaw(StockBenchDb& db, int doc) {
    Connection& c = *db.conn;
    // The whole document is one transaction, so it costs one commit, not one per statement.
    c.transact([&] {
        const QString no = QStringLiteral("QR%1").arg(doc, 9, 10, QLatin1Char('0'));
        c.execute(
            QStringLiteral("INSERT INTO GoodsOtherOut (BillNo, Dates, TypeOut, Operator, TotalSum) "
                           "VALUES (?, '2026-12-14', '报损', 'bench', 0)"),
            {no});
        for (int k = 0; k < kIssueLines; ++k) {
            const QString g = issueGoods(doc, k);
            // Quantities repeat 1, 2, 3; at the fixed price 6 the third line has a sum of 18.
            const double q = 1 + k % 3;
            const auto [price, cost] = issue_bench::rawStockOut(c, g, QStringLiteral("02"), q);
            c.execute(
                QStringLiteral(
                    "INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, OutQty, "
                    "OutPrice, OutCostSum, Brief, ItemIndex, OutSum) VALUES "
                    "('2026-12-14', ?, '其他出仓', ?, '02', ?, ?, ?, '出货', ?, ?)"),
                {no, g, q, price, cost, k + 1, 6 * q});
            c.execute(
                QStringLiteral(
                    "INSERT INTO DetailOtherOut (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, "
                    "Price, Sums, CostPrice, CostSum) VALUES (?, ?, ?, '02', ?, 6, ?, ?, ?)"),
                {no, k + 1, g, q, 6 * q, price, cost});
        }
    });
}

// Slot 1 is for the raw statements, slot 0 for the headless path.
double& seconds(bool raw) {
    static double s[2] = {0, 0};
    return s[raw ? 1 : 0];
}

// Both benchmarks pass the same count, so that their times can be divided.
constexpr int kIssues = 200;

void BM_OtherIssueRaw(benchmark::State& state) {
    StockBenchDb& db = benchDb();
    // Static, so the numbering is not reset if the function is entered again; the bill number is
    // built from it.
    static int next = 0;
    issue_bench::timeDocuments(state, kIssues, next, seconds(true),
                               [&db](int doc) { issueRaw(db, doc); });
}

void BM_OtherIssueHeadless(benchmark::State& state) {
    StockBenchDb& db = benchDb();
    static int next = 0;
    issue_bench::timeDocuments(state, kIssues, next, seconds(false),
                               [&db](int doc) { issueHeadless(db, doc); });
}

}  // namespace

// One iteration only, since saving the document changes the stock that a second one would start
// from.
BENCHMARK(BM_StocktakeFillAndSave)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OtherIssueRaw)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OtherIssueHeadless)->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Qt needs the application object before it loads a database driver, so this comes before any
    // benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("stocktaking of %d goods, fill and save: %.2f s (limit 5 s) %s\n", kCheckGoods,
                stocktakeSeconds(), stocktakeSeconds() < 5 ? "ok" : "TOO SLOW");
    // The raw time is still 0 if a filter left that benchmark out, and then there is nothing to
    // divide by.
    if (seconds(true) > 0)
        std::printf("other issue, headless / raw statements: %.2f (aim: 2 or less)\n",
                    seconds(false) / seconds(true));
    return 0;
}
