// The voucher base TMDIBase and the door ShowMDIChild.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/ErpApplication.h"
#include "frame/FormHelpers.h"
#include "frame/Paths.h"
#include "frame/core/FormIds.h"
#include "frame/uMain.h"
#include "platform/Refusal.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/TextLimit.h"
#include "tests/frame/MainWinFixture.h"
#include "tests/support/EscKeys.h"
#include "zdlib/DBGrid.h"

namespace erp::test {
namespace {

// A refusal is the system's answer (the information box), any other failure
// a fault (the error box); a silent abort says nothing more.
TEST(FormBase, RefusalsAndFailuresAreToldApart) {
    ScriptedDialogs dialogs;
    TFrmBaseD form;
    form.runAction([] { throw Refusal(QStringLiteral("单据已经审核,不能修改!")); });
    form.runAction([] { throw std::runtime_error("broken"); });
    form.runAction([] { Abort(); });
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("信息"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("单据已经审核,不能修改!"));
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("错误"));
}

// A handler connected past runAction (a plain slot, an event handler) ends at
// the application's last-resort net: told the same way, and the program goes on.
TEST(FormBase, TheLastResortNetTellsWhatAHandlerThrew) {
    ScriptedDialogs dialogs;
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("broken"); });
    EXPECT_TRUE(DeliverGuarded([&] {
        button.click();
        return true;
    }));
    EXPECT_TRUE(DeliverGuarded([]() -> bool { throw Refusal(QStringLiteral("请先选择仓库!")); }));
    EXPECT_TRUE(DeliverGuarded([]() -> bool { Abort(); }));
    EXPECT_FALSE(DeliverGuarded([] { return false; }));
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("错误"));
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("信息"));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("请先选择仓库!"));
}

// A handler wired with ConnectAction takes what it asks of the signal's
// arguments, and its error is told in the box without leaving the control
// that emitted the signal.
TEST(FormBase, ConnectActionHandsOnTheSignalsArgumentsAndKeepsTheError) {
    ScriptedDialogs dialogs;
    TFrmBaseD form;
    QLineEdit edit(&form);
    QCheckBox box(&form);
    QString typed;
    int toggles = 0;
    ConnectAction(&form, &edit, &QLineEdit::textChanged, [&typed](const QString& text) {
        typed = text;
        throw std::runtime_error("broken");
    });
    ConnectAction(&form, &box, &QCheckBox::toggled, [&toggles] { ++toggles; });
    ConnectAction(&form, &box, &QCheckBox::toggled, [](bool) { Abort(); });
    edit.setText(QStringLiteral("A01"));
    box.setChecked(true);
    EXPECT_EQ(typed, QStringLiteral("A01"));
    EXPECT_EQ(toggles, 1);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("错误"));
}

// The edits of a fixed length of any form say so when a paste is longer.
// A total wider than its edit shows its first digits: its tail alone
// ("000…0.00" of 1e21) would read as another number.
TEST(FormBase, ATotalWiderThanItsEditShowsItsFirstDigits) {
    QLineEdit edit;
    edit.setReadOnly(true);
    edit.setAlignment(Qt::AlignRight);
    edit.setFixedWidth(80);
    edit.show();
    ShowTotalText(&edit, QStringLiteral("1000000000000000000000.00"));
    EXPECT_LT(edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), edit.width() / 4)
        << "the first digit is in view";
    ShowTotalText(&edit, QStringLiteral("12.00"));  // what fits stays to the right
    EXPECT_EQ(edit.text(), QStringLiteral("12.00"));
}

TEST(FormBase, FixedLengthEditsSayWhenAPasteIsCut) {
    ScriptedDialogs dialogs;
    TFrmBaseD form;
    auto* edit = new QLineEdit(&form);
    edit->setMaxLength(4);
    form.show();
    EXPECT_EQ(ui::TextLengthLimit(edit), 4);
    QApplication::clipboard()->setText(QStringLiteral("一号码头仓库"));
    edit->paste();
    EXPECT_EQ(edit->text(), QStringLiteral("一号码头"));
    EXPECT_EQ(dialogs.lastMessage(), ui::TextCutMessage(QString(), 4, 2));
}

