// The query commands of the main menu: every row of the menu table as the
// commands are given, and the runner with test windows and a test dialog.

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uMain.h"
#include "frame/uShowMess.h"
#include "platform/db/SqlQuery.h"
#include "tests/frame/MainWinFixture.h"
#include "tests/frame/QueryForms.h"

namespace erp::test {
namespace {

// Checks the query items of the main menu twice over: as rows of the menu table, and as clicks
// that run through a live main window. The fixture registers test forms under production form
// classes, so a click goes through the menu's runner into a scripted condition dialog and on to a
// query window, whose rows, captions and condition the tests read back. Scripted answers are used
// in the order they were queued, so they have to be queued before the click that raises the
// dialogs. The March rows that fixture setup puts in the database are the shared ground for the
// row counts: one line for customer C01 and two for C02.
TEST(QueryMenuTable, EveryQueryRowNamesItsWindowDialogAndKind) {
    // item, window, dialog, kind
    const QList<QStringList> expected = {
        {"NMatPrint", forms::TFrmFixMat, "", "P"},
        {"N48", forms::TFrmQryBill, "", "C, modal"},
        {"N49", forms::TFrmQryFundBill, "", "C, modal"},
        {"NOutGoodsList", forms::TFrmOutGoodsList, forms::TFrmOutCondDlt, "B"},
        {"NOutClientList", forms::TFrmOutClientList, forms::TFrmOutCondDlt, "B"},
        {"NOutOperationerList", forms::TFrmOutOperationerList, forms::TFrmOutCondDlt, "B"},
        {"NQryOutClientDlt", forms::TFrmOutClientDlt, forms::TFrmOutCondDlt, "A"},
        {"NQryOutClient", forms::TFrmOutClient, forms::TFrmOutCondDlt, "A"},
        {"NQryOutGoodsDlt", forms::TFrmOutGoodsDlt, forms::TFrmOutCondDlt, "A"},
        {"NQryOutGoods", forms::TFrmOutGoods, forms::TFrmOutCondDlt, "A"},
        {"NQryOutDept", forms::TFrmOutDept, forms::TFrmOutCondDlt, "A"},
        {"N80", forms::TFrmOutUnsale, "", "C, modal"},
        {"N51", forms::TFrmOutOperationerDlt, forms::TFrmOutCondDlt, "A"},
        {"N54", forms::TFrmOutOperationer, forms::TFrmOutCondDlt, "A"},
        {"N61", forms::TFrmOutOperationersa, forms::TFrmOutCondDlt, "A"},
        {"N45", forms::TFrmOutGainDlt, forms::TFrmOutGainCond, "A"},
        {"NQryOutGain", forms::TFrmOutGain, forms::TFrmOutGainCond, "A"},
        {"NOutClientGain", forms::TFrmOutClientGain, forms::TFrmOutGainCond, "A"},
        {"NQryOutBjDlt", forms::TFrmOutBj, forms::TFrmOutOrderCond, "A"},
        {"N64", forms::TFrmOutOrder, forms::TFrmOutOrderCond, "A"},
        {"N65", forms::TFrmOutOrderNot, forms::TFrmOutOrderCond, "A"},
        {"NQrySaleBack", forms::TFrmSaleBackGoods, forms::TFrmOutCondDlt, "A"},
        {"NQrySaleBackClient", forms::TFrmSaleBackClient, forms::TFrmOutCondDlt, "A"},
        {"N74", forms::TFrmClientPiao, forms::TFrmOutPiaoCond, "A"},
        {"NQryOutBack", forms::TFrmOutBack, forms::TFrmOutCondDlt, "A"},
        {"NQryInSupplierDlt", forms::TFrmINSupplierDlt, forms::TFrmInCondDlt, "A"},
        {"NQryInSupplier", forms::TFrmINSupplier, forms::TFrmInCondDlt, "A"},
        {"NQryInGoodsDlt", forms::TFrmINGoodsDlt, forms::TFrmInCondDlt, "A"},
        {"NQryInGoods", forms::TFrmINGoods, forms::TFrmInCondDlt, "A"},
        {"NQryIndept", forms::TFrmINDept, forms::TFrmInCondDlt, "A"},
        {"NQryInOperationerDlt", forms::TFrmINOperationerDlt, forms::TFrmInCondDlt, "A"},
        {"NQryInOperationer", forms::TFrmINOperationer, forms::TFrmInCondDlt, "A"},
        {"NQryInBjDlt", forms::TFrmINBj, forms::TFrmInOrderCond, "A"},
        {"N67", forms::TFrmINOrder, forms::TFrmInOrderCond, "A"},
        {"N68", forms::TFrmINOrderNot, forms::TFrmInOrderCond, "A"},
        {"NQryBuyBack", forms::TFrmBuyBackGoods, forms::TFrmInCondDlt, "A"},
        {"NQryBuyBackSupplier", forms::TFrmBuyBackSupplier, forms::TFrmInCondDlt, "A"},
        {"NQryInBack", forms::TFrmINBack, forms::TFrmInCondDlt, "A"},
        {"N2", forms::TFrmSupplierPiao, forms::TFrmInPiaoCond, "A"},
        {"NQryStockQuick", forms::TFrmStock, forms::TFrmStockCond, "S"},
        {"NQryStockZong", forms::TFrmStockZong, forms::TFrmStockCond, "S"},
        {"NQryStockfb", forms::TFrmStockfb, forms::TFrmStockfbCond, "F"},
        {"NQryStockDlt", forms::TFrmStockDlt, "", "C"},
        {"NQryStockTotal", forms::TFrmStockTotal, "", "P"},
        {"N35", forms::TFrmStockCang, "", "C, modal"},
        {"NQryStockOrder", forms::TFrmStockOrder, forms::TFrmStockCond, "S"},
        {"NQryStockSys", forms::TFrmStockAdd, forms::TFrmStockCond, "S"},
        {"NQryMoveGoods", forms::TFrmMoveGoods, forms::TFrmMoveCondDlt, "A"},
        {"NQryOtherOutGoods", forms::TFrmOtherOutGoods, forms::TFrmOtherOutCondDlt, "A"},
        {"NQryOtherInGoods", forms::TFrmOtherInGoods, forms::TFrmOtherInCondDlt, "A"},
        {"N36", forms::TFrmCheckGoods, forms::TFrmStockCondDlt, "A"},
        {"N70", forms::TFrmChgPrice, forms::TFrmStockCondDlt, "A"},
        {"N71", forms::TFrmCombGoods, forms::TFrmCombCondDlt, "A"},
        {"NQryProjTotal", forms::TFrmProjTotal, forms::TFrmMarProjCond, "A"},
        {"NQryProjDlt", forms::TFrmProjDlt, forms::TFrmMarProjCond, "A"},
        {"NQryTaskProg", forms::TFrmTaskProg, forms::TFrmMarTaskProgCond, "A"},
        {"NQryMarProj", forms::TFrmMarProj, forms::TFrmMarTaskCond, "A"},
        {"NQryMarProjDlt", forms::TFrmMarProjDlt, forms::TFrmMarTaskCond, "A"},
        {"NQryMatOutDeptZ", forms::TFrmMatOutDeptZ, forms::TFrmProdInCond, "A"},
        {"NQryMatOutDept", forms::TFrmMatOutDept, forms::TFrmProdInCond, "A"},
        {"NQryMatOutZ", forms::TFrmMatOutGoodsZ, forms::TFrmProdInCond, "A"},
        {"NQryMatOut", forms::TFrmMatOutGoods, forms::TFrmProdInCond, "A"},
        {"NQryMatIn", forms::TFrmMatInGoods, forms::TFrmProdInCond, "A"},
        {"NQryProdCheck", forms::TFrmProdCheckGoodsZ, forms::TFrmProdCheckCond, "A"},
        {"NQryProdCheckDlt", forms::TFrmProdCheckGoods, forms::TFrmProdCheckCond, "A"},
        {"NQryProdFare", forms::TFrmProdFareZ, forms::TFrmProdCheckCond, "A"},
        {"NQryProdFaredlt", forms::TFrmProdFare, forms::TFrmProdCheckCond, "A"},
        {"NOtherBank", forms::TFrmBankDlt, "", "C"},
        {"NOtherBankTotal", forms::TFrmOtherAccount, "", "P"},
        {"NQryGetTotal", forms::TFrmGet, "", "R"},
        {"N5", forms::TFrmGetNot, "", "C"},
        {"N72", forms::TFrmGetAge, "", "G"},
        {"NQryPayTotal", forms::TFrmPay, "", "R"},
        {"N32", forms::TFrmPayNot, "", "C"},
        {"N73", forms::TFrmPayAge, "", "G"},
        {"N20", forms::TFrmClientAcct, forms::TFrmClientAcctCond, "A"},
        {"NQryGetDlt", forms::TFrmGetDlt, forms::TFrmGetCondDlt, "B"},
        {"NQryPayDlt", forms::TFrmPayDlt, forms::TFrmPayCondDlt, "B"},
        {"NOtherFare", forms::TFrmFareDlt, forms::TFrmFareCondDlt, "A"},
        {"NOtherFareZ", forms::TFrmFareZong, forms::TFrmFareCondDlt, "A"},
        {"NQryFareDept", forms::TFrmFareDept, forms::TFrmFareCondDlt, "X"},
        {"NQryFareDw", forms::TFrmFareDw, forms::TFrmFareCondDlt, "X"},
        {"NQryFareOpr", forms::TFrmFareOpr, forms::TFrmFareCondDlt, "X"},
        {"NOtherInCome", forms::TFrmInComeDlt, forms::TFrmInComeCondDlt, "A"},
        {"NOtherBankDlt", forms::TFrmOtherBankDlt, forms::TFrmBankCond, "A"},
        {"NMonSaleStat", forms::TFrmDayStat, "", "C, modal"},
        {"NYearSaleStat", forms::TFrmMonSaleStat, "", "C, modal"},
        {"NMonGainStat", forms::TFrmMonGainStat1, "", "C"},
        {"NMonAcctStat", forms::TFrmMonAcctStat1, "", "C"},
        {"N53", forms::TFrmMonAcctStat, "", "C"},
        {"N50", forms::TFrmMonGainStat, "", "C"},
        {"NQryMonStat", forms::TFrmMonStat, "", "C, modal"},
    };
    // Both lists keep their order, so a row that is moved fails the comparison just as a missing
    // or extra one does. A new query item has to be entered above at the same place it holds in
    // the menu table.
    QStringList actual, wanted;
    // Items of other kinds are passed over, so the expected list holds the query commands alone.
    // The four fields are joined with a space, and an empty dialog class leaves two spaces in a
    // row, which keeps a lost dialog visible in the text.
    for (const MenuItemDef& item : MainMenuItems())
        if (item.kind == MenuKind::Query)
            actual << QStringList{item.name, item.formClass, item.condClass, item.queryKind}.join(
                u' ');
    for (const QStringList& row : expected) wanted << row.join(u' ');
    // Compared as one text with a line per item, so a failure prints the differing rows in
    // readable form instead of stopping at a first unequal element.
    EXPECT_EQ(actual.join(u'\n').toStdString(), wanted.join(u'\n').toStdString());
}

// The fixture of the click tests: a main window with user 001, the seeded sales rows and a handful
// of registered forms. Query items whose forms are not registered here stay disabled unless a test
// registers them itself.
class QueryMenuTest : public MainWinTest {
  protected:
    // Users, rows and forms are put in place before startMain, because the menu works out which
    // items are enabled from the forms registered by then. A form registered later needs
    // RefreshMenu before its item can be clicked.
    void SetUp() override {
        MainWinTest::SetUp();
        // A skip in the base SetUp ends just that function, so this one has to leave by itself
        // before it touches a database that may not be there.
        if (IsSkipped()) return;
        addUser(QStringLiteral("001"), QStringLiteral("张三"), QString());
        fillGoldenMonth(dm());
        // The layouts are seeded for the same user code that was added above and that the tests
        // pass to setRight; the three have to stay the same.
        seedTestQueryModules(dm(), QStringLiteral("001"));
        // One dialog class answers for three condition classes, which lets confirm serve the
        // sales, plan and receipts items alike. The factories build a new dialog on each call.
        RegisterForm(forms::TFrmOutCondDlt, [] { return new TFrmTestCond; });
        RegisterForm(forms::TFrmMarProjCond, [] { return new TFrmTestCond; });
        RegisterForm(forms::TFrmGetCondDlt, [] { return new TFrmTestCond; });
        // Of the windows registered here, those over TFrmTestQuery list sales lines whichever item
        // opens them, so the plan and receipts tests can count the same March rows. TFrmOutClient
        // alone gets the summary.
        RegisterForm(forms::TFrmOutClientDlt, [] { return new TFrmTestQuery; });
        RegisterForm(forms::TFrmOutClient, [] { return new TFrmTestSummary; });
        RegisterForm(forms::TFrmProjDlt, [] { return new TFrmTestQuery; });
        RegisterForm(forms::TFrmGetDlt, [] { return new TFrmTestQuery; });
        RegisterForm(forms::TFrmGet, [] { return new TFrmTestQuery; });
        startMain();
    }
    // Answers the condition dialog with a date range (and a customer code).
    static void confirm(ScriptedDialogs& dialogs, const QDate& from, const QDate& to,
                        const QString& client = {}) {
        // The values are captured by copy because the answer runs later, during the click, when
        // confirm has already returned and its reference parameters may be gone.
        dialogs.onDialog([from, to, client](QDialog* d) {
            auto* dlg = qobject_cast<TFrmTestCond*>(d);
            EXPECT_NE(dlg, nullptr);
            // An EXPECT followed by a return is used since a fatal ASSERT cannot stand in a
            // function that returns a value. Rejecting lets the modal call end, so the test goes
            // on to fail instead of hanging.
            if (!dlg) return int(QDialog::Rejected);
            EXPECT_EQ(dlg->parentWidget(), FrmMain());
            dlg->DateFrom->setDate(from);
            dlg->DateTo->setDate(to);
            // Without a customer argument this writes an empty text, and the condition then limits
            // by dates alone.
            dlg->EditClient->setText(client);
            // Confirming through the button makes the dialog build its condition as it would for a
            // user. Returning a fixed Accepted without the click would leave the condition
            // unbuilt.
            dlg->BtConfirm->click();
            // The dialog's own result is handed back, so a confirmation that the dialog turns down
            // is not reported as accepted.
            return d->result();
        });
    }
    template <class T>
    T* window(const char* formClass) {
        // Gives null when no MDI child of that form class is open and also when it is of another
        // type than T. A window shown modally is not found here, which the test of kind B relies
        // on.
        return qobject_cast<T*>(main_->FindMDIChild(QString::fromLatin1(formClass)));
    }
};

TEST_P(QueryMenuTest, AnItemEnablesItselfWhenItsWindowAndDialogRegister) {
    EXPECT_TRUE(main_->MenuItem(QStringLiteral("NQryOutClientDlt"))->isEnabled());
    // A window without its dialog, a dialog without its window: disabled.
    EXPECT_FALSE(main_->MenuItem(QStringLiteral("NQryOutGain"))->isEnabled());
    // The dialog TFrmOutCondDlt is registered but the window TFrmOutGoodsDlt is not, so one half
    // of the pair does not enable the item.
    EXPECT_FALSE(main_->MenuItem(QStringLiteral("NQryOutGoodsDlt"))->isEnabled());
    // No dialog to wait for: the window is enough.
    EXPECT_TRUE(main_->MenuItem(QStringLiteral("NQryGetTotal"))->isEnabled());
}

TEST_P(QueryMenuTest, RefusedRightShowsTheRefusalAndNoDialog) {
    // The right is changed after the main window has started, so the refusal also shows that
    // rights are looked up at the click and not kept from the start.
    setRight(QStringLiteral("001"), QStringLiteral("FrmOutClientDlt"), QStringLiteral("RBrow"),
             QStringLiteral("ㄨ"));
    ScriptedDialogs dialogs;  // an unscripted dialog would fail the test
    main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
    // The whole list is compared, so a refusal told twice or a further message would fail as well.
    EXPECT_EQ(dialogs.messages(), QStringList{"对不起,你没有查询权限!"});
    EXPECT_EQ(window<TFrmTestQuery>(forms::TFrmOutClientDlt), nullptr);
}

// The two sales statistics and the unsold-goods query check no right at the
// menu: a user denied the browse right of their modules still gets the window.
TEST_P(QueryMenuTest, ModalStatisticsAndUnsoldGoodsOpenWithoutRightCheck) {
    // The module code is given apart from the form class because the two need not be spelled
    // alike: the yearly statistics use "FrmMonsaleStat" with a small s.
    struct Case {
        const char *item, *form, *module;
    };
    for (const Case& c : {Case{"NMonSaleStat", forms::TFrmDayStat, "FrmDayStat"},
                          Case{"NYearSaleStat", forms::TFrmMonSaleStat, "FrmMonsaleStat"},
                          Case{"N80", forms::TFrmOutUnsale, "FrmOutUnsale"}}) {
        SCOPED_TRACE(c.item);
        RegisterForm(QString::fromLatin1(c.form), [] { return new TFrmStandIn; });
        // The form was registered after startMain, so the menu has to work out its enabled items
        // again; until then this item is disabled.
        main_->RefreshMenu();
        // The denied right is what gives the case its meaning: if a check were added at the menu,
        // the click would end in a refusal message and no dialog.
        setRight(QStringLiteral("001"), QString::fromLatin1(c.module), QStringLiteral("RBrow"),
                 QStringLiteral("ㄨ"));
        ScriptedDialogs dialogs;
        QString shown;
        dialogs.onDialog([&](QDialog* d) {
            // All three cases use the same form type, so the type cannot tell which one was
            // opened. The form class stored as a property can.
            shown = d->property(kFormClassProperty).toString();
            EXPECT_EQ(d->parentWidget(), FrmMain());
            return int(QDialog::Rejected);
        });
        EXPECT_TRUE(main_->ClickMenuItem(QString::fromLatin1(c.item)));
        EXPECT_EQ(shown, QString::fromLatin1(c.form));
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
}

// Follows one window through a cancel, a confirm, a second confirm with other dates, and then a
// cancel from the menu and one from its own button. The steps build on each other: the last two
// need the March condition set again just before them.
TEST_P(QueryMenuTest, ConfirmingTwiceReusesOneWindowAndCancelChangesNothing) {
    ScriptedDialogs dialogs;
    // Cancelled: nothing opens.
    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
    EXPECT_EQ(window<TFrmTestQuery>(forms::TFrmOutClientDlt), nullptr);

    confirm(dialogs, QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("C01"));
    main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
    auto* w = window<TFrmTestQuery>(forms::TFrmOutClientDlt);
    ASSERT_NE(w, nullptr);
    // C01 has a single line in March. Without the customer filter the same dates give three, so
    // this count shows that both parts of the condition reached the query.
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 1);
    // The two blanks at the end belong to the summary text. Number and department were left empty
    // and add nothing to it.
    EXPECT_EQ(w->CondText, QStringLiteral("客户:C01  "));
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-31"));
    // The window's own re-query uses the item's dialog.
    EXPECT_EQ(w->CondDialogClass, forms::TFrmOutCondDlt);

    // Counted while the window is open, so the later comparison notices a second subwindow even if
    // the lookup by class still returned the first.
    const auto open = main_->MdiArea->subWindowList().size();
    confirm(dialogs, QDate(2024, 2, 1), QDate(2024, 2, 29));
    main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
    EXPECT_EQ(window<TFrmTestQuery>(forms::TFrmOutClientDlt), w);
    EXPECT_EQ(main_->MdiArea->subWindowList().size(), open);
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 从2024-02-01 到 2024-02-29"));
    // The golden rows have no sales lines in February, so an empty list proves that the window was
    // read again and not just given a new caption.
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 0);
    EXPECT_TRUE(w->CondText.isEmpty());

