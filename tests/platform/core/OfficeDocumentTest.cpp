/*
 * Pins down the output of the RTF, HTML and delimited-text writers, along with the helpers they
 * lean on for file names, escaping, code pages and opening a finished file. Most expectations are
 * complete documents compared byte for byte, so a change of one blank or line end in a writer
 * shows up as a failure. The rtfDocument and htmlTableLines functions build the content in memory,
 * and the write functions put it on disk, where readAllBytes picks it up. The desktop opener is
 * shared state, which the last test replaces and has to put back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "platform/office/DesktopOpen.h"
#include "platform/office/OfficeFile.h"
#include "platform/office/RtfWriter.h"
#include "platform/office/TextWriters.h"
#include "tests/platform/core/OfficeFixture.h"

using namespace erp::office;

namespace {

// A file that cannot be opened gives a marker text, not an empty array, so that a missing file
// cannot pass for the empty one that a test below expects.
QByteArray readAllBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(OfficeDocument, RtfTableIsExactAndEscaped) {
    WordTable t;
    t.title = QStringLiteral("表 {1}");
    t.headers = {QStringLiteral("名"), QStringLiteral("值")};
    t.rows = {{QStringLiteral("a\\b"), QStringLiteral("<&>\"=1")}};
    // The footer gathers the special cases: a character above U+7FFF, one outside the basic plane,
    // a tab, braces, a CR LF pair and a control character.
    t.footer = QStringLiteral("合计，𠀀\t{x}\r\n二\x01");
    // These are widths, while \cellx takes the right edge of each cell counted from the left, so
    // the output has 1000 and 3000.
    t.columnWidths = {1000, 2000};
    const QByteArray border =
        "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdr"
        "s\\brdrw10";
    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n"
        "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n"
        "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\n"
        "\\pard\\plain\\qc\\f0\\fs32\\b \\u-30616? \\{1\\}\\par\n"
        "\\trowd\\trgaph60\\trleft0\\trhdr\n" +
        border + "\\cellx1000\n" + border + "\\cellx3000\n" +
        "\\pard\\plain\\intbl\\f0\\fs20\\b \\u21517?\\cell \\u20540?\\cell \\row\n"
        "\\trowd\\trgaph60\\trleft0\n" +
        border + "\\cellx1000\n" + border + "\\cellx3000\n" +
        "\\pard\\plain\\intbl\\f0\\fs20 a\\\\b\\cell <&>\"=1\\cell \\row\n"
        "\\pard\\plain\\f0\\fs20\\par\n"
        "\\pard\\plain\\f0\\fs20 \\u21512?\\u-29791?\\u-244?\\u-10176?\\u-9216?\\tab \\{x\\}\\line "
        "\\u20108?\\par\n"
        "}\n";
    EXPECT_EQ(rtfDocument(t).toStdString(), expected.toStdString());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("表.rtf"));
    writeRtf(path, t);
    EXPECT_EQ(readAllBytes(path).toStdString(), expected.toStdString());
}

TEST(OfficeDocument, RtfFixtureHasOneCellPerValue) {
    WordTable t;
    t.headers = erp::test::officeFixtureHeaders();
    t.rows = erp::test::officeFixtureTexts();
    const QByteArray rtf = rtfDocument(t);
    // Five cells in the header row and in each of three records. The blank in the pattern keeps
    // \cellx from being counted.
    EXPECT_EQ(rtf.count("\\cell "), 5 * 4);
    EXPECT_EQ(rtf.count("\\row"), 4);
    EXPECT_EQ(rtf.count("\\cellx"), 5 * 4);
    // The page is 11906 wide with margins of 1134 on both sides, which leaves 9638. A fifth of
    // that is 1927 with the remainder dropped, and five times 1927 is 9635.
    EXPECT_TRUE(rtf.contains("\\cellx9635\n"));  // the A4 text width shared by five columns
    EXPECT_TRUE(rtf.contains(" \\u-30790?\\u19997? \"M6\"\\cell "));  // 螺丝 "M6"
    EXPECT_TRUE(rtf.contains("\\cell \\cell "));                      // a null stays an empty cell
    EXPECT_FALSE(rtf.contains("\\qc"));                               // no title line
    // With every other character written as an escape, the file reads the same whatever code page
    // the reader assumes.
    EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

TEST(OfficeDocument, HtmlTableIsExactAndEscaped) {
    HtmlTable table;
    // The second member holds extra attributes for the tag. Left empty, it still leaves its blank,
    // which is why the expected tags have two blanks before the closing bracket.
    for (const QString& h : erp::test::officeFixtureHeaders()) table.captions.push_back({h, {}});
    for (const QStringList& row : erp::test::officeFixtureTexts()) {
        std::vector<HtmlCell> cells;
        for (const QString& v : row) cells.push_back({v, {}});
        table.rows.push_back(cells);
    }
    // The rows attribute counts the records without the caption row. Null and empty values both
    // become &nbsp, written without a semicolon, so that the cell is still drawn.
    const QString expected = QStringLiteral(
        "<html>\r\n"
        "<head> <title> DataSet </title> </head>\r\n"
        "<body>\r\n"
        "<table border = \"1\" rows = \"3\" bordercolor=\"#000000\" cellspacing=\"0\" "
        "cellpadding=\"2\">\r\n"
        "<tr>\r\n"
        "<th  >编号 </th>\r\n<th  >名称 </th>\r\n<th  >备注 </th>\r\n<th  >日期 </th>\r\n<th  "
        ">金额 </th>\r\n"
        "</tr>\r\n"
        "<tr>\r\n"
        "<td nowrap  >00123 </td>\r\n<td nowrap  >螺丝 &quot;M6&quot; </td>\r\n<td nowrap  "
        ">&lt;&amp;&gt; </td>\r\n"
        "<td nowrap  >2026-12-14 </td>\r\n<td nowrap  >1234.5 </td>\r\n"
        "</tr>\r\n"
        "<tr>\r\n"
        "<td nowrap  >=1+1 </td>\r\n<td nowrap  >钢板 </td>\r\n<td nowrap  >&nbsp </td>\r\n"
        "<td nowrap  >&nbsp </td>\r\n<td nowrap  >-0.01 </td>\r\n"
        "</tr>\r\n"
        "<tr>\r\n"
        "<td nowrap  >A-3 </td>\r\n<td nowrap  >&nbsp </td>\r\n<td nowrap  >=SUM(A1:A2) </td>\r\n"
        "<td nowrap  >2000-02-29 </td>\r\n<td nowrap  >&nbsp </td>\r\n"
        "</tr>\r\n"
        "</table>\r\n"
        "</body>\r\n"
        "</html>\r\n");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.htm"));
    // UTF-8 begins with its byte-order mark, the head declaring no encoding; GBK as it is.
    writeHtmlTable(path, table, TextEncoding::Utf8);
    EXPECT_EQ(readAllBytes(path), "\xEF\xBB\xBF" + expected.toUtf8());
    writeHtmlTable(path, table, TextEncoding::Gbk);
    EXPECT_FALSE(readAllBytes(path).contains("charset"));
    // The GBK file must start with the tag itself, with no mark before it.
    EXPECT_TRUE(readAllBytes(path).startsWith("<html>"));
    EXPECT_TRUE(readAllBytes(path).contains("<td nowrap  >\xC2\xDD\xCB\xBF &quot;M6&quot; </td>"));
    // Own head, foot and attributes are used as given.
    HtmlTable own;
    own.header = {QStringLiteral("<html><body>")};
    own.footer = {QStringLiteral("</body></html>")};
    own.captions = {{QStringLiteral("a<b"), QStringLiteral("align=\"left\"")}};
    // The lines carry no line ends yet. With no records the caption row is still written, and the
    // quotes inside an attribute stay unescaped while the caption text is escaped.
    EXPECT_EQ(
        htmlTableLines(own),
        QStringList({QStringLiteral("<html><body>"),
                     QStringLiteral("<table border = \"1\" rows = \"0\" bordercolor=\"#000000\" "
                                    "cellspacing=\"0\" cellpadding=\"2\">"),
                     QStringLiteral("<tr>"), QStringLiteral("<th align=\"left\" >a&lt;b </th>"),
                     QStringLiteral("</tr>"), QStringLiteral("</table>"),
                     QStringLiteral("</body></html>")}));
}

TEST(OfficeDocument, DelimitedTextIsExact) {
    QStringList lines;
    // Every value is quoted, numbers and empty ones too, and a quote inside is doubled: 螺丝 "M6"
    // ends in three quotes, two for the inner one and one that closes the value.
    for (const QStringList& row : erp::test::officeFixtureTexts())
        lines << delimitedLine(row, u'\t');
    QTemporaryDir dir;
    const QString path =
        withDefaultExtension(dir.filePath(QStringLiteral("out")), QStringLiteral("txt"));
    writeTextLines(path, lines, TextEncoding::Utf8);
    // Unlike the HTML writer, this one puts no byte-order mark before UTF-8 text.
    EXPECT_EQ(
        readAllBytes(dir.filePath(QStringLiteral("out.txt"))),
        QStringLiteral("\"00123\"\t\"螺丝 \"\"M6\"\"\"\t\"<&>\"\t\"2026-12-14\"\t\"1234.5\"\r\n"
                       "\"=1+1\"\t\"钢板\"\t\"\"\t\"\"\t\"-0.01\"\r\n"
                       "\"A-3\"\t\"\"\t\"=SUM(A1:A2)\"\t\"2000-02-29\"\t\"\"\r\n")
            .toUtf8());
    // GBK has no code for the emoji, so it becomes one question mark, although it takes two UTF-16
    // units in the QString.
    writeTextLines(path, {delimitedLine({QStringLiteral("螺丝"), QStringLiteral("😀")}, u',')},
                   TextEncoding::Gbk);
    EXPECT_EQ(readAllBytes(path), QByteArray("\"\xC2\xDD\xCB\xBF\",\"?\"\r\n"));
    // No lines still replace the earlier content and leave an empty file.
    writeTextLines(path, {}, TextEncoding::Utf8);
    EXPECT_EQ(readAllBytes(path), QByteArray());
}

TEST(OfficeDocument, FileNamesAndCodePages) {
    // Only a dot in the last part of the path starts an extension: the one in the folder v1.2 does
    // not count, and of a.b.txt only txt is exchanged.
    const std::vector<std::tuple<const char*, const char*, const char*>> names = {
        // path, with default extension "txt", with extension "mem"
        {"out", "out.txt", "out.mem"},
        {"out.csv", "out.csv", "out.mem"},
        {"/tmp/v1.2/out", "/tmp/v1.2/out.txt", "/tmp/v1.2/out.mem"},
        {"a.b.txt", "a.b.txt", "a.b.mem"},
    };
    for (const auto& [path, withDefault, mem] : names) {
        EXPECT_EQ(withDefaultExtension(QString::fromUtf8(path), QStringLiteral("txt")),
                  QString::fromUtf8(withDefault));
        EXPECT_EQ(withExtension(QString::fromUtf8(path), QStringLiteral("mem")),
                  QString::fromUtf8(mem));
    }
    EXPECT_EQ(quoteTextValue(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(quoteTextValue(QString()), QStringLiteral("\"\""));
    // Text that already looks escaped is escaped again, so that the reader sees exactly what was
    // stored.
    EXPECT_EQ(htmlEscape(QStringLiteral("<a href=\"x\">&amp;</a>")),
              QStringLiteral("&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;"));

    // A stray byte at the end becomes the replacement character and does not spoil the text before
    // it.
    EXPECT_EQ(decodeText(QByteArray("\xC2\xDD\xCB\xBF\xFF"), TextEncoding::Gbk),
              QStringLiteral("螺丝\uFFFD"));
    // The limit is in bytes. One letter and one character take 3, the next would need 5, so the
    // fourth byte stays unused.
    EXPECT_EQ(truncateEncoded(QByteArray("a\xC2\xDD\xCB\xBF"), 4, TextEncoding::Gbk),
              QByteArray("a\xC2\xDD"));
    // In UTF-8 these characters take three bytes each: 1 + 3 fits into 6, 1 + 3 + 3 does not.
    EXPECT_EQ(truncateEncoded(QStringLiteral("a螺丝").toUtf8(), 6, TextEncoding::Utf8),
              QStringLiteral("a螺").toUtf8());
}

TEST(OfficeDocument, DesktopOpenerCanBeReplaced) {
    QStringList opened;
    // The return value is the opener's answer and goes back to the caller of openWithDesktop,
    // hence one path that succeeds and one that fails.
    setDesktopOpener([&](const QString& path) {
        opened << path;
        return path.endsWith(QStringLiteral(".xlsx"));
    });
    EXPECT_TRUE(openWithDesktop(QStringLiteral("/tmp/a.xlsx")));
    EXPECT_FALSE(openWithDesktop(QStringLiteral("/tmp/b.rtf")));
    // The lambda holds a reference to the local list, so it has to be taken out before the test
    // ends, or a later call would write to a list that is gone.
    setDesktopOpener({});
    EXPECT_EQ(opened, QStringList({QStringLiteral("/tmp/a.xlsx"), QStringLiteral("/tmp/b.rtf")}));
}

}  // namespace
