// The wage windows as a user drives them: items, basic pay, wage tables and
// the picker, the wage entry and the wage print window.

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/office/DesktopOpen.h"
#include "platform/office/SheetReader.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"
#include "schema/Schema.h"
#include "tests/platform/core/ReportFixture.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/wages/WagesFixture.h"
#include "wages/WagePrint.h"
#include "wages/core/Wages.h"
#include "wages/uPrintSalaTable.h"
#include "wages/uSalaBasicData.h"
#include "wages/uSalaTable.h"
#include "wages/uSalaTableDlt.h"
#include "wages/uSalePiece.h"
#include "wages/uSelectTableId.h"
#include "wages/uSetSalaStru.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridColumns.h"

namespace erp::test {
namespace {

using namespace erp::wages;

class WageFormsTest : public WagesTest {
  protected:
    void table(const QString& name, const QDate& date = QDate(2026, 3, 31)) {
        CreateWageTable(dm(), name, date, QStringLiteral("系统管理员"));
    }
    void basicPay(const QString& clerk, double pay) {
        dm().execute(
            QStringLiteral("INSERT INTO SalaBasic (ClerkId, ClerkName, BasicPay) VALUES (?, "
                           "?, ?)"),
            {clerk, clerk, pay});
    }
    void piece(const QString& tableId, const QString& clerk, double sum) {
        dm().execute(QStringLiteral("INSERT INTO SalaPie (TableId, Dates, ClerkId, Psum) VALUES "
                                    "(?, '2026-03-05', ?, ?)"),
                     {tableId, clerk, sum});
    }
    // The picker answers with `tableId` (empty: cancelled).
    void pickTable(const QString& tableId) {
        dialogs.onDialog([tableId](QDialog* d) {
            auto& p = *static_cast<TFrmSelectTableId*>(d);
            if (tableId.isEmpty()) return int(QDialog::Rejected);
            p.ADOQuery1->locate(QStringLiteral("cTableId"), tableId);
            p.BtOk->click();
            return p.result();
        });
    }
    static QStringList columnsOf(TZdCustomDBGrid* grid) {
        QStringList out;
        for (int i = 0; i < grid->Columns()->Count(); ++i)
            if (grid->Columns()->GetColumn(i)->GetVisible())
                out << grid->Columns()->GetColumn(i)->FieldName();
        return out;
    }
};

TEST_P(WageFormsTest, WageItemsAreRenamedAndSwitchedOffTakingTheirAmountsOutOfTheLines) {
    table(QStringLiteral("三月"));
    SaveWageLines(dm(), QStringLiteral("三月"),
                  {WageLine{0,
                            {{QStringLiteral("ClerkId"), QStringLiteral("001")},
                             {QStringLiteral("I3"), 200.0},
                             {QStringLiteral("SalaBasic"), 3000.0}}}},
                  {}, db::RowStamp::NotGuarded());
    const auto editItems = [&](bool ok) {
        TFrmSetSalaStru dlg;
        dlg.show();
        QApplication::processEvents();
        db::SqlQuery& q = *dlg.ADOqStru;
        ASSERT_TRUE(q.locate(QStringLiteral("FieldName"), QStringLiteral("I3")));
        q.edit();
        q.fieldByName(QStringLiteral("IsVisible")).setAsBoolean(false);
        q.fieldByName(QStringLiteral("TitleName")).setAsString(QStringLiteral("夜班[补贴]"));
        q.post();
        if (ok)
            dlg.BitBtn1->click();
        else
            dlg.BitBtn2->click();
    };
    editItems(false);  // cancel writes nothing
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaStru WHERE IsVisible = 1 AND "
                                   "FieldName = 'I3'")),
              1);
    editItems(true);
    editItems(true);  // a second OK changes nothing more
    EXPECT_EQ(
        rows(QStringLiteral("SELECT TitleName, IsVisible FROM SalaStru WHERE FieldName = 'I3'")),
        QStringList{QStringLiteral("夜班[补贴]|0")});
    EXPECT_EQ(rows(QStringLiteral("SELECT I3, GzT1, GzT3 FROM SalaTableDlt")).size(), 1);
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT I3 FROM SalaTableDlt")), 0);
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT GzT1 FROM SalaTableDlt")), 3000);
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT GzT3 FROM SalaTableDlt")), 3000);

    // The entry and print grids no longer show the item; an item of width 0
    // has a column of width 0 in both.
    dm().execute(QStringLiteral("UPDATE SalaStru SET ColLen = 0 WHERE FieldName = 'I2'"));
    TFrmSalaTableDlt entry;
    entry.TableId = QStringLiteral("三月");
    entry.show();
    QApplication::processEvents();
    EXPECT_FALSE(columnsOf(entry.DBGrid1).contains(QStringLiteral("I3")));
    EXPECT_TRUE(columnsOf(entry.DBGrid1).contains(QStringLiteral("I1")));
    EXPECT_EQ(entry.DBGrid1->ColumnByFieldName(QStringLiteral("I2"))->GetWidth(), 0);
    EXPECT_GT(entry.DBGrid1->ColumnByFieldName(QStringLiteral("I1"))->GetWidth(), 0);
    entry.closeForm();
    {
        TFrmPrintSalaTable print;
        print.TableId = QStringLiteral("三月");
        print.show();
        QApplication::processEvents();
        EXPECT_EQ(print.DBGridEh1->ColumnByFieldName(QStringLiteral("I2"))->GetWidth(), 0);
        print.closeForm();
    }

    // A failed OK is told and rolled back, and the dialog closes all the same.
    const QString i4 =
        QStringLiteral("SELECT TitleName, IsVisible FROM SalaStru WHERE FieldName = 'I4'");
    const QStringList stored = rows(i4);
    dm().execute(QStringLiteral("DROP VIEW QuerySalaDept"));
    dm().execute(QStringLiteral("DROP TABLE SalaTableDlt"));
    TFrmSetSalaStru dlg;
    dlg.show();
    QApplication::processEvents();
    db::SqlQuery& q = *dlg.ADOqStru;
    ASSERT_TRUE(q.locate(QStringLiteral("FieldName"), QStringLiteral("I4")));
    q.edit();
    q.fieldByName(QStringLiteral("IsVisible")).setAsBoolean(false);
    q.fieldByName(QStringLiteral("TitleName")).setAsString(QStringLiteral("加班费"));
    q.post();
    const auto told = dialogs.shown().size();
    dlg.BitBtn1->click();
    EXPECT_GT(dialogs.shown().size(), told);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    EXPECT_EQ(rows(i4), stored);
}

