// The master-data list base and the small master lists (warehouses,
// departments, staff) with their edit dialogs, on the sample account set.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "frame/Abort.h"
#include "frame/uFindCode.h"
#include "master/core/MasterCodes.h"
#include "master/uAccountData.h"
#include "master/uClientData.h"
#include "master/uFareData.h"
#include "master/uGoodsData.h"
#include "master/uGsPriceData.h"
#include "master/uMasterLists.h"
#include "master/uMbData.h"
#include "master/uSupplierData.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"
#include "platform/office/DesktopOpen.h"
#include "platform/office/SheetReader.h"
#include "platform/ui/Dialogs.h"
#include "tests/master/MasterFixture.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/uZdDBGridTools.h"

using namespace erp::master;

namespace erp::test {
namespace {

// Searches all descendants of the dialog by object name. ASSERT_NE leaves this helper alone, so a
// wrong name records a fatal failure with that name and the calling test runs on with the edit
// unset.
void setText(TFrmMasterEdit& e, const char* name, const QString& text) {
    auto* edit = e.findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
}

// Adds no members. It gives the tests below a suite name of their own, which TEST_P and the macro
// on the last lines must share.
class MasterListTest : public MasterTest {};

// Every list's edit dialog asks the list's rights on every road that adds or
// changes a row: opened by "修改" without the add right, "保存增加(&A)" saves
// nothing and adds nothing; opened by "新增" without the modify right, a
// stored row the navigator moved to is not changed.
TEST_P(MasterListTest, EditDialogsAskTheListsAddAndModifyRights) {
    ScriptedDialogs dialogs;
    // These rows make sure that the lists in question have a row to open. Without one the
    // ASSERT_GT in the loop stops the test, and "修改" on an empty list may start a new row (mode 1,
    // as the staff list does further down) instead of mode 2.
    dm().execute(QStringLiteral("INSERT INTO Supplier (Id, Name) VALUES ('S01', 'x')"));
    dm().execute(QStringLiteral("INSERT INTO MoneySort (Id, ExRate) VALUES ('USD', 7)"));
    dm().execute(QStringLiteral("INSERT INTO Mbgrade (Id) VALUES ('G1')"));
    dm().execute(QStringLiteral("INSERT INTO Mbdata (Id, Name) VALUES ('M1', 'x')"));
    dm().execute(QStringLiteral("INSERT INTO MbPresent (Id, Present) VALUES ('M1', 'x')"));
    dm().execute(
        QStringLiteral("INSERT INTO SupplierPrice (GoodsId, Supplier, Price) VALUES "
                       "('B0001', 'S001', 9)"));
    dm().execute(
        QStringLiteral("INSERT INTO ClientPrice (GoodsId, Client, Price) VALUES "
                       "('B0001', 'C001', 9)"));
    // Factories rather than windows: each list is built when its turn in the loop comes and is
    // destroyed before the next one, so no two of them are open together.
    const std::function<std::unique_ptr<TMDIBaseData>()> lists[] = {
        [] { return std::make_unique<TFrmGoodsData>(); },
        [] { return std::make_unique<TFrmSupplierData>(); },
        [] { return std::make_unique<TFrmClientData>(); },
        [] { return std::make_unique<TFrmStorageData>(); },
        [] { return std::make_unique<TFrmDepartmentData>(); },
        [] { return std::make_unique<TFrmOperationerData>(); },
        [] { return std::make_unique<TFrmPayModeData>(); },
        [] { return std::make_unique<TFrmAccountData>(); },
        [] { return std::make_unique<TFrmFareData>(); },
        [] { return std::make_unique<TFrmBriefSetData>(); },
        [] { return std::make_unique<TFrmOtherTypeData>(); },
        [] { return std::make_unique<TFrmMbGradeData>(); },
        [] { return std::make_unique<TFrmMbData>(); },
        [] { return std::make_unique<TFrmMbPresent>(); },
        [] { return std::make_unique<TFrmSupplierGsPriceData>(); },
        [] { return std::make_unique<TFrmClientGsPriceData>(); },
    };
    for (const auto& make : lists) {
        std::unique_ptr<TMDIBaseData> list = make();
        list->show();
        QApplication::processEvents();
        SCOPED_TRACE(list->windowTitle().toStdString());
        // The table name comes from the list itself, so the row count follows whatever table that
        // list says it edits.
        const QString rowsSql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(list->TableCode);
        const int before = count(rowsSql);
        ASSERT_GT(before, 0);
        // The right is withdrawn after the list has opened, so the refusal below shows that a list
        // already open does not go on with the rights it started with.
        deny(list->ModuleCode, QStringLiteral("RAdd"));
        dialogs.clear();
        // The expectations sit inside the handler and would pass unnoticed if no dialog came up.
        // This flag, checked after the click, catches that.
        bool opened = false;
        // The handler has to be registered before BtEdit is clicked: the click runs the dialog to
        // its end, and the handler plays the user meanwhile. What it returns is the dialog's
        // result.
        dialogs.onDialog([&](QDialog* d) {
            // The static_cast checks nothing. It relies on the next dialog being the edit dialog
            // that BtEdit opens, so another dialog coming first would make this invalid.
            auto* e = static_cast<TFrmBaseDataEdit*>(d);
            opened = true;
            EXPECT_EQ(e->EditMode, 2);
            e->BtSaveAdd->click();
            EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("对不起,你没有新增权限!"));
            // A refusal must leave the dialog up and still in modify mode, so the user can go on
            // with the row. Mode 2 is modifying a stored row and mode 1 is entering a new one.
            EXPECT_TRUE(e->isVisible());
            EXPECT_EQ(e->EditMode, 2);
            e->BtCancelExit->click();
            return e->result();
        });
        list->BtEdit->click();
        EXPECT_TRUE(opened);
        EXPECT_EQ(count(rowsSql), before);
        list->closeForm();
    }

