/*
 * Binds the trade windows' form identifiers to factories, adds the menu command for purchase
 * orders, and then passes on to RegisterTradeDialogs for the smaller dialogs. No window is built
 * while this runs: a factory lambda captures nothing and does a plain new when it is called. A new
 * trade window needs its own line here or in RegisterTradeDialogs.
 */
#include "trade/TradeForms.h"

#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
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
    RegisterForm(forms::TFrmBillIn, [] { return new TFrmBillIn; });
    RegisterForm(forms::TFrmBillOut, [] { return new TFrmBillOut; });
    RegisterForm(forms::TFrmOrderIn, [] { return new TFrmOrderIn; });
    RegisterForm(forms::TFrmOrderOut, [] { return new TFrmOrderOut; });
    RegisterForm(forms::TFrmBillInbj, [] { return new TFrmBillInbj; });
    RegisterForm(forms::TFrmBillOutBj, [] { return new TFrmBillOutBj; });
    RegisterForm(forms::TFrmFindGoodsC, [] { return new TFrmFindGoodsC; });
    RegisterForm(forms::TFrmBillInT, [] { return new TFrmBillInT; });
    RegisterForm(forms::TFrmBillOutT, [] { return new TFrmBillOutT; });
    RegisterForm(forms::TFrmBillInpiao, [] { return new TFrmBillInpiao; });
    RegisterForm(forms::TFrmBillOutpiao, [] { return new TFrmBillOutpiao; });
    RegisterForm(forms::TFrmFindInBill, [] { return new TFrmFindInBill; });
    RegisterForm(forms::TFrmFindOutBill, [] { return new TFrmFindOutBill; });
    RegisterForm(forms::TFrmFindInPiaoBill, [] { return new TFrmFindInPiaoBill; });
    RegisterForm(forms::TFrmFindOutPiaoBill, [] { return new TFrmFindOutPiaoBill; });
    // "采购订单": the shortage picker first when IfAutoOrd is on.
    RegisterMenuCommand(QStringLiteral("NInOrder"), [](TFrmMain&) { OpenPurchaseOrderFromMenu(); });
    // One call to this function covers both lists; without this line the six dialogs would not get
    // the factories that RegisterTradeDialogs sets up.
    RegisterTradeDialogs();
}

}  // namespace erp::trade
