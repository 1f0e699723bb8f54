// Purchase receipts and sales issues posted without a window: payment and
// receipt vouchers, account balances and the money journal, partner prices,
// last prices, order follow-up, stock quantity and moving-average cost, the
// stock journal; modification and deletion; the refusals of red reversals
// and paid documents; the validation's messages in their order; the cost
// prompt's price taking effect only inside the save.
#include <gtest/gtest.h>

#include "frame/core/BillNumber.h"
#include "platform/db/RowStamp.h"
#include "tests/trade/core/TradeCoreFixture.h"

namespace erp::trade_core_test {
namespace {

const TradeKind kIn = TradeKind::Receipt;
const TradeKind kOut = TradeKind::Issue;

class TradePostingTest : public TradeCoreFixture {};

// A receipt that takes over an open purchase-order line, under a VAT invoice,
// paid at once; then modified twice and deleted.
TEST_P(TradePostingTest, ReceiptFromOrderWithVatInvoiceAndPaymentModifiedAndDeleted) {
    openingStock("G1", "01", 5, 400, 80);
    exec("UPDATE GoodsStock SET OrdInQty = 10");
    exec(
        "INSERT INTO GoodsInOrder (BillNo, Dates, Supplier) VALUES ('JD261201001', '2026-12-01', "
        "'S01')");
    exec(
        "INSERT INTO DetailInOrder (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price) "
        "VALUES ('JD261201001', 1, 'G1', '01', 10, 100)");

    TradeHeader h = header(kIn);
    h.FormType = QStringLiteral("增值税发票");
    h.Pay = 500;
    h.AccountNo = QStringLiteral("A1");
    h.OriginalNo = QStringLiteral("P-7");
    auto lines = openLines(kIn);
    addLine(*lines, {"G1", "01", 10, 100, 0, 0.17, "JD261201001"});
    const QString no = saveOk(kIn, h, *lines);
    EXPECT_EQ(no, QStringLiteral("JH261214001"));
    EXPECT_EQ(lastPaymentNo_, QStringLiteral("FK261214001"));

    // Master row.
    QSqlQuery m =
        conn().select(QStringLiteral("SELECT Supplier, Dates, PaySum, AccountNo, FundBillNo, "
                                     "TotalSum, FormType, Operator, Operationer, OriginalNo "
                                     "FROM GoodsIn WHERE BillNo = ?"),
                      {no});
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(0).toString(), QStringLiteral("S01"));
    EXPECT_EQ(m.value(1).toString(), QStringLiteral("2026-12-10"));
    EXPECT_DOUBLE_EQ(m.value(2).toDouble(), 500);
    EXPECT_EQ(m.value(3).toString(), QStringLiteral("A1"));
    EXPECT_EQ(m.value(4).toString(), QStringLiteral("FK261214001"));
    EXPECT_DOUBLE_EQ(m.value(5).toDouble(), 1170);
    EXPECT_EQ(m.value(6).toString(), QStringLiteral("增值税发票"));
    EXPECT_EQ(m.value(7).toString(), QStringLiteral("张三"));
    EXPECT_EQ(m.value(8).toString(), QStringLiteral("001"));
    EXPECT_EQ(m.value(9).toString(), QStringLiteral("P-7"));
    m.finish();

    // The payment voucher and its settlement line.
    QSqlQuery p = conn().select(
        QStringLiteral("SELECT Dates, Supplier, PayType, PaySum, AccountNo, Clerk, "
                       "Operator, Remarks FROM GoodsPay WHERE FundBillNo = 'FK261214001'"));
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toString(), QStringLiteral("2026-12-10"));
    EXPECT_EQ(p.value(1).toString(), QStringLiteral("S01"));
    EXPECT_EQ(p.value(2).toString(), QStringLiteral("应付款"));
    EXPECT_DOUBLE_EQ(p.value(3).toDouble(), 500);
    EXPECT_EQ(p.value(4).toString(), QStringLiteral("A1"));
    EXPECT_EQ(p.value(5).toString(), QStringLiteral("001"));
    EXPECT_EQ(p.value(6).toString(), QStringLiteral("张三"));
    EXPECT_EQ(p.value(7).toString(), QStringLiteral("进货单JH261214001"));
    p.finish();
    QSqlQuery dp = conn().select(
        QStringLiteral("SELECT FundBillNo, BillNo, ThisPay, Settle, ItemIndex FROM DetailPay"));
    ASSERT_TRUE(dp.next());
    EXPECT_EQ(dp.value(0).toString() + dp.value(1).toString(),
              QStringLiteral("FK261214001JH261214001"));
    EXPECT_DOUBLE_EQ(dp.value(2).toDouble(), 500);
    EXPECT_EQ(dp.value(3).toInt(), 0);
    EXPECT_EQ(dp.value(4).toInt(), 1);
    EXPECT_FALSE(dp.next());
    dp.finish();

