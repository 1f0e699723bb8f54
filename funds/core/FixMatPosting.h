#pragma once

// The fixed-asset documents without a window: the purchase ("GR") and the
// disposal ("GC"), one FixMat row each that moves an account's balance and
// writes one money journal row, and the depreciation ("ZJ"), one FixMat row
// per asset line under one number, which moves no money. All three kinds
// share FixMat and are numbered by the locked allocator (frame/core/
// BillNumber.h) inside their save transaction, so two workstations saving the
// same kind on one day never share a number.
//
// Every save and delete goes the road of the money vouchers (SaveVoucher,
// DeleteVoucher in frame/core/BillSave.h): the kind's posting (FixMatDocPosting,
// FixMatZjPosting) gives its checks, columns and steps, and FixMatStore runs
// the one transaction: the month guard first (a closed month refuses), the
// stored rows re-read and locked, then the writes. A refusal raises Refusal
// with the user's message; postings raise PostingError, the database DbError;
// whatever is raised, nothing is written.
//
// Headless: Qt Core and Sql only.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "frame/core/BillSave.h"
#include "frame/core/FundBillStore.h"
#include "platform/db/RowStamp.h"

namespace erp::db {
class Connection;
}

namespace erp {

class TVQExportStock;

namespace funds {

enum class FixMatKind { In, Zj, Out };

struct FixMatKindInfo {
    FixMatKind kind;
    QString prefix;        // "GR", "ZJ", "GC"
    QString billClass;     // the finder's class: "FixMatIn", "FixMatZj", "FixMatOut"
    QString amountColumn;  // "InSum", "ZjSum", "OutSum"
    QString caption;       // "固定资产购入", ...
    QString briefHead;     // the journal's Brief begins: "购入【", "清理【"
};
const FixMatKindInfo& FixMatKindOf(FixMatKind kind);
// The kind of a finder class ("FixMatIn", ...); nullptr when none.
const FixMatKindInfo* FixMatKindOfClass(const QString& billClass);

// What the documents read of the run-time settings.
struct FixMatSettings {
    QDate SysDate;    // business date: numbers and the business month
    QDate StartDate;  // account start date
    QString UseName;  // written into Operator
};

// The transactions of FixMat, the one table of the three kinds, by its own
// rules: a voucher is every row under its number (a purchase or disposal one,
// a depreciation one per asset line, with no master and detail split); a new
// one is numbered with its kind's prefix. The values are written as given,
// an empty text as '' (amounts to four decimals), with the saving user as
// Operator, "未审核" and the rows' change stamp; a row without a name takes
// the register's (an asset the register no longer holds is written all the
// same, as its opening row and earlier documents keep it). The values
// checked are the columns the posting hands over (the date is guarded).
//
// Save: the shared side of the closing lock; a new voucher: the month guard
// on its date; a stored one: its rows claimed by their change stamp
// (platform/db/RowStamp.h), re-read and locked, refused when gone,
// month-closed or reviewed (CheckStored), the month guard on the stored and
// the new date, its rows deleted; the new number, the rows
// written (the master columns, with each line's over them when there are
// lines); then SaveMaster with the number. Delete: the rows claimed, re-read
// and locked, refused when gone or month-closed (a reviewed voucher is
// deleted all the same), the month guard on its date, ReverseBill, the rows
// deleted. Of the steps only CheckStored, SaveMaster, ReverseBill, Caption and
// ReadStamp are taken.
class FixMatStore : public VoucherStore {
  public:
    // Must not outlive the connection; `settings.UseName` is the Operator
    // written.
    FixMatStore(db::Connection& conn, FixMatKind kind, FixMatSettings settings = {});

    FixMatSettings& settings() { return settings_; }
    const FixMatSettings& settings() const { return settings_; }

    // The rows of `number` (the first as the master, all of them as the
    // lines); inside a transaction with `lock` they stay locked until it ends.
    FundStored ReadStored(const QString& number, bool lock = false);
    // The refusals of a stored voucher: gone "单据不存在!", month-closed, and
    // for a modification reviewed "单据已经审核,不能修改!"; then the kind's
    // CheckStored.
    void CheckStored(const FundStored& stored, BillStore::Action action,
                     const FundSteps& steps = {}) const;

