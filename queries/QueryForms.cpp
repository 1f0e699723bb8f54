#include "queries/QueryForms.h"

#include "frame/MainMenu.h"
#include "queries/TradeQueryWindows.h"

namespace erp::queries {

void RegisterQueryForms() {
    RegisterTradeQueryForms();
}

}  // namespace erp::queries
