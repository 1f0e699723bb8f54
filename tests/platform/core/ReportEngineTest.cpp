// The report engine: templates, prepare, formats, PDF, the prepared stream.

#include <gtest/gtest.h>
#include <zlib.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRender.h"
#include "tests/platform/core/ReportFixture.h"

namespace erp::report {

// Exercises the report engine from template to output. ReportFixture supplies a template and
// in-memory datasets, Report binds the datasets by name, and prepare() lays the rows out as pages
// of positioned items, which the tests check as texts, rectangles, PDF text or pixels. Binding
// comes before prepare(), which looks the fields up under the bound names. Broken templates and
// damaged streams must end in a ReportError, and several tests also check that its message points
// at the fault. The grid label test calls the line splitting and placing functions directly, with
// widths measured from the font.
TEST(ReportEngine, PreparesPagesWithTotalsPageNumbersAndCjkFieldsIntoPdf) {
    if (!reportHasPdfTools()) GTEST_SKIP() << "pdftotext missing";
    ReportFixture fx(26);
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    PreparedReport prepared = report.prepare();

    // 10 lines on the first page, 13 on the second, 3 and the summary on the third.
    ASSERT_EQ(prepared.pageCount(), 3);

    QTemporaryDir dir;
    QString pdf = dir.filePath("receipt.pdf");
    exportPdf(prepared, pdf);
    // Setting the variable to a directory keeps the PDF for viewing, since the temporary directory
    // goes away with the test. QFile::copy does not overwrite, so an older receipt.pdf in that
    // directory stays as it is.
    if (QString keep = qEnvironmentVariable("ERP_REPORT_SAMPLE_DIR"); !keep.isEmpty())
        QFile::copy(pdf, QDir(keep).filePath("receipt.pdf"));
    QStringList pages = reportPdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);

    QString first = squeeze(pages[0]);
    EXPECT_TRUE(first.contains(QStringLiteral("蓝天商贸有限公司"))) << pages[0].toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("进货单")));
    EXPECT_TRUE(first.contains(QStringLiteral("单号：JH260314001")));
    EXPECT_TRUE(first.contains(QStringLiteral("日期：2026年03月14日")));
    EXPECT_TRUE(first.contains(QStringLiteral("商品一号")));
    EXPECT_TRUE(first.contains(QStringLiteral("第1页共3页")));
    EXPECT_TRUE(squeeze(pages[1]).contains(QStringLiteral("第2页共3页")));
    QString last = squeeze(pages[2]);
    EXPECT_TRUE(last.contains(QStringLiteral("第3页共3页")));
    EXPECT_TRUE(last.contains(QStringLiteral("商品二十六号")));
    EXPECT_FALSE(last.contains(QStringLiteral("商品二十三号")));
    // Line i has amount i * 10.5: the total of 26 lines is 3,685.50.
    EXPECT_TRUE(last.contains(QStringLiteral("合计金额：3,685.50"))) << pages[2].toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("笔数：26")));

    // The page subtotals add up to the total, each page its own lines.
    double sum = 0;
    for (const QString& page : pages) {
        QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("本页小计：([0-9,]+\\.[0-9]{2})"))
                .match(squeeze(page));
        ASSERT_TRUE(m.hasMatch()) << page.toStdString();
        sum += m.captured(1).remove(',').toDouble();
    }
    EXPECT_DOUBLE_EQ(sum, 3685.5);
}

TEST(ReportEngine, EmptyDetailStillGivesOnePageAndUnboundDatasetsPrintEmpty) {
    ReportFixture fx(0);
    Report report(fx.receiptTemplate());
    // The two datasets are bound by hand instead of through bindAll(), so that the title's dataset
    // name has nothing behind it.
    report.bind("RPrintmst", &fx.master);
    report.bind("Rprintdlt", &fx.lines);  // no rows; RTitle left unbound
    PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pageCount(), 1);
    QStringList texts;
    for (const PreparedItem& it : prepared.pages[0].items) texts << it.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("合计金额：0.00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("第1页 共1页")));
    // The company name comes from the unbound dataset: its field prints as empty text and
    // prepare() does not throw.
    EXPECT_FALSE(texts.join('|').contains(QStringLiteral("蓝天")));
}

