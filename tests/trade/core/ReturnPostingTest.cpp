// Purchase and sales returns posted without a window: the refund and set-off
// vouchers with their account, money journal and limits; the stock leaving
// at the return's own amount (purchase) or coming back at the current cost
// (sales); the returned follow-up on the source line adding up over several
// returns and taken back by each change or delete; the refusals.
#include <gtest/gtest.h>

#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <thread>

#include "platform/Refusal.h"
#include "tests/support/HostileFigures.h"
#include "tests/trade/core/ReturnInvoiceFixture.h"

namespace erp::trade_core_test {
namespace {

const TradeKind rpReceipt = TradeKind::Receipt;
const TradeKind rpIssue = TradeKind::Issue;
const ReturnKind kBuyBack = ReturnKind::Purchase;
const ReturnKind kSaleBack = ReturnKind::Sales;

class ReturnPostingTest : public ReturnInvoiceFixture {
  protected:
    // The worked receipt: 10 of G1 at 10 into 01, 100 paid at once from A1.
    QString workedReceipt(double pay = 100, double qty = 10) {
        TradeHeader h = header(rpReceipt);
        h.Pay = pay;
        h.AccountNo = QStringLiteral("A1");
        return saveNew(rpReceipt, h, {{"G1", "01", qty, 10, 0, 0, {}}});
    }
    // An issue of 10 of G1 from 01 (20 in stock at 8) at `price`, `pay` received into A1.
    QString paidIssue(double price, double pay) {
        openingStock("G1", "01", 20, 160, 8);
        TradeHeader h = header(rpIssue);
        h.Pay = pay;
        h.AccountNo = QStringLiteral("A1");
        return saveNew(rpIssue, h, {{"G1", "01", 10, price, 0, 0, {}}});
    }
};

TEST_P(ReturnPostingTest, RefundsAgainstThePaidReceiptAddUpAndEachDeleteTakesBackItsOwn) {
    const QString jh = workedReceipt();
    ASSERT_EQ(jh, QStringLiteral("JH261214001"));
    EXPECT_DOUBLE_EQ(owed(rpReceipt), 0);

    const QString first = newReturn(kBuyBack, returnHeader(kBuyBack, jh.toLower(), true, "A2"),
                                    {{"G1", "01", 4, 10, 0}});
    EXPECT_EQ(first, QStringLiteral("JT261214001"));
    EXPECT_EQ(lastPaymentNo_, QStringLiteral("FK261214002"));
    QSqlQuery m =
        conn().select(QStringLiteral("SELECT Supplier, BillInno, RefundType, AccountNo, "
                                     "FundBillNo, TotalSum, Operator FROM GoodsInT"));
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(1).toString(), jh);  // trimmed, upper case
    EXPECT_EQ(m.value(2).toInt(), 0);
    EXPECT_EQ(m.value(3).toString(), QStringLiteral("A2"));
    EXPECT_EQ(m.value(4).toString(), QStringLiteral("FK261214002"));
    EXPECT_DOUBLE_EQ(m.value(5).toDouble(), 40);
    EXPECT_EQ(m.value(6).toString(), QStringLiteral("张三"));
    m.finish();
    QSqlQuery v = conn().select(QStringLiteral(
        "SELECT v.PayType, v.PaySum, v.AccountNo, d.BillNo, d.ThisPay, d.Settle FROM GoodsPay v "
        "JOIN DetailPay d ON d.FundBillNo = v.FundBillNo WHERE v.FundBillNo = 'FK261214002'"));
    ASSERT_TRUE(v.next());
    EXPECT_EQ(v.value(0).toString(), QStringLiteral("退货"));
    EXPECT_DOUBLE_EQ(v.value(1).toDouble(), -40);
    EXPECT_EQ(v.value(2).toString(), QStringLiteral("A2"));
    EXPECT_EQ(v.value(3).toString(), first);
    EXPECT_DOUBLE_EQ(v.value(4).toDouble(), -40);
    EXPECT_EQ(v.value(5).toInt(), 1);
    v.finish();
    EXPECT_DOUBLE_EQ(balance("A2"), 2040);
    EXPECT_EQ(
        value(QStringLiteral("SELECT Brief FROM FundGetPayDlt WHERE FundBillNo = 'FK261214002'"))
            .toString(),
        QStringLiteral("【A2】进货退货从【北方钢材厂】收款 :李四"));
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT OutQty FROM GsInOutDlt WHERE BillNo = ?"), {first}), 4);
    auto s = stockOf("G1", "01");
    EXPECT_DOUBLE_EQ(s->quantity, 6);
    EXPECT_DOUBLE_EQ(s->costSum, 60);
    Follow f = followOf("DetailGsIn", jh, "G1");
    EXPECT_DOUBLE_EQ(f.backQty, 4);
    EXPECT_DOUBLE_EQ(f.backSum, 40);
    EXPECT_DOUBLE_EQ(f.bCostSum, 40);
    // Goods back and money back: the supplier is owed nothing more or less.
    EXPECT_DOUBLE_EQ(owed(rpReceipt), 0);

