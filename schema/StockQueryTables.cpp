// The stock queries: their modules (captions and rights), the grid layouts of
// their table codes and the report class of the blank stock-count sheet.

#include <QString>
#include <QVariant>
#include <tuple>

#include "schema/Schema.h"

namespace erp::schema {

// Registers each query window as a module, links it to its table code and describes the grid of
// that code, all as declarations in `s`. The table codes are the link: a code in `modules`, such
// as QryStockAdd, has to be spelled as in its addGridLayout call below, or the window points to a
// code without columns.
void addStockQueryTables(Schema& s) {
    // Plain C strings keep the table short, but they are not all read alike: id and table are
    // ASCII and go through fromLatin1, while name holds Chinese text and needs fromUtf8. A caption
    // read as Latin-1 would come out garbled.
    struct SqModule {
        const char* id;
        const char* name;
        const char* table;  // nullptr: the window builds its own columns
        // Passed on as the module's order number, so the number and not the place in the array is
        // what the module is registered with.
        int order;
    };
    // Most codes begin with Qry, but the transfer query uses QueryMoveGoods, and its layout below
    // is filed under that same longer name.
    const SqModule modules[] = {
        {"FrmStock", "实时库存查询(分仓)", "QryStock", 1101},
        {"FrmStockzong", "实时库存查询(全仓)", "QryStockZong", 1102},
        {"FrmStockfb", "库存状况分布", nullptr, 1103},
        {"FrmStockDlt", "进销存明细帐", "QryStockDlt", 1104},
        {"FrmStockTotal", "进销存汇总帐", "QryStockTotal", 1105},
        {"FrmStockCang", "实时库存金额", "QryStockCang", 1106},
        {"FrmStockOrder", "订货库存状况", "QryStockOrder", 1107},
        {"FrmStockAdd", "库存补货分析", "QryStockAdd", 1108},
        {"FrmMoveGoods", "商品调拨查询", "QueryMoveGoods", 1109},
        {"FrmOtherOutGoods", "其他出库查询", "QryOtherOut", 1110},
        {"FrmOtherInGoods", "其他入库查询", "QryOtherIn", 1111},
        {"FrmcheckGoods", "盘点盈亏查询", "QryCheckGoods", 1112},
        {"FrmChgPrice", "库存调价查询", "QryChgPrice", 1113},
        {"FrmCombGoods", "商品组拆查询", "QryCombGoods", 1114},
        {"FrmPrintGoods", "打印盘点空表", nullptr, 1115},
    };
    // This reference is held while addModuleSeed works on the same schema in the loop, so it
    // depends on the seed rows staying where they are when others are added.
    SeedRows& mt = s.seed(
        QStringLiteral("ModuleTable"),
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});
    for (const SqModule& m : modules) {
        // The group names and the rights string are the same for all fifteen windows; only code,
        // caption and order number change from one to the next.
        addModuleSeed(s,
                      {QString::fromLatin1(m.id), QString::fromUtf8(m.name), QStringLiteral("查帐"),
                       QStringLiteral("库存报表"), m.order, QStringLiteral("√√√√√√√√√")});
        // FrmStock gives the row (FrmStock, QryStock, 0). FrmStockfb and FrmPrintGoods have no
        // table code, so they are registered as modules but get no row here: fifteen modules,
        // thirteen links. IsMaster is 0 because these codes describe lists of lines, without a
        // master beside them.
        if (m.table)
            mt.rows << QVariantList{QString::fromLatin1(m.id), QString::fromLatin1(m.table), 0};
    }

    // The blank stock-count sheet: one report class, its first layout a copy
    // of the installed default (report/PrintGoods.rmf).
    s.seed(QStringLiteral("Reportbill"),
           {QStringLiteral("ReportClass"), QStringLiteral("OrderId"), QStringLiteral("ReportCode"),
            QStringLiteral("ReportName")})
            .rows
        << QVariantList{QStringLiteral("PrintGoods"), 1, QStringLiteral("PrintGoods1"),
                        QStringLiteral("盘点空表")};

