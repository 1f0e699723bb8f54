// The library's form bases and message box: the show steps and key preview of TFrmBase, the
// dialog base that frees itself however it is closed, the box's layout, buttons and keys, and
// the message functions through the dialog facade.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <functional>

#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/XlsBuilder.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/core/uZdRctStr.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uBase.h"
#include "zdlib/uZdDataModule.h"
#include "zdlib/uZdFormLook.h"
#include "zdlib/uZdLabelEdit.h"
#include "zdlib/uZdMsgDlg.h"
#include "zdlib/uZdStdCtrls.h"
#include "zdlib/udlgBase.h"

namespace zdformstest {

// Runs the library's boxes for real, without a modal loop: the box is shown, `drive` works it
// with keys or clicks, and the box's own result is returned as the facade would.
class DrivenBoxes : public erp::test::ScriptedDialogs {
  public:
    // Called by messageBox with the box already visible. While it is empty, a box is shown and
    // left open, so its result stays 0 and the answer is -1.
    std::function<void(QDialog*)> drive;
    // Captions of the last box asked for. A call that shows no box leaves the old list in place,
    // so a test that wants to see "no box" clears it first.
    QStringList seenButtons;
    int messageBox(QDialog* box, const QString&, const QString&, const QStringList& buttons,
                   int) override {
        seenButtons = buttons;
        // show() returns at once where exec() would block, so `drive` runs on this same stack, and
        // a box that `drive` fails to close cannot hang the test. Events are processed before and
        // after it so that showing, focus and closing have taken effect when they are looked at.
        box->show();
        QApplication::processEvents();
        if (drive) drive(box);
        QApplication::processEvents();
        // A button ends the box with its index plus one, because 0 is QDialog::Rejected. A click
        // on btn1 gives result 2 and so answer 1; a box closed without a button gives -1, which
        // leaves the choice of an answer to the caller.
        return box->result() > 0 ? box->result() - 1 : -1;
    }
};

// Sends the key to the focused widget only if that lies in this box, so Return reaches the default
// button as it would for a user. With no focus, or with the focus in another window, the box
// itself gets the key.
void pressKey(QDialog* box, Qt::Key key) {
    QWidget* target = QApplication::focusWidget() && QApplication::focusWidget()->window() == box
                          ? QApplication::focusWidget()
                          : box;
    QTest::keyClick(target, key);
}

// Logs the show steps in the order they run. Each override calls the base first, so an entry means
// the base's part of that step is done.
class ProbeForm : public TFrmBase {
  public:
    QStringList steps;
    // The base is constructed before this initializer runs, so `this` can already serve as the
    // parent, and the form then owns the edit.
    QLineEdit* edit = new QLineEdit(this);
    bool eatA = false;

