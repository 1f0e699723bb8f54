// The quantity of a production plan line at the edge of what the account set
// holds, on both engines: stored as typed when it fits (a negative zero as
// zero), refused with the same words and nothing written when it does not.
#include <gtest/gtest.h>

#include "tests/production/core/ProdCoreFixture.h"
#include "tests/support/HostileFigures.h"

namespace erp::production_core_test {
namespace {

using test::HostileFigure;

class FigureLimitsTest : public ProdCoreFixture {};

TEST_P(FigureLimitsTest, TypedQuantityIsStoredOrRefusedAlike) {
    for (const HostileFigure& f : test::HostileFigures()) {
        SCOPED_TRACE(f.label);
        const QStringList before = snapshot();
        const int plans = count(QStringLiteral("SELECT COUNT(*) FROM GoodsProject"));
        auto lines = openLines(kPlan);
        lines->append();
        lines->fieldByName(QStringLiteral("GoodsId")).setValue(QStringLiteral("P1"));
        ApplyLineText(*lines, LineField::Quantity, f.text, amounts(kPlan));
        lines->post();
        QString no;
        const DocRefusal r = save(kPlan, header(), *lines, QString(), &no);
        if (f.fits && f.stored != 0) {
            EXPECT_FALSE(r) << r.message.toStdString();
            EXPECT_EQ(
                number(QStringLiteral("SELECT Quantity FROM DetailProject WHERE BillNo = ?"), {no}),
                f.stored);
            EXPECT_EQ(remove(kPlan, no), QString());
        } else if (f.fits) {
            // A zero quantity is the document's own refusal, not a figure's.
            EXPECT_TRUE(r);
            EXPECT_FALSE(r.message.contains(QStringLiteral("数值")));
        } else {
            EXPECT_EQ(r.message, test::HostileRefusal(QStringLiteral("数量"), f));
        }
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsProject")), plans);
    }
}

// A material issue's quantity that is no figure, or beyond the limit, is
// refused by the figure's words naming "数量", not taken for a shortage of
// stock; a quantity that fits but exceeds the stock is a shortage.
TEST_P(FigureLimitsTest, IssuedQuantityBeyondTheLimitIsNoShortage) {
    openingStock(QStringLiteral("A"), QStringLiteral("01"), 10, 25, 2.5);
    for (const HostileFigure& f : test::HostileFigures()) {
        SCOPED_TRACE(f.label);
        const QStringList before = snapshot();
        auto lines = openLines(kIssue);
        lines->append();
        lines->fieldByName(QStringLiteral("GoodsId")).setValue(QStringLiteral("A"));
        lines->fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
        lines->fieldByName(QStringLiteral("CostPrice")).setValue(0);
        ApplyLineText(*lines, LineField::Quantity, f.text, amounts(kIssue));
        lines->post();
        const DocRefusal r = save(kIssue, issueHeader(QString()), *lines);
        EXPECT_TRUE(r);
        if (f.fits)
            EXPECT_FALSE(r.message.contains(QStringLiteral("数值"))) << r.message.toStdString();
        else
            EXPECT_EQ(r.message, test::HostileRefusal(QStringLiteral("数量"), f));
        EXPECT_EQ(snapshot(), before);
    }
}

ERP_ON_BOTH_ENGINES(FigureLimitsTest);

}  // namespace
}  // namespace erp::production_core_test
