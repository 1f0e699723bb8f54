// The header lookup edit, the column layout dialogs "界面设置", the lookup
// dialog base and the master-data edit dialog base, on a small account set.

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <utility>

#include "frame/ColumnLayout.h"
#include "frame/MyEdit.h"
#include "frame/uBaseDataEdit.h"
#include "frame/uFindCode.h"
#include "frame/uSetInterface.h"
#include "frame/uSetInterfaceT.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Waits.h"
#include "tests/frame/MainWinFixture.h"
#include "tests/support/EscKeys.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::test {
namespace {

// Types any text (QTest's key clicks know ASCII only).
void dialogsTypeText(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
    QApplication::processEvents();
}

// A lookup of the fixture's departments with the per-user layout "FindTestDept".
class TFrmFindTestDept : public TFrmFindCode {
  public:
    using TFrmFindCode::TFrmFindCode;
    QString sql = QStringLiteral("select Id, Name from TestDept order by Id");

  protected:
    void InitForm() override {
        LayoutCode = QStringLiteral("FindTestDept");
        TFrmFindCode::InitForm();
        setWindowTitle(QStringLiteral("选择部门"));
        ADOQuery1->close();
        ADOQuery1->setSql(sql);
        ADOQuery1->open();
        Edit1->setText(SelectedId);
    }
};

// An edit dialog of the fixture's departments.
class TFrmTestDeptEdit : public TFrmBaseDataEdit {
  public:
    explicit TFrmTestDeptEdit(QWidget* parent = nullptr) : TFrmBaseDataEdit(parent) {
        auto* lay = new QVBoxLayout(Panel1);
        EditId = new QLineEdit(Panel1);
        EditId->setObjectName(QStringLiteral("EditId"));
        lay->addWidget(EditId);
        AdoqEdit->setSql(
            QStringLiteral("select Id, Name, Remark, RowVer from TestDept order by Id"));
        AdoqEdit->setUpdateTable(QStringLiteral("TestDept"), {QStringLiteral("Id")});
    }
    QLineEdit* EditId = nullptr;
    bool failAfterPost = false;
    int busyAfterPosts = 0;  // attempts whose AfterPost finds the database busy
    int afterPosts = 0;
    bool ValidateData() override {
        if (EditDataSet()->fieldByName(QStringLiteral("Id")).asString().trimmed().isEmpty()) {
            ShowInfo(QStringLiteral("部门编号不能为空!"), this);
            EditId->setFocus();
            return false;
        }
        return true;
    }
    void AfterPost() override {
        ++afterPosts;
        DMData().ADOConnection1().execute(
            QStringLiteral("update TestDept set Remark = 'posted' where Id = ?"),
            {EditDataSet()->fieldByName(QStringLiteral("Id")).asString()});
        if (failAfterPost) throw db::DbError(db::DbError::Kind::Other, QStringLiteral("injected"));
        if (busyAfterPosts > 0) {
            --busyAfterPosts;
            throw db::DbError(db::DbError::Kind::Busy, QStringLiteral("injected"));
        }
    }
};

// What another workstation does while a save waits to run again: `act` runs
// when the first wait for other users begins.
class BetweenAttempts : public db::WaitWatcher {
  public:
    explicit BetweenAttempts(std::function<void()> act)
        : act_(std::move(act)), before_(db::SetWaitWatcher(this)) {}
    ~BetweenAttempts() override { db::SetWaitWatcher(before_); }
    void begin(db::WaitFor) override {
        if (act_) std::exchange(act_, nullptr)();
    }
    void pass(int) override {}
    void end() override {}

