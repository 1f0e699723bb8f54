/*
 * Layout rows carry two flags that work together: IsShow says whether the system offers a column
 * to the user, IsVisible whether it is switched on. Grids read the rows through ReadColumnLayout,
 * the dialog edits those with IsShow = 1, and the two functions at the end set both flags in bulk.
 * Each call works directly on the table, so a grid sees a change only when it reads its layout
 * again.
 */
#include "frame/core/TableLayouts.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "platform/db/Connection.h"

namespace erp {

QList<LayoutColumn> ReadColumnLayout(db::Connection& conn, const QString& tableCode,
                                     const QString& useCode, LayoutRows which) {
    QList<LayoutColumn> rows;
    if (tableCode.isEmpty()) return rows;
    // AutoId settles the order of columns that share a TableOrder, so the grid comes out the same
    // on each read.
    QSqlQuery q = conn.select(
        QStringLiteral("select ColumnsCode, ColumnsName, ColumnsLength, TableOrder "
                       "from TableStructure where TableCode = ? and IsVisible = 1 and %1"
                       "UseCode = ? order by TableOrder, AutoId")
            .arg(which == LayoutRows::VisibleAndShown ? QStringLiteral("IsShow = 1 and ")
                                                      : QString()),
        {tableCode, useCode});
    while (q.next()) {
        LayoutColumn c;
        c.code = q.value(0).toString().trimmed();
        c.name = q.value(1).toString();
        c.width = q.value(2).toInt();
        c.order = q.value(3).toInt();
        // A row without a field code has no field to show and is dropped.
        if (!c.code.isEmpty()) rows << c;
    }
    return rows;
}

QString ModuleDetailTableCode(db::Connection& conn, const QString& moduleCode) {
    // In SQL a NULL IsMaster fails this test too, so only rows with an explicit value other than 1
    // qualify.
    QSqlQuery q = conn.select(QStringLiteral("select TableCode from ModuleTable where "
                                             "ModuleCode = ? and IsMaster <> 1"),
                              {moduleCode});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

QString LayoutEditSql() {
    return QStringLiteral(
        "select AutoId, ColumnsCode, ColumnsName, IsVisible, ColumnsLength, TableOrder "
        "from TableStructure where TableCode = :TableCode and IsShow = 1 and "
        "UseCode = :UseCode order by TableOrder, AutoId");
}

void WriteLayoutEdits(db::Connection& conn, const QString& useCode, const QList<LayoutEdit>& rows) {
    // One transaction covers the whole list, so a failing row does not leave the layout half
    // renamed or half reordered. The code field is not written; rows are found by autoId, and the
    // useCode test keeps another user's rows untouched.
    conn.transact([&] {
        for (const LayoutEdit& r : rows)
            // Only a column the system shows this user can be made visible.
            conn.execute(
                QStringLiteral("update TableStructure set ColumnsName = ?, IsVisible = case when "
                               "IsShow = 1 then ? else 0 end, ColumnsLength = ?, TableOrder = ? "
                               "where AutoId = ? and UseCode = ?"),
                {r.name, r.visible ? 1 : 0, r.width, r.order, r.autoId, useCode});
    });
}

void ApplyCostColumnRight(db::Connection& conn, const QString& useCode, bool visible) {
    // Both flags get the same value. Clearing IsShow as well matters: with IsVisible alone at 0,
    // the user could switch the cost column on again in the dialog.
    const int on = visible ? 1 : 0;
    conn.execute(
        QStringLiteral(
            "update TableStructure set Isvisible = ?, IsShow = ? where Usecode = ? and ("
            "(Columnscode in ('Price', 'Sums') and Tablecode in ('DetailGsM', 'DetailGsC', "
            "'DetailOtherIn', 'DetailOtherOut', 'DetailProdIn', 'DetailComb1', 'DetailComb2', "
            "'DetailMatOut', 'DetailMatIn', 'QueryMoveGoods', 'QryCheckGoods', 'QryOtherIn', "
            "'QryOtherOut', 'QryProdInGoods', 'QryMatOutGoods', 'QryMatInGoods')) or "
            "(Columnscode in ('CostPrice', 'CostSum', 'Sums') and Tablecode in ('QryStock', "
            "'QryStockCang', 'QryStockTotal', 'QryStockZong')))"),
        {on, on, useCode});
}

void ApplySecondUnitColumns(db::Connection& conn, bool shown) {
    if (shown) {
        conn.execute(
            QStringLiteral("update TableStructure set isshow=1,isvisible=1 where "
                           "Columnscode='Unit1' or Columnscode='QtyUnit'"));
        // UnitRate is offered but starts hidden: after a call with shown = true, Unit1 stands at
        // IsShow 1 and IsVisible 1, UnitRate at 1 and 0. The user may then switch it on, but the
        // next call hides it again. Goods keeps its own UnitRate flags in both branches.
        conn.execute(
            QStringLiteral("update TableStructure set isshow=1,isvisible=0 where "
                           "(Columnscode='UnitRate') and  (Tablecode<>'Goods')"));
    } else {
        conn.execute(
            QStringLiteral("update TableStructure set isshow=0,isvisible=0 where "
                           "Columnscode='Unit1' or Columnscode='QtyUnit'"));
        conn.execute(
            QStringLiteral("update TableStructure set isshow=0,isvisible=0 where "
                           "(Columnscode='UnitRate') and  (Tablecode<>'Goods')"));
    }
}

}  // namespace erp
