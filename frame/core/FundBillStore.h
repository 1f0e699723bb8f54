#pragma once

// The transactions of a money voucher without a window: save, delete, review
// and red reversal of the receipts and payments, the expense and income
// vouchers and the bank transfers. The voucher windows drive them through
// their virtual steps, and so can a test, a benchmark or the money document
// list; what a kind posts (balances, journal, settled documents) comes in as
// steps from the kind's own posting code.
//
// A voucher is one row of its master table, keyed by its number (FundBillNo),
// and its lines in the detail table under the same number (a transfer has no
// lines). The tables come from the module's metadata (ReadBillTables); every
// name taken from there reaches SQL as a checked identifier.
//
// Save (one transaction, rerun whole when the engine reports a busy,
// deadlocked or serialisation-failed attempt):
//   the shared side of the closing lock;
//   new voucher:   the number from the locked allocator (BillNumber.h), on the
//                  business date; the month guard on the voucher's date;
//   modification:  the stored master row claimed by its change stamp
//                  (platform/db/RowStamp.h: refused when another workstation
//                  changed or deleted it since the window read it), re-read
//                  and locked, its lines read;
//                  refused when it is gone, month-closed, reviewed, a red copy
//                  or reversed meanwhile, or when the kind refuses it
//                  (CheckStored); the month guard on the stored and the new
//                  date;
//   LockRows; a modification's UndoStored (it undoes what is stored, not what
//   is shown), then its stored lines deleted; the master row written (INSERT,
//   or UPDATE of the stored row); SaveMaster; PostLine of each line in turn,
//   then the lines' INSERTs (several lines to a statement); commit.
// Delete: the stored voucher claimed, re-read and locked, the same refusals, the month
// guard on its date, LockRows, ReverseBill, lines and master deleted.
// Red reversal: the stored voucher re-read and locked; refused when it was
// reversed before or is a reversing copy ("此单已经红冲过了,不能再冲!"), when
// the kind refuses it, when the business month is closed (a voucher of a closed
// month is reversed like any other: the copy keeps its date and "Confirms"); a new
// number of the voucher's prefix on the business date; the negated copy of
// master and lines linked both ways through ChongNo; ReversePostings.
// The month guard refuses a voucher date (its "Dates", stored or new) that is
// missing or impossible as it refuses one in a closed month.
// A refusal raises Refusal (platform/Refusal.h) with the user's message;
// numbering raises Refusal; postings PostingError; the database
// DbError. Whatever is raised, nothing is written.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "frame/core/BillStore.h"

class QSqlRecord;

namespace erp::db {
class Connection;
}

namespace erp {

// A row of a voucher: column values by name, the names compared without
// regard to letter case (PostgreSQL reports them in lower case).
class FundRow {
  public:
    bool isEmpty() const { return names_.isEmpty(); }
    bool has(const QString& column) const { return values_.contains(column.toLower()); }
    QVariant value(const QString& column) const { return values_.value(column.toLower()); }
    QString text(const QString& column) const;   // trimmed; empty for none
    double number(const QString& column) const;  // 0 for none
    QDate date(const QString& column) const;     // invalid for none
    // Sets a column; the spelling of its first setting is kept.
    void set(const QString& column, const QVariant& value);
    void remove(const QString& column);
    // The columns in the order they were first set.
    const QStringList& columns() const { return names_; }
    static FundRow fromRecord(const QSqlRecord& record);

