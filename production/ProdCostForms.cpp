/*
 * Drives three production document windows: the acceptance of finished goods against a task, the
 * sharing of four cost amounts over accepted products, and the stock-in of an accepted product.
 * All three stand on one base that runs the shared bill steps and calls back for each window's
 * header boxes, print query and focus. The constructors build and wire the boxes; InitForm then
 * sets the queries, runs the bill base's InitForm and creates the posting object. On a save,
 * ValidateBill copies the boxes into the posting object's Header and checks the lines, and
 * SaveSteps asks that same object for the steps, so validation has to come first. Lines come from
 * pickers as well as from typing, and both ways share the same amount rules.
 */
#include "production/ProdCostForms.h"

#include <QBoxLayout>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVariant>
#include <functional>
#include <iterator>

#include "frame/ActionConnect.h"
#include "frame/BillDateEdit.h"
#include "frame/BillHeaderGrid.h"
#include "frame/FormHelpers.h"
#include "frame/MyEdit.h"
#include "frame/core/ExportStock.h"
#include "frame/core/FormIds.h"
#include "frame/core/Formats.h"
#include "frame/core/LineAmounts.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "production/ProdFormParts.h"
#include "production/ProdPickerForms.h"
#include "production/core/ProdStatements.h"
#include "production/core/ProductionPosting.h"
#include "stock/StockFormParts.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::production {

// ================================================================ the three windows' base

void TProdCostBillForm::SetDocumentQueries(const QString& masterTable, const QString& lineSql) {
    // An open master query keeps its statement, and the line statement is set only while none is
    // there, so a second call changes nothing. InitForm of each window therefore calls this before
    // the bill base's InitForm.
    if (!AdoqBillMast->active()) {
        AdoqBillMast->setSql(ProdDocumentsSql(masterTable, /*monthRange=*/false));
        AdoqBillMast->declareFieldType(QStringLiteral("Dates"), db::FieldType::Date);
    }
    if (AdoqBillDlt->sql().isEmpty()) AdoqBillDlt->setSql(lineSql);
}

// PrintView is set before the base builds its part. The call names TMDIBaseBill outright, because
// the windows override BuildPrintSql and come here from it; a plain call would go round in a
// circle. The window's own statement then replaces the one in ADOqPrint. The bill number is bound
// as it stands in EditNo now, so this has to run again whenever another bill is shown.
void TProdCostBillForm::SetPrintQuery(const QString& lineView, const QString& sql) {
    PrintView = lineView;
    TMDIBaseBill::BuildPrintSql();
    ADOqPrint->close();
    ADOqPrint->setSql(sql);
    ADOqPrint->setParam(QStringLiteral("BillNo"), EditNo->text().trimmed());
}

// With no master row the boxes keep what they show. Otherwise the boxes shared by the three
// windows are filled first, then the window's own, then the stored marks.
void TProdCostBillForm::ShowBill() {
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    db::DataSet& m = *AdoqBillMast;
    ShowDocHeader(*this, m, HeaderEdits());
    ShowOwnHeader(m);
    ShowStoredMarks(m);
}

// Both calls land in the derived window and use the boxes its constructor made, so this can't be
// called while this base is still being constructed.
void TProdCostBillForm::clearHeader() {
    ClearDocHeader(HeaderEdits());
    ClearOwnHeader();
}

void TProdCostBillForm::EnterBrowseState() {
    TMDIBaseBill::EnterBrowseState();
    clearHeader();
}

// The base may turn the request down; EditState tells whether it did. Unless a new bill has really
// begun, the header on screen stays as it is.
void TProdCostBillForm::BtAddClick() {
    TMDIBaseBill::BtAddClick();
    if (EditState != Add) return;
    clearHeader();
    AddFocus()->setFocus();
}

// Rebuilt after the base has saved, because the print query holds a copy of the number in EditNo,
// and that number can differ before and after the save.
void TProdCostBillForm::BtSaveClick() {
    TMDIBaseBill::BtSaveClick();
    BuildPrintSql();
}

// The same holds after a search: without the rebuild the print query would stay bound to the bill
// shown before it.
void TProdCostBillForm::BtFindClick() {
    TMDIBaseBill::BtFindClick();
    BuildPrintSql();
}

// ================================================================ acceptance

TFrmBillProdCheck::TFrmBillProdCheck(QWidget* parent) : TProdCostBillForm(parent) {
    setObjectName(QStringLiteral("FrmBillProdCheck"));
    setWindowTitle(QStringLiteral("完工验收单"));
    LbCaption->setText(QStringLiteral("验收入库单"));
    BillHeaderGrid g(Panel2);
    DateTime = new TBillDateEdit(Panel2);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    g.place("LbDate", QStringLiteral("日期:"), DateTime);
    EditProjNo = g.edit("EditProjNo", 11, true);
    g.place("LbProjNo", QStringLiteral("任务单号:"), EditProjNo);
    // The product can't be typed: TakeOverTask fills it from the chosen task, ShowOwnHeader from a
    // stored bill.
    EditProcGoods = NewLookupEdit(Panel2, QStringLiteral("EditProcGoods"), QStringLiteral("Goods"));
    EditProcGoods->setReadOnly(true);
    g.place("LbProcGoods", QStringLiteral("验收产品:"), EditProcGoods);
    EditProdQty = g.number("EditProdQty", true);
    g.place("LbProdQty", QStringLiteral("验收数量:"), EditProdQty);
    EditStorage = NewLookupEdit(Panel2, QStringLiteral("EditStorage"), QStringLiteral("Storage"));
    SpeedButton2 = LookupButton(Panel2, QStringLiteral("SpeedButton2"));
    g.place("LbStorage", QStringLiteral("仓  库:"), EditStorage, SpeedButton2);
    Edittime = g.number("Edittime");
    g.place("LbTime", QStringLiteral("实际工时:"), Edittime);
    // The clerk is read-only here as well and arrives with the task or with the stored bill.
    EditClerk = NewLookupEdit(Panel2, QStringLiteral("EditClerk"), QStringLiteral("Operationer"));
    EditClerk->setReadOnly(true);
    SpeedButton5 = LookupButton(Panel2, QStringLiteral("SpeedButton5"));
    SpeedButton5->hide();
    g.place("LbClerk", QStringLiteral("负责人:"), EditClerk, SpeedButton5);
    EditDepart = g.edit("EditDepart", 30, true);
    g.place("LbDepart", QStringLiteral("部  门:"), EditDepart);
    EditBatchNo = g.edit("EditBatchNo", 50, true);
    g.place("LbBatchNo", QStringLiteral("批  号:"), EditBatchNo);
    EditOriginal = g.edit("EditOriginal", 30, true);
    g.place("LbOriginal", QStringLiteral("自编号:"), EditOriginal);
    EditRemark = g.edit("EditRemark", 200);
    g.place("LbRemark", QStringLiteral("备  注:"), EditRemark);
    // The product and the department have no keys of their own; the
    // warehouse has its lookup keys and Enter but no Esc (HeaderKey).
    WatchHeaderKeys({DateTime, EditProjNo, EditProdQty, EditStorage, Edittime, EditClerk,
                     EditBatchNo, EditOriginal, EditRemark});
    PlusOpensLookup({EditStorage});  // either "+", as F5
    // The lines' stock is the header warehouse's: it follows the warehouse.
    ConnectAction(this, EditStorage, &QLineEdit::textChanged, [this] { RefreshStockLabel(); });
    BtOrder->setText(QStringLiteral("调任务单(&O)"));
    BtOrder->setToolTip(QStringLiteral("调计划单,快捷键[Alt+O]"));
    ConnectAction(this, BtOrder, &QToolButton::clicked, [this] { BtOrderClick(); });
    ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { StorageLookup(); });
    ConnectAction(this, SpeedButton5, &QToolButton::clicked, [this] { ClerkLookup(); });
    // The handler already on the line query is kept and called first; assigning a new one without
    // it would drop the base's work on opening. The binding is repeated at each opening.
    auto afterOpen = AdoqBillDlt->AfterOpen;
    AdoqBillDlt->AfterOpen = [afterOpen](db::DataSet& ds) {
        if (afterOpen) afterOpen(ds);
        BindProdLineAmounts(ds, ProdKind::ProdTask);
    };
}

