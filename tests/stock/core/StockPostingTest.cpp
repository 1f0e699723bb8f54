// The stock documents posted without a window: other receipt and issue,
// transfer, stocktaking and revaluation at moving-average cost, with their
// figures, journals, modifications and deletes; the checks before the save in
// their order with their texts; red reversals left alone.
#include <gtest/gtest.h>

#include "frame/core/StockShortage.h"
#include "platform/Refusal.h"
#include "tests/stock/core/StockCoreFixture.h"
#include "tests/support/Workstations.h"

namespace erp::stock_core_test {
namespace {

const StockKind kIn = StockKind::OtherIn;
const StockKind kOut = StockKind::OtherOut;
const StockKind kMove = StockKind::Move;
const StockKind kCheck = StockKind::Check;
const StockKind kPrice = StockKind::ChgPrice;

class StockPostingTest : public StockCoreFixture {
  protected:
    QStringList quantitiesAndValues() {
        QStringList out;
        QSqlQuery q =
            conn().select(QStringLiteral("SELECT GoodsId, StorageNo, Quantity, CostSum FROM "
                                         "GoodsStock ORDER BY GoodsId, StorageNo"));
        while (q.next())
            out << QStringLiteral("%1/%2 %3 %4")
                       .arg(q.value(0).toString(), q.value(1).toString())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble());
        return out;
    }
    // The one journal row of a line, as "qty price cost sum brief".
    QString journal(const QString& billNo, const QString& storage, bool in = true) {
        QSqlQuery q = conn().select(
            in ? QStringLiteral(
                     "SELECT InQty, Inprice, InCostSum, InSum, Brief, OpType FROM "
                     "GsInOutDlt WHERE BillNo = ? AND StorageNo = ? AND InQty IS NOT NULL "
                     "ORDER BY ItemIndex")
               : QStringLiteral(
                     "SELECT OutQty, OutPrice, OutCostSum, OutSum, Brief, OpType FROM "
                     "GsInOutDlt WHERE BillNo = ? AND StorageNo = ? AND OutQty IS NOT NULL "
                     "ORDER BY ItemIndex"),
            {billNo, storage});
        return journalText(q);
    }
};

TEST_P(StockPostingTest, OtherReceiptAtCurrentCostKeepsItsCostWhenChanged) {
    openingStock("G1", "01", 20, 80, 4);
    const QString no = saveNew(kIn, {{"G1", "01", 10, 5}});
    EXPECT_EQ(no, QStringLiteral("QJ261214001"));
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{30, 120, 4}));
    EXPECT_EQ(journal(no, "01"),
              QStringLiteral("10 4 40 50 入库【电动机】 仓库:成品仓:李四 其他入仓"));
    EXPECT_DOUBLE_EQ(number("SELECT CostSum FROM DetailOtherIn"), 40);
    EXPECT_DOUBLE_EQ(number("SELECT TotalSum FROM GoodsOtherIn"), 50);

    // The warehouse's cost moves to 6; the stored line keeps its 4, a line
    // added in the change takes the cost of that moment.
    saveNew(kPrice, {{"G1", "01", 30, 6}});
    ASSERT_EQ(*stockOf("G1", "01"), (ScStock{30, 180, 6}));
    auto lines = openLines(kIn, no);
    lines->first();
    ApplyLineText(*lines, LineField::Quantity, QStringLiteral("12"), amounts());
    lines->post();
    addLine(kIn, *lines, {"G1", "01", 2, 5});
    saveOk(kIn, header(kIn), *lines, no);
    // 10 pieces at 40 out (20, 140, 7), 12 at 4 in (32, 188, 5.88), 2 at 5.88 in.
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{34, 199.76, 5.88}));
    QSqlQuery q = conn().select(
        QStringLiteral("SELECT CostPrice, CostSum FROM DetailOtherIn ORDER BY ItemIndex"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 4);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 48);
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 5.88);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 11.76);
    q.finish();
    EXPECT_EQ(count("SELECT COUNT(*) FROM GsInOutDlt WHERE BillNo = 'QJ261214001'"), 2);
}

