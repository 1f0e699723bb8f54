// Month closing over fixed assets depreciated straight-line by vouchers: the
// asset value it keeps (MonAcctStat.FixSum) is the period summary's LastSum
// added up, its depreciation the month's ZjSum, and a closed month's asset
// documents are frozen.
#include "admin/core/MonthClose.h"
#include "frame/core/ExportStock.h"
#include "funds/core/FixMatPosting.h"
#include "platform/Refusal.h"
#include "platform/db/SqlQuery.h"
#include "schema/Procedures.h"
#include "tests/admin/AdminFixture.h"

namespace erp::admin_test {
namespace {

using admin::YearMonth;

class FixMatCloseTest : public AdminTest {};

TEST_P(FixMatCloseTest, ClosedMonthsKeepTheSummarysAssetValue) {
    Rt().StartDate = QDate(2026, 1, 1);
    db::Connection& c = conn();
    // The sample's assets GD001 数控车床 and GD002 货车.
    ASSERT_EQ(
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM FixMatData WHERE Id IN ('GD001', 'GD002')"))
            .toInt(),
        2);
    c.execute(QStringLiteral(
        "INSERT INTO FirstFixMat (Id, Name, FixSum) VALUES ('GD001', '数控车床', 12000)"));
    TVQExportStock stock(&c, QStringLiteral("GoodsStock"));
    stock.setSettingsSource(PostingSettingsFromRuntime);
    auto on = [](const QDate& d) {
        return funds::FixMatSettings{d, QDate(2026, 1, 1), QStringLiteral("张三")};
    };
    funds::FixMatDoc truck;
    truck.Dates = QDate(2026, 2, 3);
    truck.Code = QStringLiteral("GD002");
    truck.Name = QStringLiteral("货车");
    truck.Amount = 6000;
    funds::SaveFixMatDoc(c, stock, funds::FixMatKind::In, truck, on(truck.Dates));
    // 1000 a month on the lathe from January, 500 on the truck from February.
    for (int month = 1; month <= 3; ++month) {
        const QDate d(2026, month, 25);
        funds::FixMatZjDoc zj;
        zj.Dates = d;
        zj.Lines << funds::FixMatZjLine{QStringLiteral("GD001"), {}, 1000};
        if (month > 1) zj.Lines << funds::FixMatZjLine{QStringLiteral("GD002"), {}, 500};
        funds::SaveFixMatZj(c, zj, {}, on(d));
    }

    const double expected[] = {11000, 15500, 14000};  // the value at each month's end
    const double depreciation[] = {1000, 1500, 1500};
    for (int month = 1; month <= 3; ++month) {
        SCOPED_TRACE(month);
        const QDate first(2026, month, 1);
        admin::CloseMonth(c, YearMonth{2026, month}, Rt().SysDate, Rt().StartDate);
        auto q = schema::StkFixMatTotal(c, first, first.addMonths(1).addDays(-1), QString());
        double last = 0;
        for (q->first(); !q->eof(); q->next())
            last += q->fieldByName(QStringLiteral("LastSum")).asFloat();
        EXPECT_DOUBLE_EQ(last, expected[month - 1]);
        EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("SELECT FixSum FROM MonAcctStat WHERE Years = "
                                                 "2026 AND Months = ?"),
                                  {month})
                             .toDouble(),
                         last);
        EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("SELECT FixZjSum FROM MonGainStat WHERE Years = "
                                                 "2026 AND Months = ?"),
                                  {month})
                             .toDouble(),
                         depreciation[month - 1]);
    }
    // The closing marked every asset row of its months.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM FixMat WHERE Confirms = 0")).toInt(),
              0);
    const QString january = c.scalar(QStringLiteral("SELECT FundBillNo FROM FixMat WHERE Dates = "
                                                    "'2026-01-25'"))
                                .toString();
    try {
        funds::DeleteFixMatZj(c, january, db::RowStamp::NotGuarded());
        ADD_FAILURE() << "deleted a closed month's depreciation";
    } catch (const Refusal& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据已经月结,不能删除!"));
    }
}

}  // namespace

ERP_ON_BOTH_ENGINES(FixMatCloseTest);

}  // namespace erp::admin_test
