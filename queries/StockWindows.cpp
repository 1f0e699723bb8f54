/*
 * Runs the stock query windows: stock on hand by warehouse and for all together, stock amounts,
 * orders and replenishment, a goods-by-warehouse table, and the dialogs that serve them. A
 * condition dialog turns its edits into WhereText and a summary, the window takes both, and its
 * RunQuery puts WhereText into a select or a reader call and shows the rows. The on-hand windows
 * also pass PriceBasis to their select; it is shared between windows through Rt().StkPriceType.
 * Looking up a row's details goes through OpenGoodsLedgerForRow, which opens the stock ledger from
 * the first of the business month to the business date. The count sheet dialog stands apart: it
 * picks a report template and fills it from a query of its own.
 */
#include "queries/StockWindows.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/Paths.h"
#include "frame/core/FormIds.h"
#include "frame/core/ReportList.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "frame/uMain.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/Dialogs.h"
#include "queries/StockLedgers.h"
#include "queries/core/StockQueries.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/core/uZdMemTable.h"

namespace erp::stockq {

namespace {

// Falls back to the computer's date as long as no valid business date is set, so that callers get
// a usable date in either case.
QDate swBusinessDate() {
    return Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
}

// First day of the business date's month: 2024-03-17 gives 2024-03-01. Together with
// swBusinessDate it makes the period handed to the ledger by the BtLookClick methods.
QDate swMonthStart() {
    const QDate d = swBusinessDate();
    return QDate(d.year(), d.month(), 1);
}

// Inserts before the action now at index 2, so a button added later stands left of one added
// earlier: TFrmStock adds BtLook, BtDelete, BtPrintSheet and shows them in reverse. With fewer
// than three actions value(2) is null, and insertWidget then appends at the end.
QToolButton* swToolButton(TMDIBaseQuery* w, const char* name, const QString& caption,
                          const QString& hint) {
    QToolButton* b = NamedToolButton(w->ToolBar1, name, caption, hint);
    w->ToolBar1->insertWidget(w->ToolBar1->actions().value(2), b);
    return b;
}

// The Radio1 goods test of the stock dialogs: the chosen code or the typed
// code, a name containing the text, (with `barcode`) the barcode.
QueryCondition swGoodsByCode(const QLineEdit* edit, const QueryCondition& codeFilter,
                             bool barcode) {
    // The tests are joined by OR, so a row passes when one of them holds. The name test uses the
    // edit's text even when a code was chosen through the lookup.
    QueryCondition c =
        codeFilter || QueryCondition::contains(QStringLiteral("GoodsName"), edit->text());
    // The barcode must match as a whole, unlike the name, where a part is enough.
    if (barcode) c |= QueryCondition::equals(QStringLiteral("Barcode"), edit->text());
    return c;
}

}  // namespace

// Asks the browse right that ShowGoodsLedger expects its caller to have asked; a refusal gives
// null and opens nothing. An empty storageNo runs the ledger over every warehouse. storageGiven
// stays false, so the ledger's own warehouse edit then keeps its text.
QWidget* OpenGoodsLedgerForRow(QWidget*, const QString& goodsId, const QString& goodsName,
                               const QString& storageNo, const QString& storageName,
                               const QDate& dateFrom, const QDate& dateTo) {
    if (!CheckRight(QStringLiteral("FrmStockDlt"), QStringLiteral("RBrow"), true)) return nullptr;
    return TFrmStockDlt::ShowGoodsLedger(goodsId, goodsName, storageNo, storageName, dateFrom,
                                         dateTo);
}

// ---------------------------------------------------------------- TFrmStockCond

TFrmStockCond::TFrmStockCond(QWidget* parent) : TGoodsCond(parent) {
    setObjectName(QStringLiteral("FrmStockCond"));
    AddGoods(QStringLiteral("商  品："));
    EditStorage = AddLookupEdit(QStringLiteral("EditStorage"), QStringLiteral("仓  库："),
                                QStringLiteral("SpeedButton4"), forms::TFrmFindStorage);
    // The edit's parent is kept because HideStorage hides this whole row, and BuildCondition asks
    // the row whether the warehouse is in use.
    storageRow_ = EditStorage->parentWidget();
    // The label is found by its caption, which must equal the one given to AddLookupEdit above,
    // spaces included. If they differ, storageLabel_ is not set here and HideStorage leaves the
    // label on show.
    for (QLabel* l : Panel1->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("仓  库：")) storageLabel_ = l;
    AddQuantityEdit(QStringLiteral("库存数量:"), &CmbSign, &EditQty);
    EditSupplier = AddLookupEdit(QStringLiteral("EditSupplier"), QStringLiteral("供应商:"),
                                 QStringLiteral("SpeedButton1"), forms::TFrmFindSupplier);
    SearchWithText(EditSupplier);
    if (QToolButton* b = LookupButton(EditSupplier))
        b->setToolTip(QStringLiteral("点击按钮或按+/F5键选择设定数据"));
    EditModel = AddEdit(QStringLiteral("EditModel"), QStringLiteral("型  号："));
    EditStd = AddEdit(QStringLiteral("EditStd"), QStringLiteral("规  格："));
}

// For windows whose rows are not per warehouse; call it before the dialog is shown. Text and code
// are emptied as well as hidden, because BuildCondition still applies a warehouse text found in a
// hidden row.
void TFrmStockCond::HideStorage() {
    EditStorage->clear();
    SetEditCode(EditStorage, QString());
    storageRow_->setVisible(false);
    if (storageLabel_) storageLabel_->setVisible(false);
}

// Narrows WhereText with one AND part after another, then writes the summary from the texts the
// user sees. A supplier that cannot be resolved ends it with ConditionError before the summary is
// begun.
void TFrmStockCond::BuildCondition() {
    db::Connection& conn = DMData().ADOConnection1();
    WhereText &= GoodsFilter([this] {
        return swGoodsByCode(EditGoods, CodeFilter(EditGoods, QStringLiteral("GoodsId")), true);
    });
    // isVisibleTo(this) tells whether the row would show within the dialog, so the answer does not
    // depend on the dialog itself being on screen, as isVisible() would. A hidden row with an
    // empty edit adds no StorageNo test.
    if (storageRow_->isVisibleTo(this) || !EditStorage->text().isEmpty())
        WhereText &=
            CodeFilter(EditStorage, QStringLiteral("StorageNo"), {QStringLiteral("StorageName")});
    WhereText &= QuantityFilter(CmbSign, EditQty, QStringLiteral("Quantity"));
    // Blanks alone count as no supplier and add no condition.
    if (!EditSupplier->text().trimmed().isEmpty()) {
        // The goods' supplier is a code: a typed text must name a supplier.
        const QString supplier =
            ResolveSupplier(conn, EditCode(EditSupplier), EditSupplier->text());
        // Refusing here keeps a mistyped supplier from giving a result that looks like a true
        // answer.
        if (supplier.isEmpty()) throw ConditionError(QStringLiteral("请先选择供应商!"));
        // The code found is put back into the edit, which then stands as if the supplier had been
        // chosen through the lookup.
        SetEditCode(EditSupplier, supplier);
        WhereText &= QueryCondition::equals(QStringLiteral("Supplier"), supplier);
    }
    WhereText &= TextFilter(EditModel, QStringLiteral("Model"));
    WhereText &= TextFilter(EditStd, QStringLiteral("Standard"));

    AddCondText(QStringLiteral("  商品:"), EditGoods->text());
    AddCondText(QStringLiteral("  仓库:"), EditStorage->text());
    // The quantity enters the summary when both sign and number are filled in: ">" with "10" is
    // written as ">10".
    if (!CmbSign->currentText().isEmpty() && !EditQty->text().trimmed().isEmpty())
        AddCondText(QStringLiteral("  库存数量:"), CmbSign->currentText() + EditQty->text());
    AddCondText(QStringLiteral("  供应商:"), EditSupplier->text(), false);
}

// ---------------------------------------------------------------- TFrmStockfbCond

TFrmStockfbCond::TFrmStockfbCond(QWidget* parent) : TGoodsCond(parent) {
    setObjectName(QStringLiteral("FrmStockfbCond"));
    AddGoods(QStringLiteral("商  品："));
}

// Assigns WhereText where TFrmStockCond narrows it, since goods are the whole condition here. The
// barcode is left out of the test.
void TFrmStockfbCond::BuildCondition() {
    WhereText = GoodsFilter([this] {
        return swGoodsByCode(EditGoods, CodeFilter(EditGoods, QStringLiteral("GoodsId")), false);
    });
}

// ---------------------------------------------------------------- TFrmPriceType

TFrmPriceType::TFrmPriceType(int basis, QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmPriceType"));
    setWindowTitle(QStringLiteral("价格方式"));
    // No title-bar buttons: the choice ends with "确定(&O)" or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* outer = new QVBoxLayout(this);
    for (int i = 0; i < kPriceBases; ++i) {
        Rb[i] = new QRadioButton(PriceBasisCaption(i), this);
        // Object names count from 1 but the basis from 0, so basis 2 is the button named Rb3.
        Rb[i]->setObjectName(QStringLiteral("Rb%1").arg(i + 1));
        outer->addWidget(Rb[i]);
    }
    // The basis is used directly as an index into Rb, so it goes through NormalPriceBasis first.
    // The buttons share one parent, and Qt therefore keeps a single one checked.
    Rb[NormalPriceBasis(basis)]->setChecked(true);
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定(&O)"), this);
    outer->addWidget(BitBtn1);
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { accept(); });
    SetFormKeysFromEveryControl(true);  // Esc cancels from any choice
    resize(200, 260);
}

