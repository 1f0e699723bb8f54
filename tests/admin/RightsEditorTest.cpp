// The rights editor: a click toggles "√" and "ㄨ" and never "⊙", deny all
// while a subgroup is shown denies every right of every module, the save
// replaces the user's rights (a failing save keeps them and the dialog), and
// "退出" or Esc after clicks changes nothing; the refused right then meets the
// user. Space toggles a cell as a click does; Enter saves.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "admin/UserAdmin.h"
#include "admin/core/UserRights.h"
#include "admin/uRightSetEdit.h"
#include "platform/db/Field.h"
#include "schema/Schema.h"
#include "tests/admin/AdminFixture.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/core/uZdMemTable.h"

namespace erp::admin_test {
namespace {

using namespace erp::admin;

class RightsEditorTest : public AdminTest {
  protected:
    void SetUp() override {
        AdminTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(
            AddUser(dm(), {QStringLiteral("050"), QStringLiteral("钱一"), QStringLiteral("操作员")},
                    QString()),
            QString());
    }
    QString mark(const QString& module, const QString& right) {
        return text(
            QStringLiteral("SELECT %1 FROM UserModule WHERE UseCode = '050' AND ModuleId = ?")
                .arg(right),
            {module});
    }
    // Clicks the cell of a module's right in the editor's grid.
    static void click(TFrmRightSetEdit& e, const QString& module, const QString& right) {
        ASSERT_TRUE(e.AdoqTemp->locate(QStringLiteral("ModuleId"), module)) << module.toStdString();
        e.DBGridCellClick(e.DBGrid->ColumnByFieldName(right));
    }
    static QTreeWidgetItem* node(TFrmRightSetEdit& e, const QString& text) {
        const QList<QTreeWidgetItem*> found =
            e.Tvtemp->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void openEditor(TFrmRightSetEdit& e, const QString& code = QStringLiteral("050")) {
        e.UserCode = code;
        e.UserName = QStringLiteral("钱一");
        e.UserDuty = QStringLiteral("操作员");
        e.show();
    }
};

TEST_P(RightsEditorTest, ClicksGroupsDenyAllAndSave) {
    ASSERT_EQ(mark(QStringLiteral("FrmBillIn"), QStringLiteral("RAdd")), QStringLiteral("√"));
    ASSERT_EQ(mark(QStringLiteral("FrmLog"), QStringLiteral("RAdd")), QStringLiteral("⊙"));
    TFrmRightSetEdit e;
    openEditor(e);
    EXPECT_EQ(e.windowTitle(), QStringLiteral("用户权限"));
    EXPECT_EQ(e.Lbcaption->text(), QStringLiteral("编号:050  名称:钱一  职务:操作员"));
    const int all = count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = '050'"));
    EXPECT_EQ(e.AdoqTemp->recordCount(), all);

    // The purchase documents' subgroup; a click toggles, twice back; "⊙" stays.
    e.Tvtemp->setCurrentItem(node(e, QStringLiteral("进货管理")));
    EXPECT_EQ(e.AdoqTemp->recordCount(),
              count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = '050' AND "
                                   "Sortmst = '进销存' AND Sortdlt = '进货管理'")));
    click(e, QStringLiteral("FrmBillIn"), QStringLiteral("RDelete"));
    click(e, QStringLiteral("FrmBillIn"), QStringLiteral("RAdd"));
    click(e, QStringLiteral("FrmBillIn"), QStringLiteral("RAdd"));
    e.Tvtemp->setCurrentItem(node(e, QStringLiteral("系统")));
    click(e, QStringLiteral("FrmLog"), QStringLiteral("RAdd"));
    click(e, QStringLiteral("FrmLog"), QStringLiteral("RRun"));
    // Back to all modules: the working copy kept the clicks of the other groups.
    e.Tvtemp->setCurrentItem(node(e, QStringLiteral("所有模块")));
    ASSERT_TRUE(e.AdoqTemp->locate(QStringLiteral("ModuleId"), QStringLiteral("FrmBillIn")));
    EXPECT_EQ(e.AdoqTemp->fieldByName(QStringLiteral("RDelete")).asString(), QStringLiteral("ㄨ"));
    EXPECT_EQ(e.AdoqTemp->fieldByName(QStringLiteral("RAdd")).asString(), QStringLiteral("√"));
    e.BtConfirm->click();
    EXPECT_EQ(e.result(), QDialog::Accepted);
    EXPECT_EQ(mark(QStringLiteral("FrmBillIn"), QStringLiteral("RDelete")), QStringLiteral("ㄨ"));
    EXPECT_EQ(mark(QStringLiteral("FrmBillIn"), QStringLiteral("RAdd")), QStringLiteral("√"));
    EXPECT_EQ(mark(QStringLiteral("FrmLog"), QStringLiteral("RAdd")), QStringLiteral("⊙"));
    EXPECT_EQ(mark(QStringLiteral("FrmLog"), QStringLiteral("RRun")), QStringLiteral("ㄨ"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = '050'")), all);

    // The user now meets the refusal.
    Rt().UseCode = QStringLiteral("050");
    EXPECT_FALSE(CheckRight(QStringLiteral("FrmBillIn"), QStringLiteral("RDelete"), true));
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("对不起,你没有删除权限!"));
    EXPECT_TRUE(CheckRight(QStringLiteral("FrmBillIn"), QStringLiteral("RAdd"), true));
    Rt().UseCode = QStringLiteral("Admin");

    // Deny all while one subgroup is shown: every right of every module.
    TFrmRightSetEdit d;
    openEditor(d);
    d.Tvtemp->setCurrentItem(node(d, QStringLiteral("销售管理")));
    d.BtClear->click();
    d.BtConfirm->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = '050' AND "
                                   "(RBrow = '√' OR RAdd = '√' OR REdit = '√' OR RDelete = '√' "
                                   "OR RPrint = '√' OR RRun = '√' OR RCheck = '√' OR "
                                   "RReCheck = '√' OR Rface = '√')")),
              0);
    EXPECT_EQ(mark(QStringLiteral("FrmLog"), QStringLiteral("RAdd")), QStringLiteral("⊙"));
    // Grant all: the same with "√"; "⊙" still never changes.
    TFrmRightSetEdit g;
    openEditor(g);
    g.BtAll->click();
    g.BtConfirm->click();
    EXPECT_EQ(mark(QStringLiteral("FrmBillIn"), QStringLiteral("RDelete")), QStringLiteral("√"));
    EXPECT_EQ(mark(QStringLiteral("FrmLog"), QStringLiteral("RAdd")), QStringLiteral("⊙"));
}

