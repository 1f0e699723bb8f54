// Production plans and tasks without a window: the line amounts with halves
// to even and the second unit, the checks in their order with their texts,
// and the plan line's BeQuantity through the task's save, change, move to
// another plan line and delete; what keeps a plan or task from being deleted.
#include <gtest/gtest.h>

#include <functional>

#include "tests/production/core/ProdCoreFixture.h"

namespace erp::production_core_test {
namespace {

class PlanTaskTest : public ProdCoreFixture {};

TEST_P(PlanTaskTest, PlanAmountsRoundHalvesToEvenAndFollowTheSecondUnit) {
    struct Case {
        const char* name;
        const char* goods;
        LineField field;
        const char* text;
        double price;
        double quantity, sums, qtyUnit;
    };
    const Case cases[] = {
        {"3 at 1.2345", "B", LineField::Quantity, "3", 1.2345, 3, 3.70, 0},
        {"a half goes to the even cent", "B", LineField::Quantity, "1", 0.125, 1, 0.12, 0},
        {"a half goes to the even cent, upward", "B", LineField::Quantity, "1", 0.375, 1, 0.38, 0},
        {"2 in the second unit of rate 12", "A", LineField::QtyUnit, "2", 1.5, 24, 36, 0},
        {"quantity sets the second unit", "A", LineField::Quantity, "30", 1, 30, 30, 2.5},
        {"empty quantity is 0", "B", LineField::Quantity, "", 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = openLines(kPlan);
        lines->append();
        lines->fieldByName(QStringLiteral("GoodsId")).setValue(QString::fromLatin1(c.goods));
        lines->fieldByName(QStringLiteral("QtyRate"))
            .setValue(QString::fromLatin1(c.goods) == QLatin1String("A") ? 12 : 0);
        ApplyLineText(*lines, LineField::Price, num(c.price), amounts(kPlan));
        ApplyLineText(*lines, c.field, QString::fromLatin1(c.text), amounts(kPlan));
        lines->post();
        EXPECT_DOUBLE_EQ(lines->fieldByName(QStringLiteral("Quantity")).asFloat(), c.quantity);
        EXPECT_DOUBLE_EQ(lines->fieldByName(QStringLiteral("Sums")).asFloat(), c.sums);
        if (c.qtyUnit != 0) {
            EXPECT_DOUBLE_EQ(lines->fieldByName(QStringLiteral("QtyUnit")).asFloat(), c.qtyUnit);
        }
    }
    // The stored plan keeps four fraction digits and its total.
    const QString no = saveNew(kPlan, header(), {{"B", 3, 1.2345}, {"C", 2, 0.125}});
    EXPECT_EQ(no, QStringLiteral("SJ261214001"));
    EXPECT_DOUBLE_EQ(number("SELECT Price FROM DetailProject WHERE GoodsId = 'B'"), 1.2345);
    EXPECT_DOUBLE_EQ(number("SELECT TotalSum FROM GoodsProject"), 3.95);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Operator FROM GoodsProject")).toString(),
              QStringLiteral("0001"));
    // A new line's price: the cost of the goods' first stock row, the one made
    // first, whatever its warehouse.
    EXPECT_DOUBLE_EQ(production::FirstStockCost(conn(), QStringLiteral("D")), 0);
    openingStock(QStringLiteral("D"), QStringLiteral("02"), 10, 40, 4);
    openingStock(QStringLiteral("D"), QStringLiteral("01"), 10, 70, 7);
    EXPECT_DOUBLE_EQ(production::FirstStockCost(conn(), QStringLiteral("D")), 4);
}

TEST_P(PlanTaskTest, ChecksRefuseInOrderWithTheirTextsAndWriteNothing) {
    const QString planNo = plan();
    const QStringList before = snapshot();
    ProdHeader early = header();
    early.Dates = QDate(2025, 12, 31);
    struct Case {
        const char* name;
        ProdKind kind;
        ProdHeader header;
        QList<PcLine> lines;
        QString message;
        RefusalKind shown;
    };
    const QList<Case> cases = {
        {"plan before the start",
         kPlan,
         early,
         {{"P1", 0, 0}},
         "录单日期小于建帐日期,请重新输入!",
         RefusalKind::Info},
        {"plan without lines",
         kPlan,
         header(),
         {},
         "输入表格明细数据,否则不能保存!",
         RefusalKind::Info},
        {"plan line of 0",
         kPlan,
         header(),
         {{"P1", 5, 0}, {"P2", 0, 0}},
         "P2数量为零,不能存盘!",
         RefusalKind::ErrorBox},
        {"plan goods twice",
         kPlan,
         header(),
         {{"P1", 5, 0}, {"P1", 2, 0}},
         "P1重复录入,不能存盘!",
         RefusalKind::ErrorBox},
        {"task without product",
         kTask,
         taskHeader(planNo, 5, QString()),
         {{"A", 1, 0}},
         "输入成品编码,否则不能保存!",
         RefusalKind::Info},
        {"task quantity not whole",
         kTask,
         taskHeader(planNo, 2.5),
         {{"A", 1, 0}},
         "成品数量必须是整数,不能存盘!",
         RefusalKind::Info},
        {"task without lines",
         kTask,
         taskHeader(planNo, 5),
         {},
         "输入表格明细数据,否则不能保存!",
         RefusalKind::Info},
        {"task line of 0 with a plan",
         kTask,
         taskHeader(planNo, 5),
         {{"A", 0, 0}},
         "A数量为零,不能存盘!",
         RefusalKind::ErrorBox},
        {"task goods twice",
         kTask,
         taskHeader(QString(), 5),
         {{"A", 1, 0}, {"A", 1, 0}},
         "A重复录入,不能存盘!",
         RefusalKind::ErrorBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = openLines(c.kind);
        for (const PcLine& l : c.lines) addLine(c.kind, *lines, l);
        const DocRefusal r = save(c.kind, c.header, *lines);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.kind, c.shown);
        EXPECT_EQ(snapshot(), before);
    }
    // A task without a plan may keep a line of 0; a product quantity of 0 or below is the
    // user's (no check of the quantity's sign).
    EXPECT_FALSE(saveNew(kTask, taskHeader(QString(), 5), {{"A", 0, 0}}).isEmpty());
    EXPECT_FALSE(saveNew(kTask, taskHeader(QString(), 0), {{"A", 1, 0}}).isEmpty());
    EXPECT_FALSE(saveNew(kTask, taskHeader(QString(), -2), {{"A", 1, 0}}).isEmpty());
    // Plans and tasks post nothing: they are saved into a closed month too.
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 11)");
    ProdHeader closed = taskHeader(QString(), 5);
    closed.Dates = QDate(2026, 11, 30);
    EXPECT_FALSE(saveNew(kPlan, closed, {{"P1", 5, 0}}).isEmpty());
    EXPECT_FALSE(saveNew(kTask, closed, {{"A", 1, 0}}).isEmpty());
}

TEST_P(PlanTaskTest, TaskFollowsItsPlanLineThroughSaveChangeMoveAndDelete) {
    const QString p1 = plan();
    const QString p2 = plan();
    ASSERT_NE(p1, p2);
    // Typed in lower case with blanks: stored and followed as the plan's number.
    const QString task = saveNew(kTask, taskHeader(QStringLiteral("  ") + p1.toLower(), 30),
                                 {{"A", 20, 0}, {"B", 5, 0}});
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ProjNo FROM GoodsProdTask")).toString(), p1);
    EXPECT_DOUBLE_EQ(planned(p1), 30);
    EXPECT_FALSE(change(kTask, task, taskHeader(p1, 40), {}));
    EXPECT_DOUBLE_EQ(planned(p1), 40);
    // Moved to the other plan: the stored quantity leaves p1, the new one reaches p2.
    EXPECT_FALSE(change(kTask, task, taskHeader(p2, 45), {}));
    EXPECT_DOUBLE_EQ(planned(p1), 0);
    EXPECT_DOUBLE_EQ(planned(p2), 45);
    // Another product of the same plan.
    EXPECT_FALSE(change(kTask, task, taskHeader(p2, 7, QStringLiteral("P2")), {}));
    EXPECT_DOUBLE_EQ(planned(p2), 0);
    EXPECT_DOUBLE_EQ(planned(p2, "P2"), 7);
    // A plan named by a task is not deleted; changing it keeps the follow-up.
    EXPECT_EQ(remove(kPlan, p2), QStringLiteral("此计划单还有任务单,请先删除任务单!"));
    EXPECT_FALSE(change(kPlan, p2, header(), {{"P1", 80}}));
    EXPECT_DOUBLE_EQ(planned(p2, "P2"), 7);
    EXPECT_EQ(remove(kTask, task), QString());
    EXPECT_DOUBLE_EQ(planned(p2, "P2"), 0);
    EXPECT_EQ(remove(kPlan, p2), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DetailProject WHERE BillNo = ?", {p2}), 0);
    // A plan number that names no plan line changes nothing and is no failure.
    const QString loose =
        saveNew(kTask, taskHeader(QStringLiteral("SJ000000000"), 3), {{"A", 1, 0}});
    EXPECT_FALSE(loose.isEmpty());
    EXPECT_DOUBLE_EQ(number("SELECT SUM(BeQuantity) FROM DetailProject"), 0);
}

TEST_P(PlanTaskTest, TaskWithAnIssueIsNotDeletedAndKeepsItsIssuedQuantities) {
    openingStock("A", "01", 100, 200, 2);
    const QString p = plan();
    const QString task = saveNew(kTask, taskHeader(p, 10), {{"A", 20, 0}, {"B", 5, 0}});
    const QString issue = saveNew(kIssue, issueHeader(task), {{"A", 8, 2}});
    EXPECT_DOUBLE_EQ(issued(task, "A"), 8);
    EXPECT_EQ(remove(kTask, task), QStringLiteral("此任务单已有领料单,请先删除!"));
    // Changing the task keeps what was issued on its line.
    EXPECT_FALSE(change(kTask, task, taskHeader(p, 12), {{"A", 24}}));
    EXPECT_DOUBLE_EQ(issued(task, "A"), 8);
    EXPECT_EQ(remove(kIssue, issue), QString());
    EXPECT_DOUBLE_EQ(issued(task, "A"), 0);
    EXPECT_EQ(remove(kTask, task), QString());
    EXPECT_DOUBLE_EQ(planned(p), 0);
}

// A window saves every document through one posting: a plan or task changed
// first keeps its follow-ups, and a new one saved after it starts without them.
TEST_P(PlanTaskTest, NewDocumentSavedAfterAChangeInOneWindowStartsWithoutFollowUps) {
    openingStock("A", "01", 100, 200, 2);
    const QString planNo = plan();
    struct Case {
        const char* name;
        ProdKind kind;
        ProdHeader head;
        PcLine line;
        std::function<void(const QString&)> followingDocument;
        const char* followUps;  // every follow-up of the document's lines
    };
    const Case cases[] = {
        {"plan followed by a task",
         kPlan,
         header(),
         {"P1", 100, 0},
         [&](const QString& no) {
             saveNew(kTask, taskHeader(no, 30), {{"A", 1, 0}});
         },
         "SELECT SUM(BeQuantity + CheckQty) FROM DetailProject WHERE BillNo = ?"},
        {"task followed by an issue",
         kTask,
         taskHeader(planNo, 5),
         {"A", 20, 0},
         [&](const QString& no) {
             saveNew(kIssue, issueHeader(no), {{"A", 8, 2}});
         },
         "SELECT SUM(BeQuantity + UsedQty + Usedsum) FROM DetailProdTask WHERE BillNo = ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductionPosting window(conn(), stock_, c.kind);
        const auto saveIn = [&](const QString& billNo, QString* savedNo) {
            auto lines = openLines(c.kind, billNo);
            if (billNo.isEmpty())
                addLine(c.kind, *lines, c.line);
            else
                setQuantity(c.kind, *lines, c.line.goods, c.line.quantity + 1);
            return save(c.kind, c.head, *lines, billNo, savedNo, {}, &window);
        };
        QString changed;
        ASSERT_FALSE(saveIn(QString(), &changed));
        c.followingDocument(changed);
        const double kept = number(c.followUps, {changed});
        ASSERT_GT(kept, 0);
        ASSERT_FALSE(saveIn(changed, nullptr));
        EXPECT_DOUBLE_EQ(number(c.followUps, {changed}), kept);
        QString fresh;
        ASSERT_FALSE(saveIn(QString(), &fresh));
        EXPECT_DOUBLE_EQ(number(c.followUps, {fresh}), 0);
    }
}

ERP_ON_BOTH_ENGINES(PlanTaskTest);

}  // namespace
}  // namespace erp::production_core_test
