// Production: bills of materials, production plans and tasks, material issues
// and returns; the views their windows, pickers and print layouts read, and
// the metadata rows of their forms (kinds, modules, rights, tables, grid
// layouts, report templates).

#include <QString>
#include <QVariant>

#include "schema/Schema.h"

namespace erp::schema {

namespace {

// Declares the production part of the database: tables for bills of materials, plans, tasks,
// material issues and returns, acceptances, cost allocations and product stock-in, then the views
// over them and the seed rows of their windows. Small helpers add the columns that documents share
// and return the same table, so that each document chains its own columns behind them. Masters and
// lines are tied by BillNo, and the views join on it. A detail table's name recurs in ModuleTable
// and in its grid layout, and the view and layout column names follow the table's spelling, so a
// rename has to be carried through all of them.
const QString kProdNotReviewed = QStringLiteral("'未审核'");

// Adds the header columns common to the document masters and returns the table it was given for
// further chaining. The default of CheckStr is SQL text and so carries its own single quotes
// inside the string, just as the numeric defaults are passed as the text 0.
Table& prodMaster(Table& t) {
    // BillNo is declared unique below, and the line views depend on it: with two masters of one
    // number, each line of that bill would appear twice. TotalSum gets no default, which is why
    // QueryProdCheck reads it through COALESCE.
    return t.text(QStringLiteral("BillNo"), 20, true)
        .date(QStringLiteral("Dates"))
        .text(QStringLiteral("Operator"), 40)
        .text(QStringLiteral("OriginalNo"), 30)
        .text(QStringLiteral("Remarks"), 200)
        .text(QStringLiteral("Department"), 30)
        .text(QStringLiteral("Clerk"), 30)
        .numeric(QStringLiteral("TotalSum"), 19, 4)
        .text(QStringLiteral("CheckStr"), 6, false, kProdNotReviewed)
        .integer(QStringLiteral("Confirms"), false, QStringLiteral("0"))
        .unique({QStringLiteral("BillNo")})
        .index({QStringLiteral("Dates")});
}

// The opening columns of a document's lines. Callers add the rest, including the index on BillNo,
// which is not declared here.
Table& prodLineStart(Table& t) {
    // Id identifies a line across all bills, while ItemIndex is its position within one bill and
    // repeats from bill to bill. BillNo is the link to the master; no foreign key is declared, so
    // deleting a master does not by itself remove its lines.
    return t.identity(QStringLiteral("Id"))
        .text(QStringLiteral("BillNo"), 20, true)
        .integer(QStringLiteral("ItemIndex"), false, QStringLiteral("0"))
        .text(QStringLiteral("GoodsId"), 30);
}

// Plan and task lines: quantity, price and amount with four fraction digits.
Table& prodPlannedLine(Table& t) {
    // BeQuantity counts how much of the line has been passed on: released to tasks for a plan,
    // issued from stock for a task, as the grid captions say. It is floating point while Quantity
    // is fixed point, so a test for a fully served line compares two kinds of number. The second
    // index finds one material within one bill.
    return prodLineStart(t)
        .numeric(QStringLiteral("Quantity"), 19, 4)
        .numeric(QStringLiteral("Price"), 19, 4)
        .numeric(QStringLiteral("Sums"), 19, 4)
        .real(QStringLiteral("QtyUnit"), false, QStringLiteral("0"))
        .text(QStringLiteral("Remarks"), 200)
        .real(QStringLiteral("BeQuantity"), false, QStringLiteral("0"))
        .index({QStringLiteral("BillNo")})
        .index({QStringLiteral("BillNo"), QStringLiteral("GoodsId")});
}

// Issue and return lines: posted to one warehouse at a cost.
Table& prodStockLine(Table& t) {
    // Price and Sums stand beside a separate CostPrice and CostSum, so a line can carry a document
    // value and a stock cost that differ. The note column is spelled ReMarks, unlike Remarks on
    // plan and task lines, and views and grids repeat that spelling. The index on goods and
    // warehouse serves lookups by stock position instead of by bill.
    return prodLineStart(t)
        .text(QStringLiteral("StorageNo"), 30)
        .real(QStringLiteral("Quantity"), false, QStringLiteral("0"))
        .real(QStringLiteral("QtyUnit"), false, QStringLiteral("0"))
        .real(QStringLiteral("Price"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("Sums"), 19, 4)
        .real(QStringLiteral("CostPrice"), false, QStringLiteral("0"))
        .real(QStringLiteral("CostSum"), false, QStringLiteral("0"))
        .text(QStringLiteral("ReMarks"), 200)
        .index({QStringLiteral("BillNo")})
        .index({QStringLiteral("GoodsId"), QStringLiteral("StorageNo")});
}

// A fragment for a SELECT list that needs Goods joined under the alias g. It has no comma at
// either end, so the text before it must end in one and the text after it must begin with one. The
// goods code is left out because the views take it from the line, where it is present even if
// Goods has no such row.
const char* const kProdGoodsColumns =
    "g.Name AS GoodsName, g.Unit, g.Model, g.Standard, g.Unit1, g.QtyRate, "
    "g.Factory, g.Barcode, g.SortCode";

// The key of the master table and the line grid of a document.
void prodSeedLayout(Schema& s, const char* master, const char* detail,
                    const QList<LayoutColumn>& cols, const char* key = "BillNo") {
    // Two captions are known: the document number for BillNo and the goods code for any other key.
    // The BOM list passes Id and so gets the goods caption; a third kind of key would need a case
    // of its own here.
    const char* keyCaption = qstrcmp(key, "BillNo") == 0 ? "单据编号" : "商品编码";
    // The key is registered under the master's name and the columns under the detail's. The BOM
    // list passes one name for both, so its key and its grid end up under the same layout name.
    addLayoutKey(s, QString::fromLatin1(master), {key, keyCaption, 100, 0});
    addGridLayout(s, QString::fromLatin1(detail), cols);
}

}  // namespace

// Works through the documents one by one, tables before the views that read them, and adds the
// metadata rows at the end. The views also read Goods, Storage and Operationer, which must be in
// the same database.
void addProductionTables(Schema& s) {
    // ---- bill of materials: one header per product, its direct components
    s.table(QStringLiteral("GoodsBom"))
        .text(QStringLiteral("GoodsId"), 30, true)
        .real(QStringLiteral("Quantity"), false, QStringLiteral("1"))
        .real(QStringLiteral("lTime"), false, QStringLiteral("0"))
        .unique({QStringLiteral("GoodsId")});
    // PGoodsId is the product and GoodsId the component. The two indexes serve the two directions:
    // the components of a product, and the products that use a component. No unique index covers
    // the pair, so one component may stand on several lines of a product.
    s.table(QStringLiteral("DetailGsBom"))
        .identity(QStringLiteral("Id"))
        .text(QStringLiteral("PGoodsId"), 30, true)
        .text(QStringLiteral("GoodsId"), 30, true)
        .real(QStringLiteral("Quantity"), false, QStringLiteral("0"))
        .real(QStringLiteral("Wastage"), false, QStringLiteral("0"))
        .text(QStringLiteral("Remark"), 200)
        .index({QStringLiteral("PGoodsId")})
        .index({QStringLiteral("GoodsId")});
    // One row per line, single level; Id and Name repeat the component's code
    // and name, LineId is the line's own identity, ltime the parent's labour time.
    s.view(QStringLiteral("QueryGsBom"),
           QStringLiteral("SELECT d.Id AS LineId, d.PGoodsId, d.GoodsId, d.Quantity, d.Wastage, "
                          "d.Remark, g.Name AS GoodsName, d.GoodsId AS Id, g.Name, g.Unit, "
                          "g.Model, g.Standard, g.Factory, g.Barcode, g.Unit1, g.QtyRate, "
                          "b.lTime AS ltime, b.Quantity AS PQuantity FROM DetailGsBom d "
                          "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                          "LEFT JOIN GoodsBom b ON b.GoodsId = d.PGoodsId"));

    // The BOM list: one row per product that has a BOM, Id its code.
    s.view(QStringLiteral("QueryBomList"),
           QStringLiteral("SELECT b.GoodsId AS Id, b.GoodsId, g.Name AS GoodsName, g.Model, "
                          "g.Standard, g.Unit, b.Quantity, b.lTime, b.RowVer FROM GoodsBom b "
                          "LEFT JOIN Goods g ON g.Id = b.GoodsId"));

    // ---- production plan
    prodMaster(s.table(QStringLiteral("GoodsProject")))
        .date(QStringLiteral("BeginDate"))
        .date(QStringLiteral("EndDate"));
    // A plan line tracks two stages: BeQuantity from the shared columns is the quantity released
    // to tasks, and CheckQty the quantity accepted. With 100 planned, 60 released and 40 accepted,
    // the three columns hold 100, 60 and 40.
    prodPlannedLine(s.table(QStringLiteral("DetailProject")))
        .real(QStringLiteral("CheckQty"), false, QStringLiteral("0"))
        .integer(QStringLiteral("IsSelect"), false, QStringLiteral("0"));
    // The inner join to the master drops lines without a header, while the left joins keep lines
    // whose goods or clerk code is unknown, with null names. Remarks is the line's note; the
    // header's note is renamed BillRemarks so that the two do not clash.
    s.view(QStringLiteral("QueryProj"),
           QStringLiteral("SELECT d.Id, d.BillNo, d.ItemIndex AS Itemindex, m.Dates, "
                          "m.Department, m.OriginalNo, m.Clerk, o.Name AS ClerkName, m.BeginDate, "
                          "m.EndDate, m.Operator, m.CheckStr, m.Remarks AS BillRemarks, "
                          "m.TotalSum, d.GoodsId, ") +
               QLatin1String(kProdGoodsColumns) +
               QStringLiteral(", d.Quantity, d.QtyUnit, d.Price, d.Sums, d.Remarks, "
                              "d.BeQuantity, d.CheckQty, d.IsSelect FROM DetailProject d "
                              "JOIN GoodsProject m ON m.BillNo = d.BillNo "
                              "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                              "LEFT JOIN Operationer o ON o.Id = m.Clerk"));

    // ---- production task
    prodMaster(s.table(QStringLiteral("GoodsProdTask")))
        .text(QStringLiteral("ProcGoodsId"), 30)
        .text(QStringLiteral("BatchNo"), 50)
        .date(QStringLiteral("BeginDate"))
        .date(QStringLiteral("EndDate"))
        .numeric(QStringLiteral("ProdQty"), 19, 0)
        .text(QStringLiteral("ProjNo"), 20)
        .real(QStringLiteral("ltime"), false, QStringLiteral("0"))
        .real(QStringLiteral("CheckQty"), false, QStringLiteral("0"))
        .integer(QStringLiteral("IsFinish"), false, QStringLiteral("0"))
        .text(QStringLiteral("YsBillNo"), 20)
        .real(QStringLiteral("Usedtime"), false, QStringLiteral("0"))
        .index({QStringLiteral("ProjNo")});
    // UsedQty and Usedsum record what production consumed, apart from BeQuantity, which is what
    // the warehouse issued. With 10 issued and 8 consumed, the line holds 10 and 8, and the
    // difference is material still with the task.
    prodPlannedLine(s.table(QStringLiteral("DetailProdTask")))
        .real(QStringLiteral("UsedQty"), false, QStringLiteral("0"))
        .real(QStringLiteral("Usedsum"), false, QStringLiteral("0"));
    // Goods is joined twice: g is the line's material, whose columns the shared fragment selects,
    // and pg is the product the task makes. The constant isSelect gives a picker a mark column
    // that starts at 0 for each row. BeQuantity is also offered as BeQty for readers that expect
    // that name. ProdQty comes from a numeric(19,0) column, so it is a whole number, unlike the
    // quantities of the lines.
    s.view(QStringLiteral("QueryTaskMar"),
           QStringLiteral("SELECT d.Id, d.BillNo, d.ItemIndex AS Itemindex, 0 AS isSelect, "
                          "m.Dates, m.Department, m.OriginalNo, m.ProcGoodsId, "
                          "pg.Name AS ProcGoodsName, m.ProdQty, m.BatchNo, m.ProjNo, m.Clerk, "
                          "o.Name AS ClerkName, m.Operator, m.CheckStr, m.TotalSum, d.GoodsId, ") +
               QLatin1String(kProdGoodsColumns) +
               QStringLiteral(", d.Quantity, d.QtyUnit, d.Price, d.Sums, d.Remarks, "
                              "d.BeQuantity, d.BeQuantity AS BeQty, d.UsedQty, d.Usedsum "
                              "FROM DetailProdTask d JOIN GoodsProdTask m ON m.BillNo = d.BillNo "
                              "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                              "LEFT JOIN Goods pg ON pg.Id = m.ProcGoodsId "
                              "LEFT JOIN Operationer o ON o.Id = m.Clerk"));

    // ---- material issue and return
    for (const auto& [master, detail] :
         {std::pair{"GoodsMatOut", "DetailMatOut"}, std::pair{"GoodsMatIn", "DetailMatIn"}}) {
        // The loop variables are plain character pointers, and comparing those with == would
        // compare addresses; wrapping them in QLatin1String compares the text. The flag then picks
        // each point at which issues and returns differ.
        const bool out = QLatin1String(master) == QLatin1String("GoodsMatOut");
        // The columns both kinds share are added first. The reference is kept so that the branch
        // below can go on adding to the same master table.
        Table& m = prodMaster(s.table(QString::fromLatin1(master)))
                       .text(QStringLiteral("ProcGoodsId"), 30)
                       .text(QStringLiteral("ProcGoodsName"), 100)
                       .integer(QStringLiteral("isRed"), false, QStringLiteral("0"))
                       .text(QStringLiteral("ChongNo"), 20);
        // An issue points to its task through ProjNo, and a return points to its issue through
        // MarOutBill. Both columns are indexed so that the chain can be followed backwards, from a
        // task to its issues and from an issue to its returns.
        if (out)
            m.text(QStringLiteral("ProjNo"), 20)
                .text(QStringLiteral("BNo"), 50)
                .index({QStringLiteral("ProjNo")});
        else
            m.text(QStringLiteral("MarOutBill"), 20).index({QStringLiteral("MarOutBill")});
        Table& d = prodStockLine(s.table(QString::fromLatin1(detail)));
        // The returned quantity is kept on the issue line, so that what is left can be read
        // without adding up returns. An issue of 10 with BackQty 3 gives NotQty 7 in the view.
        if (out) d.real(QStringLiteral("BackQty"), false, QStringLiteral("0"));
        // Dropping the first five characters turns GoodsMatOut into MatOut and names the view
        // QueryMatOut. Each arg call binds to the literal just before it, ahead of the +, so the
        // %1 of the first half and the %1 of the second half are filled separately. The return
        // view has a constant BackQty of 0 and no NotQty, so code that serves both views cannot
        // count on NotQty.
        s.view(
            QStringLiteral("Query") + QString::fromLatin1(master).mid(5),
            QStringLiteral("SELECT d.Id, d.BillNo, d.ItemIndex AS Itemindex, 0 AS isSelect, "
                           "m.Dates, m.OriginalNo, m.Department, m.Clerk, o.Name AS ClerkName, "
                           "m.Operator, m.CheckStr, m.isRed, m.ChongNo, m.TotalSum, "
                           "m.Remarks AS BillRemarks, m.ProcGoodsId, m.ProcGoodsName, %1, "
                           "d.GoodsId, ")
                    .arg(out ? QStringLiteral("m.ProjNo, m.BNo") : QStringLiteral("m.MarOutBill")) +
                QLatin1String(kProdGoodsColumns) +
                QStringLiteral(", d.StorageNo, (SELECT s.Name FROM Storage s WHERE s.Id = "
                               "d.StorageNo) AS StorageName, d.Quantity, d.QtyUnit, d.Price, "
                               "d.Sums, d.CostPrice, d.CostSum, d.ReMarks, %1 FROM %2 d "
                               "JOIN %3 m ON m.BillNo = d.BillNo "
                               "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                               "LEFT JOIN Operationer o ON o.Id = m.Clerk")
                    .arg(out ? QStringLiteral("d.BackQty, d.Quantity - d.BackQty AS NotQty")
                             : QStringLiteral("0 AS BackQty"),
                         QLatin1String(detail), QLatin1String(master)));
    }

    // ---- completion acceptance: one task's product received at its material cost
    prodMaster(s.table(QStringLiteral("GoodsProdCheck")))
        .text(QStringLiteral("ProcGoodsId"), 30)
        .text(QStringLiteral("BatchNo"), 50)
        .numeric(QStringLiteral("ProdQty"), 19, 4)
        .text(QStringLiteral("TaskNo"), 20)
        .real(QStringLiteral("ltime"), false, QStringLiteral("0"))
        .real(QStringLiteral("Usedtime"), false, QStringLiteral("0"))
        .text(QStringLiteral("StorageNo"), 30)
        .integer(QStringLiteral("IsFinish"), true, QStringLiteral("0"))
        .numeric(QStringLiteral("TotalCost"), 19, 4)
        .index({QStringLiteral("TaskNo")})
        .index({QStringLiteral("Department")});
    // Built on prodLineStart directly, because these lines have no BeQuantity. The issued and
    // consumed amounts are held as llQty and RwQty, as their grid captions tell; on the task's
    // lines the same captions' counterparts are BeQuantity and UsedQty.
    prodLineStart(s.table(QStringLiteral("DetailProdCheck")))
        .numeric(QStringLiteral("Quantity"), 19, 4)
        .numeric(QStringLiteral("Price"), 19, 4)
        .numeric(QStringLiteral("Sums"), 19, 4)
        .real(QStringLiteral("QtyUnit"), false, QStringLiteral("0"))
        .real(QStringLiteral("llQty"), false, QStringLiteral("0"))
        .real(QStringLiteral("RwQty"), false, QStringLiteral("0"))
        .text(QStringLiteral("ReMarks"), 200)
        .index({QStringLiteral("BillNo")});

    // ---- production cost allocation: four cost kinds spread over acceptances
    prodMaster(s.table(QStringLiteral("GoodsProdFare")))
        .numeric(QStringLiteral("FareSum1"), 19, 4)
        .numeric(QStringLiteral("FareSum2"), 19, 4)
        .numeric(QStringLiteral("FareSum3"), 19, 4)
        .numeric(QStringLiteral("FareSum4"), 19, 4);
    // YsBillNo names the acceptance that receives the cost, while BillNo is the allocation
    // document itself. QueryProdCheck adds up these lines by YsBillNo and goods, so an acceptance
    // may be served by several allocations: FSum1 of 60 in one and 40 in another count as 100. The
    // goods code must match the acceptance's product, or the amounts do not reach it. The index on
    // YsBillNo supports this lookup.
    prodLineStart(s.table(QStringLiteral("DetailProdFare")))
        .text(QStringLiteral("YsBillNo"), 20)
        .text(QStringLiteral("StorageNo"), 30)
        .numeric(QStringLiteral("Quantity"), 19, 4)
        .real(QStringLiteral("ltime"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("FSum1"), 19, 4)
        .numeric(QStringLiteral("FSum2"), 19, 4)
        .numeric(QStringLiteral("FSum3"), 19, 4)
        .numeric(QStringLiteral("FSum4"), 19, 4)
        .numeric(QStringLiteral("Sums"), 19, 4)
        .index({QStringLiteral("BillNo")})
        .index({QStringLiteral("YsBillNo")});

    // The lines of an acceptance and of an allocation as their documents print them.
    s.view(QStringLiteral("QueryProdChkLine"),
           QStringLiteral("SELECT d.Id, d.BillNo, d.ItemIndex AS Itemindex, m.Dates, m.TaskNo, "
                          "m.ProcGoodsId, m.ProdQty, m.StorageNo, m.Department, d.GoodsId, ") +
               QLatin1String(kProdGoodsColumns) +
               QStringLiteral(", d.Quantity, d.QtyUnit, d.Price, d.Sums, d.llQty, d.RwQty, "
                              "d.ReMarks FROM DetailProdCheck d "
                              "JOIN GoodsProdCheck m ON m.BillNo = d.BillNo "
                              "LEFT JOIN Goods g ON g.Id = d.GoodsId"));
    // One row per allocation line, for printing the document; the totals per acceptance come from
    // QueryProdCheck. The department shown is the allocation's, not that of the acceptance named
    // in YsBillNo.
    s.view(QStringLiteral("QueryProdFare"),
           QStringLiteral("SELECT d.Id, d.BillNo, d.ItemIndex AS Itemindex, m.Dates, "
                          "m.Department, d.YsBillNo, d.GoodsId, ") +
               QLatin1String(kProdGoodsColumns) +
               QStringLiteral(", d.StorageNo, d.Quantity, d.ltime, d.FSum1, d.FSum2, d.FSum3, "
                              "d.FSum4, d.Sums FROM DetailProdFare d "
                              "JOIN GoodsProdFare m ON m.BillNo = d.BillNo "
                              "LEFT JOIN Goods g ON g.Id = d.GoodsId"));

    // ---- product stock-in
    prodMaster(s.table(QStringLiteral("GoodsProdIn")))
        .text(QStringLiteral("ProjNo"), 20)
        .integer(QStringLiteral("isRed"), false, QStringLiteral("0"))
        .text(QStringLiteral("ChongNo"), 20)
        .index({QStringLiteral("ProjNo")});
    // Has exactly the columns of a return line, with no BackQty, which lets the grid below share
    // the layout of returns.
    prodStockLine(s.table(QStringLiteral("DetailProdIn")));
    // The warehouse name is read by a subquery in the column list, so a line whose StorageNo is
    // not in Storage stays in the result with a null name. The view's name ends in a lower-case
    // `in`, unlike the table's; readers have to use it in that form.
    s.view(QStringLiteral("QueryProdin"),
           QStringLiteral("SELECT d.Id, d.BillNo, d.ItemIndex AS Itemindex, m.Dates, m.OriginalNo, "
                          "m.Department, m.Clerk, o.Name AS ClerkName, m.Operator, m.CheckStr, "
                          "m.isRed, m.ChongNo, m.TotalSum, m.Remarks AS BillRemarks, m.ProjNo, "
                          "d.GoodsId, ") +
               QLatin1String(kProdGoodsColumns) +
               QStringLiteral(", d.StorageNo, (SELECT s.Name FROM Storage s WHERE s.Id = "
                              "d.StorageNo) AS StorageName, d.Quantity, d.QtyUnit, d.Price, "
                              "d.Sums, d.CostPrice, d.CostSum, d.ReMarks FROM DetailProdIn d "
                              "JOIN GoodsProdIn m ON m.BillNo = d.BillNo "
                              "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                              "LEFT JOIN Operationer o ON o.Id = m.Clerk"));

    // ---- the rules of the material requirements calculation: one row
    s.table(QStringLiteral("MrpCalcu"))
        .integer(QStringLiteral("Id"), true, QStringLiteral("1"))
        .integer(QStringLiteral("IsStkQty"), true, QStringLiteral("1"))
        .integer(QStringLiteral("IsMinQty"), true, QStringLiteral("1"))
        .integer(QStringLiteral("IsInOrderQty"), true, QStringLiteral("1"))
        .integer(QStringLiteral("IsWasteQty"), true, QStringLiteral("1"))
        .unique({QStringLiteral("Id")});
    // The row repeats the table's defaults, with all four switches on. Id also defaults to 1 and
    // is unique, so a second insert that leaves Id out is refused instead of adding another set of
    // rules.
    s.seed(QStringLiteral("MrpCalcu"),
           {QStringLiteral("Id"), QStringLiteral("IsStkQty"), QStringLiteral("IsMinQty"),
            QStringLiteral("IsInOrderQty"), QStringLiteral("IsWasteQty")})
            .rows
        << QVariantList{1, 1, 1, 1, 1};

    // ---- kinds, modules, tables
    s.seed(QStringLiteral("BillType"),
           {QStringLiteral("BillCode"), QStringLiteral("BillType"), QStringLiteral("BillName")})
            .rows
        << QVariantList{QStringLiteral("GoodsProject"), QStringLiteral("SJ"),
                        QStringLiteral("生产计划单")}
        << QVariantList{QStringLiteral("GoodsProdTask"), QStringLiteral("RW"),
                        QStringLiteral("生产任务单")}
        << QVariantList{QStringLiteral("GoodsMatOut"), QStringLiteral("LC"),
                        QStringLiteral("领料出仓单")}
        << QVariantList{QStringLiteral("GoodsMatIn"), QStringLiteral("LR"),
                        QStringLiteral("退料入仓单")}
        << QVariantList{QStringLiteral("GoodsProdCheck"), QStringLiteral("YS"),
                        QStringLiteral("验收入库单")}
        << QVariantList{QStringLiteral("GoodsProdFare"), QStringLiteral("FP"),
                        QStringLiteral("费用分配单")}
        << QVariantList{QStringLiteral("GoodsProdIn"), QStringLiteral("CR"),
                        QStringLiteral("成品入仓单")};

    // In the rights editor's group "生产", which has no subgroups.
    const struct {
        // Must match the module names used in the ModuleTable rows below, since both are written
        // as plain text and nothing here compares them.
        const char* id;
        // UTF-8 text, converted with fromUtf8 in the loop; the code beside it is ASCII and goes
        // through fromLatin1.
        const char* name;
        // Position within the group, 401 to 409 here, each number used once.
        int order;
    } modules[] = {
        {"FrmGoodsBomData3", "物料清单", 401},  {"FrmBillProject", "生产计划单", 402},
        {"FrmBillProdTask", "生产任务单", 403}, {"FrmBillMatOut", "领料出仓单", 404},
        {"FrmBillMatIn", "退料入仓单", 405},    {"FrmBillProdCheck", "完工验收单", 406},
        {"FrmBillProdFare", "费用分配单", 407}, {"FrmMRPAlert", "物料需求计划", 408},
        {"FrmBillProdIn", "成品入仓单", 409},
    };
    // The empty QString stands where the report windows pass their subgroup, so these entries sit
    // directly under their group.
    for (const auto& m : modules)
        addModuleSeed(s, {QString::fromLatin1(m.id), QString::fromUtf8(m.name),
                          QStringLiteral("生产"), QString(), m.order, QStringLiteral("√√√√√√√√√")});
    // The same table and column list that addProdQueryTables seeds; both functions must keep the
    // order of code, table and master flag, because the rows hold bare values.
    SeedRows& mt = s.seed(
        QStringLiteral("ModuleTable"),
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});
    // Each document window gets two rows, the master flagged 1 and its lines flagged 0.
    // FrmBillMatOut, for instance, yields GoodsMatOut with 1 and DetailMatOut with 0. The table
    // names are also the layout names passed to prodSeedLayout below, so the pairs have to agree.
    for (const auto& [module, master, detail] :
         {std::tuple{"FrmBillProject", "GoodsProject", "DetailProject"},
          std::tuple{"FrmBillProdTask", "GoodsProdTask", "DetailProdTask"},
          std::tuple{"FrmBillMatOut", "GoodsMatOut", "DetailMatOut"},
          std::tuple{"FrmBillMatIn", "GoodsMatIn", "DetailMatIn"},
          std::tuple{"FrmBillProdCheck", "GoodsProdCheck", "DetailProdCheck"},
          std::tuple{"FrmBillProdFare", "GoodsProdFare", "DetailProdFare"},
          std::tuple{"FrmBillProdIn", "GoodsProdIn", "DetailProdIn"}})
        mt.rows << QVariantList{QString::fromLatin1(module), QString::fromLatin1(master), 1}
                << QVariantList{QString::fromLatin1(module), QString::fromLatin1(detail), 0};
    // The BOM window lists a view, not the table GoodsBom, and gets one row without a detail. Its
    // layout is therefore registered under QueryBomList as well.
    mt.rows << QVariantList{QStringLiteral("FrmGoodsBomData3"), QStringLiteral("QueryBomList"), 1};

    // ---- grids: code, caption, width, decimals, visible
    prodSeedLayout(s, "GoodsProject", "DetailProject",
                   goodsLineLayout({{"QtyUnit", "辅助数量", 60, 2, false},
                                    {"Unit1", "辅助单位", 50, 0, false},
                                    {"QtyRate", "换算率", 50, 2, false},
                                    {"Quantity", "数量", 60, 2, true},
                                    {"Price", "单价", 70, 4, true},
                                    {"Sums", "金额", 80, 2, true},
                                    {"BeQuantity", "已下达数量", 70, 2, true},
                                    {"CheckQty", "已验收数量", 70, 2, true},
                                    {"Remarks", "备注", 100, 0, true},
                                    {"Barcode", "条形码", 90, 0, false},
                                    {"Factory", "产地", 80, 0, false}}));
    // BeQuantity is captioned as issued quantity here, while the plan grid above captions the same
    // field as released quantity. The auxiliary unit columns are part of the layout but hidden, so
    // they can be shown without a new layout row.
    prodSeedLayout(s, "GoodsProdTask", "DetailProdTask",
                   goodsLineLayout({{"QtyUnit", "辅助数量", 60, 2, false},
                                    {"Unit1", "辅助单位", 50, 0, false},
                                    {"QtyRate", "换算率", 50, 2, false},
                                    {"Quantity", "数量", 60, 2, true},
                                    {"Price", "单价", 70, 4, true},
                                    {"Sums", "金额", 80, 2, true},
                                    {"BeQuantity", "已领数量", 70, 2, true},
                                    {"Remarks", "备注", 100, 0, true},
                                    {"Barcode", "条形码", 90, 0, false},
                                    {"Factory", "产地", 80, 0, false}}));
    // Shared by issues, returns and product stock-in. The warehouse code is in the layout but
    // hidden, and the name from the view's subquery is shown in its place.
    const QList<LayoutColumn> stockLine = stockLineLayout(
        {{"StorageNo", "仓库编码", 60, 0, false}, {"StorageName", "仓库", 80, 0}}, true);
    // A copy, because the shared list is const and is still needed unchanged for returns and
    // stock-in.
    QList<LayoutColumn> issueLine = stockLine;
    // The index counts from 0, so BackQty becomes the twelfth column and the list must already
    // hold at least eleven. Adding or removing a column in stockLineLayout shifts where it lands,
    // so this number has to be checked along with that helper.
    issueLine.insert(11, {"BackQty", "退料数量", 70, 2, true});
    // Issues are the documents whose line table has a BackQty column, hence the extended list.
    prodSeedLayout(s, "GoodsMatOut", "DetailMatOut", issueLine);
    // The return view does offer BackQty, but as a constant 0, so the plain list leaves it out.
    prodSeedLayout(s, "GoodsMatIn", "DetailMatIn", stockLine);
    // llQty and RwQty put the issued and the consumed material next to the accepted quantity. The
    // note field is ReMarks, as in the table DetailProdCheck, whereas plan and task lines use
    // Remarks.
    prodSeedLayout(s, "GoodsProdCheck", "DetailProdCheck",
                   goodsLineLayout({{"Quantity", "数量", 60, 2, true},
                                    {"Price", "单价", 70, 4, true},
                                    {"Sums", "金额", 80, 2, true},
                                    {"llQty", "已领数量", 70, 2, true},
                                    {"RwQty", "已用数量", 70, 2, true},
                                    {"QtyUnit", "辅助数量", 60, 2, false},
                                    {"Unit1", "辅助单位", 50, 0, false},
                                    {"QtyRate", "换算率", 50, 2, false},
                                    {"ReMarks", "备注", 100, 0, true}}));
    // Each line is the product of one acceptance, so YsBillNo comes first among the added columns
    // and the goods block describes a finished product. The four FSum captions name the same cost
    // kinds as the report grids of addProdQueryTables, with a shorter text for the fourth; a
    // change of meaning has to be made in both places.
    prodSeedLayout(s, "GoodsProdFare", "DetailProdFare",
                   goodsLineLayout({{"YsBillNo", "验收单号", 90, 0, true},
                                    {"StorageNo", "仓库编码", 60, 0, false},
                                    {"Quantity", "数量", 60, 2, true},
                                    {"ltime", "工时", 60, 2, true},
                                    {"FSum1", "直接人工", 80, 2, true},
                                    {"FSum2", "辅助生产", 80, 2, true},
                                    {"FSum3", "制造费用", 80, 2, true},
                                    {"FSum4", "其他费用", 80, 2, true},
                                    {"Sums", "金额", 80, 2, true}}));
    // Stock-in lines use the same list as returns, which fits because both tables come from
    // prodStockLine without additions.
    prodSeedLayout(s, "GoodsProdIn", "DetailProdIn", stockLine);
    // The BOM list: product code, name, model, standard, unit, batch, labour time.
    prodSeedLayout(s, "QueryBomList", "QueryBomList",
                   {{"GoodsId", "商品编码", 90, 0, true},
                    {"GoodsName", "商品名称", 140, 0, true},
                    {"Model", "型号", 70, 0, true},
                    {"Standard", "规格", 70, 0, true},
                    {"Unit", "单位", 40, 0, true},
                    {"Quantity", "数量", 60, 2, true},
                    {"lTime", "定额工时", 70, 2, true}},
                   "Id");

    // ---- the grids of the material requirements planning (work tables)
    addGridLayout(s, QStringLiteral("MrpGsCalcu"),
                  {{"IsSelect", "选择", 40, 0},
                   {"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 120, 0},
                   {"Model", "型号", 70, 0},
                   {"Standard", "规格", 70, 0},
                   {"Unit", "单位", 40, 0},
                   {"Ndate", "需求日期", 80, 0},
                   {"yQty", "订单数量", 70, 2},
                   {"zQty", "已下达数量", 70, 2},
                   {"cQty", "计划数量", 70, 2},
                   {"GoodsProp", "商品属性", 70, 0},
                   {"OrdInDay", "提前期", 50, 0},
                   {"MinQuantity", "最低库存", 70, 2}});
    // The short field names change meaning between the planning grids. cQty is the quantity on
    // purchase order here, the planned quantity in MrpGsCalcu above and the order quantity in
    // MrpInorder below; sQty is wastage here but the production quantity in MrpGsProd. Go by the
    // table, not by the field name, when reading or copying columns.
    addGridLayout(s, QStringLiteral("MrpGsRpt"),
                  goodsLineLayout({{"Ndate", "需求日期", 80, 0},
                                   {"mQty", "毛需求量", 70, 2},
                                   {"sQty", "损耗量", 60, 2},
                                   {"aQty", "最低库存", 70, 2},
                                   {"kQty", "当前库存", 70, 2},
                                   {"cQty", "采购在订量", 70, 2},
                                   {"jQty", "净需求量", 70, 2},
                                   {"Wastage", "损耗率%", 60, 2},
                                   {"OrdInDay", "提前期", 50, 0},
                                   {"GoodsProp", "商品属性", 70, 0}}));
    // Purchase and production proposals share one grid apart from the quantity field and its
    // caption: cQty for MrpInorder, sQty for MrpGsProd. A change to the common columns thus
    // applies to both.
    for (const auto& [table, quantity, caption] : {std::tuple{"MrpInorder", "cQty", "订货数量"},
                                                   std::tuple{"MrpGsProd", "sQty", "生产数量"}})
        addGridLayout(s, QString::fromLatin1(table), [&] {
            // Builds the list in a lambda that is called on the spot, as the mark column has to
            // stand before the goods columns. The lambda captures names from a structured binding,
            // which standard C++ allows from C++20 on. The field is spelled Isselect here but
            // IsSelect in MrpGsCalcu.
            QList<LayoutColumn> c{{"Isselect", "选择", 40, 0}};
            // Appends the goods block together with the columns passed to it, so jQty, the net
            // requirement, stands just before the quantity proposed for it, and the two can be
            // compared side by side.
            c += goodsLineLayout({{"jQty", "净需求量", 70, 2},
                                  {quantity, caption, 70, 2},
                                  {"Price", "单价", 70, 4},
                                  {"Sums", "金额", 80, 2},
                                  {"NDate", "需求日期", 80, 0},
                                  {"CDate", "到货日期", 80, 0}});
            return c;
        }());

    // ---- the installed report layouts of each class
    s.seed(QStringLiteral("Reportbill"),
           {QStringLiteral("ReportClass"), QStringLiteral("OrderId"), QStringLiteral("ReportCode"),
            QStringLiteral("ReportName")})
            .rows
        << QVariantList{QStringLiteral("GoodsProject"), 1, QStringLiteral("GoodsProject1"),
                        QStringLiteral("生产计划单")}
        << QVariantList{QStringLiteral("GoodsProdTask"), 1, QStringLiteral("GoodsProdTask1"),
                        QStringLiteral("生产任务单")}
        << QVariantList{QStringLiteral("GoodsMatOut"), 1, QStringLiteral("GoodsMatOut1"),
                        QStringLiteral("领料出仓单")}
        << QVariantList{QStringLiteral("GoodsMatIn"), 1, QStringLiteral("GoodsMatIn1"),
                        QStringLiteral("退料入仓单")}
        << QVariantList{QStringLiteral("GoodsProdCheck"), 1, QStringLiteral("GoodsProdCheck1"),
                        QStringLiteral("验收入库单")}
        << QVariantList{QStringLiteral("GoodsProdFare"), 1, QStringLiteral("GoodsProdFare1"),
                        QStringLiteral("费用分配单")}
        << QVariantList{QStringLiteral("GoodsProdIn"), 1, QStringLiteral("GoodsProdIn1"),
                        QStringLiteral("成品入仓单")};
}

}  // namespace erp::schema
