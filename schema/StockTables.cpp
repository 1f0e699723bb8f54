// Stock documents: other receipts and issues, transfers, stocktaking, cost
// revaluation and opening stock; the line views their print layouts and
// queries read, and the metadata rows of their forms (kinds, modules, rights,
// tables, grid layouts, report templates).

#include <QString>
#include <QVariant>

#include "schema/Schema.h"

namespace erp::schema {

namespace {

const QString kStockNotReviewed = QStringLiteral("'未审核'");

// The columns every stock document master carries.
Table& stockMaster(Table& t) {
    return t.text(QStringLiteral("BillNo"), 20, true)
        .date(QStringLiteral("Dates"))
        .text(QStringLiteral("Operator"), 40)
        .real(QStringLiteral("TotalSum"), false, QStringLiteral("0"))
        .text(QStringLiteral("CheckStr"), 6, false, kStockNotReviewed)
        .integer(QStringLiteral("Confirms"), false, QStringLiteral("0"))
        .unique({QStringLiteral("BillNo")})
        .index({QStringLiteral("Dates")});
}

// Masters that the red reversal may copy.
Table& stockReversibleMaster(Table& t) {
    return stockMaster(t)
        .text(QStringLiteral("Clerk"), 30)
        .text(QStringLiteral("OriginalNo"), 30)
        .integer(QStringLiteral("isRed"), false, QStringLiteral("0"))
        .text(QStringLiteral("ChongNo"), 20);
}

Table& stockLineStart(Table& t) {
    return t.identity(QStringLiteral("Id"))
        .text(QStringLiteral("BillNo"), 20, true)
        .integer(QStringLiteral("ItemIndex"), false, QStringLiteral("0"))
        .text(QStringLiteral("GoodsId"), 30);
}

// Lines valued by price and amount and posted at a cost.
Table& stockValuedLine(Table& t) {
    return t.real(QStringLiteral("Quantity"), false, QStringLiteral("0"))
        .real(QStringLiteral("QtyUnit"), false, QStringLiteral("0"))
        .real(QStringLiteral("Price"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("Sums"), 19, 4)
        .real(QStringLiteral("CostPrice"), false, QStringLiteral("0"))
        .real(QStringLiteral("CostSum"), false, QStringLiteral("0"))
        .text(QStringLiteral("ReMarks"), 200)
        .index({QStringLiteral("BillNo")});
}

// A line view: the line with its master, goods and warehouse names (%1
// master, %2 lines, %3 the master columns, %4 the line columns, %5 the
// warehouse joins and names).
QString stockLineView(const char* master, const char* detail, const QString& masterColumns,
                      const QString& lineColumns, const QString& storage, bool clerk = true) {
    return QStringLiteral(
               "SELECT d.Id, d.BillNo, d.ItemIndex AS Itemindex, m.Dates, %3, d.GoodsId, "
               "g.Name AS GoodsName, g.Unit, g.Model, g.Standard, g.Unit1, g.QtyRate, g.Factory, "
               "g.Barcode, g.SortCode, %4, %5 "
               "FROM %2 d JOIN %1 m ON m.BillNo = d.BillNo LEFT JOIN Goods g ON g.Id = d.GoodsId%6")
        .arg(QLatin1String(master), QLatin1String(detail), masterColumns, lineColumns, storage,
             clerk ? QStringLiteral(" LEFT JOIN Operationer o ON o.Id = m.Clerk") : QString());
}

const QString kStockOneStorage = QStringLiteral(
    "d.StorageNo, (SELECT s.Name FROM Storage s WHERE s.Id = d.StorageNo) AS StorageName");

struct StockLayoutCol {
    const char* column;
    const char* caption;
    int width;
    int decimals;
    bool visible;
};

// The key of the master table and the line grid of the template user and the
// built-in administrator.
void stockSeedLayout(Schema& s, const char* master, const char* detail,
                     const QList<StockLayoutCol>& cols) {
    const QStringList names{QStringLiteral("TableCode"),     QStringLiteral("ColumnsCode"),
                            QStringLiteral("ColumnsName"),   QStringLiteral("ColumnsNameb"),
                            QStringLiteral("TableOrder"),    QStringLiteral("ColumnsLength"),
                            QStringLiteral("DecimalLength"), QStringLiteral("IsKey"),
                            QStringLiteral("IsVisible"),     QStringLiteral("IsShow"),
                            QStringLiteral("UseCode")};
    SeedRows& seed = s.seed(QStringLiteral("TableStructure"), names);
    if (master)
        seed.rows << QVariantList{QString::fromLatin1(master),
                                  QStringLiteral("BillNo"),
                                  QStringLiteral("单据编号"),
                                  QStringLiteral("单据编号"),
                                  0,
                                  100,
                                  0,
                                  1,
                                  1,
                                  1,
                                  QString()};
    for (const char* user : {"000000", "Admin"}) {
        int order = 0;
        for (const StockLayoutCol& c : cols)
            seed.rows << QVariantList{QString::fromLatin1(detail),
                                      QString::fromLatin1(c.column),
                                      QString::fromUtf8(c.caption),
                                      QString::fromUtf8(c.caption),
                                      ++order,
                                      c.width,
                                      c.decimals,
                                      0,
                                      c.visible ? 1 : 0,
                                      1,
                                      QString::fromLatin1(user)};
    }
}

}  // namespace

void addStockTables(Schema& s) {
    // ---- other receipt and issue
    for (const auto& [master, detail, type] :
         {std::tuple{"GoodsOtherIn", "DetailOtherIn", "TypeIn"},
          std::tuple{"GoodsOtherOut", "DetailOtherOut", "TypeOut"}}) {
        stockReversibleMaster(s.table(QString::fromLatin1(master)))
            .text(QString::fromLatin1(type), 20)
            .text(QStringLiteral("Remarks"), 200)
            .text(QStringLiteral("Department"), 30);
        stockValuedLine(stockLineStart(s.table(QString::fromLatin1(detail)))
                            .text(QStringLiteral("StorageNo"), 30))
            .index({QStringLiteral("GoodsId"), QStringLiteral("StorageNo")});
        s.view(QStringLiteral("Query") + QString::fromLatin1(master).mid(5),
               stockLineView(
                   master, detail,
                   QStringLiteral(
                       "m.%1, m.OriginalNo, m.Remarks AS BillRemarks, m.Department, m.Clerk, "
                       "o.Name AS ClerkName, m.Operator, m.CheckStr, m.isRed, "
                       "m.ChongNo, m.TotalSum")
                       .arg(QLatin1String(type)),
                   QStringLiteral("d.Quantity, d.QtyUnit, d.Price, d.Sums, d.CostPrice, "
                                  "d.CostSum, d.ReMarks"),
                   kStockOneStorage));
    }

    // ---- transfer
    stockReversibleMaster(s.table(QStringLiteral("GoodsMove")));
    stockValuedLine(stockLineStart(s.table(QStringLiteral("DetailGsM")))
                        .text(QStringLiteral("StorageNo1"), 30)
                        .text(QStringLiteral("StorageNo2"), 30))
        .index({QStringLiteral("GoodsId"), QStringLiteral("StorageNo1")})
        .index({QStringLiteral("GoodsId"), QStringLiteral("StorageNo2")});
    s.view(QStringLiteral("QueryMove"),
           stockLineView(
               "GoodsMove", "DetailGsM",
               QStringLiteral("m.OriginalNo, m.Clerk, o.Name AS ClerkName, m.Operator, "
                              "m.CheckStr, m.isRed, m.ChongNo, m.TotalSum"),
               QStringLiteral("d.Quantity, d.QtyUnit, d.Price, d.Sums, d.CostPrice, "
                              "d.CostSum, d.ReMarks"),
               QStringLiteral("d.StorageNo1, (SELECT s.Name FROM Storage s WHERE s.Id = "
                              "d.StorageNo1) AS StorageName1, d.StorageNo2, (SELECT s.Name FROM "
                              "Storage s WHERE s.Id = d.StorageNo2) AS StorageName2, "
                              "d.StorageNo1 AS StorageNo, (SELECT s.Name FROM Storage s WHERE "
                              "s.Id = d.StorageNo1) AS StorageName")));

    // ---- stocktaking: the cost amount each line really posted is kept
    stockMaster(s.table(QStringLiteral("GoodsCheck"))).text(QStringLiteral("Clerk"), 30);
    stockLineStart(s.table(QStringLiteral("DetailGsC")))
        .text(QStringLiteral("StorageNo"), 30)
        .real(QStringLiteral("Quantity1"), false, QStringLiteral("0"))
        .real(QStringLiteral("Quantity2"), false, QStringLiteral("0"))
        .real(QStringLiteral("Quantity"), false, QStringLiteral("0"))
        .real(QStringLiteral("Price"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("Sums"), 19, 4)
        .real(QStringLiteral("CostPrice"), false, QStringLiteral("0"))
        .real(QStringLiteral("CostSum"), false, QStringLiteral("0"))
        .text(QStringLiteral("ReMarks"), 200)
        .index({QStringLiteral("BillNo")});
    s.view(QStringLiteral("QueryCheck"),
           stockLineView("GoodsCheck", "DetailGsC",
                         QStringLiteral("'' AS OriginalNo, m.Clerk, o.Name AS ClerkName, "
                                        "m.Operator, m.CheckStr, m.TotalSum"),
                         QStringLiteral("d.Quantity1, d.Quantity2, d.Quantity, d.Price, d.Sums, "
                                        "d.CostPrice, d.CostSum, d.ReMarks"),
                         kStockOneStorage));

    // ---- cost revaluation
    stockMaster(s.table(QStringLiteral("GoodsChgPrice"))).text(QStringLiteral("Remarks"), 200);
    stockLineStart(s.table(QStringLiteral("DetailChgPrice")))
        .text(QStringLiteral("StorageNo"), 30)
        .real(QStringLiteral("Quantity"), false, QStringLiteral("0"))
        .real(QStringLiteral("QtyUnit"), false, QStringLiteral("0"))
        .real(QStringLiteral("Price"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("Sums"), 19, 4)
        .real(QStringLiteral("CostPrice"), false, QStringLiteral("0"))
        .text(QStringLiteral("ReMarks"), 200)
        .index({QStringLiteral("BillNo")});
    s.view(QStringLiteral("QueryChgPrice"),
           stockLineView(
               "GoodsChgPrice", "DetailChgPrice",
               QStringLiteral("'' AS OriginalNo, m.Remarks AS BillRemarks, m.Operator, m.CheckStr, "
                              "m.TotalSum"),
               QStringLiteral("d.Quantity, d.QtyUnit, d.Price, d.Sums, d.CostPrice, "
                              "d.ReMarks"),
               kStockOneStorage, false));

    // ---- opening stock: one row per goods and warehouse
    s.table(QStringLiteral("FirstStock"))
        .identity(QStringLiteral("Id"))
        .text(QStringLiteral("GoodsId"), 30, true)
        .text(QStringLiteral("StorageNo"), 30, true)
        .real(QStringLiteral("Quantity"), false, QStringLiteral("0"))
        .real(QStringLiteral("Price"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("Sums"), 19, 4)
        .real(QStringLiteral("OrdInQty"), false, QStringLiteral("0"))
        .real(QStringLiteral("OrdOutQty"), false, QStringLiteral("0"))
        .text(QStringLiteral("Remark"), 200)
        .unique({QStringLiteral("GoodsId"), QStringLiteral("StorageNo")});
    s.view(QStringLiteral("QueryFirstStock"),
           QStringLiteral("SELECT f.Id, f.GoodsId, g.Name AS GoodsName, g.Unit, g.Model, "
                          "g.Standard, g.Factory, g.Barcode, g.SortCode, f.StorageNo, "
                          "w.Name AS StorageName, f.Quantity, f.Price, f.Sums, f.OrdInQty, "
                          "f.OrdOutQty, f.Remark FROM FirstStock f "
                          "LEFT JOIN Goods g ON g.Id = f.GoodsId "
                          "LEFT JOIN Storage w ON w.Id = f.StorageNo"));

    // ---- assembly and dismantling: given-out lines (DetailComb1) and
    // taken-in lines (DetailComb2), each side at its own moving-average cost
    stockMaster(s.table(QStringLiteral("GoodsComb")))
        .text(QStringLiteral("Operationer"), 30)
        .text(QStringLiteral("Department"), 30)
        .text(QStringLiteral("OriginalNo"), 30)
        .text(QStringLiteral("Remarks"), 200)
        .real(QStringLiteral("TotalOutSum"), false, QStringLiteral("0"))
        .real(QStringLiteral("TotalInSum"), false, QStringLiteral("0"));
    for (const char* detail : {"DetailComb1", "DetailComb2"})
        stockValuedLine(stockLineStart(s.table(QString::fromLatin1(detail)))
                            .text(QStringLiteral("StorageNo"), 30))
            .index({QStringLiteral("GoodsId"), QStringLiteral("StorageNo")});
    for (const auto& [view, detail] :
         {std::pair{"QueryCombIn", "DetailComb2"}, std::pair{"QueryCombOut", "DetailComb1"}})
        s.view(QString::fromLatin1(view),
               QStringLiteral(
                   "SELECT d.Id, d.BillNo, d.ItemIndex AS Itemindex, m.Dates, m.OriginalNo, "
                   "m.Operationer, o.Name AS OperationerName, m.Department, m.Operator, "
                   "m.Remarks AS BillRemarks, m.CheckStr, m.TotalInSum, m.TotalOutSum, "
                   "d.GoodsId, g.Name AS GoodsName, g.Unit, g.Model, g.Standard, g.Unit1, "
                   "g.QtyRate, g.Factory, g.Barcode, g.SortCode, %1, d.Quantity, d.QtyUnit, "
                   "d.Price, d.Sums, d.CostPrice, d.CostSum, d.ReMarks "
                   "FROM %2 d JOIN GoodsComb m ON m.BillNo = d.BillNo "
                   "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                   "LEFT JOIN Operationer o ON o.Id = m.Operationer")
                   .arg(kStockOneStorage, QString::fromLatin1(detail)));

    // ---- mix bill: the recipe of one product; it posts nothing
    stockMaster(s.table(QStringLiteral("GoodsMix")))
        .text(QStringLiteral("Operationer"), 30)
        .text(QStringLiteral("OriginalNo"), 30)
        .text(QStringLiteral("Remarks"), 200)
        .text(QStringLiteral("ProcGoodsId"), 30, true)
        .real(QStringLiteral("ProcQty"), false, QStringLiteral("1"))
        .real(QStringLiteral("ProcPrice"), false, QStringLiteral("0"))
        .text(QStringLiteral("StorageNo"), 30)
        .unique({QStringLiteral("ProcGoodsId")});
    stockLineStart(s.table(QStringLiteral("DetailGsMix")))
        .text(QStringLiteral("StorageNo"), 30)
        .real(QStringLiteral("Quantity"), false, QStringLiteral("0"))
        .real(QStringLiteral("QtyUnit"), false, QStringLiteral("0"))
        .real(QStringLiteral("Price"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("Sums"), 19, 4)
        .text(QStringLiteral("ReMarks"), 200)
        .index({QStringLiteral("BillNo")});
    s.view(QStringLiteral("QueryMix"),
           QStringLiteral(
               "SELECT d.Id, d.BillNo, d.ItemIndex AS Itemindex, m.Dates, m.OriginalNo, "
               "m.ProcGoodsId, p.Name AS ProcGoodsName, m.ProcQty, m.ProcPrice, "
               "m.StorageNo AS ProcStorageNo, m.Operationer, m.Operator, m.CheckStr, "
               "d.GoodsId, g.Name AS GoodsName, g.Unit, g.Model, g.Standard, g.Unit1, g.QtyRate, "
               "g.Factory, g.Barcode, g.SortCode, %1, d.Quantity, d.QtyUnit, d.Price, d.Sums, "
               "d.ReMarks AS Remarks FROM DetailGsMix d JOIN GoodsMix m ON m.BillNo = d.BillNo "
               "LEFT JOIN Goods g ON g.Id = d.GoodsId "
               "LEFT JOIN Goods p ON p.Id = m.ProcGoodsId")
               .arg(kStockOneStorage));

    // ---- kinds, modules, tables
    s.seed(QStringLiteral("BillType"),
           {QStringLiteral("BillCode"), QStringLiteral("BillType"), QStringLiteral("BillName")})
            .rows
        << QVariantList{QStringLiteral("GoodsOtherIn"), QStringLiteral("QJ"),
                        QStringLiteral("其他入库")}
        << QVariantList{QStringLiteral("GoodsOtherOut"), QStringLiteral("QC"),
                        QStringLiteral("其他出库")}
        << QVariantList{QStringLiteral("GoodsMove"), QStringLiteral("DB"), QStringLiteral("调拨单")}
        << QVariantList{QStringLiteral("GoodsCheck"), QStringLiteral("PD"),
                        QStringLiteral("盘点单")}
        << QVariantList{QStringLiteral("GoodsChgPrice"), QStringLiteral("TJ"),
                        QStringLiteral("调价单")}
        << QVariantList{QStringLiteral("GoodsComb"), QStringLiteral("ZC"), QStringLiteral("组拆单")}
        << QVariantList{QStringLiteral("GoodsMix"), QStringLiteral("PL"), QStringLiteral("配料单")};

    const QString all = QStringLiteral("√√√√√√√√√");
    const QString stock = QStringLiteral("库存管理");
    const QString system = QStringLiteral("进销存");
    addModuleSeed(s, {QStringLiteral("FrmBillOtherIn"), QStringLiteral("其他入仓单"), system, stock,
                      301, all});
    addModuleSeed(s, {QStringLiteral("FrmBillOtherOut"), QStringLiteral("其他出仓单"), system,
                      stock, 302, all});
    addModuleSeed(
        s, {QStringLiteral("FrmBillMove"), QStringLiteral("调拨单"), system, stock, 303, all});
    addModuleSeed(
        s, {QStringLiteral("FrmBillCheck"), QStringLiteral("盘点单"), system, stock, 304, all});
    addModuleSeed(s, {QStringLiteral("FrmBillChgPrice"), QStringLiteral("库存调价(成本)"), system,
                      stock, 305, all});
    addModuleSeed(s, {QStringLiteral("FrmBillFirstStock"), QStringLiteral("期初库存"), system,
                      stock, 306, all});
    addModuleSeed(
        s, {QStringLiteral("FrmFirstStock"), QStringLiteral("期初库存"), system, stock, 307, all});
    addModuleSeed(
        s, {QStringLiteral("FrmBillComb"), QStringLiteral("组拆单"), system, stock, 308, all});
    addModuleSeed(
        s, {QStringLiteral("FrmBillMix"), QStringLiteral("配料单"), system, stock, 309, all});
    SeedRows& mt = s.seed(
        QStringLiteral("ModuleTable"),
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});
    for (const auto& [module, master, detail] :
         {std::tuple{"FrmBillOtherIn", "GoodsOtherIn", "DetailOtherIn"},
          std::tuple{"FrmBillOtherOut", "GoodsOtherOut", "DetailOtherOut"},
          std::tuple{"FrmBillMove", "GoodsMove", "DetailGsM"},
          std::tuple{"FrmBillCheck", "GoodsCheck", "DetailGsC"},
          std::tuple{"FrmBillChgPrice", "GoodsChgPrice", "DetailChgPrice"},
          std::tuple{"FrmBillFirstStock", "FirstStock", "FirstStock"},
          std::tuple{"FrmBillComb", "GoodsComb", "DetailComb2"},
          std::tuple{"FrmBillMix", "GoodsMix", "DetailGsMix"}})
        mt.rows << QVariantList{QString::fromLatin1(module), QString::fromLatin1(master), 1}
                << QVariantList{QString::fromLatin1(module), QString::fromLatin1(detail), 0};
    mt.rows << QVariantList{QStringLiteral("FrmFirstStock"), QStringLiteral("QueryFirstStock"), 1};

    // ---- line grids: code, caption, width, decimals, visible
    const std::initializer_list<StockLayoutCol> goods = {
        {"GoodsId", "商品编码", 80, 0, true}, {"GoodsName", "商品名称", 120, 0, true},
        {"Model", "型号", 70, 0, true},       {"Standard", "规格", 70, 0, true},
        {"Unit", "单位", 40, 0, true},
    };
    auto with = [&](std::initializer_list<StockLayoutCol> tail) {
        QList<StockLayoutCol> cols(goods);
        for (const StockLayoutCol& c : tail) cols << c;
        return cols;
    };
    const QList<StockLayoutCol> valued = with({
        {"StorageNo", "仓库编码", 60, 0, false},
        {"StorageName", "仓库", 80, 0, true},
        {"QtyUnit", "辅助数量", 60, 2, false},
        {"Unit1", "辅助单位", 50, 0, false},
        {"QtyRate", "换算率", 50, 2, false},
        {"Quantity", "数量", 60, 2, true},
        {"Price", "单价", 70, 4, true},
        {"Sums", "金额", 80, 2, true},
        {"ReMarks", "备注", 100, 0, true},
        {"CostPrice", "成本价", 70, 4, false},
        {"CostSum", "成本金额", 80, 2, false},
        {"Barcode", "条形码", 90, 0, false},
        {"Factory", "产地", 80, 0, false},
    });
    const auto seedList = stockSeedLayout;
    seedList(s, "GoodsOtherIn", "DetailOtherIn", valued);
    seedList(s, "GoodsOtherOut", "DetailOtherOut", valued);
    seedList(s, "GoodsMove", "DetailGsM",
             with({{"StorageNo1", "调出仓编码", 60, 0, false},
                   {"StorageName1", "调出仓", 80, 0, true},
                   {"StorageNo2", "调入仓编码", 60, 0, false},
                   {"StorageName2", "调入仓", 80, 0, true},
                   {"QtyUnit", "辅助数量", 60, 2, false},
                   {"Unit1", "辅助单位", 50, 0, false},
                   {"QtyRate", "换算率", 50, 2, false},
                   {"Quantity", "数量", 60, 2, true},
                   {"Price", "单价", 70, 4, true},
                   {"Sums", "金额", 80, 2, true},
                   {"ReMarks", "备注", 100, 0, true},
                   {"CostPrice", "成本价", 70, 4, false},
                   {"CostSum", "成本金额", 80, 2, false},
                   {"Barcode", "条形码", 90, 0, false},
                   {"Factory", "产地", 80, 0, false}}));
    seedList(s, "GoodsCheck", "DetailGsC",
             with({{"Quantity1", "帐面数量", 70, 2, true},
                   {"Quantity2", "盘点数量", 70, 2, true},
                   {"Quantity", "盈亏数量", 70, 2, true},
                   {"Price", "单价", 70, 4, true},
                   {"Sums", "盈亏金额", 80, 2, true},
                   {"ReMarks", "备注", 100, 0, true},
                   {"CostSum", "成本金额", 80, 2, false},
                   {"Barcode", "条形码", 90, 0, false},
                   {"Factory", "产地", 80, 0, false}}));
    seedList(s, "GoodsChgPrice", "DetailChgPrice",
             with({{"QtyUnit", "辅助数量", 60, 2, false},
                   {"Unit1", "辅助单位", 50, 0, false},
                   {"QtyRate", "换算率", 50, 2, false},
                   {"Quantity", "数量", 60, 2, true},
                   {"Price", "新成本价", 70, 4, true},
                   {"Sums", "金额", 80, 2, true},
                   {"ReMarks", "备注", 100, 0, true},
                   {"Barcode", "条形码", 90, 0, false},
                   {"Factory", "产地", 80, 0, false}}));
    // The assembly's two grids ("上表格显示" given out, "下表格显示" taken in)
    // and the mix bill's recipe lines.
    const QList<StockLayoutCol> combLines = with({
        {"StorageNo", "仓库编码", 60, 0, false},
        {"StorageName", "仓库", 80, 0, true},
        {"QtyUnit", "辅助数量", 60, 2, false},
        {"Unit1", "辅助单位", 50, 0, false},
        {"QtyRate", "换算率", 50, 2, false},
        {"Quantity", "数量", 60, 2, true},
        {"Price", "单价", 70, 4, true},
        {"Sums", "金额", 80, 2, true},
        {"ReMarks", "备注", 100, 0, true},
        {"CostPrice", "成本价", 70, 4, false},
        {"CostSum", "成本金额", 80, 2, false},
        {"Barcode", "条形码", 90, 0, false},
        {"Factory", "产地", 80, 0, false},
    });
    seedList(s, nullptr, "DetailComb1", combLines);
    seedList(s, "GoodsComb", "DetailComb2", combLines);
    seedList(s, "GoodsMix", "DetailGsMix",
             with({{"StorageNo", "仓库编码", 60, 0, false},
                   {"StorageName", "材料出货仓", 80, 0, true},
                   {"QtyUnit", "辅助数量", 60, 2, false},
                   {"Unit1", "辅助单位", 50, 0, false},
                   {"QtyRate", "换算率", 50, 2, false},
                   {"Quantity", "数量", 60, 2, true},
                   {"Price", "单价", 70, 4, true},
                   {"Sums", "金额", 80, 2, true},
                   {"ReMarks", "备注", 100, 0, true},
                   {"Barcode", "条形码", 90, 0, false},
                   {"Factory", "产地", 80, 0, false}}));
    // The opening-stock entry's lines and list.
    seedList(s, nullptr, "FirstStock",
             with({{"StorageNo", "仓库编码", 60, 0, true},
                   {"Quantity", "数量", 60, 2, true},
                   {"Price", "成本价", 70, 4, true},
                   {"Sums", "金额", 80, 2, true},
                   {"OrdInQty", "期初订入", 60, 2, true},
                   {"OrdOutQty", "期初订出", 60, 2, true},
                   {"Remark", "备注", 100, 0, true},
                   {"Barcode", "条形码", 90, 0, false},
                   {"Factory", "产地", 80, 0, false}}));
    seedList(s, nullptr, "QueryFirstStock",
             with({{"StorageNo", "仓库编码", 60, 0, true},
                   {"StorageName", "仓库名称", 80, 0, true},
                   {"Quantity", "数量", 60, 2, true},
                   {"Price", "成本价", 70, 4, true},
                   {"Sums", "金额", 80, 2, true},
                   {"OrdInQty", "期初订入", 60, 2, true},
                   {"OrdOutQty", "期初订出", 60, 2, true},
                   {"Remark", "备注", 100, 0, true}}));
    // The key of the opening-stock list.
    s.seed(
         QStringLiteral("TableStructure"),
         {QStringLiteral("TableCode"), QStringLiteral("ColumnsCode"), QStringLiteral("ColumnsName"),
          QStringLiteral("ColumnsNameb"), QStringLiteral("TableOrder"),
          QStringLiteral("ColumnsLength"), QStringLiteral("DecimalLength"), QStringLiteral("IsKey"),
          QStringLiteral("IsVisible"), QStringLiteral("IsShow"), QStringLiteral("UseCode")})
            .rows
        << QVariantList{QStringLiteral("QueryFirstStock"),
                        QStringLiteral("Id"),
                        QStringLiteral("序号"),
                        QStringLiteral("序号"),
                        0,
                        40,
                        0,
                        1,
                        0,
                        1,
                        QString()}
        << QVariantList{QStringLiteral("FirstStock"),
                        QStringLiteral("Id"),
                        QStringLiteral("序号"),
                        QStringLiteral("序号"),
                        0,
                        40,
                        0,
                        1,
                        0,
                        1,
                        QString()};

    // ---- the installed report layouts of each class
    s.seed(QStringLiteral("Reportbill"),
           {QStringLiteral("ReportClass"), QStringLiteral("OrderId"), QStringLiteral("ReportCode"),
            QStringLiteral("ReportName")})
            .rows
        << QVariantList{QStringLiteral("GoodsOtherIn"), 1, QStringLiteral("GoodsOtherIn1"),
                        QStringLiteral("其他入仓单")}
        << QVariantList{QStringLiteral("GoodsOtherOut"), 1, QStringLiteral("GoodsOtherOut1"),
                        QStringLiteral("其他出仓单")}
        << QVariantList{QStringLiteral("GoodsMove"), 1, QStringLiteral("GoodsMove1"),
                        QStringLiteral("调拨单")}
        << QVariantList{QStringLiteral("GoodsCheck"), 1, QStringLiteral("GoodsCheck1"),
                        QStringLiteral("盘点单")}
        << QVariantList{QStringLiteral("GoodsChgPrice"), 1, QStringLiteral("GoodsChgPrice1"),
                        QStringLiteral("调价单")}
        << QVariantList{QStringLiteral("GoodsComb"), 1, QStringLiteral("GoodsComb1"),
                        QStringLiteral("组拆单")}
        << QVariantList{QStringLiteral("GoodsMix"), 1, QStringLiteral("GoodsMix1"),
                        QStringLiteral("配料单")};
}

}  // namespace erp::schema
