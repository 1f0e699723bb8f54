#pragma once

// TMDIBaseData: the base of every master-data list window. It lists the rows
// of the module's table in the query grid with the user's column layout, logs
// the opening and closing, guards add, change, delete and print with the
// user's rights, deletes the current row in one transaction after the checks
// of the subclass and of the master-code registry, sorts by a click on a
// column title and exports the grid to Excel.

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "MasterRefs.h"
#include "uBaseD.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TDBGridEh;

namespace erp::db {
class Connection;
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::master {

class TMDIBaseData : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TMDIBaseData(QWidget* parent = nullptr);
    ~TMDIBaseData() override;

    QString ModuleCode;      // the form's component name: module id of the rights
    QString TableCode;       // ModuleTable.TableCode: the listed table and its layout
    QString KeyField = QStringLiteral("Id");  // the layout's key column
    QString ModuleNameText;  // SystemModule.ModuleName, in both log rows
    QString EnterTime;       // "yyyy-MM-dd hh:mm:ss" of the set-up
    QString ReportFile;      // report template file
    QString HelpPage;        // help topic
    QString LastId;          // the row current after a delete
    QString SortedColumn;    // the column whose title carries the sort mark
    QString PrintWhere;      // the list's current filter (SQL condition with '?' marks)
    QVariantList PrintParams;  // values of PrintWhere's marks
    // The master code this list keeps: deletes are checked against every
    // table that holds the code.
    std::optional<MasterKind> RefKind;

    // Controls (objectName = component name).
    QFrame* PanelBt = nullptr;
    QPushButton* BtAdd = nullptr;
    QPushButton* BtEdit = nullptr;
    QPushButton* BtDelete = nullptr;
    QPushButton* BtFind = nullptr;
    QPushButton* BtPrint = nullptr;
    QPushButton* BtInterface = nullptr;
    QPushButton* BtExit = nullptr;
    QToolButton* BtHelp = nullptr;
    QLineEdit* Editreco = nullptr;
    QCheckBox* ChkAdd = nullptr;
    QFrame* PanelTop = nullptr;  // subclasses put their search controls here
    QFrame* PanelLeft = nullptr;  // and their category tree here (hidden when empty)
    TDBGridEh* DBGrid1 = nullptr;
    db::SqlQuery* ADOqData = nullptr;
    db::DataSource* DSData = nullptr;
    QMenu* PopupMenu1 = nullptr;  // layout menu
    QMenu* PopupMenu2 = nullptr;  // print menu

    // Virtual steps.
    virtual bool CanDelete();
    virtual void BeforeDelete(db::Connection& conn);

    // Handlers; a subclass's handler calls the base one first (the rights
    // check; a refusal ends the action with SilentAbort).
    virtual void BtAddClick();
    virtual void BtEditClick();
    virtual void BtDeleteClick();
    virtual void BtFindClick() {}
    virtual void BtExitClick();
    void DBGrid1TitleClick(const QString& fieldName);
    void N1Click();  // "保存界面"
    void N2Click();  // "显示控制"
    // "导出Excel": the grid's visible columns and all rows; returns the file
    // written (empty when refused or failed).
    QString Excel1Click();
    // "报表打印", "报表预览", "报表设计": run through the report hook, when set.
    std::function<void(TMDIBaseData& list, const QString& action)> ReportHook;
    void ReportClick(const QString& action);

    // Reads the list again with `sql` and `params`, keeps the sort and shows
    // the count.
    void OpenList(const QString& sql, const QVariantList& params = {});
    void RefreshCount();
    // Positions the list on the row whose KeyField equals `id` (letter case ignored).
    bool LocateId(const QString& id);
    QString CurrentId() const;
    // The statement of the print query: the user's visible layout columns
    // under their print names, PrintWhere applied, ordered by Id.
    QString PrintSql() const;

    // "(c1 LIKE ? ESCAPE '\' OR c2 LIKE ? ...)" and its values for a "contains"
    // search of `text`: the typed text matches literally.
    static QString ContainsCondition(const QStringList& columns, const QString& text,
                                     QVariantList& params);

protected:
    void InitForm() override;
    bool FormClose() override;
    // Checks a right of this module; a refusal shows its message and aborts.
    void RequireRight(const QString& right);
    void BuildGridColumns();

private:
    std::unique_ptr<db::SqlQuery> query_;
    std::unique_ptr<db::DataSource> source_;
    QString listSql_;
    QVariantList listParams_;
    bool logged_ = false;
};

}  // namespace erp::master