TFrmBillProdCheck::~TFrmBillProdCheck() = default;

// The order matters: the queries and the edits' connections are in place before the base's
// InitForm, and the posting object comes after it, since it takes a reference to ExportStock,
// which must exist by then. The null test keeps one posting object if InitForm runs again.
// clearHeader comes last and leaves the accepted quantity at 1.
void TFrmBillProdCheck::InitForm() {
    SetDocumentQueries(QStringLiteral("GoodsProdCheck"),
                       ProdLineSql(QStringLiteral("DetailProdCheck"), false));
    for (TMyEdit* e : {EditStorage, EditClerk, EditProcGoods})
        e->SetAConnection(&DMData().ADOConnection1());
    ReportFile = QStringLiteral("GoodsProdCheck.rmf");
    ReportClass = QStringLiteral("GoodsProdCheck");
    HelpPage = QStringLiteral("qtrcd.htm");
    LastEntryField = QStringLiteral("Price");
    TMDIBaseBill::InitForm();
    if (!posting_)
        posting_ = std::make_unique<AcceptancePosting>(DMData().ADOConnection1(), *ExportStock);
    clearHeader();
}

// The boxes go by position: date, own number, department, remark, clerk. Swapping two of the text
// boxes would still compile, but would show and save each text under the other's column. The other
// two windows use the same order.
DocHeaderEdits TFrmBillProdCheck::HeaderEdits() const {
    return {DateTime, EditOriginal, EditDepart, EditRemark, EditClerk};
}

// ShowRow with two empty texts empties the code and the shown name together; ValidateBill reads
// the code from Hint, not from the visible text. The quantity starts at 1 rather than blank.
void TFrmBillProdCheck::ClearOwnHeader() {
    for (TMyEdit* e : {EditProcGoods, EditStorage}) e->ShowRow(QString(), QString());
    for (QLineEdit* e : {EditBatchNo, EditProjNo, Edittime}) e->clear();
    EditProdQty->setText(QStringLiteral("1"));
}

void TFrmBillProdCheck::LinesOpened(db::DataSet& ds) {
    SetProdLineFormats(ds);
}

QWidget* TFrmBillProdCheck::AddFocus() const {
    return EditStorage;
}

void TFrmBillProdCheck::BtEditClick() {
    TMDIBaseBill::BtEditClick();
    if (EditState == Modify) EditRemark->setFocus();
}

// A refusal converts to true, so the result is inverted: false stops the deletion. ShowRefusal is
// called either way and gets an empty refusal when the bill may go.
bool TFrmBillProdCheck::CanDeleteBill() {
    const DocRefusal r = CheckDeleteAcceptance(DMData().ADOConnection1(), EditNo->text().trimmed());
    ShowRefusal(r);
    return !r;
}

bool TFrmBillProdCheck::ValidateBill() {
    // The header is a reference into the posting object and is reset first, so no value from an
    // earlier attempt survives into this one. SaveSteps later works from what is left here.
    CheckHeader& h = posting_->Header;
    h = CheckHeader{};
    ReadDocHeader(HeaderEdits(), h);
    h.BatchNo = EditBatchNo->text();
    // The names as stored: a focused lookup edit may show its code.
    h.ClerkName = stock::StockName("Operationer", h.ClerkId);
    h.UseCode = Rt().UseCode;
    h.ProcGoodsId = EditProcGoods->Hint().trimmed();
    h.ProcGoodsName = stock::StockName("Goods", h.ProcGoodsId);
    // Without a product, a warehouse box that has both a code and a text is resolved again from
    // its text. This has to happen before the next step reads the code from Hint.
    if (h.ProcGoodsId.isEmpty() && !EditStorage->Hint().isEmpty() &&
        !EditStorage->text().trimmed().isEmpty())
        EditStorage->Resolve();
    h.StorageNo = EditStorage->Hint().trimmed();
    h.StorageName = stock::StockName("Storage", h.StorageNo);
    h.TaskNo = EditProjNo->text().trimmed();
    h.ProdQty = ProdTypedNumber(EditProdQty);
    h.Usedtime = ProdTypedNumber(Edittime);
    // A new bill is checked under an empty number, a modified one under the number in EditNo.
    const bool isNew = EditState == Add;
    return LinesPass([&] {
        return posting_->Validate(*AdoqBillDlt, isNew,
                                  isNew ? QString() : EditNo->text().trimmed());
    });
}

// Nothing is read from the boxes here: the steps use the Header that ValidateBill filled last.
// Calling this without a passed validation would write the values of an earlier attempt.
BillSteps TFrmBillProdCheck::SaveSteps(bool isNew, const QString& billNo) {
    return posting_->Steps(*Store(), isNew, billNo);
}

void TFrmBillProdCheck::ShowOwnHeader(const db::DataSet& m) {
    EditBatchNo->setText(m.fieldByName(QStringLiteral("BatchNo")).asString());
    EditProjNo->setText(DocFieldText(m, "TaskNo"));
    Edittime->setText(ProdNumberText(m.fieldByName(QStringLiteral("Usedtime")).asFloat()));
    EditProdQty->setText(ProdNumberText(m.fieldByName(QStringLiteral("ProdQty")).asFloat()));
    // The master row gives only the code of the product and of the warehouse; the names beside
    // them are looked up now, so they are the current ones.
    EditProcGoods->ShowRow(DocFieldText(m, "ProcGoodsId"),
                           stock::StockName("Goods", DocFieldText(m, "ProcGoodsId")));
    EditStorage->ShowRow(DocFieldText(m, "StorageNo"),
                         stock::StockName("Storage", DocFieldText(m, "StorageNo")));
    // DefaultStorage follows the bill on screen, so it doesn't stay at the warehouse of the bill
    // shown before.
    DefaultStorage = DocFieldText(m, "StorageNo");
}

