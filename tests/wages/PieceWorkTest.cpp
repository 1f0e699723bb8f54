// Piece work as a user drives it: the code lists and their lookups, the piece
// prices with their find, and the piece-work entry of a wage table.

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>

#include "frame/core/SaveKeys.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Waits.h"
#include "tests/support/HostileFigures.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/support/Workstations.h"
#include "tests/wages/WagesFixture.h"
#include "wages/WagePrint.h"
#include "wages/WagesForms.h"
#include "wages/WorkLists.h"
#include "wages/core/Wages.h"
#include "wages/uSalaBasicData.h"
#include "wages/uSalePiece.h"
#include "zdlib/DBGridEh.h"

namespace erp::test {
namespace {

using namespace erp::wages;

// Drives the piece-work windows through their own buttons, edits and dialogs, and compares what
// they show with what the tables then hold. SetUp stores a small set of codes and one price, whose
// codes and names the expected results count on. A dialog takes over as soon as its button is
// clicked, so a test first queues its answer with dialogs.onDialog or dialogs.answer and only then
// clicks. The queued handler types, saves or cancels and returns the dialog's result; after the
// click the test reads the rows back with rows() and count(). Values needed after the dialog
// closes are copied out of the handler into locals.
class PieceWorkTest : public WagesTest {
  protected:
    void SetUp() override {
        WagesTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so control comes back here.
        // Without this test the inserts below would run for a skipped test.
        if (IsSkipped()) return;
        RegisterWagesForms();  // the condition dialogs open the lookups by class name
        const auto exec = [&](const char* sql) { dm().execute(QString::fromUtf8(sql)); };
        exec("INSERT INTO WorkGoods (GoodsId, GoodsName) VALUES ('A', '衬衫')");
        exec("INSERT INTO WorkGoods (GoodsId, GoodsName) VALUES ('A1', '长袖衬衫')");
        // Product B carries "A1" inside its name but not in its code, while A1 carries it in its
        // code but not in its name. The lookup test tells a search by code from a search by name
        // by this pair.
        exec("INSERT INTO WorkGoods (GoodsId, GoodsName) VALUES ('B', '西裤A1款')");
        exec("INSERT INTO WorkProc (ProcId, ProcName) VALUES ('P1', '裁剪')");
        exec("INSERT INTO WorkSort (Id, Name) VALUES ('S1', '裁剪工')");
        exec("INSERT INTO WorkSort (Id, Name) VALUES ('S2', '缝纫工')");
        // The only price joins A, P1 and S1. That leaves A1, B and S2 without a price, so they are
        // the codes that may be changed or deleted. No Id is given: the keyboard test counts on
        // this row having Id 1 when it reads the prices with "Id > 1".
        exec(
            "INSERT INTO WorkPrice (GoodsId, GoodsName, ProcId, ProcName, SortId, SortName, "
            "Price) VALUES ('A', '衬衫', 'P1', '裁剪', 'S1', '裁剪工', 0.35)");
    }
    // Finds an edit by its object name, at any depth below the widget. An unknown name gives a
    // null pointer, which the callers use at once, so a renamed edit ends the test in a crash and
    // not in a failed expectation.
    QLineEdit* edit(QWidget& w, const char* name) {
        return w.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
};

// Takes each code list through both refusals on its priced code and then, where there is one, the
// deletion of a free code. The second half works on the products alone, after the prices are gone.
TEST_P(PieceWorkTest, CodesWithPricesCanBeNeitherChangedNorDeleted) {
    const struct {
        const char* what;
        // Hands out a new window as its base type; the unique_ptr in the loop takes ownership, so
        // each case works on a window of its own.
        std::function<master::TMDIBaseData*()> make;
        const char* priced;
        // Null for the procedures: SetUp stores only P1, which has a price, so there is no free
        // one to delete and that step is left out.
        const char* free;
        const char* table;
        const char* column;
    } cases[] = {
        {"products", [] { return new TFrmWorkGoodsData; }, "A", "B", "WorkGoods", "GoodsId"},
        {"trades", [] { return new TFrmWorkSortData; }, "S1", "S2", "WorkSort", "Id"},
        {"procedures", [] { return new TFrmWorkProcData; }, "P1", nullptr, "WorkProc", "ProcId"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<master::TMDIBaseData> list(c.make());
        list->show();
        QApplication::processEvents();
        // The base list's find button and next-code box are there (both
        // change nothing here).
        EXPECT_TRUE(list->BtFind->isVisibleTo(list.get()));
        EXPECT_TRUE(list->ChkAdd->isVisibleTo(list.get()));
        ASSERT_TRUE(list->LocateId(QString::fromLatin1(c.priced)));
        // No dialog handler is queued here, because the refusal has to come as a message before
        // any edit dialog opens.
        list->BtEdit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("已经录入工价数据,不能修改!"));
        list->BtDelete->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("已经设定了价格数据,不能删除!"));
        // The message alone does not prove that the row was kept, so the table is asked as well.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                            .arg(QLatin1String(c.table), QLatin1String(c.column)),
                        {QString::fromLatin1(c.priced)}),
                  1);
        if (c.free) {
            ASSERT_TRUE(list->LocateId(QString::fromLatin1(c.free)));
            // The deletion asks for confirmation, so the yes has to be queued before the click.
            dialogs.answer(true);
            list->BtDelete->click();
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                .arg(QLatin1String(c.table), QLatin1String(c.column)),
                            {QString::fromLatin1(c.free)}),
                      0);
        }
        list->closeForm();
    }
    // Once its prices are gone, a product can be deleted.
    dm().execute(QStringLiteral("DELETE FROM WorkPrice"));
    // Opened after the prices are deleted. The loop above has already removed B, the free product,
    // so this window starts with A and A1 only.
    TFrmWorkGoodsData goods;
    goods.show();
    QApplication::processEvents();
    // The products print in the order of their codes.
    goods.OpenPrintQuery();
    QStringList printed;
    for (goods.AdoqPrint->first(); !goods.AdoqPrint->eof(); goods.AdoqPrint->next())
        printed << goods.AdoqPrint->fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    // B is missing because the first case of the loop deleted it, not because the print leaves it
    // out.
    EXPECT_EQ(printed, (QStringList{QStringLiteral("A"), QStringLiteral("A1")}));
    ASSERT_TRUE(goods.LocateId(QStringLiteral("A")));
    dialogs.answer(true);
    goods.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WorkGoods WHERE GoodsId = 'A'")), 0);
    // Only a price keeps a product: one named by piece-work entries alone goes,
    // the entries keep their code (and show no name).
    dm().execute(
        QStringLiteral("INSERT INTO SalaPie (TableId, Dates, ClerkId, GoodsId, Pqty) "
                       "VALUES ('三月', '2026-03-05', '001', 'A1', 1)"));
    // A1 has no price but is named by the entry just stored. That is the case that tells a check
    // of the prices from a check of all uses of a code.
    ASSERT_TRUE(goods.LocateId(QStringLiteral("A1")));
    dialogs.answer(true);
    goods.BtDelete->click();
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WorkGoods")), 0);
    // The entry was inserted without a name and its product is gone, so the name after the bar is
    // empty. The view has to keep entries whose product is missing; one that required a match
    // would return no row here.
    EXPECT_EQ(rows(QStringLiteral("SELECT GoodsId, GoodsName FROM QuerySalaPie")),
              QStringList{QStringLiteral("A1|")});
    goods.closeForm();
}

