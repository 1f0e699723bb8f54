/*
 * Shows the result of a condition query in a read-only grid with footer sums, and prints or
 * exports what the grid holds. BtFindClick and DrillInto set the condition and its captions and
 * then call RunQuery; OpenQuery is the step that puts a statement into the grid. It shares
 * aggregateArmed_ with the BeforeOpen handler, and that flag decides whether the footer asks the
 * server for its sums or adds up the rows. InitForm, run by the first show, sets ModuleCode and
 * TableCode, on which the rights, the column layout and its saving depend. The captions kept from
 * the last condition also head the printout.
 */
#include "frame/uBaseQuery.h"

#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QShowEvent>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/ColumnLayout.h"
#include "frame/FormHelpers.h"
#include "frame/FrmBaseCond.h"
#include "frame/MainMenu.h"
#include "frame/core/ModuleTables.h"
#include "frame/core/OperationLog.h"
#include "frame/core/TableLayouts.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMDIBase.h"
#include "frame/uMain.h"
#include "frame/uSetInterface.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSetOwner.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/RMFormReport.h"
#include "zdlib/uZdExcelExport.h"

namespace erp {

namespace {

// The columns that always get a footer sum (QtyUnit in any letter case).
bool queryStandardSum(const QString& field) {
    // The list is matched with letter case, which is why "sums" and "Sums" both stand in it;
    // "SUMS" gets no automatic sum. QtyUnit alone is compared without regard to case.
    static const QStringList exact = {QStringLiteral("Quantity"), QStringLiteral("BeQuantity"),
                                      QStringLiteral("sums"),     QStringLiteral("Sums"),
                                      QStringLiteral("TaxSums"),  QStringLiteral("BackSum"),
                                      QStringLiteral("BackQty")};
    return exact.contains(field) ||
           field.compare(QLatin1String("QtyUnit"), Qt::CaseInsensitive) == 0;
}

// The texts are UTF-8 literals holding Chinese, so they are converted with fromUtf8, while the
// object names are plain ASCII. The letter after "&" becomes the Alt shortcut: "&E" answers Alt+E.
QToolButton* queryToolButton(QToolBar* bar, const char* name, const char* text, const char* hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

// The action belongs to the menu, so the pointer returned is valid as long as the menu is and must
// not be deleted by the caller.
QAction* queryMenuItem(QMenu* menu, const char* name, const char* text) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

}  // namespace

TMDIBaseQuery::TMDIBaseQuery(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("MDIBaseQuery"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    BtExit = queryToolButton(ToolBar1, "BtExit", "关闭(&E)", "关闭本窗口,快捷键[Alt+E]");
    BtFind = queryToolButton(ToolBar1, "BtFind", " 查询(&F)", "按条件进行查询,,快捷键[Alt+F]");
    BtPrint = queryToolButton(ToolBar1, "BtPrint", "打印(&P)", "打印表格数据,快捷键[Alt+P]");
    BtInterface =
        queryToolButton(ToolBar1, "BtInterface", "表格列(&I)", "界面显示控制及保存,,快捷键[Alt+I]");
    BtHelp = queryToolButton(ToolBar1, "BtHelp", "帮助(&H)", "显示当前帮助,快捷键[Alt+H]");
    outer->addWidget(ToolBar1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(8, 3, 8, 3);
    top->addStretch();
    LbCaption = new QLabel(QStringLiteral("日期："), Panel1);
    LbCaption->setObjectName(QStringLiteral("LbCaption"));
    LbCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(LbCaption);
    outer->addWidget(Panel1);

    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The options are first extended and then masked, so editing, adding and deleting are off even
    // where the grid's defaults have them on. Rows are selected whole and stay marked when the
    // grid loses the focus.
    DBGridEh1->SetOptions((DBGridEh1->Options() | dgRowSelect | dgAlwaysShowSelection) &
                          ~(dgEditing | dgAlwaysShowEditor | dgAllowDelete | dgAllowAdd));
    DBGridEh1->SetReadOnly(true);
    DBGridEh1->SetColor(Qt::white);
    DBGridEh1->SetFooterRowCount(1);
    DBGridEh1->DefaultColumns = false;  // the user's layout only
    outer->addWidget(DBGridEh1, 1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    Panel2->setFixedHeight(6);
    outer->addWidget(Panel2);

    query_ = std::make_unique<db::SqlQuery>();
    query_->name = QStringLiteral("ADOQueryBill");
    db::SetDataSetOwner(*query_, this);
    ADOQueryBill = query_.get();
    ADOQueryBill->setReadOnly(true);
    // The window can be built without the data module; the query then stays without a connection.
    if (HasDMData()) ADOQueryBill->setConnection(&DMData().ADOConnection1());
    // The footer's aggregate belongs to the statement OpenQuery opened; a
    // statement set by other code is summed over its rows.
    ADOQueryBill->BeforeOpen = [this](db::DataSet&) {
        // The flag is good for one open: openSelect sets it just before opening, and this handler
        // uses it up. When other code opens a statement, the flag is false and the callback of the
        // earlier query goes, so the footer cannot show sums of a condition no longer in the grid.
        if (!aggregateArmed_) DBGridEh1->SumList()->OnAggregate = nullptr;
        aggregateArmed_ = false;
    };
    source_ = std::make_unique<db::DataSource>(ADOQueryBill);
    DataSource1 = source_.get();
    DBGridEh1->SetDataSource(DataSource1);
    DBGridEh1->SetSumListActive(true);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* n1 = queryMenuItem(PopupMenu2, "N1", "打印报表");
    QAction* n4 = queryMenuItem(PopupMenu2, "N4", "打印预览");
    QAction* n7 = queryMenuItem(PopupMenu2, "N7", "导出Excel");
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* n2 = queryMenuItem(PopupMenu1, "N2", "界面保存");
    QAction* n3 = queryMenuItem(PopupMenu1, "N3", "界面控制");

    ConnectAction(this, BtExit, &QToolButton::clicked, [this] { BtExitClick(); });
    ConnectAction(this, BtFind, &QToolButton::clicked, [this] { BtFindClick(); });
    ConnectAction(this, BtPrint, &QToolButton::clicked, [this] { BtPrintClick(); });
    ConnectAction(this, BtInterface, &QToolButton::clicked, [this] { BtInterfaceClick(); });
    ConnectAction(this, BtHelp, &QToolButton::clicked, [this] { BtHelpClick(); });
    ConnectAction(this, n1, &QAction::triggered, [this] { N1Click(); });
    ConnectAction(this, n4, &QAction::triggered, [this] { N4Click(); });
    ConnectAction(this, n7, &QAction::triggered, [this] { N7Click(); });
    ConnectAction(this, n2, &QAction::triggered, [this] { N2Click(); });
    ConnectAction(this, n3, &QAction::triggered, [this] { N3Click(); });
    // A plain callback of the grid, not a signal, hence runAction by hand.
    DBGridEh1->OnTitleClick = [this](TZdColumn* column) {
        runAction([this, column] { DBGridEh1TitleClick(column); });
    };
    // The grid and its viewport are separate widgets and either can receive a key, so both are
    // filtered; eventFilter tests for both.
    DBGridEh1->installEventFilter(this);
    DBGridEh1->viewport()->installEventFilter(this);
    resize(760, 480);
}

TMDIBaseQuery::~TMDIBaseQuery() {
    // The grid is a child widget and is destroyed after the members of this class. With the
    // callback gone, no footer update in between can start a query.
    DBGridEh1->SumList()->OnAggregate = nullptr;
}

// ---------------------------------------------------------------- set-up

void TMDIBaseQuery::InitForm() {
    TFrmBaseD::InitForm();
    const QColor blue(220, 232, 251), sand(242, 228, 185);
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2),
                       static_cast<QWidget*>(ToolBar1)}) {
        QPalette pal = w->palette();
        // The panel with the date caption is blue, the lower panel and the tool bar are sand.
        pal.setColor(QPalette::Window, w == Panel1 ? blue : sand);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
    // The program's style sheet paints tool bars itself: the tool bar's
    // colour is given there, not through its palette.
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: rgb(%1, %2, %3); }")
                                .arg(sand.red())
                                .arg(sand.green())
                                .arg(sand.blue()));
    DBGridEh1->SetFixedColor(sand);
    // The object name is the module code, so a subclass has to set its own before the first show.
    // With the name from the constructor, the title, table and rights would be looked up under
    // "MDIBaseQuery".
    ModuleCode = objectName();
    db::Connection& conn = DMData().ADOConnection1();
    const QString title = ReadModuleName(conn, ModuleCode);
    // Without a stored name the window keeps the title it has, and ModuleTitle stays as it was.
    if (!title.isEmpty()) {
        ModuleTitle = title;
        setWindowTitle(title);
    }
    // One "进入" entry per opening: the flag stays set until FormClose has written the matching exit
    // entry.
    if (!logged_) {
        WriteSystemLog(conn, Rt().UseName, ModuleTitle, DateTimeText(QDateTime::currentDateTime()),
                       QStringLiteral("进入"));
        logged_ = true;
    }
    // A module without a table code gets an empty one; the column layout is then read for that
    // empty code.
    TableCode = ModuleTableCode(conn, ModuleCode).value_or(QString());
    BuildGridColumns(/*withFooters=*/true, /*append=*/true);
}

void TMDIBaseQuery::showEvent(QShowEvent* event) {
    TFrmBaseD::showEvent(event);  // runs InitForm
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They must not reset the caption or start a query.
    if (event->spontaneous()) return;
    LbCaption->setText(DateCaption);
    if (QueryOnShow) {
        // Cleared before the query runs, so a later show does not run it again, even when this one
        // fails.
        QueryOnShow = false;
        runAction([this] { RunMenuQuery(); });
    }
}

void TMDIBaseQuery::BuildGridColumns(bool withFooters, bool append) {
    // The sort mark belongs to a column about to be rebuilt, so the grid's mark and SortField are
    // dropped together.
    DBGridEh1->ClearTitleSort();
    SortField.clear();
    const QList<LayoutColumn> rows =
        ReadColumnLayout(DMData().ADOConnection1(), TableCode, Rt().UseCode, LayoutRowsRead);
    BuildLayoutColumns(
        DBGridEh1, rows,
        [this, withFooters](TZdColumn* column, const LayoutColumn&) {
            if (!withFooters) return;
            // Fields of FooterFields, matched in any letter case, get both FooterFormat and a sum;
            // the standard sum fields get the sum alone. A field in both groups is summed once,
            // with the format.
            const bool own = FooterFields.contains(column->FieldName(), Qt::CaseInsensitive);
            if (own) column->Footer.DisplayFormat = FooterFormat;
            if (own || queryStandardSum(column->FieldName())) DBGridEh1->SetFooterSum(column);
        },
        append);
    // Done after the columns exist, since the caption goes to whichever column the user's layout
    // puts first; an empty layout gets none.
    if (withFooters && DBGridEh1->Columns()->Count() > 0)
        DBGridEh1->SetFooterText(DBGridEh1->Columns()->GetColumn(0), QStringLiteral("合计:"));
    DBGridEh1->UpdateFooters();
}

void TMDIBaseQuery::SplitGridTitles() {
    TZdDBGridColumns* columns = DBGridEh1->Columns();
    bool split = false;
    for (int i = 0; i < columns->Count(); ++i) {
        TZdColumn* c = columns->GetColumn(i);
        QString caption = c->Title()->GetCaption();
        if (!caption.contains(QLatin1Char('|'))) continue;
        // The grid's levels are separated by "_".
        c->Title()->SetCaption(caption.replace(QLatin1Char('|'), QLatin1Char('_')));
        split = true;
    }
    // Multi-level titles are switched on only when some caption was split; a grid with plain
    // captions keeps its single title row.
    if (split) DBGridEh1->SetMultiLevelTitles(true);
}

// ---------------------------------------------------------------- the query

void TMDIBaseQuery::TakeCondition(const TFrmBaseCond& dialog, CondTake how) {
    // WhereText is taken in each mode; the modes differ in the captions. WithoutSummary keeps the
    // new dates in DateCaption but leaves LbCaption and CondText alone, NoDates leaves the earlier
    // dates standing, and NoDatesCleared removes them from the field and the label.
    WhereText = dialog.WhereText;
    switch (how) {
        case CondTake::WithSummary:
            DateCaption = dialog.DateCaption();
            CondText = dialog.CondText;
            LbCaption->setText(DateCaption);
            break;
        case CondTake::WithoutSummary:
            DateCaption = dialog.DateCaption();
            break;
        case CondTake::NoDates:
            CondText = dialog.CondText;
            break;
        case CondTake::NoDatesCleared:
            CondText = dialog.CondText;
            DateCaption.clear();
            LbCaption->clear();
            break;
    }
}

void TMDIBaseQuery::OpenQuery(const QuerySelect& select) {
    // Checked outside the try block: when the check throws, the rows on screen have not been
    // touched.
    select.check();
    try {
        openSelect(select);
    } catch (...) {
        // The rows read with the earlier condition are gone: the window shows
        // the new condition without rows, and the failure goes on to be told.
        ADOQueryBill->close();
        // Removed before UpdateFooters, which could otherwise ask the server for the sums of the
        // statement that has just failed.
        DBGridEh1->SumList()->OnAggregate = nullptr;
        DBGridEh1->UpdateFooters();
        // Passes on the same exception, so the caller can still tell the user about it.
        throw;
    }
}

void TMDIBaseQuery::openSelect(const QuerySelect& select) {
    db::Connection& conn = DMData().ADOConnection1();
    // Closed first, because the sort, statement and page size below are to apply to the next open.
    // The old sort could name a column the new result does not have, so it is cleared in the
    // dataset, in the grid and in SortField.
    ADOQueryBill->close();
    ADOQueryBill->setSort(QString());
    DBGridEh1->ClearTitleSort();
    SortField.clear();
    ADOQueryBill->setSql(select.sql(conn.dialect()));
    // Bound after setSql, since the values are for the parameters of the statement just set.
    select.bind(*ADOQueryBill);
    // A summary is built whole by the server before its first row comes: it is
    // read in one statement, not once for the first page and again for the rest.
    ADOQueryBill->setPageSize(select.grouped() ? 0 : kPageRows);
    // Drops the key of the previous statement. The new one can be set only after the open, when
    // the fields of the result are known.
    ADOQueryBill->setRowKey({});
    // The footer sums: one aggregate over the whole result while rows wait to
    // be read; a result read whole is summed over its rows (TDBSumList).
    DBGridEh1->SumList()->OnAggregate =
        [select](const QStringList& fields) -> QHash<QString, double> {
        // The callback runs later, whenever the footer needs sums, so it holds its own copy of the
        // select and does not depend on the caller's object. With no fields to sum, or once the
        // data module is gone, it returns nothing.
        if (fields.isEmpty() || !HasDMData()) return {};
        return QuerySums(DMData().ADOConnection1(), select, fields);
    };
    // Must stand right before the open: BeforeOpen removes the callback set above unless it finds
    // this flag.
    aggregateArmed_ = true;
    ADOQueryBill->open();
    // A sort by the server orders by the row key after the sorted column.
    QStringList key;
    // Key columns missing from the result are left out. The name is taken from the field found, so
    // a key "id" is passed on as "Id" when the result spells it that way.
    for (const QString& k : select.rowKey())
        if (ADOQueryBill->findField(k)) key << ADOQueryBill->findField(k)->fieldName();
    ADOQueryBill->setRowKey(key);
}

TMDIBaseQuery* TMDIBaseQuery::DrillInto(const QString& targetClass, const QString& targetModule,
                                        const QueryCondition& key) {
    // The right on the target module is asked before its window is opened, so a refusal leaves the
    // main window as it was.
    if (!CheckRight(targetModule, QStringLiteral("RBrow"), true)) return nullptr;
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    // Null when no window came up or when it is not a query window; the target's condition is then
    // never touched.
    auto* target = qobject_cast<TMDIBaseQuery*>(main->ShowMDIChild(targetClass));
    if (!target) return nullptr;
    // This is QueryCondition's own operator, not a logical test: it joins the two, so the target
    // shows rows that meet this window's condition and belong to the row drilled into. The
    // captions go along so that the target names the same period and condition.
    target->WhereText = WhereText && key;
    target->DateCaption = DateCaption;
    target->CondText = CondText;
    target->LbCaption->setText(DateCaption);
    target->RunQuery();
    return target;
}

// ---------------------------------------------------------------- handlers

void TMDIBaseQuery::BtExitClick() {
    closeForm();
}

void TMDIBaseQuery::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    // The condition and its summary are given up before the dialog: a
    // cancelled dialog leaves the rows shown (and the date caption), but no
    // condition; a summary then hands its line list the row's key alone.
    WhereText = QueryCondition();
    CondText.clear();
    // A window without a condition dialog stops here, with its condition already cleared and no
    // query run.
    if (CondDialogClass.isEmpty()) return;
    // The unique_ptr owns the form, so it is freed on each way out, also when the class turns out
    // not to be a condition dialog.
    std::unique_ptr<TFrmBaseD> form(CreateForm(CondDialogClass));
    auto* dialog = qobject_cast<TFrmBaseCond*>(form.get());
    if (!dialog) return;
    // The flags are passed again because setParent with the parent alone resets them, and the
    // dialog would become a child drawn inside this window.
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted) return;
    TakeCondition(*dialog, CondTakeMode);
    // The dialog is freed once TakeCondition has copied what is needed, so it does not linger
    // during the query. The pointer dialog is dangling from here on.
    form.reset();
    RunQuery();
}