// A form that is a window of its own opens in the middle of the screen, not
// over its owner, with a single border: its size is fixed unless the form has
// a size grip. A work window in the main window stays sizeable.
TEST(FormBase, AWindowOfItsOwnOpensCentredOnTheScreenAtAFixedSize) {
    QWidget owner;
    owner.setGeometry(0, 0, 200, 150);
    owner.show();
    for (const bool grip : {false, true}) {
        SCOPED_TRACE(grip ? "size grip" : "single border");
        TFrmBaseD form(&owner);
        form.resize(320, 240);
        form.setSizeGripEnabled(grip);
        form.show();
        EXPECT_EQ(form.size(), QSize(320, 240));
        EXPECT_EQ(form.minimumSize() == form.maximumSize(), !grip);
        const QRect screen = form.screen()->availableGeometry();
        EXPECT_LE((form.frameGeometry().center() - screen.center()).manhattanLength(), 2);
        form.close();
    }
    QMdiArea area;
    area.resize(800, 600);
    auto* work = new TFrmBaseD;
    QMdiSubWindow* frame = area.addSubWindow(work);
    area.show();
    frame->show();
    EXPECT_NE(work->minimumSize(), work->maximumSize());
    frame->resize(500, 400);
    EXPECT_EQ(frame->size(), QSize(500, 400));
}

// A form with the kinds of control a form holds, whose keys reach the form's
// key handling as it chooses: from two wired controls, from every edit, or
// from every control.
class TFrmKeyReach : public TFrmBaseD {
  public:
    enum class Reach { Wired, Edits, Every };
    explicit TFrmKeyReach(Reach reach) {
        auto* lay = new QVBoxLayout(this);
        auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            lay->addWidget(w);
            return w;
        };
        QWidget* wired = add(new QLineEdit(this), "Wired");
        add(new QLineEdit(this), "Unwired");
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        add(combo, "Combo");
        add(new QDateEdit(this), "Date");
        add(new QPlainTextEdit(this), "Memo");
        add(new QCheckBox(QStringLiteral("含税"), this), "Check");
        add(new QPushButton(QStringLiteral("确定"), this), "Button");
        switch (reach) {
            case Reach::Wired:
                WireFormKeys({wired, combo});
                break;
            case Reach::Edits:
                WireFormKeysOfEdits();
                break;
            case Reach::Every:
                SetFormKeysFromEveryControl(true);
                break;
        }
    }
};

// Esc closes a form pressed on the form itself or in a control whose keys
// reach its key handling, and nowhere else.
TEST(FormBase, EscClosesFromTheFormAndFromTheControlsWiredToIt) {
    using Reach = TFrmKeyReach::Reach;
    struct Case {
        Reach reach;
        const char* control;  // empty: the form itself
        bool closes;
    };
    const Case cases[] = {
        {Reach::Wired, "", true},        {Reach::Wired, "Wired", true},
        {Reach::Wired, "Combo", true},   {Reach::Wired, "Unwired", false},
        {Reach::Wired, "Date", false},   {Reach::Wired, "Button", false},
        {Reach::Edits, "Unwired", true}, {Reach::Edits, "Combo", true},
        {Reach::Edits, "Date", true},    {Reach::Edits, "Memo", false},
        {Reach::Edits, "Check", false},  {Reach::Edits, "Button", false},
        {Reach::Every, "Button", true},  {Reach::Every, "Check", true},
        {Reach::Every, "Unwired", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.reach)).arg(c.control).toStdString());
        TFrmKeyReach form(c.reach);
        EXPECT_EQ(EscClosesFrom(form, c.control), c.closes);
    }
}