// The value decides as much as the format does. Text that reads as a number takes the number
// format ("88.8" gives 88.80), text that reads as a date takes the date format, and other text
// passes unchanged. A percent format scales by 100, a null value gives empty text whatever the
// format, and -0.001 rounded to two places loses its sign.
TEST(ReportEngine, FormatsValues) {
    struct Case {
        QVariant value;
        // Characters around the digit pattern are printed literally, as in ¥42.00元. An empty
        // format falls back to a plain form: an ISO date, or a number without trailing zeros or
        // binary noise, so 0.1 + 0.2 prints 0.3.
        const char* format;
        const char* expected;
    } cases[] = {
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {-0.001, "0.00", "0.00"},
        {0.5, "0.##", "0.5"},
        {2.0, "0.##", "2"},
        {12.3456, "0.000", "12.346"},
        {42, "¥#,##0.00元", "¥42.00元"},
        {0.125, "0.0%", "12.5%"},
        {QStringLiteral("88.8"), "0.00", "88.80"},
        {QStringLiteral("abc"), "0.00", "abc"},
        {QStringLiteral("2026-03-14"), "yyyy年MM月dd日", "2026年03月14日"},
        {QStringLiteral("2026-03-14 08:05:09"), "MM-dd hh:mm", "03-14 08:05"},
        {QDate(2026, 1, 2), "", "2026-01-02"},
        {2898.0, "", "2898"},
        {0.1 + 0.2, "", "0.3"},
        {QVariant(), "0.00", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << c.format << " " << c.value.toString().toStdString();
}

TEST(ReportEngine, RefusesMissingAndCorruptTemplatesWithAClearMessage) {
    QTemporaryDir dir;
    ReportFixture fx(1);
    // The broken templates are made from this valid text by one replacement or cut each, so a
    // refusal can be put down to that single change. If the writer's spacing changed, a pattern
    // such as "height": 8, would no longer match, the text would stay valid and the case would be
    // reported as accepted.
    QByteArray good = fx.receiptTemplate().toText();
    struct Case {
        const char* name;
        QByteArray content;  // empty: no file at all
        const char* expected;
    } cases[] = {
        {"Missing", {}, "不存在"},
        {"NotJson", "RM binary \x01\x02\x03", "已损坏"},
        {"Truncated", good.left(good.size() / 2), "已损坏"},
        {"OtherJson", R"({"format":"something","version":1})", "不是报表模板"},
        {"NewerVersion", QByteArray(good).replace("\"version\": 1", "\"version\": 9"), "版本"},
        {"UnknownBand", QByteArray(good).replace("\"pageFooter\"", "\"sideBar\""), "sideBar"},
        {"DuplicateBand", QByteArray(good).replace("\"pageFooter\"", "\"detail\""), "两次"},
        {"NegativeHeight", QByteArray(good).replace("\"height\": 8,", "\"height\": -8,"),
         "超出范围"},
        {"BadKind", QByteArray(good).replace("\"kind\": \"line\"", "\"kind\": \"chart\""), "chart"},
        {"MarginsTooWide", QByteArray(good).replace("\"left\": 10", "\"left\": 300"), "页边距"},
    };
    for (const Case& c : cases) {
        QString path = dir.filePath(QString::fromLatin1(c.name) + ".rmf");
        if (!c.content.isEmpty()) {
            // The file object ends with this block, which flushes and closes it before loadFile()
            // reads the path.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        try {
            Report r;
            r.loadFile(path);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected)))
                << c.name << ": " << e.message().toStdString();
            // The file is named after the case, so finding the case name in the message shows that
            // the user is told which template failed.
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.name)))
                << c.name << " names no file: " << e.message().toStdString();
        }
    }
}

