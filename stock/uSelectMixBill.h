#pragma once

// TFrmSelectMixBill ("调配料单"): the mix-bill picker of the assembly bill's
// recipe import, the mix bill's find and the production's material issue.
// It lists the mix bills that have lines (stock/core/MixBill.h, MixBillList)
// with their product and amount; the user may narrow the list by product
// (code, or part of the name) and by OriginalNo, and types the number of
// products to make this time (EditQty, default 1).
//
// Caller: create it, show it through ui::ExecModal, read SelectedBillNo
// (empty: nothing chosen), ProcQty, ProcPrice and MakeQty, free it. The
// recipe lines are read from the view QueryMix by SelectedBillNo; their
// quantities are multiplied by ProcQty and MakeQty.

#include <QString>
#include <memory>

#include "frame/uBaseD.h"

class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class TZdDBGrid;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::stock {

class TFrmSelectMixBill : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmSelectMixBill(QWidget* parent = nullptr);
    ~TFrmSelectMixBill() override;

    // ---- out
    QString SelectedBillNo;  // the chosen mix bill's number; empty when none was chosen
    double ProcQty = 0;      // its product quantity
    double ProcPrice = 0;    // its product price
    double MakeQty = 1;      // EditQty: products to make this time

    QFrame* Panel1 = nullptr;
    QLineEdit* EditProcGoods = nullptr;  // "成品编码/名称:"
    QLineEdit* EditNo = nullptr;         // "自编号:"
    QLineEdit* EditQty = nullptr;        // "本次配料成品数量:"
    QPushButton* bt_find = nullptr;
    QPushButton* bt_ok = nullptr;
    QPushButton* bt_cancel = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "打印"
    QMenu* PopupMenu1 = nullptr;     // 报表预览, 报表设计, 导出Excel
    TZdDBGrid* dbgrid1 = nullptr;    // the list's columns as read
    db::SqlQuery* ADOqFind = nullptr;

    // "查询": the list narrowed by the two boxes.
    void bt_findClick();
    // "确定" (a double click or Enter in the list): the current mix bill; a
    // quantity to make that is no number is refused and the dialog stays.
    void bt_okClick();
    // "取消": nothing chosen.
    void bt_cancelClick();
    // A change of 自编号: the list keeps the mix bills whose product code
    // contains the product box's text (all when it is empty), then is read
    // again as last asked for (the boxes are not applied again).
    void EditNoChange();
    // The print menu: "N1" preview, "N2" design, "N3" export.
    void PrintClick(const QString& action);

  protected:
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString productFilter_;  // the product text of the last 自编号 change
    std::unique_ptr<db::SqlQuery> find_;
    std::unique_ptr<db::DataSource> source_;
};

}  // namespace erp::stock