    // Added by "新增" without the modify right: the new row is saved, the
    // stored row moved to and changed is refused.
    deny(QStringLiteral("frmStorageData"), QStringLiteral("REdit"));
    TFrmStorageData storages;
    storages.show();
    QApplication::processEvents();
    dialogs.clear();
    // Traced: 09 is typed as a new row, NavFirst saves it without a message and goes to 01, and
    // NavNext leaves the untouched 01 for the next row. The changed name there is refused on
    // saving, and BtCancelExit drops it, so 09 is the sole difference in the table afterwards.
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        setText(e, "EditCode", QStringLiteral("09"));
        setText(e, "EditName", QStringLiteral("新仓"));
        e.NavFirst->click();
        EXPECT_EQ(dialogs.messages(), QStringList{});
        EXPECT_EQ(e.EditDataSet()->fieldByName(QStringLiteral("Id")).asString().trimmed(),
                  QStringLiteral("01"));
        e.NavNext->click();  // unchanged: moves on
        setText(e, "EditName", QStringLiteral("改过的"));
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("对不起,你没有修改权限!"));
        e.BtCancelExit->click();
        return e.result();
    });
    storages.BtAdd->click();
    // Each row is compared as its fields joined by "|". Reading the whole table proves both halves
    // at once: 09 is stored, and the three sample warehouses keep their names.
    EXPECT_EQ(QueryRows(dm(), QStringLiteral("SELECT Id, Name FROM Storage ORDER BY Id")),
              (QStringList{QStringLiteral("01|成品仓"), QStringLiteral("02|原料仓"),
                           QStringLiteral("03|门市仓"), QStringLiteral("09|新仓")}));
    storages.closeForm();
}

