#pragma once

// Cash and bank accounts: the list of FirstAccount and its dialog, which keeps
// the running balance in AccountSet in step with the opening balance.

#include "master/uMasterLists.h"

namespace erp::master {

class TFrmAccountDataEdit : public TFrmMasterEdit {
    Q_OBJECT
  public:
    explicit TFrmAccountDataEdit(QWidget* parent = nullptr);
    void AfterPost() override;
    // A new account's code is checked against the running balances too.
    bool ValidateData() override;
};

class TFrmAccountData : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmAccountData(QWidget* parent = nullptr);
    // An account carried into a month-end balance is not changed.
    void BtEditClick() override;

  protected:
    void InitForm() override;
    std::unique_ptr<TFrmMasterEdit> createEdit() override;
};

MasterEditConfig AccountEditConfig();

}  // namespace erp::master