    // Cancelled with the window open: it keeps its condition and rows. A
    // cancelled re-query keeps the rows and the date caption; the condition
    // and its summary were given up before its dialog.
    confirm(dialogs, QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("C01"));
    main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
    // Copies taken before the cancels. The condition must still equal its copy after the menu
    // cancel, and the run count must not have moved after both.
    const QueryCondition shown = w->WhereText;
    const int runs = w->runs;
    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
    EXPECT_EQ(w->WhereText, shown);
    EXPECT_EQ(w->CondText, QStringLiteral("客户:C01  "));
    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    w->BtFind->click();
    // An unchanged run count means that the one row checked below is left over from the earlier
    // read and was not fetched again under the emptied condition.
    EXPECT_EQ(w->runs, runs);
    EXPECT_TRUE(w->WhereText.isEmpty());
    EXPECT_TRUE(w->CondText.isEmpty());
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 1);
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-31"));
    // A cancel that raised no dialog at all would pass the checks above, so the test also asks
    // that every queued answer was taken.
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// A new read the database refuses, by the menu and by " 查询(&F)": the window
// tells it and shows the new dates and summary without rows, never the rows
// of the condition before.
TEST_P(QueryMenuTest, ARefusedReadShowsItsConditionWithoutRows) {
    for (const bool byMenu : {true, false}) {
        SCOPED_TRACE(byMenu ? "menu" : "find");
        ScriptedDialogs dialogs;
        // The first read has to succeed and leave a row behind; otherwise the empty list at the
        // end would prove nothing.
        confirm(dialogs, QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("C01"));
        main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
        auto* w = window<TFrmTestQuery>(forms::TFrmOutClientDlt);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->ADOQueryBill->recordCount(), 1);
        // The database refuses the next read.
        w->OnRun = [w] {
            // RunQuery calls the hook just before it builds the select from WhereText, so the
            // spoiled condition is the one sent. The subselect names a table that does not exist,
            // and the database itself reports the error after the dialog has been confirmed
            // normally.
            w->WhereText = w->WhereText && QueryCondition::inRowsOf("BillNo", "NoSuchTable",
                                                                    "BillNo", QueryCondition());
        };
        // Gives the same kind of answer as confirm but without its check that the main window is
        // the parent, since this one serves both the menu click and the window's own button.
        dialogs.onDialog([](QDialog* d) {
            auto* dlg = qobject_cast<TFrmTestCond*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return int(QDialog::Rejected);
            dlg->DateFrom->setDate(QDate(2024, 2, 1));
            dlg->DateTo->setDate(QDate(2024, 2, 29));
            dlg->EditClient->setText(QStringLiteral("C02"));
            dlg->BtConfirm->click();
            return d->result();
        });
        if (byMenu)
            main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
        else
            w->BtFind->click();
        // Stops here if the error was not shown, because the next line reads the last dialog and
        // would otherwise look at a condition dialog.
        ASSERT_EQ(dialogs.shown().size(), 3);  // the two condition dialogs and the error
        EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("错误"));
        EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 从2024-02-01 到 2024-02-29"));
        EXPECT_EQ(w->DateCaption, w->LbCaption->text());
        EXPECT_EQ(w->CondText, QStringLiteral("客户:C02  "));
        // The first read left one row, so zero means that the old rows were cleared and do not
        // stand under the new dates.
        EXPECT_EQ(w->ADOQueryBill->recordCount(), 0);
        EXPECT_TRUE(dialogs.allAnswersUsed());
        // The hook is taken off and the window closed with its events processed, so the second
        // pass begins with a good read in a window that is not spoiled.
        w->OnRun = nullptr;
        w->closeForm();
        QApplication::processEvents();
    }
}