    // A second refund; the follow-up adds up.
    const QString second =
        newReturn(kBuyBack, returnHeader(kBuyBack, jh, true, "A2"), {{"G1", "01", 6, 10, 0}});
    f = followOf("DetailGsIn", jh, "G1");
    EXPECT_DOUBLE_EQ(f.backQty, 10);
    EXPECT_DOUBLE_EQ(f.backSum, 100);
    // The refunds do not lower what was paid: a third refund passes that
    // check, and only the stock stops it.
    auto lines = returnLines(kBuyBack);
    addRiLine(*lines, {"G1", "01", 1, 10, 0});
    DocRefusal r = saveReturn(kBuyBack, returnHeader(kBuyBack, jh, true, "A2"), *lines);
    EXPECT_EQ(r.message, QStringLiteral("G1 库存数量不足!\n库存为:0,少了1"));

    // Each delete takes back its own return only.
    removeReturn(kBuyBack, first);
    f = followOf("DetailGsIn", jh, "G1");
    EXPECT_DOUBLE_EQ(f.backQty, 6);
    EXPECT_DOUBLE_EQ(f.backSum, 60);
    EXPECT_DOUBLE_EQ(balance("A2"), 2060);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM GoodsPay WHERE FundBillNo = 'FK261214002'")), 0);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM FundGetPayDlt WHERE FundBillNo = 'FK261214002'")),
              0);
    removeReturn(kBuyBack, second);
    f = followOf("DetailGsIn", jh, "G1");
    EXPECT_DOUBLE_EQ(f.backQty, 0);
    EXPECT_DOUBLE_EQ(f.bCostSum, 0);
    s = stockOf("G1", "01");
    EXPECT_DOUBLE_EQ(s->quantity, 10);
    EXPECT_DOUBLE_EQ(s->costSum, 100);
    EXPECT_DOUBLE_EQ(balance("A2"), 2000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt WHERE OpType = '进货退货'")),
              0);
}

TEST_P(ReturnPostingTest, RefundAndSetOffLimits) {
    // A receipt of 130 on which 50 was paid.
    TradeHeader h = header(rpReceipt);
    h.Pay = 50;
    h.AccountNo = QStringLiteral("A1");
    const QString jh = saveNew(rpReceipt, h, {{"G1", "01", 13, 10, 0, 0, {}}});
    const auto tryReturn = [&](bool refund, double qty, const QString& billNo = {}) {
        auto lines = billNo.isEmpty() ? returnLines(kBuyBack) : returnLines(kBuyBack, billNo);
        if (billNo.isEmpty())
            addRiLine(*lines, {"G1", "01", qty, 10, 0});
        else
            setQuantity(*lines, 1, qty);
        QString no;
        const DocRefusal r =
            saveReturn(kBuyBack, returnHeader(kBuyBack, jh, refund, "A2"), *lines, billNo, &no);
        return std::pair{r.message, no};
    };
    EXPECT_EQ(tryReturn(true, 8).first,
              jh + QStringLiteral("已付款50元,不能退款80元,请选择\"退款冲减应付款\"!"));
    const auto [none, setOff] = tryReturn(false, 8);
    EXPECT_EQ(none, QString());
    QSqlQuery v = conn().select(
        QStringLiteral(
            "SELECT v.PayType, v.PaySum, v.AccountNo, d.BillNo, d.ThisPay FROM GoodsPay v JOIN "
            "DetailPay d ON d.FundBillNo = v.FundBillNo WHERE v.FundBillNo = ?"),
        {lastPaymentNo_});
    ASSERT_TRUE(v.next());
    EXPECT_EQ(v.value(0).toString(), QStringLiteral("退货冲应付"));
    EXPECT_DOUBLE_EQ(v.value(1).toDouble(), 80);
    EXPECT_EQ(v.value(2).toString(), QString());
    EXPECT_EQ(v.value(3).toString(), jh);
    EXPECT_DOUBLE_EQ(v.value(4).toDouble(), 80);
    v.finish();
    EXPECT_DOUBLE_EQ(balance("A2"), 2000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt WHERE FundBillNo = ?"),
                    {lastPaymentNo_}),
              0);
    // 130 received - 50 paid - 80 returned and set off.
    EXPECT_DOUBLE_EQ(owed(rpReceipt), 0);
    // Nothing open is left; on a change the set-off's own earlier voucher
    // counts as paid too, so even a lower amount is refused.
    EXPECT_EQ(tryReturn(false, 1).first, jh + QStringLiteral("未付款仅0元,不能冲减10元!"));
    EXPECT_EQ(tryReturn(false, 7, setOff).first, jh + QStringLiteral("未付款仅0元,不能冲减70元!"));
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT PaySum FROM GoodsPay WHERE PayType = '退货冲应付'")), 80);
    // The opening payable: no limit, no follow-up; the word names the set-off.
    auto lines = returnLines(kBuyBack);
    addRiLine(*lines, {"G1", "01", 1, 10, 0});
    QString no;
    EXPECT_FALSE(saveReturn(kBuyBack, returnHeader(kBuyBack, QStringLiteral("期初欠付"), false),
                            *lines, {}, &no));
    EXPECT_EQ(value(QStringLiteral("SELECT d.BillNo FROM DetailPay d JOIN GoodsInT m ON "
                                   "m.FundBillNo = d.FundBillNo WHERE m.BillNo = ?"),
                    {no})
                  .toString(),
              QStringLiteral("期初欠付"));
    EXPECT_DOUBLE_EQ(followOf("DetailGsIn", jh, "G1").backQty, 8);
}

