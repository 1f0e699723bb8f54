/*
 * Shows a tree of categories with a list of the clicked node's children, and lets the user
 * maintain the tree or choose a node from it. InitForm must run first: it looks up the table and
 * column names for ModuleCode, which layout() then hands to the sort helpers. Tree nodes and list
 * items carry their category code under kSortCodeRole, and rows are addressed by that code and not
 * by their text. The toolbar actions write to the database first and touch the tree afterwards.
 * The goods and client classes supply the check before a delete and the follow-up to a rename.
 */
#include "master/uSortData.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMDIBase.h"
#include "master/core/SortTrees.h"
#include "platform/db/DbError.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"

namespace erp::master {

namespace {
// One role for both widgets: tree nodes hold the code in column 0, list items in their single
// cell. It lies above Qt::UserRole, clear of the roles Qt uses itself.
constexpr int kSortCodeRole = Qt::UserRole + 1;
// The root node carries this code; rename and delete compare with it to leave the root alone.
const QString kSortRootCode = TFrmSortData::RootCode();

}  // namespace

// SortName carries the name both ways: the caller sets it before the dialog runs and reads it
// after an accept. Cancel leaves it as it was.
TFrmSortSetEdit::TFrmSortSetEdit(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmSortSetEdit"));
    setWindowTitle(QStringLiteral("分类名称"));
    setStyleSheet(QStringLiteral("erp--TFrmSortSetEdit { background-color: rgb(204, 236, 255); }"));
    auto* lay = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("分类名称："), this));
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    row->addWidget(EditName, 1);
    lay->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtOk = NamedButton(QStringLiteral("BtOk"), QStringLiteral("确定"), this);
    BtCancel = NamedButton(QStringLiteral("BtCancel"), QStringLiteral("取消"), this);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancel);
    lay->addLayout(buttons);
    ConnectAction(this, BtOk, &QPushButton::clicked, [this] {
        SortName = EditName->text();
        accept();
    });
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { reject(); });
    WireFormKeysOfEdits();  // Esc in the name cancels
    resize(300, 100);
}

// The edit is filled here and not in the constructor because callers set SortName on the finished
// object, as TbtEditClick does.
void TFrmSortSetEdit::InitForm() {
    TFrmBaseD::InitForm();
    EditName->setText(SortName);
    EditName->setFocus();
}

