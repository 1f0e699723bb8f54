// Cash and bank accounts: the opening balance keeps the running balance in
// step; a rename reaches the money journal; an account with posted movements stays.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "master/uAccountData.h"
#include "master/uMasterLists.h"
#include "tests/master/MasterFixture.h"
#include "zdlib/DBGridEh.h"

using namespace erp::master;

namespace erp::test {
namespace {

// Drives the account and currency list windows through their buttons and then checks the tables
// with SQL. Rows are put into the database directly to set up a situation, a handler that plays
// the user is queued on ScriptedDialogs, and a button click then opens the edit dialog that the
// handler fills in. The handler has to be queued before the click that needs it. Later steps build
// on earlier ones: account 03, added first, is the one deleted at the end of the first test, and
// the renamed bank account is the one whose deletion is refused.
class AccountDataTest : public MasterTest {};

TEST_P(AccountDataTest, OpeningBalanceMovesTheRunningBalanceAndRenameFollows) {
    ScriptedDialogs dialogs;
    // A posted movement of 300 on the sample's bank account.
    dm().execute(QStringLiteral(
        "UPDATE AccountSet SET BalanceSum = BalanceSum + 300 WHERE Id = '工商银行'"));
    // The journal row matches the 300 added to the balance above. It is later used twice: to see
    // that the rename reaches it, and as the reason the account may not be deleted.
    dm().execute(
        QStringLiteral("INSERT INTO FundGetPayDlt (AccountNo, GetSum, PaySum) "
                       "VALUES ('工商银行', 300, 0)"));
    TFrmAccountData list;
    list.show();
    QApplication::processEvents();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("2"));

    // A running balance without its opening row (left by an older edition): a new account
    // of that code is refused, and that balance stays as it is.
    dm().execute(
        QStringLiteral("INSERT INTO AccountSet (Id, Name, FirstSum, BalanceSum) "
                       "VALUES ('旧户', '旧户', 5, 50)"));
    // One handler covers two saves: the refused one leaves the dialog open with the code box
    // emptied, so the second try types just a new code. The 800 entered before the refusal is
    // still there and ends up as the balance of 03.
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        auto* code = e.findChild<QLineEdit*>(QStringLiteral("EditCode"));
        code->setText(QStringLiteral("旧户"));
        e.findChild<QLineEdit*>(QStringLiteral("EditBalanceSum"))->setText(QStringLiteral("800"));
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该帐号已重复！请重新录入"));
        EXPECT_TRUE(code->text().isEmpty());
        code->setText(QStringLiteral("03"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtAdd->click();
    EXPECT_DOUBLE_EQ(dm().scalar(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = ?"),
                                 {QStringLiteral("旧户")})
                         .toDouble(),
                     50.0);
    // The refused save must not leave an opening row behind for the code it rejected.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FirstAccount WHERE Id = ?"),
                    {QStringLiteral("旧户")}),
              0);
    EXPECT_DOUBLE_EQ(
        dm().scalar(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = '03'")).toDouble(),
        800.0);

    ASSERT_TRUE(list.LocateId(QStringLiteral("工商银行")));
    // Code and opening balance change in the same save, so the new balance has to land on the row
    // under its new code.
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->setText(QStringLiteral("工行"));
        e.findChild<QLineEdit*>(QStringLiteral("EditBalanceSum"))->setText(QStringLiteral("90000"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtEdit->click();
    // The running balance is the new opening plus what was posted: 90000 + 300 = 90300. A save
    // that copied the opening over it would give 90000 and lose the movement.
    QSqlQuery q =
        dm().select(QStringLiteral("SELECT FirstSum, BalanceSum FROM AccountSet WHERE Id = ?"),
                    {QStringLiteral("工行")});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 90000.0);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 90300.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt WHERE AccountNo = ?"),
                    {QStringLiteral("工行")}),
              1);
    // The old code is gone, so the rename changed the account's row and did not add a second one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AccountSet WHERE Id = '工商银行'")), 0);

