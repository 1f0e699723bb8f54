/*
 * Carries a money voucher through save, delete, red reversal and review marking, each as one
 * transaction on the connection. FundRow holds column values by name without regard to case, and
 * FundStored pairs a master row with its lines; both carry data between the caller, the checks and
 * the SQL. Save and Delete share one order: month lock, claim of the master row, locked re-read,
 * refusals, month guard, balance locks, postings, rows. The balance and journal work comes in
 * through the optional FundSteps callbacks, which run inside that transaction. Column lists and
 * the number prefix are cached in the store after their first use.
 */
#include "frame/core/FundBillStore.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "frame/core/BillNumber.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/ReviewMark.h"
#include "frame/core/SaveKeys.h"
#include "frame/core/ValueChecks.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStamp.h"

namespace erp {

using db::Connection;

namespace {

// Columns the database fills or the store sets itself.
// The columns a voucher's rows never copy: the identities, and the change
// stamp, which only the claim writes.
bool fundSkipped(const QString& column) {
    const QString c = column.toLower();
    return c == QLatin1String("id") || c == QLatin1String("autoid") || db::IsRowStampColumn(c);
}

// Anything other than Modify is claimed as a delete, so a new action would need its own case here.
db::StampedWrite fundStampedWrite(BillStore::Action action) {
    return action == BillStore::Action::Modify ? db::StampedWrite::Modify
                                               : db::StampedWrite::Delete;
}

// A zero counts as filled, since its text is "0"; a null or an empty text does not. Blanks are not
// trimmed, so a text of spaces is filled too.
bool fundValueEmpty(const QVariant& v) {
    return v.isNull() || !v.isValid() || v.toString().isEmpty();
}

// A value that is no QDate goes through its text, of which the first ten characters count:
// "2024-03-05T10:20:00" gives 5 March 2024. Null or unreadable text gives an invalid date.
QDate fundDate(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

QString FundReviewedMark() {
    return ReviewedMark();
}
QString FundNotReviewedMark() {
    return NotReviewedMark();
}

// ---------------------------------------------------------------- FundRow

QString FundRow::text(const QString& column) const {
    return value(column).toString().trimmed();
}

double FundRow::number(const QString& column) const {
    const QVariant v = value(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

QDate FundRow::date(const QString& column) const {
    return fundDate(value(column));
}

// names_ and values_ must hold the same columns. Setting "Dates" and later "dates" replaces the
// value but adds no second name, so columns() lists "Dates" once, in its first place.
void FundRow::set(const QString& column, const QVariant& value) {
    const QString key = column.toLower();
    if (!values_.contains(key)) names_ << column;
    values_.insert(key, value);
}

// Takes the name out of both containers; a name left in names_ alone would still be listed by
// columns() with no value behind it.
void FundRow::remove(const QString& column) {
    const QString key = column.toLower();
    if (!values_.remove(key)) return;
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].toLower() == key) {
            names_.removeAt(i);
            break;
        }
}

// Field names that differ only in case fall together, and the later field's value stays.
FundRow FundRow::fromRecord(const QSqlRecord& record) {
    FundRow row;
    for (int i = 0; i < record.count(); ++i) row.set(record.fieldName(i), record.value(i));
    return row;
}

// ---------------------------------------------------------------- FundBillStore

FundBillStore::FundBillStore(Connection& conn, BillTables tables)
    : conn_(conn), tables_(std::move(tables)) {}

QString FundBillStore::masterId() const {
    return conn_.dialect().identifier(tables_.MasterTable);
}
QString FundBillStore::detailId() const {
    return conn_.dialect().identifier(tables_.DetailTable);
}
QString FundBillStore::keyId() const {
    return conn_.dialect().identifier(tables_.KeyField);
}

// An empty cache means not read yet, so the engine is asked on first use and the list then serves
// the store for its lifetime.
const QStringList& FundBillStore::masterColumns() {
    if (masterColumns_.isEmpty()) masterColumns_ = conn_.columnNames(tables_.MasterTable);
    return masterColumns_;
}

const QStringList& FundBillStore::detailColumns() {
    // A kind without lines has no detail table to ask about, so its list stays empty.
    if (detailColumns_.isEmpty() && !tables_.DetailTable.isEmpty())
        detailColumns_ = conn_.columnNames(tables_.DetailTable);
    return detailColumns_;
}

// Reads the master row and then its lines. The lock is requested only inside a transaction, and
// only on the master row; the lines are read without one.
FundStored FundBillStore::ReadStored(const QString& number, bool lock) {
    FundStored stored;
    const bool locking = lock && conn_.inTransaction();
    {
        QSqlQuery q = conn_.select(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = ?%3")
                .arg(masterId(), keyId(), locking ? conn_.dialect().forUpdate() : QString()),
            {number});
        // No master row: the result goes back with found false and no lines, which CheckStored
        // turns into a refusal.
        if (!q.next()) return stored;
        stored.found = true;
        stored.master = FundRow::fromRecord(q.record());
    }
    if (tables_.DetailTable.isEmpty()) return stored;
    // Ordering by Id is asked for only where the table has that column, since naming an absent one
    // would fail the statement.
    const bool hasId = detailColumns().contains(QStringLiteral("Id"), Qt::CaseInsensitive);
    QSqlQuery q = conn_.select(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?%3")
            .arg(detailId(), keyId(), hasId ? QStringLiteral(" ORDER BY Id") : QString()),
        {number});
    while (q.next()) stored.lines << FundRow::fromRecord(q.record());
    return stored;
}

// The first condition met decides the message, so the order matters: existence comes first because
// the later tests read the master row, and the kind's own check runs last, on a voucher the common
// rules accept.
void FundBillStore::CheckStored(const FundStored& stored, BillStore::Action action,
                                const FundSteps& steps) const {
    const bool modify = action == BillStore::Action::Modify;
    if (!stored.found) throw Refusal(QStringLiteral("单据不存在!"));
    const FundRow& m = stored.master;
    const MonthWrite write = modify ? MonthWrite::Modify : MonthWrite::Delete;
    if (m.number(QStringLiteral("Confirms")) == 1) throw Refusal(MonthClosedStoredMessage(write));
    if (m.text(QStringLiteral("CheckStr")) == FundReviewedMark())
        throw Refusal(modify ? QStringLiteral("单据已经审核,不能修改!")
                             : QStringLiteral("单据已经审核,不能删除!"));
    // Both sides of a reversal are caught: the copy by isRed, the original by the ChongNo that
    // Reverse writes into it while its isRed stays as it was.
    if (m.number(QStringLiteral("isRed")) != 0 || !m.text(QStringLiteral("ChongNo")).isEmpty())
        throw Refusal(modify ? QStringLiteral("此单是红冲单,不能修改!")
                             : QStringLiteral("此单是红冲单,不能删除!"));
    if (steps.CheckStored) steps.CheckStored(stored, action);
}

// Reads without a lock, so the answer holds only for this moment; Save and Delete check again
// inside their own transactions and must go on doing so.
void FundBillStore::CheckStoredBill(const QString& number, BillStore::Action action,
                                    const FundSteps& steps) {
    db::ClaimRow(conn_, tables_.MasterTable, {tables_.KeyField}, {number}, steps.ReadStamp,
                 db::StampedRow::Document, fundStampedWrite(action));
    const FundStored stored = ReadStored(number);
    CheckStored(stored, action, steps);
    // The refusal arrives as text here, and an empty text means the stored date is acceptable.
    if (const QString refused = StoredDateRefusal(
            conn_, action == BillStore::Action::Modify ? MonthWrite::Modify : MonthWrite::Delete,
            stored.master.date(QStringLiteral("Dates")));
        !refused.isEmpty())
        throw Refusal(refused);
}

namespace {

// Rows to one INSERT: well below every engine's limit of bound values.
constexpr qsizetype kRowsPerInsert = 50;

}  // namespace

void FundBillStore::insertRow(const QString& table, const QStringList& columns,
                              const FundRow& row) {
    insertRows(table, columns, {row});
}

// Joins neighbouring rows that fill the same columns into one statement and never reorders them.
// With equal columns, 120 rows go out as 50, 50 and 20; rows filling A, A, B, A take three
// statements.
void FundBillStore::insertRows(const QString& table, const QStringList& columns,
                               const QList<FundRow>& rows) {
    const db::Dialect& d = conn_.dialect();
    // The columns each row fills; an empty value is left to the table's default.
    auto filled = [&](const FundRow& row) {
        // Walks the table's columns, not the row's, so a name the table lacks is dropped and two
        // rows filling the same columns give equal lists, whatever order they were set in.
        QStringList cols;
        for (const QString& column : columns)
            if (!fundSkipped(column) && row.has(column) && !fundValueEmpty(row.value(column)))
                cols << column;
        return cols;
    };
    qsizetype from = 0;
    while (from < rows.size()) {
        const QStringList cols = filled(rows.at(from));
        // The range runs from `from` up to but not including `to`. Starting one past `from` takes
        // at least one row each turn, so the loop ends.
        qsizetype to = from + 1;
        while (to < rows.size() && to - from < kRowsPerInsert && filled(rows.at(to)) == cols) ++to;
        QStringList ids, marks, groups;
        for (const QString& column : cols) {
            ids << d.identifier(column);
            marks << QStringLiteral("?");
        }
        const QString group =
            QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        // Values are bound row by row in the order of cols, matching the question marks; both
        // loops must keep the same order.
        QVariantList params;
        for (qsizetype i = from; i < to; ++i) {
            groups << group;
            for (const QString& column : cols) params << rows.at(i).value(column);
        }
        conn_.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                          .arg(d.identifier(table), ids.join(QStringLiteral(", ")),
                               groups.join(QStringLiteral(", "))),
                      params);
        from = to;
    }
}

// Only columns present in the row are changed; the others keep their stored value. Unlike an
// INSERT, an empty value is written as well, which is how a field gets cleared.
void FundBillStore::updateMaster(const QString& number, const FundRow& master) {
    const db::Dialect& d = conn_.dialect();
    QStringList sets;
    QVariantList params;
    for (const QString& column : masterColumns()) {
        // The key is left out because the WHERE clause finds the row by it.
        if (fundSkipped(column) || !master.has(column) ||
            column.compare(tables_.KeyField, Qt::CaseInsensitive) == 0)
            continue;
        sets << d.identifier(column) + QStringLiteral(" = ?");
        const QVariant v = master.value(column);
        params << (v.isValid() ? v : QVariant());
    }
    // With nothing to set, the UPDATE would have an empty SET list and fail.
    if (sets.isEmpty()) return;
    // The number is bound last, as its mark stands in the WHERE clause after all the SET marks.
    params << number;
    conn_.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(masterId(), sets.join(QStringLiteral(", ")), keyId()),
                  params);
}

// Checks the values first, then hands KeyedSave three callbacks: the month lock, the numbering and
// the body that writes. The body must stand being run again from its start.
QString FundBillStore::Save(bool isNew, const QString& number, const QDate& businessDate,
                            const FundRow& master, const QList<FundRow>& lines,
                            const FundSteps& steps) {
    if (!isNew && number.isEmpty()) throw Refusal(QStringLiteral("单据不存在!"));
    // A text longer than its column holds, and a figure beyond its column's
    // limit or no finite number, are refused before anything is written.
    for (const QString& column : master.columns())
        if (!fundSkipped(column))
            CheckValue(conn_, tables_.MasterTable, column, master.value(column), steps.Caption);
    if (!tables_.DetailTable.isEmpty())
        for (const FundRow& line : lines)
            for (const QString& column : line.columns())
                if (!fundSkipped(column))
                    CheckValue(conn_, tables_.DetailTable, column, line.value(column),
                               steps.Caption);
    // This is the voucher's own date, which the month guard checks; businessDate only serves the
    // numbering.
    const QDate newDate = master.date(QStringLiteral("Dates"));
    // The prefix is worked on in a local and reaches the cache only after KeyedSave returns, so a
    // save that throws leaves the cache as it was.
    QString prefix = prefix_;
    FundStored stored;
    const QString saved = KeyedSave(
        conn_, savedKind(), isNew, number, steps.SaveKey,
        [&] { LockMonthsShared(conn_); },  // before any row lock of the transaction
        [&] {
            if (prefix.isEmpty()) prefix = BillPrefix(conn_, tables_.MasterTable);
            return NextBillNo(conn_, tables_.MasterTable, tables_.KeyField, prefix, businessDate);
        },
        [&](const QString& no) {
            // Clears what an earlier, failed attempt may have read, so that a rerun never undoes
            // postings from an outdated copy.
            stored = FundStored();
            if (isNew) {
                GuardMonth(conn_, MonthWrite::New, QDate(), newDate);
            } else {
                // The claim comes before the read, so a voucher changed since the window loaded it
                // is refused before its contents are used.
                db::ClaimRow(conn_, tables_.MasterTable, {tables_.KeyField}, {no}, steps.ReadStamp,
                             db::StampedRow::Document, db::StampedWrite::Modify);
                stored = ReadStored(no, true);
                CheckStored(stored, BillStore::Action::Modify, steps);
                GuardMonth(conn_, MonthWrite::Modify, stored.master.date(QStringLiteral("Dates")),
                           newDate);
            }
            // Balance rows are locked before the first posting of either kind, undoing included. A
            // new voucher passes null, having no stored rows to name.
            if (steps.LockRows) steps.LockRows(isNew ? nullptr : &stored);
            if (!isNew) {
                // The undo works from the copy in `stored` and runs before the old lines are
                // deleted and the master row is overwritten.
                if (steps.UndoStored) steps.UndoStored(stored);
                if (!tables_.DetailTable.isEmpty())
                    conn_.execute(
                        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(detailId(), keyId()),
                        {no});
            }
            // Works on a copy and sets the key last, so a number the caller left in `master`
            // cannot differ from the one being saved.
            FundRow row = master;
            row.set(tables_.KeyField, no);
            if (isNew)
                insertRow(tables_.MasterTable, masterColumns(), row);
            else
                updateMaster(no, row);
            if (steps.SaveMaster) steps.SaveMaster(no);
            if (!tables_.DetailTable.isEmpty()) {
                QList<FundRow> written;
                written.reserve(lines.size());
                // The number is set before PostLine sees the line. All lines are posted before the
                // first is inserted, so a refusal at the third line leaves none written, and the
                // transaction takes back the rest.
                for (const FundRow& line : lines) {
                    FundRow l = line;
                    l.set(tables_.KeyField, no);
                    if (steps.PostLine) steps.PostLine(l, no);
                    written << l;
                }
                insertRows(tables_.DetailTable, detailColumns(), written);
            }
            return no;
        });
    prefix_ = prefix;
    return saved;
}

QString FundBillStore::SavedUnder(const QString& saveKey) {
    return StoredUnderSaveKey(conn_, saveKey, savedKind());
}

// Save, SavedUnder and Delete all name the voucher's kind through this pair; a key stored under
// one pair would not be looked up under another.
SavedKind FundBillStore::savedKind() const {
    return {tables_.MasterTable, tables_.KeyField};
}

// Undoes the postings while the rows are still there, then deletes the lines before their master
// row.
void FundBillStore::Delete(const QString& number, const FundSteps& steps) {
    if (number.isEmpty()) throw Refusal(QStringLiteral("单据不存在!"));
    conn_.transact([&] {
        LockMonthsShared(conn_);
        db::ClaimRow(conn_, tables_.MasterTable, {tables_.KeyField}, {number}, steps.ReadStamp,
                     db::StampedRow::Document, db::StampedWrite::Delete);
        const FundStored stored = ReadStored(number, true);
        CheckStored(stored, BillStore::Action::Delete, steps);
        GuardMonth(conn_, MonthWrite::Delete, stored.master.date(QStringLiteral("Dates")));
        if (steps.LockRows) steps.LockRows(&stored);
        if (steps.ReverseBill) steps.ReverseBill(stored);
        if (!tables_.DetailTable.isEmpty())
            conn_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(detailId(), keyId()),
                          {number});
        conn_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(masterId(), keyId()),
                      {number});
        // Part of the same transaction, so a delete that fails leaves the save key as it was.
        ForgetSaveKey(conn_, savedKind(), number);
    });
}

