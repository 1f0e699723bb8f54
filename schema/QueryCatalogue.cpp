/*
 * Builds an in-memory list of database views, stored procedures and work tables, with the columns,
 * ordering key and parameters recorded for each, and answers two questions about it by name. The
 * small builders turn space-separated literals into entries, and one long function strings those
 * entries together from shared column lists. The list is built on the first request and then
 * reused unchanged, so a lookup can hand out a pointer into it. The column check consults this
 * list first and falls back to the tables of the account set schema. Names are compared without
 * regard to case throughout the lookups.
 */
#include "schema/QueryCatalogue.h"

#include "schema/Schema.h"

namespace erp::schema {

namespace {

using K = QueryObjectKind;

// Splits on the space character alone and drops empty pieces, so a double space is harmless and ""
// gives an empty list. Long lists are written as adjacent literals that the compiler joins without
// a separator: each piece but the last needs its trailing space, or the last name of one line and
// the first of the next fuse into a single wrong name.
QStringList qcWords(const char* text) {
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// What the sales and purchase condition dialogs test, shared by the views
// they filter (line lists, summaries, returns, rankings, statistics).
const char* const kQcSalesFilter =
    "Dates BillNo Client ClientName ClientSort GoodsId GoodsName Barcode SortCode Operationer "
    "OperationerName StorageNo StorageName Supplier Model Standard Department";
// Differs from the sales list in naming OriginalNo and SupplierName, and in having no client
// columns. A view built on the sales list therefore has to name OriginalNo itself if its readers
// need it, while one built on this list already has it.
const char* const kQcPurchaseFilter =
    "Dates BillNo OriginalNo Supplier SupplierName GoodsId GoodsName Barcode SortCode Operationer "
    "OperationerName StorageNo StorageName Model Standard Department";
// The goods columns every line view carries.
const char* const kQcGoods = "GoodsId GoodsName Unit Standard Model Factory Barcode SortCode";
// The stock dialogs' filters.
const char* const kQcStockFilter =
    "Dates BillNo OriginalNo GoodsId GoodsName Barcode SortCode Model Standard StorageNo "
    "StorageName";

// Takes the columns by value, so adding the key below changes a private copy and leaves the shared
// lists of qcBuild as they were. The key is a space-separated literal like the other lists, and
// its order is kept: "BillNo Itemindex" puts BillNo first.
QueryCatalogueEntry qcView(const char* name, const char* owner, QStringList columns,
                           const char* key, bool present = false) {
    QueryCatalogueEntry e;
    e.name = QString::fromLatin1(name);
    e.kind = K::View;
    e.owner = QString::fromLatin1(owner);
    // An empty key text yields an empty list, so such a view gets no extra columns and records no
    // ordering.
    e.key = qcWords(key);
    columns += e.key;  // paged statements order by the key: readers name it
    // Callers add up overlapping lists and rely on this to fold the repeats. For QueryInDlt, six
    // of the eight goods columns are already in the purchase filter, so the goods list contributes
    // just Unit and Factory. The first occurrence keeps its place. The comparison is
    // case-sensitive: "ItemIndex" and "Itemindex" would both stay, which does not alter the answer
    // of the case-insensitive column check.
    columns.removeDuplicates();
    e.columns = columns;
    // Recorded as passed. Neither lookup at the end reads it, so an entry is found whatever its
    // value.
    e.present = present;
    return e;
}

// Keeps what goes in apart from what comes out: params holds the parameter names and columns the
// names of the result, both in written order. Nothing is folded or added here, unlike for a view,
// so a repeated column would stay repeated.
QueryCatalogueEntry qcProcedure(const char* name, const char* owner, const char* params,
                                const char* columns, bool present = false) {
    QueryCatalogueEntry e;
    e.name = QString::fromLatin1(name);
    e.kind = K::Procedure;
    e.owner = QString::fromLatin1(owner);
    e.params = qcWords(params);
    e.columns = qcWords(columns);
    e.present = present;
    return e;
}

// Sets no key, params or present flag, so these keep whatever defaults QueryCatalogueEntry gives
// them.
QueryCatalogueEntry qcWorkTable(const char* name, const char* owner, const char* columns) {
    QueryCatalogueEntry e;
    e.name = QString::fromLatin1(name);
    e.kind = K::WorkTable;
    e.owner = QString::fromLatin1(owner);
    e.columns = qcWords(columns);
    return e;
}

// The shared lists come first because the entries are sums of them; changing one of them changes
// each view that adds it. Entry order has one effect: the name lookup stops at the first match, so
// a second entry whose name differs just in case would never be reached.
QList<QueryCatalogueEntry> qcBuild() {
    const QStringList sales = qcWords(kQcSalesFilter);
    const QStringList purchase = qcWords(kQcPurchaseFilter);
    const QStringList goods = qcWords(kQcGoods);
    const QStringList stock = qcWords(kQcStockFilter);
    // Line columns of receipts and issues that the document prints and pickers read.
    const QStringList lineExtras = qcWords(
        "Id Itemindex IsSelect Unit1 QtyRate QtyUnit Price Rebate TaxRate ReMarks CostPrice "
        "OrderNo TotalSum ChongNo isRed CheckStr BePiaoQty BePiaoSum");
    const QStringList contacts = qcWords("Tel Contact Postcode TaxNo BankNo");
    // Added by the two line views QueryInDlt and QueryOutDlt. The return views do not add it and
    // spell out their own Quantity, Sums, TaxSums and CostSum instead.
    const QStringList lineSums = qcWords("Quantity Sums TaxSums BackQty BackSum CostSum BCostSum");
    // Shared by four views: the two orders and the two Bj views. It names neither Client nor
    // Supplier, so each of them appends its own party columns. BillNo and Itemindex are already in
    // it, so the key these views pass adds nothing new.
    const QStringList orderCols = qcWords(
        "BillNo OriginalNo Dates GoodsId GoodsName Unit Barcode SortCode Model Standard Factory "
        "Operationer OperationerName Department Quantity BeQuantity Price Rebate TaxRate Sums "
        "TaxSums StorageNo StorageName Unit1 QtyRate QtyUnit Itemindex isSelect Remarks GiveDate "
        "ChongNo");
    // Appended to both stock views, QueryStock and QueryStockZ, so that a price column added here
    // reaches the two together. QueryGoods writes out its own price columns and is not affected.
    const QStringList stockPrices =
        qcWords("InPrice SinglePrice BatchPrice LastInPrice SalePrice1 SalePrice2");

    // Fills in the order of the sections below. The owner word is set per entry and need not
    // follow the section heading: QueryOperationer stands under trade with the owner "queries".
    QList<QueryCatalogueEntry> out;
    // ---- master data: what the goods lookups list
    out << qcView("QueryGoods", "master",
                  qcWords("IsSelect Id Id1 Name Model Standard Unit Unit1 QtyRate Sortcode "
                          "Factory Package Positions SortName Supplier PY WB WBH IsStop Barcode "
                          "InPrice SinglePrice BatchPrice SalePrice1 LastInPrice"),
                  "Id", true);
    // ---- master data: the member query
    out << qcView("QryMbData", "master",
                  qcWords("Id Name Grade Salezhe AddVal Tel Unit Addr Remark GradeZhe GradeVal"),
                  "Id", true);
    // ---- trade
    out << qcView("QueryInDlt", "trade",
                  purchase + goods + contacts + lineSums + qcWords("Unit") + lineExtras,
                  "BillNo Itemindex", true);
    out << qcView(
        "QueryOutDlt", "trade",
        sales + goods + contacts + lineSums + qcWords("ClientSortName LimitDay") + lineExtras,
        "BillNo Itemindex", true);
    out << qcView("QueryInOrder", "trade", orderCols + qcWords("Supplier SupplierName GivePlace"),
                  "BillNo Itemindex", true);
    out << qcView("QueryOutOrder", "trade",
                  orderCols + qcWords("Client ClientName ClientSort Supplier GivePlace"),
                  "BillNo Itemindex", true);
    // Passes an empty key, as does QueryPayAcct, so the columns stay exactly the five named.
    out << qcView("QueryGetAcct", "trade", qcWords("Client Firstowe Dates TotalSum PaySum"), "",
                  true);
    out << qcView("QueryPayAcct", "trade", qcWords("Supplier Firstowe Dates TotalSum PaySum"), "",
                  true);
    // ---- document and trade queries
    const QStringList returnCols = qcWords(
        "Id Itemindex Unit1 QtyRate QtyUnit Price Rebate TaxRate TaxSums ReMarks CostPrice "
        "CostSum OldBillNo TotalSum ChongNo isRed CheckStr Operator RefundType AccountNo "
        "FundBillNo OriginalNo");
    // OriginalNo reaches this view through returnCols, since the sales filter lacks it. In
    // QueryInBack the purchase filter supplies it already and the second mention is folded away.
    out << qcView("QueryOutBack", "trade",
                  sales + goods + qcWords("Quantity Sums BillOutNo") + returnCols,
                  "BillNo Itemindex", true);
    out << qcView("QueryInBack", "trade",
                  purchase + goods + qcWords("Quantity Sums BillInno") + returnCols,
                  "BillNo Itemindex", true);
    // Remark and ReMarks are two different names even when case is ignored, because of the final
    // s, so both have to stay. Dropping either would make the column check report it as missing
    // for QueryInPiao and QueryOutPiao.
    const QStringList invoiceCols = qcWords(
        "Id BillNo Itemindex Dates OriginalNo PiaoUnit Pdate Remark Operator CheckStr TotalSum "
        "GoodsId GoodsName Unit Model Standard Factory Barcode SortCode Unit1 QtyRate QtyUnit "
        "Quantity Price Rebate TaxRate Sums TaxSums ReMarks");
    out << qcView("QueryInPiao", "trade", invoiceCols + qcWords("Supplier SupplierName InBillNo"),
                  "BillNo Itemindex", true);
    out << qcView("QueryOutPiao", "trade", invoiceCols + qcWords("Client ClientName OutBillNo"),
                  "BillNo Itemindex", true);
    out << qcView("QueryInBj", "trade", orderCols + qcWords("Supplier SupplierName"),
                  "BillNo Itemindex", true);
    out << qcView("QueryOutBj", "trade",
                  orderCols + qcWords("Client ClientName ClientSort Supplier"), "BillNo Itemindex",
                  true);
    // Adds Unit by hand because it does not take in the goods list. Itemindex is not in the text
    // either and comes in through the key.
    out << qcView("QueryOutGain", "trade",
                  sales + qcWords("Unit Quantity Sums BackQty BackSum CostSum BCostSum"),
                  "BillNo Itemindex", true);
    out << qcView("QueryOperationer", "queries",
                  sales + qcWords("Quantity SaleSum PaySum NotPaySum BackSum CostSum GraspSum"),
                  "BillNo Itemindex", true);
    out << qcView("QuerySaleBack", "queries",
                  sales + goods + contacts + qcWords("OutQty OutSum BackQty BackSum"),
                  "BillNo Itemindex", true);
    out << qcView("QueryBuyBack", "queries",
                  purchase + goods + contacts + qcWords("InQty InSum BackQty BackSum"),
                  "BillNo Itemindex", true);
    // Names OriginalNo explicitly because it starts from the sales filter; QueryInPiaoDlt gets the
    // same column from the purchase filter.
    out << qcView(
        "QueryOutPiaoDlt", "trade",
        sales + goods + qcWords("OriginalNo Quantity Sums BackQty BackSum PiaoQty PiaoSum"),
        "BillNo Itemindex", true);
    out << qcView("QueryInPiaoDlt", "trade",
                  purchase + goods + qcWords("Quantity Sums BackQty BackSum PiaoQty PiaoSum"),
                  "BillNo Itemindex", true);
    out << qcView("QueryStock", "queries",
                  qcWords("GoodsId StorageNo GoodsName Unit SortCode Quantity Package Positions "
                          "Supplier SupplierName StorageName Factory CostPrice CostSum Model "
                          "Standard QtyRate Unit1 QtyUnit QtyLing Barcode MinQuantity MaxQuantity "
                          "OrdInQty OrdOutQty IsSelect Id1 SortName OrdQty OverQty") +
                      stockPrices,
                  "GoodsId StorageNo", true);
    // Keyed by goods alone, with no storage columns, where QueryStock is keyed by goods and
    // storage. A condition on StorageNo passes the column check for QueryStock and is reported as
    // missing here.
    out << qcView("QueryStockZ", "queries",
                  qcWords("GoodsId GoodsName Unit Factory Supplier SupplierName Unit1 QtyUnit "
                          "QtyLing Quantity CostSum Model Standard QtyRate SortCode Barcode") +
                      stockPrices,
                  "GoodsId", true);
    // Five views add this to the stock filter. Together the two lists already hold BillNo and
    // Itemindex, so the key appends nothing to them. QueryCombIn and QueryCombOut do not use it
    // and get Itemindex from their key.
    const QStringList stockLines = qcWords(
        "Itemindex Unit Factory Unit1 QtyRate Quantity Price Sums ReMarks Operator CheckStr "
        "TotalSum");
    out << qcView("QueryMove", "stock",
                  stock + stockLines +
                      qcWords("StorageNo1 StorageName1 StorageNo2 StorageName2 QtyUnit CostPrice "
                              "CostSum Clerk ClerkName isRed ChongNo"),
                  "BillNo Itemindex", true);
    out << qcView(
        "QueryOtherIn", "stock",
        stock + stockLines +
            qcWords("TypeIn Department Clerk ClerkName BillRemarks QtyUnit CostPrice CostSum "
                    "isRed ChongNo"),
        "BillNo Itemindex", true);
    out << qcView("QueryOtherOut", "stock",
                  stock + stockLines +
                      qcWords("TypeOut Department Clerk ClerkName BillRemarks QtyUnit CostPrice "
                              "CostSum isRed ChongNo"),
                  "BillNo Itemindex", true);
    out << qcView(
        "QueryCheck", "stock",
        stock + stockLines + qcWords("Quantity1 Quantity2 CostPrice CostSum Clerk ClerkName"),
        "BillNo Itemindex", true);
    out << qcView("QueryChgPrice", "stock",
                  stock + stockLines + qcWords("BillRemarks QtyUnit CostPrice"), "BillNo Itemindex",
                  true);
    out << qcView("QueryFirstStock", "stock",
                  qcWords("Id GoodsId GoodsName Unit Model Standard Factory Barcode SortCode "
                          "StorageNo StorageName Quantity Price Sums OrdInQty OrdOutQty Remark"),
                  "Id", true);
    // The assembly's taken-in and given-out lines, and the mix bills' recipe lines.
    for (const char* comb : {"QueryCombIn", "QueryCombOut"})
        out << qcView(comb, "stock",
                      stock + qcWords("Operationer OperationerName Department Unit Unit1 QtyRate "
                                      "Factory Quantity QtyUnit Price Sums CostPrice CostSum "
                                      "ReMarks Operator CheckStr"),
                      "BillNo Itemindex", true);
    // Itemindex is not in the text; qcView appends it from the key, while BillNo is named here and
    // is not repeated.
    out << qcView("QueryMix", "stock",
                  qcWords("BillNo GoodsId GoodsName Unit Standard Model Factory Barcode Unit1 "
                          "QtyRate Quantity QtyUnit Price Sums Remarks StorageNo StorageName "
                          "ProcGoodsId ProcGoodsName ProcQty ProcPrice Dates OriginalNo"),
                  "BillNo Itemindex", true);
    // ---- production: BOM lines, plan and task lines, issue and return lines
    out << qcView("QueryGsBom", "production",
                  qcWords("LineId PGoodsId GoodsId Quantity Wastage Remark GoodsName Id Name Unit "
                          "Model Standard Factory Barcode Unit1 QtyRate ltime PQuantity"),
                  "LineId", true);
    out << qcView("QueryBomList", "production",
                  qcWords("Id GoodsId GoodsName Model Standard Unit Quantity lTime"), "Id", true);
    // Holds the eight names of kQcGoods plus Unit1 and QtyRate. Seven production views start from
    // it, so a column removed here disappears from all seven unless the view names it again.
    const QStringList prodGoods =
        qcWords("GoodsId GoodsName Unit Model Standard Unit1 QtyRate Factory Barcode SortCode");
    // Used by QueryMatOut and QueryMatIn. Neither this list nor prodGoods names BillNo or
    // Itemindex, so both come in through the key; without it, readers asking for the bill number
    // would be told it is missing.
    const QStringList prodStockLine = qcWords(
        "isSelect Dates OriginalNo Department Clerk ClerkName Operator CheckStr isRed ChongNo "
        "TotalSum BillRemarks ProcGoodsId ProcGoodsName StorageNo StorageName Quantity QtyUnit "
        "Price Sums CostPrice CostSum ReMarks BackQty");
    out << qcView("QueryMatOut", "production",
                  prodGoods + prodStockLine + qcWords("Id ProjNo BNo NotQty"), "BillNo Itemindex",
                  true);
    out << qcView("QueryMatIn", "production", prodGoods + prodStockLine + qcWords("Id MarOutBill"),
                  "BillNo Itemindex", true);
    out << qcView("QueryProj", "production",
                  prodGoods + qcWords("Id Dates Department OriginalNo Clerk ClerkName BeginDate "
                                      "EndDate Operator CheckStr BillRemarks TotalSum Quantity "
                                      "QtyUnit Price Sums Remarks BeQuantity CheckQty IsSelect"),
                  "BillNo Itemindex", true);
    out << qcView("QueryProdChkLine", "production",
                  prodGoods + qcWords("Id Dates TaskNo ProcGoodsId ProdQty StorageNo Department "
                                      "Quantity QtyUnit Price Sums llQty RwQty ReMarks"),
                  "BillNo Itemindex", true);
    out << qcView("QueryProdFare", "production",
                  prodGoods + qcWords("Id Dates Department YsBillNo StorageNo Quantity ltime "
                                      "FSum1 FSum2 FSum3 FSum4 Sums"),
                  "BillNo Itemindex", true);
    out << qcView("QueryProdin", "production",
                  prodGoods + qcWords("Id Dates OriginalNo Department Clerk ClerkName Operator "
                                      "CheckStr isRed ChongNo TotalSum BillRemarks ProjNo "
                                      "StorageNo StorageName Quantity QtyUnit Price Sums "
                                      "CostPrice CostSum ReMarks"),
                  "BillNo Itemindex", true);
    out << qcView("QueryTaskProg", "queries",
                  qcWords("BillNo Dates Department ProcGoodsId ProcGoodsName SortCode ProdQty "
                          "CheckQty NotQty Quantity Sums BeQuantity UsedQty TaskState"),
                  "BillNo", true);
    out << qcView("QueryTaskMar", "production",
                  prodGoods + qcWords("Id isSelect Dates Department OriginalNo ProcGoodsId "
                                      "ProcGoodsName ProdQty BatchNo ProjNo Clerk ClerkName "
                                      "Operator CheckStr TotalSum Quantity QtyUnit Price Sums "
                                      "Remarks BeQuantity BeQty UsedQty Usedsum"),
                  "BillNo Itemindex", true);
    out << qcView("QueryTaskStock", "queries",
                  qcWords("GoodsId GoodsName Unit Model Standard Quantity Sums BeQuantity "
                          "StockQty"),
                  "GoodsId", true);
    out << qcView("QueryProdCheck", "queries",
                  qcWords("BillNo OriginalNo ProjNo Dates Department ProcGoodsId GoodsId GoodsName "
                          "Unit Model Standard SortCode ProdQty BeQty Sums FSum1 FSum2 FSum3 "
                          "FSum4 TotalSum"),
                  "BillNo", true);
    // ---- financial and statistical queries
    out << qcView("QueryGet", "finqueries",
                  qcWords("Dates Client Name BillNo FundBillNo Paytype PaySum"), "", true);
    out << qcView("QueryPay", "finqueries",
                  qcWords("Dates Supplier Name BillNo FundBillNo Paytype PaySum"), "", true);
    out << qcView("QueryBank", "finqueries",
                  qcWords("Dates FundBillNo Clerk ClerkName AccountNo1 AccountNo2 Sums"), "", true);
    out << qcView("QueryGetNot", "finqueries",
                  qcWords("BillNo Dates Name Client Sortcode TotalSum DecSum BackSum PaySum "
                          "Operationer NotPaySum"),
                  "", true);
    out << qcView("QueryPayNot", "finqueries",
                  qcWords("BillNo Dates Name Supplier Sortcode TotalSum DecSum BackSum PaySum "
                          "Operationer NotPaySum"),
                  "", true);
    out << qcView("QueryGetAcctDlt", "finqueries",
                  qcWords("Client Dates OriginalNo Brief GetSum PaySum FundBillNo"), "", true);
    out << qcView("QueryPayAcctDlt", "finqueries",
                  qcWords("Supplier Dates OriginalNo Brief GetSum PaySum FundBillNo"), "", true);
    out << qcView("QueryClientAcct", "finqueries",
                  qcWords("BillNo Dates Client ClientName Operationer OperationerName BillKind "
                          "TotalSum Remarks"),
                  "", true);
    out << qcView("QueryClientAcctdlt", "finqueries",
                  qcWords("BillNo Dates Client ClientName Operationer BillKind ItemIndex GoodsId "
                          "GoodsName Unit StorageNo StorageName Quantity Price Sums"),
                  "", true);
    out << qcView("QuerySupplierAcct", "finqueries",
                  qcWords("BillNo Dates Supplier SupplierName Optype BillKind Sums"), "", true);
    // LineId is left out of the text of this view, QueryIncome and QueryOutcome, and is appended
    // by the key "FundBillNo LineId". FundBillNo is already named, so its second copy is dropped.
    out << qcView("QueryFare", "finqueries",
                  qcWords("Dates FundBillNo FareId ItemSum Department Client ClientName Clerk "
                          "ClerkName Brief"),
                  "FundBillNo LineId", true);
    out << qcView("QueryIncome", "finqueries",
                  qcWords("Dates FundBillNo FareId Itemsum Itemsumz Department Client Clerk "
                          "ClerkName ClientName Brief"),
                  "FundBillNo LineId", true);
    out << qcView("QueryOutcome", "finqueries",
                  qcWords("Dates FundBillNo FareId Itemsum Department Client Clerk ClerkName "
                          "ClientName Brief"),
                  "FundBillNo LineId", true);
    // ---- wages
    out << qcView("QuerySalaDept", "wages",
                  qcWords("cTableId Department SalaBasic SalaPiece I1 I2 I3 I4 I5 I6 I7 I8 I9 "
                          "I10 D1 D2 D3 D4 D5 D6 D7 D8 D9 D10 GzT1 GzT2 GzT3"),
                  "", true);
    out << qcView("QuerySalaPie", "wages",
                  qcWords("TableId Id Dates ClerkId ClerkName OperName Department GoodsId "
                          "GoodsName WorkSort SortName WorkProc ProcName Pprice Pqty Psum"),
                  "", true);

    // ---- procedures
    out << qcProcedure("StkInOutStat", "queries", "DateFrom DateTo GoodsPara GoodsSort StoragePara",
                       "GoodsId GoodsName Unit Model Standard Dates BillNo Optype StorageNo "
                       "StorageName ClientName Brief Inqty InPrice InSum Outqty OutPrice OutSum "
                       "Stkqty StkSum",
                       true);
    // Takes the same five parameters as StkInOutStat but has no Dates, BillNo or Optype in its
    // result, offering First and End figures instead. A filter on a bill number is therefore
    // reported as missing for this one.
    out << qcProcedure("StkInOutStatTotal", "queries",
                       "DateFrom DateTo GoodsPara GoodsSort StoragePara",
                       "GoodsId GoodsName Unit Model Standard FirstQty FirstSum InQty InSum OutQty "
                       "OutSum EndQty EndSum",
                       true);
    out << qcProcedure("StkGetPayTotal", "finqueries", "StartDate EndDate AccountPara",
                       "AccountNo FirstSum GetSum PaySum LastSum", true);
    // The result columns are the same five names as for StkGetPayTotal, so code reading one result
    // by name can read the other. The parameters differ: a year and a month in place of two dates.
    out << qcProcedure("StkGetPayTotal2", "admin", "YearPara MonthPara AccountPara",
                       "AccountNo FirstSum GetSum PaySum LastSum", true);
    out << qcProcedure("StkPrdStock", "admin", "cYear cMonth", "GoodsId StorageNo StkQty StkSum",
                       true);
    out << qcProcedure("StkStatday", "finqueries", "cDateFrom cDateTo",
                       "cdate OutQty OutSum GrossSum", true);
    out << qcProcedure("StkStatMonth", "finqueries", "sDate", "cMonth OutQty OutSum GrossSum",
                       true);
    // TableId is a parameter and not a result column, so asking MissingQueryColumns about it for
    // this procedure returns it as missing.
    out << qcProcedure("StkSalaCal", "wages", "TableId", "ClerkId ClerkName BasicPay Psum", true);
    out << qcProcedure("StkFixMatTotal", "funds", "StartDate EndDate FixMatPara",
                       "Code Name FirstSum InSum ZjSum OutSum LastSum", true);
    // A view placed among the procedures; its kind comes from the builder and not from its
    // position. The key ID is not in the text and is appended, and a reader asking for "Id" still
    // matches it.
    out << qcView("QueryFixMat", "funds",
                  qcWords("FundBillNo Dates Code Name Clerk ClerkName InSum ZjSum OutSum LastSum "
                          "AccountNo OriginalNo Operator Remarks CheckStr Confirms"),
                  "ID", true);

    // ---- work tables (per-run results)
    out << qcWorkTable("TempStockDlt", "queries",
                       "Optype Inqty Outqty InSum OutSum Stkqty StkSum BillNo");
    out << qcWorkTable("TempStockTotal", "queries", "GoodsId GoodsName");
    out << qcWorkTable("TmpGetDlt", "finqueries",
                       "Id RunId Dates FundBillNo OriginalNo Brief GetSum PaySum Balance");
    out << qcWorkTable("TmpMonstat", "finqueries", "ItemName ItemSum TotalSum");
    // Repeats the four result columns of StkStatday, as TmpStatMonth does those of StkStatMonth.
    // The lists are written separately, so an edit to one does not reach its partner.
    out << qcWorkTable("Tmpstatday", "finqueries", "cdate OutQty OutSum GrossSum");
    out << qcWorkTable("TmpStatMonth", "finqueries", "cMonth OutQty OutSum GrossSum");
    return out;
}

}  // namespace

// The static local is built on the first call, once even if several threads arrive together, as
// C++11 guarantees. It is const and lives until program exit, which keeps references and pointers
// into it valid for callers.
const QList<QueryCatalogueEntry>& QueryCatalogue() {
    static const QList<QueryCatalogueEntry> entries = qcBuild();
    return entries;
}

// Scans from the front and ignores case, so "querystock" finds QueryStock, but the whole name has
// to match and QueryStockZ is not confused with it. The pointer refers to the shared static list:
// callers must not delete it. An unknown name gives nullptr, which has to be tested before use.
const QueryCatalogueEntry* FindQueryObject(const QString& name) {
    for (const QueryCatalogueEntry& e : QueryCatalogue())
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

// Returns the requested names that the object does not offer, in the caller's order and spelling,
// with repeats kept. For "QueryStockZ" and the columns "goodsid" and "StorageNo" it returns just
// "StorageNo". An empty result does not prove that the object exists: an empty request gives one
// for an unknown name too.
QStringList MissingQueryColumns(const QString& object, const QStringList& columns) {
    QStringList known;
    // The catalogue takes precedence: if a table of the account set has the same name, its columns
    // are neither consulted nor merged. When both lookups fail, known stays empty and each
    // requested column comes back as missing, so an unknown object looks like one that has none of
    // them.
    if (const QueryCatalogueEntry* e = FindQueryObject(object)) {
        known = e->columns;
    } else if (const Table* t = Schema::accountSet().findTable(object)) {
        for (const Column& c : t->columns) known << c.name;
    }
    QStringList missing;
    for (const QString& c : columns)
        if (!known.contains(c, Qt::CaseInsensitive)) missing << c;
    return missing;
}

}  // namespace erp::schema
