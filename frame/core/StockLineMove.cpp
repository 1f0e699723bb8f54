/*
 * Turns one line of a stock document into a stock posting and its journal row. ReadLineMove
 * collects the line's values and looks up names it lacks; PostStockLineMove posts them, either at
 * the cost the stock object finds or at one kept from before, and returns the cost used. The field
 * helpers accept an absent or null field, reading it as zero or empty text.
 */
#include "frame/core/StockLineMove.h"

#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace erp {

double LineNumber(const db::DataSet& line, const char* name) {
    const db::Field* f = line.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

QString LineText(const db::DataSet& line, const char* name) {
    const db::Field* f = line.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// A line without this column is left as it is, with no error.
void SetLineValue(db::DataSet& line, const QString& name, const QVariant& value) {
    if (db::Field* f = line.findField(name)) f->setValue(value);
}

void SetLineValue(db::DataSet& line, const char* name, const QVariant& value) {
    SetLineValue(line, QString::fromLatin1(name), value);
}

QString LineRowName(db::Connection& conn, const db::DataSet& line, const char* nameColumn,
                    const char* table, const QString& id) {
    const QString name = LineText(line, nameColumn);
    // The table is asked only when the line has an id but no name.
    if (!name.isEmpty() || id.isEmpty()) return name;
    return conn
        .scalar(QStringLiteral("SELECT Name FROM %1 WHERE Id = ?").arg(QLatin1String(table)), {id})
        .toString()
        .trimmed();
}

StockLineMove ReadLineMove(db::Connection& conn, const db::DataSet& line, StockMove move) {
    StockLineMove m;
    m.move = move;
    m.goods = LineText(line, "GoodsId");
    m.storage = LineText(line, "StorageNo");
    m.quantity = LineNumber(line, "Quantity");
    m.sums = LineNumber(line, "Sums");
    m.goodsName = LineRowName(conn, line, "GoodsName", "Goods", m.goods);
    m.storageName = LineRowName(conn, line, "StorageName", "Storage", m.storage);
    return m;
}

StockLineCost PostStockLineMove(TVQExportStock& stock, const StockLineMove& m,
                                const StockLineEntry& entry, double keptCost) {
    const PostingSettings rt = stock.settings();
    const bool in = m.move == StockMove::In;
    StockLineCost c;
    // A kept cost of 0 stands for none kept.
    if (keptCost == 0) {
        double current = 0;
        c.costSum = stock.PostAtCost(m.move, m.goods, m.storage, m.quantity, m.sums, &current);
        // An incoming line gets its unit cost from the posted sum, such as 100 / 3 = 33.33 at two
        // decimals; an outgoing one takes the price PostAtCost hands back. The quantity is a
        // divisor here and in the journal, so it must not be zero.
        c.costPrice = in ? RoundDigits(rt.PriceDeci, c.costSum / m.quantity) : current;
    } else {
        c.costPrice = keptCost;
        c.costSum = RoundDigits(rt.SumDeci, m.quantity * keptCost);
        stock.PostAtAmount(m.move, m.goods, m.storage, m.quantity, c.costSum);
    }
    const QString brief = entry.briefHead + QStringLiteral("【") + m.goodsName +
                          (in ? QStringLiteral("】 仓库:") : QStringLiteral("】仓库:")) +
                          m.storageName + QStringLiteral(":") + entry.clerkName;
    // The journal's price is worked out again from the rounded sum and can differ from costPrice:
    // 2 at a kept 0.333 gives 0.67 at two decimals, hence a price of 0.335.
    stock.WriteStockJournal({.move = m.move,
                             .opType = entry.opType,
                             .dates = entry.dates,
                             .billNo = entry.billNo,
                             .goodsId = m.goods,
                             .storageNo = m.storage,
                             .quantity = m.quantity,
                             .price = RoundDigits(rt.PriceDeci, c.costSum / m.quantity),
                             .costSum = c.costSum,
                             .brief = brief,
                             .itemIndex = entry.item,
                             .sum = m.sums});
    return c;
}

}  // namespace erp