// Letters, Chinese characters and digits pass. Separators, dots, colons, blanks, line ends and the
// empty name do not, which keeps the resulting path directly inside the report directory.
TEST(ReportEngine, AcceptsOnlyPlainTemplateNames) {
    for (const char* ok : {"GoodsIn", "GoodsIn2", "进货单1"}) {
        EXPECT_TRUE(isPlainTemplateName(QString::fromUtf8(ok))) << ok;
        EXPECT_EQ(templatePath("/srv/erp/Report", QString::fromUtf8(ok)),
                  QStringLiteral("/srv/erp/Report/") + QString::fromUtf8(ok) + ".rmf");
    }
    for (const char* bad : {"", "..", "../GoodsIn", "a/b", "a\\b", "Goods.In", "C:GoodsIn",
                            "/etc/passwd", "Goods In", "Goods\nIn"}) {
        EXPECT_FALSE(isPlainTemplateName(QString::fromUtf8(bad))) << bad;
        // templatePath() applies the same rule itself, so a caller that skips
        // isPlainTemplateName() gets an exception and no path.
        EXPECT_THROW(templatePath("/srv/erp/Report", QString::fromUtf8(bad)), ReportError) << bad;
    }
}

// These templates are built in memory and pass the constructor and bindAll(). Their faults come
// out in prepare(), where the bands meet the page size and the bound fields.
TEST(ReportEngine, RefusesTemplatesThatCannotBeLaidOut) {
    ReportFixture fx(3);
    struct Case {
        const char* name;
        // Changes the template in place. Each case starts from a new receiptTemplate(), so the
        // changes do not add up.
        std::function<void(ReportTemplate&)> change;
        const char* expected;
    } cases[] = {
        {"band taller than the page",
         [](ReportTemplate& t) { t.band(BandType::Detail)->height = 400; }, "超出了页面"},
        {"unknown field",
         [](ReportTemplate& t) {
             t.band(BandType::Detail)->objects[0].text = "[Rprintdlt.无此字段]";
         },
         "无此字段"},
        {"unknown function",
         [](ReportTemplate& t) {
             t.band(BandType::Summary)->objects[0].text = "[TOTAL(Rprintdlt.金额)]";
         },
         "TOTAL"},
        {"unclosed expression",
         [](ReportTemplate& t) {
             t.band(BandType::Summary)->objects[0].text = "合计：[SUM(Rprintdlt.金额)";
         },
         "缺少"},
        {"field without dataset",
         [](ReportTemplate& t) { t.band(BandType::Title)->objects[0].text = "[公司名称]"; },
         "没有指明数据集"},
    };
    for (const Case& c : cases) {
        ReportTemplate t = fx.receiptTemplate();
        c.change(t);
        Report report(t);
        fx.bindAll(report);
        try {
            report.prepare();
            ADD_FAILURE() << c.name << " prepared";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected)))
                << c.name << ": " << e.message().toStdString();
        }
    }
}

TEST(ReportEngine, TemplateFileRoundTripsAndTheMasterBandRepeatsPerRow) {
    QTemporaryDir dir;
    ReportFixture fx(2);
    ReportTemplate t = fx.receiptTemplate();
    ReportObject pic;
    pic.kind = ObjectKind::Picture;
    pic.x = 150;
    pic.w = 20;
    pic.h = 10;
    pic.picture = fx.logoPng();
    // The picture is added before saving, so the comparison after loading covers its bytes as well
    // as the plain properties.
    t.band(BandType::Title)->objects.append(pic);
    QString path = templatePath(dir.path(), "GoodsIn1");
    t.saveFile(path);
    EXPECT_EQ(ReportTemplate::loadFile(path), t);

    // Two master rows: the master band and the lines print once per master row.
    ReportBand& master = t.addBand(BandType::Master);
    master.dataset = "RPrintmst";
    master.height = 8;
    ReportObject no;
    no.w = 80;
    // The name without a prefix resolves through master.dataset, so it follows the master row
    // being printed.
    no.text = "单据：[单号]";
    master.objects.append(no);
    fx.master.addRow({"JH260314002", "2026-03-15", "华北电子", "王五"});
    Report report(t);
    fx.bindAll(report);
    QStringList texts;
    PreparedReport prepared = report.prepare();
    for (const PreparedPage& p : prepared.pages)
        for (const PreparedItem& it : p.items) texts << it.text;
    // The pattern is anchored at both ends and counts items whose whole text is one of the two
    // bill numbers: the row the fixture brings and the one added above.
    EXPECT_EQ(texts.filter(QRegularExpression("^单据：JH2603140(01|02)$")).size(), 2);
    // The detail rows are not filtered by the master row, so the second line prints again under
    // the second bill.
    EXPECT_EQ(texts.count(QStringLiteral("商品二号")), 2);
}