// The record navigator of every wage and piece-work edit dialog: the row it
// moves to is the row the dialog shows, and what is typed there is saved into
// that row only.
TEST_P(PieceWorkTest, EveryEditDialogShowsTheRowItsNavigatorMovesTo) {
    const auto exec = [&](const char* sql) { dm().execute(QString::fromUtf8(sql)); };
    // Nothing priced among the first rows of the code lists.
    exec("DELETE FROM WorkPrice");
    exec("INSERT INTO WorkProc (ProcId, ProcName) VALUES ('P2', '熨烫')");
    // The two prices agree in product, procedure and missing trade and differ only in Price, 0.35
    // against 0.45. Moving between them changes one number on the dialog, which makes this the
    // hardest case for noticing an edit that was not refreshed. They use B and P2 so that the
    // first product and the first procedure stay free of prices and can be opened for a change.
    exec(
        "INSERT INTO WorkPrice (GoodsId, GoodsName, ProcId, ProcName, Price) VALUES "
        "('B', '西裤A1款', 'P2', '熨烫', 0.35), ('B', '西裤A1款', 'P2', '熨烫', 0.45)");
    CreateWageTable(dm(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("系统管理员"));
    // The two entries differ in date, employee, product, trade, procedure and figures, so an edit
    // left over from the first row shows up whichever it is.
    exec(
        "INSERT INTO SalaPie (TableId, Dates, ClerkId, ClerkName, GoodsId, WorkSort, WorkProc, "
        "Pqty, Pprice, Psum) VALUES ('三月', '2026-03-05', '001', '张三', 'A', 'S1', 'P1', 10, "
        "0.35, 3.5), ('三月', '2026-03-09', '002', '李四', 'B', 'S2', 'P2', 4, 0.5, 2)");
    // The first employee's pay is stopped and the second's is NULL, so the check box has to change
    // at each move of the navigator, in both directions.
    exec(
        "INSERT INTO SalaBasic (ClerkId, ClerkName, BasicPay, IfPay) VALUES "
        "('001', '张三', 3000, '停发'), ('002', '李四', 2500, NULL)");
    const struct {
        const char* what;
        std::function<TWageList*()> make;
        const char* key;      // the column that tells the rows apart
        const char* changed;  // the column typed over on the row moved to
        const char* typed;
    } cases[] = {
        {"products", [] { return new TFrmWorkGoodsData; }, "GoodsId", "GoodsName", "新产品名"},
        {"trades", [] { return new TFrmWorkSortData; }, "Id", "Name", "新工种名"},
        {"procedures", [] { return new TFrmWorkProcData; }, "ProcId", "ProcName", "新工序名"},
        {"prices", [] { return new TFrmWorkPrice; }, "Id", "Price", "0.9"},
        {"piece work",
         [] {
             // The entry window shows the entries of one wage table, so the table is chosen here,
             // before the loop opens the list and edits its first row.
             auto* w = new TFrmSalaPiece;
             w->SetTable(QStringLiteral("三月"));
             return w;
         },
         "Id", "ClerkName", "新名"},
        {"basic pay", [] { return new TFrmSalaBasicData; }, "Id", "BasicPay", "3100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TWageList> list(c.make());
        list->show();
        QApplication::processEvents();
        const QString key = QString::fromLatin1(c.key), changed = QString::fromLatin1(c.changed);
        // Filled by the dialog handler from the dialog's own settings. stored() below puts it into
        // its SQL, so it may be called only once the handler has run that far; still empty after
        // the click, it means that no dialog opened.
        QString table;
        // Every column the dialog shows, as stored, of the row keyed `k`.
        const auto stored = [&](const QVariant& k) {
            QStringList out;
            QSqlQuery q =
                dm().select(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key), {k});
            // compare() gives 0 for equal names, so the condition holds for columns other than
            // RowVer. Each column becomes "name=value" with the name in lower case, the form the
            // expected row is patched in further down. A key that finds no row gives an empty
            // list.
            if (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    if (q.record().fieldName(i).compare(QStringLiteral("RowVer"),
                                                        Qt::CaseInsensitive))  // raised by a save
                        out << q.record().fieldName(i).toLower() + QLatin1Char('=') +
                                   q.value(i).toString().trimmed();
            return out;
        };
        QVariant first, second;
        QStringList firstBefore, secondBefore;
        // Runs inside the click on BtEdit below, while the locals it captures by reference are
        // still alive. It leaves the keys and the stored rows of both records in them for the
        // checks after the dialog has closed.
        dialogs.onDialog([&](QDialog* d) {
            auto& e = *static_cast<TWageDataEdit*>(d);
            db::DataSet& ds = *e.EditDataSet();
            table = e.config().table;
            // What the edits show, and what the current row holds in the texts.
            const auto shown = [&] {
                QStringList out;
                for (const WageEditField& f : e.config().fields) out << e.Edit(f.field)->text();
                return out;
            };
            // Compares the edits with the row the data set stands on. Number fields are left out
            // because the edits show them in another form than the data set's text, 0.3500 for a
            // stored 0.35; the comparisons of shown() cover them instead.
            const auto expectShowsCurrentRow = [&] {
                for (const WageEditField& f : e.config().fields) {
                    if (f.number) continue;
                    EXPECT_EQ(e.Edit(f.field)->text(), ds.fieldByName(f.field).asString().trimmed())
                        << f.field.toStdString();
                }
                // The date sits in a date box and not in one of the configured edits, so it needs
                // its own check. Only the first ten characters, the yyyy-MM-dd part, are read, so
                // a time stored behind the date does not matter.
                if (auto* piece = dynamic_cast<TFrmSalaPieceEdit*>(&e)) {
                    EXPECT_EQ(piece->DTPDate->date(),
                              QDate::fromString(
                                  ds.fieldByName(QStringLiteral("Dates")).asString().left(10),
                                  Qt::ISODate));
                }
                // The stop mark is a check box over a text column: ticked for exactly the text
                // "停发", and clear for anything else, the NULL of the second row included.
                if (auto* basic = dynamic_cast<TFrmSalaBasicDataEdit*>(&e)) {
                    EXPECT_EQ(basic->ChkStop->isChecked(),
                              ds.fieldByName(QStringLiteral("IfPay")).asString().trimmed() ==
                                  QStringLiteral("停发"));
                }
            };
            first = ds.fieldByName(key).value();
            firstBefore = stored(first);
            const QStringList firstShown = shown();
            e.NavNext->click();
            second = ds.fieldByName(key).value();
            EXPECT_NE(second.toString(), first.toString());
            // Read after the move and before anything is typed, so it holds the second row as it
            // was. The expected row after the save is built from it.
            secondBefore = stored(second);
            expectShowsCurrentRow();
            // Catches what the check above leaves out: the two prices differ in a number field
            // only, so a price edit that kept the first row's figure would be found here and
            // nowhere else.
            EXPECT_NE(shown(), firstShown);
            e.Edit(changed)->setText(QString::fromUtf8(c.typed));
            // Going back with a changed text in the edit is the critical step. The text belongs to
            // the second row; carried along, it would appear on the first row and be saved there.
            e.NavPrior->click();
            EXPECT_EQ(ds.fieldByName(key).value().toString(), first.toString());
            expectShowsCurrentRow();
            EXPECT_EQ(shown(), firstShown);
            // Saved while the dialog stands on the first row, although the change was typed on the
            // second. Both rows are read from the table afterwards to see where it went.
            e.BtSaveExit->click();
            EXPECT_TRUE(dialogs.messages().isEmpty())
                << dialogs.messages().join(u'|').toStdString();
            return e.result();
        });
        // The list has to stand on its first row when the dialog opens, otherwise NavNext might
        // have no row to move to.
        list->ADOqData->first();
        list->BtEdit->click();
        ASSERT_FALSE(table.isEmpty());
        // The row moved to took what was typed there and nothing of the first.
        QStringList secondNow = stored(second), expected = secondBefore;
        // Patches only the typed column of the second row. For the trades, "name=缝纫工" becomes
        // "name=新工种名" and the remaining columns have to be as they were before.
        for (QString& v : expected)
            if (v.startsWith(changed.toLower() + QLatin1Char('=')))
                v = changed.toLower() + QLatin1Char('=') + QString::fromUtf8(c.typed);
        // Lets figures be compared by value and not by their number of decimals: "price=0.9000"
        // and "price=0.9" both become "price=0.9". Text that is no number stays as it is. Codes
        // made of digits are converted too, 002 to 2, but alike on both sides.
        auto sameFigures = [](QStringList a) {
            for (QString& v : a) {
                const qsizetype at = v.indexOf(QLatin1Char('='));
                bool ok = false;
                const double d = v.mid(at + 1).toDouble(&ok);
                if (ok) v = v.left(at + 1) + QString::number(d, 'g', 12);
            }
            return a;
        };
        EXPECT_EQ(sameFigures(secondNow), sameFigures(expected));
        // The first row was shown twice and was the current one at the save, yet nothing was typed
        // on it, so it has to be unchanged.
        EXPECT_EQ(sameFigures(stored(first)), sameFigures(firstBefore));
        dialogs.clear();
        list->closeForm();
    }
}

TEST_P(PieceWorkTest, CodeDialogsRefuseEmptyAndDuplicateCodes) {
    TFrmWorkSortData list;
    list.show();
    QApplication::processEvents();
    const auto add = [&](const QString& code, const QString& name) {
        // Code and name are captured by value, so the handler holds its own copies of the strings.
        // The result is read before the cancel: a refused save leaves the dialog open without
        // Accepted, and it then has to be closed by hand before the click on BtAdd can return.
        dialogs.onDialog([=, this](QDialog* d) {
            auto& e = *static_cast<TWageDataEdit*>(d);
            edit(e, "EditCode")->setText(code);
            edit(e, "DBEdit2")->setText(name);
            e.BtSaveExit->click();
            const int r = e.result();
            if (r != QDialog::Accepted) e.BtCancelExit->click();
            return r;
        });
        list.BtAdd->click();
    };
    // A code is required although a name is given. Neither this attempt nor the repeated S1 after
    // it may leave a row, which the list of all trades below confirms.
    add(QString(), QStringLiteral("无名"));
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("工种必须填写！"));
    add(QStringLiteral("S1"), QStringLiteral("重复"));
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该工种已重复！请重新录入"));
    add(QStringLiteral("S3"), QStringLiteral("熨烫工"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, Name FROM WorkSort ORDER BY Id")),
              (QStringList{QStringLiteral("S1|裁剪工"), QStringLiteral("S2|缝纫工"),
                           QStringLiteral("S3|熨烫工")}));
    // "保存增加(&A)" stores the code as typed, blanks too (" S1" is not "S1"),
    // and puts the focus back on the code for the next one.
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TWageDataEdit*>(d);
        edit(e, "EditCode")->setText(QStringLiteral(" S1"));
        edit(e, "DBEdit2")->setText(QStringLiteral("包装工"));
        // Moves the focus away from the code first, so that finding it there after the save proves
        // that the save put it back.
        edit(e, "DBEdit2")->setFocus();
        e.BtSaveAdd->click();
        EXPECT_EQ(e.focusWidget(), edit(e, "EditCode"));
        EXPECT_TRUE(edit(e, "EditCode")->text().isEmpty());
        // The cancel drops only the new empty row; the trade saved by the button before stays
        // stored, as the count below shows.
        e.BtCancelExit->click();
        return e.result();
    });
    list.BtAdd->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WorkSort WHERE Id = ' S1'")), 1);
    // A stored trade given another's code: the table's key refuses the save,
    // which says so; the dialog stays with the code typed.
    ASSERT_TRUE(list.LocateId(QStringLiteral("S3")));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TWageDataEdit*>(d);
        edit(e, "EditCode")->setText(QStringLiteral("S2"));
        e.BtSaveExit->click();
        EXPECT_TRUE(dialogs.lastMessage().startsWith(QStringLiteral("存盘失败！")))
            << dialogs.lastMessage().toStdString();
        // Unlike a duplicate found while adding, which empties the code, a save refused by the
        // table's key leaves it in the edit.
        EXPECT_EQ(edit(e, "EditCode")->text(), QStringLiteral("S2"));
        // Read before the cancel, so that the outcome handed back is the one the failed save left.
        const int r = e.result();
        e.BtCancelExit->click();
        return r;
    });
    list.BtEdit->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, Name FROM WorkSort WHERE Id <> ' S1' ORDER BY Id")),
              (QStringList{QStringLiteral("S1|裁剪工"), QStringLiteral("S2|缝纫工"),
                           QStringLiteral("S3|熨烫工")}));
    list.closeForm();
}

