#pragma once

// Esc pressed with the keyboard in one control of a window, and whether that
// closed the window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace erp::test {

// Shows `form` with the keyboard in its window: `form` is a window of its own
// or a work window inside a main window. False, with a failure, when the
// window does not take the keyboard.
inline bool ShowWithKeyboard(QWidget& form) {
    QWidget* window = form.window();
    window->show();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form.parentWidget())) frame->show();
    form.show();
    window->activateWindow();
    if (QTest::qWaitForWindowActive(window)) return true;
    ADD_FAILURE() << "the window does not take the keyboard";
    return false;
}

// Where the keyboard has to be once a control was given the focus.
enum class EscFocus {
    Within,  // on the control or inside it (an editable box's edit, a grid's editor)
    On,      // on the control itself
};

// Shows `form` with the keyboard, puts the focus on `control` (a child of the
// form or the form itself), presses Esc where the focus is and lets the form
// answer it: true when that closed the form, that is deleted it, hid it or hid
// the frame of the work window it is. A question the form asks on closing
// takes the answer queued for it. A control that does not take the focus is a
// failure, and no Esc is pressed then.
inline bool EscClosesFrom(QWidget& form, QWidget* control, EscFocus focus = EscFocus::Within) {
    ShowWithKeyboard(form);
    const QPointer<QWidget> alive(&form);
    const QPointer<QWidget> frame(qobject_cast<QMdiSubWindow*>(form.parentWidget()));
    if (!control) {
        ADD_FAILURE() << "no control";
        return false;
    }
    control->setFocus();
    QApplication::processEvents();
    QWidget* at = QApplication::focusWidget();
    const bool taken =
        focus == EscFocus::On ? at == control : at && (at == control || control->isAncestorOf(at));
    if (!taken) {
        ADD_FAILURE() << control->objectName().toStdString() << " does not take the keyboard";
        return false;
    }
    QTest::keyClick(at, Qt::Key_Escape);
    QApplication::processEvents();
    if (frame) return !frame->isVisible();
    return !alive || !alive->isVisible();
}

// The same with the control named: the form's child of that name, or the form
// itself for an empty name.
inline bool EscClosesFrom(QWidget& form, const char* control, EscFocus focus = EscFocus::Within) {
    QWidget* w = *control ? form.findChild<QWidget*>(QString::fromLatin1(control)) : &form;
    if (!w) {
        ADD_FAILURE() << "no control " << control;
        return false;
    }
    return EscClosesFrom(form, w, focus);
}

// The same, and a form that stays open is closed after it (a work window by
// its frame), so that the next case opens it afresh.
inline bool EscClosesFromThenClose(QWidget& form, const char* control) {
    const QPointer<QWidget> frame(qobject_cast<QMdiSubWindow*>(form.parentWidget()));
    QWidget* shown = frame ? frame.data() : &form;
    const bool closed = EscClosesFrom(form, control);
    if (!closed) shown->close();
    return closed;
}

// Expects Esc in `control` to close `form` or not. A form that stays open
// against the expectation is closed here, so that it takes the answer queued
// for its question as it would have.
inline void ExpectEscCloses(QWidget& form, const char* control, bool closes) {
    const bool closed = EscClosesFrom(form, control);
    EXPECT_EQ(closed, closes) << "Esc in " << control;
    if (closes && !closed) form.close();
}

}  // namespace erp::test