void TFrmBillProdCheck::BuildPrintSql() {
    SetPrintQuery(QStringLiteral("QueryProdChkLine"), ProdCheckPrintSql());
}

// GoodsId must already be in the line, because the price is the cost found for that goods. A line
// at rest is put into edit first; one that is being appended, as in AppendMaterial, is already
// open for writing and is left in that state.
void TFrmBillProdCheck::FillLineDefaults() {
    db::DataSet& ds = *AdoqBillDlt;
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    SetProdField(ds, "Price",
                 FirstStockCost(DMData().ADOConnection1(),
                                ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed()));
}

void TFrmBillProdCheck::BtOrderClick() {
    // Wherever the button can be pressed, browse too (into the window, unsaved).
    TFrmSelectTaskBill picker(this);
    picker.CallerTable = QStringLiteral("GoodsProdCheck");
    ui::ExecModal(&picker);
    // A picker closed without a choice leaves the number empty, and the bill stays untouched.
    if (picker.SelectedBillNo.isEmpty()) return;
    // The focus moves before the boxes are filled, so what a box does on being left happens before
    // the task's texts arrive and not on top of them.
    Edittime->setFocus();
    // This clears the lines, so it has to come before any material is appended.
    TakeOverTask(picker.SelectedBillNo);
    db::SqlQuery& picked = *picker.AdoqFindDlt;
    struct Picked {
        QString goods;
        double qty, issued, used;
    };
    // The ticked rows are copied out first and appended afterwards. The line's quantity is what
    // the task still has open: with Quantity 10 and UsedQty 4 the line gets 6, and the 4 goes
    // along as the quantity used before. BeQuantity is passed on unchanged as the issued quantity.
    QList<Picked> ticked;
    for (picked.first(); !picked.eof(); picked.next())
        if (picked.fieldByName(QStringLiteral("IsSelect")).asBoolean()) {
            const double used = picked.fieldByName(QStringLiteral("UsedQty")).asFloat();
            ticked << Picked{picked.fieldByName(QStringLiteral("GoodsId")).asString(),
                             picked.fieldByName(QStringLiteral("Quantity")).asFloat() - used,
                             picked.fieldByName(QStringLiteral("BeQuantity")).asFloat(), used};
        }
    for (const Picked& p : ticked) AppendMaterial(p.goods, p.qty, p.issued, p.used);
}

// Replaces the lines and most of the header with those of a task. The warehouse box isn't touched,
// so a warehouse chosen earlier stays. If the task isn't found, the number stands in its box, the
// lines are gone and the other boxes keep their texts.
void TFrmBillProdCheck::TakeOverTask(const QString& taskNo) {
    EditProjNo->setText(taskNo);
    ClearProdLines(*AdoqBillDlt);
    // The columns are read by position: 0 to 2 own number, department and remark, 3 and 4 the
    // product's code and name, 5 the batch, 6 the quantity, 7 the task number, 8 and 9 the clerk's
    // code and name, 10 the hours. A change to the statement's column order has to be followed
    // here.
    QSqlQuery q = SelectTaskForCheck(DMData().ADOConnection1(), taskNo);
    if (!q.next()) return;
    // The task's texts as it stores them.
    EditOriginal->setText(q.value(0).toString());
    EditDepart->setText(q.value(1).toString());
    EditRemark->setText(q.value(2).toString());
    EditProcGoods->ShowRow(q.value(3).toString().trimmed(), q.value(4).toString().trimmed());
    EditBatchNo->setText(q.value(5).toString());
    EditProdQty->setText(ProdNumberText(q.value(6).toDouble()));
    // The number as the task stores it, trimmed, takes the place of the one passed in.
    EditProjNo->setText(q.value(7).toString().trimmed());
    EditClerk->ShowRow(q.value(8).toString().trimmed(), q.value(9).toString().trimmed());
    Edittime->setText(ProdNumberText(q.value(10).toDouble()));
}

// Adds one material line as if it had been entered by hand. The steps build on each other: goods
// code, goods data, price, and the quantity at the end.
void TFrmBillProdCheck::AppendMaterial(const QString& goodsId, double quantity, double issued,
                                       double usedBefore) {
    db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active()) ds.open();
    // A line still being edited is posted first, so that its values are kept before the new line
    // begins.
    if (ds.state() != db::DataSetState::Browse) ds.post();
    ds.append();
    SetProdField(ds, "GoodsId", goodsId);
    // Goods that aren't found still give a line, with the code but without name, units or rate.
    QSqlQuery q = SelectProdLineGoods(DMData().ADOConnection1(), goodsId);
    if (q.next()) {
        SetProdField(ds, "GoodsName", q.value(0));
        SetProdField(ds, "Unit", q.value(1));
        SetProdField(ds, "Standard", q.value(2));
        SetProdField(ds, "Model", q.value(3));
        SetProdField(ds, "Unit1", q.value(4));
        SetProdField(ds, "QtyRate", q.value(5));
    }
    // The result is released before FillLineDefaults runs its own query on the same connection.
    q.finish();
    SetProdField(ds, "ItemIndex", LineCount());
    SetProdField(ds, "llQty", issued);
    SetProdField(ds, "RwQty", usedBefore);
    // Looks up the price by the GoodsId set above. It runs before the quantity, because the amount
    // is worked out when the quantity goes in and needs the price by then.
    FillLineDefaults();
    // Entered as text, the quantity goes through the same calculation as a typed one. Setting the
    // field directly would leave the amounts that depend on it unchanged.
    ApplyLineText(ds, LineField::Quantity, ProdNumberText(quantity),
                  ProdLineAmounts(ProdKind::ProdTask, PostingSettingsFromRuntime()));
    ds.post();
    RefreshTotals();
}

// A cancelled lookup leaves DefaultStorage as it was. The focus returns to the box in both cases.
void TFrmBillProdCheck::StorageLookup() {
    if (LookupRow(forms::TFrmFindStorage, EditStorage)) DefaultStorage = EditStorage->Hint();
    EditStorage->setFocus();
}

void TFrmBillProdCheck::ClerkLookup() {
    LookupRow(forms::TFrmFindOperationer, EditClerk);
}

// The result holds a value even when no warehouse is chosen; it is then an empty text, not an
// empty optional.
std::optional<QString> TFrmBillProdCheck::LinesHeaderStorage() const {
    return EditStorage->Hint().trimmed();
}

