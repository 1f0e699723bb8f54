#include "queries/BillForms.h"

#include "frame/MainMenu.h"
#include "queries/BillBrowser.h"
#include "queries/BillCondDialogs.h"

namespace erp::queries {

void RegisterBillForms() {
    RegisterForm(QStringLiteral("TFrmQryBill"), [] { return new TFrmQryBill; });
    RegisterBillCondDialogs();
}

}  // namespace erp::queries
