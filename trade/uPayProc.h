#pragma once

// The payment history of one document: TFrmPayProc ("付款过程") shows what
// was paid on a purchase receipt (amount due, paid, unpaid and the supplier
// payment documents that settled it); TFrmGetProc ("收款过程") shows the same
// for a sales issue and its customer receipt documents. Both only read.
//
// Opener: create it, set BillNo, show it through ui::ExecModal.

#include <QString>
#include <memory>

#include "frame/uBaseD.h"
#include "trade/core/TradePosting.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TDBGridEh;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::trade {

class TFrmPayProcBase : public TFrmBaseD {
    Q_OBJECT
  public:
    ~TFrmPayProcBase() override;

    QString BillNo;  // in: the document whose payments are shown

    QLineEdit* EditNo = nullptr;
    QLineEdit* EditClient = nullptr;
    QLineEdit* EditTotal = nullptr;   // amount due: total less the discount amount
    QLineEdit* EditBePay = nullptr;   // paid so far
    QLineEdit* EditNotPay = nullptr;  // due less paid
    TDBGridEh* DBgrid = nullptr;
    db::SqlQuery* AdoqPay = nullptr;  // one row per settlement line of the document
    QPushButton* BtCancel = nullptr;

  protected:
    // What tells the two windows apart.
    struct Kind {
        TradeKind kind;  // a receipt's payments or an issue's receipts of money
        QString caption;
        QString labels[5];   // number, partner, due, paid, unpaid
        QString columns[4];  // date, number, account, amount
    };
    TFrmPayProcBase(const Kind& kind, QWidget* parent);
    void InitForm() override;

  private:
    Kind kind_;
    std::unique_ptr<db::SqlQuery> pay_;
    std::unique_ptr<db::DataSource> source_;
};

// The payments of a purchase receipt (GoodsIn, DetailPay, GoodsPay).
class TFrmPayProc : public TFrmPayProcBase {
    Q_OBJECT
  public:
    explicit TFrmPayProc(QWidget* parent = nullptr);
};

// The receipts of money on a sales issue (GoodsOut, DetailGet, GoodsGet).
class TFrmGetProc : public TFrmPayProcBase {
    Q_OBJECT
  public:
    explicit TFrmGetProc(QWidget* parent = nullptr);
};

}  // namespace erp::trade