// The item dialog open while another workstation stores its own item edits:
// OK writes only the items changed in the dialog, and an item both changed is
// refused with the change-stamp message, nothing written.
TEST_P(WageFormsTest, TheItemDialogKeepsAnotherWorkstationsChanges) {
    std::unique_ptr<db::Connection> other = openAnother();
    const auto otherRenames = [&](const char* field, const char* title) {
        QList<WageItem> items = ReadWageItems(*other);
        const QList<WageItem> read = items;
        for (WageItem& i : items)
            if (i.FieldName == QLatin1String(field)) i.TitleName = QString::fromUtf8(title);
        SaveWageItems(*other, read, items);
    };
    const QString stored = QStringLiteral(
        "SELECT FieldName, TitleName, IsVisible FROM SalaStru WHERE FieldName IN "
        "('I1', 'I3') ORDER BY FieldName");
    const struct {
        const char* otherField;  // renamed on the other workstation meanwhile
        QStringList after;
        bool refused;
    } cases[] = {
        {"I1", {QStringLiteral("I1|年终奖|1"), QStringLiteral("I3|夜班|0")}, false},
        {"I3", {QStringLiteral("I1|奖金|1"), QStringLiteral("I3|年终奖|1")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.otherField);
        dm().execute(
            QStringLiteral("UPDATE SalaStru SET TitleName = CASE FieldName WHEN 'I1' "
                           "THEN '奖金' ELSE '加班费' END, IsVisible = 1 WHERE "
                           "FieldName IN ('I1', 'I3')"));
        dialogs.clear();
        TFrmSetSalaStru dlg;
        dlg.show();
        QApplication::processEvents();
        otherRenames(c.otherField, "年终奖");
        db::SqlQuery& q = *dlg.ADOqStru;
        ASSERT_TRUE(q.locate(QStringLiteral("FieldName"), QStringLiteral("I3")));
        q.edit();
        q.fieldByName(QStringLiteral("IsVisible")).setAsBoolean(false);
        q.fieldByName(QStringLiteral("TitleName")).setAsString(QStringLiteral("夜班"));
        q.post();
        dlg.BitBtn1->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(rows(stored), c.after);
        EXPECT_EQ(dialogs.lastMessage(),
                  c.refused ? db::RowChangedMessage(db::StampedRow::Record,
                                                    db::StampedWrite::Modify, false)
                            : QString());
    }
}

// The item grid by keys: Enter walks the columns and wraps to the next row's
// first column, Down on the last item adds none, Esc closes the dialog.
TEST_P(WageFormsTest, TheItemGridIsWalkedByKeysAndNeverGrows) {
    TFrmSetSalaStru dlg;
    dlg.show();
    QApplication::processEvents();
    TDBGridEh* grid = dlg.DBGrid1Eh;
    db::SqlQuery& q = *dlg.ADOqStru;
    const int items = q.recordCount();
    grid->setFocus();
    q.first();
    const QString first = q.fieldByName(QStringLiteral("FieldName")).asString();
    const int col0 = grid->Col();
    // Past the item's name, its use, width and order (the kind is read-only).
    for (int i = 0; i < 3; ++i) QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(q.fieldByName(QStringLiteral("FieldName")).asString(), first);
    EXPECT_EQ(grid->Col(), col0 + 4);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_EQ(grid->Col(), col0);
    q.last();
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(q.recordCount(), items);
    // Delete (Ctrl too) outside a cell's editor deletes no item and asks nothing.
    const qsizetype told = dialogs.shown().size();
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(q.recordCount(), items);
    EXPECT_EQ(dialogs.shown().size(), told);
    EXPECT_NE(q.state(), db::DataSetState::Insert);
    QTest::keyClick(grid, Qt::Key_Escape);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaStru")), items);
}

TEST_P(WageFormsTest, BasicPayIsAddedOnceWithItsStopMark) {
    TFrmSalaBasicData list;
    list.show();
    QApplication::processEvents();
    // The base list's find and layout buttons are there; the wage tables' list hides them.
    EXPECT_TRUE(list.BtFind->isVisibleTo(&list));
    EXPECT_TRUE(list.BtInterface->isVisibleTo(&list));
    {
        TFrmSalaTable tables;
        EXPECT_FALSE(tables.BtFind->isVisibleTo(&tables));
        EXPECT_FALSE(tables.BtInterface->isVisibleTo(&tables));
        // The piece-work entries' list keeps it.
        TFrmSalaPiece pieces;
        EXPECT_TRUE(pieces.BtInterface->isVisibleTo(&pieces));
    }
    const auto add = [&](const QString& clerk, const QString& pay, bool stop) {
        dialogs.onDialog([=, this](QDialog* d) {
            auto& e = *static_cast<TFrmSalaBasicDataEdit*>(d);
            QLineEdit* code = e.findChild<QLineEdit*>(QStringLiteral("EditClerk"));
            code->setText(clerk);
            e.EditClerkExit();
            e.findChild<QLineEdit*>(QStringLiteral("EditPrice"))->setText(pay);
            e.ChkStop->setChecked(stop);
            e.BtSaveExit->click();
            if (e.result() != QDialog::Accepted) e.BtCancelExit->click();
            return e.result();
        });
        list.BtAdd->click();
    };
    add(QStringLiteral("001"), QStringLiteral("3000"), true);
    EXPECT_EQ(rows(QStringLiteral("SELECT ClerkId, ClerkName, BasicPay, IfPay FROM SalaBasic")),
              QStringList{QStringLiteral("001|张三|3000|停发")});
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("1"));
    // Leaving a taken code, changed or not, refuses and clears it and leaves
    // the name as it was; the save then finds no employee.
    dialogs.clear();
    dialogs.onDialog([this](QDialog* d) {
        auto& e = *static_cast<TFrmSalaBasicDataEdit*>(d);
        QLineEdit* code = e.findChild<QLineEdit*>(QStringLiteral("EditClerk"));
        QLineEdit* name = e.findChild<QLineEdit*>(QStringLiteral("EditName"));
        name->setText(QStringLiteral("某人"));
        code->setText(QStringLiteral("001"));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(code, &out);
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该员工已重复！请重新录入"));
        EXPECT_TRUE(code->text().isEmpty());
        EXPECT_EQ(name->text(), QStringLiteral("某人"));
        e.findChild<QLineEdit*>(QStringLiteral("EditPrice"))->setText(QStringLiteral("100"));
        e.BtSaveExit->click();
        e.BtCancelExit->click();
        return e.result();
    });
    list.BtAdd->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("该员工已重复！请重新录入"),
                                               QStringLiteral("员工必须填写！")}));
    add(QStringLiteral("002"), QString(), false);
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("员工必须填写！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaBasic")), 1);

    // Clearing the mark stores null.
    ASSERT_TRUE(list.LocateId(dm().scalar(QStringLiteral("SELECT Id FROM SalaBasic")).toString()));
    dialogs.onDialog([](QDialog* d) {
        auto& e = *static_cast<TFrmSalaBasicDataEdit*>(d);
        EXPECT_TRUE(e.ChkStop->isChecked());
        e.ChkStop->setChecked(false);
        e.BtSaveExit->click();
        return e.result();
    });
    list.BtEdit->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaBasic WHERE IfPay IS NULL")), 1);
    list.closeForm();
}

