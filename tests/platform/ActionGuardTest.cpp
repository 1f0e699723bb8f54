// A handler wired with ConnectAction to a dialog that is not one of the
// application's forms (a library dialog, a wizard) tells its error the way a
// form's handler does, and the dialog stays open for the next try.

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "platform/Refusal.h"
#include "platform/ui/ActionGuard.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp {
namespace {

TEST(ActionGuard, AThrowingHandlerOfAPlainDialogIsToldAndTheDialogStaysOpen) {
    const struct {
        const char* name;
        std::function<void()> fault;
        const char* title;  // empty: nothing said
        const char* text;   // empty: not checked
    } cases[] = {
        {"failure", [] { throw std::runtime_error("disk full"); }, "错误", ""},
        {"refusal", [] { throw Refusal(QStringLiteral("请先选择仓库!")); }, "信息",
         "请先选择仓库!"},
        {"silent abort", [] { Abort(); }, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedDialogs dialogs;
        QDialog dialog;
        auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
        int runs = 0;
        ConnectAction(&dialog, ok, &QPushButton::clicked, [&] {
            ++runs;
            c.fault();
            dialog.accept();
        });
        dialog.show();
        QTest::mouseClick(ok, Qt::LeftButton);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(runs, 2);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        if (*c.title == 0) {
            EXPECT_TRUE(dialogs.shown().isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.shown()[0].title, QString::fromUtf8(c.title));
        if (*c.text) EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8(c.text));
    }
}

}  // namespace
}  // namespace erp
