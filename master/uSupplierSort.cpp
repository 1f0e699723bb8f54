#include "master/uSupplierSort.h"

#include <QHash>
#include <QSqlQuery>
#include <QTreeWidget>

#include "frame/core/QueryCondition.h"
#include "platform/db/Dialect.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"

namespace erp::master {

TFrmSupplierSort::TFrmSupplierSort(QWidget* parent) : TFrmSortData(parent) {
    setObjectName(QStringLiteral("FrmSupplierSort"));
    ModuleCode = QStringLiteral("FrmSupplierSort");
    setWindowTitle(QStringLiteral("供应商分类"));
}

bool TFrmSupplierSort::CheckCanDelete() {
    db::Connection& conn = DMData().ADOConnection1();
    // Suppliers are partner rows; only an account set that also keeps a
    // separate supplier table has rows that name these categories.
    if (conn.columnNames(QStringLiteral("Supplier")).isEmpty()) return true;
    const QueryCondition inSort =
        QueryCondition::inCategory(QStringLiteral("SortCode"), selectedCode());
    const int used = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Supplier WHERE ") +
                                     inSort.sql(conn.dialect()),
                                 inSort.values())
                         .toInt();
    if (used == 0) return true;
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
    db::Connection& conn = DMData().ADOConnection1();
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("全部")});
    root->setData(0, kSortTreeCodeRole, QStringLiteral("00"));
    QHash<QString, QTreeWidgetItem*> nodes;
    QSqlQuery q =
        conn.select(QStringLiteral("SELECT sKey, SortName, ParentKey FROM %1 ORDER BY sKey")
                        .arg(conn.dialect().identifier(table)));
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        auto* node = new QTreeWidgetItem(nodes.value(q.value(2).toString().trimmed(), root),
                                         {q.value(1).toString().trimmed()});
        node->setData(0, kSortTreeCodeRole, code);
        nodes.insert(code, node);
    }
    root->setExpanded(true);
}

}  // namespace erp::master
