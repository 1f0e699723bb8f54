#pragma once

// TFrmBaseDataEdit: the base of the master-data edit dialogs. It edits one row
// of the dataset of DSEdit (its own AdoqEdit, or the opener's dataset positioned
// on the row), adding (EditMode 1) or modifying (EditMode 2), and saves each row
// in its own transaction on the shared connection: ValidateData, post, AfterPost,
// commit. The row reaches the database only inside that transaction, which
// runs again, from the row as the user left it, while other users hold what
// it needs (Connection::transact); when the save fails it is rolled back, the
// user is told "存盘失败！" and the row stays in its edit or insert state with
// the user's values. A text or a figure its column cannot hold is refused
// first (frame/core/ValueChecks.h), naming the field as the dialog does
// (ControlCaption); nothing is written.
//
// A save asks the rights of RightModule that its list asks: the add right for
// a new row, the modify right for a stored row it changes; "保存增加(&A)" asks
// the add right before it saves anything. A refusal is told and changes
// nothing the user typed.
//
// Opener: create the subclass, set EditMode (and KeyColumn, KeyValue, AutoCode
// when it uses them) and RightModule, point DSEdit at the dataset to edit,
// show it through ui::ExecModal, free it and requery its list.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

#include "frame/SaveKeyWindow.h"
#include "frame/core/SaveKeys.h"
#include "frame/uBaseD.h"

class QFrame;
class QPushButton;
class QToolButton;

namespace erp::db {
class Connection;
class DataSet;
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TFrmBaseDataEdit : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmBaseDataEdit(QWidget* parent = nullptr);
    ~TFrmBaseDataEdit() override;

    quint8 EditMode = 1;  // 1 add, 2 modify
    // For the openers and subclasses; the base does not read them.
    QString KeyColumn;      // key column of the edited table ("Id" from the lists)
    QString KeyValue;       // key value of the row to edit
    bool AutoCode = false;  // propose the next code of a new record
    // The module whose add and modify rights the saves ask, as its list asks
    // them (empty: none asked).
    QString RightModule;

    // Virtual steps, in slot order after InitForm.
    // False after telling the user what is wrong (and focusing the edit); no writes.
    virtual bool ValidateData() { return true; }
    // The save transaction; false when it was abandoned (refused or failed).
    virtual bool SaveData();
    // Whether the user holds the right of RightModule that saving the row as
    // it stands needs (a new row: add; a changed stored row: modify); false
    // after telling the refusal. SaveData asks it first.
    bool SaveAllowed();
    // Dependent writes inside the save transaction, after the row was posted.
    virtual void AfterPost() {}
    // The caption of the control of `column`, as the refusals name the field
    // (empty: the data dictionary's caption).
    virtual QString ControlCaption(const QString& column) const;
    // A control's label as a caption: "部  门:" -> "部门".
    static QString CaptionOfLabel(QString label);

    // Handlers.
    void BtSaveAddClick();
    void BtSaveExitClick();
    void BtCancelExitClick();
    // The record navigator: `move` is -2 first, -1 prior, 1 next, 2 last.
    void DBNavigator1Click(int move);

    // The dataset being edited (DSEdit's).
    db::DataSet* EditDataSet() const;

    QFrame* Panel1 = nullptr;  // the subclass puts its bound edits here
    QPushButton* BtSaveAdd = nullptr;
    QPushButton* BtSaveExit = nullptr;
    QPushButton* BtCancelExit = nullptr;
    QFrame* DBNavigator1 = nullptr;
    QToolButton* NavFirst = nullptr;
    QToolButton* NavPrior = nullptr;
    QToolButton* NavNext = nullptr;
    QToolButton* NavLast = nullptr;
    db::SqlQuery* AdoqEdit = nullptr;
    db::DataSource* DSEdit = nullptr;
    db::SqlQuery* Adoqtemp = nullptr;

  protected:
    void InitForm() override;
    void showEvent(QShowEvent* event) override;
    void FormKeyDown(QKeyEvent* event) override;
    bool FormClose() override;
    // Opens the edited dataset when closed; appends in add mode, edits otherwise.
    virtual void FormShow();
    // After a navigator move that saved the row and entered edit on the row
    // moved to: the subclass shows that row in every control it has.
    virtual void RecordMoved() {}
    // After "保存增加(&A)" saved the row and appended the next one: the
    // subclass readies the new row (its defaults, a copy of the row saved
    // last) and its controls. Never after a refused or failed save.
    virtual void RowAppended() {}

  private:
    // The row being saved as the user left it: each attempt of the save's
    // unit of work starts from it, and a failed save puts it back.
    struct PendingRow {
        bool editing = false;  // in edit or insert state when the save began
        bool inserting = false;
        QList<QPair<QString, QVariant>> values;  // the data fields' values
        QString keyName;                         // the stored row's key field
        QVariant keyBefore;                      // and its value as read
        // A stored row's dataset as read (its change stamp among the values).
        QList<QVector<QVariant>> stored;
    };
    PendingRow pendingRow();
    // Writes the row and runs AfterPost as one unit of work.
    void writeRow(db::Connection& conn, const PendingRow& row);
    // Puts the row back into its edit or insert state with the user's values
    // after an attempt that posted it was rolled back.
    void restoreRow(const PendingRow& row);
    void cancelPending();
    // The key of the new row being typed (frame/core/SaveKeys.h): a save whose
    // commit answer was lost is looked up before the row is saved again,
    // cancelled or closed, and never stored twice. Rows of a table with an
    // identity have one.
    DocumentKey rowKey_;
    SavedKind rowKind() const;
    KeyedWindow keyed();
    std::unique_ptr<db::SqlQuery> edit_;
    std::unique_ptr<db::SqlQuery> temp_;
    std::unique_ptr<db::DataSource> source_;
};

}  // namespace erp
