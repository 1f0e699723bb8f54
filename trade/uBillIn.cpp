#include "uBillIn.h"

#include <QLabel>
#include <QLineEdit>

#include "MyEdit.h"
#include "db/SqlQuery.h"
#include "uDMData.h"

namespace erp::trade {

TFrmBillIn::TFrmBillIn(QWidget* parent) : TTradeBillForm(Side::Purchase, parent) {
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
    for (db::SqlQuery* q : {AdoqSupplier.get(), AdoqTemp2.get(), AdoqOrder.get()}) q->setConnection(c);
    TTradeBillForm::InitForm();
}

void TFrmBillIn::BuildMasterPrintSql() {
    // One row for the shown number: the master joined with its lines, the
    // clerk and the supplier, in the print layout's names and order.
    ADOqPrint->close();
    ADOqPrint->setSql(QStringLiteral(
        "SELECT m.BillNo AS \"单号\", m.Dates AS \"录单日期\", c.Name AS \"供应商\", "
        "o.Name AS \"业务员\", m.OriginalNo AS \"票号\", m.PaySum AS \"付款额\", "
        "m.AccountNo AS \"付款帐号\", SUM(d.Quantity) AS \"总数量\", SUM(d.Sums) AS \"总金额\", "
        "m.Operator AS \"操作员\", c.Tel AS \"电话\", c.Addr AS \"地址\", "
        "m.DecSum AS \"优惠金额\", m.Department AS \"部门\", "
        // What the installed default layout of the class reads besides.
        "m.Dates AS \"日期\", o.Name AS \"经办人\", MIN(s.Name) AS \"仓库名称\", m.Remarks AS \"备注\", "
        "m.Operator AS \"制单人\", m.CheckStr AS \"审核否\" "
        "FROM GoodsIn m JOIN DetailGsIn d ON d.BillNo = m.BillNo "
        "LEFT JOIN Operationer o ON o.Id = m.Operationer LEFT JOIN Storage s ON s.Id = d.StorageNo "
        "LEFT JOIN Client c ON c.Id = m.Supplier "
        "WHERE m.BillNo = :BillNo "
        "GROUP BY m.BillNo, m.Dates, c.Name, o.Name, m.OriginalNo, m.PaySum, m.AccountNo, "
        "m.Operator, c.Tel, c.Addr, m.DecSum, m.Department, m.Remarks, m.CheckStr"));
    ADOqPrint->setParam(QStringLiteral("BillNo"), EditNo->text().trimmed());
    AdoqSupplier->close();
    AdoqSupplier->setSql(QStringLiteral("SELECT * FROM Client WHERE Id = :Text OR Id = :Code"));
    AdoqSupplier->setParam(QStringLiteral("Text"), partnerText());
    AdoqSupplier->setParam(QStringLiteral("Code"), partnerCode());
    AdoqSupplier->open();
}

}  // namespace erp::trade