  protected:
    void InitForm() override {
        TFrmBase::InitForm();
        steps << "InitForm";
    }
    void InitFormAfterLook() override {
        TFrmBase::InitFormAfterLook();
        steps << "AfterLook";
    }
    // Swallows A when told to by accepting the key and skipping the base. Everything else, Escape
    // included, goes on to the base, whose handling closes the form.
    void FormKeyDown(QKeyEvent* e) override {
        if (eatA && e->key() == Qt::Key_A) {
            e->accept();
            return;
        }
        TFrmBase::FormKeyDown(e);
    }
};

TEST(ZdForms, EveryShowRunsTheStepsAroundTheLookAndEscCloses) {
    ProbeForm form;
    form.setObjectName("ProbeForm");
    // The step stays registered after this test: it holds the form weakly.
    RegisterFormLookStep("probe", [probe = QPointer<ProbeForm>(&form)](QObject* o) {
        // The step is offered objects of whatever form is being shown. It answers for this form's
        // edit alone, so "Look" is logged once per show, and it returns false for everything once
        // the form is gone.
        if (!probe || o != probe->edit) return false;
        probe->steps << "Look";
        return true;
    });
    form.show();
    EXPECT_EQ(form.steps, (QStringList{"InitForm", "Look", "AfterLook"}));
    form.hide();
    form.show();
    // The second show repeats all three steps, so the log grows from 3 to 6 entries.
    EXPECT_EQ(form.steps.size(), 6);
    // The form sees keys before its controls.
    form.activateWindow();
    form.edit->setFocus();
    // The key tests below depend on the focus, which needs an active window; without one the test
    // stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.eatA = true;
    // Both keys are aimed at the edit. The form takes "a" first and keeps it, "b" passes through,
    // so the text ends as "b".
    QTest::keyClicks(form.edit, "ab");
    EXPECT_EQ(form.edit->text(), "b");
    QTest::keyClick(form.edit, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(form.LibraryMsgBox(), nullptr);  // no library data module in this system
}

// Three controls share one store: ItemCode has a hidden section, ItemName a required one with its
// own caption, and Remark has none. Together they cover what a section changes and what stays as
// it was.
TEST(ZdForms, TheLookFollowsTheSectionsOfABillStructureStore) {
    erp::zdlib::TZdRctStr store;
    store.fieldDefs().add("ItemCode", erp::db::FieldType::String, 20);
    store.fieldDefs().add("ItemName", erp::db::FieldType::String, 40);
    store.fieldDefs().add("Remark", erp::db::FieldType::String, 40);
    erp::zdlib::TMstSection hidden, required;
    hidden.FieldName = "ItemCode";
    hidden.Visible = false;
    required.FieldName = "ItemName";
    required.Visible = true;
    required.CanNull = false;
    required.CFieldName = "零件名称";
    store.MstSections = {hidden, required};
    store.open();
    erp::db::DataSource source(&store);
    QWidget form;
    auto* code = new tZdDBLabelEdit(&form);
    code->SetDataSource(&source);
    code->SetDataField("ItemCode");
    auto* name = new TZdDBLabelComboBox(&form);
    name->SetDataSource(&source);
    name->SetDataField("ItemName");
    name->SetLabelCaption("name");
    auto* remark = new tZdDBLabelEdit(&form);  // no section: the label keeps its caption
    remark->SetDataSource(&source);
    remark->SetDataField("Remark");
    remark->SetLabelCaption("备注");
    // A child of a window that is not shown reports isVisible() as false whatever its own state.
    // The form is therefore shown first, so that the checks below tell the hidden edit from the
    // visible one.
    form.show();
    // A plain QWidget has none of the show steps of TFrmBase, so the look is applied by hand.
    ApplyFormLook(&form);
    EXPECT_FALSE(code->isVisible()) << "a section that is not visible hides its edit";
    EXPECT_FALSE(code->EditLabel()->isVisible());
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->LabelCaption(), QStringLiteral("零件名称"));
    EXPECT_EQ(name->LabelColor(), QColor(0, 0, 128)) << "a required value is captioned navy";
    EXPECT_EQ(remark->LabelCaption(), QStringLiteral("备注"));
    EXPECT_EQ(remark->LabelColor(), ZdLabelColor());
    // The controls let go of the source while source, store and form are all still alive.
    code->SetDataSource(nullptr);
    name->SetDataSource(nullptr);
    remark->SetDataSource(nullptr);
}

TEST(ZdForms, TheLookConvertsTheCaptionsOfTheControlsItNames) {
    erp::zdlib::TZdSysControl& sys = erp::zdlib::SysControl();
    // SysControl() is shared by the whole process, so a copy is kept and put back right after the
    // look is applied, before any check can fail.
    const erp::zdlib::TZdSysControl saved = sys;
    sys.LanguageMode = erp::zdlib::kZdTraditionalLanguage;
    sys.ConvertGBToBig5 = [](const QString& t) { return QStringLiteral("繁") + t; };
    erp::zdlib::TZdMemTable plain;
    plain.fieldDefs().add("A", erp::db::FieldType::String, 10);
    plain.open();
    erp::db::DataSource source(&plain);
    QWidget form;
    auto* check = new QCheckBox(QStringLiteral("选中"), &form);
    auto* radio = new QRadioButton(QStringLiteral("单选"), &form);
    auto* group = new QGroupBox(QStringLiteral("分组"), &form);
    auto* bound = new tZdDBLabelEdit(&form);  // a data source that is not a store
    bound->SetDataSource(&source);
    bound->SetDataField("A");
    bound->SetLabelCaption(QStringLiteral("数量"));
    auto* unbound = new tZdDBLabelEdit(&form);
    unbound->SetLabelCaption(QStringLiteral("备注"));
    ApplyFormLook(&form);
    sys = saved;
    EXPECT_EQ(check->text(), QStringLiteral("繁选中"));
    // The radio button, the group box and the edit bound to a plain table keep their captions; the
    // check box and the unbound edit are converted.
    EXPECT_EQ(radio->text(), QStringLiteral("单选"));
    EXPECT_EQ(group->title(), QStringLiteral("分组"));
    EXPECT_EQ(bound->LabelCaption(), QStringLiteral("数量"));
    EXPECT_EQ(unbound->LabelCaption(), QStringLiteral("繁备注"));
    bound->SetDataSource(nullptr);
}

TEST(ZdForms, DialogBaseIsFreedHoweverItCloses) {
    const std::vector<std::function<void(TFrmDlgBase*)>> closers = {
        [](TFrmDlgBase* d) { QTest::keyClick(d->BtnClose, Qt::Key_Escape); },
        [](TFrmDlgBase* d) { d->BtnClose->click(); },
        [](TFrmDlgBase* d) { d->close(); },  // the window's close box
    };
    for (size_t i = 0; i < closers.size(); ++i) {
        // QPointer turns null when the dialog is destroyed, which is how the test sees that the
        // dialog freed itself.
        QPointer<TFrmDlgBase> d = new TFrmDlgBase;
        // The widths are 300, 400 and 500, so a position worked out from the size at construction
        // would be off centre in at least some of the rounds.
        d->resize(300 + 100 * int(i), 200);  // a dialog sized after the base was made
        d->show();
        // Centred on the desktop at the size it is shown with.
        const QRect desk = d->screen()->availableGeometry();
        EXPECT_LE((d->geometry().center() - desk.center()).manhattanLength(), 4) << "closer " << i;
        d->activateWindow();
        EXPECT_EQ(d->BtnClose->text(), QStringLiteral("退出"));
        EXPECT_EQ(d->BtnClose->toolTip(), QStringLiteral("退出当前模块"));
        EXPECT_EQ(d->PnlTop->height(), 39);
        EXPECT_EQ(d->PnlLeft->width(), 56);
        EXPECT_EQ(d->PnlRight->width(), 73);
        EXPECT_EQ(d->BtnClose->size(), QSize(54, 37));
        closers[i](d);
        // No event loop runs here, so a deletion posted while closing would stay pending. Passing
        // nullptr delivers the deferred deletes of all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull()) << "closer " << i;
        // Does nothing when the dialog is already gone; after a failed check it keeps the dialog
        // from leaking into the next round.
        delete d;
    }
}

TEST(ZdForms, BoxLayoutWrapsLongTextAndDropsEmptyCaptions) {
    TZdMsgdlg m;
    m.Buttons = {"是", "否", "", ""};
    m.Message = {"第一行", "第二行"};
    m.Icon = icWarning;
    std::unique_ptr<QDialog> box(m.CreateBox());
    QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->objectName(), "btn0");
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("否"));
    EXPECT_EQ(buttons[0]->size(), QSize(80, 25));
    // A button 80 wide and a gap of 5 put the second one 85 to the right.
    EXPECT_EQ(buttons[1]->x() - buttons[0]->x(), 85);
    // The form grows by 60 below the buttons' top, its caption bar counted.
    const int caption = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
    // height() leaves out the title bar, so it is added back. With a caption of 24 the inside of
    // the box ends 36 below the buttons' top, which leaves 11 under a button 25 high.
    EXPECT_EQ(box->height() + caption - buttons[0]->y(), 60);
    EXPECT_LT(buttons[0]->geometry().bottom(), box->height());
    // the label sits right of the picture
    auto* label = box->findChild<QLabel*>("LblMessage");
    EXPECT_EQ(label->x(), 10 + 32 + 10);
    EXPECT_EQ(label->text(), QStringLiteral("第一行\n第二行"));

    // One very long line: the box is 60 % of the screen wide and the text wraps.
    m.Message = {QString(400, QChar(0x5B57))};
    m.Icon = icNone;
    m.Buttons.clear();
    // The new box is built before reset() deletes the old one. Pointers taken from the old box are
    // dead after this, so the label is looked up again below.
    box.reset(m.CreateBox());
    const int screen = QGuiApplication::primaryScreen()->geometry().width();
    // The width is rounded, not cut: a screen 1366 wide gives 819.6 and so 820.
    EXPECT_EQ(box->width(), int(std::lround(screen * 0.6)));
    label = box->findChild<QLabel*>("LblMessage");
    EXPECT_TRUE(label->wordWrap());
    // More than two lines of height shows that the text really broke; the wordWrap flag alone
    // would not prove it.
    EXPECT_GT(label->height(), 2 * label->fontMetrics().height());
    ASSERT_EQ(box->findChildren<QPushButton*>().size(), 1);  // none left: "确定"
    EXPECT_EQ(box->findChild<QPushButton*>("btn0")->text(), QStringLiteral("确定"));
    // A short message: the row of buttons is centred.
    m.Message = {QString(60, QChar(0x5B57))};
    box.reset(m.CreateBox());
    auto* ok = box->findChild<QPushButton*>("btn0");
    // The tolerance takes up the halves lost in the integer divisions.
    EXPECT_NEAR(ok->x() + ok->width() / 2, box->width() / 2, 5);
    // Centred on the screen, also over a window in a corner.
    QWidget corner;
    corner.setGeometry(0, 0, 200, 100);
    box.reset(m.CreateBox(&corner));
    box->show();
    const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_NEAR(box->geometry().center().x(), middle.x(), 4);  // the frame aside
    EXPECT_NEAR(box->geometry().center().y(), middle.y(), 4);
    // `corner` is declared after `box` and would be destroyed first at the end of the test. As the
    // parent it would delete the box, and the unique_ptr would then delete it a second time.
    box.reset();  // before the window it belongs to
}

