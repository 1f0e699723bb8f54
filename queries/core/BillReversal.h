#pragma once

// The red reversal of a goods document ("红冲") and the review marks of the
// document browser, without a window.
//
// A reversal cancels a stored document without deleting it, in one
// transaction (rerun whole when the engine asks for it):
//   the source row re-read and locked; refused when it is of a kind that
//   cannot be reversed ("此种单不能红冲!"), a reversing document or reversed
//   already ("此单已经红冲过了,不能再冲!"), paid or collected ("此单已经付款了,
//   请先去冲款!", "此单已经收款了,请先去冲款!"), followed by later documents
//   (returns or invoices on its lines, an order taken over, material returned
//   against an issue: "此单已有后续单据,请先冲销后续单据!"), or when the
//   business month is closed (the month guard's reversal message); a document
//   dated in a closed month, or marked month-closed, is reversed like any
//   other (its copy and journal rows are booked on the business date);
//   the reversing number from the locked allocator (the source's prefix and
//   the business date; a full day is refused);
//   the master copy: every column as stored, the totals negated, isRed set,
//   ChongNo the source's number;
//   a return's money side: its refund or set-off cancelled by a new voucher
//   (ReturnPosting::ReverseSettlement);
//   each line in ItemIndex order: its kind's own take-back (stock at the cost
//   the line was posted with, order and production follow-ups; the posting
//   component creates a missing stock row), a journal row of the kind's
//   operation type under the reversing number on the business date with the
//   negated quantity, cost and amount (a line of quantity 0 is journaled at
//   price 0 and moves no stock), and the line's copy with Quantity, QtyUnit,
//   Sums, TaxSums and CostSum negated (the cost price stays: a unit price), so
//   that whatever sums the lines counts the source and its copy as nothing;
//   the stock check (with IfExcess off no stock row may fall below 0);
//   ChongNo of the source set to the reversing number.
// A refusal raises Refusal and nothing is written.
//
// Headless: Qt Core and Sql only.

#include <QDate>
#include <QString>
#include <QStringList>

#include "frame/core/PostingSettings.h"
#include "frame/core/SaveKeys.h"
#include "queries/core/BillKinds.h"

namespace erp {
class TVQExportStock;
}
namespace erp::db {
class Connection;
}

namespace erp::queries {

// The checks that need no transaction, in the order the user meets them:
// the kind, reversed already, paid or collected. Empty: none refuses.
QString ReversalRefusal(db::Connection& conn, const BillKind& kind, const QString& billNo);

// Reverses the stored document `billNo` of `kind`; returns the reversing
// number. `stock` is the caller's posting component on `conn` (its settings
// are the posting's: SysDate is the business date).
// Under a save key (`key`, of ReversalKind(kind)) a reversal is done at most
// once: the key is claimed inside the transaction for the red copy's number,
// and when an earlier reversal under it was stored (its commit's answer
// lost), nothing is written, `storedBefore` is set and that copy's number is
// returned. A commit whose outcome could not be learnt is raised as
// RunKeyedSave raises it.
QString ReverseBill(db::Connection& conn, TVQExportStock& stock, const BillKind& kind,
                    const QString& billNo, const QString& key = {}, bool* storedBefore = nullptr);

// The kind a reversal's save key is claimed as: its red copy, by number.
SavedKind ReversalKind(const BillKind& kind);

// "审核" / "反审核" of the documents `billNos` of `masterTable`: CheckStr
// becomes "已审核" or "未审核", each document its own change in the list's
// order. A database error ends the loop and is thrown on; the documents
// before it keep their new mark. `done` (if given) counts the documents
// marked, also when the loop ends early.
void SetBillsReviewed(db::Connection& conn, const QString& masterTable, const QStringList& billNos,
                      bool reviewed, int* done = nullptr);

}  // namespace erp::queries
