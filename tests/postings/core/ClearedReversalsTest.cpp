// Data clearing up to a closed month after red reversals made in the month
// after it. A red copy keeps the date of the document it reverses and books
// its journal rows on the day of the reversal: it stays with those rows, so
// that no journal row names a document that is gone, and the stock, the
// accounts and the partners still count from the month's end through the
// journals (the fixture's books check runs last).
#include <gtest/gtest.h>

#include "admin/core/ClearData.h"
#include "admin/core/MonthClose.h"
#include "queries/core/BillKinds.h"
#include "queries/core/BillReversal.h"
#include "tests/admin/core/ClosingFixture.h"

namespace erp::trade_core_test {
namespace {

const admin::YearMonth kNov{2026, 11};

class ClearedReversalsTest : public ClosingFixture {
  protected:
    // The supplier's payable as the payable view counts it.
    QString payable() {
        return value(QStringLiteral("SELECT ROUND(CAST(SUM(Firstowe + TotalSum - PaySum) AS "
                                    "NUMERIC), 2) FROM QueryPayAcct"))
            .toString();
    }
};

TEST_P(ClearedReversalsTest, ARedCopyOfAClearedMonthStaysWithItsJournalRows) {
    // November: a receipt of 10 at 100 and an expense of 50 paid from A1;
    // November closed; both reversed on the business day, 14 December.
    TradeHeader h = header(TradeKind::Receipt);
    h.Dates = QDate(2026, 11, 5);
    const QString receipt = saveNew(TradeKind::Receipt, h, {{"G1", "01", 10, 100, 0, 0, {}}});
    const QString expense =
        voucher(funds::FundItemKind::Fare, QDate(2026, 11, 25), 50, QStringLiteral("A1"))
            .Save(true);
    admin::CloseMonth(conn(), kNov, Rt().SysDate, Rt().StartDate);
    const QString redReceipt =
        queries::ReverseBill(conn(), stock_, *queries::BillKindAt(3), receipt);
    const QString redExpense =
        voucher(funds::FundItemKind::Fare, QDate(2026, 11, 25), 50, QStringLiteral("A1"))
            .Reverse(expense);
    const QString owed = payable();

    admin::ClearData(conn(), admin::ClearMode::UpToMonth, kNov, 2);

    const struct {
        const char* journal;
        const char* number;
        const char* master;
        QString kept;
    } journals[] = {{"GsInOutDlt", "BillNo", "GoodsIn", redReceipt},
                    {"FundGetPayDlt", "FundBillNo", "GoodsFare", redExpense}};
    for (const auto& j : journals) {
        SCOPED_TRACE(j.journal);
        const QString journal = QString::fromLatin1(j.journal);
        const QString number = QString::fromLatin1(j.number);
        const QString master = QString::fromLatin1(j.master);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 j WHERE NOT EXISTS (SELECT 1 "
                                       "FROM %3 m WHERE m.%2 = j.%2)")
                            .arg(journal, number, master)),
                  0);
        EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM %2").arg(number, master)).toString(),
                  j.kept);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(master)), 1);
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(journal, number),
                        {j.kept}),
                  0);
    }
    EXPECT_EQ(payable(), owed);

    // Once December is closed and cleared too, the copies go with their rows.
    admin::CloseMonth(conn(), {2026, 12}, Rt().SysDate, Rt().StartDate);
    admin::ClearData(conn(), admin::ClearMode::UpToMonth, {2026, 12}, 2);
    for (const auto& j : journals) {
        SCOPED_TRACE(j.journal);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(j.master))), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(j.journal))),
                  0);
    }
}

ERP_ON_BOTH_ENGINES(ClearedReversalsTest);

}  // namespace
}  // namespace erp::trade_core_test
