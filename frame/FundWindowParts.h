#pragma once

// What the two money voucher bases (TMDIBaseFund, TFrmBaseOther) share of
// their windows: the range of vouchers "前单" and "后单" move through, the
// review mark, the messages of a failed transaction and the print dialog.

#include <QList>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <utility>

#include "frame/core/FundBillStore.h"

class QDateEdit;
class QEvent;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace erp::db {
class Connection;
class SqlQuery;
}  // namespace erp::db

class TDBGrid;

namespace erp {

class TFrmBaseD;
class TMyEdit;

// How a money voucher window names a field in the refusal of a too long
// text: a line column of `detailTable` by its title in `lines`, a header
// column by the label beside its edit (the edit named "Edit" + column, the
// label's colon and spaces dropped); empty when the window shows none (the
// data dictionary's caption is used then).
QString FundFieldCaption(QWidget* window, TDBGrid* lines, const QString& detailTable,
                         const QString& table, const QString& column);

// The SELECT of the vouchers of `masterTable` a window browses, ordered by
// its number `keyField`: those meeting `condition` (":Name" parameters in
// the caller's), never a return's voucher (PayType "退货", "退货冲应收",
// "退货冲应付"), every operator's (the browse moves skip the others' under
// the operator rule).
QString FundBrowseRange(db::Connection& conn, const QString& masterTable, const QString& keyField,
                        const QString& condition);

// "已审核" in red or "未审核" in navy.
void ShowFundReviewMark(QLabel* label, bool reviewed);

// Shows what ended a transaction, as ReportCurrentFailure tells it
// (platform/ui/ActionGuard.h) under `failure` ("存盘失败！", "删除失败！").
void ShowFundTransactionError(const std::exception_ptr& error, const QString& failure,
                              QWidget* parent);

// A voucher window's event filter for its header: a key press on `watched`
// goes to `headerKey` (run as the window's user action); true when it took
// the key, so the filter stops the event.
bool FundHeaderKeyPress(TFrmBaseD& form, QObject* watched, QEvent* event,
                        const std::function<bool(QWidget* w, int key)>& headerKey);

// Enter on a lookup edit: text typed into it is resolved by code or name;
// a match puts its code into the hint and returns true, anything else opens
// the edit's lookup (`openLookup`) and returns false. An empty edit does
// neither (false).
bool ResolveTypedLookup(TMyEdit* edit, const std::function<void()>& openLookup);

// A named edit at least `minWidth` pixels wide.
QLineEdit* FundEdit(QWidget* parent, const QString& name, int minWidth);
// Makes `edit` an amount edit: a number with up to 4 decimals, right-aligned.
void MakeAmountEdit(QLineEdit* edit);
// A stored amount as its edit shows it (a voucher's, a document header's):
// with the amounts' decimals, or with all four when it has more, so that
// saving the document unchanged keeps the amount.
QString StoredAmountText(double amount);
// The voucher's date box "DateTime" (yyyy-MM-dd, with its calendar).
QDateEdit* FundDateEdit(QWidget* parent);

// Runs a code lookup of the master-data part by class name over `parent`,
// its search pre-filled with `edit`'s text (the edit read-only meanwhile);
// false when it is not there or nothing was chosen.
bool RunFundLookup(QWidget* parent, const QString& lookupClass, QLineEdit* edit, QString* id,
                   QString* name);
// RunFundLookup for a lookup edit: the row chosen shown in it (its code while
// the edit has the focus or no name is known); then the edit has the focus.
// False when nothing was chosen.
bool LookupFundRow(QWidget* parent, const QString& lookupClass, TMyEdit* edit);
// Leaving an account edit: a code that names no account is cleared.
void ClearUnknownAccount(QLineEdit* edit);
// "删除(&D)" of a voucher numbered `number` (`newNumber` on a voucher not yet
// saved): "单据不存在!" without a stored one, else the question; true to delete.
bool ConfirmVoucherDelete(QWidget* parent, const QString& number, const QString& newNumber);
// The question a voucher's save asks before it goes on (`question`, titled
// "提示！", No preselected); true when there is none or the answer is Yes.
bool ConfirmVoucherSave(QWidget* parent, const QString& question);
// Runs `work`, one transaction; what ends it is shown (ShowFundTransactionError
// with `failure`) and answers false.
bool RunFundTransaction(QWidget* parent, const QString& failure, const std::function<void()>& work);

// The report template manager for `reportClass` with the two print
// statements (the lines on `detailConnection`, the account set's when null).
void OpenFundPrint(QWidget* parent, const QString& reportClass, db::SqlQuery& master,
                   db::SqlQuery& lines, db::Connection* detailConnection);

}  // namespace erp
