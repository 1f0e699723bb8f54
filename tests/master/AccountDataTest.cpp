// Cash and bank accounts: the opening balance keeps the running balance in
// step; a rename reaches the money journal; a used account stays.

#include <QLineEdit>
#include <QPushButton>

#include "tests/master/MasterFixture.h"
#include "master/uAccountData.h"

using namespace erp::master;

namespace erp::test {
namespace {

class AccountDataTest : public MasterTest {};

TEST_P(AccountDataTest, OpeningBalanceMovesTheRunningBalanceAndRenameFollows) {
    ScriptedDialogs dialogs;
    // A posted movement of 300 on the sample's bank account.
    dm().execute(QStringLiteral("UPDATE AccountSet SET BalanceSum = BalanceSum + 300 WHERE Id = '工商银行'"));
    dm().execute(QStringLiteral("INSERT INTO FundGetPayDlt (AccountNo, GetSum, PaySum) "
                                "VALUES ('工商银行', 300, 0)"));
    TFrmAccountData list;
    list.show();
    QApplication::processEvents();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("2"));

    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->setText(QStringLiteral("03"));
        e.findChild<QLineEdit*>(QStringLiteral("EditBalanceSum"))->setText(QStringLiteral("800"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtAdd->click();
    EXPECT_DOUBLE_EQ(dm().scalar(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = '03'"))
                         .toDouble(),
                     800.0);

    ASSERT_TRUE(list.LocateId(QStringLiteral("工商银行")));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->setText(QStringLiteral("工行"));
        e.findChild<QLineEdit*>(QStringLiteral("EditBalanceSum"))->setText(QStringLiteral("90000"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtEdit->click();
    QSqlQuery q = dm().select(QStringLiteral("SELECT FirstSum, BalanceSum FROM AccountSet WHERE Id = ?"),
                              {QStringLiteral("工行")});
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 90000.0);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 90300.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt WHERE AccountNo = ?"),
                    {QStringLiteral("工行")}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AccountSet WHERE Id = '工商银行'")), 0);

    ASSERT_TRUE(list.LocateId(QStringLiteral("工行")));
    list.BtDelete->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该帐户还有业务数据,不能修改和删除!"));
    ASSERT_TRUE(list.LocateId(QStringLiteral("03")));
    dialogs.answer(true);
    list.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FirstAccount WHERE Id = '03'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AccountSet WHERE Id = '03'")), 0);
    list.closeForm();
}

ERP_ON_BOTH_ENGINES(AccountDataTest);

}  // namespace
}  // namespace erp::test
