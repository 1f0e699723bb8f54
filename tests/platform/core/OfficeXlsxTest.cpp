/*
 * Covers XlsxWriter and the workbook readers from both sides. The first tests write sheets with
 * the project's own writer and read them back, checking values, types, formats, layout and limits.
 * The later ones feed the reader packages put together by hand, with markup that the writer does
 * not use or that is damaged, and expect either the spelt-out values or an OfficeError. Cells are
 * addressed as row, then column, both from 1. Since a written sheet is only seen through the
 * reader, a failure in the early tests can come from either side.
 */
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTime>

#include "platform/office/OfficeFile.h"
#include "platform/office/SheetReader.h"
#include "platform/office/XlsxWriter.h"
#include "tests/platform/core/OfficeFixture.h"
#include "tests/support/SheetFixtures.h"

using namespace erp::office;

namespace {

// Writes the fixture the way the grid exporters do: a merged title, a bold
// grey header row, typed and formatted data cells, borders round the table,
// a merged footer.
void writeFixtureSheet(XlsxSheet& sheet) {
    const QStringList headers = erp::test::officeFixtureHeaders();
    const auto rows = erp::test::officeFixtureRows();
    const int columns = static_cast<int>(headers.size());
    // The title holds characters that XML reserves and has to come back unchanged.
    sheet.write(1, 1, QStringLiteral("出库单 <&> \"一月\""));
    // The style is set apart from the value here, since style gives access to the cell's format in
    // place.
    sheet.style(1, 1) =
        CellStyle{.bold = true, .fontSize = 18, .hAlign = HAlign::Center, .vAlign = VAlign::Bottom};
    sheet.merge({1, 1, 1, columns});
    for (int c = 1; c <= columns; ++c) {
        sheet.write(
            2, c, headers[c - 1],
            CellStyle{.bold = true, .fillColour = paletteColour(15), .hAlign = HAlign::Center});
        // Integer division: 75 / 6 is 12, which the test reads back as a column width of 12.0.
        sheet.setColumnWidth(c, 75 / 6);
    }
    const QStringList formats = {QStringLiteral("@"), QStringLiteral("@"), QStringLiteral("@"),
                                 QStringLiteral("yyyy-mm-dd"), QStringLiteral("#,##0.00_ ")};
    // Records start at row 3, below the title and the captions, so record 0 goes there.
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 1; c <= columns; ++c)
            sheet.write(static_cast<int>(r) + 3, c, rows[r][c - 1],
                        CellStyle{.numberFormat = formats[c - 1]});
    // Three records end in row 5, and the footer goes into row 6.
    const int last = static_cast<int>(rows.size()) + 2;
    // These lines change single properties of a cell already written. Its text format must survive
    // them, and the test checks both.
    sheet.style(3, 1).bold = true;
    sheet.style(3, 1).fillColour = paletteColour(40);
    sheet.style(3, 1).fontColour = paletteColour(5);
    // This comes after the cells are written, because write with a style sets the format of its
    // cell. The function changes only the border and leaves the rest of each style alone.
    sheet.formatRange({2, 1, last, columns}, [](CellStyle& s) { s.border = true; });
    sheet.write(last + 1, 1, QStringLiteral("制表：张三\n审核：李四"), CellStyle{.wrap = true});
    sheet.merge({last + 1, 1, last + 1, columns});
    sheet.setRowHeight(last + 1, 28);
}