    // Account and money journal.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = 'A1'")),
                     500);
    QSqlQuery f = conn().select(
        QStringLiteral("SELECT FundBillNo, Dates, Brief, AccountNo, OriginalNo, Name, "
                       "GetSum, PaySum, Optype, Client, ClientName FROM FundGetPayDlt"));
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.value(0).toString(), QStringLiteral("FK261214001"));
    EXPECT_EQ(f.value(1).toString(), QStringLiteral("2026-12-10"));
    EXPECT_EQ(f.value(2).toString(), QStringLiteral("【A1】进货付款给【北方钢材厂】:李四"));
    EXPECT_EQ(f.value(3).toString(), QStringLiteral("A1"));
    EXPECT_EQ(f.value(4).toString(), QStringLiteral("P-7"));
    EXPECT_EQ(f.value(5).toString(), QStringLiteral("北方钢材厂"));
    EXPECT_DOUBLE_EQ(f.value(6).toDouble(), 0);
    EXPECT_DOUBLE_EQ(f.value(7).toDouble(), 500);
    EXPECT_EQ(f.value(8).toString(), QStringLiteral("进货付款"));
    EXPECT_EQ(f.value(9).toString() + f.value(10).toString(), QStringLiteral("S01北方钢材厂"));
    EXPECT_FALSE(f.next());
    f.finish();

    // Price memory and order follow-up.
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral(
            "SELECT Price FROM SupplierPrice WHERE Supplier = 'S01' AND GoodsId = 'G1'")),
        100);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT LastInPrice FROM Goods WHERE Id = 'G1'")), 100);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BeQuantity FROM DetailInOrder")), 10);

    // The line: amount 1170 with 170 tax; the input tax is not part of the cost.
    QSqlQuery l =
        conn().select(QStringLiteral("SELECT ItemIndex, Sums, TaxSums, CostPrice, CostSum, OrderNo "
                                     "FROM DetailGsIn WHERE BillNo = ?"),
                      {no});
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 1170);
    EXPECT_DOUBLE_EQ(l.value(2).toDouble(), 170);
    EXPECT_DOUBLE_EQ(l.value(3).toDouble(), 100);
    EXPECT_DOUBLE_EQ(l.value(4).toDouble(), 1000);
    EXPECT_EQ(l.value(5).toString(), QStringLiteral("JD261201001"));
    l.finish();

    // Stock: 5 at 400 plus 10 at 1000.
    TcStock s = *stockOf("G1", "01");
    EXPECT_DOUBLE_EQ(s.quantity, 15);
    EXPECT_DOUBLE_EQ(s.costSum, 1400);
    EXPECT_DOUBLE_EQ(s.costPrice, 93.33);
    EXPECT_DOUBLE_EQ(s.lastInPrice, 100);
    EXPECT_DOUBLE_EQ(s.ordInQty, 0);
    QSqlQuery j = conn().select(
        QStringLiteral("SELECT OpType, Dates, InQty, Inprice, InCostSum, InSum, Brief, "
                       "ItemIndex, Client, ClientName FROM GsInOutDlt WHERE BillNo = ?"),
        {no});
    ASSERT_TRUE(j.next());
    EXPECT_EQ(j.value(0).toString(), QStringLiteral("进货入仓"));
    EXPECT_EQ(j.value(1).toString(), QStringLiteral("2026-12-10"));
    EXPECT_DOUBLE_EQ(j.value(2).toDouble(), 10);
    EXPECT_DOUBLE_EQ(j.value(3).toDouble(), 100);
    EXPECT_DOUBLE_EQ(j.value(4).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(j.value(5).toDouble(), 1170);
    EXPECT_EQ(j.value(6).toString(),
              QStringLiteral("从【北方钢材厂】进货【电动机】仓库:成品仓:李四"));
    EXPECT_EQ(j.value(7).toInt(), 1);
    EXPECT_EQ(j.value(8).toString() + j.value(9).toString(), QStringLiteral("S01北方钢材厂"));
    j.finish();

    // A paid receipt cannot be deleted, neither by the form's check nor
    // inside the delete transaction.
    const TradeRefusal paid = CanDeleteTrade(conn(), kIn, no);
    EXPECT_EQ(paid.kind, RefusalKind::Info);
    EXPECT_EQ(paid.message, QStringLiteral("单据已经开始付款,请先到付款单删除!"));
    EXPECT_THROW(remove(kIn, no), BillRefused);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailGsIn")), 1);

    // Modified: 8 pieces, 300 paid from the other account. The same voucher
    // is updated; the first account gets its 500 back; the order line and the
    // quantity on order count the 8 once.
    auto stored = openLines(kIn, no);
    setQuantity(*stored, 1, 8);
    h.Pay = 300;
    h.AccountNo = QStringLiteral("A2");
    EXPECT_EQ(saveOk(kIn, h, *stored, no), no);
    EXPECT_EQ(lastPaymentNo_, QStringLiteral("FK261214001"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsPay")), 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT PaySum FROM GoodsPay")), 300);
    EXPECT_EQ(value(QStringLiteral("SELECT AccountNo FROM GoodsPay")).toString(),
              QStringLiteral("A2"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT ThisPay FROM DetailPay")), 300);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = 'A1'")),
                     1000);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = 'A2'")),
                     1700);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM FundGetPayDlt WHERE AccountNo = 'A2' AND PaySum = 300")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt")), 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BeQuantity FROM DetailInOrder")), 8);
    s = *stockOf("G1", "01");
    EXPECT_DOUBLE_EQ(s.ordInQty, 2);
    EXPECT_DOUBLE_EQ(s.quantity, 13);
    EXPECT_DOUBLE_EQ(s.costSum, 1200);
    EXPECT_DOUBLE_EQ(s.costPrice, 92.31);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt")), 1);

    // Modified to no payment: the voucher goes, the account gets its money
    // back, the master row forgets the payment.
    stored = openLines(kIn, no);
    h.Pay.reset();
    saveOk(kIn, h, *stored, no);
    EXPECT_EQ(lastPaymentNo_, QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsPay")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailPay")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt")), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = 'A2'")),
                     2000);
    QSqlQuery m2 =
        conn().select(QStringLiteral("SELECT PaySum, AccountNo, FundBillNo FROM GoodsIn"));
    ASSERT_TRUE(m2.next());
    EXPECT_DOUBLE_EQ(m2.value(0).toDouble(), 0);
    EXPECT_TRUE(m2.value(1).toString().isEmpty());
    EXPECT_TRUE(m2.value(2).toString().isEmpty());
    m2.finish();

    // Deleted: stock, order follow-up and journal as before the receipt; the
    // prices it remembered stay.
    EXPECT_FALSE(CanDeleteTrade(conn(), kIn, no));
    remove(kIn, no);
    s = *stockOf("G1", "01");
    EXPECT_DOUBLE_EQ(s.quantity, 5);
    EXPECT_DOUBLE_EQ(s.costSum, 400);
    EXPECT_DOUBLE_EQ(s.costPrice, 80);
    EXPECT_DOUBLE_EQ(s.ordInQty, 10);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BeQuantity FROM DetailInOrder")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsIn")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailGsIn")), 0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT LastInPrice FROM Goods WHERE Id = 'G1'")), 100);
}

