#pragma once

#include "frame/FormHelpers.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace erp {

// The server connection dialog "连接服务器": reads ConSQL.ini, tries one
// connection to the server's catalogue and, on success, writes the settings
// back and fills ServerName, UserId, Password, Linkmode and Engine.
class TfrmToxMain : public EnterTabDialog {
public:
    explicit TfrmToxMain(QWidget* parent = nullptr);

    bool Result = false;

    QComboBox* CmbEngine;        // "SQLite" / "PostgreSQL"
    QLineEdit* edtData_Source;   // server: PostgreSQL host[:port]
    QRadioButton* Rb1;           // integrated login (Linkmode "2")
    QRadioButton* Rb2;           // password login (Linkmode "1")
    QLineEdit* edtUserName;
    QLineEdit* edtPassword;
    QPushButton* btnConnectDb;

    void FormShow();            // loads ConSQL.ini (runs once, when first shown)
    void btnConnectDbClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void engineChanged();
    bool shown_ = false;
    bool passwordWasClear_ = false;
};

// Shows the dialog modally; true only when a connection succeeded in it.
bool ConnectServer();

}  // namespace erp
