#pragma once

// What the issue benchmarks share: an SQLite account set with the stock
// object the headless posting writes through, the lines of a ten-line issue
// as the window enters them, the baseline's stock row taken out at its cost
// with raw statements, and the timing of a round of documents.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>

#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "schema/Schema.h"

namespace issue_bench {

using erp::db::Connection;

constexpr int kIssueLines = 10;

// An SQLite account set in a folder of its own ("<name>.db"), the business
// date 2026-12-14 and the user "bench" in the stock object's settings.
struct StockOutDb {
    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;
    erp::TVQExportStock stock;
    erp::PostingSettings settings;
    explicit StockOutDb(const QString& name) {
        erp::db::ConnectionSettings s;
        s.database = dir.filePath(name + QStringLiteral(".db"));
        conn = Connection::open(s);
        erp::schema::Schema::accountSet().create(*conn);
        settings.SysDate = QDate(2026, 12, 14);
        settings.UseName = QStringLiteral("bench");
        stock.setConnection(conn.get());
        stock.setTableName(QStringLiteral("GoodsStock"));
        stock.setSettings(settings);
    }
};

// Opens `lines` on the empty document of `detailTable` and enters ten lines
// from `storage`: line k of goods goodsOf(k), 1 + k % 3 at `price`, no cost.
inline void enterIssueLines(erp::db::SqlQuery& lines, const QString& detailTable,
                            const QString& storage, double price,
                            const std::function<QString(int)>& goodsOf) {
    lines.setSql(QStringLiteral("SELECT * FROM %1 WHERE BillNo = :BillNo").arg(detailTable));
    lines.setParam(QStringLiteral("BillNo"), QString());
    lines.open();
    for (int k = 0; k < kIssueLines; ++k) {
        lines.append();
        lines.fieldByName(QStringLiteral("ItemIndex")).setValue(k + 1);
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(goodsOf(k));
        lines.fieldByName(QStringLiteral("StorageNo")).setValue(storage);
        lines.fieldByName(QStringLiteral("Quantity")).setValue(1 + k % 3);
        lines.fieldByName(QStringLiteral("Price")).setValue(price);
        lines.fieldByName(QStringLiteral("Sums")).setValue(price * (1 + k % 3));
        lines.fieldByName(QStringLiteral("CostPrice")).setValue(0);
        lines.post();
    }
}

// The baseline's stock out: the stock row of `goods` in `storage` read and
// written less `quantity` at its cost price; the price and the cost it took.
struct StockOut {
    double price, cost;
};
inline StockOut rawStockOut(Connection& c, const QString& goods, const QString& storage,
                            double quantity) {
    QSqlQuery s = c.select(QStringLiteral("SELECT Id, Quantity, CostSum, CostPrice FROM "
                                          "GoodsStock WHERE GoodsId = ? AND StorageNo = ?"),
                           {goods, storage});
    s.next();
    const qint64 id = s.value(0).toLongLong();
    const double price = s.value(3).toDouble();
    const double cost = erp::RoundDigits(2, quantity * price);
    const double qty = s.value(1).toDouble() - quantity;
    const double sum = s.value(2).toDouble() - cost;
    s.finish();
    c.execute(QStringLiteral("UPDATE GoodsStock SET Quantity = ?, CostSum = ? WHERE Id = ?"),
              {qty, sum, id});
    return {price, cost};
}

// Saves `count` documents a round through save(n), n numbering on from where
// the last round left off (`next`), and adds each round's seconds to `seconds`.
inline void timeDocuments(benchmark::State& state, int count, int& next, double& seconds,
                          const std::function<void(int)>& save) {
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int d = 0; d < count; ++d) save(next++);
        seconds += t.nsecsElapsed() / 1e9;
    }
    state.SetItemsProcessed(int64_t(count) * state.iterations());
}

}  // namespace issue_bench
