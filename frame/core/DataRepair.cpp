/*
 * Rebuilds the stock rows from the journal, then settles their cost prices. The second pass reads
 * the table afresh, so it works on the quantities and amounts that StkupdateStock wrote in the
 * first. Nothing here opens a transaction.
 */
#include "frame/core/DataRepair.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <cmath>

#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/FigureLimits.h"

namespace erp {

namespace {
double repairDouble(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}
}  // namespace

void StkupdateStock(db::Connection& conn, const QString& goodsId, const QString& storageNo) {
    const QList<QVariantList> journal = conn.rows(
        QStringLiteral("SELECT SUM(COALESCE(InQty, 0) - COALESCE(OutQty, 0)), "
                       "SUM(COALESCE(InCostSum, 0) - COALESCE(OutCostSum, 0)) FROM GsInOutDlt "
                       "WHERE GoodsId = ? AND StorageNo = ?"),
        {goodsId, storageNo});
    // A SUM without GROUP BY returns one row even when no journal row matches. Its NULL becomes 0,
    // and the stock falls back to its opening values.
    const double moved = journal.isEmpty() ? 0.0 : repairDouble(journal.first().value(0));
    const double valued = journal.isEmpty() ? 0.0 : repairDouble(journal.first().value(1));
    // Each row found gets the whole movement of the pair, not a share of it.
    for (const QVariantList& row :
         conn.rows(QStringLiteral("SELECT Id, FirstQty, FirstSum FROM GoodsStock "
                                  "WHERE GoodsId = ? AND StorageNo = ?"),
                   {goodsId, storageNo}))
        // Quantities as sums of a few decimals, amounts with the money columns' four.
        conn.execute(QStringLiteral("UPDATE GoodsStock SET Quantity = ?, CostSum = ? WHERE Id = ?"),
                     {RoundDigits(8, repairDouble(row.value(1)) + moved),
                      RoundDigits(4, repairDouble(row.value(2)) + valued), row.value(0)});
}

void RepairGoodsStock(db::Connection& conn, int priceDecimals,
                      const std::function<void()>& afterFirstPass) {
    // 1. The first row of each goods and storage from its journal; the others go.
    QString goods, storage;
    // Needed because a first row with empty keys would equal the empty starting strings and be
    // deleted as a duplicate.
    bool first = true;
    for (const QVariantList& row :
         conn.rows(QStringLiteral("SELECT Id, GoodsId, StorageNo FROM GoodsStock "
                                  "ORDER BY GoodsId, StorageNo, Id"),
                   {})) {
        const QString g = row.value(1).toString(), s = row.value(2).toString();
        // Relies on the ORDER BY to bring duplicates together; with Id as the last sort key, the
        // lowest Id survives.
        if (!first && g == goods && s == storage) {
            conn.execute(QStringLiteral("DELETE FROM GoodsStock WHERE Id = ?"), {row.value(0)});
            continue;
        }
        first = false;
        goods = g;
        storage = s;
        StkupdateStock(conn, g, s);
    }
    // Calling an empty std::function throws, hence the test.
    if (afterFirstPass) afterFirstPass();

    // 2. Cost prices: a row without quantity takes the last purchase price;
    // every one rounded to the price decimals.
    for (const QVariantList& row :
         conn.rows(QStringLiteral(
                       "SELECT s.Id, s.Quantity, s.CostPrice, g.LastInPrice, s.CostSum "
                       "FROM GoodsStock s LEFT JOIN Goods g ON g.Id = s.GoodsId ORDER BY s.Id"),
                   {})) {
        const double qty = repairDouble(row.value(1));
        const double stored = repairDouble(row.value(2));
        // With two price decimals, a row of quantity 0 and last purchase price 3.456 gets 3.46. A
        // goods without a Goods row has a NULL price from the LEFT JOIN, which gives 0.
        double price = RoundDigits(priceDecimals, qty == 0 ? repairDouble(row.value(3)) : stored);
        // A cost price that is no figure is the value's by the quantity.
        if (!db::FigureFits(price)) {
            // A value of 30 and a quantity of 4 give 7.5.
            const double value = repairDouble(row.value(4));
            price = qty != 0 && db::FigureFits(value / qty)
                        ? RoundDigits(priceDecimals, value / qty)
                        : 0.0;
        }
        // NULL reads as 0 and would look equal to a price of 0, so it is tested apart and gets
        // written.
        if (std::fabs(price - stored) < 1e-12 && !row.value(2).isNull()) continue;
        conn.execute(QStringLiteral("UPDATE GoodsStock SET CostPrice = ? WHERE Id = ?"),
                     {price, row.value(0)});
    }
}

}  // namespace erp
