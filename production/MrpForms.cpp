/*
 * Runs material requirements planning from chosen demand to new documents. The small dialogs and
 * pickers leave their choices in public members, which the main window reads once they are
 * accepted. Chosen order or plan lines become rows of one memory table; the ticked demand goes
 * with the session's rules to an engine, whose result fills a tree, a report and two tables of
 * suggestions. The suggestions are read back from their tables, with what the user changed there,
 * to start a purchase order or a production task. The engine and its result are kept after a
 * calculation, because the tree goes on asking the engine for components from a timer.
 */
#include "production/MrpForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/BillDateEdit.h"
#include "frame/ColumnLayout.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/OperationLog.h"
#include "frame/core/FormIds.h"
#include "frame/core/Formats.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "frame/uMain.h"
#include "frame/uSetInterfaceT.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSetOwner.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "production/ProdBillForm.h"
#include "production/ProdFormParts.h"
#include "production/core/MrpSources.h"
#include "trade/OrderBillForm.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/RMFormReport.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/uZdExcelExport.h"

namespace erp::production {

namespace {

const QColor kBlue(220, 232, 251);
const QColor kSand(242, 228, 185);

// A child widget normally shows its parent's background, so the palette colour alone would change
// nothing; autoFillBackground makes the panel paint it.
void paintPanel(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, kBlue);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Reads the first ten characters, so "2024-03-05 00:00:00" gives 5 March 2024. Empty text or
// another format gives an invalid QDate, which the document buttons test with isValid before they
// use it.
QDate dateOf(const db::DataSet& ds, const char* field) {
    return QDate::fromString(DocFieldText(ds, field).left(10), QStringLiteral("yyyy-MM-dd"));
}

// The goods of the current row of a work table (the columns it lacks stay empty).
MrpGoods goodsOf(const db::DataSet& row) {
    // The values are matched to the members of MrpGoods by position, so their order must follow
    // that struct. OrdInDay is cut to whole days: 2.7 becomes 2.
    return MrpGoods{DocFieldText(row, "GoodsId"),   DocFieldText(row, "GoodsName"),
                    DocFieldText(row, "Model"),     DocFieldText(row, "Standard"),
                    DocFieldText(row, "Unit"),      int(DocFieldNumber(row, "OrdInDay")),
                    DocFieldText(row, "GoodsProp"), DocFieldNumber(row, "MinQuantity")};
}

// The goods columns every work table starts with, as long as the goods'
// own columns.
void goodsFields(zdlib::TZdMemTable& t) {
    for (const auto& [name, size] :
         {std::pair{"GoodsId", 30}, std::pair{"GoodsName", 100}, std::pair{"Model", 60},
          std::pair{"Standard", 60}, std::pair{"Unit", 10}})
        t.fieldDefs().add(QString::fromLatin1(name), db::FieldType::String, size);
}

// Strings are declared 20 characters long, enough for the date columns; the other types take size
// 0. The order of the list matters, because the tables are filled by appendRecord, which takes its
// values by position.
void addFields(zdlib::TZdMemTable& t,
               std::initializer_list<std::pair<const char*, db::FieldType>> f) {
    for (const auto& [name, type] : f)
        t.fieldDefs().add(QString::fromLatin1(name), type, type == db::FieldType::String ? 20 : 0);
}

std::unique_ptr<zdlib::TZdMemTable> workTable(const char* name) {
    auto t = std::make_unique<zdlib::TZdMemTable>();
    t->name = QString::fromLatin1(name);
    return t;
}

// Names the columns that get a sum in the grid's footer. The last return serves MrpGsProd and any
// name not tested above, just as gridOf falls back to the fourth grid, so a new work table needs a
// branch in both.
QStringList footerColumns(const QString& table) {
    if (table == QLatin1String("MrpGsCalcu"))
        return {QStringLiteral("yQty"), QStringLiteral("cQty"), QStringLiteral("zQty")};
    if (table == QLatin1String("MrpGsRpt"))
        return {QStringLiteral("mQty"), QStringLiteral("kQty"), QStringLiteral("aQty"),
                QStringLiteral("cQty"), QStringLiteral("sQty"), QStringLiteral("jQty")};
    if (table == QLatin1String("MrpInorder"))
        return {QStringLiteral("jQty"), QStringLiteral("cQty"), QStringLiteral("Price"),
                QStringLiteral("Sums")};
    return {QStringLiteral("jQty"), QStringLiteral("sQty")};
}

// Tree nodes filled in one step; the window takes its events between steps.
constexpr int kTreeNodesPerStep = 400;

}  // namespace

// ====================================================================== dialogs

TFrmOutMRPCond::TFrmOutMRPCond(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmOutMRPCond"));
    setWindowTitle(QStringLiteral("选择单据类型:"));
    Label1->setText(QStringLiteral("请选择单据类型:"));
    // The two choices stand for the two kinds of demand. The order is ticked from the start, so
    // accepting the dialog untouched leads to the sales order picker.
    Rb1 = new QRadioButton(QStringLiteral("销售订单"), Panel1);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb2 = new QRadioButton(QStringLiteral("生产计划单"), Panel1);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    Rb1->setChecked(true);
    AddRow(QString(), Rb1);
    AddRow(QString(), Rb2);
    resize(280, 170);
}

void TFrmOutMRPCond::InitForm() {
    TFrmBaseCond::InitForm();
    (Rb2->isChecked() ? Rb2 : Rb1)->setFocus();
}

// Turns the choice into the form constant that BtSelectClick compares to decide which picker to
// open. Anything but a ticked Rb2 counts as the sales order.
void TFrmOutMRPCond::BuildCondition() {
    SourceClass = Rb2->isChecked() ? forms::TFrmBillProject : forms::TFrmOrderOut;
}

TFrmMRPCalcRule::TFrmMRPCalcRule(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmMRPCalcRule"));
    setWindowTitle(QStringLiteral("计算公式"));
    Label1->setText(QStringLiteral("计算公式:"));
    // The formula is one sentence split over two labels. With made-up numbers it reads: gross 100
    // + minimum stock 10 - stock 30 + wastage 5 - on order 20 = net 65. The four boxes below carry
    // the four terms that follow the gross requirement.
    Label2 = NamedLabel(Panel1, QStringLiteral("Label2"),
                        QStringLiteral("净需求量 = 毛需求量 + 最低库存 - 当前库存 + "));
    Label3 = NamedLabel(Panel1, QStringLiteral("Label3"), QStringLiteral("损耗量 - 采购在订量"));
    AddRow(QString(), Label2);
    AddRow(QString(), Label3);
    const auto box = [this](const char* name, const char* caption) {
        auto* b = new QCheckBox(QString::fromUtf8(caption), Panel1);
        b->setObjectName(QString::fromLatin1(name));
        AddRow(QString(), b);
        return b;
    };
    DBCheckBox1 = box("DBCheckBox1", "当前库存量");
    DBCheckBox2 = box("DBCheckBox2", "最低库存");
    DBCheckBox3 = box("DBCheckBox3", "采购在订量");
    DBCheckBox4 = box("DBCheckBox4", "损耗量");
    resize(340, 260);
}

void TFrmMRPCalcRule::InitForm() {
    TFrmBaseCond::InitForm();
    // Shows the rules stored in the database, not the copy in Rt(), so the dialog starts from what
    // was last saved.
    const MrpRules r = ReadMrpRules(DMData().ADOConnection1());
    DBCheckBox1->setChecked(r.IsStkQty);
    DBCheckBox2->setChecked(r.IsMinQty);
    DBCheckBox3->setChecked(r.IsInOrderQty);
    DBCheckBox4->setChecked(r.IsWasteQty);
    DBCheckBox1->setFocus();
}

// Saves the four switches first and only then copies them to the session. If saving throws, Rt()
// keeps the old rules and the session still agrees with what InitForm last read.
void TFrmMRPCalcRule::BuildCondition() {
    MrpRules r;
    r.IsStkQty = DBCheckBox1->isChecked();
    r.IsMinQty = DBCheckBox2->isChecked();
    r.IsInOrderQty = DBCheckBox3->isChecked();
    r.IsWasteQty = DBCheckBox4->isChecked();
    SaveMrpRules(DMData().ADOConnection1(), r);
    // Rules() builds the next calculation's rules from Rt() and does not read the database, so
    // without these copies a changed box would have no effect until the window is opened again.
    Rt().IsStkQty = r.IsStkQty;
    Rt().IsMinQty = r.IsMinQty;
    Rt().IsInOrderQty = r.IsInOrderQty;
    Rt().IsWasteQty = r.IsWasteQty;
}

TFrmMRPInOrderPrice::TFrmMRPInOrderPrice(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmMRPInOrderPrice"));
    setWindowTitle(QStringLiteral("请选择价格类型"));
    Label1->hide();
    Rgp1 = new QGroupBox(Panel1);
    Rgp1->setObjectName(QStringLiteral("Rgp1"));
    auto* v = new QVBoxLayout(Rgp1);
    // The order of the captions is the meaning of PriceType: the first button gives 1, the fourth
    // gives 4, and BtImportPriceClick casts that number to MrpPriceType. Reordering or inserting a
    // caption therefore changes which price is imported. Items.size() is read before the button is
    // added, so the object names run from Rgp1Item1 to Rgp1Item4.
    for (const char* caption : {"最近进价", "最高进价", "最低进价", "库存成本价"}) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), Rgp1);
        b->setObjectName(QStringLiteral("Rgp1Item%1").arg(Items.size() + 1));
        v->addWidget(b);
        Items << b;
    }
    AddRow(QString(), Rgp1);
    LbFormula = NamedLabel(Panel1, QStringLiteral("Label2"), QStringLiteral("计算公式:"));
    LbFormula->hide();
    resize(260, 230);
}

