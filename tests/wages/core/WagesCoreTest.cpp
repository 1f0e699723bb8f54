// The wage arithmetic, StkSalaCal, the wage tables' closed-month rules, the
// save of a table's lines and the print statements, on both engines.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <thread>

#include "platform/Refusal.h"
#include "platform/db/SqlQuery.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/HostileFigures.h"
#include "wages/core/Wages.h"

namespace erp::test {
namespace {

using namespace erp::wages;

// Runs the wage functions against an account set in a database, once for each engine the fixture
// is instantiated with. A typical case puts its source rows in with plain SQL through the small
// helpers, calls the wage function under test, then reads the stored rows back with SQL instead of
// relying on the function's own answer. A refused operation shows up as a thrown Refusal, which
// refusal() turns into text so that it can be compared with the expected message. The plain TEST
// cases check pure arithmetic and column names and need no connection. A table is created before
// lines are saved to it.
class WagesCoreTest : public SampleRowsTest {
  protected:
    // A result that cannot be read as a number becomes 0 here, so an expected count of 0 says less
    // than an expected count above it. That is why the cases usually check a positive count as
    // well.
    int count(const QString& sql, const QVariantList& params = {}) {
        return conn().scalar(sql, params).toInt();
    }
    // NULL also reads as 0.0, so this helper cannot tell a missing amount from a stored zero.
    double amount(const QString& sql, const QVariantList& params = {}) {
        return conn().scalar(sql, params).toDouble();
    }
    // The clerk's code is stored as the name too. StkSalaCal's case still expects 张三 for 001,
    // which shows that the name in its result does not come from this row. A clerk whose pay is
    // not stopped gets NULL in IfPay.
    void basicPay(const QString& clerk, double pay, bool stopped = false) {
        conn().execute(
            QStringLiteral("INSERT INTO SalaBasic (ClerkId, ClerkName, BasicPay, IfPay) "
                           "VALUES (?, ?, ?, ?)"),
            {clerk, clerk, pay, stopped ? QVariant(QStringLiteral("停发")) : QVariant()});
    }
    // The date is fixed at 5 March whatever table is named, so an entry for 二月 differs from one
    // for 三月 by its TableId alone. A query that picked entries by date would pay the wrong ones
    // and fail the cases.
    void piece(const QString& table, const QString& clerk, double sum) {
        conn().execute(QStringLiteral("INSERT INTO SalaPie (TableId, Dates, ClerkId, ClerkName, "
                                      "Psum) VALUES (?, '2026-03-05', ?, ?, ?)"),
                       {table, clerk, clerk, sum});
    }
    // Day 28 exists in every month, so the date is valid for any month passed in.
    void closeMonth(int year, int month) {
        conn().execute(
            QStringLiteral("INSERT INTO MonStat (Years, Months, Dates) VALUES (?, ?, ?)"),
            {year, month, QDate(year, month, 28).toString(Qt::ISODate)});
    }
    // An id of 0 marks a line that is not stored yet, and a stored id makes the save change that
    // line. Totals are left out on purpose: the cases check the GzT columns that SaveWageLines
    // works out. An empty clerk gives a line without an employee.
    static WageLine line(const QString& clerk,
                         std::initializer_list<std::pair<const char*, double>> a, qint64 id = 0) {
        WageLine l;
        l.id = id;
        l.values.insert(QStringLiteral("ClerkId"), clerk);
        l.values.insert(QStringLiteral("ClerkName"), clerk);
        for (const auto& [f, v] : a) l.values.insert(QString::fromLatin1(f), v);
        return l;
    }
    // An empty result means that nothing was refused, so comparing with an empty QString() asserts
    // success. Exceptions of other types are not caught and make the test fail.
    template <typename F>
    QString refusal(F&& f) {
        try {
            f();
        } catch (const Refusal& r) {
            return r.message();
        }
        return {};
    }
};

TEST(WageTotals, AddsTheAdditionsAndDeductionsToFourDecimals) {
    // The third case adds 70.12345 and 0.00005 to get 70.1235. Rounding each amount half up to
    // four decimals before adding would give 70.1235 + 0.0001 = 70.1236, so the amounts have to be
    // summed first. The fourth case has a deduction and no pay, and its net is negative, not held
    // at zero.
    const struct {
        QHash<QString, double> amounts;
        double gross, deductions, net;
    } cases[] = {
        // An addition of 100.5 on 2,000 basic pay with a deduction of 50.
        {{{"SalaBasic", 2000}, {"I1", 100.5}, {"D1", 50}}, 2100.5, 50, 2050.5},
        {{{"SalaBasic", 3000}, {"I3", 200}, {"D1", 100}}, 3200, 100, 3100},
        {{{"SalaPiece", 70.12345}, {"I10", 0.00005}}, 70.1235, 0, 70.1235},
        {{{"D10", 12.5}}, 0, 12.5, -12.5},
        {{}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const WageTotals t = ComputeWageTotals(c.amounts);
        EXPECT_DOUBLE_EQ(t.GzT1, c.gross);
        EXPECT_DOUBLE_EQ(t.GzT2, c.deductions);
        EXPECT_DOUBLE_EQ(t.GzT3, c.net);
    }
    EXPECT_DOUBLE_EQ(PieceAmount(0.35, 200), 70);
    // 1.23456 × 3 is 3.70368, which becomes 3.7037 at four decimals.
    EXPECT_DOUBLE_EQ(PieceAmount(1.23456, 3), 3.7037);
}

TEST(WageItems, OnlyTheTwentyEightColumnsAreItems) {
    EXPECT_EQ(WageItemFields().size(), 28);
    EXPECT_EQ(WageAmountFields().size(), 22);
    // The stored spelling is GzT3, so the lookup has to ignore case.
    EXPECT_TRUE(IsWageItemField(QStringLiteral("gzt3")));
    // Id and cTableId are columns of the wage lines but not items, and I11 is one past the last
    // addition. The text starting with I1 would pass a check that looked at the beginning of the
    // name, so the whole name has to match.
    for (const char* bad : {"Id", "cTableId", "I11", "I1; DROP TABLE SalaStru", ""})
        EXPECT_FALSE(IsWageItemField(QString::fromLatin1(bad))) << bad;
}

TEST_P(WagesCoreTest, AnItemOutOfUseLeavesEveryLineAndItsTotals) {
    // This list stays untouched as the starting state. It is the base for the edited copy and is
    // saved again later to bring the items back into use.
    const QList<WageItem> all = ReadWageItems(conn());
    ASSERT_EQ(all.size(), 28);
    EXPECT_EQ(all.first().FieldName, QStringLiteral("ClerkId"));
    CreateWageTable(conn(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("管理员"));
    CreateWageTable(conn(), QStringLiteral("四月"), QDate(2026, 4, 30), QStringLiteral("管理员"));
    SaveWageLines(conn(), QStringLiteral("三月"),
                  {line(QStringLiteral("001"), {{"SalaBasic", 3000}, {"I3", 200}, {"D1", 300}})},
                  {}, db::RowStamp::NotGuarded());
    SaveWageLines(conn(), QStringLiteral("四月"),
                  {line(QStringLiteral("002"), {{"SalaBasic", 3000}, {"D1", 30}, {"D2", 50}})}, {},
                  db::RowStamp::NotGuarded());

    // The addition I3, the deduction D2 and the name out of use, a title renamed;
    // OK twice: the second pass changes no line.
    QList<WageItem> edited = all;
    for (WageItem& i : edited) {
        if (i.FieldName == QStringLiteral("I3") || i.FieldName == QStringLiteral("D2") ||
            i.FieldName == QStringLiteral("ClerkName"))
            i.IsVisible = false;
        // The quote, brackets and comma have to come back unchanged, as the title is compared with
        // this exact text further down.
        if (i.FieldName == QStringLiteral("I1")) i.TitleName = QStringLiteral("奖金\"[x],y");
    }
    const struct {
        const char* clerk;
        double item, gross, deductions, net;
        const char* column;
    } lines[] = {
        {"001", 0, 3000, 300, 2700, "I3"},  // was I3 200, GzT1 3200, GzT3 2900
        {"002", 0, 3000, 30, 2970, "D2"},   // was D2 50, GzT2 80, GzT3 2920
    };
    // In the second pass the items read back already match the edited ones. If the amount were
    // taken off again, 001 would fall from 2700 to 2500, so the repeat catches a total that is
    // adjusted instead of worked out from the line.
    for (int pass = 0; pass < 2; ++pass) {
        SaveWageItems(conn(), ReadWageItems(conn()), edited);
        for (const auto& l : lines) {
            // The column name is put into the text because a bound parameter can stand for a value
            // but not for a column.
            QSqlQuery q = conn().select(
                QStringLiteral("SELECT %1, GzT1, GzT2, GzT3, ClerkName FROM SalaTableDlt WHERE "
                               "ClerkId = ?")
                    .arg(QLatin1String(l.column)),
                {QString::fromLatin1(l.clerk)});
            // The values below can be read only from a valid row, so a missing line ends the test
            // here.
            ASSERT_TRUE(q.next());
            EXPECT_DOUBLE_EQ(q.value(0).toDouble(), l.item) << l.clerk << " pass " << pass;
            EXPECT_DOUBLE_EQ(q.value(1).toDouble(), l.gross) << l.clerk;
            EXPECT_DOUBLE_EQ(q.value(2).toDouble(), l.deductions) << l.clerk;
            EXPECT_DOUBLE_EQ(q.value(3).toDouble(), l.net) << l.clerk;
            EXPECT_EQ(q.value(4).toString(), QString::fromLatin1(l.clerk));  // only hidden
        }
    }
    // Cancelled edits (never saved) and items back in use change nothing more.
    SaveWageItems(conn(), ReadWageItems(conn()), all);
    // Bringing I3 back into use does not bring back its 200: the amount was set to 0 in the stored
    // line, so the net stays 3000 - 300 = 2700.
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT GzT3 FROM SalaTableDlt WHERE ClerkId = '001'")),
                     2700);
    SaveWageItems(conn(), ReadWageItems(conn()), edited);
    QStringList inUse;
    // With the second argument true, the list leaves out the items that are out of use. The
    // default call returns all 28, as the first assertion of this case relies on.
    for (const WageItem& i : ReadWageItems(conn(), true)) inUse << i.FieldName;
    EXPECT_FALSE(inUse.contains(QStringLiteral("I3")));
    EXPECT_FALSE(inUse.contains(QStringLiteral("D2")));
    // Position 5 holds I1, so this check depends on the order in which the items are read as well
    // as on the title.
    EXPECT_EQ(ReadWageItems(conn()).at(5).TitleName, QStringLiteral("奖金\"[x],y"));

    // A row whose field is no item column is never written.
    QList<WageItem> forged{{QStringLiteral("Id"), QStringLiteral("x"), 1, true, 1, {}, {}}};
    SaveWageItems(conn(), ReadWageItems(conn()), forged);
    // A row inserted for the forged field would make this 29.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaStru")), 28);
}

// Two workstations with the item dialog open: each OK writes the items it
// changed, under the stamps it read them with. An item the other changed
// meanwhile is kept as the other stored it when this one left it alone, and
// refuses this OK (nothing written) when this one changed it too. A wage
// table whose lines an OK takes an item out of is stamped as changed.
TEST_P(WagesCoreTest, TheItemDialogWritesWhatItChangedBesideAnotherWorkstation) {
    CreateWageTable(conn(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("管理员"));
    SaveWageLines(conn(), QStringLiteral("三月"),
                  {line(QStringLiteral("001"), {{"SalaBasic", 3000}, {"I3", 200}})}, {},
                  db::RowStamp::NotGuarded());
    // This second connection to the same account set plays the other workstation. Both live in
    // this thread and take turns, so the order of the saves is fixed.
    std::unique_ptr<db::Connection> other = openAnother();
    // The list is taken by value, so the lists passed in keep the items and stamps as they were
    // read. The case needs that, because SaveWageItems compares the read list with the edited one.
    const auto edit = [](QList<WageItem> items, const char* field, auto change) {
        for (WageItem& i : items)
            if (i.FieldName == QLatin1String(field)) change(i);
        return items;
    };
    // The row comes back as one text with its columns joined by a bar, such as 津贴|0 for a title
    // and its visible flag. A missing row gives an empty text, which fails the comparison.
    const auto stored = [&](const char* field) {
        return QueryRows(conn(),
                         QStringLiteral("SELECT TitleName, IsVisible FROM SalaStru WHERE "
                                        "FieldName = ?"),
                         {QString::fromLatin1(field)})
            .value(0);
    };
    // Both lists are read before either side saves, so they carry the same stamps. That makes this
    // workstation's copy of I1 and I2 out of date after the other's save.
    const QList<WageItem> here = ReadWageItems(conn());
    const QList<WageItem> there = ReadWageItems(*other);
    // The other workstation renames I1 and takes I2 out of use.
    SaveWageItems(
        *other, there,
        edit(edit(there, "I1", [](WageItem& i) { i.TitleName = QStringLiteral("年终奖"); }), "I2",
             [](WageItem& i) { i.IsVisible = false; }));
    // The stamp is taken after the other workstation's save, so a difference found later can come
    // only from this workstation taking I3 out of use.
    const db::RowStamp table = WageTableStamp(conn(), QStringLiteral("三月"));
    // This one takes I3 out of use: I1 and I2 stay as the other left them,
    // and the table's lines are stamped as changed.
    SaveWageItems(conn(), here, edit(here, "I3", [](WageItem& i) { i.IsVisible = false; }));
    EXPECT_EQ(stored("I1"), QStringLiteral("年终奖|1"));
    EXPECT_EQ(stored("I2"), QStringLiteral("津贴|0"));
    EXPECT_EQ(stored("I3"), QStringLiteral("加班费|0"));
    // The line started at 3000 + 200, and taking out I3 leaves 3000.
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT GzT1 FROM SalaTableDlt")), 3000);
    EXPECT_NE(WageTableStamp(conn(), QStringLiteral("三月")), table);
    // Changing I1 too (read before the other's change) is refused, and
    // nothing of this OK is written.
    const QList<WageItem> again =
        edit(edit(here, "I1", [](WageItem& i) { i.TitleName = QStringLiteral("奖金2"); }), "I4",
             [](WageItem& i) { i.TitleName = QStringLiteral("补贴2"); });
    // The list still holds I1 with the stamp from before the other's rename, so that item
    // conflicts. I4 was changed by nobody else and would be accepted alone, but it is dropped with
    // I1 because the save is all or nothing.
    EXPECT_EQ(refusal([&] { SaveWageItems(conn(), here, again); }),
              db::RowChangedMessage(db::StampedRow::Record, db::StampedWrite::Modify, false));
    EXPECT_EQ(stored("I1"), QStringLiteral("年终奖|1"));
    EXPECT_EQ(stored("I4"), QStringLiteral("补贴|1"));
}

// For 001 the two entries add up to 70 + 30.5 = 100.5. The 500 of 002 belongs to 二月 and leaves his
// piece pay at 0. 009 has no basic pay row, yet he appears with 0 basic pay and his 12 of piece
// work.
TEST_P(WagesCoreTest, StkSalaCalPaysBasicAndPieceWorkExceptStoppedEmployees) {
    basicPay(QStringLiteral("002"), 2500);
    // 001 goes in after 002, but the expected rows start with 001, so the result has to be ordered
    // by clerk.
    basicPay(QStringLiteral("001"), 3000);
    basicPay(QStringLiteral("003"), 2800, /*stopped=*/true);
    piece(QStringLiteral("三月"), QStringLiteral("001"), 70);
    piece(QStringLiteral("三月"), QStringLiteral("001"), 30.5);
    piece(QStringLiteral("三月"), QStringLiteral("003"), 99);   // stopped: not paid
    piece(QStringLiteral("三月"), QStringLiteral("009"), 12);   // piece work only
    piece(QStringLiteral("二月"), QStringLiteral("002"), 500);  // another table
    std::unique_ptr<db::SqlQuery> cal = StkSalaCal(conn(), QStringLiteral("三月"));
    QStringList rows;
    // The two texts are filled in by one arg() call, so a percent sign inside a code or name could
    // not be taken for a later placeholder. Trimming keeps padding blanks from affecting the
    // comparison.
    for (cal->first(); !cal->eof(); cal->next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(cal->fieldByName(QStringLiteral("ClerkId")).asString().trimmed(),
                         cal->fieldByName(QStringLiteral("ClerkName")).asString().trimmed())
                    .arg(cal->fieldByName(QStringLiteral("BasicPay")).asFloat())
                    .arg(cal->fieldByName(QStringLiteral("Psum")).asFloat());
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("001 张三 3000 100.5"), QStringLiteral("002 李四 2500 0"),
                           QStringLiteral("009 009 0 12")}));
}

TEST_P(WagesCoreTest, ClosedTablesAndClosedMonthsRefuseEveryWrite) {
    // Only February is closed, so the March table can be created below and the February date is
    // what gets refused.
    closeMonth(2026, 2);
    // No table is created or re-dated into a closed month.
    EXPECT_FALSE(refusal([&] {
                     CreateWageTable(conn(), QStringLiteral("二月"), QDate(2026, 2, 28),
                                     QStringLiteral("管理员"));
                 }).isEmpty());
    CreateWageTable(conn(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("管理员"));
    // The name already exists, and the same date is used again, so the duplicate name is the
    // reason for this refusal and not a closed month.
    EXPECT_EQ(refusal([&] {
                  CreateWageTable(conn(), QStringLiteral("三月"), QDate(2026, 3, 31),
                                  QStringLiteral("管理员"));
              }),
              WageTableDuplicateMessage());
    EXPECT_FALSE(refusal([&] {
                     RedateWageTable(conn(), QStringLiteral("三月"), QDate(2026, 2, 1),
                                     db::RowStamp::NotGuarded());
                 }).isEmpty());
    // The refused re-dating has to leave the old date in place.
    EXPECT_EQ(WageTableDate(conn(), QStringLiteral("三月")), QDate(2026, 3, 31));
    SaveWageLines(conn(), QStringLiteral("三月"), {line(QStringLiteral("001"), {{"SalaBasic", 1}})},
                  {}, db::RowStamp::NotGuarded());

    // The month closing marks the table: nothing of it changes any more.
    conn().execute(QStringLiteral("UPDATE SalaTable SET Confirms = 1"));
    // Setting Confirms to 1 is enough to make the table count as closed. March has no closing row
    // in MonStat, so the refusals of the March writes below come from the table's own mark.
    EXPECT_TRUE(IsWageTableClosed(conn(), QStringLiteral("三月")));
    const struct {
        const char* what;
        std::function<void()> write;
        // An empty message means that the write has to go through.
        QString message;
    } cases[] = {
        {"save",
         [&] {
             SaveWageLines(conn(), QStringLiteral("三月"),
                           {line(QStringLiteral("002"), {{"SalaBasic", 5}})}, {},
                           db::RowStamp::NotGuarded());
         },
         WageTableClosedModifyMessage()},
        {"re-date",
         [&] {
             RedateWageTable(conn(), QStringLiteral("三月"), QDate(2026, 3, 1),
                             db::RowStamp::NotGuarded());
         },
         WageTableClosedModifyMessage()},
        {"delete",
         [&] { DeleteWageTable(conn(), QStringLiteral("三月"), db::RowStamp::NotGuarded()); },
         WageTableClosedDeleteMessage()},
        {"piece entry",
         [&] {
             // The guard runs inside a transaction, and its Refusal has to pass out of transact()
             // unchanged for the message to match.
             conn().transact([&] {
                 GuardWageTable(conn(), QStringLiteral("三月"), PieceTableClosedMessage());
             });
         },
         PieceTableClosedMessage()},
        {"new piece entry dated in a closed month",
         [&] { conn().transact([&] { GuardNewPieceEntry(conn(), QDate(2026, 2, 10)); }); },
         QStringLiteral("此月数据已经月结,请将录单日期修改正确!")},
        // A closed table takes new entries of an open month.
        {"new piece entry of the closed table",
         [&] { conn().transact([&] { GuardNewPieceEntry(conn(), QDate(2026, 3, 10)); }); },
         QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.write), c.message) << c.what;
    // The line of 001 saved before the closing is the one that remains. A second row would mean
    // that the refused save of 002 was written, and none would mean that the refused deletion took
    // effect.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTableDlt")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTable")), 1);
}

TEST_P(WagesCoreTest, DeletingATableTakesItsLinesAndLeavesItsPieceWork) {
    CreateWageTable(conn(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("管理员"));
    CreateWageTable(conn(), QStringLiteral("四月"), QDate(2026, 4, 30), QStringLiteral("管理员"));
    SaveWageLines(conn(), QStringLiteral("三月"), {line(QStringLiteral("001"), {{"SalaBasic", 1}})},
                  {}, db::RowStamp::NotGuarded());
    SaveWageLines(conn(), QStringLiteral("四月"), {line(QStringLiteral("001"), {{"SalaBasic", 1}})},
                  {}, db::RowStamp::NotGuarded());
    piece(QStringLiteral("三月"), QStringLiteral("001"), 10);
    piece(QStringLiteral("四月"), QStringLiteral("001"), 10);
    DeleteWageTable(conn(), QStringLiteral("三月"), db::RowStamp::NotGuarded());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTable")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTableDlt WHERE cTableId = '三月'")),
              0);
    // The piece-work entries stay: a table made again under the name takes them up.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaPie WHERE TableId = '三月'")), 1);
    // The entry of 四月 is counted too, so the deletion left the piece work of both tables alone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaPie")), 2);
    CreateWageTable(conn(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("管理员"));
    // Entries are tied to a table by its name, so the new 三月 finds the old entry. The sum is 10;
    // it would be 20 if the entry of 四月 were mixed in.
    const auto cal = StkSalaCal(conn(), QStringLiteral("三月"));
    ASSERT_FALSE(cal->isEmpty());
    EXPECT_DOUBLE_EQ(cal->fieldByName(QStringLiteral("Psum")).asFloat(), 10);
}

TEST_P(WagesCoreTest, SavingLinesWritesTheChangesAndRefusesAnEmployeeTwice) {
    CreateWageTable(conn(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("管理员"));
    // The returned ids follow the order of the lines passed in, so ids[0] is 001 and ids[1] is
    // 002. The net of 001 is 2000 + 100.5 - 50 = 2050.5.
    const QList<qint64> ids = SaveWageLines(
        conn(), QStringLiteral("三月"),
        {line(QStringLiteral("001"), {{"SalaBasic", 2000}, {"I1", 100.5}, {"D1", 50}}),
         line(QStringLiteral("002"), {{"SalaBasic", 1000}})},
        {}, db::RowStamp::NotGuarded());
    ASSERT_EQ(ids.size(), 2);
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT GzT3 FROM SalaTableDlt WHERE Id = ?"), {ids[0]}),
                     2050.5);
    // Null amounts are 0; one line changed, one deleted, one added.
    WageLine changed = line(QStringLiteral("001"), {{"SalaBasic", 2000}, {"D1", 60}}, ids[0]);
    // The null replaces the stored 100.5 with 0, so the gross falls to 2000 and the net to 2000 -
    // 60 = 1940.
    changed.values.insert(QStringLiteral("I1"), QVariant());
    SaveWageLines(conn(), QStringLiteral("三月"),
                  {changed, line(QStringLiteral("003"), {{"I2", 5}})}, {ids[1]},
                  db::RowStamp::NotGuarded());
    QStringList rows;
    QSqlQuery q = conn().select(
        QStringLiteral("SELECT ClerkId, I1, GzT1, GzT2, GzT3 FROM SalaTableDlt ORDER BY ClerkId"));
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(q.value(0).toString().trimmed())
                    .arg(q.value(1).toDouble())
                    .arg(q.value(2).toDouble())
                    .arg(q.value(3).toDouble())
                    .arg(q.value(4).toDouble());
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("001 0 2000 60 1940"), QStringLiteral("003 0 5 0 5")}));

    // One employee twice, in the window or against a stored line: nothing written.
    EXPECT_EQ(refusal([&] {
                  SaveWageLines(conn(), QStringLiteral("三月"),
                                {line(QStringLiteral("002"), {}), line(QStringLiteral("002"), {})},
                                {}, db::RowStamp::NotGuarded());
              }),
              WageDuplicateClerkMessage());
    // 002 comes first and would be valid alone, while 001 clashes with his stored line. The count
    // of 0 for 002 below shows that the earlier line is not kept when a later one is refused.
    EXPECT_EQ(refusal([&] {
                  SaveWageLines(conn(), QStringLiteral("三月"),
                                {line(QStringLiteral("002"), {{"SalaBasic", 9}}),
                                 line(QStringLiteral("001"), {})},
                                {}, db::RowStamp::NotGuarded());
              }),
              WageDuplicateClerkMessage());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTableDlt")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTableDlt WHERE ClerkId = '002'")), 0);

    // Lines without an employee are stored as they are, any number of them,
    // each told its own id beside a new employee's; the piece pay keeps its
    // digits past the fourth decimal, the other amounts have four.
    const QList<qint64> added = SaveWageLines(
        conn(), QStringLiteral("三月"),
        {line(QString(), {{"SalaPiece", 0.123456}, {"I1", 0.123456}}),
         line(QStringLiteral("004"), {{"SalaBasic", 4}}), line(QString(), {{"SalaBasic", 7}})},
        {}, db::RowStamp::NotGuarded());
    ASSERT_EQ(added.size(), 3);
    // The new employee stands between two lines without one, and checking his amount by added[1]
    // proves that the ids are matched by position and not grouped by kind of line.
    EXPECT_EQ(amount(QStringLiteral("SELECT SalaBasic FROM SalaTableDlt WHERE Id = ?"), {added[1]}),
              4);
    EXPECT_EQ(amount(QStringLiteral("SELECT SalaBasic FROM SalaTableDlt WHERE Id = ?"), {added[2]}),
              7);
    SaveWageLines(conn(), QStringLiteral("三月"), {line(QString(), {})}, {},
                  db::RowStamp::NotGuarded());
    // Two lines without an employee came from the save above and one from the save just made, so
    // the rule holds across saves as well as within one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTableDlt WHERE ClerkId = ''")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTableDlt WHERE Id = ? AND "
                                   "COALESCE(ClerkId, '') = ''"),
                    {added[0]}),
              1);
    EXPECT_DOUBLE_EQ(
        amount(QStringLiteral("SELECT SalaPiece FROM SalaTableDlt WHERE Id = ?"), {added[0]}),
        0.123456);
    // I1 was given the same 0.123456 as the piece pay and is stored as 0.1235.
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT I1 FROM SalaTableDlt WHERE Id = ?"), {added[0]}),
                     0.1235);
}

