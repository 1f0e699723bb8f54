// Completion acceptances and cost allocations without a window: the product
// received at its material cost, the task's, plan's and used marks, change
// and delete taking back what was stored, the refusals in order with nothing
// written, the shares of the automatic allocation, the value-only posting on
// stock and journal, and the whole chain from plan to allocation undone in
// reverse. On PostgreSQL, two workstations accepting one task and costing
// one department at once.
#include <gtest/gtest.h>

#include <QMutex>
#include <thread>
#include <vector>

#include "production/core/ProdCostPosting.h"
#include "tests/production/core/ProdCoreFixture.h"
#include "tests/support/Unguarded.h"

namespace erp::production_core_test {
namespace {

using db::Connection;
using production::AcceptancePosting;
using production::AllocationBase;
using production::AllocationPosting;
using production::CheckHeader;
using production::FareHeader;

// One material line as the tests write it; addMat derives the amount, so a case gives quantity and
// price alone.
struct MatLine {
    QString goods;
    double quantity = 0;
    double price = 0;
};

// The save helpers do the work in the order a document needs: fill a line set, hand the header to
// a posting, validate, then let BillStore save with the posting's steps. They return the refusal's
// text, or an empty string when the document was stored, so a test compares one string for both
// outcomes. The reading helpers flatten rows into short texts such as "15 50 3.33", which keeps an
// expected state on one line.
class CostTest : public ProdCoreFixture {
  protected:
    // Opens a document's stored lines as an editable set. With the default number the tests get an
    // empty set to append to. The order by ItemIndex matters to callers that pick a line by
    // position, such as the change that drops the last share. The query keeps the connection it
    // was given, so a connection passed in must outlive the returned set.
    std::unique_ptr<db::SqlQuery> detail(const char* table, const QString& billNo = QString(),
                                         Connection* c = nullptr) {
        auto q = std::make_unique<db::SqlQuery>(c ? c : &conn());
        q->setSql(QStringLiteral("SELECT * FROM %1 WHERE BillNo = :BillNo ORDER BY ItemIndex")
                      .arg(QLatin1String(table)));
        q->setParam(QStringLiteral("BillNo"), billNo);
        q->open();
        return q;
    }
    // Sums is rounded here because the posting takes line amounts from the set; 18 at 2 gives 36,
    // and a product with more decimals is cut to sumDeci places before it is stored.
    static void addMat(db::DataSet& lines, const MatLine& l, int sumDeci = 2) {
        lines.append();
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(l.goods);
        lines.fieldByName(QStringLiteral("Quantity")).setValue(l.quantity);
        lines.fieldByName(QStringLiteral("Price")).setValue(l.price);
        lines.fieldByName(QStringLiteral("Sums"))
            .setValue(RoundDigits(sumDeci, l.quantity * l.price));
        lines.post();
    }
    // The defaults describe an acceptance of 10 P1 into warehouse 02 with 8 hours. Those hours are
    // also the base when costs are later shared by hours, so changing them shifts the expected
    // shares. The document date is the 12th while the expected numbers carry 261214, so a number
    // does not follow this date.
    CheckHeader checkHeader(const QString& taskNo, double qty = 10,
                            const QString& storage = QStringLiteral("02")) const {
        CheckHeader h;
        h.Dates = QDate(2026, 12, 12);
        h.Department = QStringLiteral("生产部");
        h.ClerkId = QStringLiteral("001");
        h.ClerkName = QStringLiteral("李四");
        h.UseCode = QStringLiteral("0001");
        h.ProcGoodsId = QStringLiteral("P1");
        h.StorageNo = storage;
        h.TaskNo = taskNo;
        h.ProdQty = qty;
        h.Usedtime = 8;
        return h;
    }
    // Validates and saves an acceptance; the refusal's text, empty when saved.
    QString saveCheck(const CheckHeader& h, const QList<MatLine>& mats,
                      const QString& billNo = QString(), QString* savedNo = nullptr,
                      Connection* c = nullptr, TVQExportStock* stock = nullptr) {
        // A race passes its own connection and stock object; without them the fixture's are used.
        // Both must belong together, since the posting and the store work on the same pair.
        Connection& cn = c ? *c : conn();
        TVQExportStock& st = stock ? *stock : stock_;
        auto lines = detail("DetailProdCheck", billNo, &cn);
        if (!billNo.isEmpty())
            while (!lines->isEmpty()) {
                // A change replaces the lines: the stored ones are deleted from the set first and
                // the new ones appended below, so the save sees both the removals and the
                // additions. Going back to the first row before each delete empties the set
                // wherever the cursor lands afterwards.
                lines->first();
                lines->deleteRecord();
            }
        for (const MatLine& m : mats) addMat(*lines, m);
        AcceptancePosting posting(cn, st);
        posting.Header = h;
        const bool isNew = billNo.isEmpty();
        // A refusal found here returns before the store exists, so nothing has been written.
        // Refusals that show up during the save arrive as a Refusal exception and are turned into
        // the same kind of text below; other exceptions pass through to the caller.
        if (DocRefusal r = posting.Validate(*lines, isNew, billNo)) return r.message;
        BillStore store(cn, ReadBillTables(cn, AcceptancePosting::Module()), &st);
        db::SqlQuery master(&cn);
        try {
            const QString no = store.Save(isNew, billNo, master, *lines,
                                          test::Unguarded(posting.Steps(store, isNew, billNo)));
            if (savedNo) *savedNo = no;
        } catch (const Refusal& e) {
            return e.message();
        }
        return {};
    }
    // For acceptances that are set-up and must succeed. EXPECT is used because a fatal assertion
    // cannot stand in a function that returns a value; after an unexpected refusal the returned
    // number is empty and the test carries on.
    QString accept(const CheckHeader& h, const QList<MatLine>& mats) {
        QString no;
        const QString r = saveCheck(h, mats, QString(), &no);
        EXPECT_TRUE(r.isEmpty()) << r.toStdString();
        return no;
    }
    QString removeCheck(const QString& billNo) {
        // The delete checks stand outside the posting's steps, so they are asked first, as a
        // caller of the delete has to do. The posting needs no header here: the steps take back
        // what is stored under the number.
        if (DocRefusal r = production::CheckDeleteAcceptance(conn(), billNo)) return r.message;
        AcceptancePosting posting(conn(), stock_);
        BillStore store(conn(), ReadBillTables(conn(), AcceptancePosting::Module()), &stock_);
        try {
            store.Delete(billNo, test::Unguarded(posting.Steps(store, false, billNo)));
        } catch (const Refusal& e) {
            return e.message();
        }
        return {};
    }