TEST_P(WageFormsTest, WageTablesAreListedNewestFirstAndLockedWhenClosed) {
    const QString logRows = QStringLiteral("SELECT COUNT(*) FROM SystemLog WHERE Type = ?");
    const int entries = count(logRows, {QStringLiteral("进入")});
    const int exits = count(logRows, {QStringLiteral("退出")});
    TFrmSalaTable list;
    list.show();
    QApplication::processEvents();
    // The list's own set-up writes no entry row.
    EXPECT_EQ(count(logRows, {QStringLiteral("进入")}), entries);
    // The picker on no table at all.
    dialogs.onDialog([](QDialog* d) {
        static_cast<TFrmSelectTableId*>(d)->BtOk->click();
        return d->result();
    });
    EXPECT_TRUE(TFrmSelectTableId::Pick(&list).isEmpty());
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("没有可选工资表名!"));
    // Delete on the empty list asks too (and deletes nothing).
    dialogs.answer(false);
    list.BtDelete->click();
    EXPECT_TRUE(dialogs.allAnswersUsed());

    // Names as typed, blanks included; the table just added is the current one.
    for (const char* name : {"二月", "三月", " 四月 "}) {
        dialogs.onDialog([name](QDialog* d) {
            auto& e = *static_cast<TFrmSalaTableEdit*>(d);
            EXPECT_EQ(e.DTPDate->date(), QDate(2026, 3, 20));
            e.EditCode->setText(QString::fromUtf8(name));
            if (QByteArray(name) != "三月") e.DTPDate->setDate(QDate(2026, 2, 27));
            e.BtSaveExit->click();
            return e.result();
        });
        list.BtAdd->click();
        EXPECT_EQ(list.CurrentKey(), QString::fromUtf8(name));
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT cTableId, Dates, ClerkId FROM SalaTable WHERE cTableId "
                                  "<> ' 四月 ' ORDER BY Dates")),
              (QStringList{QStringLiteral("二月|2026-02-27|系统管理员"),
                           QStringLiteral("三月|2026-03-20|系统管理员")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTable WHERE cTableId = ' 四月 '")), 1);
    ASSERT_TRUE(list.LocateKey(QStringLiteral(" 四月 ")));
    dialogs.answer(true);
    list.BtDelete->click();
    list.ADOqData->first();
    EXPECT_EQ(list.CurrentId(), QStringLiteral("三月"));
    // The picker lists the tables as the database gives them, not newest first.
    dialogs.onDialog([](QDialog* d) {
        auto& p = *static_cast<TFrmSelectTableId*>(d);
        QStringList shown;
        for (p.ADOQuery1->first(); !p.ADOQuery1->eof(); p.ADOQuery1->next())
            shown << p.ADOQuery1->fieldByName(QStringLiteral("cTableId")).asString();
        EXPECT_EQ(shown, (QStringList{QStringLiteral("二月"), QStringLiteral("三月")}));
        p.ADOQuery1->first();
        p.BtOk->click();
        return p.result();
    });
    EXPECT_EQ(TFrmSelectTableId::Pick(&list), QStringLiteral("二月"));
    // By keys: Down in the list to the second table; Enter there chooses
    // nothing, "确定(&O)" does.
    dialogs.onDialog([](QDialog* d) {
        auto& p = *static_cast<TFrmSelectTableId*>(d);
        p.show();
        p.DBGrid1->setFocus();
        QTest::keyClick(p.DBGrid1, Qt::Key_Down);
        QTest::keyClick(p.DBGrid1, Qt::Key_Return);
        EXPECT_TRUE(p.isVisible());
        EXPECT_TRUE(p.SelectedTableId.isEmpty());
        p.BtOk->click();
        return p.result();
    });
    EXPECT_EQ(TFrmSelectTableId::Pick(&list), QStringLiteral("三月"));
    // A duplicate name is refused.
    dialogs.onDialog([](QDialog* d) {
        auto& e = *static_cast<TFrmSalaTableEdit*>(d);
        e.EditCode->setText(QStringLiteral("三月"));
        e.BtSaveExit->click();
        const int r = e.result();
        e.BtCancelExit->click();
        return r;
    });
    list.BtAdd->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该工资表已重复！请重新录入"));

    // Closed: neither modified nor deleted.
    dm().execute(QStringLiteral("UPDATE SalaTable SET Confirms = 1 WHERE cTableId = '二月'"));
    ASSERT_TRUE(list.LocateId(QStringLiteral("二月")));
    list.BtEdit->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("工资表已经月结,不能修改!"));
    list.BtDelete->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("工资表已经月结,不能删除!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTable")), 2);
    // Deleting an open table asks first.
    ASSERT_TRUE(list.LocateId(QStringLiteral("三月")));
    dialogs.answer(true);
    list.BtDelete->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT cTableId FROM SalaTable")),
              QStringList{QStringLiteral("二月")});
    EXPECT_TRUE(dialogs.allAnswersUsed());
    list.closeForm();
    // Closing writes the base list's exit row.
    EXPECT_EQ(count(logRows, {QStringLiteral("退出")}), exits + 1);
}

