/*
 * Turns a WordTable into RTF text held in memory and hands the bytes to saveBytes. The column
 * count and the right edge of each column are worked out first, because RTF places cells by edge
 * and not by width, and the header and record rows then share those edges. Title, cell and footer
 * text passes through rtfEscape, which keeps the result plain ASCII.
 */
#include "platform/office/RtfWriter.h"

#include <algorithm>
#include <cstdint>

#include "platform/office/OfficeFile.h"

namespace erp::office {

namespace rtf_writer_detail {

// Equals \paperw less \margl and \margr in rtfDocument (11906 - 2 * 1134), so these numbers change
// together.
constexpr int kPageTextWidth = 9638;  // A4 less two 2 cm margins, in twips
// With 25 columns the even share is 385, so each gets 400 and the table grows to 10000, wider than
// the text area.
constexpr int kMinColumnWidth = 400;

// The edges in `rights` decide the number of cells: a short row is filled with empty cells, and
// values past the last edge are dropped.
QByteArray rtfRow(const QStringList& cells, const std::vector<int>& rights, bool header) {
    QByteArray out = "\\trowd\\trgaph60\\trleft0";
    if (header) out += "\\trhdr";
    out += '\n';
    for (int right : rights)
        out +=
            "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
            "\\clbrdrr\\brdrs\\brdrw10\\cellx" +
            QByteArray::number(right) + '\n';
    out += "\\pard\\plain\\intbl\\f0\\fs20";
    if (header) out += "\\b";
    // This space ends the last control word. Without it a cell starting with a digit would run
    // into \fs20 and change the font size.
    out += ' ';
    for (size_t i = 0; i < rights.size(); ++i) {
        if (static_cast<qsizetype>(i) < cells.size())
            out += rtfEscape(cells[static_cast<qsizetype>(i)]);
        out += "\\cell ";
    }
    out += "\\row\n";
    return out;
}

}  // namespace rtf_writer_detail

using namespace rtf_writer_detail;

QByteArray rtfEscape(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == u'\n') {
            out += "\\line ";
        } else if (u == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') continue;  // CR LF is one break
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u < 0x20 || u == 0x7F) {
            // other control characters have no place in a document
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            // RTF takes a signed 16-bit number; characters beyond the BMP go
            // as their two surrogates, as word processors write them.
            out += "\\u" + QByteArray::number(static_cast<int>(static_cast<int16_t>(u))) + '?';
        }
    }
    return out;
}

QByteArray rtfDocument(const WordTable& table) {
    const qsizetype columns = std::max<qsizetype>(
        table.headers.size(),
        table.rows.empty() ? 0
                           : std::max_element(table.rows.begin(), table.rows.end(),
                                              [](const QStringList& a, const QStringList& b) {
                                                  return a.size() < b.size();
                                              })
                                 ->size());
    std::vector<int> rights;
    int right = 0;
    for (qsizetype c = 0; c < columns; ++c) {
        int width =
            static_cast<size_t>(c) < table.columnWidths.size()
                ? table.columnWidths[static_cast<size_t>(c)]
                : std::max<int>(kMinColumnWidth, static_cast<int>(kPageTextWidth / columns));
        // Edges are a running sum: widths 1000 and 50 give 1000 and 1100. The floor of 100 keeps
        // them rising even for a zero or negative width.
        right += std::max(width, kMinColumnWidth / 4);
        rights.push_back(right);
    }

    QByteArray out =
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n"
        "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n"
        "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\n";
    if (!table.title.isEmpty())
        out += "\\pard\\plain\\qc\\f0\\fs32\\b " + rtfEscape(table.title) + "\\par\n";
    if (columns > 0) {
        if (!table.headers.isEmpty()) out += rtfRow(table.headers, rights, true);
        for (const QStringList& row : table.rows) out += rtfRow(row, rights, false);
    }
    // A paragraph without \intbl ends the table, so the footer does not join its last row.
    out += "\\pard\\plain\\f0\\fs20\\par\n";
    if (!table.footer.isEmpty())
        out += "\\pard\\plain\\f0\\fs20 " + rtfEscape(table.footer) + "\\par\n";
    out += "}\n";
    return out;
}

void writeRtf(const QString& path, const WordTable& table) {
    saveBytes(path, rtfDocument(table));
}

}  // namespace erp::office
