/*
 * Posts stock and money movements to a database and compares the stored rows with figures worked
 * out by hand. A movement takes two calls in one transaction: a posting changes GoodsStock or
 * AccountSet, and a journal call records the same figures in GsInOutDlt or FundGetPayDlt. Neither
 * call does the other's work, so a test that leaves one out, or gives the two different amounts,
 * ends with books that disagree. The fixture compares the books when a test ends, unless
 * checkBooksAtEnd_ is switched off. The last tests damage rows through plain SQL to exercise that
 * comparison and the repair.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <optional>

#include "frame/core/DataRepair.h"
#include "tests/frame/core/PostingFixture.h"

using erp::BalanceChange;
using erp::BookDifference;
using erp::CheckStockAndBalances;
using erp::PostingError;
using erp::RepairGoodsStock;
using erp::Rt;
using erp::StockMove;
using erp::TVQExportStock;
using erp::posting_test::PostingFixture;
using erp::posting_test::StockFigures;
using erp::posting_test::stockOf;

namespace {

// Adds nothing to the fixture; it gives the parameterized tests below a suite name of their own,
// which the instantiation at the end of the file refers to.
class ExportStockTest : public PostingFixture {};

// Differs from the 261214 inside the bill numbers used below, so the date read back as 2026-12-10
// must come from the dates field and not from the bill number.
const QDate kPostDate(2026, 12, 10);

// The moving-average figures, with SumDeci 2 and PriceDeci 2. Every case posts
// one movement of its own goods in storage "S1" and writes the journal row the
// way the document forms do (the returned cost amount of PostAtCost, the given
// amount of PostAtAmount), so the books must agree afterwards.
TEST_P(ExportStockTest, MovingAverageFigures) {
    // At cost, the posting values the movement itself and leaves the price of an existing row
    // alone. From (5, 50, 10) an issue of 2 returns 2 x 10 = 20 and leaves (3, 30, 10). A movement
    // that brings the quantity to exactly 0 takes the whole cost sum instead: 3 pieces at 3.33
    // would be 9.99, but 10.00 is returned, so no cent stays on an empty storage. The same holds
    // from below, where filling (-2, -15, 7) returns 15 and not 14.
    struct Case {
        const char* what;
        bool atCost;  // PostAtCost, else PostAtAmount
        StockMove move;
        double quantity;
        double amount;
        std::optional<StockFigures> before;  // stock row before (as opening stock)
        // Empty means that no goods row is created at all, which is a different case from a goods
        // row with prices of 0. With neither a stock row nor a goods row there is no price to use,
        // and the issue is valued at 0.
        std::optional<std::pair<double, double>> goodsPrices;  // LastInPrice, InPrice
        double returned;                                       // PostAtCost only
        StockFigures after;
    };
    const auto row = [](double q, double s, double p) {
        return std::optional(StockFigures{q, s, p});
    };
    const auto prices = [](double last, double in) { return std::optional(std::pair{last, in}); };
    // A plain nullopt converts to both optional types of Case, so the one name can stand in the
    // before column and in the goods column.
    const std::nullopt_t none = std::nullopt;
    // At a given amount, the average is recomputed: (10, 100) plus 5 for 60 gives 160 / 15 =
    // 10.67. When the quantity ends at 0 there is nothing to divide by, so the price becomes the
    // mean of the old price and the movement's own: taking 15 for 150 from (15, 160, 10.67) gives
    // (10.67 + 10) / 2 = 10.335, not rounded to two decimals, and the residual 160 - 150 = 10
    // stays in the cost sum.
    constexpr StockMove In = StockMove::In, Out = StockMove::Out;
    // clang-format off
    const std::vector<Case> cases = {
        // what                                               atCost move qty  amount before            goods          returned after
        {"first receipt creates the row",                      false, In,   4,   10,  none,               none,          0,     {4, 10, 2.5}},
        {"receipt recomputes the average",                     false, In,   5,   60,  row(10, 100, 10),   none,          0,     {15, 160, 10.67}},
        {"issue that empties takes the whole value",           true,  Out,  3,   0,   row(3, 10, 3.33),   none,          10.00, {0, 0, 3.33}},
        {"issue at cost",                                      true,  Out,  2,   0,   row(5, 50, 10),     none,          20,    {3, 30, 10}},
        {"issue without a row: InPrice when LastInPrice is 0", true,  Out,  2,   0,   none,               prices(0, 7),  14,    {-2, -14, 7}},
        {"taking back to 0 keeps residual and mean price",     false, Out,  15,  150, row(15, 160, 10.67), none,         0,     {0, 10, 10.335}},
        {"receipt at cost without a row uses LastInPrice",     true,  In,   2,   0,   none,               prices(5, 7),  10,    {2, 10, 5}},
        {"issue without a row or goods is valued at 0",        true,  Out,  1,   0,   none,               none,          0,     {-1, 0, 0}},
        {"issue at cost rounds the amount",                    true,  Out,  1,   0,   row(3, 10, 3.333),  none,          3.33,  {2, 6.67, 3.333}},
        {"receipt at cost filling a negative stock to 0",      true,  In,   2,   0,   row(-2, -15, 7),    none,          15,    {0, 0, 7}},
        {"receipt at amount filling a negative stock to 0",    false, In,   5,   50,  row(-5, -40, 8),    none,          0,     {0, 10, 9}},
        {"issue at amount without a row",                      false, Out,  4,   10,  none,               none,          0,     {-4, -10, 2.5}},
    };
    // clang-format on
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new goods number for each case keeps the stock rows apart, so no case starts from the
        // result of an earlier one. The same counter serves as item index, which tells the journal
        // rows apart under their shared bill number.
        const QString goods = QStringLiteral("G%1").arg(++n);
        // Without opening figures no stock row exists, and the posting has to create it. That is a
        // different path from a row holding zeros.
        if (c.before)
            addOpeningStock(goods, "S1", c.before->quantity, c.before->costSum,
                            c.before->costPrice);
        if (c.goodsPrices) addGoods(goods, c.goodsPrices->first, c.goodsPrices->second);
        conn().transact([&] {
            if (c.atCost) {
                // The 999 leaves no trace in the expected results: the returned amounts follow
                // from the stock row or the goods prices, and the case with neither expects 0.
                const double a = stock_.PostAtCost(c.move, goods, "S1", c.quantity, 999);
                EXPECT_NEAR(a, c.returned, 1e-9);
                // Has to follow PostAtCost, because the amount to record is known only from its
                // return value. CurrentCostPrice is read after the posting too, so a case that
                // began without a stock row already finds the one just created.
                stock_.WriteStockJournal({.move = c.move,
                                          .opType = "调拨出仓",
                                          .dates = kPostDate,
                                          .billNo = "TB261214001",
                                          .goodsId = goods,
                                          .storageNo = "S1",
                                          .quantity = c.quantity,
                                          .price = stock_.CurrentCostPrice(goods, "S1"),
                                          .costSum = a,
                                          .itemIndex = n,
                                          .sum = a});
            } else {
                // Returns nothing to record here: the caller owns the amount and must hand the
                // same figure to the journal. The price in the journal is amount / quantity, which
                // needs a quantity other than 0, as all the cases at amount have.
                stock_.PostAtAmount(c.move, goods, "S1", c.quantity, c.amount);
                stock_.WriteStockJournal({.move = c.move,
                                          .opType = "进货入仓",
                                          .dates = kPostDate,
                                          .billNo = "TB261214001",
                                          .goodsId = goods,
                                          .storageNo = "S1",
                                          .quantity = c.quantity,
                                          .price = c.amount / c.quantity,
                                          .costSum = c.amount,
                                          .itemIndex = n,
                                          .sum = c.amount});
            }
        });
        // Hides the lambda of the same name for the rest of the loop body. It is read after the
        // transaction has ended, so these are the committed figures.
        const auto row = stockOf(conn(), goods, "S1");
        // A fatal assertion returns from the whole test body, so a missing row also skips the
        // cases that come after it.
        ASSERT_TRUE(row.has_value());
        EXPECT_NEAR(row->quantity, c.after.quantity, 1e-9);
        EXPECT_NEAR(row->costSum, c.after.costSum, 1e-9);
        EXPECT_NEAR(row->costPrice, c.after.costPrice, 1e-9);
    }
}

TEST_P(ExportStockTest, MovementsAccumulateOnOneRowAndBinaryNoiseReadsAsZero) {
    // After the two receipts the row stands at 0.3 for 3, price 10. In doubles 0.1 + 0.2 - 0.3
    // leaves about 5.6e-17, and dividing the remaining cost of -0.5 by that would give a price of
    // some minus nine quadrillion. The posting must therefore recognise the noise as 0 and take
    // the path for an emptied storage.
    conn().transact([&] {
        stock_.PostAtAmount(StockMove::In, "G", "S1", 0.1, 1);
        stock_.WriteStockJournal({.move = StockMove::In,
                                  .opType = "进货入仓",
                                  .dates = kPostDate,
                                  .billNo = "A",
                                  .goodsId = "G",
                                  .storageNo = "S1",
                                  .quantity = 0.1,
                                  .price = 10,
                                  .costSum = 1,
                                  .itemIndex = 1,
                                  .sum = 1});
        stock_.PostAtAmount(StockMove::In, "G", "S1", 0.2, 2);
        stock_.WriteStockJournal({.move = StockMove::In,
                                  .opType = "进货入仓",
                                  .dates = kPostDate,
                                  .billNo = "A",
                                  .goodsId = "G",
                                  .storageNo = "S1",
                                  .quantity = 0.2,
                                  .price = 10,
                                  .costSum = 2,
                                  .itemIndex = 2,
                                  .sum = 2});
        // 0.1 + 0.2 - 0.3 is not 0 in binary; the storage is still empty.
        stock_.PostAtAmount(StockMove::Out, "G", "S1", 0.3, 3.5);
        stock_.WriteStockJournal({.move = StockMove::Out,
                                  .opType = "进货退货",
                                  .dates = kPostDate,
                                  .billNo = "B",
                                  .goodsId = "G",
                                  .storageNo = "S1",
                                  .quantity = 0.3,
                                  .price = 11.67,
                                  .costSum = 3.5,
                                  .itemIndex = 1,
                                  .sum = 3.5});
    });
    const auto row = stockOf(conn(), "G", "S1");
    ASSERT_TRUE(row);
    // Compared exactly, unlike the two figures below: a tolerance of 1e-9 would accept the very
    // noise this test is about.
    EXPECT_EQ(row->quantity, 0.0);
    EXPECT_NEAR(row->costSum, -0.5, 1e-9);
    // The second price is the issue's own, 3.5 / 0.3 rounded to 11.67, so the expected mean is
    // 10.835.
    EXPECT_NEAR(row->costPrice, (10 + 11.67) / 2, 1e-9);  // the mean, not a division by noise
    // One row for three movements shows that the later postings updated the row of the same goods
    // and storage instead of inserting another.
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM GoodsStock")), 1);
}

// Amounts with more decimals than the money columns keep (an account set with
// six amount decimals): the stock's cost sum moves by exactly what the journal
// row records, so the books still agree to the last stored decimal.
TEST_P(ExportStockTest, AmountsBeyondFourDecimalsMoveStockAndJournalAlike) {
    // Set before the first posting, since the amount at cost is rounded to this many decimals:
    // with 2, the issue of one piece at 0.00145 below would be valued at 0.00 and the test would
    // compare nothing of interest.
    Rt().SumDeci = 6;
    int n = 0;
    // Each amount has a 5 as its fifth decimal, a tie when rounded to four. Binary doubles fall
    // slightly to one side of such a tie, so 0.00145 alone and 1.25 + 0.00145 may round in
    // different directions. Stock and journal would then drift apart by 0.0001 if each rounded its
    // own figure.
    for (const double amount : {0.00145, 0.00425, 0.00495, 0.00565, 0.00845}) {
        SCOPED_TRACE(amount);
        const QString goods = QStringLiteral("G%1").arg(++n);
        addOpeningStock(goods, "S1", 1, 1.25, 1.25);
        conn().transact([&] {
            stock_.PostAtAmount(StockMove::In, goods, "S1", 1, amount);
            stock_.WriteStockJournal({.move = StockMove::In,
                                      .opType = "进货入仓",
                                      .dates = kPostDate,
                                      .billNo = "A",
                                      .goodsId = goods,
                                      .storageNo = "S1",
                                      .quantity = 1,
                                      .price = amount,
                                      .costSum = amount,
                                      .itemIndex = 1,
                                      .sum = amount});
        });
        // The second storage covers the issue at cost. Its price is the amount itself, and 3
        // pieces are in stock so that issuing 1 does not empty the row, which would return the
        // whole 1.25 instead of 1 x amount.
        addOpeningStock(goods, "S2", 3, 1.25, amount);
        conn().transact([&] {
            const double a = stock_.PostAtCost(StockMove::Out, goods, "S2", 1);
            stock_.WriteStockJournal({.move = StockMove::Out,
                                      .opType = "调拨出仓",
                                      .dates = kPostDate,
                                      .billNo = "B",
                                      .goodsId = goods,
                                      .storageNo = "S2",
                                      .quantity = 1,
                                      .price = amount,
                                      .costSum = a,
                                      .itemIndex = 1,
                                      .sum = a});
        });
    }
    // The fixture's closing check finds no difference.
}

TEST_P(ExportStockTest, ZeroQuantityFailsBeforeTheRowIsWritten) {
    // G0 has a stock row with quantity 0 and a cost sum of 5, while NEW has no row, so the refusal
    // is tried both on updating a row and on creating one.
    addOpeningStock("G0", "S1", 0, 5, 2);
    for (const char* goods : {"NEW", "G0"}) {
        SCOPED_TRACE(goods);
        EXPECT_THROW(conn().transact([&] {
            // Here the journal comes before the posting, the reverse of the other tests. Its row
            // is thus already written in the open transaction when PostAtAmount throws, and the
            // count of 0 at the end shows that the exception rolled it back.
            stock_.WriteStockJournal({.move = StockMove::In,
                                      .opType = "进货入仓",
                                      .dates = kPostDate,
                                      .billNo = "X",
                                      .goodsId = goods,
                                      .storageNo = "S1",
                                      .quantity = 0,
                                      .price = 0,
                                      .costSum = 10,
                                      .itemIndex = 1,
                                      .sum = 10});
            stock_.PostAtAmount(StockMove::In, goods, "S1", 0, 10);
        }),
                     PostingError);
    }
    EXPECT_FALSE(stockOf(conn(), "NEW", "S1"));
    // A cost sum still at 5 and not 15 shows that the refused amount of 10 did not reach the
    // existing row.
    EXPECT_NEAR(stockOf(conn(), "G0", "S1")->costSum, 5, 1e-9);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt")), 0);
}

TEST_P(ExportStockTest, CurrentCostPrice) {
    // The lookup goes from the stock row of the storage to LastInPrice and then to InPrice. This
    // row has price 0 while its goods row offers 4, which separates a row with price 0 from a
    // missing row: S1 must give 0 and S2 must give 4.
    addOpeningStock("ZERO", "S1", 5, 0, 0);
    addGoods("ZERO", 4, 3);
    addOpeningStock("ROW", "S1", 5, 50, 10);
    addGoods("LAST", 4, 3);
    addGoods("IN", 0, 3);
    // A LastInPrice below 0 counts as absent just like 0, so the lookup goes on to InPrice and
    // gives 3.
    addGoods("NEG", -1, 3);
    EXPECT_EQ(stock_.CurrentCostPrice("ZERO", "S1"), 0);  // the row's price, also when 0
    EXPECT_EQ(stock_.CurrentCostPrice("ROW", "S1"), 10);
    EXPECT_EQ(stock_.CurrentCostPrice("ROW", "S2"), 0);   // no row and no goods row
    EXPECT_EQ(stock_.CurrentCostPrice("ZERO", "S2"), 4);  // no row: LastInPrice
    EXPECT_EQ(stock_.CurrentCostPrice("LAST", "S1"), 4);
    EXPECT_EQ(stock_.CurrentCostPrice("IN", "S1"), 3);  // LastInPrice 0: InPrice
    EXPECT_EQ(stock_.CurrentCostPrice("NEG", "S1"), 3);
}

// The stock item of a quantity column's menu, with QuantDeci 2: the stock in
// the line's storage, or over every storage for a line that names none,
// rounded and without trailing zeros; "0" without a row, and for a stock of
// 0 or below where only a stock above 0 counts (the cost revaluation).
TEST_P(ExportStockTest, StockMenuCaption) {
    // The third decimal makes the rounding visible: 5.126 shows as 5.13, and the total over both
    // storages, 5.126 + 4 = 9.126, shows as 9.13. The stock of 4 shows no decimals at all.
    addOpeningStock("G1", "S1", 5.126, 0, 0);
    addOpeningStock("G1", "S2", 4, 0, 0);
    addOpeningStock("G2", "S1", 0, 0, 0);
    addOpeningStock("G3", "S1", -3, 0, 0);
    const struct {
        const char* goods;
        const char* storage;
        bool aboveZeroOnly;
        const char* caption;
    } cases[] = {
        {"G1", "S1", false, "库存数量:5.13"}, {"G1", "S2", false, "库存数量:4"},
        {"G1", "", false, "库存数量:9.13"},   {"G1", "S3", false, "库存数量:0"},
        {"G9", "", false, "库存数量:0"},      {"G2", "S1", false, "库存数量:0"},
        {"G3", "S1", false, "库存数量:-3"},   {"G3", "S1", true, "库存数量:0"},
        {"G1", "S2", true, "库存数量:4"},
    };
    // The expected captions are UTF-8 literals, so the result is converted to a std::string before
    // the comparison. The goods and storage numbers are plain ASCII, for which Latin-1 decoding is
    // enough.
    for (const auto& c : cases)
        EXPECT_EQ(erp::StockQuantityCaption(stock_, QString::fromLatin1(c.goods),
                                            QString::fromLatin1(c.storage), c.aboveZeroOnly)
                      .toStdString(),
                  c.caption)
            << c.goods << " " << c.storage << " " << c.aboveZeroOnly;
}

TEST_P(ExportStockTest, StockJournalRows) {
    conn().transact([&] {
        // The two receipts bring the row to 5 pieces for 13, price 2.6, so the issue of 2 further
        // down is valued at 5.2. The first receipt and the issue give a sum that differs from
        // their cost sum (11.7 against 10, 9.9 against 5.2), so swapped columns would be noticed.
        stock_.PostAtAmount(StockMove::In, "G", "S1", 4, 10);
        stock_.WriteStockJournal({.move = StockMove::In,
                                  .opType = "进货入仓",
                                  .dates = kPostDate,
                                  .billNo = "JH261214001",
                                  .goodsId = "G",
                                  .storageNo = "S1",
                                  .quantity = 4,
                                  .price = 2.5,
                                  .costSum = 10,
                                  .brief = "备注",
                                  .itemIndex = 1,
                                  .sum = 11.7,
                                  .client = "C01",
                                  .clientName = "供应商甲"});
        stock_.PostAtAmount(StockMove::In, "G", "S1", 1, 3);
        stock_.WriteStockJournal({.move = StockMove::In,
                                  .opType = "进货入仓",
                                  .dates = kPostDate,
                                  .billNo = "JH261214001",
                                  .goodsId = "G",
                                  .storageNo = "S1",
                                  .quantity = 1,
                                  .price = 3,
                                  .costSum = 3,
                                  .itemIndex = 2,
                                  .sum = 3});
        const double a = stock_.PostAtCost(StockMove::Out, "G", "S1", 2);
        stock_.WriteStockJournal({.move = StockMove::Out,
                                  .opType = "销售出仓",
                                  .dates = kPostDate,
                                  .billNo = "XS261214001",
                                  .goodsId = "G",
                                  .storageNo = "S1",
                                  .quantity = 2,
                                  .price = stock_.CurrentCostPrice("G", "S1"),
                                  .costSum = a,
                                  .itemIndex = 1,
                                  .sum = 9.9,
                                  .client = "K01",
                                  .clientName = "客户乙"});
    });
    // The sort order fixes which row each next() below reaches: the two lines of the JH bill by
    // item index, then the XS bill.
    QSqlQuery q = conn().select(QStringLiteral(
        "SELECT Dates, BillNo, OpType, GoodsId, StorageNo, InQty, Inprice, InCostSum, InSum, "
        "OutQty, "
        "OutPrice, OutCostSum, OutSum, Brief, ItemIndex, Client, ClientName FROM GsInOutDlt "
        "ORDER BY BillNo, ItemIndex"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "2026-12-10");
    EXPECT_EQ(q.value(1).toString(), "JH261214001");
    EXPECT_EQ(q.value(2).toString(), "进货入仓");
    EXPECT_EQ(q.value(5).toDouble(), 4);
    EXPECT_EQ(q.value(6).toDouble(), 2.5);
    EXPECT_EQ(q.value(7).toDouble(), 10);
    EXPECT_NEAR(q.value(8).toDouble(), 11.7, 1e-9);
    EXPECT_EQ(q.value(9).toDouble(), 0);  // the out-columns are not written: their default
    EXPECT_EQ(q.value(13).toString(), "备注");
    EXPECT_EQ(q.value(14).toInt(), 1);
    EXPECT_EQ(q.value(15).toString(), "C01");
    EXPECT_EQ(q.value(16).toString(), "供应商甲");
    ASSERT_TRUE(q.next());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), "XS261214001");
    EXPECT_EQ(q.value(5).toDouble(), 0);
    EXPECT_EQ(q.value(9).toDouble(), 2);
    EXPECT_EQ(q.value(10).toDouble(), 2.6);  // (10 + 3) / 5 rounded
    EXPECT_EQ(q.value(11).toDouble(), 5.2);
    EXPECT_NEAR(q.value(12).toDouble(), 9.9, 1e-9);
    EXPECT_EQ(q.value(16).toString(), "客户乙");
    // Ends the open SELECT, so that no cursor is still active on this connection when the next
    // transaction deletes from the table it was reading.
    q.finish();

    // Taking back line 2 of the receipt: the opposite movement and its row only.
    conn().transact([&] {
        // Deleting a journal row does not move the stock back, so the opposite posting has to
        // carry the same quantity and amount as the line. The row goes from (3, 7.8) to (2, 4.8),
        // which matches what the two remaining journal rows add up to: 4 - 2 pieces and 10 - 5.2.
        stock_.PostAtAmount(StockMove::Out, "G", "S1", 1, 3);
        stock_.DeleteStockJournal("JH261214001", "G", "S1", 2);
        stock_.DeleteStockJournal("JH261214001", "G", "S2", 1);  // other storage: nothing
    });
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt")), 2);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt WHERE ItemIndex = 1")), 2);
}

TEST_P(ExportStockTest, MoneyJournalAndBalances) {
    addAccount("现金", 1000);
    addAccount("工行", 0);
    conn().transact([&] {
        stock_.WriteFundJournal({.fundBillNo = "FK261214001",
                                 .dates = kPostDate,
                                 .brief = "付款",
                                 .accountNo = "现金",
                                 .originalNo = "JH261214001",
                                 .name = "供应商甲",
                                 .getSum = 0,
                                 .paySum = 200.5,
                                 .opType = "进货付款",
                                 .client = "C01",
                                 .clientName = "供应商甲"});
        // Add goes with getSum and Subtract with paySum. The account balance has to equal its
        // opening sum plus what was received minus what was paid, so the amount here must be the
        // paySum of the journal row above.
        stock_.AdjustAccountBalance(BalanceChange::Subtract, "现金", 200.5);
        stock_.WriteFundJournal({.fundBillNo = "SK261214001",
                                 .dates = kPostDate,
                                 .accountNo = "工行",
                                 .getSum = 80,
                                 .paySum = 0,
                                 .opType = "销售收款"});
        stock_.AdjustAccountBalance(BalanceChange::Add, "工行", 80);
        // A negative amount moves the balance the other way.
        stock_.WriteFundJournal({.fundBillNo = "FK261214002",
                                 .dates = kPostDate,
                                 .accountNo = "现金",
                                 .getSum = 50,
                                 .paySum = 0,
                                 .opType = "进货付款"});
        // Subtracting -50 raises the balance, which is why the journal row above records 50 as
        // getSum and nothing as paySum.
        stock_.AdjustAccountBalance(BalanceChange::Subtract, "现金", -50);
    });
    // 1000 - 200.5 + 50 = 849.5.
    EXPECT_NEAR(balanceOf("现金"), 849.5, 1e-9);
    EXPECT_NEAR(balanceOf("工行"), 80, 1e-9);
    QSqlQuery q = conn().select(
        QStringLiteral(
            "SELECT Dates, AccountNo, Brief, OriginalNo, Name, GetSum, PaySum, Optype, Client, "
            "ClientName FROM FundGetPayDlt WHERE FundBillNo = ?"),
        {QStringLiteral("FK261214001")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "2026-12-10");
    EXPECT_EQ(q.value(1).toString(), "现金");
    EXPECT_EQ(q.value(3).toString(), "JH261214001");
    EXPECT_EQ(q.value(5).toDouble(), 0);
    EXPECT_EQ(q.value(6).toDouble(), 200.5);
    EXPECT_EQ(q.value(7).toString(), "进货付款");
    EXPECT_EQ(q.value(9).toString(), "供应商甲");
    q.finish();

    // Deleting one money document removes its rows and no other.
    conn().transact([&] {
        // Removes the journal rows but leaves the balance as it is, so the payment of 200.5 is
        // added back separately. The result of 1050 is the opening 1000 plus the 50 still in the
        // journal.
        stock_.DeleteFundJournal("FK261214001");
        stock_.AdjustAccountBalance(BalanceChange::Add, "现金", 200.5);
    });
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt")), 2);
    EXPECT_NEAR(balanceOf("现金"), 1050, 1e-9);
}

TEST_P(ExportStockTest, UnknownAccountRaisesAndNothingStays) {
    addAccount("现金", 100);
    try {
        conn().transact([&] {
            // The account number differs by one character from the one that exists. The whole
            // transaction must fail, so that no journal row is left pointing to an account without
            // a balance.
            stock_.WriteFundJournal({.fundBillNo = "FK261214001",
                                     .dates = kPostDate,
                                     .accountNo = "现全",
                                     .getSum = 0,
                                     .paySum = 10,
                                     .opType = "进货付款"});
            stock_.AdjustAccountBalance(BalanceChange::Subtract, "现全", 10);
        });
        // Reached when transact returns normally. FAIL records a failure and returns from the
        // test, so the checks below run only after the expected exception.
        FAIL() << "no error for an unknown account";
    } catch (const PostingError& e) {
        EXPECT_TRUE(e.message().contains("现全"));
    }
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt")), 0);
    EXPECT_EQ(balanceOf("现金"), 100);
}

// An account whose balance was never filled in (NULL) still takes the change:
// the balance and the money journal agree afterwards.
TEST_P(ExportStockTest, AccountWithoutABalanceTakesTheChange) {
    // Inserted directly because the balance has to be NULL. In SQL, NULL + 50 is NULL again, so an
    // update that simply adds would lose the change; the expected 50 requires the missing balance
    // to count as 0.
    conn().execute(QStringLiteral("INSERT INTO AccountSet (Id, FirstSum, BalanceSum) "
                                  "VALUES (?, ?, NULL)"),
                   {QStringLiteral("银行"), 0});
    conn().transact([&] {
        stock_.WriteFundJournal({.fundBillNo = "SK261214001",
                                 .dates = kPostDate,
                                 .accountNo = "银行",
                                 .getSum = 50,
                                 .paySum = 0,
                                 .opType = "销售收款"});
        stock_.AdjustAccountBalance(BalanceChange::Add, "银行", 50);
    });
    EXPECT_EQ(balanceOf("银行"), 50);
}

// The check itself: every kind of difference is found, and only those.
TEST_P(ExportStockTest, CheckerReportsEveryDifference) {
    // This test ends with damaged books on purpose, and the fixture's closing comparison would
    // report them as a failure.
    checkBooksAtEnd_ = false;
    // G1 and G2 get goods rows and G3 below does not, which is what the expected Goods line with a
    // missing Id is about.
    addGoods("G1", 0, 0);
    addGoods("G2", 0, 0);
    addOpeningStock("G1", "S1", 5, 50, 10);
    addOpeningStock("G2", "S1", 5, 50, 10);
    addAccount("现金", 100);
    addAccount("工行", 100);
    conn().transact([&] {
        stock_.PostAtAmount(StockMove::In, "G1", "S1", 1, 10);
        stock_.WriteStockJournal({.move = StockMove::In,
                                  .opType = "进货入仓",
                                  .dates = kPostDate,
                                  .billNo = "A",
                                  .goodsId = "G1",
                                  .storageNo = "S1",
                                  .quantity = 1,
                                  .price = 10,
                                  .costSum = 10,
                                  .itemIndex = 1,
                                  .sum = 10});
        stock_.WriteFundJournal({.fundBillNo = "SK",
                                 .dates = kPostDate,
                                 .accountNo = "现金",
                                 .getSum = 30,
                                 .paySum = 0,
                                 .opType = "销售收款"});
        stock_.AdjustAccountBalance(BalanceChange::Add, "现金", 30);
    });
    // The baseline: after correct postings the check finds nothing, so the differences found
    // further down come from the damage planted next.
    EXPECT_TRUE(CheckStockAndBalances(conn()).isEmpty())
        << erp::posting_test::bookDifferences(conn()).toStdString();

    // The journal side is the opening stock plus the movements, 5 + 1 = 6, against the 5.5 written
    // here. Cost sum and price stay untouched, so one difference is expected for this row.
    conn().execute(QStringLiteral("UPDATE GoodsStock SET Quantity = 5.5 WHERE GoodsId = 'G1'"));
    // One cent off, to show that the check's tolerance is smaller than a cent.
    conn().execute(QStringLiteral("UPDATE GoodsStock SET CostSum = 49.99 WHERE GoodsId = 'G2'"));
    // A journal row without a stock row yields a missing quantity and a missing cost sum, reported
    // one by one, besides the missing goods row.
    conn().execute(
        QStringLiteral("INSERT INTO GsInOutDlt (GoodsId, StorageNo, InQty, InCostSum) "
                       "VALUES ('G3', 'S9', 2, 4)"));
    conn().execute(QStringLiteral("UPDATE AccountSet SET BalanceSum = 130.01 WHERE Id = '现金'"));
    conn().execute(
        QStringLiteral("INSERT INTO FundGetPayDlt (AccountNo, GetSum, PaySum) "
                       "VALUES ('无此帐户', 0, 7)"));
    conn().execute(
        QStringLiteral("INSERT INTO FundGetPayDlt (AccountNo, GetSum, PaySum) "
                       "VALUES ('', 0, 7)"));  // a set-off without account: no balance

    const QList<BookDifference> diffs = CheckStockAndBalances(conn());
    // Goods and account numbers share one place in the text, since a difference concerns either a
    // stock row or an account. The first arg call fills the five text places at once and the
    // second fills the remaining %6 with the journal's figure.
    QStringList found;
    for (const BookDifference& d : diffs)
        found << QStringLiteral("%1 %2%3 %4 %5 %6")
                     .arg(d.table, d.goodsId + d.accountNo,
                          d.storageNo.isEmpty() ? "" : "/" + d.storageNo, d.column,
                          d.rowMissing ? "missing" : QString::number(d.stored))
                     .arg(d.fromJournal);
    // The comparison covers the order as well, so the check has to return its differences in the
    // same sequence on both engines.
    const QStringList expected = {"GoodsStock G1/S1 Quantity 5.5 6",
                                  "GoodsStock G2/S1 CostSum 49.99 50",
                                  "Goods G3/S9 Id missing 2",
                                  "GoodsStock G3/S9 Quantity missing 2",
                                  "GoodsStock G3/S9 CostSum missing 4",
                                  "AccountSet 无此帐户 BalanceSum missing -7",
                                  "AccountSet 现金 BalanceSum 130.01 130"};
    EXPECT_EQ(found, expected) << found.join('\n').toStdString();
    for (const BookDifference& d : diffs) EXPECT_FALSE(d.text().isEmpty());
}

// Figures no posting writes, planted in stock rows: an infinite quantity and a
// cost price beyond the limit are damage the check finds (with the quantity's
// difference from its journal), and the repair mends both from the journal.
TEST_P(ExportStockTest, CheckerReportsFiguresNoPostingWrites) {
    addGoods("G1", 0, 0);
    addGoods("G2", 0, 0);
    addOpeningStock("G1", "S1", 5, 50, 10);
    addOpeningStock("G2", "S1", 5, 50, 10);
    ASSERT_TRUE(CheckStockAndBalances(conn()).isEmpty());
    // The engines write infinity differently: in SQLite the literal 9e999 overflows the double
    // range and becomes infinity, while PostgreSQL takes the quoted word.
    const bool sqlite = engine() == erp::db::Engine::SQLite;
    conn().execute(QStringLiteral("UPDATE GoodsStock SET Quantity = %1 WHERE GoodsId = 'G1'")
                       .arg(sqlite ? QStringLiteral("9e999") : QStringLiteral("'Infinity'")));
    conn().execute(QStringLiteral("UPDATE GoodsStock SET CostPrice = 1e20 WHERE GoodsId = 'G2'"));

    QStringList found;
    for (const BookDifference& d : CheckStockAndBalances(conn()))
        found << QStringLiteral("%1 %2/%3 %4 %5 %6 %7")
                     .arg(d.table, d.goodsId, d.storageNo, d.column,
                          d.badFigure ? QStringLiteral("bad") : QStringLiteral("differs"))
                     .arg(d.stored)
                     .arg(d.fromJournal);
    // The infinite quantity gives two entries: one for the unusable figure and one for the
    // difference from 5, the opening stock with no movement since. The price gives just one, and
    // entries for bad figures carry 0 as their journal figure.
    EXPECT_EQ(found, (QStringList{"GoodsStock G1/S1 Quantity bad inf 0",
                                  "GoodsStock G1/S1 Quantity differs inf 5",
                                  "GoodsStock G2/S1 CostPrice bad 1e+20 0"}))
        << found.join('\n').toStdString();
    EXPECT_EQ(CheckStockAndBalances(conn()).first().text(),
              QStringLiteral(
                  "商品 G1 仓库 S1: GoodsStock.Quantity = inf，不是有效的数值或超出了允许的范围"));

    // Runs after both looks at the damage, because it rewrites the rows. The closing comparison
    // stays switched on in this test, so the repaired books have to pass it too.
    RepairGoodsStock(conn(), 2);
    EXPECT_TRUE(CheckStockAndBalances(conn()).isEmpty())
        << erp::posting_test::bookDifferences(conn()).toStdString();
    const auto g2 = erp::posting_test::stockOf(conn(), "G2", "S1");
    ASSERT_TRUE(g2);
    // The repaired price fits the row's own figures again, 50 / 5 = 10.
    EXPECT_DOUBLE_EQ(g2->costPrice, 10);
}

// Parameterized tests run only through an instantiation of their suite. Expected texts and figures
// therefore have to hold on both engines, and a test that needs different SQL asks engine().
ERP_ON_BOTH_ENGINES(ExportStockTest);

}  // namespace