// True means the key is used up here, false leaves it to the control, and the remaining keys go to
// the base. The tests for single boxes come before the general ones, so the Esc test for the
// warehouse has to stay ahead of the base call, which closes the window on Esc.
bool TFrmBillProdCheck::HeaderKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The warehouse box has its lookup keys and Enter, but Esc there does
    // not close the window.
    if (w == EditStorage && key == Qt::Key_Escape) return true;
    if (w == EditStorage && (key == Qt::Key_Plus || key == Qt::Key_F5)) {
        StorageLookup();
        return true;
    }
    // A typed warehouse that names none opens the lookup; leaving the box
    // (on to the hours) resolves it.
    if (enter && w == EditStorage) {
        // There is no return after the lookup: Enter goes on to the base and moves the focus,
        // whether a warehouse was chosen or not. An empty box opens nothing.
        const QString typed = EditStorage->text().trimmed();
        if (!typed.isEmpty() && !CodeOrNameKnown(QStringLiteral("Storage"), typed)) StorageLookup();
    }
    if (enter && w == EditRemark) {
        FocusGoodsColumn();
        return true;
    }
    // A quantity left blank becomes 1 before Enter moves on.
    if (enter && w == EditProdQty && EditProdQty->text().trimmed().isEmpty())
        EditProdQty->setText(QStringLiteral("1"));
    // Enter moves on, Esc closes; Up and Down stay with the control.
    if (key == Qt::Key_Up || key == Qt::Key_Down) return false;
    return TMDIBaseBill::HeaderKey(w, key);
}

// ================================================================ allocation

TFrmBillProdFare::TFrmBillProdFare(QWidget* parent) : TProdCostBillForm(parent) {
    setObjectName(QStringLiteral("FrmBillProdFare"));
    setWindowTitle(QStringLiteral("费用分配单"));
    LbCaption->setText(QStringLiteral("费用分配单"));
    BillHeaderGrid g(Panel2);
    DateTime = new TBillDateEdit(Panel2);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    g.place("LbDate", QStringLiteral("日期:"), DateTime);
    // A plain text box, not a lookup edit: it has no separate code behind it, and its text is what
    // PickAcceptances searches by.
    EditDepart = g.edit("EditDepart", 30);
    EditDepart->setToolTip(LookupHint());
    SpeedButton1 = LookupButton(Panel2, QStringLiteral("SpeedButton1"));
    g.place("LbDepart", QStringLiteral("部  门:"), EditDepart, SpeedButton1);
    EditClerk = NewLookupEdit(Panel2, QStringLiteral("EditClerk"), QStringLiteral("Operationer"));
    SpeedButton5 = LookupButton(Panel2, QStringLiteral("SpeedButton5"));
    g.place("LbClerk", QStringLiteral("经办人:"), EditClerk, SpeedButton5);
    EditRemark = g.edit("EditRemark", 200);
    g.place("LbRemark", QStringLiteral("备  注:"), EditRemark);
    EditSum1 = g.number("EditSum1");
    g.place("LbSum1", QStringLiteral("直接人工:"), EditSum1);
    EditSum2 = g.number("EditSum2");
    g.place("LbSum2", QStringLiteral("辅助生产:"), EditSum2);
    EditSum3 = g.number("EditSum3");
    g.place("LbSum3", QStringLiteral("制造费用:"), EditSum3);
    EditSum4 = g.number("EditSum4");
    g.place("LbSum4", QStringLiteral("其他直接费用:"), EditSum4);
    auto* basis = new QWidget(Panel2);
    auto* basisLayout = new QHBoxLayout(basis);
    basisLayout->setContentsMargins(0, 0, 0, 0);
    // The two buttons share one parent, and Qt makes radio buttons with the same parent exclude
    // each other. Moving one into another container would allow both to be checked. Hours are the
    // basis at the start.
    Rb1 = new QRadioButton(QStringLiteral("按工时分配"), basis);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb1->setChecked(true);
    Rb2 = new QRadioButton(QStringLiteral("按数量分配"), basis);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    Btautofp = NamedButton(QStringLiteral("Btautofp"), QStringLiteral("自动分摊(&T)"), basis);
    basisLayout->addWidget(Rb1);
    basisLayout->addWidget(Rb2);
    basisLayout->addWidget(Btautofp);
    basisLayout->addStretch(1);
    g.placeRest("LbBasis", QStringLiteral("成本项目总额:"), basis);
    // Hidden, but still created, because HeaderEdits hands it to the shared header routines with
    // the other boxes.
    EditOriginal = g.edit("EditOriginal", 30, true);
    EditOriginal->hide();
    // Enter goes from the clerk through the four cost amounts and the basis
    // to the remarks, whose Enter goes to the lines.
    QWidget* order[] = {EditClerk, EditSum1, EditSum2, EditSum3,  EditSum4,
                        Rb1,       Rb2,      Btautofp, EditRemark};
    for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    WatchHeaderKeys(
        {DateTime, EditDepart, EditClerk, EditRemark, EditSum1, EditSum2, EditSum3, EditSum4});
    // The department opens its lookup on F5 and the keypad's "+" (HeaderKey);
    // the main keyboard's "+" is a character there.
    BtOrder->setText(QStringLiteral("调验收单(&O)"));
    // Not needed in this window: choosing a department brings the acceptances in.
    BtOrder->hide();
    // The footer: hours and the four shares in the row of the base's totals.
    Label8->setText(QStringLiteral("数量:"));
    Label9->setText(QStringLiteral("总金额:"));
    QWidget* footerParent = Edit2->parentWidget();
    // Finds the box layout that directly holds Edit2. indexOf looks only at a layout's own items,
    // so nested layouts are searched one by one; an item that is a widget has no layout and ends
    // its branch at the null test. The result is null when Edit2 isn't found or its layout isn't a
    // box layout.
    std::function<QBoxLayout*(QLayout*)> rowOf = [&](QLayout* l) -> QBoxLayout* {
        if (!l) return nullptr;
        if (l->indexOf(Edit2) >= 0) return qobject_cast<QBoxLayout*>(l);
        for (int i = 0; i < l->count(); ++i)
            if (QBoxLayout* r = rowOf(l->itemAt(i)->layout())) return r;
        return nullptr;
    };
    QBoxLayout* footer = rowOf(footerParent->layout());
    // Counts the insert position, so the new pairs stand before the base's totals in the listed
    // order: the hours' label at 0 and its box at 1, the first share's label at 2 and its box at
    // 3. Without a left-to-right row the widgets are hidden but still exist, because RefreshFooter
    // writes to them.
    int at = 0;
    for (auto [edit, name, caption] : {std::tuple{&Edittime, "Edittime", "工时:"},
                                       std::tuple{&EditFsum1, "EditFsum1", "直接人工:"},
                                       std::tuple{&EditFsum2, "EditFsum2", "辅助生产:"},
                                       std::tuple{&EditFsum3, "EditFsum3", "制造费用:"},
                                       std::tuple{&EditFsum4, "EditFsum4", "其他费用:"}}) {
        *edit = NamedEdit(footerParent, QString::fromLatin1(name));
        (*edit)->setReadOnly(true);
        (*edit)->setMaximumWidth(90);
        QLabel* label = NamedLabel(footerParent, QStringLiteral("Lb") + QLatin1String(name),
                                   QString::fromUtf8(caption));
        if (footer && footer->direction() == QBoxLayout::LeftToRight) {
            footer->insertWidget(at++, label);
            footer->insertWidget(at++, *edit);
        } else {
            label->hide();
            (*edit)->hide();
        }
    }
    ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    ConnectAction(this, SpeedButton5, &QToolButton::clicked, [this] { ClerkLookup(); });
    ConnectAction(this, Btautofp, &QPushButton::clicked, [this] { BtautofpClick(); });
    auto afterOpen = AdoqBillDlt->AfterOpen;
    // As in the acceptance window the earlier handler runs first. The share fields are then bound
    // anew at each opening; a field the query doesn't return is passed over.
    AdoqBillDlt->AfterOpen = [this, afterOpen](db::DataSet& ds) {
        if (afterOpen) afterOpen(ds);
        for (int k = 1; k <= 4; ++k)
            if (db::Field* f = ds.findField(QStringLiteral("FSum%1").arg(k)))
                f->OnSetText = [](db::Field& fl, const QString& t) {
                    // The typed share is stored first, then the line's Sums is rebuilt from all
                    // four shares instead of being adjusted by the difference. A missing or null
                    // share counts as 0: with shares of 10.5, 2, null and 0, Sums becomes 12.5.
                    // The total is rounded to four digits.
                    SetTypedNumber(fl, t);
                    db::DataSet& l = *fl.dataSet();
                    double sum = 0;
                    for (int i = 1; i <= 4; ++i) {
                        db::Field* s = l.findField(QStringLiteral("FSum%1").arg(i));
                        sum += s && !s->isNull() ? s->asFloat() : 0.0;
                    }
                    SetProdField(l, "Sums", RoundDigits(4, sum));
                };
        RefreshFooter();
    };
}

