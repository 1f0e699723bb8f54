// The query condition value: each typed helper run on both engines against a
// small table, checking the rows it finds.

#include <QSqlQuery>

#include "frame/core/QueryCondition.h"
#include "platform/db/SqlQuery.h"
#include "tests/support/DbFixture.h"

namespace erp::test {
namespace {

// Runs conditions built by the QueryCondition helpers against five hand-picked rows and compares
// the Ids found with a listed set. SetUp creates and fills CondRows on the engine under test, and
// found() turns a condition into a SELECT with its values bound in mark order. One test walks a
// table of cases through found(), and another checks the order of values and binds them by name as
// well. The last test needs no database, since it checks only what building a condition refuses or
// simplifies.
class QueryConditionTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this check the table
        // would be created for an engine that is not being tested.
        if (IsSkipped()) return;
        // Dates is text, so days compare as strings: "2024-01-31 18:30:00" sorts after
        // "2024-01-31" and before "2024-02-01". The date cases depend on that.
        conn().execute(
            QStringLiteral("CREATE TABLE CondRows (Id INTEGER, Code VARCHAR(20), Name VARCHAR(40), "
                           "Dates VARCHAR(19), Qty DOUBLE PRECISION, SortCode VARCHAR(10))"));
        // Each row is a near miss for some case: row 1 holds a real %, row 2 a real _ and a time
        // of day, row 3 a single backslash, row 4 a quote, row 5 a NULL Code. Changing a value can
        // alter the expected Ids of several cases.
        const QList<QVariantList> rows = {
            {1, "A01", "Apple 50%", "2024-01-31", 5.0, "0101"},
            {2, "a02", "apple_pie", "2024-01-31 18:30:00", 0.0, "0102"},
            {3, "B01", "Ba\\nana", "2024-02-01", -2.0, "02"},
            {4, "C'1", "O'Brien", "2024-01-01", 10.0, "0201"},
            {5, QVariant(), "none", "2023-12-31", 3.0, "01"},
        };
        for (const QVariantList& r : rows)
            conn().execute(QStringLiteral("INSERT INTO CondRows VALUES (?, ?, ?, ?, ?, ?)"), r);
    }

    QList<int> found(const QueryCondition& c) {
        QString sql = QStringLiteral("SELECT Id FROM CondRows");
        // An empty condition has no SQL to put after WHERE, so the keyword is left out and every
        // row is found.
        if (!c.isEmpty()) sql += QStringLiteral(" WHERE ") + c.sql(conn().dialect());
        QSqlQuery q = conn().select(sql + QStringLiteral(" ORDER BY Id"), c.values());
        QList<int> ids;
        while (q.next()) ids << q.value(0).toInt();
        return ids;
    }
};

