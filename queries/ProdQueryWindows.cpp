/*
 * Turns a table of window definitions into query windows that differ by data alone. pwBuild fills
 * the table once, RegisterProdQueryForms makes one form factory per entry, and the constructor
 * sets up the dialog, look button, decimal columns and double click from its entry. RunQuery picks
 * the statement by kind and, except for the task stock window, applies the inherited WhereText, so
 * a changed condition takes effect at the next run. BtLookClick carries on from the current row: a
 * summary hands its condition and the row's key to its line list and runs that window's query,
 * while a line list passes BillNo to the drill-down.
 */
#include "queries/ProdQueryWindows.h"

#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/DrillDown.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uMain.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "queries/ProdCondDialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp::queries {

namespace {

using PwKind = ProdWindowKind;
using PwSum = ProdSummary;

const char* const kPwLookLines = "查看明细(&L)";
const char* const kPwLookBill = "查看单据(&L)";
const char* const kPwHintBill = "双击查看单据";

// Leaves order, dblClick and locates at the struct's defaults ("Dates", Look, true), so a caller
// sets just what differs. targetModule stays empty because the line branch of BtLookClick passes
// on targetClass alone.
ProdWindowDef pwLines(const char* cls, const char* module, const char* view, const char* cond,
                      const char* form) {
    ProdWindowDef d;
    d.formClass = QString::fromLatin1(cls);
    d.module = QString::fromLatin1(module);
    d.kind = PwKind::Lines;
    d.view = QString::fromLatin1(view);
    d.condClass = QString::fromLatin1(cond);
    d.lookCaption = QString::fromUtf8(kPwLookBill);
    d.gridHint = QString::fromUtf8(kPwHintBill);
    d.targetClass = QString::fromLatin1(form);
    return d;
}

// view stays empty here, since RunQuery builds a summary's statement from the summary value.
// target and targetModule belong together: the first is the window to open, the second the module
// whose right is checked before opening it.
ProdWindowDef pwSummary(const char* cls, const char* module, PwSum summary, const char* cond,
                        const char* target, const char* targetModule) {
    ProdWindowDef d;
    d.formClass = QString::fromLatin1(cls);
    d.module = QString::fromLatin1(module);
    d.kind = PwKind::Summary;
    d.summary = summary;
    d.condClass = QString::fromLatin1(cond);
    d.lookCaption = QString::fromUtf8(kPwLookLines);
    d.gridHint = QString::fromUtf8(kPwHintBill);
    d.targetClass = QString::fromLatin1(target);
    d.targetModule = QString::fromLatin1(targetModule);
    return d;
}

// Each definition must be finished before it is put into out, because QList stores a copy; a later
// change to the local variable would not reach the window.
QList<ProdWindowDef> pwBuild() {
    QList<ProdWindowDef> out;
    const QStringList checkSums = {QStringLiteral("ProdQty"), QStringLiteral("BeQty")};
    const QStringList costSums = {QStringLiteral("BeQty"), QStringLiteral("FSum1"),
                                  QStringLiteral("FSum2"), QStringLiteral("FSum3"),
                                  QStringLiteral("FSum4"), QStringLiteral("TotalSum")};

    // ---- material issues and returns
    // The issue lists re-select the issue; every other line list locates.
    ProdWindowDef issueDept = pwLines(forms::TFrmMatOutDept, "FrmMatOutDept", "QueryMatOut",
                                      forms::TFrmProdInCond, forms::TFrmBillMatOut);
    issueDept.locates = false;
    ProdWindowDef issueGoods = pwLines(forms::TFrmMatOutGoods, "FrmMatOutGoods", "QueryMatOut",
                                       forms::TFrmProdInCond, forms::TFrmBillMatOut);
    issueGoods.locates = false;
    out << pwSummary(forms::TFrmMatOutDeptZ, "FrmMatOutDeptZ", PwSum::IssueDept,
                     forms::TFrmProdInCond, forms::TFrmMatOutDept, "FrmMatOutDept")
        << issueDept
        << pwSummary(forms::TFrmMatOutGoodsZ, "FrmMatOutGoodsZ", PwSum::IssueGoods,
                     forms::TFrmProdInCond, forms::TFrmMatOutGoods, "FrmMatOutGoods")
        << issueGoods
        << pwLines(forms::TFrmMatInGoods, "FrmMatInGoods", "QueryMatIn", forms::TFrmProdInCond,
                   forms::TFrmBillMatIn);

    // ---- plans and tasks
    ProdWindowDef projTotal = pwSummary(forms::TFrmProjTotal, "FrmProjTotal", PwSum::PlanGoods,
                                        forms::TFrmMarProjCond, forms::TFrmProjDlt, "FrmProjDlt");
    projTotal.lookCaption = QStringLiteral("查看明细");
    projTotal.gridHint.clear();
    projTotal.dblClick = ProdDblClick::Find;
    projTotal.copyCondText = true;
    projTotal.decimals << QStringLiteral("CheckQty");
    ProdWindowDef projDlt = pwLines(forms::TFrmProjDlt, "FrmProjDlt", "QueryProj",
                                    forms::TFrmMarProjCond, forms::TFrmBillProject);
    projDlt.lookCaption = QStringLiteral("查看单据");
    projDlt.gridHint.clear();
    projDlt.dblClick = ProdDblClick::Nothing;
    projDlt.decimals << QStringLiteral("CheckQty");
    ProdWindowDef taskProg = pwLines(forms::TFrmTaskProg, "FrmTaskProg", "QueryTaskProg",
                                     forms::TFrmMarTaskProgCond, forms::TFrmBillProdTask);
    taskProg.lookCaption = QStringLiteral("查看单据");
    taskProg.gridHint.clear();
    taskProg.dblClick = ProdDblClick::Nothing;
    taskProg.decimals << QStringLiteral("ProdQty") << QStringLiteral("CheckQty")
                      << QStringLiteral("NotQty") << QStringLiteral("UsedQty");
    ProdWindowDef marProj =
        pwSummary(forms::TFrmMarProj, "FrmMarProj", PwSum::TaskMaterial, forms::TFrmMarTaskCond,
                  forms::TFrmMarProjDlt, "FrmMarProjDlt");
    marProj.lookCaption = QStringLiteral("查看明细");
    // The hint alone goes: dblClick is left at Look, so a double click still opens the line list.
    marProj.gridHint.clear();
    marProj.helpPage = QStringLiteral("xshz.htm");
    marProj.decimals << QStringLiteral("UsedQty");
    ProdWindowDef marProjDlt = pwLines(forms::TFrmMarProjDlt, "FrmMarProjDlt", "QueryTaskMar",
                                       forms::TFrmMarTaskCond, forms::TFrmBillProdTask);
    // Sorting by number instead of the default Dates keeps the material rows of one task next to
    // each other.
    marProjDlt.order = QStringLiteral("BillNo");
    marProjDlt.lookCaption = QStringLiteral("查看单据");
    marProjDlt.gridHint.clear();
    marProjDlt.helpPage = QStringLiteral("xshz.htm");
    marProjDlt.decimals << QStringLiteral("UsedQty");
    out << projTotal << projDlt << taskProg << marProj << marProjDlt;

    // ---- without a menu item
    ProdWindowDef perTask;
    perTask.formClass = forms::TFrmMarOutTask;
    perTask.module = QStringLiteral("FrmMarOutTask");
    perTask.kind = PwKind::PerTask;
    perTask.summary = PwSum::IssueTask;
    perTask.condClass = forms::TFrmMarCondOutDlt;
    // The default Look would wire the grid to BtLookClick, which opens nothing for this kind.
    perTask.dblClick = ProdDblClick::Nothing;
    ProdWindowDef taskStock;
    taskStock.formClass = forms::TFrmTaskStock;
    taskStock.module = QStringLiteral("FrmTaskStock");
    taskStock.kind = PwKind::TaskStock;
    taskStock.dblClick = ProdDblClick::Nothing;
    taskStock.helpPage = QStringLiteral("xshz.htm");
    taskStock.decimals << QStringLiteral("StockQty");
    out << perTask << taskStock;

    // ---- completions
    ProdWindowDef checkZ =
        pwSummary(forms::TFrmProdCheckGoodsZ, "FrmProdCheckGoodsZ", PwSum::CheckGoods,
                  forms::TFrmProdCheckCond, forms::TFrmProdCheckGoods, "FrmProdCheckGoods");
    checkZ.decimals = checkSums;
    ProdWindowDef check = pwLines(forms::TFrmProdCheckGoods, "FrmProdCheckGoods", "QueryProdCheck",
                                  forms::TFrmProdCheckCond, forms::TFrmBillProdCheck);
    check.decimals = checkSums;
    ProdWindowDef fareZ = pwSummary(forms::TFrmProdFareZ, "FrmProdFareZ", PwSum::CostGoods,
                                    forms::TFrmProdCheckCond, forms::TFrmProdFare, "FrmProdFare");
    fareZ.gridHint = QStringLiteral("双击查看明细");
    fareZ.decimals = costSums;
    // Reads the same view through the same dialog as TFrmProdCheckGoods and opens the same
    // document; apart from class and module, the difference lies in the declared decimal columns.
    ProdWindowDef fare = pwLines(forms::TFrmProdFare, "FrmProdFare", "QueryProdCheck",
                                 forms::TFrmProdCheckCond, forms::TFrmBillProdCheck);
    fare.decimals = costSums;
    fare.decimals << QStringLiteral("ProdQty");
    out << checkZ << check << fareZ << fare;
    return out;
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QList<ProdWindowDef>& ProdWindowDefs() {
    static const QList<ProdWindowDef> defs = pwBuild();
    return defs;
}

// ---------------------------------------------------------------- the window

TProdQueryWindow::TProdQueryWindow(const ProdWindowDef& def, QWidget* parent)
    : TMDIBaseQuery(parent), def_(def) {
    setObjectName(def.module);
    CondDialogClass = def.condClass;
    CondTakeMode = def.kind == PwKind::PerTask ? CondTake::WithoutSummary : CondTake::WithSummary;
    HelpPage = def.helpPage;
    // The footer sums the usual quantity and amount columns alone.
    if (!def.lookCaption.isEmpty()) {
        BtLook = new QToolButton(ToolBar1);
        BtLook->setObjectName(QStringLiteral("BtLook"));
        BtLook->setText(def.lookCaption);
        BtLook->setToolButtonStyle(Qt::ToolButtonTextOnly);
        BtLook->setAutoRaise(true);
        // value(2) is the third action, so the button lands before it; with fewer than three
        // actions value gives nullptr and insertWidget appends.
        ToolBar1->insertWidget(ToolBar1->actions().value(2), BtLook);
        ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
    }
    // Quantities and amounts are decimals whatever the first row holds (an
    // engine without column types would take a whole first value for an integer).
    QStringList decimals = def.decimals;
    // Summary and per-task windows add the columns they sum, the other kinds five usual columns.
    // For TFrmProdFare that makes 6 cost columns, ProdQty and the 5 usual ones, 12 in all.
    if (def.kind == PwKind::Summary || def.kind == PwKind::PerTask)
        decimals << ProdSummarySums(def.summary);
    else
        decimals << QStringLiteral("Quantity") << QStringLiteral("Sums")
                 << QStringLiteral("BackQty") << QStringLiteral("BeQuantity")
                 << QStringLiteral("Price");
    decimals.removeDuplicates();
    for (const QString& field : decimals)
        ADOQueryBill->declareFieldType(field, db::FieldType::Float);
    DBGridEh1->setToolTip(def.gridHint);
    switch (def.dblClick) {
        case ProdDblClick::Look:
            DBGridEh1->OnDblClick = [this](QObject*) { runAction([this] { BtLookClick(); }); };
            break;
        case ProdDblClick::Find:
            DBGridEh1->OnDblClick = [this](QObject*) { runAction([this] { BtFindClick(); }); };
            break;
        case ProdDblClick::Nothing:
            DBGridEh1->OnDblClick = nullptr;
            break;
    }
}

void TProdQueryWindow::InitForm() {
    TMDIBaseQuery::InitForm();
    // Set again after the base step, so the definition's page holds whatever InitForm does in the
    // base class.
    HelpPage = def_.helpPage;
}

// WhereText is used as it stands, whether it came from the dialog or from a summary's BtLookClick.
// The task stock statement ignores it.
void TProdQueryWindow::RunQuery() {
    switch (def_.kind) {
        case PwKind::Lines:
            OpenQuery(ProdLines(def_.view, WhereText, def_.order));
            return;
        case PwKind::Summary:
        case PwKind::PerTask:
            OpenQuery(ProdSummarySelect(def_.summary, WhereText, menuRun_));
            return;
        case PwKind::TaskStock:
            OpenQuery(TaskStockSelect());
            return;
    }
}

// The flag stays set after this run, so later RunQuery calls build the menu form of a summary
// until BtFindClick clears it.
void TProdQueryWindow::RunMenuQuery() {
    menuRun_ = true;
    RunQuery();
}

void TProdQueryWindow::BtFindClick() {
    if (def_.kind != PwKind::TaskStock) {
        // Cleared before the base call, so that a query run from inside it already gets the
        // re-query form of the statement.
        menuRun_ = false;
        TMDIBaseQuery::BtFindClick();
        return;
    }
    // No dialog: the right, then the same statement again.
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    RunQuery();
}

// Needs an open, non-empty result, since the current row supplies the key or the number. Per-task
// and task stock windows may pass that test but have no target, so they get nullptr.
TFrmBaseD* TProdQueryWindow::BtLookClick() {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return nullptr;
    if (def_.kind == PwKind::Lines) {
        const QString billNo = ADOQueryBill->fieldByName(QStringLiteral("BillNo")).asString();
        DrillRequest request({def_.targetClass}, false);
        if (def_.locates) request.Locate();
        const DrillResult r = DrillDown(billNo, request);
        // NotFound goes on like Opened, so the return value then depends on whether a window of
        // the target class exists; other results give nullptr.
        if (r != DrillResult::Opened && r != DrillResult::NotFound) return nullptr;
        TFrmMain* main = FrmMain();
        return main ? main->FindMDIChild(def_.targetClass) : nullptr;
    }
    if (def_.kind != PwKind::Summary) return nullptr;
    // The right asked for is that of the line list, not of this summary, and it is checked first
    // so that a refusal opens no window.
    if (!CheckRight(def_.targetModule, QStringLiteral("RBrow"), true)) return nullptr;
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    auto* target = qobject_cast<TMDIBaseQuery*>(main->ShowMDIChild(def_.targetClass));
    if (!target) return nullptr;
    // The key column must have the same name in the summary's result and in the line view. With a
    // summary limited to January and a row whose key is A, the line list gets: January and key
    // equals A.
    const QString key = ProdSummaryKey(def_.summary);
    target->WhereText =
        WhereText && QueryCondition::key(key, ADOQueryBill->fieldByName(key).value());
    target->DateCaption = DateCaption;
    // The empty text matters: a line list that was already open would otherwise keep the text of
    // an earlier query.
    target->CondText = def_.copyCondText ? CondText : QString();
    target->LbCaption->setText(DateCaption);
    target->RunQuery();
    return target;
}

// ---------------------------------------------------------------- registration

void RegisterProdQueryForms() {
    RegisterProdCondDialogs();
    for (const ProdWindowDef& def : ProdWindowDefs())
        RegisterForm(def.formClass, [def] { return new TProdQueryWindow(def); });
}

}  // namespace erp::queries
