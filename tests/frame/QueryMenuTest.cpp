// The query commands of the main menu: every row of the menu table as the
// commands are given, and the runner with test windows and a test dialog.

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include "frame/MainMenu.h"
#include "frame/uMain.h"
#include "frame/uShowMess.h"
#include "platform/db/SqlQuery.h"
#include "tests/frame/MainWinFixture.h"
#include "tests/frame/QueryForms.h"
#include "platform/db/SqlQuery.h"

namespace erp::test {
namespace {

TEST(QueryMenuTable, EveryQueryRowNamesItsWindowDialogAndKind) {
    // item, window, dialog, kind
    const QList<QStringList> expected = {
        {"NMatPrint", "TFrmFixMat", "", "P"},
        {"N48", "TFrmQryBill", "", "C, modal"},
        {"N49", "TFrmQryFundBill", "", "C, modal"},
        {"NOutGoodsList", "TFrmOutGoodsList", "TFrmOutCondDlt", "B"},
        {"NOutClientList", "TFrmOutClientList", "TFrmOutCondDlt", "B"},
        {"NOutOperationerList", "TFrmOutOperationerList", "TFrmOutCondDlt", "B"},
        {"NQryOutClientDlt", "TFrmOutClientDlt", "TFrmOutCondDlt", "A"},
        {"NQryOutClient", "TFrmOutClient", "TFrmOutCondDlt", "A"},
        {"NQryOutGoodsDlt", "TFrmOutGoodsDlt", "TFrmOutCondDlt", "A"},
        {"NQryOutGoods", "TFrmOutGoods", "TFrmOutCondDlt", "A"},
        {"NQryOutDept", "TFrmOutDept", "TFrmOutCondDlt", "A"},
        {"N80", "TFrmOutUnsale", "", "C, modal"},
        {"N51", "TFrmOutOperationerDlt", "TFrmOutCondDlt", "A"},
        {"N54", "TFrmOutOperationer", "TFrmOutCondDlt", "A"},
        {"N61", "TFrmOutOperationersa", "TFrmOutCondDlt", "A"},
        {"N45", "TFrmOutGainDlt", "TFrmOutGainCond", "A"},
        {"NQryOutGain", "TFrmOutGain", "TFrmOutGainCond", "A"},
        {"NOutClientGain", "TFrmOutClientGain", "TFrmOutGainCond", "A"},
        {"NQryOutBjDlt", "TFrmOutBj", "TFrmOutOrderCond", "A"},
        {"N64", "TFrmOutOrder", "TFrmOutOrderCond", "A"},
        {"N65", "TFrmOutOrderNot", "TFrmOutOrderCond", "A"},
        {"NQrySaleBack", "TFrmSaleBackGoods", "TFrmOutCondDlt", "A"},
        {"NQrySaleBackClient", "TFrmSaleBackClient", "TFrmOutCondDlt", "A"},
        {"N74", "TFrmClientPiao", "TFrmOutPiaoCond", "A"},
        {"NQryOutBack", "TFrmOutBack", "TFrmOutCondDlt", "A"},
        {"NQryInSupplierDlt", "TFrmINSupplierDlt", "TFrmInCondDlt", "A"},
        {"NQryInSupplier", "TFrmINSupplier", "TFrmInCondDlt", "A"},
        {"NQryInGoodsDlt", "TFrmINGoodsDlt", "TFrmInCondDlt", "A"},
        {"NQryInGoods", "TFrmINGoods", "TFrmInCondDlt", "A"},
        {"NQryIndept", "TFrmINDept", "TFrmInCondDlt", "A"},
        {"NQryInOperationerDlt", "TFrmINOperationerDlt", "TFrmInCondDlt", "A"},
        {"NQryInOperationer", "TFrmINOperationer", "TFrmInCondDlt", "A"},
        {"NQryInBjDlt", "TFrmINBj", "TFrmInOrderCond", "A"},
        {"N67", "TFrmINOrder", "TFrmInOrderCond", "A"},
        {"N68", "TFrmINOrderNot", "TFrmInOrderCond", "A"},
        {"NQryBuyBack", "TFrmBuyBackGoods", "TFrmInCondDlt", "A"},
        {"NQryBuyBackSupplier", "TFrmBuyBackSupplier", "TFrmInCondDlt", "A"},
        {"NQryInBack", "TFrmINBack", "TFrmInCondDlt", "A"},
        {"N2", "TFrmSupplierPiao", "TFrmInPiaoCond", "A"},
        {"NQryStockQuick", "TFrmStock", "TFrmStockCond", "S"},
        {"NQryStockZong", "TFrmStockZong", "TFrmStockCond", "S"},
        {"NQryStockfb", "TFrmStockfb", "TFrmStockfbCond", "F"},
        {"NQryStockDlt", "TFrmStockDlt", "", "C"},
        {"NQryStockTotal", "TFrmStockTotal", "", "P"},
        {"N35", "TFrmStockCang", "", "C, modal"},
        {"NQryStockOrder", "TFrmStockOrder", "TFrmStockCond", "S"},
        {"NQryStockSys", "TFrmStockAdd", "TFrmStockCond", "S"},
        {"NQryMoveGoods", "TFrmMoveGoods", "TFrmMoveCondDlt", "A"},
        {"NQryOtherOutGoods", "TFrmOtherOutGoods", "TFrmOtherOutCondDlt", "A"},
        {"NQryOtherInGoods", "TFrmOtherInGoods", "TFrmOtherInCondDlt", "A"},
        {"N36", "TFrmCheckGoods", "TFrmStockCondDlt", "A"},
        {"N70", "TFrmChgPrice", "TFrmStockCondDlt", "A"},
        {"N71", "TFrmCombGoods", "TFrmCombCondDlt", "A"},
        {"NQryProjTotal", "TFrmProjTotal", "TFrmMarProjCond", "A2"},
        {"NQryProjDlt", "TFrmProjDlt", "TFrmMarProjCond", "A2"},
        {"NQryTaskProg", "TFrmTaskProg", "TFrmMarTaskProgCond", "A2"},
        {"NQryMarProj", "TFrmMarProj", "TFrmMarTaskCond", "A2"},
        {"NQryMarProjDlt", "TFrmMarProjDlt", "TFrmMarTaskCond", "A2"},
        {"NQryMatOutDeptZ", "TFrmMatOutDeptZ", "TFrmProdInCond", "A"},
        {"NQryMatOutDept", "TFrmMatOutDept", "TFrmProdInCond", "A"},
        {"NQryMatOutZ", "TFrmMatOutGoodsZ", "TFrmProdInCond", "A"},
        {"NQryMatOut", "TFrmMatOutGoods", "TFrmProdInCond", "A"},
        {"NQryMatIn", "TFrmMatInGoods", "TFrmProdInCond", "A"},
        {"NQryProdCheck", "TFrmProdCheckGoodsZ", "TFrmProdCheckCond", "A"},
        {"NQryProdCheckDlt", "TFrmProdCheckGoods", "TFrmProdCheckCond", "A"},
        {"NQryProdFare", "TFrmProdFareZ", "TFrmProdCheckCond", "A"},
        {"NQryProdFaredlt", "TFrmProdFare", "TFrmProdCheckCond", "A"},
        {"NOtherBank", "TFrmBankDlt", "", "C"},
        {"NOtherBankTotal", "TFrmOtherAccount", "", "P"},
        {"NQryGetTotal", "TFrmGet", "", "R"},
        {"N5", "TFrmGetNot", "", "C"},
        {"N72", "TFrmGetAge", "", "G"},
        {"NQryPayTotal", "TFrmPay", "", "R"},
        {"N32", "TFrmPayNot", "", "C"},
        {"N73", "TFrmPayAge", "", "G"},
        {"N20", "TFrmClientAcct", "TFrmClientAcctCond", "A"},
        {"NQryGetDlt", "TFrmGetDlt", "TFrmGetCondDlt", "B"},
        {"NQryPayDlt", "TFrmPayDlt", "TFrmPayCondDlt", "B"},
        {"NOtherFare", "TFrmFareDlt", "TFrmFareCondDlt", "A"},
        {"NOtherFareZ", "TFrmFareZong", "TFrmFareCondDlt", "A"},
        {"NQryFareDept", "TFrmFareDept", "TFrmFareCondDlt", "X"},
        {"NQryFareDw", "TFrmFareDw", "TFrmFareCondDlt", "X"},
        {"NQryFareOpr", "TFrmFareOpr", "TFrmFareCondDlt", "X"},
        {"NOtherInCome", "TFrmInComeDlt", "TFrmInComeCondDlt", "A"},
        {"NOtherBankDlt", "TFrmOtherBankDlt", "TFrmBankCond", "A"},
        {"NMonSaleStat", "TFrmDayStat", "", "C, modal"},
        {"NYearSaleStat", "TFrmMonSaleStat", "", "C, modal"},
        {"NMonGainStat", "TFrmMonGainStat1", "", "C"},
        {"NMonAcctStat", "TFrmMonAcctStat1", "", "C"},
        {"N53", "TFrmMonAcctStat", "", "C"},
        {"N50", "TFrmMonGainStat", "", "C"},
        {"NQryMonStat", "TFrmMonStat", "", "C, modal"},
    };
    QStringList actual, wanted;
    for (const MenuItemDef& item : MainMenuItems())
        if (item.kind == MenuKind::Query)
            actual << QStringList{item.name, item.formClass, item.condClass, item.queryKind}.join(
                u' ');
    for (const QStringList& row : expected) wanted << row.join(u' ');
    EXPECT_EQ(actual.join(u'\n').toStdString(), wanted.join(u'\n').toStdString());
}

class QueryMenuTest : public MainWinTest {
  protected:
    void SetUp() override {
        MainWinTest::SetUp();
        if (IsSkipped()) return;
        addUser(QStringLiteral("001"), QStringLiteral("张三"), QString());
        fillGoldenMonth(dm());
        seedTestQueryModules(dm(), QStringLiteral("001"));
        RegisterForm(QStringLiteral("TFrmOutCondDlt"), [] { return new TFrmTestCond; });
        RegisterForm(QStringLiteral("TFrmMarProjCond"), [] { return new TFrmTestCond; });
        RegisterForm(QStringLiteral("TFrmGetCondDlt"), [] { return new TFrmTestCond; });
        RegisterForm(QStringLiteral("TFrmOutClientDlt"), [] { return new TFrmTestQuery; });
        RegisterForm(QStringLiteral("TFrmOutClient"), [] { return new TFrmTestSummary; });
        RegisterForm(QStringLiteral("TFrmProjDlt"), [] { return new TFrmTestQuery; });
        RegisterForm(QStringLiteral("TFrmGetDlt"), [] { return new TFrmTestQuery; });
        RegisterForm(QStringLiteral("TFrmGet"), [] { return new TFrmTestQuery; });
        startMain();
    }
    // Answers the condition dialog with a date range (and a customer code).
    static void confirm(ScriptedDialogs& dialogs, const QDate& from, const QDate& to,
                        const QString& client = {}) {
        dialogs.onDialog([from, to, client](QDialog* d) {
            auto* dlg = qobject_cast<TFrmTestCond*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return int(QDialog::Rejected);
            EXPECT_EQ(dlg->parentWidget(), FrmMain());
            dlg->DateFrom->setDate(from);
            dlg->DateTo->setDate(to);
            dlg->EditClient->setText(client);
            dlg->BtConfirm->click();
            return d->result();
        });
    }
    template <class T>
    T* window(const char* formClass) {
        return qobject_cast<T*>(main_->FindMDIChild(QString::fromLatin1(formClass)));
    }
};

TEST_P(QueryMenuTest, AnItemEnablesItselfWhenItsWindowAndDialogRegister) {
    EXPECT_TRUE(main_->MenuItem(QStringLiteral("NQryOutClientDlt"))->isEnabled());
    // A window without its dialog, a dialog without its window: disabled.
    EXPECT_FALSE(main_->MenuItem(QStringLiteral("NQryOutGain"))->isEnabled());
    EXPECT_FALSE(main_->MenuItem(QStringLiteral("NQryOutGoodsDlt"))->isEnabled());
    // No dialog to wait for: the window is enough.
    EXPECT_TRUE(main_->MenuItem(QStringLiteral("NQryGetTotal"))->isEnabled());
}

TEST_P(QueryMenuTest, RefusedRightShowsTheRefusalAndNoDialog) {
    setRight(QStringLiteral("001"), QStringLiteral("FrmOutClientDlt"), QStringLiteral("RBrow"),
             QStringLiteral("ㄨ"));
    ScriptedDialogs dialogs;  // an unscripted dialog would fail the test
    main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
    EXPECT_EQ(dialogs.messages(), QStringList{"对不起,你没有查询权限!"});
    EXPECT_EQ(window<TFrmTestQuery>("TFrmOutClientDlt"), nullptr);
}

// The statistics dialogs and the unsold-goods query check the browse right of
// their modules (the rights editor offers them): a denial opens nothing.
TEST_P(QueryMenuTest, ModalQueryWindowsCheckTheirRights) {
    struct Case {
        const char *item, *form, *module;
    };
    for (const Case& c : {Case{"NMonSaleStat", "TFrmDayStat", "FrmDayStat"},
                          Case{"NYearSaleStat", "TFrmMonSaleStat", "FrmMonsaleStat"},
                          Case{"N80", "TFrmOutUnsale", "FrmOutUnsale"}}) {
        SCOPED_TRACE(c.item);
        RegisterForm(QString::fromLatin1(c.form), [] { return new TFrmStandIn; });
        main_->RefreshMenu();
        setRight(QStringLiteral("001"), QString::fromLatin1(c.module), QStringLiteral("RBrow"),
                 QStringLiteral("ㄨ"));
        ScriptedDialogs dialogs;  // an unscripted dialog would fail the test
        EXPECT_TRUE(main_->ClickMenuItem(QString::fromLatin1(c.item)));
        EXPECT_EQ(dialogs.messages(), QStringList{"对不起,你没有查询权限!"});
    }
}

TEST_P(QueryMenuTest, ConfirmingTwiceReusesOneWindowAndCancelChangesNothing) {
    ScriptedDialogs dialogs;
    // Cancelled: nothing opens.
    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
    EXPECT_EQ(window<TFrmTestQuery>("TFrmOutClientDlt"), nullptr);

    confirm(dialogs, QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("C01"));
    main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
    auto* w = window<TFrmTestQuery>("TFrmOutClientDlt");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 1);
    EXPECT_EQ(w->CondText, QStringLiteral("客户:C01  "));
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-31"));
    // The window's own re-query uses the item's dialog.
    EXPECT_EQ(w->CondDialogClass, QStringLiteral("TFrmOutCondDlt"));

