/*
 * Runs the entry window shared by production plans, production tasks, material issues and material
 * returns. The kind handed to the constructor decides which header boxes are built; boxes a kind
 * lacks stay null, so the shared code tests the pointers before using them. InitForm prepares the
 * master and line queries and the posting object, ShowBill copies a stored document into the
 * boxes, and ValidateBill copies the boxes into the posting object's header, from which SaveSteps
 * takes its steps. Lines are kept in AdoqBillDlt and come from typing or from a source document
 * chosen in a picker, through AppendLine or takeOverRecipe.
 */
#include "production/ProdBillForm.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QToolButton>
#include <QVariant>

#include "frame/ActionConnect.h"
#include "frame/BillDateEdit.h"
#include "frame/BillHeaderGrid.h"
#include "frame/FormHelpers.h"
#include "frame/LineLookups.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/ExportStock.h"
#include "frame/core/FormIds.h"
#include "frame/core/Formats.h"
#include "frame/core/LineAmounts.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "production/ProdFormParts.h"
#include "production/ProdPickerForms.h"
#include "production/core/Bom.h"
#include "production/core/ProdStatements.h"
#include "stock/StockFormParts.h"
#include "stock/core/CombPosting.h"
#include "stock/uSelectMixBill.h"
#include "zdlib/DBGrid.h"

