#pragma once

// What the stock and production document windows share besides the document
// base: names read by code, number texts, the header fields every document
// has, how a refusal of the headless checks is shown, the questions those
// checks ask (the later date, the cost prompt through the form registry), and
// the handler of a warehouse typed into a line.

#include <QDate>
#include <QLineEdit>
#include <QString>
#include <functional>

#include "frame/BillDateEdit.h"
#include "frame/MyEdit.h"
#include "frame/core/DocumentChecks.h"
#include "frame/core/ExportStock.h"
#include "frame/core/LineAmounts.h"

class QWidget;

namespace erp {
class TMDIBaseBill;
}  // namespace erp

namespace erp::db {
class DataSet;
class Field;
}  // namespace erp::db

namespace erp::stock {

// The Name of the row `code` of `table` (empty for an empty code or no row).
QString StockName(const char* table, const QString& code);
// The text of the field `name` of the current row, trimmed (empty when absent).
QString DocFieldText(const db::DataSet& ds, const char* name);
// The number of the field `name` of the current row (0 when absent).
double DocFieldNumber(const db::DataSet& ds, const char* name);
// The date of the field `name` of the current row (invalid when absent or null).
QDate DocFieldDate(const db::DataSet& ds, const char* name);

// The header edits of a goods document; a window without one of them leaves
// it null.
struct DocHeaderEdits {
    TBillDateEdit* date = nullptr;
    QLineEdit* original = nullptr;
    QLineEdit* department = nullptr;
    QLineEdit* remark = nullptr;
    TMyEdit* clerk = nullptr;
    const char* clerkField = "Clerk";  // the master column of the clerk's code
};
// What ShowBill shows of every goods document: the number of the master row
// `m` (EditNo and CurrentBillNo of `form`), its date, own number, department
// and remarks as stored, and its clerk (code and name).
void ShowDocHeader(TMDIBaseBill& form, const db::DataSet& m, const DocHeaderEdits& e);
// Clears the edits: the date back to the business date.
void ClearDocHeader(const DocHeaderEdits& e);
// The header fields as typed into the edits, the clerk by code (the fields
// of absent edits stay as they are).
template <class Header>
void ReadDocHeader(const DocHeaderEdits& e, Header& h) {
    if (e.date) h.Dates = e.date->date();
    if (e.original) h.OriginalNo = e.original->text();
    if (e.remark) h.Remarks = e.remark->text();
    if (e.department) h.Department = e.department->text();
    if (e.clerk) h.ClerkId = e.clerk->Hint().trimmed();
}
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
// Puts a typed number into its field, editing the line first; text that is
// no number counts 0.
void SetTypedNumber(db::Field& field, const QString& text);
// The handlers of a typed quantity and price of a line whose only amount is
// Sums, their product rounded to the amount decimals (a stocktaking or an
// opening stock line); text that is no number is 0. With
// `emptyPriceKeepsSums` (the opening stock) an emptied price leaves Sums as
// it is.
void BindQuantityPriceSums(db::DataSet& lines, bool emptyPriceKeepsSums = false);
// BindLineAmountText and StorageTextHandler on the line's StorageNo and
// StorageName.
void BindStockLineText(db::DataSet& lines, QWidget* owner);

}  // namespace erp::stock
