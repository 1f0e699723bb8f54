#include "trade/TradeForms.h"

#include "frame/MainMenu.h"
#include "trade/TradeDialogs.h"
#include "trade/uBillIn.h"
#include "trade/uBillOut.h"

namespace erp::trade {

void RegisterTradeForms() {
    RegisterForm(QStringLiteral("TFrmBillIn"), [] { return new TFrmBillIn; });
    RegisterForm(QStringLiteral("TFrmBillOut"), [] { return new TFrmBillOut; });
    RegisterTradeDialogs();
}

}  // namespace erp::trade
