#pragma once

// The pickers of a partner's open documents for the settlement vouchers:
// TFrmSelectSupplierBill ("选择未付进货单") lists a supplier's purchase
// receipts still to pay, TFrmSelectClientBill ("选择未收销售单") a customer's
// deliveries still to collect, each with the partner's opening row when it is
// open. The user ticks rows ("选定") and may correct the returned amount and
// the discount on show; nothing is written to the database.
//
// Opener: create the picker, set SupplierId / ClientId (PartnerId), show it
// through ui::ExecModal; on result 1 take Picked(). The list is the window's
// own work table TmpSelBill in the work database handed over (WorkConnection),
// or in a database of the picker's own when none is.

#include <QList>
#include <QString>
#include <memory>

#include "frame/uBaseD.h"
#include "funds/core/FundGetPay.h"

class QFrame;
class QPushButton;
class TDBGrid;

namespace erp::db {
class Connection;
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::funds {

class TFrmSelectFundBill : public TFrmBaseD {
    Q_OBJECT
  public:
    ~TFrmSelectFundBill() override;

    QString PartnerId;                         // in: the partner's Client.Id
    db::Connection* WorkConnection = nullptr;  // in: the window's work database

    QFrame* Panel1 = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    QPushButton* BtOk = nullptr;          // "确定"
    QPushButton* BtCancel = nullptr;      // "取消"
    db::SqlQuery* AdoqSelBill = nullptr;  // "select * from TmpSelBill"

    // The ticked rows as the settlement grid takes them (ThisPay and
    // ThisDecSum 0), in the list's order.
    QList<SettleRow> Picked() const;

    void BtOkClick();
    void BtCancelClick();

  protected:
    TFrmSelectFundBill(FundSide side, QWidget* parent);
    void InitForm() override;

  private:
    db::Connection& work();
    void toggleTick();

    FundSide side_;
    std::unique_ptr<db::Connection> ownWork_;
    std::unique_ptr<db::SqlQuery> list_;
    std::unique_ptr<db::DataSource> source_;
};

class TFrmSelectSupplierBill : public TFrmSelectFundBill {
    Q_OBJECT
  public:
    explicit TFrmSelectSupplierBill(QWidget* parent = nullptr);
    QString& SupplierId = PartnerId;
};

class TFrmSelectClientBill : public TFrmSelectFundBill {
    Q_OBJECT
  public:
    explicit TFrmSelectClientBill(QWidget* parent = nullptr);
    QString& ClientId = PartnerId;
};

}  // namespace erp::funds