// Cost of a receipt line by invoice type and tax rate; the first receipt into
// a warehouse creates the stock row at the line's cost and leaves its last
// purchase price unset; taking back a line that empties the stock leaves the
// mean cost price; a receipt that brings a negative stock to 0 takes its own unit cost
// and keeps the two cost amounts together.
TEST_P(TradePostingTest, ReceiptLineCostAndStockRowRules) {
    struct Case {
        const char* formType;
        double quantity, price, rebate, taxRate;
        double sums, taxSums;
        double costSum;
        double costPrice;
        double stockPrice;  // the new stock row's: its cost amount over its quantity
    };
    const Case cases[] = {{"增值税发票", 1, 100, 0, 0.17, 117, 17, 100, 100, 100},
                          {"发票", 1, 100, 0, 0.17, 117, 17, 117, 117, 117},
                          {"", 1, 100, 0, 0.17, 117, 17, 117, 117, 117},
                          // The line's unit cost is its cost amount over its
                          // quantity, for a discount above 1 and a negative price too.
                          {"发票", 1, 100, 0.9, 0, 90, 0, 90, 90, 90},
                          {"发票", 10, 20, 1.5, 0, 300, 0, 300, 30, 30},
                          {"发票", 5, -10, 1.5, 0, -75, 0, -75, -15, -15},
                          // Without tax and discount it is the line's price.
                          {"发票", 3, 3.3333, 0, 0, 10, 0, 10, 3.3333, 3.33}};
    int storage = 0;
    for (const Case& c : cases) {
        const QString st = QStringLiteral("0%1").arg(++storage);
        if (storage > 2) exec("INSERT INTO Storage (Id, Name) VALUES (?, ?)", {st, st});
        TradeHeader h = header(kIn);
        h.FormType = QString::fromUtf8(c.formType);
        const QString no =
            saveNew(kIn, h, {{"G2", st, c.quantity, c.price, c.rebate, c.taxRate, {}}});
        QSqlQuery l =
            conn().select(QStringLiteral("SELECT Sums, TaxSums, CostSum, CostPrice FROM DetailGsIn "
                                         "WHERE BillNo = ?"),
                          {no});
        ASSERT_TRUE(l.next());
        EXPECT_DOUBLE_EQ(l.value(0).toDouble(), c.sums) << c.formType;
        EXPECT_DOUBLE_EQ(l.value(1).toDouble(), c.taxSums) << c.formType;
        EXPECT_DOUBLE_EQ(l.value(2).toDouble(), c.costSum) << c.formType;
        EXPECT_DOUBLE_EQ(l.value(3).toDouble(), c.costPrice) << c.formType;
        l.finish();
        const TcStock s = *stockOf("G2", st);
        EXPECT_DOUBLE_EQ(s.quantity, c.quantity);
        EXPECT_DOUBLE_EQ(s.costSum, c.costSum);
        EXPECT_DOUBLE_EQ(s.costPrice, c.stockPrice);
        // The first receipt into the row writes its last in-price, as saving it again would.
        EXPECT_DOUBLE_EQ(s.lastInPrice, c.price);
        auto stored = openLines(kIn, no);
        EXPECT_FALSE(save(kIn, h, *stored, no));
        const TcStock again = *stockOf("G2", st);
        EXPECT_DOUBLE_EQ(again.lastInPrice, s.lastInPrice);
        EXPECT_DOUBLE_EQ(again.costPrice, s.costPrice);
        EXPECT_DOUBLE_EQ(again.costSum, s.costSum);
    }

    // Taking back a receipt line that empties the stock leaves the mean of
    // the stock's cost price and the line's price: 4 at 10 plus 17 % tax
    // enter at 11.7; deleted, (11.7 + 10) / 2.
    openingStock("G1", "03", 0, 0, 7);
    const QString taxed = saveNew(kIn, header(kIn), {{"G1", "03", 4, 10, 0, 0.17, {}}});
    EXPECT_DOUBLE_EQ(stockOf("G1", "03")->costPrice, 11.7);
    remove(kIn, taxed);
    EXPECT_DOUBLE_EQ(stockOf("G1", "03")->quantity, 0);
    EXPECT_DOUBLE_EQ(stockOf("G1", "03")->costPrice, 10.85);

    // -5 pieces holding -60 of cost; 5 come in at 13: quantity 0, the line's
    // unit cost, the residual cost amount kept.
    openingStock("G1", "02", -5, -60, 12);
    const QString no = saveNew(kIn, header(kIn), {{"G1", "02", 5, 13, 0, 0, {}}});
    TcStock s = *stockOf("G1", "02");
    EXPECT_DOUBLE_EQ(s.quantity, 0);
    EXPECT_DOUBLE_EQ(s.costPrice, 13);
    EXPECT_DOUBLE_EQ(s.costSum, 5);
    // Taken back, even with the stock check on (a receipt's delete has
    // none), it restores the row's quantity and cost amount.
    remove(kIn, no);
    s = *stockOf("G1", "02");
    EXPECT_DOUBLE_EQ(s.quantity, -5);
    EXPECT_DOUBLE_EQ(s.costSum, -60);
}

// A receipt's price moves the stamps of the goods row (its last purchase
// price) and of the supplier's price row when it changes them, and only then:
// a goods or supplier price window holding its row as stored still saves
// after a receipt at the price the row already holds, and is refused after
// one that changed it.
TEST_P(TradePostingTest, PricesRaiseTheirRowsStampsOnlyWhenTheyChange) {
    const struct {
        const char* table;
        QStringList keys;
        QVariantList values;
    } rows[] = {{"Goods", {QStringLiteral("Id")}, {QStringLiteral("G1")}},
                {"SupplierPrice",
                 {QStringLiteral("Supplier"), QStringLiteral("GoodsId")},
                 {QStringLiteral("S01"), QStringLiteral("G1")}}};
    auto stamp = [this](const auto& row) {
        return db::StoredRowStamp(conn(), QLatin1String(row.table), row.keys, row.values);
    };
    const struct {
        double price;
        bool raised;
    } receipts[] = {{100, true}, {100, false}, {120, true}, {120, false}};
    QList<db::RowStamp> shown{stamp(rows[0]), db::RowStamp()};
    for (const auto& r : receipts) {
        SCOPED_TRACE(r.price);
        saveNew(kIn, header(kIn), {{"G1", "01", 1, r.price, 0, 0, {}}});
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT LastInPrice FROM Goods WHERE Id = 'G1'")),
                         r.price);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(rows[i].table);
            const db::RowStamp now = stamp(rows[i]);
            ASSERT_TRUE(now.isRead());
            // The supplier's price row is made by the first receipt.
            if (shown[i].isUnset()) {
                shown[i] = now;
                continue;
            }
            EXPECT_EQ(now.value(), shown[i].value() + (r.raised ? 1 : 0));
            // What a window that read the row before the receipt is told.
            auto claim = [&] {
                db::ClaimRow(conn(), QLatin1String(rows[i].table), rows[i].keys, rows[i].values,
                             shown[i], db::StampedRow::Record, db::StampedWrite::Modify);
            };
            if (r.raised)
                EXPECT_THROW(claim(), db::RowChanged);
            else
                EXPECT_NO_THROW(claim());
            shown[i] = now;
        }
    }
}

