#pragma once

// Enter on a focused button presses it, in every window: the program's
// buttons take no Enter of their own (an Enter typed into an edit must not
// press a default button), so one application-wide filter gives the focused
// push or tool button the Enter that would otherwise go nowhere.

namespace erp::ui {

// Installs the filter on the application once; later calls do nothing.
void EnterPressesFocusedButton();

}  // namespace erp::ui