class MdiBaseTest : public MainWinTest {
  protected:
    void SetUp() override {
        MainWinTest::SetUp();
        if (IsSkipped()) return;
        addUser(QStringLiteral("001"), QStringLiteral("张三"), QString());
        dm().execute(
            QStringLiteral("insert into SystemModule (ModuleCode, ModuleName) values (?, ?)"),
            {QStringLiteral("FrmTestBill"), QStringLiteral("测试单")});
        RegisterForm(QStringLiteral("TFrmTestBill"), [] { return new TFrmTestBill; });
        RegisterForm(QStringLiteral("TFrmTestList"), [] { return new TFrmTestList; });
        RegisterForm(QStringLiteral("TFrmTestListChild"), [] { return new TFrmTestListChild; });
        startMain();
        dm().execute(QStringLiteral("delete from SystemLog"));
    }
    TFrmTestBill* openBill() {
        return static_cast<TFrmTestBill*>(main_->ShowMDIChild(QStringLiteral("TFrmTestBill")));
    }
    // Which buttons are enabled, in the bar's order.
    static QString buttonStates(TMDIBase* bill) {
        QString s;
        for (QAbstractButton* b : {static_cast<QAbstractButton*>(bill->BtAdd),
                                   static_cast<QAbstractButton*>(bill->BtEdit),
                                   static_cast<QAbstractButton*>(bill->BtSave),
                                   static_cast<QAbstractButton*>(bill->BtClose),
                                   static_cast<QAbstractButton*>(bill->BtDelete),
                                   static_cast<QAbstractButton*>(bill->BtCopy),
                                   static_cast<QAbstractButton*>(bill->BtPrint),
                                   static_cast<QAbstractButton*>(bill->BtCheck),
                                   static_cast<QAbstractButton*>(bill->BtReCheck),
                                   static_cast<QAbstractButton*>(bill->BtFind),
                                   static_cast<QAbstractButton*>(bill->BtPrior),
                                   static_cast<QAbstractButton*>(bill->BtNext)})
            s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
};

TEST_P(MdiBaseTest, ShowMDIChildBringsTheOpenWindowToTheFront) {
    TFrmBaseD* list = main_->ShowMDIChild(QStringLiteral("TFrmTestList"));
    ASSERT_NE(list, nullptr);
    TFrmTestBill* bill = openBill();
    EXPECT_EQ(main_->MdiArea->activeSubWindow(), bill->mdiFrame());
    EXPECT_EQ(main_->ShowMDIChild(QStringLiteral("TFrmTestList")), list);
    EXPECT_EQ(main_->MdiArea->subWindowList().size(), 2);
    EXPECT_EQ(main_->MdiArea->activeSubWindow(), list->mdiFrame());
    EXPECT_EQ(static_cast<TFrmTestList*>(list)->initCount, 1);

    // A minimized window comes back; a window of a derived class answers for its base.
    list->mdiFrame()->showMinimized();
    EXPECT_EQ(main_->ShowMDIChild<TFrmTestList>(), list);
    EXPECT_FALSE(list->mdiFrame()->isMinimized());
    list->closeForm();
    QApplication::processEvents();
    TFrmBaseD* child = main_->ShowMDIChild(QStringLiteral("TFrmTestListChild"));
    EXPECT_EQ(main_->ShowMDIChild<TFrmTestList>(), child);
    EXPECT_EQ(main_->MdiArea->subWindowList().size(), 2);

    // A new window stands centred, a quarter of the way down.
    const QSize client = main_->MdiArea->viewport()->size();
    QMdiSubWindow* frame = child->mdiFrame();
    EXPECT_EQ(frame->x(), (client.width() - frame->width()) / 2);
    EXPECT_EQ(frame->y(), (client.height() - frame->height()) / 4);

    // A window larger than the work area keeps its size and the same rule.
    RegisterForm(QStringLiteral("TFrmLarge"), [client] {
        auto* form = new TFrmStandIn;
        form->resize(client.width() + 301, client.height() + 201);
        return form;
    });
    QMdiSubWindow* large = FrmMain()->ShowMDIChild(QStringLiteral("TFrmLarge"))->mdiFrame();
    EXPECT_GT(large->width(), client.width() + 300);
    EXPECT_EQ(large->x(), (client.width() - large->width()) / 2);
    EXPECT_EQ(large->y(), (client.height() - large->height()) / 4);
    EXPECT_LT(large->x(), 0);

    // A window that asks to be maximized is created so, without placement.
    RegisterForm(QStringLiteral("TFrmStandIn"), [] {
        auto* form = new TFrmStandIn;
        form->setWindowState(Qt::WindowMaximized);
        return form;
    });
    EXPECT_TRUE(FrmMain()->ShowMDIChild(QStringLiteral("TFrmStandIn"))->mdiFrame()->isMaximized());
}

// Closing the front window brings back the one the user had before it, not
// the first window opened (the navigator, in the running program).
TEST_P(MdiBaseTest, ClosingAWindowReturnsToThePreviousOne) {
    TFrmBaseD* first = main_->ShowMDIChild(QStringLiteral("TFrmTestList"));
    TFrmBaseD* second = openBill();
    TFrmBaseD* third = main_->ShowMDIChild(QStringLiteral("TFrmTestListChild"));
    ASSERT_TRUE(first && second && third);
    third->closeForm();
    QApplication::processEvents();
    EXPECT_EQ(main_->MdiArea->activeSubWindow(), second->mdiFrame());

    third = main_->ShowMDIChild(QStringLiteral("TFrmTestListChild"));
    main_->ShowMDIChild(QStringLiteral("TFrmTestBill"));
    main_->ShowMDIChild(QStringLiteral("TFrmTestListChild"));
    main_->ShowMDIChild(QStringLiteral("TFrmTestList"));
    main_->ShowMDIChild(QStringLiteral("TFrmTestBill"));
    second->closeForm();
    QApplication::processEvents();
    EXPECT_EQ(main_->MdiArea->activeSubWindow(), first->mdiFrame());
}

// Ctrl+Tab (with Ctrl let go) brings the work window used before to the front from a work
// window; in a dialog opened from a work window the key is the dialog's: its grid keeps it and
// the work window behind stays in front.
TEST_P(MdiBaseTest, CtrlTabSwitchesWorkWindowsOnlyFromAWorkWindow) {
    TFrmBaseD* list = main_->ShowMDIChild(QStringLiteral("TFrmTestList"));
    TFrmTestBill* bill = openBill();
    ASSERT_TRUE(list && bill);
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    const auto ctrlTab = [](QWidget* at) {
        QTest::keyPress(at, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(at, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(at, Qt::Key_Control);
        QApplication::processEvents();
    };

    QDialog dialog(bill);
    auto* lay = new QVBoxLayout(&dialog);
    auto* grid = new TDBGrid(&dialog);
    lay->addWidget(grid);
    lay->addWidget(new QLineEdit(&dialog));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    grid->setFocus();
    ctrlTab(grid);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(main_->MdiArea->activeSubWindow(), bill->mdiFrame());
    dialog.close();

    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    bill->BtAdd->setFocus();
    ctrlTab(bill->BtAdd);
    EXPECT_EQ(main_->MdiArea->activeSubWindow(), list->mdiFrame());
}

TEST_P(MdiBaseTest, OpenSetsUpBrowseStateAndLogsEntryAndExit) {
    TFrmTestBill* bill = openBill();
    EXPECT_EQ(bill->ModuleCode, QStringLiteral("FrmTestBill"));
    EXPECT_EQ(bill->windowTitle(), QStringLiteral("测试单"));
    EXPECT_EQ(Rt().ModuleName, QStringLiteral("测试单"));
    EXPECT_EQ(bill->EditState, TMDIBase::Browse);
    EXPECT_EQ(bill->LbState->text(), QStringLiteral("(浏览)"));
    EXPECT_EQ(bill->browseSteps, 1);
    EXPECT_EQ(buttonStates(bill), QStringLiteral("110111111111"));
    EXPECT_EQ(bill->BtAdd->text(), QStringLiteral("新增(&A)"));
    EXPECT_EQ(bill->BtAdd->toolTip(), QStringLiteral("保存并增加新单,,快捷键[Alt+A]"));
    EXPECT_EQ(bill->BtFind->toolTip(), QStringLiteral("查找单据,快捷键[Alt+F]"));

    // Another window opened in between does not change this window's module name.
    dm().execute(QStringLiteral("insert into SystemModule (ModuleCode, ModuleName) values (?, ?)"),
                 {QStringLiteral("FrmTestList"), QStringLiteral("测试列表")});
    main_->ShowMDIChild(QStringLiteral("TFrmTestList"));
    Rt().ModuleName = QStringLiteral("测试列表");
    EXPECT_TRUE(bill->closeForm());
    QApplication::processEvents();
    const QList<QStringList> rows = logRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], QStringLiteral("张三"));
    EXPECT_EQ(rows[0][1], QStringLiteral("测试单"));
    EXPECT_EQ(rows[0][3], QStringLiteral("进入"));
    EXPECT_EQ(rows[1][1], QStringLiteral("测试单"));
    EXPECT_EQ(rows[1][3], QStringLiteral("退出"));
    EXPECT_EQ(main_->FindMDIChild(QStringLiteral("TFrmTestBill")), nullptr);
}

// The button bar and the fixed cells of the line grid are sand, whichever
// grid the family puts in.
TEST_P(MdiBaseTest, ButtonBarAndLineGridTitlesAreSand) {
    RegisterForm(QStringLiteral("TFrmTestGridBill"), [] {
        auto* form = new TFrmTestBill;
        form->SetLineGrid(new TDBGrid);
        return form;
    });
    auto* bill = static_cast<TMDIBase*>(main_->ShowMDIChild(QStringLiteral("TFrmTestGridBill")));
    ASSERT_NE(bill, nullptr);
    auto* lines = qobject_cast<TDBGrid*>(bill->DBGrid1);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->FixedColor(), QColor(242, 228, 185));
    EXPECT_TRUE(bill->PanelBt->styleSheet().contains(QStringLiteral("rgb(242, 228, 185)")));
}