TEST_P(PieceWorkTest, LookupsSearchCodesByPrefixAndNamesByContent) {
    TFrmFindWorkGoods lookup;
    lookup.show();
    QApplication::processEvents();
    const auto listed = [&] {
        QStringList ids;
        for (lookup.ADOQuery1->first(); !lookup.ADOQuery1->eof(); lookup.ADOQuery1->next())
            ids << lookup.ADOQuery1->fieldByName(QStringLiteral("Id")).asString().trimmed();
        return ids;
    };
    // Only the code A1 begins with this text. B, which has it in its name, must not be listed
    // while codes are searched.
    lookup.Edit1->setText(QStringLiteral("A1"));
    QApplication::processEvents();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("A1")});
    // Mode 1 searches the names, anywhere within them. The same text now finds only B, through
    // "西裤A1款"; the product with the code A1 is called "长袖衬衫" and drops out.
    lookup.ChooseMode(1);
    lookup.Edit1->setText(QStringLiteral("A1"));
    // Called directly, so the result does not depend on whether setting the same text again counts
    // as a change of the box.
    lookup.Search();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("B")});
    lookup.Edit1->clear();
    lookup.Search();
    EXPECT_EQ(listed().size(), 3);
    // listed() has walked the query to its end. The confirmation takes the current row, so the
    // query is first put back on one.
    lookup.ADOQuery1->first();
    lookup.BtConfirm->click();
    EXPECT_FALSE(lookup.SelectedId.isEmpty());
    EXPECT_FALSE(lookup.SelectedName.isEmpty());
}

// Each piece-work lookup reads its list again at every change of the search
// box: a row stored meanwhile (on another workstation) is found by the next
// letter typed, and one deleted meanwhile is gone.
TEST_P(PieceWorkTest, LookupsReadTheirListAgainAtEveryChange) {
    const struct {
        const char* what;
        std::function<TFrmFindWorkCode*()> make;
        // The other workstation's two statements and the list expected after them. For the
        // products A2 is added and A1 removed, so typing "A" gives A and A2; B never matches. A
        // lookup that filtered the rows it read at opening would still show A1 and miss A2.
        const char* add;
        const char* remove;
        const char* typed;
        QStringList listed;
    } cases[] = {
        {"products",
         [] { return new TFrmFindWorkGoods; },
         "INSERT INTO WorkGoods (GoodsId, GoodsName) VALUES ('A2', '短袖衬衫')",
         "DELETE FROM WorkGoods WHERE GoodsId = 'A1'",
         "A",
         {"A", "A2"}},
        {"procedures",
         [] { return new TFrmFindWorkProc; },
         "INSERT INTO WorkProc (ProcId, ProcName) VALUES ('P2', '缝合')",
         "DELETE FROM WorkProc WHERE ProcId = 'P1'",
         "P",
         {"P2"}},
        {"trades",
         [] { return new TFrmFindWorkSort; },
         "INSERT INTO WorkSort (Id, Name) VALUES ('S3', '熨烫工')",
         "DELETE FROM WorkSort WHERE Id = 'S2'",
         "S",
         {"S1", "S3"}},
    };
    // A second connection makes the changes, so the lookup's own connection knows nothing of them.
    std::unique_ptr<db::Connection> other = openAnother();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TFrmFindWorkCode> lookup(c.make());
        lookup->show();
        QApplication::processEvents();
        // Run after the lookup is shown, so whatever it read at opening is out of date by now.
        other->execute(QString::fromUtf8(c.add));
        other->execute(QString::fromUtf8(c.remove));
        // A real key stroke and not setText, so the search runs the way it does for a clerk. One
        // letter makes one change and therefore one chance to read the list again.
        QTest::keyClicks(lookup->Edit1, QString::fromLatin1(c.typed));
        QApplication::processEvents();
        QStringList ids;
        for (lookup->ADOQuery1->first(); !lookup->ADOQuery1->eof(); lookup->ADOQuery1->next())
            ids << lookup->ADOQuery1->fieldByName(QStringLiteral("Id")).asString();
        EXPECT_EQ(ids, c.listed);
    }
}