TEST(ReportEngine, DrawsLinesFramesAndPictures) {
    ReportTemplate t;
    // A page of 100 by 60 mm with no margins, so object coordinates in the first band are page
    // coordinates.
    t.page = {100, 60, 0, 0, 0, 0};
    ReportBand& title = t.addBand(BandType::Title);
    title.height = 50;
    ReportObject line, frame, pic;
    line.kind = ObjectKind::Line;
    line.x = 5, line.y = 5, line.w = 90, line.h = 0, line.pen = 2;
    frame.kind = ObjectKind::Frame;
    frame.x = 5, frame.y = 10, frame.w = 40, frame.h = 30, frame.pen = 2;
    pic.kind = ObjectKind::Picture;
    pic.x = 50, pic.y = 10, pic.w = 40, pic.h = 20;
    pic.picture = ReportFixture::logoPng();  // blue, white inside: 80 x 40 px, fills 40 x 20 mm
    title.objects << line << frame << pic;
    PreparedReport prepared = Report(t).prepare();
    // 25.4 dots per inch is one dot per millimetre, which lets the checks below use the template's
    // coordinates as pixel positions.
    QImage img = pageImage(prepared.pages[0], 25.4);  // one pixel per millimetre
    ASSERT_EQ(img.size(), QSize(100, 60));
    // A grey threshold instead of pure black leaves room for edges softened by antialiasing.
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 100; };
    EXPECT_TRUE(dark(50, 5));                           // the line
    EXPECT_TRUE(dark(5, 25));                           // the frame's left side
    EXPECT_TRUE(dark(25, 40));                          // its bottom
    EXPECT_FALSE(dark(25, 25));                         // inside the frame
    // The picture starts at (50, 10) and has two source pixels per millimetre, so one millimetre
    // in from its corner is still in the border.
    EXPECT_EQ(QColor(img.pixel(51, 11)).blue(), 160);   // the picture's blue border
    EXPECT_EQ(img.pixel(70, 20), qRgb(255, 255, 255));  // its white middle
    EXPECT_FALSE(dark(70, 50));                         // below everything
}

