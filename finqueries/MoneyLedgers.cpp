/*
 * Sets up the condition dialogs and ledger windows for money received, money paid and bank
 * movements. Each window hands TFrmMoneyLedger a view, the id of its condition dialog and the
 * column to total. The dialog's BuildCondition turns the typed fields into WhereText, and RunQuery
 * reads the window's view under the window's own WhereText. Receipts and payments share one dialog
 * class steered by a flag, while the bank ledger has its own dialog but the same window class.
 */
#include "finqueries/MoneyLedgers.h"

#include <QComboBox>
#include <QLineEdit>

#include "frame/core/FormIds.h"
#include "frame/core/QuerySelect.h"

namespace erp::finq {

// ---------------------------------------------------------------- dialogs

TFrmMoneyCond::TFrmMoneyCond(bool receipts, QWidget* parent)
    : TFrmBaseCond(parent), receipts_(receipts) {
    // The flag chooses the object name, the label and the lookup form together. BuildCondition
    // tests the same flag to choose the column, so both places must agree on which partner is
    // meant.
    EditPartner = receipts
                      ? AddLookupEdit(QStringLiteral("EditClient"), QStringLiteral("客  户："),
                                      QStringLiteral("SpeedButton1"), forms::TFrmFindClient)
                      : AddLookupEdit(QStringLiteral("EditSupplier"), QStringLiteral("供应商："),
                                      QStringLiteral("SpeedButton1"), forms::TFrmFindSupplier);
    EditBillNo = AddEdit(QStringLiteral("EditBillNo"),
                         receipts ? QStringLiteral("销售单号：") : QStringLiteral("进货单号："));
    EditFundBillNo =
        AddEdit(QStringLiteral("EditFundBillNo"),
                receipts ? QStringLiteral("收款单号：") : QStringLiteral("付款单号："));
    AddDates();
    // An editable box: empty, one of its items or a type typed.
    CmbType = new QComboBox(Panel1);
    CmbType->setObjectName(QStringLiteral("CmbType"));
    CmbType->setEditable(true);
    // With NoInsert, pressing Enter on a typed type uses it for the query without adding it to the
    // list.
    CmbType->setInsertPolicy(QComboBox::NoInsert);
    // BuildCondition compares the chosen text with Paytype for equality, so these items are filter
    // values as well as labels; rewording one changes what it finds.
    CmbType->addItems(receipts ? QStringList{QStringLiteral("应收款"), QStringLiteral("预收款"),
                                             QStringLiteral("预收转应收")}
                               : QStringList{QStringLiteral("应付款"), QStringLiteral("预付款"),
                                             QStringLiteral("预付转应付")});
    // Qt selects the first item when an empty box is filled, so the selection is cleared after
    // addItems. Otherwise an untouched dialog would filter on the first type.
    CmbType->setCurrentIndex(-1);
    AddRow(QStringLiteral("类型："), CmbType);
}

// Starts from the date range and the partner, then narrows by each field that holds text. An empty
// field adds no condition, so it matches every value.
void TFrmMoneyCond::BuildCondition() {
    const QString partner = receipts_ ? QStringLiteral("Client") : QStringLiteral("Supplier");
    WhereText = DateFilter() && CodeFilter(EditPartner, partner, {QStringLiteral("Name")});
    // The numbers and the type as typed.
    const QString billNo = EditBillNo->text();
    const QString fundBillNo = EditFundBillNo->text();
    const QString type = CmbType->currentText();
    if (!billNo.isEmpty()) WhereText &= QueryCondition::equals(QStringLiteral("BillNo"), billNo);
    if (!fundBillNo.isEmpty())
        WhereText &= QueryCondition::equals(QStringLiteral("FundBillNo"), fundBillNo);
    // Exact match on the text shown in the box: choosing 预收款 keeps only rows whose Paytype equals
    // 预收款, and a typed part of a type does not match the whole.
    if (!type.isEmpty()) WhereText &= QueryCondition::equals(QStringLiteral("Paytype"), type);
    AddCondText(receipts_ ? QStringLiteral("客户:") : QStringLiteral("供应商:"),
                EditPartner->text());
    AddCondText(receipts_ ? QStringLiteral("销售单号:") : QStringLiteral("进货单号:"), billNo);
    AddCondText(receipts_ ? QStringLiteral("收款单号:") : QStringLiteral("付款单号:"), fundBillNo,
                false);
    AddCondText(QStringLiteral("类型:"), type, false);
}

TFrmGetCondDlt::TFrmGetCondDlt(QWidget* parent) : TFrmMoneyCond(true, parent) {
    setObjectName(QStringLiteral("FrmGetCondDlt"));
}

TFrmPayCondDlt::TFrmPayCondDlt(QWidget* parent) : TFrmMoneyCond(false, parent) {
    setObjectName(QStringLiteral("FrmPayCondDlt"));
}

TFrmBankCond::TFrmBankCond(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmBankCond"));
    EditOperationer = AddLookupEdit(QStringLiteral("EditOperationer"), QStringLiteral("经办人："),
                                    QStringLiteral("SpeedButton1"), forms::TFrmFindOperationer);
    // The account lookups take the typed text and give back the chosen code.
    EditAccountNo1 = AddLookupEdit(QStringLiteral("EditAccountNo1"), QStringLiteral("转出帐号："),
                                   QStringLiteral("SpeedButton2"), forms::TFrmFindAccount, true);
    EditAccountNo2 = AddLookupEdit(QStringLiteral("EditAccountNo2"), QStringLiteral("转入帐号："),
                                   QStringLiteral("SpeedButton3"), forms::TFrmFindAccount, true);
    AddDates();
}

void TFrmBankCond::BuildCondition() {
    WhereText = DateFilter() &&
                CodeFilter(EditOperationer, QStringLiteral("Clerk"), {QStringLiteral("ClerkName")});
    // The account codes as typed (the lookups put the chosen code there).
    const QString one = EditAccountNo1->text();
    const QString two = EditAccountNo2->text();
    // Each account is tested against its own column, so filling both keeps only rows that carry
    // the first code in AccountNo1 and the second in AccountNo2.
    if (!one.isEmpty()) WhereText &= QueryCondition::equals(QStringLiteral("AccountNo1"), one);
    if (!two.isEmpty()) WhereText &= QueryCondition::equals(QStringLiteral("AccountNo2"), two);
    // The bank ledger's heading carries no condition line.
    CondText.clear();
}

// ---------------------------------------------------------------- windows

TFrmMoneyLedger::TFrmMoneyLedger(const QString& view, const QString& dialog,
                                 const QString& sumField, QWidget* parent)
    : TMDIBaseQuery(parent), view_(view) {
    // The dialog is kept as an id from the forms constants, not as an object.
    CondDialogClass = dialog;
    FooterFields = {sumField};
}

void TFrmMoneyLedger::InitForm() {
    TMDIBaseQuery::InitForm();
    // Set after the base call, so this page stands whatever the base class put there.
    HelpPage = QStringLiteral("skmx.htm");
}

void TFrmMoneyLedger::RunQuery() {
    QuerySelect s(view_);
    s.where(WhereText);
    // The voucher number breaks ties within a date, which keeps the lines of one voucher together.
    s.orderBy({QStringLiteral("Dates"), QStringLiteral("FundBillNo")});
    OpenQuery(s);
}

TFrmGetDlt::TFrmGetDlt(QWidget* parent)
    : TFrmMoneyLedger(QStringLiteral("QueryGet"), forms::TFrmGetCondDlt, QStringLiteral("PaySum"),
                      parent) {
    setObjectName(QStringLiteral("FrmGetDlt"));
}

TFrmPayDlt::TFrmPayDlt(QWidget* parent)
    : TFrmMoneyLedger(QStringLiteral("QueryPay"), forms::TFrmPayCondDlt, QStringLiteral("PaySum"),
                      parent) {
    setObjectName(QStringLiteral("FrmPayDlt"));
}

// The bank view is totalled on Sums, where the receipt and payment views use PaySum.
TFrmOtherBankDlt::TFrmOtherBankDlt(QWidget* parent)
    : TFrmMoneyLedger(QStringLiteral("QueryBank"), forms::TFrmBankCond, QStringLiteral("Sums"),
                      parent) {
    setObjectName(QStringLiteral("FrmOtherBankDlt"));
}

}  // namespace erp::finq
