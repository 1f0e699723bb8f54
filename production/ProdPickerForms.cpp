/*
 * Modal pickers that list documents of a date range and hand the chosen one to the caller.
 * TDateRangePicker builds the filter bar, the list query and the key handling; TProdPickerBase
 * adds the filters, buttons and, where its Spec asks for them, a second grid of tickable lines
 * that follows the list. The subclasses supply a Spec and copy the current record into their
 * output members in take(). InitForm sets the dates and runs the first query; each search runs
 * openList again. Confirming clears the outputs, fills them and accepts; cancelling clears them,
 * closes the queries and rejects.
 */
#include "production/ProdPickerForms.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "production/ProdFormParts.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::production {

namespace {

// Backgrounds that tell the pickers apart: blue for tasks, planned products and material issues,
// sand for plans and acceptances.
const QColor kPickerBlue(220, 232, 251);
const QColor kPickerSand(255, 242, 222);

}  // namespace

// ---------------------------------------------------------------- the date range

TDateRangePicker::TDateRangePicker(const QString& objectName, const QString& fromCaption,
                                   const QString& toCaption, QWidget* parent)
    : TFrmBaseD(parent) {
    // StartPicker builds its style sheet selector from this name, so the name has to be set before
    // it runs.
    setObjectName(objectName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Kept as a member because TProdPickerBase appends its own filters and buttons to the same
    // row.
    filters_ = new QHBoxLayout(Panel1);
    filters_->setContentsMargins(8, 6, 8, 6);
    const auto dateEdit = [this](const char* name) {
        auto* d = new ui::TDatePicker(Panel1);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Sends the key presses of both date boxes through eventFilter, which turns Enter into a
        // move to the next control.
        d->installEventFilter(this);
        return d;
    };
    Date1 = dateEdit("Date1");
    Date2 = dateEdit("Date2");
    filters_->addWidget(NamedLabel(Panel1, QStringLiteral("Label1"), fromCaption));
    filters_->addWidget(Date1);
    filters_->addWidget(NamedLabel(Panel1, QStringLiteral("Label2"), toCaption));
    filters_->addWidget(Date2);
    outer->addWidget(Panel1);
    // DMData() is touched only where a data module exists; otherwise the query starts with a null
    // connection.
    list_ = std::make_unique<db::SqlQuery>(HasDMData() ? &DMData().ADOConnection1() : nullptr);
    list_->name = QStringLiteral("ADOqFind");
    ADOqFind = list_.get();
    // One source serves two users: the list grid shows it, and the line query of TProdPickerBase
    // takes it as its master.
    listSource_ = std::make_unique<db::DataSource>(ADOqFind);
}

TDateRangePicker::~TDateRangePicker() = default;

TDBGridEh* TDateRangePicker::NewListGrid() {
    auto* grid = new TDBGridEh(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    // Whole rows are marked, also while the focus is elsewhere, and cells open no editor: the list
    // is there to choose from.
    grid->SetOptions((grid->Options() | dgRowSelect | dgAlwaysShowSelection) &
                     ~(dgEditing | dgAlwaysShowEditor));
    grid->SetReadOnly(true);
    grid->SetDataSource(listSource_.get());
    return grid;
}

// The selectors name this window and Panel1, so the colour does not spread to the edits and grids
// inside. The range runs from the first of the month to today: opened on the 15th, it covers the
// 1st to the 15th.
void TDateRangePicker::StartPicker(const QColor& colour, const QString& caption) {
    setStyleSheet(QStringLiteral("#%1, QFrame#Panel1 { background-color: %2; }")
                      .arg(objectName(), colour.name()));
    setWindowTitle(caption);
    // The program's own date goes before the computer's clock, which only stands in while SysDate
    // is invalid.
    const QDate today = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    Date1->setDate(QDate(today.year(), today.month(), 1));
    Date2->setDate(today);
}

void TDateRangePicker::InstallListKeys(TZdCustomDBGrid* grid, std::function<void()> choose) {
    // Without dgTabs the Tab key leaves the grid instead of walking through its cells, which the
    // tab order set for the line grid relies on.
    grid->SetOptions(grid->Options() & ~dgTabs);
    // Without a choice Enter opens no cell editor either.
    if (!choose)
        grid->OnKeyPress = [](QObject*, QChar& key) {
            if (key == QLatin1Char('\r')) key = QChar();
        };
    // `choose` is moved into this handler, so the test for an empty one has to come before.
    // Setting the key to 0 marks it as used up, and the grid does nothing more with it.
    grid->OnKeyDown = [this, choose = std::move(choose)](QObject*, int& key,
                                                         Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            if (choose) runAction(choose);
        } else if (key == Qt::Key_Escape) {
            key = 0;
            closeForm();
        }
    };
}

// Runs a code lookup for `edit`. With `codeAsText` the box holds the code itself, which is also
// passed in as the starting selection. Otherwise the box shows the name and the code goes into its
// tool tip, from where Filter reads it. An empty code after the dialog leaves the box as it was.
void TDateRangePicker::lookupInto(QLineEdit* edit, const QString& formClass, bool codeAsText) {
    // The unique_ptr owns the lookup, so it is freed on each of the returns below; a form of
    // another type is dropped without being shown.
    std::unique_ptr<TFrmBaseD> form(CreateForm(formClass));
    auto* lookup = dynamic_cast<TFrmFindCode*>(form.get());
    if (!lookup) return;
    if (codeAsText) lookup->SelectedId = edit->text();
    ui::ExecModal(lookup);
    const QString code = lookup->SelectedId.trimmed();
    if (code.isEmpty()) return;
    if (codeAsText) {
        edit->setText(code);
        return;
    }
    edit->setText(lookup->SelectedName.trimmed());
    edit->setToolTip(code);
}

// Returning true swallows the Enter after the focus has moved, so neither the date box nor the
// window acts on it as well.
bool TDateRangePicker::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Date1 || watched == Date2) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the production pickers

