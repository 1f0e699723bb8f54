// Stock documents: other receipts and issues, transfers, stocktaking, cost
// revaluation and opening stock; the line views their print layouts and
// queries read, and the metadata rows of their forms (kinds, modules, rights,
// tables, grid layouts, report templates).

#include <QString>
#include <QVariant>

#include "schema/Schema.h"

namespace erp::schema {

namespace {

// The single quotes belong to the value: the text is used as a column default in SQL, where it
// would be taken for a name without them.
const QString kStockNotReviewed = QStringLiteral("'未审核'");

// The columns every stock document master carries.
Table& stockMaster(Table& t) {
    // BillNo is what lines are joined to their master by, so its uniqueness matters beyond the
    // table itself: with two masters of one number, the line views would return each of that
    // document's lines twice. The table is returned so that callers can go on adding their own
    // columns.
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
    // Clerk is declared here and not in stockMaster because some documents have none. The line
    // view joins Operationer through m.Clerk unless told otherwise, so a master built from
    // stockMaster alone must either add Clerk itself, as GoodsCheck does, or have its view built
    // without that join, as GoodsChgPrice does.
    return stockMaster(t)
        .text(QStringLiteral("Clerk"), 30)
        .text(QStringLiteral("OriginalNo"), 30)
        .integer(QStringLiteral("isRed"), false, QStringLiteral("0"))
        .text(QStringLiteral("ChongNo"), 20);
}

// The beginning shared by the line tables. It stops before the warehouse, because the documents
// differ there: most lines have one StorageNo, a transfer has StorageNo1 and StorageNo2. It adds
// no index either, so a caller that does not continue with stockValuedLine has to add the one on
// BillNo itself.
Table& stockLineStart(Table& t) {
    return t.identity(QStringLiteral("Id"))
        .text(QStringLiteral("BillNo"), 20, true)
        .integer(QStringLiteral("ItemIndex"), false, QStringLiteral("0"))
        .text(QStringLiteral("GoodsId"), 30);
}

// Lines valued by price and amount and posted at a cost.
Table& stockValuedLine(Table& t) {
    // Expects a table already begun by stockLineStart and given its warehouse columns. Sums is a
    // decimal with four places, while CostSum is a floating-point value, so comparing the two for
    // exact equality is unreliable. The index on BillNo serves reading one document's lines and
    // the join in the line views.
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
    // The pieces passed in must use the aliases fixed here: d for the line, m for the master, g
    // for the goods, and o for the clerk, which exists only when `clerk` is true. A line without a
    // master disappears, because that join is inner; one whose goods or clerk is unknown stays,
    // with NULL names. The last placeholder takes the clerk join or nothing. All arguments are
    // filled in by one arg call, so a percent sign inside a piece is not taken for a placeholder,
    // and pieces have to arrive complete.
    return QStringLiteral(
               "SELECT d.Id, d.BillNo, d.ItemIndex AS Itemindex, m.Dates, %3, d.GoodsId, "
               "g.Name AS GoodsName, g.Unit, g.Model, g.Standard, g.Unit1, g.QtyRate, g.Factory, "
               "g.Barcode, g.SortCode, %4, %5 "
               "FROM %2 d JOIN %1 m ON m.BillNo = d.BillNo LEFT JOIN Goods g ON g.Id = d.GoodsId%6")
        .arg(QLatin1String(master), QLatin1String(detail), masterColumns, lineColumns, storage,
             clerk ? QStringLiteral(" LEFT JOIN Operationer o ON o.Id = m.Clerk") : QString());
}

// The name is fetched by a subquery in the select list, so this piece needs nothing added to the
// FROM clause and fits any query whose lines are aliased d. A warehouse that does not exist gives
// a NULL name and keeps the line.
const QString kStockOneStorage = QStringLiteral(
    "d.StorageNo, (SELECT s.Name FROM Storage s WHERE s.Id = d.StorageNo) AS StorageName");

// The key of the master table (when the grid has one) and the line grid.
void stockSeedLayout(Schema& s, const char* master, const char* detail,
                     const QList<LayoutColumn>& cols) {
    // A null master means that no BillNo key is to be added: the grid belongs to no numbered
    // document, or its master gets the key in another call.
    if (master) addLayoutKey(s, QString::fromLatin1(master), {"BillNo", "单据编号", 100, 0});
    addGridLayout(s, QString::fromLatin1(detail), cols);
}

}  // namespace

// Goes document by document, declaring the master, the lines and then the view over both, and
// afterwards adds the rows that describe the forms. The same table names come back as plain
// strings in the views, the ModuleTable rows, the grid layouts and the report classes, and the
// compiler checks none of them. Renaming a table therefore means following its name through all
// these sections.
void addStockTables(Schema& s) {
    // ---- other receipt and issue
    for (const auto& [master, detail, type] :
         {std::tuple{"GoodsOtherIn", "DetailOtherIn", "TypeIn"},
          std::tuple{"GoodsOtherOut", "DetailOtherOut", "TypeOut"}}) {
        // The first pass builds GoodsOtherIn with a TypeIn column, the second GoodsOtherOut with
        // TypeOut; the rest of the two masters is the same.
        stockReversibleMaster(s.table(QString::fromLatin1(master)))
            .codePageText(QString::fromLatin1(type), 8)
            .text(QStringLiteral("Remarks"), 200)
            .text(QStringLiteral("Department"), 30);
        // The warehouse column is put in between the two helpers, right after GoodsId. The second
        // index finds the lines of one goods in one warehouse without knowing the document.
        stockValuedLine(stockLineStart(s.table(QString::fromLatin1(detail)))
                            .text(QStringLiteral("StorageNo"), 30))
            .index({QStringLiteral("GoodsId"), QStringLiteral("StorageNo")});
        // mid(5) cuts off the leading "Goods", so GoodsOtherIn gives QueryOtherIn and
        // GoodsOtherOut gives QueryOtherOut; a master with another prefix would get a mangled view
        // name. The type column is filled into its piece before the call, since stockLineView does
        // not look for placeholders inside it. The master's Remarks becomes BillRemarks because
        // the line has a ReMarks too, and SQL does not tell the two names apart by case.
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
    // Goods leave StorageNo1 and arrive in StorageNo2. Each has its own index with the goods,
    // because an index on one warehouse is no help in finding transfers by the other.
    stockValuedLine(stockLineStart(s.table(QStringLiteral("DetailGsM")))
                        .text(QStringLiteral("StorageNo1"), 30)
                        .text(QStringLiteral("StorageNo2"), 30))
        .index({QStringLiteral("GoodsId"), QStringLiteral("StorageNo1")})
        .index({QStringLiteral("GoodsId"), QStringLiteral("StorageNo2")});
    // Both warehouses are returned under their numbered names, and the giving one a second time as
    // StorageNo and StorageName. A reader that knows only the common names of the other line views
    // thus sees the warehouse the goods left.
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
    // Built without stockValuedLine, because a count has a book, a counted and a difference
    // quantity and no QtyUnit. The price and cost columns and the BillNo index are therefore
    // written out here, and a change to the helper does not reach this table.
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
    // The stocktaking master has no OriginalNo, so an empty text stands in under that name and the
    // view still offers the column its sister views have. The clerk join is left on, which is why
    // the master above adds Clerk.
    s.view(QStringLiteral("QueryCheck"),
           stockLineView("GoodsCheck", "DetailGsC",
                         QStringLiteral("'' AS OriginalNo, m.Clerk, o.Name AS ClerkName, "
                                        "m.Operator, m.CheckStr, m.TotalSum"),
                         QStringLiteral("d.Quantity1, d.Quantity2, d.Quantity, d.Price, d.Sums, "
                                        "d.CostPrice, d.CostSum, d.ReMarks"),
                         kStockOneStorage));

    // ---- cost revaluation
    stockMaster(s.table(QStringLiteral("GoodsChgPrice"))).text(QStringLiteral("Remarks"), 200);
    // Price is the new cost and CostPrice the former one. There is no CostSum, unlike in the lines
    // made by stockValuedLine, and the view below leaves it out accordingly.
    stockLineStart(s.table(QStringLiteral("DetailChgPrice")))
        .text(QStringLiteral("StorageNo"), 30)
        .real(QStringLiteral("Quantity"), false, QStringLiteral("0"))
        .real(QStringLiteral("QtyUnit"), false, QStringLiteral("0"))
        .real(QStringLiteral("Price"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("Sums"), 19, 4)
        .real(QStringLiteral("CostPrice"), false, QStringLiteral("0"))
        .text(QStringLiteral("ReMarks"), 200)
        .index({QStringLiteral("BillNo")});
    // The last argument switches the clerk join off: this master has no Clerk column, and a join
    // on m.Clerk would make the view fail. For the same reason the master columns contain no
    // o.Name.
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
    // Written out in full because opening stock has no master to join: each row stands for itself.
    // Both joins are outer, so a row whose goods or warehouse is missing is still listed, with
    // NULL in place of the names.
    s.view(QStringLiteral("QueryFirstStock"),
           QStringLiteral("SELECT f.Id, f.GoodsId, g.Name AS GoodsName, g.Unit, g.Model, "
                          "g.Standard, g.Factory, g.Barcode, g.SortCode, f.StorageNo, "
                          "w.Name AS StorageName, f.Quantity, f.Price, f.Sums, f.OrdInQty, "
                          "f.OrdOutQty, f.Remark, f.RowVer FROM FirstStock f "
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
    // Both line tables refer to the same GoodsComb master by BillNo and have the same columns. The
    // side a line belongs to is told by its table alone, not by a sign or a flag in the row.
    for (const char* detail : {"DetailComb1", "DetailComb2"})
        stockValuedLine(stockLineStart(s.table(QString::fromLatin1(detail)))
                            .text(QStringLiteral("StorageNo"), 30))
            .index({QStringLiteral("GoodsId"), QStringLiteral("StorageNo")});
    // Mind the numbering: QueryCombIn reads DetailComb2 and QueryCombOut reads DetailComb1. The
    // text is not built by stockLineView, because the person is joined through m.Operationer here
    // and the helper knows only m.Clerk. Both totals of the document appear in either view, so
    // adding them up over the lines would count them once per line.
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
        .index({QStringLiteral("ProcGoodsId")});
    // A changed recipe may take the product of another: no longer unique.
    s.retireIndex(QStringLiteral("ux_GoodsMix_ProcGoodsId"));
    // A recipe posts nothing, so its lines have no CostPrice or CostSum, and stockValuedLine would
    // add both. StorageNo is the warehouse the material is taken from; the one of the product is
    // in the master.
    stockLineStart(s.table(QStringLiteral("DetailGsMix")))
        .text(QStringLiteral("StorageNo"), 30)
        .real(QStringLiteral("Quantity"), false, QStringLiteral("0"))
        .real(QStringLiteral("QtyUnit"), false, QStringLiteral("0"))
        .real(QStringLiteral("Price"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("Sums"), 19, 4)
        .text(QStringLiteral("ReMarks"), 200)
        .index({QStringLiteral("BillNo")});
    // Goods is joined twice, as g for the material of the line and as p for the product of the
    // recipe. The master's warehouse is renamed ProcStorageNo, since StorageNo is already taken by
    // the line's. The line's ReMarks may be called Remarks here because the master's own Remarks
    // is not selected.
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

    // The rights string and the two group names are shared by the nine modules below, numbered 301
    // to 309.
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
    // This module and the next carry the same caption and differ by code and number:
    // FrmBillFirstStock is the entry of opening stock, FrmFirstStock its list.
    addModuleSeed(s, {QStringLiteral("FrmBillFirstStock"), QStringLiteral("期初库存"), system,
                      stock, 306, all});
    addModuleSeed(
        s, {QStringLiteral("FrmFirstStock"), QStringLiteral("期初库存"), system, stock, 307, all});
    addModuleSeed(
        s, {QStringLiteral("FrmBillComb"), QStringLiteral("组拆单"), system, stock, 308, all});
    addModuleSeed(
        s, {QStringLiteral("FrmBillMix"), QStringLiteral("配料单"), system, stock, 309, all});
    // The links between modules and table codes, in the same seed table that the stock queries add
    // to. The reference is used up to the row of the opening-stock list.
    SeedRows& mt = s.seed(
        QStringLiteral("ModuleTable"),
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});
    // Each entry gives two rows, the master with IsMaster 1 and the lines with 0: FrmBillMove
    // gives (FrmBillMove, GoodsMove, 1) and (FrmBillMove, DetailGsM, 0). Opening stock has one
    // table for both parts, so FirstStock is entered twice with different flags. For the assembly
    // only DetailComb2 is linked; the given-out lines in DetailComb1 get no row.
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
    // A list has a single table and no lines, so it gets its one row here and not through the
    // loop, which writes two.
    mt.rows << QVariantList{QStringLiteral("FrmFirstStock"), QStringLiteral("QueryFirstStock"), 1};

    // ---- line grids: code, caption, width, decimals, visible
    // The other receipt's and issue's lines, and the assembly's two grids
    // ("上表格显示" given out, "下表格显示" taken in).
    const QList<LayoutColumn> valued = stockLineLayout(
        {{"StorageNo", "仓库编码", 60, 0, false}, {"StorageName", "仓库", 80, 0}}, true);
    // One layout serves four grids: the other receipt, the other issue and both sides of the
    // assembly. A column changed in `valued` changes in all of them. The warehouse code is present
    // but hidden, and the user sees the name.
    stockSeedLayout(s, "GoodsOtherIn", "DetailOtherIn", valued);
    stockSeedLayout(s, "GoodsOtherOut", "DetailOtherOut", valued);
    // The same pattern as in `valued`, once for each warehouse: a hidden code followed by a
    // visible name, first the giving and then the receiving side. The field names are those of the
    // QueryMove view.
    stockSeedLayout(s, "GoodsMove", "DetailGsM",
                    stockLineLayout({{"StorageNo1", "调出仓编码", 60, 0, false},
                                     {"StorageName1", "调出仓", 80, 0},
                                     {"StorageNo2", "调入仓编码", 60, 0, false},
                                     {"StorageName2", "调入仓", 80, 0}},
                                    true));
    // The count's own quantities take the place of the usual ones, so the columns are listed here
    // on top of goodsLineLayout. The cost amount, barcode and origin are included with visible set
    // to false.
    stockSeedLayout(s, "GoodsCheck", "DetailGsC",
                    goodsLineLayout({{"Quantity1", "帐面数量", 70, 2},
                                     {"Quantity2", "盘点数量", 70, 2},
                                     {"Quantity", "盈亏数量", 70, 2},
                                     {"Price", "单价", 70, 4},
                                     {"Sums", "盈亏金额", 80, 2},
                                     {"ReMarks", "备注", 100, 0},
                                     {"CostSum", "成本金额", 80, 2, false},
                                     {"Barcode", "条形码", 90, 0, false},
                                     {"Factory", "产地", 80, 0, false}}));
    // Price is captioned as the new cost price. The former cost, CostPrice, is stored in the line
    // but not listed among these columns. The auxiliary quantity, its unit and the conversion rate
    // are hidden.
    stockSeedLayout(s, "GoodsChgPrice", "DetailChgPrice",
                    goodsLineLayout({{"QtyUnit", "辅助数量", 60, 2, false},
                                     {"Unit1", "辅助单位", 50, 0, false},
                                     {"QtyRate", "换算率", 50, 2, false},
                                     {"Quantity", "数量", 60, 2},
                                     {"Price", "新成本价", 70, 4},
                                     {"Sums", "金额", 80, 2},
                                     {"ReMarks", "备注", 100, 0},
                                     {"Barcode", "条形码", 90, 0, false},
                                     {"Factory", "产地", 80, 0, false}}));
    // The assembly has one master for two grids. Its BillNo key is added by the next call, for
    // DetailComb2, so none is asked for here; naming GoodsComb in both calls would add the key
    // twice.
    stockSeedLayout(s, nullptr, "DetailComb1", valued);
    stockSeedLayout(s, "GoodsComb", "DetailComb2", valued);
    // The mix bill's recipe lines.
    stockSeedLayout(s, "GoodsMix", "DetailGsMix",
                    stockLineLayout({{"StorageNo", "仓库编码", 60, 0, false},
                                     {"StorageName", "材料出货仓", 80, 0}},
                                    false));
    // The opening-stock entry's lines and list, each found by its Id.
    stockSeedLayout(s, nullptr, "FirstStock",
                    goodsLineLayout({{"StorageNo", "仓库编码", 60, 0},
                                     {"Quantity", "数量", 60, 2},
                                     {"Price", "成本价", 70, 4},
                                     {"Sums", "金额", 80, 2},
                                     {"OrdInQty", "期初订入", 60, 2},
                                     {"OrdOutQty", "期初订出", 60, 2},
                                     {"Remark", "备注", 100, 0},
                                     {"Barcode", "条形码", 90, 0, false},
                                     {"Factory", "产地", 80, 0, false}}));
    // This list reads the view and can therefore show StorageName beside the code. The entry grid
    // above is laid out on the table itself, which holds only StorageNo.
    stockSeedLayout(s, nullptr, "QueryFirstStock",
                    goodsLineLayout({{"StorageNo", "仓库编码", 60, 0},
                                     {"StorageName", "仓库名称", 80, 0},
                                     {"Quantity", "数量", 60, 2},
                                     {"Price", "成本价", 70, 4},
                                     {"Sums", "金额", 80, 2},
                                     {"OrdInQty", "期初订入", 60, 2},
                                     {"OrdOutQty", "期初订出", 60, 2},
                                     {"Remark", "备注", 100, 0}}));
    // Both grids were laid out without a master, so neither has a BillNo to find a row by. The
    // hidden Id takes that part, and it names the same row in both, because the view passes f.Id
    // through unchanged.
    for (const char* list : {"QueryFirstStock", "FirstStock"})
        addLayoutKey(s, QString::fromLatin1(list), {"Id", "序号", 40, 0, false});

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
