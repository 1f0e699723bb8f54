// Login, business date and the main window's start and exit.

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>

#include "frame/core/FormIds.h"
#include "frame/uMain.h"
#include "frame/uMainIDE.h"
#include "tests/frame/MainWinFixture.h"
#include "tests/support/EscKeys.h"

namespace erp::test {
namespace {

// Plays a user at the login dialog, the business-date dialog and the main window, and compares the
// outcome with the shared Rt() settings, the messages shown and the SystemLog rows. The dialogs
// are modal, so a test first queues a handler or an answer in ScriptedDialogs and then makes the
// call that opens the dialog. Handlers run while the dialog is open, so the checks inside them see
// its live state. The fixture resets Rt() around each test, but cases looped within one test share
// it, and they clear the field they are about to check.
class LoginTest : public MainWinTest {
  protected:
    // Runs the login dialog once with the typed values; the dialog's result
    // and every message it showed.
    QString tryLogin(const QString& code, const QString& password, QStringList* messages) {
        // The handler must be queued before LoginUser below, which does not return until the
        // dialog has ended.
        ScriptedDialogs dialogs;
        dialogs.onDialog([&](QDialog* d) {
            auto* login = static_cast<TFrmLogin*>(d);
            login->CmbId->setEditText(code);
            login->EditPassword->setText(password);
            login->BitBtn1->click();
            // A refused login leaves the dialog open. Without this press of the cancel button
            // LoginUser would have no end to return from; for "002" with "x" the refusal is shown
            // first, then the cancel gives an empty result.
            if (login->result() != QDialog::Accepted) login->BitBtn2->click();
            return login->result();
        });
        const QString result = LoginUser();
        *messages = dialogs.messages();
        return result;
    }
};

// One table covers accepted and refused logins. An unknown code must give the same text as a wrong
// password, so the message does not tell which of the two was wrong.
TEST_P(LoginTest, RefusesWrongPasswordsAndAcceptsTheRightOne) {
    addUser(QStringLiteral("001"), QStringLiteral("张三"), HashPassword(QStringLiteral("abc")),
            QStringLiteral("超级用户"));
    // A QVariant built from the type alone is null, so Passwords is stored as SQL NULL and not as
    // an empty text. Such a user logs in with the empty password and with no other.
    addUser(QStringLiteral("002"), QStringLiteral("李四"),
            QVariant(QMetaType::fromType<QString>()));
    const QString refused = QStringLiteral("输入错误，请重新输入!");

    struct Case {
        QString code, password;
        bool accepted;
    };
    const Case cases[] = {
        {"001", "abc", true}, {"001", "ABC", false},   // case-sensitive
        {"001", "", false},   {"001", " abc ", true},  // surrounding blanks are not part of it
        {"002", "", true},                             // no password: the empty one
        {"002", "x", false},  {"999", "", false},      // unknown code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.code + "/" + c.password).toStdString());
        // Several accepted cases use "001". Without the clearing, the check of UseCode for " abc "
        // would also pass on the code left by the first case.
        Rt().UseCode.clear();
        QStringList messages;
        const QString result = tryLogin(c.code, c.password, &messages);
        if (c.accepted) {
            EXPECT_EQ(result, c.code);
            EXPECT_EQ(Rt().UseCode, c.code);
            EXPECT_TRUE(messages.isEmpty());
        } else {
            EXPECT_TRUE(result.isEmpty());
            // The whole list is compared, so the cancel that follows a refusal in tryLogin must
            // not add a message of its own.
            EXPECT_EQ(messages, QStringList{refused});
        }
    }
    QStringList messages;
    // The table ends with a refused login, so one more accepted login is needed before the
    // settings of the user can be checked.
    tryLogin(QStringLiteral("001"), QStringLiteral("abc"), &messages);
    EXPECT_EQ(Rt().UseName, QStringLiteral("张三"));
    EXPECT_EQ(Rt().Duty, QStringLiteral("超级用户"));
    EXPECT_TRUE(IsPasswordHash(Rt().UsePassword));  // no clear text kept
    // Case counts at login but not here: the table above refuses "ABC" for this same user, while
    // the lock's check takes it. A change to the hash or to what UsePassword holds must keep both
    // behaviours.
    EXPECT_TRUE(VerifyLockCredential(Rt().UsePassword, QStringLiteral("ABC")));  // the lock's check
}

// The user starts with a readable password in the table. The first successful login must rewrite
// the row as a hash without changing what the user types.
TEST_P(LoginTest, ClearTextPasswordIsAcceptedOnceAndReplacedByItsHash) {
    addUser(QStringLiteral("003"), QStringLiteral("王五"), QStringLiteral("old"));
    QStringList messages;
    // The comparison with a clear-text password is case-sensitive too, and the refused try must
    // leave the account usable for the next line.
    EXPECT_TRUE(tryLogin(QStringLiteral("003"), QStringLiteral("OLD"), &messages).isEmpty());
    EXPECT_EQ(tryLogin(QStringLiteral("003"), QStringLiteral("old"), &messages),
              QStringLiteral("003"));
    // The value is read back from the table because the replacement has to be stored, not merely
    // held in the settings of the session.
    const QString stored =
        dm().scalar(QStringLiteral("select Passwords from SystemUser where UseCode = '003'"))
            .toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_NE(stored, QStringLiteral("old"));
    // This login is checked against the new hash, where the previous one was checked against the
    // clear text.
    EXPECT_EQ(tryLogin(QStringLiteral("003"), QStringLiteral("old"), &messages),
              QStringLiteral("003"));
}

TEST_P(LoginTest, CancelOrCloseGivesNoUser) {
    addUser(QStringLiteral("001"), QStringLiteral("张三"), QString());
    ScriptedDialogs dialogs;
    dialogs.onDialog([](QDialog* d) {
        auto* login = static_cast<TFrmLogin*>(d);
        EXPECT_EQ(login->windowTitle(), QStringLiteral("用户登陆"));
        // The codes are offered and choosing one shows the user's name.
        EXPECT_GE(login->CmbId->findText(QStringLiteral("001")), 0);
        // Setting the text is enough to look up the name; no Enter or change of focus is needed.
        login->CmbId->setEditText(QStringLiteral("001"));
        EXPECT_EQ(login->EditName->text(), QStringLiteral("张三"));
        // The code is looked up as typed: with a blank it is nobody's, and
        // the name stays as it was.
        login->EditName->clear();
        login->CmbId->setEditText(QStringLiteral("001 "));
        EXPECT_TRUE(login->EditName->text().isEmpty());
        login->BitBtn2->click();
        return login->result();
    });
    dialogs.onDialog([](QDialog* d) {
        d->close();
        return d->result();
    });
    // Each call uses up one handler in the order queued: the first ends by the cancel button, the
    // second by closing the dialog. Both must return an empty code and leave UseCode empty.
    EXPECT_TRUE(LoginUser().isEmpty());
    EXPECT_TRUE(LoginUser().isEmpty());
    EXPECT_TRUE(Rt().UseCode.isEmpty());
}

TEST_P(LoginTest, EnterMovesOnAndNeverLogsInFromAnEdit) {
    addUser(QStringLiteral("001"), QStringLiteral("张三"), HashPassword(QStringLiteral("pw")));
    ScriptedDialogs dialogs;
    dialogs.onDialog([](QDialog* d) {
        auto* login = static_cast<TFrmLogin*>(d);
        login->CmbId->setEditText(QStringLiteral("001"));
        // The combo box is editable, so the keys go to its inner line edit, as they do when a user
        // types there.
        QTest::keyClick(login->CmbId->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(login->focusWidget(), login->EditName);
        QTest::keyClick(login->EditName, Qt::Key_Return);
        EXPECT_EQ(login->focusWidget(), login->EditPassword);
        login->EditPassword->setText(QStringLiteral("pw"));
        QTest::keyClick(login->EditPassword, Qt::Key_Return);
        EXPECT_EQ(login->focusWidget(), login->BitBtn1);
        // The code and password entered by now are correct, so if one of the three Enter presses
        // had triggered the login it would have succeeded and shown up here as Accepted.
        EXPECT_NE(login->result(), int(QDialog::Accepted));
        QTest::keyClick(login->BitBtn1, Qt::Key_Return);  // Enter on "确定" logs in
        return login->result();
    });
    EXPECT_EQ(LoginUser(), QStringLiteral("001"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// "取消" of the login answers Esc wherever the keyboard is; the business
// date closes by Esc from its date, not from "确认".
TEST_P(LoginTest, EscCancelsTheLoginAnywhereAndTheDateFromItsDate) {
    // The user has no password, so with the code filled in a login set off by mistake would
    // succeed and leave a code in Result, which the loop checks to be empty.
    addUser(QStringLiteral("001"), QStringLiteral("张三"), QString());
    struct Case {
        bool login;  // else the business-date dialog
        const char* control;
        bool closes;
    };
    const Case cases[] = {
        {true, "CmbId", true},     {true, "EditName", true}, {true, "EditPassword", true},
        {true, "BitBtn1", true},   {true, "BitBtn2", true},  {false, "DTPDate", true},
        {false, "BitBtn1", false},
    };
    ScriptedDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.login).arg(c.control).toStdString());
        // Esc may close the form, so each case gets a new one. It is shown directly and not
        // through LoginUser, which is why no handler is queued.
        std::unique_ptr<TFrmBaseD> form;
        if (c.login)
            form = std::make_unique<TFrmLogin>();
        else
            form = std::make_unique<TFrmSysDate>();
        ShowWithKeyboard(*form);
        if (c.login) static_cast<TFrmLogin*>(form.get())->CmbId->setEditText(QStringLiteral("001"));
        EXPECT_EQ(EscClosesFrom(*form, c.control), c.closes);
        if (c.login) EXPECT_TRUE(static_cast<TFrmLogin*>(form.get())->Result.isEmpty());
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

ERP_ON_BOTH_ENGINES(LoginTest);

class BusinessDateTest : public MainWinTest {};

// "确认" refuses a business date before the start month; closing the dialog
// any other way (the close box, Esc) takes the picked date without comparing.
TEST_P(BusinessDateTest, ConfirmRefusesADateBeforeTheStartMonthClosingTakesIt) {
    // Only year and month are compared, the year first. 1 May 2009 passes against 20 May 2009
    // although it is the earlier day, January 2010 passes although 1 is less than 5, and December
    // 2008 fails although 12 is greater. An invalid start date sets no limit.
    EXPECT_TRUE(BusinessDateAllowed(QDate(2009, 5, 1), QDate(2009, 5, 20)));
    EXPECT_TRUE(BusinessDateAllowed(QDate(2010, 1, 1), QDate(2009, 5, 20)));
    EXPECT_FALSE(BusinessDateAllowed(QDate(2009, 4, 30), QDate(2009, 5, 20)));
    EXPECT_FALSE(BusinessDateAllowed(QDate(2008, 12, 31), QDate(2009, 5, 20)));
    EXPECT_TRUE(BusinessDateAllowed(QDate(1999, 1, 1), QDate()));

    setStartDate(QDate(2009, 5, 20));
    const QString refusal = QStringLiteral("业务日期不能小于建帐日期!");
    enum class Way { CloseBox, Esc };
    for (Way way : {Way::CloseBox, Way::Esc}) {
        SCOPED_TRACE(int(way));
        // Both ways expect the same date, so the second would pass on the result of the first if
        // this were not reset.
        Rt().SysDate = QDate();
        ScriptedDialogs dialogs;
        dialogs.onDialog([&](QDialog* d) {
            auto* form = static_cast<TFrmSysDate*>(d);
            EXPECT_EQ(form->DTPDate->date(), QDate::currentDate());
            form->DTPDate->setDate(QDate(2009, 4, 30));
            // 30 April is the last day before the start month of May 2009. The refusal must keep
            // the dialog open with the date as picked, since the close that follows takes that
            // date.
            form->BitBtn1->click();  // "确认"
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(dialogs.messages(), QStringList{refusal});
            if (way == Way::CloseBox)
                form->close();
            else
                QTest::keyClick(form, Qt::Key_Escape);
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(dialogs.messages().size(), 1);  // no second refusal
            return form->result();
        });
        ShowBusinessDateDialog();
        EXPECT_EQ(Rt().SysDate, QDate(2009, 4, 30));
    }
}

TEST_P(BusinessDateTest, EmptyAcctInfoAcceptsEveryDate) {
    // With no row there is no start date to compare with, so even 1990 is confirmed without a
    // message.
    dm().execute(QStringLiteral("delete from AcctInfo"));
    ScriptedDialogs dialogs;
    dialogs.onDialog([](QDialog* d) {
        auto* form = static_cast<TFrmSysDate*>(d);
        form->DTPDate->setDate(QDate(1990, 1, 1));
        form->BitBtn1->click();
        return form->result();
    });
    ShowBusinessDateDialog();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(Rt().SysDate, QDate(1990, 1, 1));
}

ERP_ON_BOTH_ENGINES(BusinessDateTest);

// These tests build their own TFrmMain, which the fixture's closeMain does not know. Each must
// therefore end it itself, by a confirmed exit, a cancelled login or a cleared UseCode.
class MainWindowTest : public MainWinTest {};

TEST_P(MainWindowTest, StartLogsInAndExitAsksAndLogs) {
    addUser(QStringLiteral("001"), QStringLiteral("张三"), HashPassword(QStringLiteral("pw")));
    setStartDate(QDate(2024, 1, 1));
    // February 2024 is recorded as closed, which makes HasClosedMonth true, while the business
    // date in March still falls in an open month.
    dm().execute(QStringLiteral("insert into MonStat (Years, Months) values (2024, 2)"));
    ScriptedDialogs dialogs;
    scriptLogin(dialogs, QStringLiteral("001"), QStringLiteral("pw"), QDate(2024, 3, 15));
    TFrmMain main;
    main.show();
    ASSERT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(Rt().UseCode, QStringLiteral("001"));
    EXPECT_EQ(Rt().SysDate, QDate(2024, 3, 15));
    EXPECT_TRUE(Rt().MonthOpen);
    EXPECT_TRUE(Rt().HasClosedMonth);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("XX商贸有限公司     帐套名称：测试帐套"));
    EXPECT_EQ(main.StatusPanel[1]->text(), QStringLiteral("当前用户：张三"));
    EXPECT_EQ(main.StatusPanel[2]->text(),
              QStringLiteral("帐套名称: 测试帐套           业务日期:2024年3月15日 "));

    // The entry row carries the business date with the time of day.
    QList<QStringList> rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    // The UseCode column of the log holds the user's name, not the code "001".
    EXPECT_EQ(rows[0][0], QStringLiteral("张三"));
    EXPECT_EQ(rows[0][1], QStringLiteral("系统"));
    EXPECT_TRUE(rows[0][2].startsWith(QStringLiteral("2024-03-15 "))) << rows[0][2].toStdString();
    EXPECT_EQ(rows[0][3], QStringLiteral("进入"));

    // Esc does not close the main window.
    QTest::keyClick(&main, Qt::Key_Escape);
    EXPECT_TRUE(main.isVisible());

    dialogs.answer(false);
    main.close();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(dialogs.shown().last().text, TFrmMain::ExitQuestion());
    EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("提示！"));
    EXPECT_EQ(logRows().size(), 1);

    // With the backup switched off, the single answer queued next is all that the exit needs.
    Rt().IfBackup = false;
    dialogs.answer(true);
    main.close();
    EXPECT_FALSE(main.isVisible());
    rows = logRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1][1], QStringLiteral("系统"));
    EXPECT_EQ(rows[1][3], QStringLiteral("退出"));
    // The exit row carries the computer's date, unlike the entry row, which carries the business
    // date of 2024-03-15.
    EXPECT_TRUE(rows[1][2].startsWith(DateText(QDate::currentDate())));
}

TEST_P(MainWindowTest, CancelledLoginClosesWithoutQuestionOrLog) {
    ScriptedDialogs dialogs;
    dialogs.onDialog([](QDialog* d) {
        static_cast<TFrmLogin*>(d)->BitBtn2->click();
        return d->result();
    });
    TFrmMain main;
    main.show();
    // Pending events are run first, so that a close posted while the window was being shown has
    // taken effect before it is checked.
    QApplication::processEvents();
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_P(MainWindowTest, EmptyAcctInfoGetsItsDefaultRowOnce) {
    dm().execute(QStringLiteral("delete from AcctInfo"));
    addUser(QStringLiteral("001"), QStringLiteral("张三"), QString());
    ScriptedDialogs dialogs;
    scriptLogin(dialogs, QStringLiteral("001"), QString(), QDate(2024, 3, 15));
    {
        TFrmMain main;
        main.show();
        EXPECT_EQ(Rt().CorpName, QStringLiteral("XX商贸有限公司"));
        EXPECT_EQ(Rt().BillLen, 80);
        Rt().UseCode.clear();  // leave without the exit question
    }
    // Counted after the window is gone: the start must have written exactly one row, and leaving
    // must not have added another.
    EXPECT_EQ(dm().scalar(QStringLiteral("select count(*) from AcctInfo")).toInt(), 1);
}

// The exit asks first: No leaves every window as it is; Yes closes the work
// windows through their own close (an unsaved one asks, and No keeps it and
// the program with the navigator), then logs the exit.
TEST_P(MainWindowTest, ExitAsksFirstAndNoLeavesEveryWindowOpen) {
    addUser(QStringLiteral("001"), QStringLiteral("张三"), QString());
    // The fixture empties the form registrations before each test, so every window opened by name
    // below has to be registered here, including the navigator, which the login opens by itself.
    RegisterForm(QStringLiteral("TFrmTestBill"), [] { return new TFrmTestBill; });
    RegisterForm(QStringLiteral("TFrmTestList"), [] { return new TFrmTestList; });
    RegisterForm(forms::TFrmMainIDE, [] { return new TFrmMainIDE; });
    ScriptedDialogs dialogs;
    scriptLogin(dialogs, QStringLiteral("001"), QString(), QDate(2024, 3, 15));
    TFrmMain main;
    main.show();
    ASSERT_NE(main.FindMDIChild(forms::TFrmMainIDE), nullptr);
    auto* bill = static_cast<TFrmTestBill*>(main.ShowMDIChild(QStringLiteral("TFrmTestBill")));
    main.ShowMDIChild(QStringLiteral("TFrmTestList"));
    // A voucher in the Add state counts as unsaved, which is what makes its close ask a question
    // later in the test.
    bill->BtAdd->click();
    ASSERT_EQ(bill->EditState, TMDIBase::Add);
    const auto open = [&main] {
        QStringList names;
        for (TFrmBaseD* f : main.MDIChildren()) names << f->objectName();
        // Sorted so that the comparison does not depend on the order in which the child windows
        // are listed.
        names.sort();
        return names;
    };
    const QStringList before = open();
    ASSERT_EQ(before.size(), 3);

    // No to the exit question: nothing closes, nothing else is asked.
    dialogs.clear();
    dialogs.answer(false);
    main.close();
    EXPECT_TRUE(main.isVisible());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, TFrmMain::ExitQuestion());
    EXPECT_EQ(open(), before);
    EXPECT_EQ(bill->EditState, TMDIBase::Add);
    EXPECT_EQ(main.NavigatorState, 1);

    // Yes, then No to the unsaved voucher: the program and its windows stay.
    dialogs.clear();
    // Answers are used in the order queued: Yes goes to the exit question, No to the voucher's
    // own.
    dialogs.answer(true);
    dialogs.answer(false);
    main.close();
    EXPECT_TRUE(main.isVisible());
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("数据未存盘，是否退出？"));
    EXPECT_EQ(main.FindMDIChild(QStringLiteral("TFrmTestBill")), bill);
    EXPECT_NE(main.FindMDIChild(forms::TFrmMainIDE), nullptr);
    EXPECT_EQ(main.NavigatorState, 1);
    // Every row is examined instead of a count, so rows logged for other reasons do not disturb
    // the check.
    for (const QStringList& row : logRows())  // no exit row yet
        EXPECT_FALSE(row[1] == QStringLiteral("系统") && row[3] == QStringLiteral("退出"));

