#pragma once

// The order-line pickers of the purchase receipt and the sales issue:
// TFrmSelectInOrder (" 选择进货订单") lists the open purchase orders of one
// supplier and the open lines of the chosen order; TFrmSelectOutOrder
// (" 选择销售订单") does the same for the sales orders of one customer. The
// user ticks lines and may change the quantity still to take (NotQty); the
// ticks and typed values stay in the dialog's own copy of the rows and are
// never written to the database.
//
// Opener: create the picker, set PartnerId (the partner's code), show it
// through ui::ExecModal; when OrderNo comes back not empty, walk AdoqFindDlt
// from its first row and take the rows whose IsSelect is set (the sales
// opener also reads GivePlace of ADOqFind's current row). Free it afterwards.

#include <QString>
#include <memory>

#include "trade/core/TradePosting.h"
#include "frame/uBaseD.h"

class QDateEdit;
class QFrame;
class QPushButton;
class TDBGrid;
class TDBGridEh;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::trade {

class TFrmSelectOrderBase : public TFrmBaseD {
    Q_OBJECT
  public:
    ~TFrmSelectOrderBase() override;

    QString PartnerId;  // in: the partner code; orders of exactly this partner are listed
    QString OrderNo;    // out: the chosen order's number; empty when nothing was chosen

    QFrame* Panel1 = nullptr;
    QDateEdit* Date1 = nullptr;  // "开始日期:"
    QDateEdit* Date2 = nullptr;  // "结束日期:"
    QPushButton* bt_find = nullptr;
    QPushButton* bt_ok = nullptr;
    QPushButton* bt_cancel = nullptr;
    QPushButton* BtAll = nullptr;
    TDBGridEh* DBGrid1 = nullptr;  // the orders
    TDBGrid* DBGrid2 = nullptr;    // the open lines of the current order
    db::SqlQuery* ADOqFind = nullptr;
    db::SqlQuery* AdoqFindDlt = nullptr;

    // "查询": the orders of the dates now in Date1 and Date2.
    void bt_findClick();
    // "确定" (also a double click or Enter in the order grid): the current
    // order is chosen and the dialog closes with OK.
    void bt_okClick();
    // "取消": nothing is chosen and the dialog closes.
    void bt_cancelClick();
    // "全选": ticks every line of the list.
    void BtAllClick();

  protected:
    // What tells the two pickers apart.
    struct Kind {
        TradeKind kind;       // whose orders: the receipt's or the issue's
        QString caption;      // window caption
        QString billNoTitle;  // title of the order number column
        QString notQtyTitle;  // title of the quantity still open
    };
    TFrmSelectOrderBase(Kind kind, QWidget* parent);

    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Reloads the order list for the dates in Date1 and Date2.
    void openOrders();
    Kind kind_;
    std::unique_ptr<db::SqlQuery> orders_;
    std::unique_ptr<db::SqlQuery> lines_;
    std::unique_ptr<db::DataSource> ordersSource_;
    std::unique_ptr<db::DataSource> linesSource_;
};

// The purchase receipt's picker over GoodsInOrder / DetailInOrder.
class TFrmSelectInOrder : public TFrmSelectOrderBase {
    Q_OBJECT
  public:
    explicit TFrmSelectInOrder(QWidget* parent = nullptr);
};

// The sales issue's picker over GoodsOutOrder / DetailOutOrder.
class TFrmSelectOutOrder : public TFrmSelectOrderBase {
    Q_OBJECT
  public:
    explicit TFrmSelectOutOrder(QWidget* parent = nullptr);
};

}  // namespace erp::trade
