/*
 * Checks a user's code and password against the database and publishes who logged in through the
 * run-time settings. LoginUser runs the dialog and returns its Result, which BitBtn1Click fills
 * just before accept(), so leaving by "取消" gives an empty text. Each change of the code goes
 * through CmbIdChange, which looks up the name for display; the check itself reads the code and
 * password boxes and not the name.
 */
#include "frame/uLogin.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/core/SystemUsers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uSecrets.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"

namespace erp {

TFrmLogin::TFrmLogin(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("用户登录"));

    CmbId = new QComboBox(this);
    CmbId->setObjectName(QStringLiteral("CmbId"));
    CmbId->setEditable(true);
    // Without NoInsert, Enter in the editable box would add the typed text to the list of codes.
    CmbId->setInsertPolicy(QComboBox::NoInsert);
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户编码："), CmbId);
    fields->addRow(QStringLiteral("用户名称："), EditName);
    fields->addRow(QStringLiteral("用户密码:"), EditPassword);

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    CmbId->setMinimumWidth(200);

    ConnectAction(this, CmbId, &QComboBox::currentTextChanged,
                  [this](const QString& text) { CmbIdChange(text); });
    // Enter moves on: code -> name -> password -> "确定".
    ConnectAction(this, CmbId->lineEdit(), &QLineEdit::returnPressed,
                  [this] { EditName->setFocus(); });
    ConnectAction(this, EditName, &QLineEdit::returnPressed, [this] { EditPassword->setFocus(); });
    ConnectAction(this, EditPassword, &QLineEdit::returnPressed, [this] { BitBtn1->setFocus(); });
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { reject(); });
    // "取消" answers Esc wherever the keyboard is.
    SetFormKeysFromEveryControl(true);
}

void TFrmLogin::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("用户登陆"));
    // Filling an empty box makes its first item current, so without the blocker CmbIdChange would
    // run and show a name before a code was chosen.
    const QSignalBlocker block(CmbId);
    CmbId->clear();
    CmbId->addItems(UserCodes(DMData().ADOConnection1()));
    // Undoes that selection, so the dialog opens with no code proposed.
    CmbId->setCurrentIndex(-1);
    CmbId->setEditText(QString());
    CmbId->setFocus();
}

void TFrmLogin::CmbIdChange(const QString& text) {
    // Runs at every change of the text: typing 012 makes three lookups, for 0, 01 and 012. A code
    // without a user leaves the name box as it is.
    if (const std::optional<QString> name = UserName(DMData().ADOConnection1(), text))
        EditName->setText(*name);
}

void TFrmLogin::BitBtn1Click() {
    const QString code = CmbId->currentText().trimmed();
    if (code.isEmpty()) return;
    const QString typed = EditPassword->text().trimmed();
    db::Connection& conn = DMData().ADOConnection1();
    const std::optional<StoredUser> user = ReadUser(conn, code);
    QString stored;
    if (user) stored = user->Passwords;
    // An unknown code and a wrong password get the same message. The test of `user` comes first
    // because without a row there is no stored password to verify.
    if (!user || !VerifyPassword(stored, typed)) {
        ShowInfo(QStringLiteral("输入错误，请重新输入!"), this);
        EditPassword->setFocus();
        EditPassword->selectAll();
        return;
    }
    // A clear-text password of an older database is accepted once and
    // replaced by its hash.
    if (!stored.trimmed().isEmpty() && !IsPasswordHash(stored)) {
        stored = HashPassword(typed);
        SetUserPassword(conn, user->UseCode, stored);
    }
    // Code, name and duty come from the row read, not from the typed text, and are set before
    // accept(), since LoginUser reads Result once the dialog has ended.
    Result = user->UseCode;
    Rt().UseCode = Result;
    Rt().UseName = user->UseName;
    Rt().UsePassword = LockCredential(typed);  // what the screen lock checks again
    Rt().Duty = user->Duty;
    accept();
}

QString LoginUser(QWidget* parent) {
    TFrmLogin dialog(parent);
    ui::ExecModal(&dialog);
    return dialog.Result;
}

}  // namespace erp
