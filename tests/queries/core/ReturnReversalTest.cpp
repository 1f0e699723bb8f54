// The red reversal of purchase and sales returns with their money side: a
// reversed return leaves stock, cost, journal, follow-up, accounts, money
// journal and the partner's balance as they were before the return; the
// cancelling voucher of a refund or set-off in its figures; the refusals
// (nothing written), and the source becoming reversible again once its return
// is reversed.

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

#include "platform/Refusal.h"
#include "queries/core/BillKinds.h"
#include "queries/core/BillReversal.h"
#include "tests/trade/core/ReturnInvoiceFixture.h"

namespace erp::trade_core_test {
namespace {

using queries::BillKindAt;
using queries::ReverseBill;

// These numbers go to BillKindAt, whose result is dereferenced straight away, so each must name an
// existing document kind. kindOf picks between the two returns; the receipt kind is needed only by
// the refusal test.
constexpr int kSalesReturn = 4;
constexpr int kPurchaseReturn = 5;
constexpr int kReceiptKind = 3;

// Gives both tests of the money side one way to compare states: books() prints figures net, so a
// document and its reversal vanish from it together, while documentCounts() counts raw rows and so
// shows a pair of entries that cancel each other out.
class ReturnReversalTest : public ReturnInvoiceFixture {
  protected:
    void SetUp() override {
        ReturnInvoiceFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here before stock is written.
        if (IsSkipped()) return;
        // 20 G1 worth 160, at 8 each. The cost differs from the receipt price of 10, so a reversal
        // that put goods back at the wrong cost would show in the cost sum.
        openingStock(QStringLiteral("G1"), QStringLiteral("01"), 20, 160, 8);
    }

    static int kindOf(ReturnKind kind) {
        return kind == ReturnKind::Purchase ? kPurchaseReturn : kSalesReturn;
    }
    // Reverses for real: an empty result means the document is now reversed, not merely that it
    // could be. Only a Refusal is turned into text; any other exception escapes and fails the
    // test.
    QString refusalOf(int kind, const QString& billNo) {
        try {
            ReverseBill(conn(), stock_, *BillKindAt(kind), billNo);
        } catch (const Refusal& r) {
            return r.message();
        }
        return {};
    }
    // A receipt (issue) of 10 G1 at 10 (at 50) in warehouse 01, `pay` paid
    // (collected) at once from A1.
    QString source(ReturnKind kind, double pay) {
        const TradeKind t = kind == ReturnKind::Purchase ? TradeKind::Receipt : TradeKind::Issue;
        TradeHeader h = header(t);
        h.Pay = pay;
        // The account is named only when money moves. A1 pays or collects for the source while
        // refunds go through A2, so the two movements stay apart in the account figures.
        h.AccountNo = pay != 0 ? QStringLiteral("A1") : QString();
        return saveNew(t, h, {{"G1", "01", 10, t == TradeKind::Receipt ? 10.0 : 50.0, 0, 0, {}}});
    }

