// The real message boxes: a short text leaves room for the whole title in the
// window's frame, and information and errors carry their own icons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/Dialogs.h"

namespace erp::ui {
namespace {

TEST(MessageBoxes, AShortTextLeavesRoomForTheTitleAndTheIconTellsTheKind) {
    const struct {
        const char* text;
        bool error;
        const char* title;
        QMessageBox::Icon icon;
    } cases[] = {
        {"月结成功!", false, "信息", QMessageBox::Information},
        {"创建成功!", false, "信息", QMessageBox::Information},
        {"存盘失败！", true, "错误", QMessageBox::Critical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString title;
        int width = 0, titleWidth = 0;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            width = box->width();
            titleWidth = QFontMetrics(box->font()).horizontalAdvance(title);
            icon = box->icon();
            box->accept();
        });
        if (c.error)
            ShowError(QString::fromUtf8(c.text));
        else
            ShowInfo(QString::fromUtf8(c.text));
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(icon, c.icon);
        // The frame's icon and three buttons take about 150 pixels beside the title.
        EXPECT_GE(width, titleWidth + 150);
        EXPECT_GE(width, 220);
    }
}

// The questions "确定"/"取消" (deleting a document or an account set, backup,
// restore) start on "取消": Enter alone answers Cancel.
TEST(MessageBoxes, AnOkCancelQuestionStartsOnCancel) {
    for (const bool pressOk : {false, true}) {
        SCOPED_TRACE(pressOk);
        QStringList captions;
        QString defaultCaption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons()) captions << b->text();
            defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
            icon = box->icon();
            if (pressOk)
                box->button(QMessageBox::Ok)->click();
            else
                box->defaultButton()->click();
        });
        const bool answer =
            AskOkCancel(QStringLiteral("提示！"), QStringLiteral("是否确定删除此单据？"));
        captions.sort();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
        EXPECT_EQ(defaultCaption, QStringLiteral("取消"));
        EXPECT_EQ(icon, QMessageBox::Question);
        EXPECT_EQ(answer, pressOk);
    }
}

}  // namespace
}  // namespace erp::ui