TEST_P(WageFormsTest, ANewTableIsFilledFromPieceWorkEditedAndSaved) {
    table(QStringLiteral("三月"));
    basicPay(QStringLiteral("001"), 2000);
    basicPay(QStringLiteral("002"), 2500);
    piece(QStringLiteral("三月"), QStringLiteral("002"), 70);

    TFrmSalaTableDlt entry;
    entry.TableId = QStringLiteral("三月");
    dialogs.answer(false);  // not copied: from StkSalaCal
    entry.show();
    QApplication::processEvents();
    EXPECT_EQ(entry.LbTable->text(), QStringLiteral("工资表名:三月"));
    db::SqlQuery& q = *entry.ADOqData;
    ASSERT_EQ(q.recordCount(), 2);
    ASSERT_TRUE(q.locate(QStringLiteral("ClerkId"), QStringLiteral("002")));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("GzT1")).asFloat(), 2570);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("GzT3")).asFloat(), 2570);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Department")).asString(), QStringLiteral("采购部"));
    // Nothing is written before the save.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTableDlt")), 0);

    // An addition of 100.5 and a deduction of 50 on 2,000 basic pay; a cleared cell is 0.
    ASSERT_TRUE(q.locate(QStringLiteral("ClerkId"), QStringLiteral("001")));
    q.edit();
    q.fieldByName(QStringLiteral("I1")).setAsFloat(100.5);
    q.fieldByName(QStringLiteral("D1")).setAsFloat(50);
    q.fieldByName(QStringLiteral("I2")).clear();
    q.post();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("I2")).value().isValid());
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("I2")).asFloat(), 0);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("GzT1")).asFloat(), 2100.5);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("GzT2")).asFloat(), 50);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("GzT3")).asFloat(), 2050.5);

    // An employee typed twice is refused; one without a basic pay row keeps
    // the basic pay the line has.
    EXPECT_EQ(entry.DBGrid1->ColumnByFieldName(QStringLiteral("ClerkId"))->ButtonStyle(),
              cbsEllipsis);
    entry.MenuItem1Click();
    q.fieldByName(QStringLiteral("SalaBasic")).setAsFloat(500);
    q.fieldByName(QStringLiteral("ClerkId")).setText(QStringLiteral("002"));
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该员工已重复！请重新录入"));
    q.fieldByName(QStringLiteral("ClerkId")).setText(QStringLiteral("003"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("ClerkName")).asString(), QStringLiteral("王五"));

    ASSERT_TRUE(entry.ToolButton1Click());
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ClerkId, GzT1, GzT2, GzT3 FROM SalaTableDlt ORDER BY ClerkId")),
        (QStringList{QStringLiteral("001|2100.5|50|2050.5"), QStringLiteral("002|2570|0|2570"),
                     QStringLiteral("003|500|0|500")}));
    EXPECT_FALSE(entry.Modified());

    // Piece work entered later: the recalculation takes it, and 0 for those without.
    piece(QStringLiteral("三月"), QStringLiteral("001"), 30);
    dm().execute(QStringLiteral("UPDATE SalaPie SET Psum = 0 WHERE ClerkId = '002'"));
    entry.BtupdateClick();
    ASSERT_TRUE(q.locate(QStringLiteral("ClerkId"), QStringLiteral("001")));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("SalaPiece")).asFloat(), 30);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("GzT3")).asFloat(), 2080.5);
    ASSERT_TRUE(q.locate(QStringLiteral("ClerkId"), QStringLiteral("002")));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("SalaPiece")).asFloat(), 0);
    // The procedure's row counts only for the line of exactly its code.
    piece(QStringLiteral("三月"), QStringLiteral("x04"), 9);
    entry.MenuItem1Click();
    q.fieldByName(QStringLiteral("ClerkId")).setAsString(QStringLiteral("X04"));
    q.post();
    entry.BtupdateClick();
    ASSERT_TRUE(q.locate(QStringLiteral("ClerkId"), QStringLiteral("X04")));
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("SalaPiece")).asFloat(), 0);
    entry.MenuItem2Click();
    EXPECT_FALSE(q.locate(QStringLiteral("ClerkId"), QStringLiteral("X04")));

    // Opening a print menu without the print right saves nothing and its
    // report items print nothing; with the right it saves first. "导出Excel"
    // writes the grid as it stands all the same (unsaved lines included).
    deny(QStringLiteral("frmSalaTabledlt"), QStringLiteral("RPrint"));
    entry.BtPrint->click();
    entry.PopupMenu3->hide();
    EXPECT_TRUE(dialogs.lastMessage().contains(QStringLiteral("权限")))
        << dialogs.lastMessage().toStdString();
    EXPECT_FALSE(entry.PrintPrepared(WageReportAction::Preview));
    QString opened;
    office::setDesktopOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    const QString sheet = entry.Excel1Click();
    office::setDesktopOpener({});
    EXPECT_FALSE(sheet.isEmpty());
    EXPECT_EQ(opened, sheet);
    {
        // The piece pay recomputed and not saved (30) under its title.
        const office::WorkbookData book = office::readXlsx(sheet);
        ASSERT_FALSE(book.sheets.empty());
        QStringList cells;
        for (const office::SheetRow& r : book.sheets.front().rows)
            for (const auto& [column, cell] : r.cells) cells << cell.value.toString();
        EXPECT_TRUE(cells.contains(QStringLiteral("计件工资")));
        EXPECT_TRUE(cells.contains(QStringLiteral("30"))) << cells.join(u' ').toStdString();
    }
    EXPECT_DOUBLE_EQ(
        amount(QStringLiteral("SELECT SalaPiece FROM SalaTableDlt WHERE ClerkId = '001'")), 0);
    dm().execute(QStringLiteral("DELETE FROM UserModule WHERE ModuleId = 'frmSalaTabledlt'"));
    entry.BtPrint1->click();
    entry.PopupMenu2->hide();
    EXPECT_EQ(entry.ReportCode, QStringLiteral("SalaTable1"));
    // The pay slips print the wage table's rows: one per line, by employee.
    EXPECT_EQ(entry.AdoqPrint->recordCount(), 3);
    EXPECT_TRUE(entry.AdoqPrint->findField(QStringLiteral("员工姓名")));
    EXPECT_DOUBLE_EQ(
        amount(QStringLiteral("SELECT SalaPiece FROM SalaTableDlt WHERE ClerkId = '001'")), 30);
    ASSERT_TRUE(q.locate(QStringLiteral("ClerkId"), QStringLiteral("001")));
    q.edit();
    q.fieldByName(QStringLiteral("I3")).setAsFloat(7);
    q.post();
    // Without the edit right the print menu shows the refusal, saves nothing
    // and prints the stored lines.
    deny(QStringLiteral("frmSalaTabledlt"), QStringLiteral("REdit"));
    entry.AdoqPrint->close();
    entry.BtPrint->click();
    entry.PopupMenu3->hide();
    EXPECT_TRUE(dialogs.lastMessage().contains(QStringLiteral("权限")))
        << dialogs.lastMessage().toStdString();
    ASSERT_TRUE(entry.AdoqPrint->active());
    EXPECT_EQ(entry.AdoqPrint->recordCount(), 3);
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT I3 FROM SalaTableDlt WHERE ClerkId = '001'")),
                     0);
    dm().execute(QStringLiteral("DELETE FROM UserModule WHERE ModuleId = 'frmSalaTabledlt'"));

    // Leaving with unsaved changes asks; "No" keeps the window open.
    dialogs.answer(false);
    EXPECT_FALSE(entry.closeForm());
    EXPECT_EQ(dialogs.shown().last().text, QStringLiteral("数据未存盘，是否退出？"));
    dialogs.answer(true);
    EXPECT_TRUE(entry.closeForm());
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT I3 FROM SalaTableDlt WHERE ClerkId = '001'")),
                     0);
}

TEST_P(WageFormsTest, ANewTableCopiesAnEarlierOneOrStaysEmpty) {
    table(QStringLiteral("二月"), QDate(2026, 2, 28));
    table(QStringLiteral("三月"));
    SaveWageLines(dm(), QStringLiteral("二月"),
                  {WageLine{0,
                            {{QStringLiteral("ClerkId"), QStringLiteral("009")},
                             {QStringLiteral("ClerkName"), QStringLiteral("离职者")},
                             {QStringLiteral("SalaBasic"), 1000.0},
                             {QStringLiteral("I4"), 20.0},
                             {QStringLiteral("D3"), 5.0}}}},
                  {}, db::RowStamp::NotGuarded());
    basicPay(QStringLiteral("001"), 2000);
    {
        // Yes, then a cancelled picker: empty, nothing written.
        TFrmSalaTableDlt entry;
        entry.TableId = QStringLiteral("三月");
        dialogs.answer(true);
        pickTable(QString());
        entry.show();
        QApplication::processEvents();
        EXPECT_TRUE(entry.ADOqData->isEmpty());
        EXPECT_TRUE(entry.closeForm());
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM SalaTableDlt WHERE cTableId = '三月'")), 0);
    }
    TFrmSalaTableDlt entry;
    entry.TableId = QStringLiteral("三月");
    dialogs.answer(true);
    pickTable(QStringLiteral("二月"));
    entry.show();
    QApplication::processEvents();
    // The earlier table's employees, not the present basic-pay list.
    ASSERT_EQ(entry.ADOqData->recordCount(), 1);
    EXPECT_EQ(entry.ADOqData->fieldByName(QStringLiteral("ClerkId")).asString(),
              QStringLiteral("009"));
    EXPECT_DOUBLE_EQ(entry.ADOqData->fieldByName(QStringLiteral("GzT3")).asFloat(), 1015);
    // Closing unsaved asks; the copied lines were never written.
    dialogs.answer(true);
    EXPECT_TRUE(entry.closeForm());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTableDlt WHERE cTableId = '三月'")),
              0);
}