// The answer is the position of the checked button, the same number the constructor takes as
// basis; with none checked it is 0.
int TFrmPriceType::Basis() const {
    for (int i = 0; i < kPriceBases; ++i)
        if (Rb[i]->isChecked()) return i;
    return 0;
}

// ---------------------------------------------------------------- stock on hand

TStockOnHand::TStockOnHand(QWidget* parent) : TMDIBaseQuery(parent) {
    BtLook =
        swToolButton(this, "BtLook", QStringLiteral("查看明细(&L)"), QStringLiteral("查看明细"));
    BtPrice = NamedButton(QStringLiteral("BtPrice"), QStringLiteral("价格方式(&J)"), Panel1);
    // The price button goes to the front of the panel's row; this needs the panel to have a
    // horizontal box layout.
    if (auto* top = qobject_cast<QHBoxLayout*>(Panel1->layout())) top->insertWidget(0, BtPrice);
    ConnectAction(this, BtPrice, &QPushButton::clicked, [this] { BtPriceClick(); });
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
    DBGridEh1->OnDblClick = [this](QObject*) { runAction([this] { BtLookClick(); }); };
    // "3箱 5个": the stock in whole second units and the rest.
    ADOQueryBill->addField(QStringLiteral("QtyUnitStr"), db::FieldType::String,
                           db::FieldKind::Calculated, 60);
    // Works from the row of the data set it is given, so a select opened in this window has to
    // supply QtyUnit, Unit1, QtyLing and Unit. QtyUnit 3 with Unit1 "箱" and QtyLing 5 with Unit
    // "个" make the text of the example above.
    ADOQueryBill->OnCalcFields = [](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("QtyUnitStr"))
            .setAsString(QtyUnitText(ds.fieldByName(QStringLiteral("QtyUnit")).asFloat(),
                                     ds.fieldByName(QStringLiteral("Unit1")).asString(),
                                     ds.fieldByName(QStringLiteral("QtyLing")).asFloat(),
                                     ds.fieldByName(QStringLiteral("Unit")).asString()));
    };
}

