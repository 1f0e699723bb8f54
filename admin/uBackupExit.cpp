/*
 * Two dialogs stand between the user and the running program: one offers a backup as the program
 * ends, the other locks the program behind a password. The backup dialog asks for a file, backs up
 * the open account set and ends with accept or reject. The lock dialog reads the user's name and
 * password from Rt() and stays up until VerifyLockCredential agrees or the user chooses to end the
 * program. Its flag leaving_ joins these two ways out: closeEvent refuses to close the window
 * until a button handler has set it.
 */
#include "admin/uBackupExit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdlib>

#include "frame/ActionConnect.h"
#include "frame/Backups.h"
#include "frame/FormHelpers.h"
#include "frame/uFunction.h"
#include "frame/uSecrets.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PasswordEdit.h"

namespace erp::admin {

// ---------------------------------------------------------------- backup on exit

TFrmBackupExit::TFrmBackupExit(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmBackupExit"));
    setWindowTitle(QStringLiteral("备份数据"));
    setStyleSheet(QStringLiteral("TFrmBackupExit { background-color: rgb(220,232,251); }"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(220, 232, 251));
    setPalette(pal);
    auto* box = new QGroupBox(QStringLiteral("备份提示"), this);
    auto* text =
        new QLabel(QStringList{QStringLiteral("    推荐退出此系统时备份当前数据,"), QString(),
                               QStringLiteral("以防出现意外情况时,导致数据或账套"), QString(),
                               QStringLiteral("被破坏或丢失,造成不可弥补的损失.")}
                       .join(QLatin1Char('\n')),
                   box);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(text);
    BtBackup = NamedButton(QStringLiteral("BtBackup"), QStringLiteral("备份退出"), this);
    BtBackup->setDefault(true);
    BtExit = NamedButton(QStringLiteral("BtExit"), QStringLiteral("直接退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtBackup);
    buttons->addWidget(BtExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    ConnectAction(this, BtBackup, &QPushButton::clicked, [this] { BtBackupClick(); });
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { BtExitClick(); });
    resize(330, 200);
}

void TFrmBackupExit::BtBackupClick() {
    // The backup is made while the account set stays open.
    const QString file = ChooseBackupFile(this, ProposedBackupName(false));
    // An empty name means no file to write, so the dialog ends here with the same accept as after
    // a finished backup.
    if (file.isEmpty()) {
        accept();
        return;
    }
    try {
        // Override cursors are stacked, so both the normal path and the catch must restore exactly
        // once, and before ShowInfo, or the message would appear under the wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        BackupCurrentAccountSet(file);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception&) {
        QApplication::restoreOverrideCursor();
        // Nothing but the failure is told here; the user may try again or leave.
        ShowInfo(QStringLiteral("备份失败！"), this);
        return;
    }
    accept();
}

void TFrmBackupExit::BtExitClick() {
    reject();
}

// ---------------------------------------------------------------- screen lock

void (*TFrmKeyPassword::EndProgram)() = [] { std::exit(0); };

// CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back the
// title alone, so the window has a caption but no close box.
TFrmKeyPassword::TFrmKeyPassword(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmKeyPassword"));
    setWindowTitle(QStringLiteral("请输入密码"));
    setModal(true);
    // Two pictures: the lock's warning and the computer that is locked.
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(40, 40));
    auto* computer = new QLabel(this);
    computer->setObjectName(QStringLiteral("Image2"));
    computer->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(40, 40));
    auto* locked = new QLabel(QStringLiteral("本系统正在使用中，且已被锁定。"), this);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    EditPass = new QLineEdit(this);
    EditPass->setObjectName(QStringLiteral("EditPass"));
    ui::ShowPasswordAsStars(EditPass);
    BtOK = new QPushButton(QStringLiteral("重新进入"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setDefault(true);
    BtExit = new QPushButton(QStringLiteral("退出系统"), this);
    BtExit->setObjectName(QStringLiteral("BtExit"));
    // Without auto-default this button does not take over the default role when it gets the focus,
    // so Enter still means BtOK.
    BtExit->setAutoDefault(false);
    auto* texts = new QVBoxLayout;
    texts->addWidget(locked);
    texts->addWidget(Label3);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(texts, 1);
    top->addWidget(computer);
    auto* pass = new QHBoxLayout;
    pass->addWidget(new QLabel(QStringLiteral("密码:"), this));
    pass->addWidget(EditPass, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtOK);
    buttons->addWidget(BtExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(pass);
    layout->addLayout(buttons);
    // The dialog keeps to the layout's size hint, so it grows with the user name that showEvent
    // puts into Label3 and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ConnectAction(this, BtOK, &QPushButton::clicked, [this] { BtOKClick(); });
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { BtExitClick(); });
}

void TFrmKeyPassword::showEvent(QShowEvent* event) {
    Label3->setText(QStringLiteral("本系统只能由") + Rt().UseName +
                    QStringLiteral("或管理员解除锁定。"));
    EditPass->setFocus();
    // Centred on the screen, not on the window it locks.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TFrmKeyPassword::keyPressEvent(QKeyEvent* event) {
    // QDialog would answer Esc with reject(), which hides the dialog without passing through
    // closeEvent's check.
    if (event->key() == Qt::Key_Escape) {  // the lock is not left by Esc
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmKeyPassword::closeEvent(QCloseEvent* event) {
    // A close can still be asked for by keyboard or by the window system. The base closeEvent is
    // not called, as it would reject the dialog.
    if (!leaving_) event->ignore();
}

void TFrmKeyPassword::BtOKClick() {
    // The password the login took; blanks around it and letter case do not count.
    if (VerifyLockCredential(Rt().UsePassword, EditPass->text())) {
        // Set before accept(), so that a close event arriving while the dialog ends is let
        // through.
        leaving_ = true;
        accept();
        return;
    }
    ui::ShowInfo(QStringLiteral("密码不对，请重新输入！"), this);
    EditPass->clear();
    EditPass->setFocus();
}

void TFrmKeyPassword::BtExitClick() {
    // Must come first: the default EndProgram calls std::exit and does not return.
    leaving_ = true;
    EndProgram();
}

void LockScreen(QWidget* parent) {
    // The dialog lives on the stack and is destroyed on return, so it must not be set to delete
    // itself on close.
    TFrmKeyPassword dialog(parent);
    ui::ExecModal(&dialog);
}

}  // namespace erp::admin