    // What the books say: stock and journal per goods and warehouse, the
    // sources' returned follow-up, the accounts and their money journal, the
    // settlement on each document and each partner's open amount.
    QStringList books() {
        // Every query is ordered, since the callers join the lines and compare them as one text,
        // where a change of row order alone would look like a difference.
        QStringList out;
        auto rows = [&](const char* label, const char* sql) {
            QSqlQuery q = conn().select(QString::fromUtf8(sql));
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i) {
                    bool isNumber = false;
                    // Whatever reads as a number is printed with two decimals, which evens out
                    // column types and floating-point noise. Codes made of digits go the same way:
                    // warehouse 01 appears as 1.00, which does no harm as both sides of a
                    // comparison are printed alike.
                    const double v = q.value(i).toDouble(&isNumber);
                    cells << (isNumber ? QString::number(v, 'f', 2)
                                       : q.value(i).toString().trimmed());
                }
                out << QString::fromLatin1(label) + QLatin1Char(' ') + cells.join(QLatin1Char(' '));
            }
        };
        rows("stock",
             "SELECT GoodsId, StorageNo, Quantity, CostSum FROM GoodsStock ORDER BY GoodsId, "
             "StorageNo");
        rows("journal",
             "SELECT GoodsId, StorageNo, SUM(COALESCE(InQty, 0) - COALESCE(OutQty, 0)), "
             "SUM(COALESCE(InCostSum, 0) - COALESCE(OutCostSum, 0)) FROM GsInOutDlt "
             "GROUP BY GoodsId, StorageNo ORDER BY GoodsId, StorageNo");
        rows("receipt lines",
             "SELECT BillNo, COALESCE(BackQty, 0), COALESCE(BackSum, 0), COALESCE(BCostSum, 0) "
             "FROM DetailGsIn ORDER BY BillNo, ItemIndex");
        rows("issue lines",
             "SELECT BillNo, COALESCE(BackQty, 0), COALESCE(BackSum, 0), COALESCE(BCostSum, 0) "
             "FROM DetailGsO ORDER BY BillNo, ItemIndex");
        rows("account", "SELECT Id, BalanceSum FROM AccountSet ORDER BY Id");
        // Accounts whose entries add up to nothing are left out. Without this a refund of 40 and
        // its cancellation would leave an A2 line of 0.00 that was not there before the return,
        // and the texts would differ. The two settlement queries below drop zero sums for the same
        // reason.
        rows("money journal",
             "SELECT AccountNo, SUM(COALESCE(GetSum, 0) - COALESCE(PaySum, 0)) FROM FundGetPayDlt "
             "GROUP BY AccountNo HAVING SUM(COALESCE(GetSum, 0) - COALESCE(PaySum, 0)) <> 0 "
             "ORDER BY AccountNo");
        rows("paid",
             "SELECT BillNo, SUM(ThisPay) FROM DetailPay GROUP BY BillNo HAVING SUM(ThisPay) <> 0 "
             "ORDER BY BillNo");
        rows("collected",
             "SELECT BillNo, SUM(ThisPay) FROM DetailGet GROUP BY BillNo HAVING SUM(ThisPay) <> 0 "
             "ORDER BY BillNo");
        out << QStringLiteral("owed to S01 %1").arg(owed(TradeKind::Receipt), 0, 'f', 2)
            << QStringLiteral("owed by C01 %1").arg(owed(TradeKind::Issue), 0, 'f', 2);
        return out;
    }
    // The documents and vouchers a refusal must not add to.
    QList<int> documentCounts() {
        QList<int> out;
        for (const char* t : {"GoodsInT", "GoodsOutT", "DetailGsInT", "DetailGsOutT", "GoodsPay",
                              "DetailPay", "GoodsGet", "DetailGet", "FundGetPayDlt", "GsInOutDlt"})
            out << count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)));
        return out;
    }
};

