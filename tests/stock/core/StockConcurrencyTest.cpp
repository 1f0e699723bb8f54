// Several workstations taking the same goods out of one warehouse at once,
// each on its own connection: transfers and other issues whose lines name
// the goods in opposite orders, with the stock check on and more asked for
// than the warehouse holds. No update is lost, no stock goes below 0, every
// document either posted whole or not at all, and the books agree.
#include <gtest/gtest.h>

#include <QMutex>

#include "platform/Refusal.h"
#include "tests/stock/core/StockCoreFixture.h"
#include "tests/support/Workstations.h"

namespace erp::stock_core_test {
namespace {

class StockConcurrencyTest : public StockCoreFixture {};

TEST_P(StockConcurrencyTest, TransfersAndIssuesFromOneWarehouseInOppositeLineOrders) {
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "several workstations need the server";
    openingStock("G1", "01", 30, 120, 4);
    openingStock("G2", "01", 30, 150, 5);
    constexpr int kWorkstations = 4;
    constexpr int kRounds = 3;
    const PostingSettings settings = settings_;

    QMutex mutex;
    int posted = 0, transfers = 0, refused = 0;
    const QStringList failures = test::RunWorkstations(kWorkstations, [&](int w) {
        auto c = openAnother();
        TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
        stock.setSettings(settings);
        for (int round = 0; round < kRounds; ++round) {
            for (const StockKind kind : {StockKind::Move, StockKind::OtherOut}) {
                // The transfer names G1 first on even workstations, the
                // issue the other way round.
                const bool g1First = (w % 2 == 0) == (kind == StockKind::Move);
                const QStringList goods =
                    g1First ? QStringList{"G1", "G2"} : QStringList{"G2", "G1"};
                db::SqlQuery lines(c.get());
                lines.setSql(QStringLiteral("SELECT * FROM %1 WHERE BillNo = :BillNo")
                                 .arg(StockNames::Of(kind).detailTable));
                lines.setParam(QStringLiteral("BillNo"), QString());
                lines.open();
                int item = 0;
                for (const QString& g : goods) {
                    lines.append();
                    lines.fieldByName(QStringLiteral("ItemIndex")).setValue(++item);
                    lines.fieldByName(QStringLiteral("GoodsId")).setValue(g);
                    if (kind == StockKind::Move) {
                        lines.fieldByName(QStringLiteral("StorageNo1")).setValue("01");
                        lines.fieldByName(QStringLiteral("StorageNo2")).setValue("02");
                    } else {
                        lines.fieldByName(QStringLiteral("StorageNo")).setValue("01");
                    }
                    lines.fieldByName(QStringLiteral("Quantity")).setValue(3);
                    lines.fieldByName(QStringLiteral("Price")).setValue(4);
                    lines.fieldByName(QStringLiteral("Sums")).setValue(12);
                    lines.post();
                }
                StockPosting posting(*c, stock, kind);
                posting.Header.Dates = QDate(2026, 12, 10);
                posting.Header.TypeText = QStringLiteral("报损");
                if (posting.Validate(lines, true, QString())) {
                    QMutexLocker lock(&mutex);
                    ++refused;
                    continue;
                }
                BillStore store(*c, ReadBillTables(*c, posting.names().module), &stock);
                db::SqlQuery master;
                try {
                    store.Save(true, QString(), master, lines, posting.Steps(store, true));
                    QMutexLocker lock(&mutex);
                    ++posted;
                    if (kind == StockKind::Move) ++transfers;
                } catch (const Refusal&) {
                    // Another workstation took the stock first.
                    QMutexLocker lock(&mutex);
                    ++refused;
                }
            }
        }
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(posted + refused, kWorkstations * kRounds * 2);
    EXPECT_EQ(posted, 10);  // 30 of each goods, 3 a document
    for (const char* g : {"G1", "G2"}) {
        SCOPED_TRACE(g);
        EXPECT_DOUBLE_EQ(stockOf(g, "01")->quantity, 30 - 3 * posted);
        EXPECT_DOUBLE_EQ(stockOf(g, "02") ? stockOf(g, "02")->quantity : 0, 3 * transfers);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsMove") + count("SELECT COUNT(*) FROM GoodsOtherOut"),
              posted);
}

ERP_ON_BOTH_ENGINES(StockConcurrencyTest);

}  // namespace
}  // namespace erp::stock_core_test