// A sales issue at moving-average cost with an immediate receipt of money;
// the issue that empties the stock takes its whole cost amount; a modified
// issue keeps its lines' former cost; deleting needs the receipt removed.
TEST_P(TradePostingTest, IssueAtAverageCostWithReceiptOfMoney) {
    openingStock("G1", "01", 5, 123.45, 24.69);
    exec(
        "INSERT INTO GoodsOutOrder (BillNo, Dates, Client) VALUES ('XD261201001', '2026-12-01', "
        "'C01')");
    exec(
        "INSERT INTO DetailOutOrder (BillNo, ItemIndex, GoodsId, StorageNo, Quantity) "
        "VALUES ('XD261201001', 1, 'G1', '01', 6)");
    exec("UPDATE GoodsStock SET OrdOutQty = 6");
    exec("UPDATE Goods SET OrdOutQty = 6 WHERE Id = 'G1'");

    TradeHeader h = header(kOut);
    h.Pay = 100;
    h.AccountNo = QStringLiteral("A1");
    h.LimitDay = 30;
    h.DeliAddr = QStringLiteral("上海市");
    const QString no = saveNew(kOut, h, {{"G1", "01", 5, 30, 0, 0.17, "XD261201001"}});
    EXPECT_EQ(no, QStringLiteral("XS261214001"));
    EXPECT_EQ(lastPaymentNo_, QStringLiteral("SK261214001"));

    QSqlQuery l =
        conn().select(QStringLiteral("SELECT Sums, TaxSums, CostPrice, CostSum FROM DetailGsO"));
    ASSERT_TRUE(l.next());
    EXPECT_DOUBLE_EQ(l.value(0).toDouble(), 175.5);
    EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 25.5);
    EXPECT_DOUBLE_EQ(l.value(2).toDouble(), 24.69);
    EXPECT_DOUBLE_EQ(l.value(3).toDouble(), 123.45);
    l.finish();
    TcStock s = *stockOf("G1", "01");
    EXPECT_DOUBLE_EQ(s.quantity, 0);
    EXPECT_DOUBLE_EQ(s.costSum, 0);
    EXPECT_DOUBLE_EQ(s.ordOutQty, 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BeQuantity FROM DetailOutOrder")), 5);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT OrdOutQty FROM Goods WHERE Id = 'G1'")), 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral(
                         "SELECT Price FROM ClientPrice WHERE Client = 'C01' AND GoodsId = 'G1'")),
                     30);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT LastSalePrice FROM Goods WHERE Id = 'G1'")), 30);

    QSqlQuery j =
        conn().select(QStringLiteral("SELECT OpType, OutQty, OutPrice, OutCostSum, OutSum, Brief "
                                     "FROM GsInOutDlt"));
    ASSERT_TRUE(j.next());
    EXPECT_EQ(j.value(0).toString(), QStringLiteral("销售出仓"));
    EXPECT_DOUBLE_EQ(j.value(1).toDouble(), 5);
    EXPECT_DOUBLE_EQ(j.value(2).toDouble(), 24.69);
    EXPECT_DOUBLE_EQ(j.value(3).toDouble(), 123.45);
    EXPECT_DOUBLE_EQ(j.value(4).toDouble(), 175.5);
    EXPECT_EQ(j.value(5).toString(),
              QStringLiteral("销货【电动机】给【华东电器商行】仓库:成品仓:李四"));
    j.finish();

    // The receipt of money.
    QSqlQuery g = conn().select(
        QStringLiteral("SELECT Client, PayType, PaySum, AccountNo, Remarks FROM GoodsGet"));
    ASSERT_TRUE(g.next());
    EXPECT_EQ(g.value(0).toString(), QStringLiteral("C01"));
    EXPECT_EQ(g.value(1).toString(), QStringLiteral("应收款"));
    EXPECT_DOUBLE_EQ(g.value(2).toDouble(), 100);
    EXPECT_EQ(g.value(3).toString(), QStringLiteral("A1"));
    EXPECT_EQ(g.value(4).toString(), QStringLiteral("销售单XS261214001"));
    g.finish();
    EXPECT_EQ(
        count(
            QStringLiteral(
                "SELECT COUNT(*) FROM DetailGet WHERE BillNo = ? AND ThisPay = 100 AND Settle = 0"),
            {no}),
        1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = 'A1'")),
                     1100);
    QSqlQuery f = conn().select(
        QStringLiteral("SELECT Brief, GetSum, PaySum, Optype, Name FROM FundGetPayDlt"));
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.value(0).toString(), QStringLiteral("【A1】从华东电器商行收款 :李四"));
    EXPECT_DOUBLE_EQ(f.value(1).toDouble(), 100);
    EXPECT_DOUBLE_EQ(f.value(2).toDouble(), 0);
    EXPECT_EQ(f.value(3).toString(), QStringLiteral("销售收款"));
    EXPECT_EQ(f.value(4).toString(), QStringLiteral("华东电器商行"));
    f.finish();
    QSqlQuery m =
        conn().select(QStringLiteral("SELECT LimitDay, DeliAddr, Client, TotalSum FROM GoodsOut"));
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(0).toInt(), 30);
    EXPECT_EQ(m.value(1).toString(), QStringLiteral("上海市"));
    EXPECT_EQ(m.value(2).toString(), QStringLiteral("C01"));
    EXPECT_DOUBLE_EQ(m.value(3).toDouble(), 175.5);
    m.finish();

    // A receipt of 5 at 30 moves the average; the modified issue (lines
    // untouched, receipt of money raised to 120) leaves at its own 24.69.
    saveNew(kIn, header(kIn), {{"G1", "01", 5, 30, 0, 0, {}}});
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->costPrice, 30);
    auto stored = openLines(kOut, no);
    h.Pay = 120;
    saveOk(kOut, h, *stored, no);
    l = conn().select(QStringLiteral("SELECT CostPrice, CostSum FROM DetailGsO"));
    ASSERT_TRUE(l.next());
    EXPECT_DOUBLE_EQ(l.value(0).toDouble(), 24.69);
    EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 123.45);
    l.finish();
    s = *stockOf("G1", "01");
    EXPECT_DOUBLE_EQ(s.quantity, 5);
    EXPECT_DOUBLE_EQ(s.costSum, 150);
    EXPECT_DOUBLE_EQ(s.ordOutQty, 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BeQuantity FROM DetailOutOrder")), 5);
    // The goods' quantity on sales orders goes down at each save of the line
    // and is not given back when the line is taken back.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT OrdOutQty FROM Goods WHERE Id = 'G1'")), -4);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = 'A1'")),
                     1120);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsGet")), 1);

    // Deleting needs the receipt of money gone first.
    EXPECT_EQ(CanDeleteTrade(conn(), kOut, no).message,
              QStringLiteral("单据已经开始收款,请先到收款单删除!"));
    stored = openLines(kOut, no);
    h.Pay.reset();
    saveOk(kOut, h, *stored, no);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = 'A1'")),
                     1000);
    remove(kOut, no);
    s = *stockOf("G1", "01");
    EXPECT_DOUBLE_EQ(s.quantity, 10);
    EXPECT_DOUBLE_EQ(s.costSum, 273.45);
    EXPECT_DOUBLE_EQ(s.ordOutQty, 6);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT OrdOutQty FROM Goods WHERE Id = 'G1'")), -9);
}

