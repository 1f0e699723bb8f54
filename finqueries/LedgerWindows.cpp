/*
 * Runs the ledger queries for customers and suppliers (open documents, statements, period
 * summaries, aging) and for cash and bank accounts (journal, balances). A shared base lays out the
 * condition controls and runs the lookups. A lookup puts a name into an edit's text and its code
 * into the edit's tool tip, and the find step turns both into a condition. The lists of documents,
 * summaries, aging and balances read their rows directly, while the statement and the journal
 * first write their lines under the window's run id and then select them back. The query steps
 * read the date pickers and the stored conditions, so callers that open another window set those
 * before they start its query.
 */
#include "finqueries/LedgerWindows.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "finqueries/ClientAcct.h"
#include "finqueries/MoneyLedgers.h"
#include "frame/ActionConnect.h"
#include "frame/CategoryPick.h"
#include "frame/DrillDown.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/core/Formats.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "frame/uMain.h"
#include "funds/uQryAccountEdit.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "schema/Procedures.h"
#include "zdlib/DBGridEh.h"

namespace erp::finq {

namespace {

// The first day of the business month, so a business date of 2024-03-17 gives 2024-03-01. Until
// the runtime holds a valid business date, the computer's clock stands in for it.
QDate ledgerMonthStart() {
    const QDate sys = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    return QDate(sys.year(), sys.month(), 1);
}

QDate ledgerSysDate() {
    return Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
}

// The runtime's start date has two fallbacks: without it the first of the business month is used,
// and that in turn falls back to the clock's month when the business date is not valid either.
QDate ledgerStartDate() {
    return Rt().StartDate.isValid() ? Rt().StartDate : ledgerMonthStart();
}

// Columns of the condition group box's grid; the one after them stretches.
constexpr int kLedgerGridColumns = 16;

bool isReceivable(LedgerSide side) {
    return side == LedgerSide::Receivable;
}

}  // namespace

// ---------------------------------------------------------------- the base

TLedgerWindow::TLedgerWindow(QWidget* parent) : TMDIBaseQuery(parent) {
    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    grid_ = new QGridLayout(GroupBox1);
    grid_->setContentsMargins(8, 4, 8, 4);
    grid_->setHorizontalSpacing(6);
    grid_->setColumnStretch(kLedgerGridColumns, 1);  // the controls stay on the left
    // Second place in the window's column. The cast guards the call: under a layout that is not a
    // QVBoxLayout the group box stays a child of the window, but no layout positions it.
    if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) outer->insertWidget(1, GroupBox1);
    resize(980, 560);
    // The button is searched for at the moment of the double click, because derived constructors
    // create BtLook after this constructor has ended. Going through click() also means that a
    // disabled button does nothing. A window without BtLook ignores the double click unless it
    // replaces this handler, as the aging window does.
    DBGridEh1->OnDblClick = [this](QObject*) {
        // BtLook of the derived window, when it has one.
        if (auto* look = findChild<QToolButton*>(QStringLiteral("BtLook"))) look->click();
    };
}

// The code chosen in a lookup lives in the edit's tool tip. A real hint must therefore not be set
// on a lookup edit, or the queries would take its text for a code. Empty means that no code was
// chosen.
QString TLedgerWindow::EditCode(const QLineEdit* edit) {
    return edit ? edit->toolTip() : QString();
}

// Set the code together with the text. QLineEdit's setText() and clear() do not emit textEdited,
// so they neither drop a code set here nor remove an old one; typing by the user does drop it.
void TLedgerWindow::SetEditCode(QLineEdit* edit, const QString& code) {
    if (edit) edit->setToolTip(code);
}

QString TLedgerWindow::DatesCaption(const QDate& from, const QDate& to, const QString& prefix) {
    return prefix + QStringLiteral(": 从") + DateText(from) + QStringLiteral(" 到 ") + DateText(to);
}

void TLedgerWindow::InitForm() {
    // The keys are wired here and not in the constructor, because the condition edits are created
    // by the derived constructors, which run after the base's.
    TMDIBaseQuery::InitForm();
    WireConditionKeys();
}

// row_ and col_ are the cursor of the condition grid, and the Add methods place their controls
// there from left to right. A date or a lookup takes two cells, a radio button or a push button
// one. The second row of the open documents thus uses columns 0 to 3 for two dates, 4 to 6 for
// three radio buttons and 7 for the button.
void TLedgerWindow::NextRow() {
    ++row_;
    col_ = 0;
}

QDateEdit* TLedgerWindow::AddDate(const QString& name, const QString& label) {
    grid_->addWidget(new QLabel(label, GroupBox1), row_, col_++);
    auto* edit = new ui::TDatePicker(GroupBox1);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    grid_->addWidget(edit, row_, col_++);
    return edit;
}

// Everything a lookup needs is stored as dynamic properties on its edit: the form class, whether
// that form is a category picker, and the button. runLookup() and eventFilter() read them back, so
// one pair of methods serves the lookups of the derived windows, and the property names must match
// in these places.
QLineEdit* TLedgerWindow::AddLookup(const QString& name, const QString& label,
                                    const QString& buttonName, const QString& formClass,
                                    bool picker) {
    grid_->addWidget(new QLabel(label, GroupBox1), row_, col_++);
    auto* box = new QWidget(GroupBox1);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    QLineEdit* edit = NamedEdit(box, name);
    edit->setMinimumWidth(120);
    edit->setProperty("ledgerLookup", formClass);
    edit->setProperty("ledgerPicker", picker);
    QToolButton* button = LookupButton(box, buttonName);
    // F5 or the keypad's "+" in the edit clicks its button, as its hint says.
    edit->setProperty("ledgerButton", QVariant::fromValue<QObject*>(button));
    edit->installEventFilter(this);
    h->addWidget(edit, 1);
    h->addWidget(button);
    grid_->addWidget(box, row_, col_++);
    // Typing forgets the chosen code: a retyped text is matched as typed.
    ConnectAction(this, edit, &QLineEdit::textEdited, [edit] { SetEditCode(edit, QString()); });
    ConnectAction(this, button, &QToolButton::clicked, [this, edit] { runLookup(edit); });
    return edit;
}

// Asks runLookup() to put the focus back into this edit after its dialog. That matters for an edit
// tied by Exclusive(), because the focus entering it empties the other one. The flag is honoured
// for code lookups alone; the category picker's branch returns before it is read.
void TLedgerWindow::FocusAfterLookup(QLineEdit* edit) {
    edit->setProperty("ledgerFocusBack", true);
}

QRadioButton* TLedgerWindow::AddRadio(const QString& name, const QString& caption) {
    auto* r = new QRadioButton(caption, GroupBox1);
    r->setObjectName(name);
    grid_->addWidget(r, row_, col_++);
    return r;
}