    // The four sums are the amounts to be shared; element k goes to column FSum(k+1) of the lines.
    // The header says nothing about the acceptances, which are named by the lines alone.
    FareHeader fareHeader(std::array<double, 4> sums) const {
        FareHeader h;
        h.Dates = QDate(2026, 12, 13);
        h.Department = QStringLiteral("生产部");
        h.ClerkId = QStringLiteral("001");
        h.UseCode = QStringLiteral("0001");
        h.FareSum = sums;
        return h;
    }
    // Fills the lines with the department's uncosted acceptances.
    void pick(db::DataSet& lines, const QString& department = QStringLiteral("生产部")) {
        // Appends to whatever the set already holds and leaves the share columns unset;
        // AutoAllocate fills them later. Calling it twice therefore doubles the lines, which one
        // test relies on. YsBillNo ties a line to the acceptance whose stock and marks the save
        // will touch.
        for (const auto& a : production::UncostedAcceptances(conn(), department)) {
            lines.append();
            lines.fieldByName(QStringLiteral("YsBillNo")).setValue(a.BillNo);
            lines.fieldByName(QStringLiteral("GoodsId")).setValue(a.GoodsId);
            lines.fieldByName(QStringLiteral("StorageNo")).setValue(a.StorageNo);
            lines.fieldByName(QStringLiteral("Quantity")).setValue(a.ProdQty);
            lines.fieldByName(QStringLiteral("ltime")).setValue(a.Usedtime);
            lines.post();
        }
    }
    QString saveFare(const FareHeader& h, db::DataSet& lines, const QString& billNo = QString(),
                     QString* savedNo = nullptr, Connection* c = nullptr,
                     TVQExportStock* stock = nullptr) {
        // Unlike saveCheck, the caller edits the lines itself, so a change is made by opening the
        // stored lines, altering them and passing them in with their number. An empty number means
        // a new document.
        Connection& cn = c ? *c : conn();
        TVQExportStock& st = stock ? *stock : stock_;
        AllocationPosting posting(cn, st);
        posting.Header = h;
        if (DocRefusal r = posting.Validate(lines)) return r.message;
        BillStore store(cn, ReadBillTables(cn, AllocationPosting::Module()), &st);
        db::SqlQuery master(&cn);
        try {
            const QString no =
                store.Save(billNo.isEmpty(), billNo, master, lines,
                           test::Unguarded(posting.Steps(store, billNo.isEmpty(), billNo)));
            if (savedNo) *savedNo = no;
        } catch (const Refusal& e) {
            return e.message();
        }
        return {};
    }
    QString removeFare(const QString& billNo) {
        // There is no separate check before this delete; anything that stands against it comes as
        // a Refusal from the steps.
        AllocationPosting posting(conn(), stock_);
        BillStore store(conn(), ReadBillTables(conn(), AllocationPosting::Module()), &stock_);
        try {
            store.Delete(billNo, test::Unguarded(posting.Steps(store, false, billNo)));
        } catch (const Refusal& e) {
            return e.message();
        }
        return {};
    }

    // Quantity, value and cost price of one goods in one warehouse. "none" means there is no row,
    // which differs from a row emptied to "0 0 3.75" that still carries its last price.
    QString stockRow(const QString& goods, const QString& storage) {
        QSqlQuery q =
            conn().select(QStringLiteral("SELECT Quantity, CostSum, CostPrice FROM "
                                         "GoodsStock WHERE GoodsId = ? AND StorageNo = ?"),
                          {goods, storage});
        if (!q.next()) return QStringLiteral("none");
        return QStringLiteral("%1 %2 %3")
            .arg(q.value(0).toDouble())
            .arg(q.value(1).toDouble())
            .arg(q.value(2).toDouble());
    }
    // The journal rows of one document in posting order, separated by a bar. The fields are
    // warehouse, quantity, price, cost amount, amount, type, text and line number; cost amount and
    // amount part ways once an allocation adds to the first, as in "02 10 13 130 100".
    QString journalIn(const QString& billNo) {
        QSqlQuery q = conn().select(
            QStringLiteral("SELECT StorageNo, InQty, Inprice, InCostSum, InSum, OpType, Brief, "
                           "ItemIndex FROM GsInOutDlt WHERE BillNo = ? ORDER BY Id"),
            {billNo});
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                        .arg(q.value(0).toString())
                        .arg(q.value(1).toDouble())
                        .arg(q.value(2).toDouble())
                        .arg(q.value(3).toDouble())
                        .arg(q.value(4).toDouble())
                        .arg(q.value(5).toString(), q.value(6).toString())
                        .arg(q.value(7).toInt());
        return rows.join(QLatin1Char('|'));
    }
    // Acceptance number, hours, finished mark and accepted quantity of a task. A task without an
    // acceptance reads " 0 0 0" with a leading blank, because the empty number still takes its
    // place; a missing task gives an empty text.
    QString taskMarks(const QString& taskNo) {
        QSqlQuery q = conn().select(QStringLiteral("SELECT COALESCE(YsBillNo, ''), Usedtime, "
                                                   "IsFinish, CheckQty FROM GoodsProdTask "
                                                   "WHERE BillNo = ?"),
                                    {taskNo});
        if (!q.next()) return {};
        return QStringLiteral("%1 %2 %3 %4")
            .arg(q.value(0).toString())
            .arg(q.value(1).toDouble())
            .arg(q.value(2).toInt())
            .arg(q.value(3).toDouble());
    }
    // What the acceptance booked on each material line of the task, as goods, used quantity and
    // used amount. Sorting by goods makes the text independent of the order in which lines were
    // stored.
    QString used(const QString& taskNo) {
        QSqlQuery q =
            conn().select(QStringLiteral("SELECT GoodsId, UsedQty, Usedsum FROM "
                                         "DetailProdTask WHERE BillNo = ? ORDER BY GoodsId"),
                          {taskNo});
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(q.value(0).toString())
                        .arg(q.value(1).toDouble())
                        .arg(q.value(2).toDouble());
        return rows.join(QLatin1Char('|'));
    }
    double planChecked(const QString& planNo) {
        return number("SELECT CheckQty FROM DetailProject WHERE BillNo = ? AND GoodsId = 'P1'",
                      {planNo});
    }
    // Every table the documents write, as text (a stock row emptied by a
    // delete counts as no row).
    QStringList books() {
        QStringList out;
        // Each row becomes one text, so two snapshots can be compared as lists; the ORDER BY in
        // the multi-row queries keeps that comparison stable. The acceptance lines and the
        // allocation's two tables enter as counts, so a changed amount inside one of them does not
        // show here.
        for (const char* sql :
             {"SELECT GoodsId, StorageNo, Quantity, CostSum, CostPrice FROM GoodsStock "
              "WHERE Quantity <> 0 OR CostSum <> 0 ORDER BY 1, 2",
              "SELECT BillNo, GoodsId, StorageNo, InQty, InCostSum, Inprice, OutQty, OutCostSum "
              "FROM GsInOutDlt ORDER BY 1, 2, 3",
              "SELECT BillNo, COALESCE(YsBillNo, ''), IsFinish, CheckQty, Usedtime, ProdQty FROM "
              "GoodsProdTask ORDER BY 1",
              "SELECT BillNo, GoodsId, BeQuantity, CheckQty FROM DetailProject ORDER BY 1, 2",
              "SELECT BillNo, GoodsId, BeQuantity, UsedQty, Usedsum FROM DetailProdTask "
              "ORDER BY 1, 2",
              "SELECT BillNo, GoodsId, Quantity, BackQty FROM DetailMatOut ORDER BY 1, 2",
              // TotalCost keeps an allocation's last figure after its take-back.
              "SELECT BillNo, IsFinish, StorageNo, ProdQty FROM GoodsProdCheck ORDER BY 1",
              "SELECT COUNT(*) FROM DetailProdCheck", "SELECT COUNT(*) FROM GoodsProdFare",
              "SELECT COUNT(*) FROM DetailProdFare"}) {
            QSqlQuery q = conn().select(QString::fromUtf8(sql));
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
                out << row.join(QLatin1Char(' '));
            }
        }
        return out;
    }
    // A plan of 100 P1 and a task of 10 P1 using A 20 and B 5.
    std::pair<QString, QString> planAndTask() {
        const QString p = plan();
        const QString t = saveNew(kTask, taskHeader(p, 10), {{"A", 20, 0}, {"B", 5, 0}});
        return {p, t};
    }
};

TEST_P(CostTest, AcceptanceReceivesTheProductAtItsMaterialCostAndMarksTaskPlanAndLines) {
    // The product's warehouse holds 5 at 2.00; 10 accepted with materials of 40.00.
    openingStock("P1", "02", 5, 10, 2);
    const auto [p, t] = planAndTask();
    // Materials are worth 18 x 2 + 4 x 1 = 40, which is the value the product is received at. With
    // the opening 5 worth 10 the warehouse then holds 15 worth 50, and 50 / 15 rounds to 3.33.
    const QString no = accept(checkHeader(t), {{"A", 18, 2}, {"B", 4, 1}});
    EXPECT_EQ(no, QStringLiteral("YS261214001"));
    EXPECT_EQ(stockRow("P1", "02"), QStringLiteral("15 50 3.33"));
    // The journal's price is the cost price the row holds after the receipt
    // (50 / 15), the amounts are the receipt's own.
    EXPECT_EQ(journalIn(no),
              QStringLiteral("02 10 3.33 40 40 验收入仓 验收入仓【电动机】仓库:成品仓:李四 1"));
    EXPECT_EQ(taskMarks(t), no + QStringLiteral(" 8 1 10"));
    EXPECT_DOUBLE_EQ(planChecked(p), 10);
    EXPECT_EQ(used(t), QStringLiteral("A 18 36|B 4 4"));
    EXPECT_DOUBLE_EQ(number("SELECT TotalSum FROM GoodsProdCheck"), 40);
    // IsFinish means different things on the two documents: the task is finished by its
    // acceptance, while the acceptance itself stays at 0 until an allocation has costed it.
    EXPECT_EQ(count("SELECT IsFinish FROM GoodsProdCheck"), 0);
    // The helper never sets ItemIndex, so the save numbers the lines in list order and B, the
    // second, gets 2.
    EXPECT_EQ(count("SELECT ItemIndex FROM DetailProdCheck WHERE GoodsId = 'B'"), 2);

    // A second acceptance of the task is refused.
    const QStringList before = books();
    EXPECT_EQ(saveCheck(checkHeader(t, 1), {{"A", 1, 1}}),
              QStringLiteral("此任务单已经验收,验收单号为:") + no);
    EXPECT_EQ(books(), before);
    // An acceptance does not keep its task from being deleted; the acceptance stays.
    EXPECT_EQ(remove(kTask, t), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsProdTask WHERE BillNo = ?", {t}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsProdCheck WHERE BillNo = ?", {no}), 1);
}