// The production plan and task queries: a window opened again from the menu
// shows and prints the new dates and summary, not those it had.
TEST_P(QueryMenuTest, PlanLinesTakeTheSummaryAndShowTheDates) {
    ScriptedDialogs dialogs;
    confirm(dialogs, QDate(2024, 3, 1), QDate(2024, 3, 31));
    main_->ClickMenuItem(QStringLiteral("NQryProjDlt"));
    auto* w = window<TFrmTestQuery>(forms::TFrmProjDlt);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DateCaption, QStringLiteral("日期: 从2024-03-01 到 2024-03-31"));
    EXPECT_EQ(w->LbCaption->text(), w->DateCaption);
    // Plants a summary that no dialog produced. If the second confirmation added to the text or
    // left it alone, the planted part would still be there.
    w->CondText = QStringLiteral("成品:螺丝  ");
    // From and to are the same day, and one row still comes back, so the range takes in both of
    // its end dates.
    confirm(dialogs, QDate(2024, 3, 10), QDate(2024, 3, 10), QStringLiteral("C01"));
    main_->ClickMenuItem(QStringLiteral("NQryProjDlt"));
    EXPECT_EQ(w->CondText, QStringLiteral("客户:C01  "));
    EXPECT_EQ(w->DateCaption, QStringLiteral("日期: 从2024-03-10 到 2024-03-10"));
    EXPECT_EQ(w->LbCaption->text(), w->DateCaption);
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 1);
}

