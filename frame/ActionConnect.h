#pragma once

// The one way a form wires its buttons, menu items and edits to their
// handlers: every handler runs through the form's runAction, so that a
// refusal ends it quietly and any other error is shown in the standard error
// box; no handler's error can end the program.

#include <QMetaObject>
#include <utility>

#include "frame/uBaseD.h"

namespace erp {

namespace detail {

// The slot of a guarded handler: takes what the handler takes of the
// signal's arguments and runs the handler through the form's runAction.
template <class Action, class... Args>
auto GuardedSlot(TFrmBaseD* form, Action action, void (Action::*)(Args...) const) {
    return [form, action = std::move(action)](Args... args) {
        form->runAction([&] { action(args...); });
    };
}

}  // namespace detail

// Connects `signal` of `sender` (a button's click, a menu item's trigger, an
// edit's Enter ...) to `action`, run through `form`'s runAction while the
// form lives. `action` takes none or the leading ones of the signal's arguments, as
// a slot would (a tree's clicked item, a check box's state).
template <class Sender, class Signal, class Action>
QMetaObject::Connection ConnectAction(TFrmBaseD* form, Sender* sender, Signal signal,
                                      Action action) {
    return QObject::connect(sender, signal, form,
                            detail::GuardedSlot(form, std::move(action), &Action::operator()));
}

}  // namespace erp
