// The production queries: the views of task progress, task material against
// stock and completed acceptances with their allocated costs, the indexes the
// material issue lists read a month by, and the windows' modules and grid
// layouts.

#include <QString>
#include <QVariant>

#include "schema/Schema.h"

namespace erp::schema {

// Registers what the production report windows read and show: date indexes for material issues and
// returns, three views over tasks and acceptances, and a module row, a ModuleTable row and a grid
// layout for each window. The task and acceptance views add up detail lines in grouped subqueries
// before joining them, so that several lines cannot multiply a master row. The table code in a
// window's row is the same string as the name of its layout, which ties the two together. Column
// blocks shared by several grids are built first and copied, so a change to a block reaches each
// grid made from it.
void addProdQueryTables(Schema& s) {
    // A month of issue lines in date order: masters by date and number, their
    // lines by number and position, so that the first page needs no sort of
    // the whole month.
    s.table(QStringLiteral("GoodsMatOut"))
        .index({QStringLiteral("Dates"), QStringLiteral("BillNo")},
               QStringLiteral("ix_GoodsMatOut_DatesBill"));
    // ItemIndex as the second column lets the lines of one bill come out of the index in their
    // printed order. The plain BillNo index that prodStockLine declares finds the same lines but
    // leaves them to be sorted.
    s.table(QStringLiteral("DetailMatOut"))
        .index({QStringLiteral("BillNo"), QStringLiteral("ItemIndex")},
               QStringLiteral("ix_DetailMatOut_BillItem"));
    // Returns get the date order on the master alone. Their lines are found through the BillNo
    // index of prodStockLine, so ordering them by position within a bill still takes a small sort
    // per bill.
    s.table(QStringLiteral("GoodsMatIn"))
        .index({QStringLiteral("Dates"), QStringLiteral("BillNo")},
               QStringLiteral("ix_GoodsMatIn_DatesBill"));

    // One row per production task: the product and its quantities (to make,
    // accepted, still open), the material lines' required, issued and used
    // totals, and the task's state in words.
    s.view(QStringLiteral("QueryTaskProg"),
           QStringLiteral(
               "SELECT m.BillNo, m.Dates, m.Department, m.OriginalNo, m.ProjNo, m.BatchNo, "
               "m.ProcGoodsId, g.Name AS ProcGoodsName, g.Unit, g.Model, g.Standard, g.SortCode, "
               "m.Clerk, o.Name AS ClerkName, m.BeginDate, m.EndDate, m.ltime, m.Usedtime, "
               "m.ProdQty, COALESCE(m.CheckQty, 0) AS CheckQty, "
               "COALESCE(m.ProdQty, 0) - COALESCE(m.CheckQty, 0) AS NotQty, m.YsBillNo, "
               "COALESCE(m.IsFinish, 0) AS IsFinish, COALESCE(t.Quantity, 0) AS Quantity, "
               "COALESCE(t.Sums, 0) AS Sums, COALESCE(t.BeQuantity, 0) AS BeQuantity, "
               "COALESCE(t.UsedQty, 0) AS UsedQty, m.Operator, m.CheckStr, "
               "CASE WHEN COALESCE(m.IsFinish, 0) = 1 THEN '已验收' "
               "WHEN COALESCE(t.BeQuantity, 0) > 0 THEN '已领料' ELSE '未领料' END AS TaskState "
               "FROM GoodsProdTask m "
               "LEFT JOIN (SELECT BillNo, SUM(Quantity) AS Quantity, SUM(Sums) AS Sums, "
               "SUM(BeQuantity) AS BeQuantity, SUM(UsedQty) AS UsedQty FROM DetailProdTask "
               "GROUP BY BillNo) t ON t.BillNo = m.BillNo "
               "LEFT JOIN Goods g ON g.Id = m.ProcGoodsId "
               "LEFT JOIN Operationer o ON o.Id = m.Clerk"));

    // The material of the tasks not yet accepted, per material: required,
    // its amount, issued so far, and the stock of every warehouse.
    s.view(QStringLiteral("QueryTaskStock"),
           QStringLiteral(
               "SELECT d.GoodsId, g.Name AS GoodsName, g.Unit, g.Model, g.Standard, "
               "SUM(d.Quantity) AS Quantity, SUM(d.Sums) AS Sums, "
               "SUM(d.BeQuantity) AS BeQuantity, "
               "COALESCE((SELECT SUM(k.Quantity) FROM GoodsStock k WHERE k.GoodsId = d.GoodsId), "
               "0) AS StockQty "
               "FROM DetailProdTask d JOIN GoodsProdTask m ON m.BillNo = d.BillNo "
               "LEFT JOIN Goods g ON g.Id = d.GoodsId "
               "WHERE COALESCE(m.IsFinish, 0) <> 1 "
               "GROUP BY d.GoodsId, g.Name, g.Unit, g.Model, g.Standard"));

    // One row per completion acceptance: the product (under both code
    // columns), the accepted quantity, which the acceptance took into stock
    // (BeQty), the material cost (Sums), the four cost items its allocations
    // gave it and the total of material cost and items.
    s.view(QStringLiteral("QueryProdCheck"),
           QStringLiteral(
               "SELECT m.BillNo, m.OriginalNo, m.TaskNo AS ProjNo, m.Dates, m.Department, "
               "m.ProcGoodsId, m.ProcGoodsId AS GoodsId, g.Name AS GoodsName, g.Unit, g.Model, "
               "g.Standard, g.SortCode, m.BatchNo, m.StorageNo, "
               "(SELECT k.Name FROM Storage k WHERE k.Id = m.StorageNo) AS StorageName, m.Clerk, "
               "o.Name AS ClerkName, m.Usedtime, m.IsFinish, m.Operator, m.CheckStr, "
               "m.Remarks, m.ProdQty, m.ProdQty AS BeQty, COALESCE(m.TotalSum, 0) AS Sums, "
               "COALESCE(f.FSum1, 0) AS FSum1, COALESCE(f.FSum2, 0) AS FSum2, "
               "COALESCE(f.FSum3, 0) AS FSum3, COALESCE(f.FSum4, 0) AS FSum4, "
               "COALESCE(m.TotalSum, 0) + COALESCE(f.FSum1, 0) + COALESCE(f.FSum2, 0) + "
               "COALESCE(f.FSum3, 0) + COALESCE(f.FSum4, 0) AS TotalSum "
               "FROM GoodsProdCheck m "
               "LEFT JOIN (SELECT YsBillNo, GoodsId, SUM(FSum1) AS FSum1, SUM(FSum2) AS FSum2, "
               "SUM(FSum3) AS FSum3, SUM(FSum4) AS FSum4 FROM DetailProdFare "
               "GROUP BY YsBillNo, GoodsId) f ON f.YsBillNo = m.BillNo AND "
               "f.GoodsId = m.ProcGoodsId "
               "LEFT JOIN Goods g ON g.Id = m.ProcGoodsId "
               "LEFT JOIN Operationer o ON o.Id = m.Clerk"));

    // One report window. A single entry feeds both the module seed and the ModuleTable seed in the
    // loop below, so the two cannot drift apart in code or spelling.
    struct PqModule {
        // Written to both seeds as the module code; it is the value by which a ModuleTable row
        // finds its module.
        const char* id;
        // Chinese text held as UTF-8 bytes, so it must go through fromUtf8. With fromLatin1, as
        // used for the two code fields, each byte would become a character of its own.
        const char* name;
        // Must equal the name of an addGridLayout call further down. For example FrmTaskProg
        // carries QryTaskProg, and the layout of that name holds its columns.
        const char* table;
        // The numbers run from 1201 to 1216 without a repeat, apart from the 401 to 409 that
        // addProductionTables gives the document windows.
        int order;
    };
    // A new window needs an entry here and a layout of the same table code below; nothing in this
    // function checks that both are present.
    const PqModule modules[] = {
        {"FrmProjTotal", "生产计划汇总", "QryProjTotal", 1201},
        {"FrmProjDlt", "生产计划明细", "QryProjDlt", 1202},
        {"FrmTaskProg", "任务进度明细", "QryTaskProg", 1203},
        {"FrmMarProj", "任务用料汇总", "QryMarProj", 1204},
        {"FrmMarProjDlt", "任务用料明细", "QryMarProjDlt", 1205},
        {"FrmMatOutDeptZ", "部门领料汇总", "QryMatOutDeptZ", 1206},
        {"FrmMatOutDept", "部门领料明细", "QryMatOutDept", 1207},
        {"FrmMatOutGoodsZ", "材料领用汇总", "QryMatOutGoodsZ", 1208},
        {"FrmMatOutGoods", "材料领用明细", "QryMatOutGoods", 1209},
        {"FrmMatInGoods", "材料退料查询", "QryMatInGoods", 1210},
        {"FrmProdCheckGoodsZ", "完工数量汇总", "QryProdCheckGoodsZ", 1211},
        {"FrmProdCheckGoods", "完工数量明细", "QryProdCheckGoods", 1212},
        {"FrmProdFareZ", "完工成本汇总", "QryProdFareZ", 1213},
        {"FrmProdFare", "完工成本明细", "QryProdFare", 1214},
        {"FrmMarOutTask", "任务领料汇总", "QryMarOutTask", 1215},
        {"FrmTaskStock", "任务用料库存", "QryTaskStock", 1216},
    };
    // The reference is kept while the loop calls addModuleSeed on the same schema, so the code
    // relies on these seed rows staying in place when other seeds grow. Values added to it must
    // follow the order of the column list given here.
    SeedRows& mt = s.seed(
        QStringLiteral("ModuleTable"),
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});
    for (const PqModule& m : modules) {
        // The third and fourth values are the group and its subgroup in the rights editor. The
        // document windows in addProductionTables pass an empty subgroup instead, as their group
        // has none.
        addModuleSeed(s,
                      {QString::fromLatin1(m.id), QString::fromUtf8(m.name), QStringLiteral("查帐"),
                       QStringLiteral("生产报表"), m.order, QStringLiteral("√√√√√√√√√")});
        // IsMaster is 0 because a report window has a single grid and no master record. The
        // document windows get a pair of rows instead, 1 for the master table and 0 for its lines.
        mt.rows << QVariantList{QString::fromLatin1(m.id), QString::fromLatin1(m.table), 0};
    }