// By keyboard: Tab from the tree into the grid, the arrows to a cell, Space
// toggles it as a click does ("⊙" stays) and keeps the dialog; Enter, in the
// grid or in the tree, presses the default "保存(&S)".
TEST_P(RightsEditorTest, SpaceTogglesTheCurrentCellAndEnterSaves) {
    TFrmRightSetEdit e;
    openEditor(e);
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    ASSERT_EQ(e.focusWidget(), e.Tvtemp);
    QTest::keyClick(e.Tvtemp, Qt::Key_Tab);
    ASSERT_EQ(e.focusWidget(), e.DBGrid);
    const auto cellAt = [&e](const QString& module, const QString& right) {
        ASSERT_TRUE(e.AdoqTemp->locate(QStringLiteral("ModuleId"), module));
        // From the first column, by the arrows.
        e.DBGrid->SetSelectedIndex(0);
        for (int i = 0; i < e.DBGrid->ColumnByFieldName(right)->Index(); ++i)
            QTest::keyClick(e.DBGrid, Qt::Key_Right);
        ASSERT_EQ(e.DBGrid->GetSelectedField()->fieldName(), right);
    };
    const auto shown = [&e](const QString& right) {
        return e.AdoqTemp->fieldByName(right).asString();
    };
    const struct {
        const char* module;
        const char* right;
        Qt::Key key;
        const char* after;
    } presses[] = {
        {"FrmBillIn", "RDelete", Qt::Key_Space, "ㄨ"}, {"FrmBillIn", "RDelete", Qt::Key_Space, "√"},
        {"FrmBillIn", "RAdd", Qt::Key_Space, "ㄨ"},    {"FrmLog", "RAdd", Qt::Key_Space, "⊙"},
        {"FrmLog", "RRun", Qt::Key_Space, "ㄨ"},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(std::string(p.module) + " " + p.right + " " + std::to_string(p.key));
        cellAt(QString::fromLatin1(p.module), QString::fromLatin1(p.right));
        QTest::keyClick(e.DBGrid, p.key);
        EXPECT_EQ(shown(QString::fromLatin1(p.right)), QString::fromUtf8(p.after));
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.focusWidget(), e.DBGrid);
    }
    // The module name is no right: the keys leave it.
    cellAt(QStringLiteral("FrmBillIn"), QStringLiteral("ModuleName"));
    const QString name = shown(QStringLiteral("ModuleName"));
    QTest::keyClick(e.DBGrid, Qt::Key_Space);
    EXPECT_EQ(shown(QStringLiteral("ModuleName")), name);
    QTest::keyClick(e.DBGrid, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&e] { return !e.isVisible(); }));
    EXPECT_EQ(mark(QStringLiteral("FrmBillIn"), QStringLiteral("RDelete")), QStringLiteral("√"));
    EXPECT_EQ(mark(QStringLiteral("FrmBillIn"), QStringLiteral("RAdd")), QStringLiteral("ㄨ"));
    EXPECT_EQ(mark(QStringLiteral("FrmLog"), QStringLiteral("RAdd")), QStringLiteral("⊙"));
    EXPECT_EQ(mark(QStringLiteral("FrmLog"), QStringLiteral("RRun")), QStringLiteral("ㄨ"));

    // Enter (the keypad's too) in the tree saves as well.
    TFrmRightSetEdit tree;
    openEditor(tree);
    tree.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
    tree.BtClear->click();
    tree.Tvtemp->setFocus();
    QTest::keyClick(tree.Tvtemp, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(QTest::qWaitFor([&tree] { return !tree.isVisible(); }));
    EXPECT_EQ(mark(QStringLiteral("FrmBillIn"), QStringLiteral("RDelete")), QStringLiteral("ㄨ"));
}