void TStockOnHand::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpPage = QStringLiteral("jskc.htm");
}

void TStockOnHand::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    TFrmStockCond dialog(this);
    // With a parent but without the Dialog flag, a widget would be laid into the window as a child
    // instead of opening on its own.
    dialog.setWindowFlags(dialog.windowFlags() | Qt::Dialog);
    // Must come before the dialog is shown, so that no warehouse can be entered for rows that have
    // none.
    if (!PerWarehouse()) dialog.HideStorage();
    // The condition and its summary are given up before the dialog, as in
    // every query window: a cancelled dialog leaves the rows shown, and the
    // next reading at another basis reads every row.
    WhereText = QueryCondition();
    CondText.clear();
    if (ui::ExecModal(&dialog) != QDialog::Accepted) return;
    // Stock on hand is a present state without a period, so no dates are taken and the date
    // caption is emptied. RunQuery comes last because it reads the WhereText taken here.
    TakeCondition(dialog, CondTake::NoDates);
    DateCaption.clear();
    LbCaption->clear();
    RunQuery();
}

// An accepted choice re-reads the rows under the condition in force. The query runs before the
// basis is stored, so if it throws, neither the account set nor Rt() receives the new basis.
void TStockOnHand::BtPriceClick() {
    TFrmPriceType dialog(PriceBasis, this);
    if (ui::ExecModal(&dialog) == QDialog::Accepted) {
        PriceBasis = dialog.Basis();
        RunQuery();
    }
    // Confirmed or not, the window's basis is the account set's basis now.
    StorePriceBasis(DMData().ADOConnection1(), PriceBasis);
    // RunMenuQuery of the on-hand windows reads this value, which is how a choice made in one
    // window reaches the others.
    Rt().StkPriceType = NormalPriceBasis(PriceBasis);
}

