/*
 * Builds the goods lookup dialogs and the window that shows one item's stock per storage. The
 * shared base supplies the search modes, the category tree and the pieces of the list statement; a
 * category chosen in the tree becomes a condition through ExtraConditions. TFrmFindGoods picks a
 * single row, while TFrmFindGoodsA adds the IsSelect tick column and reports through SelectMode
 * how the user ended it. Its caller sets SelectMode and StockStorageNo before InitForm runs, and
 * afterwards reads SelectedId or TickedIds while the query is still open.
 */
#include "master/uFindGoods.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QVariantMap>

#include "frame/ActionConnect.h"
#include "frame/ColumnLayout.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uSetInterfaceT.h"
#include "master/core/FindLists.h"
#include "master/core/GoodsLookup.h"
#include "master/uGoodsData.h"
#include "master/uSortData.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp::master {

namespace {

FindMode findGoodsMode(const char* item, const char* caption, QList<QPair<QString, bool>> match,
                       const char* order) {
    return {QString::fromUtf8(item), QString::fromUtf8(caption), std::move(match),
            QString::fromLatin1(order)};
}

QPair<QString, bool> goodsBegins(const char* column) {
    return {QString::fromLatin1(column), true};
}
QPair<QString, bool> goodsContains(const char* column) {
    return {QString::fromLatin1(column), false};
}

// Ignoring case lets a layout column spelled ISSELECT still count as the tick column; otherwise
// buildColumns would add a second one.
bool findGoodsIsTick(const QString& field) {
    return field.compare(QStringLiteral("IsSelect"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// --------------------------------------------------------- TFrmFindGoodsBase

TFrmFindGoodsBase::TFrmFindGoodsBase(QWidget* parent) : TFrmFindMaster(parent) {
    setWindowTitle(QStringLiteral("选择商品"));
    // The position in this list is the mode's number: 0 code or name, 1 category, 2 origin, 3
    // short code, 4 supplier. TFrmFindGoodsA::F6Pressed tests for 3, so inserting or moving a mode
    // means changing that test too.
    Modes = {findGoodsMode("按编码或名称", "按编码或名称",
                           {goodsContains("Id"), goodsContains("Name"), goodsContains("PY"),
                            goodsContains("WB"), goodsContains("WBH")},
                           "Id"),
             findGoodsMode("按类别查找", "按类别查找", {goodsContains("SortName")}, "SortName"),
             findGoodsMode("按产地查找", "按产地查找", {goodsContains("Factory")}, "Factory"),
             findGoodsMode("按简码查找", "按简码查找", {goodsBegins("Id1")}, "Id1"),
             findGoodsMode("按供应商查找", "按供方查找", {goodsBegins("Supplier")}, "Supplier")};
    ModeModule = QStringLiteral("FrmFindGoods");
    // Declared before the query is opened, because TickedIds reads IsSelect as a Boolean whatever
    // type the statement's expression would give it.
    ADOQuery1->declareFieldType(QStringLiteral("IsSelect"), db::FieldType::Boolean);
    ADOQuery1->declareFieldType(QStringLiteral("Quantity"), db::FieldType::Float);

    Tvtemp = AddCategoryTree(850);
    ConnectAction(this, Tvtemp, &QTreeWidget::itemClicked, [this] { TvtempClick(); });
    resize(800, 460);
}

void TFrmFindGoodsBase::InitForm() {
    // The old category is dropped before the base runs, so conditions built from here on hold none
    // until a tree node is clicked.
    CategoryCode.clear();
    treeCondition_ = false;
    TFrmFindMaster::InitForm();
    FillCategoryTree(Tvtemp, DMData().ADOConnection1(), QStringLiteral("GoodsSort"));
}

QStringList TFrmFindGoodsBase::GoodsColumns() {
    return GoodsLookupColumns();
}

QString TFrmFindGoodsBase::BaseSelect() const {
    return GoodsLookupBaseSql();
}

QString TFrmFindGoodsBase::ListSql(const QStringList& conditions) const {
    // One row per distinct goods row, at most the first 1000 in the order.
    return GoodsLookupSql(DMData().ADOConnection1().dialect(), conditions, OrderColumn);
}

QStringList TFrmFindGoodsBase::BaseConditions(QVariantMap&) const {
    return {NotStoppedCondition()};
}

QStringList TFrmFindGoodsBase::ExtraConditions(QVariantMap& params) const {
    // A category counts if one is selected and either the form keeps it for typed searches or
    // treeCondition_ is set. With code 0102 selected and treeCondition_ false, TFrmFindGoods adds
    // nothing, whereas TFrmFindGoodsA still limits the list to 0102.
    if (CategoryCode.isEmpty() || !(typedSearchKeepsCategory_ || treeCondition_)) return {};
    return {CategoryCondition(QStringLiteral("Sortcode"), CategoryCode, params)};
}

void TFrmFindGoodsBase::TvtempClick() {
    OpenTreeCategory(Tvtemp, CategoryCode);
}

// GoodsId has to be set before the window runs, since TFrmShowStock::InitForm binds it to the
// query.
void TFrmFindGoodsBase::ShowStock() {
    if (!ADOQuery1->active() || ADOQuery1->isEmpty()) return;
    TFrmShowStock stock(this);
    stock.GoodsId = ADOQuery1->fieldByName(QStringLiteral("Id")).asString().trimmed();
    ui::ExecModal(&stock);
}

// ------------------------------------------------------------- TFrmFindGoods

TFrmFindGoods::TFrmFindGoods(QWidget* parent) : TFrmFindGoodsBase(parent) {
    setObjectName(QStringLiteral("FrmFindGoods"));
    LayoutCode = QStringLiteral("FindGoods");
    BtAdd->hide();
    DBGrid1->setToolTip(QStringLiteral("点鼠标右键查看库存"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* look = PopupMenu2->addAction(QStringLiteral("查看仓库"));
    look->setObjectName(QStringLiteral("N1"));
    ConnectAction(this, look, &QAction::triggered, [this] { ShowStock(); });
    // This is a plain callback and not a signal, so the action goes through runAction here instead
    // of ConnectAction.
    DBGrid1->OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int,
                                  int) {
        if (button == Qt::RightButton) runAction([this] { ShowStock(); });
    };
    // Qt sends a scroll area's context menu events to its viewport, so the filter has to sit
    // there.
    DBGrid1->viewport()->installEventFilter(this);
}

// Tells the two causes of a context menu event apart: the keyboard brings up PopupMenu2, while a
// mouse click is swallowed because OnMouseDown has already dealt with it.
bool TFrmFindGoods::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == DBGrid1 || watched == DBGrid1->viewport()) &&
        event->type() == QEvent::ContextMenu) {
        // The menu key opens the menu; the right mouse button has opened the window.
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() != QContextMenuEvent::Mouse) {
            // The event position is relative to the widget that received it, so the mapping uses
            // watched and not the grid.
            PopupMenu2->popup(static_cast<QWidget*>(watched)->mapToGlobal(menu->pos()));
            PopupMenu2->setActiveAction(PopupMenu2->actions().value(0));  // Enter takes it
        }
        // Returning true stops the event for both causes, so no other context menu can follow the
        // stock window.
        return true;
    }
    return TFrmFindGoodsBase::eventFilter(watched, event);
}

void TFrmFindGoods::InitForm() {
    TFrmFindGoodsBase::InitForm();
    DBGrid1->SetFixedColor(QColor(220, 232, 251));
}

// ------------------------------------------------------------ TFrmFindGoodsA

TFrmFindGoodsA::TFrmFindGoodsA(QWidget* parent) : TFrmFindGoodsBase(parent) {
    setObjectName(QStringLiteral("FrmFindGoodsA"));
    LayoutCode = QStringLiteral("FindGoodsA");
    // Makes ExtraConditions keep the selected category when the user types a search text.
    typedSearchKeepsCategory_ = true;
    BtConfirm->setText(QStringLiteral("选择(&C)"));
    BtAdd->setText(QStringLiteral("新增商品(&A)"));
    AddRightModule = QStringLiteral("frmGoodsData");
    OpenAddDialog = [](TFrmFindMaster& self) {
        TFrmGoodsDataEdit dlg(&self);
        dlg.KeyColumn = QStringLiteral("Id");
        self.ExecAddDialog(dlg);
    };
    // The cast relies on BtAdd's parent having a horizontal box layout; another layout type there
    // would make the insertWidget calls below invalid.
    auto* bar = static_cast<QHBoxLayout*>(BtAdd->parentWidget()->layout());
    BtSortEdit = NamedButton(QStringLiteral("BtSortEdit"), QStringLiteral("分类编辑(&K)"),
                             BtAdd->parentWidget());
    BtStock =
        NamedButton(QStringLiteral("BtStock"), QStringLiteral("查库存(&K)"), BtAdd->parentWidget());
    BtMulti = NamedButton(QStringLiteral("BtMulti"), QStringLiteral("多选加入(F2)"),
                          BtAdd->parentWidget());
    bar->insertWidget(1, BtSortEdit);
    bar->insertWidget(2, BtStock);
    // The index is looked up after the two inserts above, because they shift the later buttons: a
    // BtConfirm that stood at 4 is at 6 by now, and BtMulti takes its place just before it.
    bar->insertWidget(bar->indexOf(BtConfirm), BtMulti);

    // The tick column is the one editable column.
    DBGrid1->SetOptions((DBGrid1->Options() | dgEditing) & ~dgRowSelect);
    // The grid as a whole must be writable for ticking; buildColumns then locks the columns one by
    // one, except the tick.
    DBGrid1->SetReadOnly(false);

    // Enter chooses the row (single choice), F2 hands back the ticked rows.
    auto baseKeys = DBGrid1->OnKeyDown;
    // Wraps the handler installed by the base instead of replacing it, so other keys still reach
    // it. Enter and F2 set key, which is a reference, to 0 before acting, so the code that called
    // the handler no longer sees them.
    DBGrid1->OnKeyDown = [this, baseKeys](QObject* sender, int& key, Qt::KeyboardModifiers mods) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            runAction([this] { BtConfirmClick(); });
            return;
        }
        if (key == Qt::Key_F2) {
            key = 0;
            runAction([this] { BtMultiClick(); });
            return;
        }
        if (baseKeys) baseKeys(sender, key, mods);
    };
    auto baseTitle = DBGrid1->OnTitleClick;
    // A click on the tick column's title ends here; other titles go on to the base handler.
    DBGrid1->OnTitleClick = [baseTitle](TZdColumn* column) {
        if (column && findGoodsIsTick(column->FieldName())) return;
        if (baseTitle) baseTitle(column);
    };
    ConnectAction(this, BtMulti, &QPushButton::clicked, [this] { BtMultiClick(); });
    ConnectAction(this, BtStock, &QPushButton::clicked, [this] { ShowStock(); });
    ConnectAction(this, BtSortEdit, &QPushButton::clicked, [this] {
        TFrmGoodsSort sorts(this);
        sorts.PickMode = 0;
        ui::ExecModal(&sorts);
    });
    resize(1000, 480);
}

