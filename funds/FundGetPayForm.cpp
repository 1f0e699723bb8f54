/*
 * Runs the voucher window that settles goods documents, one class serving supplier payments and
 * customer receipts according to side_. The header holds party, type, amount and account, while
 * the settlement rows live in a work table that WorkRows reads out and replaceWorkRows rewrites.
 * On a save, ValidateBill copies both into posting_, and FocusRefused turns its refusal into a
 * focused edit. InitForm creates posting_, so it has to run before a voucher is shown or edited.
 * The type index steers much of the window: 1 settles no documents, 2 takes no account.
 */
#include "funds/FundGetPayForm.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

#include "frame/Abort.h"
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
#include "frame/uMDIBaseBill.h"
#include "funds/FrmSelectBill.h"
#include "funds/core/FundRuntime.h"
#include "funds/core/FundStatements.h"
#include "funds/uFundGet.h"
#include "funds/uFundPay.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGrid.h"
#include "zdlib/uZdDBGrid.h"

namespace erp::funds {

namespace {

// Field names are compared without regard to case, so a column or refusal spelled "thispay" still
// matches "ThisPay".
bool fgpSame(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QLabel* fgpLabel(QWidget* parent, const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

// Only widgets and connections are set up here. posting_ is still null until InitForm, so nothing
// called from this constructor may use it.
TFundGetPayForm::TFundGetPayForm(FundSide side, QWidget* parent)
    : TMDIBaseFund(parent), side_(side) {
    buildHeader();
    const bool pay = isPay();
    LbTotal->setText(pay ? QStringLiteral("应付金额:") : QStringLiteral("总金额:"));
    LbBepay->setText(pay ? QStringLiteral("已付金额:") : QStringLiteral("已收金额:"));
    LbNotPay->setText(pay ? QStringLiteral("未付金额:") : QStringLiteral("未收金额:"));
    LbThisPay->setText(pay ? QStringLiteral("本次付款:") : QStringLiteral("本次收款:"));
    BtSelectBill->setText(pay ? QStringLiteral("选择未付款进货单(&X)")
                              : QStringLiteral("选择未收款销售单(&X)"));
    BtSelectBill->setToolTip(pay ? QStringLiteral("选择需要付款的进货单,快捷键[Alt+X]")
                                 : QStringLiteral("选择需要付款的销售单据,快捷键[Alt+X]"));
    BtPay->setText(QStringLiteral("自动分配(&Z)"));
    BtPay->setToolTip(QStringLiteral("所选单据付全款,快捷键[Alt+Z]"));
    BtLook->setText(pay ? QStringLiteral("查看进货单(&L)") : QStringLiteral("查看销售单(&L)"));
    ConnectAction(this, BtSelectBill, &QToolButton::clicked, [this] { BtSelectBillClick(); });
    ConnectAction(this, BtPay, &QToolButton::clicked, [this] { BtPayClick(); });
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
}

// Defined here because this is where FundGetPayPosting is a complete type, which the unique_ptr in
// posting_ needs in order to delete it.
TFundGetPayForm::~TFundGetPayForm() = default;

// Lays the header out as label and edit pairs over eight columns and three rows. The side changes
// captions and the party edit's object name, while the member pointers stay the same, so the other
// methods need no second set of widgets.
void TFundGetPayForm::buildHeader() {
    const bool pay = isPay();
    auto* grid = new QGridLayout(Panel2);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    EditPartner =
        NewLookupEdit(Panel2, pay ? QStringLiteral("EditSupplier") : QStringLiteral("EditClient"),
                      QStringLiteral("Client"));
    EditClerk = NewLookupEdit(Panel2, QStringLiteral("EditClerk"), QStringLiteral("Operationer"));
    SpeedButton1 = LookupButton(Panel2, QStringLiteral("SpeedButton1"));
    SpeedButton2 = LookupButton(Panel2, QStringLiteral("SpeedButton2"));
    SpeedButton3 = LookupButton(Panel2, QStringLiteral("SpeedButton3"));
    SpeedButton4 = LookupButton(Panel2, QStringLiteral("SpeedButton4"));
    ComboBoxType = new QComboBox(Panel2);
    ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
    // The order of typeNames is a contract: the class tests the index, with 1 as the prepayment
    // and 2 as the transfer, and ShowBill turns the stored text back into that index. Reordering
    // the names would change which edits are locked and whether rows are saved.
    ComboBoxType->addItems(FundSideNames::Of(side_).typeNames);
    EditPay = FundEdit(Panel2, QStringLiteral("EditPay"), 100);
    MakeAmountEdit(EditPay);
    EditAccount = FundEdit(Panel2, QStringLiteral("EditAccount"), 90);
    EditAccount->setToolTip(LookupHint());
    EditOriginal = FundEdit(Panel2, QStringLiteral("EditOriginal"), 100);
    EditOriginal->setMaxLength(15);
    EditDept = FundEdit(Panel2, QStringLiteral("EditDept"), 90);
    EditDept->setToolTip(LookupHint());
    EditRemarks = FundEdit(Panel2, QStringLiteral("EditRemarks"), 200);
    DateTime = FundDateEdit(Panel2);
    Label16 = fgpLabel(Panel2, QStringLiteral("Label16"), QString());
    Label16->setStyleSheet(QStringLiteral("color: blue;"));

    int r = 0;
    grid->addWidget(fgpLabel(Panel2, QStringLiteral("LbPartner"),
                             pay ? QStringLiteral("供 应 商:") : QStringLiteral("客    户:")),
                    r, 0);
    grid->addLayout(EditWithButton(EditPartner, SpeedButton1), r, 1);
    grid->addWidget(fgpLabel(Panel2, QStringLiteral("LbType"),
                             pay ? QStringLiteral("付款类型:") : QStringLiteral("收款类型:")),
                    r, 2);
    grid->addWidget(ComboBoxType, r, 3);
    grid->addWidget(fgpLabel(Panel2, QStringLiteral("LbPay"),
                             pay ? QStringLiteral("付款金额:") : QStringLiteral("收款金额:")),
                    r, 4);
    grid->addWidget(EditPay, r, 5);
    grid->addWidget(fgpLabel(Panel2, QStringLiteral("LbDate"), QStringLiteral("日    期:")), r, 6);
    grid->addWidget(DateTime, r, 7);
    ++r;
    grid->addWidget(fgpLabel(Panel2, QStringLiteral("LbAccount"),
                             pay ? QStringLiteral("付款帐号:") : QStringLiteral("收款帐号:")),
                    r, 0);
    grid->addLayout(EditWithButton(EditAccount, SpeedButton3), r, 1);
    grid->addWidget(fgpLabel(Panel2, QStringLiteral("LbOriginal"), QStringLiteral("票    号:")), r,
                    2);
    grid->addWidget(EditOriginal, r, 3);
    grid->addWidget(fgpLabel(Panel2, QStringLiteral("LbClerk"), QStringLiteral("经 办 人:")), r, 4);
    grid->addLayout(EditWithButton(EditClerk, SpeedButton4), r, 5);
    grid->addWidget(fgpLabel(Panel2, QStringLiteral("LbDept"), QStringLiteral("部    门:")), r, 6);
    grid->addLayout(EditWithButton(EditDept, SpeedButton2), r, 7);
    ++r;
    grid->addWidget(fgpLabel(Panel2, QStringLiteral("LbRemarks"), QStringLiteral("备    注:")), r,
                    0);
    grid->addWidget(EditRemarks, r, 1, 1, 5);
    grid->addWidget(Label16, r, 6, 1, 2);
    // Labels sit in the even columns and keep their width; the odd columns with the edits share
    // the extra space.
    for (int c : {1, 3, 5, 7}) grid->setColumnStretch(c, 1);

    // The filter leads key presses to headerKey. A new header edit left out of this list gets none
    // of the Enter, F5, plus and Esc handling.
    for (QWidget* w :
         std::initializer_list<QWidget*>{EditPartner, ComboBoxType, EditPay, EditAccount,
                                         EditOriginal, EditClerk, EditDept, EditRemarks, DateTime})
        w->installEventFilter(this);
    // headerKey moves with focusNextChild and focusPreviousChild, so this chain is also the path
    // that Enter takes: party, type, amount, date, account, original number, clerk, department,
    // remarks.
    setTabOrder(EditPartner, ComboBoxType);
    setTabOrder(ComboBoxType, EditPay);
    setTabOrder(EditPay, DateTime);
    setTabOrder(DateTime, EditAccount);
    setTabOrder(EditAccount, EditOriginal);
    setTabOrder(EditOriginal, EditClerk);
    setTabOrder(EditClerk, EditDept);
    setTabOrder(EditDept, EditRemarks);

    ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    ConnectAction(this, SpeedButton3, &QToolButton::clicked, [this] { SpeedButton3Click(); });
    ConnectAction(this, SpeedButton4, &QToolButton::clicked, [this] { SpeedButton4Click(); });
    // QComboBox emits activated only for a choice by the user. The setCurrentIndex calls in
    // clearHeader and ShowBill therefore do not run ComboBoxTypeChange and cannot empty the
    // settlement rows by accident.
    ConnectAction(this, ComboBoxType, &QComboBox::activated, [this] { ComboBoxTypeChange(); });
    // The code held on entering is kept so that partnerChosen can tell a real change of party from
    // a mere pass through the edit.
    EditPartner->OnEnter = [this](TMyEdit*) { notedPartner_ = partnerCode(); };
    EditPartner->OnExit = [this](TMyEdit*) { runAction([this] { EditPartnerExit(); }); };
    ConnectAction(this, EditAccount, &QLineEdit::editingFinished, [this] { EditAccountExit(); });
}

void TFundGetPayForm::InitForm() {
    // The vouchers "前单" and "后单" move through: those of the business month.
    const QDate d = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    // The range runs from the first to the last day of the month: 15 February of a leap year gives
    // 1 and 29 February. Adding a month to the first and stepping back a day avoids a table of
    // month lengths.
    const QDate from(d.year(), d.month(), 1);
    BrowseCondition = FundMonthBrowseCondition();
    BrowseParams = {{QStringLiteral("DateFrom"), DateText(from)},
                    {QStringLiteral("DateTo"), DateText(from.addMonths(1).addDays(-1))}};
    HelpPage = isPay() ? QStringLiteral("jhfkd.htm") : QStringLiteral("xsskd.htm");
    db::Connection& conn = DMData().ADOConnection1();
    for (TMyEdit* e : {EditPartner, EditClerk}) e->SetAConnection(&conn);
    TMDIBaseFund::InitForm();
    // One posting object serves the window for its whole life, and HoldPosting receives it by
    // reference, so it must not be replaced afterwards. fillPosting renews its settings and
    // contents for each save.
    posting_ =
        std::make_unique<FundGetPayPosting>(conn, *ExportStock, side_, FundSettingsFromRuntime());
    HoldPosting(*posting_);
    DateTime->setDate(Rt().SysDate);
}

// The party's code sits in the edit's hint, since the visible text may be the name. The result is
// empty while typed text has not been resolved to a code.
QString TFundGetPayForm::partnerCode() const {
    return EditPartner->Hint().trimmed();
}

// Sets the header to the defaults of a new voucher. Setting the type here does not adjust which
// edits are enabled, so a caller that needs them open, such as BtAddClick, has to enable them
// itself.
void TFundGetPayForm::clearHeader() {
    DateTime->setDate(Rt().SysDate);
    for (QLineEdit* e : {static_cast<QLineEdit*>(EditOriginal), static_cast<QLineEdit*>(EditPay),
                         static_cast<QLineEdit*>(EditRemarks), static_cast<QLineEdit*>(EditAccount),
                         static_cast<QLineEdit*>(EditDept)})
        e->clear();
    // The party and clerk edits carry a code besides their text, so they are emptied through
    // ShowRow, which takes both.
    EditPartner->ShowRow(QString(), QString());
    EditClerk->ShowRow(QString(), QString());
    ComboBoxType->setCurrentIndex(0);
    // The label shows the bare caption until showPrepayment replaces it with the party's balance.
    Label16->setText(isPay() ? QStringLiteral("预付款") : QStringLiteral("预收款"));
    Lbcheck->clear();
}

// ---------------------------------------------------------------- states

void TFundGetPayForm::EnterBrowseState() {
    TMDIBaseFund::EnterBrowseState();
    clearHeader();
}

void TFundGetPayForm::CheckCanModify() {
    TMDIBaseFund::CheckCanModify();
    // A voucher a goods document or an order wrote belongs to it.
    const QString refusal = posting_->WrittenByDocument(EditNo->text().trimmed());
    // An empty text means that no document wrote the voucher. Otherwise the reason is shown first
    // and Abort then ends the action, so the voucher does not become editable.
    if (!refusal.isEmpty()) {
        ShowInfo(refusal, this);
        Abort();
    }
}

void TFundGetPayForm::BtAddClick() {
    TMDIBaseFund::BtAddClick();
    // The base may refuse the new voucher and leave the state as it was; the header of the voucher
    // on show must then stay untouched.
    if (EditState != Add) return;
    // An earlier BtEditClick or a transfer type may have left these disabled. Enabling them all
    // fits type 0, which clearHeader sets next.
    for (QWidget* w : std::initializer_list<QWidget*>{EditPartner, SpeedButton1, ComboBoxType,
                                                      EditAccount, SpeedButton3, BtSelectBill})
        w->setEnabled(true);
    clearHeader();
    // With nothing noted, the first party chosen counts as a change, so partnerChosen starts it
    // with an empty work table.
    notedPartner_.clear();
    EditPartner->setFocus();
}

void TFundGetPayForm::BtEditClick() {
    TMDIBaseFund::BtEditClick();  // RModify, the guards
    if (EditState != Modify) return;
    // Party and type are fixed once a voucher is stored; only BtSaveClick or a new voucher opens
    // these three again.
    for (QWidget* w : std::initializer_list<QWidget*>{EditPartner, SpeedButton1, ComboBoxType})
        w->setEnabled(false);
    // Applies the same locks as ComboBoxTypeChange, but without its clearing: calling that method
    // here would empty the rows of a stored prepayment view or the account of a transfer.
    const bool transfer = ComboBoxType->currentIndex() == 2;
    EditAccount->setEnabled(!transfer);
    SpeedButton3->setEnabled(!transfer);
    BtSelectBill->setEnabled(ComboBoxType->currentIndex() != 1);
    notedPartner_ = partnerCode();
    EditPay->setFocus();
}

void TFundGetPayForm::BtSaveClick() {
    TMDIBaseFund::BtSaveClick();
    // The state is Browse only when the save went through. After a refused save the window stays
    // in editing and the party and type keep their locks.
    if (EditState == Browse) {
        // The party edit shows the name again; the type and account follow
        // the stored voucher.
        for (QWidget* w : std::initializer_list<QWidget*>{EditPartner, SpeedButton1, ComboBoxType})
            w->setEnabled(true);
    }
}

void TFundGetPayForm::BtFindClick() {
    TMDIBaseFund::BtFindClick();
}

void TFundGetPayForm::BeforeSave() {
    TMDIBaseFund::BeforeSave();
    ReceiptType = ComboBoxType->currentIndex();
}

// ---------------------------------------------------------------- save

QList<SettleRow> TFundGetPayForm::WorkRows() {
    QList<SettleRow> rows;
    if (!AdoqTempDlt->active()) return rows;
    db::DataSet& ds = *AdoqTempDlt;
    // A cell still being edited is posted first, so its value is part of the rows returned.
    // Callers that hold the row in edit state have to call edit() again afterwards.
    if (ds.state() != db::DataSetState::Browse) ds.post();
    // The bookmark is taken after the post and restored after the loop, so the user's current row
    // is kept; the controls are disabled meanwhile so that the grid does not follow the scan.
    const db::Bookmark at = ds.bookmark();
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next()) {
        SettleRow r;
        r.BillNo = ds.fieldByName(QStringLiteral("BillNo")).asString().trimmed();
        r.Dates = DateFromText(ds.fieldByName(QStringLiteral("Dates")).asString());
        r.TotalSum = ds.fieldByName(QStringLiteral("TotalSum")).asFloat();
        r.BackSum = ds.fieldByName(QStringLiteral("BackSum")).asFloat();
        r.BePay = ds.fieldByName(QStringLiteral("BePay")).asFloat();
        r.DecSum = ds.fieldByName(QStringLiteral("DecSum")).asFloat();
        r.NotPay = ds.fieldByName(QStringLiteral("NotPay")).asFloat();
        r.ThisPay = ds.fieldByName(QStringLiteral("ThisPay")).asFloat();
        r.ThisDecSum = ds.fieldByName(QStringLiteral("ThisDecSum")).asFloat();
        rows << r;
    }
    if (ds.bookmarkValid(at)) ds.gotoBookmark(at);
    ds.enableControls();
    return rows;
}

void TFundGetPayForm::replaceWorkRows(const QList<SettleRow>& rows) {
    // The order matters: the old rows go first, the new ones are written through the connection
    // and not through the dataset, so the table has to be opened again before the grid and the
    // totals can show them.
    ClearWorkTable();
    AppendSettleRows(WorkConnection(), rows);
    OpenWorkTable();
    RefreshTotals();
}

void TFundGetPayForm::fillPosting() {
    // The settings are read again for each save, so a change made since the window opened takes
    // effect.
    posting_->settings() = FundSettingsFromRuntime();
    FundGetPayHeader& h = posting_->Header;
    // Starting from a fresh header keeps values of the previous save from leaking in. An amount
    // that cannot be parsed leaves h.Amount at its default.
    h = FundGetPayHeader{};
    h.Dates = DateTime->date();
    h.PartnerId = partnerCode();
    h.PartnerName = EditPartner->text().trimmed();
    h.ReceiptType = ComboBoxType->currentIndex();
    double amount = 0;
    if (ParseFundAmount(EditPay->text(), &amount)) h.Amount = amount;
    h.AccountNo = EditAccount->text().trimmed();
    h.OriginalNo = EditOriginal->text();
    h.ClerkId = EditClerk->Hint().trimmed();
    h.ClerkName = EditClerk->text().trimmed();
    h.Department = EditDept->text().trimmed();
    h.Remarks = EditRemarks->text();
    // A prepayment is saved without rows whatever the work table holds; the other types take what
    // the grid shows, including a cell not yet posted.
    posting_->Rows = h.ReceiptType == 1 ? QList<SettleRow>{} : WorkRows();
}

bool TFundGetPayForm::ValidateBill() {
    // Must come first, because DateQuestion is put to posting_ and would otherwise judge the date
    // of an earlier save.
    fillPosting();
    // A later date is the clerk's to accept; the posting's checks run with the save.
    return ConfirmVoucherSave(this, posting_->DateQuestion());
}

void TFundGetPayForm::FocusRefused() {
    // The posting names the edit it objects to. Names other than the amount and the account lead
    // to the party edit, and an empty name leaves the focus where it is.
    const QString& field = posting_->Refused().field;
    if (fgpSame(field, "EditPay"))
        EditPay->setFocus();
    else if (fgpSame(field, "EditAccount"))
        EditAccount->setFocus();
    else if (!field.isEmpty())
        EditPartner->setFocus();
}

// ---------------------------------------------------------------- showing and printing

void TFundGetPayForm::ShowBill() {
    LoadMaster(LoadBillNo);
    db::SqlQuery& m = *AdoqBillMast;
    // No master row was found for LoadBillNo: the rows and the number are emptied so that the
    // window does not pass for a stored voucher.
    if (m.isEmpty()) {
        ClearWorkTable();
        EditNo->clear();
        return;
    }
    auto text = [&](const char* f) {
        return m.fieldByName(QString::fromLatin1(f)).asString().trimmed();
    };
    const FundSideNames& n = posting_->names();
    DateTime->setDate(DateFromText(text("Dates")));
    EditOriginal->setText(m.fieldByName(QStringLiteral("OriginalNo")).asString());
    const QString partner = text(isPay() ? "Supplier" : "Client");
    QString code, name;
    // The voucher stores the party's code and the edit shows its name. When the lookup no longer
    // finds the code, the code itself is shown; the clerk below is treated the same way.
    EditPartner->ShowRow(partner, EditPartner->Lookup(partner, &code, &name) ? name : partner);
    const QString clerk = text("Clerk");
    EditClerk->ShowRow(clerk,
                       !clerk.isEmpty() && EditClerk->Lookup(clerk, &code, &name) ? name : clerk);
    EditDept->setText(text("Department"));
    ShowFundReviewMark(Lbcheck, text("CheckStr") == FundReviewedMark());
    const int type = n.typeNames.indexOf(text("PayType"));
    if (type >= 0) ComboBoxType->setCurrentIndex(type);
    // Indexes 0 and 1 are kept and everything else, including -1 for a text not in typeNames,
    // counts as 2. The account follows the same split and is shown only for 0 and 1.
    ReceiptType = type == 0 || type == 1 ? type : 2;
    EditAccount->setText(type == 0 || type == 1 ? text("AccountNo") : QString());
    EditPay->setText(StoredAmountText(m.fieldByName(QStringLiteral("PaySum")).asFloat()));
    Label16->clear();
    EditRemarks->setText(m.fieldByName(QStringLiteral("Remarks")).asString());
    EditNo->setText(LoadBillNo);
    // Loads the stored rows into the work table in place of the previous voucher's and refreshes
    // the totals with them.
    replaceWorkRows(StoredSettlement(DMData().ADOConnection1(), side_, LoadBillNo));
}

void TFundGetPayForm::BuildPrintSql() {
    const bool pay = isPay();
    const bool prepay = ComboBoxType->currentIndex() == 1;
    const QString kind = pay ? QStringLiteral("GoodsPay") : QStringLiteral("GoodsGet");
    // Side and type pick the report: a supplier prepayment prints with GoodsPay2.rmf, a customer
    // receipt that settles documents with GoodsGet1.rmf.
    ReportClass = kind + (prepay ? QStringLiteral("2") : QStringLiteral("1"));
    ReportFile = ReportClass + QStringLiteral(".rmf");
    // A prepayment has no settled documents, so its lines query is left alone.
    if (!prepay) {
        ADOqPrintDlt->close();
        ADOqPrintDlt->setSql(GetPayPrintLinesSql(pay));
    }
    ADOqPrint->close();
    ADOqPrint->setSql(GetPayPrintSql(pay, prepay));
    ADOqPrint->setParam(QStringLiteral("Number"), EditNo->text().trimmed());
}

// ---------------------------------------------------------------- settlement

void TFundGetPayForm::BtSelectBillClick() {
    if (EditState != Add && EditState != Modify) return;
    // The partner is the code the edit holds: a text typed and not yet
    // resolved (the edit not left) names none, and its list stays empty.
    if (EditPartner->text().isEmpty()) {
        ShowInfo(isPay() ? QStringLiteral("请先选择供应商!") : QStringLiteral("请先选择客户!"),
                 this);
        return;
    }
    std::unique_ptr<TFrmSelectFundBill> picker;
    if (isPay())
        picker = std::make_unique<TFrmSelectSupplierBill>(this);
    else
        picker = std::make_unique<TFrmSelectClientBill>(this);
    picker->PartnerId = partnerCode();
    picker->WorkConnection = &WorkConnection();
    // Any result but 1, the accepted one, leaves the work table as it was.
    if (ui::ExecModal(picker.get()) != 1) return;
    const QList<SettleRow> grid = WorkRows();
    const QList<SettleRow> added = AddPickedRows(grid, picker->Picked());
    // The picked rows are already copied into added, so the picker, which holds a pointer to the
    // work connection, can go before the table is written.
    picker.reset();
    // The rows come unsettled: AddPickedRows zeroes ThisPay and ThisDecSum.
    AppendSettleRows(WorkConnection(), added);
    // The rows were added behind the dataset's back, so it is closed and opened again to read
    // them.
    AdoqTempDlt->close();
    OpenWorkTable();
    RefreshTotals();
    focusThisPay();
}

// The column is searched by field name, so it is found wherever it stands in the grid. Without
// such a column the selection stays as it is.
void TFundGetPayForm::focusThisPay() {
    LineGrid->setFocus();
    for (int i = 0; i < LineGrid->Columns()->Count(); ++i)
        if (fgpSame(LineGrid->Columns()->GetColumn(i)->FieldName(), "ThisPay"))
            LineGrid->SetSelectedIndex(i);
}

void TFundGetPayForm::BtPayClick() {
    if (!AdoqTempDlt->active()) return;
    QList<SettleRow> rows = WorkRows();
    double amount = 0;
    // With no readable amount, the button takes everything open: rows with NotPay 120.50 and 79.50
    // give 200, which is rounded to SumDeci digits and written into EditPay before it is
    // allocated.
    if (!ParseFundAmount(EditPay->text(), &amount)) {
        amount = 0;
        for (const SettleRow& r : rows) amount += r.NotPay;
        amount = RoundDigits(Rt().SumDeci, amount);
        EditPay->setText(QString::number(amount, 'f', Rt().SumDeci));
    }
    if (amount <= 0) return;
    // AllocateAmount works on the rows in memory; the work table changes only when they are
    // written back as a whole.
    AllocateAmount(rows, amount);
    replaceWorkRows(rows);
}

void TFundGetPayForm::DBGrid1DblClick() {
    if (EditState != Add && EditState != Modify) return;
    db::DataSet& ds = *AdoqTempDlt;
    if (!ds.active() || ds.isEmpty()) return;
    // Only a double click in the ThisPay column fills a value; in the other columns it does
    // nothing.
    const int col = LineGrid->GetSelectedIndex();
    if (col < 0 || col >= LineGrid->Columns()->Count() ||
        !fgpSame(LineGrid->Columns()->GetColumn(col)->FieldName(), "ThisPay"))
        return;
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    double amount = 0;
    if (!ParseFundAmount(EditPay->text(), &amount)) return;
    // The rest is the amount less the footer's sum as it shows it.
    double settled = 0;
    for (const SettleRow& r : WorkRows()) settled += r.ThisPay;
    settled = RoundDigits(Rt().SumDeci, settled);
    // WorkRows has posted the row to read it, so it must be put into edit state again before
    // ThisPay can be set.
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    // With 1000 entered and 700 settled on other rows, rest is 300. An untouched row with NotPay
    // 500 then gets 300, while one with NotPay 200 and ThisDecSum 20 gets 180, since 300 exceeds
    // its open sum.
    const double rest = amount - settled;
    const double notPay = ds.fieldByName(QStringLiteral("NotPay")).asFloat();
    const double thisDec = ds.fieldByName(QStringLiteral("ThisDecSum")).asFloat();
    const double thisPay = ds.fieldByName(QStringLiteral("ThisPay")).asFloat();
    // What is left of the amount: the whole open rest when more is left; the
    // save refuses a row settled beyond what is open on it.
    const double value = rest > notPay ? notPay - thisDec : (isPay() ? thisPay + rest : rest);
    ds.fieldByName(QStringLiteral("ThisPay")).setValue(FundMoney(value));
    ds.post();
    RefreshTotals();
}

void TFundGetPayForm::BtLookClick() {
    if (!AdoqTempDlt->active() || AdoqTempDlt->isEmpty()) return;
    const QString billNo = AdoqTempDlt->fieldByName(QStringLiteral("BillNo")).asString().trimmed();
    // The opening row names no document: the window opens showing none.
    if (billNo.isEmpty()) return;
    // The settled documents belong to the voucher the user works on: no
    // right of the document window is asked.
    ShowBillDrillDown(isPay() ? forms::TFrmBillIn : forms::TFrmBillOut, QString(), billNo);
}

void TFundGetPayForm::ComboBoxTypeChange() {
    const int type = ComboBoxType->currentIndex();
    // Turning the voucher into a prepayment drops the rows for good: switching back gives an empty
    // grid, and the documents have to be picked again.
    if (type == 1) {
        ClearWorkTable();
        OpenWorkTable();
        RefreshTotals();
    }
    BtSelectBill->setEnabled(type != 1);
    // A transfer carries no account, so the edit is emptied as well as locked; otherwise
    // fillPosting would still pass on the old number.
    if (type == 2) EditAccount->clear();
    EditAccount->setEnabled(type != 2);
    SpeedButton3->setEnabled(type != 2);
}

// ---------------------------------------------------------------- header

void TFundGetPayForm::SpeedButton1Click() {
    QString id, name;
    if (RunFundLookup(this, isPay() ? forms::TFrmFindSupplier : forms::TFrmFindClient, EditPartner,
                      &id, &name)) {
        QString code, found;
        // The picker may return a code without a name, which is then looked up. While the edit has
        // the focus it shows the code, otherwise the name.
        if (name.isEmpty() && EditPartner->Lookup(id, &code, &found)) name = found;
        EditPartner->ShowRow(id, EditPartner->hasFocus() || name.isEmpty() ? id : name);
        // Has to run before setFocus below: entering the edit notes the current code, and the
        // change of party would then go unseen.
        partnerChosen();
    }
    EditPartner->setFocus();
}

void TFundGetPayForm::SpeedButton4Click() {
    LookupFundRow(this, forms::TFrmFindOperationer, EditClerk);
}

// Department and account edits hold the picked code as plain text, with no hint behind it, unlike
// the party and the clerk.
void TFundGetPayForm::SpeedButton2Click() {
    QString id;
    if (RunFundLookup(this, forms::TFrmFindDepartment, EditDept, &id, nullptr))
        EditDept->setText(id);
    EditDept->setFocus();
}

void TFundGetPayForm::SpeedButton3Click() {
    QString id;
    if (RunFundLookup(this, forms::TFrmFindAccount, EditAccount, &id, nullptr))
        EditAccount->setText(id);
    EditAccount->setFocus();
}

void TFundGetPayForm::partnerChosen() {
    // Text without a code means that nothing has resolved it yet, so one more lookup is tried
    // before the party is compared.
    if (partnerCode().isEmpty() && !EditPartner->text().trimmed().isEmpty()) {
        QString code, name;
        if (EditPartner->Lookup(EditPartner->text().trimmed(), &code, &name))
            EditPartner->ShowRow(code, EditPartner->hasFocus() ? code : name);
    }
    // Documents of another partner never stay in the grid.
    if (partnerCode() != notedPartner_ && ComboBoxType->currentIndex() != 1 &&
        (EditState == Add || EditState == Modify)) {
        ClearWorkTable();
        OpenWorkTable();
        RefreshTotals();
    }
    // The current party becomes the noted one, so a repeated call clears nothing: going from C01
    // to C02 empties the rows once, and leaving the edit again with C02 keeps those picked since.
    notedPartner_ = partnerCode();
    showPrepayment();
}

// Queries the balance on each call and puts it behind the side's prefix. Without a party code the
// label keeps its present text.
void TFundGetPayForm::showPrepayment() {
    const QString code = partnerCode();
    if (code.isEmpty()) return;
    const double balance = PartnerPrepayment(DMData().ADOConnection1(), side_, code);
    Label16->setText(posting_->names().balancePrefix +
                     QString::number(RoundDigits(Rt().QuantDeci, balance), 'f', Rt().QuantDeci));
}

void TFundGetPayForm::EditPartnerExit() {
    // While browsing, leaving the edit must not resolve anything or touch the rows of the voucher
    // shown.
    if (EditState != Add && EditState != Modify) return;
    const QString typed = EditPartner->text().trimmed();
    if (typed.isEmpty()) return;
    QString code, name;
    if (EditPartner->Lookup(typed, &code, &name)) EditPartner->SetHint(code);
    partnerChosen();
}

void TFundGetPayForm::EditAccountExit() {
    ClearUnknownAccount(EditAccount);
}

// Returns true when the key is used up. The tests run from special to general: lookup keys, Esc,
// Enter in the lookup edits and remarks, then plain movement, so a new case belongs above the
// general Enter test.
bool TFundGetPayForm::headerKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Plus and F5 open the lookup of the edit they are pressed in. Elsewhere false is returned, so
    // a plus can still be typed into the remarks.
    if (key == Qt::Key_Plus || key == Qt::Key_F5) {
        if (w == EditPartner)
            SpeedButton1Click();
        else if (w == EditClerk)
            SpeedButton4Click();
        else if (w == EditAccount)
            SpeedButton3Click();
        else if (w == EditDept)
            SpeedButton2Click();
        else
            return false;
        return true;
    }
    if (key == Qt::Key_Escape) {
        // The payment closes from its lookup edits, type and remarks only;
        // elsewhere Esc does nothing.
        if (isPay() && w != EditPartner && w != ComboBoxType && w != EditAccount &&
            w != EditClerk && w != EditRemarks)
            return true;
        closeForm();
        return true;
    }
    if (enter && (w == EditPartner || w == EditClerk)) {
        if (w == EditPartner) {
            // The lambda lets the helper open the picker for typed text. partnerChosen runs only
            // when the helper reports success, but the focus moves on in both cases.
            if (ResolveTypedLookup(EditPartner, [this] { SpeedButton1Click(); })) partnerChosen();
        } else {
            ResolveTypedLookup(EditClerk, [this] { SpeedButton4Click(); });
        }
        focusNextChild();
        return true;
    }
    if (enter && w == EditRemarks) {
        // Enter in the last header edit leads into the settlement grid at the ThisPay column, or
        // to the next widget while no work table is open.
        if (AdoqTempDlt->active())
            focusThisPay();
        else
            focusNextChild();
        return true;
    }
    // While the drop-down list is open, the keys belong to it, so that Enter picks an entry
    // instead of leaving the box.
    if (w == ComboBoxType && ComboBoxType->view() && ComboBoxType->view()->isVisible())
        return false;
    // Up and Down move between edits on the receipt side only, and not in the type box or the
    // date, where the arrows change the value.
    if (enter || (!isPay() && key == Qt::Key_Down && w != ComboBoxType && w != DateTime)) {
        focusNextChild();
        return true;
    }
    if (!isPay() && key == Qt::Key_Up && w != ComboBoxType && w != DateTime) {
        focusPreviousChild();
        return true;
    }
    return false;
}

// Returning true stops the event before the edit sees it; whatever headerKey does not use goes on
// to the base filter.
bool TFundGetPayForm::eventFilter(QObject* watched, QEvent* event) {
    if (FundHeaderKeyPress(*this, watched, event,
                           [this](QWidget* w, int key) { return headerKey(w, key); }))
        return true;
    return TMDIBaseFund::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the twins

TFrmFundPay::TFrmFundPay(QWidget* parent) : TFundGetPayForm(FundSide::Pay, parent) {
    // The two windows differ only through the side passed to the base; their own code just sets
    // the object name and the title.
    setObjectName(QStringLiteral("frmFundPay"));
    setWindowTitle(QStringLiteral("进货付款"));
}

TFrmFundGet::TFrmFundGet(QWidget* parent) : TFundGetPayForm(FundSide::Get, parent) {
    setObjectName(QStringLiteral("frmFundGet"));
    setWindowTitle(QStringLiteral("销售收款"));
}

}  // namespace erp::funds
