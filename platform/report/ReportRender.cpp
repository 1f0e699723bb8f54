/*
 * Draws prepared pages in the same way for a printer, an image or a PDF, and works out beforehand
 * how high wrapped text will grow. pageImage and exportPdf set up a device and call renderPage,
 * which turns millimetres into device dots and draws the items in list order, so later ones cover
 * earlier ones. Labels are broken by reportLabelLines and positioned by reportLabelPlaces.
 * ReportTextMeasure shares the font building and label breaking with the drawing, so a change to
 * either affects both the measured height and the printed page.
 */
#include "platform/report/ReportRender.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/report/ReportError.h"

namespace erp::report {

namespace {

const char* const kReportCjkFamily = "WenQuanYi Micro Hei";

QFont reportRenderFont(const FontSpec& fontSpec, double dpi, const QPaintDevice* device) {
    QFont font;
    QStringList families;
    if (!fontSpec.family.isEmpty()) families << fontSpec.family;
    // Listed after the requested family, so Qt turns to it when that family is absent or lacks a
    // character.
    families << QString::fromLatin1(kReportCjkFamily);
    font.setFamilies(families);
    // Point sizes are meant at `dpi`; the device may count in another resolution.
    double deviceDpi = device ? device->logicalDpiY() : dpi;
    // A 9 pt font drawn at 192 dpi on a device that reports 96 is set to 18 pt: both come to 24
    // dots. Without this the text would be half the size of the boxes around it.
    font.setPointSizeF(fontSpec.size * dpi / (deviceDpi > 0 ? deviceDpi : dpi));
    font.setBold(fontSpec.bold);
    font.setItalic(fontSpec.italic);
    font.setStrikeOut(fontSpec.strikeOut);
    font.setUnderline(fontSpec.underline);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void reportDrawBorders(QPainter& p, const QRectF& r, const QString& borders, double penPx) {
    if (borders.isEmpty()) return;
    // The square cap runs half a pen width past each end, which closes the corners where two
    // borders meet.
    p.setPen(QPen(Qt::black, penPx, Qt::SolidLine, Qt::SquareCap));
    if (borders.contains('L')) p.drawLine(r.topLeft(), r.bottomLeft());
    if (borders.contains('T')) p.drawLine(r.topLeft(), r.topRight());
    if (borders.contains('R')) p.drawLine(r.topRight(), r.bottomRight());
    if (borders.contains('B')) p.drawLine(r.bottomLeft(), r.bottomRight());
}

// A figure wider than its cell loses neither its sign nor a digit: its font
// shrinks to fit, down to kFigureShrinkFloor of its size; narrower still, the
// cell is filled with "#" as a spreadsheet fills it. Returns the text to draw
// and sets `font` to draw it in.
constexpr double kFigureShrinkFloor = 0.6;

QString reportFitFigure(const QString& text, QFont& font, double room, const QPaintDevice* device) {
    const double width = QFontMetricsF(font, device).horizontalAdvance(text);
    if (width <= room) return text;
    const double size = font.pointSizeF();
    // Text widths do not follow the font size exactly, so the first guess is measured and then cut
    // by 3% a try. A width of 120 in a room of 100 starts at 0.83; a width of 200 would need 0.5,
    // below the floor, and skips the loop.
    for (double scale = room / width; scale >= kFigureShrinkFloor; scale *= 0.97) {
        font.setPointSizeF(size * scale);
        if (QFontMetricsF(font, device).horizontalAdvance(text) <= room) return text;
    }
    // The marks are drawn at the full size again. A room of 50 with a 12 dot "#" gives four, and a
    // room that is zero or negative still gives one.
    font.setPointSizeF(size);
    const double hash = QFontMetricsF(font, device).horizontalAdvance(QLatin1Char('#'));
    return QString(std::max(1, int(room / std::max(hash, 1e-9))), QLatin1Char('#'));
}

}  // namespace

// Breaks a label into lines no wider than `width`, filling each line word by word. With `autoSize`
// the width is ignored and only the text's own line breaks count. Without `wrap` just the first
// line is returned, and whatever did not fit on it is dropped.
QStringList reportLabelLines(const QString& text, const QFontMetricsF& fm, double width, bool wrap,
                             bool autoSize) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    const QStringList pieces = t.split(u'\n');
    if (autoSize) return pieces;
    QStringList lines;
    for (const QString& piece : pieces) {
        QStringList words;
        QString word;
        for (QChar c : piece) {
            word += c;
            // The space or hyphen stays at the end of its word and counts in its width: "ab cd-ef"
            // gives "ab ", "cd-" and "ef".
            if (c == u' ' || c == u'-') {
                words << word;
                word.clear();
            }
        }
        if (!word.isEmpty() || words.isEmpty()) words << word;
        QString line;
        for (const QString& w : words) {
            if (fm.horizontalAdvance(line + w) <= width) {
                line += w;
                continue;
            }
            if (!line.isEmpty()) {
                lines << line;
                line.clear();
            }
            if (fm.horizontalAdvance(w) <= width) {
                line = w;
                continue;
            }
            for (QChar c : w) {  // a word wider than the label, by characters
                // Each line takes at least one character, even when the label is narrower than
                // that, so no character is lost. If four fit, "abcdefghij" gives "abcd" and
                // "efgh", and "ij" stays open for the next word to join.
                if (!line.isEmpty() && fm.horizontalAdvance(line + c) > width) {
                    lines << line;
                    line.clear();
                }
                line += c;
            }
        }
        lines << line;
        if (!wrap) break;
    }
    if (!wrap) lines = lines.mid(0, 1);
    return lines;
}

// Pairs each line with the point where its baseline starts, as drawText(point, text) expects;
// hence the ascent added to y.
QList<QPair<QString, QPointF>> reportLabelPlaces(const ItemStyle& st, const QStringList& lines,
                                                 const QFontMetricsF& fm, const QRectF& r,
                                                 double penPx, double dotsPerMm) {
    const double lineHeight = fm.height();
    // The block of lines is centred in height: three lines of 20 in a height of 100 start 20 down.
    // A block taller than the rectangle starts at its top edge instead of above it.
    double top = r.top() + std::max(0.0, (r.height() - lines.size() * lineHeight) / 2);
    if (st.borders.contains(u'T')) top += penPx;
    QList<QPair<QString, QPointF>> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double y = top + double(i) * lineHeight;
        // The first line is placed even if it is too high. The half dot absorbs rounding, so a
        // line that just fits is not dropped.
        if (i > 0 && y + lineHeight > r.top() + r.height() + 0.5) break;  // while they fit
        const double w = fm.horizontalAdvance(lines[i]);
        double x;
        switch (st.align) {
            case HAlign::Right:
                x = r.left() + r.width() - (st.borders.contains(u'R') ? penPx : 0.0) -
                    1.1 * dotsPerMm - w;
                break;
            case HAlign::Center:
                x = r.left() + (r.width() - w) / 2;
                break;
            default:
                x = r.left() + (st.borders.contains(u'L') ? penPx : 0.0) + 0.7 * dotsPerMm;
                break;
        }
        out.append({lines[i], QPointF(x, y + fm.ascent())});
    }
    return out;
}

