#pragma once

#include "frame/FormHelpers.h"
#include "platform/db/Connection.h"

class QComboBox;
class QLineEdit;

namespace erp {

// "用户验证": a super user of the account set confirms its deletion.
class TFrmAcctLogin : public EnterTabDialog {
  public:
    // `accountSet` is the connection to the account set to be deleted.
    explicit TFrmAcctLogin(db::Connection& accountSet, QWidget* parent = nullptr);

    bool Verified = false;

    QComboBox* CmbId;
    QLineEdit* EditName;
    QLineEdit* EditPassword;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void BitBtn1Click();

  private:
    void codeChanged();
    db::Connection& conn_;
};

}  // namespace erp
