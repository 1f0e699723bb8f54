// A handler wired with ConnectAction to a dialog that is not one of the
// application's forms (a library dialog, a wizard) tells its error the way a
// form's handler does, and the dialog stays open for the next try.

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <stdexcept>

#include "platform/Refusal.h"
#include "platform/db/DbError.h"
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
        if (*c.text) {
            EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8(c.text));
        }
    }
}

// The one reporter decides the box and the words by the class of the
// failure, under the action's own heading ("存盘失败！") or without one: a
// commit whose outcome could not be learnt is never told as a failure, and
// the engine's own words never reach the user.
TEST(ActionGuard, TheReporterTellsEachClassOfFailureItsOwnWay) {
    using db::DbError;
    const QString saveFailed = QStringLiteral("存盘失败！");
    const DbError lost(DbError::Kind::Connection, QStringLiteral("server closed the connection"));
    const DbError unknown(DbError::Kind::CommitUnknown, QStringLiteral("reply lost"));
    const DbError syntax(DbError::Kind::Other, QStringLiteral("syntax error at or near \"FROM\""));
    const struct {
        const char* name;
        std::function<void()> fault;
        QString heading;
        const char* title;  // empty: nothing said
        QString text;
    } cases[] = {
        {"refusal", [] { throw Refusal(QStringLiteral("单据已经审核,不能修改!")); }, saveFailed,
         "信息", QStringLiteral("单据已经审核,不能修改!")},
        {"silent abort", [] { Abort(); }, saveFailed, "", {}},
        {"lost connection under a heading", [&] { throw lost; }, saveFailed, "信息",
         saveFailed + QLatin1Char('\n') + lost.userText()},
        {"unknown outcome", [&] { throw unknown; }, saveFailed, "信息", unknown.userText()},
        {"database failure without a heading", [&] { throw syntax; }, QString(), "错误",
         QStringLiteral("数据库操作失败。")},
        {"foreign failure under a heading", [] { throw std::runtime_error("bad_alloc"); },
         QStringLiteral("删除出错！"), "信息", QStringLiteral("删除出错！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedDialogs dialogs;
        try {
            c.fault();
        } catch (...) {
            ReportCurrentFailure(nullptr, c.heading);
        }
        dialogs.expectTold(QString::fromUtf8(c.title), c.text);
    }
}

}  // namespace
}  // namespace erp
