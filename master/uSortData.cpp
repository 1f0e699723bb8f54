#include "master/uSortData.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "frame/Abort.h"
#include "frame/FormHelpers.h"
#include "platform/db/DbError.h"
#include "frame/core/QueryCondition.h"
#include "platform/db/Dialect.h"
#include "platform/ui/Dialogs.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMDIBase.h"

namespace erp::master {

namespace {
constexpr int kSortCodeRole = Qt::UserRole + 1;
const QString kSortRootCode = TFrmSortData::RootCode();

// A refusal inside the add transaction, with its message.
struct SortRefusal {
    QString message;
};
}  // namespace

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
    connect(BtOk, &QPushButton::clicked, this, [this] {
        SortName = EditName->text();
        accept();
    });
    connect(BtCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(300, 100);
}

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
    Tvtemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    body->addWidget(Tvtemp, 1);
    DBGrid1 = new QTableWidget(0, 1, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("分类名称")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(242, 228, 185); }"));
    body->addWidget(DBGrid1, 1);
    lay->addLayout(body, 1);
    auto* hint = new QLabel(QStringLiteral("说明：双击所选类别或按确定选定退出！"), this);
    hint->setContentsMargins(6, 2, 6, 4);
    lay->addWidget(hint);

    connect(TbtAdd, &QToolButton::clicked, this, [this] { runAction([this] { TbtAddClick(); }); });
    connect(TbtEdit, &QToolButton::clicked, this, [this] { runAction([this] { TbtEditClick(); }); });
    connect(TbtDelete, &QToolButton::clicked, this,
            [this] { runAction([this] { TbtDeleteClick(); }); });
    connect(TbtOk, &QToolButton::clicked, this, [this] { runAction([this] { TbtOkClick(); }); });
    connect(TbtExit, &QToolButton::clicked, this, [this] { reject(); });
    connect(TbtHelp, &QToolButton::clicked, this, [this] { OpenHelp(this); });
    connect(Tvtemp, &QTreeWidget::itemDoubleClicked, this,
            [this] { runAction([this] { TbtOkClick(); }); });
    connect(Tvtemp, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        runAction([this, item] { showChildren(NodeCode(item)); });
    });
    // A name changed in the child list is written to its row (the tree keeps its text).
    connect(DBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (childEditGuard_ || !item) return;
        runAction([this, item] {
            DMData().ADOConnection1().execute(
                QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                    .arg(DMData().ADOConnection1().dialect().identifier(SortTable),
                         DMData().ADOConnection1().dialect().identifier(NameColumn),
                         DMData().ADOConnection1().dialect().identifier(KeyColumn)),
                {item->text(), item->data(kSortCodeRole).toString()});
        });
    });
    resize(520, 400);
}

void TFrmSortData::FormKeyDown(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == Tvtemp) {
        event->accept();
        TbtOkClick();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

QString TFrmSortData::NodeCode(const QTreeWidgetItem* node) {
    return node ? node->data(0, kSortCodeRole).toString() : QString();
}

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
    if (parentCode.size() <= 2) return root;
    // A parent that is not in the tree (a malformed row) places the row under the root.
    QTreeWidgetItem* found = nodeOf(parentCode);
    return found ? found : root;
}

void TFrmSortData::requireRight(const QString& right) {
    if (!CheckRight(RightsModule, right, true)) Abort();
}