namespace {
// Text is measured at a fine resolution, where a font's measures are nearly proportional.
constexpr double kMeasureDpi = 1200;
constexpr double kMeasureDotsPerMm = kMeasureDpi / 25.4;
}  // namespace

// One font with its metrics and a cache of character widths. Adding up cached widths is cheaper
// than measuring a whole string, so height() tries the sum first and asks for the true advance
// only when the sum is too wide.
struct ReportTextMeasure::Font {
    QFont font;
    QFontMetricsF metrics;
    QHash<char16_t, double> advances;  // of the characters met
    // The text's width as the sum of its characters' (their pairs' kerning left out).
    double width(const QString& text) {
        double w = 0;
        for (QChar c : text) {
            auto it = advances.find(c.unicode());
            if (it == advances.end())
                it = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
            w += *it;
        }
        return w;
    }
};

ReportTextMeasure::ReportTextMeasure() : probe_(1, 1, QImage::Format_RGB32) {
    // QImage derives its logical dpi from the dots per metre, so fonts measured against this
    // one-pixel image behave as on a 1200 dpi device.
    probe_.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
    probe_.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
}

ReportTextMeasure::~ReportTextMeasure() = default;

// Builds each font once and finds it again by key; anything added to FontSpec that changes text
// widths must go into the key too. Entries are held by shared pointer, so the returned reference
// stays good when fonts_ grows.
ReportTextMeasure::Font& ReportTextMeasure::font(const FontSpec& spec) {
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(spec.family)
                            .arg(spec.size)
                            .arg(spec.bold)
                            .arg(spec.italic)
                            .arg(spec.underline);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        const QFont f = reportRenderFont(spec, kMeasureDpi, &probe_);
        it = fonts_.insert(key, std::make_shared<Font>(Font{f, QFontMetricsF(f, &probe_), {}}));
    }
    return **it;
}