TEST_P(WageFormsTest, AClosedTableOpensWithoutSaveAndPrintsWithoutSaving) {
    table(QStringLiteral("三月"));
    SaveWageLines(dm(), QStringLiteral("三月"),
                  {WageLine{0,
                            {{QStringLiteral("ClerkId"), QStringLiteral("001")},
                             {QStringLiteral("SalaBasic"), 1000.0}}}},
                  {}, db::RowStamp::NotGuarded());
    dm().execute(QStringLiteral("UPDATE SalaTable SET Confirms = 1"));
    TFrmSalaTableDlt entry;
    entry.TableId = QStringLiteral("三月");
    entry.show();
    QApplication::processEvents();
    EXPECT_FALSE(entry.BtSave->isEnabled());
    entry.ADOqData->edit();
    entry.ADOqData->fieldByName(QStringLiteral("I1")).setAsFloat(99);
    entry.ADOqData->post();
    dialogs.onDialog([](QDialog* d) { return int(d->result()); });  // the preview
    EXPECT_TRUE(entry.PrintReport(QStringLiteral("SalaTable"), WageReportAction::Preview));
    EXPECT_GE(LastWageReportPages(), 1);
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT I1 FROM SalaTableDlt")), 0);
    EXPECT_TRUE(entry.closeForm());
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT I1 FROM SalaTableDlt")), 0);
}

// The wage entry by keyboard alone: Enter from an employee's code to his
// basic pay, through every cell to the next line's code; F4 appends a line
// whose code is typed (an unknown one opens the lookup, Esc empties the cell
// and keeps the cursor), Alt+S saves.
TEST_P(WageFormsTest, WagesAreEnteredByKeyboardAlone) {
    table(QStringLiteral("三月"));
    basicPay(QStringLiteral("001"), 2000);
    basicPay(QStringLiteral("002"), 2500);
    TFrmSalaTableDlt entry;
    entry.TableId = QStringLiteral("三月");
    dialogs.answer(false);  // not copied
    entry.resize(1200, 600);
    entry.show();
    KeyboardClerk clerk(&entry);
    clerk.activate();
    ASSERT_EQ(entry.ADOqData->recordCount(), 2);
    db::SqlQuery& q = *entry.ADOqData;
    const auto at = [&] {
        return (q.fieldByName(QStringLiteral("ClerkId")).asString().trimmed() + QLatin1Char(' ') +
                KeyboardClerk::currentField(entry.DBGrid1))
            .toStdString();
    };
    KeyboardClerk::clickCell(entry.DBGrid1, QStringLiteral("ClerkId"), 0);
    clerk.press(Qt::Key_Return);
    EXPECT_EQ(at(), "001 SalaBasic");
    for (int step = 0; step < 40 && at() != "002 ClerkId"; ++step) {
        if (KeyboardClerk::currentField(entry.DBGrid1) == QStringLiteral("I1"))
            clerk.typeEnter(QStringLiteral("100"));
        else
            clerk.press(Qt::Key_Return);
    }
    ASSERT_EQ(at(), "002 ClerkId") << "Enter in the last cell goes to the next line's code";

    clerk.press(Qt::Key_F4);
    EXPECT_EQ(q.state(), db::DataSetState::Insert);
    AnswerLookupByKey(dialogs, Qt::Key_Escape);
    clerk.typeEnter(QStringLiteral("ZZZ"));
    clerk.activate();
    EXPECT_EQ(at(), " ClerkId") << "a cancelled lookup empties the code and keeps the cursor";
    clerk.typeEnter(QStringLiteral("003"));
    EXPECT_EQ(at(), "003 SalaBasic");
    EXPECT_EQ(q.fieldByName(QStringLiteral("ClerkName")).asString(), QStringLiteral("王五"));
    EXPECT_TRUE(dialogs.allAnswersUsed());

    clerk.press(Qt::Key_S, Qt::AltModifier);
    EXPECT_FALSE(entry.Modified());
    EXPECT_EQ(rows(QStringLiteral("SELECT ClerkId, I1, GzT3 FROM SalaTableDlt ORDER BY ClerkId")),
              (QStringList{QStringLiteral("001|100|2100"), QStringLiteral("002|0|2500"),
                           QStringLiteral("003|0|0")}));

    // Delete outside a cell's editor deletes no line (F3 and the menu do).
    const qsizetype told = dialogs.shown().size();
    KeyboardClerk::clickCell(entry.DBGrid1, QStringLiteral("SalaBasic"), 0);
    ASSERT_FALSE(entry.DBGrid1->EditorMode() && entry.DBGrid1->InplaceEditor()->isVisible());
    clerk.press(Qt::Key_Delete);
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(dialogs.shown().size(), told);
    // In the code's editor the main keyboard's "+" presses the cell's button
    // as in every grid, which opens the staff lookup; so do the keypad's "+"
    // and F5. None of them is typed.
    clerk.press(Qt::Key_F4);
    clerk.type(QStringLiteral("00"));
    ASSERT_TRUE(entry.DBGrid1->InplaceEditor() && entry.DBGrid1->InplaceEditor()->isVisible());
    EXPECT_EQ(dialogs.shown().size(), told);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } lookupKeys[] = {{Qt::Key_Plus, Qt::NoModifier},
                      {Qt::Key_Plus, Qt::KeypadModifier},
                      {Qt::Key_F5, Qt::NoModifier}};
    for (const auto& k : lookupKeys) {
        AnswerLookupByKey(dialogs, Qt::Key_Escape, {}, nullptr);
        if (k.key == Qt::Key_Plus && k.mods == Qt::NoModifier)
            clerk.type(QStringLiteral("+"));
        else
            clerk.press(k.key, k.mods);
        clerk.activate();
        EXPECT_TRUE(dialogs.allAnswersUsed()) << k.key << " " << int(k.mods);
        EXPECT_FALSE(entry.DBGrid1->InplaceEditor()->text().contains(QLatin1Char('+')));
    }
}

