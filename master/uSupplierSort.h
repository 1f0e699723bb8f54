#pragma once

// The supplier categories: the category tree over SupplierSort.

#include "master/uSortData.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace erp::master {

class TFrmSupplierSort : public TFrmSortData {
    Q_OBJECT
  public:
    explicit TFrmSupplierSort(QWidget* parent = nullptr);
    // Refused while a row of the account set's Supplier table (when it has
    // one) is in the category or below it. A rename leaves the suppliers'
    // copies of the name as they are.
    bool CheckCanDelete() override;
};

// Fills `tree` with the categories of `table` (GoodsSort, ClientSort,
// SupplierSort): the root "全部" with the code "00", every row in code order
// under the node of its parent code; a row whose parent is not in the tree
// goes under the root. The root is expanded.
void FillSortTree(QTreeWidget* tree, const QString& table);
// The category code of a node of such a tree (empty for none).
QString SortTreeCode(const QTreeWidgetItem* node);

}  // namespace erp::master