TProdPickerBase::TProdPickerBase(Spec spec, QWidget* parent)
    : TDateRangePicker(spec.objectName, spec.dateFromCaption, spec.dateToCaption, parent),
      spec_(std::move(spec)) {
    // The base was built from `spec` before spec_ took it over by move; from here on only spec_
    // may be read.
    setWindowTitle(spec_.caption);
    // The cast holds because the base constructor installs a QVBoxLayout; another outer layout
    // there would break it.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    QHBoxLayout* bar = filters_;
    EditDepartment = NamedEdit(Panel1, QStringLiteral("EditDepartment"));
    EditDepartment->setMaximumWidth(90);
    SpeedButton3 = LookupButton(Panel1, QStringLiteral("SpeedButton3"));
    bar->addWidget(NamedLabel(Panel1, QStringLiteral("Label3"), QStringLiteral("部门:")));
    bar->addWidget(EditDepartment);
    bar->addWidget(SpeedButton3);
    // Pickers without a product box get no EditProcGoods, which is why Filter and GoodsLookup test
    // for it.
    if (spec_.product) {
        EditProcGoods = NamedEdit(Panel1, QStringLiteral("EditProcGoods"));
        EditProcGoods->setMaximumWidth(110);
        SpeedButton1 = LookupButton(Panel1, QStringLiteral("SpeedButton1"));
        bar->addWidget(NamedLabel(Panel1, QStringLiteral("Label4"), QStringLiteral("成品编码:")));
        bar->addWidget(EditProcGoods);
        bar->addWidget(SpeedButton1);
        ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { GoodsLookup(); });
    }
    bt_find = NamedButton(QStringLiteral("bt_find"), QStringLiteral("查询"), Panel1);
    bar->addWidget(bt_find);
    bar->addStretch();
    if (spec_.lines) {
        BtAll = NamedButton(QStringLiteral("BtAll"), QStringLiteral("全选"), Panel1);
        BtNotAll = NamedButton(QStringLiteral("BtNotAll"), QStringLiteral("全清"), Panel1);
        bar->addWidget(BtAll);
        bar->addWidget(BtNotAll);
        ConnectAction(this, BtAll, &QPushButton::clicked, [this] { BtAllClick(); });
        ConnectAction(this, BtNotAll, &QPushButton::clicked, [this] { BtNotAllClick(); });
    }
    bt_ok = NamedButton(QStringLiteral("bt_ok"), QStringLiteral("确定"), Panel1);
    bt_cancel = NamedButton(QStringLiteral("bt_cancel"), QStringLiteral("取消"), Panel1);
    bar->addWidget(bt_ok);
    bar->addWidget(bt_cancel);

    ADOqFind->setReadOnly(true);
    DBGrid1 = NewListGrid();
    for (const PickerColumn& c : spec_.listColumns) DBGrid1->AddColumn(c.field, c.title, c.width);
    outer->addWidget(DBGrid1, 2);

    // Master and detail: the line query hangs on the list's source through BillNo, so the second
    // grid shows the lines of the record the list stands on. Pickers without lines have no
    // AdoqFindDlt and no DBGrid2, hence the tests for them in the methods below.
    if (spec_.lines) {
        lines_ = std::make_unique<db::SqlQuery>(ADOqFind->connection());
        lines_->name = QStringLiteral("AdoqFindDlt");
        AdoqFindDlt = lines_.get();
        // The tick column is declared Boolean before the query opens, so that TickAllRecords can
        // set it as a Boolean whatever type the query delivers.
        AdoqFindDlt->declareFieldType(QStringLiteral("IsSelect"), db::FieldType::Boolean);
        AdoqFindDlt->setMasterSource(listSource_.get());
        AdoqFindDlt->setMasterFields(QStringLiteral("BillNo"));
        linesSource_ = std::make_unique<db::DataSource>(AdoqFindDlt);
        DBGrid2 = new TDBGrid(this);
        DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
        DBGrid2->SetDataSource(linesSource_.get());
        // The first of lineColumns has to be the tick column IsSelect. It gets the fixed width 40
        // in place of its own, such as the default 85, and is the only one added with a false last
        // argument.
        bool first = true;
        for (const PickerColumn& c : spec_.lineColumns) {
            DBGrid2->AddColumn(c.field, c.title, first ? 40 : c.width, !first);
            first = false;
        }
        outer->addWidget(DBGrid2, 3);
        // Enter takes nothing there; Tab goes from the lines to "确定".
        InstallListKeys(DBGrid2, nullptr);
        QWidget::setTabOrder(DBGrid2, bt_ok);
        QWidget::setTabOrder(bt_ok, bt_cancel);
    }

    // The argument is negated because bt_okClick(true) refuses an empty list outright. With
    // dblClickClosesEmpty set it receives false, and okClosesEmpty decides as it does for the
    // button. Enter in the list works the same way through enterClosesEmpty.
    DBGrid1->OnDblClick = [this](QObject*) {
        runAction([this] { bt_okClick(!spec_.dblClickClosesEmpty); });
    };
    InstallListKeys(DBGrid1, [this] { bt_okClick(!spec_.enterClosesEmpty); });
    ConnectAction(this, bt_find, &QPushButton::clicked, [this] { bt_findClick(); });
    ConnectAction(this, bt_ok, &QPushButton::clicked, [this] { bt_okClick(); });
    ConnectAction(this, bt_cancel, &QPushButton::clicked, [this] { bt_cancelClick(); });
    ConnectAction(this, SpeedButton3, &QToolButton::clicked, [this] { DeptLookup(); });
    // Esc closes the picker wherever the keyboard is: a box, a list or a button.
    SetFormKeysFromEveryControl(true);
    resize(860, 520);
}

