/*
 * Supplies the steps that money voucher windows have in common, as free functions that keep no
 * state between calls: browse query, header keys, code lookups, amount edits, confirmations,
 * failure messages and printing. ResolveTypedLookup accepts typed text it can match and otherwise
 * calls back to open a lookup; LookupFundRow runs one modally through RunFundLookup, which gets
 * the form from the registry in frame/MainMenu.cpp, so its class must be registered by then.
 * RunFundTransaction turns exceptions into a message and false, so its caller tests the result
 * instead of catching.
 */
#include "frame/FundWindowParts.h"

#include <QBoxLayout>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

#include "frame/Abort.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/BillNumber.h"
#include "frame/core/BillRanges.h"
#include "frame/core/MasterNames.h"
#include "frame/uBaseD.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "frame/uMDIBase.h"
#include "frame/uReport.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGrid.h"

namespace erp {

QString FundBrowseRange(db::Connection& conn, const QString& masterTable, const QString& keyField,
                        const QString& condition) {
    // Asked of the table itself: one without a PayType column gets false, so the range is not told
    // to skip returns by a column that is not there.
    const bool skipReturns =
        conn.columnNames(masterTable).contains(QStringLiteral("PayType"), Qt::CaseInsensitive);
    return VoucherRangeSql(conn.dialect(), masterTable, keyField, condition, skipReturns);
}

bool FundHeaderKeyPress(TFrmBaseD& form, QObject* watched, QEvent* event,
                        const std::function<bool(QWidget* w, int key)>& headerKey) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // The cast holds only because the event type was tested above. `w` is null when `watched` is
    // no widget, and goes to headerKey like that.
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int key = keyEvent->key();
    // A plus that opens no lookup here is a character.
    if (key == Qt::Key_Plus && !IsLookupKey(*keyEvent, watched)) return false;
    // Stays false unless headerKey ran to its end and returned true, so an action that ends early
    // leaves the key to the edit.
    bool handled = false;
    form.runAction([&] { handled = headerKey(w, key); });
    return handled;
}

bool ResolveTypedLookup(TMyEdit* edit, const std::function<void()>& openLookup) {
    const QString typed = edit->text().trimmed();
    if (typed.isEmpty()) return false;
    QString code, name;
    if (edit->Lookup(typed, &code, &name)) {
        edit->SetHint(code);
        return true;
    }
    // The answer is false even if the user picks a row in the lookup; true is kept for text that
    // matched directly.
    openLookup();
    return false;
}

QLineEdit* FundEdit(QWidget* parent, const QString& name, int minWidth) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(minWidth);
    return e;
}

// With SumDeci 2, 12.5 gives "12.50", while 12.345 differs from its two-decimal rounding and gives
// "12.3450". A negative SumDeci counts as 0.
QString StoredAmountText(double amount) {
    const double stored = RoundDigits(4, amount);
    const int deci = std::max(Rt().SumDeci, 0);
    return QString::number(stored, 'f', RoundDigits(deci, stored) == stored ? deci : 4);
}

void MakeAmountEdit(QLineEdit* edit) {
    auto* v = new QDoubleValidator(edit);
    v->setDecimals(4);
    v->setNotation(QDoubleValidator::StandardNotation);
    // The C locale keeps the point as decimal sign on every system, as QString::number writes it
    // in StoredAmountText. No bounds are set, so negative amounts pass.
    v->setLocale(QLocale::c());
    edit->setValidator(v);
    edit->setAlignment(Qt::AlignRight);
}