void TFrmMRPInOrderPrice::InitForm() {
    TFrmBaseCond::InitForm();
    // Zero means that no price type was taken; BtImportPriceClick stops on it even after an
    // accepted dialog.
    PriceType = 0;
    Items.first()->setChecked(true);
    Items.first()->setFocus();
}

// Stores the position of the ticked button counted from one: with the third button ticked, i is 2
// and PriceType becomes 3. It stays 0 when none is ticked.
void TFrmMRPInOrderPrice::BuildCondition() {
    PriceType = 0;
    for (int i = 0; i < Items.size(); ++i)
        if (Items[i]->isChecked()) PriceType = i + 1;
}

// ====================================================================== pickers

TMrpPickerBase::TMrpPickerBase(const QString& objectName, const QString& caption,
                               const QString& fromCaption, const QString& toCaption,
                               QWidget* parent)
    : TDateRangePicker(objectName, fromCaption, toCaption, parent), caption_(caption) {
    setWindowTitle(caption);
    // The base creates the controls both pickers share and connects them, but puts them into no
    // layout. Each subclass adds them to filters_ among its own boxes, which is why the order on
    // screen differs between the two.
    EditGoods = NamedEdit(Panel1, QStringLiteral("EditGoods"));
    EditGoods->setMaximumWidth(120);
    SpeedButton2 = LookupButton(Panel1, QStringLiteral("SpeedButton2"));
    bt_find = NamedButton(QStringLiteral("bt_find"), QStringLiteral("查询"), Panel1);
    bt_ok = NamedButton(QStringLiteral("bt_ok"), QStringLiteral("确定"), Panel1);
    bt_cancel = NamedButton(QStringLiteral("bt_cancel"), QStringLiteral("取消"), Panel1);

    ConnectAction(this, bt_find, &QPushButton::clicked, [this] { bt_findClick(); });
    ConnectAction(this, bt_ok, &QPushButton::clicked, [this] { bt_okClick(); });
    ConnectAction(this, bt_cancel, &QPushButton::clicked, [this] { bt_cancelClick(); });
    ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { GoodsLookup(); });
    resize(860, 520);
}

TMrpPickerBase::~TMrpPickerBase() = default;

// A picker opens with its search already run: the old choice is forgotten, then bt_findClick of
// the subclass fills the list from the boxes as StartPicker left them.
void TMrpPickerBase::InitForm() {
    TFrmBaseD::InitForm();
    StartPicker(kBlue, caption_);
    SelectedBillNo.clear();
    bt_findClick();
}

// Gives a picker's main list its double-click and its Enter key. The two differ: Enter runs
// bt_okClick, which can close the dialog, while a double-click only goes to ListDblClick.
void TMrpPickerBase::installListKeys(TDBGridEh* grid) {
    grid->SetFixedColor(kSand);
    grid->OnDblClick = [this](QObject*) { runAction([this] { ListDblClick(); }); };
    // Enter in the list is "确定", an empty list included.
    InstallListKeys(grid, [this] { bt_okClick(); });
}

// Runs a picker's list statement. What was open is closed before the text is replaced, and the
// values are bound as parameters by name, so what the user typed in the boxes need not be quoted
// here.
void TMrpPickerBase::openList(const ProdStatement& st) {
    closeLists();
    ADOqFind->setSql(st.sql);
    for (const auto& [name, value] : st.params) ADOqFind->setParam(name, value);
    ADOqFind->open();
}

void TMrpPickerBase::closeLists() {
    ADOqFind->close();
}

// Takes the current row's BillNo and accepts the dialog. With fromGrid set, an empty list keeps
// the dialog open; without it the dialog is accepted with an empty SelectedBillNo, so callers have
// to allow for an accepted picker that has no rows.
void TMrpPickerBase::bt_okClick(bool fromGrid) {
    const bool empty = !ADOqFind->active() || ADOqFind->isEmpty();
    if (empty && fromGrid) return;
    // Ends an edit still open in the list, such as a tick just made, before the row is read and
    // the dialog closes.
    ADOqFind->checkBrowseMode();
    SelectedBillNo = empty ? QString() : DocFieldText(*ADOqFind, "BillNo");
    // The queries are left open here, unlike on cancel: BtSelectClick reads its rows straight from
    // the accepted picker's queries before the picker goes out of scope.
    accept();
}

// Notes the current bill number and leaves the dialog open. On an empty list the earlier value
// stays.
void TMrpPickerBase::ListDblClick() {
    if (ADOqFind->active() && !ADOqFind->isEmpty())
        SelectedBillNo = DocFieldText(*ADOqFind, "BillNo");
}

void TMrpPickerBase::bt_cancelClick() {
    SelectedBillNo.clear();
    closeLists();
    reject();
}

void TMrpPickerBase::GoodsLookup() {
    lookupInto(EditGoods, forms::TFrmFindGoods);
}