TEST_P(QueryMenuTest, KindBShowsTheWindowModallyWithItsRows) {
    ScriptedDialogs dialogs;
    confirm(dialogs, QDate(2024, 3, 1), QDate(2024, 3, 31));
    // Starts at a value no row count can have, so an answer that never ran cannot be taken for an
    // empty list.
    int rows = -1;
    QString caption;
    // The second answer meets the query window itself, which kind B runs as a dialog after the
    // condition dialog. Rows and caption are copied out in here because the window need not
    // outlive the click.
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
    // The three lines are the whole of March, one of C01 and two of C02, since no customer was
    // entered.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(caption, QStringLiteral("日期: 从2024-03-01 到 2024-03-31"));
    EXPECT_EQ(window<TFrmTestQuery>(forms::TFrmGetDlt), nullptr);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_P(QueryMenuTest, SummaryDrillsIntoItsLineListWithItsConditionAndTheKey) {
    ScriptedDialogs dialogs;
    confirm(dialogs, QDate(2024, 3, 1), QDate(2024, 3, 31));
    main_->ClickMenuItem(QStringLiteral("NQryOutClient"));
    auto* summary = window<TFrmTestSummary>(forms::TFrmOutClient);
    ASSERT_NE(summary, nullptr);
    // The summary groups by customer, so the three March lines become two rows.
    EXPECT_EQ(summary->ADOQueryBill->recordCount(), 2);
    // Puts the summary on the row of C02, because the key passed below is read from the current
    // row.
    ASSERT_TRUE(summary->ADOQueryBill->locate(QStringLiteral("Client"), QStringLiteral("C02")));
    TMDIBaseQuery* lines = summary->DrillInto(
        forms::TFrmOutClientDlt, QStringLiteral("FrmOutClientDlt"),
        QueryCondition::key(QStringLiteral("Client"),
                            summary->ADOQueryBill->fieldByName(QStringLiteral("Client")).value()));
    ASSERT_NE(lines, nullptr);
    // The list holds the March condition joined with the key C02, which leaves two of the three
    // lines.
    EXPECT_EQ(lines->ADOQueryBill->recordCount(), 2);
    EXPECT_EQ(lines->LbCaption->text(), summary->DateCaption);
    // A summary whose condition was emptied hands over the key alone.
    summary->WhereText = QueryCondition();
    // The result is not kept: the checks below go on using the first pointer, so they also rely on
    // the second drill reusing the open line list.
    summary->DrillInto(forms::TFrmOutClientDlt, QStringLiteral("FrmOutClientDlt"),
                       QueryCondition::key(QStringLiteral("Client"), QStringLiteral("C01")));
    EXPECT_EQ(lines->WhereText,
              QueryCondition::key(QStringLiteral("Client"), QStringLiteral("C01")));
    EXPECT_EQ(lines->ADOQueryBill->recordCount(), 1);
    // The line list's right is asked first.
    setRight(QStringLiteral("001"), QStringLiteral("FrmOutClientDlt"), QStringLiteral("RBrow"),
             QStringLiteral("ㄨ"));
    // Null comes back although the line list is still open from before, so an open window does not
    // get round the right.
    EXPECT_EQ(summary->DrillInto(forms::TFrmOutClientDlt, QStringLiteral("FrmOutClientDlt"),
                                 QueryCondition()),
              nullptr);
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("对不起,你没有查询权限!"));
}

TEST_P(QueryMenuTest, KindRShowsTheWaitingWindowWhileTheQueryRuns) {
    bool waiting = false;
    // Replaces the factory set in SetUp. The query runs inside the click, before the test could
    // get at the window, so the hook has to be in place when the window is made.
    RegisterForm(forms::TFrmGet, [&waiting] {
        auto* w = new TFrmTestQuery;
        w->OnRun = [&waiting] {
            // Looks from inside the running query, the moment at which the waiting window has to
            // be visible and not merely created.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (qobject_cast<TFrmShowMess*>(top) && top->isVisible()) waiting = true;
        };
        return w;
    });
    main_->ClickMenuItem(QStringLiteral("NQryGetTotal"));
    EXPECT_TRUE(waiting);
    // After the click no waiting window may be left among the top-level widgets, not even a hidden
    // one.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFrmShowMess*>(top), nullptr);
    EXPECT_NE(window<TFrmTestQuery>(forms::TFrmGet), nullptr);
}

// The TEST_P bodies run just for the parameters supplied here. The menu table test is a plain TEST
// and runs once, without the fixture.
ERP_ON_BOTH_ENGINES(QueryMenuTest);

}  // namespace
}  // namespace erp::test
