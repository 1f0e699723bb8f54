/*
 * Maps a TradeKind to the purchase or the sales tables and builds SELECTs from them; nothing here
 * writes. The functions returning a TradeStatement touch no database: they give text with named
 * parameters and the values to bind, and the caller runs it. The two Read functions query the
 * given connection at once with positional parameters and return plain values. Table and column
 * names pasted into the text are chosen in code, while the caller's values travel as parameters.
 */
#include "trade/core/TradeQueries.h"

#include <QSqlQuery>

#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace erp {

namespace {
bool tqReceipt(TradeKind kind) {
    return kind == TradeKind::Receipt;
}
}  // namespace

TradeStatement OpenOrdersStatement(TradeKind kind, const QString& partnerId, const QDate& from,
                                   const QDate& to, bool always) {
    const bool receipt = tqReceipt(kind);
    // The sales side's extra column goes into both the select list and the GROUP BY below, since a
    // grouped statement can select a plain column only if it also groups by it.
    const QString extra = receipt ? QString() : QStringLiteral(", m.GivePlace");
    TradeStatement st;
    // The join keeps open lines only, so an order without one yields no row. Sums adds each open
    // line's full amount, not its remaining share: a line of 10 for 100 with 4 delivered still
    // counts 100. A null BeQuantity counts as nothing delivered.
    st.sql = QStringLiteral(
                 "SELECT m.BillNo AS Billno, m.Dates, SUM(d.Sums) AS Sums, m.GiveDate, "
                 "m.OriginalNo%3 FROM %1 m JOIN %2 d ON d.BillNo = m.BillNo "
                 "WHERE m.Dates >= :DateFrom AND m.Dates <= :DateTo "
                 "AND d.Quantity > COALESCE(d.BeQuantity, 0) "
                 "AND (m.ChongNo IS NULL OR m.ChongNo = '')")
                 .arg(receipt ? QStringLiteral("GoodsInOrder") : QStringLiteral("GoodsOutOrder"),
                      receipt ? QStringLiteral("DetailInOrder") : QStringLiteral("DetailOutOrder"),
                      extra);
    st.params << qMakePair(QStringLiteral("DateFrom"), QVariant(DateText(from)))
              << qMakePair(QStringLiteral("DateTo"), QVariant(DateText(to)));
    // The orders of every partner whose code contains the partner's code, the
    // code's own pattern characters standing for themselves.
    if (always || !partnerId.isEmpty()) {
        // With `always` and an empty code the pattern is %%, which matches every non-null column
        // value, so only orders whose partner column is NULL drop out.
        st.sql += QStringLiteral(" AND m.%1 LIKE :PartnerId ESCAPE '\\'")
                      .arg(receipt ? QStringLiteral("Supplier") : QStringLiteral("Client"));
        // The code is escaped before the outer percent signs are added; escaping the finished
        // pattern would turn those wildcards into plain characters. "01" becomes %01%.
        st.params << qMakePair(
            QStringLiteral("PartnerId"),
            QVariant(QLatin1Char('%') + db::Dialect::escapeLike(partnerId) + QLatin1Char('%')));
    }
    st.sql +=
        QStringLiteral(" GROUP BY m.BillNo, m.Dates, m.GiveDate, m.OriginalNo%1 ORDER BY m.BillNo")
            .arg(extra);
    return st;
}

TradeStatement OpenOrderLinesStatement(TradeKind kind, const QString& orderNo) {
    TradeStatement st;
    // The WHERE clause repeats the NotQty expression as a condition, so NotQty is above zero in
    // every row: 10 ordered and 4 delivered gives 6, while 10 ordered and 12 delivered is not
    // listed.
    st.sql = QStringLiteral(
                 "SELECT isSelect, GoodsId, GoodsName, Unit, Standard, Model, Quantity, Price, "
                 "Rebate, TaxRate, Sums, StorageNo, StorageName, "
                 "Quantity - COALESCE(BeQuantity, 0) AS NotQty, Unit1, QtyRate, QtyUnit, Factory "
                 "FROM %1 WHERE BillNo = :BillNo AND Quantity > COALESCE(BeQuantity, 0) "
                 "ORDER BY Itemindex")
                 .arg(tqReceipt(kind) ? QStringLiteral("QueryInOrder")
                                      : QStringLiteral("QueryOutOrder"));
    st.params << qMakePair(QStringLiteral("BillNo"), QVariant(orderNo));
    return st;
}

