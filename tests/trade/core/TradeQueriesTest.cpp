// What the receipt's and issue's dialogs and header read: open orders of the
// partner (its code exactly), their open lines, the payment history, the
// reference prices (no price where the partner never dealt), line defaults,
// the partner's balance and the sales price warnings.
#include <gtest/gtest.h>

#include "tests/trade/core/TradeCoreFixture.h"
#include "trade/core/TradeQueries.h"

namespace erp::trade_core_test {
namespace {

// Each test stores its own rows through the fixture, builds a TradeStatement or calls a reader,
// and compares the result with hand-worked figures. The helpers below run a statement as
// production code would, with its SQL and its bound parameters.
class TradeQueriesTest : public TradeCoreFixture {
  protected:
    // Runs the statement and returns one column as text, in the order the query delivers its rows.
    // The lists the tests compare therefore check the sorting as well as the filter. Parameters
    // have to be set after the SQL and before open.
    QStringList rowsOf(const TradeStatement& st, const QString& column) {
        db::SqlQuery q(&conn());
        q.setSql(st.sql);
        for (const auto& [name, v] : st.params) q.setParam(name, v);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName(column).asString();
        return out;
    }
    // Goes through the text of rowsOf. Text that is no number becomes 0 here, so an expected 0
    // would not tell a real zero from a failed conversion.
    QList<double> numbersOf(const TradeStatement& st, const QString& column) {
        QList<double> out;
        for (const QString& v : rowsOf(st, column)) out << v.toDouble();
        return out;
    }
    // Stores a purchase order with its lines; each pair is the ordered quantity and the quantity
    // already received. All lines are G1 in storage 01 at price 10, so {8, 2} gives a line amount
    // of 80. A null chong is stored as SQL NULL, which marks an order that was not reversed.
    void order(const char* no, const char* supplier, const char* date, const char* chong,
               std::initializer_list<std::pair<double, double>> lines) {
        exec("INSERT INTO GoodsInOrder (BillNo, Dates, Supplier, ChongNo) VALUES (?, ?, ?, ?)",
             {QString::fromLatin1(no), QString::fromLatin1(date), QString::fromLatin1(supplier),
              chong ? QVariant(QString::fromLatin1(chong)) : QVariant()});
        // Incremented inside the braced list, whose elements are evaluated left to right, so lines
        // are numbered from 1.
        int item = 0;
        for (const auto& [qty, be] : lines)
            exec(
                "INSERT INTO DetailInOrder (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, "
                "BeQuantity, "
                "Price, Sums) VALUES (?, ?, 'G1', '01', ?, ?, 10, ?)",
                {QString::fromLatin1(no), ++item, qty, be, qty * 10});
    }
};

// An order is listed when its partner code contains the given text, its date lies in the range, it
// is not reversed, and at least one line has received less than was ordered.
TEST_P(TradeQueriesTest, OpenOrdersOfThePartnersWhoseCodeContainsTheCode) {
    exec(
        "INSERT INTO Client (Id, Name, IsSupplier) VALUES ('01', '甲', 1), ('001', '乙', 1), "
        "('101', '丙', 1)");
    order("JD1", "01", "2026-12-02", nullptr, {{10, 0}, {5, 5}});  // one line open
    order("JD2", "001", "2026-12-03", nullptr, {{10, 0}});         // codes containing "01"
    order("JD3", "101", "2026-12-03", nullptr, {{10, 0}});
    // The second line received more than was ordered (4 of 3). It has to count as closed, so a
    // test for "received differs from ordered" would wrongly list this order.
    order("JD4", "01", "2026-12-04", nullptr, {{10, 10}, {3, 4}});  // fully received
    order("JD5", "01", "2026-12-05", "JD9", {{10, 0}});             // red-reversed
    order("JD6", "01", "2026-11-30", nullptr, {{10, 0}});           // before the range
    // Dated on the last day of the range queried below, so it shows that the end date is included.
    order("JD7", "01", "2026-12-14", nullptr, {{8, 2}});

    const TradeStatement st = OpenOrdersStatement(TradeKind::Receipt, QStringLiteral("01"),
                                                  QDate(2026, 12, 1), QDate(2026, 12, 14));
    // JD1 adds up to 100 and not 150 because its closed line of 50 is left out. JD7 shows 80, the
    // full amount of its open line, not the 60 for the 6 pieces still to come.
    EXPECT_EQ(rowsOf(st, QStringLiteral("Billno")), (QStringList{"JD1", "JD2", "JD3", "JD7"}));
    // The open lines' amounts only.
    EXPECT_EQ(numbersOf(st, QStringLiteral("Sums")), (QList<double>{100, 100, 100, 80}));
    // The match works in one direction only: "001" is not contained in "01" or "101", so JD2 alone
    // remains.
    EXPECT_EQ(rowsOf(OpenOrdersStatement(TradeKind::Receipt, QStringLiteral("001"),
                                         QDate(2026, 12, 1), QDate(2026, 12, 14)),
                     QStringLiteral("Billno")),
              QStringList{"JD2"});
    // No partner: every partner's open orders.
    EXPECT_EQ(
        rowsOf(OpenOrdersStatement(TradeKind::Receipt, {}, QDate(2026, 12, 1), QDate(2026, 12, 14)),
               QStringLiteral("Billno")),
        (QStringList{"JD1", "JD2", "JD3", "JD7"}));
    // A code with SQL or pattern characters is plain text.
    EXPECT_TRUE(rowsOf(OpenOrdersStatement(TradeKind::Receipt, QStringLiteral("%' OR '1'='1"),
                                           QDate(2026, 12, 1), QDate(2026, 12, 14)),
                       QStringLiteral("Billno"))
                    .isEmpty());

    // The open lines with what is still to come.
    const TradeStatement lines = OpenOrderLinesStatement(TradeKind::Receipt, QStringLiteral("JD7"));
    // Ordered 8 less 2 received leaves 6.
    EXPECT_EQ(numbersOf(lines, QStringLiteral("NotQty")), QList<double>{6});
    EXPECT_EQ(rowsOf(lines, QStringLiteral("StorageName")), QStringList{"成品仓"});
    EXPECT_EQ(numbersOf(OpenOrderLinesStatement(TradeKind::Receipt, QStringLiteral("JD1")),
                        QStringLiteral("NotQty")),
              QList<double>{10});

    // Sales orders: the customer's, with the delivery place.
    exec(
        "INSERT INTO GoodsOutOrder (BillNo, Dates, Client, GivePlace) VALUES ('XD1', '2026-12-05', "
        "'C01', '北京'), "
        "('XD2', '2026-12-05', 'C011', '')");
    exec(
        "INSERT INTO DetailOutOrder (BillNo, GoodsId, StorageNo, Quantity, BeQuantity, Sums) "
        "VALUES "
        "('XD1', 'G1', '01', 4, 1, 40), ('XD2', 'G1', '01', 4, 0, 40)");
    // The containing match holds for customers too: "C01" also finds the order of C011.
    const TradeStatement out = OpenOrdersStatement(TradeKind::Issue, QStringLiteral("C01"),
                                                   QDate(2026, 12, 1), QDate(2026, 12, 14));
    EXPECT_EQ(rowsOf(out, QStringLiteral("Billno")), (QStringList{"XD1", "XD2"}));
    EXPECT_EQ(rowsOf(out, QStringLiteral("GivePlace")), (QStringList{"北京", ""}));
    // Ordered 4 less 1 delivered leaves 3.
    EXPECT_EQ(numbersOf(OpenOrderLinesStatement(TradeKind::Issue, QStringLiteral("XD1")),
                        QStringLiteral("NotQty")),
              QList<double>{3});
}

// Follows one receipt from saving with an immediate payment, through a later payment, to the
// supplier's balance. The steps build on each other: the balance checks at the end need both the
// receipt and the two payments.
TEST_P(TradeQueriesTest, PaymentHistoryOfAReceipt) {
    TradeHeader h = header(TradeKind::Receipt);
    h.Pay = 300;
    h.AccountNo = QStringLiteral("A1");
    h.DecSum = 20;
    // The goods come to 10 * 100 = 1000; less the discount amount of 20, 980 is due. The 300 paid
    // at once also has to appear in the history as a payment of its own, FK261214001, which is not
    // inserted by hand here.
    const QString paid = saveNew(TradeKind::Receipt, h, {{"G1", "01", 10, 100, 0, 0, {}}});
    // A later payment settling part of it.
    exec(
        "INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PayType, AccountNo, PaySum) VALUES "
        "('FK261215001', '2026-12-15', 'S01', '应付款', 'A2', 100)");
    // This row ties the payment to the receipt by its bill number. Nothing on the receipt itself
    // is updated, so the paid total of 300 + 100 = 400 has to take the payment rows into account.
    exec(
        "INSERT INTO DetailPay (FundBillNo, BillNo, ThisPay, Settle) VALUES ('FK261215001', ?, "
        "100, 0)",
        {paid});
    PaymentHistory ph = ReadPaymentHistory(conn(), TradeKind::Receipt, paid);
    EXPECT_EQ(ph.partnerName, QStringLiteral("北方钢材厂"));
    EXPECT_DOUBLE_EQ(ph.due, 980);
    EXPECT_DOUBLE_EQ(ph.paid, 400);
    EXPECT_DOUBLE_EQ(ph.unpaid(), 580);
    const TradeStatement st = PaymentHistoryStatement(TradeKind::Receipt, paid);
    EXPECT_EQ(rowsOf(st, QStringLiteral("FundBillNo")),
              (QStringList{"FK261214001", "FK261215001"}));
    EXPECT_EQ(rowsOf(st, QStringLiteral("AccountNo")), (QStringList{"A1", "A2"}));

    // Unpaid issue: paid 0, unpaid = total - discount amount.
    TradeHeader o = header(TradeKind::Issue);
    o.DecSum = 5;
    settings_.IfExcess = true;
    // 2 * 50 = 100 less the discount amount of 5 leaves 95 unpaid.
    const QString issue = saveNew(TradeKind::Issue, o, {{"G1", "01", 2, 50, 0, 0, {}}});
    ph = ReadPaymentHistory(conn(), TradeKind::Issue, issue);
    EXPECT_DOUBLE_EQ(ph.paid, 0);
    EXPECT_DOUBLE_EQ(ph.unpaid(), 95);
    EXPECT_TRUE(
        rowsOf(PaymentHistoryStatement(TradeKind::Issue, issue), QStringLiteral("FundBillNo"))
            .isEmpty());

    // What the supplier is owed: receipts less their discount, less payments.
    exec("UPDATE Client SET SFirstOwe = 50 WHERE Id = 'S01'");
    // The opening balance of 50 plus 980 due less 400 paid gives 630.
    EXPECT_DOUBLE_EQ(PartnerOwed(conn(), TradeKind::Receipt, QStringLiteral("S01"),
                                 QStringLiteral("北方钢材厂")),
                     50 + 980 - 400);
    // Named by the code typed as the text too, or by the text alone: counted once.
    EXPECT_DOUBLE_EQ(
        PartnerOwed(conn(), TradeKind::Receipt, QStringLiteral("S01"), QStringLiteral("S01")),
        50 + 980 - 400);
    // The code S99 matches nothing, so the receipt, the payments and the opening balance are all
    // found through the text S01.
    EXPECT_DOUBLE_EQ(
        PartnerOwed(conn(), TradeKind::Receipt, QStringLiteral("S99"), QStringLiteral("S01")),
        50 + 980 - 400);
    EXPECT_DOUBLE_EQ(PartnerOwed(conn(), TradeKind::Issue, QStringLiteral("C01"), QString()), 95);
}

// Two kinds of "no price" must stay apart: -1 means the partner has not dealt in these goods,
// while an empty optional means the goods have no value to show.
TEST_P(TradeQueriesTest, ReferencePricesAndLineDefaults) {
    exec(
        "UPDATE Goods SET SinglePrice = 150, SalePrice2 = 110, BatchPrice = 100, LastInPrice = "
        "85.5, "
        "LastSalePrice = 125 WHERE Id = 'G1'");
    QList<ReferencePrice> list =
        ReadReferencePrices(conn(), QStringLiteral("G1"), 2, QStringLiteral("S01"), true);
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list[0].title, QStringLiteral("零售参考价"));
    EXPECT_EQ(list[0].price, 150);
    EXPECT_EQ(list[7].title, QStringLiteral("最后一次进价"));
    EXPECT_EQ(list[7].price, 85.5);
    // No deal with the supplier yet: -1.
    EXPECT_EQ(list[9].title, QStringLiteral("供应商上次成交价"));
    EXPECT_EQ(list[9].price, -1);
    // Without the cost-price right the last purchase price is left out.
    list = ReadReferencePrices(conn(), QStringLiteral("G1"), 1, QStringLiteral("C01"), false);
    // Leaving out the purchase price row moves the later rows up by one, so the partner's last
    // deal is now at index 8 instead of 9. Callers cannot rely on a fixed index for it.
    ASSERT_EQ(list.size(), 9);
    EXPECT_EQ(list[7].title, QStringLiteral("最后一次销价"));
    EXPECT_EQ(list[8].title, QStringLiteral("客户上次成交价"));
    exec(
        "INSERT INTO ClientPrice (GoodsId, Client, Price, Rebate) VALUES ('G1', 'C01', 118.456, "
        "0.95)");
    list = ReadReferencePrices(conn(), QStringLiteral("G1"), 1, QStringLiteral("C01"), false);
    // The list shows the stored price unrounded; the line defaults below round the same price to
    // 118.46.
    EXPECT_EQ(list[8].price, 118.456);
    // A goods no longer stored: the same rows, its own prices without a value.
    list = ReadReferencePrices(conn(), QStringLiteral("NONE"), 1, QStringLiteral("C01"), false);
    ASSERT_EQ(list.size(), 9);
    EXPECT_EQ(list[0].title, QStringLiteral("零售参考价"));
    EXPECT_EQ(list[7].price, std::nullopt);
    EXPECT_EQ(list[8].price, -1);

