// Users and passwords: a new user's copies of the template rights and the
// administrator's layouts, a changed code moving them, deletion and its
// refusals, the rights button on a super user, the password change, and no
// clear password anywhere in the database.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "admin/UserAdmin.h"
#include "admin/uBackupExit.h"
#include "admin/uRightSet.h"
#include "admin/uRightSetEdit.h"
#include "frame/uSecrets.h"
#include "platform/db/SqlQuery.h"
#include "tests/admin/AdminFixture.h"

namespace erp::admin_test {
namespace {

using namespace erp::admin;

class UserAdminTest : public AdminTest {
  protected:
    const QString kRights = QStringLiteral(
        "SELECT ModuleId, ModuleName, RBrow, RAdd, REdit, RDelete, RRun, RPrint, Rface, RCheck, "
        "RReCheck, Sortmst, Sortdlt, OrderId FROM UserModule WHERE UseCode = ? ORDER BY ModuleId");
    const QString kLayouts = QStringLiteral(
        "SELECT TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsVisible, IsShow "
        "FROM TableStructure WHERE UseCode = ? ORDER BY TableCode, ColumnsCode");

    // Fills the user dialog and presses "确定" with the question answered Yes.
    std::function<int(QDialog*)> fillUser(const QString& code, const QString& name,
                                          const QString& duty, const QString& pw,
                                          const QString& pw1) {
        return [=, this](QDialog* d) {
            auto* u = static_cast<TFrmUseradd*>(d);
            EXPECT_TRUE(u->Editpassword->text().isEmpty()) << "the stored password is shown";
            if (u->EditCode->isEnabled()) u->EditCode->setText(code);
            u->Editname->setText(name);
            u->ComboBox1->setCurrentText(duty);
            u->Editpassword->setText(pw);
            u->EditPassword1->setText(pw1);
            dialogs.answer(true);
            u->BitBtn1->click();
            return d->result();
        };
    }
};

TEST_P(UserAdminTest, NewUserStartsWithTheTemplateRightsAndTheAdministratorsLayouts) {
    ASSERT_GT(count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = '000000'")), 0);
    ASSERT_GT(count(QStringLiteral("SELECT COUNT(*) FROM TableStructure WHERE UseCode = 'Admin'")),
              0);
    TFrmRightSet list;
    list.show();
    ASSERT_EQ(list.windowTitle(), QStringLiteral("权限设置"));

    // A code in use keeps the dialog open with its message; then a new code.
    dialogs.onDialog([&](QDialog* d) {
        fillUser(QStringLiteral("Admin"), QStringLiteral("重复"), QStringLiteral("操作员"),
                 QString(), QString())(d);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("用户编码重复，请重新输入"));
        dialogs.clear();
        auto* u = static_cast<TFrmUseradd*>(d);
        u->EditCode->setText(QStringLiteral("007"));
        u->Editname->setText(QStringLiteral(" 王五"));  // the name is stored as typed
        u->Editpassword->setText(QStringLiteral(" s3cret "));
        u->EditPassword1->setText(QStringLiteral(" s3cret "));
        dialogs.answer(true);
        u->BitBtn1->click();
        return d->result();
    });
    list.ToolButton1->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.lastMessage().toStdString();
    EXPECT_EQ(list.ADOQueryUser->fieldByName(QStringLiteral("UseCode")).asString(),
              QStringLiteral("007"));
    EXPECT_EQ(rows(kRights, {QStringLiteral("007")}), rows(kRights, {QStringLiteral("000000")}));
    EXPECT_EQ(rows(kLayouts, {QStringLiteral("007")}), rows(kLayouts, {QStringLiteral("Admin")}));
    const QString stored =
        text(QStringLiteral("SELECT Passwords FROM SystemUser WHERE UseCode = '007'"));
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(stored, QStringLiteral("s3cret")));
    EXPECT_EQ(text(QStringLiteral("SELECT UseName FROM SystemUser WHERE UseCode = '007'")),
              QStringLiteral(" 王五"));
    // Only the new user came.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SystemUser")), 2);
}

// A clerk adds a user by keyboard alone: Enter from field to field, the
// duty box included, then Enter on "确定" and Yes.
TEST_P(UserAdminTest, AUserIsAddedByKeyboardAlone) {
    TFrmUseradd dialog;
    dialog.Mode = 0;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const auto type = [&](const char* text) {
        if (*text) QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    ASSERT_EQ(QApplication::focusWidget(), dialog.EditCode);
    type("008");
    type("zhao");
    type("");  // the duty as proposed
    type("pw");
    type("pw");
    ASSERT_EQ(QApplication::focusWidget(), dialog.BitBtn1);
    dialogs.clear();
    dialogs.answer(true);
    type("");
    EXPECT_EQ(dialogs.shown().size(), 1) << dialogs.lastMessage().toStdString();
    EXPECT_EQ(dialog.NewUserCode, QStringLiteral("008"));
    EXPECT_EQ(rows(QStringLiteral("SELECT UseName, Duty FROM SystemUser WHERE UseCode = ?"),
                   {QStringLiteral("008")}),
              QStringList{QStringLiteral("zhao|操作员")});
}

TEST_P(UserAdminTest, DialogRefusalsInTheirOrder) {
    struct Case {
        const char* code;
        const char* name;
        const char* pw;
        const char* pw1;
        const char* message;
    };
    const Case cases[] = {
        {"", "无码", "", "", "用户数据不完整，请重新输入"},
        // A code of blanks alone is none: the login takes the code without them.
        {"   ", "无码", "", "", "用户数据不完整，请重新输入"},
        {"008", "", "", "", "用户数据不完整，请重新输入"},
        {"008", "赵六", "a", "b", "密码不一致，请重新输入"},
        {"Admin", "赵六", "", "", "用户编码重复，请重新输入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TFrmUseradd dialog;
        dialog.Mode = 0;
        dialog.show();
        dialog.EditCode->setText(QString::fromUtf8(c.code));
        dialog.Editname->setText(QString::fromUtf8(c.name));
        dialog.Editpassword->setText(QString::fromUtf8(c.pw));
        dialog.EditPassword1->setText(QString::fromUtf8(c.pw1));
        dialogs.clear();
        dialogs.answer(true);
        dialog.BitBtn1->click();
        EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(c.message));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.NewUserCode.isEmpty());
    }
    // A name is stored as typed, blanks alone included; the code without the
    // blanks around it, as the login looks it up (a code kept with them could
    // never log in).
    {
        TFrmUseradd dialog;
        dialog.Mode = 0;
        dialog.show();
        dialog.EditCode->setText(QStringLiteral(" 010 "));
        dialog.Editname->setText(QStringLiteral("  "));
        dialogs.clear();
        dialogs.answer(true);
        dialog.BitBtn1->click();
        EXPECT_EQ(dialog.NewUserCode, QStringLiteral("010")) << dialogs.lastMessage().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SystemUser WHERE UseCode = '010' "
                                       "AND UseName = '  '")),
                  1);
        conn().execute(QStringLiteral("DELETE FROM SystemUser WHERE UseCode = '010'"));
    }
    // A duty is compared as stored: " 超级用户" is not the super user's.
    ASSERT_EQ(
        AddUser(dm(), {QStringLiteral("011"), QStringLiteral("钱八"), QStringLiteral(" 超级用户")},
                QString()),
        QString());
    EXPECT_EQ(text(QStringLiteral("SELECT Duty FROM SystemUser WHERE UseCode = '011'")),
              QStringLiteral(" 超级用户"));
    conn().execute(QStringLiteral("DELETE FROM SystemUser WHERE UseCode = '011'"));
    // Leaving the confirmation with another text says so, whichever control
    // takes the focus, "取消" included; an equal text says nothing.
    {
        TFrmUseradd dialog;
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        struct Leave {
            const char* pw1;
            QWidget* to;
            bool told;
        };
        for (const Leave& l : {Leave{"b", dialog.EditCode, true}, Leave{"b", dialog.BitBtn2, true},
                               Leave{"a", dialog.BitBtn2, false}}) {
            SCOPED_TRACE(l.to->objectName().toStdString() + " " + l.pw1);
            dialog.Editpassword->setText(QStringLiteral("a"));
            dialog.EditPassword1->setText(QString::fromUtf8(l.pw1));
            dialog.EditPassword1->setFocus();
            dialogs.clear();
            l.to->setFocus();
            EXPECT_EQ(dialogs.lastMessage(),
                      l.told ? QStringLiteral("用户密码不一致，请重新输入") : QString());
        }
        EXPECT_TRUE(dialog.isVisible());
    }
    // "是否确定完成!" answered No: nothing happens. The dialog stands in the
    // middle of the screen.
    TFrmUseradd dialog;
    dialog.show();
    const QPoint middle = dialog.screen()->availableGeometry().center();
    EXPECT_LE((dialog.frameGeometry().center() - middle).manhattanLength(), 8);
    dialog.EditCode->setText(QStringLiteral("009"));
    dialog.Editname->setText(QStringLiteral("孙七"));
    dialogs.clear();
    dialogs.answer(false);
    // Enter on the focused "确定" presses it, as a click does.
    dialog.BitBtn1->setFocus();
    QTest::keyClick(dialog.BitBtn1, Qt::Key_Return);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, QStringLiteral("是否确定完成!"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SystemUser")), 1);
}

