#include "frame/core/DataRepair.h"

#include <QSqlQuery>
#include <cmath>

#include "frame/core/BookCheck.h"
#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/FigureLimits.h"

namespace erp {

QStringList RepairStockAndBalances(db::Connection& conn, int priceDecimals) {
    return conn.transact([&] {
        QStringList changed;
        for (const BookDifference& d : CheckStockAndBalances(conn)) {
            changed << d.text();
            // A bad figure is rewritten from its journal by its own
            // difference; one of the journal itself is only reported.
            if (d.badFigure || !db::FigureFits(d.fromJournal)) continue;
            if (d.table == QLatin1String("AccountSet")) {
                if (d.rowMissing)
                    conn.execute(QStringLiteral("INSERT INTO AccountSet (Id, Name, FirstSum, "
                                                "BalanceSum) VALUES (?, ?, 0, ?)"),
                                 {d.accountNo, d.accountNo, d.fromJournal});
                else
                    conn.execute(
                        QStringLiteral("UPDATE AccountSet SET BalanceSum = ? WHERE Id = ?"),
                        {d.fromJournal, d.accountNo});
                continue;
            }
            const QVariantList key{d.goodsId, d.storageNo};
            if (d.rowMissing &&
                !conn.scalar(QStringLiteral("SELECT 1 FROM GoodsStock WHERE GoodsId = ? AND "
                                            "StorageNo = ?"),
                             key)
                     .isValid())
                conn.execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo) "
                                            "VALUES (?, ?)"),
                             key);
            conn.execute(
                QStringLiteral("UPDATE GoodsStock SET %1 = ? WHERE GoodsId = ? AND "
                               "StorageNo = ?")
                    .arg(d.column == QLatin1String("Quantity") ? QStringLiteral("Quantity")
                                                               : QStringLiteral("CostSum")),
                {d.fromJournal, d.goodsId, d.storageNo});
        }
        // Cost prices rounded to the price decimals; a row without quantity
        // takes the goods' last purchase price.
        QSqlQuery q = conn.select(QStringLiteral(
            "SELECT s.Id, s.Quantity, s.CostSum, s.CostPrice, g.LastInPrice FROM GoodsStock s "
            "LEFT JOIN Goods g ON g.Id = s.GoodsId ORDER BY s.GoodsId, s.StorageNo"));
        while (q.next()) {
            const double qty = q.value(1).toDouble();
            const double stored = q.value(3).toDouble();
            double price =
                RoundDigits(priceDecimals, qty != 0 ? stored : q.value(4).toDouble());
            // A cost price that is no figure is the value's by the quantity.
            if (!db::FigureFits(price)) {
                const double value = q.value(2).toDouble();
                price = qty != 0 && db::FigureFits(value / qty)
                            ? RoundDigits(priceDecimals, value / qty)
                            : 0.0;
            }
            if (std::fabs(price - stored) < 1e-9) continue;
            conn.execute(QStringLiteral("UPDATE GoodsStock SET CostPrice = ? WHERE Id = ?"),
                         {price, q.value(0)});
        }
        return changed;
    });
}

}  // namespace erp
