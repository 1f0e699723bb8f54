/*
 * Ties the class-name constants of the production documents, pickers and MRP windows to factories,
 * so that code that knows only a name can have the window built without including its header.
 */
#include "production/ProdForms.h"

#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "production/MrpForms.h"
#include "production/ProdBillForm.h"
#include "production/ProdBomForms.h"
#include "production/ProdCostForms.h"
#include "production/ProdPickerForms.h"

namespace erp::production {

// Has to run before one of these windows is asked for by name. A lambda builds its window only
// when called, so registering creates none, and it passes no parent, so whoever receives the
// pointer must own it. Constant and class on a line belong together: a swapped pair would open the
// wrong window. TFrmBillProdIn is registered although no menu item leads to it.
void RegisterProductionForms() {
    RegisterForm(forms::TFrmGoodsBomData3, [] { return new TFrmGoodsBomData3; });
    RegisterForm(forms::TFrmGoodsBom, [] { return new TFrmGoodsBom; });
    RegisterForm(forms::TFrmBillGoodsBom, [] { return new TFrmBillGoodsBom; });
    RegisterForm(forms::TFrmGoodsBomRe, [] { return new TFrmGoodsBomRe; });
    RegisterForm(forms::TFrmBillProject, [] { return new TFrmBillProject; });
    RegisterForm(forms::TFrmBillProdTask, [] { return new TFrmBillProdTask; });
    RegisterForm(forms::TFrmBillMatOut, [] { return new TFrmBillMatOut; });
    RegisterForm(forms::TFrmBillMatIn, [] { return new TFrmBillMatIn; });
    RegisterForm(forms::TFrmBillProdCheck, [] { return new TFrmBillProdCheck; });
    RegisterForm(forms::TFrmBillProdFare, [] { return new TFrmBillProdFare; });
    RegisterForm(forms::TFrmBillProdIn, [] { return new TFrmBillProdIn; });
    RegisterForm(forms::TFrmSelectProdCheckBill, [] { return new TFrmSelectProdCheckBill; });
    RegisterForm(forms::TFrmSelectTaskBill, [] { return new TFrmSelectTaskBill; });
    RegisterForm(forms::TFrmSelectProjGoodsBill, [] { return new TFrmSelectProjGoodsBill; });
    RegisterForm(forms::TFrmSelectProjBill, [] { return new TFrmSelectProjBill; });
    RegisterForm(forms::TFrmSelectMatOutBill, [] { return new TFrmSelectMatOutBill; });
    RegisterForm(forms::TFrmMRPAlert, [] { return new TFrmMRPAlert; });
    RegisterForm(forms::TFrmOutMRPCond, [] { return new TFrmOutMRPCond; });
    RegisterForm(forms::TFrmSelectOutOrdermrp, [] { return new TFrmSelectOutOrdermrp; });
    RegisterForm(forms::TFrmSelectProjmrp, [] { return new TFrmSelectProjmrp; });
    RegisterForm(forms::TFrmMRPCalcRule, [] { return new TFrmMRPCalcRule; });
    RegisterForm(forms::TFrmMRPInOrderPrice, [] { return new TFrmMRPInOrderPrice; });
}

}  // namespace erp::production