// The user dialog is a plain form: Esc leaves it open. The password change
// moves on with Enter, closes on Esc and keeps its size.
TEST_P(UserAdminTest, EscAndTheDialogBorder) {
    TFrmUseradd user;
    user.show();
    QTest::keyClick(user.EditCode, Qt::Key_Escape);
    EXPECT_TRUE(user.isVisible());
    TFrmChangePassword password;
    password.show();
    password.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&password));
    EXPECT_EQ(password.minimumSize(), password.maximumSize());
    ASSERT_EQ(QApplication::focusWidget(), password.EditOld);
    QTest::keyClick(password.EditOld, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), password.EditNew);
    QTest::keyClick(password.EditNew, Qt::Key_Escape);
    EXPECT_FALSE(password.isVisible());
}

TEST_P(UserAdminTest, ChangedCodeMovesRightsAndLayoutsAndEmptyPasswordsKeepTheStoredOne) {
    ASSERT_EQ(
        AddUser(dm(), {QStringLiteral("010"), QStringLiteral("周八"), QStringLiteral("操作员")},
                QStringLiteral("old")),
        QString());
    const QStringList rights = rows(kRights, {QStringLiteral("010")});
    const QStringList layouts = rows(kLayouts, {QStringLiteral("010")});
    const QString hash =
        text(QStringLiteral("SELECT Passwords FROM SystemUser WHERE UseCode = '010'"));
    TFrmRightSet list;
    list.show();
    ASSERT_TRUE(list.ADOQueryUser->locate(QStringLiteral("UseCode"), QStringLiteral("010")));
    dialogs.onDialog(fillUser(QStringLiteral("011"), QStringLiteral("周八八"),
                              QStringLiteral("管理员"), QString(), QString()));
    list.ToolButton2->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT UseCode, UseName, Duty, Passwords FROM SystemUser "
                                  "WHERE UseCode IN ('010', '011')")),
              QStringList{QStringLiteral("011|周八八|管理员|") + hash});
    EXPECT_EQ(rows(kRights, {QStringLiteral("011")}), rights);
    EXPECT_EQ(rows(kLayouts, {QStringLiteral("011")}), layouts);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = '010'")), 0);

    // A new password replaces the hash; another user's code is refused.
    EXPECT_EQ(ChangeUser(dm(), QStringLiteral("011"),
                         {QStringLiteral("011"), QStringLiteral("周八"), QStringLiteral("管理员")},
                         QStringLiteral("new")),
              QString());
    EXPECT_TRUE(VerifyPassword(
        text(QStringLiteral("SELECT Passwords FROM SystemUser WHERE UseCode = '011'")),
        QStringLiteral("new")));
    EXPECT_EQ(
        ChangeUser(dm(), QStringLiteral("011"),
                   {QStringLiteral("Admin"), QStringLiteral("周八"), QStringLiteral("管理员")},
                   std::nullopt),
        QStringLiteral("用户编码重复，请重新输入"));

    // The built-in super user: its code and duty cannot be edited in the dialog.
    ASSERT_TRUE(list.ADOQueryUser->locate(QStringLiteral("UseCode"), QStringLiteral("Admin")));
    dialogs.onDialog([&](QDialog* d) {
        auto* u = static_cast<TFrmUseradd*>(d);
        EXPECT_EQ(u->windowTitle(), QStringLiteral("用户修改"));
        EXPECT_FALSE(u->EditCode->isEnabled());
        EXPECT_FALSE(u->ComboBox1->isEnabled());
        u->BitBtn2->click();
        return d->result();
    });
    list.ToolButton2->click();
    // Another user whose code differs from it only in letter case keeps an
    // editable code.
    ASSERT_EQ(
        AddUser(dm(), {QStringLiteral("ADMIN"), QStringLiteral("大写"), QStringLiteral("操作员")},
                QString()),
        QString());
    list.ADOQueryUser->close();
    list.ADOQueryUser->open();
    ASSERT_TRUE(list.ADOQueryUser->locate(QStringLiteral("UseCode"), QStringLiteral("ADMIN")));
    bool codeEditable = false;
    dialogs.onDialog([&](QDialog* d) {
        codeEditable = static_cast<TFrmUseradd*>(d)->EditCode->isEnabled();
        static_cast<TFrmUseradd*>(d)->BitBtn2->click();
        return d->result();
    });
    list.ToolButton2->click();
    EXPECT_TRUE(codeEditable);
}

