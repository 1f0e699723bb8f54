// The category trees: two digits a level under the root "00", the picker's
// result, the full level and the depth limit, deleting with sub-categories.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "master/uSortData.h"
#include "platform/ui/Dialogs.h"
#include "tests/master/MasterFixture.h"
#include "tests/support/EscKeys.h"

using namespace erp::master;

namespace erp::test {
namespace {

// Drives the category tree form and its name dialog through their widgets, then checks the
// GoodsSort and Goods tables and the form's result fields. Dialogs open modally inside a click, so
// each test queues its handler or answer in ScriptedDialogs before the click that needs it.
// Categories are added through addBelow and looked up with codeOf, while rows that would take many
// clicks to build are inserted by SQL before the form is created. The tests share no rows with one
// another, but the steps within a test build on the codes left by earlier steps.
class SortDataTest : public MasterTest {
  protected:
    // Adds a category named `name` below the node of `parent` through the form.
    void addBelow(TFrmSortData& form, ScriptedDialogs& dialogs, const QString& parent,
                  const QString& name) {
        // The current node decides the parent, so it must be set before the add button is clicked;
        // nodeOf looks it up by code, not by name.
        form.Tvtemp->setCurrentItem(form.nodeOf(parent));
        dialogs.onDialog([name](QDialog* d) {
            // The cast is unchecked: the next dialog to open must be the name dialog.
            auto* e = static_cast<TFrmSortSetEdit*>(d);
            e->EditName->setText(name);
            e->BtOk->click();
            return d->result();
        });
        form.TbtAdd->click();
    }
    // Reads the code from the table rather than the tree, so it proves what was stored. The lookup
    // is by name alone, which is why every category a test looks up this way has its own name.
    QString codeOf(const QString& name) {
        return dm()
            .scalar(QStringLiteral("SELECT sKey FROM GoodsSort WHERE SortName = ?"), {name})
            .toString();
    }
};

TEST_P(SortDataTest, CodesGrowByTwoDigitsAndThePickerReturnsTheChoice) {
    ScriptedDialogs dialogs;
    TFrmGoodsSort form;
    form.show();
    QApplication::processEvents();
    // The root is there before any category has been added. ASSERT stops the test here because the
    // next line uses item 0.
    ASSERT_EQ(form.Tvtemp->topLevelItemCount(), 1);
    EXPECT_EQ(TFrmSortData::NodeCode(form.Tvtemp->topLevelItem(0)), QStringLiteral("00"));

    // With no node selected there is no parent to add under, so the form asks for one instead of
    // opening the name dialog.
    form.Tvtemp->setCurrentItem(nullptr);
    form.TbtAdd->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("请选择左边父类别名称!"));

    addBelow(form, dialogs, QStringLiteral("00"), QStringLiteral("电机"));
    addBelow(form, dialogs, QStringLiteral("00"), QStringLiteral("钢材"));
    addBelow(form, dialogs, QStringLiteral("00"), QStringLiteral("包装"));
    EXPECT_EQ(codeOf(QStringLiteral("电机")), QStringLiteral("0001"));
    EXPECT_EQ(codeOf(QStringLiteral("包装")), QStringLiteral("0003"));
    // Numbering starts again under each parent: the first child of 0002 is 0002 plus 01.
    addBelow(form, dialogs, QStringLiteral("0002"), QStringLiteral("板材"));
    EXPECT_EQ(codeOf(QStringLiteral("板材")), QStringLiteral("000201"));

