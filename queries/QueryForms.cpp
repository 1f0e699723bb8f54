/*
 * Runs the five registration functions one after another; the stock one is named through stockq
 * because it lives in a sibling namespace.
 */
#include "queries/QueryForms.h"

#include "frame/MainMenu.h"
#include "queries/BillForms.h"
#include "queries/InvoiceStats.h"
#include "queries/ProdQueryWindows.h"
#include "queries/StockForms.h"
#include "queries/TradeQueryWindows.h"

namespace erp::queries {

void RegisterQueryForms() {
    RegisterTradeQueryForms();
    stockq::RegisterStockQueryForms();
    RegisterBillForms();
    RegisterInvoiceStats();
    RegisterProdQueryForms();
}

}  // namespace erp::queries
