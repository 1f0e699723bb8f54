// The grid's RTF output against small golden files: spans with a fixed column, page breaks,
// landscape paper, font colours, head lines written as they stand with their braces escaped.

#include <gtest/gtest.h>

#include <QFile>

#include "platform/office/RtfGrid.h"

namespace erp::office {

namespace {

class GoldenRows : public RtfGridRows {
  public:
    QList<QStringList> rows;
    int at = 0;
    void first() override { at = 0; }
    bool eof() const override { return at >= rows.size(); }
    void next() override { ++at; }
    QString text(int column) const override { return rows[at].value(column); }
};

RtfFont goldenFont(const char* name, double size, int r = 0, int g = 0, int b = 0) {
    RtfFont f;
    f.name = QString::fromUtf8(name);
    f.size = size;
    f.red = r;
    f.green = g;
    f.blue = b;
    f.charWidth = int(size * 0.75);
    f.lineHeight = int(size * 1.6);
    return f;
}

RtfGridDocument goldenDocument() {
    RtfGridDocument d;
    d.faces = {{"Times New Roman", 1}, {"Arial", 2}, {"arial", 2}, {"Courier New", 3}};
    d.pageHeadFont = d.pageFootFont = d.gridHeadExprFont = d.gridFootExprFont =
        goldenFont("Arial", 9);
    d.title1Font = goldenFont("Arial", 14);
    d.title1Font.bold = true;
    d.title2Font = goldenFont("Arial", 12);
    d.gridHeadFont = goldenFont("宋体", 9, 0, 0, 128);  // navy: code 4
    d.gridHeadFont.bold = true;
    d.dataFont = goldenFont("宋体", 9, 128, 128, 128);  // gray: the first gray entry, code 7
    d.pageHead = {QStringLiteral("{公司} \\ 制表")};
    d.pageFoot = {QStringLiteral("'第 '+PAGENUM+' 页'")};
    d.title1 = QStringLiteral("库存表");
    d.gridFoot = {QStringLiteral("<<合计>>")};
    d.columns = {{QStringLiteral("编号"), 2, 0, 150},
                 {QStringLiteral("名称"), 2, 0, 400},
                 {QStringLiteral("数量"), 2, 1, 200}};
    d.fixedCols = 1;
    return d;
}

GoldenRows goldenRows(int n) {
    GoldenRows rows;
    for (int i = 1; i <= n; ++i)
        rows.rows << QStringList{QStringLiteral("G%1").arg(i), QStringLiteral("货品{%1}").arg(i),
                                 QString::number(i * 10)};
    return rows;
}

QByteArray golden(const char* name) {
    QFile f(QStringLiteral(ERP_SOURCE_DIR "/tests/platform/core/data/%1").arg(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

void compareWithGolden(const QByteArray& out, const char* name) {
    if (QString keep = qEnvironmentVariable("ERP_GOLDEN_OUT"); !keep.isEmpty()) {
        QFile f(keep + u'/' + QLatin1String(name));
        if (f.open(QIODevice::WriteOnly)) f.write(out);
    }
    EXPECT_EQ(QString::fromLatin1(out), QString::fromLatin1(golden(name)));
}

}  // namespace

TEST(RtfGrid, TwoSpansRepeatTheFixedColumnAndBreakPagesByTheComputedRows) {
    RtfGridDocument d = goldenDocument();
    // A4 portrait at 96 pixels per inch leaves 674 pixels: 编号 and 名称 fit, 数量 opens a
    // second span behind the fixed 编号
    ASSERT_EQ(rtfGridTextWidth(d), 674);
    d.paperLength = 90;  // a short page: three rows to a page
    ASSERT_EQ(rtfGridRowsPerPage(d), 3);
    GoldenRows rows = goldenRows(4);
    compareWithGolden(rtfGridDocument(d, rows), "grid-spans.rtf");
    // a table that fills its last page still breaks after it: each span then ends on a page of
    // its headings, the grid foot and "{\page}"
    struct Case {
        int records, pages;
    };
    for (const Case c : {Case{2, 1}, Case{3, 2}, Case{6, 3}}) {
        GoldenRows some = goldenRows(c.records);
        EXPECT_EQ(rtfGridDocument(d, some).count("{\\page}"), 2 * c.pages) << c.records;
    }
}

TEST(RtfGrid, LandscapePaperIsWrittenLandscapeAndAllColumnsFitOneSpan) {
    RtfGridDocument d = goldenDocument();
    d.landscape = true;
    d.fixedCols = 5;  // more than there are columns: no fixed columns
    GoldenRows rows = goldenRows(2);
    const QByteArray out = rtfGridDocument(d, rows);
    EXPECT_TRUE(
        out.startsWith("{\\rtf1\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
                       "\\deftab720\\paperh11906\\paperw16838\\psz9"));
    EXPECT_EQ(out.count("\\trowd"), 1);
    compareWithGolden(out, "grid-landscape.rtf");
}

TEST(RtfGrid, AColumnWiderThanThePageGetsASpanOfItsOwnAndNoTableIsEmpty) {
    RtfGridDocument d = goldenDocument();
    d.fixedCols = 0;
    d.columns = {{QStringLiteral("说明"), 0, 0, 2000}, {QStringLiteral("数量"), 0, 1, 100}};
    GoldenRows rows = goldenRows(1);
    const QByteArray out = rtfGridDocument(d, rows);
    // the wide column alone, shrunk to the text width (674 pixels = 10110 twips), then 数量
    EXPECT_EQ(out.count("\\trowd"), 2);
    EXPECT_TRUE(out.contains("\\cellx10110\r\n")) << out.toStdString();
    EXPECT_FALSE(out.contains("\\trleft-108\r\r\n"));
    // no columns: the four head lines only
    d.columns.clear();
    const QByteArray bare = rtfGridDocument(d, rows);
    EXPECT_EQ(bare.count("\r\n"), 4);
}

// The right edges (twips) of the cells of each row definition, in order.
QList<QList<int>> tableEdges(const QByteArray& out) {
    QList<QList<int>> tables;
    const QList<QByteArray> lines = out.split('\n');
    for (const QByteArray& line : lines) {
        if (!line.startsWith("\\trowd")) continue;
        QList<int> edges;
        for (const QByteArray& part : line.trimmed().split('\\'))
            if (part.startsWith("cellx")) edges << part.mid(5).toInt();
        tables << edges;
    }
    return tables;
}

TEST(RtfGrid, HiddenColumnsCountInTheZoomAndFixedWidthButPrintNowhere) {
    RtfGridDocument d = goldenDocument();
    d.fixedCols = 2;
    d.columns = {{QStringLiteral("编号"), 2, 0, 150},
                 {QStringLiteral("备注"), 2, 0, 100, false},
                 {QStringLiteral("名称"), 2, 0, 400},
                 {QStringLiteral("数量"), 2, 1, 200},
                 {QStringLiteral("成本"), 2, 1, 300, false}};
    GoldenRows rows = goldenRows(1);
    QByteArray out = rtfGridDocument(d, rows);
    // The fixed width is 150 + 100: 名称 is stretched by (674 - 250) / 400 to 424 pixels; the
    // second span is zoomed over 数量 and the hidden 成本 to (674 - 250) / 200, 数量 to 424.
    // The hidden fixed 备注 is in neither span: 编号 alone stands before the scrolling column.
    const QList<QList<int>> expected = {{2250, 8610}, {2250, 8610}};
    EXPECT_EQ(tableEdges(out), expected);
    for (const char* hidden : {"\\u22791", "\\u25104"})  // 备, 成
        EXPECT_FALSE(out.contains(hidden)) << hidden;

    // A fixed column wider than the text width stays in its span and never opens one: the
    // span it opened would hold it twice.
    d.fixedCols = 1;
    d.columns = {{QStringLiteral("编号"), 2, 0, 800}, {QStringLiteral("名称"), 2, 0, 100}};
    rows = goldenRows(1);
    out = rtfGridDocument(d, rows);
    const QList<QList<int>> tables = tableEdges(out);
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables[0], QList<int>{12000});
    EXPECT_EQ(tables[1].size(), 2);  // 编号 once, then 名称
    EXPECT_EQ(tables[1].first(), 12000);
}

}  // namespace erp::office