namespace erp::production {

namespace {

// The text in the number box that does not count as a stored number: the edit and copy buttons
// skip the red-copy check when they find it.
const QString kProdNewBill = QStringLiteral("新单");

}  // namespace

// kind_ is set before the body runs because names() and buildHeader() depend on it. The body
// adapts the bar, the panel and the queries that the base constructor has made, so nothing here
// may move ahead of the base.
TProdBillForm::TProdBillForm(ProdKind kind, QWidget* parent) : TMDIBaseBill(parent), kind_(kind) {
    LbCaption->setText(names().caption);
    buildHeader();
    switch (kind_) {
        case ProdKind::Project:
            // A plan takes its lines from no other document; BtOrderClick returns at once for this
            // kind as well.
            BtOrder->hide();
            break;
        case ProdKind::ProdTask:
            BtOrder->setText(QStringLiteral("调计划单(&O)"));
            BtOrder->setToolTip(QStringLiteral("调计划单,快捷键[Alt+O]"));
            break;
        case ProdKind::MatOut: {
            BtOrder->setText(QStringLiteral("调配料单(&O)"));
            BtOrder->setToolTip(QStringLiteral("调配料单,快捷键[Alt+O]"));
            BtProdTask = NamedToolButton(BtOrder->parentWidget(), "BtProdTask",
                                         QStringLiteral("调任务单(&R)"),
                                         QStringLiteral("调任务单,快捷键[Alt+R]"));
            // Puts the button directly behind BtOrder: with BtOrder at position 4 it goes to 5. If
            // the layout does not hold BtOrder, indexOf gives -1 and the button lands at the
            // front; with another type of layout it is made but not inserted.
            if (auto* tools = qobject_cast<QHBoxLayout*>(BtOrder->parentWidget()->layout()))
                tools->insertWidget(tools->indexOf(BtOrder) + 1, BtProdTask);
            ConnectAction(this, BtProdTask, &QToolButton::clicked, [this] { BtProdTaskClick(); });
            break;
        }
        case ProdKind::MatIn:
            BtOrder->setText(QStringLiteral("调领料单(&O)"));
            BtOrder->setToolTip(QStringLiteral("调领料单,快捷键[Alt+O]"));
            break;
    }
    ConnectAction(this, BtOrder, &QToolButton::clicked, [this] { BtOrderClick(); });
    if (kind_ == ProdKind::Project || kind_ == ProdKind::ProdTask) {
        // The amount total is stored, not shown; the bar takes no price.
        Label9->hide();
        Edit2->hide();
        HideBarPrice();
    }
    // Leaving an issued quantity warns of the warehouse's stock.
    if (kind_ == ProdKind::MatOut) WatchIssueQuantity();
    // Assigning AfterOpen replaces the handler already there, so that one is copied and called
    // first. The lambda holds the copy by value, since the local variable is gone when the lines
    // open.
    auto afterOpen = AdoqBillDlt->AfterOpen;
    AdoqBillDlt->AfterOpen = [this, afterOpen](db::DataSet& ds) {
        if (afterOpen) afterOpen(ds);
        bindLineHandlers(ds);
    };
}

// The grid still exists while this body runs and is destroyed later. Without the hook cleared, a
// column exit during that time could call into a window that is already partly gone.
TProdBillForm::~TProdBillForm() {
    if (LineGrid) LineGrid->OnColExit = nullptr;
}

// ---------------------------------------------------------------- layout

void TProdBillForm::buildHeader() {
    // The header grid lives only as long as this function. The small helpers below hold it by
    // reference and must not be kept; the handlers connected further down capture only this.
    BillHeaderGrid g(Panel2);
    const auto place = [&g](const char* labelName, const QString& caption, QWidget* w,
                            QToolButton* button = nullptr) {
        g.place(labelName, caption, w, button);
    };
    const auto edit = [&g](const char* name, int maxLength) { return g.edit(name, maxLength); };
    const auto readOnly = [&g](const char* name, int maxLength) {
        return g.edit(name, maxLength, true);
    };
    DateTime = g.date("DateTime");
    const bool planned = kind_ == ProdKind::Project || kind_ == ProdKind::ProdTask;
    // The two families use different department boxes: EditDepart for plans and tasks, EditDept
    // for issues and returns. Code common to both goes through deptEdit() instead of naming either
    // one.
    if (planned) {
        place("LbDate", QStringLiteral("日期:"), DateTime);
        BeginDate = g.date("BeginDate");
        EndDate = g.date("EndDate");
        SpeedButton1 = LookupButton(Panel2, QStringLiteral("SpeedButton1"));
        SpeedButton1->setToolTip(LookupHint());
        EditDepart = edit("EditDepart", 30);
        EditDepart->setToolTip(LookupHint());
        // This is the clerk's lookup button. A task names it SpeedButton5, and the task branch
        // below moves the pointer into that member and sets SpeedButton2 to null.
        SpeedButton2 =
            LookupButton(Panel2, kind_ == ProdKind::Project ? QStringLiteral("SpeedButton2")
                                                            : QStringLiteral("SpeedButton5"));
        EditClerk =
            NewLookupEdit(Panel2, QStringLiteral("EditClerk"), QStringLiteral("Operationer"));
        EditRemark = edit("EditRemark", 200);
        if (kind_ == ProdKind::Project) {
            EditOriginal = edit("EditOriginal", 30);
            place("LbOriginal", QStringLiteral("自编号:"), EditOriginal);
            place("LbDepart", QStringLiteral("部  门:"), EditDepart, SpeedButton1);
            place("LbBegin", QStringLiteral("计划开始日期:"), BeginDate);
            place("LbEnd", QStringLiteral("计划结束日期:"), EndDate);
            place("LbClerk", QStringLiteral("负责人:"), EditClerk, SpeedButton2);
            place("LbRemark", QStringLiteral("备  注:"), EditRemark);
        } else {
            SpeedButton5 = SpeedButton2;
            SpeedButton2 = nullptr;
            SpeedButton3 = LookupButton(Panel2, QStringLiteral("SpeedButton3"));
            EditProcGoods =
                NewLookupEdit(Panel2, QStringLiteral("EditProcGoods"), QStringLiteral("Goods"));
            place("LbProcGoods", QStringLiteral("成品编码:"), EditProcGoods, SpeedButton3);
            EditProdQty = g.number("EditProdQty");
            place("LbProdQty", QStringLiteral("数 量:"), EditProdQty);
            EditOriginal = edit("EditOriginal", 15);
            place("LbOriginal", QStringLiteral("自编号:"), EditOriginal);
            place("LbDepart", QStringLiteral("部  门:"), EditDepart, SpeedButton1);
            place("LbBegin", QStringLiteral("开工日期:"), BeginDate);
            place("LbEnd", QStringLiteral("完工日期:"), EndDate);
            EditBatchNo = edit("EditBatchNo", 15);
            place("LbBatchNo", QStringLiteral("批  号:"), EditBatchNo);
            SpeedButton4 = LookupButton(Panel2, QStringLiteral("SpeedButton4"));
            EditProjNo = edit("EditProjNo", 11);
            place("LbProjNo", QStringLiteral("计划单号:"), EditProjNo, SpeedButton4);
            place("LbClerk", QStringLiteral("负责人:"), EditClerk, SpeedButton5);
            Edittime = g.number("Edittime");
            place("LbTime", QStringLiteral("预计工时:"), Edittime);
            place("LbRemark", QStringLiteral("备  注:"), EditRemark);
            ConnectAction(this, SpeedButton3, &QToolButton::clicked, [this] { ProductLookup(); });
            ConnectAction(this, SpeedButton4, &QToolButton::clicked, [this] { PlanLookup(); });
        }
    } else {
        SpeedButton3 = LookupButton(Panel2, QStringLiteral("SpeedButton3"));
        EditStorage =
            NewLookupEdit(Panel2, QStringLiteral("EditStorage"), QStringLiteral("Storage"));
        place("LbStorage", QStringLiteral("仓库:"), EditStorage, SpeedButton3);
        SpeedButton1 = LookupButton(Panel2, QStringLiteral("SpeedButton1"));
        EditDept = edit("EditDept", 30);
        EditDept->setToolTip(LookupHint());
        place("LbDept", QStringLiteral("部门:"), EditDept, SpeedButton1);
        // The issue's box takes 15 characters, the return's 30.
        EditOriginal = edit("EditOriginal", kind_ == ProdKind::MatOut ? 15 : 30);
        place("LbOriginal", QStringLiteral("票号:"), EditOriginal);
        SpeedButton2 = LookupButton(Panel2, QStringLiteral("SpeedButton2"));
        EditClerk =
            NewLookupEdit(Panel2, QStringLiteral("EditClerk"), QStringLiteral("Operationer"));
        place("LbClerk", QStringLiteral("经办人:"), EditClerk, SpeedButton2);
        if (kind_ == ProdKind::MatOut) {
            EditProjNo = readOnly("EditProjNo", 11);
            place("LbProjNo", QStringLiteral("任务单号:"), EditProjNo);
            EditBNo = readOnly("EditBNo", 50);
            place("LbBNo", QStringLiteral("批号:"), EditBNo);
        } else {
            EditMarOutBill = readOnly("EditMarOutBill", 20);
            place("LbMarOutBill", QStringLiteral("领料单号:"), EditMarOutBill);
        }
        EditProcGoods =
            NewLookupEdit(Panel2, QStringLiteral("EditProcGoods"), QStringLiteral("Goods"));
        // The product of an issue or a return arrives with the task or the issue picked as its
        // source, or with the stored document. Being read-only also keeps it out of the Enter
        // check in HeaderKey.
        EditProcGoods->setReadOnly(true);
        place("LbProcGoods", QStringLiteral("成品编码:"), EditProcGoods);
        EditProcGoodsName = readOnly("EditProcGoodsName", 100);
        place("LbProcGoodsName", QStringLiteral("成品名称:"), EditProcGoodsName);
        place("LbDate", QStringLiteral("日期:"), DateTime);
        EditRemark = edit("EditRemark", 200);
        place("LbRemark", QStringLiteral("备注:"), EditRemark);
        ConnectAction(this, SpeedButton3, &QToolButton::clicked, [this] { StorageLookup(); });
        // Hint() holds the warehouse code while the text shows its name. Leaving the box brings
        // DefaultStorage in line with what was typed; StorageLookup and ShowBill set it on their
        // own paths.
        EditStorage->OnExit = [this](TMyEdit*) {
            runAction([this] { DefaultStorage = EditStorage->Hint().trimmed(); });
        };
    }
    // A plan's start and end dates keep their own keys.
    for (QWidget* w : g.placed())
        if (kind_ != ProdKind::Project || (w != BeginDate && w != EndDate)) WatchHeaderKeys({w});
    // The boxes whose lookups open by key take either "+", as F5.
    if (planned)
        PlusOpensLookup({deptEdit(), kind_ == ProdKind::ProdTask ? EditProcGoods : nullptr});
    else
        PlusOpensLookup({EditStorage, EditClerk});
    ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { DeptLookup(); });
    // SpeedButton5 is set for a task only, and SpeedButton2 is null there, so this test finds the
    // clerk's button for each kind.
    QToolButton* clerkButton = SpeedButton5 ? SpeedButton5 : SpeedButton2;
    ConnectAction(this, clerkButton, &QToolButton::clicked, [this] { ClerkLookup(); });
}

