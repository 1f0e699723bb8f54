// The lists of the production pickers: the date range, department and
// product filters, the acceptance filter of the completion's caller, newest
// number first; the task's and issue's lines unticked with what is still open.
#include <gtest/gtest.h>

#include "platform/db/SqlQuery.h"
#include "production/core/ProdPickers.h"
#include "tests/production/core/ProdCoreFixture.h"

namespace erp::production_core_test {
namespace {

using production::PickerFilter;
using production::ProdStatement;

// Documents are saved through the real posting of ProdCoreFixture, and the picker statements are
// then run against them, so the lists are tested on rows as the program writes them.
class ProdPickersTest : public ProdCoreFixture {
  protected:
    // Runs the statement with its own parameters and returns one column in row order. Comparing
    // the result with a list therefore checks the sorting as well as the filter.
    QStringList numbers(const ProdStatement& st, const char* column = "BillNo") {
        db::SqlQuery q(&conn());
        q.setSql(st.sql);
        for (const auto& [name, value] : st.params) q.setParam(name, value);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QString::fromLatin1(column)).asString();
        return out;
    }
};

TEST_P(ProdPickersTest, TaskListFiltersAndOrdersNewestFirst) {
    ProdHeader h = taskHeader(QString(), 10);
    const QString t1 = saveNew(kTask, h, {{"A", 20, 0}, {"B", 5, 0}});
    // The same header is changed step by step: t2 takes the new department and P2, and t3 inherits
    // both and adds the November date. That is why t3 appears beside t2 in the department and
    // product cases.
    h.Department = QStringLiteral("装配部");
    h.ProcGoodsId = QStringLiteral("P2");
    const QString t2 = saveNew(kTask, h, {{"A", 1, 0}});
    h.Dates = QDate(2026, 11, 30);
    const QString t3 = saveNew(kTask, h, {{"A", 1, 0}});
    // Puts the accepted quantity of t2 level with its ordered 10 by plain SQL, without posting an
    // acceptance. Only the case with the caller GoodsProdCheck drops it; GoodsMatOut still lists
    // it.
    exec("UPDATE GoodsProdTask SET CheckQty = ProdQty WHERE BillNo = ?", {t2});
    const QDate first(2026, 12, 1), today(2026, 12, 14);
    // The filter is filled by position: from, to, department, product text, the lookup's hint,
    // caller. A new field in PickerFilter placed before these would shift the values in the cases.
    struct Case {
        const char* name;
        PickerFilter filter;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"the business month", {first, today}, {t3, t2, t1}},
        {"an earlier start", {QDate(2026, 11, 1), today}, {t3, t2, t1}},
        {"the month before", {QDate(2026, 11, 1), QDate(2026, 11, 30)}, {t3}},
        {"a department", {first, today, QStringLiteral("装配部")}, {t3, t2}},
        {"a product by its code", {first, today, {}, QStringLiteral("P1")}, {t1}},
        {"a product by the lookup's hint",
         {first, today, {}, QStringLiteral("水泵"), QStringLiteral("P2")},
         {t3, t2}},
        {"the acceptance's caller",
         {first, today, {}, {}, {}, QStringLiteral("GoodsProdCheck")},
         {t3, t1}},
        {"another caller", {first, today, {}, {}, {}, QStringLiteral("GoodsMatOut")}, {t3, t2, t1}},
        {"nothing in range", {QDate(2026, 1, 1), QDate(2026, 1, 31)}, {}},
    };
    // t3 is dated in November but numbered on the business date.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected = c.expected;
        // The cases name t3 wherever its other fields match, and it is taken out here when the
        // range starts on 1 December. "a department" expects {t3, t2} and so becomes {t2}, while
        // the cases starting on 1 November keep t3.
        if (c.filter.from == first) expected.removeAll(t3);
        EXPECT_EQ(numbers(production::TaskListStatement(c.filter)), expected);
    }
    // The lines of a task, unticked, with what was issued.
    exec("UPDATE DetailProdTask SET BeQuantity = 4 WHERE BillNo = ? AND GoodsId = 'A'", {t1});
    // The line of A has 20 ordered and 4 issued, and both must come back as they are, with the
    // tick at 0. The rate of 12 is the one the fixture gave A.
    db::SqlQuery lines(&conn());
    lines.setSql(production::TaskLinesSql());
    lines.setParam(QStringLiteral("BillNo"), t1);
    lines.open();
    // ASSERT stops here if the count is wrong, as the field reads below need a current row.
    ASSERT_EQ(lines.recordCount(), 2);
    lines.first();
    EXPECT_EQ(lines.fieldByName(QStringLiteral("GoodsId")).asString(), QStringLiteral("A"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("IsSelect")).asInteger(), 0);
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("Quantity")).asFloat(), 20);
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("BeQuantity")).asFloat(), 4);
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("QtyRate")).asFloat(), 12);
}

TEST_P(ProdPickersTest, PlanAndIssueListsForTheTaskAndTheReturn) {
    const QString p1 = plan();
    ProdHeader h = header();
    h.Department = QStringLiteral("装配部");
    const QString p2 = saveNew(kPlan, h, {{"P2", 3, 0}});
    const QDate first(2026, 12, 1), today(2026, 12, 14);
    EXPECT_EQ(numbers(production::PlanListStatement({first, today})), (QStringList{p2, p1}));
    EXPECT_EQ(numbers(production::PlanListStatement({first, today, QStringLiteral("装配部")})),
              (QStringList{p2}));
    // Plan lines come by document, newest first, and then in line order: P2 of the second plan,
    // followed by P1 and P2 of the first. The product filter leaves the P2 line of each.
    EXPECT_EQ(numbers(production::PlanLineListStatement({first, today}), "GoodsId"),
              (QStringList{"P2", "P1", "P2"}));
    EXPECT_EQ(numbers(production::PlanLineListStatement({first, today, {}, QStringLiteral("P2")}),
                      "GoodsId"),
              (QStringList{"P2", "P2"}));

    // The issue below takes 10 of A from warehouse 01, the default of PcLine, so stock has to be
    // there before it is posted.
    openingStock("A", "01", 50, 100, 2);
    const QString issue = saveNew(kIssue, issueHeader(QString()), {{"A", 10, 2}});
    saveNew(kReturn, returnHeader(issue), {{"A", 4, 2}});
    EXPECT_EQ(numbers(production::IssueListStatement({first, today})), (QStringList{issue}));
    // No document here belongs to this department; the issue carries the one from header().
    EXPECT_TRUE(numbers(production::IssueListStatement({first, today, QStringLiteral("销售部")}))
                    .isEmpty());
    db::SqlQuery lines(&conn());
    lines.setSql(production::IssueLinesSql());
    lines.setParam(QStringLiteral("BillNo"), issue);
    lines.open();
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("BackQty")).asFloat(), 4);
    // Still open for return is the issued quantity less what came back: 10 - 4 = 6. The return
    // above was really posted, so BackQty is what that posting wrote to the issue line.
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("NotQty")).asFloat(), 6);
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("Price")).asFloat(), 2);
}

// The tests are TEST_P and run only once instantiated; this line does that for both database
// engines.
ERP_ON_BOTH_ENGINES(ProdPickersTest);

}  // namespace
}  // namespace erp::production_core_test
