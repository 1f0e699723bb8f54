// The exact sum behind the footer sums: NUMERIC figures add up without drift.

#include <gtest/gtest.h>

#include "platform/db/DecimalSum.h"

namespace erp::db {
namespace {

TEST(DecimalSum, AddsStoredFiguresExactly) {
    struct Case {
        const char* what;
        QVariantList values;
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"tenths a double sum gets wrong", {0.1, 0.1, 0.1}, "0.3", 0.3},
        {"money over many rows", QVariantList(1000, 19.99), "19990", 19990},
        {"six decimals kept", {0.000001, 1.123456}, "1.123457", 1.123457},
        {"signs cancel", {-12.5, 12.5, -0.25}, "-0.25", -0.25},
        {"integers", {qint64(3), 4, 5u}, "12", 12},
        {"text of a NUMERIC, rounded at the seventh decimal",
         {QStringLiteral("123.4567895"), QStringLiteral("-0.0000004"), QStringLiteral(" 7 ")},
         "130.45679",
         130.45679},
        {"null, empty and no number add nothing",
         {QVariant(), QVariant(QMetaType(QMetaType::Double)), QString(), QStringLiteral("abc"),
          QStringLiteral("1e3"), QStringLiteral(".")},
         "0",
         0},
        {"large sums stay exact", {1e12 + 0.01, 1e12 + 0.02}, "2000000000000.03", 2000000000000.03},
    };
    for (const Case& c : cases) {
        DecimalSum sum;
        for (const QVariant& v : c.values) sum.add(v);
        EXPECT_EQ(sum.toString(), QString::fromLatin1(c.text)) << c.what;
        EXPECT_EQ(sum.toDouble(), c.value) << c.what;
    }
}

// The double of a sum is the one its exact text reads as, on both sides of
// 2^53 millionths (where the count stops being an exact double).
TEST(DecimalSum, ItsDoubleIsTheNearestToTheExactFigure) {
    QStringList texts = {QStringLiteral("0"),
                         QStringLiteral("0.000001"),
                         QStringLiteral("-0.000001"),
                         QStringLiteral("0.1"),
                         QStringLiteral("0.3"),
                         QStringLiteral("-2.675"),
                         QStringLiteral("1.005"),
                         QStringLiteral("9007199254.740991"),  // 2^53 - 1 millionths
                         QStringLiteral("-9007199254.740991"),
                         QStringLiteral("9007199254.740992"),  // 2^53
                         QStringLiteral("9007199254.740993"),  // past it: through the text
                         QStringLiteral("-123456789012345.678901")};
    // And a spread of figures of every size, from a fixed seed.
    quint64 seed = 88172645463325252ull;
    for (int i = 0; i < 20000; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        const qint64 units = qint64(seed % 10000000000000000ull) >> (i % 40);
        const qint64 whole = units / 1000000, frac = units % 1000000;
        texts << QStringLiteral("%1%2.%3")
                     .arg(i % 3 == 0 ? QStringLiteral("-") : QString())
                     .arg(whole)
                     .arg(frac, 6, 10, QLatin1Char('0'));
    }
    for (const QString& text : texts) {
        DecimalSum sum;
        sum.add(QVariant(text));
        EXPECT_EQ(sum.toDouble(), sum.toString().toDouble()) << text.toStdString();
    }
}

}  // namespace
}  // namespace erp::db