void TMDIBaseQuery::BtClearClick() {
    LbCaption->setText(QStringLiteral("日期:"));
    ADOQueryBill->close();
}

void TMDIBaseQuery::BtPrintClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rprint"), true)) return;
    PopupMenu2->popup(ButtonMenuPoint(BtPrint));
}

void TMDIBaseQuery::BtInterfaceClick() {
    PopupMenu1->popup(ButtonMenuPoint(BtInterface));
}

// Builds a new report from the grid and the captions at each call, and the caller owns it. A
// report made earlier does not follow later changes to the captions.
std::unique_ptr<TRMFormReport> TMDIBaseQuery::GridReport() const {
    auto report = std::make_unique<TRMFormReport>(DBGridEh1);
    // The method is const, but Owner takes a pointer to a non-const window.
    report->Owner = const_cast<TMDIBaseQuery*>(this);
    report->RowNumbers = true;
    report->ZoomToPageWidth = true;
    report->Page.SetMargins(25, 25, 29, 25);  // the query printouts' margins
    report->Title = ModuleTitle.isEmpty() ? windowTitle() : ModuleTitle;
    report::FontSpec bold;
    bold.family = QStringLiteral("楷体_GB2312");
    bold.size = 12;
    bold.bold = true;
    // Copied from bold to share its font family; only the size and the weight differ.
    report::FontSpec plain = bold;
    plain.size = 11;
    plain.bold = false;
    report::FontSpec gridFont;
    gridFont.size = 9;
    using report::HAlign;
    report->PageHeader << TRMFormReport::TextLine{Rt().ReportTitle, bold, HAlign::Center}
                       << TRMFormReport::TextLine{ModuleTitle, plain, HAlign::Center}
                       << TRMFormReport::TextLine{QString(), plain, HAlign::Left}
                       << TRMFormReport::TextLine{DateCaption, plain, HAlign::Left};
    // The condition gets a line of its own only when there is one, so a query without a summary
    // leaves no gap above the table.
    if (!CondText.isEmpty())
        report->PageHeader << TRMFormReport::TextLine{CondText, gridFont, HAlign::Left};
    // The grid's footer line under the table: "合计:" and the sums, as the window shows them
    // (the sums cover the whole result, also rows not read yet).
    TZdDBGridColumns* columns = DBGridEh1->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        TZdColumn* c = columns->GetColumn(i);
        // Columns without a field or without a footer add nothing to the totals line; neither do
        // empty footer texts below.
        if (c->FieldName().isEmpty() || c->Footer.ValueType == fvtNon) continue;
        const QString text = DBGridEh1->FooterText(c);
        if (text.isEmpty()) continue;
        // The text is put between single quotes, so a quote inside it is doubled: It's becomes
        // 'It''s'.
        const QString quoted = QLatin1Char('\'') +
                               QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
                               QLatin1Char('\'');
        // Each entry is the field, a comma and the quoted text, with ">>" before the quote unless
        // the footer is fixed text. A first column Name gives Name,'合计:' and a sum of 12.5 under
        // Quantity gives Quantity,>>'12.5'.
        report->SumTotalColumn << c->FieldName() + QLatin1Char(',') +
                                      (c->Footer.ValueType == fvtStaticText
                                           ? QString()
                                           : QStringLiteral(">>")) +
                                      quoted;
    }
    report->PageFooter << TRMFormReport::TextLine{
        QStringLiteral("操作员:") + Rt().UseName + QStringLiteral("  打印时间:") + PrintTime(),
        plain, HAlign::Right};
    return report;
}