// The row stands at -10 worth -30 with price 3, and 10 worth 40 come in at 4. The quantity ends at
// 0, so the value of 10 cannot be divided by it; the price becomes (3 + 4) / 2 = 3.5.
TEST_P(CostTest, ReceiptAtAZeroStockSumTakesTheMeanOfTheTwoPrices) {
    exec(
        "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, CostPrice, FirstQty, "
        "FirstSum, FirstPrice) VALUES ('P1', '02', -10, -30, 3, -10, -30, 3)");
    accept(checkHeader(QString()), {{"A", 10, 4}});
    EXPECT_EQ(stockRow("P1", "02"), QStringLiteral("0 10 3.5"));
}

TEST_P(CostTest, ChangeTakesBackWhatWasStoredEvenInAnotherWarehouse) {
    openingStock("P1", "02", 5, 10, 2);
    const auto [p, t] = planAndTask();
    const QString no = accept(checkHeader(t), {{"A", 18, 2}, {"B", 4, 1}});
    // Fewer materials, fewer products, into warehouse 01; B removed from the lines.
    CheckHeader h = checkHeader(t, 8, QStringLiteral("01"));
    h.Usedtime = 6;
    // The save first undoes the stored acceptance in the old warehouse, 15 - 10 = 5 and 50 - 40 =
    // 10, and then posts the new one: 15 x 2 = 30 for 8 pieces gives 3.75 in warehouse 01. Posting
    // the difference alone would leave warehouse 02 wrong.
    EXPECT_EQ(saveCheck(h, {{"A", 15, 2}}, no), QString());
    EXPECT_EQ(stockRow("P1", "02"), QStringLiteral("5 10 2"));
    EXPECT_EQ(stockRow("P1", "01"), QStringLiteral("8 30 3.75"));
    EXPECT_EQ(journalIn(no),
              QStringLiteral("01 8 3.75 30 30 验收入仓 验收入仓【电动机】仓库:原料仓:李四 1"));
    EXPECT_EQ(taskMarks(t), no + QStringLiteral(" 6 1 8"));
    EXPECT_DOUBLE_EQ(planChecked(p), 8);
    // B is no longer among the materials, yet its task line stays; what falls back to 0 is the
    // used quantity and amount on it.
    EXPECT_EQ(used(t), QStringLiteral("A 15 30|B 0 0"));

    // Deleting brings every mark back.
    EXPECT_EQ(removeCheck(no), QString());
    // The delete empties the row but keeps it, along with its last cost price. Only quantity and
    // value return to 0, which is why books() leaves such rows out.
    EXPECT_EQ(stockRow("P1", "01"), QStringLiteral("0 0 3.75"));
    EXPECT_EQ(taskMarks(t), QStringLiteral(" 0 0 0"));
    EXPECT_DOUBLE_EQ(planChecked(p), 0);
    EXPECT_EQ(used(t), QStringLiteral("A 0 0|B 0 0"));
    EXPECT_EQ(journalIn(no), QString());
    EXPECT_EQ(remove(kTask, t), QString());
}

