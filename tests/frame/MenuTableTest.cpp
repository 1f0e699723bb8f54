// The menu table: every item in the menu bar with its caption, rights and
// month checks, and each enabled item opening its window or dialog.

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include "frame/Paths.h"
#include "frame/core/FormIds.h"
#include "frame/uMain.h"
#include "platform/ini/IniFile.h"
#include "tests/frame/MainWinFixture.h"

namespace erp::test {
namespace {

// Tests the main menu on two levels: first the table that MainMenuItems() returns, taken by
// itself, then the running main window with its actions. The window tests store users, rights and
// month-end rows and register forms or commands, then call startMain() and click items by name. A
// ScriptedDialogs object answers the dialogs and collects the messages, so a refusal shows as a
// text and as a window that did not open. The last group follows menu commands and the closing of
// the window into what they leave behind: column layouts, the remembered input method and the
// backup offer.
TEST(MenuTable, HoldsTheWholeMenuOnce) {
    const QList<MenuItemDef>& items = MainMenuItems();
    QSet<QString> names;
    int queries = 0;
    for (const MenuItemDef& item : items) {
        SCOPED_TRACE(item.name.toStdString());
        EXPECT_FALSE(names.contains(item.name)) << "duplicate item";
        names.insert(item.name);
        // At this point the set holds just the rows read so far, so a submenu listed after one of
        // its children fails here. An empty parent marks a top-level menu.
        if (!item.parent.isEmpty()) {
            EXPECT_TRUE(names.contains(item.parent)) << "parent first";
        }
        // Comparing the two conditions with each other tests both directions: a caption of "-" on
        // a normal item fails, and so does a separator with any other caption.
        EXPECT_EQ(item.caption == QStringLiteral("-"), item.kind == MenuKind::Separator);
        if (item.kind == MenuKind::Window || item.kind == MenuKind::Document ||
            item.kind == MenuKind::Modal) {
            // N34 is the one row excused from the TFrm prefix.
            EXPECT_TRUE(item.formClass.startsWith(QStringLiteral("TFrm")) || item.name == "N34");
        }
        if (item.checksRight()) {
            EXPECT_FALSE(item.right.isEmpty());
        }
        // Query items directly under MenuGz stay out of the count, so adding or removing a query
        // anywhere else means changing the 91 below.
        if (item.kind == MenuKind::Query && item.parent != QStringLiteral("MenuGz")) ++queries;
    }
    EXPECT_EQ(queries, 91);  // the ten submenus of 【查帐】
    // A few rows as the menu gives them.
    const MenuItemDef* nin = FindMenuItem(QStringLiteral("Nin"));
    // ASSERT stops the test here on a missing row, because the next lines dereference the pointer.
    ASSERT_NE(nin, nullptr);
    EXPECT_EQ(nin->caption, QStringLiteral("采购入库"));
    EXPECT_EQ(nin->handlerName(), QStringLiteral("NinClick"));
    EXPECT_TRUE(nin->checksMonth());
    EXPECT_FALSE(nin->checksRight());
    const MenuItemDef* goods = FindMenuItem(QStringLiteral("NGoodsSet"));
    EXPECT_EQ(goods->moduleId, QStringLiteral("frmGoodsData"));
    EXPECT_EQ(goods->right, QStringLiteral("RRun"));
    // The invoices open without the closed-month check (their saves keep the month).
    EXPECT_FALSE(FindMenuItem(QStringLiteral("NInPiao"))->checksMonth());
    EXPECT_FALSE(FindMenuItem(QStringLiteral("NOutPiao"))->checksMonth());
    EXPECT_EQ(FindMenuItem(QStringLiteral("NSalaPrint"))->right, QStringLiteral("RPrint"));
    // The printer set-up and the data repair run for every user; re-login,
    // backup and restore ask their rights first.
    for (const char* free : {"NPrint", "N23"})
        EXPECT_FALSE(FindMenuItem(QString::fromLatin1(free))->checksRight()) << free;
    for (const char* guarded : {"NChangeAccount", "NBackup", "NRestore"})
        EXPECT_EQ(FindMenuItem(QString::fromLatin1(guarded))->right, QStringLiteral("RRun"))
            << guarded;
    EXPECT_TRUE(FindMenuItem(QStringLiteral("NPayModeSet"))->hidden);
    EXPECT_EQ(FindMenuItem(QStringLiteral("MenuSystem"))->caption, QStringLiteral("【系统 】"));
}

class MenuWalkTest : public MainWinTest {
  protected:
    void SetUp() override {
        MainWinTest::SetUp();
        // A skip raised in the base SetUp() leaves only that function, so this one has to stop by
        // itself before it adds a user.
        if (IsSkipped()) return;
        addUser(QStringLiteral("001"), QStringLiteral("张三"), QString());
    }
    // Registers a stand-in for every form class of the table.
    static void registerEveryForm() {
        for (const MenuItemDef& item : MainMenuItems())
            if (!item.formClass.isEmpty())
                RegisterForm(item.formClass, [] { return new TFrmStandIn; });
    }
};

TEST_P(MenuWalkTest, EveryItemIsInTheMenuAndUnbuiltOnesAreDisabled) {
    startMain();
    for (const MenuItemDef& item : MainMenuItems()) {
        SCOPED_TRACE(item.name.toStdString());
        QAction* action = main_->MenuItem(item.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), item.name);
        if (item.kind == MenuKind::Separator) {
            EXPECT_TRUE(action->isSeparator());
            // A separator has no caption, visibility or enabled state worth comparing, so the
            // remaining checks are for real items.
            continue;
        }
        EXPECT_EQ(action->text(), item.caption);
        EXPECT_EQ(action->isVisible(), !item.hidden);
        // Nothing registered: only the submenus and the main window's own items work.
        const bool own =
            item.kind == MenuKind::Submenu ||
            QStringList{"NExit", "MenuItemContents", "N41", "N44", "MenuItemAbout", "NSelectIme"}
                .contains(item.name);
        // A hidden item has to be disabled even if it is one of the window's own. With no form
        // registered, an ordinary window item such as NGoodsSet is visible but disabled.
        EXPECT_EQ(action->isEnabled(), own && !item.hidden);
    }
    // The top-level menus stand on the menu bar in their order.
    QStringList bar;
    for (QAction* a : main_->MainMenu1->actions()) bar << a->objectName();
    EXPECT_EQ(bar, (QStringList{"MenuSystem", "MenuBaseInfo", "MenuBill", "N39", "MenuCW", "MenuGz",
                                "MenuQuery", "MenuOther", "H1"}));
    EXPECT_EQ(main_->MenuItem(QStringLiteral("MenuItemContents"))->shortcut(),
              QKeySequence(Qt::Key_F1));
}

TEST_P(MenuWalkTest, EachEnabledItemOpensItsWindowOrDialog) {
    registerEveryForm();
    startMain();
    ScriptedDialogs dialogs;
    int opened = 0;
    for (const MenuItemDef& item : MainMenuItems()) {
        // NStockAlert here, and NParameter and MenuItemAbout below, join the walk by name,
        // whatever opensLikeWindow() and opensLikeDialog() say of them.
        const bool window = item.opensLikeWindow() || item.name == QStringLiteral("NStockAlert");
        const bool dialog = item.opensLikeDialog() || item.name == QStringLiteral("NParameter") ||
                            item.name == QStringLiteral("MenuItemAbout");
        if (!window && !dialog) continue;
        if (item.hidden) continue;  // never shown, never clicked
        SCOPED_TRACE(item.name.toStdString());
        QAction* action = main_->MenuItem(item.name);
        // registerEveryForm() passes over items without a form class, so nothing enables them.
        // MenuItemAbout is excepted because it works without a registration.
        if (item.formClass.isEmpty() && item.name != QStringLiteral("MenuItemAbout")) {
            EXPECT_FALSE(action->isEnabled());  // needs a command of its own
            continue;
        }
        ASSERT_TRUE(action->isEnabled());
        if (window) {
            EXPECT_TRUE(main_->ClickMenuItem(item.name));
            TFrmBaseD* form = main_->FindMDIChild(item.formClass);
            ASSERT_NE(form, nullptr);
            // The new window must also be the active one, not merely exist among the children.
            EXPECT_EQ(main_->MdiArea->activeSubWindow(), form->mdiFrame());
            // A second click brings the same window to the front.
            const int before = int(main_->MdiArea->subWindowList().size());
            main_->ClickMenuItem(item.name);
            EXPECT_EQ(int(main_->MdiArea->subWindowList().size()), before);
        } else {
            QString shownClass;
            // The handler has to be in place before the click, since the dialog is answered while
            // ClickMenuItem() is still running. allAnswersUsed() afterwards proves that a dialog
            // did appear.
            dialogs.onDialog([&](QDialog* d) {
                // A form opened through the registry carries its class name in this property. A
                // dialog without it is known by its Qt meta-object name, which is how the about
                // box gives "erp::Taboutform".
                shownClass = d->property(kFormClassProperty).toString();
                if (shownClass.isEmpty())
                    shownClass = QString::fromLatin1(d->metaObject()->className());
                EXPECT_EQ(d->parentWidget(), main_.get());
                return int(QDialog::Rejected);
            });
            EXPECT_TRUE(main_->ClickMenuItem(item.name));
            EXPECT_TRUE(dialogs.allAnswersUsed());
            EXPECT_TRUE(shownClass == item.formClass ||
                        (item.name == "MenuItemAbout" && shownClass == "erp::Taboutform"))
                << shownClass.toStdString();
        }
        ++opened;
    }
    // The lower limit keeps the walk from passing when most items were skipped by the continue
    // branches.
    EXPECT_GT(opened, 80);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_P(MenuWalkTest, RefusedRightOpensNothing) {
    // With every form registered the items are enabled, so a window that stays away was stopped by
    // the right and not by a missing form.
    registerEveryForm();
    setRight(QStringLiteral("001"), QStringLiteral("frmGoodsData"), QStringLiteral("RRun"),
             QStringLiteral("ㄨ"));
    setRight(QStringLiteral("001"), QStringLiteral("FrmLog"), QStringLiteral("Rrun"),
             QStringLiteral("ㄨ"));
    setRight(QStringLiteral("001"), QStringLiteral("frmClientData"), QStringLiteral("RRun"),
             QStringLiteral("x"));  // only the exact mark denies
    startMain();
    ScriptedDialogs dialogs;
    main_->ClickMenuItem(QStringLiteral("NGoodsSet"));
    main_->ClickMenuItem(QStringLiteral("NLog"));  // a dialog: nothing is shown
    EXPECT_EQ(dialogs.messages(),
              (QStringList{"对不起,你没有运行权限!", "对不起,你没有运行权限!"}));
    EXPECT_EQ(main_->FindMDIChild(forms::TFrmGoodsData), nullptr);
    main_->ClickMenuItem(QStringLiteral("NClientSet"));
    EXPECT_NE(main_->FindMDIChild(forms::TFrmClientData), nullptr);
    // Still the two refusals from before: the "x" stored for frmClientData added no third message.
    EXPECT_EQ(dialogs.messages().size(), 2);
}

TEST_P(MenuWalkTest, ClosedBusinessMonthRefusesDocumentWindows) {
    registerEveryForm();
    // This row closes March 2024, the month the window starts in, and has to be stored before
    // startMain() for MonthOpen to come out false.
    dm().execute(QStringLiteral("insert into MonStat (Years, Months) values (2024, 3)"));
    startMain();
    ASSERT_FALSE(Rt().MonthOpen);
    ScriptedDialogs dialogs;
    main_->ClickMenuItem(QStringLiteral("Nin"));
    EXPECT_EQ(dialogs.messages(), QStringList{"2024年3月已经月结,不能再录入数据!"});
    EXPECT_EQ(main_->FindMDIChild(forms::TFrmBillIn), nullptr);
    // The invoices, mix, production plan and check, fixed assets and lists open regardless.
    for (const char* name :
         {"NInPiao", "NOutPiao", "NGoodsMix", "NProj", "NProdCheck", "NMatIn", "NGoodsSet"})
        main_->ClickMenuItem(QString::fromLatin1(name));
    EXPECT_NE(main_->FindMDIChild(forms::TFrmBillInpiao), nullptr);
    // (the navigator and the alerts opened at the start)
    EXPECT_EQ(main_->MDIChildren().size(), 2 + 7);
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_P(MenuWalkTest, RegisteredCommandRunsAfterTheChecks) {
    int runs = 0;
    RegisterMenuCommand(QStringLiteral("NSalaTableDlt"), [&](TFrmMain&) { ++runs; });
    RegisterMenuCommand(QStringLiteral("NInOrder"), [&](TFrmMain&) { ++runs; });
    // The two commands are blocked by different checks: NSalaTableDlt by this denied edit right,
    // NInOrder by the closed month stored below.
    setRight(QStringLiteral("001"), QStringLiteral("frmSalaTabledlt"), QStringLiteral("REdit"),
             QStringLiteral("ㄨ"));
    dm().execute(QStringLiteral("insert into MonStat (Years, Months) values (2024, 3)"));
    startMain();
    ScriptedDialogs dialogs;
    // A denied right does not grey the item out; the refusal comes at the click.
    EXPECT_TRUE(main_->MenuItem(QStringLiteral("NSalaTableDlt"))->isEnabled());
    main_->ClickMenuItem(QStringLiteral("NSalaTableDlt"));
    main_->ClickMenuItem(QStringLiteral("NInOrder"));
    // Neither command body ran, and the messages below stand in click order, one for each refused
    // item.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(dialogs.messages(),
              (QStringList{"对不起,你没有修改权限!", "2024年3月已经月结,不能再录入数据!"}));
}

ERP_ON_BOTH_ENGINES(MenuWalkTest);

}  // namespace
}  // namespace erp::test

