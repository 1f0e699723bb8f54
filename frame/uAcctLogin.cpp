/*
 * Asks for a user code and password and checks them against the account set whose connection is
 * passed in. The code list is filled once in the constructor, a change of code looks up the
 * matching name, and the confirm button leaves its answer in Verified. The dialog keeps only a
 * reference to the connection, which therefore has to outlive it.
 */
#include "frame/uAcctLogin.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "frame/AccountSets.h"
#include "frame/core/SystemUsers.h"
#include "platform/ui/ActionGuard.h"

namespace erp {

TFrmAcctLogin::TFrmAcctLogin(db::Connection& accountSet, QWidget* parent)
    : EnterTabDialog(parent), conn_(accountSet) {
    setObjectName(QStringLiteral("FrmAcctLogin"));
    setWindowTitle(QStringLiteral("用户验证"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    CmbId = new QComboBox(this);
    CmbId->setObjectName(QStringLiteral("CmbId"));
    CmbId->setEditable(true);
    CmbId->setInsertPolicy(QComboBox::NoInsert);  // Enter moves on, it adds no item
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户编码："), CmbId);
    form->addRow(QStringLiteral("用户名称："), EditName);
    form->addRow(QStringLiteral("用户密码:"), EditPassword);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn2 = NamedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    CmbId->addItems(UserCodes(conn_));
    // Starts with no code chosen. This and the filling come before the connect below, so neither
    // sets off a name look-up.
    CmbId->setCurrentIndex(-1);
    // The signal comes for typed text as well as for a picked item, so the look-up runs at each
    // edit of the code.
    ConnectAction(this, CmbId, &QComboBox::currentTextChanged, [this] { codeChanged(); });
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { reject(); });
    resize(300, 160);
}

void TFrmAcctLogin::codeChanged() {
    // The name of a known code; another code, or a failed look-up, leaves the
    // name as it stands.
    try {
        if (const std::optional<QString> name = UserName(conn_, CmbId->currentText()))
            EditName->setText(*name);
    } catch (const std::exception&) {
    }
}

void TFrmAcctLogin::BitBtn1Click() {
    try {
        // EditName is for show and takes no part in the check.
        Verified = VerifySuperUser(conn_, CmbId->currentText(), EditPassword->text());
    } catch (const std::exception&) {
        // A check that could not be carried out counts as a refusal.
        Verified = false;
    }
    // The dialog accepts after a wrong password too, so callers must read Verified and not the
    // dialog's result.
    accept();
}

}  // namespace erp