// Rebuilds the grid's columns from the user's layout and then restores what the ticking needs. It
// runs from InitForm and again after the layout was edited, so it must give the same result when
// columns already exist.
void TFrmFindGoodsA::buildColumns() {
    ApplyColumnLayout(DBGrid1, DMData().ADOConnection1(), LayoutCode, Rt().UseCode,
                      [](TZdColumn* column, const LayoutColumn&) {
                          column->SetReadOnly(!findGoodsIsTick(column->FieldName()));
                      });
    // The tick column comes first, whatever the user's layout holds.
    TZdColumn* tick = nullptr;
    for (int i = 0; i < DBGrid1->Columns()->Count(); ++i)
        if (findGoodsIsTick(DBGrid1->Columns()->GetColumn(i)->FieldName()))
            tick = DBGrid1->Columns()->GetColumn(i);
    // A layout without the tick column gets one added, 36 wide, so several goods can be chosen
    // under any layout.
    if (!tick) {
        tick = DBGrid1->AddColumn(QStringLiteral("IsSelect"), QStringLiteral("选择"), 36, false);
    }
    // A tick column found at index 3 is moved from 3 to 0; one already in front is left alone.
    if (tick->Index() != 0) DBGrid1->Columns()->Move(tick->Index(), 0);
    tick->SetReadOnly(false);
    // In single choice (SelectMode 2) the column stays in the grid but hidden, matching the hidden
    // BtMulti.
    tick->SetVisible(SelectMode != 2);
}

