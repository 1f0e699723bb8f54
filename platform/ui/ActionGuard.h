#pragma once

// The one guard of a user action, and the one way a handler is wired to its
// signal: a button's click, a menu item's trigger, an edit's Enter, a list's
// activation ... run through RunGuarded, so that a silent abort ends the
// action quietly, a refusal is told in the information box and any other
// error in the error box. No handler's error leaves its slot.

#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <exception>
#include <functional>
#include <utility>

#include "platform/Abort.h"

class QString;

namespace erp {

// Reports an unexpected error of a user action in the standard error box
// (titled "错误", error icon).
void ShowActionError(const QString& text, QWidget* parent = nullptr);
// The one reporter of a failed user action: what an action that ended in
// `error` tells, decided by the failure's class. A refusal's message in the
// information box; a commit whose outcome could not be learnt in its own
// words in the information box, never as a failure (it may be stored); any
// other failure with its reason in the system's words (the engine's own words
// go to the log only): under `failure`, the action's heading ("存盘失败！"),
// in the information box, without one in the error box.
void ReportActionFailure(const std::exception& error, QWidget* parent = nullptr,
                         const QString& failure = {});
// The same for the exception being handled; call it inside a catch block. A
// silent abort tells nothing (its step has said why).
void ReportCurrentFailure(QWidget* parent = nullptr, const QString& failure = {});

// Runs a user action of `owner` (the window whose boxes tell its errors): a
// SilentAbort ends it quietly, any other error is reported as
// ReportActionFailure reports it. No exception leaves it.
void RunGuarded(QWidget* owner, const std::function<void()>& action);

namespace detail {

// The slot of a guarded handler: takes what the handler takes of the
// signal's arguments and runs the handler through RunGuarded.
template <class Action, class... Args>
auto GuardedSlot(QWidget* owner, Action action, void (Action::*)(Args...) const) {
    return [owner, action = std::move(action)](Args... args) {
        RunGuarded(owner, [&] { action(args...); });
    };
}

}  // namespace detail

// Connects `signal` of `sender` (a button's click, a menu item's trigger, an
// edit's Enter ...) to `action`, run through RunGuarded for `owner` while the
// owner lives. `action` takes none or the leading ones of the signal's
// arguments, as a slot would (a tree's clicked item, a check box's state).
template <class Sender, class Signal, class Action>
QMetaObject::Connection ConnectAction(QWidget* owner, Sender* sender, Signal signal,
                                      Action action) {
    return QObject::connect(sender, signal, owner,
                            detail::GuardedSlot(owner, std::move(action), &Action::operator()));
}

}  // namespace erp
