#pragma once

// The lists of the small masters (warehouses, departments, staff, currencies)
// on the list base, each with its edit dialog.

#include <functional>
#include <memory>

#include "master/uMDIBaseData.h"
#include "master/uMasterEdit.h"

namespace erp::master {

// A list of one master table whose rows are edited in a TFrmMasterEdit.
class TFrmMasterList : public TMDIBaseData {
    Q_OBJECT
public:
    TFrmMasterList(const QString& moduleId, const QString& table, MasterEditConfig editConfig,
                   QWidget* parent = nullptr);

    void BtAddClick() override;
    void BtEditClick() override;
    // A list that imports from a sheet asks of a row what its edit dialog asks.
    bool ImportRulesOf(ImportRules& rules, QStringList& offered) const override;
    // The dialog of the last add or modify (tests look at it while it is shown).
    std::function<void(TFrmMasterEdit&)> OnEditDialog;

protected:
    void InitForm() override;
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

class TFrmOperationerData : public TFrmMasterList {
    Q_OBJECT
public:
    explicit TFrmOperationerData(QWidget* parent = nullptr);
};

class TFrmMoneySortData : public TFrmMasterList {
    Q_OBJECT
public:
    explicit TFrmMoneySortData(QWidget* parent = nullptr);
};

MasterEditConfig StorageEditConfig();
MasterEditConfig DepartmentEditConfig();
MasterEditConfig OperationerEditConfig();
MasterEditConfig MoneySortEditConfig();

}  // namespace erp::master