TEST_P(MasterListTest, ListOpensUnderItsRightLogsAndCounts) {
    ScriptedDialogs dialogs;
    {
        // The inner block destroys this list before the staff list opens, so the log rows come in
        // a fixed order: warehouse in, warehouse out, staff in, staff out.
        TFrmStorageData list;
        list.show();
        QApplication::processEvents();
        EXPECT_EQ(list.windowTitle(), QStringLiteral("仓库资料"));
        EXPECT_EQ(Rt().ModuleName, QStringLiteral("仓库资料"));
        EXPECT_EQ(list.TableCode, QStringLiteral("Storage"));
        EXPECT_EQ(list.Editreco->text(), QStringLiteral("3"));
        EXPECT_EQ(list.DBGrid1->Columns()->Count(), 4);
        EXPECT_TRUE(list.closeForm());
    }
    TFrmOperationerData staff;
    staff.show();
    QApplication::processEvents();
    staff.closeForm();
    // The currency, account and summary-phrase lists set themselves up: their own
    // caption, no entry row, and an exit row that names no module.
    {
        TFrmPayModeData money;
        TFrmAccountData accounts;
        TFrmBriefSetData phrases;
        // The three lists are shown and closed one at a time, so each contributes its exit row in
        // turn. The captions are read after closing, which works because the objects live to the
        // end of the block.
        for (TMDIBaseData* list :
             {static_cast<TMDIBaseData*>(&money), static_cast<TMDIBaseData*>(&accounts),
              static_cast<TMDIBaseData*>(&phrases)}) {
            list->show();
            QApplication::processEvents();
            list->closeForm();
        }
        EXPECT_EQ(money.windowTitle(), QStringLiteral("币种汇率"));
        EXPECT_EQ(accounts.windowTitle(), QStringLiteral("现金银行设置"));
        EXPECT_EQ(phrases.windowTitle(), QStringLiteral("摘要设置"));
        ASSERT_EQ(phrases.DBGrid1->Columns()->Count(), 1);
        EXPECT_EQ(phrases.DBGrid1->Columns()->GetColumn(0)->Title()->GetCaption(),
                  QStringLiteral("摘要名称"));
        EXPECT_EQ(phrases.DBGrid1->Columns()->GetColumn(0)->GetWidth(), 353);
    }
    // LogId gives the order of writing. Each row is run together as module, type and user, so an
    // exit row without a module, whether NULL or empty, reads as "退出系统管理员". Seven rows are
    // expected: two for the warehouses, two for the staff, one for each of the other three.
    QSqlQuery q =
        dm().select(QStringLiteral("SELECT ModuleCode, Type, UseCode FROM SystemLog "
                                   "ORDER BY LogId"));
    QStringList rows;
    while (q.next()) rows << q.value(0).toString() + q.value(1).toString() + q.value(2).toString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("仓库资料进入系统管理员"),
                                 QStringLiteral("仓库资料退出系统管理员"),
                                 QStringLiteral("员工资料进入系统管理员"),
                                 QStringLiteral("员工资料退出系统管理员"),
                                 QStringLiteral("退出系统管理员"), QStringLiteral("退出系统管理员"),
                                 QStringLiteral("退出系统管理员")}));

    // Refused rights end the action before any dialog.
    deny(QStringLiteral("frmStorageData"), QStringLiteral("RAdd"));
    TFrmStorageData list;
    list.show();
    QApplication::processEvents();
    list.BtAdd->click();
    // The dialogs were not cleared since the test began, so a count of one says two things: the
    // refusal is a single message, and none of the lists opened above brought up a dialog.
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Storage")), 3);
    list.closeForm();

    // Esc in the grid closes the list, with its exit row.
    TFrmStorageData byKey;
    byKey.show();
    byKey.activateWindow();
    // Focus goes to the grid reliably once the window is active, so the test waits for activation
    // before setting it and stops here if it does not come.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&byKey));
    byKey.DBGrid1->setFocus();
    // Taken after byKey has opened and before the key press, so exits written by earlier steps do
    // not matter and the checks below count from this base.
    const int exits = count(QStringLiteral("SELECT COUNT(*) FROM SystemLog WHERE Type = '退出'"));
    QTest::keyClick(byKey.DBGrid1, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(byKey.isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SystemLog WHERE Type = '退出'")),
              exits + 1);

    // An exit row the database does not take is told in the error box, and
    // the list stays open with its rows; once the row is written it closes.
    TFrmStorageData kept;
    kept.show();
    QApplication::processEvents();
    dialogs.clear();
    // Renaming the table away makes writing the exit row fail. It has to be renamed back before
    // the second closeForm and before the count at the end, as both need it.
    dm().execute(QStringLiteral("ALTER TABLE SystemLog RENAME TO SystemLogAway"));
    EXPECT_FALSE(kept.closeForm());
    dm().execute(QStringLiteral("ALTER TABLE SystemLogAway RENAME TO SystemLog"));
    EXPECT_TRUE(kept.isVisible());
    EXPECT_TRUE(kept.ADOqData->active());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("错误"));
    EXPECT_TRUE(kept.closeForm());
    EXPECT_FALSE(kept.isVisible());
    // Two more than the base: one from the Esc close and one from the second closeForm of this
    // list. The failed attempt has left no row behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SystemLog WHERE Type = '退出'")),
              exits + 2);
}