// ---------------------------------------------------------------- set-up and states

void TProdBillForm::InitForm() {
    // The list opens on the month of the business date, or of the computer's date when no valid
    // business date is set. The end is the first of the next month less one day, so any day in
    // February gives 1 February to 28 or 29 February, whatever the length of the month.
    const QDate d = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    const QDate from(d.year(), d.month(), 1);
    const ProdNames& n = names();
    // A master query that is already open keeps its statement and its dates; only a closed one
    // gets the month range.
    if (!AdoqBillMast->active()) {
        AdoqBillMast->setSql(ProdDocumentsSql(n.masterTable, /*monthRange=*/true));
        AdoqBillMast->setParam(QStringLiteral("DateFrom"), DateText(from));
        AdoqBillMast->setParam(QStringLiteral("DateTo"), DateText(from.addMonths(1).addDays(-1)));
        AdoqBillMast->declareFieldType(QStringLiteral("Dates"), db::FieldType::Date);
    }
    // Only an empty statement is filled in, so calling InitForm again does not replace the one in
    // place. The flag tells ProdLineSql whether the kind is an issue or a return.
    if (AdoqBillDlt->sql().isEmpty())
        AdoqBillDlt->setSql(
            ProdLineSql(n.detailTable, kind_ == ProdKind::MatOut || kind_ == ProdKind::MatIn));
    // These boxes resolve codes against the database and need the connection before they are used.
    // A kind that lacks one of them has null here.
    for (TMyEdit* e : {EditStorage, EditClerk, EditProcGoods})
        if (e) e->SetAConnection(&DMData().ADOConnection1());
    ReportFile = n.reportFile;
    HelpPage = n.helpPage;
    LastEntryField = n.lastEntryField;
    ReportClass = n.reportClass;
    TMDIBaseBill::InitForm();
    // Made once and kept for later calls. It takes a reference to ExportStock, which therefore has
    // to exist by now, and ValidateBill and SaveSteps use the object without testing it, so
    // InitForm must come before any save.
    if (!posting_)
        posting_ =
            std::make_unique<ProductionPosting>(DMData().ADOConnection1(), *ExportStock, kind_);
    clearHeader();
}

// The boxes common to all kinds, in the order of the DocHeaderEdits members. The list is matched
// by position, so swapping two entries would read and write the wrong boxes.
DocHeaderEdits TProdBillForm::headerEdits() const {
    return {DateTime, EditOriginal, deptEdit(), EditRemark, EditClerk};
}

// Sets the boxes to their starting values without touching the lines. The common boxes go through
// ClearDocHeader; the rest belong to some kinds only and are tested for null one by one.
void TProdBillForm::clearHeader() {
    ClearDocHeader(headerEdits());
    for (TBillDateEdit* e : {BeginDate, EndDate})
        if (e) e->setDate(Rt().SysDate);
    for (TMyEdit* e : {EditStorage, EditProcGoods})
        if (e) e->ShowRow(QString(), QString());
    // A braced list in a range-for needs a single element type, which the cast on the first entry
    // provides.
    for (QLineEdit* e : {static_cast<QLineEdit*>(EditProcGoodsName), EditDepart, EditDept,
                         EditBatchNo, EditProjNo, EditBNo, EditMarOutBill, Edittime})
        if (e) e->clear();
    // A task starts with one product. HeaderKey and eventFilter put the same 1 back when the box
    // is left empty.
    if (EditProdQty) EditProdQty->setText(QStringLiteral("1"));
}

