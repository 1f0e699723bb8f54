#include "trade/uBillIn.h"

#include <QLabel>
#include <QLineEdit>

#include "frame/MyEdit.h"
#include "frame/uDMData.h"
#include "platform/db/SqlQuery.h"

namespace erp::trade {

TFrmBillIn::TFrmBillIn(QWidget* parent) : TTradeBillForm(TradeDoc::Receipt, parent) {
    setObjectName(QStringLiteral("FrmBillIn"));
    setWindowTitle(QStringLiteral("采购入仓单"));
    EditSupplier = EditPartner;
    Label13 = LbNotpay;
    AdoqSupplier = std::make_unique<db::SqlQuery>();
    AdoqSupplier->name = QStringLiteral("AdoqSupplier");
    AdoqTemp2 = std::make_unique<db::SqlQuery>();
    AdoqTemp2->name = QStringLiteral("AdoqTemp2");
    AdoqOrder = std::make_unique<db::SqlQuery>();
    AdoqOrder->name = QStringLiteral("AdoqOrder");
}

TFrmBillIn::~TFrmBillIn() = default;

void TFrmBillIn::InitForm() {
    db::Connection* c = &DMData().ADOConnection1();
    for (db::SqlQuery* q : {AdoqSupplier.get(), AdoqTemp2.get(), AdoqOrder.get()})
        q->setConnection(c);
    TTradeBillForm::InitForm();
}

void TFrmBillIn::BuildMasterPrintSql() {
    // One row for the shown number: the master joined with its lines, the
    // clerk and the supplier, these fourteen columns in this order.
    SetMasterPrintSql(
        QStringLiteral("m.BillNo AS \"单号\", m.Dates AS \"录单日期\", c.Name AS \"供应商\", "
                       "o.Name AS \"业务员\", m.OriginalNo AS \"票号\", m.PaySum AS \"付款额\", "
                       "m.AccountNo AS \"付款帐号\", SUM(d.Quantity) AS \"总数量\", "
                       "SUM(d.Sums) AS \"总金额\", m.Operator AS \"操作员\", c.Tel AS \"电话\", "
                       "c.Addr AS \"地址\", m.DecSum AS \"优惠金额\", m.Department AS \"部门\""),
        QStringLiteral("m.BillNo, m.Dates, c.Name, o.Name, m.OriginalNo, m.PaySum, m.AccountNo, "
                       "m.Operator, c.Tel, c.Addr, m.DecSum, m.Department"),
        *AdoqSupplier, /*layoutColumns=*/false);
}

}  // namespace erp::trade
