#pragma once

// The text export of a prepared report ("文本输出过滤"): every text of a page
// is written at its place in a grid of characters, its frames drawn with "-"
// and "|", which then become the box characters of the Chinese code page at
// corners and crossings ("┌", "┬", "┼", "│", "─" ...). Lines and pictures are
// left out. The file is in the Chinese code page (GBK).

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/report/PreparedReport.h"

namespace erp::report {

struct TextExportFilter {
    static QString description() { return QStringLiteral("文本输出过滤"); }
    static QString extension() { return QStringLiteral("TXT"); }
    static QString filterName() { return QStringLiteral("文本文件"); }
};

// The lines of the text (GBK bytes, without line ends): each page's lines, then
// two lines of one blank after a page that wrote any. The character cell is the
// size of `fontSize` (points); 0 takes the size most of the texts have.
QList<QByteArray> exportTextLines(const PreparedReport& report, double fontSize = 0);
// The same as text (for reading it back).
QString exportText(const PreparedReport& report, double fontSize = 0);
// Writes the lines, each ended by CR LF, replacing the file whole. Throws
// ReportError ("生成文件:...出错！") when it cannot be written. Returns what the
// user is told of the characters GBK has not (written as "?"); empty for none.
QString exportTextFile(const PreparedReport& report, const QString& path, double fontSize = 0);

}  // namespace erp::report