QPushButton* TLedgerWindow::AddButton(const QString& name, const QString& caption) {
    QPushButton* b = NamedButton(name, caption, GroupBox1);
    grid_->addWidget(b, row_, col_++);
    return b;
}

QToolButton* TLedgerWindow::AddToolButton(const char* name, const QString& caption,
                                          const QString& hint) {
    QToolButton* b = NamedToolButton(ToolBar1, name, caption, hint);
    // Inserted before the third action of the tool bar. With fewer actions value(2) yields a null
    // pointer, and Qt then appends the button at the end.
    ToolBar1->insertWidget(ToolBar1->actions().value(2), b);
    // The hint tells what a double click on the grid does.
    if (!hint.isEmpty()) DBGridEh1->setToolTip(hint);
    return b;
}

// Makes two edits alternatives: each one remembers the other, and eventFilter() empties the other
// when the focus enters. Both pointers must be set. Lookup edits already have this filter;
// installing it again does not make it run twice, as Qt keeps one entry for each filter object.
void TLedgerWindow::Exclusive(QLineEdit* a, QLineEdit* b) {
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        from->installEventFilter(this);
        from->setProperty("ledgerClears", QVariant::fromValue<QObject*>(to));
    }
}

bool TLedgerWindow::eventFilter(QObject* watched, QEvent* event) {
    // A widget without the property yields a null object here and falls through, so the filter can
    // sit on edits that have a button, a counterpart, both or neither.
    if (event->type() == QEvent::KeyPress)
        if (auto* button =
                qobject_cast<QToolButton*>(watched->property("ledgerButton").value<QObject*>())) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F5 ||
                (key->key() == Qt::Key_Plus && (key->modifiers() & Qt::KeypadModifier))) {
                // The key is consumed after the click; otherwise the keypad's "+" would also be
                // typed into the edit, and that typing would drop the code just chosen.
                button->click();
                return true;
            }
        }
    // Entering the partner edit empties the category edit and the other way
    // round; the window taking the keyboard back (after a lookup, a message
    // or another window) enters nothing.
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        if (auto* other =
                qobject_cast<QLineEdit*>(watched->property("ledgerClears").value<QObject*>())) {
            // Text and code go together: clear() does not count as typing, so the code has to be
            // emptied by its own call. The event is not consumed and goes on to the base, which
            // lets the edit take the focus normally.
            other->clear();
            SetEditCode(other, QString());
        }
    return TMDIBaseQuery::eventFilter(watched, event);
}

// Creates the form named on the edit, shows it modally and copies name and code back. An empty
// result leaves the edit's text and code as they were. The form belongs to the unique_ptr, so it
// is gone on each way out, also when its class does not fit the cast.
void TLedgerWindow::runLookup(QLineEdit* edit) {
    const QString formClass = edit->property("ledgerLookup").toString();
    std::unique_ptr<TFrmBaseD> form(CreateForm(formClass));
    if (!form) return;
    // The flags have to be passed along: setParent() with a parent alone resets the window flags
    // and would embed the form in this window instead of showing it as a dialog.
    form->setParent(this, form->windowFlags() | Qt::Dialog);
    if (edit->property("ledgerPicker").toBool()) {
        auto* picker = dynamic_cast<CategoryPicker*>(form.get());
        if (!picker) return;
        picker->StartPicking();
        ui::ExecModal(form.get());
        if (!picker->PickedCode().isEmpty()) {
            // The name is for the user, the code for the condition. The find steps of the windows
            // read them separately through text() and EditCode().
            edit->setText(picker->PickedName());
            SetEditCode(edit, picker->PickedCode());
        }
        return;
    }
    auto* lookup = dynamic_cast<TFrmFindCode*>(form.get());
    if (!lookup) return;
    ui::ExecModal(form.get());
    if (!lookup->SelectedId.isEmpty()) {
        edit->setText(lookup->SelectedName);
        SetEditCode(edit, lookup->SelectedId);
    }
    // Where the focus does not move, entering the one edit does not empty
    // the other.
    if (edit->property("ledgerFocusBack").toBool()) edit->setFocus();
}

// Opens a statement that computes its rows instead of selecting them from a view. The query is
// closed and its sort, page size and row key are reset first, so that settings of a former list do
// not apply to the computed rows. The footers are refreshed here, after the rows have been read.
void TLedgerWindow::OpenComputed(const LedgerSql& sql) {
    ADOQueryBill->close();
    ADOQueryBill->setSort(QString());
    ADOQueryBill->setPageSize(0);
    ADOQueryBill->setRowKey({});
    sql.open(*ADOQueryBill);
    DBGridEh1->UpdateFooters();
}

// ---------------------------------------------------------------- by document

TFrmOpenDocs::TFrmOpenDocs(LedgerSide side, QWidget* parent) : TLedgerWindow(parent), side_(side) {
    // One class serves both sides, and the side decides captions, object names, lookup form and
    // document kinds. Code that finds a control by its object name must allow for both, such as
    // EditClient for receivables and EditSupplier for payables.
    const bool get = isReceivable(side);
    EditPartner = AddLookup(get ? QStringLiteral("EditClient") : QStringLiteral("EditSupplier"),
                            get ? QStringLiteral("客  户:") : QStringLiteral("供应商:"),
                            QStringLiteral("SpeedButton1"),
                            get ? forms::TFrmFindClient : forms::TFrmFindSupplier);
    EditSort =
        AddLookup(get ? QStringLiteral("EditClientSort") : QStringLiteral("EditSupplierSort"),
                  get ? QStringLiteral("客户类别:") : QStringLiteral("供应商类别:"),
                  QStringLiteral("SpeedButton2"), forms::TFrmClientSort, true);
    Exclusive(EditPartner, EditSort);
    FocusAfterLookup(EditPartner);
    NextRow();
    DateFrom = AddDate(QStringLiteral("DateFrom"),
                       get ? QStringLiteral("到限日期从:") : QStringLiteral("日期从:"));
    DateTo = AddDate(QStringLiteral("DateTo"), QStringLiteral("到"));
    Radio1 = AddRadio(QStringLiteral("Radio1"), QStringLiteral("全部"));
    Radio2 = AddRadio(QStringLiteral("Radio2"),
                      get ? QStringLiteral("仅欠收") : QStringLiteral("仅欠付"));
    Radio3 = AddRadio(QStringLiteral("Radio3"),
                      get ? QStringLiteral("仅已收") : QStringLiteral("仅已付"));
    // Checked before the toggled signals are connected below, so building the window starts no
    // query.
    Radio2->setChecked(true);
    BitBtn1 = AddButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BtLook = AddToolButton("BtLook", QStringLiteral("查看单据"), QString());
    // The document of the row, read-only; the opening balance's row is none.
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] {
        const bool get = isReceivable(side_);
        // A return without a source document stands in the list as its own row.
        DrillDownRow(*ADOQueryBill,
                     DrillRequest(get ? QStringList{forms::TFrmBillOut, forms::TFrmBillOutT}
                                      : QStringList{forms::TFrmBillIn, forms::TFrmBillInT})
                         .Skip({get ? QStringLiteral("期初欠收") : QStringLiteral("期初欠付")})
                         .Locate());
    });
    // Switching from one radio button to another emits toggled twice, once for the button going
    // off and once for the one going on. Reacting to "on" alone reads the list once for each
    // switch.
    for (QRadioButton* r : {Radio1, Radio2, Radio3})
        ConnectAction(this, r, &QRadioButton::toggled, [this](bool on) {
            if (on) RadioClick();
        });
    // The button in the condition box clicks the tool bar's find button, so both ways in take the
    // same step.
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BtFind->click(); });
    FooterFields = {QStringLiteral("TotalSum"), QStringLiteral("PaySum"),
                    QStringLiteral("NotPaySum"), QStringLiteral("BackSum")};
    if (get) FooterFields << QStringLiteral("DecSum");
}