    // Each entry gives field, caption, width and decimals; the visible flag is left to its
    // default. These five columns describe the goods of a row and are placed by withGoods, so
    // their order and widths are the same in each grid built with it.
    const QList<LayoutColumn> goods = {{"GoodsId", "商品编码", 80, 0},
                                       {"GoodsName", "商品名称", 130, 0},
                                       {"Model", "型号", 60, 0},
                                       {"Standard", "规格", 60, 0},
                                       {"Unit", "单位", 40, 0}};
    // The head is taken by value because it is the list that gets extended; the caller's list
    // stays as it was. The shared goods block is captured by reference, which is sound as long as
    // the lambda is called within this function.
    const auto withGoods = [&](QList<LayoutColumn> head, const QList<LayoutColumn>& tail) {
        // Appending a list to a list adds its elements one by one. An empty head with three tail
        // columns gives 0 + 5 + 3 = 8 columns. The deduced return type is a value, so the result
        // is copied out before the parameter goes away.
        return head << goods << tail;
    };
    // Plans.
    addGridLayout(s, QStringLiteral("QryProjTotal"),
                  withGoods({}, {{"Quantity", "计划数量", 80, 2},
                                 {"BeQuantity", "已下达数量", 80, 2},
                                 {"CheckQty", "已验收数量", 80, 2}}));
    // One row per plan line, hence the date, number and department in front. Price shows four
    // decimals to match the numeric(19,4) column of the lines, while quantities and amounts are
    // rounded to two for display.
    addGridLayout(s, QStringLiteral("QryProjDlt"),
                  withGoods({{"Dates", "日期", 80, 0},
                             {"BillNo", "计划单号", 100, 0},
                             {"Department", "部门", 60, 0}},
                            {{"Quantity", "计划数量", 75, 2},
                             {"Price", "单价", 70, 4},
                             {"Sums", "金额", 85, 2},
                             {"BeQuantity", "已下达数量", 80, 2},
                             {"CheckQty", "已验收数量", 80, 2},
                             {"BeginDate", "开工日期", 80, 0},
                             {"EndDate", "完工日期", 80, 0},
                             {"ClerkName", "负责人", 70, 0},
                             {"Remarks", "备注", 120, 0}}));
    // Tasks.
    addGridLayout(s, QStringLiteral("QryTaskProg"),
                  {{"Dates", "日期", 80, 0},
                   {"BillNo", "任务单号", 100, 0},
                   {"Department", "部门", 60, 0},
                   {"ProcGoodsId", "成品编码", 80, 0},
                   {"ProcGoodsName", "成品名称", 130, 0},
                   {"Unit", "单位", 40, 0},
                   {"ProdQty", "生产数量", 75, 2},
                   {"CheckQty", "已验收数量", 80, 2},
                   {"NotQty", "未完成数量", 80, 2},
                   {"Quantity", "用料|计划", 75, 2},
                   {"BeQuantity", "用料|已领", 75, 2},
                   {"UsedQty", "用料|已用", 75, 2},
                   {"TaskState", "状态", 60, 0},
                   {"BeginDate", "开工日期", 80, 0},
                   {"EndDate", "完工日期", 80, 0},
                   {"ProjNo", "计划单号", 100, 0},
                   {"BatchNo", "批号", 80, 0},
                   {"YsBillNo", "验收单号", 100, 0},
                   {"ClerkName", "负责人", 70, 0}});
    // Totals per material, so there are no document columns in front and no Price, which could
    // differ between the lines added up in one row.
    addGridLayout(s, QStringLiteral("QryMarProj"),
                  withGoods({}, {{"Quantity", "计划用量", 80, 2},
                                 {"BeQuantity", "已领数量", 80, 2},
                                 {"UsedQty", "已用数量", 80, 2},
                                 {"Sums", "金额", 85, 2}}));
    // Two goods meet in a row: ProcGoodsName is the product the task makes, while the shared block
    // describes the material it consumes.
    addGridLayout(s, QStringLiteral("QryMarProjDlt"),
                  withGoods({{"BillNo", "任务单号", 100, 0},
                             {"Dates", "日期", 80, 0},
                             {"Department", "部门", 60, 0},
                             {"ProcGoodsName", "成品名称", 110, 0}},
                            {{"Quantity", "计划用量", 75, 2},
                             {"Price", "单价", 70, 4},
                             {"Sums", "金额", 85, 2},
                             {"BeQuantity", "已领数量", 75, 2},
                             {"UsedQty", "已用数量", 75, 2},
                             {"Remarks", "备注", 120, 0}}));
    // Material issues and returns.
    addGridLayout(s, QStringLiteral("QryMatOutDeptZ"),
                  {{"Department", "部门", 100, 0},
                   {"Quantity", "领料数量", 90, 2},
                   {"sums", "领料金额", 100, 2},
                   {"BackQty", "退料数量", 90, 2}});
    // The amount field is spelled `sums` in this grid and in the department totals above, but
    // `Sums` in the other grids. Keep each layout's spelling in step with the dataset it shows.
    addGridLayout(s, QStringLiteral("QryMatOutGoodsZ"),
                  withGoods({}, {{"Quantity", "领料数量", 90, 2},
                                 {"sums", "领料金额", 100, 2},
                                 {"BackQty", "退料数量", 90, 2}}));
    // ProjNo is captioned as the task number here, because an issue stores the task's number in
    // that column. In QryTaskProg the same field name is the plan's number. ReMarks follows the
    // spelling of the stock line tables.
    const QList<LayoutColumn> issueTail = {
        {"StorageName", "仓库", 80, 0}, {"Quantity", "领料数量", 75, 2},
        {"Price", "单价", 70, 4},       {"Sums", "金额", 85, 2},
        {"BackQty", "退料数量", 75, 2}, {"ProjNo", "任务单号", 100, 0},
        {"ClerkName", "经办人", 70, 0}, {"ReMarks", "备注", 120, 0}};
    // Shows the same seventeen columns as QryMatOutGoods; here Department leads, there it closes
    // the row.
    addGridLayout(s, QStringLiteral("QryMatOutDept"),
                  withGoods({{"Department", "部门", 60, 0},
                             {"Dates", "日期", 80, 0},
                             {"BillNo", "单据编号", 100, 0},
                             {"OriginalNo", "票号", 80, 0}},
                            issueTail));
    // The shared tail is const, so a temporary copy is made to take the extra column; appending to
    // the tail itself would also have changed QryMatOutDept's set.
    addGridLayout(
        s, QStringLiteral("QryMatOutGoods"),
        withGoods({{"Dates", "日期", 80, 0},
                   {"BillNo", "单据编号", 100, 0},
                   {"OriginalNo", "票号", 80, 0}},
                  QList<LayoutColumn>(issueTail) << LayoutColumn{"Department", "部门", 60, 0}));
    // Quantity is itself the returned amount, hence its caption and the lack of a BackQty column.
    // MarOutBill names the issue the goods came from, a column that return masters have and issue
    // masters do not.
    addGridLayout(s, QStringLiteral("QryMatInGoods"),
                  withGoods({{"Dates", "日期", 80, 0},
                             {"BillNo", "单据编号", 100, 0},
                             {"OriginalNo", "票号", 80, 0}},
                            {{"StorageName", "仓库", 80, 0},
                             {"Quantity", "退料数量", 75, 2},
                             {"Price", "单价", 70, 4},
                             {"Sums", "金额", 85, 2},
                             {"MarOutBill", "领料单号", 100, 0},
                             {"Department", "部门", 60, 0},
                             {"ClerkName", "经办人", 70, 0},
                             {"ReMarks", "备注", 120, 0}}));
    // Rows are per task, and ProjNo again holds the task's number, not the plan's.
    addGridLayout(s, QStringLiteral("QryMarOutTask"),
                  {{"ProjNo", "任务单号", 110, 0},
                   {"Quantity", "领料数量", 90, 2},
                   {"Sums", "领料金额", 100, 2},
                   {"BackQty", "退料数量", 90, 2}});
    // Covers all nine columns of the view QueryTaskStock. StockQty is the material's stock over
    // all warehouses, not reduced by what open tasks still need: with 50 required, 20 issued and
    // 40 in stock the row shows just these three numbers.
    addGridLayout(s, QStringLiteral("QryTaskStock"),
                  withGoods({}, {{"Quantity", "计划用量", 80, 2},
                                 {"Sums", "金额", 85, 2},
                                 {"BeQuantity", "已领数量", 80, 2},
                                 {"StockQty", "库存数量", 80, 2}}));
    // Completed acceptances.
    const QList<LayoutColumn> product = {{"ProcGoodsId", "成品编码", 80, 0},
                                         {"GoodsName", "成品名称", 130, 0},
                                         {"Model", "型号", 60, 0},
                                         {"Standard", "规格", 60, 0},
                                         {"Unit", "单位", 40, 0}};
    // In QueryProdCheck, Sums is the acceptance's own TotalSum, its material cost, while TotalSum
    // is that cost plus the four items. A material cost of 800 with items of 100, 50, 30 and 20
    // shows 800 under Sums and 1000 under TotalSum.
    const QList<LayoutColumn> costs = {
        {"BeQty", "入库数量", 75, 2}, {"Sums", "材料成本", 85, 2},
        {"FSum1", "直接人工", 80, 2}, {"FSum2", "辅助生产", 80, 2},
        {"FSum3", "制造费用", 80, 2}, {"FSum4", "其他直接费用", 90, 2},
        {"TotalSum", "总成本", 90, 2}};
    // QueryProdCheck has ProjNo as an alias of the acceptance's TaskNo, which is why the caption
    // says task number.
    const QList<LayoutColumn> acceptance = {{"Dates", "日期", 80, 0},
                                            {"BillNo", "验收单号", 100, 0},
                                            {"OriginalNo", "自编号", 80, 0},
                                            {"ProjNo", "任务单号", 100, 0},
                                            {"Department", "部门", 60, 0}};
    // QueryProdCheck reads BeQty from ProdQty, so the accepted and the stocked quantity of a row
    // from that view are equal.
    addGridLayout(s, QStringLiteral("QryProdCheckGoodsZ"),
                  QList<LayoutColumn>(product) << LayoutColumn{"ProdQty", "验收数量", 80, 2}
                                               << LayoutColumn{"BeQty", "入库数量", 80, 2});
    // Warehouse, batch and clerk belong to a single acceptance, so they appear here and not in the
    // totals per product above.
    addGridLayout(s, QStringLiteral("QryProdCheckGoods"),
                  QList<LayoutColumn>(acceptance)
                      << product << LayoutColumn{"ProdQty", "验收数量", 75, 2}
                      << LayoutColumn{"BeQty", "入库数量", 75, 2}
                      << LayoutColumn{"StorageName", "仓库", 80, 0}
                      << LayoutColumn{"BatchNo", "批号", 80, 0}
                      << LayoutColumn{"ClerkName", "负责人", 70, 0});
    // The two lists are joined without a ProdQty column; the quantity shown is BeQty, the first
    // entry of the cost block.
    addGridLayout(s, QStringLiteral("QryProdFareZ"), QList<LayoutColumn>(product) << costs);
    addGridLayout(s, QStringLiteral("QryProdFare"),
                  QList<LayoutColumn>(acceptance)
                      << product << LayoutColumn{"ProdQty", "验收数量", 75, 2} << costs);
}

}  // namespace erp::schema
