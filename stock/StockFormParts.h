#pragma once

// What the stock document windows share besides the document base: names
// read by code, number texts, how a refusal of the headless checks is shown,
// the questions those checks ask (the later date, the cost prompt through the
// form registry), and the handler of a warehouse typed into a line.

#include <QString>
#include <functional>

#include "frame/core/DocumentChecks.h"
#include "frame/core/ExportStock.h"
#include "frame/core/LineAmounts.h"

class QWidget;

namespace erp::db {
class DataSet;
class Field;
}  // namespace erp::db

namespace erp::stock {

// The Name of the row `code` of `table` (empty for an empty code or no row).
QString StockName(const char* table, const QString& code);
// `v` rounded to `decimals` places, with that many shown.
QString StockNumberText(double v, int decimals);
// The questions of a document's checks, asked over `parent`: the later date
// ("提示！", default No) and the cost prompt TFrmInputCostPrice.
DocAsk StockDocAsk(QWidget* parent);
// The handler of a warehouse code or name typed into a line: the typed text
// is kept; exactly one warehouse with that code fills `codeColumn` and
// `nameColumn`, otherwise the storage lookup opens (a cancel keeps the text).
std::function<void(db::Field&, const QString&)> StorageTextHandler(QWidget* owner,
                                                                   const char* codeColumn,
                                                                   const char* nameColumn);
// The price a new line of `goods` starts at: the moving-average cost of its
// stock row `row`, or the goods' purchase price where the warehouse holds none
// of it; rounded to the price decimals.
double StockLineCostPrice(const TVQExportStock::Stock& row, const QString& goods);
// Starts the current line of `lines` in the warehouse `storage` (`storageName`
// where the lines show it) at StockLineCostPrice.
void StartStockLine(db::DataSet& lines, TVQExportStock& stock, const QString& storage,
                    const QString& storageName);
// The handlers of a typed quantity, price and second-unit quantity: the line's
// amounts follow, rounded as `amounts` says when it is called (the run-time
// settings' rule when none is given).
void BindLineAmountText(db::DataSet& lines, std::function<LineAmountSettings()> amounts = nullptr);
// The handlers of a typed quantity and price of a line whose only amount is
// Sums, their product rounded to the amount decimals (a stocktaking or an
// opening stock line); text that is no number is 0.
void BindQuantityPriceSums(db::DataSet& lines);
// BindLineAmountText and StorageTextHandler on the line's StorageNo and
// StorageName.
void BindStockLineText(db::DataSet& lines, QWidget* owner);

}  // namespace erp::stock