// SelectMode is read here to show or hide the ticking. Since BtConfirmClick leaves it at 2, a
// caller that runs the same object again for several goods has to set it back to 0 first.
void TFrmFindGoodsA::InitForm() {
    TFrmFindGoodsBase::InitForm();
    buildColumns();
    BtMulti->setVisible(SelectMode != 2);
    DBGrid1->SetFixedColor(QColor(242, 228, 185));
}

QStringList TFrmFindGoodsA::BaseConditions(QVariantMap& params) const {
    // Storage is bound under the same test that ListSql uses to ask for the stock of one storage.
    // The two must change together, or the statement and its parameters no longer match.
    if (!StockStorageNo.isEmpty()) params.insert(QStringLiteral("Storage"), StockStorageNo);
    return TFrmFindGoodsBase::BaseConditions(params);
}

QString TFrmFindGoodsA::ListSql(const QStringList& conditions) const {
    // The goods rows with their stock in the storage (all storages when none),
    // summed in the same statement.
    return GoodsLookupWithStockSql(DMData().ADOConnection1().dialect(), conditions, OrderColumn,
                                   !StockStorageNo.isEmpty());
}

void TFrmFindGoodsA::BtConfirmClick() {
    if (!ADOQuery1->active() || ADOQuery1->isEmpty()) return;
    // An unposted tick is thrown away, because only the current row counts here.
    if (ADOQuery1->state() != db::DataSetState::Browse) ADOQuery1->cancel();
    // Set before the base handler, so the caller finds 2 when that handler ends the dialog.
    SelectMode = 2;
    TFrmFindGoodsBase::BtConfirmClick();
}

