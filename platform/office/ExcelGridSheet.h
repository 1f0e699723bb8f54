#pragma once

#include <QString>
#include <QVariant>
#include <vector>

#include "platform/office/XlsxWriter.h"

// The sheet layout of the grid exports to Excel: an optional merged title, a
// bold grey header row with the grid's column widths, one row per record with
// typed, formatted cells, optional borders round the table and a merged
// footer. The grid code collects the visible columns and the records; this
// lays them out.
namespace erp::office {

// The number format a column's cells get, by the type of its field.
enum class GridColumnKind {
    Other,     // integer, currency, decimal, date, Boolean: Excel's own look
    Float,     // floating point: "#,##0.00_ "
    Text,      // string: "@", so that 00123 keeps its zeros
    DateTime,  // date and time: "yyyy-mm-dd"
};

struct GridSheetColumn {
    QString caption;
    int widthPixels = 64;  // the sheet column gets widthPixels / 6 characters
    GridColumnKind kind = GridColumnKind::Other;
};

// How the sheet's columns are sized: the grid's own widths (widthPixels / 6 characters),
// one width for every column, or each as wide as its widest caption or value.
enum class GridColumnWidth { Owner, Fixed, AutoFit };

struct GridSheetData {
    QString title;                            // none when empty
    QString footer;                           // none when empty; lines split by "\n"
    std::vector<GridSheetColumn> columns;     // the visible columns, in grid order
    std::vector<std::vector<QVariant>> rows;  // one value per column; null = blank
    // Per row, the record's marking value (the field CorvaneID): above 2 bold,
    // exactly 3 also on colour 40 with font colour 5. Empty: nothing marked.
    std::vector<int> marks;
    bool borders = false;  // thin lines round every cell of header and data
    GridColumnWidth widthStyle = GridColumnWidth::Owner;
    int fixedWidth = 10;  // characters, for GridColumnWidth::Fixed
    // The sheet opens on column 2 of the row after the last record (where a footer goes).
    bool activeBelowRecords = false;
};

// The widest text of a column in characters (a CJK character counts two), at least 1.
int gridSheetTextWidth(const QString& text);

// Where things went on the sheet (rows counted from 1).
struct GridSheetLayout {
    int headerRow = 0;  // 0 when there is no column
    int firstDataRow = 0;
    int lastRow = 0;    // the last data row (the header row when there are no records)
    int footerRow = 0;  // 0 without footer
    int lastColumn = 0;
};

GridSheetLayout writeGridSheet(XlsxSheet& sheet, const GridSheetData& data);

}  // namespace erp::office