TFrmSelectOutOrdermrp::TFrmSelectOutOrdermrp(QWidget* parent)
    : TMrpPickerBase(QStringLiteral("FrmSelectOutOrdermrp"), QStringLiteral("选择销售订单"),
                     QStringLiteral("开始日期："), QStringLiteral("终止日期："), parent) {
    EditClient = NamedEdit(Panel1, QStringLiteral("EditClient"));
    EditClient->setMaximumWidth(140);
    SpeedButton1 = LookupButton(Panel1, QStringLiteral("SpeedButton1"));
    BtAll = NamedButton(QStringLiteral("BtAll"), QStringLiteral("全选"), Panel1);
    filters_->addWidget(NamedLabel(Panel1, QStringLiteral("Label3"), QStringLiteral("客  户：")));
    filters_->addWidget(EditClient);
    filters_->addWidget(SpeedButton1);
    filters_->addWidget(NamedLabel(Panel1, QStringLiteral("Label4"), QStringLiteral("商  品：")));
    filters_->addWidget(EditGoods);
    filters_->addWidget(SpeedButton2);
    filters_->addWidget(bt_find);
    filters_->addStretch();
    filters_->addWidget(BtAll);
    filters_->addWidget(bt_ok);
    filters_->addWidget(bt_cancel);

    // The order list itself takes no input; the tick column of this picker belongs to the lines
    // below it.
    ADOqFind->setReadOnly(true);
    DBGrid1 = NewListGrid();
    for (const auto& [field, title, width] :
         {std::tuple{"BillNo", "单号", 100}, std::tuple{"Dates", "订货日期", 85},
          std::tuple{"ClientName", "客户名称", 160}, std::tuple{"Sums", "总金额", 90},
          std::tuple{"GiveDate", "交货日期", 85}, std::tuple{"OperationerName", "业务员", 70},
          std::tuple{"OriginalNo", "票号", 90}})
        DBGrid1->AddColumn(QString::fromLatin1(field), QString::fromUtf8(title), width);
    installListKeys(DBGrid1);
    static_cast<QVBoxLayout*>(layout())->addWidget(DBGrid1, 2);

    // Without a data module the query gets a null connection, so the picker can still be
    // constructed then.
    lines_ = std::make_unique<db::SqlQuery>(HasDMData() ? &DMData().ADOConnection1() : nullptr);
    lines_->name = QStringLiteral("AdoqFindDlt");
    AdoqFindDlt = lines_.get();
    AdoqFindDlt->declareFieldType(QStringLiteral("isSelect"), db::FieldType::Boolean);
    // Makes the lines follow the order list by BillNo, so this query holds the lines of the
    // current order and not of the whole list. BtSelectClick depends on it when it gives all the
    // lines one delivery date.
    AdoqFindDlt->setMasterSource(listSource_.get());
    AdoqFindDlt->setMasterFields(QStringLiteral("BillNo"));
    linesSource_ = std::make_unique<db::DataSource>(AdoqFindDlt);
    DBGrid2 = new TDBGridEh(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->SetFixedColor(kSand);
    DBGrid2->SetDataSource(linesSource_.get());
    for (const auto& [field, title, width] :
         {std::tuple{"isSelect", "选定", 40}, std::tuple{"GoodsId", "商品编码", 80},
          std::tuple{"GoodsName", "商品名称", 140}, std::tuple{"Unit", "单位", 40},
          std::tuple{"Model", "型号", 70}, std::tuple{"Standard", "规格", 70},
          std::tuple{"Quantity", "订货数量", 70}, std::tuple{"Price", "单价", 70},
          std::tuple{"Sums", "金额", 80}, std::tuple{"StorageName", "仓库", 80}}) {
        TZdColumn* c =
            DBGrid2->AddColumn(QString::fromLatin1(field), QString::fromUtf8(title), width);
        // Locks every column but the tick. The comparison respects case, so the literal here must
        // match the one in the column list exactly.
        c->SetReadOnly(QLatin1String(field) != QLatin1String("isSelect"));
    }
    static_cast<QVBoxLayout*>(layout())->addWidget(DBGrid2, 3);
    InstallListKeys(DBGrid2, nullptr);  // Enter takes nothing there
    QWidget::setTabOrder(DBGrid2, bt_ok);
    QWidget::setTabOrder(bt_ok, bt_cancel);

    ConnectAction(this, SpeedButton1, &QToolButton::clicked,
                  [this] { lookupInto(EditClient, forms::TFrmFindClient); });
    ConnectAction(this, BtAll, &QPushButton::clicked, [this] { BtAllClick(); });
    // Typing forgets the code a lookup chose.
    for (QLineEdit* e : {EditClient, EditGoods})
        connect(e, &QLineEdit::textEdited, e, [e] { e->setToolTip(QString()); });
    // Esc closes the picker wherever the keyboard is: a box, a list or a button.
    SetFormKeysFromEveryControl(true);
}

// The lines are closed and cut off from their master while both still exist. This class's members
// are destroyed before those of its base, and the link should not outlast either end.
TFrmSelectOutOrdermrp::~TFrmSelectOutOrdermrp() {
    AdoqFindDlt->close();
    AdoqFindDlt->setMasterSource(nullptr);
}

// Closes the dependent lines before the orders they follow, so that the master goes away with no
// detail open on it.
void TFrmSelectOutOrdermrp::closeLists() {
    AdoqFindDlt->close();
    TMrpPickerBase::closeLists();
}

// The orders are opened before the lines, because the lines take their BillNo from the current
// order. For the client and the goods both the text and the tool tip are passed on; the tool tip
// holds the code when a lookup filled the box.
void TFrmSelectOutOrdermrp::bt_findClick() {
    MrpOrderFilter f;
    f.from = Date1->date();
    f.to = Date2->date();
    f.client = EditClient->text();
    f.clientHint = EditClient->toolTip();
    f.goods = EditGoods->text();
    f.goodsHint = EditGoods->toolTip();
    openList(MrpOrderListStatement(f));
    AdoqFindDlt->setSql(MrpOrderLinesSql());
    AdoqFindDlt->open();
    DBGrid1->setFocus();
}

// Ticks the lines loaded now, which are those of the current order. With no open list or no lines
// it does nothing.
void TFrmSelectOutOrdermrp::BtAllClick() {
    if (!AdoqFindDlt->active() || AdoqFindDlt->isEmpty()) return;
    TickAllRecords(*AdoqFindDlt, QStringLiteral("isSelect"), true);
}

TFrmSelectProjmrp::TFrmSelectProjmrp(QWidget* parent)
    : TMrpPickerBase(QStringLiteral("FrmSelectProjmrp"), QStringLiteral(" 选择生产计划成品"),
                     QStringLiteral("计划开始日期:"), QStringLiteral("计划结束日期:"), parent) {
    EditDepartment = NamedEdit(Panel1, QStringLiteral("EditDepartment"));
    EditDepartment->setMaximumWidth(100);
    SpeedButton1 = LookupButton(Panel1, QStringLiteral("SpeedButton1"));
    filters_->addWidget(NamedLabel(Panel1, QStringLiteral("Label3"), QStringLiteral("部门:")));
    filters_->addWidget(EditDepartment);
    filters_->addWidget(SpeedButton1);
    filters_->addWidget(NamedLabel(Panel1, QStringLiteral("Label4"), QStringLiteral("商品：")));
    filters_->addWidget(EditGoods);
    filters_->addWidget(SpeedButton2);
    filters_->addWidget(bt_find);
    filters_->addStretch();
    filters_->addWidget(bt_ok);
    filters_->addWidget(bt_cancel);

    // The ticks stay in the dialog's copy of the rows.
    ADOqFind->declareFieldType(QStringLiteral("IsSelect"), db::FieldType::Boolean);
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->SetDataSource(listSource_.get());
    for (const auto& [field, title, width] :
         {std::tuple{"IsSelect", "选择", 40}, std::tuple{"BillNo", "单号", 100},
          std::tuple{"OriginalNo", "自编号", 80}, std::tuple{"Dates", "日 期", 85},
          std::tuple{"Name", "成品名称", 150}, std::tuple{"Quantity", "数量", 70},
          std::tuple{"Department", "部门", 90}}) {
        TZdColumn* c =
            DBGridEh1->AddColumn(QString::fromLatin1(field), QString::fromUtf8(title), width);
        // The tick is the one column the user may change here; the row data of the plan stays as
        // it was read.
        c->SetReadOnly(QLatin1String(field) != QLatin1String("IsSelect"));
    }
    installListKeys(DBGridEh1);
    static_cast<QVBoxLayout*>(layout())->addWidget(DBGridEh1, 1);

    ConnectAction(this, SpeedButton1, &QToolButton::clicked,
                  [this] { lookupInto(EditDepartment, forms::TFrmFindDepartment, true); });
    connect(EditGoods, &QLineEdit::textEdited, EditGoods,
            [this] { EditGoods->setToolTip(QString()); });
    // Esc closes the picker from its dates, boxes and list, not from a button.
    WireFormKeysOfEdits();
    WireFormKeys({DBGridEh1});
    resize(760, 480);
}

TFrmSelectProjmrp::~TFrmSelectProjmrp() = default;

// This picker needs a single query, since each plan row already carries its product and quantity.
// The department is passed as text alone, while the product also brings the code that a lookup
// left in the tool tip.
void TFrmSelectProjmrp::bt_findClick() {
    PickerFilter f;
    f.from = Date1->date();
    f.to = Date2->date();
    f.department = EditDepartment->text();
    f.product = EditGoods->text();
    f.productHint = EditGoods->toolTip();
    openList(MrpPlanLineStatement(f));
    DBGridEh1->setFocus();
}

// ====================================================================== the window

TFrmMRPAlert::TFrmMRPAlert(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmMRPAlert"));
    setWindowTitle(QStringLiteral("物料需求计划"));
    // ModuleCode is the key under which writeLog looks up the module's name and N7Click checks the
    // export right, so the object name is more than a label.
    ModuleCode = objectName();

    // ---- the work tables
    calcu_ = workTable("MrpGsCalcu");
    // The order of these fields is the order of the values in appendDemand: the tick, the five
    // goods columns, Ndate, yQty, zQty, cQty and the three goods properties. A field added in the
    // middle shifts the rest unless appendDemand changes with it.
    calcu_->fieldDefs().add(QStringLiteral("IsSelect"), db::FieldType::Boolean);
    goodsFields(*calcu_);
    addFields(*calcu_, {{"Ndate", db::FieldType::String},
                        {"yQty", db::FieldType::Float},
                        {"zQty", db::FieldType::Float},
                        {"cQty", db::FieldType::Float},
                        {"OrdInDay", db::FieldType::Integer},
                        {"GoodsProp", db::FieldType::String},
                        {"MinQuantity", db::FieldType::Float}});
    rpt_ = workTable("MrpGsRpt");
    goodsFields(*rpt_);
    // showResult fills these columns by position: sQty comes second, right after mQty, and Wastage
    // stands between OrdInDay and Ndate.
    addFields(*rpt_, {{"mQty", db::FieldType::Float},
                      {"sQty", db::FieldType::Float},
                      {"aQty", db::FieldType::Float},
                      {"kQty", db::FieldType::Float},
                      {"cQty", db::FieldType::Float},
                      {"jQty", db::FieldType::Float},
                      {"OrdInDay", db::FieldType::Integer},
                      {"Wastage", db::FieldType::Float},
                      {"Ndate", db::FieldType::String},
                      {"GoodsProp", db::FieldType::String}});
    // Builds the purchase and the production table alike, apart from the name of the eighth field:
    // cQty for purchase, sQty for production. As the positions agree, showResult can fill both
    // with one loop; code that reads by name has to be told which name applies.
    const auto suggestionTable = [](const char* name, const char* quantity) {
        auto t = workTable(name);
        t->fieldDefs().add(QStringLiteral("Isselect"), db::FieldType::Boolean);
        goodsFields(*t);
        addFields(*t, {{"jQty", db::FieldType::Float},
                       {quantity, db::FieldType::Float},
                       {"Price", db::FieldType::Float},
                       {"Sums", db::FieldType::Float},
                       {"CDate", db::FieldType::String},
                       {"NDate", db::FieldType::String}});
        return t;
    };
    inorder_ = suggestionTable("MrpInorder", "cQty");
    prod_ = suggestionTable("MrpGsProd", "sQty");
    for (zdlib::TZdMemTable* t : {calcu_.get(), rpt_.get(), inorder_.get(), prod_.get()})
        db::SetDataSetOwner(*t, this);
    // These plain pointers are shorthand for the tables owned by the unique_ptr members and stay
    // valid as long as the window; nothing may delete them.
    MrpGsCalcu = calcu_.get();
    MrpGsRpt = rpt_.get();
    MrpInorder = inorder_.get();
    MrpGsProd = prod_.get();
    calcuSource_ = std::make_unique<db::DataSource>(MrpGsCalcu);
    rptSource_ = std::make_unique<db::DataSource>(MrpGsRpt);
    inorderSource_ = std::make_unique<db::DataSource>(MrpInorder);
    prodSource_ = std::make_unique<db::DataSource>(MrpGsProd);

    // ---- controls
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* head = new QHBoxLayout(Panel1);
    head->setContentsMargins(8, 4, 8, 4);
    LbCap = NamedLabel(Panel1, QStringLiteral("LbCap"), QString());
    head->addWidget(LbCap);
    head->addStretch();
    outer->addWidget(Panel1);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1, 1);

    const auto button = [this](const char* name, const char* caption) {
        return NamedButton(QString::fromLatin1(name), QString::fromUtf8(caption), this);
    };
    const auto grid = [this](const char* name, db::DataSource* source) {
        auto* g = new TDBGridEh(this);
        g->setObjectName(QString::fromLatin1(name));
        // The grids make no columns of their own. InitForm builds them from the stored layout of
        // each work table, so a grid whose layout was not applied has no columns planned here.
        g->DefaultColumns = false;
        g->SetFooterRowCount(1);
        g->SetDataSource(source);
        g->SetSumListActive(true);
        return g;
    };
    const auto tab = [this](const char* name, const char* caption) {
        auto* w = new QWidget(PageControl1);
        w->setObjectName(QString::fromLatin1(name));
        PageControl1->addTab(w, QString::fromUtf8(caption));
        return w;
    };

    // Alt+1 to Alt+5 switch the tabs; the buttons of the tab shown take their Alt keys.
    TabSheet1 = tab("TabSheet1", "生产预测");
    BtSelect = button("BtSelect", "选单");
    BtCalFormula = button("BtCalFormula", "计算公式");
    BtCalcu = button("BtCalcu", "计算");
    BtBg = button("BtBg", "表格列");
    BtPrint1 = button("BtPrint1", "打印");
    DBGridEh1 = grid("DBGridEh1", calcuSource_.get());
    buildTab(TabSheet1, {BtSelect, BtCalFormula, BtCalcu, BtBg, BtPrint1}, DBGridEh1);

    TabSheet2 = tab("TabSheet2", "毛需求树");
    TV1 = new QTreeWidget(this);
    TV1->setObjectName(QStringLiteral("TV1"));
    TV1->setHeaderHidden(true);
    buildTab(TabSheet2, {}, TV1);

    TabSheet3 = tab("TabSheet3", "MRP报告");
    BtBg3 = button("BtBg3", "表格列");
    BtPrint2 = button("BtPrint2", "打印");
    DBGridEh2 = grid("DBGridEh2", rptSource_.get());
    buildTab(TabSheet3, {BtBg3, BtPrint2}, DBGridEh2);

    TabSheet4 = tab("TabSheet4", "采购建议");
    Btall = button("Btall", "全选");
    BtNo = button("BtNo", "全清");
    BtOrderIn = button("BtOrderIn", "下达进货订单");
    BtImportPrice = button("BtImportPrice", "导入单价");
    BtBg4 = button("BtBg4", "表格列");
    BtPrint3 = button("BtPrint3", "打印");
    DBGridEh3 = grid("DBGridEh3", inorderSource_.get());
    buildTab(TabSheet4, {Btall, BtNo, BtOrderIn, BtImportPrice, BtBg4, BtPrint3}, DBGridEh3);

    TabSheet5 = tab("TabSheet5", "生产建议");
    BtAll1 = button("BtAll1", "全选");
    BtNone1 = button("BtNone1", "全清");
    BtProdTask = button("BtProdTask", "下达生产任务单");
    BtBg5 = button("BtBg5", "表格列");
    BtPrint = button("BtPrint", "打印");
    DBGridEh4 = grid("DBGridEh4", prodSource_.get());
    buildTab(TabSheet5, {BtAll1, BtNone1, BtProdTask, BtBg5, BtPrint}, DBGridEh4);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    const auto item = [this](const char* name, const char* caption) {
        QAction* a = PopupMenu2->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QAction* n1 = item("N1", "打印报表");
    QAction* n4 = item("N4", "打印预览");
    QAction* n7 = item("N7", "导出Excel");
    ConnectAction(this, n1, &QAction::triggered, [this] { N1Click(); });
    ConnectAction(this, n4, &QAction::triggered, [this] { N4Click(); });
    ConnectAction(this, n7, &QAction::triggered, [this] { N7Click(); });

    const auto on = [this](QPushButton* b, void (TFrmMRPAlert::*handler)()) {
        ConnectAction(this, b, &QPushButton::clicked, [this, handler] { (this->*handler)(); });
    };
    on(BtSelect, &TFrmMRPAlert::BtSelectClick);
    on(BtCalcu, &TFrmMRPAlert::BtCalcuClick);
    on(BtCalFormula, &TFrmMRPAlert::BtCalFormulaClick);
    on(Btall, &TFrmMRPAlert::BtallClick);
    on(BtNo, &TFrmMRPAlert::BtNoClick);
    on(BtAll1, &TFrmMRPAlert::BtAll1Click);
    on(BtNone1, &TFrmMRPAlert::BtNone1Click);
    on(BtImportPrice, &TFrmMRPAlert::BtImportPriceClick);
    // These two handlers return the form they opened, so they do not fit the void signature that
    // the helper above takes and are connected by hand.
    ConnectAction(this, BtOrderIn, &QPushButton::clicked, [this] { BtOrderInClick(); });
    ConnectAction(this, BtProdTask, &QPushButton::clicked, [this] { BtProdTaskClick(); });
    for (const auto& [b, table] : {std::pair{BtBg, "MrpGsCalcu"}, std::pair{BtBg3, "MrpGsRpt"},
                                   std::pair{BtBg4, "MrpInorder"}, std::pair{BtBg5, "MrpGsProd"}}) {
        const QString code = QString::fromLatin1(table);
        ConnectAction(this, b, &QPushButton::clicked, [this, code] { EditLayout(code); });
    }
    // The print menu opens where the button is released, under it when
    // pressed from the keyboard.
    for (const auto& [b, g] : {std::pair{BtPrint1, DBGridEh1}, std::pair{BtPrint2, DBGridEh2},
                               std::pair{BtPrint3, DBGridEh3}, std::pair{BtPrint, DBGridEh4}}) {
        // Named copies, because a lambda cannot capture structured bindings before C++20. They
        // also fix the grid and button of this turn of the loop for the later click.
        TDBGridEh* target = g;
        QPushButton* button = b;
        ConnectAction(this, b, &QPushButton::clicked,
                      [this, target, button] { PrintMenu(target, button); });
    }
    treeTimer_ = new QTimer(this);
    // One shot with no delay: the timer fires when control is back in the event loop, and fillTree
    // starts it again while nodes remain. Painting and input get their turn between two steps.
    treeTimer_->setSingleShot(true);
    treeTimer_->setInterval(0);
    ConnectAction(this, treeTimer_, &QTimer::timeout, [this] { fillTree(); });
    resize(1000, 600);
}

// The grids are child widgets, deleted by the QWidget base only after this class's tables and data
// sources are gone. The callbacks are removed first so that no sum list calls back into a window
// that is being taken apart.
TFrmMRPAlert::~TFrmMRPAlert() {
    for (TDBGridEh* g : {DBGridEh1, DBGridEh2, DBGridEh3, DBGridEh4}) {
        g->SumList()->OnAggregate = nullptr;
    }
}

// Puts a row of buttons, kept to the left by the stretch, above a body that takes the remaining
// height. An empty list leaves the row out, as on the tree's tab.
void TFrmMRPAlert::buildTab(QWidget* tab, const QList<QPushButton*>& buttons, QWidget* body) {
    auto* v = new QVBoxLayout(tab);
    v->setContentsMargins(2, 2, 2, 2);
    if (!buttons.isEmpty()) {
        auto* bar = new QHBoxLayout;
        for (QPushButton* b : buttons) {
            // The buttons were created with the window as parent; they move to the tab page so
            // that they are shown and hidden with it.
            b->setParent(tab);
            bar->addWidget(b);
        }
        bar->addStretch();
        v->addLayout(bar);
    }
    body->setParent(tab);
    v->addWidget(body, 1);
}

// ---------------------------------------------------------------- set-up

void TFrmMRPAlert::InitForm() {
    TFrmBaseD::InitForm();
    paintPanel(Panel1);
    for (TDBGridEh* g : {DBGridEh1, DBGridEh2, DBGridEh3, DBGridEh4}) g->SetFixedColor(kSand);
    ModuleCode = objectName();
    writeLog(QStringLiteral("进入"));
    buildColumns(DBGridEh1, QStringLiteral("MrpGsCalcu"), true);
    buildColumns(DBGridEh2, QStringLiteral("MrpGsRpt"), true);
    buildColumns(DBGridEh3, QStringLiteral("MrpInorder"), true);
    buildColumns(DBGridEh4, QStringLiteral("MrpGsProd"), true);
    // Copies the stored rules into the session, where Rules() takes them from for each
    // calculation. The dialog of BtCalFormulaClick is the other place here that writes them.
    const MrpRules r = ReadMrpRules(DMData().ADOConnection1());
    Rt().IsStkQty = r.IsStkQty;
    Rt().IsMinQty = r.IsMinQty;
    Rt().IsInOrderQty = r.IsInOrderQty;
    Rt().IsWasteQty = r.IsWasteQty;
}

void TFrmMRPAlert::showEvent(QShowEvent* event) {
    TFrmBaseD::showEvent(event);  // runs InitForm
    LbCap->setText(QString());    // the form's subtitle: none
}

bool TFrmMRPAlert::FormClose() {
    writeLog(QStringLiteral("退出"));
    return true;
}

// Pairs one entry record with one exit record through logged_. A second entry is skipped, and so
// is an exit without an entry. The flag changes before the write, so an entry that fails to be
// written is not tried again and the exit is still attempted.
void TFrmMRPAlert::writeLog(const QString& type) {
    if (!HasDMData()) return;
    if (type == QStringLiteral("进入")) {
        if (logged_) return;
        logged_ = true;
    } else {
        if (!logged_) return;
        logged_ = false;
    }
    db::Connection& conn = DMData().ADOConnection1();
    const QString now = DateTimeText(QDateTime::currentDateTime());
    if (type != QStringLiteral("进入")) {
        // Closing never depends on the database.
        QString module = windowTitle();
        // Looking up the module's name may fail when the connection is gone; the failure is then
        // logged and the window title stands in for the name. On entry, below, the same lookup has
        // no such catch and its exception reaches the caller.
        try {
            if (const QString name = ReadModuleName(conn, ModuleCode); !name.isEmpty())
                module = name;
        } catch (const std::exception& e) {
            db::LogFailure(e);
        }
        WriteExitLog(conn, Rt().UseName, module, now);
        return;
    }
    QString module = ReadModuleName(conn, ModuleCode);
    if (module.isEmpty()) module = windowTitle();
    WriteSystemLog(conn, Rt().UseName, module, now, type);
}

// Maps a work table to its grid; any other name gives the grid of MrpGsProd. The names must match
// those given to the layout buttons in the constructor.
TDBGridEh* TFrmMRPAlert::gridOf(const QString& table) const {
    if (table == QLatin1String("MrpGsCalcu")) return DBGridEh1;
    if (table == QLatin1String("MrpGsRpt")) return DBGridEh2;
    if (table == QLatin1String("MrpInorder")) return DBGridEh3;
    return DBGridEh4;
}

void TFrmMRPAlert::buildColumns(TDBGridEh* grid, const QString& table, bool footers) {
    // The layout is applied column by column, and the callback adds a sum to each column named in
    // this list, ignoring case because the names come from the stored layout. Without footers the
    // callback changes nothing.
    const QStringList sums = footerColumns(table);
    // Every column of the four grids takes what the user types.
    ApplyColumnLayout(grid, DMData().ADOConnection1(), table, Rt().UseCode,
                      [&](TZdColumn* column, const LayoutColumn&) {
                          if (footers && sums.contains(column->FieldName(), Qt::CaseInsensitive))
                              grid->SetFooterSum(column);
                      });
    // A layout may leave no columns at all, and then there is no first column to carry the label
    // of the totals.
    if (footers && grid->Columns()->Count() > 0)
        grid->SetFooterText(grid->Columns()->GetColumn(0), QStringLiteral("合计:"));
    grid->UpdateFooters();
}

void TFrmMRPAlert::EditLayout(const QString& table) {
    // Closed either way, the tab's columns are built again, without footers.
    EditColumnLayout(table, Rt().UseCode, this);
    LayoutTable = table;
    buildColumns(gridOf(table), table, false);
}

// A snapshot of the session's rules for one calculation. It is no fresher than Rt(), which
// InitForm and the rules dialog fill.
MrpRules TFrmMRPAlert::Rules() const {
    MrpRules r;
    r.IsStkQty = Rt().IsStkQty;
    r.IsMinQty = Rt().IsMinQty;
    r.IsInOrderQty = Rt().IsInOrderQty;
    r.IsWasteQty = Rt().IsWasteQty;
    return r;
}

// ---------------------------------------------------------------- 选单

void TFrmMRPAlert::appendDemand(db::DataSet& row, bool fromOrder, const QDate& due) {
    // Turns one picked line into a demand row. An order line of 50 gives yQty 50, zQty 0 and cQty
    // 50; a plan line of 50 with BeQuantity 20 gives 50, 20 and 50, so cQty starts at the full
    // quantity in both cases. The product's name is in GoodsName for orders and in Name for plans.
    const double quantity = DocFieldNumber(row, "Quantity");
    // The values follow the field order of MrpGsCalcu. The leading false is the tick: a new row
    // starts unticked, and BtCalcuClick wants at least one ticked row.
    MrpGsCalcu->appendRecord(
        {false, DocFieldText(row, "GoodsId"), DocFieldText(row, fromOrder ? "GoodsName" : "Name"),
         DocFieldText(row, "Model"), DocFieldText(row, "Standard"), DocFieldText(row, "Unit"),
         DateText(due), quantity, fromOrder ? 0.0 : DocFieldNumber(row, "BeQuantity"), quantity,
         int(DocFieldNumber(row, "OrdInDay")), DocFieldText(row, "GoodsProp"),
         DocFieldNumber(row, "MinQuantity")});
}

void TFrmMRPAlert::BtSelectClick() {
    TFrmOutMRPCond cond(this);
    // The dialog flag makes the form a window of its own although it has a parent; as a plain
    // child it would be drawn inside this window. The other dialogs of this window are opened the
    // same way.
    cond.setWindowFlags(cond.windowFlags() | Qt::Dialog);
    if (ui::ExecModal(&cond) != QDialog::Accepted) return;
    // Cancelling the first dialog keeps the rows of the last choice. Once a kind is accepted the
    // table starts empty, so cancelling the picker after that leaves no rows.
    MrpGsCalcu->close();
    MrpGsCalcu->open();  // empty: only the lines added now are shown
    if (cond.SourceClass == forms::TFrmOrderOut) {
        TFrmSelectOutOrdermrp picker(this);
        picker.setWindowFlags(picker.windowFlags() | Qt::Dialog);
        if (ui::ExecModal(&picker) != QDialog::Accepted) return;
        db::SqlQuery& lines = *picker.AdoqFindDlt;
        if (!lines.active() || !picker.ADOqFind->active() || picker.ADOqFind->isEmpty()) return;
        // The lines belong to the current order, so one delivery date, read once, serves them all.
        // Plan rows, in the other branch, each bring their own date.
        const QDate due = dateOf(*picker.ADOqFind, "GiveDate");
        // Keeps the grid from following each appended row. The guard ends with this block, so the
        // move to the first row and the footers below happen with the grid connected again.
        db::ControlsOff off(*MrpGsCalcu);
        for (lines.first(); !lines.eof(); lines.next()) appendDemand(lines, true, due);
    } else {
        TFrmSelectProjmrp picker(this);
        picker.setWindowFlags(picker.windowFlags() | Qt::Dialog);
        if (ui::ExecModal(&picker) != QDialog::Accepted) return;
        db::SqlQuery& list = *picker.ADOqFind;
        if (!list.active()) return;
        db::ControlsOff off(*MrpGsCalcu);
        for (list.first(); !list.eof(); list.next())
            appendDemand(list, false, dateOf(list, "Dates"));
    }
    MrpGsCalcu->first();
    DBGridEh1->UpdateFooters();
}

void TFrmMRPAlert::BtCalFormulaClick() {
    TFrmMRPCalcRule dialog(this);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::Dialog);
    // The result is not needed: BuildCondition has itself stored the new rules and copied them to
    // the session. The shown results stay as they are until the next calculation.
    ui::ExecModal(&dialog);
}

