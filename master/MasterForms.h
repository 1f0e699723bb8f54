#pragma once

namespace erp::master {

// Registers the master-data windows with the main menu, so that their items
// open them.
void RegisterMasterForms();

// Registers the lookup dialogs by class name and installs the goods and
// storage lookups of the document lines (part of RegisterMasterForms).
void RegisterMasterLookups();

}  // namespace erp::master