  private:
    std::function<void()> act_;
    db::WaitWatcher* before_;
};

class DialogBasesTest : public MainWinTest {
  protected:
    void SetUp() override {
        MainWinTest::SetUp();
        if (IsSkipped()) return;
        Rt().UseCode = QStringLiteral("001");
        Rt().UseName = QStringLiteral("张三");
        dm().execute(QStringLiteral(
            "create table TestDept (Id varchar(10) not null primary key, Name varchar(30), "
            "Remark varchar(20), RowVer integer not null default 0)"));
        for (const auto& [id, name] :
             {std::pair{"D01", "采购部"}, std::pair{"D02", "销售部"}, std::pair{"D03", "仓储部"}})
            dm().execute(QStringLiteral("insert into TestDept (Id, Name) values (?, ?)"),
                         {QString::fromUtf8(id), QString::fromUtf8(name)});
    }
    // One layout row; returns nothing, the AutoId is the table's.
    void layoutRow(const QString& table, const QString& user, const QString& code,
                   const QString& name, int width, int order, int visible = 1, int show = 1) {
        dm().execute(
            QStringLiteral("insert into TableStructure (TableCode, ColumnsCode, ColumnsName, "
                           "ColumnsLength, TableOrder, IsVisible, IsShow, UseCode) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {table, code, name, width, order, visible, show, user});
    }
    // (ColumnsCode, ColumnsName, ColumnsLength, IsVisible) of a user's layout.
    QStringList layoutOf(const QString& table, const QString& user) {
        QStringList rows;
        QSqlQuery q = dm().select(
            QStringLiteral(
                "select ColumnsCode, ColumnsName, ColumnsLength, IsVisible from "
                "TableStructure where TableCode = ? and UseCode = ? order by TableOrder"),
            {table, user});
        while (q.next())
            rows << QStringLiteral("%1:%2:%3:%4")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString());
        return rows;
    }
    static QStringList gridCaptions(TZdCustomDBGrid* g) {
        QStringList out;
        for (int i = 0; i < g->Columns()->Count(); ++i) {
            TZdColumn* c = g->Columns()->GetColumn(i);
            out << c->FieldName() + QLatin1Char('=') + c->Title()->GetCaption() + QLatin1Char('/') +
                       QString::number(c->GetWidth());
        }
        return out;
    }
    void departmentLayout() {
        for (const QString& user : {QStringLiteral("001"), QStringLiteral("002")}) {
            layoutRow(QStringLiteral("FindTestDept"), user, QStringLiteral("Id"),
                      QStringLiteral("部门编号"), 80, 1);
            layoutRow(QStringLiteral("FindTestDept"), user, QStringLiteral("Name"),
                      QStringLiteral("部门名称"), 120, 2);
        }
    }
};

// ---------------------------------------------------------------- TMyEdit

TEST_P(DialogBasesTest, MyEditResolvesCodeOrNameAndEmptiesAnUnknownText) {
    QWidget form;
    auto* lay = new QVBoxLayout(&form);
    auto* edit = new TMyEdit(&form);
    auto* other = new QLineEdit(&form);
    lay->addWidget(edit);
    lay->addWidget(other);
    edit->SetAConnection(&dm());
    edit->SetTableName(QStringLiteral("TestDept"));
    edit->SetTableKey(QStringLiteral("Id"));
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ScriptedDialogs dialogs;
    QStringList exits;
    edit->OnExit = [&](TMyEdit* e) { exits << e->text() + QLatin1Char('|') + e->Hint(); };

    const auto typeAndLeave = [&](const QString& text) {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        dialogsTypeText(edit, text);
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    };
    // a name resolves to its code; entering again shows the code
    typeAndLeave(QStringLiteral("销售部"));
    EXPECT_EQ(edit->text(), QStringLiteral("销售部"));
    EXPECT_EQ(edit->Hint(), QStringLiteral("D02"));
    EXPECT_EQ(exits.last(), QStringLiteral("销售部|"))
        << "the form's exit sees the typed text first";
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->text(), QStringLiteral("D02"));
    // a code resolves to its name
    typeAndLeave(QStringLiteral("D03"));
    EXPECT_EQ(edit->text(), QStringLiteral("仓储部"));
    EXPECT_EQ(edit->Hint(), QStringLiteral("D03"));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // no match: text and code are emptied, without a message
    typeAndLeave(QStringLiteral("财务部"));
    EXPECT_EQ(edit->Hint(), QString());
    EXPECT_EQ(edit->text(), QString());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // a database error: the code goes, the typed text stays, the user is told
    // why in the system's words (never the engine's) in the error box
    edit->ShowRow(QStringLiteral("D01"), QStringLiteral("采购部"));
    edit->SetTableName(QStringLiteral("NoSuchTable"));
    dialogs.clear();
    typeAndLeave(QStringLiteral("采购"));
    EXPECT_EQ(edit->Hint(), QString());
    EXPECT_EQ(edit->text(), QStringLiteral("采购"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("错误"));
    EXPECT_EQ(dialogs.shown()[0].text,
              db::DbError(db::DbError::Kind::Damaged, QString()).userText());

    // a plain edit: entering and leaving change nothing
    auto* plain = new TMyEdit(&form);
    lay->addWidget(plain);
    plain->setText(QStringLiteral("备注"));
    plain->SetHint(QStringLiteral("x"));
    plain->setFocus(Qt::TabFocusReason);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(plain->text(), QStringLiteral("备注"));
    EXPECT_EQ(plain->Hint(), QStringLiteral("x"));

    // the underline follows the size
    edit->SetBorderType(btUnder);
    edit->setFixedSize(120, 24);
    QApplication::processEvents();
    EXPECT_EQ(edit->Shape1->geometry(), QRect(1, 23, 119, 1));
    edit->setFixedSize(200, 30);
    QApplication::processEvents();
    EXPECT_EQ(edit->Shape1->geometry(), QRect(1, 29, 199, 1));
    edit->SetBorderType(btNone);
    EXPECT_FALSE(edit->Shape1->isVisible());
}

// A row chosen in the lookup and typed over before the edit is left (a save
// pressed by its key or tool button, which takes no focus): the typed text is
// what the edit holds, resolved when the save asks; a lookup that cannot be
// read stops the save, its code gone.
TEST_P(DialogBasesTest, MyEditTypedOverForgetsTheChosenRow) {
    QWidget form;
    auto* lay = new QVBoxLayout(&form);
    auto* edit = new TMyEdit(&form);
    auto* other = new TMyEdit(&form);  // chosen, not typed over: kept
    lay->addWidget(edit);
    lay->addWidget(other);
    for (TMyEdit* e : {edit, other}) {
        e->SetAConnection(&dm());
        e->SetTableName(QStringLiteral("TestDept"));
    }
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ScriptedDialogs dialogs;
    const struct {
        const char* typed;
        bool resolved;
        const char* code;
        const char* text;
    } cases[] = {
        {"销售部", true, "D02", "销售部"},  // another row's name
        {"D03", true, "D03", "仓储部"},     // another row's code
        {"财务部", true, "", "财务部"},     // no row: kept as typed, without a code
        {"D01", true, "D01", "采购部"},     // the chosen code typed again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->ShowChosenCode(QStringLiteral("D01"), QStringLiteral("采购部"));
        other->ShowChosenCode(QStringLiteral("D02"), QStringLiteral("销售部"));
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        dialogsTypeText(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->Hint(), QString()) << "typing forgets the chosen row";
        EXPECT_EQ(ResolvePendingLookups(&form), c.resolved);
        EXPECT_EQ(edit->Hint(), QString::fromUtf8(c.code));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(other->Hint(), QStringLiteral("D02"));
        EXPECT_EQ(other->text(), QStringLiteral("销售部"));
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // The table cannot be read: the save stops with the message, no code kept.
    edit->ShowChosenCode(QStringLiteral("D01"), QStringLiteral("采购部"));
    edit->SetTableName(QStringLiteral("NoSuchTable"));
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    dialogsTypeText(edit, QStringLiteral("销售部"));
    EXPECT_FALSE(ResolvePendingLookups(&form));
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(edit->Hint(), QString());
    EXPECT_EQ(edit->text(), QStringLiteral("销售部"));
    EXPECT_FALSE(ResolvePendingLookups(&form)) << "asked again, it stops again";
}

// Leaving the edit reads its row again, the shown row's own code too: a row
// renamed meanwhile shows its new name, one deleted empties the field; a row
// shown while the edit has the focus is read by its code, not by a name that
// another row shares. The text is looked up as typed, and code and name are
// shown as stored.
TEST_P(DialogBasesTest, MyEditLeavingReadsTheRowAsTypedAndAsStored) {
    QWidget form;
    auto* lay = new QVBoxLayout(&form);
    auto* other = new QLineEdit(&form);
    auto* edit = new TMyEdit(&form);
    lay->addWidget(other);
    lay->addWidget(edit);
    edit->SetAConnection(&dm());
    edit->SetTableName(QStringLiteral("TestDept"));
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ScriptedDialogs dialogs;
    const struct {
        const char* meanwhile;  // a change made elsewhere while the row shows
        bool shownWhileIn;      // the row shown while the edit has the focus
        const char* typed;      // nullptr: left as it stands
        const char* code;
        const char* text;
    } cases[] = {
        {"update TestDept set Name = '采购一部' where Id = 'D01'", false, nullptr, "D01",
         "采购一部"},
        {"delete from TestDept where Id = 'D01'", false, nullptr, "", ""},
        {"update TestDept set Name = '采购一部' where Id = 'D01'", true, nullptr, "D01",
         "采购一部"},
        {"insert into TestDept (Id, Name) values ('D00', '采购部')", true, nullptr, "D01",
         "采购部"},
        {"", false, " D02", "", ""},     // no row of that code with a blank before it
        {"", false, "销售部 ", "", ""},  // nor of that name with a blank after it
        {"update TestDept set Name = ' 仓储部 ' where Id = 'D03'", false, "D03", "D03", " 仓储部 "},
        {"update TestDept set Id = 'D04 ' where Id = 'D03'", false, "D04 ", "D04 ", "仓储部"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : c.meanwhile);
        if (c.shownWhileIn) edit->setFocus(Qt::TabFocusReason);
        edit->ShowRow(QStringLiteral("D01"), QStringLiteral("采购部"));
        if (*c.meanwhile) dm().execute(QString::fromUtf8(c.meanwhile));
        edit->setFocus(Qt::TabFocusReason);
        if (c.typed) {
            edit->selectAll();
            dialogsTypeText(edit, QString::fromUtf8(c.typed));
        }
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(edit->Hint(), QString::fromUtf8(c.code));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
        dm().execute(QStringLiteral("delete from TestDept"));
        for (const auto& [id, name] :
             {std::pair{"D01", "采购部"}, std::pair{"D02", "销售部"}, std::pair{"D03", "仓储部"}})
            dm().execute(QStringLiteral("insert into TestDept (Id, Name) values (?, ?)"),
                         {QString::fromUtf8(id), QString::fromUtf8(name)});
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// ---------------------------------------------------------------- column layouts

TEST_P(DialogBasesTest, ColumnDialogChangesTheUsersLayoutAndTheGridFollows) {
    dm().execute(
        QStringLiteral("insert into ModuleTable (ModuleCode, TableCode, IsMaster) values "
                       "('FrmTestGoods', 'MastTest', 1), ('FrmTestGoods', 'DetailTest', 0)"));
    for (const QString& user : {QStringLiteral("001"), QStringLiteral("002")}) {
        layoutRow(QStringLiteral("DetailTest"), user, QStringLiteral("GoodsId"),
                  QStringLiteral("商品编号"), 80, 1);
        layoutRow(QStringLiteral("DetailTest"), user, QStringLiteral("GoodsName"),
                  QStringLiteral("商品名称"), 120, 2);
        layoutRow(QStringLiteral("DetailTest"), user, QStringLiteral("Quantity"),
                  QStringLiteral("数量"), 60, 3);
        layoutRow(QStringLiteral("DetailTest"), user, QStringLiteral("CostPrice"),
                  QStringLiteral("成本价"), 60, 4, 0, 0);
        // shown to the user by the system, taken off his grid by himself
        layoutRow(QStringLiteral("DetailTest"), user, QStringLiteral("Price"),
                  QStringLiteral("单价"), 70, 6, 0, 1);
    }
    const QStringList before002 = layoutOf(QStringLiteral("DetailTest"), QStringLiteral("002"));
    TDBGrid grid;
    ApplyColumnLayout(&grid, dm(), QStringLiteral("DetailTest"), Rt().UseCode);
    EXPECT_EQ(gridCaptions(&grid),
              (QStringList{"GoodsId=商品编号/80", "GoodsName=商品名称/120", "Quantity=数量/60"}));

    ScriptedDialogs dialogs;
    // cancelled: nothing written
    dialogs.onDialog([&](QDialog* d) {
        auto* dlg = qobject_cast<TFrmSetInterface*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("界面设置"));
        EXPECT_EQ(dlg->TableCode(), QStringLiteral("DetailTest"));
        EXPECT_EQ(dlg->ADOQuerySet()->recordCount(), 4) << "the hidden cost column never appears";
        dlg->ADOQuerySet()->edit();
        dlg->ADOQuerySet()
            ->fieldByName(QStringLiteral("ColumnsName"))
            .setAsString(QStringLiteral("X"));
        dlg->ADOQuerySet()->post();
        dlg->BitBtn2->click();
        return d->result();
    });
    EXPECT_FALSE(EditModuleColumnLayout(QStringLiteral("FrmTestGoods"), Rt().UseCode));
    // Esc in the grid: nothing written either
    dialogs.onDialog([&](QDialog* d) {
        auto* dlg = qobject_cast<TFrmSetInterface*>(d);
        dlg->DBGridEh1->setFocus();
        QTest::keyClick(dlg->DBGridEh1, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(EditModuleColumnLayout(QStringLiteral("FrmTestGoods"), Rt().UseCode));
    EXPECT_EQ(layoutOf(QStringLiteral("DetailTest"), QStringLiteral("001")), before002);

    // confirmed: a caption typed in the grid, a width, a column dropped, an order
    // swapped, a column the user had taken off ticked again
    dialogs.onDialog([&](QDialog* d) {
        auto* dlg = qobject_cast<TFrmSetInterface*>(d);
        dlg->resize(400, 300);
        QApplication::processEvents();
        db::SqlQuery* q = dlg->ADOQuerySet();
        TDBGridEh* g = dlg->DBGridEh1;
        g->setFocus();
        q->first();
        g->SetSelectedIndex(0);
        QTest::keyClick(g, Qt::Key_F2);
        g->InplaceEditor()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Code"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        q->first();
        q->edit();
        q->fieldByName(QStringLiteral("ColumnsLength")).setAsInteger(95);
        q->fieldByName(QStringLiteral("TableOrder")).setAsInteger(5);
        q->post();
        q->locate(QStringLiteral("ColumnsCode"), QStringLiteral("GoodsName"));
        q->edit();
        q->fieldByName(QStringLiteral("IsVisible")).setAsBoolean(false);
        q->post();
        q->locate(QStringLiteral("ColumnsCode"), QStringLiteral("Price"));
        q->edit();
        q->fieldByName(QStringLiteral("IsVisible")).setAsBoolean(true);
        q->post();
        q->first();
        dlg->BitBtn1->click();
        return d->result();
    });
    EXPECT_TRUE(EditModuleColumnLayout(QStringLiteral("FrmTestGoods"), Rt().UseCode));
    ApplyColumnLayout(&grid, dm(), QStringLiteral("DetailTest"), Rt().UseCode);
    EXPECT_EQ(gridCaptions(&grid),
              (QStringList{"Quantity=数量/60", "GoodsId=Code/95", "Price=单价/70"}));
    EXPECT_EQ(layoutOf(QStringLiteral("DetailTest"), QStringLiteral("002")), before002)
        << "another user's layout is untouched";
    ApplyColumnLayout(&grid, dm(), QStringLiteral("DetailTest"), QStringLiteral("002"));
    EXPECT_EQ(grid.Columns()->Count(), 3);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// A layout row's width is the column's, 0 too (the column then takes no
// room); a width below 0 leaves the grid's own.
TEST_P(DialogBasesTest, LayoutWidthsOfZeroAndBelow) {
    layoutRow(QStringLiteral("WidthTest"), Rt().UseCode, QStringLiteral("GoodsId"),
              QStringLiteral("编号"), 0, 1);
    layoutRow(QStringLiteral("WidthTest"), Rt().UseCode, QStringLiteral("GoodsName"),
              QStringLiteral("名称"), -5, 2);
    layoutRow(QStringLiteral("WidthTest"), Rt().UseCode, QStringLiteral("Quantity"),
              QStringLiteral("数量"), 60, 3);
    TDBGrid grid;
    ApplyColumnLayout(&grid, dm(), QStringLiteral("WidthTest"), Rt().UseCode);
    ASSERT_EQ(grid.Columns()->Count(), 3);
    EXPECT_EQ(grid.Columns()->GetColumn(0)->GetWidth(), 0);
    EXPECT_EQ(grid.Columns()->GetColumn(1)->GetWidth(),
              grid.Columns()->GetColumn(1)->DefaultWidth());
    EXPECT_EQ(grid.Columns()->GetColumn(2)->GetWidth(), 60);
}

// The lookup closes by Esc from any of its controls, the column dialog from
// its grid and its two buttons; the edit dialog only from its edits, not from
// its buttons.
TEST_P(DialogBasesTest, DialogsCloseByEscFromTheControlsThatAnswerIt) {
    departmentLayout();
    enum class Kind { Lookup, Columns, Edit };
    struct Case {
        Kind kind;
        const char* control;
        bool closes;
    };
    const Case cases[] = {
        {Kind::Lookup, "Edit1", true},      {Kind::Lookup, "DBGrid1", true},
        {Kind::Lookup, "BtConfirm", true},  {Kind::Lookup, "BtAdd", true},
        {Kind::Columns, "DBGridEh1", true}, {Kind::Columns, "BitBtn1", true},
        {Kind::Columns, "BitBtn2", true},   {Kind::Edit, "EditId", true},
        {Kind::Edit, "BtSaveExit", false},  {Kind::Edit, "BtCancelExit", false},
    };
    ScriptedDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        std::unique_ptr<TFrmBaseD> dlg;
        switch (c.kind) {
            case Kind::Lookup:
                dlg = std::make_unique<TFrmFindTestDept>();
                break;
            case Kind::Columns:
                dlg = std::make_unique<TFrmSetInterface>(QStringLiteral("FrmTestGoods"),
                                                         Rt().UseCode);
                break;
            case Kind::Edit: {
                auto edit = std::make_unique<TFrmTestDeptEdit>();
                edit->EditMode = 1;
                dlg = std::move(edit);
                break;
            }
        }
        EXPECT_EQ(EscClosesFrom(*dlg, c.control), c.closes);
    }
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// ---------------------------------------------------------------- lookup base

TEST_P(DialogBasesTest, LookupReturnsCodeAndNameOrNothing) {
    departmentLayout();
    ScriptedDialogs dialogs;
    // pre-filled, then Esc in the search box: nothing chosen
    {
        TFrmFindTestDept find;
        find.SelectedId = QStringLiteral("D0");
        dialogs.onDialog([&](QDialog* d) {
            auto* f = static_cast<TFrmFindTestDept*>(d);
            EXPECT_EQ(f->Edit1->text(), QStringLiteral("D0"));
            EXPECT_EQ(f->windowTitle(), QStringLiteral("选择部门"));
            EXPECT_TRUE(f->Sbtinterface->isVisibleTo(f));
            EXPECT_EQ(gridCaptions(f->DBGrid1),
                      (QStringList{"Id=部门编号/80", "Name=部门名称/120"}));
            QTest::keyClick(f->Edit1, Qt::Key_Escape);
            return d->result();
        });
        EXPECT_EQ(ui::ExecModal(&find), int(QDialog::Rejected));
        EXPECT_EQ(find.SelectedId, QString());
        EXPECT_EQ(find.SelectedName, QString());
    }
    // Enter in the search box goes to the grid and takes nothing; Enter
    // there picks the row the search brought up
    {
        TFrmFindTestDept find;
        dialogs.onDialog([&](QDialog* d) {
            auto* f = static_cast<TFrmFindTestDept*>(d);
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
            f->Edit1->setFocus();
            QTest::keyClick(f->Edit1, Qt::Key_Return);
            EXPECT_TRUE(f->isVisible());
            EXPECT_TRUE(f->SelectedId.isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), f->DBGrid1);
            QTest::keyClick(f->DBGrid1, Qt::Key_Return);
            return d->result();
        });
        EXPECT_EQ(ui::ExecModal(&find), int(QDialog::Accepted));
        EXPECT_EQ(find.SelectedId, QStringLiteral("D01"));
    }
    // Down in the search box goes to the grid; Down, Enter picks the second
    // row, whose name is handed back as stored (with its blank)
    dm().execute(QStringLiteral("UPDATE TestDept SET Name = '销售部 ' WHERE Id = 'D02'"));
    {
        TFrmFindTestDept find;
        dialogs.onDialog([&](QDialog* d) {
            auto* f = static_cast<TFrmFindTestDept*>(d);
            f->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(f));
            f->Edit1->setFocus();
            QTest::keyClick(f->Edit1, Qt::Key_Down);
            EXPECT_EQ(QApplication::focusWidget(), f->DBGrid1);
            QTest::keyClick(f->DBGrid1, Qt::Key_Down);
            QTest::keyClick(f->DBGrid1, Qt::Key_Return);
            return d->result();
        });
        EXPECT_EQ(ui::ExecModal(&find), int(QDialog::Accepted));
        EXPECT_EQ(find.SelectedId, QStringLiteral("D02"));
        EXPECT_EQ(find.SelectedName, QStringLiteral("销售部 "));
    }
    dm().execute(QStringLiteral("UPDATE TestDept SET Name = '销售部' WHERE Id = 'D02'"));
    // the title click sorts; "确定" picks the current row
    {
        TFrmFindTestDept find;
        dialogs.onDialog([&](QDialog* d) {
            auto* f = static_cast<TFrmFindTestDept*>(d);
            f->DBGrid1TitleClick(QStringLiteral("Name"));  // 仓储部 采购部 销售部 in the collation
            f->ADOQuery1->first();
            const QString first = f->ADOQuery1->fieldByName(QStringLiteral("Id")).asString();
            f->BtConfirm->click();
            EXPECT_EQ(f->SelectedId, first);
            return d->result();
        });
        EXPECT_EQ(ui::ExecModal(&find), int(QDialog::Accepted));
    }
    // an empty list cannot be confirmed; the close box returns nothing
    {
        TFrmFindTestDept find;
        find.sql = QStringLiteral("select Id, Name from TestDept where Id = 'none'");
        dialogs.onDialog([&](QDialog* d) {
            auto* f = static_cast<TFrmFindTestDept*>(d);
            f->BtConfirm->click();
            EXPECT_TRUE(f->isVisible());
            f->close();
            return d->result();
        });
        EXPECT_EQ(ui::ExecModal(&find), int(QDialog::Rejected));
        EXPECT_EQ(find.SelectedId, QString());
    }
}

TEST_P(DialogBasesTest, LookupLayoutButtonRebuildsTheGridAndOneColumnGivesNoName) {
    departmentLayout();
    ScriptedDialogs dialogs;
    TFrmFindTestDept find;
    dialogs.onDialog([&](QDialog* d) {
        auto* f = static_cast<TFrmFindTestDept*>(d);
        // the layout dialog: the name column dropped
        dialogs.onDialog([&](QDialog* inner) {
            auto* dlg = qobject_cast<TFrmSetInterfaceT*>(inner);
            EXPECT_NE(dlg, nullptr);
            db::SqlQuery* q = dlg->ADOQuerySet();
            q->locate(QStringLiteral("ColumnsCode"), QStringLiteral("Name"));
            q->edit();
            q->fieldByName(QStringLiteral("IsVisible")).setAsBoolean(false);
            q->post();
            dlg->BitBtn1->click();
            return inner->result();
        });
        f->Sbtinterface->click();
        EXPECT_EQ(gridCaptions(f->DBGrid1), QStringList{"Id=部门编号/80"});
        f->BtConfirm->click();
        return d->result();
    });
    EXPECT_EQ(ui::ExecModal(&find), int(QDialog::Accepted));
    EXPECT_EQ(find.SelectedId, QStringLiteral("D01"));
    EXPECT_EQ(find.SelectedName, QString()) << "a single-column list returns no name";
}

// ---------------------------------------------------------------- edit base

TEST_P(DialogBasesTest, EditDialogRefusesInvalidDataAndSavesValidData) {
    ScriptedDialogs dialogs;
    Rt().CurrImeName = QStringLiteral("五笔");
    TFrmTestDeptEdit dlg;
    dlg.EditMode = 1;
    dialogs.onDialog([&](QDialog* d) {
        auto* e = static_cast<TFrmTestDeptEdit*>(d);
        // The edits take the input method chosen in the main menu.
        const QList<QLineEdit*> edits = e->findChildren<QLineEdit*>();
        EXPECT_FALSE(edits.isEmpty());
        for (QLineEdit* edit : edits)
            EXPECT_EQ(edit->property("imeName").toString(), QStringLiteral("五笔"))
                << edit->objectName().toStdString();
        db::DataSet* ds = e->EditDataSet();
        EXPECT_EQ(ds->state(), db::DataSetState::Insert);
        ds->fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("财务部"));
        e->BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("部门编号不能为空!"));
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(ds->state(), db::DataSetState::Insert) << "the new row stays pending";
        ds->fieldByName(QStringLiteral("Id")).setAsString(QStringLiteral("D04"));
        // "保存增加": saved, and a new empty row follows
        e->BtSaveAdd->click();
        EXPECT_EQ(ds->state(), db::DataSetState::Insert);
        EXPECT_EQ(ds->fieldByName(QStringLiteral("Id")).asString(), QString());
        EXPECT_EQ(e->EditMode, 1);
        ds->fieldByName(QStringLiteral("Id")).setAsString(QStringLiteral("D05"));
        ds->fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("行政部"));
        e->BtSaveExit->click();
        return d->result();
    });
    EXPECT_EQ(ui::ExecModal(&dlg), int(QDialog::Accepted));
    EXPECT_EQ(dm().scalar(QStringLiteral("select Name from TestDept where Id = 'D04'")).toString(),
              QStringLiteral("财务部"));
    EXPECT_EQ(
        dm().scalar(QStringLiteral("select Remark from TestDept where Id = 'D05'")).toString(),
        QStringLiteral("posted"));

    // modify mode with the navigator: each move saves first, the next row is edited
    TFrmTestDeptEdit nav;
    nav.EditMode = 2;
    dialogs.onDialog([&](QDialog* d) {
        auto* e = static_cast<TFrmTestDeptEdit*>(d);
        db::DataSet* ds = e->EditDataSet();
        EXPECT_EQ(ds->state(), db::DataSetState::Edit);
        ds->fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("采购一部"));
        e->NavNext->click();
        EXPECT_EQ(ds->fieldByName(QStringLiteral("Id")).asString(), QStringLiteral("D02"));
        EXPECT_EQ(ds->state(), db::DataSetState::Edit);
        // a refused validation keeps the dialog on its row
        ds->fieldByName(QStringLiteral("Id")).setAsString(QString());
        e->NavNext->click();
        EXPECT_EQ(ds->state(), db::DataSetState::Edit);
        EXPECT_EQ(ds->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("销售部"));
        e->BtCancelExit->click();
        return d->result();
    });
    EXPECT_EQ(ui::ExecModal(&nav), int(QDialog::Rejected));
    EXPECT_EQ(dm().scalar(QStringLiteral("select Name from TestDept where Id = 'D01'")).toString(),
              QStringLiteral("采购一部"));
    EXPECT_EQ(dm().scalar(QStringLiteral("select Name from TestDept where Id = 'D02'")).toString(),
              QStringLiteral("销售部"));
}

TEST_P(DialogBasesTest, FailedSaveLeavesTheDialogInEditStateWithTheUsersValues) {
    ScriptedDialogs dialogs;
    // add: the row written before the failure is rolled back with it
    TFrmTestDeptEdit add;
    add.EditMode = 1;
    add.failAfterPost = true;
    dialogs.onDialog([&](QDialog* d) {
        auto* e = static_cast<TFrmTestDeptEdit*>(d);
        db::DataSet* ds = e->EditDataSet();
        ds->fieldByName(QStringLiteral("Id")).setAsString(QStringLiteral("D09"));
        ds->fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("质检部"));
        e->BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("存盘失败！\n数据库操作失败。"));
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(ds->state(), db::DataSetState::Insert);
        EXPECT_EQ(ds->fieldByName(QStringLiteral("Id")).asString(), QStringLiteral("D09"));
        EXPECT_EQ(ds->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("质检部"));
        EXPECT_EQ(
            dm().scalar(QStringLiteral("select count(*) from TestDept where Id = 'D09'")).toInt(),
            0);
        // the cause mended, the same values save
        e->failAfterPost = false;
        e->BtSaveExit->click();
        return d->result();
    });
    EXPECT_EQ(ui::ExecModal(&add), int(QDialog::Accepted));
    EXPECT_EQ(dm().scalar(QStringLiteral("select Name from TestDept where Id = 'D09'")).toString(),
              QStringLiteral("质检部"));

