// Saving goods documents through the document base's save (BillStore: number,
// master row, month guard, stock locks, one INSERT per line) and the posting
// component, against writing exactly the same rows with raw prepared
// statements, in one run: N documents of K lines per iteration, receipts at a
// known amount and issues at cost alternating, each document one transaction.
// The month guard's share of a save is measured in the same run: the N
// guard checks a save makes (two years of closed months on record), in one
// transaction, against the N saves. So is the share of the save key a
// window's new document is saved under (the look-up before the save, the
// claim and the age limit inside it): the N saves keyed, against the same
// saves without a key. SQLite always; PostgreSQL as well when
// ERP_TEST_PG_HOST names a server.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "bench/PostingBench.h"
#include "frame/core/BillStore.h"
#include "frame/core/ExportStock.h"
#include "frame/core/MonthGuard.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "schema/Schema.h"

namespace {
using posting_bench::kGoods;
using posting_bench::kStorages;

void addBenchMetadata(erp::db::Connection& conn) {
    conn.execute(
        QStringLiteral("INSERT INTO ModuleTable (ModuleCode, TableCode, "
                       "IsMaster) VALUES ('FrmBench', 'BenchBill', 1), "
                       "('FrmBench', 'BenchBillDlt', 0)"));
    conn.execute(
        QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, "
                       "IsKey) VALUES ('BenchBill', 'BillNo', 1)"));
    // Stock enough for every issue of the run, so that the save's stock check
    // runs on each document and never refuses one.
    for (int g = 0; g < kGoods; ++g)
        for (int s = 1; s <= kStorages; ++s)
            conn.execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, "
                                        "CostPrice) VALUES (?, ?, 1000000000, 10)"),
                         {QStringLiteral("G%1").arg(g, 3, 10, QLatin1Char('0')),
                          QStringLiteral("S%1").arg(s)});
    // Two closed years before the documents' months: the guard's lookup has rows to pass.
    for (int y = 2025; y <= 2026; ++y)
        for (int m = 1; m <= 12; ++m)
            conn.execute(QStringLiteral("INSERT INTO MonStat (Years, Months) VALUES (?, ?)"),
                         {y, m});
}

// The best time of one iteration of each run, in ms, for the guard's share.
double gBestBase = 0, gBestRaw = 0, gBestGuard = 0;
void keepBest(double& best, double ms) {
    if (best == 0 || ms < best) best = ms;
}

}  // namespace

namespace posting_bench {
const Config& benchConfig() {
    static const Config config{"billsave", true, addBenchMetadata};
    return config;
}
}  // namespace posting_bench

using namespace posting_bench;

namespace {

// The lines of each document as a form holds them: a line query opened on no
// stored document, with the lines appended to its cache.
struct FormLines {
    std::vector<std::unique_ptr<erp::db::SqlQuery>> docs;
    explicit FormLines(Connection& c) {
        for (int d = 0; d < kDocuments; ++d) {
            auto q = std::make_unique<erp::db::SqlQuery>(&c);
            q->setSql(QStringLiteral("SELECT * FROM BenchBillDlt WHERE BillNo = :BillNo"));
            q->setParam(QStringLiteral("BillNo"), QString());
            q->open();
            int item = 0;
            for (const Line& l : documentLines(d)) {
                q->append();
                q->fieldByName(QStringLiteral("ItemIndex")).setValue(++item);
                q->fieldByName(QStringLiteral("GoodsId")).setValue(l.goods);
                q->fieldByName(QStringLiteral("StorageNo")).setValue(l.storage);
                q->fieldByName(QStringLiteral("Quantity")).setValue(l.quantity);
                q->fieldByName(QStringLiteral("Sums")).setValue(l.amount);
                q->post();
            }
            docs.push_back(std::move(q));
        }
    }
};

// Through the document base's save and the posting component, as a form does.
void saveThroughBase(erp::BillStore& store, erp::TVQExportStock& stock,
                     erp::db::SqlQuery& masterRow, erp::db::SqlQuery& lines, int doc,
                     const QDate& day, bool keyed = false) {
    using erp::db::DataSet;
    erp::BillSteps steps;
    if (keyed) {
        // As a window saves a new document: its key looked up first.
        steps.SaveKey = erp::NewSaveKey();
        if (!store.SavedUnder(steps.SaveKey).isEmpty()) std::abort();
    }
    QString no;
    steps.SaveMaster = [&](erp::db::SqlQuery& row) {
        no = row.fieldByName(QStringLiteral("BillNo")).asString();
        row.fieldByName(QStringLiteral("Dates")).setValue(day);
        row.fieldByName(QStringLiteral("Operator")).setValue(QStringLiteral("bench"));
    };
    steps.PostLine = [&](DataSet& line) {
        const QString goods = line.fieldByName(QStringLiteral("GoodsId")).asString();
        const QString storage = line.fieldByName(QStringLiteral("StorageNo")).asString();
        const double q = line.fieldByName(QStringLiteral("Quantity")).asFloat();
        const double a = line.fieldByName(QStringLiteral("Sums")).asFloat();
        const int item = int(line.fieldByName(QStringLiteral("ItemIndex")).asInteger());
        double costPrice, costSum;
        if (doc % 2 == 0) {
            stock.PostAtAmount(erp::StockMove::In, goods, storage, q, a);
            costPrice = a / q;
            costSum = a;
            stock.WriteStockJournal({.move = erp::StockMove::In,
                                     .opType = QStringLiteral("进货入仓"),
                                     .dates = day,
                                     .billNo = no,
                                     .goodsId = goods,
                                     .storageNo = storage,
                                     .quantity = q,
                                     .price = costPrice,
                                     .costSum = costSum,
                                     .itemIndex = item,
                                     .sum = a});
        } else {
            costSum = stock.PostAtCost(erp::StockMove::Out, goods, storage, q, 0, &costPrice);
            stock.WriteStockJournal({.move = erp::StockMove::Out,
                                     .opType = QStringLiteral("销售出仓"),
                                     .dates = day,
                                     .billNo = no,
                                     .goodsId = goods,
                                     .storageNo = storage,
                                     .quantity = q,
                                     .price = costPrice,
                                     .costSum = costSum,
                                     .itemIndex = item,
                                     .sum = a});
        }
        line.fieldByName(QStringLiteral("CostPrice")).setValue(costPrice);
        line.fieldByName(QStringLiteral("CostSum")).setValue(costSum);
    };
    store.Save(true, {}, masterRow, lines, steps, day);
}

// Each iteration saves N documents on a business date of its own (at most
// 999 documents of a kind per day).
void BM_BillSaveBase(benchmark::State& state, Engine engine) {
    BenchDb& db = benchDb(engine);
    erp::TVQExportStock stock(db.conn.get(), QStringLiteral("GoodsStock"));
    stock.setSettingsSource(erp::PostingSettingsFromRuntime);
    erp::BillStore store(*db.conn, erp::ReadBillTables(*db.conn, QStringLiteral("FrmBench")),
                         &stock);
    erp::db::SqlQuery masterRow;
    FormLines lines(*db.conn);
    QDate day(2027, 1, 1);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int d = 0; d < kDocuments; ++d)
            saveThroughBase(store, stock, masterRow, *lines.docs[size_t(d)], d, day);
        if (engine == Engine::SQLite) keepBest(gBestBase, t.nsecsElapsed() / 1e6);
        day = day.addDays(1);
    }
    state.SetItemsProcessed(state.iterations() * kDocuments);
}