TEST(OfficeXlsx, FixtureReadsBackWithTypesFormatsAndLayout) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("出库单.xlsx"));
    XlsxWriter book;
    writeFixtureSheet(book.addSheet(QStringLiteral("出库单")));
    book.save(path);

    const WorkbookData read = readXlsx(path);
    ASSERT_EQ(read.sheets.size(), 1u);
    const SheetData& s = read.sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("出库单"));
    EXPECT_EQ(s.value(1, 1), QVariant(QStringLiteral("出库单 <&> \"一月\"")));

    const auto rows = erp::test::officeFixtureRows();
    const QStringList headers = erp::test::officeFixtureHeaders();
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(s.value(2, c).toString(), headers[c - 1]);
        EXPECT_TRUE(s.format(2, c).bold);
        EXPECT_EQ(s.format(2, c).fillColour, 0xC0C0C0);
        EXPECT_EQ(s.format(2, c).hAlign, HAlign::Center);
        // Widths are numbers in the file, so they compare as doubles.
        EXPECT_DOUBLE_EQ(s.columnWidths.at(c), 12.0);
    }
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 1; c <= 5; ++c) {
            const QVariant expected = rows[r][c - 1];
            const QVariant got = s.value(static_cast<int>(r) + 3, c);
            SCOPED_TRACE(cellReference(static_cast<int>(r) + 3, c).toStdString());
            // An empty text is written as a blank cell, so it cannot be told from null afterwards.
            if (expected.isNull() || expected.toString().isEmpty()) {
                EXPECT_TRUE(got.isNull());
            } else {
                // The type is compared as well as the value, because QVariant can convert between
                // types when it compares: a number that came back as text might otherwise go
                // unnoticed.
                EXPECT_EQ(got.typeId(), expected.typeId() == QMetaType::QDate ? QMetaType::QDate
                                        : expected.typeId() == QMetaType::Double
                                            ? QMetaType::Double
                                            : QMetaType::QString);
                EXPECT_EQ(got, expected);
            }
            // A blank cell has to be kept in the file for the sake of its format, or the border
            // would have gaps.
            EXPECT_TRUE(s.format(static_cast<int>(r) + 3, c).border);  // blank cells too
        }
    EXPECT_EQ(s.format(3, 1).numberFormat, QStringLiteral("@"));
    EXPECT_EQ(s.format(3, 4).numberFormat, QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(s.format(3, 5).numberFormat, QStringLiteral("#,##0.00_ "));
    EXPECT_TRUE(s.format(3, 1).bold);
    EXPECT_EQ(s.format(3, 1).fillColour, 0xFFCC99);
    EXPECT_EQ(s.format(3, 1).fontColour, 0x0000FF);
    EXPECT_FALSE(s.format(3, 2).bold);

    // The merges come back in the order title, footer.
    ASSERT_EQ(s.merges.size(), 2u);
    EXPECT_EQ(s.merges[0].firstRow, 1);
    EXPECT_EQ(s.merges[0].lastColumn, 5);
    EXPECT_EQ(s.merges[1].firstRow, 6);
    EXPECT_EQ(s.value(6, 1), QVariant(QStringLiteral("制表：张三\n审核：李四")));
    EXPECT_DOUBLE_EQ(s.rowHeights.at(6), 28.0);
    EXPECT_TRUE(s.format(1, 1).bold);
    EXPECT_DOUBLE_EQ(s.format(1, 1).fontSize, 18.0);

    // Text is never a formula: no <f> in the sheet, "=1+1" is a shared string.
    const QByteArray sheetXml = readPackagePart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_FALSE(sheetXml.contains("<f>"));
    EXPECT_TRUE(readPackagePart(path, QStringLiteral("xl/sharedStrings.xml")).contains("=1+1"));
}

