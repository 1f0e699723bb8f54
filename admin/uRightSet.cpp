/*
 * Runs the user list, the dialog that adds or changes one user, and the dialog in which the
 * logged-in user changes the password. The list hands a user to its dialogs through their public
 * fields, which must be set before ExecModal, and reads NewUserCode back afterwards to decide
 * whether to reload and which row to select. The handlers check what was typed and pass the change
 * to helper functions, which answer with a refusal text; an empty text means success. A refusal is
 * shown and leaves the open dialog or the list as it was.
 */
#include "admin/uRightSet.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/UserAdmin.h"
#include "admin/core/UserRows.h"
#include "admin/uRightSetEdit.h"
#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uSecrets.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PasswordEdit.h"
#include "zdlib/DBGridEh.h"

namespace erp::admin {

namespace {

const QColor kFixedColor(242, 228, 185);

// Enter in an edit or the duty box (not on a button) moves to the next control.
bool isEnterInEdit(QWidget* form, QKeyEvent* event) {
    // Qt reports the main Enter key and the one on the number pad as different keys, so both are
    // tested.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // When no widget has the focus the cast gives null, and Enter then counts as pressed in an
    // edit.
    return enter && !qobject_cast<QPushButton*>(form->focusWidget());
}

}  // namespace

// ---------------------------------------------------------------- user list

TFrmRightSet::TFrmRightSet(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmRightSet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The slot is a reference to the member pointer, so one call both creates the button and fills
    // the member that the connections below use.
    auto tool = [&](QToolButton*& slot, const char* name, const char* text) {
        slot = new QToolButton(ToolBar1);
        slot->setObjectName(QString::fromLatin1(name));
        slot->setText(QString::fromUtf8(text));
        ToolBar1->addWidget(slot);
    };
    tool(ToolButton1, "ToolButton1", "新增(&A)");
    tool(ToolButton2, "ToolButton2", " 修改(&M)");
    tool(ToolButton3, "ToolButton3", "删除(&D)");
    tool(ToolButton4, "ToolButton4", "授权(&R)");
    tool(ToolButton5, "ToolButton5", "退出(&E)");
    layout->addWidget(ToolBar1);

    // users_ owns the query; ADOQueryUser is a second, non-owning pointer to the same object and
    // must not be deleted. The query gets its connection and SQL only in reload.
    users_ = std::make_unique<db::SqlQuery>();
    users_->name = QStringLiteral("ADOQueryUser");
    ADOQueryUser = users_.get();
    source_ = std::make_unique<db::DataSource>(ADOQueryUser);
    DBGrid1 = new TDBGridEh(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Selection works by whole rows and stays visible when the focus is elsewhere; both editing
    // options are switched off. Users are changed only through the dialogs, never in the grid
    // cells.
    DBGrid1->SetOptions((DBGrid1->Options() | dgRowSelect | dgAlwaysShowSelection) &
                        ~(dgEditing | dgAlwaysShowEditor));
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(source_.get());
    DBGrid1->AddColumn(QStringLiteral("UseCode"), QStringLiteral("用户编码"), 100);
    DBGrid1->AddColumn(QStringLiteral("UseName"), QStringLiteral("用户名称"), 140);
    DBGrid1->AddColumn(QStringLiteral("Duty"), QStringLiteral("职务"), 100);
    layout->addWidget(DBGrid1, 1);

    ConnectAction(this, ToolButton1, &QToolButton::clicked, [this] { ToolButton1Click(); });
    ConnectAction(this, ToolButton2, &QToolButton::clicked, [this] { ToolButton2Click(); });
    ConnectAction(this, ToolButton3, &QToolButton::clicked, [this] { ToolButton3Click(); });
    ConnectAction(this, ToolButton4, &QToolButton::clicked, [this] { ToolButton4Click(); });
    ConnectAction(this, ToolButton5, &QToolButton::clicked, [this] { ToolButton5Click(); });
    resize(420, 360);
}

// Defaulted here and not in the header, because the header only forward declares the query and
// data source classes, and unique_ptr needs the complete types to delete them. Members go in
// reverse order of declaration, so source_ is destroyed before the query it was built on.
TFrmRightSet::~TFrmRightSet() = default;

void TFrmRightSet::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("权限设置"));
    DBGrid1->SetFixedColor(kFixedColor);
    // Loads the list before the grid takes the focus, so the keyboard can be used on the rows at
    // once.
    reload();
    DBGrid1->setFocus();
}

