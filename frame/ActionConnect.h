#pragma once

// The one way a form wires its buttons, menu items and edits to their
// handlers: every handler runs through the form's runAction, so that a
// refusal ends it quietly and any other error is shown in the standard error
// box; no handler's error can end the program.

#include <QMetaObject>
#include <functional>
#include <utility>

#include "frame/uBaseD.h"

namespace erp {

// Connects `signal` of `sender` (a button's click, a menu item's trigger, an
// edit's Enter ...) to `action`, run through `form`'s runAction while the
// form lives.
template <class Sender, class Signal>
QMetaObject::Connection ConnectAction(TFrmBaseD* form, Sender* sender, Signal signal,
                                      std::function<void()> action) {
    return QObject::connect(sender, signal, form,
                            [form, action = std::move(action)] { form->runAction(action); });
}

}  // namespace erp