TEST_P(MdiBaseTest, ButtonStatesFollowTheEditState) {
    TFrmTestBill* bill = openBill();
    bill->BtAdd->click();
    EXPECT_EQ(bill->EditState, TMDIBase::Add);
    EXPECT_EQ(bill->LbState->text(), QStringLiteral("(新增)"));
    EXPECT_EQ(bill->Lbcheck->text(), QStringLiteral("未审核"));
    EXPECT_EQ(buttonStates(bill), QStringLiteral("101100010000"));
    bill->BtClose->click();
    EXPECT_EQ(bill->EditState, TMDIBase::Browse);
    EXPECT_EQ(buttonStates(bill), QStringLiteral("110111111111"));
    EXPECT_TRUE(bill->Lbcheck->text().isEmpty());
    bill->BtEdit->click();
    EXPECT_EQ(bill->EditState, TMDIBase::Modify);
    EXPECT_EQ(bill->LbState->text(), QStringLiteral("(修改)"));
    EXPECT_EQ(buttonStates(bill), QStringLiteral("111100010000"));
}

TEST_P(MdiBaseTest, RefusedRightShowsItsMessageAndChangesNothing) {
    setRight(QStringLiteral("001"), QStringLiteral("FrmTestBill"), QStringLiteral("RAdd"),
             QStringLiteral("ㄨ"));
    TFrmTestBill* bill = openBill();
    ScriptedDialogs dialogs;
    const QString before = buttonStates(bill);
    bill->BtAdd->click();
    bill->BtCopy->click();
    EXPECT_EQ(dialogs.messages(),
              (QStringList{"对不起,你没有新增权限!", "对不起,你没有新增权限!"}));
    EXPECT_EQ(bill->EditState, TMDIBase::Browse);
    EXPECT_EQ(buttonStates(bill), before);

    // The browse, print, delete, column, review and unreview rights stand behind their buttons.
    dialogs.clear();
    struct Gate {
        const char* column;
        QAbstractButton* button;
        const char* message;
    };
    const Gate gates[] = {
        {"RBrow", bill->BtFind, "对不起,你没有查询权限!"},
        {"RBrow", bill->BtPrior, "对不起,你没有查询权限!"},
        {"RPrint", bill->BtPrint, "对不起,你没有打印权限!"},
        {"RDelete", bill->BtDelete, "对不起,你没有删除权限!"},
        {"Rface", bill->BtInterface, "对不起,你没有表格列权限!"},
        {"RCheck", bill->BtCheck, "对不起,你没有审核权限!"},
        {"RReCheck", bill->BtReCheck, "对不起,你没有反审核权限!"},
    };
    for (const Gate& gate : gates) {
        setRight(QStringLiteral("001"), QStringLiteral("FrmTestBill"),
                 QString::fromLatin1(gate.column), QStringLiteral("ㄨ"));
        dialogs.clear();
        gate.button->click();
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(gate.message)}) << gate.column;
        EXPECT_EQ(buttonStates(bill), before);
    }
    setRight(QStringLiteral("001"), QStringLiteral("FrmTestBill"), QStringLiteral("RBrow"),
             QStringLiteral("√"));

    // A step that refuses ends "修改(&M)" before any button changes.
    dialogs.clear();
    bill->refuseModify = true;
    bill->BtEdit->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"单据已审核,不能修改!"});
    EXPECT_EQ(bill->EditState, TMDIBase::Browse);
    EXPECT_FALSE(bill->BtSave->isEnabled());
}

