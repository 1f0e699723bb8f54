#pragma once

// The account opening dialog "开帐" (TFrmStartAcct), opened by no menu item:
// "开帐" opens the account set for business entry on the business date,
// "反开帐" takes that back while no business document exists. The work is
// admin/core/StartAcct.

#include "frame/uBaseD.h"

class QPushButton;

namespace erp::admin {

class TFrmStartAcct : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmStartAcct(QWidget* parent = nullptr);
    QPushButton* BitBtn1 = nullptr;  // "开帐"
    QPushButton* BitBtn2 = nullptr;  // "反开帐"
    QPushButton* BitBtn3 = nullptr;  // "退出"
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

  protected:
    void InitForm() override;
};

}  // namespace erp::admin