// Each case saves a fresh source, photographs the books, saves a return of 4 and reverses it. The
// cases share one database, so G1 runs 20, 30, 40, 30, 20, 10 over the five sources; the returns
// add nothing to that because each is undone.
TEST_P(ReturnReversalTest, AReversedReturnLeavesTheBooksAsBeforeIt) {
    const ReturnKind buy = ReturnKind::Purchase, sell = ReturnKind::Sales;
    const struct {
        const char* what;
        ReturnKind kind;
        bool refund;
        const char* account;
        // The cancelling voucher: type, amount, the document it settles
        // ("source" or "return"), the account's change and money journal.
        const char* payType;
        // Signed as stored on the voucher. Cancelling a refund is positive and settles the return:
        // 4 at 10 is 40, 4 at 50 is 200. Cancelling a set-off is negative and settles the source,
        // taking back what the return had settled there.
        double sum;
        const char* settles;
        // Cancelling a purchase refund takes 40 out of A2 again, cancelling a sales refund brings
        // 200 back. A set-off, or a refund with no account, moves no balance and expects no money
        // journal row.
        double accountChange;
        double journalGet, journalPay;
    } cases[] = {
        {"purchase refund", buy, true, "A2", "退货冲红", 40, "return", -40, 0, 40},
        {"purchase set-off", buy, false, "", "退货冲应付", -40, "source", 0, 0, 0},
        {"sales refund", sell, true, "A2", "退货冲红", 200, "return", 200, 200, 0},
        {"sales set-off", sell, false, "", "退货冲应收", -200, "source", 0, 0, 0},
        {"refund without an account", sell, true, "", "退货冲红", 200, "return", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReturnNames& n = ReturnNames::Of(c.kind);
        // A refund needs money paid on the source: all of it.
        const QString src = source(c.kind, !c.refund ? 0.0 : c.kind == buy ? 100.0 : 500.0);
        // Taken after the source and before the return, so the source's own stock, debt and
        // payment belong to the state that must come back.
        const QStringList before = books();
        const QString ret =
            newReturn(c.kind, returnHeader(c.kind, src, c.refund, QString::fromLatin1(c.account)),
                      {{"G1", "01", 4, c.kind == buy ? 10.0 : 50.0, 0}});
        ASSERT_FALSE(ret.isEmpty());
        // Read once the return is stored, so the later difference holds the reversal's movement
        // alone and not the refund that preceded it.
        const double a2 = balance("A2");
        const int journalRows = count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt"));

        const QString red = ReverseBill(conn(), stock_, *BillKindAt(kindOf(c.kind)), ret);
        EXPECT_EQ(books().join(QLatin1Char('\n')).toStdString(),
                  before.join(QLatin1Char('\n')).toStdString());
        // The return points to its reversing document through ChongNo, and that document is stored
        // in the same tables with the quantity negated, 4 becoming -4.
        EXPECT_EQ(
            value(QStringLiteral("SELECT ChongNo FROM %1 WHERE BillNo = ?").arg(n.masterTable),
                  {ret})
                .toString(),
            red);
        EXPECT_EQ(
            number(
                QStringLiteral("SELECT SUM(Quantity) FROM %1 WHERE BillNo = ?").arg(n.detailTable),
                {red}),
            -4);
        // The return's own voucher stays; a new one cancels it.
        EXPECT_EQ(
            count(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FundBillNo = ?").arg(n.moneyTable),
                {value(
                    QStringLiteral("SELECT FundBillNo FROM %1 WHERE BillNo = ?").arg(n.masterTable),
                    {ret})}),
            1);
        // Vouchers of earlier cases and of the source are in the same table. The descending order
        // puts the newest number first, so only the first row is looked at.
        QSqlQuery v = conn().select(
            QStringLiteral("SELECT v.FundBillNo, v.PayType, v.PaySum, v.AccountNo, v.Dates, "
                           "d.BillNo, d.ThisPay, d.Settle, v.Clerk, v.Operator, "
                           "COALESCE(v.isRed, 0) FROM %1 v JOIN %2 d ON "
                           "d.FundBillNo = "
                           "v.FundBillNo ORDER BY v.FundBillNo DESC")
                .arg(n.moneyTable, n.moneyDetail));
        ASSERT_TRUE(v.next());
        const QString fundNo = v.value(0).toString();
        // The number carries the day of the reversal, 261214, which agrees with the voucher date
        // checked below.
        EXPECT_TRUE(fundNo.startsWith(n.purchase ? QStringLiteral("FK261214")
                                                 : QStringLiteral("SK261214")));
        EXPECT_EQ(v.value(1).toString(), QString::fromUtf8(c.payType));
        EXPECT_DOUBLE_EQ(v.value(2).toDouble(), c.sum);
        EXPECT_EQ(v.value(3).toString().trimmed(), QString::fromLatin1(c.account));
        EXPECT_EQ(v.value(4).toString().left(10), QStringLiteral("2026-12-14"));
        EXPECT_EQ(v.value(5).toString(),
                  QString::fromLatin1(c.settles) == QStringLiteral("return") ? ret : src);
        EXPECT_DOUBLE_EQ(v.value(6).toDouble(), c.sum);
        EXPECT_EQ(v.value(7).toInt(), 1);
        // The payment names the return's clerk, the receipt none.
        EXPECT_EQ(v.value(8).toString().trimmed(), n.purchase ? QStringLiteral("001") : QString());
        // An ordinary voucher of the user who reversed.
        EXPECT_EQ(v.value(9).toString(), QStringLiteral("张三"));
        EXPECT_EQ(v.value(10).toInt(), 0);
        // Closes the result before further statements run on the same connection.
        v.finish();
        EXPECT_DOUBLE_EQ(balance("A2") - a2, c.accountChange);
        QSqlQuery j = conn().select(
            QStringLiteral("SELECT GetSum, PaySum, OpType, Brief, Dates FROM FundGetPayDlt WHERE "
                           "FundBillNo = ?"),
            {fundNo});
        // Looking up the voucher number alone would miss a row written under another number, so
        // the total row count must be unchanged as well.
        if (c.journalGet == 0 && c.journalPay == 0) {
            EXPECT_FALSE(j.next());
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt")), journalRows);
        } else {
            ASSERT_TRUE(j.next());
            EXPECT_DOUBLE_EQ(j.value(0).toDouble(), c.journalGet);
            EXPECT_DOUBLE_EQ(j.value(1).toDouble(), c.journalPay);
            EXPECT_EQ(j.value(2).toString(),
                      n.purchase ? QStringLiteral("进货退货冲红") : QStringLiteral("销售退货冲红"));
            // Only the two cases that refund through A2 get here, which is why the account can
            // stand in the expected text.
            EXPECT_EQ(j.value(3).toString(),
                      n.purchase ? QStringLiteral("【A2】进货退货冲红,供应商【北方钢材厂】:001")
                                 : QStringLiteral("【A2】销售退货冲红,客户【华东电器商行】:001"));
            EXPECT_EQ(j.value(4).toString().left(10), QStringLiteral("2026-12-14"));
        }
        j.finish();
        // The goods side journals under the reversing number.
        QSqlQuery g = conn().select(
            QStringLiteral("SELECT OpType, InQty, OutQty, Brief FROM GsInOutDlt WHERE BillNo = ?"),
            {red});
        ASSERT_TRUE(g.next());
        EXPECT_EQ(g.value(0).toString(),
                  n.purchase ? QStringLiteral("进货退货") : QStringLiteral("销售退货"));
        // The reversal stays in the column the return used, OutQty for a purchase and InQty for a
        // sale, with a negative figure instead of a positive one on the opposite side. In less out
        // then gives +4 for the purchase and -4 for the sale.
        EXPECT_DOUBLE_EQ(g.value(n.purchase ? 2 : 1).toDouble(), -4);
        EXPECT_EQ(g.value(3).toString(),
                  n.purchase
                      ? QStringLiteral("红冲:进货退货【电动机】给【北方钢材厂】仓库:成品仓:李四")
                      : QStringLiteral("红冲:退货【电动机】从【华东电器商行】仓库:成品仓:李四"));
    }
}

TEST_P(ReturnReversalTest, AReturnOfNoKnownRefundKindGetsNoCancellingVoucher) {
    // A return stored with a refund kind other than cash (0) or set-off (1)
    // had no voucher written for it: its reversal writes none either.
    const QString src = source(ReturnKind::Sales, 0);
    const QString ret =
        newReturn(ReturnKind::Sales, returnHeader(ReturnKind::Sales, src, false, {}),
                  {{"G1", "01", 4, 50.0, 0}});
    ASSERT_FALSE(ret.isEmpty());
    // The return is saved as a set-off and its kind overwritten afterwards. The counts are taken
    // after that, so they show only what the reversal adds.
    conn().execute(QStringLiteral("UPDATE GoodsOutT SET RefundType = 2 WHERE BillNo = ?"), {ret});
    const int vouchers = count(QStringLiteral("SELECT COUNT(*) FROM GoodsGet"));
    const int settled = count(QStringLiteral("SELECT COUNT(*) FROM DetailGet"));
    const QString red = ReverseBill(conn(), stock_, *BillKindAt(kSalesReturn), ret);
    EXPECT_FALSE(red.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsGet")), vouchers);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailGet")), settled);
}