TFrmBillProdFare::~TFrmBillProdFare() = default;

void TFrmBillProdFare::InitForm() {
    SetDocumentQueries(QStringLiteral("GoodsProdFare"),
                       ProdLineSql(QStringLiteral("DetailProdFare"), false));
    EditClerk->SetAConnection(&DMData().ADOConnection1());
    ReportFile = QStringLiteral("GoodsProdFare.rmf");
    ReportClass = QStringLiteral("GoodsProdFare");
    HelpPage = QStringLiteral("qtrcd.htm");
    LastEntryField = QStringLiteral("Price");
    TMDIBaseBill::InitForm();
    if (!posting_)
        posting_ = std::make_unique<AllocationPosting>(DMData().ADOConnection1(), *ExportStock);
    // RefreshFooter can only total fields the sum list knows, so the hours and the four shares are
    // added to it. This follows the base's InitForm.
    for (const char* f : {"ltime", "FSum1", "FSum2", "FSum3", "FSum4"})
        DBSumList1->Add(QString::fromLatin1(f));
    // The base's own reaction to changed sums is kept and runs before the footer is refreshed.
    auto changed = DBSumList1->OnSumListChanged;
    DBSumList1->OnSumListChanged = [this, changed](TDBSumList& l) {
        if (changed) changed(l);
        RefreshFooter();
    };
    clearHeader();
}

DocHeaderEdits TFrmBillProdFare::HeaderEdits() const {
    return {DateTime, EditOriginal, EditDepart, EditRemark, EditClerk};
}

void TFrmBillProdFare::ClearOwnHeader() {
    for (QLineEdit* e : {EditSum1, EditSum2, EditSum3, EditSum4}) e->clear();
}

void TFrmBillProdFare::RefreshFooter() {
    // Opening the lines can lead here early, so the footer waits until its boxes and the sum list
    // exist.
    if (!Edittime || !DBSumList1) return;
    const int d = Rt().SumDeci;
    // Rounded to the set number of digits but always shown with four decimals: with SumDeci 2, a
    // total of 12.346 is shown as 12.3500.
    const auto shown = [d](double v) { return QString::number(RoundDigits(d, v), 'f', 4); };
    Edittime->setText(shown(DBSumList1->SumOf(QStringLiteral("ltime"))));
    QLineEdit* edits[] = {EditFsum1, EditFsum2, EditFsum3, EditFsum4};
    for (int k = 0; k < 4; ++k)
        edits[k]->setText(shown(DBSumList1->SumOf(QStringLiteral("FSum%1").arg(k + 1))));
}

// Only the four shares can be typed. The goods, quantity and hours belong to the acceptance and
// stay as it recorded them; Sums follows from the shares. The names are compared without regard to
// case.
void TFrmBillProdFare::SetColumnsReadOnly() {
    for (int i = 0; i < LineGrid->Columns()->Count(); ++i) {
        TZdColumn* c = LineGrid->Columns()->GetColumn(i);
        const QString f = c->FieldName();
        const bool share = f.compare(QStringLiteral("FSum1"), Qt::CaseInsensitive) == 0 ||
                           f.compare(QStringLiteral("FSum2"), Qt::CaseInsensitive) == 0 ||
                           f.compare(QStringLiteral("FSum3"), Qt::CaseInsensitive) == 0 ||
                           f.compare(QStringLiteral("FSum4"), Qt::CaseInsensitive) == 0;
        c->SetReadOnly(!share);
        // The lines come from the department's acceptances: no goods lookup.
        c->SetButtonStyle(cbsNone);
    }
}

// The empty body stands in for the base's double click, so a line's goods can't be exchanged under
// its acceptance number.
void TFrmBillProdFare::DBGrid1DblClick() {}

QWidget* TFrmBillProdFare::AddFocus() const {
    return EditDepart;
}

void TFrmBillProdFare::BtEditClick() {
    TMDIBaseBill::BtEditClick();
    if (EditState == Modify) EditDepart->setFocus();
}

// Does nothing while browsing, since the picked acceptances become lines of the bill.
void TFrmBillProdFare::SpeedButton1Click() {
    if (EditState == Browse) return;
    TotalQty = 0;
    TotalTime = 0;
    QString id;
    if (RunCodeLookup(forms::TFrmFindDepartment, EditDepart, &id, nullptr)) EditDepart->setText(id);
    EditDepart->setFocus();
    // Searches by the text in the box, not by the lookup's result, so after a cancelled lookup the
    // department already standing there is used.
    PickAcceptances(EditDepart->text());
}

