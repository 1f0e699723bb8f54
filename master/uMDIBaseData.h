#pragma once

// TMDIBaseData: the base of every master-data list window. It lists the rows
// of the module's table in the in-house data grid with the user's column
// layout, logs the opening and closing, guards add, change, delete and print
// with the user's rights, deletes the current row in one transaction after the
// checks of the subclass and of the master-code registry, sorts by a click on
// a column title, prints through the list's report template, exports the grid
// to Excel, filters through the condition builder and imports goods, partners
// and staff from a sheet.

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "frame/core/QueryCondition.h"
#include "frame/uBaseD.h"
#include "master/core/MasterRefs.h"

class QAction;
class QCheckBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TZdDBGrid;

namespace erp::db {
class Connection;
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::report {
struct PreparedReport;
struct ReportTemplate;
}  // namespace erp::report

namespace erp::master {

struct ImportRules;
struct ListPrintColumn;

class TMDIBaseData : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TMDIBaseData(QWidget* parent = nullptr);
    ~TMDIBaseData() override;

    QString ModuleCode;  // the form's component name: module id of the rights
    QString TableCode;   // ModuleTable.TableCode: the listed table and its layout
    QString KeyField = QStringLiteral("Id");  // the layout's key column
    // The list's codes are kept as typed: CurrentId gives the code as stored,
    // blanks included, and LocateId compares it so.
    bool KeysAsTyped = false;
    QString ModuleNameText;    // SystemModule.ModuleName, in both log rows
    QString EnterTime;         // "yyyy-MM-dd hh:mm:ss" of the set-up
    QString ReportFile;        // report template file
    QString LastId;            // the row current after a delete
    QString SortedColumn;      // the column whose title carries the sort mark
    QString PrintWhere;        // the list's current filter (SQL condition with '?' marks)
    QVariantList PrintParams;  // values of PrintWhere's marks
    // The master code this list keeps: deletes are checked against every
    // table that holds the code.
    std::optional<MasterKind> RefKind;
    // False: the set-up writes no "进入" row (the close still writes "退出").
    bool WritesEntryLog = true;
    // False: the set-up reads no module name, so the caption stays the list's
    // own and the "退出" row names no module.
    bool ReadsModuleName = true;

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
    QFrame* PanelTop = nullptr;   // subclasses put their search controls here
    QFrame* PanelLeft = nullptr;  // and their category tree here (hidden when empty)
    TZdDBGrid* DBGrid1 = nullptr;
    db::SqlQuery* ADOqData = nullptr;
    db::DataSource* DSData = nullptr;
    db::SqlQuery* AdoqPrint = nullptr;  // the print query
    QMenu* PopupMenu1 = nullptr;        // layout menu
    QMenu* PopupMenu2 = nullptr;        // print menu
    QAction* Excel2 = nullptr;          // "从Excel导入": lists of goods, partners and staff

    // Virtual steps.
    // The list opens with the keyboard.
    QWidget* OpeningFocus() const override;
    virtual bool CanDelete();
    virtual void BeforeDelete(db::Connection& conn);
    // What "从Excel导入" asks of a row of the list's table; false (the
    // default) when the list imports nothing, which hides the item.
    virtual bool ImportRulesOf(ImportRules& rules) const;
    // The most rows the print query reads; 0 (the default) for all.
    virtual int PrintRowLimit() const;
    // The module whose print right opens the print menu and the grid's output (this list's).
    virtual QString PrintRightModule() const;