    QString Save(bool isNew, const QString& number, const QDate& businessDate,
                 const FundRow& master, const QList<FundRow>& lines,
                 const FundSteps& steps) override;
    void Delete(const QString& number, const FundSteps& steps) override;
    QString SavedUnder(const QString& saveKey) override;
    SavedKind savedKind() const override;

  private:
    const QStringList& columns();

    db::Connection& conn_;
    FixMatKind kind_;
    FixMatSettings settings_;
    QStringList columns_;  // as the engine reports them, read once
};

// A purchase or disposal as its window hands it over.
struct FixMatDoc {
    QDate Dates;
    QString Code;
    QString Name;
    std::optional<double> Amount;  // none while the amount edit is empty
    QString AccountNo;             // empty: no account moves
    QString ClerkId;
    QString ClerkName;  // as shown
    QString OriginalNo;
    QString Remarks;
};

// What the checks before a save found wrong with a purchase or disposal;
// the window puts the cursor by it and goes on after some of them.
enum class FixMatDocProblem { None, Date, OutsideMonth, MissingField };

struct FixMatDocCheck {
    FixMatDocProblem problem = FixMatDocProblem::None;
    QString message;  // what the user is told; empty for None
    explicit operator bool() const { return problem != FixMatDocProblem::None; }
};

// The checks before a purchase or disposal is saved, in this order: a missing
// or impossible date "您输入的日期不合法" (Date); a date outside the business
// month "超出业务日期范围,不能保存!" (OutsideMonth); code, name or amount empty
// "请输入编号、名称及金额，否则不能保存!" (MissingField).
FixMatDocCheck CheckFixMatDoc(const FixMatDoc& doc, const FixMatSettings& settings);

// The posting of a purchase or disposal (kind In or Out): its checks
// (CheckFixMatDoc), the row it writes and its postings, the account's balance
// and the money journal; the road (SaveVoucher, DeleteVoucher) takes them
// into its store's transactions. Only new documents are saved; a delete
// moves the stored amount back by the stored number's kind and refuses a
// depreciation.
class FixMatDocPosting : public VoucherPosting {
  public:
    // Must not outlive the connection or the posting component.
    FixMatDocPosting(db::Connection& conn, TVQExportStock& stock, FixMatKind kind,
                     const FixMatSettings& settings);

    // The document the save writes.
    FixMatDoc Doc;

    FixMatStore& store() { return store_; }
    FixMatSettings& settings() { return store_.settings(); }
    // What the last checks found (None when they passed).
    const FixMatDocCheck& Refused() const { return refused_; }

    QString Checks() override;
    FundRow MasterValues() const override;
    FundSteps Steps() override;

  private:
    TVQExportStock& stock_;
    FixMatKind kind_;
    FixMatStore store_;
    FixMatDocCheck refused_;
};

// Saves a new purchase or disposal (kind In or Out) and returns its number.
// Refuses (Refusal) what CheckFixMatDoc refuses and a closed month.
QString SaveFixMatDoc(db::Connection& conn, TVQExportStock& stock, FixMatKind kind,
                      const FixMatDoc& doc, const FixMatSettings& settings);

// Deletes the purchase or disposal `number`: its amount goes back to (comes
// off) its account, its rows and journal rows go. Refuses one that is gone
// "单据不存在!" or month-closed "单据已经月结,不能删除!", and one changed or
// deleted on another workstation since `read` was read with it.
void DeleteFixMatDoc(db::Connection& conn, TVQExportStock& stock, const QString& number,
                     const db::RowStamp& read);

// A stored purchase or disposal as its window shows it.
struct StoredFixMatDoc {
    QDate Dates;
    QString AccountNo;
    QString Code;
    QString Name;
    QString ClerkId;
    QString OriginalNo;
    QString Remarks;
    double Amount = 0;   // InSum or OutSum by the kind
    db::RowStamp stamp;  // the row's version when read
};

// The document `number` of that kind (its first row); none when there is none.
std::optional<StoredFixMatDoc> ReadFixMatDoc(db::Connection& conn, FixMatKind kind,
                                             const QString& number);

// The register's name of the asset `code`; none when the register has no such
// asset (or no name for it).
std::optional<QString> FixMatAssetName(db::Connection& conn, const QString& code);

// True when an asset's opening row may no longer be deleted: some month is
// closed and the asset has documents.
bool FixMatOpeningLocked(db::Connection& conn, const QString& code);

// A depreciation line and voucher.
struct FixMatZjLine {
    QString Code;
    QString Name;
    double ZjSum = 0;
};
struct FixMatZjDoc {
    QDate Dates;
    QString ClerkId;
    QString Remarks;
    QList<FixMatZjLine> Lines;
};

// The checks before a depreciation is saved, in this order: a missing or
// impossible date "您输入的日期不合法"; a date before the start date
// "录单日期小于建帐日期,请重新输入!"; a closed month
// "此月数据已经月结,请将录单日期修改正确!"; no lines
// "请输入业务明细数据,否则不能保存!". Empty when none.
QString CheckFixMatZj(db::Connection& conn, const FixMatZjDoc& doc, const FixMatSettings& settings);

// The posting of a depreciation: its checks (CheckFixMatZj), the header's
// columns and one line per asset line with a code, each with the amount
// typed; the road takes them into its store's transactions.
class FixMatZjPosting : public VoucherPosting {
  public:
    // Must not outlive the connection.
    FixMatZjPosting(db::Connection& conn, const FixMatSettings& settings);