// A stretching band: a row grows by what its tallest text needs (the caller measures it), the
// objects reaching its foot growing with it and a rule standing on its foot moving down; a row
// that no longer fits its page goes to the next one, and one taller than a page keeps to the
// page. Without the measure rows keep their height; the template file keeps the stretch.
TEST(ReportEngine, StretchingRowsHoldTheirTexts) {
    ReportTemplate t;
    t.page = {100, 60, 0, 0, 0, 0};
    ReportBand& rows = t.addBand(BandType::Detail);
    rows.dataset = "Rows";
    rows.height = 10;
    rows.stretch = true;
    ReportObject text, no, rule;
    // Both texts are as high as the band, so they reach its foot and grow with it. The rule has no
    // height and sits at y = 10, so it is moved instead of stretched.
    text.w = 40, text.h = 10, text.text = "[Rows.Text]";
    no.x = 40, no.w = 20, no.h = 10, no.text = "[Rows.No]";
    rule.kind = ObjectKind::Line;
    rule.y = 10, rule.w = 60, rule.h = 0;
    rows.objects << text << no << rule;
    MemorySource source{{"No", "Text"},
                        {{"a", "short"}, {"b", "tall 25"}, {"c", "tall 45"}, {"d", "tall 200"}}};
    // "tall N" needs N mm.
    const auto measure = [](const ReportObject& o, const QString& s) {
        return s.startsWith(QLatin1String("tall ")) ? s.mid(5).toDouble() : o.h;
    };
    // Lays the same template and rows out with or without the measure and returns each item as
    // page:text y+height. The rule has no text and is listed as "rule".
    const auto layout = [&](bool measured) {
        Report report(t);
        report.bind("Rows", &source);
        PrepareOptions options;
        if (measured) options.textHeight = measure;
        report.setPrepareOptions(options);
        QStringList out;
        const PreparedReport r = report.prepare();
        for (int p = 0; p < r.pageCount(); ++p)
            for (const PreparedItem& it : r.pages[p].items)
                out << QStringLiteral("%1:%2 %3+%4")
                           .arg(p + 1)
                           .arg(it.text.isEmpty() ? QStringLiteral("rule") : it.text)
                           .arg(it.rect.y())
                           .arg(it.rect.height());
        return out;
    };
    // Row a takes 0-10 and row b grows to 25, ending at 35. Row c needs 45, and 35 + 45 = 80
    // exceeds the 60 mm page, so it opens page 2. Row d asks for 200 and is held to 60 on page 3.
    EXPECT_EQ(layout(true),
              (QStringList{"1:short 0+10", "1:a 0+10", "1:rule 10+0", "1:tall 25 10+25",
                           "1:b 10+25", "1:rule 35+0", "2:tall 45 0+45", "2:c 0+45", "2:rule 45+0",
                           "3:tall 200 0+60", "3:d 0+60", "3:rule 60+0"}));
    // Items 3 to 5 are row b: with no measure set it keeps the template's 10 mm, although the band
    // is marked as stretching.
    EXPECT_EQ(layout(false).mid(3, 3),
              (QStringList{"1:tall 25 10+10", "1:b 10+10", "1:rule 20+0"}));

    QTemporaryDir dir;
    const QString path = templatePath(dir.path(), "Stretch");
    t.saveFile(path);
    EXPECT_TRUE(ReportTemplate::loadFile(path).band(BandType::Detail)->stretch);
}