// Printing and previewing both take their report from here, so the two show the same pages.
std::unique_ptr<TRMFormReport> TMDIBaseQuery::PrintedReport() const {
    return GridReport();
}

void TMDIBaseQuery::N1Click() {
    PrintedReport()->Print(this);
}

void TMDIBaseQuery::N4Click() {
    PrintedReport()->Preview(this);
}

// Returns the path of the file written, or an empty string when the right is refused or the export
// did not succeed.
QString TMDIBaseQuery::N7Click() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rprint"), true)) return {};
    return ExportGridRows();
}

QString TMDIBaseQuery::ExportGridRows() {
    uZdExcelExport::TZdExcelExport exporter;
    if (!exporter.ExportGrid(QString(), QString(), DBGridEh1)) return {};
    return exporter.LastPath();
}

void TMDIBaseQuery::N2Click() {
    SaveGridLayout(DBGridEh1, TableCode);
}

void TMDIBaseQuery::SaveGridLayout(TDBGridEh* grid, const QString& tableCode) {
    QList<ColumnPlace> places;
    TZdDBGridColumns* columns = grid->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        TZdColumn* c = columns->GetColumn(i);
        // The places are listed in the order the columns now have in the grid, so the list carries
        // the order as well as the widths. They are stored for the current user and the given
        // table code.
        places << ColumnPlace{c->FieldName(), c->GetWidth()};
    }
    SaveColumnPlaces(DMData().ADOConnection1(), tableCode, Rt().UseCode, places);
}

