#pragma once

namespace erp::master {

// Registers the master-data windows with the main menu, so that their items
// open them.
void RegisterMasterForms();

}  // namespace erp::master