// Opens the ledger for the current row, or returns null when there is no row or the right is
// refused.
QWidget* TStockOnHand::BtLookClick() {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return nullptr;
    // The warehouse fields are read just for per-warehouse rows. Otherwise the code passed is
    // empty, which the ledger takes as every warehouse.
    const bool perWarehouse = PerWarehouse();
    return OpenGoodsLedgerForRow(
        this, ADOQueryBill->fieldByName(QStringLiteral("GoodsId")).asString(),
        ADOQueryBill->fieldByName(QStringLiteral("GoodsName")).asString(),
        perWarehouse ? ADOQueryBill->fieldByName(QStringLiteral("StorageNo")).asString()
                     : QString(),
        perWarehouse ? ADOQueryBill->fieldByName(QStringLiteral("StorageName")).asString()
                     : QString(),
        swMonthStart(), swBusinessDate());
}

TFrmStock::TFrmStock(QWidget* parent) : TStockOnHand(parent) {
    setObjectName(QStringLiteral("FrmStock"));
    setWindowTitle(QStringLiteral("实时库存查询(分仓)"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看明细(Alt+L)"));
    BtDelete = swToolButton(this, "BtDelete", QStringLiteral(" 删除(&D)"),
                            QStringLiteral("删除库存为零的记录"));
    BtPrintSheet = swToolButton(this, "BtPrintSheet", QStringLiteral("盘点空表"),
                                QStringLiteral("打印盘点空表"));
    FooterFields << QStringLiteral("CostSum");
    ConnectAction(this, BtDelete, &QToolButton::clicked, [this] { BtDeleteClick(); });
    ConnectAction(this, BtPrintSheet, &QToolButton::clicked, [this] { BtPrintSheetClick(); });
}

void TFrmStock::InitForm() {
    TStockOnHand::InitForm();
    // Without this right the basis cannot be changed in this window, but the rows are still valued
    // at the basis RunMenuQuery took from Rt(). The button itself was made by the TStockOnHand
    // constructor.
    BtPrice->setVisible(CheckRight(QStringLiteral("SysCostPrice"), QStringLiteral("RRun"), false));
}

void TFrmStock::RunQuery() {
    OpenQuery(StockSelect(PriceBasis, WhereText));
}

// Coming from the menu, the window takes up the shared basis again, which another window may have
// changed since. WhereText is left alone, so a condition still in force applies to this run too.
void TStockOnHand::RunMenuQuery() {
    PriceBasis = NormalPriceBasis(Rt().StkPriceType);
    RunQuery();
}

// Deletes a stock row in two checks: first the values shown in the grid, then, after the user
// agrees, the stored row inside DeleteEmptyStockRow. The first spares a pointless question; the
// second is the one that counts, since the grid may be out of date.
void TFrmStock::BtDeleteClick() {
    if (!CheckRight(QStringLiteral("FrmStock"), QStringLiteral("Rdelete"), true)) return;
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return;
    // Goods and warehouse together identify the row. They are read before the question, so the row
    // deleted is the one that was tested.
    const QString goods = ADOQueryBill->fieldByName(QStringLiteral("GoodsId")).asString();
    const QString storage = ADOQueryBill->fieldByName(QStringLiteral("StorageNo")).asString();
    // The row as shown: its quantity and its value at the window's basis.
    if (ADOQueryBill->fieldByName(QStringLiteral("Quantity")).asFloat() != 0 ||
        ADOQueryBill->fieldByName(QStringLiteral("CostSum")).asFloat() != 0) {
        // Both figures must be zero: quantity 0 with a CostSum of 12.5 is refused here, and the
        // rows are not read again.
        ui::ShowMessage(QString(), StockRowNotEmptyText(), this);
        return;
    }
    if (ui::AskOkCancel(QStringLiteral("询问"), QStringLiteral("是否删除此记录？"), this)) {
        // The stored row decides: its value at cost, what another workstation
        // posted meanwhile, its opening stock and open orders. A row kept is told.
        if (DeleteEmptyStockRow(DMData().ADOConnection1(), goods, storage) ==
            StockRowDelete::NotEmpty)
            ui::ShowMessage(QString(), StockRowNotEmptyText(), this);
    }
    // Reached after a deletion, a refusal by the stored row and a cancelled question alike, so the
    // grid shows the present stock in each case.
    RunQuery();
}

void TFrmStock::BtPrintSheetClick() {
    TFrmPrintGoods dialog(this);
    // Offers the current row's warehouse as a start. With no row the edit stays empty, and the
    // sheet is then made without a warehouse condition.
    if (ADOQueryBill->active() && !ADOQueryBill->isEmpty())
        dialog.Edit1->setText(ADOQueryBill->fieldByName(QStringLiteral("StorageNo")).asString());
    ui::ExecModal(&dialog);
}

TFrmStockZong::TFrmStockZong(QWidget* parent) : TStockOnHand(parent) {
    setObjectName(QStringLiteral("FrmStockzong"));
    setWindowTitle(QStringLiteral("实时库存查询(全仓)"));
    FooterFields << QStringLiteral("Sums");
}

void TFrmStockZong::RunQuery() {
    // The same basis and condition as in TFrmStock, but put into a select of its own, whose amount
    // field is Sums instead of CostSum.
    OpenQuery(StockZongSelect(PriceBasis, WhereText));
}

TFrmStockCang::TFrmStockCang(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmStockCang"));
    setWindowTitle(QStringLiteral("实时库存金额"));
    FooterFields << QStringLiteral("Sums");
}

void TFrmStockCang::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpPage = QStringLiteral("jskc.htm");
    // The select takes neither condition nor basis, so there is nothing to ask first and the rows
    // are read as soon as the window is set up.
    RunQuery();
}

void TFrmStockCang::RunQuery() {
    OpenQuery(StockCangSelect());
}

// Replaces the inherited search: no condition dialog opens and the rows are not read again; just
// the right is asked.
void TFrmStockCang::BtFindClick() {
    CheckRight(ModuleCode, QStringLiteral("Rbrow"), true);
}

// ---------------------------------------------------------------- orders and replenishment

TStockOrderBase::TStockOrderBase(QWidget* parent) : TMDIBaseQuery(parent) {
    BtLook =
        swToolButton(this, "BtLook", QStringLiteral("查看明细(&L)"), QStringLiteral("查看明细"));
    // A widget in a QToolBar is shown and hidden through its action; hiding the button itself
    // would not last. Double-clicking the grid still leads to BtLookClick.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == BtLook) a->setVisible(false);
    DBGridEh1->setToolTip(QStringLiteral("双击查看明细(Alt+L)"));
    DBGridEh1->OnDblClick = [this](QObject*) { runAction([this] { BtLookClick(); }); };
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
    // The dialog is named by its class id here, whereas TStockOnHand creates it in its own
    // BtFindClick. HideStorage is not called for these windows, so the warehouse row stays usable.
    CondDialogClass = forms::TFrmStockCond;
    // A re-query takes the condition and summary and empties the date caption.
    CondTakeMode = CondTake::NoDatesCleared;
    FooterFields << QStringLiteral("CostSum");
    HelpPage = QStringLiteral("jskc.htm");
}

// These rows are always per warehouse, so both selects of the derived windows must deliver
// StorageNo and StorageName besides the goods fields.
QWidget* TStockOrderBase::BtLookClick() {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return nullptr;
    return OpenGoodsLedgerForRow(
        this, ADOQueryBill->fieldByName(QStringLiteral("GoodsId")).asString(),
        ADOQueryBill->fieldByName(QStringLiteral("GoodsName")).asString(),
        ADOQueryBill->fieldByName(QStringLiteral("StorageNo")).asString(),
        ADOQueryBill->fieldByName(QStringLiteral("StorageName")).asString(), swMonthStart(),
        swBusinessDate());
}

TFrmStockOrder::TFrmStockOrder(QWidget* parent) : TStockOrderBase(parent) {
    setObjectName(QStringLiteral("FrmStockOrder"));
    setWindowTitle(QStringLiteral("订货库存状况"));
}

// This window and TFrmStockAdd differ in their select alone; buttons, dialog and ledger call come
// from TStockOrderBase.
void TFrmStockOrder::RunQuery() {
    OpenQuery(StockOrderSelect(WhereText));
}

TFrmStockAdd::TFrmStockAdd(QWidget* parent) : TStockOrderBase(parent) {
    setObjectName(QStringLiteral("FrmStockAdd"));
    setWindowTitle(QStringLiteral("库存补货分析"));
}

void TFrmStockAdd::RunQuery() {
    OpenQuery(StockAddSelect(WhereText));
}

// ---------------------------------------------------------------- distribution

TFrmStockfb::TFrmStockfb(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmStockfb"));
    setWindowTitle(QStringLiteral("实时库存分布"));
    BtLook =
        swToolButton(this, "BtLook", QStringLiteral("查看明细(&L)"), QStringLiteral("查看明细"));
    DBGridEh1->OnDblClick = [this](QObject*) { runAction([this] { BtLookClick(); }); };
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
    CondDialogClass = forms::TFrmStockfbCond;
    CondTakeMode = CondTake::NoDates;
    table_ = std::make_unique<zdlib::TZdMemTable>();
    table_->name = QStringLiteral("TblMain");
    // TblMain is a plain pointer to the table that table_ owns; it must not be deleted through it.
    TblMain = table_.get();
    tableSource_ = std::make_unique<db::DataSource>(TblMain);
}

// Defaulted here because unique_ptr needs the complete types of the table and the data source to
// destroy them.
TFrmStockfb::~TFrmStockfb() = default;

// Builds the table and the grid columns from the list of warehouses, since their number is known
// only at run time. RunQuery depends on this having run, as it fills exactly these fields.
void TFrmStockfb::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpPage = QStringLiteral("skmx.htm");
    if (!TblMain->fieldDefs().isEmpty()) return;  // built once, when the window is created
    // The list is read once and kept, because RunQuery must use the same codes in the same order
    // as the fields. A warehouse added later appears in a window created after that.
    storages_ = StorageCodes(DMData().ADOConnection1());
    TblMain->close();
    db::FieldDefs& defs = TblMain->fieldDefs();
    defs.clear();
    defs.add(QStringLiteral("GoodsId"), db::FieldType::String, 30);
    defs.add(QStringLiteral("GoodsName"), db::FieldType::String, 100);
    defs.add(QStringLiteral("Model"), db::FieldType::String, 60);
    defs.add(QStringLiteral("Standard"), db::FieldType::String, 60);
    defs.add(QStringLiteral("Unit"), db::FieldType::String, 10);
    // Two fields for each warehouse, named by its code: warehouses 01 and 02 give 01Qty, 01Sum,
    // 02Qty and 02Sum, which with five goods fields and two totals makes 11.
    for (const QString& s : storages_) {
        defs.add(s + QStringLiteral("Qty"), db::FieldType::Float);
        defs.add(s + QStringLiteral("Sum"), db::FieldType::Float);
    }
    defs.add(QStringLiteral("hjQty"), db::FieldType::Float);
    defs.add(QStringLiteral("hjSum"), db::FieldType::Float);
    TblMain->createTable();
    TblMain->open();

    // The grid now shows the memory table, so BtLookClick has to read its row from TblMain and not
    // from ADOQueryBill.
    DBGridEh1->SetDataSource(tableSource_.get());
    DBGridEh1->BeginLayout();
    TZdDBGridColumns* columns = DBGridEh1->Columns();
    columns->Clear();
    // Adds one column; `sum` asks for a total in the footer, which is set for quantities and
    // amounts but not for the goods' descriptions.
    auto add = [&](const QString& field, const QString& title, int width, bool sum) {
        TZdColumn* c = columns->Add();
        c->SetFieldName(field);
        c->Title()->SetCaption(title);
        c->Title()->SetAlignment(taCenter);
        c->SetWidth(width);
        if (sum) DBGridEh1->SetFooterSum(c);
    };
    // The part of a title before the bar is a heading shared by neighbouring columns, here over
    // the five goods columns; a warehouse's two columns share its code.
    add(QStringLiteral("GoodsId"), QStringLiteral("商品信息|编码"), 80, false);
    add(QStringLiteral("GoodsName"), QStringLiteral("商品信息|名称"), 120, false);
    add(QStringLiteral("Model"), QStringLiteral("商品信息|型号"), 60, false);
    add(QStringLiteral("Standard"), QStringLiteral("商品信息|规格"), 60, false);
    add(QStringLiteral("Unit"), QStringLiteral("商品信息|单位"), 60, false);
    for (const QString& s : storages_) {
        add(s + QStringLiteral("Qty"), s + QStringLiteral("|数量"), 60, true);
        add(s + QStringLiteral("Sum"), s + QStringLiteral("|金额"), 60, true);
    }
    add(QStringLiteral("hjQty"), QStringLiteral("合计|数量"), 60, true);
    add(QStringLiteral("hjSum"), QStringLiteral("合计|金额"), 60, true);
    DBGridEh1->EndLayout();
    SplitGridTitles();
    // The first column carries the word for the total, as it has no sum of its own.
    DBGridEh1->SetFooterText(columns->GetColumn(0), QStringLiteral("合计:"));
    DBGridEh1->UpdateFooters();
}

