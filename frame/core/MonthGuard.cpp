/*
 * Decides whether a document may be written on its dates, by looking for a MonStat row of the year
 * and month. GuardMonth first takes the shared lock, then runs the same date checks a window can
 * run beforehand without it, and turns a non-empty refusal text into an exception. The lock
 * functions insist on an open transaction, since the lock has to last until the write is
 * committed.
 */
#include "frame/core/MonthGuard.h"

#include "platform/Refusal.h"
#include "platform/db/Connection.h"

namespace erp {

namespace {

// The one key of the closing lock on PostgreSQL (a constant: the lock is the
// account-set database's own, whatever the connection).
const QString kMonthLockKey = QStringLiteral("erp|month-closing");

void requireTransaction(db::Connection& conn) {
    if (!conn.inTransaction())
        throw db::DbError(db::DbError::Kind::Usage,
                          QStringLiteral("月结检查只能在保存单据的事务中进行"));
}

}  // namespace

bool IsDocumentDate(const QDate& date) {
    // QDate also accepts years below 1 and above 9999, which do not fit the four-digit year of the
    // stored text.
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

QString DocumentDateMessage() {
    return QStringLiteral("您输入的日期不合法");
}

bool IsMonthClosed(db::Connection& conn, const QDate& date) {
    if (!IsDocumentDate(date)) return true;
    return conn
        .scalar(QStringLiteral("SELECT 1 FROM MonStat WHERE Years = ? AND Months = ?"),
                {date.year(), date.month()})
        .isValid();
}

bool AnyMonthClosed(db::Connection& conn) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MonStat")).toInt() > 0;
}

void LockMonthsShared(db::Connection& conn) {
    // The check stands before the engine test, so a call outside a transaction fails on SQLite
    // too.
    requireTransaction(conn);
    // Once per transaction: the lock is held until it ends.
    if (conn.dialect().isPostgres() && conn.firstInTransaction(kMonthLockKey))
        db::WaitingFor(QStringLiteral("其他用户正在月结"), [&] {
            // Shared holders do not block each other, only the exclusive side. The hash turns the
            // text key into the number the lock function takes; key and seed 0 must stay the same
            // in both lock functions, or they would no longer exclude each other.
            conn.scalar(
                QStringLiteral("SELECT pg_advisory_xact_lock_shared(hashtextextended(?, 0))"),
                {kMonthLockKey});
        });
}

void LockMonthsExclusive(db::Connection& conn) {
    requireTransaction(conn);
    if (conn.dialect().isPostgres())
        db::WaitingFor(QStringLiteral("其他用户正在保存单据"), [&] {
            conn.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"),
                        {kMonthLockKey});
        });
}

QString MonthClosedNewDateMessage(MonthWrite write) {
    return write == MonthWrite::Reverse || write == MonthWrite::ReverseAnyMonth
               ? QStringLiteral("业务日期所在月份已经月结,不能红冲!")
               : QStringLiteral("此月数据已经月结,请将录单日期修改正确!");
}

QString MonthClosedStoredMessage(MonthWrite write) {
    if (write == MonthWrite::Delete) return QStringLiteral("单据已经月结,不能删除!");
    if (write == MonthWrite::Reverse || write == MonthWrite::ReverseAnyMonth)
        return QStringLiteral("单据已经月结,不能红冲!");
    return QStringLiteral("单据已经月结,不能修改!");
}

QString StoredDateRefusal(db::Connection& conn, MonthWrite write, const QDate& storedDate) {
    if (!IsDocumentDate(storedDate)) return DocumentDateMessage();
    if (IsMonthClosed(conn, storedDate)) return MonthClosedStoredMessage(write);
    return {};
}

QString MonthGuardRefusal(db::Connection& conn, MonthWrite write, const QDate& storedDate,
                          const QDate& newDate) {
    // The stored date is tested first: moving a document from a closed March to an open April is
    // refused here, while moving one from April into the closed March is refused by the check
    // below.
    if (write != MonthWrite::New && write != MonthWrite::ReverseAnyMonth)
        if (QString refused = StoredDateRefusal(conn, write, storedDate); !refused.isEmpty())
            return refused;
    if (write != MonthWrite::Delete) {
        if (!IsDocumentDate(newDate)) return DocumentDateMessage();
        if (IsMonthClosed(conn, newDate)) return MonthClosedNewDateMessage(write);
    }
    return {};
}

void GuardMonth(db::Connection& conn, MonthWrite write, const QDate& storedDate,
                const QDate& newDate) {
    // Reading MonStat before holding the lock would let a closing commit between the check and the
    // caller's write.
    LockMonthsShared(conn);
    if (const QString refused = MonthGuardRefusal(conn, write, storedDate, newDate);
        !refused.isEmpty())
        throw Refusal(refused);
}

}  // namespace erp
