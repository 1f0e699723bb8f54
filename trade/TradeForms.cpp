#include "trade/TradeForms.h"

#include "frame/MainMenu.h"
#include "trade/InvoiceBillForm.h"
#include "trade/OrderBillForm.h"
#include "trade/ReturnBillForm.h"
#include "trade/TradeDialogs.h"
#include "trade/uBillIn.h"
#include "trade/uBillOut.h"
#include "trade/uFindGoodsC.h"
#include "trade/uFindSourceBill.h"

namespace erp::trade {

void RegisterTradeForms() {
    RegisterForm(QStringLiteral("TFrmBillIn"), [] { return new TFrmBillIn; });
    RegisterForm(QStringLiteral("TFrmBillOut"), [] { return new TFrmBillOut; });
    RegisterForm(QStringLiteral("TFrmOrderIn"), [] { return new TFrmOrderIn; });
    RegisterForm(QStringLiteral("TFrmOrderOut"), [] { return new TFrmOrderOut; });
    RegisterForm(QStringLiteral("TFrmBillInbj"), [] { return new TFrmBillInbj; });
    RegisterForm(QStringLiteral("TFrmBillOutBj"), [] { return new TFrmBillOutBj; });
    RegisterForm(QStringLiteral("TFrmFindGoodsC"), [] { return new TFrmFindGoodsC; });
    RegisterForm(QStringLiteral("TFrmBillInT"), [] { return new TFrmBillInT; });
    RegisterForm(QStringLiteral("TFrmBillOutT"), [] { return new TFrmBillOutT; });
    RegisterForm(QStringLiteral("TFrmBillInpiao"), [] { return new TFrmBillInpiao; });
    RegisterForm(QStringLiteral("TFrmBillOutpiao"), [] { return new TFrmBillOutpiao; });
    RegisterForm(QStringLiteral("TFrmFindInBill"), [] { return new TFrmFindInBill; });
    RegisterForm(QStringLiteral("TFrmFindOutBill"), [] { return new TFrmFindOutBill; });
    RegisterForm(QStringLiteral("TFrmFindInPiaoBill"), [] { return new TFrmFindInPiaoBill; });
    RegisterForm(QStringLiteral("TFrmFindOutPiaoBill"), [] { return new TFrmFindOutPiaoBill; });
    // "采购订单": the shortage picker first when IfAutoOrd is on.
    RegisterMenuCommand(QStringLiteral("NInOrder"), [](TFrmMain&) { OpenPurchaseOrderFromMenu(); });
    RegisterTradeDialogs();
}

}  // namespace erp::trade
