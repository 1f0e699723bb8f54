#pragma once

// Small event hooks of the edit dialogs: a double click that opens a larger
// view (remarks, pictures), and the picker keys of a selection edit.

#include <functional>

class QFormLayout;
class QWidget;

namespace erp::master {

// Runs `action` on a double click on `target` (for a scrolling memo pass its
// viewport). The action runs inside the owning form's error guard.
void OnDoubleClick(QWidget* target, std::function<void()> action);

// Runs `action` when the numeric keypad's plus key or F5 is pressed in
// `target`; the key is not typed into the edit.
void OnPickKey(QWidget* target, std::function<void()> action);

// Puts `beside` to the right of a form row's field, which keeps its label and place.
void PutBesideFormField(QFormLayout* form, QWidget* field, QWidget* beside);

// Runs `action` when the focus leaves `target` for another control of its
// window (not when another window, a message box or a menu takes it).
void OnLeave(QWidget* target, std::function<void()> action);

}  // namespace erp::master