    const auto open = main_->MdiArea->subWindowList().size();
    confirm(dialogs, QDate(2024, 2, 1), QDate(2024, 2, 29));
    main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
    EXPECT_EQ(window<TFrmTestQuery>("TFrmOutClientDlt"), w);
    EXPECT_EQ(main_->MdiArea->subWindowList().size(), open);
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 从2024-02-01 到 2024-02-29"));
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 0);
    EXPECT_TRUE(w->CondText.isEmpty());

    // Cancelled with the window open: it keeps its condition and rows. A
    // cancelled re-query keeps the rows and the date caption; the condition
    // and its summary were given up before its dialog.
    confirm(dialogs, QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("C01"));
    main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
    const QueryCondition shown = w->WhereText;
    const int runs = w->runs;
    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
    EXPECT_EQ(w->WhereText, shown);
    EXPECT_EQ(w->CondText, QStringLiteral("客户:C01  "));
    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    w->BtFind->click();
    EXPECT_EQ(w->runs, runs);
    EXPECT_TRUE(w->WhereText.isEmpty());
    EXPECT_TRUE(w->CondText.isEmpty());
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 1);
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-31"));
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_P(QueryMenuTest, KindA2KeepsTheSummaryAndTheLabel) {
    ScriptedDialogs dialogs;
    confirm(dialogs, QDate(2024, 3, 1), QDate(2024, 3, 31));
    main_->ClickMenuItem(QStringLiteral("NQryProjDlt"));
    auto* w = window<TFrmTestQuery>("TFrmProjDlt");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DateCaption, QStringLiteral("日期: 从2024-03-01 到 2024-03-31"));
    EXPECT_TRUE(w->LbCaption->text().isEmpty());
    w->CondText = QStringLiteral("成品:螺丝  ");
    w->LbCaption->setText(QStringLiteral("日期: 旧"));
    confirm(dialogs, QDate(2024, 3, 10), QDate(2024, 3, 10), QStringLiteral("C01"));
    main_->ClickMenuItem(QStringLiteral("NQryProjDlt"));
    EXPECT_EQ(w->CondText, QStringLiteral("成品:螺丝  "));
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 旧"));
    EXPECT_EQ(w->DateCaption, QStringLiteral("日期: 从2024-03-10 到 2024-03-10"));
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 1);
}