void TFrmBillProdFare::PickAcceptances(const QString& department) {
    db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active()) ds.open();
    // An open edit is posted before the cursor moves to the last line for the check below.
    if (ds.state() != db::DataSetState::Browse) ds.post();
    // An empty line left by the grid is taken over by the first acceptance.
    ds.last();
    if (!ds.isEmpty() && ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed().isEmpty())
        ds.deleteRecord();
    TotalQty = 0;
    TotalTime = 0;
    // Each acceptance becomes one line, and YsBillNo ties the line to it. The shares and Sums
    // begin at 0, not null, until amounts are typed or allocated.
    for (const UncostedAcceptance& a : UncostedAcceptances(DMData().ADOConnection1(), department)) {
        ds.append();
        SetProdField(ds, "YsBillNo", a.BillNo);
        SetProdField(ds, "GoodsId", a.GoodsId);
        SetProdField(ds, "GoodsName", a.GoodsName);
        SetProdField(ds, "Unit", a.Unit);
        SetProdField(ds, "Model", a.Model);
        SetProdField(ds, "Standard", a.Standard);
        SetProdField(ds, "StorageNo", a.StorageNo);
        SetProdField(ds, "Quantity", a.ProdQty);
        SetProdField(ds, "ltime", a.Usedtime);
        for (const char* f : {"FSum1", "FSum2", "FSum3", "FSum4", "Sums"}) SetProdField(ds, f, 0.0);
        SetProdField(ds, "ItemIndex", LineCount());
        ds.post();
        // The two totals are gathered alongside the lines and later serve BtautofpClick as the
        // total of the chosen basis. Two acceptances of 10 and 30 pieces with 2 and 6 hours give a
        // TotalQty of 40 and a TotalTime of 8.
        TotalQty += a.ProdQty;
        TotalTime += a.Usedtime;
    }
    RefreshTotals();
    RefreshFooter();
}

// The totals go with the entry they were gathered in, so they don't carry over into the next bill.
void TFrmBillProdFare::EnterBrowseState() {
    TProdCostBillForm::EnterBrowseState();
    TotalQty = 0;
    TotalTime = 0;
}

// keyDelete_ is up only while the base handles F3, so N2Click can tell a call from the key from
// one made by other means. It is taken down again at once; left up, it would make a later deletion
// from the menu look like the key's.
void TFrmBillProdFare::DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift) {
    keyDelete_ = key == Qt::Key_F3;
    TProdCostBillForm::DBGrid1KeyDown(key, shift);
    keyDelete_ = false;
}

void TFrmBillProdFare::N2Click() {
    db::DataSet& ds = *AdoqBillDlt;
    if (!keyDelete_ && (EditState == Add || EditState == Modify) && ds.active() && !ds.isEmpty()) {
        // Read before the base deletes the line, while it is still the current one. With a
        // TotalTime of 8, removing a line of 2 hours leaves 6.
        TotalTime -= ds.fieldByName(QStringLiteral("ltime")).asFloat();
        TotalQty -= ds.fieldByName(QStringLiteral("Quantity")).asFloat();
    }
    TProdCostBillForm::N2Click();
}

// Shares out the four header amounts over the lines. Without lines it does nothing, not even fill
// the blank boxes.
void TFrmBillProdFare::BtautofpClick() {
    if (!AdoqBillDlt->active() || AdoqBillDlt->isEmpty()) return;
    std::array<double, 4> amounts{};
    QLineEdit* edits[] = {EditSum1, EditSum2, EditSum3, EditSum4};
    for (int k = 0; k < 4; ++k) {
        // A blank amount is shown as 0 and counts as 0. The boxes go by position, so the first one
        // supplies the first amount, and so on.
        if (edits[k]->text().trimmed().isEmpty()) edits[k]->setText(QStringLiteral("0"));
        amounts[k] = ProdTypedNumber(edits[k]);
    }
    // A line still being edited is posted first, so that the allocation works on its latest values
    // and can move through the lines.
    if (AdoqBillDlt->state() != db::DataSetState::Browse) AdoqBillDlt->post();
    const bool byQuantity = Rb2->isChecked();
    // The basis and its total must match: quantity goes with TotalQty, hours with TotalTime.
    // Changing one of the two choices without the other would measure the lines against the wrong
    // total.
    const DocRefusal r = AutoAllocate(*AdoqBillDlt, amounts,
                                      byQuantity ? AllocationBase::Quantity : AllocationBase::Hours,
                                      Rt().SumDeci, byQuantity ? TotalQty : TotalTime);
    ShowRefusal(r);
    RefreshTotals();
    RefreshFooter();
}

void TFrmBillProdFare::ClerkLookup() {
    LookupRow(forms::TFrmFindOperationer, EditClerk);
    EditClerk->setFocus();
}

bool TFrmBillProdFare::ValidateBill() {
    // As in the acceptance window, the posting object's header starts empty at each attempt and is
    // what SaveSteps relies on afterwards. FareSum counts from 0, the boxes from 1.
    FareHeader& h = posting_->Header;
    h = FareHeader{};
    ReadDocHeader(HeaderEdits(), h);
    h.UseCode = Rt().UseCode;
    QLineEdit* edits[] = {EditSum1, EditSum2, EditSum3, EditSum4};
    for (int k = 0; k < 4; ++k) h.FareSum[k] = ProdTypedNumber(edits[k]);
    return LinesPass([this] { return posting_->Validate(*AdoqBillDlt); });
}

BillSteps TFrmBillProdFare::SaveSteps(bool isNew, const QString& billNo) {
    return posting_->Steps(*Store(), isNew, billNo);
}

// The amounts come from the columns FareSum1 to FareSum4. The footer is refreshed as well, because
// it shows the totals of the lines and not these header amounts.
void TFrmBillProdFare::ShowOwnHeader(const db::DataSet& m) {
    QLineEdit* edits[] = {EditSum1, EditSum2, EditSum3, EditSum4};
    for (int k = 0; k < 4; ++k)
        edits[k]->setText(
            ProdNumberText(m.fieldByName(QStringLiteral("FareSum%1").arg(k + 1)).asFloat()));
    RefreshFooter();
}

void TFrmBillProdFare::BuildPrintSql() {
    SetPrintQuery(QStringLiteral("QueryProdFare"), ProdFarePrintSql());
}

bool TFrmBillProdFare::HeaderKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if ((key == Qt::Key_Plus || key == Qt::Key_F5) && w == EditDepart) {
        // While the lookup runs, the box takes no typing, so the key that opened it doesn't end up
        // in the text. setText still works on a read-only box, so the chosen department can be
        // written.
        EditDepart->setReadOnly(true);
        SpeedButton1Click();
        EditDepart->setReadOnly(false);
        return true;
    }
    if (enter && w == EditRemark) {
        FocusGoodsColumn();
        return true;
    }
    // Enter moves on, Esc closes; Up and Down stay with the control.
    if (key == Qt::Key_Up || key == Qt::Key_Down) return false;
    return TMDIBaseBill::HeaderKey(w, key);
}

// ================================================================ product stock-in