// ---------------------------------------------------------------- 计算

QList<MrpDemand> TFrmMRPAlert::demandLines() {
    QList<MrpDemand> out;
    if (!MrpGsCalcu->active()) return out;
    ForEachRecord(*MrpGsCalcu, [&] {
        MrpDemand d;
        d.IsSelect = MrpGsCalcu->fieldByName(QStringLiteral("IsSelect")).asBoolean();
        d.Goods = goodsOf(*MrpGsCalcu);
        d.Ndate = dateOf(*MrpGsCalcu, "Ndate");
        d.yQty = DocFieldNumber(*MrpGsCalcu, "yQty");
        d.zQty = DocFieldNumber(*MrpGsCalcu, "zQty");
        d.cQty = DocFieldNumber(*MrpGsCalcu, "cQty");
        out << d;
    });
    return out;
}

void TFrmMRPAlert::BtCalcuClick() {
    const QList<MrpDemand> demand = demandLines();
    bool ticked = false;
    for (const MrpDemand& d : demand) ticked = ticked || d.IsSelect;
    if (!ticked) {
        ShowInfo(QStringLiteral("请先选择下要计算的成品!"), this);
        return;
    }
    // The bills of materials, goods and stock as they stand now.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Declared outside the try block because its error is shown after it, once the normal cursor
    // is back.
    MrpResult r;
    try {
        // A refused calculation leaves the shown tree (still filling) with the
        // bills of materials it was read from.
        auto engine = std::make_unique<MrpEngine>(DMData().ADOConnection1(), Rt().QuantDeci);
        // Timers run while the database is waited for, so a step of fillTree can fall within this
        // call. It then still works with the old engine_, which is why the new engine stays local
        // until it has succeeded.
        r = engine->Calculate(demand, Rules());
        if (r.Error.isEmpty()) {
            // The engine is stored before showResult, since that starts the timer whose steps ask
            // engine_ for the components.
            engine_ = std::move(engine);
            result_ = std::move(r);
            showResult();
        }
    } catch (...) {
        // Override cursors form a stack in Qt, so each set needs one restore on every way out;
        // otherwise the wait cursor would stay after an exception.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (!r.Error.isEmpty()) {
        ShowInfo(r.Error, this);
        return;
    }
    PageControl1->setCurrentWidget(TabSheet2);
}

