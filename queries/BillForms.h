#pragma once

// The document browser's forms: TFrmQryBill ("业务单据", the main menu's
// item of the same caption) and its nine condition dialogs.

namespace erp::queries {

void RegisterBillForms();

}  // namespace erp::queries
