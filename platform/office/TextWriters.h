#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/office/OfficeFile.h"

// Delimited text and HTML tables: the file side of the dataset writers.
namespace erp::office {

// ---- Delimited text ----

// A value in double quotes, with every double quote in it doubled: a"b -> "a""b".
QString quoteTextValue(const QString& value);
// The quoted values joined by the delimiter (one line, no line end).
QString delimitedLine(const QStringList& values, QChar delimiter);
// The path with the extension appended when its file name has none
// ("out" -> "out.txt"; "dir.v2/out" -> "dir.v2/out.txt"; "a.csv" unchanged).
QString withDefaultExtension(const QString& path, const QString& extension);
// The path with everything from its file name's last "." replaced by the
// extension ("out.txt", "mem" -> "out.mem"); appended when there is no ".".
QString withExtension(const QString& path, const QString& extension);
// The lines, each ended by CR LF, in the encoding. Written whole or not at all.
// The characters the encoding cannot hold (written as "?") go to `replaced`.
QByteArray textLines(const QStringList& lines, TextEncoding encoding, QString* replaced = nullptr);
void writeTextLines(const QString& path, const QStringList& lines, TextEncoding encoding,
                    QString* replaced = nullptr);

// ---- HTML ----

// & < > " as character references.
QString htmlEscape(const QString& text);

struct HtmlCell {
    QString text;   // escaped when written; empty shows as "&nbsp"
    QString attrs;  // attribute text put into the tag as it stands (from code, never data)
};

struct HtmlTable {
    // Lines that replace the default head ("<html>", "<head> <title> DataSet </title> </head>",
    // "<body>") and foot ("</body>", "</html>").
    QStringList header;
    QStringList footer;
    std::vector<HtmlCell> captions;
    std::vector<std::vector<HtmlCell>> rows;
};

// The document as lines: the head, a bordered table with a header row of
// <th> cells and a <td nowrap> cell per value, the foot.
QStringList htmlTableLines(const HtmlTable& table);
// The lines as the file holds them, each ended by CR LF: UTF-8 begins with its byte-order
// mark, which tells a browser the encoding (the head declares none).
QByteArray htmlFileBytes(const QStringList& lines, TextEncoding encoding);
void writeHtmlTable(const QString& path, const HtmlTable& table, TextEncoding encoding);

}  // namespace erp::office
