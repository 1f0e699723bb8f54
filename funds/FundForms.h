#pragma once

namespace erp::funds {

// Registers the money windows and their pickers by class name.
void RegisterFundForms();

}  // namespace erp::funds
