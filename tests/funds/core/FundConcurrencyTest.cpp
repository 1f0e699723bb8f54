// Several workstations saving money vouchers at once, each thread on a
// connection of its own: receipts of one customer, transfers on one account
// and settlements of one document. Every number distinct, no balance lost,
// no document settled beyond what is open, the books agreeing.
#include <QMutex>
#include <QSet>

#include "platform/Refusal.h"
#include "tests/funds/core/FundFixture.h"
#include "tests/support/Workstations.h"

namespace erp::funds_test {
namespace {

class FundConcurrencyTest : public FundFixture {};

TEST_P(FundConcurrencyTest, WorkstationsSavingAtOnce) {
    constexpr int kWorkstations = 6;
    constexpr int kVouchers = 6;
    const FundSettings s = settings();
    QMutex mutex;
    QStringList numbers;
    int settled = 0, refused = 0;
    const QStringList failures = test::RunWorkstations(kWorkstations, [&](int w) {
        auto c = openAnother();
        TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
        stock.setSettingsSource(erp::PostingSettingsFromRuntime);
        for (int v = 0; v < kVouchers; ++v) {
            QString no;
            if ((w + v) % 2 == 0) {
                funds::FundGetPayPosting p(*c, stock, funds::FundSide::Get, s);
                p.Header = {s.SysDate, "C01", "华东电器商行", 1,  10.0 + w, "A1",
                            {},        "001", "李四",         {}, {}};
                no = p.Save(true);
            } else {
                funds::BankPosting b(*c, stock, s);
                b.Transfer = {s.SysDate, 5.0 + v, "A1", "A2", "001", "李四", {}, {}};
                no = b.Save();
            }
            QMutexLocker lock(&mutex);
            numbers << no;
        }
        // Each workstation settles 100 of the same issue (450 open).
        funds::FundGetPayPosting p(*c, stock, funds::FundSide::Get, s);
        p.Header = {s.SysDate, "C01", "华东电器商行", 0, 100.0, "A2", {}, "001", "李四", {}, {}};
        p.Rows = funds::OpenDocuments(*c, funds::FundSide::Get, "C01");
        p.Rows.removeIf([](const funds::SettleRow& r) { return r.BillNo != "XS261202001"; });
        p.Rows[0].ThisPay = 100;
        try {
            const QString no = p.Save(true);
            QMutexLocker lock(&mutex);
            numbers << no;
            ++settled;
        } catch (const Refusal&) {
            QMutexLocker lock(&mutex);
            ++refused;
        }
    });
    ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
    EXPECT_EQ(settled, 4);
    EXPECT_EQ(refused, kWorkstations - 4);
    EXPECT_DOUBLE_EQ(number("SELECT SUM(ThisPay) FROM DetailGet WHERE BillNo = 'XS261202001'"),
                     400);
    double prepaid = 0;
    for (int w = 0; w < kWorkstations; ++w)
        for (int v = 0; v < kVouchers; ++v)
            if ((w + v) % 2 == 0) prepaid += 10 + w;
    EXPECT_DOUBLE_EQ(number("SELECT Balance FROM Client WHERE Id = 'C01'"), 50 + prepaid);
    // The books agree with the journal (TearDown) and the journal with the vouchers.
    EXPECT_DOUBLE_EQ(
        number("SELECT SUM(GetSum - PaySum) FROM FundGetPayDlt WHERE AccountNo = 'A1'"),
        prepaid - number("SELECT COALESCE(SUM(Sums), 0) FROM GoodsBank"));
}

ERP_ON_BOTH_ENGINES(FundConcurrencyTest);

}  // namespace
}  // namespace erp::funds_test