// A set made when a table held one line without an employee at most takes
// any number of them once it is opened (and upgraded).
TEST_P(WagesCoreTest, AnOlderSetTakesLinesWithoutAnEmployeeOnceUpgraded) {
    // Swapping the indexes rebuilds the older rule. The unique index put in its place covers each
    // pair of table and employee, including the blank employee, so a second blank line in one
    // table collides with the first.
    conn().execute(QStringLiteral("DROP INDEX ux_SalaTableDlt_Employee"));
    conn().execute(
        QStringLiteral("CREATE UNIQUE INDEX ux_SalaTableDlt_cTableId_ClerkId ON "
                       "SalaTableDlt (cTableId, ClerkId)"));
    // The lower version number makes the account set look older, so that upgradeIfOlder() has work
    // to do.
    conn().execute(QStringLiteral("UPDATE SchemaInfo SET Version = 36"));
    CreateWageTable(conn(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("管理员"));
    const QList<WageLine> blank{line(QString(), {{"I1", 1}}), line(QString(), {{"I1", 2}})};
    // The same two lines are accepted after the upgrade, so the refusal here comes from the older
    // index. The collision reported by the database has to reach the user as the duplicate
    // employee message.
    EXPECT_EQ(refusal([&] {
                  SaveWageLines(conn(), QStringLiteral("三月"), blank, {},
                                db::RowStamp::NotGuarded());
              }),
              WageDuplicateClerkMessage());
    ASSERT_TRUE(schema::Schema::accountSet().upgradeIfOlder(conn()));
    SaveWageLines(conn(), QStringLiteral("三月"), blank, {}, db::RowStamp::NotGuarded());
    // Exactly two lines also shows that the refused first attempt left nothing behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTableDlt")), 2);
    // An employee against his stored line is still refused by the table.
    SaveWageLines(conn(), QStringLiteral("三月"), {line(QStringLiteral("001"), {})}, {},
                  db::RowStamp::NotGuarded());
    EXPECT_EQ(refusal([&] {
                  SaveWageLines(conn(), QStringLiteral("三月"), {line(QStringLiteral("001"), {})},
                                {}, db::RowStamp::NotGuarded());
              }),
              WageDuplicateClerkMessage());
}

TEST_P(WagesCoreTest, TwoWorkstationsAddingOneEmployeeLeaveOneLineAndOneRefusal) {
    CreateWageTable(conn(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("管理员"));
    // The thread writes first and this thread reads it after join(), so the text needs no lock.
    QString first, second;
    // A connection belongs to the thread that opened it.
    std::thread t([&] {
        std::unique_ptr<db::Connection> other = openAnother();
        // An exception that leaves a thread function ends the whole program. A Refusal is caught
        // here, while any other type would stop the test run instead of failing this case.
        first = refusal([&] {
            SaveWageLines(*other, QStringLiteral("三月"),
                          {line(QStringLiteral("001"), {{"SalaBasic", 1}})}, {},
                          db::RowStamp::NotGuarded());
        });
    });
    // Either workstation may win, so the case does not check which amount was stored.
    second = refusal([&] {
        SaveWageLines(conn(), QStringLiteral("三月"),
                      {line(QStringLiteral("001"), {{"SalaBasic", 2}})}, {},
                      db::RowStamp::NotGuarded());
    });
    t.join();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SalaTableDlt")), 1);
    // One duplicate message together with one stored line means that the other save went through.
    EXPECT_EQ(QStringList({first, second}).filter(WageDuplicateClerkMessage()).size(), 1)
        << first.toStdString() << " / " << second.toStdString();
}

// Each wage item in use is printed under its title; a title that cannot be
// a column of its own leaves the item under its fixed name.
TEST_P(WagesCoreTest, PrintStatementsNameTheItemsByTheirTitles) {
    // A title serves as a column name only if it is free and usable, and otherwise the item's
    // field name takes its place. I1 comes before I3, so I1 keeps the shared title. The title d1
    // clashes with D1 although the case differs. The title of D1 has 30 characters of three bytes
    // each in UTF-8, 90 bytes in all, more than the 63 bytes that PostgreSQL keeps of a name.
    const struct {
        const char* field;
        QString title;
        const char* column;  // the item's column in the statements
    } titles[] = {
        {"I1", QStringLiteral("奖金],[x] AS y --"), nullptr},  // the title itself
        {"I2", QString(), "I2"},                               // empty
        {"I3", QStringLiteral("奖金],[x] AS y --"), "I3"},     // a title taken before
        {"D2", QStringLiteral("扣\"款"), "D2"},                // a double quote
        {"I4", QStringLiteral("d1"), "I4"},                    // another item's name
        {"I5", QStringLiteral("部门"), "I5"},                  // a column after the items
        {"D1", QString(30, QChar(0x6263)), "D1"},              // too long for a column name
    };
    for (const auto& t : titles)
        conn().execute(QStringLiteral("UPDATE SalaStru SET TitleName = ? WHERE FieldName = ?"),
                       {t.title, QString::fromLatin1(t.field)});
    // D5 goes out of use, so it should have no column in the statement.
    conn().execute(QStringLiteral("UPDATE SalaStru SET IsVisible = 0 WHERE FieldName = 'D5'"));
    CreateWageTable(conn(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("管理员"));
    // The lines are saved with 002 first, while the rows expected below start with 001, so the
    // statement has to sort them.
    SaveWageLines(conn(), QStringLiteral("三月"),
                  {line(QStringLiteral("002"), {{"SalaBasic", 1000}, {"I1", 10}, {"I3", 1}}),
                   line(QStringLiteral("001"), {{"SalaBasic", 2000}, {"I1", 20}, {"I3", 2}}),
                   line(QStringLiteral("003"), {{"SalaBasic", 3000}})},
                  {}, db::RowStamp::NotGuarded());
    // 003 joins 001 in 销售部, so that the statement by department has a group of two to add up.
    conn().execute(QStringLiteral("UPDATE Operationer SET Department = '销售部' WHERE Id = '003'"));

    // False asks for one row per employee, and the empty department means no filter.
    const WagePrintQuery byClerk = BuildWagePrintQuery(conn(), QStringLiteral("三月"), false, {});
    EXPECT_EQ(byClerk.titles.value(QStringLiteral("I1")), QStringLiteral("奖金],[x] AS y --"));
    for (const auto& t : titles)
        EXPECT_EQ(byClerk.columns.value(QString::fromLatin1(t.field)),
                  t.column ? QString::fromLatin1(t.column) : t.title)
            << t.field;
    EXPECT_EQ(byClerk.columns.value(QStringLiteral("SalaBasic")), QStringLiteral("基本工资"));
    EXPECT_EQ(byClerk.fields.mid(0, 3),
              (QStringList{QStringLiteral("员工编码"), QStringLiteral("基本工资"),
                           QStringLiteral("计件工资")}));
    EXPECT_EQ(byClerk.fields.mid(byClerk.fields.size() - 3),
              (QStringList{QStringLiteral("员工姓名"), QStringLiteral("部门"),
                           QStringLiteral("工资表名")}));
    EXPECT_FALSE(byClerk.columns.contains(QStringLiteral("D5")));
    // The name is printed in a fixed column after the items, 员工姓名, so it is not listed among the
    // items' columns.
    EXPECT_FALSE(byClerk.columns.contains(QStringLiteral("ClerkName")));
    QSqlQuery q = conn().select(byClerk.sql, byClerk.params);
    QStringList rows;
    while (q.next()) {
        const QSqlRecord r = q.record();
        const auto at = [&](const QString& column) {
            // PostgreSQL gives a quoted column name in lower case.
            for (int i = 0; i < r.count(); ++i)
                if (r.fieldName(i).compare(column, Qt::CaseInsensitive) == 0) return r.value(i);
            // This marks the test as failed but lets it go on with an empty value, so one run
            // reports every missing column.
            ADD_FAILURE() << "no column " << column.toStdString();
            return QVariant();
        };
        rows << QStringList{at(QStringLiteral("员工编码")).toString().trimmed(),
                            at(QStringLiteral("员工姓名")).toString(),
                            at(QStringLiteral("部门")).toString(),
                            QString::number(
                                at(byClerk.columns.value(QStringLiteral("I1"))).toDouble()),
                            QString::number(at(QStringLiteral("I3")).toDouble())}
                    .join(QLatin1Char(' '));
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("001 张三 销售部 20 2"),
                                 QStringLiteral("002 李四 采购部 10 1"),
                                 QStringLiteral("003 王五 销售部 0 0")}));

    // By department, filtered and not.
    const struct {
        // An empty department selects all of them, and one without wage lines, such as 财务部, gives
        // no row at all instead of a zero.
        QString department;
        // 采购部 has only 002: 1000 + 10 + 1 = 1011. 销售部 adds 001 with 2000 + 20 + 2 = 2022 and 003
        // with 3000, 5022 in all.
        QStringList expected;
    } cases[] = {
        {QString(), {QStringLiteral("采购部 1011"), QStringLiteral("销售部 5022")}},
        {QStringLiteral("销售部"), {QStringLiteral("销售部 5022")}},
        {QStringLiteral("财务部"), {}},
    };
    for (const auto& c : cases) {
        const WagePrintQuery byDept =
            BuildWagePrintQuery(conn(), QStringLiteral("三月"), true, c.department);
        // Rows summed over a department have no single employee, so the clerk's code is left out.
        EXPECT_FALSE(byDept.columns.contains(QStringLiteral("ClerkId")));
        EXPECT_EQ(byDept.columns.value(QStringLiteral("GzT1")), QStringLiteral("应发工资"));
        QSqlQuery d = conn().select(byDept.sql, byDept.params);
        QStringList got;
        while (d.next())
            got << d.record().value(QStringLiteral("部门")).toString() + QLatin1Char(' ') +
                       QString::number(d.record().value(QStringLiteral("应发工资")).toDouble());
        EXPECT_EQ(got, c.expected) << c.department.toStdString();
        const WagePrintQuery grid = BuildWageGridQuery(QStringLiteral("三月"), true, c.department);
        // The grid's statement is wrapped as a subquery, so it has to stay valid inside another
        // SELECT. Its row count has to match the print statement's for the same filter.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (") + grid.sql + QStringLiteral(") g"),
                        grid.params),
                  c.expected.size());
    }
}

