// Several workstations saving documents of the test kind through the document
// base's save on the same business day, with lines on the same goods: every
// number distinct, the books agreeing with their journals, and no failure
// that a bounded retry of the whole save could have avoided. Each thread is a
// workstation with its own connection.
#include <gtest/gtest.h>

#include <QMap>
#include <QMutex>
#include <QSet>
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/frame/core/BillKindFixture.h"
#include "tests/frame/core/PostingFixture.h"
#include "tests/support/Unguarded.h"
#include "tests/support/Workstations.h"

namespace erp::billkind_test {
namespace {

using posting_test::stockOf;

class BillSaveConcurrencyTest : public posting_test::PostingFixture {};

TEST_P(BillSaveConcurrencyTest, WorkstationsSavingOneKindAtOnce) {
    createTestBillKind(conn());
    addGoods("G1", 0, 3);
    addGoods("G2", 0, 5);
    constexpr int kWorkstations = 6;
    constexpr int kDocuments = 8;

    QMutex mutex;
    QStringList numbers;
    const QStringList failures = test::RunWorkstations(kWorkstations, [&](int w) {
        auto c = openAnother();
        TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
        stock.setSettingsSource(erp::PostingSettingsFromRuntime);
        BillStore store(*c, ReadBillTables(*c, kModule), &stock);
        db::SqlQuery masterRow;
        TestReceiptPostings post{stock, QDate(2026, 12, 14)};
        for (int d = 0; d < kDocuments; ++d) {
            db::SqlQuery lines;
            openLines(lines, *c, QString());
            // The same goods, in a different line order per workstation.
            const QStringList goods = w % 2 ? QStringList{"G2", "G1"} : QStringList{"G1", "G2"};
            appendLine(lines, 1, goods[0], "S1", 2, 20 + w);
            appendLine(lines, 2, goods[1], "S1", 1, 7);
            const QString no = store.Save(true, {}, masterRow, lines, post.steps(store, false));
            // Every other document is modified at once: taken back and posted again.
            if (d % 2) {
                openLines(lines, *c, no);
                lines.first();
                lines.edit();
                lines.fieldByName("Quantity").setValue(3);
                lines.post();
                store.Save(false, no, masterRow, lines, test::Unguarded(post.steps(store, true)));
            }
            QMutexLocker lock(&mutex);
            numbers << no;
        }
    });

    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    ASSERT_EQ(numbers.size(), kWorkstations * kDocuments);
    const QSet<QString> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), numbers.size());
    for (int i = 1; i <= kWorkstations * kDocuments; ++i)
        EXPECT_TRUE(
            distinct.contains(QStringLiteral("TB261214%1").arg(i, 3, 10, QLatin1Char('0'))));
    // Per document: 2 + 1 in, the modified ones 3 + 1.
    const double first = kWorkstations * (kDocuments / 2 * 2 + kDocuments / 2 * 3);
    const double g1 = stockOf(conn(), "G1", "S1")->quantity,
                 g2 = stockOf(conn(), "G2", "S1")->quantity;
    EXPECT_DOUBLE_EQ(g1 + g2, first + kWorkstations * kDocuments);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM TestBillDlt")),
              2 * kWorkstations * kDocuments);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt")),
              2 * kWorkstations * kDocuments);
    // The fixture checks the books against the journals at the end.
}

// Saves of one kind and day that hold the day's numbers long (a slow
// network, a long document): each waiting workstation waits in turn past its
// lock time-out and the time a busy save is run again, none is refused, and
// on the server the numbers go in the order the saves began.
TEST_P(BillSaveConcurrencyTest, SavesHoldingTheDaysNumbersAreServedInTurn) {
    createTestBillKind(conn());
    addGoods("G1", 0, 3);
    constexpr int kWaiting = 3;
    db::ConnectionSettings quick = database().settings();
    quick.lockTimeoutMs = 100;
    quick.busyWaitMs = 300;
    quick.busyTimeoutMs = 5000;

    std::atomic<int> ready{0};
    QMutex mutex;
    QMap<int, QString> numbers;
    const QStringList failures = test::RunWorkstations(kWaiting + 1, [&](int w) {
        // Counted as set up even when the set-up fails, so that none waits for ever.
        struct Arrival {
            std::atomic<int>& ready;
            bool counted = false;
            void arrive() {
                if (!counted) ++ready;
                counted = true;
            }
            ~Arrival() { arrive(); }
        } arrival{ready};
        auto c = db::Connection::open(quick);
        TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
        stock.setSettingsSource(erp::PostingSettingsFromRuntime);
        BillStore store(*c, ReadBillTables(*c, kModule), &stock);
        db::SqlQuery masterRow, lines;
        openLines(lines, *c, QString());
        appendLine(lines, 1, "G1", "S1", 1, 10 + w);
        TestReceiptPostings post{stock, QDate(2026, 12, 14)};
        BillSteps steps = post.steps(store, false);
        const auto saveMaster = steps.SaveMaster;
        // The first save holds the numbers 1.2 s, the others 0.2 s each.
        steps.SaveMaster = [&, w](db::SqlQuery& row) {
            saveMaster(row);
            std::this_thread::sleep_for(std::chrono::milliseconds(w == 0 ? 1200 : 200));
        };
        arrival.arrive();  // all set up, then the saves begin 150 ms apart
        while (ready < kWaiting + 1) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(150 * w));
        const QString no = store.Save(true, {}, masterRow, lines, steps);
        QMutexLocker lock(&mutex);
        numbers.insert(w, no);
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    ASSERT_EQ(numbers.size(), kWaiting + 1);
    const QStringList given = numbers.values();
    EXPECT_EQ(QSet<QString>(given.begin(), given.end()).size(), kWaiting + 1);
    if (engine() == db::Engine::PostgreSQL) {
        for (int w = 0; w <= kWaiting; ++w)
            EXPECT_EQ(numbers.value(w),
                      QStringLiteral("TB261214%1").arg(w + 1, 3, 10, QLatin1Char('0')));
    }
}

ERP_ON_BOTH_ENGINES(BillSaveConcurrencyTest);

}  // namespace
}  // namespace erp::billkind_test