QString TMDIBaseQuery::PrintTime() const {
    return DateTimeText(QDateTime::currentDateTime());
}

void TMDIBaseQuery::N3Click() {
    if (!EditModuleColumnLayout(objectName(), Rt().UseCode, this)) return;
    BuildGridColumns(/*withFooters=*/false);
}

void TMDIBaseQuery::BtHelpClick() {
    OpenHelp(this);
}

void TMDIBaseQuery::DBGridEh1TitleClick(TZdColumn* column) {
    // There is nothing to sort in a closed or empty result, and the sort mark is left as it is.
    if (!column || !ADOQueryBill->active() || ADOQueryBill->isEmpty()) return;
    DBGridEh1->ToggleTitleSort(column);
    // Read back from the grid after the toggle, so the field and the mark in the title agree.
    SortField = DBGridEh1->SortField();
}

namespace {

// The desktop calculators, by their program names (which their windows carry
// as their class names), in the order of preference.
const char* const kCalculators[] = {"gnome-calculator", "kcalc",         "galculator",
                                    "mate-calc",        "qalculate-gtk", "xcalc"};

// Whether the process `pid` still runs (one that ended and waits to be
// reaped does not).
bool queryProcessRuns(qint64 pid) {
    // Linux offers this file for each process; when it cannot be opened, the process is taken as
    // ended. The pid 0 kept before the first start gives false too.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    // The line reads like "42 (xcalc) S 1", with the state letter two places after the closing
    // bracket: here the bracket is at 9 and S at 11. The last bracket is searched for because the
    // program name may contain brackets and spaces itself. Z marks a process that has ended but is
    // not reaped.
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() && line.at(close + 2) != 'Z';
}

// Brings a running calculator's window to the front (un-minimised) through
// the desktop's window tool xdotool: true when one was found. A program
// cannot raise another program's window through the toolkit.
bool raiseRunningCalculator() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    // Without the tool nothing can be raised, and the caller falls back on the pid it remembers.
    if (tool.isEmpty()) return false;
    QStringList names;
    for (const char* name : kCalculators) names << QString::fromLatin1(name);
    QProcess search;
    // The pattern is anchored at both ends, ^(gnome-calculator|kcalc|...)$, so a window whose
    // class merely contains one of the names does not match. The search stops at the first hit,
    // and windowactivate, in the same call, acts on that window.
    search.start(tool, {QStringLiteral("search"), QStringLiteral("--limit"), QStringLiteral("1"),
                        QStringLiteral("--classname"),
                        QStringLiteral("^(") + names.join(u'|') + QStringLiteral(")$"),
                        QStringLiteral("windowactivate")});
    // The wait blocks the window for at most 3 seconds. A tool that hangs is killed and waited
    // for, since a QProcess should not be destroyed while its process runs.
    if (!search.waitForFinished(3000)) {
        search.kill();
        search.waitForFinished();
        return false;
    }
    return search.exitStatus() == QProcess::NormalExit && search.exitCode() == 0;
}

}  // namespace

