// Saving goods documents through the number allocator and the posting
// component against writing exactly the same rows with raw prepared
// statements, in one run: N documents of K lines per iteration, receipts at a
// known amount and issues at cost alternating, each document one transaction.
// SQLite always; PostgreSQL as well when ERP_TEST_PG_HOST names a server.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "bench/PostingBench.h"
#include "frame/core/BillNumber.h"
#include "frame/core/ExportStock.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "schema/Schema.h"

namespace posting_bench {
// Measures what the number allocator and stock component add to saving a goods document, compared
// with prepared statements given the same document indexes and dates. The document index decides
// everything: even ones are receipts, odd ones are issues, and documentLines supplies their lines.
// Both benchmarks save kDocuments per iteration and then move to the next day. The shared bench
// support supplies the database, the raw writer and the final comparison, and takes this program's
// settings from the function below.
const Config& benchConfig() {
    // Static, so the returned reference stays valid after the call.
    static const Config config{"posting", false, nullptr};
    return config;
}
}  // namespace posting_bench

using namespace posting_bench;

namespace {

// Through the allocator and the posting component, as a document save does.
void saveThroughLayer(Connection& c, erp::TVQExportStock& stock, int doc, const QDate& day) {
    const QList<Line> lines = documentLines(doc);
    c.transact([&] {
        const QString no =
            erp::AllocateBillNo(c, QStringLiteral("BenchBill"), QStringLiteral("BillNo"), day);
        c.execute(
            QStringLiteral("INSERT INTO BenchBill (BillNo, Dates, Operator) VALUES (?, ?, ?)"),
            {no, day, QStringLiteral("bench")});
        // The stock keys of all lines are gathered first and locked in one call, before the first
        // posting changes a row.
        QList<QPair<QString, QString>> keys;
        for (const Line& l : lines) keys << qMakePair(l.goods, l.storage);
        stock.LockStockRows(keys);
        // Raised before use, so lines count from 1; the journal entry and the detail row of a line
        // carry the same index.
        int item = 0;
        for (const Line& l : lines) {
            ++item;
            // Both branches must set these two, because the detail insert after them stores the
            // values for receipts and issues alike.
            double costPrice, costSum;
            if (doc % 2 == 0) {
                stock.PostAtAmount(erp::StockMove::In, l.goods, l.storage, l.quantity, l.amount);
                // A receipt's cost is its known amount, so the unit price is derived from it: 4
                // pieces for 50 give 12.5. The quantity must not be zero.
                costPrice = l.amount / l.quantity;
                costSum = l.amount;
                stock.WriteStockJournal({.move = erp::StockMove::In,
                                         .opType = QStringLiteral("进货入仓"),
                                         .dates = day,
                                         .billNo = no,
                                         .goodsId = l.goods,
                                         .storageNo = l.storage,
                                         .quantity = l.quantity,
                                         .price = costPrice,
                                         .costSum = costSum,
                                         .itemIndex = item,
                                         .sum = l.amount});
            } else {
                // An issue's cost is not known beforehand: the posting returns it, and the unit
                // price is read from the stock row afterwards. The journal's cost sum therefore
                // comes from stock, while its sum is still the line's own amount; on a receipt the
                // two are equal.
                costSum = stock.PostAtCost(erp::StockMove::Out, l.goods, l.storage, l.quantity);
                costPrice = stock.CurrentCostPrice(l.goods, l.storage);
                stock.WriteStockJournal({.move = erp::StockMove::Out,
                                         .opType = QStringLiteral("销售出仓"),
                                         .dates = day,
                                         .billNo = no,
                                         .goodsId = l.goods,
                                         .storageNo = l.storage,
                                         .quantity = l.quantity,
                                         .price = costPrice,
                                         .costSum = costSum,
                                         .itemIndex = item,
                                         .sum = l.amount});
            }
            c.execute(
                QStringLiteral("INSERT INTO BenchBillDlt (BillNo, ItemIndex, GoodsId, StorageNo, "
                               "Quantity, CostPrice, CostSum) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {no, item, l.goods, l.storage, l.quantity, costPrice, costSum});
        }
    });
}

// Each iteration saves N documents on a business date of its own (at most
// 999 documents of a kind per day).
void BM_PostingLayer(benchmark::State& state, Engine engine) {
    BenchDb& db = benchDb(engine);
    // Created before the loop, so its setup is not timed and one component serves all iterations.
    erp::TVQExportStock stock(db.conn.get(), QStringLiteral("GoodsStock"));
    stock.setSettingsSource(erp::PostingSettingsFromRuntime);
    QDate day(2027, 1, 1);
    for (auto _ : state) {
        for (int d = 0; d < kDocuments; ++d) saveThroughLayer(*db.conn, stock, d, day);
        day = day.addDays(1);
    }
    // Counts documents, not lines, so the reported rate is documents per second.
    state.SetItemsProcessed(state.iterations() * kDocuments);
}

void BM_PostingRaw(benchmark::State& state, Engine engine) {
    BenchDb& db = benchDb(engine);
    // The statements are built once outside the timed loop and reused for every document, so the
    // baseline's time does not include preparing them.
    RawStatements statements(*db.conn);
    QDate day(2027, 1, 1);
    for (auto _ : state) {
        // Passes the same index and day as the layer benchmark does, which keeps the two workloads
        // comparable.
        for (int d = 0; d < kDocuments; ++d) saveRaw(statements, d, day);
        day = day.addDays(1);
    }
    state.SetItemsProcessed(state.iterations() * kDocuments);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The decimals for quantities, prices and sums are set before any benchmark runs, since the
    // posting component gets its settings from the runtime state.
    erp::Rt().QuantDeci = 2;
    erp::Rt().PriceDeci = 2;
    erp::Rt().SumDeci = 2;
    return runAgainstRaw(argc, argv, "BM_PostingRaw", BM_PostingRaw, "BM_PostingLayer",
                         BM_PostingLayer, "layer");
}