void TFrmMRPAlert::showResult() {
    // The tree: the demanded products, the whole of their components below
    // them, expanded. It is filled in steps, so that a large tree keeps the
    // window answering.
    treeQueue_.clear();
    // Clearing the tree deletes its items. The queue holds plain pointers to them and was
    // therefore emptied first, or the next timer step would use deleted items.
    TV1->clear();
    for (const MrpTreeNode& n : result_.Roots) {
        auto* root = new QTreeWidgetItem(TV1, {n.Caption});
        // Each item carries what fillTree needs to expand it later: the goods code, and in the
        // next role the quantity for which the components are asked.
        root->setData(0, Qt::UserRole, n.GoodsId);
        root->setData(0, Qt::UserRole + 1, n.Quantity);
        // Nodes without components never enter the queue, so the steps of fillTree are spent on
        // items that have something to add.
        if (n.HasChildren) treeQueue_.push_back(root);
    }
    if (!treeQueue_.empty()) treeTimer_->start();

    // The report and the suggestions: only the rows built now.
    for (zdlib::TZdMemTable* t : {MrpGsRpt, MrpInorder, MrpGsProd}) {
        t->close();
        t->open();
    }
    {
        db::ControlsOff off(*MrpGsRpt);
        // One row for each line of the report, the values in the field order of MrpGsRpt.
        for (const MrpReportRow& row : result_.Report)
            MrpGsRpt->appendRecord({row.Goods.GoodsId, row.Goods.GoodsName, row.Goods.Model,
                                    row.Goods.Standard, row.Goods.Unit, row.mQty, row.sQty,
                                    row.aQty, row.kQty, row.cQty, row.jQty, row.Goods.OrdInDay,
                                    row.Wastage, DateText(row.Ndate), row.Goods.GoodsProp});
        MrpGsRpt->first();
    }
    // Both lists go through the same loop, since the two tables have the same fields in the same
    // places; s.Quantity lands in cQty of one and sQty of the other. The rows are taken by pointer
    // so that the lists are not copied.
    for (const auto& [table, rows] :
         {std::pair{MrpInorder, &result_.Purchase}, std::pair{MrpGsProd, &result_.Production}}) {
        zdlib::TZdMemTable* t = table;
        db::ControlsOff off(*t);
        for (const MrpSuggestion& s : *rows)
            t->appendRecord({s.Isselect, s.Goods.GoodsId, s.Goods.GoodsName, s.Goods.Model,
                             s.Goods.Standard, s.Goods.Unit, s.jQty, s.Quantity, s.Price, s.Sums,
                             DateText(s.CDate), DateText(s.NDate)});
        t->first();
    }
    // The totals are counted once, after the tables are filled and the guards above have ended.
    for (TDBGridEh* g : {DBGridEh2, DBGridEh3, DBGridEh4}) g->UpdateFooters();
}