TEST_P(QueryConditionTest, EachHelperFindsItsRows) {
    using C = QueryCondition;
    const QDate jan1(2024, 1, 1), jan31(2024, 1, 31);
    // SortCode "0201" in row 4 contains "01" but does not begin with it, so category "01" gives 1,
    // 2 and 5 only. For January, dateRange keeps row 2, stamped 18:30 on the 31st, while
    // dateBetween drops it.
    const struct {
        const char* what;
        QueryCondition condition;
        QList<int> rows;
    } cases[] = {
        {"equals is exact", C::equals("Code", "A01"), {1}},
        {"equals keeps letter case", C::equals("Code", "a01"), {}},
        {"% is literal", C::contains("Name", "50%"), {1}},
        {"_ is literal", C::contains("Name", "_"), {2}},
        {"\\ is literal", C::contains("Name", "\\"), {3}},
        {"a quote is literal", C::contains("Name", "'"), {4}},
        {"contains ignores case", C::contains("Name", "APPLE"), {1, 2}},
        {"begins with ignores case", C::beginsWith("Code", "A0"), {1, 2}},
        {"begins with, _ literal", C::beginsWith("Name", "apple_"), {2}},
        {"category with its sub-categories", C::inCategory("SortCode", "01"), {1, 2, 5}},
        {"date range counts the last day at any time",
         C::dateRange("Dates", jan1, jan31),
         {1, 2, 4}},
        {"open-ended date range", C::dateRange("Dates", jan31, QDate()), {1, 2, 3}},
        {"stored date against the days: a last-day time is left out",
         C::dateBetween("Dates", jan1, jan31),
         {1, 4}},
        {"open-ended stored date", C::dateBetween("Dates", QDate(), jan31), {1, 4, 5}},
        {"above", C::above("Qty", 0), {1, 4, 5}},
        {"below", C::below("Qty", 0), {3}},
        {"one of several columns", C::equalsAny({"Code", "Name"}, "none"), {5}},
        {"contains in one of several columns", C::containsAny({"Code", "Name"}, "b"), {3, 4}},
        {"drill-down key", C::key("Code", "B01"), {3}},
        {"drill-down key of the rows without a value", C::key("Code", QVariant()), {5}},
        {"column above column", C::columnAbove("Qty", "Id"), {1, 4}},
        {"either, then both",
         (C::contains("Name", "apple") || C::equals("Code", "B01")) &&
             C::dateRange("Dates", jan1, jan31),
         {1, 2}},
        {"rows named by rows of another table, values in mark order",
         C::equals("Code", "B01") ||
             (C::inRowsOf("Id", "CondRows", "Id",
                          C::contains("Name", "apple") && C::below("Qty", 1)) &&
              C::contains("Code", "A0")),
         {2, 3}},
        {"every row of the other table", C::inRowsOf("Id", "CondRows", "Id", C()), {1, 2, 3, 4, 5}},
        {"an empty side yields the other", C() && C::equals("Code", "C'1") && C(), {4}},
        {"no condition", C(), {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(found(c.condition), c.rows);
    }
}

TEST_P(QueryConditionTest, ValuesFollowTheirMarksAndNamedMarksBindTheSame) {
    using C = QueryCondition;
    const QueryCondition c = C::dateRange("Dates", QDate(2024, 1, 1), QDate(2024, 1, 31)) &&
                             (C::equals("Code", "x") || C::contains("Name", "apple")) &&
                             C::above("Qty", -1);
    // The range's upper value is the day after the last one, 2024-02-01, which is how a time on
    // January 31 still counts. Values follow the marks from left to right, across both && and the
    // bracketed ||.
    EXPECT_EQ(c.values(), (QVariantList{"2024-01-01", "2024-02-01", "x", "%apple%", -1.0}));
    // Dates supplies two marks but is listed once, so there are four columns for five values.
    EXPECT_EQ(c.columns(), (QStringList{"Dates", "Code", "Name", "Qty"}));
    EXPECT_EQ(c.sql(conn().dialect()).count(QLatin1Char('?')), 5);

    db::SqlQuery q(&conn());
    // The prefix given to sql() must be the one given to bind(), or the named marks and their
    // values would not meet.
    q.setSql(QStringLiteral("SELECT Id FROM CondRows WHERE ") +
             c.sql(conn().dialect(), QStringLiteral("w")) + QStringLiteral(" ORDER BY Id"));
    c.bind(q, QStringLiteral("w"));
    q.open();
    QList<int> ids;
    for (q.first(); !q.eof(); q.next()) ids << q.fieldByName(QStringLiteral("Id")).asInteger();
    // Rows 1, 2 and 4 fall in January; row 4 then drops out because O'Brien matches neither side
    // of the ||.
    EXPECT_EQ(ids, (QList<int>{1, 2}));
}

TEST(QueryConditionRules, HostileColumnsAndEmptyCategoriesAreRefused) {
    using C = QueryCondition;
    for (const char* column : {"Code; DROP TABLE CondRows", "Code\"", "1Code", "", "Co de"}) {
        SCOPED_TRACE(column);
        EXPECT_THROW(C::equals(QString::fromUtf8(column), 1), ConditionError);
        EXPECT_THROW(C::contains(QString::fromUtf8(column), "x"), ConditionError);
    }
    // A null key and one of blanks alone are both refused.
    EXPECT_THROW(C::inCategory("SortCode", QString()), ConditionError);
    EXPECT_THROW(C::inCategory("SortCode", "  "), ConditionError);
    EXPECT_TRUE(C().isEmpty());
    EXPECT_TRUE((C() && C()).isEmpty());
    // An empty side of || is dropped, not read as "every row", even though an empty condition on
    // its own finds them all.
    EXPECT_EQ(C() || C::equals("Code", 1), C::equals("Code", 1));
}

ERP_ON_BOTH_ENGINES(QueryConditionTest);

}  // namespace
}  // namespace erp::test