TEST_P(CostTest, AcceptanceRefusalsComeInOrderAndWriteNothing) {
    const auto [p, t] = planAndTask();
    // This acceptance has no task, so it does not block the later cases, which use task t. The
    // mark set next makes it count as costed without an allocation document having to exist.
    const QString stored = accept(checkHeader(QString(), 2), {{"A", 1, 1}});
    exec("UPDATE GoodsProdCheck SET IsFinish = 1 WHERE BillNo = ?", {stored});
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 11)");
    const QStringList before = books();
    struct Case {
        const char* name;
        std::function<void(CheckHeader&)> change;
        QList<MatLine> lines;
        QString billNo;
        QString message;
    };
    // Every case starts from a header that would be accepted and spoils it, or the lines, in one
    // respect. The warehouse case uses a blank instead of an empty text, so a code made of spaces
    // has to count as missing. The costed case clears the task because the stored acceptance has
    // none.
    const QList<Case> cases = {
        {"before the start",
         [](CheckHeader& h) { h.Dates = QDate(2025, 12, 31); },
         {{"A", 1, 1}},
         {},
         QStringLiteral("录单日期小于建帐日期,请重新输入!")},
        {"closed month",
         [](CheckHeader& h) { h.Dates = QDate(2026, 11, 30); },
         {{"A", 1, 1}},
         {},
         QStringLiteral("此月数据已经月结,请将录单日期修改正确!")},
        {"no product",
         [](CheckHeader& h) { h.ProcGoodsId.clear(); },
         {{"A", 1, 1}},
         {},
         QStringLiteral("输入成品编码,否则不能保存!")},
        {"no warehouse",
         [](CheckHeader& h) { h.StorageNo = QStringLiteral(" "); },
         {{"A", 1, 1}},
         {},
         QStringLiteral("输入仓库编码,否则不能保存!")},
        {"quantity 0",
         [](CheckHeader& h) { h.ProdQty = 0; },
         {{"A", 1, 1}},
         {},
         QStringLiteral("验收数量为零,不能存盘!")},
        {"no lines", [](CheckHeader&) {}, {}, {}, QStringLiteral("输入表格明细数据,否则不能保存!")},
        {"costed",
         [](CheckHeader& h) { h.TaskNo.clear(); },
         {{"A", 1, 1}},
         stored,
         QStringLiteral("单据费用已经分配,请先删除费用分配单!")},
        {"line of 0 with a task",
         [](CheckHeader&) {},
         {{"A", 1, 1}, {"B", 0, 1}},
         {},
         QStringLiteral("B数量为零,不能存盘!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckHeader h = checkHeader(t);
        c.change(h);
        EXPECT_EQ(saveCheck(h, c.lines, c.billNo), c.message);
        // Compared after every case, so a refusal that still wrote something is reported under the
        // case that caused it.
        EXPECT_EQ(books(), before);
    }
    // Without a task a line of 0 passes.
    EXPECT_EQ(saveCheck(checkHeader(QString(), 1), {{"B", 0, 1}}), QString());

    // Delete: a stock-in first, then the allocated costs.
    exec("INSERT INTO GoodsProdIn (BillNo, Dates, ProjNo) VALUES ('CR261214001', '2026-12-14', ?)",
         {stored});
    // Both obstacles are present at this point, so the message shows that the stock-in is asked
    // about first; once it is gone, the costed mark is what remains.
    EXPECT_EQ(removeCheck(stored), QStringLiteral("此验收单已有成品入库单,请先删除!"));
    exec("DELETE FROM GoodsProdIn");
    EXPECT_EQ(removeCheck(stored), QStringLiteral("单据费用已经分配,请先删除费用分配单!"));
}

TEST_P(CostTest, TakingBackAnAcceptanceWhoseProductLeftTestsNoStock) {
    // Without IfExcess: 10 accepted, 8 issued; a change to 5 and the delete
    // still take the product back out, below 0.
    ASSERT_FALSE(settings_.IfExcess);
    const QString no = accept(checkHeader(QString(), 10), {{"A", 10, 4}});
    saveNew(kIssue, issueHeader(QString()), {{"P1", 8, 0, QStringLiteral("02")}});
    // After the issue 2 are left. The change takes 10 out and puts 5 in, 2 - 10 + 5 = -3, and the
    // delete then removes those 5 and ends at -8. A stock check on the way back would make such a
    // document impossible to correct.
    EXPECT_EQ(saveCheck(checkHeader(QString(), 5), {{"A", 10, 4}}, no), QString());
    EXPECT_DOUBLE_EQ(stockQty("P1", "02"), -3);
    EXPECT_EQ(removeCheck(no), QString());
    EXPECT_DOUBLE_EQ(stockQty("P1", "02"), -8);
    EXPECT_EQ(number("SELECT COUNT(*) FROM GsInOutDlt WHERE BillNo = ?", {no}), 0);
}

TEST_P(CostTest, AutomaticAllocationSharesByHoursOrQuantityAndTheLastLineTakesTheRest) {
    struct Case {
        // One line set per case, with the shares expected for each line and amount. A case with a
        // refusal has no shares, and its lines must stay untouched.
        const char* name;
        QList<std::pair<double, double>> lines;  // hours, quantity
        std::array<double, 4> amounts;
        AllocationBase base;
        QList<std::array<double, 4>> shares;
        QString refusal;
        double basis = 0;  // the window's basis; 0: the lines' own
    };
    // In the first case the hours add up to 10, so 100 splits into 20, 30 and 50. With 100.01 the
    // first two lines still round to 20 and 30, and the last takes 100.01 - 50 = 50.01, so the
    // shares always add up to the amount. By quantity, 10 over 1 and 2 gives 3.33 and the rest,
    // 6.67.
    const QList<Case> cases = {
        {"hours",
         {{2, 1}, {3, 1}, {5, 1}},
         {100, 0, 0, 0},
         AllocationBase::Hours,
         {{20, 0, 0, 0}, {30, 0, 0, 0}, {50, 0, 0, 0}},
         {}},
        {"hours, remainder",
         {{2, 1}, {3, 1}, {5, 1}},
         {100.01, 0, 0, 0},
         AllocationBase::Hours,
         {{20, 0, 0, 0}, {30, 0, 0, 0}, {50.01, 0, 0, 0}},
         {}},
        {"quantity",
         {{9, 1}, {1, 2}},
         {0, 0, 10, 0},
         AllocationBase::Quantity,
         {{0, 0, 3.33, 0}, {0, 0, 6.67, 0}},
         {}},
        {"one line takes all", {{4, 3}}, {1, 2, 3, 4}, AllocationBase::Hours, {{1, 2, 3, 4}}, {}},
        {"no hours",
         {{0, 1}, {0, 2}},
         {10, 0, 0, 0},
         AllocationBase::Hours,
         {},
         QStringLiteral("分摊基数为零,不能自动分摊!")},
        // A line of 3 hours deleted by the F3 key leaves the window's basis at 10.
        {"the window's hours",
         {{2, 1}, {5, 1}},
         {100, 0, 0, 0},
         AllocationBase::Hours,
         {{20, 0, 0, 0}, {80, 0, 0, 0}},
         {},
         10},
        // Picked twice: the basis counts the second pick only.
        {"the window's quantity",
         {{0, 1}, {0, 3}, {0, 1}, {0, 3}},
         {0, 0, 8, 0},
         AllocationBase::Quantity,
         {{0, 0, 2, 0}, {0, 0, 6, 0}, {0, 0, 2, 0}, {0, 0, -2, 0}},
         {},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = detail("DetailProdFare");
        for (const auto& [hours, qty] : c.lines) {
            lines->append();
            lines->fieldByName(QStringLiteral("GoodsId")).setValue("P1");
            lines->fieldByName(QStringLiteral("ltime")).setValue(hours);
            lines->fieldByName(QStringLiteral("Quantity")).setValue(qty);
            lines->post();
        }
        // Every line but the last gets amount x its base / basis, rounded to 2 places. A given
        // basis replaces the lines' own total: with 10 against lines of 2 and 5 hours the first
        // gets 20 and the last 80, and with 4 against a total of 8 the last becomes 8 - 10 = -2.
        const DocRefusal r = production::AutoAllocate(*lines, c.amounts, c.base, 2, c.basis);
        EXPECT_EQ(r.message, c.refusal);
        int i = 0;
        for (lines->first(); !lines->eof(); lines->next(), ++i) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                const double v = lines->fieldByName(QStringLiteral("FSum%1").arg(k + 1)).asFloat();
                sum += v;
                if (c.refusal.isEmpty()) {
                    EXPECT_DOUBLE_EQ(v, c.shares[i][k]) << i << ' ' << k;
                } else {
                    // After a refusal the share columns are still null, not 0: the basis is tested
                    // before any line is written.
                    EXPECT_TRUE(lines->fieldByName(QStringLiteral("FSum%1").arg(k + 1)).isNull());
                }
            }
            if (c.refusal.isEmpty()) {
                // The line total is filled along with the four shares and has to match their sum,
                // because it is the figure that stands for the whole line.
                EXPECT_DOUBLE_EQ(lines->fieldByName(QStringLiteral("Sums")).asFloat(), sum);
            }
        }
    }
}