// The boxes are cleared after the base has changed state, so the text of an entry or of the last
// document shown does not stay behind. ShowBill is what fills them again.
void TProdBillForm::EnterBrowseState() {
    TMDIBaseBill::EnterBrowseState();
    clearHeader();
}

// The order of the tests matters: an issue and a return also have a product box, but it is
// read-only, so the warehouse is tried first. A task then starts at the product and a plan, having
// neither, at the department.
void TProdBillForm::startEntry() {
    if (EditStorage)
        EditStorage->setFocus();
    else if (EditProcGoods)
        EditProcGoods->setFocus();
    else
        EditDepart->setFocus();
}

void TProdBillForm::BtAddClick() {
    TMDIBaseBill::BtAddClick();
    // The base may decline to start an entry. Clearing the boxes in that case would wipe the
    // document still on screen.
    if (EditState != Add) return;
    clearHeader();
    startEntry();
}

void TProdBillForm::BtEditClick() {
    const QString no = EditNo->text().trimmed();
    // The red-copy check needs a stored number, so an empty box or the new-document text passes
    // by. It runs before the base call, so a refusal leaves the window in the state it was in.
    if (!no.isEmpty() && no != kProdNewBill) {
        if (const DocRefusal r =
                CheckRedCopy(DMData().ADOConnection1(), kind_, no, ProdButton::Modify)) {
            ShowRefusal(r);
            return;
        }
    }
    TMDIBaseBill::BtEditClick();
    // The focus moves only when the base has really entered the modify state.
    if (EditState != Modify) return;
    startEntry();
}

// Copying needs an open document list. The check is the one BtEditClick makes, asked for the copy
// button instead, and it too comes before the base does anything.
void TProdBillForm::BtCopyClick() {
    if (!AdoqBillMast->active()) return;
    const QString no = EditNo->text().trimmed();
    if (!no.isEmpty() && no != kProdNewBill) {
        if (const DocRefusal r =
                CheckRedCopy(DMData().ADOConnection1(), kind_, no, ProdButton::Copy)) {
            ShowRefusal(r);
            return;
        }
    }
    TMDIBaseBill::BtCopyClick();
}

void TProdBillForm::BtSaveClick() {
    TMDIBaseBill::BtSaveClick();
    // While the window is still in an entry state the print query stays as it was; it is rebuilt
    // for the number on screen only after the return to browse.
    if (EditState != Browse) return;
    BuildPrintSql();
}

void TProdBillForm::BtFindClick() {
    TMDIBaseBill::BtFindClick();
    BuildPrintSql();
}

// Answers whether the deletion may go on: an empty refusal gives true, any other is shown and
// gives false.
bool TProdBillForm::CanDeleteBill() {
    const DocRefusal r =
        CheckDeleteBill(DMData().ADOConnection1(), kind_, EditNo->text().trimmed());
    ShowRefusal(r);
    return !r;
}

// ---------------------------------------------------------------- validation and posting

bool TProdBillForm::ValidateBill() {
    // h refers to the posting object's own header, so what is read here is what Validate checks.
    // The reset comes first because a kind fills only the boxes it has; without it, values of an
    // earlier document could remain in the other members.
    ProdHeader& h = posting_->Header;
    h = ProdHeader{};
    ReadDocHeader(headerEdits(), h);
    if (BeginDate) h.BeginDate = BeginDate->date();
    if (EndDate) h.EndDate = EndDate->date();
    if (EditClerk) h.ClerkName = EditClerk->text().trimmed();
    h.UseCode = Rt().UseCode;
    if (EditProcGoods) {
        h.ProcGoodsId = EditProcGoods->Hint().trimmed();
        // An issue and a return have a separate box for the product's name. A task has none, and
        // its product box shows the name as its text.
        h.ProcGoodsName = EditProcGoodsName ? EditProcGoodsName->text().trimmed()
                                            : EditProcGoods->text().trimmed();
    }
    if (kind_ == ProdKind::ProdTask && h.ProcGoodsId.isEmpty() &&
        !EditProcGoods->text().trimmed().isEmpty()) {
        // A code typed without the lookup.
        EditProcGoods->Resolve();
        // Resolve() works on the box itself, so the code has to be read from it a second time. If
        // it is still empty, it stays empty for Validate to judge.
        h.ProcGoodsId = EditProcGoods->Hint().trimmed();
    }
    if (EditProdQty) h.ProdQty = ProdTypedNumber(EditProdQty);
    if (Edittime) h.lTime = ProdTypedNumber(Edittime);
    if (EditBatchNo) h.BatchNo = EditBatchNo->text();
    if (EditProjNo) h.ProjNo = EditProjNo->text().trimmed();
    if (EditBNo) h.BNo = EditBNo->text().trimmed();
    if (EditMarOutBill) h.MarOutBill = EditMarOutBill->text().trimmed();
    // Prompts gathered by an earlier attempt must not appear again with this one.
    posting_->CostPrompts.clear();
    const DocAsk ask = stock::StockDocAsk(this);
    // A new document has no number of its own yet, so Validate gets an empty string and not the
    // text in the number box; a modified one passes its number. The check runs inside LinesPass,
    // and a false result ends here with the total box unchanged.
    const bool isNew = EditState == Add;
    if (!LinesPass([&] {
            return posting_->Validate(*AdoqBillDlt, isNew,
                                      isNew ? QString() : EditNo->text().trimmed(), ask);
        }))
        return false;
    // The header was reset above, so a total found here comes from this validation. It is written
    // with the configured number of decimals: with 2, a total of 1234.5 shows as 1234.50.
    Edit2->setText(QString::number(h.TotalSum, 'f', Rt().SumDeci));
    return true;
}

