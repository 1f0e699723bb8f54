/*
 * Puts together the SELECT texts of the stock windows and runs none of them. billsOfMonthSql and
 * linesSql are shared by several kinds of document; table and column names go in through
 * QString::arg from StockNames and CombPosting, while the named parameters stay in the text for
 * the caller to set before opening. The print statements fold one document into one row by
 * grouping on its header columns.
 */
#include "stock/core/StockStatements.h"

#include "frame/core/QueryCondition.h"
#include "platform/db/Dialect.h"
#include "stock/core/CombPosting.h"

namespace erp::stock {

namespace {

// Both ends of the range count, so a caller wanting a month passes its first and its last day.
// BillNo orders the documents of one day.
QString billsOfMonthSql(const QString& masterTable) {
    return QStringLiteral(
               "SELECT * FROM %1 WHERE Dates >= :DateFrom AND Dates <= :DateTo ORDER BY Dates, "
               "BillNo")
        .arg(masterTable);
}

// The lines of a detail table with the goods' names; a transfer's lines name
// two warehouses, the others one.
QString linesSql(const QString& detailTable, bool twoStorages) {
    // The fragment closes the select list and opens FROM, so it has to stand between the goods
    // columns and the join to Goods. The left joins keep a line whose warehouse is not found, with
    // a null name.
    const QString storages =
        twoStorages ? QStringLiteral(
                          ", s1.Name AS StorageName1, s2.Name AS StorageName2 FROM %1 d "
                          "LEFT JOIN Storage s1 ON s1.Id = d.StorageNo1 "
                          "LEFT JOIN Storage s2 ON s2.Id = d.StorageNo2 ")
                    : QStringLiteral(
                          ", s.Name AS StorageName FROM %1 d "
                          "LEFT JOIN Storage s ON s.Id = d.StorageNo ");
    // The brackets around the sum matter: arg must work on the joined text, since %1 stands in the
    // middle fragment and not in the last literal.
    return (QStringLiteral("SELECT d.*, g.Name AS GoodsName, g.Unit AS Unit, "
                           "g.Barcode AS Barcode, g.Unit1 AS Unit1, g.QtyRate AS QtyRate, "
                           "g.Factory AS Factory, g.Standard AS Standard, g.Model AS Model") +
            storages +
            QStringLiteral("LEFT JOIN Goods g ON g.Id = d.GoodsId "
                           "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex"))
        .arg(detailTable);
}

}  // namespace

QString StockBillsSql(StockKind kind) {
    return billsOfMonthSql(StockNames::Of(kind).masterTable);
}

QString StockLinesSql(StockKind kind) {
    return linesSql(StockNames::Of(kind).detailTable, kind == StockKind::Move);
}

// Each branch sets the printed columns and adds to the grouping those that are not sums; a column
// added to one list has to be added to the other. The inner join to the lines gives no row for a
// document without lines.
QString StockPrintSql(StockKind kind) {
    const StockNames& names = StockNames::Of(kind);
    QString columns;
    QString joins = QStringLiteral("LEFT JOIN Operationer o ON o.Id = m.Clerk ");
    QString group = QStringLiteral("m.BillNo, m.Dates, m.Operator");
    switch (kind) {
        case StockKind::OtherIn:
        case StockKind::OtherOut:
            // The two marks are filled here, before the outer statement is built: a typeColumn of
            // TypeIn for OtherIn gives m.TypeIn AS "入仓类型".
            columns =
                QStringLiteral(
                    "m.BillNo AS \"单号\", m.Dates AS \"录单日期\", m.%1 AS \"%2\", "
                    "m.OriginalNo AS \"票号\", SUM(d.Quantity) AS \"总数量\", "
                    "SUM(d.Sums) AS \"总金额\", COALESCE(o.Name, '') AS \"经办人\", "
                    "m.Operator AS \"操作员\", m.Remarks AS \"备注\", m.Department AS \"部门\"")
                    .arg(names.typeColumn, kind == StockKind::OtherIn ? QStringLiteral("入仓类型")
                                                                      : QStringLiteral("出仓类型"));
            group += QStringLiteral(", m.%1, m.OriginalNo, o.Name, m.Remarks, m.Department")
                         .arg(names.typeColumn);
            break;
        case StockKind::Move:
            columns = QStringLiteral(
                "m.BillNo AS \"单号\", m.Dates AS \"日期\", SUM(d.Quantity) AS \"总数量\", "
                "SUM(d.Sums) AS \"总金额\", m.Operator AS \"操作员\", "
                "COALESCE(o.Name, '') AS \"经办人\", m.OriginalNo AS \"票号\"");
            group += QStringLiteral(", o.Name, m.OriginalNo");
            break;
        case StockKind::Check:
            columns = QStringLiteral(
                "m.BillNo AS \"单号\", m.Dates AS \"录单日期\", SUM(d.Quantity1) AS \"帐面数量\", "
                "SUM(d.Quantity2) AS \"实际数量\", SUM(d.Quantity) AS \"盈亏数量\", "
                "SUM(d.Sums) AS \"盈亏金额\", m.Operator AS \"操作员\", "
                "COALESCE(o.Name, '') AS \"业务员\"");
            group += QStringLiteral(", o.Name");
            break;
        case StockKind::ChgPrice:
            // No column printed for a revaluation reads from o, so the join to Operationer is
            // dropped.
            joins.clear();
            columns = QStringLiteral(
                "m.BillNo AS \"单号\", m.Dates AS \"录单日期\", SUM(d.Quantity) AS \"总数量\", "
                "SUM(d.Sums) AS \"总金额\", m.Operator AS \"操作员\", m.Remarks AS \"备注\"");
            group += QStringLiteral(", m.Remarks");
            break;
    }
    // %4 runs straight into WHERE, so a join text must end in a blank; an empty one leaves the
    // blank that stands before %4.
    return QStringLiteral(
               "SELECT %1 FROM %2 m JOIN %3 d ON d.BillNo = m.BillNo %4WHERE m.BillNo = :BillNo "
               "GROUP BY %5")
        .arg(columns, names.masterTable, names.detailTable, joins, group);
}

QString CombBillsSql() {
    return billsOfMonthSql(CombPosting::MasterTable());
}

QString CombLinesSql(bool takenIn) {
    return linesSql(takenIn ? CombPosting::InTable() : CombPosting::OutTable(), false);
}

// Sums the taken-in lines (DetailComb2) alone; what was given out does not enter the totals.
QString CombPrintSql() {
    return QStringLiteral(
        "SELECT m.BillNo AS \"单号\", m.Dates AS \"录单日期\", SUM(d.Quantity) AS \"总数量\", "
        "SUM(d.Sums) AS \"总金额\", m.Operationer AS \"经办人\", m.Operator AS \"操作员\", "
        "m.Remarks AS \"备注\", m.Department AS \"部门\", m.OriginalNo AS \"票号\" "
        "FROM GoodsComb m JOIN DetailComb2 d ON d.BillNo = m.BillNo WHERE m.BillNo = :BillNo "
        "GROUP BY m.BillNo, m.Dates, m.Operationer, m.Operator, m.Remarks, m.Department, "
        "m.OriginalNo");
}

QString MixBillsSql() {
    return QStringLiteral("SELECT * FROM GoodsMix ORDER BY Dates, BillNo");
}

QString MixLinesSql() {
    return linesSql(QStringLiteral("DetailGsMix"), false);
}

QString MixPrintSql() {
    return QStringLiteral(
        "SELECT m.BillNo AS \"单号\", m.ProcGoodsId AS \"成品编码\", m.Dates AS \"日期\", "
        "m.Operationer AS \"业务员\", m.OriginalNo AS \"自编号\", SUM(d.Quantity) AS \"总数量\", "
        "SUM(d.Sums) AS \"总金额\", m.Operator AS \"操作员\", m.Remarks AS \"备注\", "
        "g.Name AS \"成品名称\", m.ProcQty AS \"成品数量\", m.ProcPrice AS \"成品单价\", "
        "m.StorageNo AS \"成品入库仓码\", s.Name AS \"成品入库仓名\" "
        "FROM GoodsMix m JOIN DetailGsMix d ON d.BillNo = m.BillNo "
        "LEFT JOIN Goods g ON g.Id = m.ProcGoodsId LEFT JOIN Storage s ON s.Id = m.StorageNo "
        "WHERE m.BillNo = :BillNo GROUP BY m.BillNo, m.ProcGoodsId, m.Dates, m.Operationer, "
        "m.OriginalNo, m.Operator, m.Remarks, g.Name, m.ProcQty, m.ProcPrice, m.StorageNo, "
        "s.Name");
}

// The false condition yields the table's columns without a row, so the entry starts on an empty
// dataset that has its fields.
QString OpeningEntrySql() {
    return QStringLiteral("SELECT * FROM FirstStock WHERE 1 = 0");
}

// The value given for :BillNo has no effect on the result, since 1 = 0 shuts out every row.
QString OpeningEntryLinesSql() {
    return QStringLiteral(
        "SELECT f.Id, f.GoodsId, g.Name AS GoodsName, g.Unit AS Unit, g.Barcode AS Barcode, "
        "g.Standard AS Standard, g.Model AS Model, g.Factory AS Factory, f.StorageNo, "
        "f.Quantity, f.Price, f.Sums, f.OrdInQty, f.OrdOutQty, f.Remark "
        "FROM FirstStock f LEFT JOIN Goods g ON g.Id = f.GoodsId "
        "WHERE f.GoodsId = :BillNo AND 1 = 0");
}

// The dialect shapes only the condition. An empty filter gives SELECT * FROM QueryFirstStock ORDER
// BY Id.
QString OpeningStockListSql(const db::Dialect& dialect, const QueryCondition& filter) {
    QString sql = QStringLiteral("SELECT * FROM QueryFirstStock");
    if (!filter.isEmpty()) sql += QStringLiteral(" WHERE ") + filter.sql(dialect);
    return sql + QStringLiteral(" ORDER BY Id");
}

}  // namespace erp::stock