// A quantity no column holds is refused naming "数量", before any limit of
// the source's money or of the stock, for a refund and a set-off of either
// kind; nothing is written.
TEST_P(ReturnPostingTest, AnImpossibleQuantityIsRefusedNamingItsField) {
    const QString receipt = workedReceipt(50);
    TradeHeader h = header(rpIssue);
    h.Pay = 50;
    h.AccountNo = QStringLiteral("A1");
    const QString issue = saveNew(rpIssue, h, {{"G1", "01", 5, 20, 0, 0, {}}});
    const QStringList tables = {QStringLiteral("GoodsInT"),      QStringLiteral("DetailGsInT"),
                                QStringLiteral("GoodsOutT"),     QStringLiteral("DetailGsOutT"),
                                QStringLiteral("GoodsPay"),      QStringLiteral("GoodsGet"),
                                QStringLiteral("DetailPay"),     QStringLiteral("DetailGet"),
                                QStringLiteral("GsInOutDlt"),    QStringLiteral("GoodsStock"),
                                QStringLiteral("FundGetPayDlt"), QStringLiteral("AccountSet")};
    for (const auto& [kind, source] : {std::pair{kBuyBack, receipt}, std::pair{kSaleBack, issue}})
        for (const bool refund : {true, false})
            for (const test::HostileFigure& f : test::HostileFigures()) {
                if (f.fits) continue;
                SCOPED_TRACE(std::string(kind == kBuyBack ? "purchase " : "sales ") +
                             (refund ? "refund " : "set-off ") + f.label);
                const QString before = test::TablesFingerprint(conn(), tables);
                auto lines = returnLines(kind);
                lines->append();
                lines->fieldByName(QStringLiteral("ItemIndex")).setValue(1);
                lines->fieldByName(QStringLiteral("GoodsId")).setValue(QStringLiteral("G1"));
                lines->fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
                lines->fieldByName(QStringLiteral("CostPrice")).setValue(0);
                const LineAmountSettings s = LineAmountSettings::Of(settings_);
                ApplyLineText(*lines, LineField::Price, QStringLiteral("10"), s);
                ApplyLineText(*lines, LineField::Quantity, f.text, s);
                lines->post();
                QString refusal;
                try {
                    refusal =
                        saveReturn(kind, returnHeader(kind, source, refund, "A2"), *lines).message;
                } catch (const Refusal& e) {
                    refusal = e.message();
                }
                EXPECT_EQ(refusal, test::HostileRefusal(QStringLiteral("数量"), f))
                    << refusal.toStdString();
                EXPECT_EQ(test::TablesFingerprint(conn(), tables), before);
            }
}

