/*
 * Declares the dialog that creates an account set; a caller runs it and then reads Created.
 */
#pragma once

#include "frame/FormHelpers.h"
#include "platform/server/AccountServer.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace erp {

// "新建帐套": creates an account set or the sample account set.
class TFrmNewAccount : public EnterTabDialog {
  public:
    TFrmNewAccount(server::AccountServer& server, QWidget* parent = nullptr);

    // Becomes true only after creation succeeded, so cancelling or failing leaves it false.
    bool Created = false;

    QLabel* LbNote;
    QLineEdit* EditDBName;
    QLineEdit* EditAccount;
    QCheckBox* ChkSample;
    QLineEdit* EditUserId;
    QLineEdit* EditPassword;
    QLineEdit* EditCorp;
    QLineEdit* EditTel;
    QLineEdit* EditAddr;
    QDateEdit* DTPDate;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QProgressBar* ProgressBar1;

    void ChkSampleClick();
    void BitBtn1Click();

  private:
    // Held by reference and not owned: the server object must outlive the dialog.
    server::AccountServer& server_;
};

}  // namespace erp