TEST_P(CostTest, AllocationAddsItsSharesToStockAndJournalAndLocksTheAcceptances) {
    const QString a1 = accept(checkHeader(QString(), 10), {{"A", 10, 10}});  // 10 worth 100
    CheckHeader h2 = checkHeader(QString(), 5, QStringLiteral("01"));
    h2.ProcGoodsId = QStringLiteral("P2");
    h2.Usedtime = 2;
    const QString a2 = accept(h2, {{"B", 5, 2}});
    // All of P2 leaves its warehouse: its share moves the value, and its cost
    // price, with nothing in stock to carry it, becomes 0 (posted and taken back).
    saveNew(kIssue, issueHeader(QString()), {{"P2", 5, 0}});
    // An issue of everything leaves the price at 2 in the emptied row. The allocation further down
    // is what sets it to 0.
    EXPECT_EQ(stockRow("P2", "01"), QStringLiteral("0 0 2"));

    // The department picked again appends its acceptances again; the save
    // refuses an acceptance costed twice and writes nothing.
    auto twice = detail("DetailProdFare");
    pick(*twice);
    pick(*twice);
    EXPECT_EQ(twice->recordCount(), 4);
    const QStringList before = books();
    // The refusal names the first acceptance that turns up a second time. Both picks were valid
    // when made, since an acceptance counts as uncosted until a save marks it.
    EXPECT_EQ(saveFare(fareHeader({37.5, 0, 0, 0}), *twice),
              QStringLiteral("验收单") + a1 + QStringLiteral("的费用已经分配,不能重复分配!"));
    EXPECT_EQ(books(), before);

    auto lines = detail("DetailProdFare");
    pick(*lines);
    EXPECT_EQ(lines->recordCount(), 2);
    // By hours 8 and 2: 直接人工 37.50 gives 30 and 7.50.
    ASSERT_FALSE(production::AutoAllocate(*lines, {37.5, 0, 0, 0}, AllocationBase::Hours, 2));
    QString fare;
    EXPECT_EQ(saveFare(fareHeader({37.5, 0, 0, 0}), *lines, QString(), &fare), QString());
    EXPECT_EQ(fare, QStringLiteral("FP261214001"));
    // The warehouse still holds 10, so the share of 30 raises the value from 100 to 130 and the
    // price to 13; the quantity does not move.
    EXPECT_EQ(stockRow("P1", "02"), QStringLiteral("10 130 13"));
    // The acceptance's own journal row is altered, no new one is added. Its cost amount and price
    // follow the share, while the last amount keeps the 100 the product was received at.
    EXPECT_EQ(journalIn(a1),
              QStringLiteral("02 10 13 130 100 验收入仓 验收入仓【电动机】仓库:成品仓:李四 1"));
    EXPECT_EQ(stockRow("P2", "01"), QStringLiteral("0 7.5 0"));
    EXPECT_DOUBLE_EQ(number("SELECT TotalCost FROM GoodsProdCheck WHERE BillNo = ?", {a1}), 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsProdCheck WHERE IsFinish = 1"), 2);
    EXPECT_DOUBLE_EQ(number("SELECT TotalSum FROM GoodsProdFare"), 37.5);
    EXPECT_TRUE(production::UncostedAcceptances(conn(), QStringLiteral("生产部")).isEmpty());
    EXPECT_EQ(saveCheck(checkHeader(QString(), 10), {{"A", 1, 1}}, a1),
              QStringLiteral("单据费用已经分配,请先删除费用分配单!"));

    // A change takes the stored shares back first: 直接人工 10 over P1 alone.
    auto stored = detail("DetailProdFare", fare);
    // The lines come back in stored order, so the last one is the share of P2. With P1 alone left,
    // the whole 10 falls to it.
    stored->last();
    stored->deleteRecord();
    ASSERT_FALSE(production::AutoAllocate(*stored, {10, 0, 0, 0}, AllocationBase::Hours, 2));
    EXPECT_EQ(saveFare(fareHeader({10, 0, 0, 0}), *stored, fare), QString());
    // Taking back 30 and adding 10 gives 130 - 30 + 10 = 110, a price of 11. Had the old share
    // stayed in, the value would read 140.
    EXPECT_EQ(stockRow("P1", "02"), QStringLiteral("10 110 11"));
    EXPECT_EQ(stockRow("P2", "01"), QStringLiteral("0 0 0"));
    EXPECT_EQ(production::UncostedAcceptances(conn(), QStringLiteral("生产部")).size(), 1);
    // A share taken back frees its acceptance and leaves its last cost recorded.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsProdCheck WHERE BillNo = ? AND IsFinish = 0", {a2}),
              1);
    EXPECT_DOUBLE_EQ(number("SELECT TotalCost FROM GoodsProdCheck WHERE BillNo = ?", {a2}), 7.5);

    // Delete frees the acceptances and takes the value back.
    EXPECT_EQ(removeFare(fare), QString());
    EXPECT_EQ(stockRow("P1", "02"), QStringLiteral("10 100 10"));
    EXPECT_EQ(journalIn(a1),
              QStringLiteral("02 10 10 100 100 验收入仓 验收入仓【电动机】仓库:成品仓:李四 1"));
    EXPECT_EQ(production::UncostedAcceptances(conn(), QStringLiteral("生产部")).size(), 2);
    // With the allocation gone the costed mark is cleared, so the acceptance can be deleted again;
    // the same document refused a change further up.
    EXPECT_EQ(removeCheck(a1), QString());
}

