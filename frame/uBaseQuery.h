#pragma once

// TMDIBaseQuery: the base of every query and report window. It shows one
// result in the query grid with the user's columns (TableStructure of the
// module's table), footer sums with "合计:", a sort by title click, printing
// and preview of the grid with a heading (report title, module name, date
// range, condition summary) and the operator footer, Excel export of the shown
// columns, the column layout menu, help, and SystemLog rows when it opens and
// closes. It is an MDI child (ShowMDIChild) or, for some commands, modal.
//
// Contract for derived windows and openers:
// - The window owns its one query: RunQuery() (virtual) builds the statement
//   from WhereText and opens ADOQueryBill, usually through OpenQuery(select);
//   the main menu's command and the window's own re-query (" 查询(&F)") both
//   run it, so they always show the same rows.
// - An opener hands over the condition with TakeCondition(dialog, how) (or sets
//   WhereText / DateCaption / CondText itself) and then calls RunQuery().
// - " 查询(&F)": the browse right of the window's module; the condition and
//   its summary are given up; then the window's condition dialog
//   (CondDialogClass, how CondTake): a confirmed dialog sets condition, date
//   caption and summary and runs the query; a cancelled one leaves the rows
//   and the date caption as they were.
// - DrillInto(): a summary row opens a line list with this window's condition
//   plus the row's key, its date caption and summary.
// - The result is read page by page: the first page shows at once, the footer
//   sums come from one aggregate over the whole result, and a title sort of a
//   result not read whole runs the statement again ordered by that column. A
//   summary (grouped statement) is read whole in one statement, and a result
//   read whole gets its footer sums from its rows, without a statement.
// - One column builder for set-up and for the rebuild after "界面控制": the
//   footer sums stay. Derived windows add footers with AddFooterSum in their
//   InitForm after the inherited one.

#include <QString>
#include <QStringList>
#include <memory>

#include "frame/core/QueryCondition.h"
#include "frame/core/QuerySelect.h"
#include "frame/core/TableLayouts.h"
#include "frame/uBaseD.h"

class QFrame;
class QLabel;
class QMenu;
class QAction;
class QToolBar;
class QToolButton;
class TDBGridEh;
class TZdColumn;
class TRMFormReport;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TFrmBaseCond;

// How a window takes a condition dialog's results.
enum class CondTake {
    WithSummary,     // condition, date caption (also shown) and summary
    WithoutSummary,  // condition and date caption only; summary and label untouched
    NoDates,         // condition and summary; no date caption
    NoDatesCleared,  // condition and summary; date caption and label emptied
};