  private:
    QStringList names_;
    QHash<QString, QVariant> values_;  // by lower-case name
};

// A stored voucher as read inside a transaction.
struct FundStored {
    bool found = false;
    FundRow master;
    QList<FundRow> lines;  // in the order they were written
};

// What a kind of voucher does inside the transactions. Every step is optional.
struct FundSteps {
    // Refuses (Refusal) a stored voucher this kind never modifies, deletes or
    // reverses (a return's voucher, a voucher a goods document wrote, a
    // prepayment moved to a payable ...).
    std::function<void(const FundStored& stored, BillStore::Action action)> CheckStored;
    // Locks the balance rows the transaction changes, in the fixed order
    // (accounts, then partners, then settled documents); `stored` is null for
    // a new voucher.
    std::function<void(const FundStored* stored)> LockRows;
    // Modification: undoes the stored voucher's postings.
    std::function<void(const FundStored& stored)> UndoStored;
    // After the master row is written: the header's postings.
    std::function<void(const QString& number)> SaveMaster;
    // Each line's postings (it may refuse), in line order; the lines are
    // written after the last one's.
    std::function<void(const FundRow& line, const QString& number)> PostLine;
    // Delete: undoes the stored voucher's postings.
    std::function<void(const FundStored& stored)> ReverseBill;
    // Red reversal: refuses (Refusal) a stored voucher this kind never reverses.
    std::function<void(const FundStored& stored)> CheckReverse;
    // Red reversal: the reversing postings of the stored voucher, booked on
    // the business date under the reversing copy's number.
    std::function<void(const FundStored& stored, const QString& redNumber)> ReversePostings;
    // Names a field in a refusal as the window shows it (optional).
    FieldCaption Caption;
    // The change stamp of the stored master row as the window read it: a
    // modification or delete of a voucher changed or deleted on another
    // workstation since is refused (db::RowChanged). Left unset, a
    // modification or delete fails (db::RowStamp); a caller that guards
    // nothing sets db::RowStamp::NotGuarded().
    db::RowStamp ReadStamp;
    // The save key of a new voucher (frame/core/SaveKeys.h): saved again
    // after its outcome was unknown, the voucher stored under it is returned
    // and nothing is stored twice. Empty: none.
    QString SaveKey;
};

// Where the road of a money voucher (SaveVoucher, DeleteVoucher in
// frame/core/BillSave.h) saves and deletes it: one transaction each, with the
// kind's steps. FundBillStore keeps the vouchers of a master and a detail
// table; the fixed-asset documents keep their own rules (FixMatStore in
// funds/core/FixMatPosting.h).
class VoucherStore {
  public:
    virtual ~VoucherStore() = default;
    // Saves a new voucher (numbered on `businessDate`) or the stored voucher
    // `number` with the columns in `master` and `lines`; returns the number
    // (a new voucher's already stored under steps.SaveKey: that one's).
    virtual QString Save(bool isNew, const QString& number, const QDate& businessDate,
                         const FundRow& master, const QList<FundRow>& lines,
                         const FundSteps& steps) = 0;
    // Deletes the stored voucher.
    virtual void Delete(const QString& number, const FundSteps& steps) = 0;
    // The number of the voucher stored under the save key `saveKey`
    // (frame/core/SaveKeys.h); empty when none is.
    virtual QString SavedUnder(const QString& saveKey) = 0;
    // What the store's vouchers are claimed as under a save key.
    virtual SavedKind savedKind() const = 0;
};

class FundBillStore : public VoucherStore {
  public:
    // The store must not outlive the connection. `tables.DetailTable` is
    // empty for a kind without lines (the bank transfer).
    FundBillStore(db::Connection& conn, BillTables tables);

    const BillTables& tables() const { return tables_; }
    db::Connection& connection() const { return conn_; }

    // The stored voucher; inside a transaction with `lock` its master row stays
    // locked until the transaction ends.
    FundStored ReadStored(const QString& number, bool lock = false);
    // The refusals of the frame for a stored voucher (Refusal): gone
    // "单据不存在!", month-closed, reviewed, a red copy or reversed. Then the
    // kind's CheckStored.
    void CheckStored(const FundStored& stored, BillStore::Action action,
                     const FundSteps& steps = {}) const;
    // The same on what is stored now, outside a transaction (the window's
    // guards before it changes state).
    void CheckStoredBill(const QString& number, BillStore::Action action,
                         const FundSteps& steps = {});

    // Saves a new voucher (numbered on `businessDate`) or the stored voucher
    // `number`; `master` holds the master columns to write (the number is set
    // here; the voucher's date is its "Dates"), `lines` the columns of each line.
    // Returns the number.
    QString Save(bool isNew, const QString& number, const QDate& businessDate,
                 const FundRow& master, const QList<FundRow>& lines,
                 const FundSteps& steps) override;
    // Deletes the stored voucher with its lines.
    void Delete(const QString& number, const FundSteps& steps) override;
    QString SavedUnder(const QString& saveKey) override;
    SavedKind savedKind() const override;
    // Writes the reversing copy of the stored voucher `number` on
    // `businessDate`: the master columns in `negatedMaster` and the line
    // columns in `negatedLines` are negated. Returns the copy's number.
    QString Reverse(const QString& number, const QDate& businessDate,
                    const QStringList& negatedMaster, const QStringList& negatedLines,
                    const FundSteps& steps);
    // Marks the vouchers reviewed ("已审核") or not ("未审核") in one
    // transaction; returns how many rows were marked (vouchers deleted
    // meanwhile are not).
    int SetReviewed(const QStringList& numbers, bool reviewed);

  private:
    QString masterId() const;
    QString detailId() const;
    QString keyId() const;
    const QStringList& masterColumns();
    const QStringList& detailColumns();
    // INSERT of the row's columns that the table has (`columns`), skipping
    // `skipped` (lower case) and empty values.
    void insertRow(const QString& table, const QStringList& columns, const FundRow& row);
    // The same for several rows, in their order: rows that fill the same
    // columns go into one multi-row INSERT.
    void insertRows(const QString& table, const QStringList& columns, const QList<FundRow>& rows);
    void updateMaster(const QString& number, const FundRow& master);

    db::Connection& conn_;
    BillTables tables_;
    QStringList masterColumns_;  // as the engine reports them, read once
    QStringList detailColumns_;
    QString prefix_;  // the kind's number prefix, read once
};

// The review marks.
QString FundReviewedMark();     // "已审核"
QString FundNotReviewedMark();  // "未审核"

}  // namespace erp
