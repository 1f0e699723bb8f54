/*
 * Registers the document browser's window, then passes on to the registration of its condition
 * dialogs.
 */
#include "queries/BillForms.h"

#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "queries/BillBrowser.h"
#include "queries/BillCondDialogs.h"

namespace erp::queries {

void RegisterBillForms() {
    RegisterForm(forms::TFrmQryBill, [] { return new TFrmQryBill; });
    RegisterBillCondDialogs();
}

}  // namespace erp::queries