double ReportTextMeasure::height(const ReportObject& object, const QString& text) {
    if (object.kind != ObjectKind::Text || !object.wrap || text.isEmpty()) return object.h;
    Font& f = font(object.font);
    const QFontMetricsF& fm = f.metrics;
    // Only 95% of the width is counted on, so small differences between this resolution and the
    // drawing one tend to leave spare room, not cut off a line.
    const double width = object.w * kMeasureDotsPerMm * 0.95;
    // One line that fits, the most of them, needs nothing more.
    if (!text.contains(u'\n') && !text.contains(u'\r') &&
        (f.width(text) <= width || fm.horizontalAdvance(text) <= width))
        return object.h;
    qsizetype lines = 1;
    if (object.labelLines) {
        lines = reportLabelLines(text, fm, width, true, object.autoSize).size();
    } else {
        const double pad = 2 * 0.6 * kMeasureDotsPerMm;  // as renderPage insets the text
        const QRectF box =
            fm.boundingRect(QRectF(0, 0, std::max(1.0, width - pad), 1e9), Qt::TextWordWrap, text);
        // The 0.01 keeps rounding from adding a line: a box 2.005 lines high counts as 2, one of
        // 2.2 as 3.
        lines = std::max<qsizetype>(1, qsizetype(std::ceil(box.height() / fm.height() - 0.01)));
    }
    // The object's own height covers the first line and each further one adds a line height: 6 mm
    // with three lines of 5 mm gives 16 mm.
    return object.h + double(std::max<qsizetype>(0, lines - 1)) * fm.height() / kMeasureDotsPerMm;
}

// The outline of a frame or an ellipse: its colour (black when none), width and dashes.
QPen reportShapePen(const ItemStyle& st, double penPx) {
    return QPen(QBrush(st.color.isEmpty() ? QColor(Qt::black) : QColor(st.color)), penPx,
                reportPenStyle(st.penStyle));
}

// The filling of a frame or an ellipse: none, or its colour solid or hatched; the hatching
// keeps the spacing it has on the screen at any resolution.
QBrush reportShapeBrush(const ItemStyle& st, double dpi) {
    if (st.fill.isEmpty()) return QBrush(Qt::NoBrush);
    QBrush brush(QColor(st.fill), reportBrushStyle(st.brush));
    // Hatch patterns are made of device dots and would shrink to a fine grey at print resolution;
    // at 600 dpi they are enlarged 6.25 times.
    if (brush.style() != Qt::SolidPattern)
        brush.setTransform(QTransform::fromScale(dpi / 96, dpi / 96));
    return brush;
}

