// The line arithmetic shared by the goods documents: amounts and tax in both
// price modes, the price from a typed amount, the second unit, the whole
// document discount, and the typed-text handlers on a line.
#include <gtest/gtest.h>

#include "frame/core/LineAmounts.h"
#include "zdlib/core/uZdMemTable.h"

namespace erp {
namespace {

TEST(LineAmountsTest, AmountsAndTaxInBothPriceModes) {
    struct Case {
        bool taxPrice;
        double q, p, r, t;
        double sums, taxSums;
        bool trade = false;  // the purchase and sales documents' rules (invoices too)
    };
    const Case cases[] = {
        // Prices without tax: the tax comes on top.
        {false, 10, 100, 0.9, 0.17, 1053, 153},
        {false, 10, 100, 0.9, 0, 900, 0},
        {false, 10, 100, 0, 0.17, 1170, 170},
        {false, 3, 3.333, 0, 0, 10, 0},
        // Prices with tax: the tax is the part of the amount above the net,
        // and the amount is rounded.
        {true, 10, 117, 0, 0.17, 1170, 170},
        {true, 10, 117, 0.5, 0.17, 585, 85},
        {true, 3, 3.333, 0, 0, 10, 0},
        {true, 1, 0.125, 0, 0, 0.13, 0},
        // A negative line rounds its halves away from zero too.
        {false, -1, 0.125, 0, 0, -0.13, 0},
        // A purchase or sales line with prices including tax and no discount
        // keeps the money column's four decimals; with a discount it is rounded.
        {true, 3, 3.333, 0, 0, 9.999, 0, true},
        {true, 10, 117, 0.5, 0.17, 585, 85, true},
        // The tax is the one in the amount, the discount included: 21.06 holds
        // 3.06 of tax on 18.00, 585 holds 85 (not the undiscounted 3.40 and 170).
        {false, 2, 10, 0.9, 0.17, 21.06, 3.06, true},
    };
    for (const Case& c : cases) {
        LineAmountSettings s;
        s.taxPrice = c.taxPrice;
        s.trade = c.trade;
        const LineAmounts a = ComputeLineAmounts(c.q, c.p, c.r, c.t, s);
        EXPECT_DOUBLE_EQ(a.sums, c.sums)
            << c.taxPrice << ' ' << c.q << ' ' << c.p << ' ' << c.r << ' ' << c.t;
        EXPECT_DOUBLE_EQ(a.taxSums, c.taxSums)
            << c.taxPrice << ' ' << c.q << ' ' << c.p << ' ' << c.r << ' ' << c.t;
    }
}

TEST(LineAmountsTest, PriceFromAmountAndSecondUnit) {
    LineAmountSettings s;
    s.priceDeci = 4;
    EXPECT_DOUBLE_EQ(*PriceFromSums(1053, 10, 0.9, 0.17, s), 100);
    EXPECT_DOUBLE_EQ(*PriceFromSums(900, 10, 0.9, 0, s), 100);
    EXPECT_DOUBLE_EQ(*PriceFromSums(1170, 10, 0, 0.17, s), 100);
    EXPECT_DOUBLE_EQ(*PriceFromSums(10, 3, 0, 0, s), 3.3333);
    s.taxPrice = true;
    EXPECT_DOUBLE_EQ(*PriceFromSums(1170, 10, 0, 0.17, s), 117);
    EXPECT_DOUBLE_EQ(*PriceFromSums(585, 10, 0.5, 0.17, s), 117);
    EXPECT_FALSE(PriceFromSums(100, 0, 0, 0, s));

    EXPECT_DOUBLE_EQ(*QtyUnitFromQuantity(25, 12, s), 2.08);
    EXPECT_FALSE(QtyUnitFromQuantity(25, 0, s));
    EXPECT_DOUBLE_EQ(QuantityFromQtyUnit(2.5, 12, s), 30);
}

// The typed-text handlers on a line, as the grid applies them.
TEST(LineAmountsTest, TypedTextOnALineAndTheWholeDocumentDiscount) {
    zdlib::TZdMemTable lines;
    for (const char* f :
         {"Quantity", "Price", "Rebate", "TaxRate", "Sums", "TaxSums", "QtyUnit", "QtyRate"})
        lines.addField(QString::fromLatin1(f), db::FieldType::Float);
    lines.open();
    LineAmountSettings s;
    auto v = [&](const char* f) { return lines.fieldByName(QString::fromLatin1(f)).asFloat(); };

    lines.append();
    lines.fieldByName(QStringLiteral("QtyRate")).setValue(12);
    ApplyLineText(lines, LineField::Price, QStringLiteral("100"), s);
    ApplyLineText(lines, LineField::TaxRate, QStringLiteral("0.17"), s);
    ApplyLineText(lines, LineField::Quantity, QStringLiteral("24"), s);
    EXPECT_DOUBLE_EQ(v("Sums"), 2808);
    EXPECT_DOUBLE_EQ(v("TaxSums"), 408);
    EXPECT_DOUBLE_EQ(v("QtyUnit"), 2);
    // The second unit sets the quantity, and follows it as it was rounded.
    ApplyLineText(lines, LineField::QtyUnit, QStringLiteral("0.333"), s);
    EXPECT_DOUBLE_EQ(v("Quantity"), 4);
    EXPECT_DOUBLE_EQ(v("QtyUnit"), 0.33);
    ApplyLineText(lines, LineField::QtyUnit, QStringLiteral("0.5"), s);
    EXPECT_DOUBLE_EQ(v("Quantity"), 6);
    EXPECT_DOUBLE_EQ(v("Sums"), 702);
    // A typed amount keeps its tax and derives the price.
    ApplyLineText(lines, LineField::Sums, QStringLiteral("1404"), s);
    EXPECT_DOUBLE_EQ(v("Price"), 200);
    EXPECT_DOUBLE_EQ(v("TaxSums"), 102);
    // Empty or garbled text counts as 0.
    ApplyLineText(lines, LineField::Rebate, QStringLiteral("abc"), s);
    EXPECT_DOUBLE_EQ(v("Rebate"), 0);
    ApplyLineText(lines, LineField::Quantity, QString(), s);
    EXPECT_DOUBLE_EQ(v("Sums"), 0);
    ApplyLineText(lines, LineField::Quantity, QStringLiteral("6"), s);
    lines.post();
    lines.append();
    ApplyLineText(lines, LineField::Price, QStringLiteral("10"), s);
    ApplyLineText(lines, LineField::Quantity, QStringLiteral("3"), s);
    lines.post();

    // 90 percent of the whole document: every line at 0.9, amounts anew.
    EXPECT_FALSE(ApplyWholeDiscount(lines, 0, s));
    ASSERT_TRUE(ApplyWholeDiscount(lines, 90, s));
    lines.first();
    EXPECT_DOUBLE_EQ(v("Rebate"), 0.9);
    EXPECT_DOUBLE_EQ(v("Sums"), 1263.6);
    lines.next();
    EXPECT_DOUBLE_EQ(v("Sums"), 27);

    // A purchase or sales line with prices including tax: its first
    // calculation leaves the tax at 0, the next typed value computes it.
    LineAmountSettings trade;
    trade.taxPrice = true;
    trade.trade = true;
    lines.append();
    lines.fieldByName(QStringLiteral("Price")).setValue(117);
    lines.fieldByName(QStringLiteral("TaxRate")).setValue(0.17);
    ApplyLineText(lines, LineField::Quantity, QStringLiteral("1"), trade);
    EXPECT_DOUBLE_EQ(v("Sums"), 117);
    EXPECT_DOUBLE_EQ(v("TaxSums"), 0);
    ApplyLineText(lines, LineField::Quantity, QStringLiteral("1"), trade);
    EXPECT_DOUBLE_EQ(v("TaxSums"), 17);
}

}  // namespace
}  // namespace erp