void TFrmStockfb::RunQuery() {
    // The table is emptied before the read: a read that fails leaves it empty.
    try {
        // Lives inside the try block, so the controls are switched on again before the catch block
        // or the last line updates the footers, also when an exception is thrown.
        const db::ControlsOff controlsOff(*TblMain);
        TblMain->emptyTable();
        // storages_ is passed along so that Qty[i] and Sum[i] of each row belong to storages_[i];
        // the loop below relies on that order.
        const QList<StockDistributionRow> rows =
            ReadStockDistribution(DMData().ADOConnection1(), storages_, WhereText);
        for (const StockDistributionRow& r : rows) {
            TblMain->append();
            TblMain->fieldByName(QStringLiteral("GoodsId")).setAsString(r.GoodsId);
            TblMain->fieldByName(QStringLiteral("GoodsName")).setAsString(r.GoodsName);
            TblMain->fieldByName(QStringLiteral("Model")).setAsString(r.Model);
            TblMain->fieldByName(QStringLiteral("Standard")).setAsString(r.Standard);
            TblMain->fieldByName(QStringLiteral("Unit")).setAsString(r.Unit);
            for (int i = 0; i < storages_.size(); ++i) {
                TblMain->fieldByName(storages_[i] + QStringLiteral("Qty")).setValue(r.Qty[i]);
                TblMain->fieldByName(storages_[i] + QStringLiteral("Sum")).setValue(r.Sum[i]);
            }
            TblMain->fieldByName(QStringLiteral("hjQty")).setValue(r.hjQty);
            TblMain->fieldByName(QStringLiteral("hjSum")).setValue(r.hjSum);
            TblMain->post();
        }
        // Appending leaves the last row current; the window should start at the top, and
        // BtLookClick uses the current row.
        TblMain->first();
    } catch (...) {
        // The footers are brought in line with the emptied or partly filled table before the error
        // goes on to the caller.
        DBGridEh1->UpdateFooters();
        throw;
    }
    DBGridEh1->UpdateFooters();
}

