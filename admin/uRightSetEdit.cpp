/*
 * Shows one user's rights as a grid of marks and keeps the changes in memory until they are saved.
 * InitForm loads the user's rows into AdoqRightset, the full working copy, and TvtempChange copies
 * the rows of the selected tree node into AdoqTemp, which is what the grid displays. A toggled
 * mark is written to AdoqTemp and then carried to the row with the same ModuleId in AdoqRightset,
 * so it survives a change of group. Saving reads AdoqRightset. UserCode has to be set before
 * InitForm runs, because loading and saving both use it.
 */
#include "admin/uRightSetEdit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "admin/core/UserRights.h"
#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "platform/db/Field.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/uZdGraphics.h"

namespace erp::admin {

namespace {

// Caption of the tree's root. TvtempChange knows the root by its missing parent, so this text is
// never compared with the data.
const QString kAllModules = QStringLiteral("所有模块");

// The editor's groups: first level, with their subgroups.
const QList<QPair<QString, QStringList>>& rightGroups() {
    // These texts are filter keys as well as captions: TvtempChange compares them with the Sortmst
    // and Sortdlt fields. A text changed here without the data makes its node show an empty grid.
    // Rows whose group is not listed appear only under the root.
    static const QList<QPair<QString, QStringList>> groups = {
        {QStringLiteral("基础资料"), {}},
        {QStringLiteral("进销存"),
         {QStringLiteral("销售管理"), QStringLiteral("进货管理"), QStringLiteral("库存管理")}},
        {QStringLiteral("财务"), {}},
        {QStringLiteral("生产"), {}},
        {QStringLiteral("工固"), {}},
        {QStringLiteral("查帐"),
         {QStringLiteral("单据查询"), QStringLiteral("销售报表"), QStringLiteral("进货报表"),
          QStringLiteral("库存报表"), QStringLiteral("生产报表"), QStringLiteral("应收款"),
          QStringLiteral("应付款"), QStringLiteral("流水帐"), QStringLiteral("月统计分析")}},
        {QStringLiteral("辅助"), {}},
        {QStringLiteral("系统"), {}},
    };
    return groups;
}

// Back to a remembered record, when there was one.
void goBack(zdlib::TZdMemTable& rows, const db::Bookmark& place) {
    // With a null bookmark, or one whose record is gone, the cursor stays where the last operation
    // left it.
    if (!place.isNull() && rows.bookmarkValid(place)) rows.gotoBookmark(place);
}

// Reads the current record in the order of RightRowFields(). Both tables are defined by
// DefineRightRowFields, so the list can be appended to the other table as it is.
QVariantList rowValues(db::DataSet& rows) {
    QVariantList values;
    for (const QString& name : RightRowFields()) values << rows.fieldByName(name).value();
    return values;
}

}  // namespace

TFrmRightSetEdit::TFrmRightSetEdit(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmRightSetEdit"));
    setWindowTitle(QStringLiteral("用户权限"));

    rightset_ = std::make_unique<zdlib::TZdMemTable>();
    rightset_->name = QStringLiteral("AdoqRightset");
    DefineRightRowFields(*rightset_);
    // The public pointers are plain views of tables owned by the unique_ptr members and are valid
    // only as long as the dialog.
    AdoqRightset = rightset_.get();
    temp_ = std::make_unique<zdlib::TZdMemTable>();
    temp_->name = QStringLiteral("AdoqTemp");
    DefineRightRowFields(*temp_);
    AdoqTemp = temp_.get();
    // The grid is bound to the filtered rows, not to the full working copy. An edit made in the
    // grid therefore has to be carried over by DBGridCellClick.
    source_ = std::make_unique<db::DataSource>(AdoqTemp);

    Tvtemp = new QTreeWidget(this);
    Tvtemp->setObjectName(QStringLiteral("Tvtemp"));
    Tvtemp->setHeaderHidden(true);
    Tvtemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tvtemp->setMaximumWidth(170);
    buildTree();

    DBGrid = new TDBGridEh(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetOptions((DBGrid->Options() | dgAlwaysShowSelection) &
                       ~(dgEditing | dgAlwaysShowEditor));
    DBGrid->SetReadOnly(true);
    DBGrid->SetDataSource(source_.get());
    // The module names stand out in the colour of tool tips.
    DBGrid->AddColumn(QStringLiteral("ModuleName"), QStringLiteral("模块名"), 150)
        ->SetColor(ZdInfoBk());
    // Titles are matched to RightColumns() by position, so both lists must keep the same order,
    // and this one needs a title for each right.
    const QStringList titles = {
        QStringLiteral("查询"), QStringLiteral("新增"),   QStringLiteral("修改"),
        QStringLiteral("删除"), QStringLiteral("打印"),   QStringLiteral("运行"),
        QStringLiteral("审核"), QStringLiteral("反审核"), QStringLiteral("表格列")};
    for (int i = 0; i < RightColumns().size(); ++i)
        DBGrid->AddColumn(RightColumns()[i], titles[i], 46);

    Lbcaption = new QLabel(this);
    Lbcaption->setObjectName(QStringLiteral("Lbcaption"));
    auto* note = new QLabel(QStringLiteral("说明:修改权限请点击表格项(有权√无权ㄨ空置⊙)"), this);
    BtConfirm = NamedButton(QStringLiteral("BtConfirm"), QStringLiteral("保存(&S)"), this);
    BtConfirm->setDefault(true);
    BtCancel = NamedButton(QStringLiteral("BtCancel"), QStringLiteral("退出(&E)"), this);
    BtAll = NamedButton(QStringLiteral("BtAll"), QStringLiteral("全选(&A)"), this);
    BtClear = NamedButton(QStringLiteral("BtClear"), QStringLiteral("全清(&C)"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Lbcaption);
    auto* body = new QHBoxLayout;
    body->addWidget(Tvtemp);
    body->addWidget(DBGrid, 1);
    layout->addLayout(body, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note);
    bottom->addStretch();
    bottom->addWidget(BtAll);
    bottom->addWidget(BtClear);
    bottom->addWidget(BtConfirm);
    bottom->addWidget(BtCancel);
    layout->addLayout(bottom);

    ConnectAction(this, Tvtemp, &QTreeWidget::currentItemChanged,
                  [this](QTreeWidgetItem* node) { TvtempChange(node); });
    DBGrid->OnCellClick = [this](TZdColumn* column) {
        runAction([this, column] { DBGridCellClick(column); });
    };
    // Space toggles the current cell as a click does; Enter is the window's
    // (the default button).
    DBGrid->installEventFilter(this);
    ConnectAction(this, BtAll, &QPushButton::clicked, [this] { BtAllClick(); });
    ConnectAction(this, BtClear, &QPushButton::clicked, [this] { BtClearClick(); });
    ConnectAction(this, BtConfirm, &QPushButton::clicked, [this] { BtConfirmClick(); });
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { reject(); });
    // "退出(&E)" is the dialog's cancel button: Esc closes it from the tree,
    // the grid or a button, as Enter anywhere saves.
    SetFormKeysFromEveryControl(true);
    // This is the base for the fixed size below, which takes the larger value in each direction: a
    // minimum hint of 900 x 400 would give 900 x 520.
    resize(860, 520);
    // A dialog border: not resizable.
    setFixedSize(size().expandedTo(minimumSizeHint()));
}

// Defined here because the header only forward-declares the table and data source types, and
// unique_ptr needs them complete to delete them.
TFrmRightSetEdit::~TFrmRightSetEdit() = default;

// Builds root, group and subgroup levels; TvtempChange derives its filter from this depth. An item
// attaches itself to the parent passed to its constructor, which then owns it.
void TFrmRightSetEdit::buildTree() {
    auto* top = new QTreeWidgetItem(Tvtemp, {kAllModules});
    for (const auto& [group, subgroups] : rightGroups()) {
        auto* node = new QTreeWidgetItem(top, {group});
        for (const QString& sub : subgroups) new QTreeWidgetItem(node, {sub});
    }
}

void TFrmRightSetEdit::InitForm() {
    TFrmBaseD::InitForm();
    if (initialised_) return;  // the working copy is read once
    initialised_ = true;
    Lbcaption->setText(QStringLiteral("编号:") + UserCode + QStringLiteral("  名称:") + UserName +
                       QStringLiteral("  职务:") + UserDuty);
    AdoqRightset->close();
    AdoqRightset->open();
    LoadUserRights(DMData().ADOConnection1(), UserCode, *AdoqRightset);
    AdoqTemp->close();
    AdoqTemp->open();
    DBGrid->SetFixedColor(QColor(242, 228, 185));
    Tvtemp->expandItem(Tvtemp->topLevelItem(0));
    Tvtemp->setCurrentItem(Tvtemp->topLevelItem(0));
    // Selecting the root already signals a change unless it was current before. The direct call
    // makes sure the grid is filled either way, and a second run is harmless because the table is
    // emptied first.
    TvtempChange(Tvtemp->topLevelItem(0));
    Tvtemp->setFocus();
}

// Rebuilds AdoqTemp from the working copy for the chosen node. A null node counts as the root and
// shows all modules.
void TFrmRightSetEdit::TvtempChange(QTreeWidgetItem* node) {
    // The tree can signal before InitForm has opened the tables; there is nothing to filter then.
    if (!AdoqTemp->active() || !AdoqRightset->active()) return;
    QString sortMst, sortDlt;
    bool all = !node || !node->parent();
    if (!all) {
        // A node directly below the root sets only sortMst; one level deeper sets both keys.
        // "销售管理" gives sortMst "进销存" and sortDlt "销售管理".
        if (!node->parent()->parent()) {
            sortMst = node->text(0);
        } else {
            sortMst = node->parent()->text(0);
            sortDlt = node->text(0);
        }
    }
    AdoqTemp->disableControls();
    AdoqTemp->emptyTable();
    AdoqRightset->checkBrowseMode();
    // The scan below runs the cursor to the end, so the position is remembered here and restored
    // before the controls are enabled again.
    const db::Bookmark place = AdoqRightset->bookmark();
    AdoqRightset->disableControls();
    for (AdoqRightset->first(); !AdoqRightset->eof(); AdoqRightset->next()) {
        const QString mst =
            AdoqRightset->fieldByName(QStringLiteral("Sortmst")).asString().trimmed();
        const QString dlt =
            AdoqRightset->fieldByName(QStringLiteral("Sortdlt")).asString().trimmed();
        // An empty sortDlt accepts any subgroup. Choosing "进销存" therefore takes its rows from
        // "销售管理", "进货管理" and "库存管理" alike.
        if (all || (mst == sortMst && (sortDlt.isEmpty() || dlt == sortDlt)))
            AdoqTemp->appendRecord(rowValues(*AdoqRightset));
    }
    goBack(*AdoqRightset, place);
    AdoqRightset->enableControls();
    AdoqTemp->first();
    AdoqTemp->enableControls();
}

bool TFrmRightSetEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            // An index outside the columns becomes a null column, which DBGridCellClick ignores.
            const int index = DBGrid->GetSelectedIndex();
            TZdColumn* column = index >= 0 && index < DBGrid->Columns()->Count()
                                    ? DBGrid->Columns()->GetColumn(index)
                                    : nullptr;
            // Holding Space down toggles once: repeats are swallowed without acting, otherwise the
            // mark would flicker between states.
            if (!key->isAutoRepeat()) runAction([this, column] { DBGridCellClick(column); });
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

void TFrmRightSetEdit::FormKeyDown(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, so that bit is masked out. Ctrl+Enter or
    // Shift+Enter still goes to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        BtConfirm->click();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

void TFrmRightSetEdit::DBGridCellClick(TZdColumn* column) {
    if (!column || !AdoqTemp->active() || AdoqTemp->isEmpty()) return;
    // Clicks on the module name end here, since only the columns of rights can be toggled.
    if (!RightColumns().contains(column->FieldName(), Qt::CaseInsensitive)) return;
    db::Field& cell = AdoqTemp->fieldByName(column->FieldName());
    const QString toggled = ToggledMark(cell.asString());
    // A mark that ToggledMark leaves unchanged needs no edit in either table.
    if (toggled == cell.asString()) return;
    AdoqTemp->edit();
    cell.setValue(toggled);
    AdoqTemp->post();
    // The whole row's marks go to the working row of the same module.
    const QVariant module = AdoqTemp->fieldByName(QStringLiteral("ModuleId")).value();
    // locate moves the cursor of the working copy, so its place is kept and restored at the end.
    // If no row has this ModuleId, the working copy is left unchanged.
    const db::Bookmark place = AdoqRightset->bookmark();
    if (AdoqRightset->locate(QStringLiteral("ModuleId"), module)) {
        AdoqRightset->edit();
        for (const QString& right : RightColumns())
            AdoqRightset->fieldByName(right).setValue(AdoqTemp->fieldByName(right).value());
        AdoqRightset->post();
    }
    goBack(*AdoqRightset, place);
}

// Marks both tables: AdoqRightset so that modules outside the shown group are covered, AdoqTemp so
// that the grid shows the result without being filtered again. Only the grid's row is restored, as
// the other cursor is not visible.
void TFrmRightSetEdit::setAll(const QString& mark) {
    const db::Bookmark place = AdoqTemp->bookmark();
    SetAllRights(*AdoqTemp, mark);
    SetAllRights(*AdoqRightset, mark);
    goBack(*AdoqTemp, place);
}

void TFrmRightSetEdit::BtAllClick() {
    setAll(kMarkGranted);
}

void TFrmRightSetEdit::BtClearClick() {
    setAll(kMarkDenied);
}

// Saves the full working copy, not AdoqTemp, which holds just the chosen group and would lose the
// user's other rights.
void TFrmRightSetEdit::BtConfirmClick() {
    // A failure keeps the user's rights as they were and the dialog open.
    SaveUserRights(DMData().ADOConnection1(), UserCode, *AdoqRightset);
    // Reached only when saving did not throw.
    accept();
}

}  // namespace erp::admin
