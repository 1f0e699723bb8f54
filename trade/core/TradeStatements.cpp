/*
 * Assembles SQL text only; no function here opens a connection or sees a value. Table names,
 * column names and captions are set in through the numbered places, while the :Name parameters
 * stay in the text for the caller to bind. Document printing takes two steps: a PrintColumns
 * function returns a select list with its matching GROUP BY list, and TradeMasterPrintSql puts
 * both into one joined statement. The lists therefore depend on that statement's aliases m, d, o
 * and c.
 */
#include "trade/core/TradeStatements.h"

namespace erp::trade {

// Both date forms use the same two parameters, so the caller binds them alike. Without
// `businessMonth` the OR lets every dated document through as long as :DateFrom is not after
// :DateTo: for 1 to 31 May, one of 10 March passes by its second half. :LeftOut exists in the text
// only with `leftOut`.
QString TradeMasterListSql(const QString& masterTable, bool businessMonth, bool leftOut) {
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE Dates >= :DateFrom AND Dates <= :DateTo")
                      .arg(masterTable);
    // The sales invoices start with all of them.
    if (!businessMonth)
        sql = QStringLiteral("SELECT * FROM %1 WHERE (Dates >= :DateFrom OR Dates <= :DateTo)")
                  .arg(masterTable);
    // This AND relies on the parentheses around the OR above; without them it would bind to the
    // :DateTo half alone and leave documents dated from :DateFrom unfiltered.
    if (leftOut) sql += QStringLiteral(" AND BillNo NOT LIKE :LeftOut");
    sql += QStringLiteral(" ORDER BY Dates, BillNo");
    return sql;
}

// The LEFT JOIN keeps a line whose goods no longer exists, with its goods columns null.
QString TradeInvoiceLinesSql(const QString& detailTable) {
    // An invoice line keeps its own second unit and rate.
    return QStringLiteral(
               "SELECT d.*, g.Name AS GoodsName, g.Unit AS Unit, g.Barcode AS Barcode, "
               "g.Factory AS Factory, g.Standard AS Standard, g.Model AS Model "
               "FROM %1 d LEFT JOIN Goods g ON g.Id = d.GoodsId "
               "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
        .arg(detailTable);
}

QString TradeLinesSql(const QString& detailTable, bool storageName, bool hotPrice) {
    // The second place starts with a comma and the third ends with a space, so either can be empty
    // without breaking the text. The StorageName column and the join that supplies alias s must
    // come and go together.
    return QStringLiteral(
               "SELECT d.*, g.Name AS GoodsName, g.Unit AS Unit, g.Barcode AS Barcode, "
               "g.Unit1 AS Unit1, g.QtyRate AS QtyRate, g.Factory AS Factory, "
               "g.Standard AS Standard, g.Model AS Model%2 "
               "FROM %1 d LEFT JOIN Goods g ON g.Id = d.GoodsId %3"
               "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
        .arg(
            detailTable,
            (storageName ? QStringLiteral(", s.Name AS StorageName") : QString()) +
                (hotPrice ? QStringLiteral(", g.IsHotPrice AS IsHotPrice") : QString()),
            storageName ? QStringLiteral("LEFT JOIN Storage s ON s.Id = d.StorageNo ") : QString());
}

// The first string is the select list, the second the GROUP BY list. Each column outside a SUM has
// to stand in both, so a new master column means two edits. The total amount is the sum of the
// line amounts; DecSum is printed beside it and not subtracted.
TradePrintColumns BillInPrintColumns() {
    return {
        QStringLiteral("m.BillNo AS \"单号\", m.Dates AS \"录单日期\", c.Name AS \"供应商\", "
                       "o.Name AS \"业务员\", m.OriginalNo AS \"票号\", m.PaySum AS \"付款额\", "
                       "m.AccountNo AS \"付款帐号\", SUM(d.Quantity) AS \"总数量\", "
                       "SUM(d.Sums) AS \"总金额\", m.Operator AS \"操作员\", c.Tel AS \"电话\", "
                       "c.Addr AS \"地址\", m.DecSum AS \"优惠金额\", m.Department AS \"部门\""),
        QStringLiteral("m.BillNo, m.Dates, c.Name, o.Name, m.OriginalNo, m.PaySum, m.AccountNo, "
                       "m.Operator, c.Tel, c.Addr, m.DecSum, m.Department")};
}

// LimitDay and DeliAddr, which the receipt's list lacks, are likewise named in both strings.
TradePrintColumns BillOutPrintColumns() {
    return {
        QStringLiteral(
            "m.BillNo AS \"单号\", m.Dates AS \"录单日期\", c.Name AS \"客户\", "
            "o.Name AS \"业务员\", m.OriginalNo AS \"票号\", m.PaySum AS \"收款金额\", "
            "m.AccountNo AS \"收款帐号\", m.LimitDay AS \"收款期限\", SUM(d.Quantity) AS "
            "\"总数量\", "
            "SUM(d.Sums) AS \"总金额\", m.Operator AS \"操作员\", m.DeliAddr AS \"送货地址\", "
            "c.Tel AS \"电话\", c.Addr AS \"客户地址\", m.DecSum AS \"优惠金额\", m.Department AS "
            "\"部门\""),
        QStringLiteral(
            "m.BillNo, m.Dates, c.Name, o.Name, m.OriginalNo, m.PaySum, m.AccountNo, m.LimitDay, "
            "m.Operator, m.DeliAddr, c.Tel, c.Addr, m.DecSum, m.Department")};
}

TradePrintColumns OrderPrintColumns(bool sales, bool order) {
    QString columns = QStringLiteral(
                          "m.BillNo AS \"单号\", m.Dates AS \"录单日期\", c.Name AS \"%1\", "
                          "o.Name AS \"业务员\", m.OriginalNo AS \"票号\", ")
                          .arg(sales ? QStringLiteral("客户") : QStringLiteral("供应商"));
    QString group =
        QStringLiteral("m.BillNo, m.Dates, c.Name, o.Name, m.OriginalNo, m.Operator, m.Department");
    // All four order-only columns join the group list here, although GiveDate and GivePlace are
    // selected further down; the select list is built in print order, and the order of a GROUP BY
    // list does not affect the result.
    if (order) {
        columns += sales ? QStringLiteral("m.PaySum AS \"收款额\", m.AccountNo AS \"收款帐号\", ")
                         : QStringLiteral("m.PaySum AS \"付款额\", m.AccountNo AS \"付款帐号\", ");
        group += QStringLiteral(", m.PaySum, m.AccountNo, m.GiveDate, m.GivePlace");
    }
    // Each piece of the select list ends with a comma and a space, so the department, which has
    // neither, must stay last.
    columns += QStringLiteral(
        "SUM(d.Quantity) AS \"总数量\", SUM(d.Sums) AS \"总金额\", m.Operator AS \"操作员\", ");
    if (order)
        columns += QStringLiteral("m.GiveDate AS \"到货日期\", m.GivePlace AS \"到货地点\", ");
    columns += QStringLiteral("m.Department AS \"部门\"");
    return {columns, group};
}

// `sourceColumn` enters both strings, as the second place of the select list and the first of the
// group list. It is pasted in as a column name, so it must be a column of the master table.
TradePrintColumns ReturnPrintColumns(bool sales, const QString& sourceColumn) {
    return {
        QStringLiteral(
            "m.BillNo AS \"单号\", m.Dates AS \"录单日期\", c.Name AS \"%1\", o.Name AS "
            "\"业务员\", "
            "m.OriginalNo AS \"票号\", SUM(d.Quantity) AS \"总数量\", SUM(d.Sums) AS \"总金额\", "
            "m.Operator AS \"操作员\", m.AccountNo AS \"退货帐号\", m.%2 AS \"%3\", "
            "m.Department AS \"部门\"")
            .arg(sales ? QStringLiteral("客户") : QStringLiteral("供应商"), sourceColumn,
                 sales ? QStringLiteral("销售单号") : QStringLiteral("进货单号")),
        QStringLiteral("m.BillNo, m.Dates, c.Name, o.Name, m.OriginalNo, m.Operator, "
                       "m.AccountNo, m.%1, m.Department")
            .arg(sourceColumn)};
}

QString TradeMasterPrintSql(const TradePrintColumns& print, const QString& masterTable,
                            const QString& detailTable, const QString& partnerColumn) {
    // The join with the lines is an inner one, so a document without lines gives no row; a missing
    // clerk or partner only leaves nulls. Lines of 3 and 5 give one row with a total quantity of
    // 8. All pieces go in through one arg call, which does not search the inserted column text for
    // further places.
    return QStringLiteral(
               "SELECT %1 "
               "FROM %3 m JOIN %4 d ON d.BillNo = m.BillNo "
               "LEFT JOIN Operationer o ON o.Id = m.Operationer "
               "LEFT JOIN Client c ON c.Id = m.%5 "
               "WHERE m.BillNo = :BillNo "
               "GROUP BY %2")
        .arg(print.columns, print.groupBy, masterTable, detailTable, partnerColumn);
}

QString InvoicePrintSql(bool sales, const QString& masterTable, const QString& detailTable,
                        const QString& partnerColumn) {
    // The invoice has its own columns and no clerk, so it does not go through TradeMasterPrintSql,
    // but the rule that select and group lists must match holds here too.
    return QStringLiteral(
               "SELECT m.BillNo AS \"单号\", m.Dates AS \"录单日期\", c.Name AS \"%1\", "
               "m.OriginalNo AS \"发票号\", m.Remark AS \"备注\", SUM(d.Quantity) AS \"总数量\", "
               "SUM(d.Sums) AS \"总金额\", m.Operator AS \"操作员\", m.Pdate AS \"开票日期\", "
               "m.PiaoUnit AS \"发票单位\" "
               "FROM %2 m JOIN %3 d ON d.BillNo = m.BillNo LEFT JOIN Client c ON c.Id = m.%4 "
               "WHERE m.BillNo = :BillNo "
               "GROUP BY m.BillNo, m.Dates, c.Name, m.OriginalNo, m.Remark, m.Operator, m.Pdate, "
               "m.PiaoUnit")
        .arg(sales ? QStringLiteral("客户") : QStringLiteral("供应商"), masterTable, detailTable,
             partnerColumn);
}

QString PartnerRowSql() {
    // Both parameters are compared with Id and neither with the name. If they hold two different
    // existing codes, two rows come back in no fixed order.
    return QStringLiteral("SELECT * FROM Client WHERE Id = :Text OR Id = :Code");
}

}  // namespace erp::trade
