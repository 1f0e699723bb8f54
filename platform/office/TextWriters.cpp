/*
 * Builds delimited and HTML exports in three stages: values become lines, textLines joins and
 * encodes the lines, and saveBytes stores the bytes. Both kinds of output share textLines, so a
 * change to its line ends or encoding reaches both. The two extension helpers work on path text
 * alone and do not look at the disk.
 */
#include "platform/office/TextWriters.h"

namespace erp::office {

// Quotes are added even when not needed, so a delimiter or line break inside the value stays part
// of it, and an empty value becomes "".
QString quoteTextValue(const QString& value) {
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString delimitedLine(const QStringList& values, QChar delimiter) {
    QString line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) line += delimiter;
        line += quoteTextValue(values[i]);
    }
    return line;
}

namespace text_writers_detail {
qsizetype fileNameStart(const QString& path) {
    // lastIndexOf gives -1 when a separator is absent, so a bare file name starts at 0;
    // "dir.v2/out" gives 7.
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
}
}  // namespace text_writers_detail

QString withDefaultExtension(const QString& path, const QString& extension) {
    const qsizetype start = text_writers_detail::fileNameStart(path);
    // Any dot in the name counts as an extension, so ".profile" and "out." come back unchanged.
    if (path.indexOf(u'.', start) >= 0) return path;
    return path + u'.' + extension;
}

QString withExtension(const QString& path, const QString& extension) {
    const qsizetype start = text_writers_detail::fileNameStart(path);
    const qsizetype dot = path.lastIndexOf(u'.');
    // Covers both no dot at all (-1) and a dot that belongs to a directory. With two dots only the
    // last part goes: "a.tar.gz" and "mem" give "a.tar.mem".
    if (dot < start) return path + u'.' + extension;
    return path.left(dot) + u'.' + extension;
}

QByteArray textLines(const QStringList& lines, TextEncoding encoding, QString* replaced) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return encodeText(text, encoding, replaced);
}

void writeTextLines(const QString& path, const QStringList& lines, TextEncoding encoding,
                    QString* replaced) {
    saveBytes(path, textLines(lines, encoding, replaced));
}

QString htmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    // One pass over the source means the "&" of a reference just written is not escaped a second
    // time.
    for (QChar ch : text) {
        switch (ch.unicode()) {
            case u'&':
                out += QStringLiteral("&amp;");
                break;
            case u'<':
                out += QStringLiteral("&lt;");
                break;
            case u'>':
                out += QStringLiteral("&gt;");
                break;
            case u'"':
                out += QStringLiteral("&quot;");
                break;
            default:
                out += ch;
        }
    }
    return out;
}

QStringList htmlTableLines(const HtmlTable& table) {
    QStringList lines;
    // Head and foot are chosen separately: a custom header with no footer still gets the default
    // closing lines.
    if (table.header.isEmpty()) {
        lines << QStringLiteral("<html>")
              << QStringLiteral("<head> <title> DataSet </title> </head>")
              << QStringLiteral("<body>");
    } else {
        lines << table.header;
    }
    // The rows attribute counts the records only, without the caption row.
    lines << QStringLiteral(
                 "<table border = \"1\" rows = \"%1\" bordercolor=\"#000000\" cellspacing=\"0\""
                 " cellpadding=\"2\">")
                 .arg(table.rows.size());
    lines << QStringLiteral("<tr>");
    for (const HtmlCell& caption : table.captions)
        lines << QStringLiteral("<th ") + caption.attrs + QStringLiteral(" >") +
                     htmlEscape(caption.text) + QStringLiteral(" </th>");
    lines << QStringLiteral("</tr>");
    for (const auto& row : table.rows) {
        lines << QStringLiteral("<tr>");
        for (const HtmlCell& cell : row)
            lines << QStringLiteral("<td nowrap ") + cell.attrs + QStringLiteral(" >") +
                         (cell.text.isEmpty() ? QStringLiteral("&nbsp") : htmlEscape(cell.text)) +
                         QStringLiteral(" </td>");
        lines << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>");
    if (table.footer.isEmpty())
        lines << QStringLiteral("</body>") << QStringLiteral("</html>");
    else
        lines << table.footer;
    return lines;
}

QByteArray htmlFileBytes(const QStringList& lines, TextEncoding encoding) {
    // No `replaced` is passed, so callers of the HTML side are not told which characters the
    // encoding lost.
    const QByteArray text = textLines(lines, encoding);
    return encoding == TextEncoding::Utf8 ? QByteArrayLiteral("\xEF\xBB\xBF") + text : text;
}

void writeHtmlTable(const QString& path, const HtmlTable& table, TextEncoding encoding) {
    saveBytes(path, htmlFileBytes(htmlTableLines(table), encoding));
}

}  // namespace erp::office