void TFrmSortData::InitForm() {
    TFrmBaseD::InitForm();
    HelpPage = QStringLiteral("lbxz.htm");
    RightsModule = objectName();
    db::Connection& conn = DMData().ADOConnection1();
    SortTable = conn.scalar(QStringLiteral("SELECT TableCode FROM ModuleTable WHERE ModuleCode = ?"),
                            {ModuleCode})
                    .toString()
                    .trimmed();
    QSqlQuery key = conn.select(QStringLiteral("SELECT ColumnsCode FROM TableStructure WHERE "
                                               "TableCode = ? AND IsKey = 1"),
                                {SortTable});
    KeyColumn = key.next() ? key.value(0).toString().trimmed() : QStringLiteral("sKey");
    QSqlQuery name = conn.select(QStringLiteral("SELECT ColumnsCode FROM TableStructure WHERE "
                                                "TableCode = ? AND IsVisible = 1 ORDER BY TableOrder"),
                                 {SortTable});
    NameColumn = name.next() ? name.value(0).toString().trimmed() : QStringLiteral("SortName");
    const db::Dialect& d = conn.dialect();
    Tvtemp->clear();
    auto* root = new QTreeWidgetItem(Tvtemp, {QStringLiteral("全部")});
    root->setData(0, kSortCodeRole, kSortRootCode);
    QSqlQuery rows = conn.select(QStringLiteral("SELECT %1, %2, ParentKey FROM %3 ORDER BY %1")
                                     .arg(d.identifier(KeyColumn), d.identifier(NameColumn),
                                          d.identifier(SortTable)));
    while (rows.next()) {
        auto* node = new QTreeWidgetItem(FindSortParentNode(rows.value(2).toString().trimmed()),
                                         {rows.value(1).toString().trimmed()});
        node->setData(0, kSortCodeRole, rows.value(0).toString().trimmed());
    }
    root->setExpanded(true);
    showChildren(kSortRootCode);
    SelectedCode.clear();
    SelectedName.clear();
    Tvtemp->setFocus();  // Down reaches a category, Enter chooses it
}

void TFrmSortData::showChildren(const QString& parentCode) {
    db::Connection& conn = DMData().ADOConnection1();
    const db::Dialect& d = conn.dialect();
    childEditGuard_ = true;
    DBGrid1->setRowCount(0);
    QSqlQuery q = conn.select(QStringLiteral("SELECT %1, %2 FROM %3 WHERE ParentKey = ? ORDER BY %1")
                                  .arg(d.identifier(KeyColumn), d.identifier(NameColumn),
                                       d.identifier(SortTable)),
                              {parentCode});
    while (q.next()) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        auto* item = new QTableWidgetItem(q.value(1).toString().trimmed());
        item->setData(kSortCodeRole, q.value(0).toString().trimmed());
        DBGrid1->setItem(row, 0, item);
    }
    childEditGuard_ = false;
}

QString TFrmSortData::selectedCode() const { return NodeCode(Tvtemp->currentItem()); }

void TFrmSortData::TbtOkClick() {
    QTreeWidgetItem* node = Tvtemp->currentItem();
    SelectedCode = NodeCode(node);
    SelectedName = node ? node->text(0) : QString();
    if (PickMode == 1) accept();
}

void TFrmSortData::TbtAddClick() {
    requireRight(QStringLiteral("Radd"));
    QTreeWidgetItem* parentNode = Tvtemp->currentItem();
    if (!parentNode) {
        ShowInfo(QStringLiteral("请选择左边父类别名称!"), this);
        return;
    }
    TFrmSortSetEdit dlg(this);
    if (ui::ExecModal(&dlg) != QDialog::Accepted || dlg.SortName.isEmpty()) return;
    const QString parent = NodeCode(parentNode);
    db::Connection& conn = DMData().ADOConnection1();
    const db::Dialect& d = conn.dialect();
    QString code;
    try {
        conn.transact([&] {
            const QString last =
                conn.scalar(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE ParentKey = ?")
                                .arg(d.identifier(KeyColumn), d.identifier(SortTable)),
                            {parent})
                    .toString()
                    .trimmed();
            if (last.isEmpty()) {
                code = parent + QStringLiteral("01");
            } else {
                const int n = last.right(2).toInt();
                if (n >= 99) throw SortRefusal{QStringLiteral("该分类已用完,请重建分类!")};
                code = parent + QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
            }
            if (code.size() > 15) throw SortRefusal{QStringLiteral("分类不支持8层以上,请重新建类!")};
            conn.execute(QStringLiteral("INSERT INTO %1 (%2, %3, ParentKey) VALUES (?, ?, ?)")
                             .arg(d.identifier(SortTable), d.identifier(KeyColumn),
                                  d.identifier(NameColumn)),
                         {code, dlg.SortName, parent});
        });
    } catch (const SortRefusal& r) {
        ShowInfo(r.message, this);
        return;
    } catch (const db::DbError&) {
        ShowInfo(QStringLiteral("保存失败！"), this);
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
    if (!node || code == kSortRootCode) return;
    TFrmSortSetEdit dlg(this);
    dlg.SortName = node->text(0);
    if (ui::ExecModal(&dlg) != QDialog::Accepted) return;
    db::Connection& conn = DMData().ADOConnection1();
    const db::Dialect& d = conn.dialect();
    try {
        conn.transact([&] {
            conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                             .arg(d.identifier(SortTable), d.identifier(NameColumn),
                                  d.identifier(KeyColumn)),
                         {dlg.SortName, code});
            AfterRename(code, dlg.SortName);
        });
    } catch (const db::DbError&) {
        ShowInfo(QStringLiteral("保存失败！"), this);
        return;
    }
    node->setText(0, dlg.SortName);
}