TEST(OfficeXlsx, ColumnLettersReachEveryColumn) {
    // Column letters count in 26s without a zero: 26 is Z, 27 is AA, and 702 = 26 * 26 + 26 is ZZ.
    // The pairs sit on both sides of each change of letter, 16384 is the last column Excel has,
    // and 0 gives an empty text.
    const std::vector<std::pair<int, const char*>> cases = {
        {1, "A"},    {26, "Z"},   {27, "AA"},   {52, "AZ"},     {53, "BA"}, {156, "EZ"},
        {157, "FA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}, {0, ""},
    };
    for (const auto& [column, letters] : cases)
        EXPECT_EQ(columnLetters(column), QString::fromLatin1(letters)) << column;
    // The row comes first in the call but last in the reference; 28 = 26 + 2 gives AB.
    EXPECT_EQ(cellReference(12, 28), QStringLiteral("AB12"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.xlsx"));
    XlsxWriter book;
    XlsxSheet& sheet = book.addSheet();
    for (int c : {1, 156, 157, 200, 16384}) sheet.write(1, c, QStringLiteral("c%1").arg(c));
    // Row 2 holds no values, so its cells exist only through this format.
    sheet.formatRange({1, 1, 2, 200}, [](CellStyle& s) { s.border = true; });
    // A refused write must leave the sheet usable: the book is saved afterwards, and its width is
    // still 16384.
    EXPECT_THROW(sheet.write(1, 16385, 1), OfficeError);
    EXPECT_THROW(sheet.write(0, 1, 1), OfficeError);
    book.save(path);
    const SheetData s = readXlsx(path).sheets.at(0);
    EXPECT_EQ(s.columnCount(), 16384);
    for (int c : {1, 156, 157, 200, 16384})
        EXPECT_EQ(s.value(1, c).toString(), QStringLiteral("c%1").arg(c));
    EXPECT_TRUE(s.format(2, 200).border);
    // The range ends at column 200, and the cell after it stays plain.
    EXPECT_FALSE(s.format(2, 201).border);
}

TEST(OfficeXlsx, DatesTimesAndNumbersKeepTheirKind) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dates.xlsx"));
    XlsxWriter book;
    XlsxSheet& sheet = book.addSheet(QStringLiteral("日期"));
    const QDateTime stamp(QDate(2026, 12, 14), QTime(8, 30, 15));
    // No format is given here, so the writer has to choose one that marks the number as a date and
    // time. Without it the reader would see a bare serial number.
    sheet.write(1, 1, stamp);
    sheet.write(1, 2, QTime(23, 59, 59));
    // Excel counts a 29 February 1900 that never was. This is the first day after it, from where
    // its serial numbers follow the real calendar.
    sheet.write(1, 3, QDate(1900, 3, 1));
    sheet.write(1, 4, QDate(1899, 12, 31));  // before Excel's calendar: kept as text
    sheet.write(1, 5, QDate());              // invalid: blank
    sheet.write(1, 6, true);
    // This is 2^53 - 1; up to here a double, the only number a cell has, holds each whole number
    // exactly.
    sheet.write(1, 7, qlonglong(9007199254740991LL));
    sheet.write(1, 8, std::nan(""));  // no NaN in Excel: blank
    // The date letters stand beside quoted text here, and the reader must still recognise the
    // format as a date.
    sheet.write(1, 9, QDate(2026, 1, 31),
                CellStyle{.numberFormat = QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")});
    sheet.write(1, 10, 45000.5, CellStyle{.numberFormat = QStringLiteral("0.00\"d\"")});
    book.save(path);

    const SheetData s = readXlsx(path).sheets.at(0);
    EXPECT_EQ(s.value(1, 1), QVariant(stamp));
    EXPECT_EQ(s.format(1, 1).numberFormat, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    EXPECT_EQ(s.value(1, 2), QVariant(QTime(23, 59, 59)));
    EXPECT_EQ(s.value(1, 3), QVariant(QDate(1900, 3, 1)));
    EXPECT_EQ(s.value(1, 4), QVariant(QStringLiteral("1899-12-31")));
    EXPECT_TRUE(s.value(1, 5).isNull());
    EXPECT_EQ(s.value(1, 6), QVariant(true));
    // The number comes back as a double, so it is compared as one.
    EXPECT_EQ(s.value(1, 7).toDouble(), 9007199254740991.0);
    EXPECT_TRUE(s.value(1, 8).isNull());
    EXPECT_EQ(s.value(1, 9), QVariant(QDate(2026, 1, 31)));
    EXPECT_EQ(s.value(1, 10), QVariant(45000.5));  // a quoted "d" is no date
}

TEST(OfficeXlsx, TextKeepsEveryCharacter) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.xlsx"));
    // The first literal is split because \x01b would be read as one escape. A control character
    // cannot stand in XML as it is, and a plain CR LF would be read back as LF, so both need
    // escaping. The file format spells such escapes _xHHHH_, so a text that happens to look like
    // one must not turn into the letter A. The last three begin with signs that a spreadsheet
    // could take for a formula.
    const QStringList texts = {
        QStringLiteral("a\x01"
                       "b\tc\r\nd"),
        QStringLiteral("_x0041_ stays as typed"),
        QStringLiteral("😀 𠀀"),
        QStringLiteral("  lead and trail  "),
        QStringLiteral("@SUM(1)"),
        QStringLiteral("+1"),
        QStringLiteral("-1"),
    };
    XlsxWriter book;
    XlsxSheet& sheet = book.addSheet();
    for (int i = 0; i < texts.size(); ++i) sheet.write(i + 1, 1, texts[i]);
    sheet.write(1, 2, QString(40000, u'长'));  // longer than a cell holds: cut at Excel's limit
    sheet.write(2, 2, QString());              // an empty text is a blank cell
    book.save(path);
    const SheetData s = readXlsx(path).sheets.at(0);
    for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(s.value(i + 1, 1), QVariant(texts[i])) << i;
    // Excel allows 32767 characters in a cell, so the last 7233 of the 40000 are dropped.
    EXPECT_EQ(s.value(1, 2).toString(), QString(32767, u'长'));
    EXPECT_TRUE(s.value(2, 2).isNull());
}

TEST(OfficeXlsx, SheetNamesAreMadeAcceptable) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.xlsx"));
    XlsxWriter book;
    // The slash and brackets are not allowed in a sheet name and become underscores. The next name
    // then differs from this one only in case, which Excel treats as the same name, so it gets a
    // number.
    book.addSheet(QStringLiteral("a/b[1]"));
    book.addSheet(QStringLiteral("A_B_1_"));
    // An empty name is made from the sheet's position, the third here.
    book.addSheet(QString());
    // Excel limits sheet names to 31 characters.
    book.addSheet(QString(40, u'长'));
    book.save(path);
    const WorkbookData read = readXlsx(path);
    ASSERT_EQ(read.sheets.size(), 4u);
    EXPECT_EQ(read.sheets[0].name, QStringLiteral("a_b_1_"));
    EXPECT_EQ(read.sheets[1].name, QStringLiteral("A_B_1_(2)"));
    EXPECT_EQ(read.sheets[2].name, QStringLiteral("Sheet3"));
    EXPECT_EQ(read.sheets[3].name, QString(31, u'长'));
    // Looking a sheet up by name ignores case as well.
    EXPECT_NE(read.sheet(QStringLiteral("a_B_1_")), nullptr);

    // A workbook without sheets still opens: one empty sheet.
    XlsxWriter empty;
    empty.save(dir.filePath(QStringLiteral("empty.xlsx")));
    const WorkbookData none = readWorkbook(dir.filePath(QStringLiteral("empty.xlsx")));
    ASSERT_EQ(none.sheets.size(), 1u);
    EXPECT_EQ(none.sheets[0].rowCount(), 0);
}

TEST(OfficeXlsx, FailuresAreReportedAndLeaveNoFile) {
    QTemporaryDir dir;
    XlsxWriter book;
    book.addSheet().write(1, 1, 1);
    // The folder does not exist, and save must not create it.
    EXPECT_THROW(book.save(dir.filePath(QStringLiteral("missing/out.xlsx"))), OfficeError);
    // The target is a folder: the write fails, the temporary file goes away.
    QDir(dir.path()).mkdir(QStringLiteral("taken.xlsx"));
    EXPECT_THROW(book.save(dir.filePath(QStringLiteral("taken.xlsx"))), OfficeError);
    // The same book was saved twice without success. Hidden files are counted so that a leftover
    // temporary file would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

    QFile junk(dir.filePath(QStringLiteral("junk.xlsx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    // The same junk goes to each reader directly and to readWorkbook, so each has to turn it down
    // with an OfficeError of its own.
    EXPECT_THROW(readXlsx(junk.fileName()), OfficeError);
    EXPECT_THROW(readWorkbook(junk.fileName()), OfficeError);
    EXPECT_THROW(readXls(junk.fileName()), OfficeError);
    EXPECT_THROW(readXlsx(dir.filePath(QStringLiteral("none.xlsx"))), OfficeError);
    XlsxSheet sheet(QStringLiteral("x"));
    sheet.merge({1, 1, 1, 3});
    // Cell (1, 3) already belongs to the first merge, and a cell may be part of one merge only.
    EXPECT_THROW(sheet.merge({1, 3, 2, 3}), OfficeError);
    // The range ends before it starts.
    EXPECT_THROW(sheet.merge({2, 2, 1, 1}), OfficeError);
}

// A workbook as other programs write it: inline and rich strings with
// phonetic runs, Booleans, errors, cells without references, prefixed
// element names, the 1904 date system and a date format of its own.
void zipAdd(zipFile zip, const char* name, const QByteArray& data) {
    // The ASSERT macros return from the function they stand in, so they need a void one. A failure
    // here ends this helper and marks the test as failed, but the caller goes on.
    ASSERT_EQ(
        zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6),
        ZIP_OK);
    // An entry has to be opened, written and closed in this order before the next one can begin.
    ASSERT_EQ(zipWriteInFileInZip(zip, data.constData(), static_cast<unsigned>(data.size())),
              ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
}

TEST(OfficeXlsx, ReadsWorkbooksOfOtherWriters) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("foreign.xlsx"));
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    // The package starts at this part, which names the workbook. The target begins with a slash
    // and so counts from the root of the package; the folder is not the usual xl, so a reader with
    // fixed paths would find nothing.
    zipAdd(
        zip, "_rels/.rels",
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/book/main.xml"/></Relationships>)");
    // These targets are relative to the folder of main.xml, so sheets/one.xml means
    // book/sheets/one.xml. The styles take a detour through the parent folder, which has to be
    // resolved before the part can be found.
    zipAdd(
        zip, "book/_rels/main.xml.rels",
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="s1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="sheets/one.xml"/>)"
        R"(<Relationship Id="ss" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>)"
        R"(<Relationship Id="st" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="../book/look.xml"/></Relationships>)");
    // The element names carry a prefix, so they have to be matched by namespace. The date1904 flag
    // moves day 0 of every serial number in the book to 1 January 1904.
    zipAdd(
        zip, "book/main.xml",
        R"(<?xml version="1.0"?><x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><x:workbookPr date1904="1"/>)"
        R"(<x:sheets><x:sheet name="导入" sheetId="1" r:id="s1"/></x:sheets></x:workbook>)");
    // The second string is cut into two runs that have to be joined, with the blank at the end
    // kept. The rPh part only tells the pronunciation and does not belong to the text.
    zipAdd(
        zip, "book/strings.xml",
        R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<si><t>名称</t></si><si><r><t>螺</t></r><r><rPr><b/></rPr><t xml:space="preserve">丝 </t></r><rPh><t>luosi</t></rPh></si></sst>)");
    // A cell's s attribute counts the entries of cellXfs from 0: s="1" leads to format 170,
    // declared here as a date, and s="2" to the built-in format 22, a date with time. The xf under
    // cellStyleXfs must not be counted, or the indexes would shift by one.
    zipAdd(
        zip, "book/look.xml",
        R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="1"><numFmt numFmtId="170" formatCode="yyyy&quot;年&quot;m&quot;月&quot;"/></numFmts>)"
        R"(<fonts count="1"><font><sz val="11"/></font></fonts><fills count="1"><fill/></fills><borders count="1"><border/></borders>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
        R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="170"/><xf numFmtId="22"/></cellXfs></styleSheet>)");
    // The first row has no number and its cells no references, so they take the next free places,
    // A1 to C1. In row 3 the cell after B3 does the same and becomes C3, while E3 leaves D3 empty.
    zipAdd(
        zip, "book/sheets/one.xml",
        R"(<?xml version="1.0"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>)"
        R"(<x:row><x:c t="s"><x:v>0</x:v></x:c><x:c t="inlineStr"><x:is><x:t>=不是公式</x:t></x:is></x:c><x:c t="b"><x:v>1</x:v></x:c></x:row>)"
        R"(<x:row r="3"><x:c r="B3" t="s"><x:v>1</x:v></x:c><x:c t="e"><x:v>#DIV/0!</x:v></x:c>)"
        R"(<x:c r="E3" s="1"><x:v>0</x:v></x:c><x:c r="F3" s="2"><x:v>1.25</x:v></x:c>)"
        R"(<x:c r="G3"><x:f>1+1</x:f><x:v>2</x:v></x:c><x:c r="H3" t="str"><x:f>"a"&amp;"b"</x:f><x:v>ab</x:v></x:c></x:row>)"
        R"(</x:sheetData></x:worksheet>)");
    // The directory of the archive is written on closing, so the file cannot be read before this.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);

    const WorkbookData read = readWorkbook(path);
    ASSERT_EQ(read.sheets.size(), 1u);
    const SheetData& s = read.sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("导入"));
    EXPECT_EQ(s.value(1, 1), QVariant(QStringLiteral("名称")));
    EXPECT_EQ(s.value(1, 2), QVariant(QStringLiteral("=不是公式")));
    EXPECT_EQ(s.value(1, 3), QVariant(true));
    // The rows jump from 1 to 3, and row 2 reads as blank.
    EXPECT_TRUE(s.value(2, 1).isNull());
    EXPECT_EQ(s.value(3, 2), QVariant(QStringLiteral("螺丝 ")));
    EXPECT_EQ(s.value(3, 3), QVariant(QStringLiteral("#DIV/0!")));
    // Serial 0 is the first day of the 1904 system; a whole number reads as a date without a time.
    EXPECT_EQ(s.value(3, 5), QVariant(QDate(1904, 1, 1)));
    // 1.25 is one day and a quarter after the start, so 2 January at 06:00.
    EXPECT_EQ(s.value(3, 6), QVariant(QDateTime(QDate(1904, 1, 2), QTime(6, 0))));
    EXPECT_EQ(s.value(3, 7), QVariant(2.0));  // a formula's last result
    EXPECT_EQ(s.value(3, 8), QVariant(QStringLiteral("ab")));
    EXPECT_EQ(s.rowCount(), 3);
    // The width comes from H3, the cell furthest to the right.
    EXPECT_EQ(s.columnCount(), 8);
}

// Only the cells a file holds are kept: a lone cell in the last row and
// column is one cell, rows and cells written out of order come back in
// order, and of a cell written twice the later one holds.
TEST(OfficeXlsx, KeepsOnlyTheCellsAFileHolds) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("far.xlsx"));
    // The frame supplies the parts around the sheet; the sheet itself is added by hand because its
    // rows and cells are out of order.
    auto parts = erp::test::xlsxFrame({QStringLiteral("远")});
    parts.push_back(erp::test::zipPart(
        QStringLiteral("xl/worksheets/sheet1.xml"),
        erp::test::xlsxSheet(
            R"(<row r="3"><c r="C3"><v>3</v></c><c r="A3"><v>1</v></c></row>)"
            R"(<row r="1048576"><c r="XFD1048576" t="inlineStr"><is><t>末</t></is></c></row>)"
            R"(<row r="2"><c r="B2"><v>2</v></c><c r="B2"><v>22</v></c></row>)")));
    ASSERT_TRUE(erp::test::writeZip(path, parts));

    const SheetData s = readWorkbook(path).sheets.at(0);
    // Three rows are held although the last has the number 1048576. A full grid of that size would
    // have some 17 thousand million cells.
    ASSERT_EQ(s.rows.size(), 3u);
    EXPECT_EQ(s.rows[0].number, 2);
    // Index 1 is row 3 once the rows are sorted; its cells were written as C3, then A3.
    EXPECT_EQ(s.rows[1].cells.size(), 2u);
    EXPECT_EQ(s.rowCount(), 1048576);
    EXPECT_EQ(s.columnCount(), 16384);
    EXPECT_EQ(s.value(1048576, 16384), QVariant(QStringLiteral("末")));
    // B2 was written as 2 and then as 22.
    EXPECT_EQ(s.value(2, 2), QVariant(22.0));
    EXPECT_EQ(s.value(3, 1), QVariant(1.0));
    EXPECT_EQ(s.value(3, 3), QVariant(3.0));
    EXPECT_TRUE(s.value(3, 2).isNull());
    EXPECT_TRUE(s.value(1048575, 16384).isNull());
}