// ValidateBill must have run for the same entry first, because the posting object carries the
// header that it filled.
BillSteps TProdBillForm::SaveSteps(bool isNew, const QString& billNo) {
    return posting_->Steps(*Store(), isNew, billNo);
}

// ---------------------------------------------------------------- showing and printing

void TProdBillForm::ShowBill() {
    // With no current master row there is nothing to read, and the boxes keep what they hold.
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    db::DataSet& m = *AdoqBillMast;
    const auto text = [&m](const char* name) { return DocFieldText(m, name); };
    ShowDocHeader(*this, m, headerEdits());
    if (BeginDate) BeginDate->setDate(DocFieldDate(m, "BeginDate"));
    if (EndDate) EndDate->setDate(DocFieldDate(m, "EndDate"));
    if (EditProcGoods) {
        const QString product = text("ProcGoodsId");
        // A task shows the product's name, looked up from its code. An issue and a return show the
        // code itself, since their name has a box of its own filled from the stored row.
        EditProcGoods->ShowRow(
            product, kind_ == ProdKind::ProdTask ? stock::StockName("Goods", product) : product);
    }
    if (EditProcGoodsName) EditProcGoodsName->setText(text("ProcGoodsName"));
    if (EditProdQty)
        EditProdQty->setText(ProdNumberText(m.fieldByName(QStringLiteral("ProdQty")).asFloat()));
    if (Edittime)
        Edittime->setText(ProdNumberText(m.fieldByName(QStringLiteral("ltime")).asFloat()));
    if (EditBatchNo) EditBatchNo->setText(m.fieldByName(QStringLiteral("BatchNo")).asString());
    if (EditProjNo) EditProjNo->setText(text("ProjNo"));
    if (EditBNo) EditBNo->setText(text("BNo"));
    if (EditMarOutBill) EditMarOutBill->setText(text("MarOutBill"));
    ShowStoredMarks(m);
    // The warehouse is read from the current line, not from the master row, so the lines must be
    // open before this runs. A document without lines gives an empty code, which empties both the
    // box and DefaultStorage.
    if (EditStorage) {
        QString s;
        if (AdoqBillDlt->active() && !AdoqBillDlt->isEmpty())
            s = AdoqBillDlt->fieldByName(QStringLiteral("StorageNo")).asString().trimmed();
        EditStorage->ShowRow(s, stock::StockName("Storage", s));
        DefaultStorage = s;
    }
}

// The base call comes first because the statement set here has to replace the one it may have set.
// The parameter follows the statement it belongs to, and the query is closed before either
// changes.
void TProdBillForm::BuildPrintSql() {
    PrintView = names().printView;
    TMDIBaseBill::BuildPrintSql();
    ADOqPrint->close();
    ADOqPrint->setSql(ProdBillPrintSql(kind_));
    ADOqPrint->setParam(QStringLiteral("BillNo"), EditNo->text().trimmed());
}

// ---------------------------------------------------------------- lines

void TProdBillForm::FillLineDefaults() {
    db::DataSet& ds = *AdoqBillDlt;
    // A line being inserted or edited stays as it is; only a line at rest has to be put into edit
    // before its fields can be written.
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    // Plans and tasks take only a price, found from the line's goods code, which must already be
    // in the line. They have to return here because they have no warehouse box and the code below
    // uses EditStorage untested.
    if (kind_ == ProdKind::Project || kind_ == ProdKind::ProdTask) {
        SetProdField(
            ds, "Price",
            FirstStockCost(DMData().ADOConnection1(),
                           ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed()));
        return;
    }
    stock::StartStockLine(ds, *ExportStock, EditStorage->Hint().trimmed(),
                          EditStorage->text().trimmed());
    SetProdField(ds, "CostPrice", 0);
}

// Called from the AfterOpen hook, so the handlers are attached again each time the lines are
// opened.
void TProdBillForm::bindLineHandlers(db::DataSet& ds) {
    if (kind_ == ProdKind::MatOut || kind_ == ProdKind::MatIn)
        stock::BindStockLineText(ds, this);
    else
        BindProdLineAmounts(ds, kind_);
}

void TProdBillForm::LinesOpened(db::DataSet& ds) {
    if (kind_ == ProdKind::ProdTask) SetProdLineFormats(ds);
}