// A field longer than SystemUser holds is refused with the store's own words;
// nothing is written.
TEST_P(UserAdminTest, LongFieldsAreRefusedAndNothingIsWritten) {
    const QStringList before = rows(QStringLiteral("SELECT UseCode, UseName FROM SystemUser"));
    const struct {
        UserFields user;
        const char* refusal;
    } cases[] = {
        {{QString(21, QLatin1Char('9')), QStringLiteral("郑十"), QStringLiteral("操作员")},
         "“用户代码”最多只能输入 20 个字,现在是 21 个字,请删减后再存盘!"},
        {{QStringLiteral("040"), QString(41, QChar(0x90d1)), QStringLiteral("操作员")},
         "“用户名称”最多只能输入 40 个字,现在是 41 个字,请删减后再存盘!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddUser(dm(), c.user, QString()), QString::fromUtf8(c.refusal));
        EXPECT_EQ(ChangeUser(dm(), QStringLiteral("001"), c.user, std::nullopt),
                  QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT UseCode, UseName FROM SystemUser")), before);
}

TEST_P(UserAdminTest, DeletingAndTheRightsButton) {
    for (const char* code : {"020", "021"})
        ASSERT_EQ(
            AddUser(dm(),
                    {QString::fromLatin1(code), QStringLiteral("用户"), QStringLiteral("超级用户")},
                    QString()),
            QString());
    TFrmRightSet list;
    list.show();
    // "授权" of a super user is refused.
    ASSERT_TRUE(list.ADOQueryUser->locate(QStringLiteral("UseCode"), QStringLiteral("020")));
    list.ToolButton4->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("超级用户已经具有了所有的权限!"));

    struct Case {
        const char* code;
        const char* loggedIn;
        const char* refusal;  // nullptr: deleted
    };
    for (const Case& c : {Case{"Admin", "020", "此超级用户不能删除！"},
                          // The user logged in and another super user are deleted like anyone.
                          Case{"021", "021", nullptr}, Case{"020", "Admin", nullptr}}) {
        SCOPED_TRACE(c.code);
        Rt().UseCode = QString::fromLatin1(c.loggedIn);
        ASSERT_TRUE(
            list.ADOQueryUser->locate(QStringLiteral("UseCode"), QString::fromLatin1(c.code)));
        dialogs.clear();
        dialogs.answer(true);
        list.ToolButton3->click();
        const QString code = QString::fromLatin1(c.code);
        if (c.refusal) {
            EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(c.refusal));
            EXPECT_EQ(
                count(QStringLiteral("SELECT COUNT(*) FROM SystemUser WHERE UseCode = ?"), {code}),
                1);
        } else {
            EXPECT_TRUE(dialogs.messages().isEmpty());
            for (const char* table : {"SystemUser", "UserModule", "TableStructure"})
                EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UseCode = ?")
                                    .arg(QLatin1String(table)),
                                {code}),
                          0)
                    << table;
        }
    }
    EXPECT_EQ(DeleteUser(dm(), QStringLiteral("ADMIN")), QStringLiteral("此超级用户不能删除！"));

    // On an empty list "删除(&D)" still asks, and "授权(&R)" opens the editor
    // on no user.
    conn().execute(QStringLiteral("DELETE FROM SystemUser"));
    TFrmRightSet empty;
    empty.show();
    ASSERT_TRUE(empty.ADOQueryUser->isEmpty());
    dialogs.clear();
    dialogs.answer(true);
    empty.ToolButton3->click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, QStringLiteral("是否确定删除!"));
    QString editorTitle;
    QString editorUser = QStringLiteral("none shown");
    dialogs.onDialog([&](QDialog* d) {
        editorTitle = d->windowTitle();
        if (auto* e = qobject_cast<TFrmRightSetEdit*>(d)) editorUser = e->UserCode;
        return int(QDialog::Rejected);
    });
    empty.ToolButton4->click();
    EXPECT_EQ(editorTitle, QStringLiteral("用户权限"));
    EXPECT_EQ(editorUser, QString());
}