// The kind of receipt or issue holds 8 bytes of the Chinese code page: four
// Chinese characters or eight letters; a longer type typed into the box is
// refused with nothing saved.
TEST_P(StockPostingTest, TypeOfReceiptOrIssueHoldsEightBytes) {
    openingStock("G1", "01", 10, 40, 4);
    struct Case {
        StockKind kind;
        const char* type;
        int bytes;  // 0: saved
    };
    for (const Case& c : {Case{kIn, "借出还入", 0}, Case{kOut, "ABCDEFGH", 0},
                          Case{kIn, "借出还入仓", 10}, Case{kOut, "ABCDEFGHI", 9}}) {
        SCOPED_TRACE(c.type);
        StockHeader h = header(c.kind);
        h.TypeText = QString::fromUtf8(c.type);
        const QString& master = StockNames::Of(c.kind).masterTable;
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM ") + master);
        try {
            saveNew(c.kind, {{"G1", "01", 1, 4}}, h);
            EXPECT_EQ(c.bytes, 0);
            EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM %2 ORDER BY BillNo DESC")
                                .arg(StockNames::Of(c.kind).typeColumn, master))
                          .toString(),
                      h.TypeText);
        } catch (const Refusal& e) {
            EXPECT_NE(c.bytes, 0);
            EXPECT_TRUE(e.message().contains(
                QStringLiteral("最多只能输入 8 个字节(一个汉字占两个),现在是 %1 个字节")
                    .arg(c.bytes)))
                << e.message().toStdString();
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + master), before);
        }
    }
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->quantity, 10);
}