// A copied issue is saved as a new one: its lines are costed anew.
TEST_P(TradePostingTest, CopiedIssueIsCostedAnew) {
    openingStock("G1", "01", 10, 100, 10);
    const QString first = saveNew(kOut, header(kOut), {{"G1", "01", 2, 15, 0, 0, {}}});
    saveNew(kIn, header(kIn), {{"G1", "01", 8, 20, 0, 0, {}}});  // 16 at 240: 15
    auto copy = openLines(kOut, first);                          // lines with CostPrice 10
    for (copy->first(); !copy->eof(); copy->next()) {
        copy->edit();
        copy->fieldByName(QStringLiteral("Id")).setValue(QVariant());
        copy->post();
    }
    const QString second = saveOk(kOut, header(kOut), *copy);
    EXPECT_NE(second, first);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT CostPrice FROM DetailGsO WHERE BillNo = ?"), {second}), 15);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT CostSum FROM DetailGsO WHERE BillNo = ?"), {second}), 30);
}

// A save the engine reports busy is rerun whole; the rerun posts as the first
// attempt did. Here a line added to a stored issue empties the stock: it
// takes the whole remaining cost amount, not the quantity times the cost
// price the rolled-back attempt had written into the line.
TEST_P(TradePostingTest, RetriedSavePostsLikeItsFirstAttempt) {
    openingStock("G1", "01", 3, 10, 3.33);
    openingStock("G2", "01", 10, 100, 10);
    const QString no = saveNew(kOut, header(kOut), {{"G2", "01", 1, 20, 0, 0, {}}});
    auto lines = openLines(kOut, no);
    addLine(*lines, {"G1", "01", 3, 20, 0, 0, {}});

    TradePosting posting(conn(), stock_, kOut);
    posting.Header = header(kOut);
    ASSERT_FALSE(posting.Validate(*lines, false, no));
    BillStore store(conn(), ReadBillTables(conn(), names(kOut).module), &stock_);
    BillSteps steps = posting.Steps(store, false, no);
    steps.ReadStamp =
        db::StoredRowStamp(conn(), store.tables().MasterTable, {store.tables().KeyField}, {no});
    int attempts = 0;
    steps.AfterSaveLines = [&] {
        if (++attempts == 1) throw db::DbError(db::DbError::Kind::Busy, QStringLiteral("busy"));
    };
    db::SqlQuery master;
    store.Save(false, no, master, *lines, steps);
    EXPECT_EQ(attempts, 2);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT CostSum FROM DetailGsO WHERE BillNo = ? AND GoodsId = 'G1'"),
               {no}),
        10);
    const TcStock s = *stockOf("G1", "01");
    EXPECT_DOUBLE_EQ(s.quantity, 0);
    EXPECT_DOUBLE_EQ(s.costSum, 0);
    // The stored line still leaves at its own former cost.
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT CostSum FROM DetailGsO WHERE BillNo = ? AND GoodsId = 'G2'"),
               {no}),
        10);
}

// Red reversals and reversed documents are neither changed nor deleted, by
// the forms' checks and inside the transactions; nothing is written.
TEST_P(TradePostingTest, RedReversalsAreRefused) {
    const QString a = saveNew(kIn, header(kIn), {{"G1", "01", 3, 10, 0, 0, {}}});
    const QString b = saveNew(kIn, header(kIn), {{"G1", "01", 2, 10, 0, 0, {}}});
    exec("UPDATE GoodsIn SET isRed = 1 WHERE BillNo = ?", {a});
    exec("UPDATE GoodsIn SET ChongNo = 'JH261214009' WHERE BillNo = ?", {b});
    for (const QString& no : {a, b}) {
        const TradeRefusal modify = CanModifyTrade(conn(), kIn, no);
        EXPECT_EQ(modify.kind, RefusalKind::Plain);
        EXPECT_EQ(modify.message, QStringLiteral("此单是红冲单,不能修改!"));
        EXPECT_EQ(CanDeleteTrade(conn(), kIn, no).message,
                  QStringLiteral("此单是红冲单,不能删除!"));
        auto stored = openLines(kIn, no);
        setQuantity(*stored, 1, 7);
        try {
            save(kIn, header(kIn), *stored, no);
            ADD_FAILURE() << "modification saved";
        } catch (const BillRefused& e) {
            EXPECT_EQ(e.message(), QStringLiteral("此单是红冲单,不能修改!"));
        }
        try {
            remove(kIn, no);
            ADD_FAILURE() << "deleted";
        } catch (const BillRefused& e) {
            EXPECT_EQ(e.message(), QStringLiteral("此单是红冲单,不能删除!"));
        }
    }
    EXPECT_EQ(CanCopyTrade(conn(), kIn, a).message, QStringLiteral("此单是红冲单,无法复制!"));
    EXPECT_FALSE(CanCopyTrade(conn(), kIn, b));
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->quantity, 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailGsIn")), 2);
}

