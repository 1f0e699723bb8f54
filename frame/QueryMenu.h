#pragma once

// The runner of the main menu's query commands (【查帐】 and the fixed-asset
// statistics): one function driven by the menu table, whose rows name the
// window, the condition dialog and the kind of each command.
//
//   A, X      the condition dialog (cancel: nothing opens, an open window
//             keeps its rows); ShowMDIChild; the window takes condition, date
//             caption (shown) and summary; the window's query runs.
//   S, F      the same with a dialog without dates (F: the label shows the
//             window's empty date caption).
//   B         the dialog; the window created, given the condition, shown
//             modally (its query runs when it shows) and freed.
//   R, G      the waiting window while ShowMDIChild and the window's query run.
//   P         ShowMDIChild; the window's query (which sets its own dates).
//   C         ShowMDIChild, or the window shown modally ("C, modal").
// The right check of the item runs before (TFrmMain). The window's query is
// the one its own " 查询(&F)" runs (TMDIBaseQuery::RunQuery / RunMenuQuery);
// a window that has no condition dialog of its own takes the item's.

namespace erp {

class TFrmMain;
struct MenuItemDef;

// Whether the item can run: its window and its dialog are registered.
bool QueryCommandAvailable(const MenuItemDef& item);
// Runs the item (kinds other than C).
void RunQueryCommand(TFrmMain& main, const MenuItemDef& item);

}  // namespace erp
