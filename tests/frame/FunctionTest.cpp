#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "uFunction.h"

using namespace erp;

TEST(RoundDigits, TableOfCases) {
    struct Case {
        int decimals;
        double value;
        double expected;
    };
    const Case cases[] = {
        {2, 2.345, 2.35},   {2, -2.345, -2.35}, {0, 0.5, 1},       {0, -0.5, -1},
        {2, 0, 0},          {2, 1.005, 1.00},   {0, 2.4999, 2},    {3, 1.23449, 1.234},
        {4, 12.34567, 12.3457}, {2, -0.004, 0}, {2, 123456789.125, 123456789.13},
        {0, -1.5, -2},      {6, 0.1234566, 0.123457},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundDigits(c.decimals, c.value), c.expected)
            << "RoundDigits(" << c.decimals << ", " << c.value << ")";
    // Values too large for the integer step come back unchanged, not wrapped.
    EXPECT_DOUBLE_EQ(RoundDigits(4, 1e18), 1e18);
}

TEST(ZeroFormatStr, TableOfCases) {
    const std::pair<int, const char*> cases[] = {{0, "0"}, {1, "0.0"}, {2, "0.00"}, {3, "0.000"}};
    for (const auto& [decimals, format] : cases)
        EXPECT_EQ(ZeroFormatStr(decimals), QString::fromLatin1(format)) << decimals;
}

TEST(IsDigitString, Cases) {
    EXPECT_TRUE(IsDigitString(QString()));
    EXPECT_TRUE(IsDigitString(QStringLiteral("0123456789")));
    EXPECT_FALSE(IsDigitString(QStringLiteral("12a")));
    EXPECT_FALSE(IsDigitString(QStringLiteral("-1")));
    EXPECT_FALSE(IsDigitString(QStringLiteral("１２")));  // full-width digits are not digits
}

TEST(DateText, OneFormatter) {
    EXPECT_EQ(DateText(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    EXPECT_EQ(DateTimeText(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))),
              QStringLiteral("2024-03-05 07:08:09"));
    EXPECT_EQ(DateText(QDate()), QString());
    EXPECT_EQ(DateFromText(QStringLiteral("2024-03-05 07:08:09")), QDate(2024, 3, 5));
}

TEST(GetComputerNameStr, NeverEmpty) { EXPECT_FALSE(GetComputerNameStr().isEmpty()); }