TEST(ZdForms, BoxAnswersWithTheClickedButtonOrItsPreviousAnswerWhenClosed) {
    DrivenBoxes host;
    // One object serves all the calls below, because it carries its last answer from one Execute
    // to the next: Escape gives 0, a click on btn1 gives 1, and the next Escape gives 1 again.
    TZdMsgdlg m;
    m.Buttons = {"是", "否", "", ""};
    m.Message = {"继续吗?"};
    host.drive = [](QDialog* b) { pressKey(b, Qt::Key_Escape); };
    EXPECT_EQ(m.Execute(), 0);  // closed without a button the first time
    host.drive = [](QDialog* b) { b->findChild<QPushButton*>("btn1")->click(); };
    EXPECT_EQ(m.Execute(), 1);
    host.drive = [](QDialog* b) { pressKey(b, Qt::Key_Escape); };
    EXPECT_EQ(m.Execute(), 1);  // the answer of the time before
    m.Default = 1;
    host.drive = [](QDialog* b) { pressKey(b, Qt::Key_Return); };
    EXPECT_EQ(m.Execute(), 1);
    EXPECT_EQ(host.seenButtons, (QStringList{"是", "否"}));

    // Mode 1 puts the default on "确定" and mode 2 on "取消", so the same Return answers true in one
    // and false in the other. Escape counts as false, and mode 3 answers false without showing a
    // box.
    struct Case {
        int mode;
        Qt::Key key;
        bool shown, answer;
    };
    for (const Case& c :
         {Case{1, Qt::Key_Return, true, true}, Case{2, Qt::Key_Return, true, false},
          Case{2, Qt::Key_Escape, true, false}, Case{3, Qt::Key_Return, false, false}}) {
        // Without this, the captions of the case before would still be there and mode 3 would seem
        // to have shown a box.
        host.seenButtons.clear();
        host.drive = [&](QDialog* b) { pressKey(b, c.key); };
        EXPECT_EQ(ConfirmBox("询问", "您是否确定删除?", c.mode), c.answer) << c.mode;
        const QStringList want = c.shown ? QStringList{"确定", "取消"} : QStringList();
        EXPECT_EQ(host.seenButtons, want);
    }
    host.drive = [](QDialog* b) { pressKey(b, Qt::Key_Escape); };
    EXPECT_EQ(AskYesNo("删除吗?", "", 1), kZdIdNo) << "closed without a button";
    host.drive = [](QDialog* b) { pressKey(b, Qt::Key_Return); };
    EXPECT_EQ(AskYesNo("删除吗?", "", 1), kZdIdYes);
    EXPECT_EQ(AskYesNo("删除吗?", "", 2), kZdIdNo);
    EXPECT_EQ(AskYesNo("删除吗?", "", 0), 0);
    // The error box is modal to the whole system: it stands above every program's windows;
    // the other boxes only over the program's.
    bool onTop = false;
    host.drive = [&](QDialog* b) {
        // Read while the box is open, since the function that shows it may free it before
        // returning. Each box sets the flag anew, so the second check does not see the first box's
        // value.
        onTop = b->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        pressKey(b, Qt::Key_Return);
    };
    ShowErrorBox("存盘失败！", "");
    EXPECT_TRUE(onTop);
    ShowMsgBox(icInformation, "提示", "列不能为空");
    EXPECT_FALSE(onTop);
}

