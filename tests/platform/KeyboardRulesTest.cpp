// The keyboard's rules of every window: where the keyboard is, is drawn from
// the moment a window opens (a button's frame, a list's current row, the
// button a question starts on), not only after the first Tab; Enter presses
// the focused button and nothing else.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOption>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Dialogs.h"

namespace erp::ui {
namespace {

// What the style is told when it draws `w`: the focus frame is drawn only
// when both marks are there.
bool focusDrawn(const QWidget* w) {
    QStyleOption option;
    option.initFrom(w);
    return (option.state & QStyle::State_HasFocus) &&
           (option.state & QStyle::State_KeyboardFocusChange);
}

TEST(KeyboardRules, AWindowShowsWhereTheKeyboardIsFromItsStart) {
    InstallKeyboardRules();
    const struct {
        const char* what;
        std::function<QWidget*(QDialog*)> make;
    } cases[] = {
        {"a button", [](QDialog* d) { return new QPushButton(QStringLiteral("连接(&C)"), d); }},
        {"a check box",
         [](QDialog* d) { return new QCheckBox(QStringLiteral("创建例子帐套"), d); }},
        {"a list",
         [](QDialog* d) {
             auto* list = new QTableWidget(2, 2, d);
             list->selectRow(0);
             return list;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QPushButton(QStringLiteral("取消"), &dialog));
        QWidget* start = c.make(&dialog);
        layout->addWidget(start);
        start->setFocus();
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ASSERT_EQ(dialog.focusWidget(), start);
        EXPECT_TRUE(focusDrawn(start)) << "drawn before any key was pressed";
    }
}

// A question that starts on "取消" shows that it does, as any window.
TEST(KeyboardRules, AQuestionShowsTheButtonItStartsOn) {
    InstallKeyboardRules();
    QString focused;
    bool drawn = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        auto* button = qobject_cast<QPushButton*>(box->focusWidget());
        focused = button ? button->text() : QString();
        drawn = button && focusDrawn(button);
        box->reject();
    });
    EXPECT_FALSE(AskOkCancel(QStringLiteral("提示！"), QStringLiteral("是否确定备份数据？")));
    EXPECT_EQ(focused, QStringLiteral("取消"));
    EXPECT_TRUE(drawn);
}

// Enter presses the button that has the keyboard, once however long it is
// held; a check box keeps its own keys. (A plain window: a dialog of the
// toolkit would press its default button on an Enter of its own.)
TEST(KeyboardRules, EnterPressesTheFocusedButtonOnly) {
    InstallKeyboardRules();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("确定"), &window);
    auto* box = new QCheckBox(QStringLiteral("非经营核算项目"), &window);
    layout->addWidget(button);
    layout->addWidget(box);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(button, &repeat);
    EXPECT_EQ(pressed, 2) << "one press for one key, however long it is held";
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(pressed, 2);
}

}  // namespace
}  // namespace erp::ui
