#pragma once

// What the production document windows share besides the goods document base
// and the stock windows' parts (stock/StockFormParts.h): the number texts of
// header edits, the line query and the handlers of typed line amounts.

#include <QDate>
#include <QString>

#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "production/core/ProductionPosting.h"
#include "stock/StockFormParts.h"

namespace erp::production {

// The field readers and the common header of the goods documents.
using stock::ClearDocHeader;
using stock::DocFieldDate;
using stock::DocFieldNumber;
using stock::DocFieldText;
using stock::DocHeaderEdits;
using stock::ReadDocHeader;
using stock::SetTypedNumber;
using stock::ShowDocHeader;

// A quantity or hour shown in a header edit: up to 8 decimals, no trailing zeros.
QString ProdNumberText(double v);
// The number typed into `e` (0 when it is empty or no number).
double ProdTypedNumber(const QLineEdit* e);
// Sets the field `name` of the current row where the row has it.
void SetProdField(db::DataSet& ds, const char* name, const QVariant& v);
// The handlers of a typed quantity, price and second-unit quantity, the line's
// amounts rounded as `kind` rounds them.
void BindProdLineAmounts(db::DataSet& lines, ProdKind kind);
// Display formats of the lines: Quantity, Price and Sums with the
// account's quantity, price and amount decimals.
void SetProdLineFormats(db::DataSet& lines);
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

}  // namespace erp::production