// The cost a purchase-return line takes out of the stock.
TEST_P(ReturnPostingTest, PurchaseReturnCostAndStockRowRules) {
    struct Case {
        const char* name;
        const char* formType;  // the source receipt's (it does not count); nullptr: none
        double taxRate;
        double qty;
        double price;
        double costSum;
        double costPrice;
        double stockQty, stockSum, stockPrice;  // after, from 10 at 95
    };
    const Case cases[] = {
        {"rate 17 % without a source: net of tax", nullptr, 0.17, 10, 10, 100, 10, 0, -5, 10},
        {"rate 16 % without a source: the whole amount", nullptr, 0.16, 10, 10, 116, 11.6, 0, -21,
         11.6},
        {"rate 16 % against a VAT-invoice receipt: the whole amount", "增值税发票", 0.16, 4, 10,
         46.4, 11.6, 6, 48.6, 8.1},
        {"rate 17 % against a plain-invoice receipt: net of tax", "发票", 0.17, 4, 10, 40, 10, 6,
         55, 9.17},
        {"rate 13 %: net of tax", nullptr, 0.13, 10, 10, 100, 10, 0, -5, 10},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString storage = QStringLiteral("W%1").arg(++n);
        exec("INSERT INTO Storage (Id, Name) VALUES (?, ?)", {storage, storage});
        openingStock("G1", storage, 10, 95, 9.5);
        QString source;
        if (c.formType) {
            source = QStringLiteral("JH2612%1").arg(n, 5, 10, QLatin1Char('0'));
            exec(
                "INSERT INTO GoodsIn (BillNo, Dates, Supplier, FormType, TotalSum) "
                "VALUES (?, '2026-12-01', 'S01', ?, 1000)",
                {source, QString::fromUtf8(c.formType)});
        }
        // Set off against the source (or refunded without one).
        const QString no = newReturn(kBuyBack, returnHeader(kBuyBack, source, source.isEmpty()),
                                     {{"G1", storage, c.qty, c.price, c.taxRate}});
        QSqlQuery l = conn().select(
            QStringLiteral("SELECT CostSum, CostPrice FROM DetailGsInT WHERE BillNo = ?"), {no});
        ASSERT_TRUE(l.next());
        EXPECT_NEAR(l.value(0).toDouble(), c.costSum, 1e-9);
        EXPECT_NEAR(l.value(1).toDouble(), c.costPrice, 1e-9);
        const auto s = stockOf("G1", storage);
        EXPECT_NEAR(s->quantity, c.stockQty, 1e-9);
        EXPECT_NEAR(s->costSum, c.stockSum, 1e-9);
        EXPECT_NEAR(s->costPrice, c.stockPrice, 1e-9);
    }
}

// Taking back a purchase return whose undo brings the stock to 0 keeps the
// stock's cost price.
TEST_P(ReturnPostingTest, PurchaseReturnTakenBackToZeroKeepsTheCostPrice) {
    openingStock("G1", "01", 2, 20, 10);
    const QString no =
        newReturn(kBuyBack, returnHeader(kBuyBack, {}, true), {{"G1", "01", 2, 15, 0}});
    saveNew(rpReceipt, header(rpReceipt), {{"G1", "01", 1, 40, 0, 0, {}}});
    settings_.IfExcess = true;
    saveNew(rpIssue, header(rpIssue), {{"G1", "01", 3, 50, 0, 0, {}}});
    auto s = stockOf("G1", "01");
    EXPECT_DOUBLE_EQ(s->quantity, -2);
    EXPECT_DOUBLE_EQ(s->costPrice, 30);
    removeReturn(kBuyBack, no);
    s = stockOf("G1", "01");
    EXPECT_DOUBLE_EQ(s->quantity, 0);
    EXPECT_DOUBLE_EQ(s->costPrice, 30);
    EXPECT_DOUBLE_EQ(s->costSum, -30);
}

