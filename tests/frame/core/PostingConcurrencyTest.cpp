// Several workstations saving documents of one kind on the same business day,
// with lines on the same goods: every number distinct, no update lost, the
// books agreeing with their journals, and no failure that a retry of the
// whole save could have avoided. Each thread stands for one workstation with
// its own connection.
#include <gtest/gtest.h>

#include <QMutex>
#include <QSet>
#include <atomic>

#include "frame/core/BillNumber.h"
#include "tests/frame/core/PostingFixture.h"
#include "tests/support/Workstations.h"

using erp::AllocateBillNo;
using erp::StockMove;
using erp::TVQExportStock;
using erp::posting_test::PostingFixture;
using erp::posting_test::stockOf;

namespace {

class PostingConcurrencyTest : public PostingFixture {};

TEST_P(PostingConcurrencyTest, WorkstationsSavingAtOnce) {
    // Two kinds: the workstations of one kind wait for each other's numbers,
    // those of the other kind post the same goods at the same time.
    const QStringList kinds = {"ConcBill", "ConcBillB"};
    const QStringList prefixes = {"CB", "CC"};
    for (int k = 0; k < 2; ++k) {
        conn().execute(
            QStringLiteral("CREATE TABLE %1 (BillNo VARCHAR(20) NOT NULL, Dates VARCHAR(10))")
                .arg(kinds[k]));
        conn().execute(
            QStringLiteral("CREATE UNIQUE INDEX ux_%1_BillNo ON %1 (BillNo)").arg(kinds[k]));
        conn().execute(QStringLiteral("INSERT INTO BillType (BillCode, BillType) VALUES (?, ?)"),
                       {kinds[k], prefixes[k]});
    }
    addGoods("G1", 0, 3);
    addGoods("G2", 0, 5);

    constexpr int kWorkstations = 8;
    constexpr int kDocuments = 12;
    const QStringList goods = {"G1", "G2"};
    const QStringList storages = {"S1", "S2"};

    QMutex mutex;
    QStringList numbers;
    std::atomic<int> attempts{0};
    const QStringList failures = erp::test::RunWorkstations(kWorkstations, [&](int w) {
        auto c = openAnother();
        TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
        stock.setSettingsSource(erp::PostingSettingsFromRuntime);
        for (int d = 0; d < kDocuments; ++d) {
            // Lines in a different order per workstation.
            QList<QPair<QString, QString>> lines;
            for (int i = 0; i < 4; ++i) {
                const int k = (w % 2 == 0) ? i : 3 - i;
                lines << qMakePair(goods[k / 2], storages[k % 2]);
            }
            const QString no = c->transact([&] {
                ++attempts;
                const QString& kind = kinds[(w / 2) % 2];
                const QString billNo =
                    AllocateBillNo(*c, kind, QStringLiteral("BillNo"), erp::Rt().SysDate);
                c->execute(QStringLiteral("INSERT INTO %1 (BillNo, Dates) VALUES (?, ?)").arg(kind),
                           {billNo, QDate(2026, 12, 14)});
                stock.LockStockRows(lines);
                int item = 0;
                for (const auto& [g, s] : lines) {
                    // Three in at a known amount, one out at cost.
                    stock.PostAtAmount(erp::StockMove::In, g, s, 3, 3 * (10 + w));
                    stock.WriteStockJournal({.move = erp::StockMove::In,
                                             .opType = "进货入仓",
                                             .dates = QDate(2026, 12, 14),
                                             .billNo = billNo,
                                             .goodsId = g,
                                             .storageNo = s,
                                             .quantity = 3,
                                             .price = 10.0 + w,
                                             .costSum = 3.0 * (10 + w),
                                             .itemIndex = ++item,
                                             .sum = 0});
                    const double a = stock.PostAtCost(erp::StockMove::Out, g, s, 1);
                    stock.WriteStockJournal({.move = erp::StockMove::Out,
                                             .opType = "销售出仓",
                                             .dates = QDate(2026, 12, 14),
                                             .billNo = billNo,
                                             .goodsId = g,
                                             .storageNo = s,
                                             .quantity = 1,
                                             .price = stock.CurrentCostPrice(g, s),
                                             .costSum = a,
                                             .itemIndex = ++item,
                                             .sum = 0});
                }
                return billNo;
            });
            QMutexLocker lock(&mutex);
            numbers << no;
        }
    });

    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    ASSERT_EQ(numbers.size(), kWorkstations * kDocuments);
    QSet<QString> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), numbers.size());
    for (const QString& prefix : prefixes)
        for (int i = 1; i <= kWorkstations * kDocuments / 2; ++i)
            EXPECT_TRUE(distinct.contains(prefix + QStringLiteral("261214") +
                                          QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))))
                << prefix.toStdString() << i;
    // Each line moved 3 in and 1 out: no update lost, one row per goods and storage.
    for (const QString& g : goods)
        for (const QString& s : storages) {
            const auto row = stockOf(conn(), g, s);
            ASSERT_TRUE(row) << g.toStdString() << s.toStdString();
            EXPECT_DOUBLE_EQ(row->quantity, 2.0 * kWorkstations * kDocuments);
        }
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM GoodsStock")), 4);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt")),
              kWorkstations * kDocuments * 8);
    RecordProperty("attempts", attempts.load());
    // The books are checked by the fixture at the end.
}

ERP_ON_BOTH_ENGINES(PostingConcurrencyTest);

}  // namespace