// Expands waiting nodes from the front of the queue and adds their children at the back, so the
// tree grows level by level. The limit counts expanded nodes, not created ones: 1000 nodes with
// components take three steps of 400, 400 and 200.
void TFrmMRPAlert::fillTree() {
    // Without an engine there is nobody to ask for components, so the waiting items are dropped
    // instead of being tried again.
    if (!engine_) {
        treeQueue_.clear();
        return;
    }
    for (int done = 0; done < kTreeNodesPerStep && !treeQueue_.empty(); ++done) {
        QTreeWidgetItem* item = treeQueue_.front();
        treeQueue_.pop_front();
        QList<QTreeWidgetItem*> children;
        // The last argument tells the engine whether the item is one of the demanded products at
        // the top of the tree, which have no parent item.
        for (const MrpTreeNode& n :
             engine_->Children(item->data(0, Qt::UserRole).toString(),
                               item->data(0, Qt::UserRole + 1).toDouble(), !item->parent())) {
            auto* child = new QTreeWidgetItem({n.Caption});
            child->setData(0, Qt::UserRole, n.GoodsId);
            child->setData(0, Qt::UserRole + 1, n.Quantity);
            children << child;
            if (n.HasChildren) treeQueue_.push_back(child);
        }
        // The children are attached in one call and belong to the item from then on. Those queued
        // above are expanded only in a later turn, when they are already part of the tree.
        item->addChildren(children);
        // Expanding comes after the children are attached and works because the item is already in
        // the tree; Qt ignores it for an item that no tree holds.
        item->setExpanded(true);
    }
    if (!treeQueue_.empty()) treeTimer_->start();
}