TFrmSortData::TFrmSortData(QWidget* parent) : TFrmBaseD(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // The captions hold Chinese text and need fromUtf8; the object names are plain ASCII, for
    // which fromLatin1 is enough.
    auto tool = [&](QToolButton*& slot, const char* name, const char* text) {
        slot = new QToolButton(bar);
        slot->setObjectName(QString::fromLatin1(name));
        slot->setText(QString::fromUtf8(text));
        slot->setFocusPolicy(Qt::NoFocus);  // reached by its access key; Tab stays in the tree
        bar->addWidget(slot);
    };
    tool(TbtAdd, "TbtAdd", "新增(&A)");
    tool(TbtEdit, "TbtEdit", "修改(&E)");
    tool(TbtDelete, "TbtDelete", "删除(&D)");
    tool(TbtOk, "TbtOk", "确定(&O)");
    tool(TbtExit, "TbtExit", "退出(&E)");
    tool(TbtHelp, "TbtHelp", "帮助(&H)");
    lay->addWidget(bar);
    auto* body = new QHBoxLayout;
    Tvtemp = new QTreeWidget(this);
    Tvtemp->setObjectName(QStringLiteral("Tvtemp"));
    Tvtemp->setHeaderHidden(true);
    // Without this a double click could open an in-place editor instead of choosing the node.
    // Names in the tree change through TbtEditClick.
    Tvtemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    body->addWidget(Tvtemp, 1);
    // The child list keeps its default edit triggers, so a name can be typed straight into its
    // cell.
    DBGrid1 = new QTableWidget(0, 1, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("分类名称")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: rgb(242, 228, 185); }"));
    body->addWidget(DBGrid1, 1);
    lay->addLayout(body, 1);
    auto* hint = new QLabel(QStringLiteral("说明：双击所选类别或按确定选定退出！"), this);
    hint->setContentsMargins(6, 2, 6, 4);
    lay->addWidget(hint);

    ConnectAction(this, TbtAdd, &QToolButton::clicked, [this] { TbtAddClick(); });
    ConnectAction(this, TbtEdit, &QToolButton::clicked, [this] { TbtEditClick(); });
    ConnectAction(this, TbtDelete, &QToolButton::clicked, [this] { TbtDeleteClick(); });
    ConnectAction(this, TbtOk, &QToolButton::clicked, [this] { TbtOkClick(); });
    ConnectAction(this, TbtExit, &QToolButton::clicked, [this] { reject(); });
    ConnectAction(this, TbtHelp, &QToolButton::clicked, [this] { OpenHelp(this); });
    ConnectAction(this, Tvtemp, &QTreeWidget::itemDoubleClicked, [this] { TbtOkClick(); });
    ConnectAction(this, Tvtemp, &QTreeWidget::itemClicked,
                  [this](QTreeWidgetItem* item) { showChildren(NodeCode(item)); });
    // A name changed in the child list is written to its row (the tree keeps its text).
    ConnectAction(this, DBGrid1, &QTableWidget::itemChanged, [this](QTableWidgetItem* item) {
        // itemChanged also fires for items set by code, so showChildren raises this flag while it
        // fills the list; otherwise loading a row would write it back.
        if (childEditGuard_ || !item) return;
        RenameSort(DMData().ADOConnection1(), layout(), item->data(kSortCodeRole).toString(),
                   item->text());
    });
    // Esc and Enter on the tree reach the form (Esc closes, Enter chooses);
    // the child list and the toolbar keep their keys.
    WireFormKeys({Tvtemp});
    resize(520, 400);
}