// The line query is closed and taken off the list's source while both still exist, so it no longer
// follows the list during destruction. The list and its source belong to the base and go after
// this class's members.
TProdPickerBase::~TProdPickerBase() {
    if (AdoqFindDlt) {
        AdoqFindDlt->close();
        AdoqFindDlt->setMasterSource(nullptr);
    }
}

// Opening the list belongs here and not in the constructor, because statement() and clearOutputs()
// are virtual and would not reach the subclass from there. StartPicker has to come before
// openList, which reads the dates through Filter.
void TProdPickerBase::InitForm() {
    TFrmBaseD::InitForm();
    StartPicker(spec_.colour, spec_.caption);
    DBGrid1->SetFixedColor(QColor(242, 228, 185));
    if (DBGrid2) DBGrid2->SetFixedColor(QColor(242, 228, 185));
    clearOutputs();
    openList();
    DBGrid1->setFocus();
}

// A looked-up product leaves its name in the box and its code in the tool tip, so both go into the
// filter.
PickerFilter TProdPickerBase::Filter() const {
    PickerFilter f;
    f.from = Date1->date();
    f.to = Date2->date();
    // The boxes as typed: a box of blanks names no department or product.
    f.department = EditDepartment->text();
    if (EditProcGoods) {
        f.product = EditProcGoods->text();
        f.productHint = EditProcGoods->toolTip();
    }
    return f;
}

