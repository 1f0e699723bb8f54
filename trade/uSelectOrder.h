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
#include "trade/uPickLines.h"

namespace erp::trade {

class TFrmSelectOrderBase : public TFrmPickLinesBase {
    Q_OBJECT
  public:
    QString PartnerId;  // in: the partner code; orders of the codes containing it are listed
    QString OrderNo;    // out: the chosen order's number; empty when nothing was chosen

  protected:
    // What tells the two pickers apart.
    struct Kind {
        TradeKind kind;       // whose orders: the receipt's or the issue's
        QString caption;      // window caption
        QString billNoTitle;  // title of the order number column
        QString notQtyTitle;  // title of the quantity still open
    };
    TFrmSelectOrderBase(Kind kind, QWidget* parent);

    // The orders of the dates in Date1 and Date2.
    TradeStatement ListStatement() override;
    void Chosen(db::SqlQuery* row) override;
    void ClearAnswer() override { OrderNo.clear(); }

  private:
    Kind kind_;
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