    // Line defaults.
    struct Case {
        TradeKind kind;
        const char* partner;
        const char* selPrice;
        std::optional<double> price;
        std::optional<double> rebate;
    };
    exec(
        "INSERT INTO SupplierPrice (GoodsId, Supplier, Price, Rebate) VALUES ('G1', 'S01', 77.777, "
        "0.9)");
    // Prices are rounded to the PriceDeci setting, so 77.777 becomes 77.78. For an issue the
    // selected price name decides the source, and an unknown name gives no price. C99 has no deal
    // and gets 120, not the 125 just stored as LastSalePrice. Issues leave the rebate unset even
    // though C01 has 0.95 stored, whereas a receipt without a supplier price sets it to 0.
    const Case cases[] = {
        {TradeKind::Receipt, "S01", "", 77.78, 0.9},  // the supplier's price
        {TradeKind::Receipt, "S99", "", 80, 0},       // the goods' purchase price
        {TradeKind::Issue, "C01", "上次销售价", 118.46, std::nullopt},
        {TradeKind::Issue, "C99", "上次销售价", 120, std::nullopt},
        {TradeKind::Issue, "C01", "零售参考价", 150, std::nullopt},
        {TradeKind::Issue, "C01", "销售参考价2", 110, std::nullopt},
        {TradeKind::Issue, "C01", "批发参考价", 100, std::nullopt},
        {TradeKind::Issue, "C01", "其他", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const TradeLineDefaults d =
            LineDefaults(conn(), c.kind, QStringLiteral("G1"), QString::fromLatin1(c.partner),
                         settings_.PriceDeci, QString::fromUtf8(c.selPrice));
        // Comparing the optionals also tells an unset value from 0, which matters for the rebate.
        EXPECT_EQ(d.price, c.price) << c.partner << c.selPrice;
        EXPECT_EQ(d.rebate, c.rebate) << c.partner << c.selPrice;
    }
}

TEST_P(TradeQueriesTest, SalesPriceWarningsAndStockTexts) {
    // Five pieces worth 250 make a cost price of 50, the lowest of the three limits used below.
    openingStock("G1", "01", 5, 250, 50);
    TVQExportStock stock(&conn(), QStringLiteral("GoodsStock"));
    stock.setSettings(settings_);
    exec("UPDATE Goods SET LastInPrice = 60, InPrice = 70 WHERE Id = 'G1'");
    struct Case {
        double price;
        const char* warning;
    };
    // The limits are cost 50, last purchase price 60 and purchase reference price 70, checked in
    // that order with only the first hit reported. So 49 lies below all three but gives the cost
    // warning alone. A price equal to a limit passes: 70 gives no warning.
    const Case cases[] = {{49, "注意:销售价低于成本价!"},
                          {55, "注意:销售价低于上次进货价!"},
                          {65, "注意:销售价低于进货参考价!"},
                          {70, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(SalesPriceWarning(stock, QStringLiteral("G1"), QStringLiteral("01"), c.price),
                  QString::fromUtf8(c.warning))
            << c.price;
    // No stock row: no warning; no last purchase price: only the cost warning.
    EXPECT_TRUE(SalesPriceWarning(stock, QStringLiteral("G1"), QStringLiteral("02"), 1).isEmpty());
    // The price 55 is still below the reference price of 70, yet no warning is expected: without a
    // last purchase price that check drops out too. The same stock object is used again, so it
    // must not answer from goods prices read earlier.
    exec("UPDATE Goods SET LastInPrice = 0 WHERE Id = 'G1'");
    EXPECT_TRUE(SalesPriceWarning(stock, QStringLiteral("G1"), QStringLiteral("01"), 55).isEmpty());

    // With nothing in storage 02, the sixth argument decides between an error and a mere notice,
    // each with its own text.
    TradeRefusal w = IssueStockWarning(stock, "G1", "02", 1, 0, false, true);
    EXPECT_EQ(w.kind, RefusalKind::ErrorBox);
    EXPECT_EQ(w.message, QStringLiteral("G1 没有库存数量!"));
    w = IssueStockWarning(stock, "G1", "02", 1, 0, true, true);
    EXPECT_EQ(w.kind, RefusalKind::Info);
    EXPECT_EQ(w.message, QStringLiteral("G1 库存数量为零!"));
    EXPECT_EQ(IssueStockWarning(stock, "G1", "01", 7, 0, false, true).message,
              QStringLiteral("G1 库存数量不足!\n库存为:5,少了2"));
    // The fifth argument counts as available on top of the stock: 5 + 2 covers the 7 wanted, so
    // the result is empty and converts to false.
    EXPECT_FALSE(IssueStockWarning(stock, "G1", "01", 7, 2, false, false));
    // Wanted 3, stock 0 and 2 added leave 1 short. The text still names the bare stock of 0,
    // without the added 2.
    EXPECT_EQ(IssueStockWarning(stock, "G1", "02", 3, 2, false, false).message,
              QStringLiteral("G1 库存数量不足!\n库存为:0,少了1"));
}

// TEST_P only defines the tests; they run for the parameters the suite is instantiated with, so
// this line has to stay.
ERP_ON_BOTH_ENGINES(TradeQueriesTest);

}  // namespace
}  // namespace erp::trade_core_test
