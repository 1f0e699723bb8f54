/*
 * Turns a grid and its records into an RTF document for printing. Columns too many for one page
 * width are split into spans, and each span walks the records again from the first, so all pages
 * of one span come before those of the next. Fonts are collected first, since text refers to them
 * by their place in the font table, and spans are laid out before any row is written. Layout is
 * reckoned in pixels and converted to twips for RTF. The output grows in one byte array, which is
 * saved only when complete.
 */
#include "platform/office/RtfGrid.h"

#include <algorithm>
#include <cmath>

#include "platform/office/OfficeFile.h"
#include "platform/office/RtfWriter.h"

namespace erp::office {

namespace {

// round(x): to the nearest whole number, halves to the even neighbour.
int rtfRound(double x) {
    return int(std::nearbyint(x));
}

// A twip is 1/1440 inch: 210 mm gives 11905.51, so 11906.
int rtfTwips(double mm) {
    return rtfRound(mm / 25.4 * 1440);
}

int rtfPixels(const RtfGridDocument& d, double mm) {
    return rtfRound(mm / 25.4 * d.pixelsPerInch);
}

// Paper as printed: a landscape page is as wide as the standard size is long.
double rtfPaperWidth(const RtfGridDocument& d) {
    return d.landscape ? d.paperLength : d.paperWidth;
}
double rtfPaperLength(const RtfGridDocument& d) {
    return d.landscape ? d.paperWidth : d.paperLength;
}

// Width in the Chinese code page's bytes: a Chinese character counts two.
int rtfTextWidth(const QString& s) {
    int n = 0;
    for (QChar c : s) n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

struct RtfColour {
    int r, g, b;
};
// The place in this list is the number in \cf. Both greys occur twice, and fontCodes() settles on
// the earlier place: 128,128,128 is 7, not 16.
const RtfColour kRtfColours[18] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                   {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {128, 128, 128},
                                   {192, 192, 192}, {255, 0, 0},    {0, 255, 0},   {255, 255, 0},
                                   {0, 0, 255},     {255, 0, 255},  {0, 255, 255}, {192, 192, 192},
                                   {128, 128, 128}, {255, 255, 255}};

const char* const kRtfFamilyWords[8] = {"\\fnil",    "\\froman", "\\fswiss", "\\fmodern",
                                        "\\fscript", "\\fdecor", "\\ftech",  "\\fbidi"};

struct RtfSpan {
    QList<int> columns;  // indexes into the document's columns
    QByteArray rowDefinition;
};

// Good for one run(): fonts, spans and output grow and are not cleared. Document and rows are held
// by reference and must outlive it.
class RtfGridWriter {
  public:
    RtfGridWriter(const RtfGridDocument& doc, RtfGridRows& rows) : d_(doc), rows_(rows) {}

    QByteArray run() {
        // A fixed count that is negative or above the number of columns means none, so loops up to
        // fixed_ can index columns unchecked.
        fixed_ = d_.fixedCols > int(d_.columns.size()) ? 0 : std::max(0, d_.fixedCols);
        buildFontTable();
        writeHead();
        buildSpans();
        if (spans_.isEmpty()) return out_;
        const int perPage = rtfGridRowsPerPage(d_);
        for (const RtfSpan& span : spans_) {
            writePageHead();
            line(span.rowDefinition);
            // Every span shows the same records, so the cursor must be able to go back to the
            // start.
            rows_.first();
            writeHeaderRow(span, true);
            line("\\i0\\b0\\ul0\\strike0" + fontCodes(d_.dataFont));
            int onPage = 0;
            while (!rows_.eof()) {
                line("\\intbl");
                for (int c : span.columns)
                    writeCell(rows_.text(c), d_.columns[c].align, d_.columns[c].width, d_.dataFont);
                line("\\row");
                rows_.next();
                // a page break after every perPage rows
                if (++onPage == perPage) {
                    onPage = 0;
                    writeBlock(d_.gridFoot, d_.gridFootExprFont);
                    for (const QString& l : d_.pageFoot) writeParagraph(l, d_.pageFootFont);
                    line("{\\page}");
                    writePageHead();
                    // Repeated on each page, because the head paragraphs stand between the earlier
                    // definition and the rows that follow.
                    line(span.rowDefinition);
                    writeHeaderRow(span, false);
                    line("\\i0\\b0\\ul0\\strike0" + fontCodes(d_.dataFont));
                }
            }
            writeBlock(d_.gridFoot, d_.gridFootExprFont);
            line("{\\page}");
        }
        line("}");
        rows_.first();
        return out_;
    }

  private:
    void line(const QByteArray& text) { out_ += text + "\r\n"; }

    // Sorting puts equal names side by side, so comparing with the last one kept drops duplicates;
    // the sort is stable, so of "Serif" and "serif" the one given first stays. Fonts used but not
    // listed follow at the end with family 0.
    void buildFontTable() {
        QList<RtfFontFace> faces = d_.faces;
        std::stable_sort(faces.begin(), faces.end(),
                         [](const RtfFontFace& a, const RtfFontFace& b) {
                             return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
                         });
        for (const RtfFontFace& f : faces)
            if (faces_.isEmpty() || faces_.last().name.compare(f.name, Qt::CaseInsensitive) != 0)
                faces_.append(f);
        // every font the document uses has its entry, installed or not
        for (const RtfFont* f :
             {&d_.pageHeadFont, &d_.pageFootFont, &d_.title1Font, &d_.title2Font,
              &d_.gridHeadExprFont, &d_.gridFootExprFont, &d_.gridHeadFont, &d_.dataFont})
            if (fontIndex(f->name) < 0) faces_.append({f->name, 0});
    }

    int fontIndex(const QString& name) const {
        for (int i = 0; i < faces_.size(); ++i)
            if (faces_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    void writeHead() {
        QByteArray first =
            "{\\rtf1\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052\\deftab720";
        // Both are already swapped for landscape. Without a positive length no paper size is
        // written.
        const double length = rtfPaperLength(d_), width = rtfPaperWidth(d_);
        if (length > 0)
            first += "\\paperh" + QByteArray::number(rtfTwips(length)) + "\\paperw" +
                     QByteArray::number(rtfTwips(width)) + "\\psz" +
                     QByteArray::number(d_.paperSize);
        first += "\\margl" + QByteArray::number(rtfTwips(d_.leftMargin)) + "\\margr" +
                 QByteArray::number(rtfTwips(d_.rightMargin)) + "\\margt" +
                 QByteArray::number(rtfTwips(d_.topMargin)) + "\\margb" +
                 QByteArray::number(rtfTwips(d_.bottomMargin));
        if (d_.landscape) first += "\\landscape";
        first += "{\\fonttbl";
        for (int i = 0; i < faces_.size(); ++i)
            first += "{\\f" + QByteArray::number(i) +
                     kRtfFamilyWords[std::clamp(faces_[i].family, 0, 7)] + ' ' +
                     rtfEscape(faces_[i].name) + ";}";
        first += '}';
        line(first);
        QByteArray colours = "{\\colortbl";
        for (const RtfColour& c : kRtfColours)
            colours += "\\red" + QByteArray::number(c.r) + "\\green" + QByteArray::number(c.g) +
                       "\\blue" + QByteArray::number(c.b) + ';';
        colours += '}';
        line(colours);
        line("\\deflang2052");
        line("\\viewkind4\\uc1");
    }

    // Only switches styles on, so a clean start needs the "0" forms written before it. \fs counts
    // half points: 10.5 gives 21. The search starts at 1, so black and colours outside the table
    // add no \cf and the text keeps the colour in force.
    QByteArray fontCodes(const RtfFont& f) const {
        QByteArray out = "\\f" + QByteArray::number(std::max(0, fontIndex(f.name))) + "\\fs" +
                         QByteArray::number(rtfRound(f.size * 2));
        if (f.bold) out += "\\b";
        if (f.italic) out += "\\i";
        if (f.underline) out += "\\ul";
        if (f.strikeOut) out += "\\strike";
        for (int n = 1; n < 18; ++n)
            if (kRtfColours[n].r == f.red && kRtfColours[n].g == f.green &&
                kRtfColours[n].b == f.blue) {
                out += "\\cf" + QByteArray::number(n) + ' ';
                break;
            }
        return out;
    }

    // Resets colour and styles first, so nothing carries over from the text before. An empty title
    // takes no line.
    void writeParagraph(const QString& text, const RtfFont& f) {
        if (text.isEmpty()) return;
        line("\\pard\\nowidctlpar\\cf0\\i0\\b0\\ul0\\strike0" + fontCodes(f) + ' ' +
             rtfEscape(text) + "\\f0\\par");
    }

    void writeBlock(const QStringList& lines, const RtfFont& f) {
        if (lines.isEmpty()) return;
        QByteArray block = "\\pard\\nowidctlpar\\cf0\\i0\\b0\\ul0\\strike0" + fontCodes(f);
        for (const QString& l : lines) block += ' ' + rtfEscape(l) + "\\par\r";
        line(block);
    }

    void writePageHead() {
        for (const QString& l : d_.pageHead) writeParagraph(l, d_.pageHeadFont);
        writeParagraph(d_.title1, d_.title1Font);
        writeParagraph(d_.title2, d_.title2Font);
        writeBlock(d_.gridHead, d_.gridHeadExprFont);
    }

    void writeHeaderRow(const RtfSpan& span, bool resetStyle) {
        line(QByteArray("\\pard\\nowidctlpar\\cf0\\lang2052") +
             (resetStyle ? "\\i0\\b0\\ul0\\strike0" : "") + fontCodes(d_.gridHeadFont) + "\\intbl");
        for (int c : span.columns)
            writeCell(d_.columns[c].caption, d_.columns[c].titleAlign, d_.columns[c].width,
                      d_.gridHeadFont);
        line("\\row");
    }

    // The text padded to the column's capacity in characters for its alignment.
    void writeCell(const QString& text, int align, int width, const RtfFont& f) {
        // A column 70 pixels wide with charWidth 6 holds 10 characters. A text of 4 then gets 5
        // blanks in front for align 1, leaving one place free at the right, and 3 for align 2.
        // Longer text is not cut.
        const int n = width / std::max(1, f.charWidth + 1);
        const int len = rtfTextWidth(text);
        QString laid = text;
        if (!text.isEmpty() && len < n) {
            if (align == 1)
                laid = QString(std::max(0, n - len - 1), u' ') + text;
            else if (align == 2)
                laid = QString((n - len) / 2, u' ') + text;
        }
        // Blank text still needs its \cell, or the later cells of the row would move one column
        // left.
        if (laid.trimmed().isEmpty())
            line("\\cell");
        else
            line(' ' + rtfEscape(laid) + "\\cell");
    }

    // The zoom from column `from` on: the columns that fit beside the fixed width,
    // stretched or shrunk to the text width.
    double zoomFrom(int from, int wr, int wf) const {
        // With 600 of room, 100 fixed and three columns of 200, two fit: 500 / 400 = 1.25. When
        // all the remaining columns fit the zoom is 1, so the last span is not stretched.
        int sum = 0;
        for (int i = std::max(from, fixed_); i < d_.columns.size(); ++i) {
            const int w = d_.columns[i].width;
            if (wf + sum + w > wr) {
                // a column wider than the room by itself is shrunk to the room
                return sum > 0 ? double(wr - wf) / sum : double(wr - wf) / std::max(1, w);
            }
            sum += w;
        }
        return 1;
    }

    // An empty span is dropped, as happens when nothing is fixed and the first column is wider
    // than the page. The caller resets x itself.
    void finishSpan(RtfSpan& span, QByteArray& cells) {
        if (!span.columns.isEmpty()) {
            span.rowDefinition = "\\trowd\\trgaph108\\trleft-108\r" + cells;
            spans_.append(span);
        }
        span = {};
        cells.clear();
    }

    void buildSpans() {
        const int wr = rtfGridTextWidth(d_);
        int wf = 0;
        for (int i = 0; i < fixed_; ++i) wf += d_.columns[i].width;
        double zr = zoomFrom(0, wr, wf);
        RtfSpan span;
        QByteArray cells;
        int x = 0;
        // x is the right edge reached so far, in pixels. \cellx wants edges, not widths, and
        // rounding the running total keeps errors from adding up.
        auto add = [&](int i, int width) {
            x += width;
            span.columns.append(i);
            cells +=
                "\\clbrdrt\\brdrw15\\brdrs\\clbrdrl\\brdrw15\\brdrs\\clbrdrb\\brdrw15\\brdrs"
                "\\clbrdrr\\brdrw15\\brdrs\\cellx" +
                QByteArray::number(rtfRound(x / d_.pixelsPerInch * 1440));
        };
        // Taking off 0.49 makes this round down except just below a whole number, which keeps
        // stretched columns from adding up past the text width: 41.75 becomes 41, an exact 250
        // stays 250. zr is captured by reference, so a new span's zoom applies at once.
        auto scaled = [&](int w) { return std::max(1, rtfRound(w * zr - 0.49)); };
        for (int i = 0; i < d_.columns.size(); ++i) {
            if (!d_.columns[i].visible) continue;
            const int w = d_.columns[i].width;
            // a fixed column never opens a span: the span it opened would hold it twice
            if (i >= fixed_ && x + w > wr) {
                // The old span is closed, x cleared and the new zoom taken before add() runs,
                // since the new cells depend on all three.
                finishSpan(span, cells);
                x = 0;
                zr = zoomFrom(i, wr, wf);
                // the fixed columns again, those the grid hides excepted
                for (int f = 0; f < fixed_; ++f)
                    if (d_.columns[f].visible) add(f, d_.columns[f].width);
                add(i, scaled(w));
                continue;
            }
            add(i, i < fixed_ ? w : scaled(w));
        }
        finishSpan(span, cells);
    }

    const RtfGridDocument& d_;
    RtfGridRows& rows_;
    int fixed_ = 0;
    QList<RtfFontFace> faces_;
    QList<RtfSpan> spans_;
    QByteArray out_;
};

}  // namespace

int rtfGridRowsPerPage(const RtfGridDocument& d) {
    // Heights are rounded per line, then multiplied: a data line of 16 takes 28.8, so 29, and a
    // room of 900 holds 31 rows.
    auto h = [](const RtfFont& f, double k) { return rtfRound(f.lineHeight * k); };
    int heads = int(d.pageHead.size()) * h(d.pageHeadFont, 1.25) +
                int(d.pageFoot.size()) * h(d.pageFootFont, 1.25) +
                int(d.gridHead.size()) * h(d.gridHeadExprFont, 1.5) +
                int(d.gridFoot.size()) * h(d.gridFootExprFont, 1.5);
    if (!d.title1.trimmed().isEmpty()) heads += h(d.title1Font, 1.25);
    if (!d.title2.trimmed().isEmpty()) heads += h(d.title2Font, 1.25);
    const int room = rtfPixels(d, rtfPaperLength(d)) - heads - h(d.gridHeadFont, 1.5) -
                     rtfPixels(d, d.topMargin) - rtfPixels(d, d.bottomMargin);
    // At least 1: run() compares after counting a row, so 0 would never match and no page would
    // break.
    return std::max(1, room / std::max(1, h(d.dataFont, 1.8)));
}

// Each margin is taken 1 mm wider. A 210 mm page with 20 mm margins at 96 pixels per inch leaves
// 794 - 79 - 79 = 636.
int rtfGridTextWidth(const RtfGridDocument& d) {
    return rtfPixels(d, rtfPaperWidth(d)) - rtfPixels(d, d.leftMargin + 1) -
           rtfPixels(d, d.rightMargin + 1);
}

QByteArray rtfGridDocument(const RtfGridDocument& doc, RtfGridRows& rows) {
    return RtfGridWriter(doc, rows).run();
}

// The document is complete in memory before the file is touched, so an exception from the rows
// leaves an existing file as it was.
void writeRtfGrid(const QString& path, const RtfGridDocument& doc, RtfGridRows& rows) {
    saveBytes(path, rtfGridDocument(doc, rows));
}

}  // namespace erp::office