TEST_P(StockPostingTest, OtherIssueShortRefusedWithTheCheckOnAndSavedWithItOff) {
    struct Case {
        const char* name;
        bool ifExcess;
        QList<ScLine> lines;
        QString refusal;  // empty: saved
        ScStock after;
    };
    const QList<Case> cases = {
        {"more than the stock",
         false,
         {{"G1", "01", 8, 4}},
         QStringLiteral("G1 库存数量不足!\n库存为:5,少了3"),
         {5, 20, 4}},
        {"two lines that together overdraw",
         false,
         {{"G1", "01", 3, 4}, {"G1", "01", 3, 4}},
         QStringLiteral("G1 库存数量不足!\n库存为:2,少了1"),
         {5, 20, 4}},
        {"the whole stock takes its whole value", false, {{"G1", "01", 5, 4}}, {}, {0, 0, 4}},
        {"stock check off", true, {{"G1", "01", 8, 4}}, {}, {-3, -12, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM GoodsStock");
        exec("DELETE FROM GsInOutDlt");
        exec("DELETE FROM DetailOtherOut");
        exec("DELETE FROM GoodsOtherOut");
        openingStock("G1", "01", 5, 20, 4);
        settings_.IfExcess = c.ifExcess;
        auto lines = openLines(kOut);
        for (const ScLine& l : c.lines) addLine(kOut, *lines, l);
        const DocRefusal r = save(kOut, header(kOut), *lines);
        EXPECT_EQ(r.message, c.refusal);
        if (r) {
            EXPECT_EQ(r.kind, RefusalKind::ErrorBox);
            EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsOtherOut"), 0);
        }
        EXPECT_EQ(*stockOf("G1", "01"), c.after);
        expectBooksAgree();
    }
    settings_.IfExcess = false;

    // Changing a line from 5 to 8 pieces with 2 left counts the stored 5 back.
    exec("DELETE FROM GoodsStock");
    exec("DELETE FROM GsInOutDlt");
    openingStock("G2", "02", 7, 35, 5);
    const QString no = saveNew(kOut, {{"G2", "02", 5, 5}});
    auto lines = openLines(kOut, no);
    ApplyLineText(*lines, LineField::Quantity, QStringLiteral("8"), amounts());
    lines->post();
    EXPECT_EQ(save(kOut, header(kOut), *lines, no).message,
              QStringLiteral("G2 库存数量不足!\n库存为:2,少了1"));
    lines->first();
    ApplyLineText(*lines, LineField::Quantity, QStringLiteral("7"), amounts());
    lines->post();
    saveOk(kOut, header(kOut), *lines, no);
    EXPECT_EQ(*stockOf("G2", "02"), (ScStock{0, 0, 5}));
}

TEST_P(StockPostingTest, CostPromptPriceIsWrittenByTheSaveOnly) {
    // A goods never stocked in the warehouse: cancelled, nothing; confirmed,
    // the issue refused for shortage writes no row; a receipt asked again
    // creates the row at the price entered, inside its save, and enters at
    // that cost.
    DocAsk cancel;
    cancel.costPrice = [](const QString&, const QString&) { return std::optional<double>(); };
    auto lines = openLines(kOut);
    addLine(kOut, *lines, {"G2", "02", 3, 5});
    EXPECT_EQ(save(kOut, header(kOut), *lines, {}, nullptr, cancel).kind, RefusalKind::Silent);
    QStringList asked;
    DocAsk confirm;
    confirm.costPrice = [&](const QString& g, const QString& s) {
        asked << g + QLatin1Char(' ') + s;
        return std::optional<double>(6);
    };
    EXPECT_EQ(save(kOut, header(kOut), *lines, {}, nullptr, confirm).message,
              QStringLiteral("G2 库存数量不足!\n库存为:0,少了3"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("G2/水泵 02/原料仓")});
    EXPECT_FALSE(stockOf("G2", "02"));

    costPrompts_.clear();
    auto in = openLines(kIn);
    addLine(kIn, *in, {"G2", "02", 3, 7});
    QString no;
    EXPECT_FALSE(save(kIn, header(kIn), *in, {}, &no, confirm));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(*stockOf("G2", "02"), (ScStock{3, 18, 6}));
    EXPECT_EQ(journal(no, "02"),
              QStringLiteral("3 6 18 21 入库【水泵】 仓库:原料仓:李四 其他入仓"));
}

// Two workstations issue a goods without stock in a warehouse at once, each
// having answered the cost price: each save creates the row inside its own
// transaction or finds the one the other created; both are stored and the
// goods has one row there, holding what both issued at one of the prices.
TEST_P(StockPostingTest, TwoWorkstationsPricingTheSameMissingRowAtOnce) {
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "several workstations need the server";
    settings_.IfExcess = true;
    const PostingSettings settings = settings_;
    for (const auto& [goods, storage] : {std::pair{"G1", "03"}, std::pair{"G2", "03"},
                                         std::pair{"G3", "03"}, std::pair{"G1", "02"}}) {
        SCOPED_TRACE(std::string(goods) + "/" + storage);
        const QStringList failures = test::RunWorkstations(2, [&](int w) {
            auto c = openAnother();
            TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
            stock.setSettings(settings);
            db::SqlQuery lines(c.get());
            lines.setSql(QStringLiteral("SELECT * FROM DetailOtherOut WHERE BillNo = :BillNo"));
            lines.setParam(QStringLiteral("BillNo"), QString());
            lines.open();
            addLine(kOut, lines, {QString::fromLatin1(goods), QString::fromLatin1(storage), 1, 5});
            DocAsk ask;
            ask.costPrice = [w](const QString&, const QString&) {
                return std::optional<double>(6 + w);
            };
            StockPosting posting(*c, stock, kOut);
            posting.Header = header(kOut);
            if (const DocRefusal r = posting.Validate(lines, true, {}, ask))
                throw std::runtime_error(r.message.toStdString());
            BillStore store(*c, ReadBillTables(*c, posting.names().module), &stock);
            db::SqlQuery master;
            store.Save(true, {}, master, lines, posting.Steps(store, true));
        });
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
        const ScStock s = *stockOf(QString::fromLatin1(goods), QString::fromLatin1(storage));
        EXPECT_DOUBLE_EQ(s.quantity, -2);
        EXPECT_TRUE(s.costPrice == 6 || s.costPrice == 7) << s.costPrice;
        EXPECT_DOUBLE_EQ(s.costSum, -2 * s.costPrice);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsOtherOut")), 8);
}

TEST_P(StockPostingTest, TransferAtTheDefaultAndATypedPriceThenDeleted) {
    struct Case {
        double price;
        ScStock dest;
        QString inRow;
    };
    for (const Case& c :
         {Case{4, {15, 80, 5.33}, "5 4 20 20"}, Case{5, {15, 85, 5.67}, "5 5 25 25"}}) {
        SCOPED_TRACE(c.price);
        exec("DELETE FROM GoodsStock");
        openingStock("G1", "01", 10, 40, 4);
        openingStock("G1", "02", 10, 60, 6);
        const QStringList before = books();
        const QString no = saveNew(kMove, {{"G1", "01", 5, c.price, "02"}});
        EXPECT_EQ(no.left(2), QStringLiteral("DB"));
        EXPECT_EQ(*stockOf("G1", "01"), (ScStock{5, 20, 4}));
        EXPECT_EQ(*stockOf("G1", "02"), c.dest);
        EXPECT_EQ(journal(no, "01", false),
                  QStringLiteral("5 4 20 %1 调拨出库【电动机】 仓库:成品仓:李四 调拨出仓")
                      .arg(c.price * 5));
        EXPECT_EQ(journal(no, "02"),
                  c.inRow + QStringLiteral(" 调拨入库【电动机】 仓库:原料仓:李四 调拨入仓"));
        expectBooksAgree();
        // The delete takes back exactly what the save moved.
        remove(kMove, no);
        EXPECT_EQ(*stockOf("G1", "01"), (ScStock{10, 40, 4}));
        EXPECT_EQ(*stockOf("G1", "02"), (ScStock{10, 60, 6}));
        EXPECT_EQ(books(), before);
    }
}

TEST_P(StockPostingTest, TransferChecksTheSourceNetOfEveryLineAndTheDestinationOfABackMove) {
    openingStock("G1", "01", 10, 40, 4);
    openingStock("G1", "02", 2, 12, 6);
    struct Case {
        const char* name;
        QList<ScLine> lines;
        QString refusal;
    };
    const QList<Case> cases = {
        {"two lines of one source",
         {{"G1", "01", 6, 4, "02"}, {"G1", "01", 6, 4, "03"}},
         QStringLiteral("G1 库存数量不足!\n库存为:4,少了2")},
        {"no stock row at the source",
         {{"G2", "01", 1, 4, "02"}},
         QStringLiteral("G2 没有库存数量!")},
        {"a back move into a source without a stock row",
         {{"G1", "03", -1, 4, "02"}},
         QStringLiteral("G1 没有库存数量!")},
        {"a back move the destination cannot give",
         {{"G1", "01", -3, 4, "02"}},
         QStringLiteral("G1 库存数量不足!\n库存为:2,少了1")},
        // Out of a warehouse and back in at the same value: saved.
        {"one warehouse", {{"G1", "01", 1, 4, "01"}}, {}},
        {"a back move within the destination's stock", {{"G1", "01", -2, 6, "02"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = openLines(kMove);
        for (const ScLine& l : c.lines) addLine(kMove, *lines, l);
        const DocRefusal r = save(kMove, header(kMove), *lines);
        EXPECT_EQ(r.message, c.refusal);
    }
    // The goods come back at the source's cost; the destination gives their amount.
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{12, 48, 4}));
    EXPECT_EQ(*stockOf("G1", "02"), (ScStock{0, 0, 6}));
}

// A transfer that empties its source moves the rounded cost and leaves the
// rest of the value there; a destination without a row takes the line's
// price. Taken back to 0, the source keeps the mean of its cost price and the
// line's price, the destination that of its own and the line's cost price.
TEST_P(StockPostingTest, TransferEmptyingTheSourceAndTakenBackToZero) {
    openingStock("G2", "01", 3, 10, 3.33);
    const QString emptied = saveNew(kMove, {{"G2", "01", 3, 3.33, "02"}});
    EXPECT_EQ(*stockOf("G2", "01"), (ScStock{0, 0.01, 3.33}));
    EXPECT_EQ(*stockOf("G2", "02"), (ScStock{3, 9.99, 3.33}));
    EXPECT_EQ(journal(emptied, "01", false),
              QStringLiteral("3 3.33 9.99 9.99 调拨出库【水泵】 仓库:成品仓:李四 调拨出仓"));

    openingStock("G1", "01", 5, 20, 4);
    openingStock("G1", "02", 0, 0, 6);
    const QString no = saveNew(kMove, {{"G1", "01", 5, 5, "02"}});
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{0, 0, 4}));
    EXPECT_EQ(*stockOf("G1", "02"), (ScStock{5, 25, 5}));
    settings_.IfExcess = true;
    saveNew(kOut, {{"G1", "01", 5, 4}});
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{-5, -20, 4}));
    remove(kMove, no);
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{0, 0, 4.5}));
    EXPECT_EQ(*stockOf("G1", "02"), (ScStock{0, 0, 4.5}));
}

