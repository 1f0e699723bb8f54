// SqlQuery read page by page: only the first page when it opens, more as the
// cursor passes the last row read, everything on last() and locate(), and a
// sort of a partly read result done by the server.

#include <gtest/gtest.h>

#include "platform/db/SqlQuery.h"
#include "tests/support/DbFixture.h"

using namespace erp::db;
using erp::test::EngineTest;

namespace {

class SqlQueryPagingTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        conn().execute(QStringLiteral(
            "CREATE TABLE Rows25 (No INTEGER, Grp VARCHAR(4), Amount DOUBLE PRECISION)"));
        conn().begin();
        for (int i = 1; i <= 25; ++i)
            conn().execute(QStringLiteral("INSERT INTO Rows25 VALUES (?, ?, ?)"),
                           {i, QStringLiteral("G%1").arg(i % 3), i * 1.5});
        conn().commit();
    }
    std::unique_ptr<SqlQuery> paged(int pageRows, const QString& sql) {
        auto q = std::make_unique<SqlQuery>(&conn());
        q->setSql(sql);
        q->setPageSize(pageRows);
        q->setRowKey({QStringLiteral("No")});
        q->open();
        return q;
    }
    static QList<int> numbers(SqlQuery& q) {
        QList<int> out;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName(QStringLiteral("No")).asInteger();
        return out;
    }
};

TEST_P(SqlQueryPagingTest, ReadsPageByPageAsTheCursorMoves) {
    auto q =
        paged(10, QStringLiteral("SELECT No, Grp, Amount FROM Rows25 WHERE No > :Min ORDER BY No"));
    // (parameters are bound before opening)
    q->close();
    q->setParam(QStringLiteral("Min"), 2);
    q->open();
    EXPECT_EQ(q->recordCount(), 10);
    EXPECT_FALSE(q->fetchedAll());
    q->moveBy(9);
    EXPECT_EQ(q->recordCount(), 10);
    q->next();  // past the last row read: the next page
    EXPECT_EQ(q->fieldByName(QStringLiteral("No")).asInteger(), 13);
    EXPECT_GE(q->recordCount(), 20);
    q->last();
    EXPECT_TRUE(q->fetchedAll());
    EXPECT_EQ(q->recordCount(), 23);
    EXPECT_EQ(q->fieldByName(QStringLiteral("No")).asInteger(), 25);
    // Every row once, in the statement's order.
    QList<int> expected;
    for (int i = 3; i <= 25; ++i) expected << i;
    EXPECT_EQ(numbers(*q), expected);
    // locate reads the rest before it searches.
    auto r = paged(5, QStringLiteral("SELECT No, Grp FROM Rows25 ORDER BY No"));
    EXPECT_TRUE(r->locate(QStringLiteral("No"), 24));
    EXPECT_TRUE(r->fetchedAll());
}

TEST_P(SqlQueryPagingTest, SortOfAPartlyReadResultIsTheServersAndThenTheClients) {
    auto q = paged(10, QStringLiteral("SELECT No, Grp, Amount FROM Rows25 ORDER BY No"));
    q->setSort(QStringLiteral("Grp DESC"));  // 25 rows, 10 read: the server sorts
    EXPECT_EQ(q->recordCount(), 10);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Grp")).asString(), QStringLiteral("G2"));
    // Ties stand in the row key's order, and the pages follow on without overlap.
    QList<int> got = numbers(*q);
    ASSERT_EQ(got.size(), 25);
    EXPECT_EQ(got.mid(0, 4), (QList<int>{2, 5, 8, 11}));
    QList<int> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 25; ++i) EXPECT_EQ(sorted[i], i + 1);
    // Read whole: the loaded rows are sorted on the client.
    ASSERT_TRUE(q->fetchedAll());
    q->setSort(QStringLiteral("Amount DESC"));
    q->first();
    EXPECT_EQ(q->fieldByName(QStringLiteral("No")).asInteger(), 25);
    EXPECT_THROW(q->setSort(QStringLiteral("Nope")), DbError);
}

ERP_ON_BOTH_ENGINES(SqlQueryPagingTest);

}  // namespace
