// The fixed-asset line of the assets and liabilities on a worked register, on
// both engines: its start and end values are the asset summary's FirstSum and
// LastSum totals of the same period, before and after depreciation, a
// purchase, a disposal and movements outside the period.

#include <cmath>

#include "finqueries/core/FinStats.h"
#include "platform/db/SqlQuery.h"
#include "schema/Procedures.h"
#include "tests/finqueries/FinStatFixture.h"

namespace erp::finq_test {
namespace {

finq::Money assetMoney(double v) {
    return std::llround(v * 10000);
}

class FinFixedAssetsTest : public FinStatFixture {
  protected:
    // The summary's FirstSum and LastSum totals of a period.
    std::pair<finq::Money, finq::Money> summaryTotals(const QDate& from, const QDate& to) {
        auto q = schema::StkFixMatTotal(conn(), from, to, QString());
        finq::Money first = 0, last = 0;
        for (q->first(); !q->eof(); q->next()) {
            first += finq::ToMoney(q->fieldByName(QStringLiteral("FirstSum")).value());
            last += finq::ToMoney(q->fieldByName(QStringLiteral("LastSum")).value());
        }
        return {first, last};
    }
    static finq::StatLine fixLine(const QList<finq::StatLine>& lines) {
        for (const finq::StatLine& l : lines)
            if (l.ItemName == QString::fromUtf8(finq::kFixLine)) return l;
        ADD_FAILURE() << "no fixed-asset line";
        return {};
    }
};

TEST_P(FinFixedAssetsTest, FixedAssetLineIsTheAssetSummarysTotal) {
    exec(
        "INSERT INTO FixMatData (Id, Name) VALUES ('GD001', '数控车床'), ('GD002', '货车'), "
        "('GD003', '空调')");
    exec("INSERT INTO FirstFixMat (Id, Name, FixSum) VALUES ('GD001', '数控车床', 12000.125)");
    exec(
        "INSERT INTO FixMat (FundBillNo, Dates, Code, Name, InSum, ZjSum, OutSum) VALUES "
        "('GR261110001', '2026-11-10', 'GD002', '货车', 6000, 0, 0), "
        "('ZJ261130001', '2026-11-30', 'GD001', '数控车床', 0, 200, 0), "
        "('ZJ261205001', '2026-12-05', 'GD001', '数控车床', 0, 200, 0), "
        "('ZJ261205001', '2026-12-05', 'GD002', '货车', 0, 100.5, 0), "
        "('GC261210001', '2026-12-10', 'GD002', '货车', 0, 0, 500), "
        "('GR261214001', '2026-12-14', 'GD003', '空调', 3000, 0, 0), "
        "('ZJ261220001', '2026-12-20', 'GD001', '数控车床', 0, 200, 0)");
    const struct {
        QDate from, to;
        double start, end;
    } periods[] = {
        {QDate(2026, 12, 1), QDate(2026, 12, 14), 17800.125, 19999.625},
        // Up to the day before a purchase, and the purchase day alone.
        {QDate(2026, 11, 1), QDate(2026, 11, 9), 12000.125, 12000.125},
        {QDate(2026, 11, 10), QDate(2026, 11, 10), 12000.125, 18000.125},
        // After the last movement.
        {QDate(2026, 12, 15), QDate(2027, 1, 31), 19999.625, 19799.625},
    };
    for (const auto& p : periods) {
        const finq::StatLine line = fixLine(finq::AssetsAndLiabilities(conn(), p.from, p.to));
        const auto [first, last] = summaryTotals(p.from, p.to);
        EXPECT_EQ(line.ItemSum, assetMoney(p.start)) << p.from.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(line.TotalSum, assetMoney(p.end)) << p.to.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(line.ItemSum, first);
        EXPECT_EQ(line.TotalSum, last);
        EXPECT_EQ(finq::FixedAssetsAt(conn(), p.to), last);
    }
}

}  // namespace

ERP_ON_BOTH_ENGINES(FinFixedAssetsTest);

}  // namespace erp::finq_test