TEST_P(WagesCoreTest, ThePiecePriceIsTheNewestOfProductProcedureAndTrade) {
    // Each call adds a row and leaves earlier ones in place, so the two prices for A, P1 and S1
    // exist side by side. The later 0.35 has to win over 0.30, and the 0.50 of P2 must not be
    // picked although it is newer still.
    const auto price = [&](const char* g, const char* p, const char* s, double v) {
        conn().execute(QStringLiteral("INSERT INTO WorkPrice (GoodsId, ProcId, SortId, Price) "
                                      "VALUES (?, ?, ?, ?)"),
                       {QString::fromLatin1(g), QString::fromLatin1(p), QString::fromLatin1(s), v});
    };
    price("A", "P1", "S1", 0.30);
    price("A", "P1", "S1", 0.35);
    price("A", "P2", "S1", 0.50);
    EXPECT_DOUBLE_EQ(
        *ProposePiecePrice(conn(), QStringLiteral("A"), QStringLiteral("P1"), QStringLiteral("S1")),
        0.35);
    // An unknown combination gives no value instead of 0, so a caller can tell a missing price
    // from a price of zero.
    EXPECT_FALSE(
        ProposePiecePrice(conn(), QStringLiteral("A"), QStringLiteral("P1"), QStringLiteral("S2"))
            .has_value());
}

