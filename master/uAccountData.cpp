/*
 * Shows the opening balances of cash and bank accounts as a list and edits one of them in a
 * dialog. List and dialog take their fields and messages from the same configuration. Saving runs
 * from the check of the code to the running balance and then to the base class, which carries on
 * with a changed code. A closed month, or month-end figures of the account itself, keeps the list
 * from opening a row for change.
 */
#include "master/uAccountData.h"

#include <QLineEdit>
#include <QPushButton>

#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/core/Accounts.h"
#include "platform/db/DataSet.h"

namespace erp::master {

MasterEditConfig AccountEditConfig() {
    MasterEditConfig c;
    c.table = QStringLiteral("FirstAccount");
    c.caption = QStringLiteral("期初现金银行");
    c.kind = MasterKind::Account;
    c.codeMaxBytes = 30;
    c.required = {QStringLiteral("Id")};
    c.requiredMessage = QStringLiteral("帐号必须填写！");
    c.lengthMessage = QStringLiteral("帐号不能超过30位！");
    c.duplicateMessage = QStringLiteral("该帐号已重复！请重新录入");
    c.nextCode = false;
    c.uniqueOnModify = false;
    MasterField sum{QStringLiteral("BalanceSum"),
                    QStringLiteral("金额:"),
                    MasterField::Number,
                    {},
                    QStringLiteral("EditBalanceSum")};
    c.fields = {{QStringLiteral("Id"),
                 QStringLiteral("帐户名称:"),
                 MasterField::Text,
                 {},
                 QStringLiteral("EditCode")},
                sum};
    return c;
}

TFrmAccountDataEdit::TFrmAccountDataEdit(QWidget* parent)
    : TFrmMasterEdit(AccountEditConfig(), parent) {
    setObjectName(QStringLiteral("FrmAccountDataEdit"));
}

bool TFrmAccountDataEdit::ValidateData() {
    if (!TFrmMasterEdit::ValidateData()) return false;
    // Only a new record (mode 1) is looked up: an account being changed would find its own running
    // balance and be refused as a duplicate.
    if (EditMode != 1) return true;
    db::DataSet* ds = EditDataSet();
    const QString code = ds->fieldByName(QStringLiteral("Id")).asString().trimmed();
    if (!AccountExists(DMData().ADOConnection1(), code)) return true;
    ShowInfo(config().duplicateMessage, this);
    // The refused code is emptied in the record as well as in the edit, so the two agree while the
    // user types another.
    ds->fieldByName(QStringLiteral("Id")).setAsString(QString());
    if (auto* e = qobject_cast<QLineEdit*>(control(QStringLiteral("Id")))) {
        e->clear();
        e->setFocus();
    }
    return false;
}

// Inside the save: the running balance moves with the opening balance, then
// a changed code follows into every table that holds it (AccountSet included).
void TFrmAccountDataEdit::AfterPost() {
    db::DataSet* ds = EditDataSet();
    const QString code = ds->fieldByName(QStringLiteral("Id")).asString().trimmed();
    const double amount = ds->fieldByName(QStringLiteral("BalanceSum")).asFloat();
    // The running balance is still filed under the old code here, since the base call below is
    // what carries the new one over. Renaming "A1" to "A2" therefore writes the amount to "A1"
    // first; in the other order that code would no longer be found. Without an old code, the one
    // just entered is used.
    WriteOpeningBalance(DMData().ADOConnection1(), OldCode.isEmpty() ? code : OldCode, amount);
    TFrmMasterEdit::AfterPost();
}

TFrmAccountData::TFrmAccountData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("frmAccountData"), QStringLiteral("FirstAccount"),
                     AccountEditConfig(), parent) {
    HelpPage = QStringLiteral("other.htm");
    FixedColumns = {{"Id", "帐户名称", 224}, {"BalanceSum", "金额", 193}};
    BtPrint->hide();
    EditsListRows = true;
    // The list's own set-up: no module name, no entry row.
    setWindowTitle(QStringLiteral("现金银行设置"));
    WritesEntryLog = false;
    ReadsModuleName = false;
}

void TFrmAccountData::InitForm() {
    TFrmMasterList::InitForm();
    // Once a month is closed the opening balances stay as they are.
    BtEdit->setEnabled(!Rt().HasClosedMonth);
}

void TFrmAccountData::BtEditClick() {
    TMDIBaseData::BtEditClick();  // the modify right
    const QString code = CurrentId();
    // Without a current row the code is empty, and the query is skipped.
    if (!code.isEmpty() && AccountHasMonthBalances(DMData().ADOConnection1(), code)) {
        ShowInfo(QStringLiteral("该帐户已经有月结数据,不能修改了!"), this);
        return;
    }
    openEdit(2);
}

std::unique_ptr<TFrmMasterEdit> TFrmAccountData::createEdit() {
    return std::make_unique<TFrmAccountDataEdit>(this);
}

}  // namespace erp::master
