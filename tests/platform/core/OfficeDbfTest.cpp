/*
 * Checks that dBASE tables survive being written and read again. The tests that touch the disk
 * work in a temporary folder of their own: writeDbf makes the table there, and the result is
 * judged from its raw bytes, through shapelib as an independent reader, or through readDbf. Text
 * widths and name lengths are counted in GBK bytes, not characters, so a Chinese character takes
 * two. The failure cases expect an OfficeError and compare the folder and the old file with their
 * state before the call.
 */
#include <gtest/gtest.h>
#include <shapefil.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/office/DbfTable.h"
#include "platform/office/OfficeFile.h"
#include "tests/platform/core/OfficeFixture.h"

using namespace erp::office;

namespace {

// One column for each fixture header, in the same order, because rows are matched to fields by
// position. A width left out or given as 0 is worked out from the data; the amount spells out the
// 0 only to reach the decimals after it.
std::vector<DbfField> fixtureDbfFields() {
    const QStringList h = erp::test::officeFixtureHeaders();
    return {{h[0], DbfType::Text, 10},
            {h[1], DbfType::Text},
            {h[2], DbfType::Text},
            {h[3], DbfType::Date},
            {h[4], DbfType::Number, 0, 2}};
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers check
// the size before they index into the result.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(OfficeDbf, FixtureWritesInGbkAndReadsBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("出库.dbf"));
    const auto written = writeDbf(path, fixtureDbfFields(), erp::test::officeFixtureRows());
    // writeDbf returns the fields as they were really written, with the widths it settled on.
    ASSERT_EQ(written.size(), 5u);
    // 螺丝 takes 4 bytes, the blank 1 and the quoted M6 another 4.
    EXPECT_EQ(written[1].width, 9);  // "螺丝 "M6"" is 9 bytes in GBK
    EXPECT_EQ(written[3].width, 8);
    // Two decimals turn 1234.5 into seven characters, wider than "-0.01" in the next record.
    EXPECT_EQ(written[4].width, 7);  // "1234.50"

    // The code page is named twice: the language-driver byte and the .cpg file.
    const QByteArray raw = fileBytes(path);
    // Stops here if the file is missing or has no more than the 32-byte main header, since byte 29
    // is read next.
    ASSERT_GT(raw.size(), 32);
    EXPECT_EQ(static_cast<unsigned char>(raw[29]), 0x4D);
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("出库.cpg"))), QByteArray("GBK"));
    EXPECT_TRUE(raw.contains(QByteArray("\xC2\xDD\xCB\xBF \"M6\"")));  // 螺丝 in GBK

    // shapelib's own reading sees what was written.
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(DBFGetRecordCount(h), 3);
    EXPECT_EQ(DBFGetFieldCount(h), 5);
    // shapelib copies the field name into this buffer, so it needs room for the longest name and
    // the closing zero.
    char name[12] = {};
    int width = 0, decimals = 0;
    // shapelib reports a numeric field as FTDouble when it has decimals, so this also shows that
    // the 2 reached the header.
    EXPECT_EQ(DBFGetFieldInfo(h, 4, name, &width, &decimals), FTDouble);
    EXPECT_EQ(decodeText(name, TextEncoding::Gbk), QStringLiteral("金额"));
    EXPECT_EQ(decimals, 2);
    // The native type is asked for because it shows the letter stored in the file itself.
    EXPECT_EQ(DBFGetNativeFieldType(h, 3), 'D');
    EXPECT_STREQ(DBFReadStringAttribute(h, 0, 3), "20261214");
    EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(h, 1, 4), -0.01);
    EXPECT_STREQ(DBFReadStringAttribute(h, 1, 0), "=1+1");
    // Record 1 has no date and record 2 no amount; both must be stored as blanks that another
    // reader takes for null, not as a zero.
    EXPECT_TRUE(DBFIsAttributeNULL(h, 1, 3));
    EXPECT_TRUE(DBFIsAttributeNULL(h, 2, 4));
    DBFClose(h);

    const DbfTable table = readDbf(path);
    // The encoding is not passed to readDbf; it has to come from what the table says about itself.
    EXPECT_EQ(table.encoding, TextEncoding::Gbk);
    ASSERT_EQ(table.fields.size(), 5u);
    for (size_t f = 0; f < 5; ++f)
        EXPECT_EQ(table.fields[f].name, erp::test::officeFixtureHeaders()[f]);
    const auto rows = erp::test::officeFixtureRows();
    ASSERT_EQ(table.rows.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t f = 0; f < 5; ++f) {
            SCOPED_TRACE(testing::Message() << "row " << r << " field " << f);
            const QVariant& expected = rows[r][f];
            const QVariant& got = table.rows[r][f];
            // Text fields are padded with blanks, so null and empty look alike in the file and
            // both come back as null. The second test is needed because a QVariant holding an
            // empty QString is not null in Qt 6.
            if (expected.isNull() || expected.toString().isEmpty())
                EXPECT_TRUE(got.isNull());
            else if (f == 4)
                EXPECT_DOUBLE_EQ(got.toDouble(), expected.toDouble());
            else
                EXPECT_EQ(got, expected);
        }
}

