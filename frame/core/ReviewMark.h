#pragma once

// The review mark of a stored document or voucher: its master row's CheckStr
// holds "已审核" once reviewed and "未审核" before and after the review is
// undone. One writer for the document windows, the voucher windows and the
// document lists.
//
// Headless: Qt Core only.

#include <QString>

namespace erp::db {
class Connection;
}

namespace erp {

QString ReviewedMark();     // "已审核"
QString NotReviewedMark();  // "未审核"

// Marks the stored row `number` of `masterTable` (by its key column
// `keyColumn`) reviewed or not, as one statement on `conn` (inside the
// caller's transaction when there is one). Returns the rows marked: 0 when
// there is no such row (deleted on another workstation meanwhile). The table
// and column names are this code's own, passed as checked identifiers.
int WriteReviewMark(db::Connection& conn, const QString& masterTable, const QString& keyColumn,
                    const QString& number, bool reviewed);

}  // namespace erp