// Sets the condition and shows it in the edits, but reads nothing. It has to be called before
// InitForm(), whose opening query then takes WhereText along; called later, the list stays as it
// is until the next query.
void TFrmOpenDocs::ForPartner(const QString& code, const QString& name) {
    WhereText = QueryCondition::equals(PartnerColumn(side_), code);
    EditPartner->setText(name);
    SetEditCode(EditPartner, code);
}

QString TFrmOpenDocs::condText() const {
    const QString partner = EditPartner->text();
    const QString category = EditSort->text();
    // Receivables: the customer, then the category; payables: one or the other.
    if (isReceivable(side_)) {
        // With customer A and category B the text is "客户:A 客户类别:B". The category alone keeps its
        // leading space.
        QString text;
        if (!partner.isEmpty()) text = QStringLiteral("客户:") + partner;
        if (!category.isEmpty()) text += QStringLiteral(" 客户类别:") + category;
        return text;
    }
    // A supplier wins over a category here, so the category is named just when the supplier edit
    // is empty.
    if (!partner.isEmpty()) return QStringLiteral("供应商:") + partner + QStringLiteral("  ");
    if (!category.isEmpty()) return QStringLiteral("供应商类别:") + category;
    return {};
}

void TFrmOpenDocs::WireConditionKeys() {
    WireFormKeys({EditPartner, EditSort});
}

void TFrmOpenDocs::InitForm() {
    TLedgerWindow::InitForm();
    HelpPage = QStringLiteral("040301.html");
    DateFrom->setDate(ledgerStartDate());
    DateTo->setDate(ledgerSysDate());
    const QString prefix =
        isReceivable(side_) ? QStringLiteral("到限日期") : QStringLiteral("日期");
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date(), prefix);
    LbCaption->setText(DateCaption);
    if (isReceivable(side_)) CondText = condText();
    // The opening list has a state of its own. Radio2 appears checked meanwhile, but RadioClick()
    // sets All, Settled or Open, so the first query or radio switch leaves the opening state and
    // nothing in this class brings it back.
    state_ = OpenState::Opening;
    RunQuery();
    EditPartner->setFocus();
}

// Turns the edits into WhereText and the captions, then leaves the state and the query to
// RadioClick(). The edits are read here and not in RunQuery(), so a partner typed afterwards has
// no effect until the next "查询".
void TFrmOpenDocs::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    WhereText = PartnerCondition(side_, EditCode(EditPartner), EditPartner->text(),
                                 EditCode(EditSort), EditSort->text());
    const QString prefix =
        isReceivable(side_) ? QStringLiteral("到限日期") : QStringLiteral("日期");
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date(), prefix);
    LbCaption->setText(DateCaption);
    CondText = condText();
    RadioClick();
}

// Also the handler of the radio buttons: it reruns the last condition with another state. Neither
// the right nor the edits are looked at again.
void TFrmOpenDocs::RadioClick() {
    state_ = Radio1->isChecked()   ? OpenState::All
             : Radio3->isChecked() ? OpenState::Settled
                                   : OpenState::Open;
    RunQuery();
}

void TFrmOpenDocs::RunQuery() {
    // The dates come straight from the pickers at each run, while side, state and condition are
    // the stored ones.
    OpenQuery(ByDocumentSelect(side_, state_, DateFrom->date(), DateTo->date(), WhereText));
}

// The concrete classes fix the side and the object name; the behaviour of both windows is in the
// shared class.
TFrmGetNot::TFrmGetNot(QWidget* parent) : TFrmOpenDocs(LedgerSide::Receivable, parent) {
    setObjectName(QStringLiteral("FrmGetNot"));
}

TFrmPayNot::TFrmPayNot(QWidget* parent) : TFrmOpenDocs(LedgerSide::Payable, parent) {
    setObjectName(QStringLiteral("FrmPayNot"));
}

// ---------------------------------------------------------------- statements

TFrmPartnerStatement::TFrmPartnerStatement(LedgerSide side, QWidget* parent)
    : TLedgerWindow(parent), side_(side), runId_(NewLedgerRun()) {
    // The run id taken in the initializer list belongs to this window object. Its statement lines
    // are written, selected and cleared by that id, which keeps two open statements from showing
    // each other's lines.
    const bool get = isReceivable(side);
    DateFrom = AddDate(QStringLiteral("DateFrom"), QStringLiteral("日期从："));
    DateTo = AddDate(QStringLiteral("DateTo"), QStringLiteral("到"));
    EditPartner = AddLookup(get ? QStringLiteral("EditClient") : QStringLiteral("EditSupplier"),
                            get ? QStringLiteral("客  户：") : QStringLiteral("供应商："),
                            QStringLiteral("SpeedButton1"),
                            get ? forms::TFrmFindClient : forms::TFrmFindSupplier);
    BtClear = AddButton(QStringLiteral("BtClear"), QStringLiteral("清理数据"));
    BitBtn1 = AddButton(QStringLiteral("BitBtn1"), QStringLiteral("查询确定"));
    BtLook =
        AddToolButton("BtLook", QStringLiteral("查看单据(&L)"), QStringLiteral("双击查看单据"));
    // The statement variant: the document read-only, without printing and
    // navigation; a refund voucher of a return stands for no document here.
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] {
        const QStringList kinds =
            isReceivable(side_)
                ? QStringList{forms::TFrmFundGet, forms::TFrmBillOut, forms::TFrmBillOutT}
                : QStringList{forms::TFrmFundPay, forms::TFrmBillIn, forms::TFrmBillInT};
        DrillDownRow(*ADOQueryBill, DrillRequest(kinds).Statement().SkipReturnRefunds(),
                     QStringLiteral("FundBillNo"));
    });
    ConnectAction(this, BtClear, &QPushButton::clicked, [this] { BtClearClick(); });
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BtFind->click(); });
    FooterFields = {QStringLiteral("GetSum"), QStringLiteral("PaySum")};
}

