/*
 * Checks how a data grid is laid out on an Excel sheet. fixtureGrid describes the columns and
 * records, a test adds a title, footer, marks or borders, and gridRoundTrip writes the sheet,
 * saves the workbook and reads it back. The assertions therefore cover two things: the layout that
 * writeGridSheet reports and the cells that a reader finds in the file. Rows and columns count
 * from 1, with the caption row moving up when there is no title.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "platform/office/ExcelGridSheet.h"
#include "platform/office/SheetReader.h"
#include "tests/platform/core/OfficeFixture.h"

using namespace erp::office;

namespace {

// The sheet must be filled before save, and the file read before the temporary folder goes. The
// data is returned by value, so it outlives both.
SheetData gridRoundTrip(const GridSheetData& data, GridSheetLayout* layout = nullptr) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.xlsx"));
    XlsxWriter book;
    const GridSheetLayout l = writeGridSheet(book.addSheet(QStringLiteral("数据")), data);
    if (layout) *layout = l;
    book.save(path);
    return readXlsx(path).sheets.at(0);
}

GridSheetData fixtureGrid() {
    GridSheetData data;
    const QStringList h = erp::test::officeFixtureHeaders();
    data.columns = {{h[0], 75, GridColumnKind::Text},
                    {h[1], 90, GridColumnKind::Text},
                    {h[2], 95, GridColumnKind::Text},
                    {h[3], 64, GridColumnKind::DateTime},
                    {h[4], 80, GridColumnKind::Float}};
    data.rows = erp::test::officeFixtureRows();
    // The time of day is added so that a test can tell whether a column shown as a plain date
    // loses it.
    data.rows[0][3] = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
    return data;
}

TEST(OfficeGridSheet, TitleHeaderMarkedRowsBordersAndFooter) {
    GridSheetData data = fixtureGrid();
    data.title = QStringLiteral("出库单");
    data.footer = QStringLiteral("制表：张三\n审核：李四");
    // One mark for each record, in the order of the rows.
    data.marks = {3, 4, 2};
    data.borders = true;
    GridSheetLayout layout;
    const SheetData s = gridRoundTrip(data, &layout);
    EXPECT_EQ(layout.headerRow, 2);
    EXPECT_EQ(layout.firstDataRow, 3);
    // The last row is that of the last record; the footer below it is not part of the table.
    EXPECT_EQ(layout.lastRow, 5);
    EXPECT_EQ(layout.footerRow, 6);

    EXPECT_EQ(s.value(1, 1), QVariant(QStringLiteral("出库单")));  // kept by the merge
    EXPECT_TRUE(s.format(1, 1).bold);
    EXPECT_DOUBLE_EQ(s.format(1, 1).fontSize, 18.0);
    EXPECT_EQ(s.merges.front().lastColumn, 5);

    // For example 95 / 6 = 15.8 gives 15, and 64 / 6 = 10.7 gives 10.
    const std::vector<double> widths = {12, 15, 15, 10, 13};  // pixels / 6, remainder dropped
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(s.value(2, c).toString(), data.columns[c - 1].caption);
        EXPECT_TRUE(s.format(2, c).bold);
        EXPECT_EQ(s.format(2, c).fillColour, 0xC0C0C0);
        EXPECT_DOUBLE_EQ(s.columnWidths.at(c), widths[c - 1]);
        // The borders run round the captions and records, rows 2 to 5, and leave out the footer.
        for (int r = 2; r <= 5; ++r) EXPECT_TRUE(s.format(r, c).border);
        EXPECT_FALSE(s.format(6, c).border);
        // CorvaneID 3: bold on colour; 4: bold only; 2: unmarked.
        EXPECT_TRUE(s.format(3, c).bold);
        EXPECT_EQ(s.format(3, c).fillColour, 0xFFCC99);
        EXPECT_EQ(s.format(3, c).fontColour, 0x0000FF);
        EXPECT_TRUE(s.format(4, c).bold);
        // A fill of -1 means that the cell has none.
        EXPECT_EQ(s.format(4, c).fillColour, -1);
        EXPECT_FALSE(s.format(5, c).bold);
    }
    EXPECT_EQ(s.value(3, 1), QVariant(QStringLiteral("00123")));
    EXPECT_EQ(s.format(3, 1).numberFormat, QStringLiteral("@"));
    EXPECT_EQ(s.value(4, 1), QVariant(QStringLiteral("=1+1")));
    // The format shows only the date, yet the value keeps its 09:30.
    EXPECT_EQ(s.value(3, 4), QVariant(QDateTime(QDate(2026, 12, 14), QTime(9, 30))));
    EXPECT_EQ(s.format(3, 4).numberFormat, QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(s.value(3, 5), QVariant(1234.5));
    EXPECT_EQ(s.format(3, 5).numberFormat, QStringLiteral("#,##0.00_ "));
    EXPECT_TRUE(s.value(4, 3).isNull());
    EXPECT_EQ(s.value(6, 1), QVariant(data.footer));
    EXPECT_DOUBLE_EQ(s.rowHeights.at(6), 28.0);  // 14 points per footer line
}

TEST(OfficeGridSheet, EmptyGridsAndRecordSets) {
    // No records: the caption row only, right under the (absent) title.
    GridSheetData noRows = fixtureGrid();
    // The columns stay, so there is still a caption row, and with no title it moves to row 1.
    noRows.rows.clear();
    GridSheetLayout layout;
    SheetData s = gridRoundTrip(noRows, &layout);
    EXPECT_EQ(layout.headerRow, 1);
    EXPECT_EQ(layout.lastRow, 1);
    EXPECT_EQ(s.rowCount(), 1);
    EXPECT_EQ(s.value(1, 2), QVariant(QStringLiteral("名称")));

    // No visible column: an empty sheet without borders (the title stays).
    GridSheetData noColumns;
    noColumns.title = QStringLiteral("空表");
    noColumns.borders = true;
    // There are records, but without columns nothing of them can be shown, and the layout reports
    // a header row of 0.
    noColumns.rows = {{1}, {2}};
    s = gridRoundTrip(noColumns, &layout);
    EXPECT_EQ(layout.headerRow, 0);
    EXPECT_EQ(s.rowCount(), 1);
    EXPECT_EQ(s.value(1, 1), QVariant(QStringLiteral("空表")));
    // With no columns the title has nothing to be merged across.
    EXPECT_TRUE(s.merges.empty());
    EXPECT_FALSE(s.format(1, 1).border);

    // A record shorter than the column list leaves blanks; no marks marks nothing.
    GridSheetData shortRow = fixtureGrid();
    shortRow.rows = {{QStringLiteral("x")}};
    s = gridRoundTrip(shortRow);
    // With neither title nor footer the captions take row 1 and the first record row 2.
    EXPECT_EQ(s.value(2, 1), QVariant(QStringLiteral("x")));
    EXPECT_TRUE(s.value(2, 2).isNull());
    EXPECT_FALSE(s.format(2, 1).bold);
}

}  // namespace