// An amount at the edge of what the account set holds, and texts longer than
// their columns: refused with the same words on both engines and nothing
// written, or stored (with the line's totals) as typed.
TEST_P(WagesCoreTest, HostileAmountsAndLongTextsWriteNothing) {
    CreateWageTable(conn(), QStringLiteral("三月"), QDate(2026, 3, 31), QStringLiteral("管理员"));
    // The fingerprint covers the tables and their lines together, so a partial write to either one
    // shows as a difference.
    const auto lines = [&] {
        return TablesFingerprint(conn(),
                                 {QStringLiteral("SalaTable"), QStringLiteral("SalaTableDlt")});
    };
    for (const HostileFigure& f : HostileFigures()) {
        SCOPED_TRACE(f.label);
        const QString before = lines();
        WageLine l = line(QStringLiteral("001"), {});
        // The figure goes in as f.text, in place of the number that line() would store, so the
        // save has to interpret it.
        l.values.insert(QStringLiteral("SalaBasic"), f.text);
        const QString refused = refusal([&] {
            SaveWageLines(conn(), QStringLiteral("三月"), {l}, {}, db::RowStamp::NotGuarded());
        });
        if (f.fits) {
            EXPECT_EQ(refused, QString());
            const QString sql = QStringLiteral("SELECT %1 FROM SalaTableDlt WHERE ClerkId = '001'");
            // Basic pay is the line's sole amount and there is no deduction, so gross and net both
            // have to equal it.
            for (const char* column : {"SalaBasic", "GzT1", "GzT3"})
                EXPECT_EQ(conn().scalar(sql.arg(QLatin1String(column))).toString(),
                          QString::number(f.stored, 'g', 15))
                    << column;
            // Without this, the next figure that fits would be refused as a second line for 001.
            conn().execute(QStringLiteral("DELETE FROM SalaTableDlt"));
        } else {
            EXPECT_EQ(refused, HostileRefusal(QStringLiteral("基本工资"), f));
            EXPECT_EQ(lines(), before);
        }
    }

    const QString before = lines();
    const struct {
        const char* what;
        std::function<void()> save;
        const char* message;
    } cases[] = {
        {"table name",
         [&] {
             // 51 characters is one more than the limit of 50 named in the message, so the case
             // tests the edge itself.
             CreateWageTable(conn(), QString(51, QChar(0x4e09)), QDate(2026, 3, 31),
                             QStringLiteral("管理员"));
         },
         "“工资名称”最多只能输入 50 个字,现在是 51 个字,请删减后再存盘!"},
        {"employee's name",
         [&] {
             WageLine l = line(QStringLiteral("001"), {{"SalaBasic", 1}});
             // This replaces the name that line() set. 31 characters is again one past the limit,
             // here 30.
             l.values.insert(QStringLiteral("ClerkName"), QString(31, QChar(0x59d3)));
             SaveWageLines(conn(), QStringLiteral("三月"), {l}, {}, db::RowStamp::NotGuarded());
         },
         "“员工姓名”最多只能输入 30 个字,现在是 31 个字,请删减后再存盘!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal(c.save), QString::fromUtf8(c.message));
    }
    // Neither refused save may leave a trace, not even the part of a line that was within its
    // limits.
    EXPECT_EQ(lines(), before);
}

// Parameterised cases run only once they are instantiated, so the TEST_P cases above depend on
// this line. The plain TEST cases do not.
ERP_ON_BOTH_ENGINES(WagesCoreTest);

}  // namespace
}  // namespace erp::test