TEST_P(ReturnReversalTest, RefusalsWriteNothingAndTheSourceIsReversibleAfterItsReturn) {
    const QString receipt = source(ReturnKind::Purchase, 0);
    const QString ret =
        newReturn(ReturnKind::Purchase, returnHeader(ReturnKind::Purchase, receipt, false),
                  {{"G1", "01", 3, 10, 0}});
    const QString reversed =
        newReturn(ReturnKind::Purchase, returnHeader(ReturnKind::Purchase, receipt, false),
                  {{"G1", "01", 1, 10, 0}});
    const QString red = ReverseBill(conn(), stock_, *BillKindAt(kPurchaseReturn), reversed);

    // One baseline serves all the cases, since none may write anything. What the last case
    // arranges, Confirms and MonStat, appears in neither books() nor documentCounts().
    const QStringList before = books();
    const QList<int> documents = documentCounts();
    // The order matters: an arrangement is not undone between cases, so the one that closes the
    // month comes last and cannot cause the refusals before it.
    const struct {
        const char* what;
        int kind;
        QString billNo;
        std::function<void()> arrange;
        QString message;
    } cases[] = {
        {"reversed already",
         kPurchaseReturn,
         reversed,
         {},
         QStringLiteral("此单已经红冲过了,不能再冲!")},
        {"a reversing return",
         kPurchaseReturn,
         red,
         {},
         QStringLiteral("此单已经红冲过了,不能再冲!")},
        // The set-off of the return still standing settles part of it.
        {"the receipt while a return is set off against it",
         kReceiptKind,
         receipt,
         {},
         QStringLiteral("此单已经付款了,请先去冲款!")},
        // A month-closed return is reversed like any other, but not into a
        // closed business month.
        {"the business month closed", kPurchaseReturn, ret,
         [&] {
             exec("UPDATE GoodsInT SET Confirms = 1 WHERE BillNo = ?", {ret});
             exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 12)");
         },
         QStringLiteral("业务日期所在月份已经月结,不能红冲!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases without preparation hold an empty std::function, and calling one would throw.
        if (c.arrange) c.arrange();
        EXPECT_EQ(refusalOf(c.kind, c.billNo), c.message);
        EXPECT_EQ(books().join(QLatin1Char('\n')).toStdString(),
                  before.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(documentCounts(), documents);
    }

    // The return reversed, nothing follows the receipt: it is reversed in turn.
    exec("DELETE FROM MonStat");
    EXPECT_EQ(refusalOf(kPurchaseReturn, ret), QString());
    // Possible only after the line above: the standing return of 3 had settled 30 of the receipt's
    // 100, which was the ground for refusing it.
    EXPECT_EQ(refusalOf(kReceiptKind, receipt), QString());
    const auto s = stockOf(QStringLiteral("G1"), QStringLiteral("01"));
    ASSERT_TRUE(s.has_value());
    // Back to the opening stock: 20 + 10 - 3 - 1, then + 1 + 3 - 10 for the three reversals, with
    // the cost at 160 and nothing owed.
    EXPECT_DOUBLE_EQ(s->quantity, 20);
    EXPECT_DOUBLE_EQ(s->costSum, 160);
    EXPECT_DOUBLE_EQ(owed(TradeKind::Receipt), 0);
}

}  // namespace

// Tests written with TEST_P run only for the parameters a suite is instantiated with.
ERP_ON_BOTH_ENGINES(ReturnReversalTest);

}  // namespace erp::trade_core_test