TEST_P(UserAdminTest, PasswordChangeAndNoClearPasswordInTheDatabase) {
    // A user without a password changes it leaving "旧密码:" empty.
    ASSERT_EQ(
        AddUser(dm(), {QStringLiteral("030"), QStringLiteral("吴九"), QStringLiteral("操作员")},
                QString()),
        QString());
    Rt().UseCode = QStringLiteral("030");
    TFrmChangePassword dialog;
    dialog.show();
    ASSERT_EQ(dialog.windowTitle(), QStringLiteral("更改口令"));
    struct Case {
        const char* old;
        const char* fresh;
        const char* again;
        const char* message;  // nullptr: changed
    };
    for (const Case& c : {Case{"", "Pa55wort", "Pa55word", "两次输入密码不一致，请重新输入!"},
                          Case{"x", "Pa55word", "Pa55word", "旧密码输入错误，请重新输入!"},
                          Case{"", " Pa55word ", " Pa55word ", nullptr}}) {
        SCOPED_TRACE(c.fresh);
        dialogs.clear();
        dialog.EditOld->setText(QString::fromUtf8(c.old));
        dialog.EditNew->setText(QString::fromUtf8(c.fresh));
        dialog.EditNew1->setText(QString::fromUtf8(c.again));
        dialog.BtSave->click();
        if (c.message)
            EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(c.message));
        else
            EXPECT_TRUE(dialogs.messages().isEmpty());
    }
    const QString stored =
        text(QStringLiteral("SELECT Passwords FROM SystemUser WHERE UseCode = '030'"));
    EXPECT_TRUE(VerifyPassword(stored, QStringLiteral("Pa55word")));
    // The screen lock takes the new password, in any letter case.
    EXPECT_TRUE(VerifyLockCredential(Rt().UsePassword, QStringLiteral(" pA55WORD ")));
    EXPECT_FALSE(VerifyLockCredential(Rt().UsePassword, QStringLiteral("Pa55wor")));
    // Now the old password is needed.
    EXPECT_EQ(ChangeOwnPassword(dm(), QStringLiteral("030"), QString(), QStringLiteral("z"),
                                QStringLiteral("z"))
                  .refusal,
              QStringLiteral("旧密码输入错误，请重新输入!"));

    // No text column of any table holds a password typed in this test.
    for (const schema::Table& t : schema::Schema::accountSet().tables())
        for (const schema::Column& col : t.columns) {
            if (col.type != schema::ColType::Text && col.type != schema::ColType::Memo) continue;
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 LIKE '%Pa55wor%'")
                                .arg(t.name, col.name)),
                      0)
                << t.name.toStdString() << "." << col.name.toStdString();
        }
}