// Claims no change stamp. The locked read and the ChongNo test guard the voucher instead: a later
// reversal finds ChongNo filled by the first one and is refused.
QString FundBillStore::Reverse(const QString& number, const QDate& businessDate,
                               const QStringList& negatedMaster, const QStringList& negatedLines,
                               const FundSteps& steps) {
    if (number.isEmpty()) throw Refusal(QStringLiteral("单据不存在!"));
    return conn_.transact([&] {
        LockMonthsShared(conn_);
        const FundStored stored = ReadStored(number, true);
        if (!stored.found) throw Refusal(QStringLiteral("单据不存在!"));
        const FundRow& m = stored.master;
        if (m.number(QStringLiteral("isRed")) != 0 || !m.text(QStringLiteral("ChongNo")).isEmpty())
            throw Refusal(QStringLiteral("此单已经红冲过了,不能再冲!"));
        if (steps.CheckReverse) steps.CheckReverse(stored);
        // A voucher of a closed month is reversed too: the copy keeps its date and closing
        // flag. The reversal's money moves on the business date, whose month must be open.
        if (!IsDocumentDate(m.date(QStringLiteral("Dates"))) || !IsDocumentDate(businessDate))
            throw Refusal(DocumentDateMessage());
        if (IsMonthClosed(conn_, businessDate))
            throw Refusal(MonthClosedNewDateMessage(MonthWrite::Reverse));
        // The prefix comes from the first two characters of the original number, not from the
        // cached one, so the copy stays in the original's number series.
        const QString red =
            NextBillNo(conn_, tables_.MasterTable, tables_.KeyField, number.left(2), businessDate);
        if (steps.LockRows) steps.LockRows(&stored);

        // The copy starts as the whole stored row, so columns not changed below, such as Dates and
        // Confirms, carry over; insertRows leaves out the identities and the change stamp.
        FundRow copy = m;
        // 250 becomes -250. Subtracting from 0.0 keeps a zero from turning into -0.0, and a null
        // column becomes a written 0.
        for (const QString& c : negatedMaster)
            if (copy.has(c)) copy.set(c, 0.0 - copy.number(c));
        // If N1 is reversed by N2, N2 gets ChongNo N1 and isRed 1; the UPDATE at the end gives N1
        // the ChongNo N2.
        copy.set(tables_.KeyField, red);
        copy.set(QStringLiteral("ChongNo"), number);
        copy.set(QStringLiteral("isRed"), 1);
        insertRow(tables_.MasterTable, masterColumns(), copy);
        if (steps.ReversePostings) steps.ReversePostings(stored, red);
        if (!tables_.DetailTable.isEmpty()) {
            QList<FundRow> copies;
            for (const FundRow& line : stored.lines) {
                FundRow l = line;
                for (const QString& c : negatedLines)
                    if (l.has(c)) l.set(c, 0.0 - l.number(c));
                l.set(tables_.KeyField, red);
                copies << l;
            }
            insertRows(tables_.DetailTable, detailColumns(), copies);
        }
        // Raising the change stamp along with the link makes a window that read the original
        // before the reversal fail its claim when it saves or deletes.
        conn_.execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                .arg(masterId(),
                     db::RaisingRowStamp(conn_, tables_.MasterTable, QStringLiteral("ChongNo = ?")),
                     keyId()),
            {red, number});
        return red;
    });
}

int FundBillStore::SetReviewed(const QStringList& numbers, bool reviewed) {
    if (numbers.isEmpty()) return 0;
    return conn_.transact([&] {
        // Counted inside the transaction body, so a rerun starts again from 0.
        int marked = 0;
        for (const QString& n : numbers)
            marked += WriteReviewMark(conn_, tables_.MasterTable, tables_.KeyField, n, reviewed);
        return marked;
    });
}

}  // namespace erp
