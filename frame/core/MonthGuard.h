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
//         LockMonthsShared(conn);                  // before any row lock
//         ... read the stored document ...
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
// A document is dated, and its date is a real day: a missing or impossible
// date (2024-02-30 from code, an import or a script) would escape month
// closing, which finds a month's documents by their date. The guard refuses
// it as it refuses a closed month, never lets it pass as "not closed".
//
// A refusal raises Refusal (platform/Refusal.h) with the message the user
// sees, and the caller's transaction rolls back:
//   a missing or impossible date, stored or new: "您输入的日期不合法"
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

// True for a date a document can carry: a real day of the years 1 to 9999,
// which the stores write as "yyyy-MM-dd".
bool IsDocumentDate(const QDate& date);

// The refusal of a missing or impossible document date: "您输入的日期不合法".
QString DocumentDateMessage();

// True when MonStat has a row for the year and month of `date`. A date that
// is no document date (IsDocumentDate) counts as closed: nothing is written
// under it.
bool IsMonthClosed(db::Connection& conn, const QDate& date);

// True when some month of the account set is closed (MonStat has a row).
bool AnyMonthClosed(db::Connection& conn);

// What a document transaction does to the document.
enum class MonthWrite {
    New,              // a new document dated `newDate`
    Modify,           // the stored document dated `storedDate` becomes one dated `newDate`
    Delete,           // the stored document dated `storedDate` goes
    Reverse,          // the stored document dated `storedDate` is reversed by a copy
                      // whose postings are booked on the business date `newDate`
    ReverseAnyMonth,  // as Reverse, but the stored document is reversed whatever
                      // its month (a goods document's red reversal): only the
                      // business date `newDate` is read
};

// The dates a write involves: the stored date for Modify, Delete and Reverse,
// the new date for New, Modify, Reverse and ReverseAnyMonth; the other one is
// not read.
// The refusal text of the month guard for them, read without the lock (a
// window's check before its transaction); empty when the write may go ahead.
// Each involved date, stored first: missing or impossible, then closed.
QString MonthGuardRefusal(db::Connection& conn, MonthWrite write, const QDate& storedDate,
                          const QDate& newDate);
// The same for the stored date alone (the check of a stored document before
// the user starts changing or deleting it).
QString StoredDateRefusal(db::Connection& conn, MonthWrite write, const QDate& storedDate);

// Inside the caller's transaction (DbError otherwise): takes the shared side
// of the closing lock, then refuses (Refusal) what MonthGuardRefusal refuses.
// A transaction that learns the new date late takes the lock first
// (LockMonthsShared) and calls the guard once it knows both dates.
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