// Ellipses (a circle is one in a square) and dashed or hatched shapes: kept by the template
// file and the prepared stream, drawn in their bounds with their outline and filling.
TEST(ReportEngine, EllipsesAndShapeStylesSurviveTheFilesAndDrawInTheirBounds) {
    ReportTemplate t;
    t.page = {100, 60, 0, 0, 0, 0};
    ReportBand& title = t.addBand(BandType::Title);
    title.height = 50;
    struct Shape {
        ObjectKind kind;
        QRectF at;
        const char *fill, *colour, *penStyle, *brush;
    };
    const Shape shapes[] = {
        {ObjectKind::Ellipse, {5, 5, 40, 20}, "#ff0000", "#0000ff", "", ""},
        {ObjectKind::Ellipse, {50, 5, 20, 20}, "#00ff00", "", "none", ""},
        {ObjectKind::Frame, {5, 30, 40, 15}, "#000000", "", "none", "cross"},
        {ObjectKind::Frame, {50, 30, 40, 15}, "", "", "dashDot", ""},
    };
    // The order of the shapes becomes the order of the items, and the index checks on items 2 and
    // 3 rely on it.
    for (const Shape& s : shapes) {
        ReportObject o;
        o.kind = s.kind;
        o.x = s.at.x(), o.y = s.at.y(), o.w = s.at.width(), o.h = s.at.height(), o.pen = 1;
        o.fill = QString::fromLatin1(s.fill);
        o.color = QString::fromLatin1(s.colour);
        o.penStyle = QString::fromLatin1(s.penStyle);
        o.brush = QString::fromLatin1(s.brush);
        title.objects << o;
    }
    const QByteArray text = t.toText();
    EXPECT_EQ(ReportTemplate::fromText(text), t);
    // Each pair swaps one known word for an unknown one. The loader has to refuse it; falling back
    // to a default would silently change how the form prints.
    for (const auto& [from, to] :
         {std::pair("\"dashDot\"", "\"wavy\""), std::pair("\"cross\"", "\"plaid\""),
          std::pair("\"ellipse\"", "\"oval\"")})
        EXPECT_THROW(ReportTemplate::fromText(QByteArray(text).replace(from, to)), ReportError)
            << to;
    const PreparedReport prepared = Report(t).prepare();
    // Goes through the binary stream in memory and compares everything, then looks at two styles
    // by name so that an equality operator that ignored them would not hide a loss.
    const PreparedReport back = PreparedReport::fromStream(prepared.toStream());
    EXPECT_EQ(back, prepared);
    ASSERT_EQ(back.pages[0].items.size(), 4);
    EXPECT_EQ(back.pages[0].items[2].style->brush, QStringLiteral("cross"));
    EXPECT_EQ(back.pages[0].items[3].style->penStyle, QStringLiteral("dashDot"));

    const double dpi = 96, k = dpi / 25.4;
    const QImage img = pageImage(prepared.pages[0], dpi);
    // Takes millimetres and truncates to a pixel; at 96 dpi one millimetre is about 3.78 pixels.
    auto at = [&](double x, double y) { return img.pixelColor(int(x * k), int(y * k)); };
    EXPECT_EQ(at(25, 15), QColor(Qt::red));    // the ellipse's middle
    EXPECT_EQ(at(7, 15), QColor(Qt::red));     // as wide as its bounds
    EXPECT_EQ(at(25, 5.2), QColor(Qt::blue));  // its outline
    // The ellipse has its centre at (25, 15) and half axes 20 and 10. For (6, 6) the ellipse sum
    // is 0.9025 + 0.81, above 1, so the point lies outside although it is inside the bounding
    // rectangle.
    EXPECT_EQ(at(6, 6), QColor(Qt::white));    // not its bounds' corner
    EXPECT_EQ(at(60, 15), QColor(Qt::green));  // the circle
    EXPECT_EQ(at(51, 6), QColor(Qt::white));
    // This point is 9.7 mm from the centre of a circle of radius 10, where an outline would be
    // drawn if the pen style were not "none".
    EXPECT_EQ(at(50.3, 15), QColor(Qt::green)) << "no outline";
    // The dashed outline has gaps, the hatched inside black lines on white.
    auto shades = [&](const QRectF& mm) {
        int dark = 0, light = 0;
        for (int y = int(mm.top() * k); y <= int(mm.bottom() * k); ++y)
            for (int x = int(mm.left() * k); x <= int(mm.right() * k); ++x)
                (qGray(img.pixel(x, y)) < 100 ? dark : light) += 1;
        return std::pair(dark, light);
    };
    // A stretch along the top edge of the dash-dot frame, clear of its corners.
    const auto [dashes, gaps] = shades(QRectF(55, 30, 30, 0));
    EXPECT_GT(dashes, 0);
    EXPECT_GT(gaps, 0);
    // Well inside the hatched frame, so its edges cannot count as hatching. A solid black fill
    // would leave no light pixels here.
    const auto [hatching, paper] = shades(QRectF(15, 35, 20, 5));
    EXPECT_GT(hatching, 0);
    EXPECT_GT(paper, hatching) << "hatched, not filled";
}