class TMDIBaseQuery : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TMDIBaseQuery(QWidget* parent = nullptr);
    ~TMDIBaseQuery() override;

    // Fields (see the contract above).
    QString TableCode;
    QueryCondition WhereText;
    QString DateCaption;
    QString CondText;
    QString SortField;
    QString ModuleCode;
    QString ModuleTitle;
    // The condition dialog of " 查询(&F)" (a registered TFrmBaseCond class) and
    // how its results are taken; empty: the button only checks the right.
    QString CondDialogClass;
    CondTake CondTakeMode = CondTake::WithSummary;
    // Fields whose grid columns get a footer sum besides the standard ones.
    QStringList FooterFields;
    // The numeric format of the FooterFields' sums (empty: the sum as it is).
    QString FooterFormat;
    // Rows read per page.
    static constexpr int kPageRows = 200;
    // Set by an opener that shows the window modally: the window runs its
    // menu query when it is shown.
    bool QueryOnShow = false;

    // Components (objectName = component name).
    QFrame* Panel1 = nullptr;
    QLabel* LbCaption = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* BtExit = nullptr;
    QToolButton* BtFind = nullptr;
    QToolButton* BtPrint = nullptr;
    QToolButton* BtInterface = nullptr;
    QToolButton* BtHelp = nullptr;
    TDBGridEh* DBGridEh1 = nullptr;
    QFrame* Panel2 = nullptr;
    db::DataSource* DataSource1 = nullptr;
    db::SqlQuery* ADOQueryBill = nullptr;
    QMenu* PopupMenu2 = nullptr;  // N1 "打印报表", N4 "打印预览", N7 "导出Excel"
    QMenu* PopupMenu1 = nullptr;  // N2 "界面保存", N3 "界面控制"

    // ---- the window's query
    virtual void RunQuery() {}
    // What the main menu's command runs after handing over the condition;
    // the window's query by default (a window may set more first).
    virtual void RunMenuQuery() { RunQuery(); }
    // Takes a confirmed dialog's results.
    void TakeCondition(const TFrmBaseCond& dialog, CondTake how);
    // Opens ADOQueryBill on the statement (columns checked against the view),
    // page by page, with the footer sums from one aggregate. When the read
    // fails, the window shows no rows (none were read with the condition it
    // shows), and the failure goes on to be told.
    void OpenQuery(const QuerySelect& select);
    // Opens a summary line list: the browse right of `targetModule`, the
    // window of `targetClass` through the main window, this window's condition
    // with `key` added, the date caption and the summary; then its query.
    // nullptr when refused or not registered.
    TMDIBaseQuery* DrillInto(const QString& targetClass, const QString& targetModule,
                             const QueryCondition& key);

    // ---- handlers
    void BtExitClick();
    virtual void BtFindClick();
    void BtClearClick();
    void BtPrintClick();
    void BtInterfaceClick();
    virtual void N1Click();  // "打印报表"
    virtual void N4Click();  // "打印预览"
    // "导出Excel" (also a derived window's Excel button): after the print right,
    // the shown columns and all rows; the file written, empty when refused.
    QString N7Click();
    // The shown columns and all rows of the grid to a new workbook, opened
    // with the desktop's program; the file written, empty when none was.
    QString ExportGridRows();
    // "界面保存": the grid's column widths and order into the user's layout.
    virtual void N2Click();
    // "界面控制": the user's layout edited; the grid rebuilt from it without
    // footer sums (they return when the window is opened again).
    virtual void N3Click();
    void BtHelpClick();
    void DBGridEh1TitleClick(TZdColumn* column);
    // A calculator of the desktop, started when one is installed (empty: none).
    static QString CalculatorProgram();
    // A running calculator of the desktop (whoever started it) is brought to
    // the front and shown normally; when none runs, one is started.
    void CaculateClick();

    // The grid report with this window's heading and footer (tests, derived windows).
    std::unique_ptr<TRMFormReport> GridReport() const;
    // What "打印报表" and "打印预览" print: the grid report unless a window
    // heads its printout otherwise.
    virtual std::unique_ptr<TRMFormReport> PrintedReport() const;
    // Rebuilds the grid's columns from the user's layout (set-up and "界面控制"),
    // with the footer sums and the first column's "合计:" unless told not to.
    // With `append` the columns a derived form designed stay, the layout's
    // after them (the set-up); otherwise the grid has the layout's alone.
    void BuildGridColumns(bool withFooters = true, bool append = false);
    // The layout rows BuildGridColumns reads (the alerts read all the user chose).
    LayoutRows LayoutRowsRead = LayoutRows::VisibleAndShown;
    // The time the print footer names after "打印时间:": now.
    virtual QString PrintTime() const;
    // For a window that titles its own columns "期初|数量": two header rows,
    // the part before "|" spanning the neighbouring columns that share it.
    // (The layout's stored titles are shown as they stand.)
    void SplitGridTitles();
    // Writes a grid's column widths and positions (from 1) into the user's
    // rows of the layout `tableCode`, in one transaction.
    static void SaveGridLayout(TDBGridEh* grid, const QString& tableCode);

  protected:
    void InitForm() override;
    void FormKeyDown(QKeyEvent* event) override;
    bool FormClose() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::unique_ptr<db::SqlQuery> query_;
    std::unique_ptr<db::DataSource> source_;
    bool logged_ = false;
    bool aggregateArmed_ = false;
    void openSelect(const QuerySelect& select);
};

}  // namespace erp
