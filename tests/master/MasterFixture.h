#pragma once

// An account set with the sample master data behind DMData, scripted dialogs
// and the logged-in administrator.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "tests/support/SampleSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::test {

class MasterTest : public SampleSetTest {};

// Shows `form` (a window, or a work window inside the main window) active,
// puts the keyboard on its child named `control` and presses Esc there; true
// when that closed the form (a work window's frame deletes it).
inline bool EscClosesFrom(QWidget& form, const char* control) {
    const QPointer<QWidget> alive(&form);
    QWidget* window = form.window();
    window->show();
    form.show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    auto* w = form.findChild<QWidget*>(QString::fromLatin1(control));
    if (!w) {
        ADD_FAILURE() << "no control " << control;
        return false;
    }
    w->setFocus();
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    if (focus != w && !w->isAncestorOf(focus)) {
        ADD_FAILURE() << control << " does not take the keyboard";
        return false;
    }
    QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::processEvents();
    return !alive || !alive->isVisible();
}

}  // namespace erp::test