// The checks before the save, in their order, with their texts and kinds.
TEST_P(TradePostingTest, ValidationMessagesInOrder) {
    openingStock("G1", "01", 5, 50, 10);
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 11)");
    struct Case {
        const char* name;
        std::function<void(TradeHeader&, QList<TcLine>&)> change;
        TradeKind kind;
        RefusalKind refusal;
        QString message;
        QString field = {};  // the header field the window puts the cursor on
    };
    const QList<Case> cases = {
        {"before the start date", [](TradeHeader& h, auto&) { h.Dates = QDate(2025, 12, 31); }, kIn,
         RefusalKind::Info, QStringLiteral("录单日期小于建帐日期,请重新输入!")},
        {"closed month", [](TradeHeader& h, auto&) { h.Dates = QDate(2026, 11, 20); }, kIn,
         RefusalKind::Info, QStringLiteral("此月数据已经月结,请将录单日期修改正确!")},
        {"later than the business date, declined",
         [](TradeHeader& h, auto&) { h.Dates = QDate(2026, 12, 20); }, kIn, RefusalKind::Silent,
         QString()},
        {"no supplier", [](TradeHeader& h, auto&) { h.PartnerName.clear(); }, kIn,
         RefusalKind::Info, QStringLiteral("请输入供应商,否则不能保存!"),
         QStringLiteral("Partner")},
        {"no customer", [](TradeHeader& h, auto&) { h.PartnerName.clear(); }, kOut,
         RefusalKind::Info, QStringLiteral("请输入客户编码,否则不能保存!"),
         QStringLiteral("Partner")},
        // A text typed over the chosen partner that names none (no code
        // resolved): refused by name, not by the database's required column.
        {"supplier that names none",
         [](TradeHeader& h, auto&) {
             h.PartnerId.clear();
             h.PartnerName = QStringLiteral("南方");
         },
         kIn, RefusalKind::Info, QStringLiteral("供应商\"南方\"不存在,不能保存!"),
         QStringLiteral("Partner")},
        {"customer that names none", [](TradeHeader& h, auto&) { h.PartnerId.clear(); }, kOut,
         RefusalKind::Info, QStringLiteral("客户\"华东电器商行\"不存在,不能保存!"),
         QStringLiteral("Partner")},
        // A line taken from an order of another supplier.
        {"order of another partner",
         [](TradeHeader&, QList<TcLine>& l) {
             l << TcLine{"G1", "01", 1, 12, 0, 0, QStringLiteral("JD261201009")};
         },
         kIn, RefusalKind::Info,
         QStringLiteral("第2行的订单JD261201009不是供应商\"北方钢材厂\"的订单,不能保存!")},
        {"no lines", [](TradeHeader&, QList<TcLine>& l) { l.clear(); }, kIn, RefusalKind::Info,
         QStringLiteral("请输入业务明细数据,否则不能保存!")},
        {"payment without account", [](TradeHeader& h, auto&) { h.Pay = 10; }, kIn,
         RefusalKind::Info, QStringLiteral("请先选择付款帐号,否则不能保存!"),
         QStringLiteral("AccountNo")},
        {"receipt of money without account", [](TradeHeader& h, auto&) { h.Pay = 10; }, kOut,
         RefusalKind::Info, QStringLiteral("请先选择收款帐号,否则不能保存!"),
         QStringLiteral("AccountNo")},
        {"quantity 0", [](TradeHeader&, QList<TcLine>& l) { l[0].quantity = 0; }, kIn,
         RefusalKind::ErrorBox, QStringLiteral("G1数量为零,不能存盘!")},
        {"no warehouse", [](TradeHeader&, QList<TcLine>& l) { l[0].storage.clear(); }, kIn,
         RefusalKind::ErrorBox, QStringLiteral("G1仓库编码为空,不能存盘!")},
        {"negative receipt without stock",
         [](TradeHeader&, QList<TcLine>& l) { l[0] = {"G2", "01", -1, 10, 0, 0, {}}; }, kIn,
         RefusalKind::ErrorBox, QStringLiteral("G2 没有库存数量!")},
        {"negative receipt beyond stock",
         [](TradeHeader&, QList<TcLine>& l) { l[0].quantity = -8; }, kIn, RefusalKind::ErrorBox,
         QStringLiteral("G1 库存数量不足!\n库存为:5,少了3")},
        {"issue beyond stock", [](TradeHeader&, QList<TcLine>& l) { l[0].quantity = 6; }, kOut,
         RefusalKind::ErrorBox, QStringLiteral("G1 库存数量不足!\n库存为:5,少了1")},
        {"second line of the same goods beyond what the first leaves",
         [](TradeHeader&, QList<TcLine>& l) {
             l[0].quantity = 4;
             l << TcLine{"G1", "01", 4, 12, 0, 0, {}};
         },
         kOut, RefusalKind::ErrorBox, QStringLiteral("G1 库存数量不足!\n库存为:1,少了3")},
    };
    settings_.IsSelAcct = true;
    exec(
        "INSERT INTO GoodsInOrder (BillNo, Dates, Supplier) VALUES ('JD261201009', '2026-12-01', "
        "'S02')");
    for (const Case& c : cases) {
        TradeHeader h = header(c.kind);
        QList<TcLine> rows{{"G1", "01", 1, 12, 0, 0, {}}};
        c.change(h, rows);
        auto lines = openLines(c.kind);
        for (const TcLine& l : rows) addLine(*lines, l);
        QStringList asked;
        TradeAsk ask;
        ask.confirmLaterDate = [&](const QString& q) {
            asked << q;
            return false;
        };
        const TradeRefusal r = save(c.kind, h, *lines, {}, nullptr, ask);
        EXPECT_EQ(r.kind, c.refusal) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(r.field, c.field) << c.name;
        if (r.kind == RefusalKind::Silent) {
            EXPECT_EQ(asked, QStringList{QStringLiteral(
                                 "录单日期:2026-12-20大于业务日期:2026-12-14,是否保存？")});
        }
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsIn")) +
                  count(QStringLiteral("SELECT COUNT(*) FROM GoodsOut")),
              0);

    // Confirming the later date saves; IfExcess lets any quantity pass.
    TradeHeader later = header(kIn);
    later.Dates = QDate(2026, 12, 20);
    auto lines = openLines(kIn);
    addLine(*lines, {"G1", "01", -8, 10, 0, 0, {}});
    settings_.IfExcess = true;
    TradeAsk yes;
    yes.confirmLaterDate = [](const QString&) { return true; };
    QString no;
    EXPECT_FALSE(save(kIn, later, *lines, {}, &no, yes));
    EXPECT_EQ(no, QStringLiteral("JH261214001"));
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->quantity, -3);
}

// A modified issue checks each line against the stock plus its own stored
// quantity.
TEST_P(TradePostingTest, ModifiedIssueCountsItsStoredQuantity) {
    openingStock("G1", "01", 5, 50, 10);
    const QString no = saveNew(kOut, header(kOut), {{"G1", "01", 4, 12, 0, 0, {}}});
    auto stored = openLines(kOut, no);
    setQuantity(*stored, 1, 5);
    EXPECT_FALSE(save(kOut, header(kOut), *stored, no));
    stored = openLines(kOut, no);
    setQuantity(*stored, 1, 6);
    const TradeRefusal r = save(kOut, header(kOut), *stored, no);
    EXPECT_EQ(r.message, QStringLiteral("G1 库存数量不足!\n库存为:0,少了1"));
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->quantity, 0);
}

