// The navigator's buttons as one table against the menu, its sections and
// its toggle, and the start-up alerts' five lists: conditions, sorting,
// drill-down, rights.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

#include "frame/SystemCommands.h"
#include "frame/core/FormIds.h"
#include "frame/uMain.h"
#include "frame/uMainAlert.h"
#include "frame/uMainIDE.h"
#include "frame/uSetInterfaceT.h"
#include "platform/db/SqlQuery.h"
#include "tests/frame/MainWinFixture.h"
#include "tests/support/EscKeys.h"
#include "tests/support/MasterRows.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/RMFormReport.h"
#include "zdlib/uZdGifButton.h"

namespace erp::test {
namespace nav_alert {

// ---------------------------------------------------------------- the navigator

class NavigatorTest : public MainWinTest {
  protected:
    void SetUp() override {
        MainWinTest::SetUp();
        if (IsSkipped()) return;
        addUser(QStringLiteral("001"), QStringLiteral("张三"), QString());
        RegisterForm(forms::TFrmMainIDE, [] { return new TFrmMainIDE; });
    }
    TFrmMainIDE* navigator() {
        return qobject_cast<TFrmMainIDE*>(main_->FindMDIChild(forms::TFrmMainIDE));
    }
};

TEST_P(NavigatorTest, EveryButtonClicksItsMenuItem) {
    QStringList clicked;
    for (const NavigatorButton& b : NavigatorButtons()) {
        const QString item = QLatin1String(b.menuItem);
        ASSERT_NE(FindMenuItem(item), nullptr) << b.menuItem;
        RegisterMenuCommand(item, [&clicked, item](TFrmMain&) { clicked << item; });
    }
    startMain();
    TFrmMainIDE* nav = navigator();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(main_->NavigatorState, 1);
    EXPECT_EQ(nav->mdiFrame()->pos(), QPoint(1, 1));
    ScriptedDialogs dialogs;
    for (const NavigatorButton& b : NavigatorButtons()) {
        SCOPED_TRACE(b.button);
        tZdGifButton* button = nav->Button(QLatin1String(b.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), nav->Panel(QLatin1String(b.panel)));
        EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);  // no cursor of its own
        clicked.clear();
        button->OnClick();
        EXPECT_EQ(clicked, QStringList{QLatin1String(b.menuItem)});
    }
    // A document in a closed business month: the menu's refusal, nothing opened.
    Rt().MonthOpen = false;
    clicked.clear();
    nav->ClickButton(QStringLiteral("SBtIn"));
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("2024年3月已经月结,不能再录入数据!"));
}