TEST_P(MasterListTest, AddChangeWithRenameAndDeleteOfWarehouses) {
    ScriptedDialogs dialogs;
    // One document row holding warehouse 01 serves two later steps: the change of code must be
    // carried into it, and it must then block the deletion of that warehouse.
    dm().execute(
        QStringLiteral("INSERT INTO DetailGsIn (BillNo, GoodsId, StorageNo) "
                       "VALUES ('JH0001', 'A0001', '01')"));
    TFrmStorageData list;
    list.show();
    QApplication::processEvents();

    // Add with the next code proposed: the highest code is 03.
    list.ChkAdd->setChecked(true);
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        EXPECT_EQ(e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->text(),
                  QStringLiteral("04"));
        e.BtSaveExit->click();  // no name yet
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("仓库编码和名称必须填写！"));
        // This code has 11 characters, fewer than 15, but counts as 22 bytes at two for each
        // Chinese character. The refusal shows that the limit of 15 is measured in bytes.
        setText(e, "EditCode", QStringLiteral("仓库编码超过十五个字节"));
        setText(e, "EditName", QStringLiteral("备件仓"));
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("仓库编码不能超过15位！"));
        setText(e, "EditCode", QStringLiteral("02"));
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该仓库已有重码！请重新录入"));
        setText(e, "EditCode", QStringLiteral("04"));
        // "保存增加": saved, and the next new row proposes 05
        e.BtSaveAdd->click();
        EXPECT_EQ(e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->text(),
                  QStringLiteral("05"));
        // The proposed 05 was not touched, and cancelling drops it. The count of 05 below stays at
        // 0 while 04, saved by the click before, remains.
        e.BtCancelExit->click();
        return d->result();
    });
    list.BtAdd->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Storage WHERE Id = '04' AND Name = ?"),
                    {QStringLiteral("备件仓")}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Storage WHERE Id = '05'")), 0);
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("4"));

    // Change the code of 01, which a saved document holds: the document follows.
    ASSERT_TRUE(list.LocateId(QStringLiteral("01")));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        // OldCode keeps the code the row had when the dialog opened, here 01, whatever is typed
        // into the edit afterwards.
        EXPECT_EQ(e.OldCode, QStringLiteral("01"));
        setText(e, "EditCode", QStringLiteral("03"));  // another row's code
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该仓库已有重码！请重新录入"));
        // The message is all: the code stays as typed, for the user to mend.
        EXPECT_EQ(e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->text(),
                  QStringLiteral("03"));
        setText(e, "EditCode", QStringLiteral("11"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtEdit->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailGsIn WHERE StorageNo = '11'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Storage WHERE Id = '11'")), 1);
    // After the save the list stands on the renamed row, although its code is no longer the one it
    // was located by. The delete below relies on this and does not locate the row again.
    EXPECT_EQ(list.CurrentId(), QStringLiteral("11"));

    // Delete: refused while a document holds the code, done after the question otherwise.
    list.BtDelete->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该仓库还有数据,不能删除!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Storage WHERE Id = '11'")), 1);
    ASSERT_TRUE(list.LocateId(QStringLiteral("04")));  // 02, 03, 04, 11
    // Answers the question that the next click on BtDelete asks. It has to be queued before the
    // click, because the click does not return until the question is answered.
    dialogs.answer(false);
    list.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Storage WHERE Id = '04'")), 1);
    // The question "是否删除此记录？" titled "询问" offers OK and Cancel.
    EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("询问"));
    EXPECT_EQ(dialogs.shown().last().text, QStringLiteral("是否删除此记录？"));
    EXPECT_EQ(dialogs.shown().last().buttons,
              (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    dialogs.answer(true);
    list.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Storage WHERE Id = '04'")), 0);
    // The rows were 02, 03, 04 and 11 with 04 current. Once 04 is gone the current row moves
    // forward to 11 rather than back to 03.
    EXPECT_EQ(list.CurrentId(), QStringLiteral("11")) << "the next row is current";
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("3"));
    EXPECT_TRUE(dialogs.allAnswersUsed());
    // The connection goes as the server commits a delete: the user is told
    // that it cannot be said whether it was done, never that it failed, and
    // the list shows what is stored.
    ASSERT_TRUE(list.LocateId(QStringLiteral("03")));
    bool dropped = false;
    // The hook throws at the AfterCommit stage, when the deletion is already stored, so the caller
    // gets an error for work that was done. The flag lets it throw once, so later commits, if
    // there are any, go through.
    dm().setCommitHook([&](db::Connection::CommitStage at) {
        if (at != db::Connection::CommitStage::AfterCommit || dropped) return;
        dropped = true;
        throw db::DbError(db::DbError::Kind::CommitUnknown, QStringLiteral("reply lost"));
    });
    dialogs.answer(true);
    list.BtDelete->click();
    // The hook refers to a local variable of this test and must not outlive it. It is also removed
    // before the inserts below use the connection.
    dm().setCommitHook({});
    // The expected text is built from an error of the same kind with an empty detail, so this also
    // shows that the detail "reply lost" is not put before the user.
    EXPECT_EQ(dialogs.lastMessage(),
              db::DbError(db::DbError::Kind::CommitUnknown, QString()).userText());
    // The row is gone from the list as well, so the list was read anew in spite of the error. 02
    // and 11 remain, hence the count of 2.
    EXPECT_FALSE(list.LocateId(QStringLiteral("03")));
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("2"));

    // "9" is the highest code in text order: its next code 10 is proposed though another
    // warehouse holds it, and the save then refuses it.
    dm().execute(
        QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('9', '九号仓'), "
                       "('10', '十号仓')"));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        EXPECT_EQ(e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->text(),
                  QStringLiteral("10"));
        setText(e, "EditName", QStringLiteral("新仓"));
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该仓库已有重码！请重新录入"));
        e.BtCancelExit->click();
        return d->result();
    });
    list.BtAdd->click();
    // The rows are 02, 11, 9 and 10. The refused save added nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Storage")), 4);
    list.closeForm();
}

