// The quantity of a stock document line at the edge of what the account set
// holds, on both engines: stored as typed when it fits (a negative zero as
// zero), refused with the same words and nothing written when it does not;
// the books agree after every case.
#include <gtest/gtest.h>

#include "platform/Refusal.h"
#include "tests/stock/core/StockCoreFixture.h"
#include "tests/support/HostileFigures.h"

namespace erp::stock_core_test {
namespace {

using test::HostileFigure;

// Puts each hostile figure through the text entry of a document line and then through save, and
// checks what the document, the stock and the journal hold afterwards. A saved case is removed
// before the next one and a refused case must leave the tables' fingerprint unchanged, so the
// figures can share one opening stock. The first test types them as the quantity of an incoming
// line; the second takes only those that do not fit, as quantity and then as price of a
// revaluation.
class FigureLimitsTest : public StockCoreFixture {};

TEST_P(FigureLimitsTest, TypedQuantityIsStoredOrRefusedAlike) {
    const StockKind kind = StockKind::OtherIn;
    // Quantity 0 matters too: a saved line's figure is then the whole stock, which the check
    // against f.stored relies on.
    openingStock(QStringLiteral("G1"), QStringLiteral("01"), 0, 0, 1);  // a known cost
    for (const HostileFigure& f : test::HostileFigures()) {
        SCOPED_TRACE(f.label);
        const QString before = test::TablesFingerprint(
            conn(), {QStringLiteral("GoodsOtherIn"), QStringLiteral("DetailOtherIn"),
                     QStringLiteral("GsInOutDlt"), QStringLiteral("GoodsStock")});
        auto lines = openLines(kind);
        lines->append();
        lines->fieldByName(QStringLiteral("ItemIndex")).setValue(1);
        lines->fieldByName(QStringLiteral("GoodsId")).setValue(QStringLiteral("G1"));
        lines->fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
        lines->fieldByName(QStringLiteral("CostPrice")).setValue(0);
        ApplyLineText(*lines, LineField::Price, QStringLiteral("1"), amounts());
        // The typing stands outside the try, so a Refusal thrown here fails the test instead of
        // counting as the expected one.
        ApplyLineText(*lines, LineField::Quantity, f.text, amounts());
        lines->post();
        QString refusal, no;
        // A refusal may be returned or thrown; both end up in one string, and an empty string
        // means the document was saved.
        try {
            const DocRefusal r = save(kind, header(kind), *lines, QString(), &no);
            EXPECT_TRUE(!r || !r.message.isEmpty()) << "refused without a word";
            refusal = r.message;
        } catch (const Refusal& e) {
            refusal = e.message();
        }
        // Negative zero compares equal to 0, so it goes to the zero branch below.
        if (f.fits && f.stored != 0) {
            EXPECT_EQ(refusal, QString());
            EXPECT_EQ(
                value(QStringLiteral("SELECT Quantity FROM DetailOtherIn WHERE BillNo = ?"), {no})
                    .toString(),
                QString::number(f.stored, 'g', 15));
            EXPECT_EQ(
                stockOf(QStringLiteral("G1"), QStringLiteral("01")).value_or(ScStock{}).quantity,
                f.stored);
            // Takes the quantity out again, so the next figure also starts from a stock of 0.
            remove(kind, no);
        } else if (f.fits) {
            // A zero quantity is the document's own refusal, not a figure's.
            EXPECT_NE(refusal, QString());
            EXPECT_FALSE(refusal.contains(QStringLiteral("数值")));
        } else {
            EXPECT_EQ(refusal, test::HostileRefusal(QStringLiteral("数量"), f));
        }
        if (!f.fits || f.stored == 0)
            EXPECT_EQ(test::TablesFingerprint(
                          conn(), {QStringLiteral("GoodsOtherIn"), QStringLiteral("DetailOtherIn"),
                                   QStringLiteral("GsInOutDlt"), QStringLiteral("GoodsStock")}),
                      before);
        expectBooksAgree();
    }
}

// A revaluation's quantity or price that no column holds is refused naming
// its field, not as a shortage of the stock it is set against.
TEST_P(FigureLimitsTest, RevaluationFiguresAreRefusedNamingTheirField) {
    const StockKind kind = StockKind::ChgPrice;
    // Ten in stock covers the ordinary quantity of 10 used below, so a hostile price is not mixed
    // up with a shortage.
    openingStock(QStringLiteral("G1"), QStringLiteral("01"), 10, 50, 5);
    const QStringList tables = {QStringLiteral("GoodsChgPrice"), QStringLiteral("DetailChgPrice"),
                                QStringLiteral("GsInOutDlt"), QStringLiteral("GoodsStock")};
    for (const auto& [field, caption] :
         {std::pair{LineField::Quantity, "数量"}, std::pair{LineField::Price, "新成本价"}})
        for (const HostileFigure& f : test::HostileFigures()) {
            if (f.fits) continue;
            SCOPED_TRACE(std::string(caption) + " " + f.label);
            const QString before = test::TablesFingerprint(conn(), tables);
            auto lines = openLines(kind);
            lines->append();
            lines->fieldByName(QStringLiteral("ItemIndex")).setValue(1);
            lines->fieldByName(QStringLiteral("GoodsId")).setValue(QStringLiteral("G1"));
            lines->fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
            lines->fieldByName(QStringLiteral("CostPrice")).setValue(0);
            // Only the field under test gets the hostile text. With the price under test the line
            // reads 10 at f.text; with the quantity under test, f.text at 6.
            ApplyLineText(*lines, LineField::Price,
                          field == LineField::Price ? f.text : QStringLiteral("6"), amounts());
            ApplyLineText(*lines, LineField::Quantity,
                          field == LineField::Quantity ? f.text : QStringLiteral("10"), amounts());
            lines->post();
            QString refusal;
            try {
                refusal = save(kind, header(kind), *lines).message;
            } catch (const Refusal& e) {
                refusal = e.message();
            }
            // The whole message is compared, so a shortage message or the other field's caption
            // fails here.
            EXPECT_EQ(refusal, test::HostileRefusal(QString::fromUtf8(caption), f))
                << refusal.toStdString();
            EXPECT_EQ(test::TablesFingerprint(conn(), tables), before);
        }
}

ERP_ON_BOTH_ENGINES(FigureLimitsTest);

}  // namespace
}  // namespace erp::stock_core_test