TEST_P(NavigatorTest, SectionsAndTheToggle) {
    startMain();
    TFrmMainIDE* nav = navigator();
    ASSERT_NE(nav, nullptr);
    const QStringList documents = {"PanelX1", "PanelJ1", "Panelk1", "PanelC1",
                                   "PanelS1", "PanelG1", "PanelZ1", "PanelSc1"};
    const QStringList reports = {"PanelX2", "PanelJ2", "Panelk2", "PanelC2",
                                 "PanelG2", "PanelZ2", "PanelSc2"};
    const auto shown = [&](const QStringList& panels) {
        QStringList out;
        for (const QString& p : panels)
            if (nav->Panel(p)->isVisibleTo(nav)) out << p;
        return out;
    };
    EXPECT_EQ(shown(documents), QStringList{"PanelX1"});
    EXPECT_EQ(shown(reports), QStringList{"PanelX2"});
    nav->Button(QStringLiteral("tZdGifButton2"))->OnClick();  // purchases
    EXPECT_EQ(shown(documents), QStringList{"PanelJ1"});
    nav->Button(QStringLiteral("tZdGifButton5"))->OnClick();  // system
    EXPECT_EQ(shown(documents), QStringList{"PanelS1"});
    EXPECT_TRUE(shown(reports).isEmpty());
    EXPECT_TRUE(nav->PanelTop->isVisibleTo(nav));
    QTest::mouseClick(nav->Panel(QStringLiteral("PanelSC")), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(shown(documents), QStringList{"PanelSc1"});

    // Closed by its close box, reopened at the corner by "快捷导航", closed again.
    nav->mdiFrame()->close();
    QApplication::processEvents();
    EXPECT_EQ(main_->NavigatorState, 2);
    EXPECT_EQ(navigator(), nullptr);
    main_->ClickMenuItem(QStringLiteral("N24"));
    ASSERT_NE(navigator(), nullptr);
    EXPECT_EQ(navigator()->mdiFrame()->pos(), QPoint(1, 1));
    EXPECT_EQ(main_->NavigatorState, 1);
    main_->ClickMenuItem(QStringLiteral("N24"));
    QApplication::processEvents();
    EXPECT_EQ(main_->NavigatorState, 2);
    EXPECT_EQ(navigator(), nullptr);
}

// Minimised and restored, or maximised and restored, the navigator shows the
// section it showed (the fixed-asset section too, which its first show hides).
TEST_P(NavigatorTest, RestoredItShowsWhatItShowed) {
    startMain();
    TFrmMainIDE* nav = navigator();
    ASSERT_NE(nav, nullptr);
    QMdiSubWindow* frame = nav->mdiFrame();
    struct Case {
        const char* tab;
        const char* documents;
        const char* reports;
    };
    for (const Case& c : {Case{"tZdGifButton11", "PanelZ1", "PanelZ2"},
                          Case{"tZdGifButton2", "PanelJ1", "PanelJ2"}}) {
        SCOPED_TRACE(c.tab);
        nav->Button(QLatin1String(c.tab))->OnClick();
        for (const auto& away : {&QMdiSubWindow::showMinimized, &QMdiSubWindow::showMaximized}) {
            (frame->*away)();
            QApplication::processEvents();
            frame->showNormal();
            QApplication::processEvents();
            EXPECT_TRUE(nav->isVisible());
            EXPECT_TRUE(nav->Panel(QLatin1String(c.documents))->isVisible());
            EXPECT_TRUE(nav->Panel(QLatin1String(c.reports))->isVisible());
            EXPECT_FALSE(nav->Panel(QStringLiteral("PanelX1"))->isVisible());
        }
    }
}

// A document panel sits in the middle of its area, also in an area smaller
// than itself (then it overhangs both sides, the odd pixel on the far side).
TEST_P(NavigatorTest, DocumentPanelsStayCentredInTheirArea) {
    startMain();
    TFrmMainIDE* nav = navigator();
    ASSERT_NE(nav, nullptr);
    QFrame* panel = nav->Panel(QStringLiteral("PanelX1"));
    const QSize size = panel->size();
    nav->PanelDown->setMinimumHeight(0);  // the area as small as a case needs
    struct Case {
        int extraWidth, extraHeight;  // the area's size less the panel's
        QPoint at;
    };
    for (const Case& c : {Case{101, 40, {50, 20}}, Case{0, 1, {0, 0}}, Case{-1, -7, {-1, -4}},
                          Case{-6, -2, {-3, -1}}}) {
        SCOPED_TRACE(c.extraWidth);
        nav->PanelDown->resize(size + QSize(c.extraWidth, c.extraHeight));
        EXPECT_EQ(panel->pos(), c.at);
    }
}

// The navigator opens inside a work area of 1,366 x 768 with its title bar
// and buttons in view, and every section keeps it there.
TEST_P(NavigatorTest, FitsTheWorkArea) {
    startMain(QSize(1366, 768));
    TFrmMainIDE* nav = navigator();
    ASSERT_NE(nav, nullptr);
    const QRect area = main_->MdiArea->viewport()->rect();
    EXPECT_TRUE(area.contains(nav->mdiFrame()->geometry())) << nav->mdiFrame()->width();
    for (const char* tab : {"tZdGifButton1", "tZdGifButton2", "tZdGifButton3", "tZdGifButton4",
                            "tZdGifButton5", "tZdGifButton8", "tZdGifButton11", "tZdGifButton12"}) {
        nav->Button(QLatin1String(tab))->OnClick();
        EXPECT_LE(nav->minimumSizeHint().width(), area.width() / 2) << tab;
    }
}

// ---------------------------------------------------------------- the alerts

class AlertTest : public NavigatorTest {
  protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        if (IsSkipped()) return;
        RegisterForm(forms::TFrmMainAlert, [] { return new TFrmMainAlert; });
        // The user's layouts, as a new user gets the administrator's.
        exec(
            "INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, "
            "TableOrder, ColumnsLength, DecimalLength, IsKey, IsVisible, IsShow, UseCode) SELECT "
            "TableCode, ColumnsCode, ColumnsName, ColumnsNameb, TableOrder, ColumnsLength, "
            "DecimalLength, IsKey, IsVisible, IsShow, '001' FROM TableStructure WHERE UseCode = "
            "'Admin' AND TableCode LIKE 'Qry%'");
        // G1: 10 in stock, at most 8, 5 to deliver: not above. G2: above by 1.
        // G3: at least 5, 1 in stock: below by 4. G4: limits 0, 3 in stock: above
        // its upper limit by 3.
        test::MasterRows(dm())
            .storage(QStringLiteral("01"), QStringLiteral("成品仓"))
            .customer(QStringLiteral("C1"), QStringLiteral("甲商行"))
            .supplier(QStringLiteral("S1"), QStringLiteral("乙工厂"))
            .rows(
                QStringLiteral("Goods"), {"Id", "Name", "MaxQuantity", "MinQuantity"},
                {{"G1", "甲", 8, 0}, {"G2", "乙", 8, 0}, {"G3", "丙", 100, 5}, {"G4", "丁", 0, 0}});
        exec(
            "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, OrdInQty, OrdOutQty) VALUES "
            "('G1', '01', 10, 0, 5), ('G2', '01', 10, 0, 1), ('G3', '01', 1, 0, 0), "
            "('G4', '01', 3, 0, 0)");
        // Sales: one of the business date, one of the day before, one paid.
        exec(
            "INSERT INTO GoodsOut (BillNo, Dates, Client) VALUES ('XS1', '2024-03-15', 'C1'), "
            "('XS2', '2024-03-14', 'C1'), ('XS3', '2024-03-01', 'C1')");
        exec(
            "INSERT INTO DetailGsO (BillNo, GoodsId, StorageNo, Quantity, Sums) VALUES "
            "('XS1', 'G1', '01', 1, 100), ('XS2', 'G1', '01', 1, 200), ('XS3', 'G1', '01', 1, 50)");
        exec("INSERT INTO GoodsGet (FundBillNo, Dates, Client) VALUES ('SK1', '2024-03-02', 'C1')");
        exec("INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay) VALUES ('SK1', 'XS3', 50)");
        // Purchase orders: two open lines past their date, one delivered, one not yet due.
        exec(
            "INSERT INTO GoodsInOrder (BillNo, Dates, Supplier, GiveDate) VALUES "
            "('JD1', '2024-03-01', 'S1', '2024-03-10'), ('JD2', '2024-03-02', 'S1', '2024-03-10'), "
            "('JD3', '2024-03-03', 'S1', '2024-03-20')");
        exec(
            "INSERT INTO DetailInOrder (BillNo, GoodsId, Quantity, BeQuantity, Sums) VALUES "
            "('JD1', 'G1', 5, 0, 50), ('JD1', 'G2', 5, 1, 70), ('JD2', 'G1', 5, 5, 10), "
            "('JD3', 'G1', 5, 0, 30)");
    }
    void exec(const char* sql) { dm().execute(QString::fromUtf8(sql)); }
    QStringList column(TFrmMainAlert& a, const char* field) {
        QStringList out;
        db::SqlQuery* q = a.ADOQueryBill;
        for (q->first(); !q->eof(); q->next())
            out << q->fieldByName(QLatin1String(field)).asString();
        return out;
    }
    QList<double> amounts(TFrmMainAlert& a, const char* field) {
        QList<double> out;
        db::SqlQuery* q = a.ADOQueryBill;
        for (q->first(); !q->eof(); q->next())
            out << q->fieldByName(QLatin1String(field)).asFloat();
        return out;
    }
};

