/*
 * Runs the entry window shared by three vouchers that put a header over income or expense lines.
 * The kind given at construction picks the labels, tab order and report through FundItemNames.
 * InitForm must run before a save, because it creates the posting that ValidateBill fills from the
 * controls and the grid. ShowBill goes the other way, from the stored master row to the controls.
 * Keys typed in the header pass through eventFilter to headerKey, which moves the focus or opens a
 * lookup.
 */
#include "funds/FundItemsForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/BillHeaderGrid.h"
#include "frame/FormHelpers.h"
#include "frame/FundWindowParts.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "funds/core/FundRuntime.h"
#include "funds/core/FundStatements.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "zdlib/DBGrid.h"
#include "zdlib/uZdDBGrid.h"

namespace erp::funds {

// kind_ has to be set before buildHeader, which reads it for the labels and the tab order. The
// posting stays null until InitForm.
TFundItemForm::TFundItemForm(FundItemKind kind, QWidget* parent)
    : TFrmBaseOther(parent), kind_(kind) {
    ItemKind = FundItemNames::Of(kind).itemKind;
    buildHeader();
}

TFundItemForm::~TFundItemForm() = default;

void TFundItemForm::buildHeader() {
    const FundItemNames& n = FundItemNames::Of(kind_);
    auto* grid = new QGridLayout(Panel2);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    DateTime = FundDateEdit(Panel2);
    EditClient = NewLookupEdit(Panel2, "EditClient", QStringLiteral("Client"));
    EditClerk = NewLookupEdit(Panel2, "EditClerk", QStringLiteral("Operationer"));
    EditFareSum = FundEdit(Panel2, QStringLiteral("EditFareSum"), 100);
    MakeAmountEdit(EditFareSum);
    EditOriginal = FundEdit(Panel2, QStringLiteral("EditOriginal"), 100);
    EditOriginal->setMaxLength(15);
    EditAccount = FundEdit(Panel2, QStringLiteral("EditAccount"), 90);
    EditAccount->setToolTip(LookupHint());
    EditRemarks = FundEdit(Panel2, QStringLiteral("EditRemarks"), 200);
    EditDept = FundEdit(Panel2, QStringLiteral("EditDept"), 90);
    SpeedButton1 = LookupButton(Panel2, "SpeedButton1");
    SpeedButton2 = LookupButton(Panel2, "SpeedButton2");
    SpeedButton3 = LookupButton(Panel2, "SpeedButton3");
    SpeedButton4 = LookupButton(Panel2, "SpeedButton4");

    grid->addWidget(NamedLabel(Panel2, "Label1", QStringLiteral("往来单位:")), 0, 0);
    grid->addLayout(EditWithButton(EditClient, SpeedButton1), 0, 1);
    grid->addWidget(NamedLabel(Panel2, "Label2", n.totalLabel), 0, 2);
    grid->addWidget(EditFareSum, 0, 3);
    grid->addWidget(NamedLabel(Panel2, "Label3", QStringLiteral("票号:")), 0, 4);
    grid->addWidget(EditOriginal, 0, 5);
    grid->addWidget(NamedLabel(Panel2, "Label10", QStringLiteral("日期:")), 0, 6);
    grid->addWidget(DateTime, 0, 7);
    grid->addWidget(NamedLabel(Panel2, "Label4", n.accountLabel), 1, 0);
    grid->addLayout(EditWithButton(EditAccount, SpeedButton2), 1, 1);
    grid->addWidget(NamedLabel(Panel2, "Label6", QStringLiteral("经办人:")), 1, 2);
    grid->addLayout(EditWithButton(EditClerk, SpeedButton3), 1, 3);
    grid->addWidget(NamedLabel(Panel2, "Label7", QStringLiteral("部门:")), 1, 4);
    grid->addLayout(EditWithButton(EditDept, SpeedButton4), 1, 5);
    grid->addWidget(NamedLabel(Panel2, "Label11", QStringLiteral("备注:")), 2, 0);
    grid->addWidget(EditRemarks, 2, 1, 1, 5);
    // ChkCalcu stays null for a kind without this option, so every use of it has to test the
    // pointer first.
    if (n.noCalcu) {
        ChkCalcu = new QCheckBox(QStringLiteral("非经营核算项目"), Panel2);
        ChkCalcu->setObjectName(QStringLiteral("ChkCalcu"));
        grid->addWidget(ChkCalcu, 2, 6, 1, 2);
    }
    // The odd columns hold the edits and the even ones their labels, so only the edits widen with
    // the window.
    for (int c : {1, 3, 5, 7}) grid->setColumnStretch(c, 1);

    // Tab order: partner, total, ticket, account, clerk, remarks, department
    // (the other expense puts the department before the remarks).
    QList<QWidget*> order{EditClient, EditFareSum, EditOriginal, EditAccount, EditClerk};
    if (kind_ == FundItemKind::Outcome)
        order << EditDept << EditRemarks;
    else
        order << EditRemarks << EditDept;
    if (ChkCalcu) order << ChkCalcu;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // The date is filtered separately because it is not part of the tab chain built above. Without
    // the filter a control's keys would not reach headerKey.
    for (QWidget* w : order) w->installEventFilter(this);
    DateTime->installEventFilter(this);
    // The account and the clerk open their lookups on either "+" and on F5.
    PlusOpensLookup({EditAccount, EditClerk});

    ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    ConnectAction(this, SpeedButton3, &QToolButton::clicked, [this] { SpeedButton3Click(); });
    ConnectAction(this, SpeedButton4, &QToolButton::clicked, [this] { SpeedButton4Click(); });
    // editingFinished comes from Enter or from losing the focus. Setting the text in code, as
    // ShowBill and the lookup do, does not raise it by itself.
    ConnectAction(this, EditAccount, &QLineEdit::editingFinished,
                  [this] { ClearUnknownAccount(EditAccount); });
}

// Sets the browse range before the base initialises and makes the posting after it. The posting
// takes *ExportStock, so that object must exist by then.
void TFundItemForm::InitForm() {
    const QDate d = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    const QDate from(d.year(), d.month(), 1);
    BrowseCondition = FundMonthBrowseCondition();
    // The range is the whole month of the business date. For 15 February 2024 it starts on 1
    // February, and one month on less one day gives 29 February.
    BrowseParams = {{QStringLiteral("DateFrom"), DateText(from)},
                    {QStringLiteral("DateTo"), DateText(from.addMonths(1).addDays(-1))}};
    const FundItemNames& n = FundItemNames::Of(kind_);
    db::Connection& conn = DMData().ADOConnection1();
    for (TMyEdit* e : {EditClient, EditClerk}) e->SetAConnection(&conn);
    TFrmBaseOther::InitForm();
    posting_ =
        std::make_unique<FundItemPosting>(conn, *ExportStock, kind_, FundSettingsFromRuntime());
    // The base works on the same object that posting_ owns, so replacing posting_ later would need
    // another HoldPosting call.
    HoldPosting(*posting_);
    DateTime->setDate(Rt().SysDate);
    ReportFile = n.reportClass + QStringLiteral(".rmf");
    ReportClass = n.reportClass;
    ItemKind = n.itemKind;
}

// Partner and clerk are emptied through ShowRow because each carries a code and a name.
// ValidateBill reads both, so a code left behind would be saved with the next voucher.
void TFundItemForm::clearHeader() {
    DateTime->setDate(Rt().SysDate);
    for (QLineEdit* e : {EditFareSum, EditOriginal, EditAccount, EditRemarks, EditDept}) e->clear();
    EditClient->ShowRow(QString(), QString());
    EditClerk->ShowRow(QString(), QString());
    if (ChkCalcu) ChkCalcu->setChecked(false);
}

void TFundItemForm::EnterBrowseState() {
    TFrmBaseOther::EnterBrowseState();
    clearHeader();
}

void TFundItemForm::BtAddClick() {
    TFrmBaseOther::BtAddClick();
    // The base call may end in another state than Add. The header is then left alone, so a voucher
    // on screen keeps its values.
    if (EditState != Add) return;
    clearHeader();
    EditFareSum->setFocus();
}

void TFundItemForm::BtEditClick() {
    TFrmBaseOther::BtEditClick();
    if (EditState == Modify) EditFareSum->setFocus();
}

void TFundItemForm::BtSaveClick() {
    TFrmBaseOther::BtSaveClick();
    // Being back in Browse is taken as the sign that the save went through. The print queries are
    // then set for the number now in EditNo.
    if (EditState == Browse) BuildPrintSql();
}

void TFundItemForm::BtFindClick() {
    TFrmBaseOther::BtFindClick();
    BuildPrintSql();
}

// Copies the controls and the grid into the posting and returns the answer to its date question.
// Nothing is written here. An empty total is first shown and read as 0.
bool TFundItemForm::ValidateBill() {
    if (EditFareSum->text().trimmed().isEmpty()) EditFareSum->setText(QStringLiteral("0"));
    // The settings are taken again for each save, since the runtime values may have changed after
    // InitForm.
    posting_->settings() = FundSettingsFromRuntime();
    FundItemHeader& h = posting_->Header;
    // Starting from a fresh header keeps values of an earlier save out of this one. It also
    // matters for the total, which is assigned only when its text parses.
    h = FundItemHeader{};
    h.Dates = DateTime->date();
    // Hint holds the partner's code and the text its name, the same pair that ShowRow sets.
    h.PartnerId = EditClient->Hint().trimmed();
    h.PartnerName = EditClient->text().trimmed();
    double total = 0;
    if (ParseFundAmount(EditFareSum->text(), &total)) h.Total = total;
    h.AccountNo = EditAccount->text().trimmed();
    h.OriginalNo = EditOriginal->text();
    h.ClerkId = EditClerk->Hint().trimmed();
    h.ClerkName = EditClerk->text().trimmed();
    h.Department = EditDept->text().trimmed();
    h.Remarks = EditRemarks->text();
    h.NoCalcu = ChkCalcu && ChkCalcu->isChecked();
    posting_->Lines.clear();
    for (const FundRow& r : LineValues())
        posting_->Lines << FundItemLine{r.text(QStringLiteral("FareId")),
                                        r.value(QStringLiteral("Brief")).toString(),
                                        r.number(QStringLiteral("ItemSum"))};
    // A later date is the clerk's to accept; the posting's checks run with the save.
    return ConfirmVoucherSave(this, posting_->DateQuestion());
}

// The refusal names its field by the control's object name. A field other than these two leaves
// the focus where it is.
void TFundItemForm::FocusRefused() {
    const QString& field = posting_->Refused().field;
    if (field == QLatin1String("EditFareSum"))
        EditFareSum->setFocus();
    else if (field == QLatin1String("EditAccount"))
        EditAccount->setFocus();
}

// Fills the header from the current master row. With the query closed or empty it returns at once
// and the controls keep what they show.
void TFundItemForm::ShowBill() {
    db::SqlQuery& m = *AdoqBillMast;
    if (!m.active() || m.isEmpty()) return;
    auto text = [&](const char* f) {
        return m.fieldByName(QString::fromLatin1(f)).asString().trimmed();
    };
    DateTime->setDate(DateFromText(text("Dates")));
    QString code, name;
    const QString partner = text("Client");
    // A code that is not found is shown as its own name, so it stays in the edit and is saved
    // again unchanged. Lookup fills name before the conditional reads it.
    EditClient->ShowRow(
        partner, !partner.isEmpty() && EditClient->Lookup(partner, &code, &name) ? name : partner);
    const QString clerk = text("Clerk");
    EditClerk->ShowRow(clerk,
                       !clerk.isEmpty() && EditClerk->Lookup(clerk, &code, &name) ? name : clerk);
    EditFareSum->setText(StoredAmountText(m.fieldByName(QStringLiteral("FareSum")).asFloat()));
    EditOriginal->setText(m.fieldByName(QStringLiteral("OriginalNo")).asString());
    EditAccount->setText(text("AccountNo"));
    EditRemarks->setText(m.fieldByName(QStringLiteral("Remarks")).asString());
    EditDept->setText(text("Department"));
    if (ChkCalcu) {
        // The column is looked for rather than required, so a result without NoCalcu, or with 0 in
        // it, unchecks the box.
        db::Field* f = m.findField(QStringLiteral("NoCalcu"));
        ChkCalcu->setChecked(f && f->asInteger() != 0);
    }
    CurrentBillNo = text("FundBillNo");
    EditNo->setText(CurrentBillNo);
    ShowFundReviewMark(Lbcheck, text("CheckStr") == FundReviewedMark());
}

// Prepares the master and line queries for the number in EditNo but does not open them. Both are
// closed before their SQL changes.
void TFundItemForm::BuildPrintSql() {
    const FundItemNames& n = FundItemNames::Of(kind_);
    ReportFile = n.reportClass + QStringLiteral(".rmf");
    ReportClass = n.reportClass;
    ADOqPrint->close();
    ADOqPrint->setSql(FundItemPrintSql(n));
    ADOqPrint->setParam(QStringLiteral("Number"), EditNo->text().trimmed());
    ADOqPrintDlt->close();
    ADOqPrintDlt->setSql(FundItemPrintLinesSql(n));
    ADOqPrintDlt->setParam(QStringLiteral("Number"), EditNo->text().trimmed());
}

void TFundItemForm::SpeedButton1Click() {
    LookupFundRow(this, forms::TFrmFindCliSup, EditClient);
}

void TFundItemForm::SpeedButton3Click() {
    LookupFundRow(this, forms::TFrmFindOperationer, EditClerk);
}

void TFundItemForm::SpeedButton2Click() {
    // Accounts and departments are plain edits that keep just the id, so no name is asked for. The
    // focus returns to the edit whether or not a row was picked.
    QString id;
    if (RunFundLookup(this, forms::TFrmFindAccount, EditAccount, &id, nullptr))
        EditAccount->setText(id);
    EditAccount->setFocus();
}

void TFundItemForm::SpeedButton4Click() {
    QString id;
    if (RunFundLookup(this, forms::TFrmFindDepartment, EditDept, &id, nullptr))
        EditDept->setText(id);
    EditDept->setFocus();
}

// Returns true when the key is used up here. False lets it go on to the base filter, so a "+" in
// the remarks can still be typed.
bool TFundItemForm::headerKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // "+" and F5 open the lookups of the account and the clerk; the partner
    // and the department open theirs from the buttons.
    if (key == Qt::Key_Plus || key == Qt::Key_F5) {
        if (w == EditAccount)
            SpeedButton2Click();
        else if (w == EditClerk)
            SpeedButton3Click();
        else
            return false;
        return true;
    }
    // The date, the partner (not on the other expense), the total and the
    // ticket number: Enter or Down next, Up previous, Esc closes.
    const bool moving = w == DateTime || w == EditFareSum || w == EditOriginal ||
                        (w == EditClient && kind_ != FundItemKind::Outcome);
    if (moving) return MoveOnHeaderKey(key);
    if (enter && w == EditClerk) {
        ResolveTypedLookup(EditClerk, [this] { SpeedButton3Click(); });
        // The focus moves on whatever the lookup gave, so an unresolved clerk does not hold the
        // user in the field.
        focusNextChild();
        return true;
    }
    if (enter && w == EditRemarks) {
        // Enter goes straight to the first grid column while the lines are open. Where the
        // department follows the remarks in the tab order, Enter therefore passes over it and Tab
        // still reaches it.
        if (ADOqBillDlt->active()) {
            LineGrid->setFocus();
            LineGrid->SetSelectedIndex(0);
        } else {
            focusNextChild();
        }
        return true;
    }
    if (w == EditDept && (enter || key == Qt::Key_Down)) {
        focusNextChild();
        return true;
    }
    return false;
}

// A true result stops the event, so the control never sees a key that headerKey has handled.
bool TFundItemForm::eventFilter(QObject* watched, QEvent* event) {
    if (FundHeaderKeyPress(*this, watched, event,
                           [this](QWidget* w, int key) { return headerKey(w, key); }))
        return true;
    return TFrmBaseOther::eventFilter(watched, event);
}

TFrmOtherFare::TFrmOtherFare(QWidget* parent) : TFundItemForm(FundItemKind::Fare, parent) {
    setObjectName(QStringLiteral("frmOtherFare"));
    setWindowTitle(QStringLiteral("费用单"));
}

TFrmOtherInCome::TFrmOtherInCome(QWidget* parent) : TFundItemForm(FundItemKind::Income, parent) {
    // The object name is spelled differently from the class name, so a search by name has to use
    // this spelling.
    setObjectName(QStringLiteral("frmOtherIncome"));
    setWindowTitle(QStringLiteral("其他收入"));
}

TFrmOtherOutCome::TFrmOtherOutCome(QWidget* parent) : TFundItemForm(FundItemKind::Outcome, parent) {
    setObjectName(QStringLiteral("frmOtherOutcome"));
    setWindowTitle(QStringLiteral("其他支出"));
}

}  // namespace erp::funds
