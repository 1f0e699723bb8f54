#pragma once

// The backup offered when the program ends "备份数据" (TFrmBackupExit), and
// the screen lock "请输入密码" (TFrmKeyPassword) of "系统挂起".

#include <QDialog>

#include "frame/uBaseD.h"

class QLineEdit;
class QLabel;
class QPushButton;

namespace erp::admin {

class TFrmBackupExit : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmBackupExit(QWidget* parent = nullptr);
    QPushButton* BtBackup = nullptr;  // "备份退出"
    QPushButton* BtExit = nullptr;    // "直接退出"
    void BtBackupClick();
    void BtExitClick();
};

// Derived from the plain dialog: no Esc, no close box.
class TFrmKeyPassword : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmKeyPassword(QWidget* parent = nullptr);
    QLabel* Label3 = nullptr;
    QLineEdit* EditPass = nullptr;
    QPushButton* BtOK = nullptr;    // "重新进入"
    QPushButton* BtExit = nullptr;  // "退出系统"
    void BtOKClick();
    void BtExitClick();
    // Ends the program (replaced by tests).
    static void (*EndProgram)();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    bool leaving_ = false;
};

// Locks the program until the logged-in user's password is typed.
void LockScreen(QWidget* parent = nullptr);

}  // namespace erp::admin
