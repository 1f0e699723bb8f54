#pragma once

// The bases of the wage and piece-work lists and their edit dialogs. The
// lists have fixed captions, columns and module ids (they do not read the
// list layouts); the edit dialogs edit a row of the list's own query, whose
// save runs in one transaction (the edit base's), and check the code (not
// empty, unique on add).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "frame/uBaseDataEdit.h"
#include "master/uMDIBaseData.h"

class QFormLayout;
class QGroupBox;
class QLineEdit;
class QToolButton;

namespace erp::wages {

struct WageEditField {
    QString field;
    QString label;        // "员工编码:"
    QString name;         // the edit's objectName
    bool number = false;  // an amount with four decimals
    bool readOnly = false;
};

struct WageEditConfig {
    QString table;
    QString caption;
    QString group = QStringLiteral("基本信息");
    QString codeField;                  // checked for empty and (add mode) duplicate; empty: none
    QString emptyMessage;               // empty code; empty text: refused without a message
    QString duplicateMessage;           // duplicate code; empty text: refused without a message
    bool codeCheckOnEveryEdit = false;  // leaving any edit checks the code, not only its own
    QList<WageEditField> fields;
};

class TWageDataEdit : public TFrmBaseDataEdit {
    Q_OBJECT
  public:
    TWageDataEdit(WageEditConfig config, QWidget* parent = nullptr);

    QLineEdit* Edit(const QString& field) const;
    // A lookup button beside the edit of `field` (also +/F5 in the edit).
    QToolButton* AddLookup(const QString& field, const QString& buttonName,
                           std::function<void()> action);

    bool ValidateData() override;
    bool SaveData() override;
    QString ControlCaption(const QString& column) const override;

    // The edits <-> the current row.
    void LoadControls();
    void StoreControls();
    // True when another row of the table holds `code` in the code column.
    bool CodeTaken(const QString& code) const;
    // Leaving the code edit in add mode: a taken code is refused and cleared.
    void CodeExit();

    const WageEditConfig& config() const { return config_; }
    // Enter in `from` moves the focus to `to` (instead of the next control).
    void EnterMovesTo(QWidget* from, QWidget* to);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormShow() override;
    // The navigator moved to another row: the dialog shows it.
    void RecordMoved() override {
        LoadControls();
        ShowRowExtras();
    }
    // What the dialog shows of the current row beside its edits (after
    // LoadControls, on showing and on every move).
    virtual void ShowRowExtras() {}
    // Leaving the code edit (or, where every edit checks the code, any edit):
    // CodeExit, unless the dialog handles the leave itself.
    virtual void CodeLeft() { CodeExit(); }
    // After "保存增加(&A)" saved the row and appended the new one: the empty
    // row in the edits and the focus on the code edit.
    void RowAppended() override { PrepareNewRow(); }
    virtual void PrepareNewRow();
    // The focus on the code edit (the first edit without one).
    void FocusCode();
    QFormLayout* form_ = nullptr;
    QGroupBox* group_ = nullptr;

  private:
    WageEditConfig config_;
    QHash<QString, QLineEdit*> edits_;
    QHash<QObject*, QWidget*> enterTargets_;
    QString storedCode_;
};

// A list with fixed columns over one table, edited in a TWageDataEdit.
class TWageList : public master::TMDIBaseData {
    Q_OBJECT
  public:
    struct Column {
        QString field;
        QString caption;
        int width = 100;
    };
    TWageList(const QString& moduleId, const QString& caption, const QString& table,
              const QString& keyField, const QString& identity, QList<Column> columns,
              QWidget* parent = nullptr);

    void BtAddClick() override;
    void BtEditClick() override;
    // The key of the current row as stored (empty without rows), and the row
    // of exactly that key made current (false: none, the current row kept).
    QString CurrentKey() const;
    bool LocateKey(const QString& key);
    // The dialog of the last add or modify (tests look at it while it is shown).
    std::function<void(TFrmBaseDataEdit&)> OnEditDialog;

  protected:
    void InitForm() override;
    // The fixed columns, whatever layout the module's table has.
    void BuildGridColumns() override;
    virtual QString ListSql() const;
    // The values of ListSql's parameter marks, in their order.
    virtual QVariantList ListValues() const { return {}; }
    virtual std::unique_ptr<TFrmBaseDataEdit> CreateEdit() = 0;
    // Opens the edit dialog on the list's query (1 add, 2 modify).
    void OpenEdit(int mode);
    // The key of the row an add made current (empty: the row that was
    // current before the add is current again).
    virtual QString AddedId(const TFrmBaseDataEdit&) const { return {}; }
    void Requery();

    QString table_;
    QString keyField_;
    QString identity_;
    QString caption_;
    QList<Column> columns_;
};

}  // namespace erp::wages
