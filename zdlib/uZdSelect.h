#pragma once

// The lookup machinery for data bound to a bill-structure store: the input-code dialog
// "拼音五笔输入" (a name picked by its mnemonic code), the selection dialog "请选择资料" (first
// the conditions of the action's find sections, then the matching rows to pick from), and
// ShowFieldLookup, which offers the help that a field's section names.

#include <QList>
#include <QString>
#include <memory>

#include "zdlib/core/uZdRctStr.h"
#include "zdlib/uBase.h"
#include "zdlib/udlgBase.h"

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class TZdButton;
class TZdCustomDataGrid;
class TZdDBGrid;
class TZdDBVGrid;
class TZdEdit;
class TZdPanel;

namespace erp::db {
class DataSource;
class Field;
class SqlQuery;
}  // namespace erp::db

// The input-code dialog for a lookup key ("IItemName", "ICName", ...).
class TFrmIME : public TFrmDlgBase {
    Q_OBJECT
  public:
    explicit TFrmIME(QWidget* parent = nullptr);
    ~TFrmIME() override;

    TZdEdit* EdtIME;
    TZdDBGrid* dbgrid;
    std::unique_ptr<erp::db::SqlQuery> QryIME;
    TZdPanel* PnlHint;
    QString LookupKey;
    erp::db::Field* TargetField = nullptr;
    QString Value;

    // The code column of the current input-method mode for the key.
    QString CodeColumn() const;
    // Lists at most 20 rows whose code begins with the typed text.
    void RunQuery();
    // Takes the first column of the current row and closes.
    void Pick();

  protected:
    void FormKeyDown(QKeyEvent* e) override;
    void InitForm() override;

  private:
    std::unique_ptr<erp::db::DataSource> m_source;
};

// Whether the key is one the input-code dialog knows (letter case ignored).
bool IsImeLookupKey(const QString& key);
// The input-code dialog for the key, starting on the text; the picked value (empty: none).
QString ShowImeDialog(const QString& key, erp::db::Field* field, const QString& text);

// The selection dialog for an action.
class TFrmSelect : public TFrmBase {
    Q_OBJECT
  public:
    TFrmSelect(QWidget* control, const QString& action, QWidget* parent = nullptr);
    ~TFrmSelect() override;

    TZdButton *BtnAdd, *BtnEdit, *BtnClose, *BtnSave;
    QStackedWidget* Notebook;
    QWidget *PageCondition, *PageFind;
    TZdDBGrid* dbgCondition;
    erp::zdlib::TZdRctStr MMTCondition;
    QLabel* LblTip;
    TZdEdit* EdtFind;
    TZdDBGrid* DBGrid;
    TZdDBVGrid* dbvgrid;
    std::unique_ptr<erp::db::SqlQuery> TblSelect;
    TZdPanel* PnlHot;
    TZdButton *BtnAddRct, *BtnOk, *BtnPre, *BtnNext;
    QMenu* FieldMenu;
    // The entries of FieldMenu, one per text column of the results: shown as the menu's own
    // items, or in columns of fifteen when there are more.
    QList<QAction*> FieldEntries;

    // The action's structure (its find sections and statement).
    erp::zdlib::TZdRctStr ActionStore;
    // Picking mode: the value of this result field is the result.
    QString ResultFieldName;
    QString ResultValue;
    const QString& Action() const { return m_action; }
    QString SearchColumn() const { return m_searchColumn; }

    // Places the dialog and loads the conditions; opens on them or, without any, on the
    // results. A structure that cannot be loaded is shown as an error, the dialog opening
    // without conditions or rows.
    void Prepare();
    void RunSearch();
    void SetSearchColumn(const QString& field, const QString& tip);
    void FindText(const QString& text);
    void Confirm();
    void AddRecord();
    void SavePlacement();
    void LoadPlacement();
    void EditConditionValue();

  protected:
    void FormKeyDown(QKeyEvent* e) override;

  private:
    void SwitchSearchIme();
    void FillFieldMenu();
    bool OnFindPage() const;
    QString IniSection() const;

    QWidget* m_control;
    QString m_action;
    QString m_searchColumn;
    std::unique_ptr<erp::db::DataSource> m_conditionSource;
    std::unique_ptr<erp::db::DataSource> m_selectSource;
};

// The selection dialog in picking mode: the result field of the chosen row (empty: none).
QString PickFromSelect(const QString& resultFieldName, const QString& action);
// The help of the field's section for a library edit, data grid or vertical grid over a
// bill-structure store; false (nothing done) for any other control or data set.
bool ZdFieldLookup(QWidget* control);
// Installs the message box of the bill-structure store (once per process).
void InstallZdSelectServices();