void TFrmSortData::TbtDeleteClick() {
    requireRight(QStringLiteral("Rdelete"));
    QTreeWidgetItem* node = Tvtemp->currentItem();
    if (!node) return;
    if (!CheckCanDelete()) return;
    const QString code = NodeCode(node);
    if (code == kSortRootCode) return;
    if (!ui::AskOkCancel(QStringLiteral("提示！"),
                         QStringLiteral("请不要随意删除,以免正常运行,是否确定删除此类及其所有子类？"),
                         this))
        return;
    db::Connection& conn = DMData().ADOConnection1();
    const db::Dialect& d = conn.dialect();
    const QueryCondition below = QueryCondition::inCategory(KeyColumn, code);
    conn.execute(
        QStringLiteral("DELETE FROM %1 WHERE ").arg(d.identifier(SortTable)) + below.sql(d),
        below.values());
    delete node;
}

namespace {
bool sortInUse(const QString& table, const QString& code) {
    db::Connection& conn = DMData().ADOConnection1();
    const QueryCondition below = QueryCondition::inCategory(QStringLiteral("SortCode"), code);
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ")
                               .arg(conn.dialect().identifier(table)) +
                           below.sql(conn.dialect()),
                       below.values())
               .toInt() > 0;
}
}  // namespace

TFrmGoodsSort::TFrmGoodsSort(QWidget* parent) : TFrmSortData(parent) {
    setObjectName(QStringLiteral("FrmGoodsSort"));
    ModuleCode = QStringLiteral("FrmGoodsSort");
    setWindowTitle(QStringLiteral("商品分类"));
}

bool TFrmGoodsSort::CheckCanDelete() {
    if (!sortInUse(QStringLiteral("Goods"), selectedCode())) return true;
    ShowInfo(QStringLiteral("该类别还有商品数据,不能删除!"), this);
    return false;
}

void TFrmGoodsSort::AfterRename(const QString& code, const QString& name) {
    DMData().ADOConnection1().execute(
        QStringLiteral("UPDATE Goods SET SortName = ? WHERE SortCode = ?"), {name, code});
}

TFrmClientSort::TFrmClientSort(QWidget* parent) : TFrmSortData(parent) {
    setObjectName(QStringLiteral("FrmClientSort"));
    ModuleCode = QStringLiteral("FrmClientSort");
    setWindowTitle(QStringLiteral("往来单位分类"));
}

bool TFrmClientSort::CheckCanDelete() {
    if (!sortInUse(QStringLiteral("Client"), selectedCode())) return true;
    ShowInfo(QStringLiteral("该类别还有往来单位数据,不能删除!"), this);
    return false;
}

void TFrmClientSort::AfterRename(const QString& code, const QString& name) {
    DMData().ADOConnection1().execute(
        QStringLiteral("UPDATE Client SET SortName = ? WHERE SortCode = ?"), {name, code});
}

}  // namespace erp::master