TEST_P(PieceWorkTest, PricesAreEnteredWithTheCopyBoxAndFoundByTheirConditions) {
    TFrmWorkPrice list;
    list.show();
    QApplication::processEvents();
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmWorkPriceEdit*>(d);
        edit(e, "EditGoods")->setText(QStringLiteral("B"));
        // Setting a text does not move the focus, so the step that runs on leaving the edit is
        // called by hand. It brings the name belonging to the code.
        e.EditGoodsExit();
        edit(e, "EditProc")->setText(QStringLiteral("P1"));
        e.EditProcExit();
        edit(e, "EditPrice")->setText(QStringLiteral("0.5"));  // no trade: accepted
        e.ChkCopy->setChecked(true);
        e.BtSaveAdd->click();
        // The next row starts as a copy of the saved one.
        EXPECT_EQ(edit(e, "EditGoods")->text(), QStringLiteral("B"));
        EXPECT_EQ(edit(e, "DBEdit1")->text(), QStringLiteral("西裤A1款"));
        EXPECT_EQ(edit(e, "DBEdit2")->text(), QStringLiteral("裁剪"));
        // "0.5" was typed and "0.5000" is shown, so the edit holds the figure of the copied row
        // and not text left over from typing.
        EXPECT_EQ(edit(e, "EditPrice")->text(), QStringLiteral("0.5000"));
        edit(e, "EditSort")->setText(QStringLiteral("S2"));
        e.EditSortExit();
        // Saves the second row, the copy with trade S2 added. The copy box is still ticked, so a
        // third row stands in the dialog now; it is the one refused and cancelled below.
        e.BtSaveAdd->click();
        // Without a procedure: refused.
        edit(e, "EditProc")->clear();
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("产品/工序必须填写！"));
        e.BtCancelExit->click();
        return e.result();
    });
    list.BtAdd->click();
    EXPECT_TRUE(list.ChkAdd->isVisibleTo(&list));
    // Three rows: the one from SetUp, the price without a trade, whose empty SortId and SortName
    // show as the three bars in "P1|||0.5", and the copy with S2. The third row of the dialog was
    // never stored.
    EXPECT_EQ(rows(QStringLiteral("SELECT GoodsId, GoodsName, ProcId, SortId, SortName, Price FROM "
                                  "WorkPrice ORDER BY Id")),
              (QStringList{QStringLiteral("A|衬衫|P1|S1|裁剪工|0.35"),
                           QStringLiteral("B|西裤A1款|P1|||0.5"),
                           QStringLiteral("B|西裤A1款|P1|S2|缝纫工|0.5")}));

    // Opens the condition dialog from the find button, fills in both fields and returns the number
    // of prices then listed. An empty field sets no condition, and two filled ones must both hold:
    // S1 belongs to A only, so S1 together with B finds nothing.
    const auto find = [&](const QString& sort, const QString& goods) {
        dialogs.onDialog([=, this](QDialog* d) {
            auto& c = *static_cast<TFrmWorkPriceCond*>(d);
            c.EditSort->setText(sort);
            c.EditGoods->setText(goods);
            c.BtConfirm->click();
            return c.result();
        });
        list.BtFind->click();
        return list.ADOqData->recordCount();
    };
    EXPECT_EQ(find(QString(), QString()), 3);
    EXPECT_EQ(find(QStringLiteral("S2"), QString()), 1);
    EXPECT_EQ(find(QString(), QStringLiteral("B")), 2);
    EXPECT_EQ(find(QStringLiteral("S1"), QStringLiteral("B")), 0);

    // Leaving a code shows the name stored for it, also an empty one; a code
    // no list holds leaves the name as it was.
    dm().execute(QStringLiteral("INSERT INTO WorkGoods (GoodsId, GoodsName) VALUES ('E', '')"));
    // Leaves the name NULL, where product E has an empty text; both have to show as an empty name.
    dm().execute(QStringLiteral("INSERT INTO WorkGoods (GoodsId) VALUES ('N')"));
    dm().execute(QStringLiteral("INSERT INTO WorkSort (Id, Name) VALUES ('SE', '')"));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmWorkPriceEdit*>(d);
        // The steps build on each other. A puts "衬衫" into the name, so the unknown Z can be seen
        // to keep it and E to empty it. A is then entered once more, so that N again has a name to
        // clear. The trades follow the same order with S1, Z and SE.
        const struct {
            const char* code;
            const char* name;
            const char* codeText;
            const char* nameShown;
        } leaves[] = {
            {"EditGoods", "DBEdit1", "A", "衬衫"},  {"EditGoods", "DBEdit1", "Z", "衬衫"},
            {"EditGoods", "DBEdit1", "E", ""},      {"EditGoods", "DBEdit1", "A", "衬衫"},
            {"EditGoods", "DBEdit1", "N", ""},      {"EditSort", "DBEdit3", "S1", "裁剪工"},
            {"EditSort", "DBEdit3", "Z", "裁剪工"}, {"EditSort", "DBEdit3", "SE", ""}};
        for (const auto& l : leaves) {
            edit(e, l.code)->setText(QString::fromLatin1(l.codeText));
            if (QLatin1String(l.code) == QLatin1String("EditGoods"))
                e.EditGoodsExit();
            else
                e.EditSortExit();
            EXPECT_EQ(edit(e, l.name)->text(), QString::fromUtf8(l.nameShown)) << l.codeText;
        }
        e.BtCancelExit->click();
        return e.result();
    });
    list.BtAdd->click();
    list.closeForm();
}

TEST_P(PieceWorkTest, EntriesTakeTheProposedPriceAndFollowTheTable) {
    CreateWageTable(dm(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("系统管理员"));
    TFrmSalaPiece w;
    w.show();
    QApplication::processEvents();
    w.SetTable(QStringLiteral("三月"));
    EXPECT_EQ(w.LbTable->text(), QStringLiteral("工资表名:三月"));
    const auto add = [&](const char* clerk, const char* qty, const QDate& date, bool copyNext) {
        dialogs.onDialog([=, this](QDialog* d) {
            auto& e = *static_cast<TFrmSalaPieceEdit*>(d);
            // A new entry proposes 20 March, whatever date was typed into the entry before it.
            EXPECT_EQ(e.DTPDate->date(), QDate(2026, 3, 20));
            edit(e, "Editcode")->setText(QString::fromLatin1(clerk));
            e.EditcodeExit();
            edit(e, "EditGoods")->setText(QStringLiteral("A"));
            edit(e, "EditProc")->setText(QStringLiteral("P1"));
            edit(e, "EditSort")->setText(QStringLiteral("S1"));
            // All three codes have to be in place before this call, since the price belongs to the
            // combination: A, P1 and S1 lead to the 0.35 stored by SetUp.
            e.EditGoodsExit();
            EXPECT_EQ(edit(e, "EditPrice")->text(), QStringLiteral("0.3500"));
            edit(e, "EditQty")->setText(QString::fromLatin1(qty));
            e.DTPDate->setDate(date);
            if (copyNext) {
                // With the copy box ticked the save leaves a second entry in the dialog. Employee
                // and amount are copied, 200 x 0.35 = 70, but the date goes back to 20 March and
                // not to the 5 March just saved.
                e.ChkCopy->setChecked(true);
                e.BtSaveAdd->click();
                EXPECT_EQ(edit(e, "Editcode")->text(), QString::fromLatin1(clerk));
                EXPECT_EQ(edit(e, "EditSum")->text(), QStringLiteral("70.0000"));
                EXPECT_EQ(e.DTPDate->date(), QDate(2026, 3, 20));
                // A price changed after the quantity keeps the amount until
                // the quantity is left again, unchanged as it is; the save
                // stores price x quantity.
                edit(e, "EditPrice")->setText(QStringLiteral("0.4"));
                EXPECT_EQ(edit(e, "EditSum")->text(), QStringLiteral("70.0000"));
                // Stands in for leaving the quantity with the keyboard while its text is
                // unchanged. That alone recalculates the amount: 200 x 0.4 = 80.
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(edit(e, "EditQty"), &out);
                EXPECT_EQ(edit(e, "EditSum")->text(), QStringLiteral("80.0000"));
                // Changed once more without leaving the quantity, so the amount shown is still 80
                // at the save. The row stored has to hold 200 x 0.5 = 100.
                edit(e, "EditPrice")->setText(QStringLiteral("0.5"));
                EXPECT_EQ(edit(e, "EditSum")->text(), QStringLiteral("80.0000"));
            }
            e.BtSaveExit->click();
            return e.result();
        });
        w.BtAdd->click();
    };
    // Stores two entries, the one typed for 5 March and its copy for 20 March. The next call
    // stores one, which makes three.
    add("001", "200", QDate(2026, 3, 5), true);
    add("002", "10", QDate(2026, 3, 10), false);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ClerkId, ClerkName, Dates, Pprice, Pqty, Psum FROM SalaPie "
                            "ORDER BY Id")),
        (QStringList{QStringLiteral("001|张三|2026-03-05|0.35|200|70"),
                     QStringLiteral("001|张三|2026-03-20|0.5|200|100"),
                     QStringLiteral("002|李四|2026-03-10|0.35|10|3.5")}));
    EXPECT_EQ(w.ADOqData->recordCount(), 3);
    // The total of the rows listed: 70 + 100 + 3.5.
    EXPECT_EQ(w.EditSum->text(), QStringLiteral("173.5"));

    // The find: the date range with both ends, an employee by his code.
    const auto find = [&](const QDate& from, const QDate& to, const QString& clerkText,
                          const QString& clerkCode) {
        dialogs.onDialog([=, this](QDialog* d) {
            auto& c = *static_cast<TFrmSalaPieceCond*>(d);
            c.DateFrom->setDate(from);
            c.DateTo->setDate(to);
            c.EditClerk->setText(clerkText);
            // Puts the code behind the name shown in the edit, as a pick from the lookup would.
            // Without it the typed text itself is searched, which the find for "002" further down
            // uses.
            if (!clerkCode.isEmpty()) TFrmBaseCond::SetEditCode(c.EditClerk, clerkCode);
            c.BtConfirm->click();
            return c.result();
        });
        w.BtFind->click();
        return w.ADOqData->recordCount();
    };
    // Both limits are days with an entry, 5 and 10 March. Leaving out either end would give 1
    // instead of 2, and the total would not be 70 + 3.5 = 73.5.
    EXPECT_EQ(find(QDate(2026, 3, 5), QDate(2026, 3, 10), {}, {}), 2);
    EXPECT_EQ(w.EditSum->text(), QStringLiteral("73.5"));
    // Two entries belong to 001, but the one of 5 March lies a day before the range, so only that
    // of 20 March is left.
    EXPECT_EQ(
        find(QDate(2026, 3, 6), QDate(2026, 3, 20), QStringLiteral("张三"), QStringLiteral("001")),
        1);
    EXPECT_EQ(find(QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("002"), {}), 1);
    EXPECT_EQ(w.EditSum->text(), QStringLiteral("3.5"));

    // The print reads the view under the same condition.
    dialogs.onDialog([](QDialog* d) { return int(d->result()); });
    EXPECT_TRUE(w.PrintEntries(QStringLiteral("N4")));
    EXPECT_GE(LastWageReportPages(), 1);
    // Opening the print menu reads the rows its items print.
    w.BtPrint->click();
    // Only the reading done when the menu opens is wanted, so the menu is put away without
    // choosing an item.
    w.PopupMenu2->hide();
    dialogs.onDialog([](QDialog* d) { return int(d->result()); });
    // Prints the rows read by the click on BtPrint, so it has to follow that click.
    EXPECT_TRUE(w.PrintOpenedRows(QStringLiteral("N4")));

    // Closed: an entry is added, none changed or deleted.
    dm().execute(QStringLiteral("UPDATE SalaTable SET Confirms = 1"));
    // Runs the same entry as before against the closed table and has to succeed: closing blocks
    // changes and deletions but not additions. The four rows counted at the end are the three from
    // before and this one.
    add("002", "10", QDate(2026, 3, 12), false);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaPie WHERE Dates = '2026-03-12'")), 1);
    w.BtEdit->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("工资表已经月结,不能修改!"));
    w.BtDelete->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("工资表已经月结,不能删除数据!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaPie")), 4);
    w.closeForm();
}

