#pragma once

// The statements the trade document windows give their datasets: the
// documents a window browses, their lines, and the print rows of one
// document. Values are named parameters (":Name") bound by the window.

#include <QString>

namespace erp::trade {

// The documents of `masterTable` by date and number: those dated from
// :DateFrom to :DateTo, or (without `businessMonth`) dated from :DateFrom or
// up to :DateTo; with `leftOut`, not those whose BillNo is LIKE :LeftOut.
QString TradeMasterListSql(const QString& masterTable, bool businessMonth, bool leftOut);

// An invoice's lines of `detailTable` (d.*) with the goods' name, unit,
// barcode, factory, standard and model, by :BillNo in line order.
QString TradeInvoiceLinesSql(const QString& detailTable);

// A document's lines of `detailTable` (d.*) with the goods' name, unit,
// barcode, second unit and rate, factory, standard and model, the warehouse's
// name (StorageName) with `storageName` and the goods' IsHotPrice with
// `hotPrice`; by :BillNo in line order.
QString TradeLinesSql(const QString& detailTable, bool storageName, bool hotPrice);

// A document's own print columns and the GROUP BY list they need.
struct TradePrintColumns {
    QString columns;
    QString groupBy;
};
// The receipt's fourteen columns.
TradePrintColumns BillInPrintColumns();
// The columns.
TradePrintColumns BillOutPrintColumns();
// An order's (`order`) or a quotation's columns, of the sales or the purchase side.
TradePrintColumns OrderPrintColumns(bool sales, bool order);
// A return's columns; `sourceColumn` names the receipt or issue it returns.
TradePrintColumns ReturnPrintColumns(bool sales, const QString& sourceColumn);

// One row for the document :BillNo: `print`'s columns (and nothing else),
// over the master joined with its lines, the clerk and the partner in
// `partnerColumn`, grouped by `print`'s master columns.
QString TradeMasterPrintSql(const TradePrintColumns& print, const QString& masterTable,
                            const QString& detailTable, const QString& partnerColumn);

// An invoice's print row for :BillNo over `masterTable` and its lines, the
// partner in `partnerColumn` titled as customer (`sales`) or supplier.
QString InvoicePrintSql(bool sales, const QString& masterTable, const QString& detailTable,
                        const QString& partnerColumn);

// The partner row whose code is :Text or :Code (all its columns).
QString PartnerRowSql();

}  // namespace erp::trade