TEST_P(MasterListTest, StaffRenameReachesDocumentsAndDepartmentsInUseGo) {
    ScriptedDialogs dialogs;
    dm().execute(
        QStringLiteral("INSERT INTO GoodsOut (BillNo, Client, Operationer) "
                       "VALUES ('XS0001', 'C001', '001')"));
    TFrmOperationerData staff;
    staff.show();
    QApplication::processEvents();
    ASSERT_TRUE(staff.LocateId(QStringLiteral("001")));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        setText(e, "EditCode", QStringLiteral("101"));
        // The combo box is set by position and the table holds the text: index 1 is stored as "女",
        // as the query below reads back.
        e.findChild<QComboBox*>(QStringLiteral("EditSax"))->setCurrentIndex(1);
        e.BtSaveExit->click();
        return d->result();
    });
    staff.BtEdit->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsOut WHERE Operationer = '101'")), 1);
    EXPECT_EQ(
        dm().scalar(QStringLiteral("SELECT Sax FROM Operationer WHERE Id = '101'")).toString(),
        QStringLiteral("女"));
    // The list still stands on the renamed row, now 101, and the document followed the change of
    // code, so it blocks the deletion. No answer is queued, because the refusal comes before any
    // question.
    staff.BtDelete->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该员工还有业务数据,不能删除!"));
    // Named only in a purchase order and a receipt of money: deleted, the rows keep the code.
    dm().execute(
        QStringLiteral("INSERT INTO GoodsInOrder (BillNo, Supplier, Operationer) "
                       "VALUES ('JD0001', 'S001', '002')"));
    // The employee is named in a different column in each table, Operationer above and Clerk here.
    // Neither stops the deletion, unlike Operationer in GoodsOut, which blocked 101.
    dm().execute(
        QStringLiteral("INSERT INTO GoodsGet (FundBillNo, Client, Clerk) "
                       "VALUES ('SK0001', 'C001', '002')"));
    ASSERT_TRUE(staff.LocateId(QStringLiteral("002")));
    dialogs.answer(true);
    staff.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Operationer WHERE Id = '002'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsInOrder WHERE Operationer = '002'")),
              1);
    staff.closeForm();

    // A department is a name the rows carry: one that staff and documents name is deleted
    // too, and the rows keep the name.
    dm().execute(QStringLiteral("UPDATE GoodsOut SET Department = '销售部'"));
    // The list is opened after the update, so the department is already in use when it is deleted.
    // A department's Id is its name, so the same text serves for locating it and for the counts in
    // the other tables.
    TFrmDepartmentData dept;
    dept.show();
    QApplication::processEvents();
    ASSERT_TRUE(dept.LocateId(QStringLiteral("销售部")));
    dialogs.answer(true);
    dept.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Department WHERE Id = ?"),
                    {QStringLiteral("销售部")}),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsOut WHERE Department = ?"),
                    {QStringLiteral("销售部")}),
              1);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM Operationer WHERE Department = ?"),
                    {QStringLiteral("销售部")}),
              0);
    dept.closeForm();
}

