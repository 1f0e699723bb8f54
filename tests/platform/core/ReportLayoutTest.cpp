// The engine's grouping, rows per page with padding, expression and field texts with their
// aggregate scopes, colours through the prepared stream, and the text export with its box
// characters.

#include <gtest/gtest.h>

#include "platform/office/OfficeFile.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExpr.h"
#include "platform/report/ReportText.h"

namespace erp::report {

namespace {

// y is not set, so the object keeps the default position in its band. The height of 5 equals the
// height of the bands used in these tests.
ReportObject textObject(double x, double w, const QString& text, TextSource source,
                        const QString& borders = {}) {
    ReportObject o;
    o.x = x;
    o.w = w;
    o.h = 5;
    o.text = text;
    o.source = source;
    o.borders = borders;
    return o;
}

// The texts of a page, top to bottom, left to right.
QStringList pageTexts(const PreparedPage& page) {
    // A copy, since the page is const and its own item order must not change.
    QList<PreparedItem> items = page.items;
    // Tops less than 0.01 apart count as one row and are then ordered by their left edge, so small
    // rounding differences do not tear a row apart.
    std::stable_sort(items.begin(), items.end(), [](const PreparedItem& a, const PreparedItem& b) {
        return a.rect.y() < b.rect.y() - 0.01 ||
               (std::abs(a.rect.y() - b.rect.y()) < 0.01 && a.rect.x() < b.rect.x());
    });
    QStringList out;
    for (const PreparedItem& it : items) out << it.text;
    return out;
}

// Sales rows: department, goods, amount; `n` rows in departments of `perDept`.
MemorySource salesRows(int n, int perDept) {
    // The amount is the row number, which makes sums easy to check by hand. perDept must not be 0;
    // a value above n puts all rows into one department.
    MemorySource s({"Dept", "Goods", "Amount"}, {});
    for (int i = 0; i < n; ++i)
        s.addRow({QStringLiteral("部门%1").arg(i / perDept + 1), QStringLiteral("货%1").arg(i + 1),
                  i + 1});
    return s;
}

ReportTemplate salesTemplate() {
    ReportTemplate t;
    t.name = QStringLiteral("销售");
    // 80 mm less two margins of 10 leave 60 mm, room for twelve bands of 5 mm.
    t.page = {100, 80, 10, 10, 10, 10};
    ReportBand& detail = t.addBand(BandType::Detail);
    detail.height = 5;
    detail.dataset = QStringLiteral("Sales");
    // No top frame: the bottom frame of the row above serves as the line between two rows.
    detail.objects << textObject(0, 30, QStringLiteral("Goods"), TextSource::Field, "LRB")
                   << textObject(30, 20, QStringLiteral("Sales.Amount"), TextSource::Field, "LRB");
    return t;
}

}  // namespace

TEST(ReportLayout, GroupsCloseWithTheirOwnSumsAndMayStartANewPage) {
    MemorySource sales = salesRows(5, 2);  // 部门1: 1, 2; 部门2: 3, 4; 部门3: 5
    ReportTemplate t = salesTemplate();
    // Added after the detail band and yet printed before it: the band's type decides its place,
    // not the order of adding.
    ReportBand& head = t.addBand(BandType::GroupHeader);
    head.height = 5;
    // A new group starts when this value changes from one row to the next, so the rows must come
    // sorted by department.
    head.expression = QStringLiteral("Sales.Dept");
    head.objects << textObject(0, 50, QStringLiteral("'【'+Dept+'】'"), TextSource::Expression);
    ReportBand& foot = t.addBand(BandType::GroupFooter);
    foot.height = 5;
    // SUM and COUNT in a group footer cover the rows of that group alone: 1 + 2 = 3 over two rows
    // for the first one.
    foot.objects << textObject(0, 50, QStringLiteral("'小计 '+SUM(Amount)+' 共 '+COUNT()+' 笔'"),
                               TextSource::Expression);
    ReportBand& summary = t.addBand(BandType::Summary);
    summary.height = 5;
    // The same SUM in the summary covers the whole report, 3 + 7 + 5 = 15. As a Template text it
    // has its expression in brackets, while an Expression text is one formula throughout.
    summary.objects << textObject(0, 50, QStringLiteral("合计 [SUM(Sales.Amount)]"),
                                  TextSource::Template);
    Report report(t);
    report.bind("Sales", &sales);
    PreparedReport p = report.prepare();
    // Three headers, five rows, three footers and the summary make twelve bands of 5 mm, exactly
    // the 60 mm available. One more row or a higher band would break the page.
    ASSERT_EQ(p.pageCount(), 1);
    EXPECT_EQ(
        pageTexts(p.pages[0]),
        QStringList({QStringLiteral("【部门1】"), "货1", "1", "货2", "2",
                     QStringLiteral("小计 3 共 2 笔"), QStringLiteral("【部门2】"), "货3", "3",
                     "货4", "4", QStringLiteral("小计 7 共 2 笔"), QStringLiteral("【部门3】"),
                     "货5", "5", QStringLiteral("小计 5 共 1 笔"), QStringLiteral("合计 15")}));

    // Changed through the report's own template, so that the next prepare() sees it. Three groups
    // must give three pages, with no empty page before the first group.
    report.reportTemplate().band(BandType::GroupHeader)->newPage = true;
    // A page footer's field names the page's own last row, not the next group's first.
    ReportBand& pageFoot = report.reportTemplate().addBand(BandType::PageFooter);
    pageFoot.height = 5;
    pageFoot.objects << textObject(0, 50, QStringLiteral("Sales.Dept"), TextSource::Field);
    p = report.prepare();
    ASSERT_EQ(p.pageCount(), 3);
    EXPECT_EQ(pageTexts(p.pages[2]).first(), QStringLiteral("【部门3】"));
    // The footer is the lowest item on each page, so it comes last after sorting. Page 3 shows
    // that the summary above it does not disturb the field's row.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pageTexts(p.pages[i]).last(), QStringLiteral("部门%1").arg(i + 1)) << i;
}

TEST(ReportLayout, RowsPerPageBreakAndPadTheLastPage) {
    MemorySource sales = salesRows(25, 100);
    ReportTemplate t = salesTemplate();
    t.page.height = 297;  // room for far more than ten rows
    ReportBand* detail = t.band(BandType::Detail);
    // 25 rows at ten a page give pages of 10, 10 and 5, and pad fills the last one with five empty
    // rows. The pointer is not used again after the footer is added, as that may move the bands.
    detail->rowsPerPage = 10;
    detail->pad = true;
    ReportBand& footer = t.addBand(BandType::PageFooter);
    footer.height = 5;
    footer.objects << textObject(0, 50,
                                 QStringLiteral("'本页 '+SUM(Amount)+' 第'+PAGENUM+'/'+PAGECOUNT"),
                                 TextSource::Expression);
    Report report(t);
    report.bind("Sales", &sales);
    PreparedReport p = report.prepare();
    ASSERT_EQ(p.pageCount(), 3);
    // Counts each row once, by its first cell: that starts at the left margin of 10 mm, the second
    // cell at 40. The "LRB" frame keeps footer and summary out, and a padding row is known by its
    // text of a single blank.
    auto rowsOf = [](const PreparedPage& page) {
        int rows = 0, empty = 0;
        for (const PreparedItem& it : page.items)
            if (it.rect.x() < 10.01 && it.style->borders == QLatin1String("LRB"))
                ++(it.text == QLatin1String(" ") ? empty : rows);
        return std::pair{rows, empty};
    };
    EXPECT_EQ(rowsOf(p.pages[0]), std::pair(10, 0));
    EXPECT_EQ(rowsOf(p.pages[2]), std::pair(5, 5));
    // page sums of the page's own rows; PAGECOUNT known once the pages are
    EXPECT_TRUE(pageTexts(p.pages[0]).contains(QStringLiteral("本页 55 第1/3")));
    // The last page sums 21 to 25, which is 115; the padding rows add nothing.
    EXPECT_TRUE(pageTexts(p.pages[2]).contains(QStringLiteral("本页 115 第3/3")));

    // a summary takes the place of one empty row
    ReportBand& summary = report.reportTemplate().addBand(BandType::Summary);
    // As high as one row, so it costs exactly one padding row: 5 + 4 + 1 = 10.
    summary.height = 5;
    summary.objects << textObject(0, 50, QStringLiteral("SUM(Amount)"), TextSource::Expression);
    p = report.prepare();
    EXPECT_EQ(rowsOf(p.pages[2]), std::pair(5, 4));
    // padding rows take the data row's height on a single page too
    MemorySource few = salesRows(3, 100);
    // Binding the same name again puts the new source in place of the old one, while the bands
    // added so far remain.
    report.bind("Sales", &few);
    p = report.prepare();
    ASSERT_EQ(p.pageCount(), 1);
    // Three data rows, six empty ones and the summary again make ten.
    EXPECT_EQ(rowsOf(p.pages[0]), std::pair(3, 6));
}

TEST(ReportLayout, SpanNumbersAndAKeptPageCountMarkForJoinedPrepares) {
    MemorySource sales = salesRows(3, 100);
    ReportTemplate t = salesTemplate();
    ReportBand& header = t.addBand(BandType::PageHeader);
    header.height = 5;
    header.objects << textObject(
        0, 80, QStringLiteral("PAGENUM+'/'+PAGECOUNT+' 拼页 '+SPANPAGENUM+'/'+SPANPAGECOUNT"),
        TextSource::Expression);
    Report report(t);
    report.bind("Sales", &sales);
    PreparedReport joined;
    for (int span = 1; span <= 2; ++span) {
        // The second and third values are the span number and the number of spans. The last one
        // keeps the page count mark in the texts, because one part alone cannot know the total of
        // the joined report.
        report.setPrepareOptions({1, span, 2, true});
        PreparedReport part = report.prepare();
        joined.pages += part.pages;
    }
    // Must come after all parts are joined. Two pages in two spans side by side count as one page,
    // so PAGECOUNT becomes 1 and both headers read "1/1".
    resolvePageCount(joined, 2);
    ASSERT_EQ(joined.pageCount(), 2);
    EXPECT_EQ(pageTexts(joined.pages[0]).first(), QStringLiteral("1/1 拼页 1/2"));
    EXPECT_EQ(pageTexts(joined.pages[1]).first(), QStringLiteral("1/1 拼页 2/2"));
}

TEST(ReportLayout, ColoursStrikeOutAndTextSourcesSurviveTheTemplateAndThePreparedStream) {
    ReportTemplate t = salesTemplate();
    // The reference stays good because nothing is added to the bands or objects while it is in
    // use.
    ReportObject& o = t.band(BandType::Detail)->objects[0];
    o.fill = QStringLiteral("#e0e0e0");
    o.color = QStringLiteral("#800000");
    o.autoSize = true;
    o.scope = QStringLiteral("page");
    o.font.strikeOut = true;
    // Comparing whole templates covers the five settings above and also everything else that the
    // text form has to carry.
    EXPECT_EQ(ReportTemplate::fromText(t.toText()), t);
    MemorySource sales = salesRows(1, 1);
    Report report(t);
    report.bind("Sales", &sales);
    PreparedReport p = report.prepare();
    PreparedReport back = PreparedReport::fromStream(p.toStream());
    EXPECT_EQ(back, p);
    // Checked one by one as well, since the comparison above would also hold if prepare() had lost
    // these settings on both sides.
    EXPECT_EQ(back.pages[0].items[0].style->fill, QStringLiteral("#e0e0e0"));
    EXPECT_EQ(back.pages[0].items[0].style->source, TextSource::Field);
    EXPECT_TRUE(back.pages[0].items[0].style->font.strikeOut);
    // a colour that is not #rrggbb is refused
    QByteArray text = t.toText().replace("#800000", "red");
    EXPECT_THROW(ReportTemplate::fromText(text), ReportError);
}

TEST(ReportLayout, TextExportDrawsBoxCharactersAtCornersAndCrossings) {
    // a header row with all four frames, two data rows framed left, right and below
    PreparedReport r;
    PreparedPage page;
    page.size = QSizeF(210, 297);
    // The factor is 25.4 / 72, the millimetres in a point, which makes the cell 3.175 mm high.
    const double cell = 9 * 0.35277777777777778;  // the character cell of a 9 point font
    // Column and width are counted in characters, each 1/1.7 of the cell height wide, and lines in
    // cell heights. This places the items on the grid that the export is expected to find.
    auto add = [&](int col, int line, int chars, const QString& text, const QString& borders) {
        PreparedItem it;
        it.rect = QRectF(col * cell / 1.7, line * cell, chars * cell / 1.7, cell);
        it.text = text;
        it.style->font.size = 9;
        it.style->borders = borders;
        // The second column is set to the right, so its figures must end directly at the frame, as
        // in "12│".
        it.style->align = col > 0 ? HAlign::Right : HAlign::Left;
        page.items << it;
    };
    add(0, 0, 8, QStringLiteral("名称"), "LTRB");
    add(8, 0, 6, QStringLiteral("数量"), "LTRB");
    add(0, 3, 8, QStringLiteral("螺丝"), "LRB");
    add(8, 3, 6, QStringLiteral("12"), "LRB");
    add(0, 5, 8, QStringLiteral("螺母"), "LRB");
    add(8, 5, 6, QStringLiteral("3"), "LRB");
    // a text's own dashes and bars beside and under the table stay as typed
    add(0, 7, 15, QStringLiteral("2026-12-15 | --"), "");
    r.pages << page;
    // The export ends its lines with CR LF; splitting at LF alone would leave a CR that breaks the
    // endsWith checks.
    const QStringList lines = exportText(r).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 7) << exportText(r).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("┌"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("┬")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("┐")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("│名称"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("├")));
    // A crossing, because the column line goes on both above and below this rule. The top line has
    // only a branch downwards, the bottom line only one upwards.
    EXPECT_TRUE(lines[2].contains(QStringLiteral("┼")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("┤")));
    EXPECT_TRUE(lines[3].contains(QStringLiteral("螺丝")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("12│")));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("└")));
    EXPECT_TRUE(lines[6].contains(QStringLiteral("┴")));
    // The size check that follows counts bytes because box and Chinese characters take two in GBK
    // and ASCII takes one, which matches their width in a fixed-width print.
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral("┘")));
    // every line of the table is as wide as the others, counted in the code page's bytes
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(office::encodeText(lines[i], office::TextEncoding::Gbk).size(),
                  office::encodeText(lines[0], office::TextEncoding::Gbk).size())
            << lines[i].toStdString();
    // Dashes and bars that belong to a text must not be taken for frames and joined to the table
    // above.
    EXPECT_EQ(lines[7], QStringLiteral("2026-12-15 | --"));

    // the corner characters of the left edge only where the table begins the line
    for (PreparedItem& it : r.pages[0].items) it.rect.translate(4 * cell / 1.7, 0);
    // The shift of four character widths comes out as four blanks. The left edge no longer begins
    // the line, so it gets the branch and crossing characters in place of the left corners.
    const QStringList indented = exportText(r).split(QStringLiteral("\r\n"));
    ASSERT_GE(indented.size(), 7);
    EXPECT_TRUE(indented[0].startsWith(QStringLiteral("    ┬"))) << indented[0].toStdString();
    EXPECT_TRUE(indented[2].startsWith(QStringLiteral("    ┼")));
    EXPECT_TRUE(indented[6].startsWith(QStringLiteral("    ┴")));
}

}  // namespace erp::report
