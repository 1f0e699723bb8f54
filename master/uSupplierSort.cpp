#include "master/uSupplierSort.h"

#include <QHash>
#include <QTreeWidget>

#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/core/SortTrees.h"

namespace erp::master {

TFrmSupplierSort::TFrmSupplierSort(QWidget* parent) : TFrmSortData(parent) {
    setObjectName(QStringLiteral("FrmSupplierSort"));
    ModuleCode = QStringLiteral("FrmSupplierSort");
    setWindowTitle(QStringLiteral("供应商分类"));
}

bool TFrmSupplierSort::CheckCanDelete() {
    // Suppliers are partner rows; only an account set that also keeps a
    // separate supplier table has rows that name these categories.
    if (!SortInUse(DMData().ADOConnection1(), QStringLiteral("Supplier"), selectedCode()))
        return true;
    ShowInfo(QStringLiteral("该类别还有供应商数据,不能删除!"), this);
    return false;
}

namespace {
constexpr int kSortTreeCodeRole = Qt::UserRole + 1;  // as the category form keeps it
}

QString SortTreeCode(const QTreeWidgetItem* node) {
    return node ? node->data(0, kSortTreeCodeRole).toString() : QString();
}

void FillSortTree(QTreeWidget* tree, const QString& table) {
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("全部")});
    root->setData(0, kSortTreeCodeRole, QStringLiteral("00"));
    QHash<QString, QTreeWidgetItem*> nodes;
    for (const SortNode& row : ReadSortNodes(DMData().ADOConnection1(), SortLayout{table})) {
        auto* node = new QTreeWidgetItem(nodes.value(row.parent, root), {row.name});
        node->setData(0, kSortTreeCodeRole, row.code);
        nodes.insert(row.code, node);
    }
    root->setExpanded(true);
}

}  // namespace erp::master
