/*
 * Runs the lookup dialogs over the master tables: opening one restores its search mode, pre-fills
 * the search box and starts a search, and each later change of the text searches again. A lookup
 * either puts the typed text into its SQL or, with FilterLoaded, fetches the rows once and tests
 * them locally in RowPasses. Subclasses supply the select, the fixed conditions and the modes,
 * while TFrmFindMaster assembles and opens the query. Partner lookups add a category, which can
 * come from a tree click or from a lasting filter. The add button opens the table's edit dialog
 * and then reads the list again.
 */
#include "master/uFindData.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariantMap>
#include <memory>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/core/ModuleTables.h"
#include "frame/uDMData.h"
#include "master/core/FindLists.h"
#include "master/core/MasterRows.h"
#include "master/core/SortTrees.h"
#include "master/uAccountData.h"
#include "master/uClientData.h"
#include "master/uFareData.h"
#include "master/uMasterLists.h"
#include "master/uSortData.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp::master {

namespace {

// The item data role that holds a node's category code; FillCategoryTree writes it and
// CategoryNodeCode reads it, so both must use the same one.
constexpr int kFindCategoryRole = Qt::UserRole + 1;

QString findDataText(const char* utf8) {
    return QString::fromUtf8(utf8);
}

FindMode findDataMode(const char* item, const char* caption, QList<QPair<QString, bool>> match,
                      const char* order) {
    return {findDataText(item), findDataText(caption), std::move(match),
            QString::fromLatin1(order)};
}

QPair<QString, bool> beginsWith(const char* column) {
    return {QString::fromLatin1(column), true};
}
QPair<QString, bool> contains(const char* column) {
    return {QString::fromLatin1(column), false};
}

// The edit dialog of a master table, opened in add mode on its own query.
void findDataOpenAdd(TFrmFindMaster& lookup, std::unique_ptr<TFrmMasterEdit> dlg) {
    dlg->KeyColumn = QStringLiteral("Id");
    lookup.ExecAddDialog(*dlg);
}

}  // namespace

// Nodes are found by code while the rows are read, so a row is hung under its parent only if the
// parent came earlier. A row whose parent is not yet known, or is missing, goes directly under the
// root instead of being dropped.
void FillCategoryTree(QTreeWidget* tree, db::Connection& conn, const QString& sortTable) {
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("全部")});
    root->setData(0, kFindCategoryRole, QStringLiteral("00"));
    QHash<QString, QTreeWidgetItem*> nodes;
    for (const SortNode& row : ReadSortNodes(conn, SortLayout{sortTable})) {
        auto* node = new QTreeWidgetItem(nodes.value(row.parent, root), {row.name});
        node->setData(0, kFindCategoryRole, row.code);
        nodes.insert(row.code, node);
    }
    root->setExpanded(true);
}

QString CategoryNodeCode(QTreeWidget* tree) {
    QTreeWidgetItem* node = tree->currentItem();
    return node ? node->data(0, kFindCategoryRole).toString() : QString();
}

// ------------------------------------------------------------ TFrmFindMaster

TFrmFindMaster::TFrmFindMaster(QWidget* parent) : TFrmFindCode(parent) {
    // Lets F6 work while the grid has the focus; eventFilter handles it there as in the search
    // box.
    DBGrid1->installEventFilter(this);
    // Calls the virtual RowPasses, so a subclass's extra test applies to the same filter without a
    // handler of its own.
    ADOQuery1->OnFilterRecord = [this](db::DataSet& ds, bool& accept) { accept = RowPasses(ds); };
    ConnectAction(this, Edit1, &QLineEdit::textChanged, [this] { Search(); });
    ConnectAction(this, BtAdd, &QPushButton::clicked, [this] { BtAddClick(); });
}

void TFrmFindMaster::buildMenu() {
    PopupMenu1->clear();
    // Clearing the menu deletes the actions it owns, so the kept pointers must go with them before
    // new ones are added. The index i links a menu item, its entry in modeActions_ and its entry
    // in Modes.
    modeActions_.clear();
    for (int i = 0; i < Modes.size(); ++i) {
        QAction* a = PopupMenu1->addAction(Modes[i].item);
        a->setObjectName(QStringLiteral("N%1").arg(i + 1));
        ConnectAction(this, a, &QAction::triggered, [this, i] { ChooseMode(i); });
        modeActions_ << a;
    }
}