    // modify, with the code changed: the database keeps the old row until the save succeeds
    TFrmTestDeptEdit mod;
    mod.EditMode = 2;
    mod.failAfterPost = true;
    dialogs.onDialog([&](QDialog* d) {
        auto* e = static_cast<TFrmTestDeptEdit*>(d);
        db::DataSet* ds = e->EditDataSet();
        ds->fieldByName(QStringLiteral("Id")).setAsString(QStringLiteral("D11"));
        ds->fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("采购中心"));
        e->BtSaveExit->click();
        EXPECT_EQ(ds->state(), db::DataSetState::Edit);
        EXPECT_EQ(ds->fieldByName(QStringLiteral("Id")).asString(), QStringLiteral("D11"));
        EXPECT_EQ(ds->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("采购中心"));
        EXPECT_EQ(
            dm().scalar(QStringLiteral("select Name from TestDept where Id = 'D01'")).toString(),
            QStringLiteral("采购部"));
        e->failAfterPost = false;
        e->BtSaveExit->click();
        return d->result();
    });
    EXPECT_EQ(ui::ExecModal(&mod), int(QDialog::Accepted));
    EXPECT_EQ(dm().scalar(QStringLiteral("select count(*) from TestDept where Id = 'D01'")).toInt(),
              0);
    EXPECT_EQ(dm().scalar(QStringLiteral("select Name from TestDept where Id = 'D11'")).toString(),
              QStringLiteral("采购中心"));

    // a post refused by the database (a duplicate code) keeps the insert as well
    TFrmTestDeptEdit dup;
    dup.EditMode = 1;
    dialogs.onDialog([&](QDialog* d) {
        auto* e = static_cast<TFrmTestDeptEdit*>(d);
        db::DataSet* ds = e->EditDataSet();
        ds->fieldByName(QStringLiteral("Id")).setAsString(QStringLiteral("D02"));
        ds->fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("重复"));
        e->BtSaveExit->click();
        // Why, in Chinese: the engine's own words stay in the log.
        EXPECT_EQ(
            dialogs.lastMessage(),
            QStringLiteral("存盘失败！\n数据重复:同样的编号或关键内容已经存在,不能重复保存。"));
        EXPECT_EQ(ds->state(), db::DataSetState::Insert);
        EXPECT_EQ(e->afterPosts, 0);
        QTest::keyClick(e, Qt::Key_Escape);  // Esc drops the row without saving
        return d->result();
    });
    EXPECT_EQ(ui::ExecModal(&dup), int(QDialog::Rejected));
    EXPECT_EQ(dm().scalar(QStringLiteral("select Name from TestDept where Id = 'D02'")).toString(),
              QStringLiteral("销售部"));
}

