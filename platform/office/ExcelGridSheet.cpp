/*
 * Lays out a grid export on one sheet from top to bottom: title, header row, one row per record,
 * footer. A single running row number places each part and is copied into the returned layout on
 * the way. Column widths come from pixels, a fixed number or a measurement of the texts. Borders
 * go on after the cells are written but before the footer, which stays outside them.
 */
#include "platform/office/ExcelGridSheet.h"

#include <algorithm>

namespace erp::office {

// Each line of a multi-line text is measured by itself and the widest counts: "名称\nab" gives 4.
int gridSheetTextWidth(const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        int w = 0;
        for (const QChar ch : line) w += ch.unicode() >= 0x2E80 ? 2 : 1;
        widest = std::max(widest, w);
    }
    return std::max(1, widest);
}

namespace {

// The column's width in characters by the sheet's width style; Excel takes at most 255.
double gridSheetColumnWidth(const GridSheetData& data, size_t column) {
    const GridSheetColumn& c = data.columns[column];
    switch (data.widthStyle) {
        case GridColumnWidth::Owner:
            // Whole-number division: 64 pixels give 10 characters.
            return c.widthPixels / 6;
        case GridColumnWidth::Fixed:
            return std::clamp(data.fixedWidth, 1, 255);
        case GridColumnWidth::AutoFit:
            break;
    }
    int widest = gridSheetTextWidth(c.caption);
    for (const auto& row : data.rows)
        if (column < row.size() && !row[column].isNull())
            widest = std::max(widest, gridSheetTextWidth(row[column].toString()));
    // Two characters of room are added: a widest text of 12 gives 14.
    return std::min(widest + 2, 255);
}

}  // namespace

GridSheetLayout writeGridSheet(XlsxSheet& sheet, const GridSheetData& data) {
    GridSheetLayout layout;
    const int columns = static_cast<int>(data.columns.size());
    layout.lastColumn = columns;
    // With a title and three records the header is row 2, the data rows 3 to 5 and the footer row
    // 6; without a title each moves up by one.
    int row = 1;

    if (!data.title.isEmpty()) {
        // The title goes into the merged cell itself, so merging keeps it.
        sheet.write(
            row, 1, data.title,
            CellStyle{
                .bold = true, .fontSize = 18, .hAlign = HAlign::Center, .vAlign = VAlign::Bottom});
        if (columns > 1) sheet.merge({row, 1, row, columns});
        ++row;
    }
    if (columns == 0) return layout;  // nothing to show: an empty sheet without borders

    layout.headerRow = row;
    for (int c = 1; c <= columns; ++c) {
        const GridSheetColumn& column = data.columns[static_cast<size_t>(c - 1)];
        sheet.write(
            row, c, column.caption,
            CellStyle{.bold = true, .fillColour = paletteColour(15), .hAlign = HAlign::Center});
        sheet.setColumnWidth(c, gridSheetColumnWidth(data, static_cast<size_t>(c - 1)));
    }
    ++row;

    layout.firstDataRow = row;
    for (size_t r = 0; r < data.rows.size(); ++r, ++row) {
        // Rows beyond the end of marks count as 0 and stay plain.
        const int mark = r < data.marks.size() ? data.marks[r] : 0;
        for (int c = 1; c <= columns; ++c) {
            CellStyle style;
            switch (data.columns[static_cast<size_t>(c - 1)].kind) {
                case GridColumnKind::Float:
                    style.numberFormat = QStringLiteral("#,##0.00_ ");
                    break;
                case GridColumnKind::Text:
                    style.numberFormat = QStringLiteral("@");
                    break;
                case GridColumnKind::DateTime:
                    style.numberFormat = QStringLiteral("yyyy-mm-dd");
                    break;
                case GridColumnKind::Other:
                    break;
            }
            // A mark of 3 gets bold and both colours, 4 and above only bold.
            if (mark > 2) style.bold = true;
            if (mark == 3) {
                style.fillColour = paletteColour(40);
                style.fontColour = paletteColour(5);
            }
            const auto& values = data.rows[r];
            // A record shorter than the column list still gets styled blank cells.
            sheet.write(row, c,
                        static_cast<size_t>(c - 1) < values.size()
                            ? values[static_cast<size_t>(c - 1)]
                            : QVariant(),
                        style);
        }
    }
    // row already stands below the data; with no records this is the header row again.
    layout.lastRow = row - 1;

    if (data.borders) {
        sheet.formatRange({layout.headerRow, 1, layout.lastRow, columns},
                          [](CellStyle& s) { s.border = true; });
        // The range's first cell, the active one once it is selected, is set in 12 points.
        sheet.formatRange({layout.headerRow, 1, layout.headerRow, 1},
                          [](CellStyle& s) { s.fontSize = 12; });
    }

    if (data.activeBelowRecords) sheet.setActiveCell(row, 2);
    if (!data.footer.isEmpty()) {
        layout.footerRow = row;
        sheet.write(row, 1, data.footer, CellStyle{.vAlign = VAlign::Top, .wrap = true});
        if (columns > 1) sheet.merge({row, 1, row, columns});
        // A footer of two lines gives 28.
        sheet.setRowHeight(row, 14.0 * (data.footer.count(u'\n') + 1));
    }
    return layout;
}

}  // namespace erp::office
