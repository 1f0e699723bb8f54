#pragma once

#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

// An .xlsx workbook written cell by cell. Rows and columns count from 1, as
// on the sheet ("R1C1" is the top-left cell). The sheet is kept in memory, so
// a range can be formatted after its cells were written (borders round the
// data, a merged title); save() writes the file in one go.
namespace erp::office {

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Default, Top, Center, Bottom };

// The look of one cell. Colours are 0xRRGGBB, -1 for automatic.
struct CellStyle {
    bool bold = false;
    bool italic = false;
    double fontSize = 0;  // points; 0 = the workbook's default (11)
    QString fontName{};   // empty = the default font
    int fontColour = -1;
    int fillColour = -1;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Default;
    bool border = false;  // a thin line on all four sides
    bool wrap = false;
    QString numberFormat{};  // e.g. "#,##0.00_ ", "@", "yyyy-mm-dd"; empty = by the value

    bool operator==(const CellStyle&) const = default;
};

// The colours of Excel's 56-colour palette by colour index (1..56), as
// 0xRRGGBB; -1 for an index outside the palette.
int paletteColour(int colourIndex);

// Column letters of a column counted from 1: 1 "A", 26 "Z", 27 "AA", 156 "EZ",
// 16384 "XFD". Empty for a column below 1.
QString columnLetters(int column);
// An A1-style reference such as "B3".
QString cellReference(int row, int column);

struct CellRange {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;
};

class XlsxSheet {
  public:
    explicit XlsxSheet(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }

    // Sets a cell's value and style. A string is always written as text (a
    // leading "=" included, never as a formula); numbers as numbers; a bool
    // as a Boolean; a QDate, QDateTime or QTime as a date with the style's
    // number format ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss" when the
    // style has none); a null or invalid value as a blank cell.
    void write(int row, int column, const QVariant& value, const CellStyle& style = {});
    // Sets the value and keeps the cell's style.
    void setValue(int row, int column, const QVariant& value);
    // The cell's style, for changing it in place (creates a blank cell).
    CellStyle& style(int row, int column);
    // Changes the style of every cell of the range, blank ones included.
    template <typename Change>
    void formatRange(const CellRange& range, Change change) {
        checkRange(range);
        for (int r = range.firstRow; r <= range.lastRow; ++r)
            for (int c = range.firstColumn; c <= range.lastColumn; ++c) change(style(r, c));
    }
    // Merges the range; its top-left cell's value and style show across it.
    void merge(const CellRange& range);
    // Column width in Excel's character units; row height in points.
    void setColumnWidth(int column, double width);
    void setRowHeight(int row, double points);
    // The cell the sheet opens on (the active, selected cell); A1 unless set.
    void setActiveCell(int row, int column);

    QVariant value(int row, int column) const;

  private:
    friend class XlsxWriter;
    struct Cell {
        QVariant value;
        CellStyle style;
    };
    static void checkCell(int row, int column);
    static void checkRange(const CellRange& range);

    QString name_;
    std::map<std::pair<int, int>, Cell> cells_;  // by (row, column)
    std::vector<CellRange> merges_;
    std::map<int, double> columnWidths_;
    std::map<int, double> rowHeights_;
    std::pair<int, int> activeCell_{0, 0};  // (0, 0): none set
};

class XlsxWriter {
  public:
    XlsxWriter();
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Adds a sheet. The name is made acceptable to Excel (at most 31
    // characters, none of []:*?/\, unique); an empty name gives "Sheet<n>".
    XlsxSheet& addSheet(const QString& name = {});
    XlsxSheet& sheet(int index) { return *sheets_.at(static_cast<size_t>(index)); }
    int sheetCount() const { return static_cast<int>(sheets_.size()); }

    // Writes the workbook (a workbook without sheets gets one empty sheet).
    // The file appears complete or not at all. Throws OfficeError.
    void save(const QString& path) const;

  private:
    std::vector<std::unique_ptr<XlsxSheet>> sheets_;
};

}  // namespace erp::office