// A piece-work entry whose commit answer was lost after the server stored
// it: told that it is not known, never "存盘失败！". Saved again at once while
// the server is still away it is still not known; saved again once the
// server is back it is found stored and the dialog closes: 200 pieces paid
// once. Cancelled after such a loss, the stored entry is told, not dropped.
TEST_P(PieceWorkTest, AnEntryWhoseCommitAnswerWasLostIsStoredOnce) {
    using Stage = db::Connection::CommitStage;
    CreateWageTable(dm(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("系统管理员"));
    TFrmSalaPiece w;
    w.show();
    QApplication::processEvents();
    w.SetTable(QStringLiteral("三月"));
    // Fills in a complete entry without typing a price; leaving the product proposes 0.35, so 200
    // pieces come to 70.
    const auto type = [&](TFrmSalaPieceEdit& e) {
        edit(e, "Editcode")->setText(QStringLiteral("001"));
        e.EditcodeExit();
        edit(e, "EditGoods")->setText(QStringLiteral("A"));
        edit(e, "EditProc")->setText(QStringLiteral("P1"));
        edit(e, "EditSort")->setText(QStringLiteral("S1"));
        e.EditGoodsExit();
        edit(e, "EditQty")->setText(QStringLiteral("200"));
    };
    const auto loseTheAnswer = [&](TFrmSalaPieceEdit& e) {
        bool lost = false;
        // The hook throws after the commit, so the row is stored while the dialog is told that the
        // outcome is unknown. The flag limits this to the first commit. The hook refers to locals
        // of this lambda and is therefore taken off again before the lambda returns.
        dm().setCommitHook([&](Stage at) {
            if (at != Stage::AfterCommit || lost) return;
            lost = true;
            throw db::DbError(db::DbError::Kind::CommitUnknown, QStringLiteral("reply lost"));
        });
        e.BtSaveExit->click();
        dm().setCommitHook({});
        EXPECT_EQ(dialogs.lastMessage(), SaveOutcomeUnknownText());
        EXPECT_TRUE(e.isVisible());
    };
    const auto entries = [&] { return count(QStringLiteral("SELECT COUNT(*) FROM SalaPie")); };
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmSalaPieceEdit*>(d);
        type(e);
        loseTheAnswer(e);
        // The row is there already, although the dialog could not confirm it. Every later save in
        // this dialog has to leave the count at 1.
        EXPECT_EQ(entries(), 1);
        // The server away: the key cannot be looked up.
        dm().execute(QStringLiteral("ALTER TABLE SaveKeys RENAME TO SaveKeysAway"));
        // With the key table renamed, the dialog cannot look up whether its earlier save arrived.
        // It has to stay open and say so instead of inserting a second time. The name is restored
        // right after the click, so the next save can find the key.
        e.BtSaveExit->click();
        dm().execute(QStringLiteral("ALTER TABLE SaveKeysAway RENAME TO SaveKeys"));
        EXPECT_TRUE(dialogs.lastMessage().startsWith(QStringLiteral("仍无法确认")))
            << dialogs.lastMessage().toStdString();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(entries(), 1);
        // The third press finds the earlier save by its key, so it reports the stored record and
        // adds nothing.
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), StoredRecordBeforeText());
        return e.result();
    });
    w.BtAdd->click();
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT ClerkId, Pqty, Psum FROM SalaPie")),
              QStringList{QStringLiteral("001|200|70")});

    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmSalaPieceEdit*>(d);
        type(e);
        loseTheAnswer(e);
        // The clerk gives up after the loss. The row is stored all the same, so cancelling must
        // say so.
        e.BtCancelExit->click();
        EXPECT_EQ(dialogs.lastMessage(), StoredRecordBeforeText());
        return e.result();
    });
    // Empties the messages only; the handler queued above stays in place and answers the click
    // that follows. The check for "存盘失败" thus looks at the second dialog's messages alone.
    dialogs.clear();
    w.BtAdd->click();
    // One row from each of the two dialogs.
    EXPECT_EQ(entries(), 2);
    EXPECT_FALSE(dialogs.messages().join(QString()).contains(QStringLiteral("存盘失败")));
    w.closeForm();
}

