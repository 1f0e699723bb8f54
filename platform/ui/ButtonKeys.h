#pragma once

// The keyboard's rules of every window, kept by one application-wide filter:
// - Enter on a focused button presses it: the program's buttons take no Enter
//   of their own (an Enter typed into an edit must not press a default
//   button), so the filter gives the focused push or tool button the Enter
//   that would otherwise go nowhere.
// - A window shows where the keyboard is from the moment it opens: the focus
//   frame of a button, a check box, a combo box or a list's current row is
//   drawn at once, not only after the first Tab.

namespace erp::ui {

// Installs the filter on the application once; later calls do nothing.
void InstallKeyboardRules();

}  // namespace erp::ui