TEST_P(AlertTest, ListsSortAndDrillDown) {
    // A column the user chose is listed though the system's own flag hides it.
    exec(
        "UPDATE TableStructure SET IsShow = 0 WHERE TableCode = 'QryStkAlert1' AND "
        "ColumnsCode = 'OverQty' AND UseCode = '001'");
    startMain();
    ScriptedDialogs dialogs;
    main_->ClickMenuItem(QStringLiteral("NStockAlert"));
    auto* alert = qobject_cast<TFrmMainAlert*>(main_->FindMDIChild(forms::TFrmMainAlert));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->LbCap->text(), QStringLiteral("库存上限报警"));
    EXPECT_EQ(column(*alert, "GoodsId"), (QStringList{"G2", "G4"}));
    EXPECT_EQ(amounts(*alert, "OverQty"), (QList<double>{1, 3}));
    EXPECT_GT(alert->DBGridEh1->Columns()->Count(), 5);
    EXPECT_NE(alert->DBGridEh1->ColumnByFieldName(QStringLiteral("OverQty")), nullptr);
    alert->SbtStock2->click();
    EXPECT_EQ(column(*alert, "GoodsId"), QStringList{"G3"});
    EXPECT_EQ(amounts(*alert, "OverQty"), QList<double>{4});
    alert->btLook->click();  // nothing on a stock list
    alert->SbtNotGet->click();
    EXPECT_EQ(dialogs.messages(), QStringList());
    EXPECT_EQ(column(*alert, "BillNo"), QStringList{"XS2"});
    EXPECT_EQ(amounts(*alert, "NotPaySum"), QList<double>{200});
    alert->SbtInOrder->click();
    EXPECT_EQ(alert->LbCap->text(), QStringLiteral("超期进货订单"));
    EXPECT_EQ(column(*alert, "BillNo"), QStringList{"JD1"});
    EXPECT_EQ(amounts(*alert, "Sums"), QList<double>{120});
    EXPECT_EQ(column(*alert, "ClientName"), QStringList{"乙工厂"});

    // Sorting one column three times: ascending, descending, ascending.
    alert->SbtStock1->click();
    exec("UPDATE GoodsStock SET Quantity = 200");
    alert->SbtStock1->click();
    EXPECT_EQ(column(*alert, "GoodsId"), (QStringList{"G1", "G2", "G3", "G4"}));
    TZdColumn* id = alert->DBGridEh1->ColumnByFieldName(QStringLiteral("GoodsId"));
    ASSERT_NE(id, nullptr);
    QStringList orders;
    for (int i = 0; i < 3; ++i) {
        alert->DBGridEh1TitleClick(id);
        orders << column(*alert, "GoodsId").join(QString());
    }
    EXPECT_EQ(orders, (QStringList{"G1G2G3G4", "G4G3G2G1", "G1G2G3G4"}));

    // The print footer names the business date, at 00:00:00.
    const auto report = alert->GridReport();
    ASSERT_FALSE(report->PageFooter.isEmpty());
    EXPECT_TRUE(
        report->PageFooter.first().Text.endsWith(QStringLiteral("  打印时间:2024-03-15 00:00:00")))
        << report->PageFooter.first().Text.toStdString();
    // "界面控制" edits the layout of the list shown; the columns come back
    // without footer sums.
    EXPECT_EQ(alert->DBGridEh1->FooterText(id), QStringLiteral("合计:"));
    dialogs.onDialog([](QDialog* d) {
        auto* dlg = qobject_cast<TFrmSetInterfaceT*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        dlg->BitBtn1->click();
        return d->result();
    });
    alert->N3Click();
    id = alert->DBGridEh1->ColumnByFieldName(QStringLiteral("GoodsId"));
    ASSERT_NE(id, nullptr);
    EXPECT_TRUE(alert->DBGridEh1->FooterText(id).isEmpty());
    EXPECT_TRUE(
        alert->DBGridEh1->FooterText(alert->DBGridEh1->ColumnByFieldName(QStringLiteral("OverQty")))
            .isEmpty());

    // The drill-down opens the order read-only, after its right.
    QString opened;
    alert->SbtInOrder->click();
    setRight(QStringLiteral("001"), QStringLiteral("FrmOrderIn"), QStringLiteral("RBrow"),
             QStringLiteral("ㄨ"));
    alert->btLook->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("对不起,你没有查询权限!"));
    EXPECT_EQ(main_->FindMDIChild(forms::TFrmOrderIn), nullptr);
}

