#include "trade/TradeDialogs.h"

#include "frame/MainMenu.h"
#include "trade/uAboutPrice.h"
#include "trade/uInputCostPrice.h"
#include "trade/uPayProc.h"
#include "trade/uSelectOrder.h"

namespace erp::trade {

void RegisterTradeDialogs() {
    RegisterForm(QStringLiteral("TFrmSelectInOrder"), [] { return new TFrmSelectInOrder; });
    RegisterForm(QStringLiteral("TFrmSelectOutOrder"), [] { return new TFrmSelectOutOrder; });
    RegisterForm(QStringLiteral("TFrmPayProc"), [] { return new TFrmPayProc; });
    RegisterForm(QStringLiteral("TFrmGetProc"), [] { return new TFrmGetProc; });
    RegisterForm(QStringLiteral("TFrmAboutPrice"), [] { return new TFrmAboutPrice; });
    RegisterForm(QStringLiteral("TFrmInputCostPrice"), [] { return new TFrmInputCostPrice; });
}

}  // namespace erp::trade