// A row covers all warehouses, so no warehouse is passed and the ledger runs over every one.
QWidget* TFrmStockfb::BtLookClick() {
    if (!TblMain->active() || TblMain->isEmpty()) return nullptr;
    return OpenGoodsLedgerForRow(this, TblMain->fieldByName(QStringLiteral("GoodsId")).asString(),
                                 TblMain->fieldByName(QStringLiteral("GoodsName")).asString(),
                                 QString(), QString(), swMonthStart(), swBusinessDate());
}

// ---------------------------------------------------------------- count sheet

TFrmPrintGoods::TFrmPrintGoods(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmPrintGoods"));
    setWindowTitle(QStringLiteral("打印盘点空表"));
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("选择仓库："), this));
    Edit1 = NamedEdit(this, QStringLiteral("Edit1"));
    SpeedButton3 = LookupButton(this, QStringLiteral("SpeedButton3"));
    row->addWidget(Edit1, 1);
    row->addWidget(SpeedButton3);
    outer->addLayout(row);
    auto* buttons = new QHBoxLayout;
    BtPreview = NamedButton(QStringLiteral("BtPreview"), QStringLiteral("预览"), this);
    BtPrint = NamedButton(QStringLiteral("BtPrint"), QStringLiteral("打印"), this);
    BtExit = NamedButton(QStringLiteral("BtExit"), QStringLiteral("退出"), this);
    buttons->addStretch();
    for (QPushButton* b : {BtPreview, BtPrint, BtExit}) buttons->addWidget(b);
    outer->addLayout(buttons);
    ConnectAction(this, SpeedButton3, &QToolButton::clicked, [this] { SpeedButton3Click(); });
    ConnectAction(this, BtPreview, &QPushButton::clicked, [this] { BtPreviewClick(); });
    ConnectAction(this, BtPrint, &QPushButton::clicked, [this] { BtPrintClick(); });
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { reject(); });
    // "退出" is the cancel button: Esc anywhere in the dialog closes it.
    SetFormKeysFromEveryControl(true);
    resize(320, 110);
}