QString TMDIBaseQuery::CalculatorProgram() {
    // The first program installed wins: with only kcalc and xcalc present, kcalc is taken. An
    // empty result means that none was found.
    for (const char* name : kCalculators) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

void TMDIBaseQuery::CaculateClick() {
    // The calculator started here is not started twice while it runs, even
    // where no window tool can bring it to the front.
    static qint64 started = 0;
    // The window search comes first because it also finds a calculator the user started elsewhere.
    // The pid is a function static shared by all query windows, so a second window does not start
    // another one.
    if (raiseRunningCalculator() || queryProcessRuns(started)) return;
    const QString program = CalculatorProgram();
    if (program.isEmpty()) return;
    qint64 pid = 0;
    // The pid is remembered only after a successful start; a failed one keeps the earlier value.
    if (QProcess::startDetached(program, {}, {}, &pid)) started = pid;
}

// ---------------------------------------------------------------- keys and closing

void TMDIBaseQuery::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // Goes through the button, so F1 takes the same way as a click on it.
        BtHelp->click();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

bool TMDIBaseQuery::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == DBGridEh1 || watched == DBGridEh1->viewport()) &&
        event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Esc in the grid closes the window; F1 opens the help.
        if ((key->key() == Qt::Key_Escape || key->key() == Qt::Key_F1) &&
            key->modifiers() == Qt::NoModifier) {
            // Key events arrive marked as accepted; clearing the mark lets FormKeyDown decide by
            // accepting the key itself. Returning true below keeps the grid from handling it as
            // well.
            key->ignore();
            runAction([this, key] { FormKeyDown(key); });
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

// The exit entry is written only when an entry for opening exists, and before the rows are closed,
// so a refused close leaves the list intact. Resetting logged_ keeps a second call from writing
// another exit entry and lets InitForm log the next opening.
bool TMDIBaseQuery::FormClose() {
    // A "退出" row that cannot be written is told, and the window stays open
    // with its list.
    if (logged_ && HasDMData() && !WriteWindowExitLog(ModuleTitle, this)) return false;
    logged_ = false;
    ADOQueryBill->close();
    return true;
}

}  // namespace erp