void TFrmFindGoodsA::BtMultiClick() {
    // F2 reaches this method through the grid even when the button is hidden, so the mode is
    // tested again.
    if (SelectMode == 2 || !BtMulti->isVisible()) return;
    // Posts a tick still being edited, so the last one made is not lost.
    if (ADOQuery1->active() && ADOQuery1->state() != db::DataSetState::Browse) ADOQuery1->post();
    // With nothing ticked the lookup still ends with OK: the caller adds no line.
    SelectedId.clear();
    SelectedName.clear();
    SelectMode = 1;
    accept();
}

// Walks the whole list and collects the codes of the ticked rows, trimmed. It moves the query's
// cursor to the end, so the current row is no longer the user's afterwards; a closed query gives
// an empty list.
QStringList TFrmFindGoodsA::TickedIds() {
    QStringList ids;
    if (!ADOQuery1->active()) return ids;
    if (ADOQuery1->state() != db::DataSetState::Browse) ADOQuery1->post();
    for (ADOQuery1->first(); !ADOQuery1->eof(); ADOQuery1->next())
        if (ADOQuery1->fieldByName(QStringLiteral("IsSelect")).asBoolean())
            ids << ADOQuery1->fieldByName(QStringLiteral("Id")).asString().trimmed();
    return ids;
}

void TFrmFindGoodsA::SbtinterfaceClick() {
    // A false result leaves the columns as they are; otherwise the new layout is applied with the
    // tick column put back in front.
    if (!EditColumnLayout(LayoutCode, Rt().UseCode, this)) return;
    buildColumns();
}

void TFrmFindGoodsA::F6Pressed() {
    // In the short-code mode F6 goes back to the code-or-name mode.
    if (SearchMode == 3) {
        // Triggering the menu action takes the same path as the user choosing that mode. The test
        // is needed because first() on an empty list is not allowed.
        if (!modeActions_.isEmpty()) modeActions_.first()->trigger();
        return;
    }
    TFrmFindGoodsBase::F6Pressed();
}

// ------------------------------------------------------------- TFrmShowStock

TFrmShowStock::TFrmShowStock(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmShowStock"));
    setWindowTitle(QStringLiteral("查看库存"));
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new TDBGridEh(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetOptions((DBGrid1->Options() | dgRowSelect) & ~(dgEditing | dgAlwaysShowEditor));
    DBGrid1->SetReadOnly(true);
    layout->addWidget(DBGrid1, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    BtExit = NamedButton(QStringLiteral("BtExit"), QStringLiteral("退出(&E)"), this);
    bar->addWidget(BtExit);
    layout->addLayout(bar);

    query_ = std::make_unique<db::SqlQuery>();
    query_->name = QStringLiteral("ADOQuery1");
    // ADOQuery1 is a plain pointer to the object that query_ owns, so it must not be deleted.
    ADOQuery1 = query_.get();
    // The window can be built without the data module; it then has no connection.
    if (HasDMData()) ADOQuery1->setConnection(&DMData().ADOConnection1());
    ADOQuery1->declareFieldType(QStringLiteral("Quantity"), db::FieldType::Float);
    ADOQuery1->setSql(GoodsStockByStorageSql());
    source_ = std::make_unique<db::DataSource>(ADOQuery1);
    DBGrid1->SetDataSource(source_.get());
    DBGrid1->AddColumn(QStringLiteral("GoodsId"), QStringLiteral("商品编码"), 100, true);
    DBGrid1->AddColumn(QStringLiteral("StorageName"), QStringLiteral("仓库"), 140, true);
    DBGrid1->AddColumn(QStringLiteral("Quantity"), QStringLiteral("数量"), 90, true);
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { closeForm(); });
    resize(400, 300);
}

// Defined here because the header only forward-declares SqlQuery and DataSource, and unique_ptr
// needs the complete types to delete them.
TFrmShowStock::~TFrmShowStock() = default;

void TFrmShowStock::InitForm() {
    TFrmBaseD::InitForm();
    // Qt style sheets write the namespace separator as two hyphens, so a renamed class or
    // namespace needs this selector changed as well.
    setStyleSheet(
        QStringLiteral("erp--master--TFrmShowStock { background-color: rgb(255, 242, 222); }"));
    // Closed before the parameter changes, so that open runs the statement for the new GoodsId.
    ADOQuery1->close();
    ADOQuery1->setParam(QStringLiteral("GoodsId"), GoodsId);
    ADOQuery1->open();
}

bool TFrmShowStock::FormClose() {
    ADOQuery1->close();
    return true;
}

}  // namespace erp::master
