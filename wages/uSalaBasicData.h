#pragma once

// TFrmSalaBasicData "基本工资": each employee's basic pay and stop mark, with
// its edit dialog TFrmSalaBasicDataEdit.

#include "wages/WageLists.h"

class QCheckBox;
class QToolButton;

namespace erp::wages {

class TFrmSalaBasicDataEdit : public TWageDataEdit {
    Q_OBJECT
  public:
    explicit TFrmSalaBasicDataEdit(QWidget* parent = nullptr);
    QCheckBox* ChkStop = nullptr;         // "是否停发"
    QToolButton* SpeedButton4 = nullptr;  // the staff lookup

    // Leaving the code (or the name): a duplicate in add mode is refused, else
    // the employee's name is looked up.
    void EditClerkExit();
    void SpeedButton4Click();
    bool ValidateData() override;
    bool SaveData() override;

  protected:
    void FormShow() override;
    void CodeLeft() override { EditClerkExit(); }
    void PrepareNewRow() override;
    // "停发" ticked as the current row says.
    void ShowRowExtras() override;
};

class TFrmSalaBasicData : public TWageList {
    Q_OBJECT
  public:
    explicit TFrmSalaBasicData(QWidget* parent = nullptr);
    void BtEditClick() override;

  protected:
    std::unique_ptr<TFrmBaseDataEdit> CreateEdit() override;
};

}  // namespace erp::wages