TEST_P(StockPostingTest, ChangedTransferCountsAWarehouseWithoutStockRowAsHoldingNothing) {
    openingStock("G1", "01", 10, 40, 4);
    const QString no = saveNew(kMove, {{"G1", "01", 1, 4, "02"}});
    // A line added in the change takes goods back from a warehouse that never
    // held them: the shortage names a stock of 0 (a new transfer names the row).
    auto lines = openLines(kMove, no);
    addLine(kMove, *lines, {"G1", "01", -1, 4, "03"});
    EXPECT_EQ(save(kMove, header(kMove), *lines, no).message,
              QStringLiteral("G1 库存数量不足!\n库存为:0,少了1"));
    auto fresh = openLines(kMove);
    addLine(kMove, *fresh, {"G1", "01", -1, 4, "03"});
    EXPECT_EQ(save(kMove, header(kMove), *fresh).message, QStringLiteral("G1 没有库存数量!"));
}

TEST_P(StockPostingTest, StocktakingPostsDifferencesAtCurrentCostAndItsDeleteTakesThemBack) {
    openingStock("G1", "01", 10, 40, 4);
    openingStock("G3", "01", 5, 10, 2);
    const QStringList before = books();
    StockHeader h = header(kCheck);
    // A shortage, a surplus of a goods without a stock row (book 0, price 0),
    // and a goods counted as booked.
    const QString no = saveNew(
        kCheck, {{"G1", "01", 7, 4, {}, 10}, {"G2", "01", 2, 0, {}, 0}, {"G3", "01", 5, 2, {}, 5}},
        h);
    EXPECT_EQ(no, QStringLiteral("PD261214001"));
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{7, 28, 4}));
    EXPECT_EQ(*stockOf("G2", "01"), (ScStock{2, 10, 5}));  // valued at Goods.InPrice
    EXPECT_EQ(*stockOf("G3", "01"), (ScStock{5, 10, 2}));
    EXPECT_DOUBLE_EQ(number("SELECT TotalSum FROM GoodsCheck"), -12);
    EXPECT_EQ(journal(no, "01"), QStringLiteral("-3 4 -12 -12 调整【电动机】 仓库:成品仓 调整库存|"
                                                "2 5 10 0 调整【水泵】 仓库:成品仓 调整库存"));
    QSqlQuery q = conn().select(QStringLiteral(
        "SELECT GoodsId, StorageNo, CostPrice, CostSum FROM DetailGsC ORDER BY ItemIndex"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(q.value(0).toString(), q.value(1).toString())
                    .arg(q.value(2).toDouble())
                    .arg(q.value(3).toDouble());
    q.finish();
    EXPECT_EQ(rows, (QStringList{"G1 01 4 -12", "G2 01 5 10", "G3 01 0 0"}));
    expectBooksAgree();

    // Saved again unchanged: the stock as if only these lines were ever posted.
    resave(kCheck, no, h);
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{7, 28, 4}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GsInOutDlt"), 2);

    remove(kCheck, no);
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{10, 40, 4}));
    EXPECT_EQ(*stockOf("G2", "01"), (ScStock{0, 0, 5}));
    QStringList after = books();
    after.removeAll(QStringLiteral("G2/01 0 0 5"));
    EXPECT_EQ(after, before);

    // A shortage that empties the warehouse takes its whole value; a goods
    // with two differences on one count is refused, a second line counted as
    // booked is not.
    const QString empty = saveNew(kCheck, {{"G3", "01", 0, 2, {}, 5}}, h);
    EXPECT_EQ(*stockOf("G3", "01"), (ScStock{0, 0, 2}));
    EXPECT_DOUBLE_EQ(number("SELECT CostSum FROM DetailGsC WHERE BillNo = ?", {empty}), -10);
    auto twice = openLines(kCheck);
    addLine(kCheck, *twice, {"G1", "01", 9, 4, {}, 10});
    addLine(kCheck, *twice, {"G1", "01", 8, 4, {}, 10});
    EXPECT_EQ(save(kCheck, h, *twice).message, QStringLiteral("G1重复录入,不能存盘!"));
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{10, 40, 4}));
    saveNew(kCheck, {{"G1", "01", 10, 4, {}, 10}, {"G1", "01", 9, 4, {}, 10}}, h);
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{9, 36, 4}));
    expectBooksAgree();

    // With the stock check on, a count is still not held to the stock: a
    // shortage found against a book quantity that has moved since posts what
    // was found, and the delete of a count whose surplus has left since takes
    // the surplus back.
    ASSERT_FALSE(settings_.IfExcess);
    saveNew(kCheck, {{"G3", "01", 2, 2, {}, 5}}, h);
    EXPECT_DOUBLE_EQ(stockOf("G3", "01")->quantity, -3);
    const QString surplus = saveNew(kCheck, {{"G2", "01", 4, 5, {}, 0}}, h);
    saveNew(kOut, {{"G2", "01", 4, 5}});
    EXPECT_DOUBLE_EQ(stockOf("G2", "01")->quantity, 0);
    remove(kCheck, surplus);
    EXPECT_DOUBLE_EQ(stockOf("G2", "01")->quantity, -4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsCheck WHERE BillNo = ?", {surplus}), 0);
    expectBooksAgree();
}

