// An edit of a limited length keeps what fits of a longer paste or typed
// character, as a maximum length would, and tells the user how much went;
// a text the program sets is cut without a word.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/TextLimit.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::ui {
namespace {

TEST(TextLimit, ALongerPasteKeepsWhatFitsAndSaysHowMuchWent) {
    const struct {
        const char* name;
        int size;
        const char* caption;
        const char* before;
        int cursor;
        const char* pasted;
        const char* after;
        const char* told;  // empty: nothing said
    } cases[] = {
        {"into an empty edit", 5, "备注", "", 0, "一二三四五六七", "一二三四五",
         "“备注”最多只能输入 5 个字,多出的 2 个字已去掉!"},
        {"in the middle: the end of the paste goes", 5, "备注", "ab", 1, "XYZW", "aXYZb",
         "“备注”最多只能输入 5 个字,多出的 1 个字已去掉!"},
        {"a full edit", 5, "", "abcde", 5, "f", "abcde",
         "这里最多只能输入 5 个字,多出的 1 个字已去掉!"},
        {"a character beyond the basic plane counts once", 2, "名称", "", 0,
         "\xF0\xA0\x80\x80\xF0\xA0\x80\x81\xF0\xA0\x80\x82", "\xF0\xA0\x80\x80\xF0\xA0\x80\x81",
         "“名称”最多只能输入 2 个字,多出的 1 个字已去掉!"},
        {"what fits", 5, "备注", "ab", 2, "cde", "abcde", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedDialogs dialogs;
        QLineEdit edit;
        LimitTextLength(&edit, c.size, QString::fromUtf8(c.caption));
        EXPECT_EQ(TextLengthLimit(&edit), c.size);
        edit.setText(QString::fromUtf8(c.before));
        edit.setCursorPosition(c.cursor);
        edit.show();
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        edit.paste();
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.after));
        EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(c.told));
    }
}

TEST(TextLimit, TypingAndSettingBeyondTheLimit) {
    test::ScriptedDialogs dialogs;
    QLineEdit edit;
    LimitTextLength(&edit, 3, QStringLiteral("编码"));
    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, "abcd");
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("“编码”最多只能输入 3 个字,多出的 1 个字已去掉!")});
    // The program's own text is cut silently, and says nothing later either.
    dialogs.clear();
    edit.setText(QStringLiteral("123456"));
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // No limit any more: the whole text stays.
    LimitTextLength(&edit, 0);
    edit.setText(QStringLiteral("123456"));
    EXPECT_EQ(edit.text(), QStringLiteral("123456"));
}

// The edits of a window that carry a length of their own get it through the
// limit, named by their label.
TEST(TextLimit, AWindowsFixedLengthEditsAreNamedByTheirLabels) {
    test::ScriptedDialogs dialogs;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("送货地址:"), &window);
    auto* place = new QLineEdit(&window);
    place->setMaxLength(6);
    label->setBuddy(place);
    auto* free = new QLineEdit(&window);
    auto* masked = new QLineEdit(&window);
    masked->setInputMask(QStringLiteral("9999"));
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(place),
                       static_cast<QWidget*>(free), static_cast<QWidget*>(masked)})
        layout->addWidget(w);
    // A header row of a grid: the label to the left names the edit.
    auto* grid = new QGridLayout;
    auto* remark = new QLineEdit(&window);
    remark->setMaxLength(3);
    grid->addWidget(new QLabel(QStringLiteral("备  注："), &window), 0, 2);
    grid->addWidget(remark, 0, 3);
    layout->addLayout(grid);
    LimitTextLengths(&window);
    EXPECT_EQ(TextLengthLimit(place), 6);
    EXPECT_EQ(TextLengthLimit(free), 0);
    EXPECT_EQ(masked->validator(), nullptr);  // the mask decides
    window.show();
    QApplication::clipboard()->setText(QStringLiteral("上海市浦东新区张江路"));
    place->paste();
    EXPECT_EQ(place->text(), QStringLiteral("上海市浦东新"));
    EXPECT_EQ(dialogs.lastMessage(),
              QStringLiteral("“送货地址”最多只能输入 6 个字,多出的 4 个字已去掉!"));
    remark->paste();
    EXPECT_EQ(dialogs.lastMessage(),
              QStringLiteral("“备  注”最多只能输入 3 个字,多出的 7 个字已去掉!"));
}

}  // namespace
}  // namespace erp::ui
