#pragma once

// The lookup dialogs of the master data: partners (customers, suppliers or
// both), storages, staff, departments, accounts, expense items, summary
// phrases and income and expense types. Each lists the active rows of its
// table, searches them in the mode chosen from its menu (kept per module),
// and offers an add button that opens the table's edit dialog under the add
// right of the list module.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "frame/core/QueryCondition.h"
#include "frame/uFindCode.h"

class QAction;
class QPushButton;
class QTreeWidget;

namespace erp {
class TFrmBaseDataEdit;
}

namespace erp::db {
class Connection;
class DataSet;
}  // namespace erp::db

namespace erp::master {

// A search mode: the menu item, the caption shown while it is chosen, the
// columns matched (true: begins with, false: contains) and the order column.
struct FindMode {
    QString item;
    QString caption;
    QList<QPair<QString, bool>> match;
    QString order;
};

// Fills a category tree under the root "全部" (code "00") from a category table.
void FillCategoryTree(QTreeWidget* tree, db::Connection& conn, const QString& sortTable);
// The code of the tree's current node (empty without one).
QString CategoryNodeCode(QTreeWidget* tree);

// Common part of the master lookups: search modes, typed search, add button.
class TFrmFindMaster : public TFrmFindCode {
    Q_OBJECT
  public:
    explicit TFrmFindMaster(QWidget* parent = nullptr);

    QList<FindMode> Modes;
    QString ModeModule;      // where the chosen mode is kept; empty: not kept
    QString AddRightModule;  // the module whose add right the add button needs
    std::function<void(TFrmFindMaster&)> OpenAddDialog;
    // For OpenAddDialog: shows `dialog` adding a row, its saves asking the
    // rights of AddRightModule.
    void ExecAddDialog(TFrmBaseDataEdit& dialog);
    bool FilterLoaded = false;  // true: the rows are loaded once and filtered locally
    bool TakesPreFill = true;   // the opener's SelectedId pre-fills the search box
    QString OrderColumn;

    virtual void ChooseMode(int mode);
    virtual void F6Pressed();
    virtual void BtAddClick();
    void Search();
    void Refilter();

  protected:
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual QString BaseSelect() const = 0;
    virtual QStringList BaseConditions(QVariantMap& params) const;
    virtual QStringList ExtraConditions(QVariantMap& params) const;
    virtual QString ListSql(const QStringList& conditions) const;
    virtual bool RowPasses(db::DataSet& ds) const;
    // The quick find of the typed text in the search mode's columns (begins
    // with or contains, literally, any letter case); empty for no text.
    QueryCondition MatchCondition(const QString& text) const;
    // A condition as one of the list's conditions: its text, its values named
    // into `params` under marks of its own.
    static QString ConditionText(const QueryCondition& condition, QVariantMap& params);
    void OpenList(const QStringList& conditions, const QVariantMap& params);
    // Puts a category tree to the left of the list (widths tree 150, list
    // listWidth) and returns it.
    QTreeWidget* AddCategoryTree(int listWidth);
    // The tree's click: takes its node's code (the root "00": every category)
    // into categoryCode and lists that category whatever was typed.
    void OpenTreeCategory(QTreeWidget* tree, QString& categoryCode);
    // The category `code` (not empty) and everything below it, bound into params.
    static QString CategoryCondition(const QString& column, const QString& code,
                                     QVariantMap& params);

    // True while the tree's click gathers its conditions.
    bool treeCondition_ = false;

    // The menu's actions, one per mode, in mode order.
    QList<QAction*> modeActions_;

  private:
    void buildMenu();
};

// Partners: the rows of Client in a role, with the category tree.
class TFrmFindPartner : public TFrmFindMaster {
    Q_OBJECT
  public:
    explicit TFrmFindPartner(const QString& roleCondition, QWidget* parent = nullptr);

    QTreeWidget* Tvtemp = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // "选择类别(&S)" / "取消类别(&S)"
    QString CategoryCode;
    bool CategoryFilterOn = false;

    void TvtempClick();
    void SpeedButton1Click();

  protected:
    void InitForm() override;
    QString BaseSelect() const override;
    QStringList BaseConditions(QVariantMap& params) const override;
    QStringList ExtraConditions(QVariantMap& params) const override;
    bool RowPasses(db::DataSet& ds) const override;

  private:
    QString role_;
    QString localCategory_;
};

class TFrmFindSupplier : public TFrmFindPartner {
    Q_OBJECT
  public:
    explicit TFrmFindSupplier(QWidget* parent = nullptr);
};

class TFrmFindClient : public TFrmFindPartner {
    Q_OBJECT
  public:
    explicit TFrmFindClient(QWidget* parent = nullptr);
};

class TFrmFindCliSup : public TFrmFindPartner {
    Q_OBJECT
  public:
    explicit TFrmFindCliSup(QWidget* parent = nullptr);
};

// The rows of one table under a fixed condition.
class TFrmFindTable : public TFrmFindMaster {
    Q_OBJECT
  public:
    TFrmFindTable(const QString& table, const QString& condition, QWidget* parent = nullptr);
    void ChooseMode(int mode) override;

  protected:
    QString BaseSelect() const override;
    QStringList BaseConditions(QVariantMap& params) const override;
    // The menu's second item opens the add dialog instead of choosing a mode.
    bool SecondItemAdds = false;

  private:
    QString table_;
    QString condition_;
};

class TFrmFindStorage : public TFrmFindTable {
    Q_OBJECT
  public:
    explicit TFrmFindStorage(QWidget* parent = nullptr);
};

class TFrmFindOperationer : public TFrmFindTable {
    Q_OBJECT
  public:
    explicit TFrmFindOperationer(QWidget* parent = nullptr);
};

class TFrmFindDepartment : public TFrmFindTable {
    Q_OBJECT
  public:
    explicit TFrmFindDepartment(QWidget* parent = nullptr);
};

class TFrmFindAccount : public TFrmFindTable {
    Q_OBJECT
  public:
    explicit TFrmFindAccount(QWidget* parent = nullptr);
};

class TFrmFindFare : public TFrmFindTable {
    Q_OBJECT
  public:
    explicit TFrmFindFare(QWidget* parent = nullptr);
};

class TFrmFindBrief : public TFrmFindTable {
    Q_OBJECT
  public:
    explicit TFrmFindBrief(QWidget* parent = nullptr);
};

class TFrmFindOtherType : public TFrmFindTable {
    Q_OBJECT
    // Set by the vouchers through the property: the base of the item
    // vouchers knows the lookup by its class name only.
    Q_PROPERTY(QString OtherTypeKind MEMBER OtherTypeKind)
  public:
    explicit TFrmFindOtherType(QWidget* parent = nullptr);
    QString OtherTypeKind;  // "收入" or "支出"; empty: both

  protected:
    QStringList BaseConditions(QVariantMap& params) const override;
};

}  // namespace erp::master