// Names are cut to 10 bytes first and compared afterwards, ignoring case. A clash gets a suffix
// inside the same limit: the second 商品名称规 gives up one more character to become 商品名称_1, which is 8
// + 2 bytes. The last name fits as it stands but meets the first one after its cut, so it ends as
// GoodsNam_1. An empty name becomes FIELD, and blanks, dashes and dots become underscores.
TEST(OfficeDbf, FieldNamesAreCutToTenBytesAndMadeUnique) {
    const QStringList names = dbfFieldNames({
        QStringLiteral("GoodsNameLong"),     // 13 letters
        QStringLiteral("商品名称规格型号"),  // 16 bytes in GBK
        QStringLiteral("商品名称规格"),      // the same first 10 bytes
        QStringLiteral("abc"),
        QStringLiteral("ABC"),
        QString(),
        QStringLiteral("单 价"),
        QStringLiteral("a-b.c"),
        QStringLiteral("GoodsNameL"),
    });
    EXPECT_EQ(names, QStringList({
                         QStringLiteral("GoodsNameL"),
                         QStringLiteral("商品名称规"),
                         QStringLiteral("商品名称_1"),
                         QStringLiteral("abc"),
                         QStringLiteral("ABC_1"),
                         QStringLiteral("FIELD"),
                         QStringLiteral("单_价"),
                         QStringLiteral("a_b_c"),
                         QStringLiteral("GoodsNam_1"),
                     }));
    // The limit is measured in GBK bytes; counting characters would let a ten-character Chinese
    // name through at 20 bytes.
    for (const QString& n : names)
        EXPECT_LE(encodeText(n, TextEncoding::Gbk).size(), 10) << n.toStdString();
}

TEST(OfficeDbf, LogicalsWidthsAndOddNamesRoundTrip) {
    QTemporaryDir dir;
    // No extension: ".dbf" is added; text wider than its field is cut on a character boundary.
    const QString path = dir.filePath(QStringLiteral("flags"));
    // Values need not have the field's own type: the quantity comes once as a number and once as
    // padded text, the date once as ISO text and once as a time stamp. The last record is null in
    // every field.
    writeDbf(path,
             {{QStringLiteral("Ok"), DbfType::Logical},
              {QStringLiteral("Name"), DbfType::Text, 5},
              {QStringLiteral("Qty"), DbfType::Number},
              {QStringLiteral("When"), DbfType::Date}},
             {{true, QStringLiteral("甲乙丙"), 12, QStringLiteral("2026-01-02")},
              {false, QStringLiteral(" 左空"), QStringLiteral(" 7 "),
               QDateTime(QDate(2026, 3, 4), QTime(5, 6))},
              {QVariant(), QVariant(), QVariant(), QVariant()}});
    ASSERT_TRUE(QFile::exists(path + QStringLiteral(".dbf")));
    const DbfTable t = readDbf(path + QStringLiteral(".dbf"));
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[0][0], QVariant(true));
    EXPECT_EQ(t.rows[1][0], QVariant(false));
    EXPECT_EQ(t.rows[0][1],
              QVariant(QStringLiteral("甲乙")));  // 4 of the 5 bytes: no half character
    // These are 1 + 4 bytes, an exact fit for the width of 5. Only the padding at the end may be
    // trimmed on reading.
    EXPECT_EQ(t.rows[1][1], QVariant(QStringLiteral(" 左空")));  // leading blank kept
    // A number field without decimals reads back as a whole number, not as a double.
    EXPECT_EQ(t.rows[0][2], QVariant(qlonglong(12)));
    EXPECT_EQ(t.rows[1][2], QVariant(qlonglong(7)));
    EXPECT_EQ(t.rows[0][3], QVariant(QDate(2026, 1, 2)));
    // A date field has no room for a time, so 05:06 is dropped.
    EXPECT_EQ(t.rows[1][3], QVariant(QDate(2026, 3, 4)));
    for (const QVariant& v : t.rows[2]) EXPECT_TRUE(v.isNull());

    // A table under another extension is read all the same.
    QFile::copy(path + QStringLiteral(".dbf"), dir.filePath(QStringLiteral("flags.dat")));
    EXPECT_EQ(readDbf(dir.filePath(QStringLiteral("flags.dat"))).rows.size(), 3u);
}

