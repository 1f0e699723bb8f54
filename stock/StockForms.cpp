#include "stock/StockForms.h"

#include "frame/MainMenu.h"
#include "stock/StockBillForm.h"
#include "stock/StockConds.h"
#include "stock/uBillComb.h"
#include "stock/uBillMix.h"
#include "stock/uFirstStock.h"
#include "stock/uSelectMixBill.h"

namespace erp::stock {

void RegisterStockForms() {
    RegisterForm(QStringLiteral("TFrmBillOtherIn"), [] { return new TFrmBillOtherIn; });
    RegisterForm(QStringLiteral("TFrmBillOtherOut"), [] { return new TFrmBillOtherOut; });
    RegisterForm(QStringLiteral("TFrmBillMove"), [] { return new TFrmBillMove; });
    RegisterForm(QStringLiteral("TFrmBillCheck"), [] { return new TFrmBillCheck; });
    RegisterForm(QStringLiteral("TFrmBillChgPrice"), [] { return new TFrmBillChgPrice; });
    RegisterForm(QStringLiteral("TFrmStockCheckCond"), [] { return new TFrmStockCheckCond; });
    RegisterForm(QStringLiteral("TFrmFirstStock"), [] { return new TFrmFirstStock; });
    RegisterForm(QStringLiteral("TFrmBillFirstStock"), [] { return new TFrmBillFirstStock; });
    RegisterForm(QStringLiteral("TFrmFirstStockEdit"), [] { return new TFrmFirstStockEdit(0); });
    RegisterForm(QStringLiteral("TFrmStockFirstCond"), [] { return new TFrmStockFirstCond; });
    RegisterForm(QStringLiteral("TFrmStockFirstCond1"), [] { return new TFrmStockFirstCond1; });
    RegisterForm(QStringLiteral("TFrmSelectMixBill"), [] { return new TFrmSelectMixBill; });
    RegisterForm(QStringLiteral("TFrmBillMix"), [] { return new TFrmBillMix; });
    RegisterForm(QStringLiteral("TFrmBillComb"), [] { return new TFrmBillComb; });
}

}  // namespace erp::stock
