#pragma once

// The partner list (customers and suppliers alike, filtered by role and
// category) and its edit dialog.

#include "master/PartnerEdit.h"
#include "master/uMasterLists.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace erp::master {

class TFrmClientDataEdit : public TFrmPartnerEdit {
    Q_OBJECT
  public:
    explicit TFrmClientDataEdit(QWidget* parent = nullptr);

    QString DefaultSortCode;  // category preset of new records
    QString DefaultSortName;

  protected:
    void FormShow() override;
    void PrepareNewRow(bool afterSave) override;
    void CopyLastRecord() override;
    void ShowRow() override;
    std::unique_ptr<TFrmSortData> createCategoryPicker() override;
    std::unique_ptr<TFrmPartnerMemo> createMemo() override;
    // The account set's start (none: empty).
    void stampFirstDate(db::Field& firstDate) const override;

  private:
    void guardOpeningBalances();
};

class TFrmClientData : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmClientData(QWidget* parent = nullptr);
    QLineEdit* EditFind = nullptr;
    QPushButton* SbtFind = nullptr;
    QComboBox* CbxType = nullptr;   // 全部, 客户, 供应商, 两者, 两者都不
    QTreeWidget* Tvtemp = nullptr;  // partner categories
    QPushButton* BtSort = nullptr;  // "分类编辑(&S)"
    // "查找(&F)": the condition builder over the list's table.
    void BtFindClick() override;
    void SbtFindClick();
    void TvtempClick();
    void BtSortClick();
    // Once a month is closed an import keeps the opening balances of existing
    // partners, as the partner dialog does.
    bool ImportRulesOf(ImportRules& rules) const override;

  protected:
    void InitForm() override;
    std::unique_ptr<TFrmMasterEdit> createEdit() override;
    QString selectedSortCode() const;

  private:
    // Lists the partners under the condition (kept for printing), by code.
    void openClients(const QueryCondition& condition);
};

MasterEditConfig ClientEditConfig();

}  // namespace erp::master