TFrmBillProdIn::TFrmBillProdIn(QWidget* parent) : TProdCostBillForm(parent) {
    setObjectName(QStringLiteral("FrmBillProdIn"));
    setWindowTitle(QStringLiteral("成品入仓单"));
    LbCaption->setText(QStringLiteral("成品入仓单"));
    BillHeaderGrid g(Panel2);
    EditStorage = NewLookupEdit(Panel2, QStringLiteral("EditStorage"), QStringLiteral("Storage"));
    SpeedButton3 = LookupButton(Panel2, QStringLiteral("SpeedButton3"));
    g.place("LbStorage", QStringLiteral("仓库:"), EditStorage, SpeedButton3);
    EditDept = g.edit("EditDept", 30);
    SpeedButton2 = LookupButton(Panel2, QStringLiteral("SpeedButton2"));
    g.place("LbDept", QStringLiteral("部门:"), EditDept, SpeedButton2);
    EditOriginal = g.edit("EditOriginal", 30);
    g.place("LbOriginal", QStringLiteral("票号:"), EditOriginal);
    EditProjNo = g.edit("EditProjNo", 20);
    SpeedButton4 = LookupButton(Panel2, QStringLiteral("SpeedButton4"));
    g.place("LbProjNo", QStringLiteral("验收单号:"), EditProjNo, SpeedButton4);
    EditClerk = NewLookupEdit(Panel2, QStringLiteral("EditClerk"), QStringLiteral("Operationer"));
    SpeedButton1 = LookupButton(Panel2, QStringLiteral("SpeedButton1"));
    g.place("LbClerk", QStringLiteral("验收人:"), EditClerk, SpeedButton1);
    DateTime = new TBillDateEdit(Panel2);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    g.place("LbDate", QStringLiteral("日期:"), DateTime);
    EditRemark = g.edit("EditRemark", 200);
    g.place("LbRemark", QStringLiteral("备注:"), EditRemark);
    WatchHeaderKeys(
        {EditStorage, EditDept, EditOriginal, EditProjNo, EditClerk, DateTime, EditRemark});
    PlusOpensLookup({EditStorage, EditClerk});  // either "+", as F5
    BtOrder->setText(QStringLiteral("调验收单(&O)"));
    BtOrder->setToolTip(QStringLiteral("调验收单,快捷键[Alt+O]"));
    ConnectAction(this, BtOrder, &QToolButton::clicked, [this] { BtOrderClick(); });
    ConnectAction(this, SpeedButton4, &QToolButton::clicked, [this] { AcceptanceLookup(); });
    ConnectAction(this, SpeedButton3, &QToolButton::clicked, [this] { StorageLookup(); });
    ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { DeptLookup(); });
    ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { ClerkLookup(); });
    // Leaving the box makes its warehouse the default, also when it was typed and not chosen in
    // the lookup. An emptied box empties the default.
    EditStorage->OnExit = [this](TMyEdit*) {
        runAction([this] { DefaultStorage = EditStorage->Hint().trimmed(); });
    };
    auto afterOpen = AdoqBillDlt->AfterOpen;
    AdoqBillDlt->AfterOpen = [this, afterOpen](db::DataSet& ds) {
        if (afterOpen) afterOpen(ds);
        // Amounts as typed, and a warehouse typed into a line resolved.
        stock::BindStockLineText(ds, this);
    };
}

TFrmBillProdIn::~TFrmBillProdIn() = default;

// Same order as in the other two windows: queries and connections, the base's InitForm, then the
// posting object on ExportStock, and at the end the empty header.
void TFrmBillProdIn::InitForm() {
    SetDocumentQueries(QStringLiteral("GoodsProdIn"),
                       ProdLineSql(QStringLiteral("DetailProdIn"), true));
    EditStorage->SetAConnection(&DMData().ADOConnection1());
    EditClerk->SetAConnection(&DMData().ADOConnection1());
    ReportFile = QStringLiteral("GoodsProdIn.rmf");
    ReportClass = QStringLiteral("GoodsProdIn");
    HelpPage = QStringLiteral("jhd.htm");
    LastEntryField = QStringLiteral("Price");
    TMDIBaseBill::InitForm();
    if (!posting_)
        posting_ = std::make_unique<ProdInPosting>(DMData().ADOConnection1(), *ExportStock);
    clearHeader();
}

DocHeaderEdits TFrmBillProdIn::HeaderEdits() const {
    return {DateTime, EditOriginal, EditDept, EditRemark, EditClerk};
}

void TFrmBillProdIn::ClearOwnHeader() {
    EditStorage->ShowRow(QString(), QString());
    EditProjNo->clear();
}

QWidget* TFrmBillProdIn::AddFocus() const {
    return EditStorage;
}

// The check comes before the base, so a refused bill never enters the Modify state. The last
// argument tells the check which action is meant: 0 for editing, 1 for copying in BtCopyClick, 2
// for deleting in CanDeleteBill.
void TFrmBillProdIn::BtEditClick() {
    if (const DocRefusal r =
            CheckProdInRed(DMData().ADOConnection1(), EditNo->text().trimmed(), 0)) {
        ui::ShowMessage(QString(), r.message, this);
        return;
    }
    TMDIBaseBill::BtEditClick();
    if (EditState == Modify) EditStorage->setFocus();
}

void TFrmBillProdIn::BtCopyClick() {
    if (const DocRefusal r =
            CheckProdInRed(DMData().ADOConnection1(), EditNo->text().trimmed(), 1)) {
        ui::ShowMessage(QString(), r.message, this);
        return;
    }
    TMDIBaseBill::BtCopyClick();
}

// Unlike editing and copying, deletion is checked through this hook: the refusal is shown here,
// and false tells the caller to stop.
bool TFrmBillProdIn::CanDeleteBill() {
    const DocRefusal r = CheckProdInRed(DMData().ADOConnection1(), EditNo->text().trimmed(), 2);
    if (r) ui::ShowMessage(QString(), r.message, this);
    return !r;
}

bool TFrmBillProdIn::ValidateBill() {
    // No warehouse is put into this header; in this document the warehouse belongs to the lines.
    ProdInHeader& h = posting_->Header;
    h = ProdInHeader{};
    ReadDocHeader(HeaderEdits(), h);
    h.ClerkName = EditClerk->text().trimmed();  // the journal brief names the box text
    h.ProjNo = EditProjNo->text().trimmed();
    // The posting object has no window of its own, so the question about a later date is handed to
    // it as a callback. The default button is No, so a hasty Enter doesn't agree to the date.
    DocAsk ask;
    ask.confirmLaterDate = [this](const QString& question) {
        return ui::AskYesNo(QStringLiteral("提示！"), question, ui::DefaultButton::No, this);
    };
    const bool isNew = EditState == Add;
    return LinesPass([&] {
        return posting_->Validate(*AdoqBillDlt, isNew, isNew ? QString() : EditNo->text().trimmed(),
                                  ask);
    });
}