// With the stock check on, a save that would take a stock row below 0 is
// refused inside its transaction, after the rows are locked: two issues both
// checked against the last 6 pieces before either was saved (two workstations
// at once) cannot both go out, and a changed receipt that no longer brings in
// what was issued meanwhile is refused. Nothing of the refused save remains.
TEST_P(TradePostingTest, SaveTakingStockBelowZeroIsRefusedInsideItsTransaction) {
    openingStock("G1", "01", 6, 60, 10);
    auto first = openLines(kOut);
    addLine(*first, {"G1", "01", 4, 12, 0, 0, {}});
    auto second = openLines(kOut);
    addLine(*second, {"G1", "01", 4, 12, 0, 0, {}});
    TradePosting a(conn(), stock_, kOut), b(conn(), stock_, kOut);
    a.Header = b.Header = header(kOut);
    ASSERT_FALSE(a.Validate(*first, true, QString(), {}));
    ASSERT_FALSE(b.Validate(*second, true, QString(), {}));
    BillStore store(conn(), ReadBillTables(conn(), names(kOut).module), &stock_);
    db::SqlQuery masterA, masterB;
    store.Save(true, QString(), masterA, *first, a.Steps(store, true));
    try {
        store.Save(true, QString(), masterB, *second, b.Steps(store, true));
        ADD_FAILURE() << "the second issue went out";
    } catch (const BillRefused& e) {
        EXPECT_EQ(e.message(), QStringLiteral("G1 库存数量不足!\n库存为:2,少了2"));
    }
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->quantity, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsOut"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GsInOutDlt WHERE GoodsId = 'G1'"), 1);

    // A receipt of 5 of which 4 were issued meanwhile, changed to drop that
    // line (the line checks do not see a dropped line).
    const QString in =
        saveNew(kIn, header(kIn), {{"G2", "01", 5, 10, 0, 0, {}}, {"G1", "01", 1, 10, 0, 0, {}}});
    saveNew(kOut, header(kOut), {{"G2", "01", 4, 12, 0, 0, {}}});
    auto stored = openLines(kIn, in);
    stored->first();
    stored->deleteRecord();
    EXPECT_THROW(save(kIn, header(kIn), *stored, in), BillRefused);
    EXPECT_DOUBLE_EQ(stockOf("G2", "01")->quantity, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DetailGsIn WHERE BillNo = ?", {in}), 2);
    // With negative stock allowed it goes through.
    settings_.IfExcess = true;
    EXPECT_FALSE(save(kIn, header(kIn), *stored, in));
    EXPECT_DOUBLE_EQ(stockOf("G2", "01")->quantity, -4);
}

// An issue's delete puts its lines back with no stock check, as a receipt's
// takes them out: a line that brought goods back (a negative quantity) takes
// them out again though they have gone out meanwhile.
TEST_P(TradePostingTest, IssueDeleteChecksNoStock) {
    openingStock("G1", "01", 0, 0, 10);
    const QString back = saveNew(kOut, header(kOut), {{"G1", "01", -3, 12, 0, 0, {}}});
    saveNew(kOut, header(kOut), {{"G1", "01", 3, 12, 0, 0, {}}});
    ASSERT_DOUBLE_EQ(stockOf("G1", "01")->quantity, 0);
    EXPECT_FALSE(CanDeleteTrade(conn(), kOut, back));
    remove(kOut, back);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsOut WHERE BillNo = ?", {back}), 0);
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->quantity, -3);
}

// A stored line's quantity comes back only to its own goods and warehouse: a
// line moved into another warehouse is checked against that warehouse's
// stock alone.
TEST_P(TradePostingTest, ModifiedLineMovedToAnotherWarehouseIsCheckedThere) {
    openingStock("G1", "01", 10, 100, 10);
    openingStock("G1", "02", 0, 0, 10);
    struct Case {
        TradeKind kind;
        double storedQty;
        double movedQty;
        QString refusal;
    };
    const Case cases[] = {
        // Issuing 5 from an empty warehouse is short of 5.
        {kOut, 5, 5, QStringLiteral("G1 库存数量不足!\n库存为:0,少了5")},
        // Receiving 5 into an empty warehouse takes nothing from anywhere.
        {kIn, 10, 5, QString()},
    };
    for (const Case& c : cases) {
        const QString no =
            saveNew(c.kind, header(c.kind), {{"G1", "01", c.storedQty, 12, 0, 0, {}}});
        auto stored = openLines(c.kind, no);
        stored->edit();
        stored->fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("02"));
        stored->post();
        setQuantity(*stored, 1, c.movedQty);
        EXPECT_EQ(save(c.kind, header(c.kind), *stored, no).message, c.refusal)
            << names(c.kind).masterTable.toStdString();
    }
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->quantity, 5);
    EXPECT_DOUBLE_EQ(stockOf("G1", "02")->quantity, 5);
}

// The cost prompt of a goods without stock in the warehouse: cancelled ends
// the save silently; its price is used only inside the save, so a refused or
// failed save leaves no stock row behind.
TEST_P(TradePostingTest, CostPromptPriceIsWrittenByTheSaveOnly) {
    int prompts = 0;
    TradeAsk ask;
    std::optional<double> answer;
    QStringList shown;
    ask.costPrice = [&](const QString& goods, const QString& storage) {
        ++prompts;
        shown << goods + QLatin1Char(' ') + storage;
        return answer;
    };
    auto lines = openLines(kOut);
    addLine(*lines, {"G2", "02", 3, 20, 0, 0, {}});
    TradeRefusal r = save(kOut, header(kOut), *lines, {}, nullptr, ask);
    EXPECT_EQ(r.kind, RefusalKind::Silent);
    EXPECT_EQ(shown, QStringList{QStringLiteral("G2/水泵 02/原料仓")});
    EXPECT_FALSE(stockOf("G2", "02"));

    // Confirmed at 12.5: checked as a row of quantity 0 at that price, so
    // that without IfExcess the quantity is short; the refusal writes no row.
    answer = 12.5;
    r = save(kOut, header(kOut), *lines, {}, nullptr, ask);
    EXPECT_EQ(r.message, QStringLiteral("G2 库存数量不足!\n库存为:0,少了3"));
    EXPECT_FALSE(stockOf("G2", "02"));

    // With IfExcess, a save that fails later (an account that does not
    // exist) leaves nothing, the row of the price neither; the price kept
    // for the next save is not asked again.
    settings_.IfExcess = true;
    TradeHeader bad = header(kOut);
    bad.Pay = 10;
    bad.AccountNo = QStringLiteral("NO-SUCH");
    EXPECT_THROW(save(kOut, bad, *lines, {}, nullptr, ask), PostingError);
    EXPECT_EQ(prompts, 2);
    EXPECT_FALSE(stockOf("G2", "02"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsOut")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsGet")), 0);

    // The save that succeeds creates the row at the entered price and issues from it.
    const QString no = saveOk(kOut, header(kOut), *lines);
    EXPECT_EQ(prompts, 2);
    const TcStock s = *stockOf("G2", "02");
    EXPECT_DOUBLE_EQ(s.quantity, -3);
    EXPECT_DOUBLE_EQ(s.costPrice, 12.5);
    EXPECT_DOUBLE_EQ(s.costSum, -37.5);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT CostSum FROM DetailGsO WHERE BillNo = ?"), {no}),
                     37.5);
}

