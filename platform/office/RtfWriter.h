#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// A word-processor document with a title line, a table (a header row, one
// row per record, one value per cell) and a footer line, written as RTF,
// which every word processor opens.
namespace erp::office {

struct WordTable {
    QString title;   // a centred bold line above the table; none when empty
    QString footer;  // a line below the table; none when empty
    QStringList headers;
    std::vector<QStringList> rows;
    // Column widths in twips (1/1440 inch; a screen pixel is 15 twips). Empty
    // shares the width of an A4 page between the columns.
    std::vector<int> columnWidths;
};

// RTF text of a value: \ { } escaped, a line break as \line, a tab as \tab,
// other control characters left out, every non-ASCII character as \uN?.
QByteArray rtfEscape(const QString& text);
// The whole document (ASCII only).
QByteArray rtfDocument(const WordTable& table);
// Writes the document; the file appears complete or not at all. Throws OfficeError.
void writeRtf(const QString& path, const WordTable& table);

}  // namespace erp::office
