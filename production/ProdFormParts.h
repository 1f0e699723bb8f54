#pragma once

// What the production document windows share besides the goods document base
// and the stock windows' parts (stock/StockFormParts.h): the number texts of
// header edits, the line query and the handlers of typed line amounts.

#include <QDate>
#include <QString>

#include "production/core/ProductionPosting.h"

class QLineEdit;

namespace erp::db {
class DataSet;
}  // namespace erp::db

namespace erp::production {

// A quantity or hour shown in a header edit: up to 8 decimals, no trailing zeros.
QString ProdNumberText(double v);
// The number typed into `e` (0 when it is empty or no number).
double ProdTypedNumber(const QLineEdit* e);
// The text of the field `name` of the current row, trimmed (empty when absent).
QString ProdFieldText(const db::DataSet& ds, const char* name);
// The date of the field `name` of the current row (invalid when absent or null).
QDate ProdFieldDate(const db::DataSet& ds, const char* name);
// Sets the field `name` of the current row where the row has it.
void SetProdField(db::DataSet& ds, const char* name, const QVariant& v);
// The cost of the goods' first stock row, whatever its warehouse (0 without one).
double FirstStockCost(const QString& goods);
// The line query of `detailTable` with the goods' columns (and the
// warehouse's name with `storageName`), by :BillNo in line order.
QString ProdLineSql(const QString& detailTable, bool storageName);
// The handlers of a typed quantity, price and second-unit quantity, the line's
// amounts rounded as `kind` rounds them.
void BindProdLineAmounts(db::DataSet& lines, ProdKind kind);
// Deletes every line (an edit in progress is cancelled).
void ClearProdLines(db::DataSet& lines);

}  // namespace erp::production