// The lines close first, so they do not follow the list while it is closed and filled again.
// Parameters are set after the SQL that names them. The lines open last, since they take their
// BillNo from the record the list then stands on.
void TProdPickerBase::openList() {
    const ProdStatement st = statement(Filter());
    if (AdoqFindDlt) AdoqFindDlt->close();
    ADOqFind->close();
    ADOqFind->setSql(st.sql);
    for (const auto& [name, value] : st.params) ADOqFind->setParam(name, value);
    ADOqFind->open();
    if (AdoqFindDlt) {
        AdoqFindDlt->setSql(linesSql());
        AdoqFindDlt->open();
    }
}

void TProdPickerBase::bt_findClick() {
    openList();
}

// An empty or closed list ends the picker only if the call is not marked `fromGrid` and
// okClosesEmpty is set. The picker is then accepted with cleared outputs, so the caller must check
// them and not just the dialog result. The task picker behaves so for the button and for Enter;
// the two plan pickers stay open instead.
void TProdPickerBase::bt_okClick(bool fromGrid) {
    const bool empty = !ADOqFind->active() || ADOqFind->isEmpty();
    if (empty && (fromGrid || !spec_.okClosesEmpty)) return;
    // Posts a tick still being edited; otherwise the line the user ticked last could be missing
    // when the caller reads the lines.
    if (AdoqFindDlt && AdoqFindDlt->active()) AdoqFindDlt->checkBrowseMode();
    // Clearing comes before take(), so nothing of an earlier choice survives when the list is
    // empty. The queries stay open after accept(), which lets the caller go on to the ticked
    // lines.
    clearOutputs();
    if (!empty) take();
    accept();
}

// Unlike confirming, this closes both queries, the lines before the list they depend on, so no
// ticks are left to read.
void TProdPickerBase::bt_cancelClick() {
    clearOutputs();
    if (AdoqFindDlt) AdoqFindDlt->close();
    ADOqFind->close();
    reject();
}

// Reaches only the lines of the document the list stands on, because the line query is limited to
// its BillNo. Afterwards the line grid stands on its first record.
void TProdPickerBase::tickAll(bool on) {
    if (!AdoqFindDlt || !AdoqFindDlt->active() || AdoqFindDlt->isEmpty()) return;
    TickAllRecords(*AdoqFindDlt, QStringLiteral("IsSelect"), on);
}

// The box keeps the department's code as its text, which Filter passes on as typed.
void TProdPickerBase::DeptLookup() {
    lookupInto(EditDepartment, forms::TFrmFindDepartment, true);
}

// Leaves `codeAsText` at its default, unlike the department lookup.
void TProdPickerBase::GoodsLookup() {
    if (EditProcGoods) lookupInto(EditProcGoods, forms::TFrmFindGoods);
}

// Reads the record the list stands on, so take() must run before anything moves or closes
// ADOqFind.
QString TProdPickerBase::text(const char* field) const {
    return DocFieldText(*ADOqFind, field);
}

double TProdPickerBase::number(const char* field) const {
    return DocFieldNumber(*ADOqFind, field);
}

// ---------------------------------------------------------------- the four pickers

namespace {

// A column as plain literals, so that the constructors below can write their tables in short form.
// Without a width a column gets 85: in the planned-product list Name is 123 wide, while BeQuantity
// falls back to 85.
struct PickerColumnText {
    const char* field;
    const char* title;
    int width = 85;
};

// Field names are plain ASCII, but the titles are Chinese and have to be read as UTF-8.
QList<PickerColumn> pickerColumns(std::initializer_list<PickerColumnText> cols) {
    QList<PickerColumn> out;
    for (const PickerColumnText& c : cols)
        out << PickerColumn{QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width};
    return out;
}

}  // namespace