TEST_P(ReturnPostingTest, SalesReturnAtCurrentCostChangedAtItsStoredCost) {
    const QString xs = paidIssue(12, 120);
    EXPECT_DOUBLE_EQ(balance("A1"), 1120);
    // Returning 5 at the sales price 16: back at the stock's cost 8.
    auto lines = returnLines(kSaleBack);
    addRiLine(*lines, {"G1", "01", 5, 16, 0});
    QString xt;
    ASSERT_FALSE(saveReturn(kSaleBack, returnHeader(kSaleBack, xs, true, "A1"), *lines, {}, &xt));
    EXPECT_EQ(xt, QStringLiteral("XT261214001"));
    EXPECT_EQ(lastPaymentNo_, QStringLiteral("SK261214002"));
    QSqlQuery l =
        conn().select(QStringLiteral("SELECT CostSum, CostPrice, Sums FROM DetailGsOutT"));
    ASSERT_TRUE(l.next());
    EXPECT_DOUBLE_EQ(l.value(0).toDouble(), 40);
    EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 8);
    EXPECT_DOUBLE_EQ(l.value(2).toDouble(), 80);
    l.finish();
    QSqlQuery j = conn().select(
        QStringLiteral("SELECT InQty, InCostSum, InSum FROM GsInOutDlt WHERE BillNo = ?"), {xt});
    ASSERT_TRUE(j.next());
    EXPECT_DOUBLE_EQ(j.value(0).toDouble(), 5);
    EXPECT_DOUBLE_EQ(j.value(1).toDouble(), 40);
    EXPECT_DOUBLE_EQ(j.value(2).toDouble(), 80);
    j.finish();
    EXPECT_DOUBLE_EQ(balance("A1"), 1040);  // the refund of 80 paid out
    EXPECT_EQ(
        value(QStringLiteral("SELECT Brief FROM FundGetPayDlt WHERE FundBillNo = 'SK261214002'"))
            .toString(),
        QStringLiteral("【A1】销售退货付款给【华东电器商行】:李四"));
    EXPECT_DOUBLE_EQ(followOf("DetailGsO", xs, "G1").bCostSum, 40);
    EXPECT_DOUBLE_EQ(owed(rpIssue), 0);

    // The stock's cost moves; the changed return keeps the line's cost of 8.
    exec(
        "UPDATE GoodsStock SET CostSum = 300, CostPrice = 20, FirstSum = FirstSum + 180 "
        "WHERE GoodsId = 'G1'");
    auto stored = returnLines(kSaleBack, xt);
    setQuantity(*stored, 1, 3);
    ASSERT_FALSE(saveReturn(kSaleBack, returnHeader(kSaleBack, xs, true, "A1"), *stored, xt));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT CostSum FROM DetailGsOutT")), 24);
    auto s = stockOf("G1", "01");
    EXPECT_DOUBLE_EQ(s->quantity, 13);
    EXPECT_DOUBLE_EQ(s->costSum, 300 - 40 + 24);
    EXPECT_DOUBLE_EQ(balance("A1"), 1072);
    const Follow f = followOf("DetailGsO", xs, "G1");
    EXPECT_DOUBLE_EQ(f.backQty, 3);
    EXPECT_DOUBLE_EQ(f.backSum, 48);
    EXPECT_DOUBLE_EQ(f.bCostSum, 24);
    removeReturn(kSaleBack, xt);
    EXPECT_DOUBLE_EQ(balance("A1"), 1120);
    EXPECT_DOUBLE_EQ(followOf("DetailGsO", xs, "G1").backQty, 0);
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->quantity, 10);
}

// A sales return refunded from no account: refused while the set-up asks for
// an account on every money movement; without that, recorded whole as a
// refund voucher without an account, which moves no balance and writes no
// cash or bank journal row, the customer's balance as before the issue.
TEST_P(ReturnPostingTest, ARefundFromNoAccountIsRefusedOrRecordedWhole) {
    const QString xs = paidIssue(13, 130);
    const double a1 = balance("A1"), a2 = balance("A2");
    const int journal = count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt"));
    for (const bool selAcct : {true, false}) {
        SCOPED_TRACE(selAcct ? "accounts asked for" : "accounts not asked for");
        settings_.IsSelAcct = selAcct;
        auto lines = returnLines(kSaleBack);
        addRiLine(*lines, {"G1", "01", 10, 13, 0});
        QString xt;
        const DocRefusal r =
            saveReturn(kSaleBack, returnHeader(kSaleBack, xs, true), *lines, {}, &xt);
        EXPECT_EQ(r.message,
                  selAcct ? QStringLiteral("请先选择退款帐号,否则不能保存!") : QString());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsOutT")), selAcct ? 0 : 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt")), journal);
        EXPECT_DOUBLE_EQ(balance("A1"), a1);
        EXPECT_DOUBLE_EQ(balance("A2"), a2);
    }
    QSqlQuery g = conn().select(
        QStringLiteral(
            "SELECT PaySum, COALESCE(AccountNo, ''), PayType FROM GoodsGet WHERE FundBillNo = ?"),
        {lastPaymentNo_});
    ASSERT_TRUE(g.next());
    EXPECT_DOUBLE_EQ(g.value(0).toDouble(), -130);
    EXPECT_EQ(g.value(1).toString(), QString());
    EXPECT_EQ(g.value(2).toString(), QStringLiteral("退货"));
    g.finish();
    EXPECT_DOUBLE_EQ(owed(rpIssue), 0);
    settings_.IsSelAcct = false;
}

