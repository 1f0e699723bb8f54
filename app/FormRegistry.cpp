/*
 * Prepares the program before a window exists: SetUpProgram sets the application's name and look,
 * then calls RegisterAllForms, which hands over to a registration function for the frame and for
 * each subsystem.
 */
#include "app/FormRegistry.h"

#include <QApplication>

#include "admin/AdminForms.h"
#include "finqueries/FinStatWindows.h"
#include "finqueries/LedgerWindows.h"
#include "frame/SystemCommands.h"
#include "frame/uMain.h"
#include "funds/FundForms.h"
#include "master/MasterForms.h"
#include "production/ProdForms.h"
#include "queries/QueryForms.h"
#include "stock/StockForms.h"
#include "trade/TradeForms.h"
#include "wages/WagesForms.h"

namespace erp {

void RegisterAllForms() {
    RegisterFrameForms();
    master::RegisterMasterForms();
    trade::RegisterTradeForms();
    stock::RegisterStockForms();
    production::RegisterProductionForms();
    funds::RegisterFundForms();
    queries::RegisterQueryForms();
    finq::RegisterFinQueryForms();
    finq::RegisterFinStatForms();
    admin::RegisterAdminForms();
    wages::RegisterWagesForms();
}

// Both main functions construct the TErpApplication first and call this before they create a
// window.
void SetUpProgram() {
    QApplication::setApplicationName(QStringLiteral("岚拓生产企业管理系统"));
    ApplyAppStyle();
    RegisterAllForms();
}

}  // namespace erp
