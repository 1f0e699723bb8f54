#include "TradeForms.h"

#include "MainMenu.h"
#include "TradeDialogs.h"
#include "uBillIn.h"
#include "uBillOut.h"

namespace erp::trade {

void RegisterTradeForms() {
    RegisterForm(QStringLiteral("TFrmBillIn"), [] { return new TFrmBillIn; });
    RegisterForm(QStringLiteral("TFrmBillOut"), [] { return new TFrmBillOut; });
    RegisterTradeDialogs();
}

}  // namespace erp::trade