// The query is closed first because its connection and SQL are set anew each time. Reopening loses
// the selected row, so a caller that wants to keep its place passes the code; with an empty code
// no row is looked up.
void TFrmRightSet::reload(const QString& code) {
    ADOQueryUser->close();
    ADOQueryUser->setConnection(&DMData().ADOConnection1());
    ADOQueryUser->setSql(UserListSql());
    ADOQueryUser->open();
    if (!code.isEmpty()) ADOQueryUser->locate(QStringLiteral("UseCode"), code, {});
}

void TFrmRightSet::ToolButton1Click() {
    TFrmUseradd dialog(this);
    // Mode has to be set before the dialog is run, since its InitForm chooses the fields and the
    // focus by it.
    dialog.Mode = 0;
    dialog.setWindowTitle(QStringLiteral("用户新增"));
    ui::ExecModal(&dialog);
    // An empty code means that nothing was saved, so the list and its selected row stay untouched.
    if (dialog.NewUserCode.isEmpty()) return;
    reload(dialog.NewUserCode);
}

void TFrmRightSet::ToolButton2Click() {
    // Without a current row there is no user to hand over, so the dialog is not opened.
    if (!ADOQueryUser->active() || ADOQueryUser->isEmpty()) return;
    TFrmUseradd dialog(this);
    dialog.Mode = 1;
    // These are the values before the change. UseCode also tells the save which user to change if
    // the code itself is edited.
    dialog.UseCode = ADOQueryUser->fieldByName(QStringLiteral("UseCode")).asString();
    dialog.UseName = ADOQueryUser->fieldByName(QStringLiteral("UseName")).asString();
    dialog.Duty = ADOQueryUser->fieldByName(QStringLiteral("Duty")).asString();
    dialog.setWindowTitle(QStringLiteral("用户修改"));
    ui::ExecModal(&dialog);
    // The list is reloaded even after a cancel. If A01 was renamed to A02, A02 is looked up; after
    // a cancel NewUserCode is empty and A01 is looked up again.
    reload(dialog.NewUserCode.isEmpty() ? dialog.UseCode : dialog.NewUserCode);
}

void TFrmRightSet::ToolButton3Click() {
    // An empty list still asks; its empty code then deletes nothing.
    if (!ui::AskYesNo(QStringLiteral("提示！"), QStringLiteral("是否确定删除!"),
                      ui::DefaultButton::No, this))
        return;
    // Read only after the question has been answered with yes, from the row that is current at
    // that moment.
    const QString code = ADOQueryUser->fieldByName(QStringLiteral("UseCode")).asString();
    const QString refusal = DeleteUser(DMData().ADOConnection1(), code);
    if (!refusal.isEmpty()) {
        ShowInfo(refusal, this);
        return;
    }
    // The deleted code can no longer be found, so no code is passed to look up.
    reload();
}

void TFrmRightSet::ToolButton4Click() {
    // An empty list opens the editor on no user.
    if (ADOQueryUser->fieldByName(QStringLiteral("Duty")).asString() == kDutySuperUser) {
        // The test is on the duty, not on the code, so it covers every user with the super user
        // duty, not just the built-in one.
        ShowInfo(QStringLiteral("超级用户已经具有了所有的权限!"), this);
        return;
    }
    TFrmRightSetEdit editor(this);
    editor.UserCode = ADOQueryUser->fieldByName(QStringLiteral("UseCode")).asString();
    editor.UserName = ADOQueryUser->fieldByName(QStringLiteral("UseName")).asString();
    editor.UserDuty = ADOQueryUser->fieldByName(QStringLiteral("Duty")).asString();
    // No reload follows, because the list shows only code, name and duty, and the editor is opened
    // for the user's rights.
    ui::ExecModal(&editor);
}

void TFrmRightSet::ToolButton5Click() {
    reject();
}

// ---------------------------------------------------------------- user dialog