    // Each entry is field, caption, width and decimals. Quantities and amounts are given two
    // decimals and the unit cost four, since a moving-average cost rounded to two would no longer
    // multiply back to the amount shown.
    addGridLayout(s, QStringLiteral("QryStock"),
                  {{"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 130, 0},
                   {"Model", "型号", 60, 0},
                   {"Standard", "规格", 60, 0},
                   {"Unit", "单位", 40, 0},
                   {"StorageName", "仓库", 80, 0},
                   {"Quantity", "库存数量", 75, 2},
                   {"QtyUnitStr", "辅助数量", 90, 0},
                   {"CostPrice", "单价", 70, 4},
                   {"CostSum", "金额", 90, 2},
                   {"Positions", "货位", 60, 0},
                   {"SupplierName", "供应商", 120, 0},
                   {"Factory", "产地", 80, 0}});
    // Stock over all warehouses, so the warehouse, shelf position and unit cost columns of
    // QryStock are left out. The amount is read from Sums here and from CostSum there; the two
    // layouts cannot simply be swapped.
    addGridLayout(s, QStringLiteral("QryStockZong"),
                  {{"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 130, 0},
                   {"Model", "型号", 60, 0},
                   {"Standard", "规格", 60, 0},
                   {"Unit", "单位", 40, 0},
                   {"Quantity", "库存数量", 75, 2},
                   {"QtyUnitStr", "辅助数量", 90, 0},
                   {"Sums", "金额", 90, 2},
                   {"SupplierName", "供应商", 120, 0},
                   {"Factory", "产地", 80, 0}});
    // Totals per warehouse: the one layout in this function without goods columns.
    addGridLayout(s, QStringLiteral("QryStockCang"),
                  {{"StorageNo", "仓库编码", 80, 0},
                   {"StorageName", "仓库名称", 140, 0},
                   {"Quantity", "库存数量", 90, 2},
                   {"Sums", "库存金额", 110, 2}});
    // The field names are spelled Inqty, Outqty and Stkqty here but InQty and OutQty in
    // QryStockTotal. The last two figures, Stkqty and StkSum, are the balance after the movement.
    addGridLayout(s, QStringLiteral("QryStockDlt"),
                  {{"Dates", "日期", 80, 0},
                   {"BillNo", "单据编号", 100, 0},
                   {"Optype", "类型", 70, 0},
                   {"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 120, 0},
                   {"StorageName", "仓库", 70, 0},
                   {"ClientName", "往来单位", 110, 0},
                   {"Inqty", "入库数量", 70, 2},
                   {"InPrice", "入库单价", 70, 4},
                   {"InSum", "入库金额", 85, 2},
                   {"Outqty", "出库数量", 70, 2},
                   {"OutPrice", "出库单价", 70, 4},
                   {"OutSum", "出库金额", 85, 2},
                   {"Stkqty", "结存数量", 75, 2},
                   {"StkSum", "结存金额", 90, 2},
                   {"Brief", "摘要", 120, 0}});
    // The bar in a caption separates a group from the column under it. There are four groups
    // (opening, received, issued, closing), each with a quantity and an amount, and the two
    // columns of a group stand side by side.
    addGridLayout(s, QStringLiteral("QryStockTotal"),
                  {{"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 130, 0},
                   {"Model", "型号", 60, 0},
                   {"Standard", "规格", 60, 0},
                   {"Unit", "单位", 40, 0},
                   {"FirstQty", "期初|数量", 70, 2},
                   {"FirstSum", "期初|金额", 85, 2},
                   {"InQty", "入库|数量", 70, 2},
                   {"InSum", "入库|金额", 85, 2},
                   {"OutQty", "出库|数量", 70, 2},
                   {"OutSum", "出库|金额", 85, 2},
                   {"EndQty", "期末|数量", 70, 2},
                   {"EndSum", "期末|金额", 85, 2}});
    // OrdInQty and OrdOutQty are the quantities on order from suppliers and for customers, and
    // OrdQty is the stock expected from them. The layout only names these fields; it computes none
    // of them.
    addGridLayout(s, QStringLiteral("QryStockOrder"),
                  {{"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 130, 0},
                   {"Model", "型号", 60, 0},
                   {"Standard", "规格", 60, 0},
                   {"Unit", "单位", 40, 0},
                   {"StorageName", "仓库", 80, 0},
                   {"Quantity", "库存数量", 75, 2},
                   {"OrdInQty", "采购在订", 75, 2},
                   {"OrdOutQty", "销售在订", 75, 2},
                   {"OrdQty", "预计库存", 75, 2},
                   {"CostSum", "库存金额", 90, 2}});
    // OverQty reads like a surplus, but its caption is the missing quantity, shown beside the
    // minimum stock in MinQuantity.
    addGridLayout(s, QStringLiteral("QryStockAdd"),
                  {{"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 130, 0},
                   {"Model", "型号", 60, 0},
                   {"Standard", "规格", 60, 0},
                   {"Unit", "单位", 40, 0},
                   {"StorageName", "仓库", 80, 0},
                   {"MinQuantity", "最低库存", 75, 2},
                   {"Quantity", "库存数量", 75, 2},
                   {"OrdInQty", "采购在订", 75, 2},
                   {"OrdOutQty", "销售在订", 75, 2},
                   {"OverQty", "缺货数量", 75, 2},
                   {"CostSum", "库存金额", 90, 2}});

    // The stock document queries' lines.
    addGridLayout(s, QStringLiteral("QueryMoveGoods"),
                  {{"Dates", "日期", 80, 0},
                   {"BillNo", "单据编号", 100, 0},
                   {"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 120, 0},
                   {"Unit", "单位", 40, 0},
                   {"StorageName1", "调出仓", 80, 0},
                   {"StorageName2", "调入仓", 80, 0},
                   {"Quantity", "数量", 70, 2},
                   {"Price", "单价", 70, 4},
                   {"Sums", "金额", 85, 2},
                   {"ClerkName", "经办人", 70, 0},
                   {"ReMarks", "备注", 120, 0}});
    // The two queries differ in one column only, the fourth. The first pass files QryOtherOut with
    // TypeOut and the issue caption, the second QryOtherIn with TypeIn and the receipt caption; a
    // column added to this list appears in both.
    for (const auto& [code, type, caption] : {std::tuple{"QryOtherOut", "TypeOut", "出库类型"},
                                              std::tuple{"QryOtherIn", "TypeIn", "入库类型"}})
        addGridLayout(s, QString::fromLatin1(code),
                      {{"Dates", "日期", 80, 0},
                       {"BillNo", "单据编号", 100, 0},
                       {"OriginalNo", "票号", 80, 0},
                       {type, caption, 70, 0},
                       {"GoodsId", "商品编码", 80, 0},
                       {"GoodsName", "商品名称", 120, 0},
                       {"Unit", "单位", 40, 0},
                       {"StorageName", "仓库", 80, 0},
                       {"Quantity", "数量", 70, 2},
                       {"Price", "单价", 70, 4},
                       {"Sums", "金额", 85, 2},
                       {"Department", "部门", 60, 0},
                       {"ClerkName", "经办人", 70, 0}});
    // Quantity1 is the book quantity, Quantity2 the counted one and Quantity the gain or loss, the
    // same names as the line table DetailGsC uses. Sums is likewise the amount of the gain or
    // loss, not of the whole count.
    addGridLayout(s, QStringLiteral("QryCheckGoods"),
                  {{"Dates", "日期", 80, 0},
                   {"BillNo", "单据编号", 100, 0},
                   {"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 120, 0},
                   {"Unit", "单位", 40, 0},
                   {"StorageName", "仓库", 80, 0},
                   {"Quantity1", "帐面数量", 75, 2},
                   {"Quantity2", "盘点数量", 75, 2},
                   {"Quantity", "盈亏数量", 75, 2},
                   {"Price", "单价", 70, 4},
                   {"Sums", "盈亏金额", 85, 2}});
    // Both prices are costs: CostPrice is the one before the revaluation and Price the new one.
    // Elsewhere in these layouts Price is simply the unit price of the line.
    addGridLayout(s, QStringLiteral("QryChgPrice"),
                  {{"Dates", "日期", 80, 0},
                   {"BillNo", "单据编号", 100, 0},
                   {"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 120, 0},
                   {"Unit", "单位", 40, 0},
                   {"StorageName", "仓库", 80, 0},
                   {"Quantity", "数量", 70, 2},
                   {"CostPrice", "原成本价", 75, 4},
                   {"Price", "新单价", 75, 4},
                   {"Sums", "金额", 85, 2}});
    // The person handling the document comes from OperationerName here, not from ClerkName as in
    // the transfer and the other receipts and issues, because the assembly master keeps that
    // person in an Operationer column.
    addGridLayout(s, QStringLiteral("QryCombGoods"),
                  {{"Dates", "日期", 80, 0},
                   {"BillNo", "单据编号", 100, 0},
                   {"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 120, 0},
                   {"Unit", "单位", 40, 0},
                   {"StorageName", "仓库", 80, 0},
                   {"Quantity", "数量", 70, 2},
                   {"Price", "单价", 70, 4},
                   {"Sums", "金额", 85, 2},
                   {"OperationerName", "经办人", 70, 0},
                   {"Department", "部门", 60, 0}});
}

}  // namespace erp::schema
