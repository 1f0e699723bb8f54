// Material issues and returns without a window: stock at moving-average cost,
// the shortage checks of add and change, the task's BeQuantity and the
// issue's BackQty through save, change and delete, the limits a return and an
// issue keep to each other, red documents left alone, and a seeded random
// sequence of tasks, issues and returns whose follow-ups always equal the sums
// of their documents.
#include <gtest/gtest.h>

#include <QMutex>
#include <QRandomGenerator>
#include <QSet>

#include "frame/core/MonthGuard.h"
#include "tests/production/core/ProdCoreFixture.h"
#include "tests/support/Workstations.h"

namespace erp::production_core_test {
namespace {

// Each test saves documents through the fixture's helpers and reads the tables back, so what is
// compared is what the database holds after the save, not what the posting code returned. The two
// helpers here supply a task to issue against and the stock journal of one document.
class IssueReturnTest : public ProdCoreFixture {
  protected:
    // The empty plan number leaves the task tied to no plan line, so a test that counts what a
    // plan has in tasks can call this without changing that count. By default 20 of A and 5 of B
    // are planned, both above what the tests here issue at first.
    QString task(double a = 20, double b = 5) {
        return saveNew(kTask, taskHeader(QString(), 10), {{"A", a, 0}, {"B", b, 0}});
    }
    // Gives the journal rows of one document as text in line order: quantity in, quantity out,
    // cost in, cost out, then the two texts. COALESCE turns an unset side into 0, so an issue of 4
    // at cost 2.5 reads "0 4 0 10" whether the unused side was stored as null or as zero.
    QString journal(const QString& billNo) {
        QSqlQuery q = conn().select(
            QStringLiteral("SELECT COALESCE(InQty, 0), COALESCE(OutQty, 0), "
                           "COALESCE(InCostSum, 0), COALESCE(OutCostSum, 0), Brief, OpType "
                           "FROM GsInOutDlt WHERE BillNo = ? ORDER BY ItemIndex"),
            {billNo});
        return journalText(q);
    }
};

// Cost and price stay apart here: the issue of 4 takes 4 * 2.5 = 10 out of the stock's 25 and
// leaves 15, while the document's total is 4 * 3 = 12 from the price typed on the line.
TEST_P(IssueReturnTest, IssueAndReturnMoveStockAtTheCurrentCost) {
    openingStock("A", "01", 10, 25, 2.5);
    const QString t = task();
    const QString issue = saveNew(kIssue, issueHeader(t), {{"A", 4, 3}});
    EXPECT_EQ(issue, QStringLiteral("LC261214001"));
    EXPECT_DOUBLE_EQ(stockQty("A"), 6);
    EXPECT_DOUBLE_EQ(number("SELECT CostSum FROM GoodsStock WHERE GoodsId = 'A'"), 15);
    EXPECT_EQ(journal(issue), QStringLiteral("0 4 0 10 领料出仓【铁芯】仓库:原料仓:李四 领料出仓"));
    EXPECT_DOUBLE_EQ(number("SELECT CostPrice FROM DetailMatOut"), 2.5);
    EXPECT_DOUBLE_EQ(number("SELECT TotalSum FROM GoodsMatOut"), 12);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Operator FROM GoodsMatOut")).toString(),
              QStringLiteral("张三"));
    // The cost moves to 4; a changed issue keeps its line's 2.5 (10 back in
    // at 10, 5 out at 12.5: 5 left worth 21.5), the return takes the cost of
    // its moment (4.3).
    exec(
        "UPDATE GoodsStock SET CostSum = 24, CostPrice = 4, FirstSum = FirstSum + 9 WHERE "
        "GoodsId = 'A' AND StorageNo = '01'");
    EXPECT_FALSE(change(kIssue, issue, issueHeader(t), {{"A", 5}}));
    EXPECT_DOUBLE_EQ(number("SELECT CostSum FROM DetailMatOut"), 12.5);
    EXPECT_DOUBLE_EQ(stockQty("A"), 5);
    // The return is valued at the stock's cost and not at the issue's 2.5: 21.5 over 5 pieces is
    // 4.3, so 2 pieces come in at 8.6. The typed price of 3 plays no part in it.
    const QString ret = saveNew(kReturn, returnHeader(issue), {{"A", 2, 3}});
    EXPECT_EQ(ret, QStringLiteral("LR261214001"));
    EXPECT_EQ(journal(ret), QStringLiteral("2 0 8.6 0 退料入仓【铁芯】 仓库:原料仓:李四 退料入仓"));
    EXPECT_DOUBLE_EQ(number("SELECT CostPrice FROM DetailMatIn"), 4.3);
    EXPECT_DOUBLE_EQ(stockQty("A"), 7);
}

// Runs add and change through the same table of cases. A change is measured as if the saved issue
// were first put back: with 12 in stock and 10 issued, 12 still fits and leaves 0, while 13 lacks
// 1.
TEST_P(IssueReturnTest, ShortagesOfAddAndChangeFollowTheStockCheck) {
    struct Case {
        const char* name;
        // True switches the shortage check off, so the stock may go below zero, as the second case
        // shows with 8 - 10 = -2.
        bool ifExcess;
        double stock;      // A in 01 before the issue
        double first;      // the issue as saved
        double changedTo;  // 0: no change
        // A refused change quotes the stock as it stands, with the old issue still out: "2, short
        // by 1" for 10 to 13, not 12.
        QString refusal;   // empty: saved
        double stockAfter;
    };
    const QList<Case> cases = {
        {"10 from 8", false, 8, 10, 0, QStringLiteral("A 库存数量不足!\n库存为:8,少了2"), 8},
        {"10 from 8 with the check off", true, 8, 10, 0, {}, -2},
        {"change 10 to 12 with 2 left", false, 12, 10, 12, {}, 0},
        {"change 10 to 13 with 2 left", false, 12, 10, 13,
         QStringLiteral("A 库存数量不足!\n库存为:2,少了1"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears documents, journal and stock, so that the quantity of the case is all that A has
        // and nothing issued by an earlier case reaches the next one.
        for (const char* table : {"GsInOutDlt", "DetailMatOut", "GoodsMatOut", "GoodsStock"})
            conn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        settings_.IfExcess = c.ifExcess;
        openingStock("A", "01", c.stock, c.stock * 2, 2);
        auto lines = openLines(kIssue);
        addLine(kIssue, *lines, {"A", c.first, 2});
        QString no;
        DocRefusal r = save(kIssue, issueHeader(QString()), *lines, QString(), &no);
        // In a change case the first save has to succeed, as there would be no document to change
        // otherwise. From here on r holds the outcome of the change, and the checks below the
        // block serve both kinds of case.
        if (c.changedTo != 0) {
            ASSERT_FALSE(r) << r.message.toStdString();
            const QStringList before = snapshot();
            r = change(kIssue, no, issueHeader(QString()), {{"A", c.changedTo}});
            // A refused change must leave the saved issue and its stock as they were, although
            // judging it means reckoning with the old quantity put back.
            if (r) {
                EXPECT_EQ(snapshot(), before);
            }
        }
        EXPECT_EQ(r.message, c.refusal);
        if (r) {
            EXPECT_EQ(r.kind, RefusalKind::ErrorBox);
        }
        EXPECT_DOUBLE_EQ(stockQty("A"), c.stockAfter);
    }
    settings_.IfExcess = false;
    // The cost prompt: a goods without a stock row asks once; cancelled saves nothing.
    auto lines = openLines(kIssue);
    addLine(kIssue, *lines, {"C", 1, 5});
    DocAsk cancel;
    // An empty optional stands for a cancelled prompt. The save then ends with a Silent refusal,
    // which is told apart from the ErrorBox of a shortage, and no stock row for C may remain.
    cancel.costPrice = [](const QString&, const QString&) { return std::optional<double>(); };
    const DocRefusal r = save(kIssue, issueHeader(QString()), *lines, QString(), nullptr, cancel);
    EXPECT_EQ(r.kind, RefusalKind::Silent);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsStock WHERE GoodsId = 'C'"), 0);
}

// Follows one task, one issue and its returns step by step. The issue's BackQty always moves by
// the difference: with returns of 4 and 5 it is 9, changing the 4 to 8 gives 13, and changing that
// 8 to 3 gives 8.
TEST_P(IssueReturnTest, TaskAndIssueFollowUpsThroughSaveChangeAndDelete) {
    openingStock("A", "01", 100, 200, 2);
    openingStock("B", "01", 100, 300, 3);
    const QString t = task();
    // The task number is passed in lower case on purpose of the check below: the task's lines must
    // still be found and their BeQuantity raised.
    const QString issue = saveNew(kIssue, issueHeader(t.toLower()), {{"A", 8, 2}, {"B", 5, 3}});
    EXPECT_DOUBLE_EQ(issued(t, "A"), 8);
    EXPECT_DOUBLE_EQ(issued(t, "B"), 5);
    // The proposal of a return: what has not come back yet.
    const QString r1 = saveNew(kReturn, returnHeader(issue), {{"A", 4, 2}});
    EXPECT_DOUBLE_EQ(returned(issue, "A"), 4);
    // NotQty is what is still out: 8 issued less 4 returned.
    EXPECT_DOUBLE_EQ(
        number("SELECT NotQty FROM QueryMatOut WHERE BillNo = ? AND GoodsId = 'A'", {issue}), 4);
    // No limit ties a return to the issue: a second return of 5 against the 4 still out is
    // taken, and BackQty goes above the issued quantity.
    const QString r2 = saveNew(kReturn, returnHeader(issue), {{"A", 5, 2}});
    EXPECT_DOUBLE_EQ(returned(issue, "A"), 9);
    EXPECT_FALSE(change(kReturn, r1, returnHeader(issue), {{"A", 8}}));
    EXPECT_DOUBLE_EQ(returned(issue, "A"), 13);
    EXPECT_FALSE(change(kReturn, r1, returnHeader(issue), {{"A", 3}}));
    EXPECT_DOUBLE_EQ(returned(issue, "A"), 8);
    // A goods the issue does not hold comes back and moves no issue line.
    auto other = openLines(kReturn);
    // C has no stock row yet, so the save asks for a cost price; the callback answers 5 and the
    // return goes through.
    addLine(kReturn, *other, {"C", 1, 2});
    DocAsk price;
    price.costPrice = [](const QString&, const QString&) { return std::optional<double>(5); };
    const DocRefusal c = save(kReturn, returnHeader(issue), *other, QString(), nullptr, price);
    EXPECT_FALSE(c) << c.message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DetailMatOut WHERE GoodsId = 'C'"), 0);
    // The issue may go below what came back, and may be deleted while returns exist.
    EXPECT_FALSE(change(kIssue, issue, issueHeader(t), {{"A", 2}}));
    // The changed issue has rewritten its lines, yet the 8 already returned (3 and 5) must be
    // carried over to the new line of A. Losing it would make the later deletion of a return
    // subtract from the wrong figure.
    EXPECT_DOUBLE_EQ(issued(t, "A"), 2);
    EXPECT_DOUBLE_EQ(returned(issue, "A"), 8);
    EXPECT_FALSE(change(kIssue, issue, issueHeader(t), {{"A", 6}}));
    EXPECT_DOUBLE_EQ(issued(t, "A"), 6);
    EXPECT_DOUBLE_EQ(returned(issue, "A"), 8);
    EXPECT_EQ(remove(kReturn, r2), QString());
    EXPECT_DOUBLE_EQ(returned(issue, "A"), 3);
    EXPECT_EQ(remove(kIssue, issue), QString());
    EXPECT_DOUBLE_EQ(issued(t, "A"), 0);
    EXPECT_DOUBLE_EQ(issued(t, "B"), 0);
    // The return of the deleted issue is deleted afterwards; its follow-up finds no line.
    EXPECT_EQ(remove(kReturn, r1), QString());
    // With the issue and both of its returns gone, each movement of A has been undone and the
    // opening 100 is back.
    EXPECT_DOUBLE_EQ(stockQty("A"), 100);
    // An issue holding a goods on two lines counts each return once, through save,
    // change and delete.
    const QString twice = saveNew(kIssue, issueHeader(QString()), {{"A", 3, 2}, {"A", 4, 2}});
    const QString r3 = saveNew(kReturn, returnHeader(twice), {{"A", 2, 2}});
    EXPECT_DOUBLE_EQ(returned(twice, "A"), 2);
    EXPECT_FALSE(change(kReturn, r3, returnHeader(twice), {{"A", 5}}));
    EXPECT_DOUBLE_EQ(returned(twice, "A"), 5);
    EXPECT_EQ(remove(kReturn, r3), QString());
    EXPECT_DOUBLE_EQ(returned(twice, "A"), 0);
}

// Lowering or deleting a return takes goods out of the warehouse again, so both go through the
// stock check. With 1 left, changing 5 to 2 takes out 3 and lacks 2; deleting takes out all 5 and
// lacks 4.
TEST_P(IssueReturnTest, ReturnChangeAndDeleteRespectTheStockAndRedDocumentsStay) {
    openingStock("A", "01", 20, 40, 2);
    const QString issue = saveNew(kIssue, issueHeader(QString()), {{"A", 10, 2}});
    const QString ret = saveNew(kReturn, returnHeader(issue), {{"A", 5, 2}});
    // 15 left; another issue takes 14, so the warehouse holds 1.
    saveNew(kIssue, issueHeader(QString()), {{"A", 14, 2}});
    ASSERT_DOUBLE_EQ(stockQty("A"), 1);
    const QStringList before = snapshot();
    EXPECT_EQ(change(kReturn, ret, returnHeader(issue), {{"A", 2}}).message,
              QStringLiteral("A 库存数量不足!\n库存为:1,少了2"));
    EXPECT_EQ(remove(kReturn, ret), QStringLiteral("A 库存数量不足,不能删除!\n库存为:1,少了4"));
    EXPECT_EQ(snapshot(), before);
    // A negative return of goods the warehouse had no row for: refused as having no stock,
    // though the cost price asked wrote the row.
    auto neg = openLines(kReturn);
    addLine(kReturn, *neg, {"B", -1, 2});
    DocAsk price;
    price.costPrice = [](const QString&, const QString&) { return std::optional<double>(3); };
    EXPECT_EQ(save(kReturn, returnHeader(QString()), *neg, QString(), nullptr, price).message,
              QStringLiteral("B 没有库存数量!"));
    // Red documents and reversed originals are neither changed nor deleted.
    exec("UPDATE GoodsMatIn SET isRed = 1");
    EXPECT_EQ(remove(kReturn, ret), QStringLiteral("此单是红冲单,不能删除!"));
    EXPECT_EQ(production::CheckRedCopy(conn(), kReturn, ret, production::ProdButton::Copy).message,
              QStringLiteral("此单是红冲单,无法复制!"));
    EXPECT_EQ(change(kReturn, ret, returnHeader(issue), {{"A", 5}}).message,
              QStringLiteral("此单是红冲单,不能修改!"));
    // Here isRed is left alone and only ChongNo is filled: a document that names its counterpart
    // is refused in the same words as a red one.
    exec("UPDATE GoodsMatOut SET ChongNo = 'LC261214009' WHERE BillNo = ?", {issue});
    EXPECT_EQ(production::CheckDeleteBill(conn(), kIssue, issue).message,
              QStringLiteral("此单是红冲单,不能删除!"));
    // A closed month: refused by the month guard.
    exec("UPDATE GoodsMatIn SET isRed = 0");
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 12)");
    EXPECT_EQ(change(kReturn, ret, returnHeader(issue), {{"A", 5}}).message,
              QStringLiteral("此月数据已经月结,请将录单日期修改正确!"));
    exec("DELETE FROM MonStat");
}

// Draws 40 random steps and compares the stored follow-ups with sums over the documents after each
// one. The stock of 500 per goods is far above what 40 steps of small quantities can take, so
// shortages do not get in the way.
TEST_P(IssueReturnTest, SeededSequenceKeepsEveryFollowUpEqualToItsDocuments) {
    openingStock("A", "01", 500, 1000, 2);
    openingStock("B", "01", 500, 1500, 3);
    openingStock("C", "02", 500, 2500, 5);
    // The fixed seed makes a failing run repeatable, and the traced step number tells where it
    // broke.
    QRandomGenerator rng(20261215);
    QStringList tasks, issues, returns;
    const char* goods[] = {"A", "B", "C"};
    const auto pick = [&](const QStringList& from) {
        return from.at(rng.bounded(int(from.size())));
    };
    // Whole numbers from 1 to 6, since the upper bound is exclusive. Whole quantities keep the
    // sums exact, which the plain <> comparisons in the queries below rely on.
    const auto qty = [&] { return double(1 + rng.bounded(6)); };
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        const int what = rng.bounded(8);
        // The first step always creates a task, and tasks are not removed later, so the branches
        // below can pick one at any time.
        if (what == 0 || tasks.isEmpty()) {
            tasks << saveNew(kTask, taskHeader(QString(), 10),
                             {{"A", 30, 0}, {"B", 30, 0}, {"C", 30, 0}});
        } else if (what <= 2) {
            // C is stocked in warehouse 02 only, the others in 01. The second line takes B when
            // the first is A and A otherwise, so an issue never holds the same goods twice.
            const QString g = QString::fromLatin1(goods[rng.bounded(3)]);
            const QString storage =
                g == QLatin1String("C") ? QStringLiteral("02") : QStringLiteral("01");
            issues << saveNew(
                kIssue, issueHeader(pick(tasks)),
                {{g, qty(), 1, storage},
                 {g == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A"), qty(), 1}});
        } else if (what == 3 && !issues.isEmpty()) {
            const QString issue = pick(issues);
            QSqlQuery q =
                conn().select(QStringLiteral("SELECT GoodsId, StorageNo, Quantity - BackQty FROM "
                                             "DetailMatOut WHERE BillNo = ? ORDER BY ItemIndex"),
                              {issue});
            // Looks only at the issue's first line and returns a single piece when at least one is
            // still out.
            if (q.next() && q.value(2).toDouble() >= 1) {
                const PcLine l{q.value(0).toString(), 1, 1, q.value(1).toString()};
                // The values are copied into l beforehand, as they can't be read once the query is
                // finished; ending the select keeps it from staying open on the connection that
                // the save writes to.
                q.finish();
                returns << saveNew(kReturn, returnHeader(issue), {l});
            }
        } else if (what == 4 && !issues.isEmpty()) {
            const QString issue = pick(issues);
            const QString projNo =
                conn()
                    .scalar(QStringLiteral("SELECT ProjNo FROM GoodsMatOut WHERE BillNo = ?"),
                            {issue})
                    .toString();
            const QString g =
                conn()
                    .scalar(
                        QStringLiteral(
                            "SELECT GoodsId FROM DetailMatOut WHERE BillNo = ? ORDER BY ItemIndex"),
                        {issue})
                    .toString();
            const double back = returned(issue, g.toLatin1().constData());
            // Cuts the issue down to its first goods, at 1 to 6 above what came back, and keeps it
            // on the same task. Returns are drawn from the first line too, so the dropped line has
            // none to lose. The outcome is not checked: refused or saved, the sums must agree.
            change(kIssue, issue, issueHeader(projNo), {{g, back + qty()}});
        } else if (what == 5 && !returns.isEmpty()) {
            const QString ret = returns.takeAt(rng.bounded(int(returns.size())));
            EXPECT_EQ(remove(kReturn, ret), QString());
        } else if (what == 6 && !issues.isEmpty()) {
            const QString issue = pick(issues);
            // The number is forgotten only when the delete went through; a refused one remains a
            // document for later steps.
            if (remove(kIssue, issue).isEmpty()) issues.removeAll(issue);
        } else if (!tasks.isEmpty()) {
            const QString t = pick(tasks);
            // Leaves the task with A alone, at 31 to 36. The new line must keep the BeQuantity of
            // the issues already made; the dropped goods fall out of the comparison, which starts
            // from the task lines that exist.
            change(kTask, t, taskHeader(QString(), 12), {{"A", 30 + qty()}});
        }
        // Every task line's BeQuantity is what its issues took, every issue
        // line's BackQty what its returns brought back.
        EXPECT_EQ(
            count("SELECT COUNT(*) FROM (SELECT t.BillNo, t.GoodsId, SUM(t.BeQuantity) AS be, "
                  "(SELECT COALESCE(SUM(d.Quantity), 0) FROM DetailMatOut d JOIN GoodsMatOut m "
                  "ON m.BillNo = d.BillNo WHERE m.ProjNo = t.BillNo AND d.GoodsId = t.GoodsId) AS "
                  "took "
                  "FROM DetailProdTask t GROUP BY t.BillNo, t.GoodsId) x WHERE x.be <> x.took"),
            0);
        EXPECT_EQ(
            count("SELECT COUNT(*) FROM (SELECT o.BillNo, o.GoodsId, SUM(o.BackQty) AS back, "
                  "(SELECT COALESCE(SUM(d.Quantity), 0) FROM DetailMatIn d JOIN GoodsMatIn m "
                  "ON m.BillNo = d.BillNo WHERE m.MarOutBill = o.BillNo AND d.GoodsId = o.GoodsId) "
                  "AS came "
                  "FROM DetailMatOut o GROUP BY o.BillNo, o.GoodsId) x WHERE x.back <> x.came"),
            0);
        // Later steps would only report the same difference again.
        if (HasFailure()) break;
    }
    // Guards against a sequence that proves little because hardly any issue was saved or left.
    EXPECT_GT(issues.size(), 3);
}

// Four workstations each save three tasks and three issues at the same time. Lost updates would
// show as a plan count below 60 or as stock that does not match the issues saved.
TEST_P(IssueReturnTest, WorkstationsIssuingFromOneWarehouseAndTaskingOnePlanLineAtOnce) {
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "several workstations need the server";
    openingStock("A", "01", 20, 40, 2);
    const QString p = plan();
    const QString t = task();
    constexpr int kWorkstations = 4;
    constexpr int kRounds = 3;
    const PostingSettings settings = settings_;
    QMutex mutex;
    QStringList numbers;
    int refused = 0;
    const QStringList failures = test::RunWorkstations(kWorkstations, [&](int) {
        // Each workstation has its own connection and its own stock object on it, because a Qt
        // database connection may be used only in the thread that created it. The counters are
        // shared and change only under the mutex.
        auto c = openAnother();
        TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
        stock.setSettings(settings);
        for (int round = 0; round < kRounds; ++round) {
            for (const ProdKind kind : {kTask, kIssue}) {
                db::SqlQuery lines(c.get());
                lines.setSql(QStringLiteral("SELECT * FROM %1 WHERE BillNo = :BillNo")
                                 .arg(ProdNames::Of(kind).detailTable));
                // An empty number matches no document, so the query opens without rows and serves
                // to append the new line.
                lines.setParam(QStringLiteral("BillNo"), QString());
                lines.open();
                lines.append();
                lines.fieldByName(QStringLiteral("GoodsId")).setValue("A");
                lines.fieldByName(QStringLiteral("Quantity")).setValue(3);
                lines.fieldByName(QStringLiteral("Price")).setValue(2);
                lines.fieldByName(QStringLiteral("Sums")).setValue(6);
                if (kind == kIssue) lines.fieldByName(QStringLiteral("StorageNo")).setValue("01");
                lines.post();
                ProductionPosting posting(*c, stock, kind);
                posting.Header = kind == kTask ? taskHeader(p, 5) : issueHeader(t);
                // A true result is a refusal. Stock seen here can be taken by another workstation
                // before the save, so passing this check does not settle it, and the Refusal
                // caught below counts as the same outcome.
                if (posting.Validate(lines, true, QString())) {
                    QMutexLocker lock(&mutex);
                    ++refused;
                    continue;
                }
                BillStore store(*c, ReadBillTables(*c, posting.names().module), &stock);
                db::SqlQuery master;
                try {
                    const QString no =
                        store.Save(true, QString(), master, lines, posting.Steps(store, true));
                    QMutexLocker lock(&mutex);
                    numbers << no;
                } catch (const Refusal&) {
                    QMutexLocker lock(&mutex);
                    ++refused;
                }
            }
        }
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    // A number handed out twice would make the set smaller than the list.
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
    // 12 tasks of 5 on the plan line; 20 pieces allow 6 issues of 3.
    EXPECT_DOUBLE_EQ(planned(p),
                     5 * count("SELECT COUNT(*) FROM GoodsProdTask WHERE ProjNo = ?", {p}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsProdTask WHERE ProjNo = ?", {p}),
              kWorkstations * kRounds);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsMatOut"), 6);
    // All 12 tasks were saved, so the 6 refusals belong to issues: 12 tried, 6 * 3 = 18 pieces
    // taken, and the last 2 are too few for another 3.
    EXPECT_EQ(refused, kWorkstations * kRounds - 6);
    EXPECT_DOUBLE_EQ(stockQty("A"), 2);
    EXPECT_DOUBLE_EQ(issued(t, "A"), 18);
}

// Tests written with TEST_P run only once they are instantiated; this does so for each engine.
ERP_ON_BOTH_ENGINES(IssueReturnTest);

}  // namespace
}  // namespace erp::production_core_test