// Draws one page on an active painter. `dpi` must be the resolution the painter's coordinates
// count in, since each millimetre measure is scaled by it. The painter's state is saved and
// restored, so the caller's pen, brush and hints survive.
void renderPage(QPainter& p, const PreparedPage& page, double dpi) {
    const double k = dpi / 25.4;  // device dots per mm
    auto px = [k](const QRectF& r) {
        return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PreparedItem& it : page.items) {
        const ItemStyle& st = *it.style;
        QRectF r = px(it.rect);
        // At least one dot wide: a 0.1 mm pen at 96 dpi would be 0.38 dots.
        double penPx = std::max(st.pen * k, 1.0);
        switch (st.kind) {
            case ObjectKind::Text: {
                if (!st.fill.isEmpty()) p.fillRect(r, QColor(st.fill));
                if (!it.text.isEmpty()) {
                    p.setPen(st.color.isEmpty() ? QColor(Qt::black) : QColor(st.color));
                    QFont font = reportRenderFont(st.font, dpi, p.device());
                    int flags = st.align == HAlign::Center  ? Qt::AlignHCenter
                                : st.align == HAlign::Right ? Qt::AlignRight
                                                            : Qt::AlignLeft;
                    flags |= st.valign == VAlign::Top      ? Qt::AlignTop
                             : st.valign == VAlign::Bottom ? Qt::AlignBottom
                                                           : Qt::AlignVCenter;
                    // Labels use their own line breaking and placing; figures take the path below
                    // even in a label, so that they are shrunk and never broken.
                    if (st.labelLines && !it.isNumber) {
                        p.setFont(font);
                        const QFontMetricsF fm(font, p.device());
                        const QStringList lines =
                            reportLabelLines(it.text, fm, r.width(), st.wrap, st.autoSize);
                        p.save();
                        p.setClipRect(r);
                        for (const auto& [line, at] : reportLabelPlaces(st, lines, fm, r, penPx, k))
                            p.drawText(at, line);
                        // The clip is lifted before the borders are drawn, as it would cut off the
                        // outer half of a pen centred on the edge.
                        p.restore();
                        reportDrawBorders(p, r, st.borders, penPx);
                        break;
                    }
                    // ReportTextMeasure::height() subtracts the same 0.6 mm on both sides; change
                    // the two together, or wrapped text breaks differently from what was measured.
                    const double pad = 0.6 * k;
                    QRectF inner = r.adjusted(pad, 0, -pad, 0);
                    QString text = it.text;
                    if (it.isNumber) {
                        // A figure is one line, whole or not at all.
                        flags |= Qt::TextSingleLine;
                        text = reportFitFigure(text, font, inner.width(), p.device());
                    } else {
                        flags |= st.wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
                    }
                    // Set only now because reportFitFigure may have made the font smaller.
                    p.setFont(font);
                    p.save();
                    p.setClipRect(r);
                    p.drawText(inner, flags, text);
                    p.restore();
                }
                reportDrawBorders(p, r, st.borders, penPx);
                break;
            }
            case ObjectKind::Line:
                p.setPen(QPen(st.color.isEmpty() ? QColor(Qt::black) : QColor(st.color), penPx,
                              Qt::SolidLine, Qt::SquareCap));
                // A rectangle without height gives a horizontal line, one without width a vertical
                // line.
                p.drawLine(r.topLeft(), QPointF(r.x() + r.width(), r.y() + r.height()));
                break;
            case ObjectKind::Frame:
                // A frame may carry its own pen colour and a filling (a box of a printed form).
                if (!st.fill.isEmpty()) p.fillRect(r, reportShapeBrush(st, dpi));
                p.setPen(reportShapePen(st, penPx));
                p.setBrush(Qt::NoBrush);
                // No borders named means a full outline here, whereas a Text item then gets none.
                if (st.borders.isEmpty())
                    p.drawRect(r);
                else
                    reportDrawBorders(p, r, st.borders, penPx);
                break;
            case ObjectKind::Ellipse:
                p.setPen(reportShapePen(st, penPx));
                p.setBrush(reportShapeBrush(st, dpi));
                p.drawEllipse(r);
                p.setBrush(Qt::NoBrush);
                break;
            case ObjectKind::Picture: {
                QImage img = QImage::fromData(st.picture);
                // Data that cannot be decoded gives a null image; the picture is left out but its
                // borders are still drawn.
                if (!img.isNull() && r.width() > 0 && r.height() > 0) {
                    // Scaled to fit with its proportions kept, then centred: a 200 x 100 image in
                    // a 100 x 100 cell becomes 100 x 50 with 25 free above and below.
                    QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    QRectF target(r.x() + (r.width() - s.width()) / 2,
                                  r.y() + (r.height() - s.height()) / 2, s.width(), s.height());
                    p.drawImage(target, img);
                }
                reportDrawBorders(p, r, st.borders, penPx);
                break;
            }
        }
    }
    p.restore();
}

QImage pageImage(const PreparedPage& page, double dpi) {
    const double k = dpi / 25.4;
    // Rounded to the nearest pixel and never below one, since an empty QImage cannot be painted
    // on: 210 mm at 96 dpi gives 794.
    QImage img(std::max(1, int(page.size.width() * k + 0.5)),
               std::max(1, int(page.size.height() * k + 0.5)), QImage::Format_RGB32);
    // Gives the image the logical dpi it is drawn at, so reportRenderFont leaves point sizes
    // practically unchanged.
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    // A new QImage holds uninitialised pixels, and renderPage paints no background.
    img.fill(Qt::white);
    QPainter p(&img);
    renderPage(p, page, dpi);
    return img;
}

void exportPdf(const PreparedReport& report, const QString& path) {
    const int dpi = 600;
    QPdfWriter writer(path);
    // renderPage gets the same value below; if the two differed, the drawing would not match the
    // page size.
    writer.setResolution(dpi);
    writer.setTitle(report.name);
    writer.setCreator(QStringLiteral("erp report"));
    auto layoutFor = [](const PreparedPage& page) {
        // The size is passed as the page lies, so a wide page stays Portrait here and is not
        // turned a second time.
        return QPageLayout(QPageSize(page.size, QPageSize::Millimeter), QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    };
    // As in printing, the first layout goes in before begin() opens page one, and later ones
    // before newPage().
    if (!report.pages.isEmpty()) writer.setPageLayout(layoutFor(report.pages.first()));
    QPainter p;
    if (!p.begin(&writer))
        throw ReportError(
            QStringLiteral("无法写入 PDF 文件“%1”。").arg(QDir::toNativeSeparators(path)));
    for (qsizetype i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(layoutFor(report.pages[i]));
            writer.newPage();
        }
        renderPage(p, report.pages[i], dpi);
    }
    if (!p.end())
        throw ReportError(
            QStringLiteral("无法写入 PDF 文件“%1”。").arg(QDir::toNativeSeparators(path)));
}

}  // namespace erp::report