// "保存增加(&A)" refused (a code another row has, a field left empty) leaves
// what was typed in every edit but the code the refusal empties, also where
// the copy box was ticked after a row was saved; the next save stores what
// was typed and not a copy of the row before.
TEST_P(PieceWorkTest, ARefusedSaveAddKeepsWhatWasTyped) {
    CreateWageTable(dm(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("系统管理员"));
    dm().execute(QStringLiteral("INSERT INTO SalaBasic (ClerkId, ClerkName, BasicPay) VALUES "
                                "('001', ?, 1000)"),
                 {QStringLiteral("张三")});
    using Typed = QList<QPair<const char*, const char*>>;  // field, text
    const struct {
        // Makes the edit dialog on its own, without its list, so the loop sets what the list would
        // otherwise provide.
        std::function<std::unique_ptr<TWageDataEdit>()> create;
        Typed first;  // saved first with the copy box ticked (none: no copy box)
        Typed typed;  // then typed and refused
        // Null where the refusal shows no message: a product code already in use is only emptied.
        const char* refusal;
        const char* emptied;  // the field the refusal empties (none: none)
        // The one field, with its text, that makes the refused row acceptable. Nothing else is
        // typed again before the final save.
        QPair<const char*, const char*> fix;
        const char* check;
        const char* stored;
    } cases[] = {
        {[] { return std::make_unique<TFrmWorkGoodsDataEdit>(); },
         {},
         {{"GoodsId", "A"}, {"GoodsName", "新产品"}, {"Remarks", "甲"}},
         nullptr,
         "GoodsId",
         {"GoodsId", "C"},
         "SELECT GoodsName, Remarks FROM WorkGoods WHERE GoodsId = 'C'",
         "新产品|甲"},
        {[] { return std::make_unique<TFrmWorkSortDataEdit>(); },
         {},
         {{"Id", "S1"}, {"Name", "熨烫工"}, {"Remarks", "乙"}},
         "该工种已重复！请重新录入",
         "Id",
         {"Id", "S3"},
         "SELECT Name, Remarks FROM WorkSort WHERE Id = 'S3'",
         "熨烫工|乙"},
        {[] { return std::make_unique<TFrmWorkProcDataEdit>(); },
         {},
         {{"ProcId", "P1"}, {"ProcName", "缝纫"}, {"Remarks", "丙"}},
         "该工序已重复！请重新录入",
         "ProcId",
         {"ProcId", "P3"},
         "SELECT ProcName, Remarks FROM WorkProc WHERE ProcId = 'P3'",
         "缝纫|丙"},
        {[] { return std::make_unique<TFrmSalaBasicDataEdit>(); },
         {},
         {{"ClerkId", "001"}, {"ClerkName", "李四"}, {"BasicPay", "3000"}},
         "该员工已重复！请重新录入",
         "ClerkId",
         {"ClerkId", "002"},
         "SELECT ClerkName, BasicPay FROM SalaBasic WHERE ClerkId = '002'",
         "李四|3000"},
        {[] { return std::make_unique<TFrmWorkPriceEdit>(); },
         {{"GoodsId", "A"}, {"ProcId", "P1"}, {"Price", "0.5"}},
         {{"GoodsId", "B"}, {"ProcId", ""}, {"SortId", "S2"}, {"Price", "0.8"}},
         "产品/工序必须填写！",
         nullptr,
         {"ProcId", "P1"},
         "SELECT GoodsId, ProcId, SortId, Price FROM WorkPrice ORDER BY Id DESC LIMIT 1",
         "B|P1|S2|0.8"},
        {[] {
             // An entry belongs to a wage table, which its list normally passes on; here it is
             // given before the dialog is shown.
             auto e = std::make_unique<TFrmSalaPieceEdit>();
             e->TableId = QStringLiteral("三月");
             return e;
         },
         {{"ClerkId", "001"},
          {"GoodsId", "A"},
          {"WorkProc", "P1"},
          {"WorkSort", "S1"},
          {"Pqty", "10"},
          {"Pprice", "0.35"}},
         {{"ClerkId", "002"},
          {"GoodsId", "B"},
          {"WorkProc", ""},
          {"WorkSort", "S2"},
          {"Pqty", "5"},
          {"Pprice", "0.5"}},
         "员工/工序/工种必须填写！",
         nullptr,
         {"WorkProc", "P1"},
         "SELECT ClerkId, GoodsId, WorkProc, WorkSort, Pqty, Psum FROM SalaPie ORDER BY Id DESC "
         "LIMIT 1",
         "002|B|P1|S2|5|2.5"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TWageDataEdit> e = c.create();
        SCOPED_TRACE(e->windowTitle().toStdString());
        const auto type = [&](const Typed& values) {
            for (const auto& [field, text] : values)
                e->Edit(QString::fromLatin1(field))->setText(QString::fromUtf8(text));
        };
        // 1 is the mode for adding and 2 the one for changing a row. It is set before the dialog
        // is shown.
        e->EditMode = 1;
        e->show();
        QApplication::processEvents();
        if (!c.first.isEmpty()) {
            auto* copy = e->findChild<QCheckBox*>(QStringLiteral("ChkCopy"));
            ASSERT_TRUE(copy);
            // Ticked before the first save, so the dialog holds a copy of that row when the second
            // one is typed over it. That is the state in which a refusal could bring the copied
            // values back.
            copy->setChecked(true);
            type(c.first);
            dialogs.clear();
            e->BtSaveAdd->click();
            // Stops here if the first row was not stored, since there would then be no copy and
            // the rest would prove nothing.
            ASSERT_EQ(dialogs.messages(), QStringList{});
        }
        type(c.typed);
        dialogs.clear();
        e->BtSaveAdd->click();
        EXPECT_EQ(dialogs.messages(),
                  c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList{});
        // The texts have to come back exactly as typed, "0.8" and not "0.8000". The one exception
        // is the code that the refusal empties.
        for (const auto& [field, text] : c.typed)
            EXPECT_EQ(
                e->Edit(QString::fromLatin1(field))->text(),
                c.emptied && qstrcmp(field, c.emptied) == 0 ? QString() : QString::fromUtf8(text))
                << field;
        e->Edit(QString::fromLatin1(c.fix.first))->setText(QString::fromUtf8(c.fix.second));
        dialogs.clear();
        e->BtSaveExit->click();
        EXPECT_EQ(dialogs.messages(), QStringList{});
        EXPECT_EQ(e->result(), int(QDialog::Accepted));
        // Reads the row just stored. For the prices the copied row would have been A, P1, no trade
        // and 0.5, so "B|P1|S2|0.8" can only come from what was typed. The piece-work entry also
        // has its amount, 5 x 0.5 = 2.5.
        EXPECT_EQ(rows(QString::fromUtf8(c.check)), QStringList{QString::fromUtf8(c.stored)});
    }
}

// The price dialog by keyboard, as a clerk enters two prices with the copy
// box ticked and forgets the procedure of the second: the refusal keeps what
// was typed over the copy, and the procedure typed then saves it.
TEST_P(PieceWorkTest, ARefusedPriceKeepsWhatWasTypedByKeyboard) {
    TFrmWorkPrice w;
    w.resize(900, 500);
    w.show();
    KeyboardClerk list(&w);
    list.activate();
    // Filled inside the dialog and compared after it has closed, together with the stored rows.
    QStringList shownAfterRefusal;
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmWorkPriceEdit*>(d);
        KeyboardClerk clerk(&e);
        clerk.activate();
        clerk.type(QStringLiteral("B"));
        clerk.press(Qt::Key_Return);
        clerk.press(Qt::Key_Return);
        clerk.type(QStringLiteral("P1"));
        // Each code is followed by its name, so it takes two presses of Enter to get from one code
        // to the next. Four lead from the procedure past the trade, which stays empty, to the
        // price.
        for (int i = 0; i < 4; ++i) clerk.press(Qt::Key_Return);
        clerk.typeEnter(QStringLiteral("0.5"));
        EXPECT_EQ(clerk.focusName(), QStringLiteral("ChkCopy"));
        clerk.press(Qt::Key_Space);
        clerk.press(Qt::Key_A, Qt::AltModifier);  // "保存增加(&A)": the next row is a copy
        EXPECT_EQ(e.Edit(QStringLiteral("ProcId"))->text(), QStringLiteral("P1"));
        // The copy left B in the product code. Selecting all of it first lets the typed A replace
        // it instead of being added to it.
        clerk.press(Qt::Key_A, Qt::ControlModifier);
        clerk.type(QStringLiteral("A"));
        clerk.press(Qt::Key_Return);
        clerk.press(Qt::Key_Return);
        // Empties the copied procedure, which brings about the missing field that the save has to
        // refuse.
        clerk.press(Qt::Key_A, Qt::ControlModifier);
        clerk.press(Qt::Key_Backspace);
        clerk.press(Qt::Key_Return);
        clerk.press(Qt::Key_Return);
        clerk.type(QStringLiteral("S2"));
        clerk.press(Qt::Key_Return);
        clerk.press(Qt::Key_Return);
        clerk.press(Qt::Key_A, Qt::ControlModifier);
        clerk.type(QStringLiteral("0.8"));
        clerk.press(Qt::Key_A, Qt::AltModifier);  // refused: no procedure
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("产品/工序必须填写！"));
        // The product's name is read as well: it has to be the name of A, fetched when its code
        // was left, and not the "西裤A1款" of the copied row.
        for (const char* f : {"GoodsId", "GoodsName", "ProcId", "SortId", "Price"})
            shownAfterRefusal << e.Edit(QString::fromLatin1(f))->text();
        // Goes back the way the four presses of Enter came, from the price to the procedure.
        for (int i = 0; i < 4; ++i) clerk.press(Qt::Key_Up);
        EXPECT_EQ(clerk.focusName(), QStringLiteral("EditProc"));
        clerk.type(QStringLiteral("P1"));
        clerk.press(Qt::Key_S, Qt::AltModifier);  // "保存退出(&S)"
        EXPECT_FALSE(e.isVisible()) << dialogs.lastMessage().toStdString();
        return e.result();
    });
    list.press(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(shownAfterRefusal,
              (QStringList{QStringLiteral("A"), QStringLiteral("衬衫"), QString(),
                           QStringLiteral("S2"), QStringLiteral("0.8")}));
    // Leaves out the price from SetUp. The first row is the one saved before the copy, the second
    // the one refused and then completed.
    EXPECT_EQ(rows(QStringLiteral("SELECT GoodsId, ProcId, SortId, Price FROM WorkPrice WHERE "
                                  "Id > 1 ORDER BY Id")),
              (QStringList{QStringLiteral("B|P1||0.5"), QStringLiteral("A|P1|S2|0.8")}));
    w.closeForm();
}

