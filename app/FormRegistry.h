#pragma once

namespace erp {

// Registers the windows of the frame and of every subsystem, as the program
// does before its first window opens.
void RegisterAllForms();

}  // namespace erp
