// The stock views of the trade and stock queries, and the indexes that the
// query windows' conditions need so that a line list by period, partner or
// goods searches an index instead of reading every line.

#include "schema/Schema.h"

namespace erp::schema {

namespace {

// The stock expressed in whole second units and the rest in the base unit
// (`q` the quantity, `r` the goods' rate); without a rate everything stays in
// the base unit. Whole units are counted towards zero.
QString qvWholeUnits(const QString& q, const QString& r) {
    return QStringLiteral(
               "CASE WHEN COALESCE(%2, 0) > 0 THEN (CASE WHEN %1 >= 0 THEN FLOOR(%1 / %2) "
               "ELSE -FLOOR(-%1 / %2) END) ELSE 0 END")
        .arg(q, r);
}

QString qvRestUnits(const QString& q, const QString& r) {
    return QStringLiteral("CASE WHEN COALESCE(%2, 0) > 0 THEN %1 - (%3) * %2 ELSE %1 END")
        .arg(q, r, qvWholeUnits(q, r));
}

// The goods' reference prices and descriptive columns, as both stock views show them.
const QString kQvGoodsColumns = QStringLiteral(
    "g.Name AS GoodsName, g.Unit, g.Model, g.Standard, g.Factory, g.Barcode, g.SortCode, "
    "g.Unit1, g.QtyRate, g.Supplier, c.Name AS SupplierName, g.InPrice, g.SinglePrice, "
    "g.BatchPrice, g.LastInPrice, g.SalePrice1, g.SalePrice2");

}  // namespace

void addQueryViews(Schema& s) {
    // One row per goods and warehouse of GoodsStock (empty rows too: the
    // stock window deletes them), with the goods' prices, minimum stock,
    // short code and category name, a tick column for the pickers, and the
    // one definition of the stock after the open orders (OrdQty) and of the
    // shortage (OverQty) that the stock queries and the shortage list read.
    s.view(QStringLiteral("QueryStock"),
           QStringLiteral(
               "SELECT st.GoodsId, st.StorageNo, w.Name AS StorageName, %1, "
               "g.Package, g.Positions, g.MinQuantity, g.MaxQuantity, st.Quantity, st.CostPrice, "
               "st.CostSum, st.OrdInQty, st.OrdOutQty, %2 AS QtyUnit, %3 AS QtyLing, "
               "0 AS IsSelect, g.Id1, gs.SortName, "
               // the stock once the open orders are carried out, and
               // what is then missing to the minimum stock
               "COALESCE(st.Quantity, 0) + COALESCE(st.OrdInQty, 0) - "
               "COALESCE(st.OrdOutQty, 0) AS OrdQty, "
               "COALESCE(g.MinQuantity, 0) - COALESCE(st.Quantity, 0) - "
               "COALESCE(st.OrdInQty, 0) + COALESCE(st.OrdOutQty, 0) AS OverQty "
               "FROM GoodsStock st JOIN Goods g ON g.Id = st.GoodsId "
               "LEFT JOIN Storage w ON w.Id = st.StorageNo "
               "LEFT JOIN Client c ON c.Id = g.Supplier "
               "LEFT JOIN GoodsSort gs ON gs.sKey = g.SortCode")
               .arg(kQvGoodsColumns,
                    qvWholeUnits(QStringLiteral("st.Quantity"), QStringLiteral("g.QtyRate")),
                    qvRestUnits(QStringLiteral("st.Quantity"), QStringLiteral("g.QtyRate"))));
    // One row per goods: its stock over all warehouses.
    s.view(QStringLiteral("QueryStockZ"),
           QStringLiteral("SELECT st.GoodsId, %1, st.Quantity, st.CostSum, %2 AS QtyUnit, "
                          "%3 AS QtyLing FROM (SELECT GoodsId, SUM(Quantity) AS Quantity, "
                          "SUM(CostSum) AS CostSum FROM GoodsStock GROUP BY GoodsId) st "
                          "JOIN Goods g ON g.Id = st.GoodsId "
                          "LEFT JOIN Client c ON c.Id = g.Supplier")
               .arg(kQvGoodsColumns,
                    qvWholeUnits(QStringLiteral("st.Quantity"), QStringLiteral("g.QtyRate")),
                    qvRestUnits(QStringLiteral("st.Quantity"), QStringLiteral("g.QtyRate"))));

    // A partner's documents of a period: one index search on the master.
    s.table(QStringLiteral("GoodsOut")).index({QStringLiteral("Client"), QStringLiteral("Dates")});
    s.table(QStringLiteral("GoodsIn")).index({QStringLiteral("Supplier"), QStringLiteral("Dates")});
    s.table(QStringLiteral("GoodsOutOrder"))
        .index({QStringLiteral("Client"), QStringLiteral("Dates")});
    s.table(QStringLiteral("GoodsInOrder"))
        .index({QStringLiteral("Supplier"), QStringLiteral("Dates")});
    // A goods' lines of a period: the line index on the goods, then the master.
    s.table(QStringLiteral("GsInOutDlt"))
        .index({QStringLiteral("GoodsId"), QStringLiteral("Dates")});
    s.table(QStringLiteral("FundGetPayDlt"))
        .index({QStringLiteral("AccountNo"), QStringLiteral("Dates")});
}

}  // namespace erp::schema
