/*
 * Builds a small .xls workbook record by record, writes it to disk and reads it back through
 * readWorkbook. The shared fixtures supply the frame of the workbook and the compound file around
 * it, so only the cells are spelt out here.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

#include "platform/office/OfficeFile.h"
#include "platform/office/SheetReader.h"
#include "tests/support/SheetFixtures.h"

using namespace erp::office;

namespace {

using erp::test::xlsBody;
using erp::test::XlsBytes;

// A small .xls file: shared strings with Chinese text, numbers, a
// date-formatted number.
QByteArray workbookStream() {
    return erp::test::xlsWorkbookStream(
        {QStringLiteral("名称"), QStringLiteral("=1+1 <&>")}, [](XlsBytes& sheet) {
            // Row and column ends lie one past the last, so 3 and 3 cover the cells below, whose
            // indexes run from 0 to 2.
            sheet.record(0x0200, xlsBody([](XlsBytes& b) {
                             b.u32(0), b.u32(3), b.u16(0), b.u16(3), b.u16(0);
                         }));
            // The arguments are row, column and index into the shared strings. The file counts
            // from 0 and SheetData from 1, so this is cell (1, 1).
            sheet.record(0x00FD, erp::test::xlsSstCell(0, 0, 0));
            sheet.record(0x00FD, erp::test::xlsSstCell(0, 2, 1));
            sheet.record(0x0203, erp::test::xlsNumberCell(1, 0, 15, 1234.5));
            // Both number cells are stored alike; only the format index, 16 here and 15 above,
            // makes this one a date.
            sheet.record(0x0203, erp::test::xlsNumberCell(2, 1, 16, 46005));  // 2025-12-14
        });
}

TEST(OfficeXls, ReadsValuesStringsAndDates) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("旧表.xls"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(erp::test::xlsCompoundFile(workbookStream()));
    // Closing flushes the buffered bytes, which the reader needs.
    f.close();

    const WorkbookData book = readWorkbook(path);
    ASSERT_EQ(book.sheets.size(), 1u);
    const SheetData& s = book.sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("出库"));
    EXPECT_EQ(s.value(1, 1), QVariant(QStringLiteral("名称")));
    // Column 2 was skipped between the two texts and reads as null.
    EXPECT_TRUE(s.value(1, 2).isNull());
    EXPECT_EQ(s.value(1, 3), QVariant(QStringLiteral("=1+1 <&>")));
    EXPECT_EQ(s.value(2, 1), QVariant(1234.5));
    EXPECT_EQ(s.value(3, 2), QVariant(QDate(2025, 12, 14)));
    EXPECT_EQ(s.rowCount(), 3);
}

}  // namespace
