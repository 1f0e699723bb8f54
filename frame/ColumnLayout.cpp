#include "frame/ColumnLayout.h"

#include <QSqlQuery>

#include "zdlib/DBGrid.h"
#include "platform/db/Connection.h"
#include "zdlib/uZdDBGrid.h"

namespace erp {

QList<LayoutColumn> ReadColumnLayout(db::Connection& conn, const QString& tableCode,
                                     const QString& useCode) {
    QList<LayoutColumn> rows;
    if (tableCode.isEmpty()) return rows;
    QSqlQuery q =
        conn.select(QStringLiteral("select ColumnsCode, ColumnsName, ColumnsLength, TableOrder "
                                   "from TableStructure where TableCode = ? and IsVisible = 1 and "
                                   "IsShow = 1 and UseCode = ? order by TableOrder, AutoId"),
                    {tableCode, useCode});
    while (q.next()) {
        LayoutColumn c;
        c.code = q.value(0).toString().trimmed();
        c.name = q.value(1).toString();
        c.width = q.value(2).toInt();
        c.order = q.value(3).toInt();
        if (!c.code.isEmpty()) rows << c;
    }
    return rows;
}

QString ModuleDetailTableCode(db::Connection& conn, const QString& moduleCode) {
    QSqlQuery q = conn.select(QStringLiteral("select TableCode from ModuleTable where "
                                             "ModuleCode = ? and IsMaster <> 1"),
                              {moduleCode});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

void BuildLayoutColumns(TZdCustomDBGrid* grid, const QList<LayoutColumn>& rows,
                        const LayoutColumnDresser& dress) {
    if (!grid) return;
    grid->BeginLayout();
    try {
        TZdDBGridColumns* columns = grid->Columns();
        columns->Clear();
        for (const LayoutColumn& row : rows) {
            TZdColumn* c = columns->Add();
            c->SetFieldName(row.code);
            c->Title()->SetCaption(row.name);
            c->Title()->SetAlignment(taCenter);
            if (row.width > 0) c->SetWidth(row.width);
            if (dress) dress(c, row);
        }
    } catch (...) {
        grid->EndLayout();
        throw;
    }
    grid->EndLayout();
}

void ApplyColumnLayout(TZdCustomDBGrid* grid, db::Connection& conn, const QString& tableCode,
                       const QString& useCode, const LayoutColumnDresser& dress) {
    BuildLayoutColumns(grid, ReadColumnLayout(conn, tableCode, useCode), dress);
}

bool IsCostLayoutColumn(const QString& tableCode, const QString& columnCode) {
    static const QStringList priceTables = {
        QStringLiteral("DetailGsM"),      QStringLiteral("DetailGsC"),
        QStringLiteral("DetailOtherIn"),  QStringLiteral("DetailOtherOut"),
        QStringLiteral("DetailProdIn"),   QStringLiteral("DetailComb1"),
        QStringLiteral("DetailComb2"),    QStringLiteral("DetailMatOut"),
        QStringLiteral("DetailMatIn"),    QStringLiteral("QueryMoveGoods"),
        QStringLiteral("QryCheckGoods"),  QStringLiteral("QryOtherIn"),
        QStringLiteral("QryOtherOut"),    QStringLiteral("QryProdInGoods"),
        QStringLiteral("QryMatOutGoods"), QStringLiteral("QryMatInGoods")};
    static const QStringList costTables = {
        QStringLiteral("QryStock"), QStringLiteral("QryStockCang"), QStringLiteral("QryStockTotal"),
        QStringLiteral("QryStockZong")};
    const auto is = [](const QString& a, const char* b) {
        return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
    };
    if (priceTables.contains(tableCode, Qt::CaseInsensitive))
        return is(columnCode, "Price") || is(columnCode, "Sums");
    if (costTables.contains(tableCode, Qt::CaseInsensitive))
        return is(columnCode, "CostPrice") || is(columnCode, "CostSum") || is(columnCode, "Sums");
    return false;
}

}  // namespace erp
