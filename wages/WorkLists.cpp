/*
 * Sets up the piece-work code lists (goods, trades, processes), the price list, and their edit,
 * lookup and condition dialogs, largely by configuring shared bases. The config functions describe
 * the edits, TWageDataEdit builds them, and a list's CreateEdit supplies the dialog for its own
 * table. The price dialog draws on the code tables: a lookup button fills code and name together,
 * while leaving a code edit fetches the name alone. Once a price row uses a code, the code's list
 * refuses to modify it. Searching prices runs from the condition dialog's WhereText through
 * OpenPrices to the list query.
 */
#include "wages/WorkLists.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/EditHooks.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "wages/core/WageStatements.h"
#include "wages/core/Wages.h"
#include "zdlib/DBGridEh.h"

namespace erp::wages {

namespace {

// Field and object names are plain ASCII, but the labels hold Chinese text, which fromLatin1 would
// garble; hence fromUtf8 for the label alone. readOnly is not listed in the braces and so stays
// false.
WageEditField workField(const char* field, const char* label, const char* name,
                        bool number = false) {
    return {QString::fromLatin1(field), QString::fromUtf8(label), QString::fromLatin1(name),
            number};
}

// A code list's edit dialog: its table and caption, the code column, what a
// code names in the messages of an empty or repeated code (none: refused
// without a message), and the code, name and remark edits.
WageEditConfig workCodeConfig(const char* table, const char* caption, const char* codeField,
                              const char* what, std::initializer_list<WageEditField> fields) {
    WageEditConfig c;
    c.table = QString::fromLatin1(table);
    c.caption = QString::fromUtf8(caption);
    c.codeField = QString::fromLatin1(codeField);
    // With 工种 the two texts become "工种必须填写！" and "该工种已重复！请重新录入". A null pointer skips the block,
    // which leaves both texts empty and so selects the silent refusal.
    if (what) {
        c.emptyMessage = QString::fromUtf8(what) + QStringLiteral("必须填写！");
        c.duplicateMessage =
            QStringLiteral("该") + QString::fromUtf8(what) + QStringLiteral("已重复！请重新录入");
    }
    // A taken code is therefore also caught when the user leaves the name or remark edit.
    c.codeCheckOnEveryEdit = true;
    c.fields = fields;
    return c;
}

// Goods pass no noun for the messages, so an empty or repeated goods code is refused silently,
// unlike a trade or process code.
WageEditConfig workGoodsConfig() {
    return workCodeConfig(
        "WorkGoods", "计件产品", "GoodsId", nullptr,
        {workField("GoodsId", "产品编码:", "EditCode"),
         workField("GoodsName", "产品名称:", "DBEdit2"), workField("Remarks", "备注:", "DBEdit1")});
}

WageEditConfig workSortConfig() {
    return workCodeConfig(
        "WorkSort", "计件工种", "Id", "工种",
        {workField("Id", "工种编码:", "EditCode"), workField("Name", "工种名称:", "DBEdit2"),
         workField("Remarks", "备注:", "DBEdit1")});
}

WageEditConfig workProcConfig() {
    return workCodeConfig(
        "WorkProc", "计件工序", "ProcId", "工序",
        {workField("ProcId", "工序编码:", "EditProc"),
         workField("ProcName", "工序名称:", "EditName"), workField("Remarks", "备注:", "DBEdit3")});
}

// No codeField is set: a price row is identified by its Id, not by a typed code, so the base has
// no code to check and the dialog's own ValidateData does the checking. Price alone is flagged as
// a number and gets the four decimals.
WageEditConfig workPriceConfig() {
    WageEditConfig c;
    c.table = QStringLiteral("WorkPrice");
    c.caption = QStringLiteral("计件工价");
    c.group = QStringLiteral("计件信息");
    c.fields = {workField("GoodsId", "计件产品:", "EditGoods"),
                workField("GoodsName", "产品名称:", "DBEdit1"),
                workField("ProcId", "计件工序:", "EditProc"),
                workField("ProcName", "工序名称:", "DBEdit2"),
                workField("SortId", "计件工种:", "EditSort"),
                workField("SortName", "工种名称:", "DBEdit3"),
                workField("Price", "单件工价:", "EditPrice", true)};
    return c;
}

}  // namespace

// ---- edit dialogs

TFrmWorkGoodsDataEdit::TFrmWorkGoodsDataEdit(QWidget* parent)
    : TWageDataEdit(workGoodsConfig(), parent) {
    setObjectName(QStringLiteral("FrmWorkGoodsDataEdit"));
}

TFrmWorkSortDataEdit::TFrmWorkSortDataEdit(QWidget* parent)
    : TWageDataEdit(workSortConfig(), parent) {
    setObjectName(QStringLiteral("FrmWorkSortDataEdit"));
}

TFrmWorkProcDataEdit::TFrmWorkProcDataEdit(QWidget* parent)
    : TWageDataEdit(workProcConfig(), parent) {
    setObjectName(QStringLiteral("FrmWorkProcDataEdit"));
}

// ---- code lists

TWorkCodeList::TWorkCodeList(const QString& moduleId, const QString& caption, const QString& table,
                             const QString& keyField, const QString& identity,
                             QList<Column> columns, const QString& priceColumn, QWidget* parent)
    : TWageList(moduleId, caption, table, keyField, identity, std::move(columns), parent),
      priceColumn_(priceColumn) {
    // The base list's "查找(&F)" stays; it looks for nothing here. So does its
    // box "新增时编码自动增加", which no piece-work dialog reads.
    ChkAdd->show();
}

// The second argument is order_ where a list has set one, otherwise KeyField. The process list
// passes Id although its key is ProcId. It sets order_ in its constructor body, so the statement
// is complete only after construction.
QString TWorkCodeList::ListSql() const {
    return WageListSql(table_, order_.isEmpty() ? KeyField : order_);
}

// Modifying needs the Redit right and a current row; without rows the key is empty and the click
// does nothing. The check for prices comes before the dialog opens, so the user does not type
// changes that would then be refused.
void TWorkCodeList::BtEditClick() {
    RequireRight(QStringLiteral("Redit"));
    const QString code = CurrentKey();
    if (code.isEmpty()) return;
    // WorkPrice holds the code itself, so changing it here would leave price rows pointing at a
    // code that no longer exists. The column may be named differently there: trade 05 has Id = 05
    // in WorkSort but is looked for as SortId = 05 in WorkPrice.
    if (WageRowHas(DMData().ADOConnection1(), QStringLiteral("WorkPrice"), priceColumn_, code)) {
        ShowInfo(QStringLiteral("已经录入工价数据,不能修改!"), this);
        return;
    }
    OpenEdit(2);
}

TFrmWorkGoodsData::TFrmWorkGoodsData(QWidget* parent)
    : TWorkCodeList(QStringLiteral("FrmWorkGoodsData"), QStringLiteral("计件产品"),
                    QStringLiteral("WorkGoods"), QStringLiteral("GoodsId"), QString(),
                    {{QStringLiteral("GoodsId"), QStringLiteral("产品编码"), 100},
                     {QStringLiteral("GoodsName"), QStringLiteral("产品名称"), 200},
                     {QStringLiteral("Remarks"), QStringLiteral("备注"), 200}},
                    QStringLiteral("GoodsId"), parent) {
    RefKind = master::MasterKind::WorkGoods;
    ReportFile = QStringLiteral("WorkGoods.rmf");
}

std::unique_ptr<TFrmBaseDataEdit> TFrmWorkGoodsData::CreateEdit() {
    return std::make_unique<TFrmWorkGoodsDataEdit>(this);
}

TFrmWorkSortData::TFrmWorkSortData(QWidget* parent)
    : TWorkCodeList(QStringLiteral("FrmWorkSortData"), QStringLiteral("计件工种"),
                    QStringLiteral("WorkSort"), QStringLiteral("Id"), QString(),
                    {{QStringLiteral("Id"), QStringLiteral("工种编码"), 100},
                     {QStringLiteral("Name"), QStringLiteral("工种名称"), 200},
                     {QStringLiteral("Remarks"), QStringLiteral("备注"), 200}},
                    QStringLiteral("SortId"), parent) {
    RefKind = master::MasterKind::WorkSort;
    BtPrint->hide();
}

std::unique_ptr<TFrmBaseDataEdit> TFrmWorkSortData::CreateEdit() {
    return std::make_unique<TFrmWorkSortDataEdit>(this);
}

TFrmWorkProcData::TFrmWorkProcData(QWidget* parent)
    : TWorkCodeList(QStringLiteral("FrmWorkProcData"), QStringLiteral("计件工序"),
                    QStringLiteral("WorkProc"), QStringLiteral("ProcId"), QStringLiteral("Id"),
                    {{QStringLiteral("ProcId"), QStringLiteral("工序编码"), 100},
                     {QStringLiteral("ProcName"), QStringLiteral("工序名称"), 200},
                     {QStringLiteral("Remarks"), QStringLiteral("备注"), 200}},
                    QStringLiteral("ProcId"), parent) {
    RefKind = master::MasterKind::WorkProc;
    // In this table the code (ProcId) and the identity (Id) are separate columns. Rows are ordered
    // by Id, while locating a row and checking for prices go by the code.
    order_ = QStringLiteral("Id");
    BtPrint->hide();
}

std::unique_ptr<TFrmBaseDataEdit> TFrmWorkProcData::CreateEdit() {
    return std::make_unique<TFrmWorkProcDataEdit>(this);
}

// ---- lookups

TFrmFindWorkCode::TFrmFindWorkCode(const QString& table, QWidget* parent)
    : master::TFrmFindTable(table, QString(), parent), select_(WorkCodeLookupSql(table)) {
    // Both modes search columns called Id and Name, whichever table is behind the lookup: the
    // statement from WorkCodeLookupSql must deliver those names even for WorkGoods, whose own
    // columns are GoodsId and GoodsName. The grids of the derived lookups rely on the same names.
    Modes = {master::FindMode{QStringLiteral("按编码查找"),
                              QStringLiteral("按编码查找"),
                              {{QStringLiteral("Id"), true}},
                              QStringLiteral("Id")},
             master::FindMode{QStringLiteral("按名称查找"),
                              QStringLiteral("按名称查找"),
                              {{QStringLiteral("Name"), false}},
                              QStringLiteral("Name")}};
    // Every change of the search box reads the list again.
    FilterLoaded = false;
}

TFrmFindWorkGoods::TFrmFindWorkGoods(QWidget* parent)
    : TFrmFindWorkCode(QStringLiteral("WorkGoods"), parent) {
    setObjectName(QStringLiteral("FrmFindWorkGoods"));
    setWindowTitle(QStringLiteral("选择计件产品"));
    DBGrid1->AddColumn(QStringLiteral("Id"), QStringLiteral("编码"), 100, true);
    DBGrid1->AddColumn(QStringLiteral("Name"), QStringLiteral("名称"), 180, true);
    DBGrid1->AddColumn(QStringLiteral("Remarks"), QStringLiteral("备注"), 140, true);
    // The module id is that of the goods list, so adding from the lookup is tied to the same
    // module as adding there.
    AddRightModule = QStringLiteral("FrmWorkGoodsData");
    // The lookup arrives as a parameter, so nothing is captured. The dialog is a local and is
    // destroyed when ExecAddDialog returns.
    OpenAddDialog = [](master::TFrmFindMaster& self) {
        TFrmWorkGoodsDataEdit dlg(&self);
        self.ExecAddDialog(dlg);
    };
}

TFrmFindWorkSort::TFrmFindWorkSort(QWidget* parent)
    : TFrmFindWorkCode(QStringLiteral("WorkSort"), parent) {
    setObjectName(QStringLiteral("FrmFindWorkSort"));
    setWindowTitle(QStringLiteral("选择计件工种"));
    DBGrid1->AddColumn(QStringLiteral("Id"), QStringLiteral("编码"), 100, true);
    DBGrid1->AddColumn(QStringLiteral("Name"), QStringLiteral("名称"), 180, true);
    // Trades have no OpenAddDialog here, so the button would have nothing to open; the process
    // lookup hides it for the same reason.
    BtAdd->hide();
}

TFrmFindWorkProc::TFrmFindWorkProc(QWidget* parent)
    : TFrmFindWorkCode(QStringLiteral("WorkProc"), parent) {
    setObjectName(QStringLiteral("FrmFindWorkProc"));
    setWindowTitle(QStringLiteral("选择计件工序"));
    DBGrid1->AddColumn(QStringLiteral("Id"), QStringLiteral("工序编码"), 100, true);
    DBGrid1->AddColumn(QStringLiteral("Name"), QStringLiteral("工序名称"), 180, true);
    BtAdd->hide();
}

// Hands the typed text to the lookup as its starting selection and reads code and name back after
// it closes. The modal result is not consulted: callers decide by whether the returned code is
// empty.
WorkChoice PickWorkCode(TFrmFindWorkCode& lookup, const QString& text) {
    lookup.SelectedId = text;
    ui::ExecModal(&lookup);
    return {lookup.SelectedId, lookup.SelectedName};
}

// ---- piece price dialog

TFrmWorkPriceEdit::TFrmWorkPriceEdit(QWidget* parent) : TWageDataEdit(workPriceConfig(), parent) {
    setObjectName(QStringLiteral("FrmWorkPriceEdit"));
    ChkCopy = new QCheckBox(QStringLiteral("新增时是否复制上一记录信息"), group_);
    ChkCopy->setObjectName(QStringLiteral("ChkCopy"));
    form_->addRow(QString(), ChkCopy);
    // Builds the click action for one code and name pair; `make` supplies the matching lookup. The
    // field names are string literals, so keeping bare pointers to them in the lambda is fine for
    // as long as the button exists. Each click makes a fresh lookup and destroys it when the
    // action ends.
    const auto pick = [this](const char* codeField, const char* nameField, auto make) {
        return [this, codeField, nameField, make] {
            auto lookup = make(this);
            const WorkChoice c =
                PickWorkCode(*lookup, Edit(QString::fromLatin1(codeField))->text());
            // Code and name are written together or not at all, so an empty result keeps what the
            // edits showed.
            if (!c.code.isEmpty()) {
                Edit(QString::fromLatin1(codeField))->setText(c.code);
                Edit(QString::fromLatin1(nameField))->setText(c.name);
            }
            // With the focus back on the code edit, moving on from it runs the leave handler,
            // which reads the name for the final code again.
            Edit(QString::fromLatin1(codeField))->setFocus();
        };
    };
    SpeedButton3 = AddLookup(QStringLiteral("GoodsId"), QStringLiteral("SpeedButton3"),
                             pick("GoodsId", "GoodsName", [](QWidget* p) {
                                 return std::make_unique<TFrmFindWorkGoods>(p);
                             }));
    SpeedButton1 = AddLookup(QStringLiteral("ProcId"), QStringLiteral("SpeedButton1"),
                             pick("ProcId", "ProcName", [](QWidget* p) {
                                 return std::make_unique<TFrmFindWorkProc>(p);
                             }));
    SpeedButton2 = AddLookup(QStringLiteral("SortId"), QStringLiteral("SpeedButton2"),
                             pick("SortId", "SortName", [](QWidget* p) {
                                 return std::make_unique<TFrmFindWorkSort>(p);
                             }));
    // Leaving a code edit, changed or not, shows the code's name.
    master::OnLeave(Edit(QStringLiteral("GoodsId")), [this] { EditGoodsExit(); });
    master::OnLeave(Edit(QStringLiteral("ProcId")), [this] { EditProcExit(); });
    master::OnLeave(Edit(QStringLiteral("SortId")), [this] { EditSortExit(); });
}

// The base goes first because it sets up the showing; focusing afterwards makes the goods edit win
// over whatever the base focused.
void TFrmWorkPriceEdit::FormShow() {
    TWageDataEdit::FormShow();
    Edit(QStringLiteral("GoodsId"))->setFocus();
}

void TFrmWorkPriceEdit::EditGoodsExit() {
    showCodeName("GoodsId", "GoodsName", "WorkGoods");
}

void TFrmWorkPriceEdit::EditProcExit() {
    showCodeName("ProcId", "ProcName", "WorkProc");
}

void TFrmWorkPriceEdit::EditSortExit() {
    showCodeName("SortId", "SortName", "WorkSort");
}

// Looks the typed code up in its table and shows the name found. For example, leaving the process
// edit with 12 asks WorkProc for 12 and writes the answer to ProcName. Without a result the name
// edit keeps its text, so a name is never blanked merely because the lookup returned nothing.
void TFrmWorkPriceEdit::showCodeName(const char* codeField, const char* nameField,
                                     const char* table) {
    const std::optional<QString> name =
        WorkCodeName(DMData().ADOConnection1(), QString::fromLatin1(table),
                     Edit(QString::fromLatin1(codeField))->text());
    if (name) Edit(QString::fromLatin1(nameField))->setText(*name);
}

// Stands in for the base's check without calling it. Goods and process are required; the trade may
// stay empty and is not mentioned to the user. The first failing check shows its message and stops
// the save.
bool TFrmWorkPriceEdit::ValidateData() {
    if (Edit(QStringLiteral("GoodsId"))->text().isEmpty() ||
        Edit(QStringLiteral("ProcId"))->text().isEmpty()) {
        ui::ShowMessage(QStringLiteral("提示"), QStringLiteral("产品/工序必须填写！"), this);
        return false;
    }
    // The price is trimmed first, so one of only spaces counts as missing. Just its presence is
    // tested: 0 passes.
    if (Edit(QStringLiteral("Price"))->text().trimmed().isEmpty()) {
        ui::ShowMessage(QStringLiteral("提示"), QStringLiteral("单价必须填写！"), this);
        return false;
    }
    return true;
}

bool TFrmWorkPriceEdit::SaveData() {
    if (!TWageDataEdit::SaveData()) return false;
    // Read only after the base has saved, when the row has its Id. A failed save returns earlier
    // and leaves LastId on the row saved before it, so copying still starts from a stored row.
    LastId = EditDataSet()->fieldByName(QStringLiteral("Id")).asInteger();
    return true;
}

// Runs for the row appended after a save. The base must go first: it loads the empty row into the
// edits, and called later it would wipe the copied values. Copying needs the ticked box and a
// positive LastId.
void TFrmWorkPriceEdit::PrepareNewRow() {
    TWageDataEdit::PrepareNewRow();
    if (ChkCopy->isChecked() && LastId > 0) {
        // The copy is read from the database by id, not from the edits, which are already empty
        // here. If the row has since been deleted, next() is false and the new row stays blank.
        QSqlQuery q = SelectWorkPrice(DMData().ADOConnection1(), LastId);
        if (q.next()) {
            // The values are read by position, so this order must match columns 0 to 5 of
            // SelectWorkPrice, with the price as column 6. Changing the statement's column list
            // means changing this array too.
            const char* fields[] = {"GoodsId",  "GoodsName", "ProcId",
                                    "ProcName", "SortId",    "SortName"};
            for (int i = 0; i < 6; ++i)
                Edit(QString::fromLatin1(fields[i]))->setText(q.value(i).toString());
            // Gives the price the four decimals of the edit: 1.5 becomes 1.5000. QString::number
            // writes a point whatever the locale, and a null price turns into 0.0000.
            Edit(QStringLiteral("Price"))->setText(QString::number(q.value(6).toDouble(), 'f', 4));
        }
    }
    Edit(QStringLiteral("GoodsId"))->setFocus();
}

// ---- piece price condition

TFrmWorkPriceCond::TFrmWorkPriceCond(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmWorkPriceCond"));
    // The lookups are named by form id here, whereas the price dialog constructs its own; these
    // ids are among those RegisterWagesForms registers.
    EditSort = AddLookupEdit(QStringLiteral("EditSort"), QStringLiteral("工  种："),
                             QStringLiteral("SpeedButton2"), forms::TFrmFindWorkSort, true);
    EditProc = AddLookupEdit(QStringLiteral("EditProc"), QStringLiteral("工  序："),
                             QStringLiteral("SpeedButton1"), forms::TFrmFindWorkProc, true);
    EditGoods = AddLookupEdit(QStringLiteral("EditGoods"), QStringLiteral("计件产品："),
                              QStringLiteral("SpeedButton3"), forms::TFrmFindWorkGoods, true);
}

void TFrmWorkPriceCond::BuildCondition() {
    // Starting from an empty condition keeps the filters of an earlier call from piling up.
    WhereText = QueryCondition();
    const struct {
        QLineEdit* edit;
        const char* column;
    } filters[] = {{EditSort, "SortId"}, {EditProc, "ProcId"}, {EditGoods, "GoodsId"}};
    for (const auto& f : filters) {
        const QString text = f.edit->text();  // as typed
        // An empty edit adds no restriction, so three empty edits select all prices. Process 02
        // with goods A1 and no trade gives ProcId = 02 and GoodsId = A1, both of which must hold.
        if (!text.isEmpty())
            WhereText &= QueryCondition::equals(QString::fromLatin1(f.column), text);
    }
}

// ---- piece price list

TFrmWorkPrice::TFrmWorkPrice(QWidget* parent)
    : TWageList(QStringLiteral("FrmWorkPrice"), QStringLiteral("计件工价"),
                QStringLiteral("WorkPrice"), QStringLiteral("Id"), QStringLiteral("Id"),
                {{QStringLiteral("GoodsId"), QStringLiteral("计件产品"), 90},
                 {QStringLiteral("GoodsName"), QStringLiteral("产品名称"), 140},
                 {QStringLiteral("ProcId"), QStringLiteral("工序"), 80},
                 {QStringLiteral("ProcName"), QStringLiteral("工序名称"), 120},
                 {QStringLiteral("SortId"), QStringLiteral("工种"), 80},
                 {QStringLiteral("SortName"), QStringLiteral("工种名称"), 120},
                 {QStringLiteral("Price"), QStringLiteral("单件工价"), 90}},
                parent) {
    ReportFile = QStringLiteral("WorkPrice.rmf");
    BtPrint->hide();
    ChkAdd->show();  // the base list's box, which the price dialog does not read
}

std::unique_ptr<TFrmBaseDataEdit> TFrmWorkPrice::CreateEdit() {
    return std::make_unique<TFrmWorkPriceEdit>(this);
}

// The statement and its values have to come from the same condition, since the values fill the
// statement's parameter marks in order. The connection's dialect decides how the statement is
// written.
void TFrmWorkPrice::OpenPrices(const QueryCondition& condition) {
    OpenList(WorkPricesSql(DMData().ADOConnection1().dialect(), condition), condition.values());
}

// Needs the RBrow right. Closing the dialog without accepting leaves the list as it was; otherwise
// the condition is used while the dialog that owns it is still in scope.
void TFrmWorkPrice::BtFindClick() {
    RequireRight(QStringLiteral("RBrow"));
    TFrmWorkPriceCond dlg(this);
    if (ui::ExecModal(&dlg) != QDialog::Accepted) return;
    OpenPrices(dlg.WhereText);
}

}  // namespace erp::wages
