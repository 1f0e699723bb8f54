/*
 * Assembles SELECT text only; nothing here opens a connection or reads a row. Table and column
 * names are spliced into the text as given, so they have to come from code, while values stay as
 * marks for the caller to bind. An optional condition goes after the fixed mark, where there is
 * one, and before ORDER BY, so positional values must be bound in that same order.
 */
#include "wages/core/WageStatements.h"

#include <QStringList>

#include "frame/core/QueryCondition.h"
#include "platform/db/Dialect.h"
#include "wages/core/Wages.h"

namespace erp::wages {

QString WageListSql(const QString& table, const QString& orderColumn) {
    return QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, orderColumn);
}

QString WageEditRowSql(const QString& table, const QString& keyColumn) {
    // An empty `keyColumn` turns the filter into 1 = 0, so nothing has to be bound; "ProcId" gives
    // WHERE ProcId = :key, and then :key must be set before opening.
    return QStringLiteral("SELECT * FROM %1 WHERE %2")
        .arg(table,
             keyColumn.isEmpty() ? QStringLiteral("1 = 0") : keyColumn + QStringLiteral(" = :key"));
}

QString WageTablesSql() {
    return QStringLiteral("SELECT * FROM SalaTable ORDER BY Dates DESC, cTableId");
}

QString WageTablePickSql() {
    return QStringLiteral("SELECT cTableId, Dates, ClerkId FROM SalaTable");
}

QString WageItemsEditSql() {
    return QStringLiteral(
        "SELECT FieldName, TitleName, IsVisible, ColProp, ColLen, ColOrder, ColType, RowVer "
        "FROM SalaStru ORDER BY ColOrder, FieldName");
}

QString WageTableLinesSql() {
    QStringList cols{QStringLiteral("d.Id"), QStringLiteral("d.cTableId"),
                     QStringLiteral("d.ClerkId"), QStringLiteral("d.ClerkName"),
                     QStringLiteral("o.Department")};
    // Takes the columns from the same list that saving uses, so the two cannot drift apart. The
    // LEFT JOIN keeps a line whose employee code has no staff row; its Department is then null.
    for (const QString& c : WageLineAmountColumns()) cols << QStringLiteral("d.") + c;
    return QStringLiteral(
               "SELECT %1 FROM SalaTableDlt d LEFT JOIN Operationer o ON o.Id = d.ClerkId "
               "WHERE d.cTableId = :TableId ORDER BY d.Id")
        .arg(cols.join(QStringLiteral(", ")));
}

QString WageReportTitleSql() {
    return QStringLiteral("SELECT * FROM AcctInfo");
}

QString PieceEntriesSql(const db::Dialect& dialect, const QueryCondition& condition) {
    // The names beside the codes; the derived table keeps the column names plain.
    QString sql = QStringLiteral(
        "SELECT * FROM (SELECT p.*, g.GoodsName, w.ProcName, t.Name AS SortName FROM SalaPie p "
        "LEFT JOIN WorkGoods g ON g.GoodsId = p.GoodsId LEFT JOIN WorkProc w ON w.ProcId = "
        "p.WorkProc LEFT JOIN WorkSort t ON t.Id = p.WorkSort) s WHERE TableId = ?");
    // Appended outside the derived table: inside the joins Id exists in both SalaPie and WorkSort,
    // so a bare Id would be ambiguous there.
    if (!condition.isEmpty()) sql += QStringLiteral(" AND ") + condition.sql(dialect);
    return sql + QStringLiteral(" ORDER BY Id");
}

QString PieceEntriesPrintSql(const db::Dialect& dialect, const QueryCondition& condition,
                             const QString& paramPrefix) {
    // The name :p0 is taken here, so `paramPrefix` must not lead to a second p0 among the
    // condition's marks.
    QString sql = QStringLiteral("SELECT * FROM QuerySalaPie WHERE TableId = :p0");
    if (!condition.isEmpty()) sql += QStringLiteral(" AND ") + condition.sql(dialect, paramPrefix);
    return sql + QStringLiteral(" ORDER BY Id");
}

QString WorkPricesSql(const db::Dialect& dialect, const QueryCondition& condition) {
    QString sql = QStringLiteral("SELECT * FROM WorkPrice");
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition.sql(dialect);
    return sql + QStringLiteral(" ORDER BY Id");
}

QString WorkCodeLookupSql(const QString& table) {
    QString select;
    // Compared with fixed names, case included, and not spliced in: "workgoods" falls through to
    // the empty result.
    if (table == QLatin1String("WorkGoods"))
        select = QStringLiteral("SELECT GoodsId AS Id, GoodsName AS Name, Remarks FROM WorkGoods");
    else if (table == QLatin1String("WorkSort"))
        select = QStringLiteral("SELECT Id, Name FROM WorkSort");
    else if (table == QLatin1String("WorkProc"))
        select = QStringLiteral("SELECT ProcId AS Id, ProcName AS Name FROM WorkProc");
    else
        return {};
    // A derived table, so that the list's order and filter name plain columns.
    return QStringLiteral("SELECT * FROM (%1) w").arg(select);
}

}  // namespace erp::wages
