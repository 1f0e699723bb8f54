#pragma once

#include "frame/ConSqlIni.h"
#include "frame/FormHelpers.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace erp {

// The server connection dialog "连接服务器": reads ConSQL.ini, tries one
// connection to the account-set catalogue and, on success, writes the
// settings back and fills ServerName, UserId, Password, Linkmode and Engine.
// The embedded SQLite default needs no server; PostgreSQL is reached by host
// (a name, an address or the folder of its local socket) and port, with a
// password login or the operating system's login through the local socket.
// A failed connection is told and closes the dialog (the program then ends).
class TfrmToxMain : public EnterTabDialog {
  public:
    explicit TfrmToxMain(QWidget* parent = nullptr);

    bool Result = false;

    QComboBox* CmbEngine;       // 0 SQLite, 1 PostgreSQL
    QLabel* LbEngineHint;       // what the chosen engine needs
    QGroupBox* PanelServer;     // the PostgreSQL settings
    QLineEdit* edtData_Source;  // host name, address or socket folder
    QLineEdit* edtPort;         // empty: the default port
    QRadioButton* Rb1;          // the operating system's login (Linkmode "2")
    QRadioButton* Rb2;          // password login (Linkmode "1")
    QLineEdit* edtUserName;
    QLineEdit* edtPassword;
    QPushButton* btnConnectDb;

    void FormShow();  // loads ConSQL.ini (runs once, when first shown)
    void btnConnectDbClick();

    // How ConSQL.ini read when the dialog was shown.
    ConSqlState FileState() const { return fileState_; }

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void engineChanged();
    bool saveSettings(const ConSqlSettings& s, bool withCredentials);
    void connectFailed(const QString& message);
    bool shown_ = false;
    ConSqlState fileState_ = ConSqlState::Missing;
};

// What the dialog says when a connection failed (never the driver's own
// text, which may name the login); only a server that took the login but
// lacks the account-set catalogue, which this login may not create, adds why.
QString ConnectFailureMessage(server::ConnectFailure failure,
                              const server::ServerSettings& settings);

// Shows the dialog modally; true only when a connection succeeded in it.
bool ConnectServer();

}  // namespace erp
