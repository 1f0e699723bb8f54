#pragma once

// TFrmPartnerEdit: the edit dialog of a partner list (the partners, or the
// separate suppliers). Besides the fields of its MasterEditConfig: the
// category after the contact (EditSort with its picker SpeedButton2, also
// +/F5), the remarks opened in their own dialog by a double click, and on
// save the category, the first date of a new partner and the mnemonic codes
// of the name.

#include <memory>

#include "master/uMasterLists.h"

class QLineEdit;
class QToolButton;

namespace erp::db {
class Field;
}

namespace erp::master {

class TFrmPartnerMemo;
class TFrmSortData;

class TFrmPartnerEdit : public TFrmMasterEdit {
    Q_OBJECT
  public:
    QLineEdit* EditSort = nullptr;  // category name; its tool tip holds the code
    QToolButton* SpeedButton2 = nullptr;

    // The category picker into the category edit.
    void SpeedButton2Click();
    // The remarks dialog over the remarks edit.
    void EditRemarksDblClick();

    bool SaveData() override;

  protected:
    // `firstColumnRows`: the fields of the first column ("基本信息"). The
    // category shows the chosen category's whole name, as it is saved.
    TFrmPartnerEdit(const MasterEditConfig& config, int firstColumnRows, QWidget* parent);

    void setCategory(const QString& code, const QString& name);
    // Limits what is typed into the category edit to `characters`; a picked
    // or stored name still shows whole.
    void limitTypedCategory(int characters);
    void showRowCategory();

    virtual std::unique_ptr<TFrmSortData> createCategoryPicker() = 0;
    virtual std::unique_ptr<TFrmPartnerMemo> createMemo() = 0;
    // Stamps FirstDate of a new partner.
    virtual void stampFirstDate(db::Field& firstDate) const = 0;
};

}  // namespace erp::master