// Memo texts and binary contents go whole to a dBASE IV memo file beside the table, each from a
// block of its own, also those longer than a block; an empty one stays null.
TEST(OfficeDbf, MemosAndBinaryContentsRoundTripThroughTheMemoFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("memo.dbf"));
    // 702 characters make 1404 bytes in GBK, more than two blocks of 512.
    const QString longText = QStringLiteral("说明") + QString(700, u'长');
    QByteArray bytes(1030, '\0');
    // The pattern runs through every byte value, zero and 0x1A among them, and its 1030 bytes end
    // 6 bytes into a third block. A reader that stops at a special byte would return less.
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i % 256);
    // The last record's picture is two 0x1A bytes, the mark that ends a memo in dBASE III files.
    // It comes back whole only if the stored length decides where the content ends.
    writeDbf(path,
             {{QStringLiteral("Code"), DbfType::Text, 4},
              {QStringLiteral("Remark"), DbfType::Memo},
              {QStringLiteral("Pic"), DbfType::Binary}},
             {{QStringLiteral("A"), longText, bytes},
              {QStringLiteral("B"), QString(), QVariant()},
              {QStringLiteral("C"), QStringLiteral("短"), QByteArray("\x1A\x1A")}});
    const QByteArray table = fileBytes(path);
    ASSERT_FALSE(table.isEmpty());
    EXPECT_EQ(quint8(table[0]), 0x8B) << "a dBASE IV table with a memo file";
    const QByteArray memo = fileBytes(dir.filePath(QStringLiteral("memo.dbt")));
    // The memo file is filled up to whole blocks of 512 bytes.
    EXPECT_EQ(memo.size() % 512, 0);
    const DbfTable t = readDbf(path);
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.fields[1].type, DbfType::Memo);
    EXPECT_EQ(t.fields[2].type, DbfType::Binary);
    // The table itself holds a ten-character block number for a memo, whatever the length of the
    // text.
    EXPECT_EQ(t.fields[1].width, 10);
    EXPECT_EQ(t.rows[0][1], QVariant(longText));
    EXPECT_EQ(t.rows[0][2], QVariant(bytes));
    EXPECT_TRUE(t.rows[1][1].isNull());
    EXPECT_TRUE(t.rows[1][2].isNull());
    EXPECT_EQ(t.rows[2][1], QVariant(QStringLiteral("短")));
    EXPECT_EQ(t.rows[2][2], QVariant(QByteArray("\x1A\x1A")));
}

TEST(OfficeDbf, BadValuesFailBeforeAnyFileIsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.dbf"));
    // A good table goes in first, so that there is something a failed write could spoil.
    writeDbf(path, {{QStringLiteral("N"), DbfType::Number, 4}}, {{1}});
    const QByteArray before = fileBytes(path);
    const std::vector<std::pair<DbfField, QVariant>> cases = {
        {{QStringLiteral("N"), DbfType::Number, 4}, 123456},               // too wide
        {{QStringLiteral("N"), DbfType::Number}, QStringLiteral("十二")},  // not a number
        {{QStringLiteral("D"), DbfType::Date}, QStringLiteral("2026-13-01")},
    };
    for (const auto& [field, value] : cases) {
        // In the two number cases the first record is good, so the failure comes only at the
        // second, when a writer that streams its records would already have begun the file.
        EXPECT_THROW(writeDbf(path, {field}, {{1}, {value}}), OfficeError)
            << value.toString().toStdString();
        EXPECT_EQ(fileBytes(path), before);  // the old table is untouched
    }
    // A table needs at least one field.
    EXPECT_THROW(writeDbf(path, {}, {}), OfficeError);
    // Hidden files are counted too, so a temporary file left behind by a failed write would show
    // up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
              2);  // bad.dbf, bad.cpg
    EXPECT_THROW(readDbf(dir.filePath(QStringLiteral("none.dbf"))), OfficeError);
    // The folder does not exist, and writeDbf must report that, not create it.
    EXPECT_THROW(writeDbf(dir.filePath(QStringLiteral("no/such.dbf")), {{QStringLiteral("A")}}, {}),
                 OfficeError);
}

}  // namespace