TEST_P(MasterListTest, StaffFindPickDepartmentCopyAndEmptyListModify) {
    ScriptedDialogs dialogs;
    TFrmOperationerData staff;
    staff.show();
    QApplication::processEvents();
    staff.EditFind->setText(QStringLiteral("李 "));  // a blank typed is part of the text
    staff.SbtFind->click();
    EXPECT_EQ(staff.Editreco->text(), QStringLiteral("0"));
    staff.EditFind->setText(QStringLiteral("李"));
    staff.SbtFind->click();
    // The search for the surname alone finds one of the three staff, 李四, whereas the same text
    // with a trailing blank found none, so the typed text is not trimmed.
    EXPECT_EQ(staff.Editreco->text(), QStringLiteral("1"));
    EXPECT_FALSE(staff.PrintWhere.isEmpty());
    // Typing in the find edit forgets the condition the print would use.
    QTest::keyClicks(staff.EditFind, QStringLiteral("x"));
    EXPECT_TRUE(staff.PrintWhere.isEmpty());
    EXPECT_TRUE(staff.PrintParams.isEmpty());
    staff.EditFind->clear();
    // An empty find text lifts the condition and brings all three staff back.
    staff.SbtFind->click();
    EXPECT_EQ(staff.Editreco->text(), QStringLiteral("3"));

    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmOperationerDataEdit*>(d);
        // Moving focus between the edits is what sets off the check of the code, and focus changes
        // are dependable in an active window, so the dialog is activated first.
        QApplication::setActiveWindow(d);
        auto* code = e.findChild<QLineEdit*>(QStringLiteral("EditCode"));
        // Leaving a code another member of staff has.
        code->setText(QStringLiteral("002"));
        code->setFocus();
        // Lets the code edit really receive the focus first. Otherwise there might be no leaving
        // of it for the next line to cause.
        QApplication::processEvents();
        e.findChild<QLineEdit*>(QStringLiteral("EditName"))->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该员工已有重码！请重新录入"));
        // Leaving the edit with a code in use empties it, whereas a refused save in the warehouse
        // dialog leaves the typed code standing. The two roads give the same kind of message but
        // treat the text differently.
        EXPECT_TRUE(code->text().isEmpty());
        // The department through its lookup, given the typed text.
        dialogs.onDialog([](QDialog* l) {
            auto& lookup = *static_cast<TFrmFindCode*>(l);
            EXPECT_EQ(lookup.SelectedId, QStringLiteral("财"));
            lookup.SelectedId = QStringLiteral("财务部");
            return int(QDialog::Accepted);
        });
        setText(e, "EditDepartment", QStringLiteral("财"));
        e.SpeedButton1->click();
        EXPECT_EQ(e.findChild<QLineEdit*>(QStringLiteral("EditDepartment"))->text(),
                  QStringLiteral("财务部"));
        setText(e, "EditCode", QStringLiteral("004"));
        setText(e, "EditName", QStringLiteral("赵六"));
        setText(e, "EditContractDate", QStringLiteral("2025-06-30"));
        // The EXPECT records a missing check box as a failure, and the test on the next line keeps
        // a null pointer from crashing the run.
        EXPECT_NE(e.ChkCopy, nullptr);
        if (e.ChkCopy) e.ChkCopy->setChecked(true);
        // With ChkCopy checked the saved row serves as the pattern for the next one. The code is
        // left out of the copy, since repeating it would be refused as a duplicate.
        e.BtSaveAdd->click();
        // The new row keeps the department and the contract date and asks for a code.
        EXPECT_TRUE(e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->text().isEmpty());
        EXPECT_EQ(e.findChild<QLineEdit*>(QStringLiteral("EditDepartment"))->text(),
                  QStringLiteral("财务部"));
        EXPECT_EQ(e.findChild<QLineEdit*>(QStringLiteral("EditContractDate"))->text(),
                  QStringLiteral("2025-06-30"));
        e.BtCancelExit->click();
        return d->result();
    });
    staff.BtAdd->click();
    EXPECT_EQ(dm().scalar(QStringLiteral("SELECT Department FROM Operationer WHERE Id = '004'"))
                  .toString(),
              QStringLiteral("财务部"));
    staff.closeForm();

    // "修改" on an empty staff list starts a new row.
    dm().execute(QStringLiteral("DELETE FROM Operationer"));
    // A new list is built after the table was emptied, so it opens with no rows. The list used
    // above was filled before the deletion.
    TFrmOperationerData empty;
    empty.show();
    QApplication::processEvents();
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        EXPECT_EQ(e.EditMode, 1);
        setText(e, "EditCode", QStringLiteral("001"));
        setText(e, "EditName", QStringLiteral("张三"));
        // A new member of staff has no sex and no business kind until one is chosen.
        EXPECT_EQ(e.findChild<QComboBox*>(QStringLiteral("EditSax"))->currentIndex(), -1);
        EXPECT_EQ(e.findChild<QComboBox*>(QStringLiteral("EditType"))->currentIndex(), -1);
        e.BtSaveExit->click();
        return d->result();
    });
    empty.BtEdit->click();
    EXPECT_EQ(empty.Editreco->text(), QStringLiteral("1"));
    // COALESCE makes NULL and an empty text look alike, so "|" means that both fields are blank,
    // however the engine or the save stored them.
    EXPECT_EQ(dm().scalar(QStringLiteral("SELECT COALESCE(Sax, '') || '|' || COALESCE(Type, '') "
                                         "FROM Operationer WHERE Id = '001'"))
                  .toString(),
              QStringLiteral("|"));
    empty.closeForm();

    // A department is changed from its remark: the code stays as it is.
    TFrmDepartmentData dept;
    dept.show();
    QApplication::processEvents();
    ASSERT_TRUE(dept.LocateId(QStringLiteral("财务部")));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        EXPECT_TRUE(e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->isReadOnly());
        EXPECT_EQ(d->focusWidget(), e.findChild<QLineEdit*>(QStringLiteral("EditRemarks")));
        // Nothing was changed, so this click just goes on to a new row, where the code has to be
        // typed and is therefore no longer read-only.
        e.BtSaveAdd->click();
        auto* code = e.findChild<QLineEdit*>(QStringLiteral("EditCode"));
        EXPECT_FALSE(code->isReadOnly());
        // The code stays open on the stored rows the navigator reaches, and a
        // change there is the department's own: staff keep the name they have.
        code->setText(QStringLiteral("新部门"));
        // NavFirst first saves the new row 新部门 and then moves to the first stored department. Its
        // code is taken from the edit, so the test does not depend on which department sorts first
        // on an engine.
        e.NavFirst->click();
        const QString first = code->text();
        EXPECT_FALSE(first.isEmpty());
        EXPECT_FALSE(code->isReadOnly());
        // Employee 001 is put into that very department before its code is changed. If the change
        // were carried into the staff rows, the check at the end would find 改名部 there.
        dm().execute(QStringLiteral("UPDATE Operationer SET Department = ? WHERE Id = '001'"),
                     {first});
        code->setText(QStringLiteral("改名部"));
        e.BtSaveExit->click();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Department WHERE Id = ?"), {first}),
                  0);
        // Both names must be present: 新部门, saved by moving away from it, and 改名部, which replaced
        // the first department's code.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Department WHERE Id IN "
                                       "('新部门', '改名部')")),
                  2);
        EXPECT_EQ(dm().scalar(QStringLiteral("SELECT Department FROM Operationer WHERE Id = '001'"))
                      .toString(),
                  first);
        return d->result();
    });
    dept.BtEdit->click();
    dept.closeForm();
}