TEST_P(StockPostingTest, RevaluationSetsValueAndPriceAndItsUndoTakesBackExactlyItsChange) {
    openingStock("G1", "01", 10, 50, 5);
    struct Case {
        const char* name;
        double quantity;
        double price;
        ScStock after;
        double change;
        QString brief;
    };
    const QList<Case> cases = {
        {"whole stock", 10, 6, {10, 60, 6}, 10, QStringLiteral("调整【电动机】 仓库:成品仓")},
        {"part of it", 4, 6, {10, 54, 5.4}, 4, QStringLiteral("成本调价【电动机】 仓库:成品仓")},
        {"quantity 0", 0, 7, {10, 50, 7}, 0, QStringLiteral("成本调价【电动机】 仓库:成品仓")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = books();
        const QString no = saveNew(kPrice, {{"G1", "01", c.quantity, c.price}});
        EXPECT_EQ(*stockOf("G1", "01"), c.after);
        EXPECT_EQ(journal(no, "01"), QStringLiteral("0 0 %1 %2 %3 成本调价")
                                         .arg(c.change)
                                         .arg(RoundDigits(2, c.quantity * c.price))
                                         .arg(c.brief));
        // Saved again unchanged: nothing more changes, one journal row stays.
        resave(kPrice, no);
        EXPECT_EQ(*stockOf("G1", "01"), c.after);
        EXPECT_EQ(count("SELECT COUNT(*) FROM GsInOutDlt WHERE BillNo = ?", {no}), 1);
        expectBooksAgree();
        remove(kPrice, no);
        EXPECT_EQ(books(), before);
        exec("UPDATE GoodsStock SET CostPrice = 5");
    }

    // Changed from 4 at 6 to 5 at 8: the first change is taken back before
    // the second is made, not compounded.
    const QString no = saveNew(kPrice, {{"G1", "01", 4, 6}});
    auto lines = openLines(kPrice, no);
    ApplyLineText(*lines, LineField::Quantity, QStringLiteral("5"), amounts());
    ApplyLineText(*lines, LineField::Price, QStringLiteral("8"), amounts());
    lines->post();
    saveOk(kPrice, header(kPrice), *lines, no);
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{10, 65, 6.5}));

    // Refused: more than a positive stock, a quantity against a stock of 0,
    // no stock row.
    openingStock("G3", "01", 0, 0, 3);
    struct Refused {
        ScLine line;
        QString message;
    };
    for (const Refused& r :
         {Refused{{"G1", "01", 12, 6}, QStringLiteral("G1 库存数量不足!\n库存为:10")},
          Refused{{"G3", "01", 1, 6}, QStringLiteral("G3 库存数量不足!\n库存为:0")},
          Refused{{"G2", "01", 1, 6}, QStringLiteral("G2 没有库存数量!")}}) {
        auto l = openLines(kPrice);
        addLine(kPrice, *l, r.line);
        const DocRefusal got = save(kPrice, header(kPrice), *l);
        EXPECT_EQ(got.message, r.message);
        EXPECT_EQ(got.kind, RefusalKind::ErrorBox);
    }
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{10, 65, 6.5}));
    // A negative quantity is not refused; its delete takes its change back.
    const QString negative = saveNew(kPrice, {{"G1", "01", -1, 6}});
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{10, 65.5, 6.55}));
    remove(kPrice, negative);
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{10, 65, 6.5}));
}

