// Purchase and sales documents: receipts, issues, their orders and
// quotations, the supplier payments and customer receipts they write, the
// line views their pickers and print layouts read, the payable and receivable
// views, and the metadata rows of the document forms (kinds, modules, rights,
// tables, grid layouts, the shortage picker's list).

#include <QString>
#include <QVariant>

#include "schema/PartnerAccounts.h"
#include "schema/Schema.h"

namespace erp::schema {

namespace {

// The single quotes are part of the text, because a column default is handed over as an SQL
// expression; without them the word would be read as a name. The numeric defaults below are passed
// as the text 0 for the same reason.
const QString kTradeNotReviewed = QStringLiteral("'未审核'");

// The review, closing and reversal marks of a goods document master, and its
// keys: the number unique, the date and the partner indexed.
Table& tradeMarksAndKeys(Table& t, const QString& partnerColumn) {
    // The unique BillNo carries the line views: they join a line to its master by this number, and
    // a second master with the same number would double each of its lines. Dates and the partner
    // column must already have been added by the caller, since the indexes name them. The text(),
    // integer() and index() calls return the table, which lets the chain go straight into the
    // return.
    return t.text(QStringLiteral("CheckStr"), 6, false, kTradeNotReviewed)
        .integer(QStringLiteral("Confirms"), false, QStringLiteral("0"))
        .integer(QStringLiteral("isRed"), false, QStringLiteral("0"))
        .text(QStringLiteral("ChongNo"), 20)
        .unique({QStringLiteral("BillNo")})
        .index({QStringLiteral("Dates")})
        .index({partnerColumn});
}

// Columns every goods document master of this part carries: number, dates,
// people, totals, immediate payment and the review / closing / reversal marks.
void tradeMasterColumns(Table& t, const QString& partnerColumn) {
    // The partner column is called Supplier or Client, depending on the side, and the view
    // functions have to be given the same name. TotalSum is a real with default 0, while PaySum is
    // an exact numeric with four decimals and has no default here. FundBillNo has the length of
    // the key of the payment and receipt documents, whose number it can hold.
    t.text(QStringLiteral("BillNo"), 20, true)
        .date(QStringLiteral("Dates"))
        .text(partnerColumn, 30)
        .text(QStringLiteral("Operationer"), 30)
        .text(QStringLiteral("Department"), 30)
        .text(QStringLiteral("Operator"), 40)
        .text(QStringLiteral("OriginalNo"), 30)
        .real(QStringLiteral("TotalSum"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("PaySum"), 19, 4)
        .text(QStringLiteral("AccountNo"), 30)
        .text(QStringLiteral("FundBillNo"), 20)
        .text(QStringLiteral("Remarks"), 200);
    // Added after the columns above, because the indexes in there refer to Dates and the partner.
    tradeMarksAndKeys(t, partnerColumn);
}

// Receipt and issue masters: the invoice type and the discounts on top.
void tradeBillMaster(Table& t, const QString& partnerColumn) {
    // The common columns come first, so receipts, issues, orders, quotations and returns begin
    // alike and the shared view text can read them from each master. DecSum lowers what is still
    // to be paid: the open amount in addTradeQueryTables subtracts it from the sum of the
    // delivery's lines.
    tradeMasterColumns(t, partnerColumn);
    t.text(QStringLiteral("FormType"), 10)
        .real(QStringLiteral("AZhe"), false, QStringLiteral("0"))
        .real(QStringLiteral("DecSum"), false, QStringLiteral("0"));
}

// Columns every goods document line carries, receipts, issues and orders alike.
Table& tradeLineColumns(Table& t) {
    // No index is set here, since the kinds of line are searched by different keys; the caller
    // chains its own columns and indexes onto the returned table. Id grows with insertion and also
    // decides which line of a delivery takes the rounding rest in tqSpread, while ItemIndex is the
    // line's number within the document. StorageNo exists even for quotations.
    return t.identity(QStringLiteral("Id"))
        .text(QStringLiteral("BillNo"), 20, true)
        .integer(QStringLiteral("ItemIndex"), false, QStringLiteral("0"))
        .text(QStringLiteral("GoodsId"), 30)
        .text(QStringLiteral("StorageNo"), 30)
        .real(QStringLiteral("Quantity"), false, QStringLiteral("0"))
        .real(QStringLiteral("QtyUnit"), false, QStringLiteral("0"))
        .real(QStringLiteral("Price"), false, QStringLiteral("0"))
        .real(QStringLiteral("Rebate"), false, QStringLiteral("0"))
        .real(QStringLiteral("TaxRate"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("Sums"), 19, 4)
        .numeric(QStringLiteral("TaxSums"), 19, 4)
        .text(QStringLiteral("ReMarks"), 200);
}

// Lines of a receipt or an issue.
void tradeBillLines(Table& t) {
    // BackQty, BackSum and BCostSum hold what returns took back of this line in quantity, amount
    // and cost. They stand beside Quantity, Sums and CostSum, which stay as sold, so net figures
    // are differences: 10 sold with a BackQty of 2 leaves 8. BePiaoQty and BePiaoSum do the same
    // for what has been invoiced. The indexes serve the lookups by document, by goods in a
    // warehouse and by the order a line came from.
    tradeLineColumns(t)
        .real(QStringLiteral("CostPrice"), false, QStringLiteral("0"))
        .real(QStringLiteral("CostSum"), false, QStringLiteral("0"))
        .text(QStringLiteral("OrderNo"), 20)
        .real(QStringLiteral("BackQty"), false, QStringLiteral("0"))
        .real(QStringLiteral("BackSum"), false, QStringLiteral("0"))
        .real(QStringLiteral("BCostSum"), false, QStringLiteral("0"))
        .real(QStringLiteral("BePiaoQty"), false, QStringLiteral("0"))
        .real(QStringLiteral("BePiaoSum"), false, QStringLiteral("0"))
        .index({QStringLiteral("BillNo")})
        .index({QStringLiteral("GoodsId"), QStringLiteral("StorageNo")})
        .index({QStringLiteral("OrderNo")});
}

// Order masters: delivery date and place besides the common columns.
void tradeOrderMaster(Table& t, const QString& partnerColumn) {
    // Quotations call tradeMasterColumns directly and so lack GiveDate and GivePlace;
    // tradeQuoteView has to put a NULL in place of the date.
    tradeMasterColumns(t, partnerColumn);
    t.date(QStringLiteral("GiveDate")).text(QStringLiteral("GivePlace"), 100);
}

// BeQuantity counts how much of the line has been carried out, so an order line of 10 with
// BeQuantity 4 has 6 still open. BjNo names the quotation the line was taken from. The index
// starts with BillNo and therefore also serves a search by document alone.
void tradeOrderLines(Table& t) {
    tradeLineColumns(t)
        .real(QStringLiteral("BeQuantity"), false, QStringLiteral("0"))
        .text(QStringLiteral("BjNo"), 20)
        .index({QStringLiteral("BillNo"), QStringLiteral("GoodsId")});
}

// Quotation lines: what orders took of them in BeQuantity. The warehouse
// column stays empty (a quotation names none).
void tradeQuoteLines(Table& t) {
    // Without BjNo, as a quotation is the start of the chain. StorageNo still comes in with the
    // common columns and stays in the views as an empty value.
    tradeLineColumns(t)
        .real(QStringLiteral("BeQuantity"), false, QStringLiteral("0"))
        .index({QStringLiteral("BillNo"), QStringLiteral("GoodsId")});
}

// Supplier payment / customer receipt documents and their settlement lines.
void tradeMoneyDocument(Schema& s, const char* master, const char* detail,
                        const QString& partnerColumn) {
    // The key is FundBillNo and not BillNo, so the common master function does not fit and the
    // columns are listed here. There are no isRed and ChongNo columns either: the document carries
    // the review and closing marks without the reversal ones.
    s.table(QString::fromLatin1(master))
        .text(QStringLiteral("FundBillNo"), 20, true)
        .date(QStringLiteral("Dates"))
        .text(partnerColumn, 30)
        .text(QStringLiteral("PayType"), 20)
        .numeric(QStringLiteral("PaySum"), 19, 4)
        .text(QStringLiteral("AccountNo"), 30)
        .text(QStringLiteral("Clerk"), 30)
        .text(QStringLiteral("Operator"), 40)
        .text(QStringLiteral("OriginalNo"), 30)
        .text(QStringLiteral("Remarks"), 200)
        .text(QStringLiteral("CheckStr"), 6, false, kTradeNotReviewed)
        .integer(QStringLiteral("Confirms"), false, QStringLiteral("0"))
        .unique({QStringLiteral("FundBillNo")})
        .index({partnerColumn});
    // One document can settle several bills: a receipt of 1000 may have a line of 600 for one
    // delivery and one of 400 for another, each with its BillNo and ThisPay. The index on BillNo
    // matters for speed, because the salesman performance view sums ThisPay by delivery for its
    // lines.
    s.table(QString::fromLatin1(detail))
        .identity(QStringLiteral("Id"))
        .text(QStringLiteral("FundBillNo"), 20, true)
        .text(QStringLiteral("BillNo"), 20)
        .numeric(QStringLiteral("ThisPay"), 19, 4)
        .integer(QStringLiteral("Settle"), false, QStringLiteral("0"))
        .integer(QStringLiteral("ItemIndex"), false, QStringLiteral("0"))
        .index({QStringLiteral("FundBillNo")})
        .index({QStringLiteral("BillNo")});
}

// The line views join a line to its master, partner (with its category),
// salesman, goods and warehouse (%1 master, %2 lines, %3 the master's partner
// column).
const QString kTradeViewJoins = QStringLiteral(
    "FROM %2 d JOIN %1 m ON m.BillNo = d.BillNo "
    "LEFT JOIN Client c ON c.Id = m.%3 LEFT JOIN ClientSort cs ON cs.sKey = c.SortCode "
    "LEFT JOIN Operationer o ON o.Id = m.Operationer LEFT JOIN Goods g ON g.Id = d.GoodsId "
    "LEFT JOIN Storage s ON s.Id = d.StorageNo");

// The master, partner, salesman and goods columns that every line view
// carries for the query conditions and summaries. A sales view names the
// goods' own supplier `Supplier`; a purchase view has the document's.
QString tradeViewCommon(const char* partnerColumn, const char* partnerName) {
    // The partner column doubles as the switch between sales and purchase. A purchase view already
    // has m.Supplier, so adding the goods' supplier under the same name would give the view two
    // columns called Supplier.
    const bool sales = QLatin1String(partnerColumn) == QLatin1String("Client");
    // The markers are filled in here, so the text returned holds none and is left alone when the
    // callers run arg over the joined statement. The text ends in a comma, so a further column
    // must follow. LimitDay is read from the goods, not from the issue master, which has a column
    // of that name too. The table aliases are those of kTradeViewJoins.
    return QStringLiteral(
               "m.Dates, m.%1, c.Name AS %2, c.Tel, c.Contact, c.PostCode AS Postcode, c.TaxNo, "
               "c.BankNo, c.SortCode AS ClientSort, cs.SortName AS ClientSortName, m.OriginalNo, "
               "m.ChongNo, m.Operationer, o.Name AS OperationerName, m.Department, d.GoodsId, "
               "g.Name AS GoodsName, g.Unit, g.Model, g.Standard, g.Unit1, g.QtyRate, g.Factory, "
               "g.Barcode, g.SortCode, g.LimitDay, %3d.StorageNo, s.Name AS StorageName, ")
        .arg(QLatin1String(partnerColumn), QLatin1String(partnerName),
             sales ? QStringLiteral("g.Supplier AS Supplier, ") : QString());
}

// One row per line of a receipt or an issue with its master, partner, goods
// and warehouse; every line column is there for the users' print layouts.
QString tradeLineView(const char* master, const char* detail, const char* partnerColumn,
                      const char* partnerName) {
    // Joining to the master is strict, the other joins are not: a line whose goods, partner or
    // warehouse is missing still appears with NULL names, so sums over the view do not lose it.
    // IsSelect is a constant 0 that gives a picker a column to tick; it is not stored. ItemIndex
    // is renamed to Itemindex, as in the other line views.
    return (QStringLiteral("SELECT d.Id, d.BillNo, ") +
            tradeViewCommon(partnerColumn, partnerName) +
            QStringLiteral(
                "m.TotalSum, m.isRed, m.CheckStr, d.QtyUnit, d.Quantity, d.Price, d.Rebate, "
                "d.TaxRate, d.Sums, d.TaxSums, d.ReMarks, d.CostPrice, d.CostSum, d.OrderNo, "
                "d.BackQty, d.BackSum, d.BCostSum, d.BePiaoQty, d.BePiaoSum, "
                "d.ItemIndex AS Itemindex, 0 AS IsSelect ") +
            kTradeViewJoins)
        .arg(QLatin1String(master), QLatin1String(detail), QLatin1String(partnerColumn));
}

// Unlike the receipt and issue lines, this view gives the remarks as Remarks and leaves out
// TotalSum, isRed and CheckStr of the master. A reader that has to filter by the review mark needs
// the master table for it. Quantity and BeQuantity stand side by side, and their difference is
// what is still open.
QString tradeOrderView(const char* master, const char* detail, const char* partnerColumn,
                       const char* partnerName) {
    return (QStringLiteral("SELECT d.Id, d.BillNo, 0 AS isSelect, ") +
            tradeViewCommon(partnerColumn, partnerName) +
            QStringLiteral(
                "m.GiveDate, m.GivePlace, d.QtyUnit, d.Quantity, d.BeQuantity, d.Price, d.Rebate, "
                "d.TaxRate, d.Sums, d.TaxSums, d.ReMarks AS Remarks, d.BjNo, "
                "d.ItemIndex AS Itemindex ") +
            kTradeViewJoins)
        .arg(QLatin1String(master), QLatin1String(detail), QLatin1String(partnerColumn));
}

// One row per quotation line, with its master, partner and goods, for the
// conversion into an order and the print layouts.
QString tradeQuoteView(const char* master, const char* detail, const char* partnerColumn,
                       const char* partnerName) {
    // GiveDate is a constant NULL because a quotation master has no such column; it keeps the name
    // available to readers that treat quotation and order lines alike. The warehouse columns from
    // the common part come out empty, as quotation lines name no warehouse. BjNo is missing, for
    // the lines belong to the quotation itself.
    return (QStringLiteral("SELECT d.Id, d.BillNo, 0 AS isSelect, ") +
            tradeViewCommon(partnerColumn, partnerName) +
            QStringLiteral(
                "m.TotalSum, m.CheckStr, m.Operator, NULL AS GiveDate, d.QtyUnit, d.Quantity, "
                "d.BeQuantity, d.Price, d.Rebate, d.TaxRate, d.Sums, d.TaxSums, "
                "d.ReMarks AS Remarks, d.ItemIndex AS Itemindex ") +
            kTradeViewJoins)
        .arg(QLatin1String(master), QLatin1String(detail), QLatin1String(partnerColumn));
}

// The key of the master table and the line grid of a document.
void tradeSeedLayout(Schema& s, const char* master, const char* detail,
                     const QList<LayoutColumn>& cols) {
    // Two entries under two codes: the master's table name gets the document number as its key,
    // the line table's name gets the grid. Both are plain table names, the same ones that
    // ModuleTable lists for the document form.
    addLayoutKey(s, QString::fromLatin1(master), {"BillNo", "单据编号", 100, 0});
    addGridLayout(s, QString::fromLatin1(detail), cols);
}

// A goods document's line grid: the goods, the warehouse where the document
// names one, the quantities, prices and sums, then the columns of its own kind
// and the barcode and origin.
QList<LayoutColumn> tradeLineLayout(bool storage, std::initializer_list<LayoutColumn> own) {
    // The order of appending is the order of the columns in the grid, so the columns of the
    // document's own kind come after the remarks and before the hidden barcode and origin. A
    // change here reaches the receipts, issues, orders, quotations, returns and invoices together.
    QList<LayoutColumn> cols = goodsLineLayout({});
    // Quotations and invoices pass false. Where there is a warehouse, its code is added hidden and
    // its name shown, so the grid still has the code to work with.
    if (storage)
        cols << LayoutColumn{"StorageNo", "仓库编码", 60, 0, false}
             << LayoutColumn{"StorageName", "仓库", 80, 0};
    cols << QList<LayoutColumn>{{"QtyUnit", "辅助数量", 60, 2, false},
                                {"Unit1", "辅助单位", 50, 0, false},
                                {"QtyRate", "换算率", 50, 2, false},
                                {"Quantity", "数量", 60, 2},
                                {"Price", "单价", 70, 4},
                                {"Rebate", "折扣", 50, 2},
                                {"TaxRate", "税率", 50, 2},
                                {"Sums", "金额", 80, 2},
                                {"TaxSums", "税额", 70, 2},
                                {"ReMarks", "备注", 100, 0}}
         << QList<LayoutColumn>(own)
         << QList<LayoutColumn>{{"Barcode", "条形码", 90, 0, false},
                                {"Factory", "产地", 80, 0, false}};
    return cols;
}

// ---- returns and invoices

// Return masters: the source document, the settlement kind and its voucher.
void tradeReturnMaster(Table& t, const QString& partnerColumn, const QString& sourceColumn) {
    // The source column is called BillInno for purchases and BillOutNo for sales. tradeReturnView
    // is given the same name as a parameter, and a mismatch would make the view refer to a column
    // that does not exist.
    tradeMasterColumns(t, partnerColumn);
    t.text(sourceColumn, 20).integer(QStringLiteral("RefundType"), false, QStringLiteral("0"));
}

// Return lines: the cost they moved and the source document they name.
void tradeReturnLines(Table& t) {
    // OldBillNo is kept on the line as well as the source on the master, so a line can be traced
    // without its master. The index on OldBillNo and GoodsId finds what was returned of one goods
    // of one document. There are no BackQty or invoice columns: those counts live on the receipt
    // and issue lines.
    tradeLineColumns(t)
        .real(QStringLiteral("CostPrice"), false, QStringLiteral("0"))
        .real(QStringLiteral("CostSum"), false, QStringLiteral("0"))
        .text(QStringLiteral("OldBillNo"), 20)
        .index({QStringLiteral("BillNo")})
        .index({QStringLiteral("OldBillNo"), QStringLiteral("GoodsId")});
}

// Written out in full because an invoice has no salesman, department or payment columns. For that
// reason the invoice views cannot use tradeViewCommon, and the statistics view fills these columns
// with NULL. The note is called Remark here, not Remarks.
void tradeInvoiceMaster(Table& t, const QString& partnerColumn) {
    t.text(QStringLiteral("BillNo"), 20, true)
        .date(QStringLiteral("Dates"))
        .text(partnerColumn, 30)
        .text(QStringLiteral("Operator"), 40)
        .text(QStringLiteral("OriginalNo"), 30)
        .date(QStringLiteral("Pdate"))
        .text(QStringLiteral("PiaoUnit"), 200)
        .text(QStringLiteral("Remark"), 200)
        .real(QStringLiteral("TotalSum"), false, QStringLiteral("0"));
    tradeMarksAndKeys(t, partnerColumn);
}

// Invoice lines name no warehouse: an invoice moves no stock.
void tradeInvoiceLines(Table& t, const QString& sourceColumn) {
    // Unit1 and QtyRate are stored in the line itself, whereas the other document views read them
    // from the goods; a later change to the goods leaves an invoice as it was written. Rebate and
    // TaxRate are exact numerics here and reals on the other lines. The index by source document
    // and goods finds what has been invoiced of one delivery or receipt line.
    t.identity(QStringLiteral("Id"))
        .text(QStringLiteral("BillNo"), 20, true)
        .integer(QStringLiteral("ItemIndex"), false, QStringLiteral("0"))
        .text(QStringLiteral("GoodsId"), 30)
        .real(QStringLiteral("Quantity"), false, QStringLiteral("0"))
        .real(QStringLiteral("Price"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("Rebate"), 19, 4)
        .numeric(QStringLiteral("TaxRate"), 19, 4)
        .numeric(QStringLiteral("Sums"), 19, 4)
        .numeric(QStringLiteral("TaxSums"), 19, 4)
        .text(QStringLiteral("ReMarks"), 200)
        .text(sourceColumn, 20)
        .text(QStringLiteral("Unit1"), 20)
        .real(QStringLiteral("QtyRate"), false, QStringLiteral("0"))
        .real(QStringLiteral("QtyUnit"), false, QStringLiteral("0"))
        .index({QStringLiteral("BillNo")})
        .index({sourceColumn, QStringLiteral("GoodsId")});
}

// One row per return line with its master, partner, goods and warehouse (the
// print view and the return queries).
QString tradeReturnView(const char* master, const char* detail, const char* partnerColumn,
                        const char* partnerName, const char* sourceColumn) {
    // The brackets around the joined text are needed: arg has to run over the column list too,
    // since m.%4 stands there and not in kTradeViewJoins. OldBillNo comes from the line and the
    // source column from the master, so both references can be read.
    return (QStringLiteral("SELECT d.Id, d.BillNo, ") +
            tradeViewCommon(partnerColumn, partnerName) +
            QStringLiteral(
                "m.TotalSum, m.isRed, m.CheckStr, m.Operator, m.RefundType, m.AccountNo, "
                "m.FundBillNo, m.%4, d.QtyUnit, d.Quantity, d.Price, d.Rebate, d.TaxRate, "
                "d.Sums, d.TaxSums, d.ReMarks, d.CostPrice, d.CostSum, d.OldBillNo, "
                "d.ItemIndex AS Itemindex ") +
            kTradeViewJoins)
        .arg(QLatin1String(master), QLatin1String(detail), QLatin1String(partnerColumn),
             QLatin1String(sourceColumn));
}

// One row per invoice line with its master, partner and goods.
QString tradeInvoiceView(const char* master, const char* detail, const char* partnerColumn,
                         const char* partnerName, const char* sourceColumn) {
    // The joins are written out because the shared ones refer to a salesman and a warehouse, which
    // invoices do not have. Unit1 and QtyRate are taken from the line, matching where
    // tradeInvoiceLines stores them. %3 occurs twice, as the partner column shown and as the one
    // joined, and one argument fills both places.
    return QStringLiteral(
               "SELECT d.Id, d.BillNo, m.Dates, m.%3, c.Name AS %4, m.OriginalNo, m.PiaoUnit, "
               "m.Pdate, m.Remark, m.Operator, m.CheckStr, m.TotalSum, d.GoodsId, "
               "g.Name AS GoodsName, g.Unit, g.Model, g.Standard, g.Factory, g.Barcode, "
               "g.SortCode, d.Unit1, d.QtyRate, d.QtyUnit, d.Quantity, d.Price, d.Rebate, "
               "d.TaxRate, d.Sums, d.TaxSums, d.ReMarks, d.%5, d.ItemIndex AS Itemindex "
               "FROM %2 d JOIN %1 m ON m.BillNo = d.BillNo LEFT JOIN Client c ON c.Id = m.%3 "
               "LEFT JOIN Goods g ON g.Id = d.GoodsId")
        .arg(QLatin1String(master), QLatin1String(detail), QLatin1String(partnerColumn),
             QLatin1String(partnerName), QLatin1String(sourceColumn));
}

// The invoice statistics: one row per line of a delivery (receipt), a return
// and an invoice, each with its quantity and amount in its own pair of
// columns and 0 in the others.
QString tradeInvoiceStatView(bool sales) {
    const QString partner = sales ? QStringLiteral("Client") : QStringLiteral("Supplier");
    const QString partnerName =
        sales ? QStringLiteral("ClientName") : QStringLiteral("SupplierName");
    // As in tradeViewCommon, the goods' supplier is added for sales alone, because a purchase row
    // already has the document's supplier under that name.
    const QString goodsSupplier = sales ? QStringLiteral("g.Supplier AS Supplier, ") : QString();
    // %1 master, %2 lines, %3 the three pairs, %4 warehouse and salesman columns.
    const QString part = QStringLiteral(
                             "SELECT m.BillNo, m.OriginalNo, m.Dates, m.%1, c.Name AS %2, "
                             "c.SortCode AS ClientSort, d.GoodsId, g.Name AS GoodsName, g.Unit, "
                             "g.Model, g.Standard, g.Factory, g.Barcode, g.SortCode, %3")
                             .arg(partner, partnerName, goodsSupplier);
    // Here the markers %1 and %2 stand for the master and the line table and stay open until piece
    // fills them. In the text above the same numbers mean the partner column and its name and are
    // already filled, so the two texts must not be joined before their arg calls.
    const QString joins = QStringLiteral(
        "FROM %2 d JOIN %1 m ON m.BillNo = d.BillNo LEFT JOIN Client c ON c.Id = m.%3 "
        "LEFT JOIN Goods g ON g.Id = d.GoodsId ");
    const QString stocked = QStringLiteral(
        "m.Operationer, o.Name AS OperationerName, m.Department, d.StorageNo, "
        "s.Name AS StorageName, ");
    const QString stockedJoins = QStringLiteral(
        "LEFT JOIN Operationer o ON o.Id = m.Operationer LEFT JOIN Storage s ON s.Id = "
        "d.StorageNo");
    // The same five columns as in stocked, in the same order, for documents that have no salesman
    // or warehouse. The casts give each NULL a text type, so the column agrees with the text
    // columns of the other parts of the union.
    const QString none = QStringLiteral(
        "CAST(NULL AS VARCHAR(30)) AS Operationer, CAST(NULL AS VARCHAR(40)) AS OperationerName, "
        "CAST(NULL AS VARCHAR(30)) AS Department, CAST(NULL AS VARCHAR(30)) AS StorageNo, "
        "CAST(NULL AS VARCHAR(40)) AS StorageName, ");
    // Builds one SELECT of the union. The stock flag decides on the columns and on their joins
    // together: the aliases o and s exist only with stockedJoins, so choosing the columns without
    // the joins would give an invalid statement. The pairs text must hold six values, or the parts
    // of the union would no longer have the same number of columns.
    const auto piece = [&](const char* master, const char* detail, const char* pairs, bool stock) {
        return part + (stock ? stocked : none) + QString::fromLatin1(pairs) +
               QStringLiteral(", d.ItemIndex AS Itemindex ") +
               joins.arg(QLatin1String(master), QLatin1String(detail), partner) +
               (stock ? stockedJoins : QString());
    };
    // This list carries the names for the whole union, because its part comes first. A delivery of
    // 10 for 500 gives 10, 500, 0, 0, 0, 0; a return of 2 for 100 gives 0, 0, 2, 100, 0, 0; an
    // invoice of 8 for 400 gives 0, 0, 0, 0, 8, 400. Summed by goods they make one row with 10
    // sold, 2 returned and 8 invoiced.
    const char* own =
        "d.Quantity, d.Sums, 0.0 AS BackQty, 0.0 AS BackSum, 0.0 AS PiaoQty, 0.0 AS PiaoSum";
    const char* back = "0.0, 0.0, d.Quantity, d.Sums, 0.0, 0.0";
    const char* piao = "0.0, 0.0, 0.0, 0.0, d.Quantity, d.Sums";
    // The part with the named pairs must stay first. UNION ALL is needed because the view has no
    // line Id: two equal lines of a document with the same ItemIndex would otherwise be merged
    // into one and their amounts lost.
    if (sales)
        return piece("GoodsOut", "DetailGsO", own, true) + QStringLiteral(" UNION ALL ") +
               piece("GoodsOutT", "DetailGsOutT", back, true) + QStringLiteral(" UNION ALL ") +
               piece("GoodsOutP", "DetailGsOP", piao, false);
    return piece("GoodsIn", "DetailGsIn", own, true) + QStringLiteral(" UNION ALL ") +
           piece("GoodsInT", "DetailGsInT", back, true) + QStringLiteral(" UNION ALL ") +
           piece("GoodsInP", "DetailGsInP", piao, false);
}

// Returns (GoodsInT / DetailGsInT "JT", GoodsOutT / DetailGsOutT "XT") and
// invoices (GoodsInP / DetailGsInP, GoodsOutP / DetailGsOP, both "XP"): their
// tables, line views, kinds, modules and grid layouts.
void tradeReturnsAndInvoices(Schema& s) {
    // The column names handed over here are used again for the views further down. A return calls
    // its source BillInno or BillOutNo on the master, an invoice InBillNo or OutBillNo on the
    // line.
    tradeReturnMaster(s.table(QStringLiteral("GoodsInT")), QStringLiteral("Supplier"),
                      QStringLiteral("BillInno"));
    tradeReturnLines(s.table(QStringLiteral("DetailGsInT")));
    tradeReturnMaster(s.table(QStringLiteral("GoodsOutT")), QStringLiteral("Client"),
                      QStringLiteral("BillOutNo"));
    tradeReturnLines(s.table(QStringLiteral("DetailGsOutT")));
    tradeInvoiceMaster(s.table(QStringLiteral("GoodsInP")), QStringLiteral("Supplier"));
    tradeInvoiceLines(s.table(QStringLiteral("DetailGsInP")), QStringLiteral("InBillNo"));
    tradeInvoiceMaster(s.table(QStringLiteral("GoodsOutP")), QStringLiteral("Client"));
    tradeInvoiceLines(s.table(QStringLiteral("DetailGsOP")), QStringLiteral("OutBillNo"));

    // The last argument has to be the source column declared for the same table above; for returns
    // it is read from the master, for invoices from the line. The first two arguments are the
    // master and its lines in that order, and the functions cannot detect a swap.
    s.view(QStringLiteral("QueryInBack"),
           tradeReturnView("GoodsInT", "DetailGsInT", "Supplier", "SupplierName", "BillInno"));
    s.view(QStringLiteral("QueryOutBack"),
           tradeReturnView("GoodsOutT", "DetailGsOutT", "Client", "ClientName", "BillOutNo"));
    s.view(QStringLiteral("QueryInPiao"),
           tradeInvoiceView("GoodsInP", "DetailGsInP", "Supplier", "SupplierName", "InBillNo"));
    s.view(QStringLiteral("QueryOutPiao"),
           tradeInvoiceView("GoodsOutP", "DetailGsOP", "Client", "ClientName", "OutBillNo"));
    // The flag is true for sales, so false gives the purchase side: GoodsIn, GoodsInT and
    // GoodsInP.
    s.view(QStringLiteral("QueryInPiaoDlt"), tradeInvoiceStatView(false));
    s.view(QStringLiteral("QueryOutPiaoDlt"), tradeInvoiceStatView(true));

    // Both kinds of invoice have the prefix XP, so the prefix alone does not tell a purchase
    // invoice from a sales invoice; BillCode does. The same number may occur in both tables, since
    // BillNo is unique within each master and not across them.
    s.seed(QStringLiteral("BillType"),
           {QStringLiteral("BillCode"), QStringLiteral("BillType"), QStringLiteral("BillName")})
            .rows
        << QVariantList{QStringLiteral("GoodsInT"), QStringLiteral("JT"),
                        QStringLiteral("进货退货单")}
        << QVariantList{QStringLiteral("GoodsOutT"), QStringLiteral("XT"),
                        QStringLiteral("销售退货单")}
        << QVariantList{QStringLiteral("GoodsInP"), QStringLiteral("XP"),
                        QStringLiteral("进货发票")}
        << QVariantList{QStringLiteral("GoodsOutP"), QStringLiteral("XP"),
                        QStringLiteral("销售发票")};

    // The order numbers 207 to 210 continue the 201 to 206 that addTradeTables gives to its forms,
    // although this function runs before them. Odd numbers are purchase forms and even ones sales
    // forms.
    addModuleSeed(
        s, {QStringLiteral("FrmBillInT"), QStringLiteral("进货退货单"), QStringLiteral("进销存"),
            QStringLiteral("进货管理"), 207, QStringLiteral("√√√√√√√√√")});
    addModuleSeed(
        s, {QStringLiteral("FrmBillOutT"), QStringLiteral("销售退货单"), QStringLiteral("进销存"),
            QStringLiteral("销售管理"), 208, QStringLiteral("√√√√√√√√√")});
    addModuleSeed(
        s, {QStringLiteral("frmBillInPiao"), QStringLiteral("进货发票"), QStringLiteral("进销存"),
            QStringLiteral("进货管理"), 209, QStringLiteral("√√√√√√√√√")});
    addModuleSeed(
        s, {QStringLiteral("frmBillOutPiao"), QStringLiteral("销售发票"), QStringLiteral("进销存"),
            QStringLiteral("销售管理"), 210, QStringLiteral("√√√√√√√√√")});
    SeedRows& mt = s.seed(
        QStringLiteral("ModuleTable"),
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});
    // Two rows for each form: the master table with IsMaster 1 and the line table with 0. The
    // module codes have to be spelled as in the module rows above, where two begin with Frm and
    // two with frm.
    mt.rows << QVariantList{QStringLiteral("FrmBillInT"), QStringLiteral("GoodsInT"), 1}
            << QVariantList{QStringLiteral("FrmBillInT"), QStringLiteral("DetailGsInT"), 0}
            << QVariantList{QStringLiteral("FrmBillOutT"), QStringLiteral("GoodsOutT"), 1}
            << QVariantList{QStringLiteral("FrmBillOutT"), QStringLiteral("DetailGsOutT"), 0}
            << QVariantList{QStringLiteral("frmBillInPiao"), QStringLiteral("GoodsInP"), 1}
            << QVariantList{QStringLiteral("frmBillInPiao"), QStringLiteral("DetailGsInP"), 0}
            << QVariantList{QStringLiteral("frmBillOutPiao"), QStringLiteral("GoodsOutP"), 1}
            << QVariantList{QStringLiteral("frmBillOutPiao"), QStringLiteral("DetailGsOP"), 0};
}

}  // namespace

// Returns and invoices go first, with their own tables, views and module rows; their grid layouts
// follow near the end of this function, together with the others. Their statistics view also reads
// GoodsIn, GoodsOut and their lines, which are declared just below. Within this function the
// tables come before the views built on them.
void addTradeTables(Schema& s) {
    tradeReturnsAndInvoices(s);
    tradeBillMaster(s.table(QStringLiteral("GoodsIn")), QStringLiteral("Supplier"));
    tradeBillLines(s.table(QStringLiteral("DetailGsIn")));

    Table& out = s.table(QStringLiteral("GoodsOut"));
    tradeBillMaster(out, QStringLiteral("Client"));
    // An issue has a payment term, a delivery address and a card number that a receipt lacks.
    // Since both masters are read through the same tradeLineView, these three are not in
    // QueryOutDlt and must be taken from GoodsOut itself.
    out.integer(QStringLiteral("LimitDay"), false, QStringLiteral("0"))
        .text(QStringLiteral("DeliAddr"), 200)
        .text(QStringLiteral("CardNo"), 30);
    // The sales lines are called DetailGsO and not DetailGsOut; the views, module rows and layouts
    // repeat this spelling.
    tradeBillLines(s.table(QStringLiteral("DetailGsO")));

    tradeOrderMaster(s.table(QStringLiteral("GoodsInOrder")), QStringLiteral("Supplier"));
    tradeOrderLines(s.table(QStringLiteral("DetailInOrder")));
    tradeOrderMaster(s.table(QStringLiteral("GoodsOutOrder")), QStringLiteral("Client"));
    tradeOrderLines(s.table(QStringLiteral("DetailOutOrder")));
    // The sales quotation's default discount of a goods.
    Table& goods = s.table(QStringLiteral("Goods"));
    // Goods is not a table of this part, so the column is added only where it does not exist yet;
    // a second declaration would repeat it.
    if (!goods.column(QStringLiteral("SingleZhe")))
        goods.real(QStringLiteral("SingleZhe"), false, QStringLiteral("0"));
    // Quotations take the common columns as they are, without delivery date and place. Both of
    // their line tables get BeQuantity, so orders can be counted against them.
    tradeMasterColumns(s.table(QStringLiteral("GoodsInbj")), QStringLiteral("Supplier"));
    tradeQuoteLines(s.table(QStringLiteral("DetailInbj")));
    tradeMasterColumns(s.table(QStringLiteral("GoodsOutbj")), QStringLiteral("Client"));
    tradeQuoteLines(s.table(QStringLiteral("DetailOutbj")));

    // The settlement lines of GoodsGet are what the received amount of the salesman performance
    // view is summed from.
    tradeMoneyDocument(s, "GoodsPay", "DetailPay", QStringLiteral("Supplier"));
    tradeMoneyDocument(s, "GoodsGet", "DetailGet", QStringLiteral("Client"));

    s.view(QStringLiteral("QueryInDlt"),
           tradeLineView("GoodsIn", "DetailGsIn", "Supplier", "SupplierName"));
    s.view(QStringLiteral("QueryOutDlt"),
           tradeLineView("GoodsOut", "DetailGsO", "Client", "ClientName"));
    // The sales lines with their returns and costs, for the gross-profit
    // queries and the month closing: the issue lines as they stand.
    s.view(QStringLiteral("QueryOutGain"),
           tradeLineView("GoodsOut", "DetailGsO", "Client", "ClientName"));
    // The order and quotation views have matching arguments: master, lines, partner column and the
    // name under which the partner's name is shown. The last two must belong to the same side,
    // because the partner column also decides whether the goods' supplier is included.
    s.view(QStringLiteral("QueryInOrder"),
           tradeOrderView("GoodsInOrder", "DetailInOrder", "Supplier", "SupplierName"));
    s.view(QStringLiteral("QueryOutOrder"),
           tradeOrderView("GoodsOutOrder", "DetailOutOrder", "Client", "ClientName"));
    s.view(QStringLiteral("QueryInBj"),
           tradeQuoteView("GoodsInbj", "DetailInbj", "Supplier", "SupplierName"));
    // This view is spelled QueryOutbj, while the purchase one is QueryInBj; readers have to use
    // each name as it stands.
    s.view(QStringLiteral("QueryOutbj"),
           tradeQuoteView("GoodsOutbj", "DetailOutbj", "Client", "ClientName"));

    // What is owed to a supplier / by a customer (schema/PartnerAccounts.h).
    // Readers sum Firstowe + TotalSum - PaySum over a partner's rows; month
    // closing sums TotalSum and PaySum of a month's rows, so that its
    // balances and these views never disagree.
    s.view(QStringLiteral("QueryPayAcct"), PartnerAccountView(false));
    // True selects the customers and false the suppliers, like the sales flag of the other view
    // functions. Example of the sum described above: an opening 100, documents of 500 and payments
    // of 300 leave a balance of 300.
    s.view(QStringLiteral("QueryGetAcct"), PartnerAccountView(true));

    // Document kinds and number prefixes.
    s.seed(QStringLiteral("BillType"),
           {QStringLiteral("BillCode"), QStringLiteral("BillType"), QStringLiteral("BillName")})
            .rows
        << QVariantList{QStringLiteral("GoodsIn"), QStringLiteral("JH"), QStringLiteral("采购入库")}
        << QVariantList{QStringLiteral("GoodsOut"), QStringLiteral("XS"),
                        QStringLiteral("销售出库")}
        << QVariantList{QStringLiteral("GoodsPay"), QStringLiteral("FK"), QStringLiteral("付款单")}
        << QVariantList{QStringLiteral("GoodsGet"), QStringLiteral("SK"), QStringLiteral("收款单")}
        << QVariantList{QStringLiteral("GoodsInOrder"), QStringLiteral("JD"),
                        QStringLiteral("采购订单")}
        << QVariantList{QStringLiteral("GoodsOutOrder"), QStringLiteral("XD"),
                        QStringLiteral("销售订单")}
        << QVariantList{QStringLiteral("GoodsInbj"), QStringLiteral("JB"),
                        QStringLiteral("采购报价单")}
        << QVariantList{QStringLiteral("GoodsOutbj"), QStringLiteral("XB"),
                        QStringLiteral("销售报价单")};

    // The document forms: caption, template rights, tables.
    addModuleSeed(
        s, {QStringLiteral("FrmBillIn"), QStringLiteral("采购入仓单"), QStringLiteral("进销存"),
            QStringLiteral("进货管理"), 201, QStringLiteral("√√√√√√√√√")});
    // The six forms here take 201 to 206 in pairs, purchase before sales: receipt and issue, then
    // orders, then quotations. Captions are written as literals, so no conversion from UTF-8 is
    // needed as in the table-driven lists.
    addModuleSeed(
        s, {QStringLiteral("FrmBillOut"), QStringLiteral("销售出仓单"), QStringLiteral("进销存"),
            QStringLiteral("销售管理"), 202, QStringLiteral("√√√√√√√√√")});
    addModuleSeed(
        s, {QStringLiteral("FrmOrderIn"), QStringLiteral("采购订单"), QStringLiteral("进销存"),
            QStringLiteral("进货管理"), 203, QStringLiteral("√√√√√√√√√")});
    addModuleSeed(
        s, {QStringLiteral("FrmOrderOut"), QStringLiteral("销售订单"), QStringLiteral("进销存"),
            QStringLiteral("销售管理"), 204, QStringLiteral("√√√√√√√√√")});
    addModuleSeed(
        s, {QStringLiteral("frmBillInbj"), QStringLiteral("采购报价单"), QStringLiteral("进销存"),
            QStringLiteral("进货管理"), 205, QStringLiteral("√√√√√√√√√")});
    addModuleSeed(
        s, {QStringLiteral("frmBillOutBj"), QStringLiteral("销售报价单"), QStringLiteral("进销存"),
            QStringLiteral("销售管理"), 206, QStringLiteral("√√√√√√√√√")});
    SeedRows& mt = s.seed(
        QStringLiteral("ModuleTable"),
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});
    // The master row of each form comes with IsMaster 1 and its line row with 0. The table names
    // are the codes under which tradeSeedLayout adds the key and the grid below, so a form finds
    // its layout through these rows.
    mt.rows << QVariantList{QStringLiteral("FrmBillIn"), QStringLiteral("GoodsIn"), 1}
            << QVariantList{QStringLiteral("FrmBillIn"), QStringLiteral("DetailGsIn"), 0}
            << QVariantList{QStringLiteral("FrmBillOut"), QStringLiteral("GoodsOut"), 1}
            << QVariantList{QStringLiteral("FrmBillOut"), QStringLiteral("DetailGsO"), 0}
            << QVariantList{QStringLiteral("FrmOrderIn"), QStringLiteral("GoodsInOrder"), 1}
            << QVariantList{QStringLiteral("FrmOrderIn"), QStringLiteral("DetailInOrder"), 0}
            << QVariantList{QStringLiteral("FrmOrderOut"), QStringLiteral("GoodsOutOrder"), 1}
            << QVariantList{QStringLiteral("FrmOrderOut"), QStringLiteral("DetailOutOrder"), 0}
            << QVariantList{QStringLiteral("frmBillInbj"), QStringLiteral("GoodsInbj"), 1}
            << QVariantList{QStringLiteral("frmBillInbj"), QStringLiteral("DetailInbj"), 0}
            << QVariantList{QStringLiteral("frmBillOutBj"), QStringLiteral("GoodsOutbj"), 1}
            << QVariantList{QStringLiteral("frmBillOutBj"), QStringLiteral("DetailOutbj"), 0};

    // Line grids: code, caption, width, decimals, visible.
    const QList<LayoutColumn> lineCols =
        tradeLineLayout(true, {{"OrderNo", "订单号", 90, 0, false},
                               {"CostPrice", "成本价", 70, 4, false},
                               {"CostSum", "成本金额", 80, 2, false}});
    // Receipts and issues share one list. The order number and the two cost columns are in it but
    // hidden, so they are part of the grid without being shown at first.
    tradeSeedLayout(s, "GoodsIn", "DetailGsIn", lineCols);
    tradeSeedLayout(s, "GoodsOut", "DetailGsO", lineCols);
    // BeQuantity is shown, as it tells how far the order has been carried out; the number of the
    // quotation behind a line is hidden.
    const QList<LayoutColumn> orderCols = tradeLineLayout(
        true, {{"BeQuantity", "已执行数量", 70, 2}, {"BjNo", "报价单号", 90, 0, false}});
    tradeSeedLayout(s, "GoodsInOrder", "DetailInOrder", orderCols);
    tradeSeedLayout(s, "GoodsOutOrder", "DetailOutOrder", orderCols);
    // False leaves out the warehouse columns. BeQuantity is the same key as for orders but
    // captioned as the ordered quantity, because here orders use up the line and not deliveries.
    const QList<LayoutColumn> quoteCols =
        tradeLineLayout(false, {{"BeQuantity", "已订数量", 70, 2}});
    tradeSeedLayout(s, "GoodsInbj", "DetailInbj", quoteCols);
    tradeSeedLayout(s, "GoodsOutbj", "DetailOutbj", quoteCols);
    // Returns keep the warehouse and the hidden cost, but have no order number, which their lines
    // do not store.
    const QList<LayoutColumn> returnCols = tradeLineLayout(
        true, {{"CostPrice", "成本价", 70, 4, false}, {"CostSum", "成本金额", 80, 2, false}});
    tradeSeedLayout(s, "GoodsInT", "DetailGsInT", returnCols);
    tradeSeedLayout(s, "GoodsOutT", "DetailGsOutT", returnCols);
    // The key InBillNo, and OutBillNo for sales, must match the source column that
    // tradeReturnsAndInvoices gives to the invoice lines. It is shown, and the warehouse is left
    // out because invoice lines have none.
    tradeSeedLayout(s, "GoodsInP", "DetailGsInP",
                    tradeLineLayout(false, {{"InBillNo", "进货单号", 90, 0}}));
    tradeSeedLayout(s, "GoodsOutP", "DetailGsOP",
                    tradeLineLayout(false, {{"OutBillNo", "销售单号", 90, 0}}));

    // The invoice statistics: windows, their layouts (the template user and
    // the built-in administrator).
    struct StatModule {
        const char* id;
        const char* name;
        const char* table;
        const char* group;
        // Given in each row instead of being counted up, so rows can be moved or inserted without
        // changing the numbers of the others.
        int order;
    };
    // The third value of a row must equal a code passed to statLayout below. The six names are
    // built from the side there, so a window added here needs a layout in the loop as well.
    const StatModule statModules[] = {
        {"FrmClientPiao", "销售发票统计", "QryClientPiao", "销售报表", 1101},
        {"FrmClientPiaoDlt", "客户商品发票统计", "QryClientPiaoDlt", "销售报表", 1102},
        {"FrmOutPiaoDlt", "销售发票明细", "QryOutPiaoDlt", "销售报表", 1103},
        {"FrmSupplierPiao", "进货发票统计", "QrySupplierPiao", "进货报表", 1104},
        {"FrmSupplierPiaoDlt", "供应商商品发票统计", "QrySupplierPiaoDlt", "进货报表", 1105},
        {"FrmInPiaoDlt", "进货发票明细", "QryInPiaoDlt", "进货报表", 1106},
    };
    SeedRows& statTables = s.seed(
        QStringLiteral("ModuleTable"),
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});
    // Ids and table codes are ASCII and go through fromLatin1, captions and groups hold Chinese
    // text and need fromUtf8. The fields are passed by name, which hides that group and table
    // stand in a different order than in TqModule.
    for (const StatModule& m : statModules) {
        addModuleSeed(s,
                      {QString::fromLatin1(m.id), QString::fromUtf8(m.name), QStringLiteral("查帐"),
                       QString::fromUtf8(m.group), m.order, QStringLiteral("√√√√√√√√√")});
        statTables.rows << QVariantList{QString::fromLatin1(m.id), QString::fromLatin1(m.table), 1};
    }
    // Shortens the calls below by taking the code as plain text; s is captured by reference and
    // receives the layouts directly.
    const auto statLayout = [&](const char* code, std::initializer_list<LayoutColumn> cols) {
        addGridLayout(s, QString::fromLatin1(code), cols);
    };
    // Sales first, then purchases, with three layouts each. The keys change with the side as well
    // as the captions, as in OutSum and InSum, so a query for one side cannot fill the grid of the
    // other.
    for (const bool sales : {true, false}) {
        const char* partner = sales ? "Client" : "Supplier";
        const char* partnerName = sales ? "ClientName" : "SupplierName";
        const char* partnerTitle = sales ? "客户编号" : "供应商编号";
        const char* nameTitle = sales ? "客户名称" : "供应商名称";
        // One row per partner with amounts only: the total, the part invoiced and the part not yet
        // invoiced. Quantities are left out, since they cannot be added up over goods with
        // different units.
        statLayout(sales ? "QryClientPiao" : "QrySupplierPiao",
                   {{partner, partnerTitle, 80, 0, true},
                    {partnerName, nameTitle, 150, 0, true},
                    {sales ? "OutSum" : "InSum", sales ? "销售金额" : "进货金额", 100, 2, true},
                    {sales ? "OutPiaoSum" : "InPiaoSum", "已开票金额", 100, 2, true},
                    {sales ? "NotOutPiaoSum" : "NotInPiaoSum", "未开票金额", 100, 2, true}});
        // The same three figures split by goods, so quantities make sense here and stand before
        // the amounts. The amount keys are those of the partner layout above; the quantity keys
        // follow the same pattern with Qty for Sum.
        statLayout(sales ? "QryClientPiaoDlt" : "QrySupplierPiaoDlt",
                   {{partner, partnerTitle, 80, 0, true},
                    {partnerName, nameTitle, 130, 0, true},
                    {"GoodsId", "商品编码", 80, 0, true},
                    {"GoodsName", "商品名称", 120, 0, true},
                    {"Unit", "单位", 40, 0, true},
                    {sales ? "OutQty" : "InQty", sales ? "销售数量" : "进货数量", 80, 2, true},
                    {sales ? "OutPiaoQty" : "InPiaoQty", "已开票数量", 80, 2, true},
                    {sales ? "NotOutPiaoQty" : "NotInPiaoQty", "未开票数量", 80, 2, true},
                    {sales ? "OutSum" : "InSum", sales ? "销售金额" : "进货金额", 90, 2, true},
                    {sales ? "OutPiaoSum" : "InPiaoSum", "已开票金额", 90, 2, true},
                    {sales ? "NotOutPiaoSum" : "NotInPiaoSum", "未开票金额", 90, 2, true}});
        // The keys are columns of tradeInvoiceStatView, and a row is one line of one document, so
        // one of the three pairs is filled and the other two show 0. An invoice line of 8 for 400
        // shows under PiaoQty and PiaoSum alone. The partner's code is in the grid but hidden, as
        // the name is shown beside it.
        statLayout(sales ? "QryOutPiaoDlt" : "QryInPiaoDlt",
                   {{"BillNo", "单据编号", 100, 0, true},
                    {"Dates", "日期", 80, 0, true},
                    {"OriginalNo", "票号", 80, 0, true},
                    {partner, partnerTitle, 80, 0, false},
                    {partnerName, nameTitle, 130, 0, true},
                    {"GoodsId", "商品编码", 80, 0, true},
                    {"GoodsName", "商品名称", 120, 0, true},
                    {"Unit", "单位", 40, 0, true},
                    {"Quantity", sales ? "销售数量" : "进货数量", 70, 2, true},
                    {"Sums", sales ? "销售金额" : "进货金额", 80, 2, true},
                    {"BackQty", "退货数量", 70, 2, true},
                    {"BackSum", "退货金额", 80, 2, true},
                    {"PiaoQty", "开票数量", 70, 2, true},
                    {"PiaoSum", "开票金额", 80, 2, true}});
    }

    // The shortage picker's list.
    addGridLayout(s, QStringLiteral("FindGoodsC"),
                  {{"IsSelect", "选择", 40, 0},
                   {"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 120, 0},
                   {"Model", "型号", 70, 0},
                   {"Standard", "规格", 70, 0},
                   {"Unit", "单位", 40, 0},
                   {"StorageName", "仓库", 80, 0},
                   {"StockQty", "库存数量", 70, 2},
                   {"MinQuantity", "最低库存", 70, 2},
                   {"OrdInqty", "进货订购", 70, 2},
                   {"OrdOutqty", "销售订出", 70, 2},
                   {"OverQty", "缺货数量", 70, 2},
                   {"SortName", "类别", 80, 0, false},
                   {"Factory", "产地", 80, 0, false},
                   {"Supplier", "供应商", 80, 0, false}});
}

}  // namespace erp::schema