TFrmPartnerStatement::~TFrmPartnerStatement() = default;

void TFrmPartnerStatement::InitForm() {
    TLedgerWindow::InitForm();
    HelpPage = QStringLiteral("skmx.htm");
    // The period starts at the first of the business month. Nothing is read yet, because a
    // statement needs a partner first.
    DateFrom->setDate(ledgerMonthStart());
    DateTo->setDate(ledgerSysDate());
    DBGridEh1->OnTitleClick = nullptr;  // lines keep their order
    EditPartner->setFocus();
}

void TFrmPartnerStatement::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    // Both conditions are emptied before the partner is checked, so a refused query leaves no
    // partner named in CondText. The rows on show stay, since the method returns before anything
    // is filled.
    WhereText = {};
    CondText.clear();
    const bool get = isReceivable(side_);
    const QString refusal =
        get ? QStringLiteral("请先选择客户!") : QStringLiteral("请先选择供应商!");
    if (EditPartner->text().isEmpty()) {
        ui::ShowInfo(refusal, this);
        return;
    }
    // The statement of the partner chosen through the lookup (the code the
    // edit keeps); a name typed without it names nobody: an opening and a
    // closing line of 0.
    const QString code = EditCode(EditPartner);
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    LbCaption->setText(DateCaption);
    CondText = (get ? QStringLiteral("客户:") : QStringLiteral("供应商:")) + EditPartner->text();
    // A failed fill keeps the customer statement's lines on show; the
    // supplier statement's own "查询" leaves its grid empty.
    if (!Fill(code) && !get) ADOQueryBill->close();
}

// Computes the statement for the dates on the pickers, stores it under this window's run id and
// shows it. The caller sets the dates first. An empty code is accepted. The result tells whether
// the lines were written; a false return has already been reported to the user.
bool TFrmPartnerStatement::Fill(const QString& code) {
    db::Connection& conn = DMData().ADOConnection1();
    try {
        // The statement is an argument of the write, so it is computed completely before
        // WriteLedgerRun() starts, and a failed computation stores nothing.
        WriteLedgerRun(conn, runId_,
                       PartnerStatement(conn, side_, code, DateFrom->date(), DateTo->date()));
    } catch (const std::exception&) {
        ui::ShowInfo(QStringLiteral("统计失败,请重新统计！"), this);
        return false;
    }
    // Reached after a successful write alone, so a failure leaves the grid untouched. This call is
    // outside the try block: an error while reading goes to the caller and is not reported as a
    // failed computation.
    OpenQuery(LedgerRunSelect(runId_));
    return true;
}

void TFrmPartnerStatement::BtClearClick() {
    TMDIBaseQuery::BtClearClick();
    DateFrom->setDate(ledgerMonthStart());
    DateTo->setDate(ledgerSysDate());
    // Removes the stored lines as well as the rows' conditions. Unlike in FormClose(), an error of
    // the database is passed on here, because the user asked for this step and the window stays
    // open.
    ClearLedgerRun(DMData().ADOConnection1(), runId_);
    EditPartner->clear();
    SetEditCode(EditPartner, QString());
}

bool TFrmPartnerStatement::FormClose() {
    // The data module may already be gone when the application shuts down, so it is checked before
    // the connection is asked for. An error during the clean-up is swallowed so that it cannot
    // keep the window from closing.
    if (HasDMData()) {
        try {
            ClearLedgerRun(DMData().ADOConnection1(), runId_);
        } catch (const std::exception&) {
            // the run's lines are left for the next clean-up
        }
    }
    return TLedgerWindow::FormClose();
}

TFrmGetClientDlt::TFrmGetClientDlt(QWidget* parent)
    : TFrmPartnerStatement(LedgerSide::Receivable, parent) {
    setObjectName(QStringLiteral("FrmGetClientDlt"));
}

TFrmPaySupplierDlt::TFrmPaySupplierDlt(QWidget* parent)
    : TFrmPartnerStatement(LedgerSide::Payable, parent) {
    setObjectName(QStringLiteral("FrmPaySupplierDlt"));
}

// ---------------------------------------------------------------- summaries

TFrmPartnerSummary::TFrmPartnerSummary(LedgerSide side, QWidget* parent)
    : TLedgerWindow(parent), side_(side) {
    const bool get = isReceivable(side);
    DateFrom = AddDate(QStringLiteral("DateFrom"), QStringLiteral("日期从："));
    DateTo = AddDate(QStringLiteral("DateTo"), QStringLiteral("到"));
    EditPartner = AddLookup(get ? QStringLiteral("EditClient") : QStringLiteral("EditSupplier"),
                            get ? QStringLiteral("客  户：") : QStringLiteral(" 供应商："),
                            QStringLiteral("SpeedButton1"),
                            get ? forms::TFrmFindClient : forms::TFrmFindSupplier);
    EditSort =
        AddLookup(get ? QStringLiteral("EditClientSort") : QStringLiteral("EditSupplierSort"),
                  get ? QStringLiteral("客户类别:") : QStringLiteral("供应商类别:"),
                  QStringLiteral("SpeedButton2"), forms::TFrmClientSort, true);
    Exclusive(EditPartner, EditSort);
    NextRow();
    Rb1 = AddRadio(QStringLiteral("Rb1"), QStringLiteral("仅欠收"));
    Rb2 = AddRadio(QStringLiteral("Rb2"), QStringLiteral("全  部"));
    // Set before the filter and the signal are connected, so no refilter runs during construction.
    Rb1->setChecked(true);
    BtClear = AddButton(QStringLiteral("BtClear"), QStringLiteral("清理数据"));
    BitBtn1 = AddButton(QStringLiteral("BitBtn1"), QStringLiteral("查询确定"));
    BtLook = AddToolButton("BtLook", QStringLiteral("查看明细"), QStringLiteral("双击查看明细"));
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
    ConnectAction(this, BtClear, &QPushButton::clicked, [this] { BtClearClick(); });
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BtFind->click(); });
    // The radio buttons filter the rows read ("仅欠收": owed at the end of the
    // period); no statement runs, the footers follow the rows shown.
    ADOQueryBill->OnFilterRecord = [this](db::DataSet& rows, bool& accept) {
        // With "仅欠收" checked, just a balance of exactly 0 is hidden: of 120, 0 and -50 the first
        // and the last are shown. With "全  部" each row passes.
        accept = !Rb1->isChecked() || rows.fieldByName(QStringLiteral("Thisnotpay")).asFloat() != 0;
    };
    // Listening to Rb1 covers both buttons, as they exclude each other and each switch toggles Rb1
    // once. Before the first query there are no rows to filter, so the handler returns. The
    // footers are refreshed by hand to sum the rows still shown.
    ConnectAction(this, Rb1, &QRadioButton::toggled, [this](bool) {
        if (!ADOQueryBill->active()) return;
        ADOQueryBill->refilter();
        DBGridEh1->UpdateFooters();
    });
    FooterFields = {QStringLiteral("lastnotpay"), QStringLiteral("TotalSum"),
                    QStringLiteral("Bepay"), QStringLiteral("Thisnotpay")};
}