// The staff lookup of the employee code's cell searches for the cell's text
// as it stands: what the clerk typed into its editor, not yet in the line, or
// else the line's code. A row chosen there becomes the line's employee (the
// text typed before is gone with it); Esc leaves the cell with what was typed.
TEST_P(WageFormsTest, TheStaffLookupSearchesForTheCellsText) {
    table(QStringLiteral("三月"));
    basicPay(QStringLiteral("001"), 2000);
    basicPay(QStringLiteral("002"), 2500);
    enum class Opener { F5, KeypadPlus, MainPlus };
    struct Case {
        int line;           // 0 a new line, else the line of that number
        const char* typed;  // into the code's cell (nullptr: nothing)
        Opener opener;
        int answer;          // Enter twice (the row found) or Esc
        const char* search;  // typed over the search box (nullptr: kept)
        const char* opened;  // what the search box shows when it comes up
        const char* clerk;   // the line's employee afterwards
        const char* cell;    // what the code's cell shows afterwards (nullptr: not open)
        const char* at;      // the cell with the cursor afterwards
    };
    const Case cases[] = {
        {0, "003", Opener::F5, Qt::Key_Return, nullptr, "003", "003", nullptr, "SalaBasic"},
        {0, "003", Opener::KeypadPlus, Qt::Key_Return, nullptr, "003", "003", nullptr, "SalaBasic"},
        {0, "003", Opener::MainPlus, Qt::Key_Return, nullptr, "003", "003", nullptr, "SalaBasic"},
        {0, "00", Opener::F5, Qt::Key_Return, "003", "00", "003", nullptr, "SalaBasic"},
        {0, "00", Opener::F5, Qt::Key_Escape, nullptr, "00", "", "00", "ClerkId"},
        {0, "00", Opener::KeypadPlus, Qt::Key_Escape, nullptr, "00", "", "00", "ClerkId"},
        {0, "00", Opener::MainPlus, Qt::Key_Escape, nullptr, "00", "", "00", "ClerkId"},
        {2, "003", Opener::F5, Qt::Key_Escape, nullptr, "003", "002", "003", "ClerkId"},
        {2, "003", Opener::MainPlus, Qt::Key_Return, nullptr, "003", "003", nullptr, "SalaBasic"},
        {2, nullptr, Opener::F5, Qt::Key_Escape, nullptr, "002", "002", nullptr, "ClerkId"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("line %1 typed %2 opener %3 answer %4")
                         .arg(c.line)
                         .arg(QString::fromLatin1(c.typed ? c.typed : "-"))
                         .arg(int(c.opener))
                         .arg(c.answer)
                         .toStdString());
        dialogs.clear();
        dialogs.answer(false);  // not copied: the lines of 001 and 002
        TFrmSalaTableDlt entry;
        entry.TableId = QStringLiteral("三月");
        entry.resize(1200, 600);
        entry.show();
        KeyboardClerk clerk(&entry);
        clerk.activate();
        db::SqlQuery& q = *entry.ADOqData;
        ASSERT_EQ(q.recordCount(), 2);
        if (c.line == 0) {
            clerk.press(Qt::Key_F4);
        } else {
            KeyboardClerk::clickCell(entry.DBGrid1, QStringLiteral("ClerkId"), c.line - 1);
            ASSERT_EQ(q.recNo(), c.line);
        }
        ASSERT_EQ(KeyboardClerk::currentField(entry.DBGrid1), QStringLiteral("ClerkId"));
        TZdInplaceEdit* editor = entry.DBGrid1->InplaceEditor();
        if (c.typed) {
            if (editor && editor->isVisible()) clerk.press(Qt::Key_A, Qt::ControlModifier);
            clerk.type(QString::fromLatin1(c.typed));
            editor = entry.DBGrid1->InplaceEditor();
            ASSERT_TRUE(editor && editor->isVisible());
            ASSERT_EQ(editor->text(), QString::fromLatin1(c.typed));
        }
        QString opened;
        AnswerLookupByKey(dialogs, c.answer, c.search ? QString::fromLatin1(c.search) : QString(),
                          &opened);
        if (c.opener == Opener::F5)
            clerk.press(Qt::Key_F5);
        else if (c.opener == Opener::KeypadPlus)
            clerk.press(Qt::Key_Plus, Qt::KeypadModifier);
        else
            clerk.type(QStringLiteral("+"));
        clerk.activate();
        EXPECT_TRUE(dialogs.allAnswersUsed()) << "the key opens the staff lookup";
        EXPECT_EQ(opened, QString::fromLatin1(c.opened));
        EXPECT_EQ(q.fieldByName(QStringLiteral("ClerkId")).asString(),
                  QString::fromLatin1(c.clerk));
        EXPECT_EQ(KeyboardClerk::currentField(entry.DBGrid1), QString::fromLatin1(c.at));
        editor = entry.DBGrid1->InplaceEditor();
        const bool open = editor && editor->isVisible() &&
                          KeyboardClerk::currentField(entry.DBGrid1) == QStringLiteral("ClerkId");
        if (c.cell) {
            EXPECT_TRUE(open);
            if (open) EXPECT_EQ(editor->text(), QString::fromLatin1(c.cell));
            EXPECT_EQ(clerk.focus(), editor) << "the cell keeps the keyboard";
        }
        EXPECT_EQ(dialogs.messages(), QStringList()) << "nothing is told";
        if (c.answer != Qt::Key_Return) continue;
        EXPECT_EQ(q.fieldByName(QStringLiteral("ClerkName")).asString(), QStringLiteral("王五"));
        // Saved by keyboard: the text typed before the lookup comes back into no line.
        clerk.press(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_EQ(rows(QStringLiteral("SELECT ClerkId FROM SalaTableDlt ORDER BY ClerkId")),
                  c.line == 0 ? (QStringList{QStringLiteral("001"), QStringLiteral("002"),
                                             QStringLiteral("003")})
                              : (QStringList{QStringLiteral("001"), QStringLiteral("003")}));
        dm().execute(QStringLiteral("DELETE FROM SalaTableDlt"));
    }
}

// Lines without an employee are kept by the save, as many as there are; an
// employee twice is still refused.
TEST_P(WageFormsTest, LinesWithoutAnEmployeeAreSaved) {
    table(QStringLiteral("三月"));
    basicPay(QStringLiteral("001"), 2000);
    TFrmSalaTableDlt entry;
    entry.TableId = QStringLiteral("三月");
    dialogs.answer(false);  // not copied
    entry.resize(1200, 600);
    entry.show();
    KeyboardClerk clerk(&entry);
    clerk.activate();
    ASSERT_EQ(entry.ADOqData->recordCount(), 1);
    for (const char* basic : {"100", "200"}) {
        clerk.press(Qt::Key_F4);
        KeyboardClerk::clickCell(entry.DBGrid1, QStringLiteral("SalaBasic"),
                                 entry.ADOqData->recNo() - 1);
        clerk.typeEnter(QString::fromLatin1(basic));
    }
    clerk.press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs.lastMessage(), QString()) << "nothing is told";
    EXPECT_FALSE(entry.Modified());
    EXPECT_EQ(rows(QStringLiteral("SELECT ClerkId, SalaBasic, GzT3 FROM SalaTableDlt ORDER BY "
                                  "SalaBasic")),
              (QStringList{QStringLiteral("|100|100"), QStringLiteral("|200|200"),
                           QStringLiteral("001|2000|2000")}));
    // Saved again with a third line and the employee's amount changed.
    clerk.press(Qt::Key_F4);
    KeyboardClerk::clickCell(entry.DBGrid1, QStringLiteral("SalaBasic"),
                             entry.ADOqData->recNo() - 1);
    clerk.typeEnter(QStringLiteral("300"));
    ASSERT_TRUE(entry.ToolButton1Click());
    EXPECT_EQ(amount(QStringLiteral("SELECT COUNT(*) FROM SalaTableDlt WHERE ClerkId = ''")), 3);
}

