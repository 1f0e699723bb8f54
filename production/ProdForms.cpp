#include "production/ProdForms.h"

#include "frame/MainMenu.h"
#include "production/MrpForms.h"
#include "production/ProdBillForm.h"
#include "production/ProdBomForms.h"
#include "production/ProdCostForms.h"
#include "production/ProdPickerForms.h"

namespace erp::production {

void RegisterProductionForms() {
    RegisterForm(QStringLiteral("TFrmGoodsBomData3"), [] { return new TFrmGoodsBomData3; });
    RegisterForm(QStringLiteral("TFrmGoodsBom"), [] { return new TFrmGoodsBom; });
    RegisterForm(QStringLiteral("TFrmBillGoodsBom"), [] { return new TFrmBillGoodsBom; });
    RegisterForm(QStringLiteral("TFrmGoodsBomRe"), [] { return new TFrmGoodsBomRe; });
    RegisterForm(QStringLiteral("TFrmBillProject"), [] { return new TFrmBillProject; });
    RegisterForm(QStringLiteral("TFrmBillProdTask"), [] { return new TFrmBillProdTask; });
    RegisterForm(QStringLiteral("TFrmBillMatOut"), [] { return new TFrmBillMatOut; });
    RegisterForm(QStringLiteral("TFrmBillMatIn"), [] { return new TFrmBillMatIn; });
    RegisterForm(QStringLiteral("TFrmBillProdCheck"), [] { return new TFrmBillProdCheck; });
    RegisterForm(QStringLiteral("TFrmBillProdFare"), [] { return new TFrmBillProdFare; });
    RegisterForm(QStringLiteral("TFrmBillProdIn"), [] { return new TFrmBillProdIn; });
    RegisterForm(QStringLiteral("TFrmSelectProdCheckBill"),
                 [] { return new TFrmSelectProdCheckBill; });
    RegisterForm(QStringLiteral("TFrmSelectTaskBill"), [] { return new TFrmSelectTaskBill; });
    RegisterForm(QStringLiteral("TFrmSelectProjGoodsBill"),
                 [] { return new TFrmSelectProjGoodsBill; });
    RegisterForm(QStringLiteral("TFrmSelectProjBill"), [] { return new TFrmSelectProjBill; });
    RegisterForm(QStringLiteral("TFrmSelectMatOutBill"), [] { return new TFrmSelectMatOutBill; });
    RegisterForm(QStringLiteral("TFrmMRPAlert"), [] { return new TFrmMRPAlert; });
    RegisterForm(QStringLiteral("TFrmOutMRPCond"), [] { return new TFrmOutMRPCond; });
    RegisterForm(QStringLiteral("TFrmSelectOutOrdermrp"), [] { return new TFrmSelectOutOrdermrp; });
    RegisterForm(QStringLiteral("TFrmSelectProjmrp"), [] { return new TFrmSelectProjmrp; });
    RegisterForm(QStringLiteral("TFrmMRPCalcRule"), [] { return new TFrmMRPCalcRule; });
    RegisterForm(QStringLiteral("TFrmMRPInOrderPrice"), [] { return new TFrmMRPInOrderPrice; });
}

}  // namespace erp::production