    // A freed code is not reused.
    dm().execute(
        QStringLiteral("INSERT INTO Goods (Id, Name, SortCode, SortName) VALUES "
                       "('X1', 'x', '000201', '板材')"));
    // 0001 has neither goods nor children, so only the confirmation stands between the click and
    // the deletion. Codes 0002 and 0003 remain, and the next one added at this level gets 0004.
    form.Tvtemp->setCurrentItem(form.nodeOf(QStringLiteral("0001")));
    dialogs.answer(true);
    form.TbtDelete->click();
    // The question offers OK and Cancel, Cancel the default.
    EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("提示！"));
    EXPECT_EQ(dialogs.shown().last().buttons,
              (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    // The index counts from zero in the button list above, so 1 is the second button.
    EXPECT_EQ(dialogs.shown().last().defaultButton, 1);
    addBelow(form, dialogs, QStringLiteral("00"), QStringLiteral("配件"));
    EXPECT_EQ(codeOf(QStringLiteral("配件")), QStringLiteral("0004"));
    // The name is stored as typed, blanks included.
    addBelow(form, dialogs, QStringLiteral("00"), QStringLiteral(" 辅料 "));
    EXPECT_EQ(codeOf(QStringLiteral(" 辅料 ")), QStringLiteral("0005"));

    // In use below: 0002 keeps its sub-category with goods.
    form.Tvtemp->setCurrentItem(form.nodeOf(QStringLiteral("0002")));
    form.TbtDelete->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该类别还有商品数据,不能删除!"));
    // Five rows are left: 0002, 000201, 0003, 0004 and 0005. The refused deletion removed neither
    // the parent nor its child.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsSort")), 5);

    // Renaming follows the goods directly in the category.
    form.Tvtemp->setCurrentItem(form.nodeOf(QStringLiteral("000201")));
    dialogs.onDialog([](QDialog* d) {
        auto* e = static_cast<TFrmSortSetEdit*>(d);
        EXPECT_EQ(e->EditName->text(), QStringLiteral("板材"));
        e->EditName->setText(QStringLiteral("冷轧板"));
        e->BtOk->click();
        return d->result();
    });
    form.TbtEdit->click();
    // Goods holds its own copy of the category name, so a rename has to update both tables.
    EXPECT_EQ(dm().scalar(QStringLiteral("SELECT SortName FROM Goods WHERE Id = 'X1'")).toString(),
              QStringLiteral("冷轧板"));
    form.close();

    // Picking: the chosen node's code and name; the root gives "00" and "全部".
    TFrmGoodsSort picker;
    // PickMode is set before the form is shown modally.
    picker.PickMode = 1;
    dialogs.onDialog([](QDialog* d) {
        auto* p = static_cast<TFrmGoodsSort*>(d);
        p->Tvtemp->setCurrentItem(p->nodeOf(QStringLiteral("000201")));
        p->TbtOk->click();
        return d->result();
    });
    EXPECT_EQ(ui::ExecModal(&picker), int(QDialog::Accepted));
    EXPECT_EQ(picker.SelectedCode, QStringLiteral("000201"));
    EXPECT_EQ(picker.SelectedName, QStringLiteral("冷轧板"));
    TFrmGoodsSort root;
    root.PickMode = 1;
    dialogs.onDialog([](QDialog* d) {
        auto* p = static_cast<TFrmGoodsSort*>(d);
        p->Tvtemp->setCurrentItem(p->Tvtemp->topLevelItem(0));
        p->TbtOk->click();
        return d->result();
    });
    ui::ExecModal(&root);
    EXPECT_EQ(root.SelectedCode, QStringLiteral("00"));
    EXPECT_EQ(root.SelectedName, QStringLiteral("全部"));
    // By keyboard: the tree has the focus, Home reaches "全部", Enter chooses it.
    TFrmGoodsSort keys;
    keys.PickMode = 1;
    dialogs.onDialog([](QDialog* d) {
        auto* p = static_cast<TFrmGoodsSort*>(d);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        EXPECT_EQ(d->focusWidget(), p->Tvtemp);
        // The keys go to the tree itself, and Enter has to accept the dialog without a click on
        // the OK button.
        QTest::keyClick(p->Tvtemp, Qt::Key_Home);
        QTest::keyClick(p->Tvtemp, Qt::Key_Return);
        return d->result();
    });
    EXPECT_EQ(ui::ExecModal(&keys), int(QDialog::Accepted));
    EXPECT_EQ(keys.SelectedCode, QStringLiteral("00"));
    TFrmGoodsSort none;
    none.PickMode = 1;
    dialogs.onDialog([](QDialog* d) {
        static_cast<TFrmGoodsSort*>(d)->TbtExit->click();
        return d->result();
    });
    EXPECT_EQ(ui::ExecModal(&none), int(QDialog::Rejected));
    // Leaving without a choice keeps both fields empty, so a caller can tell it from choosing the
    // root, which gives "00".
    EXPECT_TRUE(none.SelectedCode.isEmpty());
    EXPECT_TRUE(none.SelectedName.isEmpty());
}

TEST_P(SortDataTest, FullLevelAndDepthLimitRefuse) {
    ScriptedDialogs dialogs;
    // 99 is the highest two-digit number, so this one row fills the level under the root although
    // 02 to 98 are free: the next code follows the highest one in use, not the first gap.
    dm().execute(
        QStringLiteral("INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES "
                       "('0099', 'last', '00')"));
    QString code = QStringLiteral("0001");
    dm().execute(QStringLiteral(
        "INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES ('0001', 'L1', '00')"));
    // Each pass appends 01 to the parent's code: 0001, 000101, 00010101 and so on. Five passes add
    // ten digits to the first four, giving 14.
    for (int level = 2; level <= 6; ++level) {
        const QString child = code + QStringLiteral("01");
        dm().execute(
            QStringLiteral("INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES (?, ?, ?)"),
            {child, QStringLiteral("L%1").arg(level), code});
        code = child;
    }
    ASSERT_EQ(code.size(), 14);
    // A malformed row (unknown parent) still finds a place.
    dm().execute(QStringLiteral(
        "INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES ('7701', 'odd', '77')"));
    TFrmGoodsSort form;
    form.show();
    QApplication::processEvents();
    addBelow(form, dialogs, QStringLiteral("00"), QStringLiteral("满"));
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该分类已用完,请重建分类!"));
    // The deepest code has seven pairs of digits, counting the root's; a child would need an
    // eighth, which is refused.
    addBelow(form, dialogs, code, QStringLiteral("深"));
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("分类不支持8层以上,请重新建类!"));
    // The eight rows are 0099, the six in the chain from 0001 down, and 7701; neither refused add
    // left a row behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsSort")), 8);
    // Deleting a category takes its sub-categories along.
    form.Tvtemp->setCurrentItem(form.nodeOf(QStringLiteral("000101")));
    dialogs.answer(true);
    form.TbtDelete->click();
    // The pattern also matches 0001 itself, the parent of the deleted node, and that is the one
    // row left. The five rows from 000101 down are gone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsSort WHERE sKey LIKE '0001%'")), 1);
    EXPECT_EQ(form.nodeOf(QStringLiteral("00010101")), nullptr);
    form.close();
}

// The category form closes by Esc on its tree only; the name dialog from its
// edit, not from its buttons.
TEST_P(SortDataTest, EscClosesTheTreeFromTheTreeAndTheNameDialogFromItsEdit) {
    ScriptedDialogs dialogs;
    // One row of the table: which form to build, the name of the control that receives Esc, and
    // whether the form should then close.
    struct Case {
        bool nameDialog;
        const char* control;
        bool closes;
    };
    for (const Case& c :
         {Case{false, "Tvtemp", true}, Case{false, "DBGrid1", false}, Case{false, "TbtAdd", false},
          Case{true, "EditName", true}, Case{true, "BtOk", false}}) {
        SCOPED_TRACE(c.control);
        // Every case gets a new form, since a case that closes its form would leave nothing for
        // the next one to test.
        std::unique_ptr<TFrmBaseD> form;
        if (c.nameDialog)
            form = std::make_unique<TFrmSortSetEdit>();
        else
            form = std::make_unique<TFrmGoodsSort>();
        EXPECT_EQ(EscClosesFrom(*form, c.control), c.closes);
    }
}

// TEST_P only defines the test bodies; they need this instantiation to run. SQL written in the
// tests therefore has to work on both engines.
ERP_ON_BOTH_ENGINES(SortDataTest);

}  // namespace
}  // namespace erp::test