TEST_P(MasterListTest, TitleClicksSortAndTheListExportsToExcel) {
    ScriptedDialogs dialogs;
    TFrmOperationerData staff;
    staff.show();
    QApplication::processEvents();
    // Looks the column up by field name at each call, so the caption is always the current one,
    // sort mark included, even if the columns have been moved.
    auto caption = [&](const char* field) {
        return staff.DBGrid1->ColumnByFieldName(QString::fromLatin1(field))->Title()->GetCaption();
    };
    staff.DBGrid1TitleClick(QStringLiteral("Id"));
    EXPECT_EQ(caption("Id"), QStringLiteral("员工编码▲"));
    staff.DBGrid1TitleClick(QStringLiteral("Id"));
    EXPECT_EQ(caption("Id"), QStringLiteral("员工编码▼"));
    // Sorted downwards the three staff run 003, 002, 001, so the first row shows that the data
    // really was sorted and not just the title marked.
    staff.ADOqData->first();
    EXPECT_EQ(staff.CurrentId(), QStringLiteral("003"));
    staff.DBGrid1TitleClick(QStringLiteral("Id"));
    EXPECT_EQ(caption("Id"), QStringLiteral("员工编码▲"));
    // Sorting by another column takes the mark off the old title and starts upwards on the new
    // one, so one title at a time carries a mark.
    staff.DBGrid1TitleClick(QStringLiteral("Name"));
    EXPECT_EQ(caption("Id"), QStringLiteral("员工编码"));
    EXPECT_EQ(caption("Name"), QStringLiteral("姓名▲"));

    QTemporaryDir out;
    ZdSetOutputFolder(out.path());
    QStringList opened;
    // The opener is replaced so that the export does not start a desktop program. It records the
    // path instead, and returning true reports success.
    office::setDesktopOpener([&](const QString& p) {
        opened << p;
        return true;
    });
    const QString path = staff.Excel1Click();
    // The replacement writes to a local list of this test, so it has to be taken out before that
    // list goes out of scope.
    office::setDesktopOpener({});
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(opened, QStringList{path});
    const office::WorkbookData book = office::readXlsx(path);
    ASSERT_FALSE(book.sheets.empty());
    const office::SheetData& sheet = book.sheets.front();
    // Cells count from 1, with the titles in row 1. They are exported as shown on screen, so the
    // sort mark goes into the sheet too, as the next line expects.
    EXPECT_EQ(sheet.value(1, 1).toString(), QStringLiteral("员工编码"));
    EXPECT_EQ(sheet.value(1, 2).toString(), QStringLiteral("姓名▲"));
    // One title row and three staff, so the loop below reads rows 2 to 4.
    EXPECT_EQ(sheet.rowCount(), 4);
    QStringList names;
    for (int row = 2; row <= 4; ++row) names << sheet.value(row, 2).toString();
    // Sorting here makes the comparison independent of the order in which an engine puts Chinese
    // names. The expected list follows the character codes: 张, 李, 王.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("张三"), QStringLiteral("李四"),
                                  QStringLiteral("王五")}));

    // Opening the print menu opens the print query.
    staff.AdoqPrint->close();
    staff.BtPrint->click();
    EXPECT_TRUE(staff.AdoqPrint->active());
    EXPECT_EQ(staff.AdoqPrint->recordCount(), staff.ADOqData->recordCount());
    // The menu must be out of the way, or the check for no visible menu after the right is
    // withdrawn would meet the one opened here.
    staff.PopupMenu2->hide();

    // Without the print right there is no export.
    deny(QStringLiteral("frmOperationerData"), QStringLiteral("RPrint"));
    // Called directly, the refused export ends by throwing SilentAbort to the caller. The same
    // refusal behind the button two lines below does not reach the test and shows simply as a menu
    // that stays hidden.
    EXPECT_THROW(staff.Excel1Click(), SilentAbort);
    staff.BtPrint->click();
    EXPECT_FALSE(staff.PopupMenu2->isVisible());
    staff.closeForm();
}

