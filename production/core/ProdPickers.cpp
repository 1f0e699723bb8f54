/*
 * Builds the SELECT statements behind the production pick lists as SQL text with the values to
 * bind, without touching a database. Each list function starts an empty statement, lets pickRange
 * begin the WHERE text, may append further conditions, and then sets that text between a fixed
 * column list and an ORDER BY. pickRange assigns the WHERE text while the later steps append to
 * it, so it has to run first. The two line queries are constant text whose :BillNo the caller
 * binds.
 */
#include "production/core/ProdPickers.h"

#include "frame/core/Formats.h"

namespace erp::production {

namespace {

// The date range and the equal-to conditions every picker list shares.
void pickRange(ProdStatement& st, const QString& alias, const PickerFilter& f, QString& where) {
    where = QStringLiteral(" WHERE %1.Dates >= :DateFrom AND %1.Dates <= :DateTo").arg(alias);
    // Both ends of the range are included, and the dates are bound as the text that DateText
    // gives.
    st.params << std::pair{QStringLiteral("DateFrom"), QVariant(DateText(f.from))}
              << std::pair{QStringLiteral("DateTo"), QVariant(DateText(f.to))};
    // A placeholder and its value are added together, so the parameters always match the text.
    if (!f.department.isEmpty()) {
        where += QStringLiteral(" AND %1.Department = :Department").arg(alias);
        st.params << std::pair{QStringLiteral("Department"), QVariant(f.department)};
    }
}

void pickProduct(ProdStatement& st, const QString& column, const PickerFilter& f, QString& where) {
    if (f.product.isEmpty()) return;
    where += QStringLiteral(" AND (%1 = :Product OR %1 = :ProductHint)").arg(column);
    st.params << std::pair{QStringLiteral("Product"), QVariant(f.product)}
              << std::pair{QStringLiteral("ProductHint"), QVariant(f.productHint)};
}

}  // namespace

ProdStatement TaskListStatement(const PickerFilter& f) {
    ProdStatement st;
    QString where;
    pickRange(st, QStringLiteral("t"), f, where);
    pickProduct(st, QStringLiteral("t.ProcGoodsId"), f, where);
    // A task with ProdQty 10 and CheckQty 4 stays in the list, one with 10 and 10 drops out.
    if (f.callerTable.compare(QLatin1String("GoodsProdCheck"), Qt::CaseInsensitive) == 0)
        where += QStringLiteral(" AND t.ProdQty > t.CheckQty");
    st.sql = QStringLiteral(
                 "SELECT t.BillNo, t.OriginalNo, t.Dates, t.Department, t.ProcGoodsId, "
                 "t.ProdQty, t.BatchNo, t.EndDate, t.CheckQty, g.Name, g.Unit, g.Standard, "
                 "g.Model FROM GoodsProdTask t LEFT JOIN Goods g ON g.Id = t.ProcGoodsId") +
             where + QStringLiteral(" ORDER BY t.BillNo DESC");
    return st;
}

QString TaskLinesSql() {
    return QStringLiteral(
        "SELECT isSelect AS IsSelect, GoodsId, GoodsName, Unit, Standard, Model, Unit1, "
        "QtyRate, Factory, Barcode, Quantity, BeQty AS BeQuantity, UsedQty FROM QueryTaskMar "
        "WHERE BillNo = :BillNo ORDER BY Itemindex");
}

ProdStatement PlanLineListStatement(const PickerFilter& f) {
    ProdStatement st;
    QString where;
    pickRange(st, QStringLiteral("p"), f, where);
    pickProduct(st, QStringLiteral("d.GoodsId"), f, where);
    // One row per plan line: a plan with three lines shows three times and a plan without lines
    // not at all, while a line whose goods are missing from Goods stays with a null Name.
    st.sql = QStringLiteral(
                 "SELECT p.BillNo, p.OriginalNo, p.Dates, p.Department, p.Clerk, p.Remarks, "
                 "d.GoodsId, d.Quantity, d.BeQuantity, g.Name FROM GoodsProject p "
                 "JOIN DetailProject d ON d.BillNo = p.BillNo "
                 "LEFT JOIN Goods g ON g.Id = d.GoodsId") +
             where + QStringLiteral(" ORDER BY p.BillNo DESC, d.ItemIndex");
    return st;
}

// Only the dates and the department narrow this list; product, productHint and callerTable have no
// effect here.
ProdStatement PlanListStatement(const PickerFilter& f) {
    ProdStatement st;
    QString where;
    pickRange(st, QStringLiteral("p"), f, where);
    st.sql = QStringLiteral(
                 "SELECT p.BillNo, p.OriginalNo, p.Dates, p.Department "
                 "FROM GoodsProject p") +
             where + QStringLiteral(" ORDER BY p.BillNo DESC");
    return st;
}

ProdStatement IssueListStatement(const PickerFilter& f) {
    ProdStatement st;
    QString where;
    pickRange(st, QStringLiteral("m"), f, where);
    // The left join keeps an issue whose clerk is not in Operationer; its ClerkName is then null.
    st.sql = QStringLiteral(
                 "SELECT m.BillNo, m.OriginalNo, m.Dates, m.Department, m.BNo, m.ProjNo, "
                 "m.Clerk, o.Name AS ClerkName, m.ProcGoodsId, m.ProcGoodsName "
                 "FROM GoodsMatOut m LEFT JOIN Operationer o ON o.Id = m.Clerk") +
             where + QStringLiteral(" ORDER BY m.BillNo DESC");
    return st;
}

QString IssueLinesSql() {
    return QStringLiteral(
        "SELECT isSelect AS IsSelect, GoodsId, GoodsName, Unit, Standard, Model, Unit1, "
        "QtyRate, Factory, Barcode, Quantity, BackQty, NotQty, Price FROM QueryMatOut "
        "WHERE BillNo = :BillNo ORDER BY Itemindex");
}

ProdStatement AcceptanceListStatement(const PickerFilter& f) {
    ProdStatement st;
    QString where;
    pickRange(st, QStringLiteral("c"), f, where);
    st.sql = QStringLiteral(
                 "SELECT c.BillNo, c.OriginalNo, c.Dates, c.Department, c.ProcGoodsId, "
                 "c.ProdQty, c.BatchNo, g.Name FROM GoodsProdCheck c "
                 "LEFT JOIN Goods g ON g.Id = c.ProcGoodsId") +
             where +
             (f.department.isEmpty() ? QStringLiteral(" ORDER BY c.BillNo DESC")
                                     : QStringLiteral(" ORDER BY c.BillNo"));
    return st;
}

}  // namespace erp::production
