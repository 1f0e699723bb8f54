#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <map>
#include <vector>

#include "platform/office/XlsxWriter.h"

// Reading workbooks back: .xlsx (our own exports, and sheets for the import
// helpers) and the older .xls. Rows and columns count from 1.
namespace erp::office {

// How a cell of an .xlsx file looks (what the import helpers and the tests of
// our exports need to see). Colours are 0xRRGGBB, -1 when none is set.
struct CellFormat {
    QString numberFormat;  // "General" when none is set
    bool bold = false;
    double fontSize = 0;
    int fontColour = -1;
    int fillColour = -1;
    bool border = false;  // a line on any side
    HAlign hAlign = HAlign::General;
};

struct SheetCell {
    // A string, a double, a bool, or a QDate / QDateTime / QTime for a
    // number shown with a date or time format; null for a blank cell.
    QVariant value;
    int format = 0;  // index into SheetData::formats
};

// One row of a sheet with the cells it holds, by column number, ascending.
struct SheetRow {
    int number = 0;
    std::vector<std::pair<int, SheetCell>> cells;
};

// Only the cells a file holds are kept: a lone cell far down and to the right
// costs one cell, not the grid up to it.
struct SheetData {
    QString name;
    std::vector<SheetRow> rows;       // the rows holding a cell, ascending by number
    std::vector<CellFormat> formats;  // formats[0] is the default look
    std::vector<CellRange> merges;
    std::map<int, double> columnWidths;  // by column, where set, in characters as Excel shows them
    std::map<int, double> rowHeights;    // by row, where set

    // The last row and the last column holding a cell (0 when none).
    int rowCount() const { return rows.empty() ? 0 : rows.back().number; }
    int columnCount() const;
    // The row of that number, or nullptr when it holds no cell.
    const SheetRow* row(int number) const;
    // Null for a cell the file does not hold.
    QVariant value(int row, int column) const;
    const CellFormat& format(int row, int column) const;
};

struct WorkbookData {
    std::vector<SheetData> sheets;
    // The sheet of that name (case-insensitive), or nullptr.
    const SheetData* sheet(const QString& name) const;
};

// What reading a workbook allows. An .xlsx file is a zip package: a file of a
// few kilobytes may unpack to gigabytes. A file beyond these limits is
// refused with a message that names the limit, before it takes the memory.
inline constexpr qint64 kMaxSheetPartBytes = 100LL << 20;  // a worksheet, unpacked
inline constexpr qint64 kMaxOtherPartBytes = 32LL << 20;   // shared strings, styles, workbook
inline constexpr qint64 kMaxXlsFileBytes = 100LL << 20;    // an .xls file
inline constexpr qint64 kMaxCells = 2'000'000;             // cells held over the sheets read

// Each throws OfficeError naming the file when it cannot be read: a damaged
// package, a worksheet part that is missing, a cell naming a shared string
// that does not exist, or a file beyond the limits above. `maxSheets` reads
// only the first sheets (0: all).
WorkbookData readXlsx(const QString& path, int maxSheets = 0);
// Values only (an .xls file keeps no formats we read).
WorkbookData readXls(const QString& path, int maxSheets = 0);
// Either of the two, told apart by the file's content.
WorkbookData readWorkbook(const QString& path, int maxSheets = 0);

// One part of a zip package (an .xlsx or .docx file), e.g. "xl/workbook.xml".
QByteArray readPackagePart(const QString& path, const QString& part);

// An Excel serial day number as a date (date1904: the Mac date system).
QDateTime excelSerialToDateTime(double serial, bool date1904 = false);

}  // namespace erp::office