PaymentHistory ReadPaymentHistory(db::Connection& conn, TradeKind kind, const QString& billNo) {
    const TradeNames& n = TradeNames::Of(kind);
    PaymentHistory h;
    // The LEFT JOIN keeps the document's amount even if its partner has no Client row. For an
    // unknown number there is no row, and due stays 0 with an empty name.
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT COALESCE(m.TotalSum, 0) - COALESCE(m.DecSum, 0), c.Name FROM %1 m "
                       "LEFT JOIN Client c ON c.Id = m.%2 WHERE m.BillNo = ?")
            .arg(n.masterTable, n.partnerColumn),
        {billNo});
    if (q.next()) {
        h.due = q.value(0).toDouble();
        h.partnerName = q.value(1).toString();
    }
    // This sum does not depend on the query above. SUM over no rows is NULL, which COALESCE turns
    // into 0 for a document without settlements.
    h.paid = conn.scalar(QStringLiteral("SELECT COALESCE(SUM(ThisPay), 0) FROM %1 WHERE BillNo = ?")
                             .arg(n.moneyDetail),
                         {billNo})
                 .toDouble();
    return h;
}

TradeStatement PaymentHistoryStatement(TradeKind kind, const QString& billNo) {
    const TradeNames& n = TradeNames::Of(kind);
    TradeStatement st;
    // The inner join lists a settlement row only if its payment document exists, whereas
    // ReadPaymentHistory sums ThisPay without that condition.
    st.sql = QStringLiteral(
                 "SELECT p.Dates, p.FundBillNo, p.AccountNo, d.ThisPay FROM %1 d "
                 "JOIN %2 p ON p.FundBillNo = d.FundBillNo WHERE d.BillNo = :BillNo "
                 "ORDER BY p.Dates, p.FundBillNo")
                 .arg(n.moneyDetail, n.moneyTable);
    st.params << qMakePair(QStringLiteral("BillNo"), QVariant(billNo));
    return st;
}

QList<ReferencePrice> ReadReferencePrices(db::Connection& conn, const QString& goodsId,
                                          int priceMode, const QString& partnerId,
                                          bool mayseeCost) {
    QList<ReferencePrice> list;
    QSqlQuery g = conn.select(
        QStringLiteral(
            "SELECT SinglePrice, SalePrice1, SalePrice2, SalePrice3, SalePrice4, "
            "SalePrice5, BatchPrice, LastInPrice, LastSalePrice FROM Goods WHERE Id = ?"),
        {goodsId});
    const bool found = g.next();
    // The index is the column's position in the SELECT above, so the two must change together. A
    // missing goods and a null column both give no value rather than 0.
    const auto stored = [&](int i) {
        return found && !g.value(i).isNull() ? std::optional<double>(g.value(i).toDouble())
                                             : std::nullopt;
    };
    const char* const titles[] = {"零售参考价",  "销售参考价1", "销售参考价2", "销售参考价3",
                                  "销售参考价4", "销售参考价5", "批发参考价"};
    // The titles follow the first seven selected columns: index 0 is SinglePrice, 1 to 5 are
    // SalePrice1 to SalePrice5 and 6 is BatchPrice.
    for (int i = 0; i < 7; ++i) list << ReferencePrice{QString::fromUtf8(titles[i]), stored(i)};
    if (mayseeCost) list << ReferencePrice{QStringLiteral("最后一次进价"), stored(7)};
    list << ReferencePrice{QStringLiteral("最后一次销价"), stored(8)};

    // Any mode other than 1 reads the supplier's price.
    const bool customer = priceMode == 1;
    ReferencePrice last{
        customer ? QStringLiteral("客户上次成交价") : QStringLiteral("供应商上次成交价"), -1.0};
    QSqlQuery p = conn.select(
        QStringLiteral("SELECT Price FROM %1 WHERE GoodsId = ? AND %2 = ?")
            .arg(customer ? QStringLiteral("ClientPrice") : QStringLiteral("SupplierPrice"),
                 customer ? QStringLiteral("Client") : QStringLiteral("Supplier")),
        {goodsId, partnerId});
    // The -1 remains only when no row exists; a row with a null Price gives 0.
    if (p.next()) last.price = p.value(0).toDouble();
    list << last;
    return list;
}

}  // namespace erp