// Esc closes the alert window from its list or the window itself, not from
// its tab or tool buttons.
TEST_P(AlertTest, EscClosesFromTheListAndTheWindowOnly) {
    startMain();
    struct Case {
        const char* control;  // empty: the window itself
        bool closes;
    };
    for (const Case& c : {Case{"DBGridEh1", true}, Case{"", true}, Case{"SbtStock2", false},
                          Case{"BtPrint", false}}) {
        SCOPED_TRACE(c.control);
        ScriptedDialogs dialogs;
        main_->ClickMenuItem(QStringLiteral("NStockAlert"));
        auto* alert = qobject_cast<TFrmMainAlert*>(main_->FindMDIChild(forms::TFrmMainAlert));
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(EscClosesFrom(*alert, c.control), c.closes);
        EXPECT_EQ(main_->FindMDIChild(forms::TFrmMainAlert) == nullptr, c.closes);
        if (TFrmBaseD* open = main_->FindMDIChild(forms::TFrmMainAlert)) open->closeForm();
        QApplication::processEvents();
    }
}

TEST_P(AlertTest, TheRightDecidesWhetherItOpens) {
    setRight(QStringLiteral("001"), QStringLiteral("FrmMainAlert"), QStringLiteral("RBrow"),
             QStringLiteral("ㄨ"));
    startMain();
    ScriptedDialogs dialogs;
    main_->ClickMenuItem(QStringLiteral("NStockAlert"));
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("对不起,你没有查询权限!"));
    EXPECT_EQ(main_->FindMDIChild(forms::TFrmMainAlert), nullptr);
}

ERP_ON_BOTH_ENGINES(NavigatorTest);
ERP_ON_BOTH_ENGINES(AlertTest);

}  // namespace nav_alert
}  // namespace erp::test
