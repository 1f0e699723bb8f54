#pragma once

// The separate supplier list (table Supplier, categories SupplierSort) and
// its edit dialog. Documents keep partner codes of Client in their Supplier
// columns, so a changed code here changes only the supplier's own row.

#include "master/PartnerEdit.h"
#include "master/uMasterLists.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace erp::master {

MasterEditConfig SupplierEditConfig();

class TFrmSupplierDataEdit : public TFrmPartnerEdit {
    Q_OBJECT
  public:
    explicit TFrmSupplierDataEdit(QWidget* parent = nullptr);

  protected:
    void FormShow() override;
    void PrepareNewRow(bool afterSave) override;
    void CopyLastRecord() override;
    void ShowRow() override;
    std::unique_ptr<TFrmSortData> createCategoryPicker() override;
    std::unique_ptr<TFrmPartnerMemo> createMemo() override;
    // The system date (none: today).
    void stampFirstDate(db::Field& firstDate) const override;

  private:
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