// A save held up by other users once its row was posted runs again from the
// row as the user left it: the row is written once, and a change another
// workstation stored meanwhile is refused by the stamp the row was read with,
// however often the user saves again.
TEST_P(DialogBasesTest, ASaveHeldUpRunsAgainFromTheRowAsTheUserLeftIt) {
    ScriptedDialogs dialogs;
    std::unique_ptr<db::Connection> other = openAnother();
    const auto stored = [&] {
        return QueryRows(dm(), QStringLiteral("select Id, Name, Remark from TestDept where Id in "
                                              "('D01', 'D04') order by Id"));
    };
    const struct {
        const char* what;
        quint8 mode;
        const char* typed;       // the name the user types
        const char* othersName;  // stored on D01 by another workstation between the attempts
        const char* refusal;
        QStringList rows;
    } cases[] = {
        {"a new row", 1, "财务部", nullptr, nullptr, {"D01|采购部|", "D04|财务部|posted"}},
        {"a stored row", 2, "财务部", nullptr, nullptr, {"D01|财务部|posted", "D04|财务部|posted"}},
        {"a stored row changed meanwhile",
         2,
         "人事部",
         "营销部",
         "此记录已被其他用户修改，请重新调出后再修改。",
         {"D01|营销部|posted", "D04|财务部|posted"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BetweenAttempts others([&] {
            if (c.othersName)
                other->execute(QStringLiteral("update TestDept set Name = ?, RowVer = RowVer + 1 "
                                              "where Id = 'D01'"),
                               {QString::fromUtf8(c.othersName)});
        });
        TFrmTestDeptEdit dlg;
        dlg.EditMode = c.mode;
        dlg.busyAfterPosts = 1;
        dialogs.clear();
        dialogs.onDialog([&](QDialog* d) {
            auto* e = static_cast<TFrmTestDeptEdit*>(d);
            db::DataSet* ds = e->EditDataSet();
            if (c.mode == 1)
                ds->fieldByName(QStringLiteral("Id")).setAsString(QStringLiteral("D04"));
            ds->fieldByName(QStringLiteral("Name")).setAsString(QString::fromUtf8(c.typed));
            e->BtSaveExit->click();
            if (c.refusal) {
                EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(c.refusal));
                EXPECT_EQ(ds->state(), db::DataSetState::Edit);
                EXPECT_EQ(ds->fieldByName(QStringLiteral("Name")).asString(),
                          QString::fromUtf8(c.typed));
                dialogs.clear();
                e->BtSaveExit->click();  // saved again: still the row as it was read
                EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(c.refusal));
                e->BtCancelExit->click();
            }
            return d->result();
        });
        EXPECT_EQ(ui::ExecModal(&dlg), int(c.refusal ? QDialog::Rejected : QDialog::Accepted));
        if (!c.refusal) {
            EXPECT_EQ(dialogs.messages(), QStringList{});
            EXPECT_EQ(dlg.afterPosts, 2);  // the first attempt was rolled back
        }
        EXPECT_EQ(stored(), c.rows);
    }
}

}  // namespace

ERP_ON_BOTH_ENGINES(DialogBasesTest);

}  // namespace erp::test