void TFrmPartnerSummary::InitForm() {
    TLedgerWindow::InitForm();
    HelpPage = QStringLiteral("skmx.htm");
    DateFrom->setDate(ledgerStartDate());
    DateTo->setDate(ledgerSysDate());
    EditPartner->setFocus();
}

// The menu item starts over with the full range from the start date to the business date, whatever
// the pickers showed before.
void TFrmPartnerSummary::RunMenuQuery() {
    ShowFor(ledgerStartDate(), ledgerSysDate());
}

// Shows the summary of a period for all partners. The condition used by the query is partner_, so
// emptying it is enough to drop the last restriction; the texts in the edits are left alone.
void TFrmPartnerSummary::ShowFor(const QDate& from, const QDate& to) {
    DateFrom->setDate(from);
    DateTo->setDate(to);
    DateCaption = DatesCaption(from, to);  // the label keeps what it showed
    partner_ = {};
    // If the other button was checked, this toggles Rb1 and refilters the rows still on show; the
    // query after it then replaces them.
    Rb1->setChecked(true);
    RunQuery();
}

void TFrmPartnerSummary::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    WhereText = {};
    CondText.clear();
    // Kept in a member, so a later RunQuery() repeats this condition without looking at the edits.
    // The code counts beside the text because a name typed by hand comes without one.
    partner_ = SummaryPartnerCondition(EditCode(EditPartner), EditPartner->text(),
                                       EditCode(EditSort), EditSort->text());
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    LbCaption->setText(DateCaption);
    const bool get = isReceivable(side_);
    // The printed condition names one of the two: the partner when there is one, otherwise the
    // category.
    if (!EditPartner->text().isEmpty())
        CondText = (get ? QStringLiteral("客户:") : QStringLiteral("供应商:")) +
                   EditPartner->text() + (get ? QString() : QStringLiteral("  "));
    else if (!EditSort->text().isEmpty())
        CondText =
            (get ? QStringLiteral(" 客户类别:") : QStringLiteral("供应商类别:")) + EditSort->text();
    RunQuery();
}

void TFrmPartnerSummary::RunQuery() {
    // Every partner with an amount; the radio button's filter then shows them.
    ADOQueryBill->setFiltered(true);
    OpenComputed(SummarySql(DMData().ADOConnection1().dialect(), side_, DateFrom->date(),
                            DateTo->date(), partner_, false));
}

void TFrmPartnerSummary::BtClearClick() {
    TMDIBaseQuery::BtClearClick();
    DateFrom->setDate(ledgerStartDate());
    DateTo->setDate(ledgerSysDate());
    EditPartner->clear();
    SetEditCode(EditPartner, QString());
}

// Opens the statement of the current row's partner for the period on this window's pickers. Null
// means that there was no row, no main window or no statement window. The row is read before the
// other window is shown.
TFrmPartnerStatement* TFrmPartnerSummary::BtLookClick() {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return nullptr;
    const QString code = ADOQueryBill->fieldByName(PartnerColumn(side_)).asString();
    const QString name = ADOQueryBill->fieldByName(QStringLiteral("Name")).asString();
    const QString cls = isReceivable(side_) ? forms::TFrmGetClientDlt : forms::TFrmPaySupplierDlt;
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    auto* statement = qobject_cast<TFrmPartnerStatement*>(main->ShowMDIChild(cls));
    if (!statement) return nullptr;
    // These lines stand in for the statement's own find step, which is not called: dates, text,
    // code, caption and condition are set by hand, then Fill() runs. The dates must come before
    // Fill(), which reads them from the statement's pickers.
    statement->DateFrom->setDate(DateFrom->date());
    statement->DateTo->setDate(DateTo->date());
    statement->EditPartner->setText(name);
    SetEditCode(statement->EditPartner, code);
    statement->DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    statement->LbCaption->setText(statement->DateCaption);
    statement->CondText =
        (isReceivable(side_) ? QStringLiteral("客户:") : QStringLiteral("供应商:")) + name;
    statement->Fill(code);
    // Closing the summary closes its statement.
    if (!statement->property("ledgerOwned").toBool()) {
        // The mark sits on the statement object, so further drill-downs into the same window do
        // not connect it again. A statement opened anew starts without the mark and is connected
        // once more.
        statement->setProperty("ledgerOwned", true);
        // Its whole frame, once the summary has gone (queued: when the work
        // area itself is going, the statement goes with it and nothing is left
        // to close).
        connect(this, &QObject::destroyed, statement, [statement] {
            // The statement is the context object of both the connection and the timer. If it is
            // closed before the summary, Qt drops them, and the captured pointer is not used after
            // the statement has gone.
            QTimer::singleShot(0, statement, [statement] { statement->closeForm(); });
        });
    }
    // Placed anew at each drill-down, also when it was open already: centred
    // across, a quarter of the way down the work area.
    if (QMdiSubWindow* frame = statement->mdiFrame(); frame && !frame->isMaximized()) {
        // A work area of 1200 by 800 and a frame of 980 by 560 give the position 110, 60. A frame
        // larger than the area would give negative numbers; the lower bound of 0 keeps its title
        // bar within reach. A maximized frame is left as it is.
        const QSize client = main->MdiArea->viewport()->size();
        frame->move(std::max(0, (client.width() - frame->width()) / 2),
                    std::max(0, (client.height() - frame->height()) / 4));
    }
    return statement;
}

TFrmGet::TFrmGet(QWidget* parent) : TFrmPartnerSummary(LedgerSide::Receivable, parent) {
    setObjectName(QStringLiteral("FrmGet"));
}

TFrmPay::TFrmPay(QWidget* parent) : TFrmPartnerSummary(LedgerSide::Payable, parent) {
    setObjectName(QStringLiteral("FrmPay"));
}

// ---------------------------------------------------------------- aging