namespace erp::test {
namespace {

class MainCommandsTest : public MainWinTest {
  protected:
    void SetUp() override {
        MainWinTest::SetUp();
        if (IsSkipped()) return;
        addUser(QStringLiteral("001"), QStringLiteral("张三"), QString());
        // The override is static and would outlast the test, so TearDown() takes it back. Until
        // then conSqlIni() is looked up with the test database's folder as base.
        Paths::setBaseDirOverride(database().folder());
    }
    void TearDown() override {
        // The window is destroyed while the folder override and the base fixture are still in
        // place. After a skipped SetUp() there is no window, hence the test for null.
        if (main_) {
            Rt().UseCode.clear();
            main_.reset();
        }
        Paths::setBaseDirOverride(QString());
        MainWinTest::TearDown();
    }
    // Hides the fixture's startMain(), so the tests of this class pass a default-constructed,
    // invalid QSize.
    void startMain() { MainWinTest::startMain(QSize()); }
};

TEST_P(MainCommandsTest, ParametersClosedWithoutSavingStillAlignLayoutsAndCaption) {
    RegisterForm(forms::TFrmParameter, [] { return new TFrmStandIn; });
    // The row belongs to user 002, while the fixture adds only 001, so the alignment has to reach
    // other users' layouts as well.
    dm().execute(
        QStringLiteral("insert into TableStructure (TableCode, ColumnsCode, UseCode, "
                       "IsVisible, IsShow) values ('DetailGsM', 'Unit1', '002', 0, 0)"));
    startMain();
    Rt().IsOtherUnit = true;  // as the dialog would have left it
    ScriptedDialogs dialogs;
    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    main_->ClickMenuItem(QStringLiteral("NParameter"));
    EXPECT_EQ(main_->windowTitle(), Rt().CorpName + QStringLiteral("    ") + Rt().AcctName);
    // Both flags were stored as 0, so a sum of 2 means each has become 1, although the dialog was
    // rejected.
    EXPECT_EQ(dm().scalar(QStringLiteral("select IsVisible + IsShow from TableStructure")).toInt(),
              2);
}

TEST_P(MainCommandsTest, InputMethodItemChecksAndUnchecksAndIsRemembered) {
    startMain();
    // Fixed names make the menu independent of the input methods installed on the machine.
    main_->FillImeMenu({QStringLiteral("fcitx"), QStringLiteral("ibus")});
    const QList<QAction*> items = main_->NSelectIme->actions();
    ASSERT_EQ(items.size(), 2);
    // Loads the file afresh on each call, so the checks see what was written to disk and not a
    // value held in memory.
    auto remembered = [] {
        ini::IniFile file;
        file.load(Paths::conSqlIni());
        return file.value(QStringLiteral("LOCATE"), QStringLiteral("CurrImeName"));
    };
    items[1]->trigger();
    EXPECT_EQ(Rt().CurrImeName, QStringLiteral("ibus"));
    EXPECT_EQ(remembered(), QStringLiteral("ibus"));
    items[0]->trigger();
    // Choosing the first item has to clear the second, so at most one stays checked.
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_EQ(remembered(), QStringLiteral("fcitx"));
    items[0]->trigger();  // a second click on the checked item unchecks it
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(Rt().CurrImeName.isEmpty());
    EXPECT_TRUE(remembered().isEmpty());
}

TEST_P(MainCommandsTest, BackupOnExitOnlyWhenTheServerIsThisComputerByName) {
    RegisterForm(forms::TFrmBackupExit, [] { return new TFrmStandIn; });
    // The first name is not the computer's own name as GetComputerNameStr() gives it, so no backup
    // is offered; the second is exactly that name.
    for (const QString& server : {QStringLiteral("an-alias-of-this-host"), GetComputerNameStr()}) {
        SCOPED_TRACE(server.toStdString());
        startMain();
        Rt().IfBackup = true;
        Rt().ServerName = server;
        ScriptedDialogs dialogs;
        // Answers the yes/no question asked on closing; in both rounds it has to be used up.
        dialogs.answer(true);
        bool offered = false;
        if (server == GetComputerNameStr())
            dialogs.onDialog([&](QDialog*) {
                offered = true;
                return int(QDialog::Rejected);
            });
        main_->close();
        // The window closes in both rounds, so rejecting the backup dialog does not keep the
        // program open.
        EXPECT_FALSE(main_->isVisible());
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_EQ(offered, server == GetComputerNameStr());
        // Destroys the closed window so that the next round starts with a new one.
        main_.reset();
    }
}

ERP_ON_BOTH_ENGINES(MainCommandsTest);

}  // namespace
}  // namespace erp::test