    ASSERT_TRUE(list.LocateId(QStringLiteral("工行")));
    list.BtDelete->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该帐户还有业务数据,不能修改和删除!"));
    // An order and a receipt that only name the account for a payment not made
    // keep no account from being deleted; they keep its code.
    dm().execute(
        QStringLiteral("INSERT INTO GoodsInOrder (BillNo, Supplier, AccountNo) "
                       "VALUES ('JD0001', 'S1', '03')"));
    dm().execute(
        QStringLiteral("INSERT INTO GoodsIn (BillNo, Supplier, AccountNo) "
                       "VALUES ('JH0001', 'S1', '03')"));
    ASSERT_TRUE(list.LocateId(QStringLiteral("03")));
    // The yes is queued just for this deletion; the refused one above had no answer waiting.
    dialogs.answer(true);
    list.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FirstAccount WHERE Id = '03'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsInOrder WHERE AccountNo = '03'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AccountSet WHERE Id = '03'")), 0);
    list.closeForm();
}

TEST_P(AccountDataTest, ClosedMonthsLockAccountsAndCurrenciesNeedTheirRate) {
    ScriptedDialogs dialogs;
    dm().execute(
        QStringLiteral("INSERT INTO MonBalance (Years, Months, AccountNo, FirstSum, "
                       "GetSum, PaySum, LastSum) VALUES (2024, 1, '现金', 0, 0, 0, 0)"));
    {
        TFrmAccountData list;
        list.show();
        QApplication::processEvents();
        EXPECT_EQ(list.windowTitle(), QStringLiteral("现金银行设置"));
        EXPECT_TRUE(list.BtPrint->isHidden());
        EXPECT_FALSE(list.ChkAdd->isVisible());
        ASSERT_EQ(list.DBGrid1->Columns()->Count(), 2);
        EXPECT_EQ(list.DBGrid1->Columns()->GetColumn(1)->Title()->GetCaption(),
                  QStringLiteral("金额"));
        // An account carried into a month-end balance is not opened for change.
        ASSERT_TRUE(list.LocateId(QStringLiteral("现金")));
        list.BtEdit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该帐户已经有月结数据,不能修改了!"));
        ASSERT_TRUE(list.LocateId(QStringLiteral("工商银行")));
        // This account has no month-end row, so its dialog does open. Rejected leaves it without
        // saving.
        dialogs.onDialog([&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("期初现金银行"));
            return int(QDialog::Rejected);
        });
        list.BtEdit->click();
        // Proves that the dialog appeared; had the click been refused, the title check inside the
        // handler would have been skipped unnoticed.
        EXPECT_TRUE(dialogs.allAnswersUsed());
        list.closeForm();
    }
    // Set before the next list is created, so that window opens with a month already closed.
    Rt().HasClosedMonth = true;
    {
        TFrmAccountData list;
        list.show();
        QApplication::processEvents();
        EXPECT_FALSE(list.BtEdit->isEnabled());
        list.closeForm();
    }
    // The flag outlives the block above, so it is put back before the currency part.
    Rt().HasClosedMonth = false;

    // Currencies: the rate is required, a code is taken once.
    dm().execute(QStringLiteral("INSERT INTO MoneySort (Id, ExRate) VALUES (?, 1)"),
                 {QStringLiteral("人民币")});
    TFrmPayModeData money;
    money.show();
    QApplication::processEvents();
    EXPECT_EQ(money.windowTitle(), QStringLiteral("币种汇率"));
    // Three saves in one dialog: no rate, a code already taken, then a valid pair. The last
    // changes just the code, so the 7.1 stored is the rate typed before the duplicate was refused.
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("币种汇率"));
        auto* code = e.findChild<QLineEdit*>(QStringLiteral("EditCode"));
        auto* rate = e.findChild<QLineEdit*>(QStringLiteral("EditExRate"));
        code->setText(QStringLiteral("美元"));
        EXPECT_TRUE(rate->text().isEmpty()) << "a new currency starts without its rate";
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("币种和汇率必须填写！"));
        code->setText(QStringLiteral("人民币"));
        rate->setText(QStringLiteral("7.1"));
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该币种已重复！请重新录入"));
        code->setText(QStringLiteral("美元"));
        e.BtSaveExit->click();
        return d->result();
    });
    money.BtAdd->click();
    EXPECT_DOUBLE_EQ(dm().scalar(QStringLiteral("SELECT ExRate FROM MoneySort WHERE Id = ?"),
                                 {QStringLiteral("美元")})
                         .toDouble(),
                     7.1);
    // The currency list's rights are those of its own window's name.
    deny(QStringLiteral("FrmPayModeData"), QStringLiteral("RAdd"));
    int opened = 0;
    // Counts openings instead of failing inside the dialog; if one did open, Rejected would close
    // it and the count of 1 would show it. The right is withdrawn while the window is already
    // open, so the withdrawal has to count there too.
    dialogs.onDialog([&](QDialog*) {
        ++opened;
        return int(QDialog::Rejected);
    });
    money.BtAdd->click();
    EXPECT_EQ(opened, 0);
    money.closeForm();
}

// TEST_P bodies run only once their suite is instantiated with parameters.
ERP_ON_BOTH_ENGINES(AccountDataTest);

}  // namespace
}  // namespace erp::test