TEST_P(ReturnPostingTest, SalesReturnStockChecks) {
    openingStock("G1", "01", 2, 16, 8);
    const QString xs = saveNew(rpIssue, header(rpIssue), {{"G1", "01", 1, 12, 0, 0, {}}});
    // A negative quantity takes goods out: not below 0.
    auto lines = returnLines(kSaleBack);
    addRiLine(*lines, {"G1", "01", -3, 12, 0});
    DocRefusal r = saveReturn(kSaleBack, returnHeader(kSaleBack, xs, true), *lines);
    EXPECT_EQ(r.kind, RefusalKind::ErrorBox);
    EXPECT_EQ(r.message, QStringLiteral("G1 库存数量不足!\n库存为:1,少了2"));
    // A goods without a stock row: the cost prompt's price, the row made in the save.
    auto g2 = returnLines(kSaleBack);
    addRiLine(*g2, {"G2", "01", 2, 70, 0});
    DocAsk ask;
    ask.costPrice = [](const QString& goods, const QString& storage) {
        EXPECT_EQ(goods, QStringLiteral("G2/水泵"));
        EXPECT_EQ(storage, QStringLiteral("01/成品仓"));
        return std::optional<double>(45);
    };
    QString xt;
    ASSERT_FALSE(saveReturn(kSaleBack, returnHeader(kSaleBack, {}, true), *g2, {}, &xt, ask));
    EXPECT_DOUBLE_EQ(stockOf("G2", "01")->costSum, 90);
    // Deleting it after the goods went out again would take the stock below 0.
    TradeHeader out = header(rpIssue);
    saveNew(rpIssue, out, {{"G2", "01", 2, 70, 0, 0, {}}});
    try {
        removeReturn(kSaleBack, xt);
        ADD_FAILURE() << "the delete took the stock below 0";
    } catch (const BillRefused& e) {
        EXPECT_EQ(e.message(), QStringLiteral("G2 库存数量不足,不能删除!\n库存为:0,少了2"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsOutT")), 1);
}

TEST_P(ReturnPostingTest, RefusalsInOrderWriteNothing) {
    const QString jh = workedReceipt(0);
    settings_.IsSelAcct = true;
    struct Case {
        const char* name;
        std::function<void(ReturnHeader&)> change;
        QList<RiLine> lines;
        const char* message;
    };
    const QList<Case> cases = {
        {"before the start",
         [](ReturnHeader& h) { h.Dates = QDate(2025, 12, 31); },
         {{"G1", "01", 1, 10, 0}},
         "录单日期小于建帐日期,请重新输入!"},
        {"no supplier",
         [](ReturnHeader& h) { h.PartnerName.clear(); },
         {{"G1", "01", 1, 10, 0}},
         "请输入供应商,否则不能保存!"},
        {"no lines", [](ReturnHeader&) {}, {}, "请输入业务明细数据,否则不能保存!"},
        {"set-off without a source",
         [](ReturnHeader& h) {
             h.Refund = false;
             h.SourceNo.clear();
         },
         {{"G1", "01", 1, 10, 0}},
         "请输入要冲减的进货单号,否则不能保存!"},
        {"refund of an unpaid receipt",
         [](ReturnHeader&) {},
         {{"G1", "01", 1, 10, 0}},
         "JH261214001已付款0元,不能退款10元,请选择\"退款冲减应付款\"!"},
        {"refund without an account",
         [](ReturnHeader& h) {
             h.SourceNo.clear();
             h.AccountNo.clear();
         },
         {{"G1", "01", 1, 10, 0}},
         "请先选择收款帐号,否则不能保存!"},
        {"zero quantity",
         [](ReturnHeader& h) { h.SourceNo.clear(); },
         {{"G1", "01", 0, 10, 0}},
         "G1数量为零,不能存盘!"},
        {"no warehouse",
         [](ReturnHeader& h) { h.SourceNo.clear(); },
         {{"G1", "", 1, 10, 0}},
         "G1仓库编码为空,不能存盘!"},
        {"more than the stock",
         [](ReturnHeader& h) { h.SourceNo.clear(); },
         {{"G1", "01", 6, 10, 0}, {"G1", "01", 5, 10, 0}},
         "G1 库存数量不足!\n库存为:4,少了1"},
    };
    // Each case changes a refund from account A2 against `source`.
    const auto expectRefusals = [&](ReturnKind kind, const QString& source,
                                    const QList<Case>& table) {
        for (const Case& c : table) {
            SCOPED_TRACE(c.name);
            ReturnHeader h = returnHeader(kind, source, true, "A2");
            c.change(h);
            auto lines = returnLines(kind);
            for (const RiLine& l : c.lines) addRiLine(*lines, l);
            EXPECT_EQ(saveReturn(kind, h, *lines).message, QString::fromUtf8(c.message));
        }
    };
    expectRefusals(kBuyBack, jh, cases);
    // Goods without a stock row: checked as a row of 0 at the price the cost
    // prompt was answered with; the refused save writes no row.
    {
        DocAsk ask;
        ask.costPrice = [](const QString&, const QString&) { return std::optional<double>(5); };
        auto lines = returnLines(kBuyBack);
        addRiLine(*lines, {"G2", "01", 2, 10, 0});
        const DocRefusal r =
            saveReturn(kBuyBack, returnHeader(kBuyBack, {}, true, "A2"), *lines, {}, nullptr, ask);
        EXPECT_EQ(r.kind, RefusalKind::ErrorBox);
        EXPECT_EQ(r.message, QStringLiteral("G2 库存数量不足!\n库存为:0,少了2"));
        EXPECT_FALSE(stockOf("G2", "01"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsInT")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsPay")), 0);

    // The sales return's own texts, against an issue of 24 of which nothing was received.
    const QString xs = saveNew(rpIssue, header(rpIssue), {{"G1", "01", 2, 12, 0, 0, {}}});
    const QList<Case> sales = {
        {"no customer",
         [](ReturnHeader& h) { h.PartnerName.clear(); },
         {{"G1", "01", 1, 12, 0}},
         "请输入客户编码,否则不能保存!"},
        {"set-off without a source",
         [](ReturnHeader& h) {
             h.Refund = false;
             h.SourceNo.clear();
         },
         {{"G1", "01", 1, 12, 0}},
         "请输入要冲减的销售单号,否则不能保存!"},
        {"refund of an issue nothing was received on",
         [](ReturnHeader&) {},
         {{"G1", "01", 1, 12, 0}},
         "XS261214001已收款0元,不能退款12元,请选择\"退款冲减应收款\"!"},
        {"set-off above what is open",
         [](ReturnHeader& h) { h.Refund = false; },
         {{"G1", "01", 3, 12, 0}},
         "XS261214001未收款仅24元,不能冲减36元!"},
        {"refund without an account",
         [](ReturnHeader& h) {
             h.SourceNo.clear();
             h.AccountNo.clear();
         },
         {{"G1", "01", 1, 12, 0}},
         "请先选择退款帐号,否则不能保存!"},
    };
    expectRefusals(kSaleBack, xs, sales);
    EXPECT_EQ(xs, QStringLiteral("XS261214001"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsOutT")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsGet")), 0);
}

TEST_P(ReturnPostingTest, RedReturnsAreNeitherChangedCopiedNorDeleted) {
    openingStock("G1", "01", 10, 100, 10);
    const QString no =
        newReturn(kBuyBack, returnHeader(kBuyBack, {}, true), {{"G1", "01", 1, 10, 0}});
    EXPECT_FALSE(CanModifyReturn(conn(), kBuyBack, no));
    exec("UPDATE GoodsInT SET ChongNo = 'JT261214009'");
    EXPECT_EQ(CanModifyReturn(conn(), kBuyBack, no).message,
              QStringLiteral("此单是红冲单,不能修改!"));
    // A reversed return may be copied; a red one may not.
    EXPECT_FALSE(CanCopyReturn(conn(), kBuyBack, no));
    exec("UPDATE GoodsInT SET isRed = 1");
    EXPECT_EQ(CanCopyReturn(conn(), kBuyBack, no).message,
              QStringLiteral("此单是红冲单,无法复制!"));
    EXPECT_EQ(CanDeleteReturn(conn(), kBuyBack, no).message,
              QStringLiteral("此单是红冲单,不能删除!"));
    EXPECT_THROW(removeReturn(kBuyBack, no), BillRefused);
    auto lines = returnLines(kBuyBack, no);
    setQuantity(*lines, 1, 2);
    EXPECT_THROW(saveReturn(kBuyBack, returnHeader(kBuyBack, {}, true), *lines, no), BillRefused);
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->quantity, 9);
}

// The red reversal takes a stored return line back through ReverseLine.
TEST_P(ReturnPostingTest, LineTakeBackForTheRedReversal) {
    const QString jh = workedReceipt();
    const QString no =
        newReturn(kBuyBack, returnHeader(kBuyBack, jh, true), {{"G1", "01", 3, 10, 0}});
    conn().transact([&] {
        ReturnPosting posting(conn(), stock_, kBuyBack);
        BillStore store(conn(), ReadBillTables(conn(), posting.names().module), &stock_);
        store.ForEachStoredLine(no, [&](db::DataSet& l) { posting.ReverseLine(l); });
        // What a red document would post instead, so that the books agree.
        conn().execute(QStringLiteral("DELETE FROM DetailGsInT"));
    });
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->quantity, 10);
    EXPECT_DOUBLE_EQ(followOf("DetailGsIn", jh, "G1").backQty, 0);
}