TFrmPartnerAge::TFrmPartnerAge(LedgerSide side, QWidget* parent)
    : TLedgerWindow(parent), side_(side) {
    const bool get = isReceivable(side);
    EditPartner = AddLookup(get ? QStringLiteral("EditClient") : QStringLiteral("EditSupplier"),
                            get ? QStringLiteral("客  户:") : QStringLiteral("供应商:"),
                            QStringLiteral("SpeedButton1"),
                            get ? forms::TFrmFindClient : forms::TFrmFindSupplier);
    EditSort =
        AddLookup(get ? QStringLiteral("EditClientSort") : QStringLiteral("EditSupplierSort"),
                  get ? QStringLiteral("客户类别:") : QStringLiteral("供应商类别:"),
                  QStringLiteral("SpeedButton2"), forms::TFrmClientSort, true);
    Exclusive(EditPartner, EditSort);
    NextRow();
    // The salesman is not part of the exclusive pair, so it can be combined with a partner or a
    // category.
    EditOpr = AddLookup(QStringLiteral("EditOpr"), QStringLiteral("业务员："),
                        QStringLiteral("SpeedButton4"), forms::TFrmFindOperationer);
    BitBtn1 = AddButton(QStringLiteral("BitBtn1"), QStringLiteral("查询确定"));
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BtFind->click(); });
    // A double click on a partner opens its open documents.
    DBGridEh1->OnDblClick = [this](QObject*) { runAction([this] { DBGridEh1DblClick(); }); };
    FooterFields = {QStringLiteral("TotalSum"), QStringLiteral("Sum1"), QStringLiteral("Sum2"),
                    QStringLiteral("Sum3"),     QStringLiteral("Sum4"), QStringLiteral("Sum5")};
    // The display filter: the partners read that owe nothing are not shown.
    ADOQueryBill->OnFilterRecord = [](db::DataSet& rows, bool& accept) {
        // Unlike in the summary this filter has no switch: it stays on, and a partner whose total
        // is exactly 0 is not shown. Negative totals are.
        accept = rows.fieldByName(QStringLiteral("TotalSum")).asFloat() != 0;
    };
    ADOQueryBill->setFiltered(true);
}

void TFrmPartnerAge::WireConditionKeys() {
    WireFormKeys({EditPartner, EditSort});
}

void TFrmPartnerAge::InitForm() {
    TLedgerWindow::InitForm();
    HelpPage = QStringLiteral("khzlfx.htm");
    // The window reads its first list here, during its own start, which is why the menu step below
    // has nothing to do.
    openingList();
    EditPartner->setFocus();
}

void TFrmPartnerAge::RunMenuQuery() {
    // The list is read when the window opens: the menu item chosen again
    // brings the window forward with the list it shows.
}

void TFrmPartnerAge::openingList() {
    // The first 100 partners, no condition: a print names none either; the
    // full list comes from "查询".
    partner_ = {};
    operationer_.clear();
    bySalesman_ = false;
    // The limit applies to the opening list; the find step sets it to 0, and the full list is read
    // from then on.
    partnerLimit_ = kOpeningPartners;
    WhereText = {};
    CondText.clear();
    RunQuery();
}

void TFrmPartnerAge::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    WhereText = {};
    CondText.clear();
    // The salesman is the one chosen through the lookup: a text typed
    // without it names no salesman's documents.
    const bool bySalesman = !EditOpr->text().isEmpty();
    // The flag is kept apart from the code because an empty code has two meanings. With a text
    // typed by hand the flag is true and the code empty, so the list is restricted to a salesman
    // that nobody matches; with an empty edit the flag is false and there is no restriction.
    const QString opr = bySalesman ? EditCode(EditOpr) : QString();
    const bool get = isReceivable(side_);
    const QString typed = EditPartner->text();
    const QString category = EditSort->text();
    // The partner is matched by the text of the edit, against the id or the name, and not by the
    // code the lookup keeps. A chosen partner is found through its name, which the lookup puts
    // there.
    QueryCondition partner;
    if (!typed.isEmpty())
        partner = QueryCondition::equalsAny({QStringLiteral("Id"), QStringLiteral("Name")}, typed);
    // Both edits can be filled at once, since choosing through a button does not have to move the
    // focus. With partner A and category B the receivables are restricted to A alone, the payables
    // to A within B.
    if (!category.isEmpty() && (typed.isEmpty() || !get))
        partner &= CategoryCondition(QStringLiteral("SortCode"), EditCode(EditSort));
    partner_ = partner;
    operationer_ = opr;
    bySalesman_ = bySalesman;
    partnerLimit_ = 0;
    const QString label = get ? QStringLiteral("客户:") : QStringLiteral("供应商:");
    if (!typed.isEmpty()) CondText += label + typed + QStringLiteral("  ");
    if (!category.isEmpty())
        CondText += (get ? QStringLiteral("客户类别:") : QStringLiteral("供应商类别:")) + category +
                    QStringLiteral("  ");
    if (bySalesman) CondText += QStringLiteral("业务员：") + EditOpr->text();
    RunQuery();
}

// Passes on the stored conditions and not the edits, so running it again gives the list of the
// last find step. The window has no date pickers: the aging refers to the business date and the
// start date.
void TFrmPartnerAge::RunQuery() {
    AgingOptions o;
    o.sysDate = ledgerSysDate();
    o.startDate = ledgerStartDate();
    o.partner = partner_;
    o.operationer = operationer_;
    o.bySalesman = bySalesman_;
    o.partnerLimit = partnerLimit_;
    OpenComputed(AgingSql(DMData().ADOConnection1().dialect(), side_, o));
}

// Opens a new window of open documents for the current row at each double click, where the summary
// goes through ShowMDIChild(). Null means that there was no row, no main window or no form of the
// right class.
TFrmOpenDocs* TFrmPartnerAge::DBGridEh1DblClick() {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return nullptr;
    const bool get = isReceivable(side_);
    // The partner's open documents belong to the aging the user may browse:
    // no right of the by-document window is asked.
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    // A further window of the by-document class, for this partner alone.
    auto* docs =
        qobject_cast<TFrmOpenDocs*>(CreateForm(get ? forms::TFrmGetNot : forms::TFrmPayNot));
    if (!docs) return nullptr;
    // Has to precede the display of the window, whose opening query uses this condition.
    docs->ForPartner(ADOQueryBill->fieldByName(PartnerColumn(side_)).asString(),
                     ADOQueryBill->fieldByName(QStringLiteral("Name")).asString());
    // The frame becomes the owner of the window. Below, it is sized to the window plus its own
    // border: a window of 980 by 560 in a frame of 400 by 300 with contents of 392 by 270 gives
    // 988 by 590.
    QMdiSubWindow* frame = main->MdiArea->addSubWindow(docs);
    // Closing the frame deletes it together with the window inside. As each double click adds a
    // frame, they would otherwise pile up hidden in the work area.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // Placed as the main window places its work windows.
    frame->resize(docs->size() + (frame->size() - frame->contentsRect().size()));
    const QSize client = main->MdiArea->viewport()->size();
    frame->move(std::max(0, (client.width() - frame->width()) / 2),
                std::max(0, (client.height() - frame->height()) / 4));
    frame->show();
    main->MdiArea->setActiveSubWindow(frame);
    return docs;
}

TFrmGetAge::TFrmGetAge(QWidget* parent) : TFrmPartnerAge(LedgerSide::Receivable, parent) {
    setObjectName(QStringLiteral("FrmGetAge"));
}

