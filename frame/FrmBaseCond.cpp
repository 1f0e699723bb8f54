/*
 * Lays out a dialog of filter rows and turns what was entered into a QueryCondition and a summary
 * text. A descendant adds its rows first; InitForm then sets the dates, fixes the size and
 * installs the key filter on the controls present by then. Each lookup edit carries its own
 * settings as dynamic properties, which runLookup reads when the button is clicked, and the chosen
 * code sits in the edit's tool tip, where the filter functions find it. Confirming runs
 * BuildCondition, and a ConditionError thrown by a filter brings control back to the open dialog.
 */
#include "frame/FrmBaseCond.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/CategoryPick.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"

namespace erp {

namespace {

// Names of the dynamic properties set on a lookup edit. The helpers that place the edit write them
// and runLookup or LookupButton reads them back, so one edit can be switched without a field for
// it in the class.
const char* const kCondLookupClass = "lookupClass";
const char* const kCondPickerClass = "pickerClass";
const char* const kCondCodeAsText = "codeAsText";
const char* const kCondSearchText = "searchWithText";
const char* const kCondNoStartText = "noStartText";
const char* const kCondButton = "lookupButton";

}  // namespace

TFrmBaseCond::TFrmBaseCond(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmBaseCond"));
    setWindowTitle(QStringLiteral("查询条件"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                   ~Qt::WindowContextHelpButtonHint);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    Label1 = new QLabel(QStringLiteral("请输入查询条件(空格为所有):"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("QLabel { color: blue; font-weight: bold; }"));
    outer->addWidget(Label1);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // A lowered outer and a raised inner bevel: the box drawn sunken is an
    // etched line, dark over light on the top and left, light over dark on
    // the bottom and right.
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    grid_ = new QGridLayout(Panel1);
    grid_->setContentsMargins(10, 10, 10, 10);
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(8);
    // Spare width goes to the control column; the label column stays as wide as its longest label.
    grid_->setColumnStretch(1, 1);
    outer->addWidget(Panel1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtConfirm = NamedButton(QStringLiteral("BtConfirm"), QStringLiteral("确定(&C)"), this);
    BtCancel = NamedButton(QStringLiteral("BtCancel"), QStringLiteral("取消(&E)"), this);
    buttons->addWidget(BtConfirm);
    buttons->addWidget(BtCancel);
    outer->addLayout(buttons);
    ConnectAction(this, BtConfirm, &QPushButton::clicked, [this] { BtConfirmClick(); });
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { BtCancelClick(); });
    resize(384, 279);
}

QString TFrmBaseCond::DateCaption() const {
    if (!HasDates()) return {};
    return QStringLiteral("日期: 从") + DateText(DateFrom->date()) + QStringLiteral(" 到 ") +
           DateText(DateTo->date());
}

QString TFrmBaseCond::EditCode(const QLineEdit* edit) {
    return edit ? edit->toolTip() : QString();
}

void TFrmBaseCond::SetEditCode(QLineEdit* edit, const QString& code) {
    if (edit) edit->setToolTip(code);
}

// The 15th of a month gives the range from the 1st to the 15th, not the whole month. Without date
// pickers nothing happens.
void TFrmBaseCond::SetMonthDates(const QDate& day) {
    if (!HasDates()) return;
    DateFrom->setDate(QDate(day.year(), day.month(), 1));
    DateTo->setDate(day);
}

void TFrmBaseCond::InitForm() {
    TFrmBaseD::InitForm();
    setStyleSheet(
        QStringLiteral("TFrmBaseCond, QFrame#Panel1 { background-color: rgb(220, 232, 251); }"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(220, 232, 251));
    setPalette(pal);
    // A dialog border: the size the dialog was given (never less than its
    // filters need), not resizable.
    setFixedSize(size().expandedTo(minimumSizeHint()));
    // Without a valid business date the range is built from the computer's date.
    SetMonthDates(Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate());
    // "取消" is the dialog's cancel button: Esc cancels from any control.
    SetFormKeysFromEveryControl(true);
    // Runs once, however often the form is set up. A control created after that first pass does
    // not get the filter, so rows belong in the constructor or at least before the set-up.
    if (!filtersInstalled_) {
        filtersInstalled_ = true;
        // Enter in any control but a button moves to the next control.
        for (QWidget* w : findChildren<QWidget*>())
            if (!qobject_cast<QAbstractButton*>(w)) w->installEventFilter(this);
    }
    // The focus goes to the first usable edit. A date picker holds an inner QLineEdit whose parent
    // is a spin box; it is passed over, so the cursor starts in a filter and not in the dates.
    const QList<QLineEdit*> edits = Panel1->findChildren<QLineEdit*>();
    for (QLineEdit* e : edits)
        if (e->isVisible() && e->isEnabled() && !e->parentWidget()->inherits("QAbstractSpinBox")) {
            e->setFocus();
            break;
        }
}

// The base goes first, and a key it has accepted is not used a second time. Enter on a button is
// left alone so that it does not also move the focus.
void TFrmBaseCond::FormKeyDown(QKeyEvent* event) {
    TFrmBaseD::FormKeyDown(event);  // Esc cancels
    if (event->isAccepted()) return;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !qobject_cast<QAbstractButton*>(focusWidget())) {
        event->accept();
        focusNextChild();
    }
}

// Sees Enter before the control does. Returning true swallows the key, so it cannot reach
// FormKeyDown as well and move the focus twice. Enter with a modifier such as Shift goes on to the
// base.
bool TFrmBaseCond::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            if (auto* combo = qobject_cast<QComboBox*>(watched);
                combo && combo->view()->isVisible())
                return false;  // Enter chooses the item of an open list
            focusNextChild();
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

void TFrmBaseCond::BtConfirmClick() {
    // Both results start empty on each confirmation. AddCondText only appends, so a second attempt
    // after a refused one would otherwise repeat the summary of the first.
    WhereText = QueryCondition();
    CondText.clear();
    try {
        BuildCondition();
    } catch (const ConditionError& e) {
        // BuildCondition may have filled part of the results before the filter threw. They are
        // emptied, the reason is shown and accept is not reached, so the dialog stays open with
        // its edits as they were.
        WhereText = QueryCondition();
        CondText.clear();
        ShowInfo(e.message(), this);
        return;
    } catch (...) {
        // Other errors, such as one from the database, also leave no half-built condition behind,
        // but go on to the caller.
        WhereText = QueryCondition();
        CondText.clear();
        throw;
    }
    accept();
}

void TFrmBaseCond::BtCancelClick() {
    reject();
}

void TFrmBaseCond::BuildCondition() {
    WhereText = DateFilter();
}

// ---------------------------------------------------------------- placing the filters

void TFrmBaseCond::AddRow(const QString& label, QWidget* control) {
    // An empty label leaves the first column free; the control still stands in the second, in line
    // with the other rows.
    if (!label.isEmpty()) {
        auto* l = new QLabel(label, Panel1);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->addWidget(l, row_, 0);
    }
    grid_->addWidget(control, row_, 1);
    ++row_;
}

QLabel* TFrmBaseCond::AddGroupCaption(const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, Panel1);
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    // The span is never less than two columns, so the caption covers label and control; a grid
    // that has grown to three columns gets three.
    grid_->addWidget(l, row_, 0, 1, grid_->columnCount() > 2 ? grid_->columnCount() : 2);
    ++row_;
    return l;
}

// Creating the two pickers is what makes HasDates true. SetMonthDates, DateCaption and DateFilter
// do nothing or return empty until then.
void TFrmBaseCond::AddDates(const QString& fromLabel, const QString& toLabel) {
    auto* box = new QWidget(Panel1);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    DateFrom = new ui::TDatePicker(box);
    DateFrom->setObjectName(QStringLiteral("DateFrom"));
    DateTo = new ui::TDatePicker(box);
    DateTo->setObjectName(QStringLiteral("DateTo"));
    for (QDateEdit* d : {DateFrom, DateTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    h->addWidget(DateFrom, 1);
    h->addWidget(new QLabel(toLabel, box));
    h->addWidget(DateTo, 1);
    AddRow(fromLabel, box);
}

QLineEdit* TFrmBaseCond::AddEdit(const QString& name, const QString& label) {
    auto* edit = new QLineEdit(Panel1);
    edit->setObjectName(name);
    AddRow(label, edit);
    return edit;
}

// Builds the row with AddButtonEdit and then stores on the edit what runLookup needs. The code is
// forgotten through textEdited, which Qt sends for the user's typing but not for setText, so the
// text runLookup puts in does not wipe the code stored with it.
QLineEdit* TFrmBaseCond::AddLookupEdit(const QString& name, const QString& label,
                                       const QString& buttonName, const QString& lookupClass,
                                       bool codeAsText) {
    QToolButton* button = nullptr;
    QLineEdit* edit = AddButtonEdit(name, label, buttonName, button);
    edit->setProperty(kCondLookupClass, lookupClass);
    edit->setProperty(kCondCodeAsText, codeAsText);
    // Stored as a plain QObject pointer; LookupButton must read it as the same type and cast it
    // back.
    edit->setProperty(kCondButton, QVariant::fromValue<QObject*>(button));
    // A retyped text is matched as typed: the chosen code is forgotten.
    if (!codeAsText)
        ConnectAction(this, edit, &QLineEdit::textEdited, [edit] { SetEditCode(edit, QString()); });
    ConnectAction(this, button, &QToolButton::clicked, [this, edit] { runLookup(edit); });
    return edit;
}

void TFrmBaseCond::SearchWithText(QLineEdit* edit) {
    edit->setProperty(kCondSearchText, true);
}

// This mark wins over both `codeAsText` and SearchWithText in runLookup.
void TFrmBaseCond::OpenLookupEmpty(QLineEdit* edit) {
    edit->setProperty(kCondNoStartText, true);
}

// Drops the textEdited connections from this edit to the form, so it has to be called after
// AddLookupEdit has made them.
void TFrmBaseCond::KeepCodeOnTyping(QLineEdit* edit) {
    disconnect(edit, &QLineEdit::textEdited, this, nullptr);
}

// Only places the controls; the caller connects the button. As the button takes no focus, Enter
// and Tab go from the edit straight to the next filter.
QLineEdit* TFrmBaseCond::AddButtonEdit(const QString& name, const QString& label,
                                       const QString& buttonName, QToolButton*& button) {
    auto* box = new QWidget(Panel1);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(name);
    button = new QToolButton(box);
    button->setObjectName(buttonName);
    button->setText(QStringLiteral("..."));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    h->addWidget(edit, 1);
    h->addWidget(button);
    AddRow(label, box);
    return edit;
}

// Gives nullptr for a null edit and for one made without AddLookupEdit, since only that stores the
// button.
QToolButton* TFrmBaseCond::LookupButton(const QLineEdit* edit) const {
    return edit ? qobject_cast<QToolButton*>(edit->property(kCondButton).value<QObject*>())
                : nullptr;
}

void TFrmBaseCond::SetEditPicker(QLineEdit* edit, const QString& pickerClass, bool keepText) {
    edit->setProperty(kCondPickerClass, pickerClass);
    // With `keepText` the text and the code stay together. Otherwise both go, because a code
    // chosen from one source would be read as a code of the other.
    if (keepText) return;
    edit->clear();
    SetEditCode(edit, QString());
}

// Both pointers are written without a test, so the caller must pass valid addresses.
void TFrmBaseCond::AddQuantityEdit(const QString& label, QComboBox** sign, QLineEdit** number) {
    auto* box = new QWidget(Panel1);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    auto* combo = new QComboBox(box);
    combo->setObjectName(QStringLiteral("CmbSign"));
    combo->addItems({QStringLiteral("大于"), QStringLiteral("小于")});
    combo->setCurrentIndex(-1);  // no sign: no quantity filter
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("EditQty"));
    h->addWidget(combo);
    h->addWidget(edit, 1);
    AddRow(label, box);
    *sign = combo;
    *number = edit;
}

void TFrmBaseCond::runLookup(QLineEdit* edit) {
    // A picker class set on the edit takes precedence over its lookup class, which stays stored
    // for the way back.
    const QString pickerClass = edit->property(kCondPickerClass).toString();
    if (!pickerClass.isEmpty()) {
        std::unique_ptr<TFrmBaseD> form(CreateForm(pickerClass));
        auto* picker = dynamic_cast<CategoryPicker*>(form.get());
        // A class that is not registered as a picker ends here quietly and leaves the edit
        // unchanged.
        if (!picker) return;
        // The flags are passed along so that the form stays a window after getting a parent. The
        // unique_ptr still owns it and destroys it when this function returns.
        form->setParent(this, form->windowFlags() | Qt::Dialog);
        picker->StartPicking();
        ui::ExecModal(form.get());
        // The picker's name and code replace the edit's content even when they are empty, unlike
        // the lookup below.
        edit->setText(picker->PickedName());
        SetEditCode(edit, picker->PickedCode());
        edit->setFocus();
        return;
    }
    std::unique_ptr<TFrmBaseD> form(CreateForm(edit->property(kCondLookupClass).toString()));
    auto* lookup = dynamic_cast<TFrmFindCode*>(form.get());
    if (!lookup) return;
    form->setParent(this, form->windowFlags() | Qt::Dialog);
    const bool codeAsText = edit->property(kCondCodeAsText).toBool();
    // The edit's text is handed over in SelectedId, the same field that later brings back the
    // choice. With `codeAsText` and "D01" in the edit, the lookup starts from D01.
    if ((codeAsText || edit->property(kCondSearchText).toBool()) &&
        !edit->property(kCondNoStartText).toBool())
        lookup->SelectedId = edit->text();
    ui::ExecModal(form.get());
    // An empty SelectedId leaves text and code as they were.
    if (!lookup->SelectedId.isEmpty()) {
        if (codeAsText) {
            // The tool tip is not set here: the text is itself the code, and CodeFilter compares
            // it with the code column.
            edit->setText(lookup->SelectedId);
        } else {
            edit->setText(lookup->SelectedName);
            SetEditCode(edit, lookup->SelectedId);
        }
    }
    edit->setFocus();
}

// ---------------------------------------------------------------- filters

QueryCondition TFrmBaseCond::DateFilter(const QString& column) const {
    if (!HasDates()) return {};
    // With DateTo on the 31st, a row stored at 14:30 that day counts under `dateRange`;
    // `dateBetween` compares it with the bare day.
    return WholeDays ? QueryCondition::dateRange(column, DateFrom->date(), DateTo->date())
                     : QueryCondition::dateBetween(column, DateFrom->date(), DateTo->date());
}

// Joins its tests with OR. Text "Bolt", chosen code "G01" and one name column match rows whose
// code is G01 or Bolt, or whose name is Bolt. An emptied edit gives no filter even if its tool tip
// still holds a code.
QueryCondition TFrmBaseCond::CodeFilter(const QLineEdit* edit, const QString& codeColumn,
                                        const QStringList& nameColumns) const {
    if (!edit || edit->text().isEmpty()) return {};
    const QString code = EditCode(edit);
    QueryCondition c;
    if (!code.isEmpty()) c = QueryCondition::equals(codeColumn, code);
    c |= QueryCondition::equals(codeColumn, edit->text());
    for (const QString& name : nameColumns) c |= QueryCondition::equals(name, edit->text());
    return c;
}

// A picked code is used directly; typed text costs a query on `sortTable`. The ConditionError for
// an unknown category is caught in BtConfirmClick, so this belongs inside BuildCondition.
QueryCondition TFrmBaseCond::CategoryFilter(const QLineEdit* edit, const QString& column,
                                            const QString& sortTable) const {
    if (!edit || edit->text().isEmpty()) return {};
    QString code = EditCode(edit);
    if (code.isEmpty()) {
        // Typed, not picked: the category of that code, else of that name, as typed.
        const QString text = edit->text();
        code = CategoryCodeOf(DMData().ADOConnection1(), sortTable, text);
        if (code.isEmpty())
            throw ConditionError(QStringLiteral("没有找到类别“%1”,请重新选择!").arg(text));
    }
    return QueryCondition::inCategory(column, code);
}

// Unlike CategoryFilter, this neither asks the database about typed text nor refuses it.
QueryCondition TFrmBaseCond::PickedCategoryFilter(const QLineEdit* edit,
                                                  const QString& column) const {
    if (!edit || edit->text().isEmpty()) return {};
    const QString code = EditCode(edit);
    if (code.isEmpty()) return QueryCondition::beginsWith(column, QString());
    return QueryCondition::inCategory(column, code);
}

QueryCondition TFrmBaseCond::NumberFilter(const QLineEdit* edit, const QStringList& columns) const {
    if (!edit || edit->text().isEmpty()) return {};
    // One match is enough: the text may stand in whichever of the columns holds it.
    return QueryCondition::containsAny(columns, edit->text());
}

QueryCondition TFrmBaseCond::TextFilter(const QLineEdit* edit, const QString& column) const {
    if (!edit || edit->text().isEmpty()) return {};
    return QueryCondition::contains(column, edit->text());
}

QueryCondition TFrmBaseCond::QuantityFilter(const QComboBox* sign, const QLineEdit* number,
                                            const QString& column) const {
    if (!sign || !number || sign->currentText().isEmpty() || number->text().isEmpty()) return {};
    bool ok = false;
    // The whole text must be a number in C notation, whatever the system's locale: "1.5" is
    // accepted, "1,5" and "12a" are refused.
    const double value = number->text().toDouble(&ok);
    if (!ok) throw ConditionError(QStringLiteral("数量请输入数字!"));
    // The text compared here must stay the same as the item added in AddQuantityEdit, since
    // another sign counts as "below". "大于" with 10 gives the rows above 10, without 10 itself.
    return sign->currentText() == QStringLiteral("大于") ? QueryCondition::above(column, value)
                                                         : QueryCondition::below(column, value);
}

void TFrmBaseCond::AddCondText(const QString& label, const QString& text, bool blanks) {
    // An empty filter leaves no bare label in the summary. Label "No:" with text "5" appends
    // "No:5" and two blanks, which part it from the next pair.
    if (text.isEmpty()) return;
    CondText += label + text + (blanks ? QStringLiteral("  ") : QString());
}

}  // namespace erp