void TFrmFindMaster::InitForm() {
    TFrmFindCode::InitForm();
    buildMenu();
    int mode = 0;
    if (!ModeModule.isEmpty()) mode = StoredFindMode(DMData().ADOConnection1(), ModeModule);
    // A kept mode may not fit the present list, for example 4 where there are only four modes (0
    // to 3); the first mode is used then.
    if (mode < 0 || mode >= Modes.size()) mode = 0;
    // Set directly and not through ChooseMode, which would write the mode back to the store and,
    // in TFrmFindTable, could open the add dialog.
    SearchMode = mode;
    if (!Modes.isEmpty()) {
        TbCaption->setText(Modes[mode].caption);
        OrderColumn = Modes[mode].order;
    }
    // A query left open from an earlier showing would send a FilterLoaded lookup down Search's
    // local path; closing it makes the list load afresh.
    ADOQuery1->close();
    // The pre-fill starts the first search.
    {
        // Without the blocker a changed text would run Search through textChanged and then again
        // below. An unchanged text sends no signal at all, which is why the explicit call is
        // needed.
        const QSignalBlocker quiet(Edit1);
        Edit1->setText(TakesPreFill ? SelectedId : QString());
    }
    Search();
}

// An index outside Modes changes nothing. The mode and its order column are set before the list is
// sorted and filtered, since RowPasses reads SearchMode. Without FilterLoaded the rows already
// fetched are only sorted anew; the new columns are matched from the next search on.
void TFrmFindMaster::ChooseMode(int mode) {
    if (mode < 0 || mode >= Modes.size()) return;
    SearchMode = mode;
    OrderColumn = Modes[mode].order;
    if (ADOQuery1->active()) ADOQuery1->setSort(OrderColumn);
    TbCaption->setText(Modes[mode].caption);
    if (!ModeModule.isEmpty()) StoreFindMode(DMData().ADOConnection1(), ModeModule, mode);
    if (FilterLoaded) Refilter();
}

// Triggers the current mode's own menu action, so the key takes the same path as a click on that
// item. The bounds check covers a lookup without modes.
void TFrmFindMaster::F6Pressed() {
    if (SearchMode >= 0 && SearchMode < modeActions_.size()) modeActions_[SearchMode]->trigger();
}

QStringList TFrmFindMaster::BaseConditions(QVariantMap&) const {
    return {};
}
QStringList TFrmFindMaster::ExtraConditions(QVariantMap&) const {
    return {};
}

// The columns of a mode are alternatives: one match is enough. In the first partner mode the text
// "A1" finds rows whose Id begins with A1 or whose Name, PY, WB or WBH contains it. An empty
// result tells Search to add no condition.
QueryCondition TFrmFindMaster::MatchCondition(const QString& text) const {
    QueryCondition out;
    if (text.isEmpty() || SearchMode < 0 || SearchMode >= Modes.size()) return out;
    for (const auto& [column, prefix] : Modes[SearchMode].match)
        out |= prefix ? QueryCondition::beginsWith(column, text)
                      : QueryCondition::contains(column, text);
    return out;
}

QString TFrmFindMaster::ConditionText(const QueryCondition& condition, QVariantMap& params) {
    // Marks of their own for each condition: ":q<n>v1", ":q<n>v2", ...
    const QString prefix = QStringLiteral("q%1v").arg(params.size());
    const QString text = condition.sql(DMData().ADOConnection1().dialect(), prefix);
    const QVariantList values = condition.values();
    for (int i = 0; i < values.size(); ++i)
        params.insert(prefix + QString::number(i + 1), values[i]);
    // The brackets keep the alternatives of a mode together when the text is combined with the
    // other conditions.
    return QLatin1Char('(') + text + QLatin1Char(')');
}

QString TFrmFindMaster::ListSql(const QStringList& conditions) const {
    return FindListSql(BaseSelect(), conditions, OrderColumn);
}