// A failure on the way through the lines (here the cost prompt's) leaves the
// lines showing in their grid again.
TEST_P(TradePostingTest, FailedValidationLeavesTheLinesShown) {
    auto lines = openLines(kOut);
    addLine(*lines, {"G2", "02", 3, 20, 0, 0, {}});
    TradeAsk ask;
    ask.costPrice = [](const QString&, const QString&) -> std::optional<double> {
        throw db::DbError(db::DbError::Kind::Connection, QStringLiteral("lost"));
    };
    EXPECT_THROW(save(kOut, header(kOut), *lines, {}, nullptr, ask), db::DbError);
    EXPECT_FALSE(lines->controlsDisabled());
}

// Stock cost price 0: refused unless IsNoHint; then the issue posts at 0.
TEST_P(TradePostingTest, ZeroStockCostPriceNeedsIsNoHint) {
    openingStock("G1", "01", 5, 0, 0);
    auto lines = openLines(kOut);
    addLine(*lines, {"G1", "01", 2, 20, 0, 0, {}});
    const TradeRefusal r = save(kOut, header(kOut), *lines);
    EXPECT_EQ(r.kind, RefusalKind::Info);
    EXPECT_EQ(
        r.message,
        QStringLiteral("G1库存成本价(0)小于等于0不能保存,请先到\"库存调价(成本)\"调整成本价?"));
    settings_.IsNoHint = true;
    const QString no = saveOk(kOut, header(kOut), *lines);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT CostSum FROM DetailGsO WHERE BillNo = ?"), {no}),
                     0);
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->quantity, 3);
}

// The price answered for a goods without stock in a warehouse makes the row
// its later lines in that warehouse stand on: they are not asked again, and
// a price of 0 refuses them as a stored cost price of 0 would (the line that
// asked passes) unless IsNoHint.
TEST_P(TradePostingTest, LaterLinesOfAPromptedGoodsStandOnTheAnsweredPrice) {
    const QString zero =
        QStringLiteral("G2库存成本价(0)小于等于0不能保存,请先到\"库存调价(成本)\"调整成本价?");
    const struct {
        int lines;
        double answer;
        bool isNoHint;
        QString refusal;
    } cases[] = {
        {1, 0, false, {}},    // the asking line alone
        {2, 0, false, zero},  // the second line finds the row at 0
        {2, 0, true, {}},
        {2, 8, false, {}},
    };
    settings_.IfExcess = true;
    int warehouse = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines at " << c.answer);
        // A warehouse of its own, where G2 has no stock row.
        const QString st = QStringLiteral("P%1").arg(++warehouse);
        exec("INSERT INTO Storage (Id, Name) VALUES (?, ?)", {st, st});
        settings_.IsNoHint = c.isNoHint;
        int prompts = 0;
        TradeAsk ask;
        ask.costPrice = [&](const QString&, const QString&) {
            ++prompts;
            return std::optional<double>(c.answer);
        };
        auto lines = openLines(kOut);
        for (int i = 0; i < c.lines; ++i)
            addLine(*lines, {QStringLiteral("G2"), st, 1, 20, 0, 0, {}});
        const TradeRefusal r = save(kOut, header(kOut), *lines, {}, nullptr, ask);
        EXPECT_EQ(r.message, c.refusal);
        EXPECT_EQ(prompts, 1);
        if (c.refusal.isEmpty())
            EXPECT_DOUBLE_EQ(stockOf("G2", st)->quantity, -c.lines);
        else
            EXPECT_FALSE(stockOf("G2", st)) << "a refused save leaves no row";
    }
}

// Payment vouchers share one locked daily sequence per table with every other
// writer of "FK" / "SK" numbers.
TEST_P(TradePostingTest, VoucherNumbersShareTheDailySequence) {
    exec(
        "INSERT INTO GoodsPay (FundBillNo, Supplier, PayType, PaySum) VALUES ('FK261214005', "
        "'S01', '预付款', 50)");
    TradeHeader h = header(kIn);
    h.Pay = 10;
    h.AccountNo = QStringLiteral("A1");
    saveNew(kIn, h, {{"G1", "01", 1, 10, 0, 0, {}}});
    EXPECT_EQ(lastPaymentNo_, QStringLiteral("FK261214006"));
    saveNew(kIn, h, {{"G1", "01", 1, 10, 0, 0, {}}});
    EXPECT_EQ(lastPaymentNo_, QStringLiteral("FK261214007"));
    TradeHeader o = header(kOut);
    o.Pay = 10;
    o.AccountNo = QStringLiteral("A1");
    saveNew(kOut, o, {{"G1", "01", 1, 10, 0, 0, {}}});
    EXPECT_EQ(lastPaymentNo_, QStringLiteral("SK261214001"));
    // A receipt without payment writes no voucher and no journal row, even
    // with an account named.
    TradeHeader unpaid = header(kIn);
    unpaid.AccountNo = QStringLiteral("A2");
    saveNew(kIn, unpaid, {{"G1", "01", 1, 10, 0, 0, {}}});
    EXPECT_EQ(lastPaymentNo_, QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt WHERE AccountNo = 'A2'")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsPay")), 3);
}

ERP_ON_BOTH_ENGINES(TradePostingTest);

}  // namespace
}  // namespace erp::trade_core_test
