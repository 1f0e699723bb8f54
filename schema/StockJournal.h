#pragma once

// The stock journal GsInOutDlt and the month sums the database keeps of it.
//
// GsInOutMonth holds, per goods, storage and month, the sums of the journal
// rows of that month: InQtyFix, OutQtyFix, InCostFix, OutCostFix (InQty,
// OutQty, InCostSum, OutCostSum, each row's value rounded to four decimals
// once and counted in ten-thousandths, StockJournalFixed) and Lines (the rows
// summed). Months is the first seven characters of the row's Dates
// ("yyyy-MM"); a row without a storage counts under StorageNo ''; rows
// without goods or date are not summed. Triggers on the journal keep it, so
// that a stock figure as of a date reads the months before it here and only
// the journal rows of its own month: the cost follows a month, not the
// journal's whole history. Any sum of whole months equals the sum of their
// journal rows exactly.

#include <QString>

namespace erp::schema {

// A journal quantity or amount as a whole number of ten-thousandths: the
// fixed point the stock ledgers sum in (the same value on both engines for
// the same stored value).
QString StockJournalFixed(const QString& column);

// The month key of a journal date expression ("yyyy-MM").
QString StockJournalMonth(const QString& dates);

}  // namespace erp::schema
