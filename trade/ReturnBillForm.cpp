/*
 * Runs the purchase and sales return windows, which differ in captions, object names, source
 * picker and report but share one flow. A return is settled either by direct refund, with an
 * account, or by offsetting the partner's balance; Radio1 and Radio2 hold that choice, and the
 * account controls are shown or hidden to match. Lines can be typed or taken from a source bill
 * through BtSourceClick and TakePicked. ValidateBill copies the header into returns_, whose Steps
 * then supply the save, so InitForm must have created it first.
 */
#include "trade/ReturnBillForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/BillDateEdit.h"
#include "frame/FormHelpers.h"
#include "frame/MyEdit.h"
#include "frame/core/Formats.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "trade/core/TradeStatements.h"
#include "trade/uFindSourceBill.h"
#include "zdlib/DBGrid.h"

namespace erp::trade {

namespace {

QLabel* returnLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

TReturnBillForm::TReturnBillForm(TradeDoc doc, QWidget* parent) : TTradeBillForm(doc, parent) {
    const bool sales = isSales();
    BtOrder->hide();
    Btprice->hide();

    // Object names and captions depend on the direction, while the member names are the same for
    // both, so the rest of the class needs no distinction.
    LbSource = returnLabel(Panel2, sales ? "LbOutNo" : "LbInno",
                           sales ? QStringLiteral("销售单号:") : QStringLiteral("进货单号:"));
    EditSource = new QLineEdit(Panel2);
    EditSource->setObjectName(sales ? QStringLiteral("EditOutNo") : QStringLiteral("EditInno"));
    EditSource->setMaxLength(11);
    EditSource->setToolTip(LookupHint());
    BtSource = LookupButton(
        Panel2, sales ? QStringLiteral("SpeedButton4") : QStringLiteral("SpeedButton6"));
    // The two buttons share the parent Panel2, and Qt makes sibling radio buttons exclusive:
    // checking one unchecks the other without further code.
    Radio1 = new QRadioButton(QStringLiteral("直接退款"), Panel2);
    Radio1->setObjectName(QStringLiteral("Radio1"));
    Radio2 = new QRadioButton(
        sales ? QStringLiteral("退款冲减应收款") : QStringLiteral("退款冲减应付款"), Panel2);
    Radio2->setObjectName(QStringLiteral("Radio2"));
    Radio1->setChecked(true);
    LbAccount = returnLabel(Panel2, "LbAccount",
                            sales ? QStringLiteral("退款帐户:") : QStringLiteral("收款帐户:"));
    EditAccount = new QLineEdit(Panel2);
    EditAccount->setObjectName(QStringLiteral("EditAccount"));
    EditAccount->setToolTip(LookupHint());
    SpeedButton5 = LookupButton(Panel2, QStringLiteral("SpeedButton5"));

    auto pair = [](QWidget* edit, QWidget* button) {
        auto* box = new QHBoxLayout;
        box->setSpacing(1);
        box->addWidget(edit, 1);
        box->addWidget(button);
        return box;
    };
    QGridLayout* grid = HeaderGrid();
    grid->addWidget(LbSource, 2, 0);
    grid->addLayout(pair(EditSource, BtSource), 2, 1);
    auto* radios = new QHBoxLayout;
    radios->addWidget(Radio1);
    radios->addWidget(Radio2);
    radios->addStretch();
    // The radio buttons span columns 2 and 3, leaving 4 and 5 for the account.
    grid->addLayout(radios, 2, 2, 1, 2);
    grid->addWidget(LbAccount, 2, 4);
    grid->addLayout(pair(EditAccount, SpeedButton5), 2, 5);
    // Enter goes from the department through the settlement kind and the
    // refund account to the source, and from the source to the lines: the
    // kind is chosen with the arrow keys or Space on its buttons.
    QWidget::setTabOrder(EditDept, Radio1);
    QWidget::setTabOrder(Radio1, Radio2);
    QWidget::setTabOrder(Radio2, EditAccount);
    QWidget::setTabOrder(EditAccount, EditSource);
    WatchHeaderKeys({Radio1, Radio2, EditAccount, EditSource});

    ConnectAction(this, BtSource, &QToolButton::clicked, [this] { BtSourceClick(); });
    // The account button is served by SpeedButton4Click. The name SpeedButton4 itself belongs to
    // the source button of the sales return, which runs BtSourceClick.
    ConnectAction(this, SpeedButton5, &QToolButton::clicked, [this] { SpeedButton4Click(); });
    ConnectAction(this, EditAccount, &QLineEdit::editingFinished, [this] { EditAccountExit(); });
    // clicked is emitted for the user's click, not for setChecked. Code that sets the kind itself
    // therefore has to call showAccount too, as ClearHeader and ShowBill do.
    ConnectAction(this, Radio1, &QRadioButton::clicked, [this] { Radio1Click(); });
    ConnectAction(this, Radio2, &QRadioButton::clicked, [this] { Radio2Click(); });

    AdoqPartner = std::make_unique<db::SqlQuery>();
    AdoqPartner->name = QStringLiteral("AdoqPartner");
    // The purchase return takes goods out: leaving the quantity warns of a shortage.
    if (!sales) WatchQuantityExit();
}

TReturnBillForm::~TReturnBillForm() = default;

// ValidateBill and SaveSteps use returns_ without a test and rely on this having run. A repeated
// call keeps the existing object.
void TReturnBillForm::InitForm() {
    AdoqPartner->setConnection(&DMData().ADOConnection1());
    TTradeBillForm::InitForm();
    if (!returns_)
        returns_ =
            std::make_unique<ReturnPosting>(DMData().ADOConnection1(), *ExportStock, returnKind());
}

// Label, field and button change together; EnterBrowseState is the one place that sets the button
// separately.
void TReturnBillForm::showAccount(bool shown) {
    LbAccount->setVisible(shown);
    EditAccount->setVisible(shown);
    SpeedButton5->setVisible(shown);
}

// Puts back everything an earlier document may have changed: BtEditClick disables the radio
// buttons, and a stored offset return hides the account.
void TReturnBillForm::ClearHeader() {
    TTradeBillForm::ClearHeader();
    EditSource->clear();
    EditAccount->clear();
    Radio1->setEnabled(true);
    Radio2->setEnabled(true);
    Radio1->setChecked(true);
    showAccount(true);
}

void TReturnBillForm::EnterBrowseState() {
    // The purchase return's account button keeps its visibility until the
    // next add; the sales return shows it with its edit.
    const bool button = SpeedButton5->isVisibleTo(this);
    // The button's state is read before this call, which may change it. isVisibleTo(this) gives
    // the button's own setting even while the window itself is not on screen.
    TTradeBillForm::EnterBrowseState();
    if (!isSales()) SpeedButton5->setVisible(button);
}

void TReturnBillForm::Radio1Click() {
    showAccount(true);
}

void TReturnBillForm::Radio2Click() {
    // The account's text is only hidden, not cleared, so going back to Radio1 shows it again.
    showAccount(false);
}

void TReturnBillForm::BtAddClick() {
    TTradeBillForm::BtAddClick();
}

void TReturnBillForm::BtEditClick() {
    if (StoredRefused([this](const QString& no) {
            return CanModifyReturn(DMData().ADOConnection1(), returnKind(), no);
        }))
        return;
    TMDIBaseBill::BtEditClick();
    // If the base did not enter Modify, the settlement buttons must stay as they are.
    if (EditState != Modify) return;
    EditPartner->setFocus();
    // The settlement kind of a stored return does not change.
    Radio1->setEnabled(false);
    Radio2->setEnabled(false);
}

void TReturnBillForm::BtCopyClick() {
    // Without an open master query there is no document to copy.
    if (!AdoqBillMast->active()) return;
    if (StoredRefused([this](const QString& no) {
            return CanCopyReturn(DMData().ADOConnection1(), returnKind(), no);
        }))
        return;
    TMDIBaseBill::BtCopyClick();
    // The copy is a new document, so its settlement kind may be chosen again even if modifying an
    // earlier one had locked it.
    Radio1->setEnabled(true);
    Radio2->setEnabled(true);
}

// True means the deletion may proceed; a refusal is shown and gives false.
bool TReturnBillForm::CanDeleteBill() {
    const DocRefusal r =
        CanDeleteReturn(DMData().ADOConnection1(), returnKind(), EditNo->text().trimmed());
    ShowRefusal(r);
    return !r;
}

bool TReturnBillForm::ValidateBill() {
    // Refers to the header inside returns_, so the reset clears an earlier attempt and the values
    // below go straight to the posting object.
    ReturnHeader& h = returns_->Header;
    h = ReturnHeader{};
    readPartyHeader(h);
    h.SourceNo = EditSource->text();
    h.Refund = Radio1->isChecked();
    h.AccountNo = EditAccount->text().trimmed();
    // Prompts from an earlier attempt would otherwise still be in the list when the lines are
    // checked again.
    returns_->CostPrompts.clear();
    const DocAsk ask = CheckAsk(true);
    // Only the Add state counts as new. A new return passes an empty number, a modified one its
    // own.
    const bool isNew = EditState == Add;
    const QString editNo = isNew ? QString() : EditNo->text().trimmed();
    // The lambda captures local variables by reference, so RunLineChecks has to call it before it
    // returns.
    return RunLineChecks(
        [&](db::DataSet& lines) { return returns_->Validate(lines, isNew, editNo, ask); },
        h.TotalSum);
}

BillSteps TReturnBillForm::SaveSteps(bool isNew, const QString& billNo) {
    return returns_->Steps(*Store(), isNew, billNo);
}

void TReturnBillForm::ShowBill() {
    TTradeBillForm::ShowBill();
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    const ReturnNames& n = ReturnNames::Of(returnKind());
    // The column with the source number differs between the two returns; ReturnNames supplies it
    // for this kind.
    db::Field* source = AdoqBillMast->findField(n.sourceColumn);
    EditSource->setText(source ? source->asString().trimmed() : QString());
    db::Field* type = AdoqBillMast->findField(QStringLiteral("RefundType"));
    // RefundType 0, or a row without that column, is a direct refund; any other value, such as 1,
    // selects the offset.
    const bool refund = !type || type->asInteger() == 0;
    Radio1->setChecked(refund);
    Radio2->setChecked(!refund);
    showAccount(refund);
    // An offset return uses no account, so whatever the field held is removed.
    if (!refund) EditAccount->clear();
}

// Reads the goods from the current line, so GoodsId must be set beforehand. The line is left
// unposted.
void TReturnBillForm::FillLineDefaults() {
    db::DataSet& ds = *AdoqBillDlt;
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    const QString goods = ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    // The partner's last price and discount, else the goods' purchase (sales)
    // reference price without a discount.
    const TradeLineDefaults d =
        LineDefaults(DMData().ADOConnection1(), kind(), goods, partnerCode(), Rt().PriceDeci,
                     isSales() ? QStringLiteral("上次销售价") : QString(), true);
    // Where the lookup finds no price or discount, the line gets 0 and not an empty field.
    ds.fieldByName(QStringLiteral("Price")).setValue(d.price.value_or(0.0));
    ds.fieldByName(QStringLiteral("Rebate")).setValue(d.rebate.value_or(0.0));
    ds.fieldByName(QStringLiteral("TaxRate")).setValue(Rt().TaxRate);
    ds.fieldByName(QStringLiteral("CostPrice")).setValue(0);
    ds.fieldByName(QStringLiteral("StorageNo")).setValue(storageCode());
    ds.fieldByName(QStringLiteral("StorageName")).setValue(EditStorage->text().trimmed());
}

void TReturnBillForm::BtSourceClick() {
    // Taking the focus ends an edit in the account field, so EditAccountExit runs before the
    // dialog opens.
    EditSource->setFocus();
    std::unique_ptr<TFrmFindSourceBill> picker;
    if (isSales()) {
        // The sales return's picker starts with every customer's issues.
        picker = std::make_unique<TFrmFindOutBill>(this);
    } else {
        // The purchase return's picker starts with the partner already entered.
        picker = std::make_unique<TFrmFindInBill>(this);
        picker->PartyId = partnerCode();
        picker->PartyName = partnerText();
    }
    ui::ExecModal(picker.get());
    // The chosen number decides, not the dialog's result: with none chosen, header and lines stay
    // untouched.
    if (!picker->ChosenBillNo.isEmpty()) TakePicked(*picker);
    EditSource->setFocus();
}

void TReturnBillForm::TakePicked(TFrmFindSourceBill& picker) {
    // The source bill determines the partner as well, replacing one typed before.
    EditSource->setText(picker.ChosenBillNo);
    SetPartner(picker.PartyId, picker.PartyName);
    // The lines typed so far give way to the picked ones.
    AdoqBillDlt->close();
    AdoqBillDlt->open();
    db::DataSet& picked = *picker.AdoqFindDlt;
    if (!picked.active()) return;
    // Takes over the ticked lines with the listed columns. CostPrice is set to 0 as in
    // FillLineDefaults and not copied from the source.
    AppendTickedLines(
        picked,
        {"GoodsId", "GoodsName", "Unit", "Standard", "Model", "Unit1", "QtyRate", "QtyUnit",
         "StorageNo", "StorageName", "Quantity", "Price", "Rebate", "TaxRate", "Factory"},
        QString(), {{QStringLiteral("CostPrice"), 0}});
    AdoqBillDlt->first();
    // The total is brought up to date once, after all lines are in.
    RefreshTotals();
}

bool TReturnBillForm::HeaderKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (w == EditSource) {
        // The plus key and F5 open the picker from the keyboard, just as the button beside the
        // field does.
        if (key == Qt::Key_Plus || key == Qt::Key_F5) {
            BtSourceClick();
            return true;
        }
        if (enter) {
            // The source number is the last header field in the Enter order, so from here the
            // lines follow.
            FocusGoodsColumn();
            return true;
        }
    }
    return TTradeBillForm::HeaderKey(w, key);
}

void TReturnBillForm::BuildMasterPrintSql() {
    const bool sales = isSales();
    const ReturnNames& n = ReturnNames::Of(returnKind());
    SetMasterPrintSql(ReturnPrintColumns(sales, n.sourceColumn), *AdoqPartner);
    const QString base = sales ? QStringLiteral("GoodsOutT") : QStringLiteral("GoodsInT");
    // The report depends on direction and settlement: a sales return that offsets the balance
    // prints with GoodsOutT2.rmf, a purchase return refunded directly with GoodsInT1.rmf.
    ReportClass = base + (Radio2->isChecked() ? QStringLiteral("2") : QStringLiteral("1"));
    ReportFile = ReportClass + QStringLiteral(".rmf");
}

TFrmBillInT::TFrmBillInT(QWidget* parent) : TReturnBillForm(TradeDoc::ReturnIn, parent) {
    setObjectName(QStringLiteral("FrmBillInT"));
}

TFrmBillOutT::TFrmBillOutT(QWidget* parent) : TReturnBillForm(TradeDoc::ReturnOut, parent) {
    setObjectName(QStringLiteral("FrmBillOutT"));
}

}  // namespace erp::trade
