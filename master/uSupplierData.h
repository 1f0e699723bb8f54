#pragma once

// The separate supplier list (table Supplier, categories SupplierSort) and
// its edit dialog. Documents keep partner codes of Client in their Supplier
// columns, so a changed code here changes only the supplier's own row.

#include "master/uMasterLists.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace erp::master {

MasterEditConfig SupplierEditConfig();

class TFrmSupplierDataEdit : public TFrmMasterEdit {
    Q_OBJECT
  public:
    explicit TFrmSupplierDataEdit(QWidget* parent = nullptr);

    QLineEdit* EditSort = nullptr;  // category name; its tool tip holds the code
    QToolButton* SpeedButton2 = nullptr;

    void SpeedButton2Click();
    void EditRemarksDblClick();
    bool SaveData() override;

  protected:
    void FormShow() override;
    void PrepareNewRow(bool afterSave) override;
    void CopyLastRecord() override;
    void ShowRow() override;

  private:
    void setCategory(const QString& code, const QString& name);
    void showRowCategory();
    void guardOpeningPayable();
};

class TFrmSupplierData : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmSupplierData(QWidget* parent = nullptr);

    QLineEdit* EditFind = nullptr;  // its tool tip holds a picked category code
    QPushButton* SbtFind = nullptr;
    QToolButton* SbtSort = nullptr;

    bool CanDelete() override;
    void SbtFindClick();
    void SbtSortClick();

  protected:
    void InitForm() override;
    std::unique_ptr<TFrmMasterEdit> createEdit() override;
};

}  // namespace erp::master