BillSteps TFrmBillProdIn::SaveSteps(bool isNew, const QString& billNo) {
    return posting_->Steps(*Store(), isNew, billNo);
}

void TFrmBillProdIn::ShowOwnHeader(const db::DataSet& m) {
    EditProjNo->setText(DocFieldText(m, "ProjNo"));
    // The box shows the warehouse of the line the query stands on, so the lines have to be open
    // before the header is shown. Without lines both the box and DefaultStorage become empty.
    QString storage;
    if (AdoqBillDlt->active() && !AdoqBillDlt->isEmpty())
        storage = AdoqBillDlt->fieldByName(QStringLiteral("StorageNo")).asString().trimmed();
    EditStorage->ShowRow(storage, stock::StockName("Storage", storage));
    DefaultStorage = storage;
}

void TFrmBillProdIn::BuildPrintSql() {
    SetPrintQuery(QStringLiteral("QueryProdin"), ProdInPrintSql());
}

// A new line starts with the header's warehouse, code and name. The cost price is set to 0, as it
// is for a line taken over from an acceptance.
void TFrmBillProdIn::FillLineDefaults() {
    stock::StartStockLine(*AdoqBillDlt, *ExportStock, EditStorage->Hint().trimmed(),
                          EditStorage->text().trimmed());
    SetProdField(*AdoqBillDlt, "CostPrice", 0);
}

void TFrmBillProdIn::BtOrderClick() {
    // Needs a bill being entered, since the choice adds a line.
    if (EditState == Browse) return;
    TFrmSelectProdCheckBill picker(this);
    ui::ExecModal(&picker);
    // A choice without a product is dropped too, as there would be nothing to put into the line.
    if (picker.SelectedBillNo.isEmpty() || picker.ProcGoodsId.isEmpty()) return;
    EditProjNo->setText(picker.SelectedBillNo);
    EditDept->setText(picker.Department);
    // The line takes the warehouse's name, also when its code was just chosen
    // and the edit not left yet.
    if (!ResolvePendingLookups()) return;
    appendAcceptedProduct(picker.SelectedBillNo);
}

void TFrmBillProdIn::appendAcceptedProduct(const QString& billNo) {
    QSqlQuery q = SelectAcceptedProduct(DMData().ADOConnection1(), billNo);
    if (!q.next()) return;
    // The twelve values are copied so that the query can be released before the lines are touched.
    // They go by position: 0 to 8 fill the columns listed below in that order, 9 is the quantity,
    // 10 the price, 11 the remark. An acceptance that isn't found adds no line.
    QVariantList row;
    for (int i = 0; i < 12; ++i) row << q.value(i);
    q.finish();
    db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active()) ds.open();
    if (ds.state() != db::DataSetState::Browse) ds.post();
    ds.last();
    ds.append();
    const char* const columns[] = {"GoodsId", "GoodsName", "Unit",  "Standard", "Model",
                                   "Factory", "Barcode",   "Unit1", "QtyRate"};
    for (int i = 0; i < int(std::size(columns)); ++i) SetProdField(ds, columns[i], row.at(i));
    const QString storage = EditStorage->Hint().trimmed();
    SetProdField(ds, "StorageNo", storage);
    // Without a warehouse code the name stays empty too, even if the box still shows some text; a
    // line thus never names a warehouse it has no code for.
    SetProdField(ds, "StorageName", storage.isEmpty() ? QString() : EditStorage->text().trimmed());
    SetProdField(ds, "CostPrice", 0);
    // A missing price counts as 0. It has to be in the line before the quantity goes in, because
    // the amount is worked out at that moment.
    SetProdField(ds, "Price", row.at(10).isNull() ? 0.0 : row.at(10).toDouble());
    SetProdField(ds, "ReMarks", row.at(11).toString());
    // The quantity as typed: the amount and the second unit follow it.
    ApplyLineText(ds, LineField::Quantity, ProdNumberText(row.at(9).toDouble()),
                  LineAmountSettings::Of(PostingSettingsFromRuntime()));
    ds.post();
    RefreshTotals();
}

// Puts only the acceptance's number into the box. Unlike BtOrderClick it adds no line and leaves
// the department alone.
void TFrmBillProdIn::AcceptanceLookup() {
    TFrmSelectProdCheckBill picker(this);
    ui::ExecModal(&picker);
    if (!picker.SelectedBillNo.isEmpty()) EditProjNo->setText(picker.SelectedBillNo);
}

void TFrmBillProdIn::StorageLookup() {
    if (LookupRow(forms::TFrmFindStorage, EditStorage)) DefaultStorage = EditStorage->Hint();
    EditStorage->setFocus();
}

// The lookup's code itself is the box's text; after a cancelled lookup the old text stays.
void TFrmBillProdIn::DeptLookup() {
    QString id;
    if (RunCodeLookup(forms::TFrmFindDepartment, EditDept, &id, nullptr)) EditDept->setText(id);
    EditDept->setFocus();
}

void TFrmBillProdIn::ClerkLookup() {
    LookupRow(forms::TFrmFindOperationer, EditClerk);
    EditClerk->setFocus();
}

bool TFrmBillProdIn::HeaderKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Plus || key == Qt::Key_F5) {
        // The two lookup edits use up the key here. For the other boxes the base decides, so a
        // department typed with a "+" isn't turned into a lookup.
        if (w == EditStorage)
            StorageLookup();
        else if (w == EditClerk)
            ClerkLookup();
        else
            return TMDIBaseBill::HeaderKey(w, key);
        return true;
    }
    if (enter && w == EditRemark) {
        FocusGoodsColumn();
        return true;
    }
    // The department box has no keys of its own but Esc; Up and Down stay
    // with the acceptor.
    const bool upDown = key == Qt::Key_Up || key == Qt::Key_Down;
    if ((w == EditDept && (enter || upDown)) || (w == EditClerk && upDown)) return false;
    if (enter && (w == EditStorage || w == EditClerk)) {
        // The cast holds because the test above lets only the warehouse and the acceptor through,
        // and both are lookup edits.
        auto* edit = static_cast<TMyEdit*>(w);
        const QString typed = edit->text().trimmed();
        const QString table =
            w == EditStorage ? QStringLiteral("Storage") : QStringLiteral("Operationer");
        // A text that matches no code or name opens the lookup, a known one is resolved on the
        // spot so that its code is in Hint, and an empty box is left alone. In all three cases
        // Enter then goes on to the base.
        if (!typed.isEmpty() && !CodeOrNameKnown(table, typed)) {
            if (w == EditStorage)
                StorageLookup();
            else
                ClerkLookup();
        } else if (!typed.isEmpty()) {
            edit->Resolve();
        }
    }
    return TMDIBaseBill::HeaderKey(w, key);
}

}  // namespace erp::production
