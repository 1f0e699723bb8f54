#pragma once

// The month guard: no document is written into a closed month.
//
// A month is closed while MonStat has a row for its year and month (month
// closing adds it, its undo removes it). Every transaction that saves,
// deletes or reverses a document calls GuardMonth inside the transaction,
// before its first write where it can, with the document's stored date
// (modification, deletion, reversal) and its new date (new document,
// modification, the reversing document):
//
//     conn.transact([&] {
//         GuardMonth(conn, MonthWrite::Modify, storedDate);    // takes the lock
//         ... write ...
//         GuardMonth(conn, MonthWrite::Modify, storedDate, newDate);
//         ... write ...
//     });
//
// The first call comes before any row lock the transaction takes: a save that
// held a document row the closing marks while it waited for the closing lock
// would deadlock with the closing. Documents saved and deleted through
// BillStore (frame/BillStore.h) are guarded there; any other document
// transaction (money vouchers, red reversals, ...) calls GuardMonth itself.
//
// A refusal raises Refusal (platform/Refusal.h) with the message the user
// sees, and the caller's transaction rolls back:
//   a new date in a closed month:     "此月数据已经月结,请将录单日期修改正确!"
//   a stored one, modification:       "单据已经月结,不能修改!"
//   a stored one, deletion:           "单据已经月结,不能删除!"
//   a red reversal of a closed month's document: "单据已经月结,不能红冲!"
//   a red reversal booked in a closed business month:
//                                     "业务日期所在月份已经月结,不能红冲!"
//
// The closing lock. Month closing, its undo and data clearing take the
// exclusive side of one lock (LockMonthsExclusive) that GuardMonth takes
// shared, each for the rest of its transaction: a document is saved wholly
// before a closing starts or is refused after it has committed; it never
// lands half inside a closed month. SQLite: every write transaction begins
// IMMEDIATE and so already excludes every other writer; nothing more is
// taken. PostgreSQL: a transaction-level advisory lock on one fixed key.
//
// Headless: Qt Core and Sql only.

#include <QDate>

namespace erp::db {
class Connection;
}

namespace erp {

// True when MonStat has a row for the year and month of `date`. An invalid
// date is never closed.
bool IsMonthClosed(db::Connection& conn, const QDate& date);

// What a document transaction does to the document.
enum class MonthWrite {
    New,     // a new document dated `newDate`
    Modify,  // the stored document dated `storedDate` becomes one dated `newDate`
    Delete,  // the stored document dated `storedDate` goes
    Reverse, // the stored document dated `storedDate` is reversed by a copy
             // whose postings are booked on the business date `newDate`
};

// Inside the caller's transaction (DbError otherwise): takes the shared side
// of the closing lock, then refuses (Refusal) a stored date or a new date
// in a closed month. An invalid date is not checked, so a transaction may call
// it once at its start with what it knows and again when the new date is set.
void GuardMonth(db::Connection& conn, MonthWrite write, const QDate& storedDate,
                const QDate& newDate = QDate());

// Inside the caller's transaction: the shared side of the closing lock alone.
void LockMonthsShared(db::Connection& conn);

// Inside the caller's transaction: the exclusive side, taken by month
// closing, its undo and data clearing before they read or write anything.
void LockMonthsExclusive(db::Connection& conn);

// The refusal texts (for callers that check before their transaction).
QString MonthClosedNewDateMessage(MonthWrite write = MonthWrite::New);
QString MonthClosedStoredMessage(MonthWrite write);

}  // namespace erp
