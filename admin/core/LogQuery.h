#pragma once

// The operation log (SystemLog) by whole days, without a window: the rows of
// a range of days, optionally of the modules whose name contains a text, and
// the deletion of a range. A range covers its days whole: from the start of
// the first day to before the start of the day after the last; a range whose
// first day is after its last holds nothing. Dates and text are bound values;
// the text matches literally (%, _ and \ included).
//
// Headless: Qt Core and Sql only.

#include <QDate>
#include <QString>

namespace erp::db {
class Connection;
class SqlQuery;
}  // namespace erp::db

namespace erp::admin {

// Opens `query` (on its own connection) on the log rows of the range, ordered
// by IntoTime; `moduleText` empty lists every module.
void OpenLogRange(db::SqlQuery& query, const QDate& from, const QDate& to,
                  const QString& moduleText = QString());

// Deletes the log rows of the range (whatever their module); returns how many.
int ClearLogRange(db::Connection& conn, const QDate& from, const QDate& to);

}  // namespace erp::admin