void TFrmSortData::FormKeyDown(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only Enter on the tree chooses a category; with the focus elsewhere the key goes on to the
    // base class.
    if (enter && focusWidget() == Tvtemp) {
        event->accept();
        TbtOkClick();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

// A null node gives an empty code, so callers can pass currentItem() without testing it first.
QString TFrmSortData::NodeCode(const QTreeWidgetItem* node) {
    return node ? node->data(0, kSortCodeRole).toString() : QString();
}

// Searches the whole tree with an explicit stack instead of recursion and returns null when no
// node has the code.
QTreeWidgetItem* TFrmSortData::nodeOf(const QString& code) const {
    QList<QTreeWidgetItem*> stack;
    for (int i = 0; i < Tvtemp->topLevelItemCount(); ++i) stack << Tvtemp->topLevelItem(i);
    while (!stack.isEmpty()) {
        QTreeWidgetItem* n = stack.takeLast();
        if (NodeCode(n) == code) return n;
        for (int i = 0; i < n->childCount(); ++i) stack << n->child(i);
    }
    return nullptr;
}

QTreeWidgetItem* TFrmSortData::FindSortParentNode(const QString& parentCode) const {
    QTreeWidgetItem* root = Tvtemp->topLevelItem(0);
    // A parent code of up to two characters, the empty one included, means the root without a
    // search: "01" gives the root, "0102" is looked up.
    if (parentCode.size() <= 2) return root;
    // A parent that is not in the tree (a malformed row) places the row under the root.
    QTreeWidgetItem* found = nodeOf(parentCode);
    return found ? found : root;
}

// Returns nothing, and the click handlers go on without a test, so they rely on Abort to leave
// them when the right is refused.
void TFrmSortData::requireRight(const QString& right) {
    if (!CheckRight(RightsModule, right, true)) Abort();
}

void TFrmSortData::InitForm() {
    TFrmBaseD::InitForm();
    HelpPage = QStringLiteral("lbxz.htm");
    // The rights are looked up under the object name, which the derived constructors set.
    RightsModule = objectName();
    db::Connection& conn = DMData().ADOConnection1();
    const SortLayout sort = ReadSortLayout(conn, ModuleCode);
    // These three members must be set before showChildren is called below, because it builds its
    // query from layout().
    SortTable = sort.table;
    KeyColumn = sort.keyColumn;
    NameColumn = sort.nameColumn;
    Tvtemp->clear();
    // The root comes first because FindSortParentNode takes top-level item 0 as the place for rows
    // without a parent of their own.
    auto* root = new QTreeWidgetItem(Tvtemp, {QStringLiteral("全部")});
    root->setData(0, kSortCodeRole, kSortRootCode);
    // The tree is searched while it is still being built, so a parent has to come before its
    // children in the rows; a child that came earlier would land under the root.
    for (const SortNode& row : ReadSortNodes(conn, sort)) {
        auto* node = new QTreeWidgetItem(FindSortParentNode(row.parent), {row.name});
        node->setData(0, kSortCodeRole, row.code);
    }
    root->setExpanded(true);
    showChildren(kSortRootCode);
    // A choice from an earlier opening must not be taken for the result of this one.
    SelectedCode.clear();
    SelectedName.clear();
    Tvtemp->setFocus();  // Down reaches a category, Enter chooses it
}

// Reads the children from the database each time and not from the tree nodes.
void TFrmSortData::showChildren(const QString& parentCode) {
    childEditGuard_ = true;
    DBGrid1->setRowCount(0);
    for (const SortNode& child :
         ReadSortChildren(DMData().ADOConnection1(), layout(), parentCode)) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        auto* item = new QTableWidgetItem(child.name);
        item->setData(kSortCodeRole, child.code);
        DBGrid1->setItem(row, 0, item);
    }
    childEditGuard_ = false;
}

// The values follow the field order of SortLayout: table, key column, name column.
SortLayout TFrmSortData::layout() const {
    return {SortTable, KeyColumn, NameColumn};
}

// This is the node that is current in the tree at this moment, unlike SelectedCode, which holds
// the choice confirmed through TbtOkClick.
QString TFrmSortData::selectedCode() const {
    return NodeCode(Tvtemp->currentItem());
}

// With no current node both results become empty. PickMode 1 closes the form with Accepted even
// then; in other modes the choice is stored and the form stays open. The root can be chosen too
// and gives its own code.
void TFrmSortData::TbtOkClick() {
    QTreeWidgetItem* node = Tvtemp->currentItem();
    SelectedCode = NodeCode(node);
    SelectedName = node ? node->text(0) : QString();
    if (PickMode == 1) accept();
}

// The new category goes under the current node, and the root counts as a parent as well. An empty
// name ends the action silently, just like Cancel.
void TFrmSortData::TbtAddClick() {
    requireRight(QStringLiteral("Radd"));
    QTreeWidgetItem* parentNode = Tvtemp->currentItem();
    if (!parentNode) {
        ShowInfo(QStringLiteral("请选择左边父类别名称!"), this);
        return;
    }
    TFrmSortSetEdit dlg(this);
    if (ui::ExecModal(&dlg) != QDialog::Accepted || dlg.SortName.isEmpty()) return;
    QString code;
    try {
        // AddSort works out the new code from the parent's code and returns it; the node below
        // needs it for later renames and deletes.
        code = AddSort(DMData().ADOConnection1(), layout(), NodeCode(parentNode), dlg.SortName);
    } catch (const SortAddRefused& r) {
        // CodesUsedUp has its own message; any other reason is reported as too many levels.
        ShowInfo(r.reason == SortAddRefused::CodesUsedUp
                     ? QStringLiteral("该分类已用完,请重建分类!")
                     : QStringLiteral("分类不支持8层以上,请重新建类!"),
                 this);
        return;
    } catch (const db::DbError& e) {
        ReportActionFailure(e, this, QStringLiteral("保存失败！"));
        return;
    }
    auto* node = new QTreeWidgetItem(parentNode, {dlg.SortName});
    node->setData(0, kSortCodeRole, code);
    parentNode->setExpanded(true);
}

void TFrmSortData::TbtEditClick() {
    requireRight(QStringLiteral("Redit"));
    QTreeWidgetItem* node = Tvtemp->currentItem();
    const QString code = NodeCode(node);
    // The root is made by InitForm and not read from the table, so there is no row to rename.
    if (!node || code == kSortRootCode) return;
    TFrmSortSetEdit dlg(this);
    dlg.SortName = node->text(0);
    if (ui::ExecModal(&dlg) != QDialog::Accepted) return;
    db::Connection& conn = DMData().ADOConnection1();
    try {
        // The category row and whatever AfterRename updates belong to one transaction, so the two
        // names cannot drift apart when the second write fails. An override must therefore use
        // this same connection.
        conn.transact([&] {
            RenameSort(conn, layout(), code, dlg.SortName);
            AfterRename(code, dlg.SortName);
        });
    } catch (const db::DbError& e) {
        ReportActionFailure(e, this, QStringLiteral("保存失败！"));
        return;
    }
    node->setText(0, dlg.SortName);
}

void TFrmSortData::TbtDeleteClick() {
    requireRight(QStringLiteral("Rdelete"));
    QTreeWidgetItem* node = Tvtemp->currentItem();
    if (!node) return;
    // CheckCanDelete looks at the current node through selectedCode(), so the selection must not
    // change before this call. It shows its own message when it refuses.
    if (!CheckCanDelete()) return;
    const QString code = NodeCode(node);
    if (code == kSortRootCode) return;
    if (!ui::AskOkCancel(
            QStringLiteral("提示！"),
            QStringLiteral("请不要随意删除,以免正常运行,是否确定删除此类及其所有子类？"), this))
        return;
    DeleteSortBranch(DMData().ADOConnection1(), layout(), code);
    // Deleting the item takes it out of the tree together with its child items, which matches the
    // branch just removed from the table. If the database call throws, the node stays.
    delete node;
}

// InitForm needs both strings: ModuleCode finds the table layout, and the object name becomes the
// rights module.
TFrmGoodsSort::TFrmGoodsSort(QWidget* parent) : TFrmSortData(parent) {
    setObjectName(QStringLiteral("FrmGoodsSort"));
    ModuleCode = QStringLiteral("FrmGoodsSort");
    setWindowTitle(QStringLiteral("商品分类"));
}

bool TFrmGoodsSort::CheckCanDelete() {
    if (!SortInUse(DMData().ADOConnection1(), QStringLiteral("Goods"), selectedCode())) return true;
    ShowInfo(QStringLiteral("该类别还有商品数据,不能删除!"), this);
    return false;
}

// Goods rows are updated with the new category name too. Called from TbtEditClick, inside its
// transaction.
void TFrmGoodsSort::AfterRename(const QString& code, const QString& name) {
    RenameSortInItems(DMData().ADOConnection1(), QStringLiteral("Goods"), code, name);
}

TFrmClientSort::TFrmClientSort(QWidget* parent) : TFrmSortData(parent) {
    setObjectName(QStringLiteral("FrmClientSort"));
    ModuleCode = QStringLiteral("FrmClientSort");
    setWindowTitle(QStringLiteral("往来单位分类"));
}

// The Client table holds customers and suppliers alike, so a category used by either kind is kept.
bool TFrmClientSort::CheckCanDelete() {
    if (!SortInUse(DMData().ADOConnection1(), QStringLiteral("Client"), selectedCode()))
        return true;
    ShowInfo(QStringLiteral("该类别还有往来单位数据,不能删除!"), this);
    return false;
}

void TFrmClientSort::AfterRename(const QString& code, const QString& name) {
    RenameSortInItems(DMData().ADOConnection1(), QStringLiteral("Client"), code, name);
}

}  // namespace erp::master