TEST_P(RightsEditorTest, ExitDiscardsAndAFailedSaveKeepsTheRightsAndTheDialog) {
    const QStringList before =
        rows(QStringLiteral("SELECT ModuleId, RBrow, RAdd, RDelete FROM UserModule WHERE UseCode = "
                            "'050' ORDER BY ModuleId"));
    // "退出(&E)", and Esc in the tree, after a click. The dialog's border
    // keeps its size.
    for (bool esc : {false, true}) {
        TFrmRightSetEdit e;
        openEditor(e);
        EXPECT_EQ(e.minimumSize(), e.maximumSize());
        click(e, QStringLiteral("FrmBillOut"), QStringLiteral("RBrow"));
        if (esc)
            QTest::keyClick(e.Tvtemp, Qt::Key_Escape);
        else
            e.BtCancel->click();
        EXPECT_FALSE(e.isVisible());
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT ModuleId, RBrow, RAdd, RDelete FROM UserModule WHERE "
                                  "UseCode = '050' ORDER BY ModuleId")),
              before);

    // A row the table refuses (a module without its id).
    TFrmRightSetEdit e;
    openEditor(e);
    click(e, QStringLiteral("FrmBillOut"), QStringLiteral("RBrow"));
    ASSERT_TRUE(e.AdoqRightset->locate(QStringLiteral("ModuleId"), QStringLiteral("FrmBillOut")));
    e.AdoqRightset->edit();
    e.AdoqRightset->fieldByName(QStringLiteral("ModuleId")).setValue(QVariant());
    e.AdoqRightset->post();
    e.BtConfirm->click();
    EXPECT_TRUE(e.isVisible());
    ASSERT_FALSE(dialogs.shown().isEmpty());
    EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("错误"));
    EXPECT_EQ(rows(QStringLiteral("SELECT ModuleId, RBrow, RAdd, RDelete FROM UserModule WHERE "
                                  "UseCode = '050' ORDER BY ModuleId")),
              before);
}

// Walking the tree's nodes without subnodes finds every registered module
// exactly once, on a new account set and on an older one whose rows kept
// groups the tree does not have (its upgrade puts them right).
TEST_P(RightsEditorTest, EveryModuleStandsUnderOneNodeOfTheTree) {
    const QStringList registered =
        rows(QStringLiteral("SELECT ModuleCode FROM SystemModule ORDER BY ModuleCode"));
    ASSERT_FALSE(registered.isEmpty());
    const auto walk = [&] {
        TFrmRightSetEdit e;
        openEditor(e);
        QStringList found;
        for (QTreeWidgetItemIterator it(e.Tvtemp); *it; ++it) {
            if ((*it)->childCount() > 0) continue;
            e.Tvtemp->setCurrentItem(*it);
            for (e.AdoqTemp->first(); !e.AdoqTemp->eof(); e.AdoqTemp->next())
                found << e.AdoqTemp->fieldByName(QStringLiteral("ModuleId")).asString().trimmed();
        }
        found.sort();
        EXPECT_EQ(found, registered);
    };
    walk();
    dm().execute(QStringLiteral("UPDATE UserModule SET Sortmst = '旧分组', Sortdlt = NULL"));
    dm().execute(QStringLiteral("UPDATE SchemaInfo SET Version = 30"));
    ASSERT_TRUE(schema::Schema::accountSet().upgradeIfOlder(dm()));
    walk();
}

TEST_P(RightsEditorTest, AUserWithoutRowsMayDoEverything) {
    dm().execute(QStringLiteral("DELETE FROM UserModule WHERE UseCode = '050'"));
    TFrmRightSetEdit e;
    openEditor(e);
    EXPECT_EQ(e.AdoqTemp->recordCount(), 0);
    e.BtClear->click();
    e.BtConfirm->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = '050'")), 0);
    Rt().UseCode = QStringLiteral("050");
    EXPECT_TRUE(CheckRight(QStringLiteral("FrmBillIn"), QStringLiteral("RDelete"), true));
    EXPECT_EQ(ToggledMark(QStringLiteral("ㄨ ")), QStringLiteral("ㄨ "));  // only the exact marks
}

ERP_ON_BOTH_ENGINES(RightsEditorTest);

}  // namespace
}  // namespace erp::admin_test