TEST(ZdForms, EachBoxKindAsksForItsDesktopSoundOnceWhenShown) {
    using erp::ui::SoundKind;
    using Sounds = QList<SoundKind>;
    DrivenBoxes host;
    QString focused;
    host.drive = [&](QDialog* b) {
        // The focus is noted before Return closes the box and moves it elsewhere.
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "";
        pressKey(b, Qt::Key_Return);
    };
    // Returns a function that builds a fresh box for each call, with the sound kind captured by
    // value because the returned function outlives this call. Its default is button 1, so "btn1"
    // is expected for all of these.
    const auto boxOf = [](TWAV wav) {
        return [wav] {
            TZdMsgdlg m;
            m.Buttons = {"是", "否"};
            m.Message = {"继续吗?"};
            m.WAV = wav;
            m.Default = 1;
            m.Execute();
        };
    };
    const struct {
        const char* box;
        Sounds sounds;
        const char* focused;
        std::function<void()> show;
    } cases[] = {
        {"wavCustom", {}, "btn1", boxOf(wavCustom)},
        {"wavAsterisk", {SoundKind::Asterisk}, "btn1", boxOf(wavAsterisk)},
        {"wavExclamation", {SoundKind::Exclamation}, "btn1", boxOf(wavExclamation)},
        {"wavQuestion", {SoundKind::Question}, "btn1", boxOf(wavQuestion)},
        {"wavDefault", {SoundKind::Beep}, "btn1", boxOf(wavDefault)},
        {"ShowMsgBox", {SoundKind::Beep}, "btn0", [] { ShowMsgBox(icInformation, "提示", "空"); }},
        {"ShowErrorBox", {SoundKind::Exclamation}, "btn0", [] { ShowErrorBox("存盘失败！", ""); }},
        {"ConfirmBox", {SoundKind::Question}, "btn1", [] { ConfirmBox("询问", "删除?", 2); }},
        {"AskYesNo", {SoundKind::Question}, "btn0", [] { AskYesNo("删除吗?", "", 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // Drops the sounds of the case before. Comparing the whole list then checks the count as
        // well as the kind: a sound asked for twice would fail, and wavCustom must leave the list
        // empty.
        host.clear();
        c.show();
        EXPECT_EQ(host.sounds(), c.sounds);
        EXPECT_EQ(focused, c.focused) << "the default button has the focus";
    }
    // A box that is not shown makes no sound.
    host.clear();
    EXPECT_FALSE(ConfirmBox("询问", "您是否确定删除?", 3));
    EXPECT_TRUE(host.sounds().isEmpty());
}

TEST(ZdForms, MessageFunctionsGoThroughTheFacade) {
    // The plain scripted host is used here, so questions are answered by the replies queued with
    // answer() and no keys are pressed.
    erp::test::ScriptedDialogs dialogs;
    ShowMsgBox(icInformation, "提示", "列不能为空");
    ShowErrorBox("存盘失败！", "");
    dialogs.answer(true);
    EXPECT_TRUE(ConfirmBox("询问", "您是否确定删除?", 2));
    dialogs.answer(false);
    EXPECT_FALSE(ConfirmBox("询问", "您是否确定删除?", 1));
    ASSERT_EQ(dialogs.shown().size(), 4);
    // Four boxes were asked for, but messages() holds the two plain messages; the two
    // confirmations are recorded as questions.
    EXPECT_EQ(dialogs.messages(), (QStringList{"列不能为空", "存盘失败！"}));
    EXPECT_EQ(dialogs.shown()[0].title, "提示");
    // An empty title falls back to the application's display name.
    EXPECT_EQ(dialogs.shown()[1].title, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(dialogs.shown()[2].kind, "question");
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST(ZdForms, ImportHelpersTellAndAskThroughTheLibraryBox) {
    erp::test::TempDatabase db(erp::db::Engine::SQLite);
    auto conn = db.connect();
    DrivenBoxes dialogs;
    erp::zdlib::TZdMemTable t;
    const QString xls = db.folder() + "/a.xls";
    ASSERT_TRUE(
        erp::test::XlsBuilder::write(xls, {{QStringLiteral("编号")}, {QStringLiteral("A")}}));
    QString told;
    dialogs.drive = [&](QDialog* b) {
        // The text is taken before Return closes the box, and stays in `told` until it is cleared,
        // so an empty `told` later means that no box came up.
        told = b->findChild<QLabel*>("LblMessage")->text();
        pressKey(b, Qt::Key_Return);
    };
    EXPECT_FALSE(ImportExcelSheet(xls, -1, t, 5, 5));
    EXPECT_EQ(told, QStringLiteral("没有发现Excel,或是设置有误!"));
    // Fills `t` with the column "编号", which then decides the columns of the table created below.
    ASSERT_TRUE(ImportExcelSheet(xls, 1, t, 1, 1));
    conn->execute("CREATE TABLE Imp (Old INTEGER)");
    // A table of that name is replaced without a question; one of the account set's own
    // tables never.
    told.clear();
    EXPECT_TRUE(CreateSqlTableFromDataSet(*conn, t, "Imp"));
    EXPECT_TRUE(told.isEmpty());
    // Imp was made with the column Old. Finding "编号" as its one column shows that the table was
    // replaced and not extended.
    EXPECT_EQ(conn->columnNames("Imp"), QStringList{QStringLiteral("编号")});
    EXPECT_THROW(CreateSqlTableFromDataSet(*conn, t, "Goods"), erp::db::DbError);
}

TEST(ZdForms, LibraryDataModuleQueriesAndRefusesANestedTransaction) {
    erp::test::TempDatabase db(erp::db::Engine::SQLite);
    auto conn = db.connect();
    // A marker value, so that a query without a row can be seen to leave it alone.
    QVariant result = 5;
    EXPECT_THROW(QueryFirstRowValues("SELECT 1", result, false), erp::db::DbError);  // no module
    TdmDatabase module(conn.get(), conn.get());
    // The library functions reach the database through this global pointer. It now points at a
    // local object and has to be cleared before that object goes out of scope.
    dmDatabase = &module;
    conn->execute("CREATE TABLE T (A INTEGER, B VARCHAR(5))");
    EXPECT_EQ(QueryFirstRowValues("SELECT A FROM T", result, true), 0);
    EXPECT_EQ(result, QVariant(5));  // no row: untouched
    conn->execute("INSERT INTO T VALUES (7, 'x')");
    EXPECT_EQ(QueryFirstRowValues("SELECT A FROM T WHERE B = ?", result, false, {"x"}), 1);
    EXPECT_EQ(result.toInt(), 7);
    // T holds a single row here, so the 2 counts columns, not rows. One column puts its bare value
    // into `result`; two put a list there in column order.
    EXPECT_EQ(QueryFirstRowValues("SELECT A, B FROM T", result, false), 2);
    EXPECT_EQ(result.toList().value(1).toString(), "x");
    module.StartTransaction();
    conn->execute("INSERT INTO T VALUES (8, 'y')");
    EXPECT_THROW(module.StartTransaction(), erp::db::DbError);  // never commits the open one
    module.RollbackTransaction();
    // Row 8 is gone and row 7 remains: the refused second start neither committed nor ended the
    // open transaction, so the rollback still undid the insert.
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM T").toInt(), 1);
    module.RollbackTransaction();  // none open: nothing
    module.StartTransaction();
    conn->execute("INSERT INTO T VALUES (9, 'z')");
    module.CommitTransaction();
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM T").toInt(), 2);
    // Setting RefreshField takes the dictionary's captions and required flags.
    erp::zdlib::CreateZdLibrarySystemTables(*conn);
    conn->execute(
        "INSERT INTO tDictDlt (Tablename, FieldName, CFieldName, CanNull) VALUES "
        "('T', 'B', '名称', 0)");
    module.QryBusinessTemp->setSql("SELECT A, B FROM T");
    module.QryBusinessTemp->open();
    module.QryBusinessTemp->SetRefreshField(true);  // no table name: nothing
    EXPECT_EQ(module.QryBusinessTemp->fieldByName("B").displayLabel(), "B");
    module.QryBusinessTemp->SetDictTableName("T");
    // Setting the flag again reads the dictionary even though it is already true, and the table
    // name has to be set before it.
    module.QryBusinessTemp->SetRefreshField(true);
    EXPECT_EQ(module.QryBusinessTemp->fieldByName("B").displayLabel(), QStringLiteral("名称"));
    EXPECT_TRUE(module.QryBusinessTemp->fieldByName("B").required());
    EXPECT_FALSE(module.QryBusinessTemp->fieldByName("A").required());
    module.QryBusinessTemp->close();
    // A library query of the caller's own reads the dictionary through the module as well.
    erp::zdlib::TZdADOQuery own(conn.get());
    own.setSql("SELECT A, B FROM T");
    own.open();
    own.SetDictTableName("T");
    own.SetRefreshField(true);
    EXPECT_EQ(own.fieldByName("B").displayLabel(), QStringLiteral("名称"));
    EXPECT_TRUE(own.fieldByName("B").required());
    ProbeForm form;
    EXPECT_EQ(form.LibraryMsgBox(), &module.msgbox);
    // Cleared while `module` is still alive. Tests that expect no library module, such as the
    // LibraryMsgBox check in the first one, depend on the pointer being null again.
    dmDatabase = nullptr;
}

}  // namespace zdformstest