// The parameters are set after the new SQL they belong to and before the query opens. Filtering is
// switched on even when the text was matched in SQL, because RowPasses may hold a further test, as
// the partners' category. Going to the first row comes last, so that the cursor lands on a row
// that is sorted and has passed.
void TFrmFindMaster::OpenList(const QStringList& conditions, const QVariantMap& params) {
    const QString sql = ListSql(conditions);
    ADOQuery1->close();
    ADOQuery1->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ADOQuery1->setParam(it.key(), it.value());
    ADOQuery1->open();
    ADOQuery1->setSort(OrderColumn);
    ADOQuery1->setFiltered(true);
    ADOQuery1->first();
}

void TFrmFindMaster::Search() {
    // The search text as typed: blanks are part of what is matched.
    const QString text = Edit1->text();
    // With the rows already loaded, a changed text costs no query; RowPasses reads the search box
    // itself.
    if (FilterLoaded && ADOQuery1->active()) {
        Refilter();
        return;
    }
    QVariantMap params;
    QStringList conds = BaseConditions(params);
    conds << ExtraConditions(params);
    // A FilterLoaded lookup must load without the typed text. If a pre-fill of "A" limited the
    // query, clearing the box later could not bring the other rows back.
    if (!FilterLoaded) {
        const QueryCondition match = MatchCondition(text);
        if (!match.isEmpty()) conds << ConditionText(match, params);
    }
    OpenList(conds, params);
}

QTreeWidget* TFrmFindMaster::AddCategoryTree(int listWidth) {
    auto* splitter = new QSplitter(Qt::Horizontal, Panel1);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    auto* tree = new QTreeWidget(splitter);
    tree->setObjectName(QStringLiteral("Tvtemp"));
    tree->setHeaderHidden(true);
    // The grid leaves the panel's layout before the splitter takes it over, and the splitter then
    // fills its place. Index 1 in the stretch call is the grid, so extra width goes to the list
    // and not to the tree.
    Panel1->layout()->removeWidget(DBGrid1);
    splitter->addWidget(tree);
    splitter->addWidget(DBGrid1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, listWidth});
    Panel1->layout()->addWidget(splitter);
    return tree;
}

void TFrmFindMaster::OpenTreeCategory(QTreeWidget* tree, QString& categoryCode) {
    const QString code = CategoryNodeCode(tree);
    // The root and a missing current node both end as an empty code, which ExtraConditions takes
    // as no category limit.
    categoryCode = code == QStringLiteral("00") ? QString() : code;
    QVariantMap params;
    QStringList conds = BaseConditions(params);
    // Raised just while the conditions are gathered: the clicked category then counts even with
    // the lasting filter off, and the next typed search no longer sees it. MatchCondition is not
    // called here, so the typed text stays out of the SQL.
    treeCondition_ = true;
    conds << ExtraConditions(params);
    treeCondition_ = false;
    OpenList(conds, params);
}

QString TFrmFindMaster::CategoryCondition(const QString& column, const QString& code,
                                          QVariantMap& params) {
    return ConditionText(QueryCondition::inCategory(column, code), params);
}