TEST_P(WageFormsTest, ThePrintWindowShowsEmployeesOrDepartmentsAndPicksTheTemplate) {
    table(QStringLiteral("三月"));
    SaveWageLines(dm(), QStringLiteral("三月"),
                  {WageLine{0,
                            {{QStringLiteral("ClerkId"), QStringLiteral("001")},
                             {QStringLiteral("SalaBasic"), 1000.0}}},
                   WageLine{0,
                            {{QStringLiteral("ClerkId"), QStringLiteral("002")},
                             {QStringLiteral("SalaBasic"), 2000.0}}},
                   WageLine{0,
                            {{QStringLiteral("ClerkId"), QStringLiteral("003")},
                             {QStringLiteral("SalaBasic"), 4000.0}}}},
                  {}, db::RowStamp::NotGuarded());
    dm().execute(QStringLiteral("UPDATE Operationer SET Department = '销售部' WHERE Id = '003'"));
    dm().execute(QStringLiteral("UPDATE SalaStru SET IsVisible = 0 WHERE FieldName = 'D4'"));
    TFrmPrintSalaTable w;
    w.TableId = QStringLiteral("三月");
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.ADOqData->recordCount(), 3);
    EXPECT_FALSE(columnsOf(w.DBGridEh1).contains(QStringLiteral("D4")));
    EXPECT_DOUBLE_EQ(w.DBGridEh1->SumList()->SumOf(QStringLiteral("GzT1")), 7000);

    w.Rb2->click();
    EXPECT_EQ(w.ADOqData->recordCount(), 2);
    EXPECT_FALSE(columnsOf(w.DBGridEh1).contains(QStringLiteral("ClerkName")));
    EXPECT_EQ(w.ReportCode, QStringLiteral("SalaTable2"));
    w.EditDept->setText(QStringLiteral(" 销售部"));  // as typed: no such department
    w.BtFind->click();
    EXPECT_EQ(w.ADOqData->recordCount(), 0);
    w.EditDept->setText(QStringLiteral("财务部"));
    w.BtFind->click();
    EXPECT_EQ(w.ADOqData->recordCount(), 0);
    EXPECT_DOUBLE_EQ(w.DBGridEh1->SumList()->SumOf(QStringLiteral("GzT1")), 0);
    EXPECT_FALSE(w.PrintReport(true, WageReportAction::Preview));  // no pay slips by department

    w.EditDept->setText(QStringLiteral("销售部"));
    dialogs.onDialog([](QDialog* d) { return int(d->result()); });
    EXPECT_TRUE(w.PrintReport(false, WageReportAction::Preview))
        << dialogs.lastMessage().toStdString();
    EXPECT_EQ(w.AdoqPrint->recordCount(), 1);
    // The items under their titles.
    EXPECT_DOUBLE_EQ(w.AdoqPrint->fieldByName(QStringLiteral("应发工资")).asFloat(), 5000);

    w.Rb1->click();
    EXPECT_TRUE(columnsOf(w.DBGridEh1).contains(QStringLiteral("ClerkName")));
    EXPECT_EQ(w.ReportCode, QStringLiteral("SalaTable"));
    dialogs.onDialog([](QDialog* d) { return int(d->result()); });
    EXPECT_TRUE(w.PrintReport(true, WageReportAction::Preview));
    EXPECT_EQ(w.AdoqPrint->recordCount(), 2);

    // A missing template is reported and nothing is printed.
    QFile::remove(WageReportPath(QStringLiteral("SalaTable")));
    EXPECT_FALSE(w.PrintReport(false, WageReportAction::Preview));
    EXPECT_EQ(dialogs.lastMessage(),
              QStringLiteral("报表文件“%1”不存在。")
                  .arg(QDir::toNativeSeparators(WageReportPath(QStringLiteral("SalaTable")))));
    // "报表设计" opens the designer on an empty layout, to make it anew.
    bool designed = false;
    dialogs.onDialog([&](QDialog* d) {
        auto* designer = qobject_cast<report::ReportDesigner*>(d);
        EXPECT_NE(designer, nullptr);
        if (designer) {
            designed = designer->reportTemplate().bands.isEmpty();
            EXPECT_EQ(designer->path(), WageReportPath(QStringLiteral("SalaTable")));
        }
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(w.PrintReport(false, WageReportAction::Design));
    EXPECT_TRUE(designed);
    w.closeForm();
}

// The shipped layouts print as designed: each item cell they hold shows the
// item's title and amount (one out of use stands empty); an item in use that
// a layout lacks is not added to it, and its amount still counts in the totals
// (read from the PDF).
// The print window sorts none of its rows: the employees' lines come in the
// database's order, the department sums and their printout in the order of
// the view they are read from (one made in descending order here); the
// employees' printout is by employee code. Amounts show the decimals they are
// stored with.
TEST_P(WageFormsTest, ThePrintWindowKeepsTheReadOrderAndTheStoredDecimals) {
    table(QStringLiteral("三月"));
    for (const auto& [clerk, basic, dept] :
         {std::tuple{"003", 4000.125, "销售部"}, std::tuple{"001", 1000.0, "行政部"},
          std::tuple{"002", 2000.5, "财务部"}}) {
        SaveWageLines(dm(), QStringLiteral("三月"),
                      {WageLine{0,
                                {{QStringLiteral("ClerkId"), QString::fromLatin1(clerk)},
                                 {QStringLiteral("SalaBasic"), basic},
                                 {QStringLiteral("I1"), 0.3333}}}},
                      {}, db::RowStamp::NotGuarded());
        dm().execute(QStringLiteral("UPDATE Operationer SET Department = ? WHERE Id = ?"),
                     {QString::fromUtf8(dept), QString::fromLatin1(clerk)});
    }
    QString view;
    for (const schema::View& v : schema::Schema::accountSet().views())
        if (v.name == QStringLiteral("QuerySalaDept")) view = v.sqlFor(dm().dialect());
    ASSERT_FALSE(view.isEmpty());
    dm().execute(QStringLiteral("DROP VIEW QuerySalaDept"));
    dm().execute(QStringLiteral("CREATE VIEW QuerySalaDept AS SELECT * FROM (%1) s ORDER BY "
                                "Department DESC")
                     .arg(view));
    TFrmPrintSalaTable w;
    w.TableId = QStringLiteral("三月");
    w.show();
    QApplication::processEvents();
    const auto shown = [](db::DataSet& ds, const char* key) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(QString::fromUtf8(key)).asString() + QLatin1Char(' ') +
                       ds.fieldByName(QStringLiteral("SalaBasic")).displayText() +
                       QLatin1Char(' ') + ds.fieldByName(QStringLiteral("I1")).displayText();
        return out;
    };
    EXPECT_EQ(shown(*w.ADOqData, "ClerkId"),
              (QStringList{QStringLiteral("003 4000.125 0.3333"), QStringLiteral("001 1000 0.3333"),
                           QStringLiteral("002 2000.5 0.3333")}));
    w.Rb2->click();
    EXPECT_EQ(shown(*w.ADOqData, "Department"),
              (QStringList{QStringLiteral("销售部 4000.125 0.3333"),
                           QStringLiteral("财务部 2000.5 0.3333"),
                           QStringLiteral("行政部 1000 0.3333")}));
    const auto printed = [&](const char* key) {
        QStringList out;
        for (w.AdoqPrint->first(); !w.AdoqPrint->eof(); w.AdoqPrint->next())
            out << w.AdoqPrint->fieldByName(QString::fromUtf8(key)).asString();
        return out;
    };
    ASSERT_TRUE(w.PrintMenuPopup(false));
    EXPECT_EQ(printed("部门"), (QStringList{QStringLiteral("销售部"), QStringLiteral("财务部"),
                                            QStringLiteral("行政部")}));
    w.Rb1->click();
    ASSERT_TRUE(w.PrintMenuPopup(false));
    EXPECT_EQ(printed("员工编码"),
              (QStringList{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}));
    w.closeForm();
}