TEST_P(UserAdminTest, PasswordBoxesShowAStarPerCharacterUnderTheProgramsStyleSheet) {
    // The program sets a style sheet for the whole application; the boxes keep
    // their "*" under it, where the style's own mask is a dot.
    const QString sheet = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 10px; }"));
    struct Box {
        const char* name;
        std::function<std::unique_ptr<QDialog>(QLineEdit**)> open;
    };
    const Box boxes[] = {
        {"new user's password",
         [](QLineEdit** edit) {
             auto d = std::make_unique<TFrmUseradd>();
             *edit = d->Editpassword;
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"screen lock",
         [](QLineEdit** edit) {
             auto d = std::make_unique<TFrmKeyPassword>();
             *edit = d->EditPass;
             return std::unique_ptr<QDialog>(std::move(d));
         }},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        QLineEdit* edit = nullptr;
        const std::unique_ptr<QDialog> dialog = b.open(&edit);
        dialog->show();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("wrong1"));
        EXPECT_EQ(edit->displayText(), QStringLiteral("******"));
        EXPECT_EQ(edit->text(), QStringLiteral("wrong1"));
    }
    qApp->setStyleSheet(sheet);
}

ERP_ON_BOTH_ENGINES(UserAdminTest);

}  // namespace
}  // namespace erp::admin_test