// The local counterpart of MatchCondition, used for lists loaded as a whole; otherwise the SQL has
// done the matching and the row passes. Stored values are trimmed but the typed text is not: "a"
// accepts an Id of "A01", while " a" with a leading blank fails a begins-with column.
bool TFrmFindMaster::RowPasses(db::DataSet& ds) const {
    if (!FilterLoaded || SearchMode < 0 || SearchMode >= Modes.size()) return true;
    const QString text = Edit1->text();
    if (text.isEmpty()) return true;
    for (const auto& [column, prefix] : Modes[SearchMode].match) {
        const QString value = ds.fieldByName(column).asString().trimmed();
        if (prefix ? value.startsWith(text, Qt::CaseInsensitive)
                   : value.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Does nothing on a closed query. The cursor moves to the first row because the current one may
// just have been filtered out.
void TFrmFindMaster::Refilter() {
    if (!ADOQuery1->active()) return;
    ADOQuery1->refilter();
    ADOQuery1->first();
}

void TFrmFindMaster::ExecAddDialog(TFrmBaseDataEdit& dialog) {
    dialog.EditMode = 1;
    dialog.RightModule = AddRightModule;
    ui::ExecModal(&dialog);
}

// The right is tested before the dialog is built, and a refusal ends the click. An empty
// AddRightModule skips this test, and a lookup without OpenAddDialog does nothing.
void TFrmFindMaster::BtAddClick() {
    if (!AddRightModule.isEmpty() && !CheckRight(AddRightModule, QStringLiteral("RAdd"), true))
        return;
    if (!OpenAddDialog) return;
    OpenAddDialog(*this);
    // The list shows a new row when it meets the list's conditions.
    if (ADOQuery1->active()) {
        // Runs whether or not a row was saved, since the dialog reports no result here. The sort
        // is applied again to the rows just read, and a locally filtered list is also filtered
        // anew.
        ADOQuery1->requery();
        ADOQuery1->setSort(OrderColumn);
        if (FilterLoaded) Refilter();
    }
}

bool TFrmFindMaster::eventFilter(QObject* watched, QEvent* event) {
    // Only the key press is taken, and returning true keeps F6 from the widget itself; other
    // events go on to the base class.
    if ((watched == Edit1 || watched == DBGrid1) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F6) {
        runAction([this] { F6Pressed(); });
        return true;
    }
    return TFrmFindCode::eventFilter(watched, event);
}

// ----------------------------------------------------------- TFrmFindPartner

TFrmFindPartner::TFrmFindPartner(const QString& roleCondition, QWidget* parent)
    : TFrmFindMaster(parent), role_(roleCondition) {
    // The chosen mode is kept as its position in this list, so inserting or reordering entries
    // changes what an already kept choice means.
    Modes = {findDataMode("按编码或名称", "按编码或名称",
                          {beginsWith("Id"), contains("Name"), contains("PY"), contains("WB"),
                           contains("WBH")},
                          "Id"),
             findDataMode("按类别查找", "按类别查找", {contains("SortName")}, "SortName"),
             findDataMode("按l联系人查找", "按联系人查找", {contains("Contact")}, "Contact"),
             findDataMode("按电话查找", "按电话查找", {beginsWith("Tel")}, "Tel")};
    // Read in InitForm and so open to change in a subclass constructor: TFrmFindSupplier sets its
    // own, while TFrmFindClient and TFrmFindCliSup keep this one and share the remembered mode.
    ModeModule = QStringLiteral("FrmFindClient");
    AddRightModule = QStringLiteral("frmClientData");
    OpenAddDialog = [](TFrmFindMaster& self) {
        findDataOpenAdd(self, std::make_unique<TFrmClientDataEdit>(&self));
    };

    // The category tree to the left of the list.
    Tvtemp = AddCategoryTree(650);

    SpeedButton1 =
        NamedButton(QStringLiteral("SpeedButton1"), QStringLiteral("选择类别(&S)"), Panel2);
    Panel2->layout()->addWidget(SpeedButton1);
    // Hidden by default; TFrmFindSupplier shows it again.
    SpeedButton1->hide();

    ConnectAction(this, Tvtemp, &QTreeWidget::itemClicked, [this] { TvtempClick(); });
    ConnectAction(this, SpeedButton1, &QPushButton::clicked, [this] { SpeedButton1Click(); });
    resize(820, 440);
}

void TFrmFindPartner::InitForm() {
    // The category state is cleared before the base InitForm, because that runs the first search,
    // which reads these fields in ExtraConditions and RowPasses. A category from an earlier
    // showing would otherwise still narrow the new list.
    CategoryCode.clear();
    CategoryFilterOn = false;
    localCategory_.clear();
    treeCondition_ = false;
    SpeedButton1->setText(QStringLiteral("选择类别(&S)"));
    TFrmFindMaster::InitForm();
    FillCategoryTree(Tvtemp, DMData().ADOConnection1(), QStringLiteral("ClientSort"));
}

QString TFrmFindPartner::BaseSelect() const {
    return AllRowsSql(QStringLiteral("Client"));
}

// An empty role leaves customers and suppliers together; stopped partners are left out in either
// case.
QStringList TFrmFindPartner::BaseConditions(QVariantMap&) const {
    QStringList c;
    if (!role_.isEmpty()) c << role_;
    c << NotStoppedCondition();
    return c;
}

// CategoryCode outlives a tree click, so a code alone is not enough: either the lasting filter is
// on or the tree is gathering its conditions right now.
QStringList TFrmFindPartner::ExtraConditions(QVariantMap& params) const {
    if (CategoryCode.isEmpty() || !(CategoryFilterOn || treeCondition_)) return {};
    return {CategoryCondition(QStringLiteral("SortCode"), CategoryCode, params)};
}

// The category test is a prefix test on the code, so with "01" picked, "0102" passes and "02" does
// not. It comes before the base test, which lets rows through at once when the list is not
// FilterLoaded.
bool TFrmFindPartner::RowPasses(db::DataSet& ds) const {
    if (!localCategory_.isEmpty() &&
        !ds.fieldByName(QStringLiteral("SortCode")).asString().trimmed().startsWith(localCategory_))
        return false;
    return TFrmFindMaster::RowPasses(ds);
}

void TFrmFindPartner::TvtempClick() {
    // Typing afterwards searches every category unless the category filter is on.
    OpenTreeCategory(Tvtemp, CategoryCode);
}

// Works as a switch. Picking a category stores it twice: localCategory_ narrows the rows already
// loaded without a query, and CategoryCode together with CategoryFilterOn puts it into the SQL of
// later searches. The second click clears all three.
void TFrmFindPartner::SpeedButton1Click() {
    if (!CategoryFilterOn) {
        TFrmClientSort picker(this);
        picker.PickMode = 1;
        ui::ExecModal(&picker);
        // Closing the picker without a choice leaves the filter and the button text as they were.
        if (picker.SelectedCode.isEmpty()) return;
        CategoryCode = picker.SelectedCode;
        localCategory_ = picker.SelectedCode;
        CategoryFilterOn = true;
        SpeedButton1->setText(QStringLiteral("取消类别(&S)"));
    } else {
        CategoryCode.clear();
        localCategory_.clear();
        CategoryFilterOn = false;
        SpeedButton1->setText(QStringLiteral("选择类别(&S)"));
    }
    if (ADOQuery1->active()) {
        ADOQuery1->refilter();
        ADOQuery1->setSort(OrderColumn);
        ADOQuery1->first();
    }
}

TFrmFindSupplier::TFrmFindSupplier(QWidget* parent) : TFrmFindPartner(SupplierCondition(), parent) {
    setObjectName(QStringLiteral("FrmFindSupplier"));
    setWindowTitle(QStringLiteral("选择供应商"));
    LayoutCode = QStringLiteral("FindSupplier");
    ModeModule = QStringLiteral("FrmFindSupplier");
    SpeedButton1->show();
}

// Keeps the partner base's modes and remembered mode and adds just the customer role and its own
// layout.
TFrmFindClient::TFrmFindClient(QWidget* parent) : TFrmFindPartner(ClientCondition(), parent) {
    setObjectName(QStringLiteral("FrmFindClient"));
    setWindowTitle(QStringLiteral("选择客户"));
    LayoutCode = QStringLiteral("FindClient");
}

// The empty role means that no role condition is added, so partners of all roles are listed.
TFrmFindCliSup::TFrmFindCliSup(QWidget* parent) : TFrmFindPartner(QString(), parent) {
    setObjectName(QStringLiteral("FrmFindCliSup"));
    setWindowTitle(QStringLiteral("选择往来单位"));
    // Designed columns, no layout button.
    DBGrid1->AddColumn(QStringLiteral("Id"), QStringLiteral("编号"), 70, true);
    DBGrid1->AddColumn(QStringLiteral("Name"), QStringLiteral("名称"), 160, true);
    DBGrid1->AddColumn(QStringLiteral("Tel"), QStringLiteral("电话"), 100, true);
    DBGrid1->AddColumn(QStringLiteral("Contact"), QStringLiteral("联系人"), 70, true);
    DBGrid1->AddColumn(QStringLiteral("SortName"), QStringLiteral("类别"), 80, true);
    DBGrid1->AddColumn(QStringLiteral("BeliveSum"), QStringLiteral("信用额度"), 80, true);
}

// ------------------------------------------------------------- TFrmFindTable

TFrmFindTable::TFrmFindTable(const QString& table, const QString& condition, QWidget* parent)
    : TFrmFindMaster(parent), table_(table), condition_(condition) {}

// For lookups with SecondItemAdds, index 1 is a command and not a mode: it returns before
// SearchMode, the caption or the order column change, so the search goes on as before once the
// dialog closes.
void TFrmFindTable::ChooseMode(int mode) {
    if (SecondItemAdds && mode == 1) {
        BtAddClick();
        return;
    }
    TFrmFindMaster::ChooseMode(mode);
}

QString TFrmFindTable::BaseSelect() const {
    return AllRowsSql(table_);
}

QStringList TFrmFindTable::BaseConditions(QVariantMap&) const {
    return condition_.isEmpty() ? QStringList() : QStringList{condition_};
}

// FilterLoaded stays false here, so each change of the text runs a new query.
TFrmFindStorage::TFrmFindStorage(QWidget* parent)
    : TFrmFindTable(QStringLiteral("Storage"), NotStoppedCondition(), parent) {
    setObjectName(QStringLiteral("FrmFindStorage"));
    setWindowTitle(QStringLiteral("选择仓库编码"));
    LayoutCode = QStringLiteral("FindStorage");
    Modes = {findDataMode("按编码或名称查找", "按编码或名称查找",
                          {beginsWith("Id"), contains("Name")}, "Id")};
    AddRightModule = QStringLiteral("frmStorageData");
    OpenAddDialog = [](TFrmFindMaster& self) {
        findDataOpenAdd(self, std::make_unique<TFrmMasterEdit>(StorageEditConfig(), &self));
    };
}

TFrmFindOperationer::TFrmFindOperationer(QWidget* parent)
    : TFrmFindTable(QStringLiteral("Operationer"), NotStoppedCondition(), parent) {
    setObjectName(QStringLiteral("FrmFindOperationer"));
    setWindowTitle(QStringLiteral("选择员工"));
    LayoutCode = QStringLiteral("FindOperationer");
    Modes = {findDataMode("按编码查找", "按编码查找", {beginsWith("Id")}, "Id"),
             findDataMode("按名称查找", "按名称查找", {contains("Name")}, "Name")};
    // Staff are loaded once and matched locally. No ModeModule is set, so a chosen mode is not
    // kept and each opening starts with the first one.
    FilterLoaded = true;
    AddRightModule = QStringLiteral("frmOperationerData");
    OpenAddDialog = [](TFrmFindMaster& self) {
        findDataOpenAdd(self, std::make_unique<TFrmOperationerDataEdit>(&self));
    };
}

TFrmFindDepartment::TFrmFindDepartment(QWidget* parent)
    : TFrmFindTable(QStringLiteral("Department"), QString(), parent) {
    setObjectName(QStringLiteral("FrmFindDepartment"));
    setWindowTitle(QStringLiteral("选择部门"));
    DBGrid1->AddColumn(QStringLiteral("Id"), QStringLiteral("名称"), 240, true);
    // The second entry is here for its menu text: SecondItemAdds catches it in ChooseMode. With no
    // ModeModule, InitForm starts at mode 0, so the second entry is not restored as a search mode
    // either.
    Modes = {findDataMode("按编码查找", "按部门查找", {beginsWith("Id")}, "Id"),
             findDataMode("按名称查找", "按部门查找", {beginsWith("Id")}, "Id")};
    FilterLoaded = true;
    // The list opens with an empty search box and so shows all departments, even when the opener
    // passed a SelectedId.
    TakesPreFill = false;
    SecondItemAdds = true;  // the second item adds a department
    AddRightModule = QStringLiteral("frmDepartmentData");
    OpenAddDialog = [](TFrmFindMaster& self) {
        findDataOpenAdd(self, std::make_unique<TFrmMasterEdit>(DepartmentEditConfig(), &self));
    };
}

TFrmFindAccount::TFrmFindAccount(QWidget* parent)
    : TFrmFindTable(QStringLiteral("AccountSet"), QString(), parent) {
    setObjectName(QStringLiteral("FrmFindAccount"));
    setWindowTitle(QStringLiteral("选择帐户"));
    DBGrid1->AddColumn(QStringLiteral("Id"), QStringLiteral("帐户名称"), 240, true);
    // As with departments, the first entry does the searching and the second stands for the add
    // command.
    Modes = {findDataMode("按编码查找", "按编码查找", {beginsWith("Id")}, "Id"),
             findDataMode("按名称查找", "按编码查找", {beginsWith("Id")}, "Id")};
    FilterLoaded = true;
    TakesPreFill = false;
    SecondItemAdds = true;  // the second item adds an account
    AddRightModule = QStringLiteral("frmAccountData");
    OpenAddDialog = [](TFrmFindMaster& self) {
        findDataOpenAdd(self, std::make_unique<TFrmAccountDataEdit>(&self));
    };
}

TFrmFindFare::TFrmFindFare(QWidget* parent)
    : TFrmFindTable(QStringLiteral("Fare"), QString(), parent) {
    setObjectName(QStringLiteral("FrmFindFare"));
    setWindowTitle(QStringLiteral("选择收支设置"));
    DBGrid1->AddColumn(QStringLiteral("Id"), QStringLiteral("名称"), 240, true);
    // The item's text is its Id, so a search by name matches the beginning of Id.
    Modes = {findDataMode("按名称查找", "按名称查找", {beginsWith("Id")}, "Id")};
    FilterLoaded = true;
    AddRightModule = QStringLiteral("frmFareData");
    OpenAddDialog = [](TFrmFindMaster& self) {
        findDataOpenAdd(self, std::make_unique<TFrmMasterEdit>(FareEditConfig(), &self));
    };
}

TFrmFindBrief::TFrmFindBrief(QWidget* parent)
    : TFrmFindTable(QStringLiteral("BriefSet"), QString(), parent) {
    setObjectName(QStringLiteral("FrmFindBrief"));
    setWindowTitle(QStringLiteral("选择摘要设置"));
    DBGrid1->AddColumn(QStringLiteral("Id"), QStringLiteral("摘要名称"), 240, true);
    Modes = {findDataMode("按名称查找", "按名称查找", {beginsWith("Id")}, "Id")};
    FilterLoaded = true;
    AddRightModule = QStringLiteral("frmBriefSetData");
    OpenAddDialog = [](TFrmFindMaster& self) {
        findDataOpenAdd(self, std::make_unique<TFrmMasterEdit>(BriefSetEditConfig(), &self));
    };
}

TFrmFindOtherType::TFrmFindOtherType(QWidget* parent)
    : TFrmFindTable(QStringLiteral("OtherType"), QString(), parent) {
    setObjectName(QStringLiteral("FrmFindOtherType"));
    setWindowTitle(QStringLiteral("选择收支设置"));
    DBGrid1->AddColumn(QStringLiteral("Id"), QStringLiteral("名称"), 240, true);
    Modes = {findDataMode("按名称查找", "按名称查找", {beginsWith("Id")}, "Id")};
    FilterLoaded = true;
    AddRightModule = QStringLiteral("frmOtherTypeData");
    OpenAddDialog = [](TFrmFindMaster& self) {
        findDataOpenAdd(self, std::make_unique<TFrmMasterEdit>(OtherTypeEditConfig(), &self));
    };
}

// The kind is read when the list is loaded. Since this lookup is FilterLoaded, a kind set while
// the list is open has no effect on typing; it counts from the next InitForm, so it has to be set
// before the lookup is shown. The value is bound under the name Kind, apart from the numbered
// names of ConditionText.
QStringList TFrmFindOtherType::BaseConditions(QVariantMap& params) const {
    if (OtherTypeKind.isEmpty()) return {};
    params.insert(QStringLiteral("Kind"), OtherTypeKind);
    return {OtherTypeKindCondition()};
}

}  // namespace erp::master