TEST_P(CostTest, AtAWarehouseQuantityOf0AShareSetsTheCostPriceTo0) {
    // Ten of a product accepted into a warehouse worth 100; a share of 30
    // posted and then taken back by deleting the allocation. Each case on a
    // product and warehouse of its own. "quantity value price".
    struct Case {
        const char* name;
        const char* goods;
        const char* storage;
        bool issueBeforePosting;
        bool issueBeforeTakingBack;
        const char* posted;
        const char* takenBack;
    };
    // In the second case the stock is gone before the share arrives, so 30 stands on a quantity of
    // 0 and goes away again. In the third the issue carries off all 130, share included, so taking
    // 30 back leaves -30. The price is 0 whenever a share is moved at quantity 0.
    const Case cases[] = {
        {"stock kept", "P1", "02", false, false, "10 130 13", "10 100 10"},
        {"nothing left when posted", "P1", "01", true, false, "0 30 0", "0 0 0"},
        {"nothing left when taken back", "P2", "02", false, true, "10 130 13", "0 -30 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString goods = QString::fromLatin1(c.goods);
        const QString storage = QString::fromLatin1(c.storage);
        CheckHeader h = checkHeader(QString(), 10, storage);
        h.ProcGoodsId = goods;
        accept(h, {{"A", 10, 10}});
        const auto issueAll = [&] {
            saveNew(kIssue, issueHeader(QString()), {{goods, 10, 0, storage}});
        };
        if (c.issueBeforePosting) issueAll();
        auto lines = detail("DetailProdFare");
        pick(*lines);
        // Holds because the end of each round marks its acceptance as costed; otherwise later
        // rounds would share the 30 over several lines.
        ASSERT_EQ(lines->recordCount(), 1);
        ASSERT_FALSE(production::AutoAllocate(*lines, {30, 0, 0, 0}, AllocationBase::Hours, 2));
        QString fare;
        ASSERT_EQ(saveFare(fareHeader({30, 0, 0, 0}), *lines, QString(), &fare), QString());
        EXPECT_EQ(stockRow(goods, storage), QString::fromLatin1(c.posted));
        if (c.issueBeforeTakingBack) issueAll();
        EXPECT_EQ(removeFare(fare), QString());
        EXPECT_EQ(stockRow(goods, storage), QString::fromLatin1(c.takenBack));
        // The next case picks its own acceptance only.
        exec("UPDATE GoodsProdCheck SET IsFinish = 1");
    }
}

TEST_P(CostTest, AllocationRefusalsAndAnAcceptanceCostedMeanwhile) {
    accept(checkHeader(QString(), 10), {{"A", 10, 10}});
    const QStringList before = books();
    auto empty = detail("DetailProdFare");
    EXPECT_EQ(saveFare(fareHeader({1, 0, 0, 0}), *empty),
              QStringLiteral("输入表格明细数据,否则不能保存!"));
    auto lines = detail("DetailProdFare");
    pick(*lines);
    FareHeader early = fareHeader({1, 0, 0, 0});
    early.Dates = QDate(2025, 6, 1);
    EXPECT_EQ(saveFare(early, *lines), QStringLiteral("录单日期小于建帐日期,请重新输入!"));
    // Picked lines are valid as they come, so the quantity is spoiled by hand to reach the check
    // of the lines.
    lines->first();
    lines->edit();
    lines->fieldByName(QStringLiteral("Quantity")).setValue(0);
    lines->post();
    EXPECT_EQ(saveFare(fareHeader({1, 0, 0, 0}), *lines), QStringLiteral("P1数量为零,不能存盘!"));
    EXPECT_EQ(books(), before);

    // Two documents picked the same acceptance: the second save is refused.
    auto first = detail("DetailProdFare");
    auto second = detail("DetailProdFare");
    // Both sets are filled before either is saved, so the second still lists an acceptance that
    // the first save then costs. The check therefore has to look at the stored mark during the
    // save, not at what was picked.
    pick(*first);
    pick(*second);
    ASSERT_FALSE(production::AutoAllocate(*first, {5, 0, 0, 0}, AllocationBase::Hours, 2));
    ASSERT_FALSE(production::AutoAllocate(*second, {7, 0, 0, 0}, AllocationBase::Hours, 2));
    EXPECT_EQ(saveFare(fareHeader({5, 0, 0, 0}), *first), QString());
    const QStringList costed = books();
    EXPECT_EQ(saveFare(fareHeader({7, 0, 0, 0}), *second),
              QStringLiteral("验收单YS261214001的费用已经分配,不能重复分配!"));
    EXPECT_EQ(books(), costed);
}

TEST_P(CostTest, ChainFromPlanToAllocationUndoneInReverse) {
    openingStock("A", "01", 50, 100, 2);
    openingStock("B", "01", 20, 60, 3);
    const QStringList start = books();
    // One snapshot is kept after each document up to the acceptance. Every delete must bring the
    // books back to the snapshot on top, which is then dropped, so an error shows at the step that
    // caused it and not just at the end.
    std::vector<QStringList> states{start};
    const QString p = plan();
    states.push_back(books());
    const QString t = saveNew(kTask, taskHeader(p, 10), {{"A", 20, 0}, {"B", 5, 0}});
    states.push_back(books());
    const QString issue = saveNew(kIssue, issueHeader(t), {{"A", 20, 0}, {"B", 5, 0}});
    states.push_back(books());
    EXPECT_DOUBLE_EQ(issued(t, "A"), 20);
    const QString a = accept(checkHeader(t), {{"A", 20, 2}, {"B", 5, 3}});
    states.push_back(books());
    // Materials of 20 x 2 + 5 x 3 = 55 for 10 pieces give 5.5. The four costs add up to 30 and
    // fall on the one line, which makes 85 and 8.5 below.
    EXPECT_EQ(stockRow("P1", "02"), QStringLiteral("10 55 5.5"));
    auto lines = detail("DetailProdFare");
    pick(*lines);
    ASSERT_FALSE(production::AutoAllocate(*lines, {20, 5, 3, 2}, AllocationBase::Quantity, 2));
    QString fare;
    EXPECT_EQ(saveFare(fareHeader({20, 5, 3, 2}), *lines, QString(), &fare), QString());
    EXPECT_EQ(stockRow("P1", "02"), QStringLiteral("10 85 8.5"));

    EXPECT_EQ(removeFare(fare), QString());
    EXPECT_EQ(books(), states.back());
    states.pop_back();
    EXPECT_EQ(removeCheck(a), QString());
    EXPECT_EQ(books(), states.back());
    states.pop_back();
    EXPECT_EQ(remove(kIssue, issue), QString());
    EXPECT_EQ(books(), states.back());
    states.pop_back();
    EXPECT_EQ(remove(kTask, t), QString());
    EXPECT_EQ(books(), states.back());
    states.pop_back();
    EXPECT_EQ(remove(kPlan, p), QString());
    EXPECT_EQ(books(), start);
}

TEST_P(CostTest, WorkstationsAcceptingOneTaskAndCostingOneDepartmentAtOnce) {
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "several workstations need the server";
    const QString t = planAndTask().second;
    const PostingSettings settings = settings_;
    // Runs the same save on two threads, each with a connection and a stock object of its own,
    // since neither is shared between workstations. The settings are copied beforehand, so the
    // threads do not read the fixture's while running.
    const auto race = [&](const std::function<QString(Connection&, TVQExportStock&)>& save) {
        QMutex mutex;
        QStringList results;
        std::vector<std::thread> threads;
        for (int w = 0; w < 2; ++w)
            threads.emplace_back([&] {
                QString r;
                // An exception that leaves a thread's function ends the whole program, so it is
                // turned into a result text that the checks below then report.
                try {
                    auto c = openAnother();
                    TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
                    stock.setSettings(settings);
                    r = save(*c, stock);
                } catch (const std::exception& e) {
                    r = QStringLiteral("error: ") + QString::fromUtf8(e.what());
                }
                QMutexLocker lock(&mutex);
                results << r;
            });
        for (std::thread& th : threads) th.join();
        // Which thread wins is open. Sorting puts the empty text of the successful save first, so
        // the loser's message is at index 1 in either case.
        results.sort();
        return results;
    };
    const QStringList accepted = race([&](Connection& c, TVQExportStock& stock) {
        return saveCheck(checkHeader(t, 10), {{"A", 10, 2}}, QString(), nullptr, &c, &stock);
    });
    ASSERT_EQ(accepted.size(), 2);
    EXPECT_EQ(accepted[0], QString());
    EXPECT_TRUE(accepted[1].startsWith(QStringLiteral("此任务单已经验收")))
        << accepted[1].toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsProdCheck"), 1);
    // One receipt of 10 x 2 = 20. A second one slipping through would show 20 pieces here and
    // double the used figures of the task.
    EXPECT_EQ(stockRow("P1", "02"), QStringLiteral("10 20 2"));
    EXPECT_EQ(used(t), QStringLiteral("A 10 20|B 0 0"));

    const QStringList costed = race([&](Connection& c, TVQExportStock& stock) {
        // Filled here and not with pick(), because pick() reads through the fixture's connection,
        // which the two threads must not share.
        auto lines = detail("DetailProdFare", QString(), &c);
        for (const auto& a : production::UncostedAcceptances(c, QStringLiteral("生产部"))) {
            lines->append();
            lines->fieldByName(QStringLiteral("YsBillNo")).setValue(a.BillNo);
            lines->fieldByName(QStringLiteral("GoodsId")).setValue(a.GoodsId);
            lines->fieldByName(QStringLiteral("StorageNo")).setValue(a.StorageNo);
            lines->fieldByName(QStringLiteral("Quantity")).setValue(a.ProdQty);
            lines->fieldByName(QStringLiteral("ltime")).setValue(a.Usedtime);
            lines->post();
        }
        // The slower workstation may look after the faster one has finished and find nothing left.
        // The text it returns then contains the same words as the refusal of the save, so both
        // ways of losing pass the check below.
        if (lines->isEmpty()) return QStringLiteral("验收单已经分配");
        production::AutoAllocate(*lines, {10, 0, 0, 0}, AllocationBase::Hours, 2);
        return saveFare(fareHeader({10, 0, 0, 0}), *lines, QString(), nullptr, &c, &stock);
    });
    ASSERT_EQ(costed.size(), 2);
    EXPECT_EQ(costed[0], QString());
    EXPECT_TRUE(costed[1].contains(QStringLiteral("已经分配"))) << costed[1].toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsProdFare"), 1);
    EXPECT_EQ(stockRow("P1", "02"), QStringLiteral("10 30 3"));
}

TEST_P(CostTest, ProductStockInAtItsPricesAndTakenOutWhenChanged) {
    using production::ProdInPosting;
    // Saves a stock-in the way saveCheck saves an acceptance, but warehouse and price belong to
    // the lines here, so one document can post into several warehouses.
    const auto saveIn = [&](const QList<PcLine>& rows, const QString& billNo = QString()) {
        auto lines = detail("DetailProdIn", billNo);
        while (!billNo.isEmpty() && !lines->isEmpty()) {
            lines->first();
            lines->deleteRecord();
        }
        for (const PcLine& l : rows) {
            lines->append();
            lines->fieldByName(QStringLiteral("GoodsId")).setValue(l.goods);
            lines->fieldByName(QStringLiteral("StorageNo")).setValue(l.storage);
            lines->fieldByName(QStringLiteral("Quantity")).setValue(l.quantity);
            lines->fieldByName(QStringLiteral("Price")).setValue(l.price);
            lines->fieldByName(QStringLiteral("Sums"))
                .setValue(RoundDigits(2, l.quantity * l.price));
            lines->post();
        }
        ProdInPosting posting(conn(), stock_);
        posting.Header.Dates = QDate(2026, 12, 12);
        posting.Header.ClerkName = QStringLiteral("李四");
        posting.Header.ProjNo = QStringLiteral("YS261212001");
        if (DocRefusal r = posting.Validate(*lines, billNo.isEmpty(), billNo)) return r.message;
        BillStore store(conn(), ReadBillTables(conn(), ProdInPosting::Module()), &stock_);
        db::SqlQuery master(&conn());
        try {
            const QString no =
                store.Save(billNo.isEmpty(), billNo, master, *lines,
                           test::Unguarded(posting.Steps(store, billNo.isEmpty(), billNo)));
            // The prefix tells a stored document's number from a refusal, as both come back
            // through the same string.
            return QStringLiteral("saved ") + no;
        } catch (const Refusal& e) {
            return e.message();
        }
    };
    // Into no row, into 10 worth 50, into -5 at 4 (the mean of the two prices).
    exec(
        "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, CostPrice, FirstQty, "
        "FirstSum, FirstPrice) VALUES ('P2', '01', -5, -20, 4, -5, -20, 4)");
    const QString first = saveIn({{"P1", 10, 5, QStringLiteral("02")}});
    EXPECT_EQ(first, QStringLiteral("saved CR261214001"));
    EXPECT_EQ(stockRow("P1", "02"), QStringLiteral("10 50 5"));
    EXPECT_EQ(saveIn({{"P1", 10, 6, QStringLiteral("02")}, {"P2", 5, 8}}),
              QStringLiteral("saved CR261214002"));
    // 10 worth 50 plus 10 worth 60 gives 20 worth 110, so 5.5. For P2, -5 worth -20 plus 5 worth
    // 40 ends at 0 worth 20, and the price is the mean of 4 and 8.
    EXPECT_EQ(stockRow("P1", "02"), QStringLiteral("20 110 5.5"));
    EXPECT_EQ(stockRow("P2", "01"), QStringLiteral("0 20 6"));
    EXPECT_EQ(journalIn(QStringLiteral("CR261214002")).split(QLatin1Char('|')).value(0),
              QStringLiteral("02 10 6 60 60 产品入仓 产品【电动机】入仓,仓库:成品仓:李四 1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DetailProdIn WHERE CostPrice = Price"), 3);

    // A change takes the stored lines out first; refusals write nothing.
    EXPECT_EQ(saveIn({{"P1", 4, 5, QStringLiteral("02")}}, QStringLiteral("CR261214001")),
              QStringLiteral("saved CR261214001"));
    // The stored 10 worth 50 go out and 4 worth 20 come in: 20 - 10 + 4 = 14 and 110 - 50 + 20 =
    // 80, which gives 5.71. The other document's receipt at 6 stays in the mix.
    EXPECT_EQ(stockRow("P1", "02"), QStringLiteral("14 80 5.71"));
    const QStringList before = books();
    EXPECT_EQ(saveIn({}), QStringLiteral("请输入业务明细数据,否则不能保存!"));
    EXPECT_EQ(saveIn({{"P1", 0, 5, QStringLiteral("02")}}), QStringLiteral("P1数量为零,不能存盘!"));
    EXPECT_EQ(saveIn({{"P1", 1, 5, QString()}}), QStringLiteral("P1仓库编码为空,不能存盘!"));
    // A negative line takes stock out, so with IfExcess off it is measured against the 14 in the
    // warehouse.
    EXPECT_TRUE(saveIn({{"P1", -20, 5, QStringLiteral("02")}})
                    .startsWith(QStringLiteral("P1 库存数量不足!")));
    // A goods without a stock row taken below 0: a new document names the
    // missing stock, a changed one the shortage of a stock of 0.
    for (const auto& [billNo, refusal] :
         {std::pair{QString(), QStringLiteral("A 没有库存数量!")},
          std::pair{QStringLiteral("CR261214001"),
                    QStringLiteral("A 库存数量不足!\n库存为:0,少了2")}})
        EXPECT_EQ(saveIn({{"A", -2, 5, QStringLiteral("02")}}, billNo), refusal)
            << billNo.toStdString();
    EXPECT_EQ(books(), before);
    // Taken back down to 0 (a change), a row keeps its cost price.
    EXPECT_EQ(saveIn({{"P2", 5, 10}}), QStringLiteral("saved CR261214003"));
    // The row at 0 still carried a value of 20, so 5 more for 50 make 70 and a price of 14. The
    // number ends in 003 because the refused saves before it used none up.
    EXPECT_EQ(stockRow("P2", "01"), QStringLiteral("5 70 14"));
    EXPECT_EQ(saveIn({{"P1", 1, 5, QStringLiteral("02")}}, QStringLiteral("CR261214003")),
              QStringLiteral("saved CR261214003"));
    // Moving the document to P1 takes the 5 worth 50 out again. Reaching 0 this way leaves the
    // price at 14, unlike a line that brings a row to 0 and sets the mean of two prices.
    EXPECT_EQ(stockRow("P2", "01"), QStringLiteral("0 20 14"));
    // Brought to 0 by a line: the mean of the row's price and the line's price (3 at 1.2345
    // comes to 3.70, whose unit cost would be 1.23).
    exec(
        "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, CostPrice, FirstQty, "
        "FirstSum, FirstPrice) VALUES ('A', '03', -3, -12, 4, -3, -12, 4)");
    EXPECT_EQ(saveIn({{"A", 3, 1.2345, QStringLiteral("03")}}),
              QStringLiteral("saved CR261214004"));
    // The line amount is rounded before posting, so the value is -12 + 3.70 = -8.3, while the
    // price uses the unrounded line price: (4 + 1.2345) / 2 = 2.61725.
    EXPECT_EQ(stockRow("A", "03"), QStringLiteral("0 -8.3 2.61725"));
    // A stock row no longer there is not made again by taking a line back:
    // with IfExcess a change posts its new line alone and a delete leaves no
    // row; without it the delete is refused.
    const auto removeIn = [&](const QString& billNo) {
        ProdInPosting posting(conn(), stock_);
        BillStore store(conn(), ReadBillTables(conn(), ProdInPosting::Module()), &stock_);
        try {
            store.Delete(billNo, test::Unguarded(posting.Steps(store, false, billNo)));
        } catch (const Refusal& e) {
            return e.message();
        }
        return QString();
    };
    const QString gone = QStringLiteral("CR261214005");
    ASSERT_EQ(saveIn({{"B", 2, 5, QStringLiteral("02")}}), QStringLiteral("saved ") + gone);
    exec("DELETE FROM GoodsStock WHERE GoodsId = 'B'");
    settings_.IfExcess = true;
    EXPECT_EQ(saveIn({{"B", 3, 5, QStringLiteral("02")}}, gone), QStringLiteral("saved ") + gone);
    // The old line of 2 had no row left to be taken from and is passed over. Subtracting it all
    // the same would leave 1 here in place of 3.
    EXPECT_EQ(stockRow("B", "02"), QStringLiteral("3 15 5"));
    exec("DELETE FROM GoodsStock WHERE GoodsId = 'B'");
    settings_.IfExcess = false;
    // This refusal leaves the document stored, which is why the same delete can be tried again
    // right after with IfExcess on.
    EXPECT_EQ(removeIn(gone), QStringLiteral("B 没有库存数量,不能删除!!"));
    settings_.IfExcess = true;
    EXPECT_EQ(removeIn(gone), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsStock WHERE GoodsId = 'B'"), 0);
    settings_.IfExcess = false;
    exec("UPDATE GoodsProdIn SET ChongNo = 'CR261214009' WHERE BillNo = 'CR261214001'");
    // A filled ChongNo locks the document against both operations. The delete is asked through the
    // check itself, the change through a normal save, and each answers with its own wording.
    EXPECT_EQ(production::CheckProdInRed(conn(), QStringLiteral("CR261214001"), 2).message,
              QStringLiteral("此单是红冲单,不能删除!"));
    EXPECT_EQ(saveIn({{"P1", 5, 5, QStringLiteral("02")}}, QStringLiteral("CR261214001")),
              QStringLiteral("此单是红冲单,不能修改!"));
}

ERP_ON_BOTH_ENGINES(CostTest);

}  // namespace
}  // namespace erp::production_core_test
