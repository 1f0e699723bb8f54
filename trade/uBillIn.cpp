#include "trade/uBillIn.h"

#include <QLabel>
#include <QLineEdit>

#include "frame/MyEdit.h"
#include "frame/uDMData.h"
#include "platform/db/SqlQuery.h"
#include "trade/core/TradeStatements.h"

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
    SetMasterPrintSql(BillInPrintColumns(), *AdoqSupplier);
}

}  // namespace erp::trade