// The piece-work and basic pay dialogs opened by "修改" without the list's
// add right: "保存增加(&A)" saves nothing and adds nothing.
TEST_P(PieceWorkTest, SaveAddAsksTheListsAddRight) {
    CreateWageTable(dm(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("系统管理员"));
    // SetUp has only the priced P1, which cannot be opened for a change, so a free procedure is
    // added.
    dm().execute(QStringLiteral("INSERT INTO WorkProc (ProcId, ProcName) VALUES ('P2', 'x')"));
    dm().execute(QStringLiteral("INSERT INTO SalaBasic (ClerkId, ClerkName) VALUES ('001', 'x')"));
    dm().execute(
        QStringLiteral("INSERT INTO SalaPie (TableId, Dates, ClerkId, GoodsId, WorkSort, WorkProc, "
                       "Pqty, Pprice) VALUES (?, '2026-03-05', '001', 'A', 'S1', 'P1', 1, 1)"),
        {QStringLiteral("三月")});
    const struct {
        std::function<std::unique_ptr<TWageList>()> make;
        // Names a code without a price where the list refuses to change priced ones. The other
        // lists open their first row.
        const char* row;  // the row changed (none: the first)
    } lists[] = {
        {[] { return std::make_unique<TFrmWorkGoodsData>(); }, "B"},
        {[] { return std::make_unique<TFrmWorkSortData>(); }, "S2"},
        {[] { return std::make_unique<TFrmWorkProcData>(); }, "P2"},
        {[] { return std::make_unique<TFrmWorkPrice>(); }, nullptr},
        {[] { return std::make_unique<TFrmSalaBasicData>(); }, nullptr},
        {[] {
             auto w = std::make_unique<TFrmSalaPiece>();
             w->show();
             w->SetTable(QStringLiteral("三月"));
             return w;
         },
         nullptr},
    };
    for (const auto& l : lists) {
        std::unique_ptr<TWageList> list = l.make();
        list->show();
        QApplication::processEvents();
        SCOPED_TRACE(list->windowTitle().toStdString());
        if (l.row) ASSERT_TRUE(list->LocateId(QString::fromLatin1(l.row)));
        const QString rowsSql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(list->TableCode);
        const int before = count(rowsSql);
        // Takes away the right to add and nothing else, so "修改" still opens the dialog.
        deny(list->ModuleCode, QStringLiteral("RAdd"));
        // Shows that the handler ran at all. Had the dialog not opened, the row count would be
        // unchanged too and the test would pass without testing anything.
        bool opened = false;
        dialogs.clear();
        dialogs.onDialog([&](QDialog* d) {
            auto* e = static_cast<TFrmBaseDataEdit*>(d);
            opened = true;
            e->BtSaveAdd->click();
            EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("对不起,你没有新增权限!"));
            // Still in change mode: the refused button must not have turned the dialog over to a
            // new row.
            EXPECT_EQ(e->EditMode, 2);
            e->BtCancelExit->click();
            return e->result();
        });
        list->BtEdit->click();
        EXPECT_TRUE(opened);
        EXPECT_EQ(count(rowsSql), before);
        list->closeForm();
    }
}