// Adds one complete, posted line at the end. The goods' descriptive fields come from the goods
// table; a code not found there still makes a line, with the code, quantity and price but without
// name or unit. An empty storage leaves the warehouse fields unwritten.
void TProdBillForm::AppendLine(const QString& goodsId, double quantity, double price,
                               const QString& storage) {
    db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active()) ds.open();
    // A line still being entered is posted first, so the new one starts from a dataset at rest.
    if (ds.state() != db::DataSetState::Browse) ds.post();
    ds.append();
    const auto set = [&ds](const char* name, const QVariant& v) { SetProdField(ds, name, v); };
    set("GoodsId", goodsId);
    QSqlQuery q = SelectProdLineGoods(DMData().ADOConnection1(), goodsId);
    if (q.next()) {
        set("GoodsName", q.value(0));
        set("Unit", q.value(1));
        set("Standard", q.value(2));
        set("Model", q.value(3));
        set("Unit1", q.value(4));
        set("QtyRate", q.value(5));
        set("Factory", q.value(6));
        set("Barcode", q.value(7));
    }
    q.finish();
    set("ItemIndex", LineCount());
    if (!storage.isEmpty()) {
        set("StorageNo", storage);
        set("StorageName", stock::StockName("Storage", storage));
    }
    if (kind_ == ProdKind::MatOut || kind_ == ProdKind::MatIn) set("CostPrice", 0);
    // Price and quantity go through the line calculation instead of being written straight into
    // the fields. The price comes first so that it already stands in the line when the quantity is
    // applied.
    const LineAmountSettings s = ProdLineAmounts(kind_, PostingSettingsFromRuntime());
    ApplyLineText(ds, LineField::Price, ProdNumberText(price), s);
    ApplyLineText(ds, LineField::Quantity, ProdNumberText(quantity), s);
    ds.post();
    // The totals are brought up to date after each line, so a caller that changes the line
    // afterwards has to refresh them again.
    RefreshTotals();
}

// ---------------------------------------------------------------- the sources of lines

void TProdBillForm::takeOverRecipe(const QList<stock::RecipeLine>& recipe, double factor) {
    // Adds the recipe's lines, each quantity multiplied by factor: a recipe quantity of 2 with a
    // factor of 30 gives 60. Existing lines are kept, unlike in the other take-overs, which clear
    // them first.
    db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active()) ds.open();
    const LineAmountSettings amounts = ProdLineAmounts(kind_, PostingSettingsFromRuntime());
    for (const stock::RecipeLine& l : recipe) {
        // The current line takes the recipe line when it has no goods yet.
        if (ds.state() != db::DataSetState::Browse) ds.post();
        // The empty test comes first so that no field is read without a current row. A blank line
        // is filled once; after it is posted with goods, the next recipe line is appended behind.
        if (!ds.isEmpty() &&
            ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed().isEmpty())
            ds.edit();
        else
            ds.append();
        // The descriptive fields come with the recipe line, so no goods query is needed as in
        // AppendLine. ItemIndex takes the record number when that is above 0, otherwise the line
        // count.
        const auto set = [&ds](const char* name, const QVariant& v) { SetProdField(ds, name, v); };
        set("GoodsId", l.goodsId);
        set("GoodsName", l.goodsName);
        set("Unit", l.unit);
        set("Standard", l.standard);
        set("Model", l.model);
        set("Unit1", l.unit1);
        set("Barcode", l.barcode);
        set("QtyRate", l.qtyRate);
        set("Factory", l.factory);
        set("StorageNo", l.storageNo);
        set("StorageName", l.storageName);
        set("ItemIndex", ds.recNo() > 0 ? ds.recNo() : LineCount());
        set("CostPrice", 0);
        set("QtyUnit", l.qtyUnit * factor);
        ApplyLineText(ds, LineField::Price, ProdNumberText(l.price), amounts);
        ApplyLineText(ds, LineField::Quantity, ProdNumberText(l.quantity * factor), amounts);
        ds.post();
    }
    RefreshTotals();
}

// Fills a task from one plan line, replacing its lines with the materials for the given quantity.
// Only a task has all the boxes written here, and they are used untested, so no other kind may
// call it.
bool TProdBillForm::ConvertPlanLine(const QString& planNo, const QString& product,
                                    const QString& productName, const QString& department,
                                    const QString& clerk, double quantity) {
    QString refusal;
    // The materials are worked out before anything is cleared: when this is refused, the reason is
    // shown and the entry stays as it was.
    const QList<BomMaterial> materials =
        ExplodeBom(DMData().ADOConnection1(), product, quantity, &refusal);
    if (!refusal.isEmpty()) {
        ShowInfo(refusal, this);
        return false;
    }
    ClearProdLines(*AdoqBillDlt);
    EditProjNo->setText(planNo);
    EditProcGoods->ShowRow(product, productName);
    EditDepart->setText(department);
    EditClerk->ShowRow(clerk, stock::StockName("Operationer", clerk));
    EditProdQty->setText(ProdNumberText(quantity));
    // The explosion was given the whole quantity to make, so its amounts go into the lines without
    // being multiplied again.
    for (const BomMaterial& m : materials) AppendLine(m.GoodsId, m.Quantity);
    return true;
}