// A grid print label's lines: split at every line end, wrapped after blanks and "-", a word
// wider than the label split by characters, only the first line without word wrap; placed
// centred in the height, 0.7 mm after a left frame, 1.1 mm before a right one.
TEST(ReportEngine, GridPrintLabelsLayTheirLinesOutThemselves) {
    QFont font;
    font.setPixelSize(12);
    const QFontMetricsF fm(font);
    // Widths are measured from the font in use, so the expected splits do not depend on which font
    // the machine provides.
    const double ab = fm.horizontalAdvance(QStringLiteral("ab"));
    struct Case {
        const char* text;
        double width;
        // With autoSize the width plays no part: at width 1 "a long one" stays whole and the line
        // end still splits. With both flags off only the first line is kept, also cut at the
        // width, so "abc def ghi" gives "abc def ".
        bool wrap, autoSize;
        QStringList lines;
    };
    // Holds "abc def " with its trailing blank and one pixel to spare, so "ghi" has to move to the
    // next line. The blank stays with the line it ends.
    const double roomy = fm.horizontalAdvance(QStringLiteral("abc def ")) + 1;
    for (const Case& c : {
             Case{"abc def ghi", roomy, true, false, {"abc def ", "ghi"}},
             Case{"abc-def",
                  fm.horizontalAdvance(QStringLiteral("abc-")) + 0.5,
                  true,
                  false,
                  {"abc-", "def"}},
             Case{"abcdef", ab + 0.5, true, false, {"ab", "cd", "ef"}},
             Case{"one\r\ntwo\nthree\rfour", 1000, true, false, {"one", "two", "three", "four"}},
             Case{"abc def ghi", roomy, false, false, {"abc def "}},
             Case{"one\ntwo", 1000, false, false, {"one"}},
             Case{"a long one\nb", 1, false, true, {"a long one", "b"}},
         })
        EXPECT_EQ(reportLabelLines(QString::fromUtf8(c.text), fm, c.width, c.wrap, c.autoSize),
                  c.lines)
            << c.text;

    ItemStyle st;
    st.borders = QStringLiteral("LTRB");
    const QRectF r(100, 200, 300, 100);
    const double pen = 2, perMm = 10;
    // Returns each placed line with its baseline point. The box runs from 100 to 400 across and
    // 200 to 300 down, and at 10 units per millimetre the side gaps become 7 and 11.
    auto place = [&](HAlign a, const QStringList& lines) {
        st.align = a;
        return reportLabelPlaces(st, lines, fm, r, pen, perMm);
    };
    const auto left = place(HAlign::Left, {QStringLiteral("x")});
    ASSERT_EQ(left.size(), 1);
    EXPECT_DOUBLE_EQ(left[0].second.x(), 100 + pen + 7);
    // The point is a baseline, so the ascent is added to the top of the centred line.
    EXPECT_DOUBLE_EQ(left[0].second.y(), 200 + (100 - fm.height()) / 2 + pen + fm.ascent());
    const auto right = place(HAlign::Right, {QStringLiteral("ab")});
    EXPECT_DOUBLE_EQ(right[0].second.x(), 400 - pen - 11 - ab);
    const auto centre = place(HAlign::Center, {QStringLiteral("ab")});
    // Centred text uses the full box width; neither the pen nor the side gaps shift it.
    EXPECT_DOUBLE_EQ(centre[0].second.x(), 100 + (300 - ab) / 2);
    // more lines than fit: from the top, as many as fit, the first one always
    QStringList many;
    for (int i = 0; i < 40; ++i) many << QStringLiteral("x");
    const auto fitted = place(HAlign::Left, many);
    EXPECT_EQ(fitted.size(), int((100 - pen + 0.5) / fm.height()));
    // Forty lines are higher than the box, and centring them would push the first above its top.
    // They start just below the upper frame instead.
    EXPECT_DOUBLE_EQ(fitted[0].second.y(), 200 + pen + fm.ascent());
}

TEST(ReportEngine, PreparedReportStreamsCompressedAndRefusesDamage) {
    ReportFixture fx(30);
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    PreparedReport prepared = report.prepare();
    // Both flags are set by hand so that the comparison after the round trip would notice if the
    // stream dropped them.
    prepared.pages[0].items[0].style->labelLines = true;
    prepared.pages[0].items[0].style->font.strikeOut = true;
    QByteArray stream = prepared.toStream();
    EXPECT_TRUE(stream.startsWith("ERPPREP5"));
    EXPECT_EQ(PreparedReport::fromStream(stream), prepared);

    QTemporaryDir dir;
    prepared.saveFile(dir.filePath("r.rmp"));
    EXPECT_EQ(PreparedReport::loadFile(dir.filePath("r.rmp")), prepared);

    QByteArray cut = stream.left(stream.size() - 9);
    QByteArray flipped = stream;
    // The middle of the stream lies in the compressed data, so the header still looks right and
    // the damage has to be found while unpacking.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    QByteArray hugeSize = stream;
    // Byte 8 follows the eight-character magic and is the highest byte of the unpacked size. 0x7f
    // there claims about 2 GB, which must be refused with a ReportError.
    hugeSize[8] = char(0x7f);
    // "ERPPREP1" is a magic the reader accepts, so this case fails for having nothing after it.
    for (const QByteArray& bad : {QByteArray(), QByteArray("ERPPREP1"), cut, flipped, hugeSize})
        EXPECT_THROW(PreparedReport::fromStream(bad), ReportError);
}

