/*
 * Checks the rounding, formatting, date, computer name and input-code helpers against fixed
 * expected values. Most tests loop over a local table and print the failing row, so one bad case
 * does not hide the rest. The input-code tests read a dictionary file: first the built one, then a
 * small one written to a temporary directory, where duplicate and blank entries can be controlled.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "frame/uFunction.h"
#include "tests/support/ImeRecords.h"

using namespace erp;

TEST(RoundDigits, TableOfCases) {
    struct Case {
        int decimals;
        double value;
        double expected;
    };
    // Ties go away from zero: 0.5 gives 1 and -1.5 gives -2. The tie is judged on the stored
    // double, so 1.005, which is held slightly below its decimal text, gives 1.00.
    const Case cases[] = {
        {2, 2.345, 2.35},
        {2, -2.345, -2.35},
        {0, 0.5, 1},
        {0, -0.5, -1},
        {2, 0, 0},
        {2, 1.005, 1.00},
        {0, 2.4999, 2},
        {3, 1.23449, 1.234},
        {4, 12.34567, 12.3457},
        {2, -0.004, 0},
        {2, 123456789.125, 123456789.13},
        {0, -1.5, -2},
        {6, 0.1234566, 0.123457},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundDigits(c.decimals, c.value), c.expected)
            << "RoundDigits(" << c.decimals << ", " << c.value << ")";
    // Values too large for the integer step come back unchanged, not wrapped.
    EXPECT_DOUBLE_EQ(RoundDigits(4, 1e18), 1e18);
}

TEST(RoundDigitsHalfEven, TableOfCases) {
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. 0.125 and 0.375 are exact in
    // binary, so they are true ties at two decimals.
    const struct {
        int decimals;
        double value, expected;
    } cases[] = {{0, 2.5, 2},      {0, 3.5, 4},           {0, -2.5, -2},      {2, 0.125, 0.12},
                 {2, 0.375, 0.38}, {2, 1100.0 / 11, 100}, {2, 10.0 / 3, 3.33}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundDigitsHalfEven(c.decimals, c.value), c.expected)
            << "RoundDigitsHalfEven(" << c.decimals << ", " << c.value << ")";
}

TEST(ZeroFormatStr, TableOfCases) {
    const std::pair<int, const char*> cases[] = {{0, "0"}, {1, "0.0"}, {2, "0.00"}, {3, "0.000"}};
    for (const auto& [decimals, format] : cases)
        EXPECT_EQ(ZeroFormatStr(decimals), QString::fromLatin1(format)) << decimals;
}

TEST(IsDigitString, Cases) {
    // Empty text passes, so a caller that needs at least one digit must check for that separately.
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
    // An invalid date gives empty text; this comparison does not tell a null string from an empty
    // one.
    EXPECT_EQ(DateText(QDate()), QString());
    EXPECT_EQ(DateFromText(QStringLiteral("2024-03-05 07:08:09")), QDate(2024, 3, 5));
}

TEST(GetComputerNameStr, NeverEmpty) {
    EXPECT_FALSE(GetComputerNameStr().isEmpty());
}

#include "frame/Paths.h"

namespace {

// The dictionary generated at build time lies beside the program.
QString builtImeDictionary() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../app/Ime.DCT");
}

}  // namespace

TEST(GetImeCodes, NamesFromTheBuiltDictionary) {
    const QString dict = builtImeDictionary();
    // Stop here if the file is missing: lookups would then give empty codes, and the rows
    // expecting empty codes would still pass.
    ASSERT_TRUE(QFile::exists(dict)) << dict.toStdString();
    struct Case {
        const char* name;
        const char* py;
        const char* wbh;
        const char* wb;
    };
    const Case cases[] = {
        {"张三", "ZS", "TG", "XD"},
        {"工商银行", "GSYX", "AMVF", "AUQT"},
        // ASCII and other characters outside the dictionary add nothing, and
        // never shift the characters after them.
        {"A张三", "ZS", "TG", "XD"},
        {"ABC张", "Z", "T", "X"},
        {"3号车间-2", "HCJ", "GGJ", "KLU"},
        {"abc", "", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const ImeCodes codes = GetImeCodesFrom(dict, QString::fromUtf8(c.name));
        EXPECT_EQ(codes.PY, QString::fromLatin1(c.py)) << c.name;
        EXPECT_EQ(codes.WBH, QString::fromLatin1(c.wbh)) << c.name;
        EXPECT_EQ(codes.WB, QString::fromLatin1(c.wb)) << c.name;
    }
}

TEST(GetImeCodes, MissingDictionaryAndFirstLineWins) {
    EXPECT_EQ(GetImeCodesFrom(QStringLiteral("/nonexistent/Ime.DCT"), QStringLiteral("张三")).PY,
              QString());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ime.DCT"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The letters after the character are its WB, WBH and PY codes, in that order. The second 甲
    // must be ignored, 乙 has only a PY letter, and 丙 is left out, so 甲乙丙 gives PY "JY".
    f.write(erp::test::ImeDictionaryBytes(
        {{"甲", 'L', 'H', 'J'}, {"甲", 'X', 'X', 'X'}, {"乙", ' ', ' ', 'Y'}}));
    // Closing flushes the buffered bytes to disk before the lookup opens the same path.
    f.close();
    const ImeCodes codes = GetImeCodesFrom(path, QStringLiteral("甲乙丙"));
    EXPECT_EQ(codes.PY, QStringLiteral("JY"));
    EXPECT_EQ(codes.WBH, QStringLiteral("H"));  // a blank adds nothing
    EXPECT_EQ(codes.WB, QStringLiteral("L"));
}