TEST_P(WageFormsTest, PrintoutsFollowTheirLayoutsAsDesigned) {
    if (!report::reportHasPdfTools()) GTEST_SKIP() << "pdftotext not available";
    dm().execute(
        QStringLiteral("UPDATE SalaStru SET TitleName = '高温补贴' WHERE FieldName = 'I5'"));
    dm().execute(QStringLiteral(
        "UPDATE SalaStru SET IsVisible = 1, TitleName = '夜班津贴' WHERE FieldName = 'I6'"));
    dm().execute(QStringLiteral("UPDATE SalaStru SET IsVisible = 0 WHERE FieldName = 'D4'"));
    table(QStringLiteral("三月"));
    SaveWageLines(dm(), QStringLiteral("三月"),
                  {WageLine{0,
                            {{QStringLiteral("ClerkId"), QStringLiteral("001")},
                             {QStringLiteral("SalaBasic"), 3000.0},
                             {QStringLiteral("I5"), 100.0},
                             {QStringLiteral("I6"), 60.0}}}},
                  {}, db::RowStamp::NotGuarded());
    TFrmPrintSalaTable w;
    w.TableId = QStringLiteral("三月");
    w.show();
    QApplication::processEvents();
    QTemporaryDir dir;
    const struct {
        bool paySlips;
        bool byDepartment;
        const char* code;
    } cases[] = {
        {false, false, "SalaTable"}, {true, false, "SalaTable1"}, {false, true, "SalaTable2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        (c.byDepartment ? w.Rb2 : w.Rb1)->click();
        dialogs.onDialog([](QDialog* d) { return int(d->result()); });  // the preview
        ASSERT_TRUE(w.PrintReport(c.paySlips, WageReportAction::Preview));
        const QString pdf = dir.filePath(QLatin1String(c.code) + QStringLiteral(".pdf"));
        report::exportPdf(LastWageReport(), pdf);
        // In reading order, so that a title wrapped in its cell reads whole.
        QProcess raw;
        raw.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(raw.waitForFinished(60000));
        const QString text = report::squeeze(QString::fromUtf8(raw.readAllStandardOutput()));
        ASSERT_FALSE(text.isEmpty());
        for (const char* title : {"基本工资", "奖金", "高温补贴", "养老保险", "实发工资"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title;
        EXPECT_TRUE(text.contains(QStringLiteral("100.00")));
        EXPECT_TRUE(text.contains(QStringLiteral("3,160.00")));  // the total pay
        EXPECT_FALSE(text.contains(QStringLiteral("夜班津贴")));
        EXPECT_FALSE(text.contains(QStringLiteral("个人所得税")));
    }
    w.closeForm();
}

// A layout of the user's own names the wage items by the titles he gave them;
// an item whose title another item already has keeps its fixed name.
TEST_P(WageFormsTest, AUserLayoutNamesTheWageItemsByTheirTitles) {
    dm().execute(QStringLiteral(
        "UPDATE SalaStru SET IsVisible = 1, TitleName = '高温补贴' WHERE FieldName = 'I6'"));
    dm().execute(
        QStringLiteral("UPDATE SalaStru SET TitleName = '奖金' WHERE FieldName IN "
                       "('I1', 'I2')"));
    table(QStringLiteral("三月"));
    SaveWageLines(dm(), QStringLiteral("三月"),
                  {WageLine{0,
                            {{QStringLiteral("ClerkId"), QStringLiteral("001")},
                             {QStringLiteral("I1"), 50.0},
                             {QStringLiteral("I2"), 70.0},
                             {QStringLiteral("I6"), 100.0}}}},
                  {}, db::RowStamp::NotGuarded());
    report::ReportTemplate layout;
    layout.name = QStringLiteral("SalaTable");
    report::ReportBand& detail = layout.addBand(report::BandType::Detail);
    detail.dataset = QStringLiteral("RMPrintDlt");
    const QStringList cells = {QStringLiteral("[RMPrintDlt.员工姓名]"),
                               QStringLiteral("[RMPrintDlt.高温补贴|#,##0.00]"),
                               QStringLiteral("[RMPrintDlt.奖金|#,##0.00]")};
    for (int i = 0; i < cells.size(); ++i) {
        report::ReportObject o;
        o.x = i * 40;
        o.text = cells[i];
        detail.objects << o;
    }
    layout.saveFile(WageReportPath(QStringLiteral("SalaTable")));

    TFrmPrintSalaTable w;
    w.TableId = QStringLiteral("三月");
    w.show();
    QApplication::processEvents();
    // By keyboard: Alt+P opens the print menu, its first item "打印预览" previews.
    QStringList printed;
    dialogs.onDialog([&](QDialog* d) {
        auto* preview = qobject_cast<report::ReportPreview*>(d);
        EXPECT_NE(preview, nullptr);
        if (preview)
            for (const report::PreparedPage& page : preview->report().pages)
                for (const report::PreparedItem& item : page.items) printed << item.text;
        return int(QDialog::Rejected);
    });
    KeyboardClerk clerk(&w);
    clerk.activate();
    clerk.press(Qt::Key_P, Qt::AltModifier);  // "打印工资表(&P)"
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_EQ(menu, w.PopupMenu3);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.allAnswersUsed()) << dialogs.lastMessage().toStdString();
    const QString name =
        dm().scalar(QStringLiteral("SELECT Name FROM Operationer WHERE Id = '001'")).toString();
    EXPECT_EQ(printed, (QStringList{name, QStringLiteral("100.00"), QStringLiteral("50.00")}));
    w.closeForm();
}

ERP_ON_BOTH_ENGINES(WageFormsTest);

}  // namespace
}  // namespace erp::test