    // Handlers; a subclass's handler calls the base one first (the rights
    // check; a refusal ends the action with SilentAbort).
    virtual void BtAddClick();
    virtual void BtEditClick();
    virtual void BtDeleteClick();
    virtual void BtFindClick() {}
    // "打印(&P)" clicked, before its print menu opens (a list's own print).
    virtual void BtPrintClick() {}
    virtual void BtExitClick();
    void DBGrid1TitleClick(const QString& fieldName);
    void N1Click();  // "保存界面"
    void N2Click();  // "显示控制"
    // "导出Excel": the grid's visible columns and all rows; returns the file
    // written (empty when refused or failed).
    QString Excel1Click();
    // "报表打印" (NPrint), "报表预览" (N4), "报表设计" (N5), each after the print right.
    void ReportClick(const QString& action);
    // The print query opened on the user's print columns with the list's filter.
    void OpenPrintQuery();
    virtual QList<ListPrintColumn> PrintColumns() const;
    // Whether the list has rows to print: a list of a module table (the
    // lists that set themselves up say so of their own rows).
    virtual bool HasPrintSource() const;
    // The list's template file in the report folder (ReportFile; the module
    // code when the list names none).
    QString ReportTemplatePath() const;
    // Opens the print query and prepares the template over it; raises
    // report::ReportError when the template is missing or unreadable.
    report::PreparedReport PrepareReport();

    // "查找" with the condition builder on the list's table: unless cancelled
    // the list is read again with the conditions (none: every row), ordered
    // by Id, and they become the print condition. True when the list was read.
    bool RunConditionFind();

    // "从Excel导入": the import wizard over the list's table (rows of a sheet,
    // a dBASE table or a table file mapped onto the list's columns and added
    // by code, existing codes skipped or overwritten). Needs the add right,
    // and the modify right to overwrite. Nothing is written when a row is refused.
    void Excel2Click();

    // "SELECT <columns> FROM <TableCode>": every column of the listed table
    // but its pictures and other bytes, which are read when they are shown
    // (a picture per row would make the list read megabytes to show text).
    QString ListSelect() const;
    // The same rows meeting `where` ('?' marks; empty: all), ordered by
    // `orderColumn` (empty: unordered), the first `limit` when above 0.
    QString ListSelect(const QString& where, const QString& orderColumn, int limit = 0) const;

    // Reads the list again with `sql` and `params`, keeps the sort and shows
    // the count.
    void OpenList(const QString& sql, const QVariantList& params = {});
    void RefreshCount();
    // Positions the list on the row whose KeyField equals `id` (letter case ignored).
    bool LocateId(const QString& id);
    QString CurrentId() const;
    // The statement of the print query: the user's print columns (the report
    // reads them under their print titles), PrintWhere applied, ordered by Id;
    // the goods list, whose list is limited to its first rows, prints at most
    // 1000 rows.
    virtual QString PrintSql() const;
    // The values of PrintSql's '?' marks.
    virtual QVariantList PrintSqlParams() const;

    // A list filter as the text of the list's statement, in brackets, its values
    // marked "?" in the order of condition.values(); empty for no condition.
    static QString ConditionSql(const QueryCondition& condition);

  protected:
    void InitForm() override;
    bool FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The quick find on the top panel: the label, the edit EditFind and the
    // button SbtFind "查询"; the button and Enter in the edit run `find`, and
    // Esc in the edit closes the list.
    void AddQuickFind(const QString& label, QLineEdit*& edit, QPushButton*& button,
                      std::function<void()> find);
    // Typing in `edit` forgets the condition of the last find: the print and
    // the grid's output take every row again.
    void ForgetFindWhenTyped(QLineEdit* edit);
    // Checks a right of this module; a refusal shows its message and aborts.
    void RequireRight(const QString& right);
    void RequirePrintRight();
    // The grid's columns from the user's layout of the table.
    virtual void BuildGridColumns();
    // The statement the list was last read with, and its values.
    const QString& ListStatement() const { return listSql_; }
    const QVariantList& ListParams() const { return listParams_; }

  private:
    std::unique_ptr<db::SqlQuery> query_;
    std::unique_ptr<db::DataSource> source_;
    std::unique_ptr<db::SqlQuery> print_;
    QString listSql_;
    QVariantList listParams_;
    bool logged_ = false;
};

}  // namespace erp::master
