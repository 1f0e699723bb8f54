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

struct SheetData {
    QString name;
    std::vector<std::vector<SheetCell>> rows;  // rows[row - 1][column - 1]
    std::vector<CellFormat> formats;           // formats[0] is the default look
    std::vector<CellRange> merges;
    std::map<int, double> columnWidths;  // by column, where set, in characters as Excel shows them
    std::map<int, double> rowHeights;    // by row, where set

    int rowCount() const { return static_cast<int>(rows.size()); }
    int columnCount() const;
    // Null outside the used area.
    QVariant value(int row, int column) const;
    const CellFormat& format(int row, int column) const;
};

struct WorkbookData {
    std::vector<SheetData> sheets;
    // The sheet of that name (case-insensitive), or nullptr.
    const SheetData* sheet(const QString& name) const;
};

// Each throws OfficeError naming the file when it cannot be read.
WorkbookData readXlsx(const QString& path);
// Values only (an .xls file keeps no formats we read).
WorkbookData readXls(const QString& path);
// Either of the two, told apart by the file's content.
WorkbookData readWorkbook(const QString& path);

// One part of a zip package (an .xlsx or .docx file), e.g. "xl/workbook.xml".
QByteArray readPackagePart(const QString& path, const QString& part);

// An Excel serial day number as a date (date1904: the Mac date system).
QDateTime excelSerialToDateTime(double serial, bool date1904 = false);

}  // namespace erp::office