void TFrmPrintGoods::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("打印盘点空表"));
    Edit1->setFocus();
}

void TFrmPrintGoods::SpeedButton3Click() {
    std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmFindStorage));
    // A form that could not be created or is of another kind gives null here, and the click then
    // does nothing.
    auto* find = dynamic_cast<TFrmFindCode*>(form.get());
    if (!find) return;
    // setParent without flags would turn the form into a child inside this dialog. The unique_ptr
    // still owns it: deleted at the end of this method, it removes itself from its parent.
    form->setParent(this, form->windowFlags() | Qt::Dialog);
    find->SelectedId = Edit1->text();
    ui::ExecModal(form.get());
    // An empty selection keeps the text already typed.
    if (!find->SelectedId.isEmpty()) Edit1->setText(find->SelectedId);
    Edit1->setFocus();
}

// Finds a template, runs the count query and returns the finished sheet. The template is settled
// first, so a missing one is reported before stock is read.
report::PreparedReport TFrmPrintGoods::PrepareSheet() {
    db::Connection& conn = DMData().ADOConnection1();
    // The class's first layout when it was designed, else the installed default.
    const QList<ReportListRow> layouts = ReadReportList(conn, QStringLiteral("PrintGoods"));
    const QString code = layouts.isEmpty() ? QString() : layouts.first().ReportCode;
    QStringList candidates;
    // The code comes from the database and becomes part of a file path, so it is used only when it
    // is a plain name; otherwise the defaults are tried.
    if (report::isPlainTemplateName(code))
        candidates << report::templatePath(Paths::reportDir(), code);
    candidates << report::templatePath(Paths::reportDir(), QStringLiteral("PrintGoods"))
               << report::templatePath(Paths::exeDir() + QStringLiteral("/report"),
                                       QStringLiteral("PrintGoods"));
    QString path;
    // The first file that exists wins: designed layout, default in the report folder, default
    // beside the program. A designed layout whose file is gone thus falls back to a default.
    for (const QString& c : candidates)
        if (QFileInfo::exists(c)) {
            path = c;
            break;
        }
    if (path.isEmpty())
        throw report::ReportError(QStringLiteral("报表文件不存在: %1").arg(candidates.last()));
    // The same name is given to the query and to the binding below, where the template's data is
    // joined to it.
    db::SqlQuery lines(&conn);
    lines.name = QStringLiteral("AdoQuery1");
    // The warehouse code as typed.
    const QString storage = Edit1->text();
    // The SQL has the StorageNo parameter only when a warehouse is given, so both tests of
    // `storage` must stay alike.
    lines.setSql(CountSheetSql(!storage.isEmpty()));
    if (!storage.isEmpty()) lines.setParam(QStringLiteral("StorageNo"), storage);
    lines.open();
    report::Report rep;
    rep.loadFile(path);
    report::DataSetSource source(lines);
    rep.bind(QStringLiteral("AdoQuery1"), &source);
    // The query and its source end with this method, so the rows have to be read by prepare() and
    // the result must not refer back to them.
    return rep.prepare();
}

// Each click prepares the sheet anew from the warehouse now in the edit, and the dialog stays open
// for another one. Printing works the same way.
void TFrmPrintGoods::BtPreviewClick() {
    report::previewReport(PrepareSheet(), this);
}

void TFrmPrintGoods::BtPrintClick() {
    // Straight to the printer, as the sheet's print does; no print dialog.
    report::printReportOnProgramPrinter(PrepareSheet(), this);
}

}  // namespace erp::stockq
