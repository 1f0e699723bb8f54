#pragma once

namespace erp::production {

// Registers the production windows and pickers by class name (the main
// menu's items enable themselves with them).
void RegisterProductionForms();

}  // namespace erp::production