TFrmUseradd::TFrmUseradd(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmUseradd"));
    setWindowTitle(QStringLiteral("用户新增"));
    setAutoFillBackground(true);
    // A copy of the present palette is changed, so only the window colour differs and the other
    // colours stay as inherited.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 242, 222));
    setPalette(pal);

    // The edits, the duty box and the buttons are created in the order in which they are to be
    // visited. Qt takes the tab order from the order of creation, and Enter follows it through
    // focusNextChild.
    EditCode = new QLineEdit(this);
    EditCode->setObjectName(QStringLiteral("EditCode"));
    EditCode->setMaxLength(20);
    Editname = new QLineEdit(this);
    Editname->setObjectName(QStringLiteral("Editname"));
    Editname->setMaxLength(40);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The box is not editable, so a duty can only be one of these three, and a new user starts on
    // the first. The super user entry uses the shared constant so that the comparison in InitForm
    // matches it exactly.
    ComboBox1->addItems({QStringLiteral("操作员"), QStringLiteral("管理员"), kDutySuperUser});
    Editpassword = new QLineEdit(this);
    Editpassword->setObjectName(QStringLiteral("Editpassword"));
    ui::ShowPasswordAsStars(Editpassword);
    EditPassword1 = new QLineEdit(this);
    EditPassword1->setObjectName(QStringLiteral("EditPassword1"));
    EditPassword1->setEchoMode(QLineEdit::Password);
    // QLineEdit has no signal that fires on every loss of focus whatever the text, so eventFilter
    // watches for it.
    EditPassword1->installEventFilter(this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户代码："), EditCode);
    fields->addRow(QStringLiteral("用户名称："), Editname);
    fields->addRow(QStringLiteral("职 务："), ComboBox1);
    fields->addRow(QStringLiteral("密 码："), Editpassword);
    fields->addRow(QStringLiteral("密码确认："), EditPassword1);
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn2 = NamedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    EditCode->setMinimumWidth(200);

    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    // Enter in the edits and the duty box moves on; the buttons keep their keys.
    WireFormKeysOfEdits();
}

void TFrmUseradd::InitForm() {
    TFrmBaseD::InitForm();
    // The dialog stands in the middle of the screen, wherever its opener is.
    if (QScreen* screen = this->screen()) {
        // The size must be settled before the move, which centres by it. With an available area of
        // 1920 by 1040 at the origin and a dialog of 300 by 200, the centres are (959, 519) and
        // (149, 99), so the corner goes to (810, 420).
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
    // Adding needs no values: the edits are still empty from the constructor.
    if (Mode == 0) {
        EditCode->setFocus();
        return;
    }
    // The stored password is never shown: both edits start empty, and empty
    // edits keep it.
    EditCode->setText(UseCode);
    Editname->setText(UseName);
    // findText gives -1 for a stored duty that is not in the list. The box then stays on its
    // present entry, where setting -1 would clear it.
    const int duty = ComboBox1->findText(Duty);
    if (duty >= 0) ComboBox1->setCurrentIndex(duty);
    Editpassword->clear();
    EditPassword1->clear();
    // A super user can't be moved to another duty here. The disabled box still returns its text,
    // so saving stores the same duty again.
    ComboBox1->setEnabled(Duty != kDutySuperUser);
    // Only the built-in super user's own code is fixed; deleting it is refused
    // in any letter case.
    EditCode->setEnabled(UseCode != kSuperUserCode);
    (EditCode->isEnabled() ? static_cast<QWidget*>(EditCode) : Editname)->setFocus();
}

void TFrmUseradd::FormKeyDown(QKeyEvent* event) {
    // A plain form: Esc does not close it ("取消" or the close box do).
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key and returning keeps it from the base class handler.
        event->accept();
        return;
    }
    if (isEnterInEdit(this, event)) {
        event->accept();
        // Moves on as Tab would. Enter on a button is not caught here and goes to the base class
        // with the remaining keys.
        focusNextChild();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

bool TFrmUseradd::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested before the cast, which is valid only for focus events. A context
    // menu takes the focus with the popup reason and does not count as leaving the edit, and the
    // visibility test keeps the message away while the dialog is being hidden.
    if (watched == EditPassword1 && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && isVisible())
        runAction([this] { EditPassword1Exit(); });
    // The check does not swallow the event, so the edit can still do its own work on losing the
    // focus.
    return TFrmBaseD::eventFilter(watched, event);
}

// Only a warning: the focus is free to move on and nothing is cleared. The refusal of unequal
// passwords is made in BitBtn1Click.
void TFrmUseradd::EditPassword1Exit() {
    if (EditPassword1->text() != Editpassword->text())
        ShowInfo(QStringLiteral("用户密码不一致，请重新输入"), this);
}

void TFrmUseradd::BitBtn1Click() {
    if (!ui::AskYesNo(QStringLiteral("提示！"), QStringLiteral("是否确定完成!"),
                      ui::DefaultButton::Yes, this))
        return;
    // Name and duty are stored as typed, the code without the blanks around
    // it (the login looks it up without them).
    const UserFields user{EditCode->text().trimmed(), Editname->text(), ComboBox1->currentText()};
    // The code is tested after trimming, so one made of blanks alone counts as missing.
    if (user.UseCode.isEmpty() || user.UseName.isEmpty() || user.Duty.isEmpty()) {
        ShowInfo(QStringLiteral("用户数据不完整，请重新输入"), this);
        Editpassword->setFocus();
        return;
    }
    // Two empty edits are equal and pass, which is what lets a change go through without a new
    // password.
    if (Editpassword->text() != EditPassword1->text()) {
        ShowInfo(QStringLiteral("密码不一致，请重新输入"), this);
        Editpassword->setFocus();
        return;
    }
    db::Connection& conn = DMData().ADOConnection1();
    QString refusal;
    if (Mode == 0) {
        refusal = AddUser(conn, user, Editpassword->text());
    } else {
        // UseCode names the user as stored, while user.UseCode may be a new code. An empty edit is
        // passed as nullopt, meaning keep the password, and so can't be taken for a request to
        // store an empty one.
        const QString typed = Editpassword->text();
        refusal = ChangeUser(conn, UseCode, user,
                             typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
    }
    if (!refusal.isEmpty()) {
        // The dialog stays open with its values, so the user can correct them and confirm again.
        ShowInfo(refusal, this);
        EditCode->setFocus();
        return;
    }
    // Set only after a successful save and before closing, because the list takes any non-empty
    // code as proof that something was stored.
    NewUserCode = user.UseCode;
    accept();
}

void TFrmUseradd::BitBtn2Click() {
    // Tells the opener that nothing was saved.
    NewUserCode.clear();
    reject();
}

// ---------------------------------------------------------------- password change

TFrmChangePassword::TFrmChangePassword(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmChangePassword"));
    setWindowTitle(QStringLiteral("更改口令"));
    // Makes an edit that hides its text and stores it in the given member. The calls below run in
    // the order old, new, confirmation, which also becomes the order in which Enter visits the
    // edits.
    auto masked = [this](QLineEdit*& slot, const char* name) {
        slot = new QLineEdit(this);
        slot->setObjectName(QString::fromLatin1(name));
        slot->setEchoMode(QLineEdit::Password);
    };
    masked(EditOld, "EditOld");
    masked(EditNew, "EditNew");
    masked(EditNew1, "EditNew1");
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("旧密码:"), EditOld);
    fields->addRow(QStringLiteral("新密码:"), EditNew);
    fields->addRow(QStringLiteral("确认密码:"), EditNew1);
    BtSave = NamedButton(QStringLiteral("BtSave"), QStringLiteral("确定"), this);
    BtClose = NamedButton(QStringLiteral("BtClose"), QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtSave);
    buttons->addWidget(BtClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    EditOld->setMinimumWidth(180);
    ConnectAction(this, BtSave, &QPushButton::clicked, [this] { BtSaveClick(); });
    ConnectAction(this, BtClose, &QPushButton::clicked, [this] { BtCloseClick(); });
    // "取消" is the dialog's cancel button: Esc closes it from any control.
    SetFormKeysFromEveryControl(true);
    // A dialog border: not resizable.
    setFixedSize(sizeHint());
}

void TFrmChangePassword::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("更改口令"));
    EditOld->setFocus();
}

void TFrmChangePassword::FormKeyDown(QKeyEvent* event) {
    if (isEnterInEdit(this, event)) {
        event->accept();
        // Enter in an edit only moves on, so the change is not sent before the remaining edits
        // have been reached. Unlike in the user dialog, Esc is not caught here and goes to the
        // base class.
        focusNextChild();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

void TFrmChangePassword::BtSaveClick() {
    // The user is taken from the session, not from a field, so this dialog can only change the
    // password of whoever is logged in. The call both judges the three texts and makes the change.
    const PasswordChange change =
        ChangeOwnPassword(DMData().ADOConnection1(), Rt().UseCode, EditOld->text(), EditNew->text(),
                          EditNew1->text());
    if (!change.refusal.isEmpty()) {
        // After the message the focus goes to the edit to be corrected: the old password if that
        // was wrong, otherwise the new one.
        ui::ShowMessage(QString(), change.refusal, this);
        (change.oldWrong ? EditOld : EditNew)->setFocus();
        return;
    }
    // The session holds its own copy of the password, in the form LockCredential gives it. It is
    // replaced only once the change has succeeded; without this line it would still hold the old
    // one.
    Rt().UsePassword = LockCredential(EditNew->text());
    accept();
}

void TFrmChangePassword::BtCloseClick() {
    reject();
}

}  // namespace erp::admin