    // Yes to both: the windows close, then the exit row.
    dialogs.clear();
    dialogs.answer(true);
    dialogs.answer(true);
    Rt().IfBackup = false;
    main.close();
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(main.MDIChildren().isEmpty());
    const QList<QStringList> rows = logRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last()[1], QStringLiteral("系统"));
    EXPECT_EQ(rows.last()[3], QStringLiteral("退出"));
}

TEST_P(MainWindowTest, StartSetsCostAndSecondUnitColumnsOfTheLayouts) {
    addUser(QStringLiteral("001"), QStringLiteral("张三"), QString());
    // This mark in RRun takes the cost right from user 001. User 002 gets no such row and serves
    // as the comparison.
    setRight(QStringLiteral("001"), QStringLiteral("SysCostPrice"), QStringLiteral("RRun"),
             QStringLiteral("ㄨ"));
    struct Row {
        const char *table, *column, *user;
    };
    // The rows pair each rule with an exception: GoodsId of 001 is no cost column and stays,
    // CostPrice of 002 stays because that user keeps the right, and UnitRate is hidden in
    // DetailGsM but kept in Goods.
    const Row rows[] = {{"QryStock", "CostPrice", "001"}, {"DetailGsM", "Price", "001"},
                        {"DetailGsM", "GoodsId", "001"},  {"QryStock", "CostPrice", "002"},
                        {"DetailGsM", "Unit1", "002"},    {"DetailGsM", "UnitRate", "002"},
                        {"Goods", "UnitRate", "002"}};
    for (const Row& r : rows)
        dm().execute(QStringLiteral("insert into TableStructure (TableCode, ColumnsCode, UseCode, "
                                    "IsVisible, IsShow) values (?, ?, ?, 1, 1)"),
                     {QString::fromLatin1(r.table), QString::fromLatin1(r.column),
                      QString::fromLatin1(r.user)});
    AcctInfoRow info;
    info.AcctName = Rt().AcctName;
    info.IsOtherUnit = false;
    // Written before the login, because the start of the main window reads the setting and adjusts
    // the layouts.
    WriteAcctInfo(dm(), info);
    ScriptedDialogs dialogs;
    scriptLogin(dialogs, QStringLiteral("001"), QString(), QDate(2024, 3, 15));
    {
        TFrmMain main;
        main.show();
        Rt().UseCode.clear();
    }
    QStringList flags;
    QSqlQuery q = dm().select(QStringLiteral(
        "select TableCode, ColumnsCode, UseCode, IsVisible, IsShow from TableStructure "
        "where UseCode in ('001', '002') order by AutoId"));
    while (q.next())
        flags << q.value(0).toString() + "." + q.value(1).toString() + "." + q.value(2).toString() +
                     "=" + q.value(3).toString() + q.value(4).toString();
    // The user without the cost right loses his cost columns; the second-unit
    // columns follow the setting for everyone, the goods table's rate excepted.
    EXPECT_EQ(flags, (QStringList{"QryStock.CostPrice.001=00", "DetailGsM.Price.001=00",
                                  "DetailGsM.GoodsId.001=11", "QryStock.CostPrice.002=11",
                                  "DetailGsM.Unit1.002=00", "DetailGsM.UnitRate.002=00",
                                  "Goods.UnitRate.002=11"}));
}

ERP_ON_BOTH_ENGINES(MainWindowTest);

}  // namespace
}  // namespace erp::test