// A changed entry whose row another workstation's save holds for a while
// waits for it and is stored, telling nothing.
TEST_P(PieceWorkTest, AChangedEntryWaitsForASaveHoldingItsRow) {
    CreateWageTable(dm(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("系统管理员"));
    dm().execute(
        QStringLiteral("INSERT INTO SalaPie (TableId, Dates, ClerkId, ClerkName, GoodsId, "
                       "WorkSort, WorkProc, Pqty, Pprice, Psum) VALUES (?, '2026-03-05', '001', "
                       "?, 'A', 'S1', 'P1', 10, 0.35, 3.5)"),
        {QStringLiteral("三月"), QStringLiteral("张三")});
    // The key of the entry just inserted, needed both to open the dialog on it and to lock it from
    // the other connection.
    const QVariant id = dm().scalar(QStringLiteral("SELECT MAX(Id) FROM SalaPie"));
    TFrmSalaPieceEdit e;
    e.TableId = QStringLiteral("三月");
    // The dialog is opened without its list, so mode, key column and key value are set here.
    // Together they tell it which stored row to change, and they have to be in place before it is
    // shown.
    e.EditMode = 2;
    e.KeyColumn = QStringLiteral("Id");
    e.KeyValue = id.toString();
    e.show();
    QApplication::processEvents();
    edit(e, "EditQty")->setText(QStringLiteral("20"));
    // The wait sleeps without its notice window, which the offscreen
    // platform cannot activate over this dialog.
    db::WaitWatcher* notice = db::SetWaitWatcher(nullptr);
    // A second connection reads the entry with the engine's own locking clause, taken from the
    // dialect, and so keeps the row from being changed by others for a time. It has to hold the
    // row before the save below starts.
    HeldSave held([this] { return openAnother(); },
                  [&](db::Connection& other) {
                      other.select(QStringLiteral("SELECT Id FROM SalaPie WHERE Id = ?") +
                                       other.dialect().forUpdate(),
                                   {id});
                  },
                  2000);
    e.BtSaveExit->click();
    // Puts back the watcher taken off above, before any expectation is checked, so the tests that
    // follow have it again.
    db::SetWaitWatcher(notice);
    // The row was free again by the time the save came back. Had the save gone through or given up
    // while the lock was held, this would be false.
    EXPECT_TRUE(held.released());  // the save waited for the other one
    EXPECT_EQ(held.finish(), QString());
    EXPECT_EQ(dialogs.messages(), QStringList{});
    EXPECT_EQ(e.result(), int(QDialog::Accepted));
    // The new quantity with its amount worked out anew: 20 x 0.35 = 7.
    EXPECT_EQ(rows(QStringLiteral("SELECT Pqty, Psum FROM SalaPie")),
              QStringList{QStringLiteral("20|7")});
}

// A piece-work quantity at the edge of what the account set holds, and an
// employee's name longer than its column: refused with the same words on both
// engines and nothing written, or stored (with its amount) as typed.
// An entry whose product, procedure or trade code names no row of its list
// is refused by the field's name with the cursor on it, and nothing stored.
TEST_P(PieceWorkTest, CodesThatNameNothingAreRefusedByTheirField) {
    CreateWageTable(dm(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("系统管理员"));
    TFrmSalaPiece w;
    w.show();
    QApplication::processEvents();
    w.SetTable(QStringLiteral("三月"));
    // The codes have to match exactly: "s1" and "S1 " are refused although they differ from S1
    // only in case or by a blank at the end. The last case is accepted: S2 exists, and that no
    // price is stored for it does not matter, as the price is typed. It has to stay last, because
    // its row is not removed and the cases before it expect an empty table.
    const struct {
        const char* goods;
        const char* proc;
        const char* sort;
        const char* told;
        const char* focus;
    } cases[] = {
        {"X9", "P1", "S1", "计件产品\"X9\"不存在,不能保存!", "EditGoods"},
        {"A", "P9", "S1", "计件工序\"P9\"不存在,不能保存!", "EditProc"},
        {"A", "P1", "s1", "计件工种\"s1\"不存在,不能保存!", "EditSort"},
        {"A", "P1", "S1 ", "计件工种\"S1 \"不存在,不能保存!", "EditSort"},
        {"A", "P1", "S2", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        dialogs.clear();
        QString focus;
        dialogs.onDialog([&](QDialog* d) {
            auto& e = *static_cast<TFrmSalaPieceEdit*>(d);
            edit(e, "Editcode")->setText(QStringLiteral("001"));
            edit(e, "EditGoods")->setText(QString::fromUtf8(c.goods));
            edit(e, "EditProc")->setText(QString::fromUtf8(c.proc));
            edit(e, "EditSort")->setText(QString::fromUtf8(c.sort));
            edit(e, "EditPrice")->setText(QStringLiteral("1"));
            edit(e, "EditQty")->setText(QStringLiteral("2"));
            e.BtSaveExit->click();
            // Read right after the save and before the cancel, while the dialog still has the
            // focus the refusal gave it. The name is copied out because the check comes after the
            // dialog has closed.
            focus = e.focusWidget() ? e.focusWidget()->objectName() : QString();
            if (e.isVisible()) e.BtCancelExit->click();
            return e.result();
        });
        w.BtAdd->click();
        EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(c.told));
        if (c.focus) EXPECT_EQ(focus, QString::fromLatin1(c.focus));
        // A case without a focus name is the accepted one, which leaves one row; a refused one
        // leaves none.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaPie")), c.focus ? 0 : 1);
    }
    w.closeForm();
}

TEST_P(PieceWorkTest, HostileQuantitiesAndLongNamesWriteNothing) {
    CreateWageTable(dm(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("系统管理员"));
    TFrmSalaPiece w;
    w.show();
    QApplication::processEvents();
    w.SetTable(QStringLiteral("三月"));
    // Enters one piece-work row and returns the last message, empty if the row was stored without
    // a word. A name is typed only after the code was left, since leaving it brings the employee's
    // own name and would overwrite an earlier text.
    const auto enter = [&](const QString& qty, const QString& name) {
        dialogs.clear();
        dialogs.onDialog([=, this](QDialog* d) {
            auto& e = *static_cast<TFrmSalaPieceEdit*>(d);
            edit(e, "Editcode")->setText(QStringLiteral("001"));
            e.EditcodeExit();
            if (!name.isEmpty()) edit(e, "EditName")->setText(name);
            edit(e, "EditGoods")->setText(QStringLiteral("A"));
            edit(e, "EditProc")->setText(QStringLiteral("P1"));
            edit(e, "EditSort")->setText(QStringLiteral("S1"));
            // At a price of 1 the amount equals the quantity, so a figure at the limit is tried on
            // both columns and both can be compared with the same value.
            edit(e, "EditPrice")->setText(QStringLiteral("1"));
            edit(e, "EditQty")->setText(qty);
            e.BtSaveExit->click();
            if (e.isVisible()) e.BtCancelExit->click();
            return e.result();
        });
        w.BtAdd->click();
        return dialogs.lastMessage();
    };
    for (const HostileFigure& f : HostileFigures()) {
        SCOPED_TRACE(f.label);
        // Taken before the attempt, so that a refusal can be shown to have left the table's
        // contents as they were and not just the number of rows.
        const QString before = TablesFingerprint(dm(), {QStringLiteral("SalaPie")});
        const QString message = enter(f.text, {});
        if (f.fits) {
            EXPECT_EQ(message, QString());
            EXPECT_EQ(rows(QStringLiteral("SELECT Pqty, Psum FROM SalaPie")),
                      QStringList{QString::number(f.stored, 'g', 15) + QLatin1Char('|') +
                                  QString::number(f.stored, 'g', 15)});
            // Removed again, because the next figure that fits expects to find its own row only.
            dm().execute(QStringLiteral("DELETE FROM SalaPie"));
        } else {
            EXPECT_EQ(message, HostileRefusal(QStringLiteral("计件数量"), f));
            EXPECT_EQ(TablesFingerprint(dm(), {QStringLiteral("SalaPie")}), before);
        }
    }
    // 31 characters, one more than the column takes. The quantity is a plain 1, so the name is the
    // only reason to refuse.
    EXPECT_EQ(enter(QStringLiteral("1"), QString(31, QChar(0x59d3))),
              QStringLiteral("“员工姓名”最多只能输入 30 个字,现在是 31 个字,请删减后再存盘!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaPie")), 0);
    w.closeForm();
}

// A piece-work entry by keyboard alone: Alt+A opens the entry; F5 in the
// employee code opens his lookup, which picks by Enter, Enter and brings his
// name; Enter goes on to the product, whose lookup Esc leaves with the typed
// code; the procedure and the trade typed with Enter propose the piece price,
// the quantity typed gives the amount; Alt+S saves. The list shows the entry,
// and "修改" (Alt+M) shows it again in the dialog.
TEST_P(PieceWorkTest, EntriesAreTypedByKeyboardAlone) {
    CreateWageTable(dm(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("系统管理员"));
    TFrmSalaPiece w;
    w.resize(1000, 500);
    w.show();
    w.SetTable(QStringLiteral("三月"));
    KeyboardClerk list(&w);
    list.activate();
    QStringList path;  // where each Enter left the keyboard
    dialogs.onDialog([&](QDialog* d) {
        // Checked at run time because other dialogs, the lookups, open in this test too. An
        // unexpected one is reported by its class and rejected instead of being used as the entry
        // dialog.
        auto* e = dynamic_cast<TFrmSalaPieceEdit*>(d);
        EXPECT_NE(e, nullptr) << d->metaObject()->className();
        if (!e) return int(QDialog::Rejected);
        KeyboardClerk clerk(e);
        clerk.activate();
        EXPECT_EQ(clerk.focusName(), QStringLiteral("Editcode"));
        QString opened;
        // Queued before F5, since the lookup opens inside that key press. It reports the search
        // text the lookup opened with, the "00" typed so far, and picks 002 by Enter.
        AnswerLookupByKey(dialogs, Qt::Key_Return, QStringLiteral("002"), &opened);
        clerk.type(QStringLiteral("00"));
        clerk.press(Qt::Key_F5);
        // Gives the keyboard back to the entry dialog after the lookup has closed, so the next
        // keys arrive there.
        clerk.activate();
        EXPECT_EQ(opened, QStringLiteral("00"));
        EXPECT_EQ(edit(*e, "Editcode")->text(), QStringLiteral("002"));
        EXPECT_EQ(edit(*e, "EditName")->text(), QStringLiteral("李四"));
        clerk.press(Qt::Key_Return);
        path << clerk.focusName();
        clerk.type(QStringLiteral("A"));
        AnswerLookupByKey(dialogs, Qt::Key_Escape);
        clerk.press(Qt::Key_F5);
        clerk.activate();
        EXPECT_EQ(edit(*e, "EditGoods")->text(), QStringLiteral("A"));
        // The empty text is for the product, where A already stands: Enter alone goes on. The two
        // others fill in procedure and trade, after which all three codes are known and the price
        // is proposed.
        for (const char* typed : {"", "P1", "S1"}) {
            clerk.typeEnter(QString::fromLatin1(typed));
            path << clerk.focusName();
        }
        EXPECT_EQ(edit(*e, "EditPrice")->text(), QStringLiteral("0.3500"));
        // Enter on the price without typing accepts the proposed 0.3500 and goes on to the
        // quantity.
        clerk.typeEnter(QString());
        path << clerk.focusName();
        clerk.typeEnter(QStringLiteral("20"));
        EXPECT_EQ(edit(*e, "EditSum")->text(), QStringLiteral("7.0000"));
        // Both lookups were really opened by their F5; an answer left over would mean that one of
        // them was not.
        EXPECT_TRUE(dialogs.allAnswersUsed());
        clerk.press(Qt::Key_S, Qt::AltModifier);  // "保存退出(&S)"
        EXPECT_FALSE(e->isVisible()) << dialogs.lastMessage().toStdString();
        return e->result();
    });
    list.press(Qt::Key_A, Qt::AltModifier);
    // Enter goes from code to code here and does not stop at the employee's name, which the lookup
    // has filled in.
    EXPECT_EQ(path, (QStringList{QStringLiteral("EditGoods"), QStringLiteral("EditProc"),
                                 QStringLiteral("EditSort"), QStringLiteral("EditPrice"),
                                 QStringLiteral("EditQty")}));
    // No date was typed, so the entry has the 20 March that the dialog proposes.
    EXPECT_EQ(rows(QStringLiteral("SELECT ClerkId, ClerkName, GoodsId, WorkProc, WorkSort, Dates "
                                  "FROM SalaPie")),
              (QStringList{QStringLiteral("002|李四|A|P1|S1|2026-03-20")}));
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT Psum FROM SalaPie")), 7);
    ASSERT_EQ(w.ADOqData->recordCount(), 1);
    EXPECT_EQ(w.EditSum->text(), QStringLiteral("7"));

    QStringList shown;
    dialogs.onDialog([&](QDialog* d) {
        for (const char* name : {"Editcode", "EditName", "EditGoods", "EditProc", "EditSort",
                                 "EditPrice", "EditQty", "EditSum"})
            shown << edit(*d, name)->text();
        // Esc closes the dialog after it has been read; nothing was typed, so nothing is to be
        // saved.
        KeyboardClerk(d).press(Qt::Key_Escape);
        return d->result();
    });
    list.activate();
    list.press(Qt::Key_M, Qt::AltModifier);  // "修改(&M)"
    // The figures come back with four decimals, 20.0000 for the 20 typed, while the list's total
    // above shows a plain 7.
    EXPECT_EQ(shown.join(QLatin1Char(' ')),
              QStringLiteral("002 李四 A P1 S1 0.3500 20.0000 7.0000"));
    w.closeForm();
}

// Runs the tests above once for each database engine. They are parameterized, so without this line
// none of them would be run.
ERP_ON_BOTH_ENGINES(PieceWorkTest);

}  // namespace
}  // namespace erp::test
