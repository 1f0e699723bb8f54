#pragma once

// A grid's rows as an RTF document of its own: the page head lines and titles,
// the grid head lines, one bordered table per span of columns (the first
// columns repeated in every span when they are fixed), a page break after a
// number of rows computed from the paper and the fonts, and the grid foot and
// page foot lines. The grid side measures its fonts and columns (screen pixels)
// and hands the numbers in; the writer does the arithmetic and the text.

#include <QList>
#include <QString>
#include <QStringList>

namespace erp::office {

// A font as the output uses it.
struct RtfFont {
    QString name;
    double size = 9;  // points
    bool bold = false, italic = false, underline = false, strikeOut = false;
    int red = 0, green = 0, blue = 0;
    int charWidth = 7;    // text width of "X", screen pixels
    int lineHeight = 16;  // text height of "Wg", screen pixels
};

// A face of the font table: its name and family number (0 nil, 1 roman, 2 swiss,
// 3 modern, 4 script, 5 decorative, 6 technical, 7 bidi).
struct RtfFontFace {
    QString name;
    int family = 0;
};

struct RtfGridColumn {
    QString caption;
    int titleAlign = 0;  // 0 left, 1 right, 2 centre
    int align = 0;
    int width = 64;  // screen pixels
    // A hidden column prints nowhere; its width still counts in the zoom.
    bool visible = true;
};

// The records, walked once per span.
class RtfGridRows {
  public:
    virtual ~RtfGridRows() = default;
    virtual void first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    // The display text of a column (index into RtfGridDocument::columns).
    virtual QString text(int column) const = 0;
};

struct RtfGridDocument {
    // The chosen standard paper (portrait values, mm) and its number; a size of 0
    // or 27 (the printer's default, custom) writes no paper size.
    int paperSize = 9;
    double paperWidth = 210, paperLength = 297;
    bool landscape = false;
    double leftMargin = 15, rightMargin = 15, topMargin = 20, bottomMargin = 20;
    double pixelsPerInch = 96;
    // The system's fonts; the writer sorts them and adds a used font that is missing.
    QList<RtfFontFace> faces;
    RtfFont pageHeadFont, pageFootFont, title1Font, title2Font, gridHeadExprFont, gridFootExprFont,
        gridHeadFont, dataFont;
    QStringList pageHead, pageFoot, gridHead, gridFoot;  // written as they stand
    QString title1, title2;
    // The grid's columns in order, hidden ones included.
    QList<RtfGridColumn> columns;
    int fixedCols = 0;
};

// The rows per page and the text width (screen pixels) the layout works with.
int rtfGridRowsPerPage(const RtfGridDocument& doc);
int rtfGridTextWidth(const RtfGridDocument& doc);

// The document's text (ASCII; every text escaped).
QByteArray rtfGridDocument(const RtfGridDocument& doc, RtfGridRows& rows);
// Writes it, the file complete or not at all. Throws OfficeError.
void writeRtfGrid(const QString& path, const RtfGridDocument& doc, RtfGridRows& rows);

}  // namespace erp::office
