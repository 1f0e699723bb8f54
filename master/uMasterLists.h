#pragma once

// The lists of the small masters (warehouses, departments, staff, currencies)
// on the list base, each with its edit dialog.

#include <functional>
#include <memory>

#include "master/uMDIBaseData.h"
#include "master/uMasterEdit.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace erp::master {

// A list of one master table whose rows are edited in a TFrmMasterEdit.
class TFrmMasterList : public TMDIBaseData {
    Q_OBJECT
  public:
    TFrmMasterList(const QString& moduleId, const QString& table, MasterEditConfig editConfig,
                   QWidget* parent = nullptr);

    void BtAddClick() override;
    void BtEditClick() override;
    // A list that imports from a sheet imports into its edit dialog's table.
    bool ImportRulesOf(ImportRules& rules) const override;
    // The dialog of the last add or modify (tests look at it while it is shown).
    std::function<void(TFrmMasterEdit&)> OnEditDialog;
    // After the dialog the list returns to the row it was on; otherwise it
    // stays on the row saved last (the one the dialog left it on).
    bool ReturnsToRow = true;
    // "修改" on an empty list opens the dialog on a new row (else nothing).
    bool EditOnEmptyAdds = false;
    // The dialog edits the list's own rows (its navigator walks them, a saved
    // row is in the list at once); otherwise its own rows of the whole table.
    bool EditsListRows = false;

  protected:
    void InitForm() override;
    // Lists with columns of their own design show these in place of the
    // user's layout.
    struct FixedColumn {
        const char* field;
        const char* title;
        int width;
    };
    QList<FixedColumn> FixedColumns;
    void BuildGridColumns() override;
    virtual QString ListSql() const;
    // The edit dialog of the list (the configured one unless overridden).
    virtual std::unique_ptr<TFrmMasterEdit> createEdit();
    void openEdit(int mode);

    QString table_;
    MasterEditConfig editConfig_;
    bool importsFromSheet_ = false;  // "从Excel导入" offered (goods, partners, staff)
};

class TFrmStorageData : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmStorageData(QWidget* parent = nullptr);
};

class TFrmDepartmentData : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmDepartmentData(QWidget* parent = nullptr);
};

// The staff dialog: the department is picked through the department lookup.
class TFrmOperationerDataEdit : public TFrmMasterEdit {
    Q_OBJECT
  public:
    explicit TFrmOperationerDataEdit(QWidget* parent = nullptr);
    QToolButton* SpeedButton1 = nullptr;  // the department lookup (also +/F5)
    void SpeedButton1Click();
};

class TFrmOperationerData : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmOperationerData(QWidget* parent = nullptr);
    QLineEdit* EditFind = nullptr;   // "员工编码/姓名:"
    QPushButton* SbtFind = nullptr;  // "查询"
    // The staff whose code or name contains the find text.
    void SbtFindClick();

  protected:
    std::unique_ptr<TFrmMasterEdit> createEdit() override;
};

// The currencies with their exchange rates ("币种汇率").
class TFrmPayModeData : public TFrmMasterList {
    Q_OBJECT
  public:
    explicit TFrmPayModeData(QWidget* parent = nullptr);

  protected:
    std::unique_ptr<TFrmMasterEdit> createEdit() override;
};

MasterEditConfig StorageEditConfig();
MasterEditConfig DepartmentEditConfig();
MasterEditConfig OperationerEditConfig();
MasterEditConfig MoneySortEditConfig();

}  // namespace erp::master