TEST_P(MdiBaseTest, ClosingInAddStateAsksFirst) {
    TFrmTestBill* bill = openBill();
    bill->BtAdd->click();
    ScriptedDialogs dialogs;
    dialogs.answer(false);
    QTest::keyClick(bill, Qt::Key_Escape);  // Esc closes, asking first
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("提示！"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("数据未存盘，是否退出？"));
    EXPECT_EQ(main_->FindMDIChild(QStringLiteral("TFrmTestBill")), bill);
    EXPECT_EQ(bill->EditState, TMDIBase::Add);
    EXPECT_EQ(logRows().size(), 1);  // the entry row only

    dialogs.answer(true);
    bill->BtExit->click();
    QApplication::processEvents();
    EXPECT_EQ(main_->FindMDIChild(QStringLiteral("TFrmTestBill")), nullptr);
    ASSERT_EQ(logRows().size(), 2);
    EXPECT_EQ(logRows()[1][3], QStringLiteral("退出"));

    // In browse state the window closes without a question.
    dialogs.clear();
    openBill()->mdiFrame()->close();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(main_->MDIChildren().isEmpty());

    // An exit row the database does not take is told in the error box; the
    // window closes all the same.
    openBill();
    dm().execute(QStringLiteral("ALTER TABLE SystemLog RENAME TO SystemLogAway"));
    openBill()->BtExit->click();
    QApplication::processEvents();
    dm().execute(QStringLiteral("ALTER TABLE SystemLogAway RENAME TO SystemLog"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("错误"));
    EXPECT_TRUE(main_->MDIChildren().isEmpty());
}

// A dialog of the main menu (the parameters) closed, the document window that had the
// keyboard has it again where it was, with no click: its Alt keys reach its buttons.
TEST_P(MdiBaseTest, AfterADialogOfTheMenuTheDocumentWindowKeepsItsKeys) {
    RegisterForm(forms::TFrmParameter, [] { return new TFrmStandIn; });
    setRight(QStringLiteral("001"), QStringLiteral("FrmParameter"), QStringLiteral("RRun"),
             QStringLiteral("√"));
    closeMain();
    startMain();  // its menu offers the dialog now there
    TFrmTestBill* bill = openBill();
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    bill->BtCheck->setFocus(Qt::TabFocusReason);
    ScriptedDialogs dialogs;
    dialogs.onDialog([](QDialog* d) {
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    main_->ClickMenuItem(QStringLiteral("NParameter"));
    EXPECT_TRUE(dialogs.allAnswersUsed()) << dialogs.lastMessage().toStdString();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    ASSERT_EQ(QApplication::focusWidget(), bill->BtCheck);
    QTest::keyClick(bill->BtCheck, Qt::Key_Z, Qt::AltModifier);
    // The button shows itself pressed for a moment, then clicks.
    EXPECT_TRUE(QTest::qWaitFor([bill] { return bill->EditState == TMDIBase::Add; }))
        << "\"复制(&Z)\" pressed by Alt+Z";
}

// "报表预览" and "报表修改" of the window's menu read its template from the report folder,
// asking no right; a template that is not there is told.
TEST_P(MdiBaseTest, ReportMenuPreviewsAndDesignsTheWindowsTemplate) {
    QTemporaryDir base;
    Paths::setBaseDirOverride(base.path());
    QDir().mkpath(Paths::reportDir());
    TFrmTestBill* bill = openBill();
    bill->ReportFile = QStringLiteral("TestBill.rmf");
    const QString path = Paths::reportDir() + QStringLiteral("/TestBill.rmf");
    ScriptedDialogs dialogs;

    bill->N4->trigger();
    bill->N5->trigger();
    const QString missing =
        QStringLiteral("报表文件“%1”不存在。").arg(QDir::toNativeSeparators(path));
    EXPECT_EQ(dialogs.messages(), QStringList(2, missing));

    report::ReportTemplate layout;
    layout.name = QStringLiteral("TestBill");
    report::ReportObject text;
    text.text = QStringLiteral("测试单样张");
    layout.addBand(report::BandType::Title).objects << text;
    layout.saveFile(path);
    dialogs.clear();
    QStringList seen;
    const auto look = [&](QDialog* d) {
        if (auto* preview = qobject_cast<report::ReportPreview*>(d)) {
            const report::PreparedReport& r = preview->report();
            for (const auto& item : r.pages.value(0).items) seen << item.text;
        } else if (auto* designer = qobject_cast<report::ReportDesigner*>(d)) {
            seen << designer->path() << designer->reportTemplate().name;
        }
        return int(QDialog::Rejected);
    };
    dialogs.onDialog(look);
    bill->N4->trigger();
    dialogs.onDialog(look);
    bill->N5->trigger();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("测试单样张"), path, QStringLiteral("TestBill")}));

    // Both items ask the print right: without it neither opens anything.
    setRight(QStringLiteral("001"), QStringLiteral("FrmTestBill"), QStringLiteral("RPrint"),
             QStringLiteral("ㄨ"));
    dialogs.clear();
    seen.clear();
    bill->N4->trigger();
    bill->N5->trigger();
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("对不起,你没有打印权限!"),
                                               QStringLiteral("对不起,你没有打印权限!")}));
    EXPECT_TRUE(seen.isEmpty());
    Paths::setBaseDirOverride({});
}

ERP_ON_BOTH_ENGINES(MdiBaseTest);

}  // namespace
}  // namespace erp::test
