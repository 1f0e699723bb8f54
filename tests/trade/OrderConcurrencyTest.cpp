// Several workstations saving prepaid purchase orders and receipts taken
// from them at once, each on its own connection, through the headless order
// posting and the receipt posting: every number is distinct and continuous,
// and no update of the account balance, the supplier's prepayment balance or
// the quantities on order is lost.
#include <gtest/gtest.h>

#include <QMutex>
#include <QSet>

#include "tests/support/Workstations.h"
#include "tests/trade/TradeVerifyFixture.h"
#include "trade/core/OrderPosting.h"

namespace erp::trade_verify {
namespace {

using posting_test::bookDifferences;

// Six workers run the same two rounds: build an order line, validate and save the order, then save
// a receipt whose line carries the number that save returned. Every worker uses one goods, store,
// supplier and account, so all the saves compete for the same balance and stock rows. The checks
// run after the workers return and compare the totals in the database with the 12 rounds'
// arithmetic.
class OrderConcurrencyTest : public TradeVerifyFixture {};

TEST_P(OrderConcurrencyTest, PrepaidOrdersAndReceiptsFromThemAtOnce) {
    Rt().IfExcess = true;
    addOpeningStock("G1", "K1", 100, 500, 5);
    constexpr int kWorkstations = 6;
    constexpr int kRounds = 2;
    constexpr double kPrepay = 10, kOrdered = 5, kReceived = 2;
    // Read before the workers start, so that the later check measures only what the rounds add to
    // this row.
    const double openOrdIn =
        conn()
            .scalar("SELECT OrdInQty FROM GoodsStock WHERE GoodsId = 'G1' AND StorageNo = 'K1'")
            .toDouble();

    QMutex mutex;
    QStringList orders;
    const QStringList failures = test::RunWorkstations(kWorkstations, [&](int) {
        // The stock object and the stores below hold this connection, so it is declared first and
        // destroyed last.
        auto c = openAnother();
        TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
        stock.setSettingsSource(erp::PostingSettingsFromRuntime);
        for (int round = 0; round < kRounds; ++round) {
            // The prepaid order.
            db::SqlQuery lines(c.get());
            lines.setSql(QStringLiteral(
                "SELECT d.*, g.Name AS GoodsName, s.Name AS StorageName "
                "FROM DetailInOrder d LEFT JOIN Goods g ON g.Id = d.GoodsId "
                "LEFT JOIN Storage s ON s.Id = d.StorageNo WHERE d.BillNo = :BillNo"));
            lines.setParam(QStringLiteral("BillNo"), QString());
            lines.open();
            lines.append();
            typeLine(lines, "G1", "K1", kOrdered, 6, 0, 0);
            lines.post();
            OrderPosting order(*c, stock, OrderKind::PurchaseOrder);
            order.Header.Dates = Rt().SysDate;
            order.Header.PartnerId = QStringLiteral("S1");
            order.Header.PartnerName = QStringLiteral("供应商S1");
            order.Header.Pay = kPrepay;
            order.Header.AccountNo = QStringLiteral("A1");
            // A refusal is thrown because a gtest ASSERT would only return from this lambda; the
            // throw also keeps a refused order from reaching Save.
            if (const DocRefusal r = order.Validate(lines))
                throw std::runtime_error(r.message.toStdString());
            BillStore orderStore(*c, ReadBillTables(*c, order.names().module), &stock);
            db::SqlQuery master;
            const QString no =
                orderStore.Save(true, {}, master, lines, order.Steps(orderStore, true));
            // A receipt of part of it.
            db::SqlQuery receiptLines;
            openTradeLines(receiptLines, *c, TradeKind::Receipt, QString());
            receiptLines.append();
            receiptLines.fieldByName("ItemIndex").setValue(1);
            // The order's number ties this line to it: 2 of the 5 ordered are received, leaving 3
            // open.
            typeLine(receiptLines, "G1", "K1", kReceived, 6, 0, 0, no);
            receiptLines.post();
            TradePosting receipt(*c, stock, TradeKind::Receipt);
            receipt.Header.Dates = Rt().SysDate;
            receipt.Header.PartnerId = QStringLiteral("S1");
            receipt.Header.PartnerName = QStringLiteral("供应商S1");
            if (const TradeRefusal r = receipt.Validate(receiptLines, true, {}))
                throw std::runtime_error(r.message.toStdString());
            BillStore receiptStore(*c, ReadBillTables(*c, receipt.names().module), &stock);
            db::SqlQuery receiptMaster;
            receiptStore.Save(true, {}, receiptMaster, receiptLines,
                              receipt.Steps(receiptStore, true));
            // Locked only after both saves. Held any earlier, it would make the workers take turns
            // and the saves would no longer overlap.
            QMutexLocker lock(&mutex);
            orders << no;
        }
    });
    // Stops here on a failure, since the totals below hold only if all 12 rounds finished.
    ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();

    constexpr int kEach = kWorkstations * kRounds;
    // A set, because the order in which workers finish is not fixed. A repeated number collapses:
    // 12 rows with one duplicate give 11 entries and fail the comparison.
    const auto column = [&](const QString& sql) {
        QSet<QString> s;
        QSqlQuery q = conn().select(sql);
        while (q.next()) s << q.value(0).toString();
        return s;
    };
    // Pads the counter to three digits, so JD with 12 runs from JD261214001 to JD261214012; a gap
    // shows as a missing entry.
    const auto continuous = [](const QString& prefix, int count) {
        QSet<QString> s;
        for (int i = 1; i <= count; ++i)
            s << prefix + QStringLiteral("261214%1").arg(i, 3, 10, QLatin1Char('0'));
        return s;
    };
    EXPECT_EQ(QSet<QString>(orders.begin(), orders.end()), continuous("JD", kEach));
    // No filter here: the prepayments must be the only rows, one for each order and none from the
    // receipts.
    EXPECT_EQ(column("SELECT FundBillNo FROM GoodsPay"), continuous("FK", kEach));
    EXPECT_EQ(column("SELECT FundBillNo FROM GoodsInOrder WHERE BillNo LIKE 'JD%'"),
              continuous("FK", kEach));
    // 10000 - 12 x 10 = 9880; one lost update would leave 9890.
    EXPECT_DOUBLE_EQ(balanceOf("A1"), 10000 - kEach * kPrepay);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT SBalance FROM Client WHERE Id = 'S1'").toDouble(),
                     kEach * kPrepay);
    // Each round adds 5 and takes off 2, so the row grows by 12 x 3 = 36.
    EXPECT_DOUBLE_EQ(
        conn()
            .scalar("SELECT OrdInQty FROM GoodsStock WHERE GoodsId = 'G1' AND StorageNo = 'K1'")
            .toDouble(),
        openOrdIn + kEach * (kOrdered - kReceived));
    // 12 receipts of 2 make 24 received against the orders.
    EXPECT_DOUBLE_EQ(
        conn()
            .scalar("SELECT SUM(BeQuantity) FROM DetailInOrder WHERE BillNo LIKE 'JD%'")
            .toDouble(),
        kEach * kReceived);
    const QString books = bookDifferences(conn());
    EXPECT_TRUE(books.isEmpty()) << books.toStdString();
}

ERP_ON_BOTH_ENGINES(OrderConcurrencyTest);

}  // namespace
}  // namespace erp::trade_verify
