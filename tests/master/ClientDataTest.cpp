// The partner list: role filter, literal search, a rename that follows every
// role and the books, and the in-use refusal.

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <string>

#include "master/uClientData.h"
#include "platform/db/SqlQuery.h"
#include "tests/master/MasterFixture.h"
#include "tests/support/EscKeys.h"

using namespace erp::master;

namespace erp::test {
namespace {

class ClientDataTest : public MasterTest {};

TEST_P(ClientDataTest, RolesFilterRenameFollowsBothRolesAndUseBlocksDelete) {
    ScriptedDialogs dialogs;
    dm().execute(
        QStringLiteral("INSERT INTO GoodsIn (BillNo, Supplier, Operationer) "
                       "VALUES ('JH0001', 'C001', '001')"));
    dm().execute(
        QStringLiteral("INSERT INTO GsInOutDlt (GoodsId, StorageNo, Client) VALUES "
                       "('A0001', '01', 'C001')"));
    TFrmClientData list;
    list.show();
    QApplication::processEvents();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("4"));
    list.CbxType->setCurrentIndex(2);  // suppliers
    list.SbtFind->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("2"));
    list.CbxType->setCurrentIndex(0);
    list.EditFind->setText(QStringLiteral("_"));
    list.SbtFind->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("0")) << "an underscore matches itself only";
    list.EditFind->setText(QStringLiteral("五金"));
    list.SbtFind->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("1"));
    list.EditFind->setText(QStringLiteral("五金 "));
    list.SbtFind->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("0")) << "a blank typed is part of the text";
    list.EditFind->clear();
    list.SbtFind->click();

    // C001 is a customer only; a purchase receipt names it as supplier all the same.
    ASSERT_TRUE(list.LocateId(QStringLiteral("C001")));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->setText(QStringLiteral("K001"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtEdit->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsIn WHERE Supplier = 'K001'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt WHERE Client = 'K001'")), 1);
    ASSERT_TRUE(list.LocateId(QStringLiteral("K001")));
    list.BtDelete->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该单位还有业务数据,不能删除!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Client WHERE Id = 'K001'")), 1);
    list.closeForm();
}

// "查询" is the print's condition until the find text is typed over, which
// forgets it. The edit dialog works on the list's own rows: its navigator
// walks the partners the list shows.
TEST_P(ClientDataTest, TypingForgetsTheFindAndTheDialogWalksTheListedPartners) {
    ScriptedDialogs dialogs;
    TFrmClientData list;
    list.show();
    QApplication::processEvents();
    list.CbxType->setCurrentIndex(2);  // suppliers: the change runs the find
    ASSERT_EQ(list.Editreco->text(), QStringLiteral("2"));
    EXPECT_FALSE(list.PrintWhere.isEmpty());
    list.EditFind->setFocus();
    QTest::keyClicks(list.EditFind, QStringLiteral("x"));
    EXPECT_TRUE(list.PrintWhere.isEmpty());
    EXPECT_TRUE(list.PrintParams.isEmpty());
    list.EditFind->clear();
    list.SbtFind->click();
    ASSERT_EQ(list.Editreco->text(), QStringLiteral("2"));

    const auto code = [&](const char* where) {
        return dm()
            .scalar(QStringLiteral("SELECT MIN(Id) FROM Client") + QString::fromLatin1(where))
            .toString()
            .trimmed();
    };
    const QString firstSupplier = code(" WHERE IsSupplier = 1");
    ASSERT_NE(firstSupplier, code(""));
    list.ADOqData->last();
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmClientDataEdit*>(d);
        e.NavFirst->click();
        EXPECT_EQ(e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->text(), firstSupplier);
        e.findChild<QLineEdit*>(QStringLiteral("EditContact"))->setText(QStringLiteral("新联系人"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtEdit->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Client WHERE Id = ? AND Contact = ?"),
                    {firstSupplier, QStringLiteral("新联系人")}),
              1);
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("2"));
    list.closeForm();
}

// Esc closes the list from its grid and from the controls the find is typed
// and chosen in, also as a work window of the main window; the tree, the
// buttons and the check box keep the key.
TEST_P(ClientDataTest, ListClosesByEscFromItsGridAndFindControlsOnly) {
    ScriptedDialogs dialogs;
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    struct Case {
        const char* control;
        bool inMainWindow;
        bool closes;
    };
    for (const Case& c :
         {Case{"DBGrid1", false, true}, Case{"DBGrid1", true, true}, Case{"EditFind", true, true},
          Case{"CbxType", false, true}, Case{"Tvtemp", false, false}, Case{"BtAdd", true, false},
          Case{"ChkAdd", false, false}}) {
        SCOPED_TRACE(std::string(c.control) + (c.inMainWindow ? " in the main window" : ""));
        if (c.inMainWindow) {
            auto* list = new TFrmClientData;  // its frame deletes it when closed
            area->addSubWindow(list);
            EXPECT_EQ(EscClosesFrom(*list, c.control), c.closes);
        } else {
            TFrmClientData list;
            EXPECT_EQ(EscClosesFrom(list, c.control), c.closes);
        }
    }
}

ERP_ON_BOTH_ENGINES(ClientDataTest);

}  // namespace
}  // namespace erp::test