QDateEdit* FundDateEdit(QWidget* parent) {
    auto* d = new ui::TDatePicker(parent);
    d->setObjectName(QStringLiteral("DateTime"));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

bool RunFundLookup(QWidget* parent, const QString& lookupClass, QLineEdit* edit, QString* id,
                   QString* name) {
    std::unique_ptr<TFrmBaseD> form(CreateForm(lookupClass));
    // Null both for an unregistered class and for a form that is not a TFrmFindCode; the
    // unique_ptr deletes the latter.
    auto* lookup = dynamic_cast<TFrmFindCode*>(form.get());
    if (!lookup) return false;
    // setParent makes a widget an embedded child unless window flags are passed, so Qt::Dialog
    // keeps it a window of its own.
    lookup->setParent(parent, lookup->windowFlags() | Qt::Dialog);
    edit->setReadOnly(true);
    // SelectedId carries the search text in and the choice out, so the lookup has to blank it for
    // a cancel to count as one.
    lookup->SelectedId = edit->text();
    ui::ExecModal(lookup);
    edit->setReadOnly(false);
    if (lookup->SelectedId.trimmed().isEmpty()) return false;
    *id = lookup->SelectedId.trimmed();
    if (name) *name = lookup->SelectedName.trimmed();
    return true;
}

bool LookupFundRow(QWidget* parent, const QString& lookupClass, TMyEdit* edit) {
    QString id, name;
    const bool chosen = RunFundLookup(parent, lookupClass, edit, &id, &name);
    if (chosen) {
        QString code, found;
        // Some lookups may return only an id; the edit's own Lookup then supplies the name.
        if (name.isEmpty() && edit->Lookup(id, &code, &found)) name = found;
        // The condition covers both tests: the id is shown with focus or without a name, else the
        // name. Focus is read before setFocus below changes it.
        edit->ShowRow(id, edit->hasFocus() || name.isEmpty() ? id : name);
    }
    edit->setFocus();
    return chosen;
}

void ClearUnknownAccount(QLineEdit* edit) {
    const QString typed = edit->text().trimmed();
    if (typed.isEmpty() || !HasDMData()) return;
    if (!MasterRowExists(DMData().ADOConnection1(), "AccountSet", typed)) edit->clear();
}

bool ConfirmVoucherDelete(QWidget* parent, const QString& number, const QString& newNumber) {
    if (number.isEmpty() || number == newNumber) {
        ShowInfo(QStringLiteral("单据不存在!"), parent);
        return false;
    }
    return AskDeleteDocument(parent);
}

bool ConfirmVoucherSave(QWidget* parent, const QString& question) {
    return question.isEmpty() ||
           ui::AskYesNo(QStringLiteral("提示！"), question, ui::DefaultButton::No, parent);
}

bool RunFundTransaction(QWidget* parent, const QString& failure,
                        const std::function<void()>& work) {
    // No transaction is begun or rolled back here; `work` has to do that itself, also when it
    // throws.
    try {
        work();
    } catch (...) {
        ShowFundTransactionError(std::current_exception(), failure, parent);
        return false;
    }
    return true;
}

namespace {

// The label laid out just before `edit` (left of it in a grid, before it in a
// row), or the one whose buddy it is.
QLabel* fundLabelOf(QWidget* edit) {
    QWidget* parent = edit->parentWidget();
    if (!parent) return nullptr;
    // A buddy wins over any position in a layout.
    for (QLabel* l : parent->findChildren<QLabel*>())
        if (l->buddy() == edit) return l;
    QList<QLayout*> layouts = parent->findChildren<QLayout*>();
    if (parent->layout()) layouts.prepend(parent->layout());
    for (QLayout* layout : std::as_const(layouts)) {
        // indexOf sees only a layout's direct items, so nested layouts are tried one by one. The
        // first that holds the edit decides.
        const int at = layout->indexOf(edit);
        if (at < 0) continue;
        QLayoutItem* before = nullptr;
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            // An edit at row 2, column 3 takes the cell at row 2, column 2; one in column 0 has no
            // label.
            if (column > 0) before = grid->itemAtPosition(row, column - 1);
        } else if (at > 0) {
            before = layout->itemAt(at - 1);
        }
        return before ? qobject_cast<QLabel*>(before->widget()) : nullptr;
    }
    return nullptr;
}

}  // namespace

QString FundFieldCaption(QWidget* window, TDBGrid* lines, const QString& detailTable,
                         const QString& table, const QString& column) {
    if (lines && table.compare(detailTable, Qt::CaseInsensitive) == 0) {
        TZdColumn* c = lines->ColumnByFieldName(column);
        return c ? c->Title()->GetCaption().trimmed() : QString();
    }
    // Also reached for the detail table when there is no grid. Column "Brief" looks for
    // "EditBrief", in any case.
    const QString editName = QStringLiteral("Edit") + column;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (edit->objectName().compare(editName, Qt::CaseInsensitive) != 0) continue;
        const QLabel* label = fundLabelOf(edit);
        if (!label) return {};
        QString caption = label->text();
        caption.remove(QRegularExpression(QStringLiteral("[\\s:：]")));
        return caption;
    }
    return {};
}

void ShowFundReviewMark(QLabel* label, bool reviewed) {
    label->setText(reviewed ? QStringLiteral("已审核") : QStringLiteral("未审核"));
    label->setStyleSheet(
        reviewed ? QStringLiteral("color: red; font-weight: bold; font-style: italic;")
                 : QStringLiteral("color: navy; font-weight: bold; font-style: italic;"));
}

void ShowFundTransactionError(const std::exception_ptr& error, const QString& failure,
                              QWidget* parent) {
    // Rethrown so that ReportCurrentFailure runs with the exception current. `error` must not be
    // null, which rethrow_exception does not allow.
    try {
        std::rethrow_exception(error);
    } catch (...) {
        ReportCurrentFailure(parent, failure);
    }
}

void OpenFundPrint(QWidget* parent, const QString& reportClass, db::SqlQuery& master,
                   db::SqlQuery& lines, db::Connection* detailConnection) {
    TFrmReport report(parent);
    report.ReportClass = reportClass;
    report.MasterSql = master.sql();
    // The queries are not run here; only their text and bound values go to the report.
    for (const QString& p : master.paramNames()) report.MasterParams.insert(p, master.param(p));
    report.DetailSql = lines.sql();
    for (const QString& p : lines.paramNames()) report.DetailParams.insert(p, lines.param(p));
    report.DetailConnection = detailConnection;
    ui::ExecModal(&report);
}

}  // namespace erp
