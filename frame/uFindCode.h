#pragma once

// TFrmFindCode: the base of the lookup dialogs. A lookup shows a filtered list
// of master-data rows (ADOQuery1, at least the columns Id and Name) with a
// search box; the user picks one row and the opener reads its code and name.
//
// Opener: create the subclass, optionally put the typed text into SelectedId,
// show it through ui::ExecModal, then read SelectedId (empty: nothing chosen)
// and SelectedName, and free it.
//
// Subclass: set LayoutCode (when the list has a per-user layout), run the
// inherited InitForm, set the caption, set and open ADOQuery1, copy SelectedId
// into Edit1; filter on Edit1's changes by SearchMode; fill PopupMenu1; open
// the edit dialog from BtAdd.

#include <QString>
#include <memory>

#include "frame/uBaseD.h"

class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class TDBGridEh;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TFrmFindCode : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmFindCode(QWidget* parent = nullptr);
    ~TFrmFindCode() override;

    int SearchMode = 0;    // what the search box matches; meaning per subclass
    QString SelectedId;    // in: pre-fill of the search box; out: the chosen Id
    QString SelectedName;  // out: the chosen Name (grids of more than one column)
    QString LayoutCode;    // TableStructure code of the list's layout; empty: designed columns

    QFrame* Panel1 = nullptr;
    TDBGridEh* DBGrid1 = nullptr;
    QFrame* Panel2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* TbCaption = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QPushButton* BtConfirm = nullptr;
    QPushButton* BtCancel = nullptr;
    QPushButton* BtAdd = nullptr;
    QToolButton* Sbtinterface = nullptr;
    db::SqlQuery* ADOQuery1 = nullptr;
    db::DataSource* DataSource1 = nullptr;

    // Handlers.
    virtual void BtConfirmClick();
    virtual void BtCancelClick();
    virtual void SbtinterfaceClick();
    void DBGrid1TitleClick(const QString& fieldName);

  protected:
    void InitForm() override;
    bool FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Rebuilds the grid's columns from the user's layout of LayoutCode.
    void BuildLayoutGrid();

  private:
    void chooseCurrentRow();
    std::unique_ptr<db::SqlQuery> query_;
    std::unique_ptr<db::DataSource> source_;
    bool confirmed_ = false;
};

}  // namespace erp
