/*
 * Hands RegisterForm one factory per form id, so that code elsewhere can open a stock window by
 * its id without knowing the class. A factory builds a fresh object on each call and keeps no
 * pointer to it, so ownership passes to whoever calls it.
 */
#include "stock/StockForms.h"

#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "stock/StockBillForm.h"
#include "stock/StockConds.h"
#include "stock/uBillComb.h"
#include "stock/uBillMix.h"
#include "stock/uFirstStock.h"
#include "stock/uSelectMixBill.h"

namespace erp::stock {

void RegisterStockForms() {
    RegisterForm(forms::TFrmBillOtherIn, [] { return new TFrmBillOtherIn; });
    RegisterForm(forms::TFrmBillOtherOut, [] { return new TFrmBillOtherOut; });
    RegisterForm(forms::TFrmBillMove, [] { return new TFrmBillMove; });
    RegisterForm(forms::TFrmBillCheck, [] { return new TFrmBillCheck; });
    RegisterForm(forms::TFrmBillChgPrice, [] { return new TFrmBillChgPrice; });
    RegisterForm(forms::TFrmStockCheckCond, [] { return new TFrmStockCheckCond; });
    RegisterForm(forms::TFrmFirstStock, [] { return new TFrmFirstStock; });
    RegisterForm(forms::TFrmBillFirstStock, [] { return new TFrmBillFirstStock; });
    // The factory takes no parameters, so an edit window opened by id starts with the constructor
    // argument 0; another value needs a direct construction.
    RegisterForm(forms::TFrmFirstStockEdit, [] { return new TFrmFirstStockEdit(0); });
    RegisterForm(forms::TFrmStockFirstCond, [] { return new TFrmStockFirstCond; });
    RegisterForm(forms::TFrmStockFirstCond1, [] { return new TFrmStockFirstCond1; });
    RegisterForm(forms::TFrmSelectMixBill, [] { return new TFrmSelectMixBill; });
    RegisterForm(forms::TFrmBillMix, [] { return new TFrmBillMix; });
    RegisterForm(forms::TFrmBillComb, [] { return new TFrmBillComb; });
}

}  // namespace erp::stock