TFrmPayAge::TFrmPayAge(QWidget* parent) : TFrmPartnerAge(LedgerSide::Payable, parent) {
    setObjectName(QStringLiteral("FrmPayAge"));
}

// ---------------------------------------------------------------- cash and bank journal

TFrmBankDlt::TFrmBankDlt(QWidget* parent) : TLedgerWindow(parent), runId_(NewLedgerRun()) {
    setObjectName(QStringLiteral("frmBankDlt"));
    DateFrom = AddDate(QStringLiteral("DateFrom"), QStringLiteral("从："));
    DateTo = AddDate(QStringLiteral("DateTo"), QStringLiteral("到"));
    EditAccount = AddLookup(QStringLiteral("EditAccount"), QStringLiteral("帐户："),
                            QStringLiteral("SpeedButton3"), forms::TFrmFindAccount);
    EditAccount->setMaxLength(20);
    // The tool bar's " 查询(&F)" is hidden: "查询确定" runs its step.
    BtClear = AddButton(QStringLiteral("BtClear"), QStringLiteral("清理数据"));
    BitBtn1 = AddButton(QStringLiteral("BitBtn1"), QStringLiteral("查询确定"));
    Caculate = AddButton(QStringLiteral("Caculate"), QStringLiteral("计算器"));
    Caculate->setToolTip(QStringLiteral("计算器"));
    BtLook = AddToolButton("BtLook", QStringLiteral("查看单据"), QStringLiteral("双击查看单据"));
    // Money documents of six kinds can stand behind a journal line. The refund vouchers of returns
    // are skipped, as in the partner statement.
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] {
        DrillDownRow(
            *ADOQueryBill,
            DrillRequest({forms::TFrmFundGet, forms::TFrmFundPay, forms::TFrmOtherFare,
                          forms::TFrmOtherInCome, forms::TFrmOtherOutCome, forms::TFrmOtherBank})
                .SkipReturnRefunds()
                .Locate(),
            QStringLiteral("FundBillNo"));
    });
    BtFind->setVisible(false);
    // A widget in a tool bar is shown through the action that wraps it, so hiding the button alone
    // is not enough: the tool bar's layout could show it again. The action of the find button is
    // therefore searched for and hidden too.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == BtFind) a->setVisible(false);
    LbCaption->setVisible(false);
    // The lookup puts the account's code (not its name) into the edit.
    if (auto* button = findChild<QToolButton*>(QStringLiteral("SpeedButton3"))) {
        // AddLookup() has connected the button to runLookup(), which would put the account's name
        // into the edit; that connection is removed before the window's own handler is added. The
        // event filter is no connection and stays, so F5 and the keypad's "+" now lead to the new
        // handler.
        button->disconnect(this);
        ConnectAction(this, button, &QToolButton::clicked, [this] { SpeedButton3Click(); });
    }
    ConnectAction(this, BtClear, &QPushButton::clicked, [this] { BtClearClick(); });
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BtFindClick(); });
    ConnectAction(this, Caculate, &QPushButton::clicked, [this] { CaculateClick(); });
    FooterFields = {QStringLiteral("GetSum"), QStringLiteral("PaySum")};
}

TFrmBankDlt::~TFrmBankDlt() = default;

void TFrmBankDlt::InitForm() {
    TLedgerWindow::InitForm();
    HelpPage = QStringLiteral("szmx.htm");
    DateFrom->setDate(ledgerMonthStart());
    DateTo->setDate(ledgerSysDate());
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    DBGridEh1->OnTitleClick = nullptr;  // lines keep their order
}

// The account's edit holds the code itself as its text, and no code is kept in its tool tip. The
// other methods of this window therefore read text() where the partner windows use EditCode().
void TFrmBankDlt::SpeedButton3Click() {
    std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmFindAccount));
    auto* lookup = dynamic_cast<TFrmFindCode*>(form.get());
    if (!lookup) return;
    form->setParent(this, form->windowFlags() | Qt::Dialog);
    // The dialog starts with the code now in the edit. If it returns the same code or none, the
    // text is not touched.
    lookup->SelectedId = EditAccount->text();
    ui::ExecModal(form.get());
    if (!lookup->SelectedId.isEmpty() && lookup->SelectedId != EditAccount->text())
        EditAccount->setText(lookup->SelectedId);
    EditAccount->setFocus();
}

void TFrmBankDlt::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    WhereText = {};
    CondText.clear();
    // The account is the code in the edit as typed (the lookup puts the code
    // there); a code without an opening row opens at 0 and still lists its
    // journal.
    const QString account = EditAccount->text();
    if (account.isEmpty()) {
        ui::ShowInfo(QStringLiteral("请先选择现金银行帐户!"), this);
        return;
    }
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    CondText = QStringLiteral("帐户：") + account + QStringLiteral("  ");
    // The result is not needed: a failure has been reported by fill() and leaves the former lines
    // on show.
    fill(account);
}

// The way in for another window, without the find step. It does not ask for the right to browse
// the journal, so the caller has to, as the balance window does. The dates are put on the pickers
// first because fill() reads them there.
bool TFrmBankDlt::ShowAccount(const QString& account, const QDate& from, const QDate& to) {
    DateFrom->setDate(from);
    DateTo->setDate(to);
    DateCaption = DatesCaption(from, to);
    EditAccount->setText(account);
    return fill(account);
}

// Works like the partner statement's Fill(): the journal is computed, stored under the run id and
// selected back. Computing comes before writing, and the grid changes after a successful write
// alone.
bool TFrmBankDlt::fill(const QString& account) {
    db::Connection& conn = DMData().ADOConnection1();
    try {
        WriteLedgerRun(conn, runId_,
                       AccountJournal(conn, account, DateFrom->date(), DateTo->date()));
    } catch (const std::exception&) {
        ui::ShowInfo(QStringLiteral("统计失败,请重新统计！"), this);
        return false;
    }
    OpenQuery(LedgerRunSelect(runId_));
    return true;
}

void TFrmBankDlt::BtClearClick() {
    TMDIBaseQuery::BtClearClick();
    DateFrom->setDate(ledgerMonthStart());
    DateTo->setDate(ledgerSysDate());
    ClearLedgerRun(DMData().ADOConnection1(), runId_);
    // Clearing the text is enough here, since it is the code.
    EditAccount->clear();
}

bool TFrmBankDlt::FormClose() {
    // The same rule as for the partner statement: no data module, no clean-up, and an error in it
    // does not hold up the closing.
    if (HasDMData()) {
        try {
            ClearLedgerRun(DMData().ADOConnection1(), runId_);
        } catch (const std::exception&) {
            // the run's lines are left for the next clean-up
        }
    }
    return TLedgerWindow::FormClose();
}

// ---------------------------------------------------------------- balances