// Each source works alike: the picker runs modally, and an empty SelectedBillNo means nothing was
// chosen and the lines stay. The picker lives on the stack, so its values and its query must be
// read before the case ends.
void TProdBillForm::BtOrderClick() {
    // The issue takes a mix bill over in every state, browse too (into the
    // lines on screen); the other sources only while a document is entered.
    if (EditState == Browse && kind_ != ProdKind::MatOut) return;
    switch (kind_) {
        case ProdKind::Project:
            return;
        case ProdKind::ProdTask: {
            TFrmSelectProjGoodsBill picker(this);
            ui::ExecModal(&picker);
            // The focus moves before the choice is tested, so it goes to the hours box after a
            // cancelled picker too.
            Edittime->setFocus();
            if (picker.SelectedBillNo.isEmpty() || picker.SelectedGoodsId.isEmpty()) return;
            ConvertPlanLine(picker.SelectedBillNo, picker.SelectedGoodsId, picker.SelectedGoodsName,
                            picker.SelectedDepartment, picker.SelectedClerk,
                            picker.SelectedQuantity);
            return;
        }
        case ProdKind::MatOut: {
            stock::TFrmSelectMixBill picker(this);
            ui::ExecModal(&picker);
            if (picker.SelectedBillNo.isEmpty()) return;
            // The recipe is scaled by the product of both numbers from the picker: 3 and 10 give a
            // factor of 30.
            takeOverRecipe(stock::ReadRecipe(DMData().ADOConnection1(), picker.SelectedBillNo),
                           picker.ProcQty * picker.MakeQty);
            return;
        }
        case ProdKind::MatIn: {
            TFrmSelectMatOutBill picker(this);
            ui::ExecModal(&picker);
            if (picker.SelectedBillNo.isEmpty()) return;
            ClearProdLines(*AdoqBillDlt);
            EditMarOutBill->setText(picker.SelectedBillNo);
            EditDept->setText(picker.Department);
            EditProcGoods->ShowRow(picker.ProcGoodsId, picker.ProcGoodsId);
            EditProcGoodsName->setText(picker.ProcGoodsName);
            // Read once before the loop, so each returned line goes into the warehouse now in the
            // header. With none chosen, AppendLine leaves the lines' warehouse empty.
            const QString storage = EditStorage->Hint().trimmed();
            db::SqlQuery& picked = *picker.AdoqFindDlt;
            for (picked.first(); !picked.eof(); picked.next()) {
                // Only ticked rows are taken, with the quantity in NotQty and the price the picker
                // lists.
                if (!picked.fieldByName(QStringLiteral("IsSelect")).asBoolean()) continue;
                AppendLine(picked.fieldByName(QStringLiteral("GoodsId")).asString(),
                           picked.fieldByName(QStringLiteral("NotQty")).asFloat(),
                           picked.fieldByName(QStringLiteral("Price")).asFloat(), storage);
            }
            return;
        }
    }
}

// Fills an issue from a production task and replaces its lines with the ticked materials. It works
// only during an entry, whereas BtOrderClick lets an issue take over a mix bill in browse as well.
void TProdBillForm::BtProdTaskClick() {
    if (EditState == Browse) return;
    TFrmSelectTaskBill picker(this);
    // Set before the dialog opens, so that the picker has it while it runs.
    picker.CallerTable = QStringLiteral("GoodsMatOut");
    ui::ExecModal(&picker);
    if (picker.SelectedBillNo.isEmpty()) return;
    EditClerk->setFocus();
    EditProjNo->setText(picker.SelectedBillNo);
    EditDept->setText(picker.Department);
    EditBNo->setText(picker.BatchNo);
    EditProcGoods->ShowRow(picker.ProcGoodsId, picker.ProcGoodsId);
    EditProcGoodsName->setText(picker.ProcGoodsName);
    ClearProdLines(*AdoqBillDlt);
    // The lines take the warehouse's name, also when its code was just
    // chosen and the edit not left yet.
    if (!ResolvePendingLookups()) return;
    const QString storage = EditStorage->Hint().trimmed();
    db::SqlQuery& picked = *picker.AdoqFindDlt;
    // The ticked rows are copied out before any line is added. The quantity is the part still
    // open: 100 needed with 40 already counted in BeQuantity gives 60.
    QList<std::pair<QString, double>> ticked;
    for (picked.first(); !picked.eof(); picked.next())
        if (picked.fieldByName(QStringLiteral("IsSelect")).asBoolean())
            ticked << std::pair{picked.fieldByName(QStringLiteral("GoodsId")).asString(),
                                picked.fieldByName(QStringLiteral("Quantity")).asFloat() -
                                    picked.fieldByName(QStringLiteral("BeQuantity")).asFloat()};
    for (const auto& [goods, qty] : ticked) {
        AppendLine(goods, qty, 0, storage);
        // The line's defaults (price, warehouse), then its amounts again.
        FillLineDefaults();
        // FillLineDefaults has put the posted line back into edit and changed its fields after the
        // amounts were worked out with a price of 0. Applying the same quantity again recalculates
        // them, and the line then has to be posted once more.
        ApplyLineText(*AdoqBillDlt, LineField::Quantity, ProdNumberText(qty),
                      ProdLineAmounts(kind_, PostingSettingsFromRuntime()));
        AdoqBillDlt->post();
    }
    // AppendLine refreshed the totals before the lines got their defaults, so they are added up
    // again at the end.
    RefreshTotals();
}

// ---------------------------------------------------------------- lookups and keys