// Each kind: save then delete, and save, an unchanged change and delete,
// leave the stock, its cost and the journal as they were.
TEST_P(StockPostingTest, EveryKindSavedChangedUnchangedAndDeletedLeavesTheBooksAsBefore) {
    openingStock("G1", "01", 10, 43, 4.3);
    openingStock("G1", "02", 3, 20, 6.67);
    openingStock("G2", "01", 6, 30.5, 5.08);
    struct Case {
        StockKind kind;
        QList<ScLine> lines;
    };
    const QList<Case> cases = {
        {kIn, {{"G1", "01", 3, 5}, {"G2", "01", 2.5, 1}}},
        {kOut, {{"G1", "01", 7, 5}, {"G2", "01", 5, 1}}},
        {kMove, {{"G1", "01", 4, 4.3, "02"}, {"G1", "02", 1, 9, "01"}}},
        {kCheck, {{"G1", "01", 8, 4.3, {}, 10}, {"G2", "01", 7, 5.08, {}, 6}}},
        {kPrice, {{"G1", "01", 10, 4.5}, {"G2", "01", 2, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StockNames::Of(c.kind).masterTable.toStdString());
        const QStringList before = books();
        QString no = saveNew(c.kind, c.lines);
        remove(c.kind, no);
        EXPECT_EQ(books(), before);
        no = saveNew(c.kind, c.lines);
        // An unchanged change moves no quantity and no value (a line posted
        // again at its own unit cost may round the warehouse's price).
        const QStringList saved = quantitiesAndValues();
        resave(c.kind, no);
        EXPECT_EQ(quantitiesAndValues(), saved);
        remove(c.kind, no);
        EXPECT_EQ(books(), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM GsInOutDlt"), 0);
        expectBooksAgree();
    }
}

TEST_P(StockPostingTest, RefusalsInTheirOrderWithTheirTextsWriteNothing) {
    openingStock("G1", "01", 10, 40, 4);
    openingStock("G2", "01", 5, 0, 0);
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 11)");
    const QStringList before = books();
    struct Case {
        const char* name;
        StockKind kind;
        QDate date;
        QList<ScLine> lines;
        RefusalKind refusal;
        QString message;
        QString storage = QStringLiteral("01");
    };
    const QDate d(2026, 12, 10);
    const QList<Case> cases = {
        {"before the start",
         kIn,
         QDate(2025, 12, 31),
         {{"G1", "01", 1, 1}},
         RefusalKind::Info,
         QStringLiteral("录单日期小于建帐日期,请重新输入!")},
        {"closed month",
         kMove,
         QDate(2026, 11, 5),
         {{"G1", "01", 1, 1, "02"}},
         RefusalKind::Info,
         QStringLiteral("此月数据已经月结,请将录单日期修改正确!")},
        {"after the business date, declined",
         kOut,
         QDate(2026, 12, 15),
         {{"G1", "01", 1, 1}},
         RefusalKind::Silent,
         {}},
        {"no lines",
         kOut,
         d,
         {},
         RefusalKind::Info,
         QStringLiteral("请输入业务明细数据,否则不能保存!")},
        {"stocktaking without warehouse",
         kCheck,
         d,
         {{"G1", "01", 1, 1}},
         RefusalKind::Info,
         QStringLiteral("请输入盘点仓,否则不能保存!"),
         QString()},
        {"revaluation without lines",
         kPrice,
         d,
         {},
         RefusalKind::Info,
         QStringLiteral("输入数据不完整,不能保存!")},
        {"quantity 0",
         kIn,
         d,
         {{"G1", "01", 0, 1}},
         RefusalKind::ErrorBox,
         QStringLiteral("G1数量为零,不能存盘!")},
        {"no warehouse",
         kOut,
         d,
         {{"G1", "", 1, 1}},
         RefusalKind::ErrorBox,
         QStringLiteral("G1仓库编码为空,不能存盘!")},
        {"transfer without destination",
         kMove,
         d,
         {{"G1", "01", 1, 1, ""}},
         RefusalKind::ErrorBox,
         QStringLiteral("G1仓库编码为空,不能存盘!")},
        {"cost price 0",
         kIn,
         d,
         {{"G1", "01", 1, 1}, {"G2", "01", 1, 1}},
         RefusalKind::Info,
         QStringLiteral("G2库存成本价(0)小于等于0不能保存,请先到\"库存调价(成本)\"调整成本价?")},
    };
    QStringList asked;
    DocAsk ask;
    ask.confirmLaterDate = [&](const QString& q) {
        asked << q;
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = openLines(c.kind);
        for (const ScLine& l : c.lines) addLine(c.kind, *lines, l);
        StockHeader h = header(c.kind, c.storage);
        h.Dates = c.date;
        const DocRefusal r = save(c.kind, h, *lines, {}, nullptr, ask);
        EXPECT_EQ(r.kind, c.refusal);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(books(), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsOtherIn") +
                      count("SELECT COUNT(*) FROM GoodsOtherOut") +
                      count("SELECT COUNT(*) FROM GoodsMove") +
                      count("SELECT COUNT(*) FROM GoodsCheck") +
                      count("SELECT COUNT(*) FROM GoodsChgPrice"),
                  0);
    }
    EXPECT_EQ(asked,
              QStringList{QStringLiteral("录单日期:2026-12-15大于业务日期:2026-12-14,是否保存？")});
    // The cost price 0 passes when the user has turned the hint off.
    settings_.IsNoHint = true;
    saveNew(kIn, {{"G2", "01", 1, 1}});
    EXPECT_EQ(*stockOf("G2", "01"), (ScStock{6, 0, 0}));
}

TEST_P(StockPostingTest, RedReversalsAreNeitherChangedNorDeletedAndDeletesKeepTheStock) {
    openingStock("G1", "01", 10, 40, 4);
    const QString no = saveNew(kIn, {{"G1", "01", 5, 4}});
    exec("UPDATE GoodsOtherIn SET ChongNo = 'QJ261214009'");
    // A reversed document is neither changed nor deleted, but may be copied;
    // a red one is not copied either.
    for (auto button : {stock::StockButton::Modify, stock::StockButton::Delete})
        EXPECT_EQ(stock::CheckRedCopy(conn(), kIn, no, button).kind, RefusalKind::Plain);
    EXPECT_FALSE(stock::CheckRedCopy(conn(), kIn, no, stock::StockButton::Copy));
    exec("UPDATE GoodsOtherIn SET isRed = 1");
    EXPECT_EQ(stock::CheckRedCopy(conn(), kIn, no, stock::StockButton::Copy).message,
              QStringLiteral("此单是红冲单,无法复制!"));
    exec("UPDATE GoodsOtherIn SET isRed = 0");
    try {
        resave(kIn, no);
        ADD_FAILURE() << "a reversed document was changed";
    } catch (const Refusal& e) {
        EXPECT_EQ(e.message(), QStringLiteral("此单是红冲单,不能修改!"));
    }
    try {
        remove(kIn, no);
        ADD_FAILURE() << "a reversed document was deleted";
    } catch (const Refusal& e) {
        EXPECT_EQ(e.message(), QStringLiteral("此单是红冲单,不能删除!"));
    }
    exec("UPDATE GoodsOtherIn SET ChongNo = NULL");

    // A receipt whose goods have left since cannot be deleted with the check on.
    saveNew(kOut, {{"G1", "01", 12, 4}});
    try {
        remove(kIn, no);
        ADD_FAILURE() << "the delete took the stock below 0";
    } catch (const Refusal& e) {
        EXPECT_EQ(e.message(), QStringLiteral("G1 库存数量不足,不能删除!\n库存为:3,少了2"));
    }
    EXPECT_EQ(*stockOf("G1", "01"), (ScStock{3, 12, 4}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsOtherIn"), 1);
}

ERP_ON_BOTH_ENGINES(StockPostingTest);

}  // namespace
}  // namespace erp::stock_core_test
