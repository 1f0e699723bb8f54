/*
 * Composes the SQL text for browsing production documents, printing one of them and listing bills
 * of materials; the caller runs it and binds the values. Print rows of documents with lines join
 * the master to its lines, sum quantity and amount, and group by the selected master columns, with
 * the print titles as column aliases. ProdBillPrintSql assembles such a row for four kinds from
 * pieces and takes the table names from ProdNames, while the other print rows are constant text.
 */
#include "production/core/ProdStatements.h"

namespace erp::production {

// A table name cannot be bound as a parameter, so masterTable goes into the text as it stands and
// has to be a name the program itself supplies.
QString ProdDocumentsSql(const QString& masterTable, bool monthRange) {
    // This text has no placeholders; the two dates are to be bound only when monthRange is true.
    if (!monthRange)
        return QStringLiteral("SELECT * FROM %1 ORDER BY Dates, BillNo").arg(masterTable);
    return QStringLiteral(
               "SELECT * FROM %1 WHERE Dates >= :DateFrom AND "
               "Dates <= :DateTo ORDER BY Dates, BillNo")
        .arg(masterTable);
}

// Collects columns, joins and grouping for the kind and fits them into one frame at the end. A
// plain column added to the select list belongs in the group list too, or a database such as
// PostgreSQL can refuse the statement. A document without lines gives no row, because its detail
// table is joined with an inner join.
QString ProdBillPrintSql(ProdKind kind) {
    QString columns;
    // Each join piece ends with a blank, because the frame puts WHERE directly behind %4; without
    // it the text would run together as m.ClerkWHERE.
    QString joins = QStringLiteral("LEFT JOIN Operationer o ON o.Id = m.Clerk ");
    QString group;
    switch (kind) {
        case ProdKind::Project:
            columns = QStringLiteral(
                "m.BillNo AS \"单号\", m.Dates AS \"日期\", m.Department AS \"部门\", "
                "m.OriginalNo AS \"自编号\", m.BeginDate AS \"开始日期\", m.EndDate AS "
                "\"结束日期\", "
                "SUM(d.Quantity) AS \"总数量\", SUM(d.Sums) AS \"总金额\", m.Operator AS "
                "\"操作员\", "
                "m.Remarks AS \"备注\", m.Clerk AS \"负责人\", COALESCE(o.Name, '') AS "
                "\"负责人姓名\"");
            group = QStringLiteral(
                "m.BillNo, m.Dates, m.Department, m.OriginalNo, m.BeginDate, "
                "m.EndDate, m.Operator, m.Remarks, m.Clerk, o.Name");
            break;
        case ProdKind::ProdTask:
            // Only the task looks its product name up in Goods; issue and return carry
            // ProcGoodsName in their master.
            joins += QStringLiteral("LEFT JOIN Goods g ON g.Id = m.ProcGoodsId ");
            columns = QStringLiteral(
                "m.BillNo AS \"单号\", m.ProcGoodsId AS \"成品编号\", m.Dates AS \"日期\", "
                "m.Department AS \"部门\", m.OriginalNo AS \"自编号\", SUM(d.Quantity) AS "
                "\"总数量\", "
                "SUM(d.Sums) AS \"总金额\", m.Operator AS \"操作员\", m.Remarks AS \"备注\", "
                "m.BatchNo AS \"批号\", m.BeginDate AS \"开工日期\", m.EndDate AS \"完工日期\", "
                "m.ProdQty AS \"成品数量\", m.ProjNo AS \"计划单号\", COALESCE(g.Name, '') AS "
                "\"成品名称\", m.Clerk AS \"负责人\", COALESCE(o.Name, '') AS \"负责人姓名\", "
                "m.ltime AS \"预计工时\"");
            group = QStringLiteral(
                "m.BillNo, m.ProcGoodsId, m.Dates, m.Department, m.OriginalNo, "
                "m.Operator, m.Remarks, m.BatchNo, m.BeginDate, m.EndDate, "
                "m.ProdQty, m.ProjNo, g.Name, m.Clerk, o.Name, m.ltime");
            break;
        case ProdKind::MatOut:
        case ProdKind::MatIn: {
            // Issue and return differ only in their last columns: ProjNo and BNo against
            // MarOutBill. The same flag has to choose the ending of both lists, or the select and
            // the grouping would no longer name the same columns.
            const bool out = kind == ProdKind::MatOut;
            columns =
                QStringLiteral(
                    "m.BillNo AS \"单号\", m.Dates AS \"录单日期\", m.OriginalNo AS \"票号\", "
                    "SUM(d.Quantity) AS \"总数量\", m.ProcGoodsId AS \"成品编码\", "
                    "m.ProcGoodsName AS \"成品名称\", SUM(d.Sums) AS \"总金额\", "
                    "m.Operator AS \"操作员\", m.Department AS \"部门\", m.Remarks AS \"备注\", "
                    "COALESCE(o.Name, '') AS \"经办人\", ") +
                (out ? QStringLiteral("m.ProjNo AS \"任务单号\", m.BNo AS \"款号\"")
                     : QStringLiteral("m.MarOutBill AS \"领料单号\""));
            group = QStringLiteral(
                        "m.BillNo, m.Dates, m.OriginalNo, m.ProcGoodsId, "
                        "m.ProcGoodsName, m.Operator, m.Department, m.Remarks, o.Name, ") +
                    (out ? QStringLiteral("m.ProjNo, m.BNo") : QStringLiteral("m.MarOutBill"));
            break;
        }
    }
    const ProdNames& n = ProdNames::Of(kind);
    // One arg call fills all five marks in a single pass; chained calls would search the pieces
    // already inserted for further marks.
    return QStringLiteral(
               "SELECT %1 FROM %2 m JOIN %3 d ON d.BillNo = m.BillNo %4"
               "WHERE m.BillNo = :BillNo GROUP BY %5")
        .arg(columns, n.masterTable, n.detailTable, joins, group);
}

// The name joins go by Id. As long as an Id occurs once in Goods, Operationer and Storage, they do
// not multiply the rows, and SUM counts each line once.
QString ProdCheckPrintSql() {
    return QStringLiteral(
        "SELECT m.BillNo AS \"单号\", m.ProcGoodsId AS \"成品编号\", m.Dates AS \"日期\", "
        "m.Department AS \"部门\", m.OriginalNo AS \"自编号\", SUM(d.Quantity) AS \"总数量\", "
        "SUM(d.Sums) AS \"总金额\", m.Operator AS \"操作员\", m.Remarks AS \"备注\", "
        "m.BatchNo AS \"批号\", m.ProdQty AS \"成品数量\", m.TaskNo AS \"任务单号\", "
        "COALESCE(g.Name, '') AS \"成品名称\", m.Clerk AS \"负责人\", COALESCE(o.Name, '') AS "
        "\"负责人姓名\", m.Usedtime AS \"实际工时\", m.StorageNo, COALESCE(s.Name, '') AS "
        "\"仓库名\" FROM GoodsProdCheck m JOIN DetailProdCheck d ON d.BillNo = m.BillNo "
        "LEFT JOIN Goods g ON g.Id = m.ProcGoodsId LEFT JOIN Operationer o ON o.Id = m.Clerk "
        "LEFT JOIN Storage s ON s.Id = m.StorageNo WHERE m.BillNo = :BillNo GROUP BY m.BillNo, "
        "m.ProcGoodsId, m.Dates, m.Department, m.OriginalNo, m.Operator, m.Remarks, m.BatchNo, "
        "m.ProdQty, m.TaskNo, g.Name, m.Clerk, o.Name, m.Usedtime, m.StorageNo, s.Name");
}

// The amounts are read from the master as stored, so no lines are joined and no grouping is
// needed.
QString ProdFarePrintSql() {
    return QStringLiteral(
        "SELECT m.BillNo AS \"单号\", m.Dates AS \"日期\", m.Department AS \"部门\", "
        "m.OriginalNo AS \"自编号\", m.FareSum1 AS \"直接人工\", m.FareSum2 AS \"辅助生产\", "
        "m.FareSum3 AS \"制造费用\", m.FareSum4 AS \"直接其他费用\", m.TotalSum AS \"总金额\", "
        "m.Operator AS \"操作员\", m.Remarks AS \"备注\", m.Clerk AS \"经办人\", "
        "COALESCE(o.Name, '') AS \"经办人姓名\" FROM GoodsProdFare m "
        "LEFT JOIN Operationer o ON o.Id = m.Clerk WHERE m.BillNo = :BillNo");
}

QString ProdInPrintSql() {
    return QStringLiteral(
        "SELECT m.BillNo AS \"单号\", m.Dates AS \"录单日期\", COALESCE(o.Name, '') AS "
        "\"经办人\", SUM(d.Quantity) AS \"总数量\", SUM(d.Sums) AS \"总金额\", m.Operator AS "
        "\"操作员\", m.OriginalNo AS \"票号\", m.Department AS \"部门\", m.Remarks AS "
        "\"备注\", m.ProjNo AS \"任务单号\" FROM GoodsProdIn m JOIN DetailProdIn d ON "
        "d.BillNo = m.BillNo LEFT JOIN Operationer o ON o.Id = m.Clerk WHERE m.BillNo = "
        ":BillNo "
        "GROUP BY m.BillNo, m.Dates, o.Name, m.Operator, m.OriginalNo, m.Department, "
        "m.Remarks, "
        "m.ProjNo");
}

// The condition goes into the text unchanged: "GoodsId = ?" gives SELECT * FROM QueryBomList WHERE
// GoodsId = ?, and an empty one gives SELECT * FROM QueryBomList ORDER BY GoodsId.
QString BomListSql(const QString& where) {
    QString sql = QStringLiteral("SELECT * FROM QueryBomList");
    // The search reads its rows as they come; the whole list is by product code.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    else
        sql += QStringLiteral(" ORDER BY GoodsId");
    return sql;
}

QString BomComponentsSql() {
    return QStringLiteral(
        "SELECT GoodsId, GoodsName, Unit, Quantity, Wastage FROM "
        "QueryGsBom WHERE PGoodsId = :PGoodsId ORDER BY LineId");
}

// A component missing from Goods still appears, with null name, unit, model and standard.
QString BomLinesSql() {
    return QStringLiteral(
        "SELECT d.GoodsId, g.Name AS GoodsName, g.Unit, g.Model, g.Standard, d.Quantity, "
        "d.Wastage, d.Remark, d.PGoodsId FROM DetailGsBom d LEFT JOIN Goods g ON g.Id = "
        "d.GoodsId WHERE d.PGoodsId = :PGoodsId ORDER BY d.Id");
}

}  // namespace erp::production