void TProdBillForm::PlanLookup() {
    // Enters the plan's number only; product, quantity and lines stay as they are. Taking over a
    // plan's contents is the work of BtOrderClick.
    TFrmSelectProjBill picker(this);
    ui::ExecModal(&picker);
    if (!picker.SelectedBillNo.isEmpty()) EditProjNo->setText(picker.SelectedBillNo);
}

void TProdBillForm::StorageLookup() {
    // A cancelled lookup leaves DefaultStorage alone. The focus returns to the box in both cases.
    if (LookupRow(forms::TFrmFindStorage, EditStorage)) DefaultStorage = EditStorage->Hint();
    EditStorage->setFocus();
}

void TProdBillForm::ClerkLookup() {
    LookupRow(forms::TFrmFindOperationer, EditClerk);
    EditClerk->setFocus();
}

void TProdBillForm::DeptLookup() {
    QString id;
    // The department box is a plain edit that shows the code itself, so the chosen code goes in as
    // text and no name is asked for.
    if (RunCodeLookup(forms::TFrmFindDepartment, deptEdit(), &id, nullptr)) deptEdit()->setText(id);
    deptEdit()->setFocus();
}

void TProdBillForm::ProductLookup() {
    LookupRow(forms::TFrmFindGoods, EditProcGoods);
    EditProcGoods->setFocus();
}

// Returns true when the key has been dealt with here. The lookup keys are tested first, then the
// boxes with a rule of their own; what is left goes to the base. Boxes the kind lacks are null and
// so never equal w.
bool TProdBillForm::HeaderKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool planned = kind_ == ProdKind::Project || kind_ == ProdKind::ProdTask;
    if (key == Qt::Key_Plus || key == Qt::Key_F5) {
        // A plan's department and a task's product take their lookup by key,
        // an issue's and a return's warehouse and clerk; the other boxes
        // have their buttons only.
        if (planned && w == deptEdit())
            DeptLookup();
        else if (kind_ == ProdKind::ProdTask && w == EditProcGoods)
            ProductLookup();
        else if (!planned && w == EditStorage)
            StorageLookup();
        else if (!planned && w == EditClerk)
            ClerkLookup();
        else
            return TMDIBaseBill::HeaderKey(w, key);
        return true;
    }
    // The remark is the last box in each kind's header, so Enter goes on to the lines.
    if (enter && w == EditRemark) {
        FocusGoodsColumn();
        return true;
    }
    // A plan's and a task's header moves on Enter only: Up and Down stay with the control.
    if (planned && (key == Qt::Key_Up || key == Qt::Key_Down)) return false;
    // Enter jumps straight to the start date, past the boxes placed between the two, and fills in
    // 1 when the quantity is empty.
    if (enter && w == EditProdQty) {
        if (EditProdQty->text().trimmed().isEmpty()) EditProdQty->setText(QStringLiteral("1"));
        BeginDate->setFocus();
        return true;
    }
    // A plan's and a task's boxes only move on; leaving them resolves a typed code.
    if (enter && !planned) {
        // Enter on a warehouse or clerk text that is neither a known code nor a known name opens
        // the lookup; an empty box does not. The base still gets the key afterwards, whatever the
        // lookup brought.
        if (auto* edit = qobject_cast<TMyEdit*>(w); edit && !edit->isReadOnly()) {
            const QString typed = edit->text().trimmed();
            if (edit == EditClerk && !typed.isEmpty() &&
                !CodeOrNameKnown(QStringLiteral("Operationer"), typed))
                ClerkLookup();
            else if (edit == EditStorage && !typed.isEmpty() &&
                     !CodeOrNameKnown(QStringLiteral("Storage"), typed))
                StorageLookup();
        }
    }
    return TMDIBaseBill::HeaderKey(w, key);
}

// Covers leaving the quantity box by mouse or Tab, which HeaderKey's Enter rule does not see. For
// kinds without the box the pointer is null and the comparison fails before it is used. The event
// is passed on in each case.
bool TProdBillForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == EditProdQty &&
        EditProdQty->text().trimmed().isEmpty())
        EditProdQty->setText(QStringLiteral("1"));
    return TMDIBaseBill::eventFilter(watched, event);
}

// The window classes differ only in the kind they pass on and in their object name and title,
// which are set after the shared constructor has built the window.
TFrmBillProject::TFrmBillProject(QWidget* parent) : TProdBillForm(ProdKind::Project, parent) {
    setObjectName(QStringLiteral("FrmBillProject"));
    setWindowTitle(QStringLiteral("生产计划单"));
}
TFrmBillProdTask::TFrmBillProdTask(QWidget* parent) : TProdBillForm(ProdKind::ProdTask, parent) {
    setObjectName(QStringLiteral("FrmBillProdTask"));
    setWindowTitle(QStringLiteral("生产任务单"));
}
TFrmBillMatOut::TFrmBillMatOut(QWidget* parent) : TProdBillForm(ProdKind::MatOut, parent) {
    setObjectName(QStringLiteral("FrmBillMatOut"));
    setWindowTitle(QStringLiteral("领料出仓单"));
}
TFrmBillMatIn::TFrmBillMatIn(QWidget* parent) : TProdBillForm(ProdKind::MatIn, parent) {
    setObjectName(QStringLiteral("FrmBillMatIn"));
    setWindowTitle(QStringLiteral("退料入仓单"));
}

}  // namespace erp::production