// Workstations returning goods against one receipt at once, first as refunds,
// then as set-offs: each refund is checked against what was paid on the
// receipt (refunds do not lower it), so all are saved; the set-offs are
// checked again on the locked receipt, so they never exceed what is open.
// Every number is distinct, no follow-up is lost, the stock and money whole.
TEST_P(ReturnPostingTest, ConcurrentReturnsAgainstOneReceipt) {
    const QString jh = workedReceipt(50);  // 10 received, 50 of 100 paid
    constexpr int kWorkstations = 4;       // each returns 1
    struct Case {
        const char* name;
        bool refund;
        double price;
        int saved;
        const char* payType;
    };
    const Case cases[] = {
        {"refunds of 10 against 50 paid", true, 10, kWorkstations, "退货"},
        {"set-offs of 20 against 50 open", false, 20, 2, "退货冲应付"},
    };
    int returned = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMutex mutex;
        QStringList saved, refused;
        std::vector<std::thread> threads;
        for (int w = 0; w < kWorkstations; ++w)
            threads.emplace_back([&] {
                auto conn = openAnother();
                TVQExportStock stock(conn.get(), QStringLiteral("GoodsStock"));
                stock.setSettings(settings_);
                ReturnPosting posting(*conn, stock, kBuyBack);
                posting.Header = returnHeader(kBuyBack, jh, c.refund, "A2");
                db::SqlQuery lines(conn.get());
                lines.setSql(QStringLiteral("SELECT * FROM DetailGsInT WHERE BillNo = :BillNo"));
                lines.setParam(QStringLiteral("BillNo"), QString());
                lines.open();
                addRiLine(lines, {"G1", "01", 1, c.price, 0});
                try {
                    const DocRefusal r = posting.Validate(lines, true, {});
                    if (r) throw BillRefused(r.message);
                    BillStore store(*conn, ReadBillTables(*conn, posting.names().module), &stock);
                    db::SqlQuery master;
                    const QString no =
                        store.Save(true, {}, master, lines, posting.Steps(store, true));
                    QMutexLocker lock(&mutex);
                    saved << no + QLatin1Char('/') + posting.PaymentNo();
                } catch (const BillRefused& e) {
                    QMutexLocker lock(&mutex);
                    refused << e.message();
                }
            });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(saved.size(), c.saved) << refused.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QSet<QString>(saved.begin(), saved.end()).size(), saved.size());
        for (const QString& m : refused)
            EXPECT_EQ(m, jh + QStringLiteral("未付款仅10元,不能冲减20元!"));
        returned += saved.size();
        EXPECT_DOUBLE_EQ(followOf("DetailGsIn", jh, "G1").backQty, returned);
        EXPECT_DOUBLE_EQ(
            number(QStringLiteral("SELECT SUM(PaySum) FROM GoodsPay WHERE PayType = ?"),
                   {QString::fromUtf8(c.payType)}),
            (c.refund ? -1 : 1) * c.price * saved.size());
        EXPECT_DOUBLE_EQ(stockOf("G1", "01")->quantity, 10 - returned);
    }
}

ERP_ON_BOTH_ENGINES(ReturnPostingTest);

}  // namespace
}  // namespace erp::trade_core_test