    // The voucher the save writes.
    FixMatZjDoc Doc;

    FixMatStore& store() { return store_; }
    FixMatSettings& settings() { return store_.settings(); }
    // The message of the last checks' refusal (empty when they passed).
    const QString& Refused() const { return refused_; }

    QString Checks() override;
    FundRow MasterValues() const override;
    QList<FundRow> LineValues() const override;
    FundSteps Steps() override;

  private:
    db::Connection& conn_;
    FixMatStore store_;
    QString refused_;
};

// Saves a new depreciation (`number` empty) or replaces the stored rows of
// `number` by the lines; returns the number. Besides the checks above it
// refuses (Refusal) a stored voucher that is gone, month-closed or reviewed,
// and a stored voucher changed or deleted on another workstation since `read` was read
// with it (the rows written again keep the voucher's raised stamp; a stored
// voucher saved without a stamp read is refused, see db::ClaimRow).
QString SaveFixMatZj(db::Connection& conn, const FixMatZjDoc& doc, const QString& number,
                     const FixMatSettings& settings, const db::RowStamp& read = {});

// Deletes the depreciation `number`, reviewed or not; refuses one that is
// gone or month-closed, or changed or deleted on another workstation since
// `read` was read with it.
void DeleteFixMatZj(db::Connection& conn, const QString& number, const db::RowStamp& read);

// The stored state of a document: checks of a window before it changes state
// (Refusal with "单据不存在!", the month-closed message or, for a
// modification, the reviewed one).
void CheckFixMatStored(db::Connection& conn, const QString& number, bool modify);

// The finder's list: the documents of the class dated from .. to, numbers
// containing `numberText` (when given; texts as typed), of the asset `assetCode` or whose
// asset code equals or name contains `assetText` (when given); one row per
// document (a depreciation's lines summed) with FundBillNo, Dates, Sums and
// Remarks, by number descending. Every value is bound.
struct FixMatFound {
    QString FundBillNo;
    QDate Dates;
    double Sums = 0;
    QString Remarks;
};
struct FixMatFinderQuery {
    QString sql;  // over FixMat m; values under named marks
    QVariantMap params;
};
// The finder's list: every document of the kind dated in the range,
// whoever entered it, narrowed by the filled filters.
FixMatFinderQuery FixMatFinderSql(const FixMatKindInfo& kind, const QDate& from, const QDate& to,
                                  const QString& numberText, const QString& assetCode,
                                  const QString& assetText);
QList<FixMatFound> FindFixMatBills(db::Connection& conn, const FixMatKindInfo& kind,
                                   const QDate& from, const QDate& to,
                                   const QString& numberText = {}, const QString& assetCode = {},
                                   const QString& assetText = {});

}  // namespace funds
}  // namespace erp
