#pragma once

// What the production document windows share besides the goods document base
// and the stock windows' parts (stock/StockFormParts.h): the number texts of
// header edits, the line query and the handlers of typed line amounts.

#include <QDate>
#include <QLineEdit>
#include <QString>

#include "frame/BillDateEdit.h"
#include "frame/MyEdit.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "production/core/ProductionPosting.h"

namespace erp {
class TMDIBaseBill;
}  // namespace erp

namespace erp::production {

// A quantity or hour shown in a header edit: up to 8 decimals, no trailing zeros.
QString ProdNumberText(double v);
// The number typed into `e` (0 when it is empty or no number).
double ProdTypedNumber(const QLineEdit* e);
// The text of the field `name` of the current row, trimmed (empty when absent).
QString ProdFieldText(const db::DataSet& ds, const char* name);
// The number of the field `name` of the current row (0 when absent).
double ProdFieldNumber(const db::DataSet& ds, const char* name);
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

// Runs `body` on every record of `ds` with its controls off (an edit in
// progress posted first), then stands again on the record it stood on.
template <class Body>
void ForEachRecord(db::DataSet& ds, Body&& body) {
    ds.checkBrowseMode();
    const db::Bookmark at = ds.bookmark();
    db::ControlsOff off(ds);
    for (ds.first(); !ds.eof(); ds.next()) body();
    if (ds.bookmarkValid(at)) ds.gotoBookmark(at);
}
// Ticks (or, with `on` false, clears) the check field `field` of every
// record, its controls off, and stands on the first record.
void TickAllRecords(db::DataSet& ds, const QString& field, bool on);

// The header edits that every production document has; a window without one
// of them leaves it null.
struct ProdHeaderEdits {
    TBillDateEdit* date = nullptr;
    QLineEdit* original = nullptr;
    QLineEdit* department = nullptr;
    QLineEdit* remark = nullptr;
    TMyEdit* clerk = nullptr;
};
// What ShowBill shows of every production document: the number of the master
// row `m` (EditNo and CurrentBillNo of `form`), its date, own number,
// department, remarks and clerk (code and name).
void ShowProdHeader(TMDIBaseBill& form, const db::DataSet& m, const ProdHeaderEdits& e);
// The header fields of a production document typed into the edits, trimmed,
// the clerk by code (the fields of absent edits stay as they are).
template <class Header>
void ReadProdHeader(const ProdHeaderEdits& e, Header& h) {
    if (e.date) h.Dates = e.date->date();
    if (e.original) h.OriginalNo = e.original->text().trimmed();
    if (e.remark) h.Remarks = e.remark->text().trimmed();
    if (e.department) h.Department = e.department->text().trimmed();
    if (e.clerk) h.ClerkId = e.clerk->Hint().trimmed();
}
// Clears the edits: the date back to the business date.
void ClearProdHeader(const ProdHeaderEdits& e);

}  // namespace erp::production
