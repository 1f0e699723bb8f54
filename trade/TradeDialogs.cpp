/*
 * Ties six dialog identifiers to factories, each a lambda without captures that makes a new window
 * on every call and returns it as a raw pointer. No dialog is built during registration, and
 * RegisterTradeForms runs this as its last step.
 */
#include "trade/TradeDialogs.h"

#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "trade/uAboutPrice.h"
#include "trade/uInputCostPrice.h"
#include "trade/uPayProc.h"
#include "trade/uSelectOrder.h"

namespace erp::trade {

void RegisterTradeDialogs() {
    RegisterForm(forms::TFrmSelectInOrder, [] { return new TFrmSelectInOrder; });
    RegisterForm(forms::TFrmSelectOutOrder, [] { return new TFrmSelectOutOrder; });
    RegisterForm(forms::TFrmPayProc, [] { return new TFrmPayProc; });
    RegisterForm(forms::TFrmGetProc, [] { return new TFrmGetProc; });
    RegisterForm(forms::TFrmAboutPrice, [] { return new TFrmAboutPrice; });
    RegisterForm(forms::TFrmInputCostPrice, [] { return new TFrmInputCostPrice; });
}

}  // namespace erp::trade