TFrmOtherAccount::TFrmOtherAccount(QWidget* parent) : TLedgerWindow(parent) {
    setObjectName(QStringLiteral("FrmOtherAccount"));
    DateFrom = AddDate(QStringLiteral("DateFrom"), QStringLiteral("日期从："));
    DateTo = AddDate(QStringLiteral("DateTo"), QStringLiteral("到"));
    BtAdjust = AddButton(QStringLiteral("BtAdjust"), QStringLiteral("余额调整"));
    Button1 = AddButton(QStringLiteral("Button1"), QStringLiteral("修复数据"));
    Button1->setVisible(false);
    BtLook = AddToolButton("BtLook", QStringLiteral("查日记帐"), QStringLiteral("双击查看日记帐"));
    LbCaption->setVisible(false);
    ConnectAction(this, BtAdjust, &QPushButton::clicked, [this] { BtAdjustClick(); });
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
    FooterFields = {QStringLiteral("FirstSum"), QStringLiteral("GetSum"), QStringLiteral("PaySum"),
                    QStringLiteral("LastSum")};
}

void TFrmOtherAccount::InitForm() {
    TLedgerWindow::InitForm();
    HelpPage = QStringLiteral("szmx.htm");
    DateFrom->setDate(ledgerMonthStart());
    DateTo->setDate(ledgerSysDate());
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
}

// The balances come from a stored step and not from a condition, so WhereText plays no part. The
// caption is rebuilt from the pickers at each run, which keeps it in line with the dates the
// figures were read for.
void TFrmOtherAccount::RunQuery() {
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    ADOQueryBill->close();
    ADOQueryBill->setPageSize(0);
    ADOQueryBill->setRowKey({});
    // Fills the query directly and not through OpenQuery(), hence the closing and the reset before
    // it and the footer update after it.
    schema::StkGetPayTotal(*ADOQueryBill, DateFrom->date(), DateTo->date(), QString());
    DBGridEh1->UpdateFooters();
}

void TFrmOtherAccount::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    WhereText = {};
    CondText.clear();
    // No list step of its own: the balances are read when the window opens
    // and after each adjustment, then with the dates on the pickers.
}

void TFrmOtherAccount::BtAdjustClick() {
    // The current row's account and its balance at the end of the period
    // shown, as the balance now and the proposed new one; over an empty list
    // none (the dialog then refuses to adjust). The dialog moves the account
    // from the balance it holds when it saves.
    const bool row = ADOQueryBill->active() && !ADOQueryBill->isEmpty();
    const QString account =
        row ? ADOQueryBill->fieldByName(QStringLiteral("AccountNo")).asString() : QString();
    const double last = row ? ADOQueryBill->fieldByName(QStringLiteral("LastSum")).asFloat() : 0.0;
    std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmQryAccountEdit));
    if (auto* dialog = qobject_cast<funds::TFrmQryAccountEdit*>(form.get())) {
        form->setParent(this, form->windowFlags() | Qt::Dialog);
        dialog->EditAccount->setText(account);
        // The balance with all its decimals: a balance shown shortened could
        // not be adjusted to its shortened figure.
        const QString text = row ? QString::number(last, 'g', 15) : QString();
        // Fifteen significant digits keep the decimals and still hide binary rounding: 1234567.891
        // stays "1234567.891", where the default of six digits would give "1.23457e+06". Without a
        // row both edits are empty, not 0.
        dialog->EditSum->setText(text);
        dialog->EditNewSum->setText(text);
        ui::ExecModal(dialog);
    }
    // The dialog is destroyed before the balances are read again. The reading follows in each
    // case, also after a cancelled dialog, so the list shows what is stored now.
    form.reset();
    RunQuery();
}

// Leads from a balance to the journal of its account. Null means that there was no row, no right,
// no main window or no journal window.
TFrmBankDlt* TFrmOtherAccount::BtLookClick() {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return nullptr;
    // The right asked for is the journal's and not this window's, because ShowAccount() fills the
    // journal without a check of its own.
    if (!CheckRight(QStringLiteral("frmBankDlt"), QStringLiteral("RBrow"), true)) return nullptr;
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    auto* journal = qobject_cast<TFrmBankDlt*>(main->ShowMDIChild(forms::TFrmBankDlt));
    if (!journal) return nullptr;
    // Always the business month, whatever dates this window shows.
    journal->ShowAccount(ADOQueryBill->fieldByName(QStringLiteral("AccountNo")).asString(),
                         ledgerMonthStart(), ledgerSysDate());
    return journal;
}

// ---------------------------------------------------------------- registration

void RegisterFinQueryForms() {
    // Ties each class name to a function that creates the window. CreateForm() and ShowMDIChild()
    // are given these names, so the registration has to run before the first lookup or drill-down.
    // The windows are created without a parent, and whoever calls CreateForm() takes them over: a
    // unique_ptr for the dialogs here, the frame for the open documents.
    RegisterForm(forms::TFrmGetNot, [] { return new TFrmGetNot; });
    RegisterForm(forms::TFrmPayNot, [] { return new TFrmPayNot; });
    RegisterForm(forms::TFrmGet, [] { return new TFrmGet; });
    RegisterForm(forms::TFrmPay, [] { return new TFrmPay; });
    RegisterForm(forms::TFrmGetClientDlt, [] { return new TFrmGetClientDlt; });
    RegisterForm(forms::TFrmPaySupplierDlt, [] { return new TFrmPaySupplierDlt; });
    RegisterForm(forms::TFrmGetAge, [] { return new TFrmGetAge; });
    RegisterForm(forms::TFrmPayAge, [] { return new TFrmPayAge; });
    RegisterForm(forms::TFrmBankDlt, [] { return new TFrmBankDlt; });
    RegisterForm(forms::TFrmOtherAccount, [] { return new TFrmOtherAccount; });
    RegisterForm(forms::TFrmGetCondDlt, [] { return new TFrmGetCondDlt; });
    RegisterForm(forms::TFrmPayCondDlt, [] { return new TFrmPayCondDlt; });
    RegisterForm(forms::TFrmBankCond, [] { return new TFrmBankCond; });
    RegisterForm(forms::TFrmGetDlt, [] { return new TFrmGetDlt; });
    RegisterForm(forms::TFrmPayDlt, [] { return new TFrmPayDlt; });
    RegisterForm(forms::TFrmOtherBankDlt, [] { return new TFrmOtherBankDlt; });
    RegisterForm(forms::TFrmClientAcctCond, [] { return new TFrmClientAcctCond; });
    RegisterForm(forms::TFrmClientAcct, [] { return new TFrmClientAcct; });
    RegisterForm(forms::TFrmInBillCondDlt, [] { return new TFrmInBillCondDlt; });
    RegisterForm(forms::TFrmSupplierAcct, [] { return new TFrmSupplierAcct; });
}

}  // namespace erp::finq