// ---------------------------------------------------------------- suggestions

void TFrmMRPAlert::tickAll(zdlib::TZdMemTable* table, bool on) {
    if (!table->active()) return;  // before the first calculation
    TickAllRecords(*table, QStringLiteral("Isselect"), on);
}

// Reads a suggestion table back into a list. The rows come from the table and not from result_, so
// ticks, quantities and prices changed in the grid count. The caller names the quantity column:
// cQty for purchase, sQty for production.
QList<MrpSuggestion> TFrmMRPAlert::suggestions(zdlib::TZdMemTable* table, const char* quantity) {
    QList<MrpSuggestion> out;
    if (!table->active()) return out;
    ForEachRecord(*table, [&] {
        MrpSuggestion s;
        s.Isselect = table->fieldByName(QStringLiteral("Isselect")).asBoolean();
        s.Goods = goodsOf(*table);
        s.jQty = DocFieldNumber(*table, "jQty");
        s.Quantity = DocFieldNumber(*table, quantity);
        s.Price = DocFieldNumber(*table, "Price");
        s.Sums = DocFieldNumber(*table, "Sums");
        s.CDate = dateOf(*table, "CDate");
        s.NDate = dateOf(*table, "NDate");
        out << s;
    });
    return out;
}

void TFrmMRPAlert::BtImportPriceClick() {
    TFrmMRPInOrderPrice dialog(this);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::Dialog);
    if (ui::ExecModal(&dialog) != QDialog::Accepted || dialog.PriceType == 0) return;
    QList<MrpSuggestion> rows = suggestions(MrpInorder, "cQty");
    if (rows.isEmpty()) return;
    // Sets the prices in the list only; the loop below carries them over to the table.
    ImportMrpPrices(DMData().ADOConnection1(), rows, MrpPriceType(dialog.PriceType));
    // Prices are matched to records by position, not by goods code. The list came from the same
    // walk over the same table, so the third entry belongs to the third record, and nothing may
    // sort or filter the table in between.
    int i = 0;
    ForEachRecord(*MrpInorder, [&] {
        // Stops writing when the list has run out, so records beyond it keep their price.
        if (i >= rows.size()) return;
        MrpInorder->edit();
        MrpInorder->fieldByName(QStringLiteral("Price")).setValue(rows[i++].Price);
        MrpInorder->post();
    });
    DBGridEh3->UpdateFooters();
}