// The two flags after the date captions ask for the product box and the line grid; here both are
// present. No value is given for the double click, so the default in Spec applies to it.
TFrmSelectTaskBill::TFrmSelectTaskBill(QWidget* parent)
    : TProdPickerBase(
          {QStringLiteral(" 选择生产任务单"), QStringLiteral("FrmSelectTaskBill"), kPickerBlue,
           QStringLiteral("开始日期:"), QStringLiteral("结束日期:"), true, true,
           pickerColumns({{"Dates", "日期"},
                          {"BillNo", "单号"},
                          {"ProcGoodsId", "成品编码"},
                          {"Name", "成品名称"},
                          {"Unit", "单位"},
                          {"Model", "型号"},
                          {"Standard", "规格"},
                          {"ProdQty", "下达数"},
                          {"CheckQty", "已验收"},
                          {"EndDate", "完工日期"},
                          {"BatchNo", "批号"},
                          {"Department", "部门"},
                          {"OriginalNo", "自编号"}}),
           pickerColumns({{"IsSelect", "选定"},
                          {"GoodsId", "商品编码"},
                          {"GoodsName", "商品名称"},
                          {"Unit", "单位"},
                          {"Model", "型号"},
                          {"Standard", "规格"},
                          {"Quantity", "数量"},
                          {"BeQuantity", "领用数量"},
                          {"UsedQty", "使用数量"}}),
           /*okClosesEmpty=*/true, /*enterClosesEmpty=*/true},
          parent) {}

// Filter knows only the boxes on screen, so the caller's table is added to a copy here. The caller
// has to set CallerTable before InitForm runs the first query.
ProdStatement TFrmSelectTaskBill::statement(const PickerFilter& filter) const {
    PickerFilter f = filter;
    f.callerTable = CallerTable;
    return TaskListStatement(f);
}

// Only the task's header is copied; its ticked materials stay in AdoqFindDlt for the caller.
void TFrmSelectTaskBill::take() {
    SelectedBillNo = text("BillNo");
    Department = text("Department");
    ProcGoodsId = text("ProcGoodsId");
    ProcGoodsName = text("Name");
    BatchNo = text("BatchNo");
    ProdQty = number("ProdQty");
}

// An output added to take() has to be reset here too, or a cancelled picker would still hand out
// its old value.
void TFrmSelectTaskBill::clearOutputs() {
    TProdPickerBase::clearOutputs();
    BatchNo.clear();
    ProcGoodsId.clear();
    ProcGoodsName.clear();
    Department.clear();
    ProdQty = 0;
}

// There is a product box but no line grid, hence the empty second column list. The closing false
// is okClosesEmpty: with no plan found, confirming does nothing and the picker stays open.
TFrmSelectProjGoodsBill::TFrmSelectProjGoodsBill(QWidget* parent)
    : TProdPickerBase({QStringLiteral(" 选择计划成品"),
                       QStringLiteral("FrmSelectProjGoodsBill"),
                       kPickerBlue,
                       QStringLiteral("计划开始日期:"),
                       QStringLiteral("计划结束日期:"),
                       true,
                       false,
                       pickerColumns({{"BillNo", "单号", 85},
                                      {"OriginalNo", "自编号", 88},
                                      {"Dates", "日 期", 78},
                                      {"Name", "成品名称", 123},
                                      {"Quantity", "计划数量", 76},
                                      {"BeQuantity", "下达数量"},
                                      {"Department", "部门", 77},
                                      {"Remarks", "备注", 70}}),
                       {},
                       false},
                      parent) {}

// GoodsId and Clerk are no grid columns, so the query has to deliver them all the same. The
// quantity is the planned one, not what is left: a plan of 100 with 40 in BeQuantity gives 100.
void TFrmSelectProjGoodsBill::take() {
    SelectedBillNo = text("BillNo");
    SelectedDepartment = text("Department");
    SelectedGoodsId = text("GoodsId");
    SelectedGoodsName = text("Name");
    SelectedClerk = text("Clerk");
    SelectedQuantity = number("Quantity");
}

void TFrmSelectProjGoodsBill::clearOutputs() {
    TProdPickerBase::clearOutputs();
    SelectedGoodsId.clear();
    SelectedGoodsName.clear();
    SelectedDepartment.clear();
    SelectedClerk.clear();
    SelectedQuantity = 0;
}

