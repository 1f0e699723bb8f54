/*
 * Builds the SQL that offers demand to plan: open sales orders, the open lines of one order, and
 * production plan lines. Nothing is executed here; a statement carries its text and the named
 * parameters to bind. Each optional filter appends its condition and its parameters together,
 * since a placeholder without its value would fail. MrpOrderLinesSql returns text alone, so its
 * caller binds :BillNo.
 */
#include "production/core/MrpSources.h"

#include "frame/core/Formats.h"

namespace erp::production {

namespace {

// The name is passed without the colon it has in the SQL.
void addParam(ProdStatement& st, const char* name, const QString& value) {
    st.params << std::pair{QString::fromLatin1(name), QVariant(value)};
}

// A LIKE pattern that finds `text` anywhere, its wildcards taken literally.
QString containsPattern(const QString& text) {
    QString escaped = text;
    // The backslash goes first; done later, it would double the ones just added before % and _.
    // The text 5%_a becomes %5\%\_a%, which works only with ESCAPE '\' in the query.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

}  // namespace

ProdStatement MrpOrderListStatement(const MrpOrderFilter& f) {
    ProdStatement st;
    // Both dates are inclusive. The quantity test acts on lines before grouping, so an order's
    // Sums covers its open lines only, and an order without any is not listed.
    QString where = QStringLiteral(
        " WHERE Dates >= :DateFrom AND Dates <= :DateTo AND Quantity > BeQuantity AND "
        "COALESCE(ChongNo, '') = ''");
    addParam(st, "DateFrom", DateText(f.from));
    addParam(st, "DateTo", DateText(f.to));
    // Either value may match the code; an empty filter adds no condition.
    if (!f.client.isEmpty()) {
        where += QStringLiteral(" AND (Client = :ClientHint OR Client = :Client)");
        addParam(st, "ClientHint", f.clientHint);
        addParam(st, "Client", f.client);
    }
    if (!f.goods.isEmpty()) {
        where += QStringLiteral(" AND (GoodsId = :GoodsHint OR GoodsId = :Goods)");
        addParam(st, "GoodsHint", f.goodsHint);
        addParam(st, "Goods", f.goods);
    }
    st.sql = QStringLiteral(
                 "SELECT BillNo, Dates, GiveDate, GivePlace, OriginalNo, ClientName, "
                 "OperationerName, SUM(Sums) AS Sums FROM QueryOutOrder") +
             where +
             QStringLiteral(
                 " GROUP BY BillNo, Dates, GiveDate, GivePlace, OriginalNo, ClientName, "
                 "OperationerName ORDER BY BillNo");
    return st;
}

QString MrpOrderLinesSql() {
    // The LEFT JOIN keeps lines whose goods is not stored, with NULL planning columns. Notqty is
    // the open rest: 10 ordered with BeQuantity 4 gives 6.
    return QStringLiteral(
        "SELECT 0 AS isSelect, q.GoodsId, q.GoodsName, q.Unit, q.Standard, q.Model, q.Quantity, "
        "q.Price, q.Rebate, q.TaxRate, q.Sums, q.StorageNo, q.StorageName, "
        "q.Quantity - q.BeQuantity AS Notqty, q.Unit1, q.QtyRate, q.QtyUnit, q.Factory, "
        "g.OrdInDay, g.GoodsProp, g.MinQuantity FROM QueryOutOrder q "
        "LEFT JOIN Goods g ON g.Id = q.GoodsId "
        "WHERE q.BillNo = :BillNo AND q.Quantity > q.BeQuantity ORDER BY q.Itemindex, q.Id");
}

ProdStatement MrpPlanLineStatement(const PickerFilter& f) {
    ProdStatement st;
    // Unlike the order list, lines are not filtered by BeQuantity; it is returned as a column
    // instead.
    QString where = QStringLiteral(" WHERE p.Dates >= :DateFrom AND p.Dates <= :DateTo");
    addParam(st, "DateFrom", DateText(f.from));
    addParam(st, "DateTo", DateText(f.to));
    if (!f.department.isEmpty()) {
        where += QStringLiteral(" AND p.Department = :Department");
        addParam(st, "Department", f.department);
    }
    // The brackets keep the OR from undoing the date limits. A line without stored goods has a
    // NULL name and is found by code only.
    if (!f.product.isEmpty()) {
        where += QStringLiteral(
            " AND (d.GoodsId = :GoodsHint OR d.GoodsId = :Goods OR g.Name LIKE :GoodsName "
            "ESCAPE '\\')");
        addParam(st, "GoodsHint", f.productHint);
        addParam(st, "Goods", f.product);
        addParam(st, "GoodsName", containsPattern(f.product));
    }
    st.sql = QStringLiteral(
                 "SELECT 0 AS IsSelect, p.BillNo, p.OriginalNo, p.Dates, g.Name, d.GoodsId, "
                 "d.Quantity, p.Department, g.Model, g.Standard, g.Unit, d.BeQuantity, "
                 "g.OrdInDay, g.GoodsProp, g.MinQuantity FROM GoodsProject p "
                 "JOIN DetailProject d ON d.BillNo = p.BillNo "
                 "LEFT JOIN Goods g ON g.Id = d.GoodsId") +
             where + QStringLiteral(" ORDER BY p.BillNo DESC, d.ItemIndex");
    return st;
}

}  // namespace erp::production