TFrmBaseD* TFrmMRPAlert::BtOrderInClick() {
    // The right asked for is that of the document to be created, not of this window: whoever may
    // not add purchase orders gets none from here either.
    if (!CheckRight(QStringLiteral("FrmOrderIn"), QStringLiteral("RAdd"), true)) return nullptr;
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    const QList<MrpSuggestion> rows = suggestions(MrpInorder, "cQty");
    // The document has one date, taken from the current row of the suggestions rather than from
    // each line. With no rows it stays invalid, and the form keeps the date it set itself.
    const QDate due =
        MrpInorder->active() && !MrpInorder->isEmpty() ? dateOf(*MrpInorder, "NDate") : QDate();
    auto* order = dynamic_cast<trade::TOrderBillForm*>(main->ShowMDIChild(forms::TFrmOrderIn));
    // The cast gives null when no form was opened or it is of another class, and null is returned.
    // When BeginAdd refuses, the form is still returned, but no date or line is put into it.
    if (!order || !order->BeginAdd()) return order;
    if (due.isValid()) order->DateGive->setDate(due);
    for (const MrpDocumentLine& l :
         MrpConversionLines(DMData().ADOConnection1(), rows, Rt().QuantDeci, Rt().PriceDeci))
        order->AppendLine({{QStringLiteral("GoodsId"), l.GoodsId},
                           {QStringLiteral("GoodsName"), l.GoodsName},
                           {QStringLiteral("Unit"), l.Unit},
                           {QStringLiteral("Standard"), l.Standard},
                           {QStringLiteral("Model"), l.Model},
                           {QStringLiteral("Unit1"), l.Unit1},
                           {QStringLiteral("QtyRate"), l.QtyRate},
                           {QStringLiteral("Factory"), l.Factory},
                           {QStringLiteral("QtyUnit"), 0},
                           {QStringLiteral("Quantity"), l.Quantity},
                           {QStringLiteral("Price"), l.Price},
                           {QStringLiteral("TaxRate"), 0},
                           {QStringLiteral("Rebate"), 0},
                           {QStringLiteral("Remarks"), QString()}});
    return order;
}

TFrmBaseD* TFrmMRPAlert::BtProdTaskClick() {
    if (!CheckRight(QStringLiteral("FrmBillProdTask"), QStringLiteral("RAdd"), true))
        return nullptr;
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    const QList<MrpSuggestion> rows = suggestions(MrpGsProd, "sQty");
    const QDate due =
        MrpGsProd->active() && !MrpGsProd->isEmpty() ? dateOf(*MrpGsProd, "NDate") : QDate();
    auto* task = dynamic_cast<TFrmBillProdTask*>(main->ShowMDIChild(forms::TFrmBillProdTask));
    if (!task) return nullptr;
    // Starts the new document through the form's own button. A click returns nothing, so the edit
    // state is checked afterwards; unless the form is now adding, it is returned untouched, which
    // keeps the lines out of a document it may be showing.
    task->BtAdd->click();
    if (task->EditState != TMDIBase::Add) return task;
    if (due.isValid()) task->EndDate->setDate(due);
    for (const MrpDocumentLine& l :
         MrpConversionLines(DMData().ADOConnection1(), rows, Rt().QuantDeci, Rt().PriceDeci))
        task->AppendLine(l.GoodsId, l.Quantity, l.Price);
    return task;
}

// ---------------------------------------------------------------- printing

void TFrmMRPAlert::PrintMenu(TDBGridEh* grid, QWidget* button) {
    // The menu is shared by the four print buttons, and popup returns before an item is chosen.
    // The grid is remembered here so that the menu's handlers know which one is meant.
    printGrid_ = grid;
    PopupMenu2->popup(button ? ButtonMenuPoint(button) : QCursor::pos());
}

namespace {

// The business date, as a time stamp of that day (no clock time is added).
QString mrpPrintTime() {
    // Falls back to the computer's date when no business date is set. The time is midnight in
    // either case: a business date of 5 March is stamped 5 March 00:00.
    const QDate day = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    return DateTimeText(QDateTime(day, QTime(0, 0)));
}

}  // namespace

// Builds a new report for one grid, owned by the caller. Both Print and Preview use it, so the two
// show the same title, margins and lines.
std::unique_ptr<TRMFormReport> TFrmMRPAlert::GridReport(TDBGridEh* grid) {
    auto report = std::make_unique<TRMFormReport>(grid);
    report->Owner = this;
    report->ZoomToPageWidth = true;
    report->Page.SetMargins(25, 25, 29, 25);  // the query printouts' margins
    report->Title = QStringLiteral("物料需求计划");
    report::FontSpec bold;
    bold.family = QStringLiteral("楷体_GB2312");
    bold.size = 12;
    bold.bold = true;
    // Starts as a copy of the bold font to share its family, then changes size and weight.
    report::FontSpec plain = bold;
    plain.size = 11;
    plain.bold = false;
    using report::HAlign;
    // The header has four lines: the report title and three empty ones that keep their place.
    report->PageHeader << TRMFormReport::TextLine{Rt().ReportTitle, bold, HAlign::Center}
                       << TRMFormReport::TextLine{QString(), plain, HAlign::Center}
                       << TRMFormReport::TextLine{QString(), plain, HAlign::Left}
                       << TRMFormReport::TextLine{QString(), plain, HAlign::Left};
    report->PageFooter << TRMFormReport::TextLine{
        QStringLiteral("操作员:") + Rt().UseName + QStringLiteral("  打印时间:") + mrpPrintTime(),
        plain, HAlign::Right};
    return report;
}

void TFrmMRPAlert::N1Click() {
    // The report is a temporary that is destroyed when this statement ends, so it serves a single
    // printout. Before a print button was used there is no grid and nothing happens.
    if (printGrid_) GridReport(printGrid_)->Print(this);
}

void TFrmMRPAlert::N4Click() {
    if (printGrid_) GridReport(printGrid_)->Preview(this);
}

// Exports the remembered grid if the user holds this module's Rprint right. Returns the path of
// the written file, or an empty string when there is no grid, the right is missing or the exporter
// reports that it did not export.
QString TFrmMRPAlert::N7Click() {
    if (!printGrid_) return {};
    if (!CheckRight(ModuleCode, QStringLiteral("Rprint"), true)) return {};
    uZdExcelExport::TZdExcelExport exporter;
    if (!exporter.ExportGrid(QString(), QString(), printGrid_)) return {};
    return exporter.LastPath();
}

}  // namespace erp::production