// The markup a worksheet may carry besides what our exports write reads as
// the values it spells; a damaged part is refused, naming the part.
TEST(OfficeXlsx, SheetMarkupReadsAsItsValuesOrIsRefused) {
    QTemporaryDir dir;
    const QByteArray strings =
        R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<si><t>名称</t></si><si><t>螺丝</t></si></sst>)";
    int files = 0;
    // Each call writes a workbook under a new name, so the cases cannot see one another's file,
    // and returns what cell A1 reads as.
    const auto read = [&](const QByteArray& sheetPart) {
        const QString path = dir.filePath(QStringLiteral("m%1.xlsx").arg(++files));
        auto parts = erp::test::xlsxFrame({QStringLiteral("表")}, strings);
        parts.push_back(erp::test::zipPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheetPart));
        EXPECT_TRUE(erp::test::writeZip(path, parts));
        return readWorkbook(path).sheets.at(0).value(1, 1);
    };
    const auto cell = [](const QByteArray& c) {
        return erp::test::xlsxSheet("<row r=\"1\">" + c + "</row>");
    };
    // XML itself asks for some of these results, such as CR LF and a lone CR both reading as LF.
    // Text that is no number, like 12abc, is kept as text. In the attribute case &#65;1 spells A1
    // and &#115; spells s, so the value 1 picks the second shared string. The two cases with
    // mid(21) cut off the sheet's own XML declaration, which is 21 characters long, because they
    // bring another one.
    const struct {
        const char* what;
        QByteArray part;
        QVariant value;
    } cases[] = {
        {"references in text",
         cell(
             R"(<c r="A1" t="inlineStr"><is><t>a&lt;b&gt;&amp;&quot;&apos;&#20013;&#x6587;</t></is></c>)"),
         QStringLiteral("a<b>&\"'中文")},
        {"a comment and a CDATA section in text",
         cell(R"(<c r="A1" t="inlineStr"><is><t>x<!-- note --><![CDATA[<y>]]>z</t></is></c>)"),
         QStringLiteral("x<y>z")},
        {"line ends", cell("<c r=\"A1\" t=\"inlineStr\"><is><t>a\r\nb\rc</t></is></c>"),
         QStringLiteral("a\nb\nc")},
        {"references in attributes", cell(R"(<c r="&#65;1" t="&#115;"><v>1</v></c>)"),
         QStringLiteral("螺丝")},
        {"single quotes, spaces round '=' and the index",
         cell("<c r = 'A1' t = 's' ><v> 1 </v></c>"), QStringLiteral("螺丝")},
        {"an exponent", cell(R"(<c r="A1"><v>1.5E+3</v></c>)"), 1500.0},
        {"a leading '+'", cell(R"(<c r="A1"><v>+2</v></c>)"), 2.0},
        {"spaces round a number", cell(R"(<c r="A1"><v> 2.5 </v></c>)"), 2.5},
        {"no number", cell(R"(<c r="A1"><v>12abc</v></c>)"), QStringLiteral("12abc")},
        {"a Boolean spelt out", cell(R"(<c r="A1" t="b"><v>true</v></c>)"), true},
        {"an ISO date", cell(R"(<c r="A1" t="d"><v>2026-12-14</v></c>)"), QDate(2026, 12, 14)},
        {"an ISO time stamp", cell(R"(<c r="A1" t="d"><v>2026-12-14T08:30:00</v></c>)"),
         QDateTime(QDate(2026, 12, 14), QTime(8, 30))},
        {"a byte order mark and an instruction",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<?mso-application progid=\"Excel.Sheet\"?>" +
             cell(R"(<c r="A1" t="s"><v>0</v></c>)").mid(21),
         QStringLiteral("名称")},
        {"UTF-16",
         QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(QString::fromUtf8(
             "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" +
             cell(R"(<c r="A1" t="inlineStr"><is><t>钢板</t></is></c>)").mid(21))),
         QStringLiteral("钢板")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read(c.part), c.value);
    }

    // The first case loses its last 12 bytes, the length of the closing worksheet tag. XML knows
    // only five entities without a declaration, and nbsp is not among them. The UTF-8 case has two
    // bytes of a three-byte character. Each of these must fail as a whole; a value read up to the
    // damage would be worse than none.
    const struct {
        const char* what;
        QByteArray part;
    } damaged[] = {
        {"cut short", cell(R"(<c r="A1"><v>1</v></c>)").chopped(12)},
        {"tags that do not match", cell(R"(<c r="A1"><v>1</c></v>)")},
        {"an entity never declared", cell(R"(<c r="A1" t="str"><v>&nbsp;</v></c>)")},
        {"a prefix never declared", cell(R"(<x:c r="A1"><x:v>1</x:v></x:c>)")},
        {"a document type", "<!DOCTYPE worksheet [<!ENTITY a \"b\">]>" + cell("")},
        {"bytes that are not UTF-8", cell("<c r=\"A1\" t=\"str\"><v>\xE4\xB8</v></c>")},
        {"a control character", cell("<c r=\"A1\" t=\"str\"><v>\x01</v></c>")},
        {"an element inside a value", cell(R"(<c r="A1"><v>1<b/></v></c>)")},
        {"text after the sheet", cell("") + "x"},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        try {
            read(c.part);
            // Reached only when the damaged part was read without an exception, which is the
            // failure looked for.
            ADD_FAILURE() << "read";
        } catch (const OfficeError& e) {
            // The message has to name the part, so that a user can tell which piece of the package
            // is broken.
            EXPECT_TRUE(e.message().contains(QStringLiteral("xl/worksheets/sheet1.xml")))
                << e.message().toStdString();
        }
    }
}

TEST(OfficeXlsx, SerialNumbersBecomeDates) {
    // Serials up to 59 and from 61 on are one day apart in their offset, because 60 stands for the
    // 29 February 1900 that never was. A single fixed start date would get one of the two sides
    // wrong.
    EXPECT_EQ(excelSerialToDateTime(1).date(), QDate(1900, 1, 1));
    EXPECT_EQ(excelSerialToDateTime(59).date(), QDate(1900, 2, 28));
    EXPECT_EQ(excelSerialToDateTime(61).date(), QDate(1900, 3, 1));
    // The fraction is the part of the day gone by: 0.75 of 24 hours is 18:00.
    EXPECT_EQ(excelSerialToDateTime(46005.75), QDateTime(QDate(2025, 12, 14), QTime(18, 0)));
    EXPECT_EQ(excelSerialToDateTime(0, true).date(), QDate(1904, 1, 1));
    // Days before the calendar starts give an invalid QDateTime, not an earlier date.
    EXPECT_FALSE(excelSerialToDateTime(-1).isValid());
}

}  // namespace
