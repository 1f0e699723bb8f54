#pragma once

namespace erp {

// Registers the windows of the frame and of every subsystem, as the program
// does before its first window opens.
void RegisterAllForms();

// What the program and its picture tool do before their first window: the
// application's name and look, and every window registered.
void SetUpProgram();

}  // namespace erp