// The plainest of the pickers: neither product box nor lines, and an empty list keeps it open as
// in the planned-product picker.
TFrmSelectProjBill::TFrmSelectProjBill(QWidget* parent)
    : TProdPickerBase({QStringLiteral(" 选择计划单"),
                       QStringLiteral("FrmSelectProjBill"),
                       kPickerSand,
                       QStringLiteral("计划开始日期:"),
                       QStringLiteral("计划结束日期:"),
                       false,
                       false,
                       pickerColumns({{"Dates", "日 期", 100},
                                      {"BillNo", "单号", 107},
                                      {"OriginalNo", "自编号", 124},
                                      {"Department", "部门", 114}}),
                       {},
                       false},
                      parent) {}

void TFrmSelectProjBill::take() {
    SelectedBillNo = text("BillNo");
    SelectedDepartment = text("Department");
}

void TFrmSelectProjBill::clearOutputs() {
    TProdPickerBase::clearOutputs();
    SelectedDepartment.clear();
}

// With all three flags true, an empty list closes the picker by button, Enter or double click
// alike, with cleared outputs.
TFrmSelectMatOutBill::TFrmSelectMatOutBill(QWidget* parent)
    : TProdPickerBase(
          {QStringLiteral(" 选择领料单"), QStringLiteral("FrmSelectMatOutBill"), kPickerBlue,
           QStringLiteral("开始日期:"), QStringLiteral("结束日期:"), false, true,
           pickerColumns({{"Dates", "日期"},
                          {"BillNo", "单号"},
                          {"Department", "部门"},
                          {"ProjNo", "任务单号"},
                          {"ProcGoodsName", "成品名称"},
                          {"ClerkName", "经办人"},
                          {"OriginalNo", "自编号"}}),
           pickerColumns({{"IsSelect", "选定"},
                          {"GoodsId", "商品编码"},
                          {"GoodsName", "商品名称"},
                          {"Unit", "单位"},
                          {"Model", "型号"},
                          {"Standard", "规格"},
                          {"Quantity", "数量"},
                          {"BackQty", "退料数量"},
                          {"NotQty", "剩余数量"}}),
           /*okClosesEmpty=*/true, /*enterClosesEmpty=*/true, /*dblClickClosesEmpty=*/true},
          parent) {}

// The product's name comes from ProcGoodsName here, while the task list calls that field Name. The
// ticked lines are left in AdoqFindDlt.
void TFrmSelectMatOutBill::take() {
    SelectedBillNo = text("BillNo");
    Department = text("Department");
    ProcGoodsId = text("ProcGoodsId");
    ProcGoodsName = text("ProcGoodsName");
}

void TFrmSelectMatOutBill::clearOutputs() {
    TProdPickerBase::clearOutputs();
    ProcGoodsId.clear();
    ProcGoodsName.clear();
    Department.clear();
}

// Has no line grid, since an acceptance is chosen as a whole; an empty list can be confirmed in
// each of the three ways.
TFrmSelectProdCheckBill::TFrmSelectProdCheckBill(QWidget* parent)
    : TProdPickerBase({QStringLiteral(" 选择生产验收单"),
                       QStringLiteral("FrmSelectProdCheckBill"),
                       kPickerSand,
                       QStringLiteral("开始日期:"),
                       QStringLiteral("结束日期:"),
                       false,
                       false,
                       pickerColumns({{"Dates", "日期"},
                                      {"BillNo", "单号"},
                                      {"Name", "成品名称"},
                                      {"BatchNo", "批号"},
                                      {"ProdQty", "数量"},
                                      {"Department", "部门"},
                                      {"OriginalNo", "自编号"}}),
                       {},
                       /*okClosesEmpty=*/true,
                       /*enterClosesEmpty=*/true,
                       /*dblClickClosesEmpty=*/true},
                      parent) {}

// ProcGoodsId is read from the query without being a grid column, so it must stay in the SELECT
// even though the list never shows it.
void TFrmSelectProdCheckBill::take() {
    SelectedBillNo = text("BillNo");
    ProcGoodsId = text("ProcGoodsId");
    Department = text("Department");
    ProdQty = number("ProdQty");
}

// Goes back to empty texts and a quantity of 0, which is also what the caller finds after
// confirming an empty list.
void TFrmSelectProdCheckBill::clearOutputs() {
    TProdPickerBase::clearOutputs();
    ProcGoodsId.clear();
    Department.clear();
    ProdQty = 0;
}

}  // namespace erp::production
