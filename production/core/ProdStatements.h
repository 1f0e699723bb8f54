#pragma once

// The statements the production windows give their datasets: the documents a
// window browses, the print row of one document, and the bill of materials'
// lists. Values are named parameters (":Name") bound by the window, or '?'
// marks of a condition the caller binds.

#include <QString>

#include "production/core/ProductionPosting.h"

namespace erp::production {

// The documents of `masterTable` by date and number; with `monthRange` only
// those dated from :DateFrom to :DateTo.
QString ProdDocumentsSql(const QString& masterTable, bool monthRange);

// The print row of a plan, task, issue or return for :BillNo: its columns
// under their print titles, the lines' sums, the clerk's name (and the task's
// product name), grouped by the master's columns.
QString ProdBillPrintSql(ProdKind kind);
// The print row of a cost acceptance for :BillNo.
QString ProdCheckPrintSql();
// The print row of a production expense voucher for :BillNo.
QString ProdFarePrintSql();
// The print row of a product stock-in for :BillNo.
QString ProdInPrintSql();

// The list of products with a bill of materials: those matching `where` (a
// condition with '?' marks, as they come), or all of them by product code.
QString BomListSql(const QString& where);
// A product's components from QueryGsBom (GoodsId, GoodsName, Unit,
// Quantity, Wastage) by :PGoodsId in line order.
QString BomComponentsSql();
// A product's bill lines (DetailGsBom) with the goods' name, unit, model and
// standard, by :PGoodsId in the order entered.
QString BomLinesSql();

}  // namespace erp::production
