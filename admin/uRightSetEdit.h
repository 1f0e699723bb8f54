#pragma once

// The rights editor "用户权限" (TFrmRightSetEdit): one user's rights per
// module as a grid of marks, filtered by the group chosen in the tree; a click
// toggles a mark, "全选(&A)" / "全清(&C)" grant or deny every right of every
// module, "保存(&S)" replaces the user's rights in one transaction. Nothing
// reaches the database before "保存(&S)". The work is admin/core/UserRights.

#include <QString>
#include <memory>

#include "frame/uBaseD.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDBGridEh;
class TZdColumn;

namespace erp::db {
class DataSource;
}
namespace erp::zdlib {
class TZdMemTable;
}

namespace erp::admin {

class TFrmRightSetEdit : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmRightSetEdit(QWidget* parent = nullptr);
    ~TFrmRightSetEdit() override;

    // Set by the opener before showing.
    QString UserCode, UserName, UserDuty;

    QTreeWidget* Tvtemp = nullptr;
    TDBGridEh* DBGrid = nullptr;
    QLabel* Lbcaption = nullptr;
    QPushButton* BtConfirm = nullptr;            // "保存(&S)"
    QPushButton* BtCancel = nullptr;             // "退出(&E)"
    QPushButton* BtAll = nullptr;                // "全选(&A)"
    QPushButton* BtClear = nullptr;              // "全清(&C)"
    zdlib::TZdMemTable* AdoqRightset = nullptr;  // the working copy of all the user's rows
    zdlib::TZdMemTable* AdoqTemp = nullptr;      // the rows of the chosen group

    void TvtempChange(QTreeWidgetItem* node);
    void DBGridCellClick(TZdColumn* column);
    void BtAllClick();
    void BtClearClick();
    void BtConfirmClick();

  protected:
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter that no button takes presses the default "保存(&S)".
    void FormKeyDown(QKeyEvent* event) override;

  private:
    void buildTree();
    void setAll(const QString& mark);
    std::unique_ptr<zdlib::TZdMemTable> rightset_, temp_;
    std::unique_ptr<db::DataSource> source_;
    bool initialised_ = false;
};

}  // namespace erp::admin
