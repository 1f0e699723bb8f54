#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"

class QFontMetricsF;
class QPainter;

namespace erp::report {

// The lines of a text laid out as a grid print label lays them out (ItemStyle::labelLines)
// in `width` (device units of `fm`): split at every line end; with `autoSize` each piece is
// one line; otherwise a piece is cut into words, each ending after a blank or "-", the words
// added to a line while it fits and a word wider than the width split by characters; without
// `wrap` only the first line is kept.
QStringList reportLabelLines(const QString& text, const QFontMetricsF& fm, double width, bool wrap,
                             bool autoSize);

// Where a label's lines go in its rectangle `r` (device units, `dotsPerMm` of them to the mm):
// centred in the height (never above the top), moved down by a top frame; left-aligned
// 0.7 mm after the left edge (and a left frame), right-aligned ending 1.1 mm before the right
// edge (and a right frame), centred on the label. Only the lines that fit are given (the first
// always). Each entry: the line and the left end of its base line.
QList<QPair<QString, QPointF>> reportLabelPlaces(const ItemStyle& style, const QStringList& lines,
                                                 const QFontMetricsF& fm, const QRectF& r,
                                                 double penPx, double dotsPerMm);

// The measure of a stretching band's rows (PrepareOptions::textHeight): the height in
// millimetres a text object needs to show a text whole: its own height, and for a wrapped
// text a line's height more for each line beyond the first, the lines laid out as on the page
// in a little less than its width (so that no resolution it is drawn at breaks them into
// more). It keeps the measures of the fonts it met; one serves one prepare.
class ReportTextMeasure {
  public:
    ReportTextMeasure();
    ~ReportTextMeasure();
    ReportTextMeasure(const ReportTextMeasure&) = delete;
    ReportTextMeasure& operator=(const ReportTextMeasure&) = delete;
    double height(const ReportObject& object, const QString& text);

  private:
    struct Font;
    Font& font(const FontSpec& spec);
    QImage probe_;
    QHash<QString, std::shared_ptr<Font>> fonts_;
};

// Draws one prepared page with its top left corner at the painter's origin;
// `dpi` is the painter's resolution (dots per inch), fonts are in points.
void renderPage(QPainter& painter, const PreparedPage& page, double dpi);

// The page as an image at the given resolution, on white paper.
QImage pageImage(const PreparedPage& page, double dpi);

// Writes every page to a PDF file. Throws ReportError when the file cannot be written.
void exportPdf(const PreparedReport& report, const QString& path);

}  // namespace erp::report