TEST_P(QueryMenuTest, KindBShowsTheWindowModallyWithItsRows) {
    ScriptedDialogs dialogs;
    confirm(dialogs, QDate(2024, 3, 1), QDate(2024, 3, 31));
    int rows = -1;
    QString caption;
    dialogs.onDialog([&](QDialog* d) {
        auto* w = qobject_cast<TFrmTestQuery*>(d);
        EXPECT_NE(w, nullptr);
        if (!w) return int(QDialog::Rejected);
        EXPECT_EQ(d->parentWidget(), main_.get());
        EXPECT_FALSE(w->isMdiChild());
        rows = w->ADOQueryBill->recordCount();
        caption = w->LbCaption->text();
        return int(QDialog::Accepted);
    });
    main_->ClickMenuItem(QStringLiteral("NQryGetDlt"));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(caption, QStringLiteral("日期: 从2024-03-01 到 2024-03-31"));
    EXPECT_EQ(window<TFrmTestQuery>("TFrmGetDlt"), nullptr);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_P(QueryMenuTest, SummaryDrillsIntoItsLineListWithItsConditionAndTheKey) {
    ScriptedDialogs dialogs;
    confirm(dialogs, QDate(2024, 3, 1), QDate(2024, 3, 31));
    main_->ClickMenuItem(QStringLiteral("NQryOutClient"));
    auto* summary = window<TFrmTestSummary>("TFrmOutClient");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->ADOQueryBill->recordCount(), 2);
    ASSERT_TRUE(summary->ADOQueryBill->locate(QStringLiteral("Client"), QStringLiteral("C02")));
    TMDIBaseQuery* lines = summary->DrillInto(
        QStringLiteral("TFrmOutClientDlt"), QStringLiteral("FrmOutClientDlt"),
        QueryCondition::key(QStringLiteral("Client"),
                            summary->ADOQueryBill->fieldByName(QStringLiteral("Client")).value()));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->ADOQueryBill->recordCount(), 2);
    EXPECT_EQ(lines->LbCaption->text(), summary->DateCaption);
    // A summary whose condition was emptied hands over the key alone.
    summary->WhereText = QueryCondition();
    summary->DrillInto(QStringLiteral("TFrmOutClientDlt"), QStringLiteral("FrmOutClientDlt"),
                       QueryCondition::key(QStringLiteral("Client"), QStringLiteral("C01")));
    EXPECT_EQ(lines->WhereText,
              QueryCondition::key(QStringLiteral("Client"), QStringLiteral("C01")));
    EXPECT_EQ(lines->ADOQueryBill->recordCount(), 1);
    // The line list's right is asked first.
    setRight(QStringLiteral("001"), QStringLiteral("FrmOutClientDlt"), QStringLiteral("RBrow"),
             QStringLiteral("ㄨ"));
    EXPECT_EQ(summary->DrillInto(QStringLiteral("TFrmOutClientDlt"),
                                 QStringLiteral("FrmOutClientDlt"), QueryCondition()),
              nullptr);
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("对不起,你没有查询权限!"));
}

TEST_P(QueryMenuTest, KindRShowsTheWaitingWindowWhileTheQueryRuns) {
    bool waiting = false;
    RegisterForm(QStringLiteral("TFrmGet"), [&waiting] {
        auto* w = new TFrmTestQuery;
        w->OnRun = [&waiting] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (qobject_cast<TFrmShowMess*>(top) && top->isVisible()) waiting = true;
        };
        return w;
    });
    main_->ClickMenuItem(QStringLiteral("NQryGetTotal"));
    EXPECT_TRUE(waiting);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFrmShowMess*>(top), nullptr);
    EXPECT_NE(window<TFrmTestQuery>("TFrmGet"), nullptr);
}

ERP_ON_BOTH_ENGINES(QueryMenuTest);

}  // namespace
}  // namespace erp::test
