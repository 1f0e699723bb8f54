#pragma once

// The statements the stock windows open on their datasets: the documents a
// window browses, the lines of the current document with the goods and
// warehouse names beside them, and the print rows of one document. Values go
// in as named parameters (":DateFrom", ":DateTo", ":BillNo") or, for the
// opening-stock list, as the marks of its condition; no text a user typed is
// ever part of a statement.

#include <QString>

#include "stock/core/StockPosting.h"

namespace erp::db {
class Dialect;
}  // namespace erp::db

namespace erp {
class QueryCondition;
}

namespace erp::stock {

// ---- other receipt and issue, transfer, stocktaking, revaluation

// The kind's documents dated from :DateFrom to :DateTo, by date and number.
QString StockBillsSql(StockKind kind);
// The lines of document :BillNo in entry order: every line column, the
// goods' Name (GoodsName), Unit, Barcode, Unit1, QtyRate, Factory, Standard
// and Model, and the warehouse's name (StorageName; a transfer's
// StorageName1 and StorageName2).
QString StockLinesSql(StockKind kind);
// The print row of document :BillNo: its header with the sums of its lines,
// under the captions of the kind's printout.
QString StockPrintSql(StockKind kind);

// ---- assembly (GoodsComb)

// The assemblies dated from :DateFrom to :DateTo, by date and number.
QString CombBillsSql();
// The lines of assembly :BillNo, given out (DetailComb1) or taken in
// (DetailComb2), with the names as StockLinesSql.
QString CombLinesSql(bool takenIn);
QString CombPrintSql();

// ---- mix bill (GoodsMix)

// Every mix bill, whatever its month, by date and number.
QString MixBillsSql();
QString MixLinesSql();
QString MixPrintSql();

// ---- opening stock

// The entry's empty master and lines (FirstStock: Id, GoodsId, the goods'
// names, StorageNo, Quantity, Price, Sums, OrdInQty, OrdOutQty, Remark); the
// lines take a :BillNo like every document's.
QString OpeningEntrySql();
QString OpeningEntryLinesSql();
// The opening rows of QueryFirstStock meeting `filter` (none: all), by Id;
// the values are filter.values().
QString OpeningStockListSql(const db::Dialect& dialect, const QueryCondition& filter);

}  // namespace erp::stock
