// Several workstations saving documents of the test kind through the document
// base's save on the same business day, with lines on the same goods: every
// number distinct, the books agreeing with their journals, and no failure
// that a bounded retry of the whole save could have avoided. Each thread is a
// workstation with its own connection.
#include <gtest/gtest.h>

#include <QMutex>
#include <QSet>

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

ERP_ON_BOTH_ENGINES(BillSaveConcurrencyTest);

}  // namespace
}  // namespace erp::billkind_test