// Keyed and unkeyed saves alternate (days after the
// base's), so that the machine's load falls on both alike; each kind's time
// is summed over the run.
double gKeyedMs = 0, gUnkeyedMs = 0;
void BM_SaveKeyed(benchmark::State& state, Engine engine) {
    BenchDb& db = benchDb(engine);
    erp::TVQExportStock stock(db.conn.get(), QStringLiteral("GoodsStock"));
    stock.setSettingsSource(erp::PostingSettingsFromRuntime);
    erp::BillStore store(*db.conn, erp::ReadBillTables(*db.conn, QStringLiteral("FrmBench")),
                         &stock);
    erp::db::SqlQuery masterRow;
    FormLines lines(*db.conn);
    QDate day(2029, 1, 1);
    for (auto _ : state) {
        for (int d = 0; d < kDocuments; ++d) {
            // Pairs of a receipt and an issue, keyed and not by turns.
            const bool keyed = (d / 2) % 2 == 0;
            QElapsedTimer t;
            t.start();
            saveThroughBase(store, stock, masterRow, *lines.docs[size_t(d)], d, day, keyed);
            (keyed ? gKeyedMs : gUnkeyedMs) += t.nsecsElapsed() / 1e6;
        }
        day = day.addDays(1);
    }
    state.SetItemsProcessed(state.iterations() * kDocuments);
}

void BM_BillSaveRaw(benchmark::State& state, Engine engine) {
    BenchDb& db = benchDb(engine);
    RawStatements statements(*db.conn);
    QDate day(2027, 1, 1);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int d = 0; d < kDocuments; ++d) saveRaw(statements, d, day);
        if (engine == Engine::SQLite) keepBest(gBestRaw, t.nsecsElapsed() / 1e6);
        day = day.addDays(1);
    }
    state.SetItemsProcessed(state.iterations() * kDocuments);
}

// The guard checks of N saves: what a save without the guard would not do.
void BM_MonthGuard(benchmark::State& state, Engine engine) {
    BenchDb& db = benchDb(engine);
    const QDate day(2027, 1, 1);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        db.conn->transact([&] {
            for (int d = 0; d < kDocuments; ++d)
                erp::GuardMonth(*db.conn, erp::MonthWrite::New, QDate(), day);
        });
        keepBest(gBestGuard, t.nsecsElapsed() / 1e6);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    erp::Rt().QuantDeci = 2;
    erp::Rt().PriceDeci = 2;
    erp::Rt().SumDeci = 2;
    erp::Rt().SysDate = QDate(2027, 1, 1);
    // The guard's share is read on SQLite only. The name carries no engine, so
    // that the base/raw ratio lines leave this run out.
    benchmark::RegisterBenchmark("BM_MonthGuard", BM_MonthGuard, Engine::SQLite)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SaveKeyed", BM_SaveKeyed, Engine::SQLite)
        ->Unit(benchmark::kMillisecond);
    const int rc = runAgainstRaw(argc, argv, "BM_BillSaveRaw", BM_BillSaveRaw, "BM_BillSaveBase",
                                 BM_BillSaveBase, "base");
    if (gBestBase > 0 && gBestRaw > 0)
        std::printf(
            "month guard, SQLite: %.3f ms per %d saves = %.2f %% of a guarded save; "
            "ratio base/raw with the guard %.2f, without %.2f\n",
            gBestGuard, kDocuments, 100 * gBestGuard / gBestBase, gBestBase / gBestRaw,
            (gBestBase - gBestGuard) / gBestRaw);
    if (gUnkeyedMs > 0)
        std::printf(
            "save key, SQLite: keyed saves took %+.2f %% of the time of the unkeyed "
            "saves they alternated with (%.1f ms against %.1f ms)\n",
            100 * (gKeyedMs / gUnkeyedMs - 1), gKeyedMs, gUnkeyedMs);
    return rc;
}
