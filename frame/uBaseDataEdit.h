#pragma once

// TFrmBaseDataEdit: the base of the master-data edit dialogs. It edits one row
// of the dataset of DSEdit (its own AdoqEdit, or the opener's dataset positioned
// on the row), adding (EditMode 1) or modifying (EditMode 2), and saves each row
// in its own transaction on the shared connection: ValidateData, post, AfterPost,
// commit. The row reaches the database only inside that transaction; when the
// save fails it is rolled back, the user is told "存盘失败！" and the row stays
// in its edit or insert state with the user's values. A text or a figure its
// column cannot hold is refused first (frame/core/ValueChecks.h), naming the
// field as the dialog does (ControlCaption); nothing is written.
//
// Opener: create the subclass, set EditMode (and KeyColumn, KeyValue, AutoCode
// when it uses them), point DSEdit at the dataset to edit, show it through
// ui::ExecModal, free it and requery its list.

#include <QString>
#include <memory>

#include "frame/uBaseD.h"

class QFrame;
class QPushButton;
class QToolButton;

namespace erp::db {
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

    // Virtual steps, in slot order after InitForm.
    // False after telling the user what is wrong (and focusing the edit); no writes.
    virtual bool ValidateData() { return true; }
    // The save transaction; false when it was abandoned (refused or failed).
    virtual bool SaveData();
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

  private:
    void cancelPending();
    std::unique_ptr<db::SqlQuery> edit_;
    std::unique_ptr<db::SqlQuery> temp_;
    std::unique_ptr<db::DataSource> source_;
};

}  // namespace erp
