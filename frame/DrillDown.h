#pragma once

// The read-only drill-down: from a query or journal row into the document
// the row names, shown in its own window with everything but printing off.
// One home for every query window: the kinds (frame/core/DocumentKinds.h)
// choose the window by the number's prefix or by the kind the query lists;
// the browse right of the kind's module is checked (a refusal shows its
// message and opens nothing); a window holding unsaved work asks
// "数据未存盘，是否退出？" and "No" keeps the work; the window then shows the
// document with its lines, totals and print data, positioned one of two ways:
// re-selecting (the window holds that one document, whatever its month) or
// locating (the window keeps the documents it loaded, its own selection as
// its start-up left it, and goes to the number among them, letters compared
// without regard to case, so that its navigation still moves to the
// neighbouring documents). A number the loaded documents lack (most windows
// load the business month) is re-selected, so the user still sees it.
//
// The statement variant (the receivable and payable statements by document)
// also turns off the window's navigation and printing, and leaves its cancel
// button ("取消(&C)") enabled or disabled as it was.
//
// Windows outside the three document bases (the bank form) register an
// opener of their own; other windows that a query brings up with arguments
// (the stock summary of the assets analysis) register a named opener.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <utility>

namespace erp {

namespace db {
class DataSet;
}

class TFrmBaseD;

enum class DrillResult {
    Opened,       // the window shows the document
    NotFound,     // the window is up, but holds no such document
    NoDocument,   // no row, an empty number, or a row the request skips
    NotHandled,   // the number's prefix is none of the request's kinds
    Refused,      // no browse right (its message was shown)
    Kept,         // the window's unsaved work was kept ("No")
    Unavailable,  // the kind's window is not part of this program
};

struct DrillRequest {
    DrillRequest() = default;
    explicit DrillRequest(QStringList kinds_, bool byPrefix_ = true)
        : kinds(std::move(kinds_)), byPrefix(byPrefix_) {}
    // The kinds the query opens, by window class ("TFrmBillOut"). Empty:
    // every kind opened by prefix.
    QStringList kinds;
    // True: the number's prefix chooses among `kinds`; false: the first of
    // `kinds` is opened whatever the number (queries of one kind).
    bool byPrefix = true;
    // The statement variant: navigation and printing off as well.
    bool statement = false;
    // Money vouchers of a return's refund (SK or FK whose brief contains
    // "退货") stand for no document of their own here: skipped.
    bool skipReturnRefunds = false;
    // Numbers that stand for no document ("期初欠收", "期初欠付").
    QStringList skipNumbers;
    // Locating instead of re-selecting (above).
    bool locate = false;

    DrillRequest& Locate() {
        locate = true;
        return *this;
    }
    DrillRequest& Statement() {
        statement = true;
        return *this;
    }
    DrillRequest& SkipReturnRefunds() {
        skipReturnRefunds = true;
        return *this;
    }
    DrillRequest& Skip(QStringList numbers) {
        skipNumbers = std::move(numbers);
        return *this;
    }
};

// Opens the document `number` as `request` says; `brief` is the row's
// Brief (for skipReturnRefunds). Runs on a main window (FrmMain); none: Unavailable.
DrillResult DrillDown(const QString& number, const DrillRequest& request = {},
                      const QString& brief = QString());

// The steps for one window class and module, whatever the kinds say: the
// right (none for an empty `moduleId`), the question before unsaved work is
// dropped, ShowMDIChild, the
// window's own read-only showing (`locate`: locating, else re-selecting),
// the statement variant. The document bases' ShowBillDrillDown,
// ShowFundDrillDown and ShowOtherDrillDown are this.
DrillResult OpenReadOnly(const QString& formClass, const QString& moduleId, const QString& number,
                         bool statement = false, bool locate = false);

// The same for the current row of a query's result: the number from its
// column `numberColumn` ("BillNo", "FundBillNo"), the brief from "Brief"
// where the result has it. A closed or empty result does nothing.
DrillResult DrillDownRow(const db::DataSet& rows, const DrillRequest& request = {},
                         const QString& numberColumn = QStringLiteral("BillNo"));

// The window `formClass` (opened through ShowMDIChild) showing `number`,
// for windows outside the three document bases.
struct ReadOnlyOpener {
    // True when the window holds work not saved (the user is asked first).
    std::function<bool(TFrmBaseD& window)> unsaved;
    // Shows the one document read-only; false when there is none. (Such a
    // window holds one document: it has no positioning of its own.)
    std::function<bool(TFrmBaseD& window, const QString& number)> show;
};
void RegisterReadOnlyOpener(const QString& formClass, ReadOnlyOpener opener);

// Named openers: a window brought up by another subsystem's query with
// arguments of its own (e.g. "TFrmStockTotal" with "DateFrom", "DateTo").
// The opener asks no right (the query that runs it decides what its user
// may open) and returns the window, or nullptr when it opened nothing.
using NamedOpener = std::function<TFrmBaseD*(const QVariantMap& args)>;
void RegisterOpener(const QString& name, NamedOpener opener);
bool IsOpenerRegistered(const QString& name);
// nullptr when nothing is registered under `name` or the opener opened nothing.
TFrmBaseD* RunOpener(const QString& name, const QVariantMap& args = {});

// Forgets the registered openers (tests).
void ClearDrillOpeners();

}  // namespace erp