TEST(ReportEngine, StreamsOfEarlierVersionsStillOpen) {
    // one page with one text, written as versions 1 and 3 wrote it: version 1 without colours,
    // source or auto-size, version 3 without the outline and hatching of a shape, version 4
    // without a font's strike-out
    for (const char* magic : {"ERPPREP1", "ERPPREP3", "ERPPREP4"}) {
        QByteArray raw;
        {
            QDataStream s(&raw, QIODevice::WriteOnly);
            // The stream version is pinned because QDataStream's encoding of a type can differ
            // between versions, and these bytes have to match what the reader expects.
            s.setVersion(QDataStream::Qt_6_4);
            s << QStringLiteral("旧报表") << qint32(1) << QSizeF(210, 297) << qint32(1);
            s << qint32(ObjectKind::Text) << QRectF(10, 10, 50, 6) << QStringLiteral("合计")
              << QString() << 10.0 << false << false << false << qint32(HAlign::Right)
              << qint32(VAlign::Center) << true << QStringLiteral("LTRB") << 0.2 << QByteArray()
              << false << 0.0 << QString();
            // Later formats append fields after the ones before them, so the conditions must stay
            // in this order: a reader takes values by position, and one field too many or too few
            // shifts everything after it.
            if (QByteArray(magic) != "ERPPREP1")
                s << QStringLiteral("#e0e0e0") << QString() << qint32(TextSource::Label) << true
                  << true;
            if (QByteArray(magic) == "ERPPREP4") s << QStringLiteral("dash") << QString();
        }
        // compressBound() gives the worst case for the buffer. compress2() then stores the real
        // length in packedSize, and the resize further down cuts off the unused tail.
        uLongf packedSize = compressBound(uLong(raw.size()));
        QByteArray packed(qsizetype(packedSize), '\0');
        ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                            reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 9),
                  Z_OK);
        packed.resize(qsizetype(packedSize));
        QByteArray size(4, '\0');
        // The unpacked size is written by hand as four bytes, highest first, between the magic and
        // the compressed data.
        for (int i = 0; i < 4; ++i) size[i] = char((quint32(raw.size()) >> (24 - 8 * i)) & 0xff);
        PreparedReport old = PreparedReport::fromStream(magic + size + packed);
        ASSERT_EQ(old.pageCount(), 1) << magic;
        EXPECT_EQ(old.name, QStringLiteral("旧报表"));
        const ItemStyle& st = *old.pages[0].items[0].style;
        EXPECT_EQ(old.pages[0].items[0].text, QStringLiteral("合计"));
        EXPECT_EQ(st.align, HAlign::Right);
        // A field its format did not carry has to come back as its default. The fill is therefore
        // empty for ERPPREP1 alone, while the other two return the colour that was written.
        EXPECT_EQ(st.fill.isEmpty(), QByteArray(magic) == "ERPPREP1") << magic;
        EXPECT_EQ(st.labelLines, QByteArray(magic) != "ERPPREP1") << magic;
        EXPECT_EQ(st.penStyle.isEmpty(), QByteArray(magic) != "ERPPREP4") << magic;
        // Holds for all three: ERPPREP4 stored an empty brush, the older two stored none, and none
        // of them carries a strike-out.
        EXPECT_TRUE(st.brush.isEmpty() && !st.font.strikeOut) << magic;
    }
}

}  // namespace erp::report
