#pragma once

// The category trees of goods and partners: maintenance (add, rename, delete a
// category with its sub-categories) and picking. A category code is its
// parent's code followed by two digits; the root "全部" has the code "00".

#include <QString>

#include "frame/CategoryPick.h"
#include "frame/uBaseD.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;

namespace erp::master {

struct SortLayout;

// The name dialog "分类名称".
class TFrmSortSetEdit : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmSortSetEdit(QWidget* parent = nullptr);
    QString SortName;  // in: shown on open; out: entered when "确定" closes it
    QLineEdit* EditName = nullptr;
    QPushButton* BtOk = nullptr;
    QPushButton* BtCancel = nullptr;

  protected:
    void InitForm() override;
};

class TFrmSortData : public TFrmBaseD, public CategoryPicker {
    Q_OBJECT
  public:
    explicit TFrmSortData(QWidget* parent = nullptr);

    // The picker as the frame's openers see it.
    void StartPicking() override { PickMode = 1; }
    QString PickedCode() const override { return SelectedCode; }
    QString PickedName() const override { return SelectedName; }

    QString ModuleCode;  // set by the subclass
    QString SortTable;   // from the metadata
    QString KeyColumn;
    QString NameColumn;
    QString RightsModule;  // the form's name
    int PickMode = 0;      // 1: a choice closes the form
    QString SelectedCode;  // out: RootCode() and "全部" for the root; empty when nothing was chosen
    // The code of the root "全部", which stands for every category.
    static QString RootCode() { return QStringLiteral("00"); }
    QString SelectedName;

    QTreeWidget* Tvtemp = nullptr;
    QTableWidget* DBGrid1 = nullptr;  // the child list (names editable in place)
    QToolButton* TbtAdd = nullptr;
    QToolButton* TbtEdit = nullptr;
    QToolButton* TbtDelete = nullptr;
    QToolButton* TbtOk = nullptr;
    QToolButton* TbtExit = nullptr;
    QToolButton* TbtHelp = nullptr;

    virtual bool CheckCanDelete() { return true; }
    virtual void AfterRename(const QString& /*code*/, const QString& /*name*/) {}

    void TbtAddClick();
    void TbtEditClick();
    void TbtDeleteClick();
    void TbtOkClick();
    // The node of a code (nullptr when not in the tree).
    QTreeWidgetItem* nodeOf(const QString& code) const;
    QTreeWidgetItem* FindSortParentNode(const QString& parentCode) const;
    static QString NodeCode(const QTreeWidgetItem* node);

  protected:
    void InitForm() override;
    // Enter on the tree chooses its node; F1 opens the help.
    void FormKeyDown(QKeyEvent* event) override;
    QString selectedCode() const;
    // The category table and its columns as InitForm read them.
    SortLayout layout() const;
    void showChildren(const QString& parentCode);

  private:
    void requireRight(const QString& right);
    bool childEditGuard_ = false;
};

class TFrmGoodsSort : public TFrmSortData {
    Q_OBJECT
  public:
    explicit TFrmGoodsSort(QWidget* parent = nullptr);
    bool CheckCanDelete() override;
    void AfterRename(const QString& code, const QString& name) override;
};

class TFrmClientSort : public TFrmSortData {
    Q_OBJECT
  public:
    explicit TFrmClientSort(QWidget* parent = nullptr);
    bool CheckCanDelete() override;
    void AfterRename(const QString& code, const QString& name) override;
};

}  // namespace erp::master
