#pragma once

// Esc pressed with the keyboard in one control of a shown window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace erp::funds_test {

// Shows `window` with the keyboard in it.
inline void ShowWithKeyboard(QWidget& window) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        ADD_FAILURE() << "the window does not take the keyboard";
}

// Puts the focus on the control `control` of the shown `window` and presses
// Esc there: whether the window closed. A question the window asks on closing
// takes the answer queued for it.
inline bool EscClosesFrom(QWidget& window, const char* control) {
    auto* w = window.findChild<QWidget*>(QString::fromLatin1(control));
    if (!w) {
        ADD_FAILURE() << "no control " << control;
        return false;
    }
    w->setFocus();
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != w && !w->isAncestorOf(focus))) {
        ADD_FAILURE() << control << " takes no focus";
        return false;
    }
    QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::processEvents();
    return !window.isVisible();
}

// Expects Esc in `control` to close the shown `window` or not. A window that
// stays open against the expectation is closed here, so that it takes the
// answer queued for its question as it would have.
inline void ExpectEscCloses(QWidget& window, const char* control, bool closes) {
    const bool closed = EscClosesFrom(window, control);
    EXPECT_EQ(closed, closes) << "Esc in " << control;
    if (closes && !closed) window.close();
}

}  // namespace erp::funds_test