// The edit dialogs work on their list's own rows: the navigator walks the rows
// in the order the list shows them (here sorted down by a title click), and a
// new row of those dialogs starts with its figures empty.
TEST_P(MasterListTest, EditDialogsWalkTheListedRowsInTheListsOrder) {
    ScriptedDialogs dialogs;
    // A single row would look the same in either order, so at least two are needed for each list.
    // The gifts go in as M2 before M1, so the order of insertion and the order by Id differ.
    dm().execute(QStringLiteral("INSERT INTO Mbgrade (Id) VALUES ('A'), ('B')"));
    dm().execute(QStringLiteral("INSERT INTO Mbdata (Id, Name) VALUES ('M1', 'a'), ('M2', 'b')"));
    dm().execute(QStringLiteral("INSERT INTO MbPresent (Id, DecVal) VALUES ('M2', 0), ('M1', 0)"));
    struct Case {
        const char* name;
        // Returns an object the caller owns. The loop puts it into a unique_ptr at once, so it is
        // destroyed at the end of each round.
        std::function<TFrmMasterList*()> make;
        const char* figure;  // a number edit of the dialog, or nullptr
    };
    const Case cases[] = {
        {"accounts", [] { return new TFrmAccountData; }, "EditBalanceSum"},
        {"expense items", [] { return new TFrmFareData; }, nullptr},
        {"summary phrases", [] { return new TFrmBriefSetData; }, nullptr},
        {"income and expense types", [] { return new TFrmOtherTypeData; }, nullptr},
        {"grades", [] { return new TFrmMbGradeData; }, "EditSaleZhe"},
        {"members", [] { return new TFrmMbData; }, "EditAddVal"},
        {"gifts", [] { return new TFrmMbPresent; }, "EditDecVal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TFrmMasterList> list(c.make());
        list->show();
        QApplication::processEvents();
        ASSERT_GE(list->ADOqData->recordCount(), 2);
        list->DBGrid1TitleClick(QStringLiteral("Id"));
        list->DBGrid1TitleClick(QStringLiteral("Id"));  // downwards
        list->ADOqData->first();
        const QString top = list->ADOqData->fieldByName(QStringLiteral("Id")).asString().trimmed();
        // The dialog opens on the last row, so NavFirst really has to move. With members M1 and M2
        // sorted down the list shows M2, M1: the start is M1 and NavFirst must reach M2, whereas a
        // dialog walking upwards by Id would stay on M1.
        list->ADOqData->last();
        dialogs.onDialog([&](QDialog* d) {
            auto& e = *static_cast<TFrmMasterEdit*>(d);
            e.NavFirst->click();
            EXPECT_EQ(e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->text(), top);
            e.BtCancelExit->click();
            return d->result();
        });
        list->BtEdit->click();
        EXPECT_TRUE(dialogs.allAnswersUsed());
        // Lists without a number edit skip the second half. For the others the new row must show
        // an empty figure, which is different from a zero filled in beforehand.
        if (c.figure) {
            dialogs.onDialog([&](QDialog* d) {
                auto& e = *static_cast<TFrmMasterEdit*>(d);
                EXPECT_TRUE(
                    e.findChild<QLineEdit*>(QString::fromLatin1(c.figure))->text().isEmpty());
                e.BtCancelExit->click();
                return d->result();
            });
            list->BtAdd->click();
        }
        list->closeForm();
    }
}

// A plain TEST, since these functions need neither a database nor a window, so it is not repeated
// for each engine.
TEST(MasterCodes, NextCodeAndTheContainsCondition) {
    // The trailing digits go up by one and keep their width with leading zeros: A0099 gives 99 + 1
    // = 100, padded to A0100. A99 outgrows its width and becomes A100. ABC has no digits and gives
    // an empty text. 2147483647 is the largest 32-bit number and still counts on, so the sum needs
    // a wider type.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("A0099"), QStringLiteral("A0100")},
        {QStringLiteral("A99"), QStringLiteral("A100")},
        {QStringLiteral("ABC"), QString()},
        {QStringLiteral("0009"), QStringLiteral("0010")},
        {QStringLiteral("KH0012"), QStringLiteral("KH0013")},
        {QStringLiteral("X2147483647"), QStringLiteral("X2147483648")},
    };
    for (const auto& [code, next] : cases) EXPECT_EQ(NextCode(code), next) << code.toStdString();
    // A run beyond a 32-bit number is no number: said, not proposed as nothing.
    for (const char* code : {"X2147483648", "KH99999999999999999999"}) {
        try {
            NextCode(QString::fromLatin1(code));
            // Reached when NextCode returns instead of throwing. An exception of another type is
            // not caught here and fails the test as well.
            ADD_FAILURE() << code;
        } catch (const CodeNumberError& e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("'不是有效的整数值"))) << code;
        }
    }
    // Fifteen Chinese characters count as 30 bytes, two each rather than the three of UTF-8. The
    // length limits in the edit dialogs are checked against this kind of count.
    EXPECT_EQ(CodeByteLength(QString(15, QChar(0x4E2D))), 30);
    // The lists' quick find: a contains search over several columns, wildcards literal.
    const QueryCondition find = QueryCondition::containsAny(
        {QStringLiteral("Id"), QStringLiteral("Name")}, QStringLiteral("5%_a"));
    // Both sides go through UPPER, so the search ignores case. The backslash is named as the
    // escape character in the SQL, because SQLite has none by default.
    EXPECT_EQ(find.sql(db::Dialect(db::Engine::SQLite)),
              QStringLiteral("UPPER(\"Id\") LIKE UPPER(?) ESCAPE '\\' OR "
                             "UPPER(\"Name\") LIKE UPPER(?) ESCAPE '\\'"));
    // The text 5%_a becomes %5\%\_a%: the outer signs mean "contains", the inner % and _ are
    // escaped and match themselves. The value appears twice because each of the two columns has
    // its own placeholder.
    EXPECT_EQ(find.values(),
              (QVariantList{QStringLiteral("%5\\%\\_a%"), QStringLiteral("%5\\%\\_a%")}));
}

// Supplies the parameter values for the TEST_P cases above. Without an instantiation they would
// not run.
ERP_ON_BOTH_ENGINES(MasterListTest);

}  // namespace
}  // namespace erp::test
