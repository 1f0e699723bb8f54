// The grid report: expression lines, spans with fixed columns, landscape, the column layout,
// title groups, totals and page sums, groups, rows per page with padding, master records, the
// text and RTF outputs, and an empty source; read back from the prepared pages and files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DataSetOwner.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportText.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/RMFormReport.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdPrintGrid.h"
#include "zdlib/uZdStdCtrls.h"

using erp::db::FieldType;
using erp::report::BandType;
using erp::report::HAlign;
using erp::report::PreparedReport;
using erp::zdlib::TZdMemTable;

namespace zdprintgridtest {

// Staff of three departments: Dept, Name, N (a whole number), Amt and eight wide note columns,
// labelled as they print.
std::unique_ptr<TZdMemTable> Staff(int rows) {
    auto t = std::make_unique<TZdMemTable>();
    t->fieldDefs().add("Dept", FieldType::String, 10);
    t->fieldDefs().add("Name", FieldType::String, 20);
    t->fieldDefs().add("N", FieldType::Integer);
    t->fieldDefs().add("Amt", FieldType::Float);
    for (int i = 1; i <= 8; ++i)
        t->fieldDefs().add(QStringLiteral("Note%1").arg(i), FieldType::String, 20);
    t->open();
    const char* labels[] = {"部门", "姓名", "数量", "金额"};
    for (int i = 0; i < 4; ++i) t->field(i).setDisplayLabel(QString::fromUtf8(labels[i]));
    for (int i = 1; i <= 8; ++i) t->field(3 + i).setDisplayLabel(QStringLiteral("备注%1").arg(i));
    for (int r = 0; r < rows; ++r) {
        QVariantList v{QStringLiteral("部门%1").arg(r / 4 + 1), QStringLiteral("员工%1").arg(r + 1),
                       r + 1, (r + 1) * 1.5};
        for (int i = 1; i <= 8; ++i) v << QStringLiteral("备注%1-%2").arg(r + 1).arg(i);
        t->appendRecord(v);
    }
    t->first();
    return t;
}

// A report over the dataset's columns Dept, Name, N, Amt (widths in pixels) and notes.
TZdPrintGrid Report(TZdMemTable* t, int notes = 0) {
    TZdPrintGrid p;
    p.SetDataSet(t);
    p.ColumnsLayout = QStringList{"Dept,80", "Name,100", "N,60", "Amt,80"};
    for (int i = 1; i <= notes; ++i) p.ColumnsLayout << QStringLiteral("Note%1,150").arg(i);
    return p;
}

QString PageText(const erp::report::PreparedPage& page) {
    QStringList texts;
    for (const auto& it : page.items)
        if (!it.text.isEmpty()) texts << it.text;
    return texts.join(QLatin1Char('|'));
}

// The pages and progress a preview is told while the report is made: the pages in the order
// of the report, each as it reads once finished, all of them but a last page that a following
// record goes on with; the progress rising to 100.
void ExpectToldInOrder(TZdPrintGrid& p, int spans) {
    struct Told : erp::report::PrepareObserver {
        QList<erp::report::PreparedPage> pages;
        QList<int> shares;
        bool pageDone(const erp::report::PreparedPage& page) override {
            pages << page;
            return true;
        }
        bool progress(int percent) override {
            shares << percent;
            return true;
        }
    } told;
    const PreparedReport whole = p.Prepare(&told);
    EXPECT_GE(told.pages.size(), whole.pageCount() - 1);
    ASSERT_LE(told.pages.size(), whole.pageCount());
    for (int i = 0; i < told.pages.size(); ++i)
        EXPECT_EQ(erp::report::pageWithCountSoFar(told.pages[i], whole.pageCount() / spans),
                  whole.pages[i])
            << "page " << i + 1;
    ASSERT_FALSE(told.shares.isEmpty());
    EXPECT_EQ(told.shares.last(), 100);
    for (int i = 1; i < told.shares.size(); ++i) EXPECT_GT(told.shares[i], told.shares[i - 1]);
}

const erp::report::PreparedItem* Find(const erp::report::PreparedPage& page, const QString& text) {
    for (const auto& it : page.items)
        if (it.text == text) return &it;
    return nullptr;
}

TEST(ZdPrintGrid, ExpressionLinesSplitAtMarkers) {
    const struct {
        const char* line;
        const char* left;
        const char* center;
        const char* right;
    } cases[] = {
        {"'甲'+PAGENUM", "'甲'+PAGENUM", "", ""},
        {"  <<'L' ||'C'>> 'R' ", "'L'", "'C'", "'R'"},
        {"<<", "' '", "", ""},
        {"", "' '", "", ""},
        {"'x'<<'y'", "'y'", "", ""},  // a marked run replaces what the part held
        {">>'a'>>'b'", "", "", "'b'"},
        {"||'c' x", "", "'c' x", ""},
    };
    for (const auto& c : cases) {
        const ZdExprLineParts p = ZdSplitExprLine(QString::fromUtf8(c.line));
        EXPECT_EQ(p.Left, QString::fromUtf8(c.left)) << c.line;
        EXPECT_EQ(p.Center, QString::fromUtf8(c.center)) << c.line;
        EXPECT_EQ(p.Right, QString::fromUtf8(c.right)) << c.line;
    }
}

TEST(ZdPrintGrid, WideColumnsPrintAsSpansRepeatingTheFixedColumns) {
    auto t = Staff(30);
    TZdPrintGrid p = Report(t.get(), 6);  // 320 + 900 pixels: wider than a landscape page
    p.FixedCols = 2;
    const auto spans = p.BuildTemplates();
    ASSERT_EQ(spans.size(), 2);
    for (int s = 0; s < 2; ++s) {
        const auto& tpl = spans[s];
        EXPECT_DOUBLE_EQ(tpl.page.width, 297) << "turned to landscape";
        const auto& cells = tpl.band(BandType::Detail)->objects;
        ASSERT_GE(cells.size(), 3);
        EXPECT_EQ(cells[0].text, "[Grid.C1]");  // Dept's and Name's texts
        EXPECT_EQ(cells[1].text, "[Grid.C2]");
        EXPECT_DOUBLE_EQ(cells[0].x, 0);
        const double usable = tpl.page.width - tpl.page.left - tpl.page.right;
        const double right = cells.last().x + cells.last().w;
        EXPECT_LE(right, usable + 1e-6);
        // a span that broke is stretched to the width; the last one only with the zoom
        if (s == 0)
            EXPECT_NEAR(right, usable, 1.5);  // each column rounded down to a pixel
        else
            EXPECT_LT(right, usable - 10);
    }
    p.ZoomToPageWidth = true;
    {
        const auto zoomed = p.BuildTemplates();
        const auto& cells = zoomed[1].band(BandType::Detail)->objects;
        EXPECT_NEAR(cells.last().x + cells.last().w, 297 - 15 - 15, 1.5);
    }
    p.ZoomToPageWidth = false;
    const PreparedReport r = p.Prepare();
    ASSERT_EQ(r.pageCount() % 2, 0);
    const int perSpan = r.pageCount() / 2;
    EXPECT_TRUE(PageText(r.pages[0]).contains(QStringLiteral("备注1")));
    EXPECT_EQ(Find(r.pages[0], QStringLiteral("备注6")), nullptr);
    EXPECT_NE(Find(r.pages[perSpan], QStringLiteral("备注6")), nullptr);
    EXPECT_TRUE(PageText(r.pages[perSpan]).contains(QStringLiteral("员工1|"))) << "fixed repeat";
    // The foot line under each span: its page within the span, "(续页)" on the later span.
    const QString lastOfFirst = PageText(r.pages[perSpan - 1]);
    const QString last = PageText(r.pages.last());
    EXPECT_TRUE(lastOfFirst.contains(QStringLiteral("第 %1 页 ").arg(perSpan)))
        << lastOfFirst.toStdString();
    EXPECT_FALSE(lastOfFirst.contains(QStringLiteral("续页")));
    EXPECT_TRUE(last.contains(QStringLiteral("第 %1 页 (续页)").arg(perSpan)))
        << last.toStdString();
    ExpectToldInOrder(p, 2);

    p.AllowSpanPage = false;
    const auto one = p.BuildTemplates();
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].band(BandType::Detail)->objects.size(),
              spans[0].band(BandType::Detail)->objects.size());
    EXPECT_EQ(p.FixedCols, 2);
}

TEST(ZdPrintGrid, LandscapeLayoutAndOverWideColumns) {
    auto t = Staff(3);
    TZdPrintGrid p = Report(t.get());
    EXPECT_DOUBLE_EQ(p.BuildTemplate().page.width, 210) << "fits a portrait page";
    p.ColumnsLayout << "Note1,1000";  // wider than any page alone
    EXPECT_DOUBLE_EQ(p.BuildTemplate().page.width, 297);
    p.Page.SetPaperSize(0);  // the printer's default paper never turns
    EXPECT_DOUBLE_EQ(p.BuildTemplate().page.width, 210);
    p.Page.SetPaperSize(9);
    p.FixedCols = 1;
    auto spans = p.BuildTemplates();
    ASSERT_EQ(spans.size(), 2);
    const auto& wide = spans[1].band(BandType::Detail)->objects;
    ASSERT_EQ(wide.size(), 2) << "the over-wide column on a span of its own, shrunk";
    EXPECT_NEAR(wide[1].x + wide[1].w, 297 - 15 - 15, 0.3);
    // Fixed columns that do not fit print as ordinary columns for this output only.
    p.ColumnsLayout = QStringList{"Note1,1050", "Note2,100"};
    p.FixedCols = 1;
    spans = p.BuildTemplates();
    EXPECT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[1].band(BandType::Detail)->objects.size(), 1);
    EXPECT_EQ(p.FixedCols, 1);

    // The layout lines choose the columns and their order; bad lines are skipped.
    p = Report(t.get());
    p.ColumnsLayout = QStringList{"Amt,100", "Name", "Dept,x", "Nobody,50", "N,-3", " Name ,60"};
    const auto layout = p.BuildTemplate();
    const auto& cells = layout.band(BandType::Detail)->objects;
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells[0].text, "[Grid.C1]");
    EXPECT_EQ(cells[0].align, HAlign::Right) << "Amt's";
    EXPECT_EQ(cells[1].text, "[Grid.C2]");
    EXPECT_EQ(cells[1].align, HAlign::Left) << "Name's";
    EXPECT_NEAR(cells[1].w / cells[0].w, 0.6, 1e-9);
}

TEST(ZdPrintGrid, PaperSizesSetTheirMeasuresAndOnlyACustomSizeTakesOthers) {
    TPGPage page;
    EXPECT_EQ(page.PaperSize(), 9);
    EXPECT_EQ((std::vector<double>{page.Width(), page.Length(), page.TopMargin, page.BottomMargin,
                                   page.LeftMargin, page.RightMargin}),
              (std::vector<double>{210, 297, 20, 20, 15, 15}));
    const struct {
        const char* step;
        std::function<void(TPGPage&)> run;
        int size;
        double width, length;
    } cases[] = {
        {"A3", [](TPGPage& p) { p.SetPaperSize(8); }, 8, 297, 420},
        {"a standard size ignores a width", [](TPGPage& p) { p.SetWidth(100); }, 8, 297, 420},
        {"landscape exchanges", [](TPGPage& p) { p.SetLandscape(true); }, 8, 420, 297},
        {"a size on a landscape page", [](TPGPage& p) { p.SetPaperSize(11); }, 11, 210, 148},
        {"custom keeps and takes",
         [](TPGPage& p) {
             p.SetPaperSize(27);
             p.SetWidth(100);
             p.SetLength(150);
         },
         27, 100, 150},
        {"turning a custom page keeps it", [](TPGPage& p) { p.SetLandscape(false); }, 27, 100, 150},
        {"the printer's default keeps the measures", [](TPGPage& p) { p.SetPaperSize(0); }, 0, 100,
         150},
        {"no such size", [](TPGPage& p) { p.SetPaperSize(99); }, 0, 100, 150},
        {"Letter", [](TPGPage& p) { p.SetPaperSize(1); }, 1, 215.9, 279.4},
    };
    for (const auto& c : cases) {
        c.run(page);
        EXPECT_EQ(page.PaperSize(), c.size) << c.step;
        EXPECT_DOUBLE_EQ(page.Width(), c.width) << c.step;
        EXPECT_DOUBLE_EQ(page.Length(), c.length) << c.step;
    }
    // The report takes the page as it stands.
    auto t = Staff(3);
    TZdPrintGrid p = Report(t.get());
    p.Page.SetPaperSize(11);
    p.Page.SetLandscape(true);
    const auto tpl = p.BuildTemplate();
    EXPECT_DOUBLE_EQ(tpl.page.width, 210);
    EXPECT_DOUBLE_EQ(tpl.page.height, 148);
    EXPECT_DOUBLE_EQ(tpl.page.left, 15);
    EXPECT_DOUBLE_EQ(tpl.page.top, 20);
}

// A grid or a dataset is the source: setting one clears the other; the grid, the dataset and
// the master dataset are let go when they are destroyed. A dataset's visible fields print at
// their display width in characters as wide as "X" in the data font and one pixel more.
TEST(ZdPrintGrid, SourcesClearEachOtherAndGoWithTheirObjects) {
    auto t = Staff(3);
    TZdPrintGrid p;
    p.SetDataSet(t.get());
    erp::db::DataSource src(t.get());
    auto grid = std::make_unique<TZdDBGrid>();
    grid->SetDataSource(&src);
    p.SetDBGrid(grid.get());
    EXPECT_EQ(p.DataSet(), nullptr);
    p.SetDataSet(t.get());
    EXPECT_EQ(p.DBGrid(), nullptr);
    p.SetDBGrid(nullptr);
    EXPECT_EQ(p.DataSet(), t.get()) << "an empty source clears nothing";
    p.SetDBGrid(grid.get());
    grid.reset();
    EXPECT_EQ(p.DBGrid(), nullptr);

    auto master = Staff(1);
    auto detail = Staff(2);
    p.SetDataSet(detail.get());
    p.MasterDataSet = master.get();
    TZdPrintGrid copy = p;
    master.reset();
    detail.reset();
    for (const TZdPrintGrid* each : {&p, &copy}) {
        EXPECT_EQ(each->DataSet(), nullptr);
        EXPECT_EQ(each->MasterDataSet.get(), nullptr);
    }

    for (int i = 0; i < t->fieldCount(); ++i) t->field(i).setVisible(i == 1);
    t->field(1).setDisplayWidth(10);
    p.SetDataSet(t.get());
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    const int c = QFontMetrics(font).horizontalAdvance(QLatin1Char('X')) + 1;
    const auto cells = p.BuildTemplate().band(BandType::Detail)->objects;
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells[0].text, "[Grid.C1]");
    EXPECT_NEAR(cells[0].w, 10 * c * 0.265, 1e-6);
}

TEST(ZdPrintGrid, TheLastPageFooterCanBeLeftOut) {
    auto t = Staff(120);
    TZdPrintGrid p = Report(t.get());
    p.PageFootExpr = QStringList{"'页脚'"};
    for (const bool last : {true, false}) {
        p.PrintLastPageFooter = last;
        const PreparedReport r = p.Prepare();
        ASSERT_GE(r.pageCount(), 2);
        for (int n = 0; n < r.pageCount(); ++n)
            EXPECT_EQ(Find(r.pages[n], QStringLiteral("页脚")) != nullptr,
                      last || n + 1 < r.pageCount())
                << "page " << n << " last footer " << last;
    }
}

TEST(ZdPrintGrid, ASourceWithoutAColumnToPrintPrintsNothing) {
    erp::test::ScriptedDialogs dialogs;
    auto t = Staff(5);
    TZdPrintGrid p = Report(t.get());
    p.ColumnsLayout = QStringList{"Nobody,50", "Name"};
    EXPECT_EQ(p.Prepare().pageCount(), 0);
    EXPECT_FALSE(p.PrintOrPreview(false));
    QTemporaryDir dir;
    p.ExportToText(dir.filePath("n.txt"));
    EXPECT_FALSE(QFile::exists(dir.filePath("n.txt")));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(ZdPrintGrid, TitleGroupsAndTotals) {
    auto t = Staff(6);
    TZdPrintGrid p = Report(t.get());
    p.TitleGroup = QStringList{"dept,人员", "NAME, 人员", "n,数额", "Amt,数额"};
    p.SumTotalColumn =
        QStringList{"Dept,'合计'", "Name,'合计'", "N,>>SUM(Grid.N)", "Amt,>>SUM(Grid.N)"};
    const auto tpl = p.BuildTemplate();
    const auto& head = tpl.band(BandType::PageHeader)->objects;
    int groups = 0;
    for (const auto& o : head)
        if (o.text == QStringLiteral("人员") || o.text == QStringLiteral("数额")) {
            ++groups;
            EXPECT_NEAR(o.w, (o.text == QStringLiteral("人员") ? 180 : 140) * 0.265, 1e-6)
                << "one cell over the group's columns";
        }
    EXPECT_EQ(groups, 2);
    const auto& sums = tpl.band(BandType::Summary)->objects;
    // '合计' shared by two columns, the marked sums a cell each, then the foot line.
    ASSERT_GE(sums.size(), 3);
    EXPECT_EQ(sums[0].text, "'合计'");
    EXPECT_EQ(sums[1].text, "SUM(Grid.N)");
    EXPECT_EQ(sums[1].align, HAlign::Right);
    EXPECT_EQ(sums[2].text, "SUM(Grid.N)");
    const PreparedReport r = p.Prepare();
    ASSERT_EQ(r.pageCount(), 1);
    const auto* total = Find(r.pages[0], "21");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->style->align, HAlign::Right);
    EXPECT_NE(Find(r.pages[0], QStringLiteral("合计")), nullptr);

    // A column without a title group gets a header of double height.
    p.TitleGroup = QStringList{"Name,人员"};
    const auto tpl2 = p.BuildTemplate();
    const auto& head2 = tpl2.band(BandType::PageHeader)->objects;
    double deptH = 0, nameH = 0;
    for (const auto& o : head2) {
        if (o.text == QStringLiteral("部门")) deptH = o.h;
        if (o.text == QStringLiteral("姓名")) nameH = o.h;
    }
    EXPECT_NEAR(deptH, 2 * nameH, 1e-9);
}

// A group opens with its title and the column titles; its sum lines print once, under the
// span's data (opaque on the first span), then the grid's foot and a grey line under the table.
TEST(ZdPrintGrid, GroupsWithTitlesAndSums) {
    auto t = Staff(10);  // departments of 4, 4 and 2
    TZdPrintGrid p = Report(t.get());
    p.GroupExpr = "Grid.Dept";
    p.GroupTitleExpr = "'部门：'+Grid.Dept";
    p.GroupSumExpr = QStringList{"'小计 '+SUM(Grid.N)"};
    p.SumTotalColumn = QStringList{"N,SUM(Grid.N)"};  // a group with sums has no totals
    const PreparedReport r = p.Prepare();
    ASSERT_EQ(r.pageCount(), 1);
    const QString text = PageText(r.pages[0]);
    for (const char* s : {"部门：部门1", "部门：部门3", "小计 55"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << " in " << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("小计")), 1) << "not under every group";
    EXPECT_EQ(text.count(QStringLiteral("姓名")), 3) << "the column titles head every group";
    EXPECT_FALSE(text.contains(QStringLiteral("|55|")));
    const auto* sum = Find(r.pages[0], QStringLiteral("小计 55"));
    const auto* last = Find(r.pages[0], QStringLiteral("员工10"));
    const auto* foot = Find(r.pages[0], QStringLiteral("第 1 页 "));
    ASSERT_TRUE(sum && last && foot);
    EXPECT_GT(sum->rect.top(), last->rect.top());
    EXPECT_GT(foot->rect.top(), sum->rect.top()) << "the grid's foot under the sums";
    EXPECT_EQ(sum->style->fill, QStringLiteral("#ffffff")) << "opaque on the first span";

    // The summary band: the sum line, the foot line, 20 pixels more and the grey line as wide
    // as the table; without grid lines no line.
    const auto tpl = p.BuildTemplate();
    const auto& summary = *tpl.band(BandType::Summary);
    const auto* rule = [&]() -> const erp::report::ReportObject* {
        for (const auto& o : summary.objects)
            if (o.kind == erp::report::ObjectKind::Line) return &o;
        return nullptr;
    }();
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->color, QColor(Qt::gray).name());
    EXPECT_NEAR(rule->w, (80 + 100 + 60 + 80 + 1) * 0.265, 0.3);
    double bottom = 0;
    for (const auto& o : summary.objects) bottom = std::max(bottom, o.y + o.h);
    EXPECT_NEAR(summary.height, bottom + 20 * 0.265, 1.5);
    p.PrintGridLine = false;
    const auto plain = p.BuildTemplate();
    for (const auto& o : plain.band(BandType::Summary)->objects)
        EXPECT_NE(o.kind, erp::report::ObjectKind::Line);

    // On a later span the sum line is transparent.
    p.PrintGridLine = true;
    p.ColumnsLayout = QStringList{"Dept,400", "Name,400", "N,400"};
    const auto spans = p.BuildTemplates();
    ASSERT_GE(spans.size(), 2);
    EXPECT_TRUE(spans[1].band(BandType::Summary)->objects.first().fill.isEmpty());
}

// A dataset's fields print their display texts, as a grid's columns do; expressions still read
// the values.
TEST(ZdPrintGrid, DataSetFieldsPrintTheirDisplayTexts) {
    auto t = Staff(2);
    t->fieldByName("Amt").setDisplayFormat(QStringLiteral("0.00"));
    t->fieldByName("Dept").OnGetText = [](erp::db::Field& f, QString& text, bool) {
        text = QStringLiteral("【%1】").arg(f.asString());
    };
    TZdPrintGrid p = Report(t.get());
    p.SumTotalColumn = QStringList{"Amt,SUM(Grid.Amt)"};
    const PreparedReport r = p.Prepare();
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_NE(Find(r.pages[0], QStringLiteral("1.50")), nullptr)
        << PageText(r.pages[0]).toStdString();
    EXPECT_NE(Find(r.pages[0], QStringLiteral("【部门1】")), nullptr);
    EXPECT_NE(Find(r.pages[0], QStringLiteral("4.5")), nullptr) << "the total of the values";
}

// The labels' print event sees each label with its text and may print another text in its
// place, a figure's too (then no longer a figure); the next print shows the labels' own again.
TEST(ZdPrintGrid, ALabelsPrintEventMayReplaceItsTextForThatPrint) {
    auto t = Staff(3);
    TZdPrintGrid p = Report(t.get());
    p.SumTotalColumn = QStringList{"Amt,SUM(Grid.Amt)"};
    QStringList seen;
    p.OnLabelPrint = [&](const erp::report::ReportObject&, QString& text) {
        seen << text;
        if (text == QStringLiteral("员工2")) text = QStringLiteral("（离职）");
        if (text == "9") text = QStringLiteral("另计");  // the total
    };
    PreparedReport r = p.Prepare();
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_TRUE(seen.contains(QStringLiteral("姓名"))) << "captions are labels too";
    EXPECT_NE(Find(r.pages[0], QStringLiteral("（离职）")), nullptr);
    EXPECT_EQ(Find(r.pages[0], QStringLiteral("员工2")), nullptr);
    EXPECT_NE(Find(r.pages[0], QStringLiteral("员工3")), nullptr);
    const erp::report::PreparedItem* total = Find(r.pages[0], QStringLiteral("另计"));
    ASSERT_NE(total, nullptr) << PageText(r.pages[0]).toStdString();
    EXPECT_FALSE(total->isNumber);
    p.OnLabelPrint = nullptr;
    r = p.Prepare();
    EXPECT_NE(Find(r.pages[0], QStringLiteral("员工2")), nullptr);
    EXPECT_NE(Find(r.pages[0], QStringLiteral("9")), nullptr);
}

// A row is (RowSpace + 1) times a line of its font high: a line and a half by default, a bare
// line with RowSpace 0.
TEST(ZdPrintGrid, RowHeightsFollowRowSpace) {
    auto t = Staff(3);
    TZdPrintGrid p = Report(t.get());
    auto rowHeight = [&](double space) {
        p.RowSpace = space;
        return p.BuildTemplate().band(BandType::Detail)->height;
    };
    const double line = rowHeight(0);
    EXPECT_NEAR(rowHeight(0.5), 1.5 * line, 1e-9);
    EXPECT_NEAR(rowHeight(1), 2 * line, 1e-9);
}

TEST(ZdPrintGrid, RowsPerPagePadTheLastPage) {
    auto t = Staff(25);
    TZdPrintGrid p = Report(t.get());
    p.RowsPerPage = 10;
    // Padding rows are the cells' frames without texts; count them in the first column.
    auto emptyRows = [](const erp::report::PreparedPage& page) {
        const double x = 15 + 180 * 0.265;  // the column N
        int n = 0;
        for (const auto& it : page.items)
            n += it.text == " " && !it.style->borders.isEmpty() && std::abs(it.rect.x() - x) < 1e-6;
        return n;
    };
    for (const auto& [totals, padded] : {std::pair{false, 5}, std::pair{true, 4}}) {
        if (totals) p.SumTotalColumn = QStringList{"N,SUM(Grid.N)"};
        const PreparedReport r = p.Prepare();
        ASSERT_EQ(r.pageCount(), 3);
        // the name column counts the rows: its texts start "员工"
        auto names = [](const erp::report::PreparedPage& page) {
            int n = 0;
            for (const auto& it : page.items) n += it.text.startsWith(QStringLiteral("员工"));
            return n;
        };
        EXPECT_EQ(names(r.pages[0]), 10);
        EXPECT_EQ(names(r.pages[1]), 10);
        EXPECT_EQ(names(r.pages[2]), 5);
        EXPECT_EQ(emptyRows(r.pages[0]), 0);
        EXPECT_EQ(emptyRows(r.pages[2]), padded) << "totals " << totals;
    }
    EXPECT_EQ(p.RowsPerPage, 10);
    // Empty rows take their height from the first full page: when all the rows fit the first
    // page, they take none and print nothing.
    auto few = Staff(5);
    p.SetDataSet(few.get());
    const PreparedReport one = p.Prepare();
    ASSERT_EQ(one.pageCount(), 1);
    EXPECT_EQ(emptyRows(one.pages[0]), 0);
}

// Page sums on every page, with the rows per page the page holds (none given) or ten: the
// sums, then the grid's foot line, follow each page's last row (the last page padded).
TEST(ZdPrintGrid, PageSumsFollowEachPage) {
    auto t = Staff(60);
    TZdPrintGrid p = Report(t.get());
    p.SumOnEachPage = true;
    p.SumPageColumn = QStringList{"Name,'本页合计'", "N,SUM(Grid.N)"};
    for (int given : {0, 10}) {
        SCOPED_TRACE(given);
        p.RowsPerPage = given;
        const PreparedReport r = p.Prepare();
        ASSERT_GE(r.pageCount(), 2);
        EXPECT_EQ(p.RowsPerPage, given);
        const int perPage = p.BuildTemplate().band(BandType::Detail)->rowsPerPage;
        ASSERT_GT(perPage, 0);
        if (given > 0) EXPECT_EQ(perPage, given);
        int total = 0;
        for (int n = 0; n < r.pageCount(); ++n) {
            const auto& page = r.pages[n];
            int sum = 0, pageSum = -1, rows = 0, empty = 0;
            double lastRow = 0;
            for (const auto& it : page.items) {
                const bool row = it.text.startsWith(QStringLiteral("员工"));
                const bool pad = it.text == " " && std::abs(it.rect.x() - (15 + 80 * 0.265)) < 1e-6;
                if (row) sum += it.text.mid(2).toInt();
                rows += row;
                empty += pad;
                if (row || pad) lastRow = std::max(lastRow, it.rect.bottom());
            }
            EXPECT_EQ(rows + empty, perPage) << "page " << n + 1;
            if (n + 1 < r.pageCount()) EXPECT_EQ(empty, 0) << "page " << n + 1;
            // the sum cell sits right of the '本页合计' cell on the same line
            const auto* label = Find(page, QStringLiteral("本页合计"));
            ASSERT_NE(label, nullptr);
            for (const auto& it : page.items)
                if (std::abs(it.rect.y() - label->rect.y()) < 1e-6 &&
                    it.rect.x() > label->rect.x()) {
                    pageSum = it.text.toInt();
                    break;
                }
            EXPECT_EQ(pageSum, sum);
            total += sum;
            EXPECT_NEAR(label->rect.top(), lastRow, 1.0) << "page " << n + 1;
            const auto* foot = Find(page, QStringLiteral("第 %1 页 ").arg(n + 1));
            ASSERT_NE(foot, nullptr) << "page " << n + 1;
            EXPECT_GE(foot->rect.top(), label->rect.bottom() - 1e-6);
            EXPECT_LT(foot->rect.top(), label->rect.bottom() + 5);
        }
        EXPECT_EQ(total, 60 * 61 / 2);
    }
}

// An expression may name any dataset the report's form holds, also one held by a panel of the
// form, by its name; the source and the master keep theirs, and of two datasets with one name
// the form's own comes first. A dataset gone from the form is no longer offered. So are the
// datasets of the data modules.
TEST(ZdPrintGrid, ExpressionsNameTheDatasetsOfTheForm) {
    const auto table = [](const char* name, const QString& who) {
        auto t = std::make_unique<TZdMemTable>();
        t->name = QString::fromLatin1(name);
        t->fieldDefs().add("Who", FieldType::String, 20);
        t->open();
        t->appendRecord({who});
        return t;
    };
    auto detail = Staff(2);
    QWidget form;
    auto* panel = new QWidget(&form);
    auto own = table("AdoqTitle", QStringLiteral("制表人甲"));
    auto inPanel = table("AdoqSign", QStringLiteral("审核人乙"));
    auto sameName = table("AdoqTitle", QStringLiteral("重名者"));
    auto grid = table("Grid", QStringLiteral("冒名者"));
    erp::db::SetDataSetOwner(*sameName, panel);
    erp::db::SetDataSetOwner(*inPanel, panel);
    erp::db::SetDataSetOwner(*own, &form);
    erp::db::SetDataSetOwner(*grid, &form);
    TZdPrintGrid p = Report(detail.get());
    p.Owner = &form;
    p.GridHeadExpr = QStringList{"<<AdoqTitle.Who>>AdoqSign.Who", "Grid.Name"};
    QString text = PageText(p.Prepare().pages.value(0));
    EXPECT_TRUE(text.contains(QStringLiteral("制表人甲"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("审核人乙"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("重名者"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("冒名者"))) << text.toStdString();

    inPanel.reset();
    EXPECT_EQ(erp::db::OwnedDataSets(&form).size(), 3);
    text = PageText(p.Prepare().pages.value(0));
    EXPECT_FALSE(text.contains(QStringLiteral("审核人乙"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("制表人甲"))) << text.toStdString();

    // a data module's datasets too, while the module lives
    auto module = std::make_unique<QObject>();
    auto company = table("AdoqCompany", QStringLiteral("华东贸易公司"));
    erp::db::SetDataSetOwner(*company, module.get());
    erp::db::RegisterDataModule(module.get());
    p.GridHeadExpr = QStringList{"AdoqCompany.Who"};
    EXPECT_TRUE(PageText(p.Prepare().pages.value(0)).contains(QStringLiteral("华东贸易公司")));
    module.reset();
    EXPECT_FALSE(PageText(p.Prepare().pages.value(0)).contains(QStringLiteral("华东贸易公司")));
}

TEST(ZdPrintGrid, MasterRecordsEachPrintTheGrid) {
    auto detail = Staff(3);
    TZdMemTable master;
    master.fieldDefs().add("Title", FieldType::String, 20);
    master.open();
    master.appendRecord({QStringLiteral("第一张")});
    master.appendRecord({QStringLiteral("第二张")});
    master.first();
    master.next();
    TZdPrintGrid p = Report(detail.get());
    p.MasterDataSet = &master;
    p.GridHeadExpr = QStringList{"||Master.Title"};
    const PreparedReport r = p.Prepare();
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_TRUE(PageText(r.pages[0]).contains(QStringLiteral("第一张")));
    EXPECT_TRUE(PageText(r.pages[1]).contains(QStringLiteral("第二张")));
    EXPECT_TRUE(PageText(r.pages[1]).contains(QStringLiteral("第 2 页")));
    EXPECT_EQ(master.recNo(), 2) << "the master is back on its record";
    ExpectToldInOrder(p, 1);

    // Without a forced new page the records follow one another on the pages: each with its
    // titles, rows and foot line, in order; the pages numbered on.
    p.MasterForceNewPage = false;
    const PreparedReport shared = p.Prepare();
    ASSERT_EQ(shared.pageCount(), 1);
    const QString text = PageText(shared.pages[0]);
    EXPECT_LT(text.indexOf(QStringLiteral("第一张")), text.indexOf(QStringLiteral("第二张")));
    EXPECT_EQ(text.count(QStringLiteral("姓名")), 2);
    EXPECT_EQ(text.count(QStringLiteral("第 1 页")), 2);
    for (int i = 3; i <= 40; ++i) master.appendRecord({QStringLiteral("第%1张").arg(i)});
    const PreparedReport many = p.Prepare();
    ASSERT_GT(many.pageCount(), 1);
    EXPECT_LT(many.pageCount(), 20);
    int next = 3;
    for (int n = 0; n < many.pageCount(); ++n) {
        const QString page = PageText(many.pages[n]);
        EXPECT_TRUE(page.contains(QStringLiteral("第 %1 页").arg(n + 1))) << n;
        for (int at = page.indexOf(QStringLiteral("第%1张").arg(next)); at >= 0;
             at = page.indexOf(QStringLiteral("第%1张").arg(next), at))
            ++next;
        for (const auto& it : many.pages[n].items)
            EXPECT_LE(it.rect.bottom(), many.pages[n].size.height() - 20 + 1e-6) << n;
    }
    EXPECT_EQ(next, 41) << "every record once, in order";
    ExpectToldInOrder(p, 1);
    // In spans each record still starts its pages.
    p.ColumnsLayout = QStringList{"Dept,400", "Name,400", "N,400"};
    EXPECT_EQ(p.Prepare().pageCount() % 40, 0);
}

TEST(ZdPrintGrid, EmptySourcePrintsNothingAndTheDataSetEndsOnItsFirstRecord) {
    erp::test::ScriptedDialogs dialogs;
    auto empty = Staff(0);
    TZdPrintGrid p = Report(empty.get());
    EXPECT_EQ(p.Prepare().pageCount(), 0);
    EXPECT_FALSE(p.PrintOrPreview(false));
    QTemporaryDir dir;
    p.ExportToText(dir.filePath("e.txt"));
    p.ExportToRtf(dir.filePath("e.rtf"));
    EXPECT_FALSE(QFile::exists(dir.filePath("e.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("e.rtf")));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    auto t = Staff(12);
    t->moveBy(6);
    p = Report(t.get());
    p.Prepare();
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_FALSE(t->controlsDisabled());
}

// The preview is the grid print preview (no "查找", no "页面设置"); the call waits until it is
// closed, its visible form held disabled and the data's controls off meanwhile, and refuses a
// second print; afterwards the form is back and the data on its first record.
TEST(ZdPrintGrid, APreviewHoldsItsFormAndItsDataUntilItCloses) {
    erp::test::ScriptedDialogs dialogs;
    auto t = Staff(5);
    t->moveBy(2);
    TZdPrintGrid p = Report(t.get());
    p.PageTitle1 = QStringLiteral("人员名单");
    EXPECT_EQ(p.Prepare().name, QStringLiteral("人员名单")) << "the report is named by its title";
    QWidget form;
    form.show();
    p.Owner = &form;
    bool held = false, refused = false, controlsOff = false, gridPreview = false;
    dialogs.onDialog([&](QDialog* preview) {
        held = !form.isEnabled() && preview->isEnabled();
        controlsOff = t->controlsDisabled();
        refused = !p.PrintOrPreview(true);
        auto* w = qobject_cast<erp::report::TfrmNetScapePreview*>(preview);
        gridPreview = w && !qobject_cast<erp::report::ReportPreview*>(preview) &&
                      !preview->findChild<QToolButton*>(QStringLiteral("btnFind")) &&
                      !preview->findChild<QToolButton*>(QStringLiteral("btnPageSetup")) &&
                      w->report().pageCount() == 1;
        return 0;
    });
    EXPECT_TRUE(p.PrintOrPreview(true));
    EXPECT_TRUE(held) << "the form waits for its preview";
    EXPECT_TRUE(controlsOff) << "the data's controls are off while the preview is open";
    EXPECT_TRUE(refused) << "a second print while the preview is open";
    EXPECT_TRUE(gridPreview);
    EXPECT_TRUE(form.isEnabled()) << "closing the preview gives the form back";
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_FALSE(t->controlsDisabled());
    EXPECT_FALSE(ZdPrintGridBusy());
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_FALSE(p.ReportActive()) << "the report is freed";
}

// A report that cannot be built is told with the one message; an error while the preview
// makes its pages reaches the caller, everything released (no message).
TEST(ZdPrintGrid, BuildErrorsAreToldPreviewErrorsReachTheCaller) {
    erp::test::ScriptedDialogs dialogs;
    auto t = Staff(5);
    struct FailingBuild : TZdPrintGrid {
        bool BuildReport() override { throw erp::report::ReportError(QStringLiteral("坏")); }
    } failing;
    failing.SetDataSet(t.get());
    EXPECT_FALSE(failing.PrintOrPreview(true));
    ASSERT_EQ(dialogs.messages(), QStringList{QStringLiteral("建立报表时，发生错误！")});
    EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("错误"));
    EXPECT_FALSE(ZdPrintGridBusy());

    dialogs.clear();
    QWidget form;
    form.show();
    TZdPrintGrid p = Report(t.get());
    p.Owner = &form;
    p.SumTotalColumn = QStringList{"N,TOTAL(Grid.N)"};  // no such function
    dialogs.onDialog([](QDialog*) { return 0; });
    EXPECT_THROW(p.PrintOrPreview(true), erp::report::ReportError);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_FALSE(t->controlsDisabled());
    EXPECT_FALSE(ZdPrintGridBusy());
    EXPECT_FALSE(p.ReportActive());
}

// PAGECOUNT (not SPANPAGECOUNT) in any expression makes the pages once first, behind the
// window "信息" "正在预处理报表..."; an error there is told and everything released.
TEST(ZdPrintGrid, PageCountMakesTheReportTwice) {
    erp::test::ScriptedDialogs dialogs;
    auto t = Staff(5);
    TZdPrintGrid p = Report(t.get());
    struct Seen {
        QString title, label;
        QSize size;
    } seen;
    t->AfterScroll = [&](erp::db::DataSet&) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QStringLiteral("PreprocessForm")) {
                seen.title = w->windowTitle();
                seen.size = w->size();
                if (auto* l = w->findChild<QLabel*>()) seen.label = l->text();
            }
    };
    const struct {
        QStringList foot;
        QStringList sums;
        bool twoPass;
    } cases[] = {
        {{"'第 '+PAGENUM+' 页'"}, {}, false},
        {{"'共 '+SPANPAGECOUNT+' 段'"}, {}, false},
        {{"'共 '+pagecount+' 页'"}, {}, true},
        {{}, {"N,'页数 '+PAGECOUNT"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.foot.join(' ').toStdString() + c.sums.join(' ').toStdString());
        seen = {};
        p.GridFootExpr = c.foot;
        p.SumTotalColumn = c.sums;
        QString told;
        dialogs.onDialog([&](QDialog* d) {
            auto* w = qobject_cast<erp::report::TfrmNetScapePreview*>(d);
            if (w && w->report().pageCount() > 0)
                for (const auto& it : w->report().pages[0].items) told += it.text + u'|';
            return 0;
        });
        EXPECT_TRUE(p.PrintOrPreview(true));
        EXPECT_EQ(p.TwoPassReport, c.twoPass);
        EXPECT_EQ(seen.title, c.twoPass ? QStringLiteral("信息") : QString());
        EXPECT_EQ(seen.label, c.twoPass ? QStringLiteral("正在预处理报表...") : QString());
        if (c.twoPass) {
            EXPECT_EQ(seen.size, QSize(180, 70));
            EXPECT_TRUE(told.contains(QStringLiteral("1"))) << told.toStdString();
        }
    }
    p.SumTotalColumn = QStringList{"N,TOTAL(Grid.N)+PAGECOUNT"};  // no such function
    EXPECT_FALSE(p.PrintOrPreview(true));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("预处理报表时，发生错误！")});
    EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("错误"));
    EXPECT_FALSE(t->controlsDisabled());
    EXPECT_FALSE(ZdPrintGridBusy());
    EXPECT_FALSE(p.ReportActive());
    t->AfterScroll = nullptr;
}

// Without preview the grid goes to the program's printer behind the progress window "正在打
// 印...", no print dialog first; the printed page reads back.
TEST(ZdPrintGrid, PrintingWithoutPreviewShowsTheProgressWindow) {
    erp::test::ScriptedDialogs dialogs;
    auto t = Staff(5);
    TZdPrintGrid p = Report(t.get());
    p.PageTitle1 = QStringLiteral("人员名单");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("printed.pdf");
    QString shownInfo;
    dialogs.onDialog([&](QDialog* d) {
        auto* progress = qobject_cast<erp::report::TPrintProgressForm*>(d);
        EXPECT_NE(progress, nullptr) << d->metaObject()->className();
        if (!progress) return 0;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("正在打印..."));
        EXPECT_EQ(progress->Timer1->interval(), 100);
        progress->printer().setOutputFormat(QPrinter::PdfFormat);
        progress->printer().setOutputFileName(pdf);
        progress->PrintAll();
        shownInfo = progress->Info->text();
        return progress->Done() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    EXPECT_TRUE(p.PrintOrPreview(false));
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(dialogs.shown().size(), 1) << "no print dialog";
    EXPECT_EQ(shownInfo, QStringLiteral("100 %"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    EXPECT_FALSE(t->controlsDisabled());
}

// The printing's fonts have a colour and a strike-out: the texts on paper and in the RTF file
// take both.
TEST(ZdPrintGrid, FontsCarryTheirColourAndStrikeOut) {
    auto t = Staff(2);
    erp::db::DataSource src(t.get());
    TZdDBGrid g;
    g.SetDataSource(&src);
    TZdPrintGrid p(&g);
    p.PageHeadExpr = QStringList{"'红字'"};
    p.PageHeadFont.Color = Qt::red;
    p.PageHeadFont.strikeOut = true;
    p.DataFont.Color = Qt::red;
    p.DataFont.strikeOut = true;
    const auto tpl = p.BuildTemplate();
    const auto& head = tpl.band(BandType::PageHeader)->objects;
    auto red = std::find_if(head.begin(), head.end(),
                            [](const auto& o) { return o.text.contains(QStringLiteral("红字")); });
    ASSERT_NE(red, head.end());
    EXPECT_EQ(red->color, QStringLiteral("#ff0000"));
    EXPECT_TRUE(red->font.strikeOut);
    for (const auto& o : tpl.band(BandType::PageHeader)->objects)
        if (o.text == QStringLiteral("姓名")) EXPECT_TRUE(o.color.isEmpty()) << "black titles";
    QTemporaryDir dir;
    const QString rtf = dir.filePath("red.rtf");
    p.ExportToRtf(rtf);
    QFile r(rtf);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const QByteArray doc = r.readAll();
    EXPECT_TRUE(doc.contains("\\strike\\cf9 ")) << doc.toStdString();
}

TEST(ZdPrintGrid, TextAndRtfOutputs) {
    auto t = Staff(5);
    QTemporaryDir dir;
    TZdPrintGrid p = Report(t.get(), 8);
    p.FixedCols = 1;
    p.TitleGroup = QStringList{"Dept,人员"};
    p.PageHeadExpr = QStringList{"||'{花括号}\\'"};
    p.ExportTxtColsPerRow = 120;
    const QString txt = dir.filePath("g.txt");
    p.ExportToText(txt);
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QStringDecoder gbk("GB18030");
    const QString text = gbk(bytes);
    EXPECT_TRUE(text.contains(QStringLiteral("┬")));
    EXPECT_TRUE(text.contains(QStringLiteral("┼")));
    EXPECT_TRUE(text.contains(QStringLiteral("员工5")));
    EXPECT_FALSE(text.contains(QStringLiteral("人员"))) << "no title groups in text";

    // The RTF document is a grid's: a dataset source writes none.
    const QString rtf = dir.filePath("g.rtf");
    p.ExportToRtf(rtf);
    EXPECT_FALSE(QFile::exists(rtf));
    erp::db::DataSource src(t.get());
    TZdDBGrid g;
    g.SetDataSource(&src);
    TZdPrintGrid gp(&g);
    gp.FixedCols = 1;
    gp.PageHeadExpr = p.PageHeadExpr;
    p = gp;
    p.ExportToRtf(rtf);
    QFile r(rtf);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const QByteArray doc = r.readAll();
    EXPECT_TRUE(doc.startsWith("{\\rtf1"));
    EXPECT_TRUE(doc.contains("\\{") && doc.contains("\\}")) << "braces escaped";
    EXPECT_TRUE(doc.contains("\\trowd"));
    EXPECT_EQ(t->recNo(), 1);
    p.Page.SetLandscape(true);
    p.ExportToRtf(rtf);
    r.close();
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_TRUE(r.readAll().contains("\\landscape"));
    r.close();

    // A form panel gives the grid head its lines, in place of the expression lines.
    QWidget head;
    head.resize(300, 40);
    auto* label = new QLabel(QStringLiteral("Panel head line"), &head);
    label->move(0, 0);
    p.GridHeadExpr = QStringList{"'not printed'"};
    p.GridHeadPanel = &head;
    p.ExportToRtf(rtf);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const QByteArray withPanel = r.readAll();
    r.close();
    EXPECT_TRUE(withPanel.contains("Panel head line"));
    EXPECT_FALSE(withPanel.contains("not printed"));

    // A column whose field the dataset has not: the dataset's error, and no file.
    g.Columns()->Add()->SetFieldName(QStringLiteral("Nope"));
    QFile::remove(rtf);
    EXPECT_THROW(p.ExportToRtf(rtf), erp::db::DataSetError);
    EXPECT_FALSE(QFile::exists(rtf));
}

// The RTF document of a grid without records is its heads and an empty table; one without
// columns is the document's four lines; more fixed columns than columns become none for good.
TEST(ZdPrintGrid, RtfOfAnEmptyGridAndOfAGridWithoutColumns) {
    QTemporaryDir dir;
    const QString rtf = dir.filePath("e.rtf");
    auto read = [&] {
        QFile f(rtf);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    auto t = Staff(0);
    erp::db::DataSource src(t.get());
    TZdDBGrid g;
    g.SetDataSource(&src);
    TZdPrintGrid p(&g);
    p.FixedCols = 40;
    p.ExportToRtf(rtf);
    const QByteArray empty = read();
    EXPECT_EQ(p.FixedCols, 0);
    // a table per span, each with its header row and no data row
    EXPECT_GT(empty.count("\\trowd"), 0);
    EXPECT_EQ(empty.count("\\row\r\n"), empty.count("\\trowd"));
    EXPECT_TRUE(empty.contains("\\cell"));
    EXPECT_TRUE(empty.contains("{\\page}"));
    EXPECT_TRUE(empty.endsWith("}\r\n"));
    // a fixed-pitch face of the system stands in the font table as of the modern family, the
    // faces with and without serifs as of the roman and the swiss one
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family) && family.toLatin1() == family.toUtf8()) {
            EXPECT_TRUE(empty.contains("\\fmodern " + family.toLatin1() + ";}"))
                << family.toStdString();
            break;
        }
    const std::pair<const char*, const char*> classified[] = {{"DejaVu Serif", "\\froman "},
                                                              {"DejaVu Sans", "\\fswiss "}};
    for (const auto& [face, word] : classified)
        if (QFontDatabase::families().contains(QLatin1String(face)))
            EXPECT_TRUE(empty.contains(QByteArray(word) + face + ";}")) << face;

    TZdColumn* only = g.Columns()->Add();  // a stored layout of one hidden column
    only->SetFieldName(QStringLiteral("Dept"));
    only->SetVisible(false);
    p.FixedCols = 1;  // the hidden column is one of the grid's: one fixed column stays
    p.ExportToRtf(rtf);
    EXPECT_EQ(p.FixedCols, 1);
    const QByteArray bare = read();
    EXPECT_EQ(bare.count("\r\n"), 4);
    EXPECT_FALSE(bare.contains("\\trowd"));
}

TEST(ZdPrintGrid, GridColumnsPrintTheirTexts) {
    auto t = Staff(3);
    erp::db::DataSource src(t.get());
    TZdDBGrid g;
    g.SetDataSource(&src);
    g.ColumnByFieldName("Note3")->SetVisible(false);
    g.ColumnByFieldName("Amt")->SetAlignment(taCenter);
    TRMFormReport p(&g);
    p.RowNumbers = true;
    const auto spans = p.BuildTemplates();
    const auto& cells = spans[0].band(BandType::Detail)->objects;
    EXPECT_EQ(cells[0].text, "[LINE]");
    EXPECT_EQ(cells[1].text, "[Grid.C1]");
    EXPECT_EQ(cells[4].align, HAlign::Center);
    const PreparedReport r = p.Prepare();
    QString all;
    for (const auto& page : r.pages) all += PageText(page);
    EXPECT_TRUE(all.contains(QStringLiteral("员工3")));
    EXPECT_TRUE(all.contains(QStringLiteral("4.5")));
    EXPECT_FALSE(all.contains(QStringLiteral("备注1-3"))) << "a hidden column does not print";
}

// The words of the first page of a PDF with their boxes (pdftotext -bbox), top to bottom.
struct PdfWord {
    QString text;
    double x, top, bottom;
};
QList<PdfWord> PdfWords(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                          QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    static const QRegularExpression word(QString::fromLatin1(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>"));
    QList<PdfWord> words;
    for (auto m = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();) {
        const auto w = m.next();
        words << PdfWord{w.captured(4), w.captured(1).toDouble(), w.captured(2).toDouble(),
                         w.captured(3).toDouble()};
    }
    std::stable_sort(words.begin(), words.end(),
                     [](const PdfWord& a, const PdfWord& b) { return a.top < b.top; });
    return words;
}

// A form report's row is as tall as its wrapped texts need: a long 规格 in a narrow column
// prints whole inside its row, read back from the printed page word by word with its place:
// under the row before, above the row after, the row's other cells centred beside it. A row
// of short texts keeps its height.
TEST(ZdPrintGrid, AFormReportRowHoldsItsLongTextWhole) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext missing";
    const QString longText =
        QStringLiteral("Φ25×1.5×6000mm 镀锌钢管 国标加厚 壁厚1.5毫米 长度六米");
    TZdMemTable t;
    t.fieldDefs().add("Id", FieldType::String, 10);
    t.fieldDefs().add("Standard", FieldType::String, 60);
    t.open();
    t.field(0).setDisplayLabel(QStringLiteral("编号"));
    t.field(1).setDisplayLabel(QStringLiteral("规格"));
    for (const auto& [id, standard] :
         {std::pair{"G001", QStringLiteral("6204")}, std::pair{"G002", longText},
          std::pair{"G003", QStringLiteral("51105")}})
        t.appendRecord({QString::fromLatin1(id), standard});
    t.first();
    erp::db::DataSource src(&t);
    TZdDBGrid g;
    g.SetDataSource(&src);
    g.ColumnByFieldName("Id")->SetWidth(60);
    g.ColumnByFieldName("Standard")->SetWidth(70);
    TRMFormReport p(&g);
    const PreparedReport r = p.Prepare();
    ASSERT_EQ(r.pageCount(), 1);
    const auto cellHeight = [&](const QString& text) {
        const auto* it = Find(r.pages[0], text);
        return it ? it->rect.height() : 0.0;
    };
    EXPECT_GT(cellHeight(longText), cellHeight(QStringLiteral("G001")) * 2);
    EXPECT_DOUBLE_EQ(cellHeight(QStringLiteral("G002")), cellHeight(longText));
    EXPECT_DOUBLE_EQ(cellHeight(QStringLiteral("G001")), cellHeight(QStringLiteral("G003")));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    erp::report::exportPdf(r, pdf);
    const QList<PdfWord> words = PdfWords(pdf);
    const auto at = [&words](const QString& text) {
        for (const PdfWord& w : words)
            if (w.text == text) return w;
        ADD_FAILURE() << "not printed: " << text.toStdString();
        return PdfWord{};
    };
    const PdfWord head = at(QStringLiteral("规格")), before = at(QStringLiteral("6204")),
                  after = at(QStringLiteral("51105")), code = at(QStringLiteral("G002"));
    QString printed;
    double top = 1e9, bottom = 0;
    for (const PdfWord& w : words)
        if (std::abs(w.x - head.x) < 1 && w.top > before.bottom && w.bottom < after.top) {
            printed += w.text;
            top = std::min(top, w.top);
            bottom = std::max(bottom, w.bottom);
        }
    EXPECT_EQ(printed, QString(longText).remove(QLatin1Char(' ')));
    EXPECT_LT(top, code.top);
    EXPECT_GT(bottom, code.bottom);
}

// Asked for by a form in a modal window (a statistics window opens so), a preview stands over
// that window: the window's own, modal over it and reached by the mouse and the keyboard; the
// window is not disabled (its preview would be disabled with it) but waits under it. So for
// the grid print preview and for the standard preview of a form report.
TEST(ZdPrintGrid, APreviewOfAModalWindowStandsOverIt) {
    erp::test::ScriptedDialogs dialogs;
    auto t = Staff(5);
    erp::db::DataSource src(t.get());
    QDialog window;
    window.setWindowModality(Qt::ApplicationModal);
    auto* g = new TZdDBGrid(&window);
    g->SetDataSource(&src);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const bool standard : {false, true}) {
        SCOPED_TRACE(standard ? "standard preview" : "grid print preview");
        bool over = false, waits = false, active = false, clicked = false;
        dialogs.onDialog([&](QDialog* d) {
            auto* preview = qobject_cast<erp::report::TfrmNetScapePreview*>(d);
            EXPECT_NE(preview, nullptr);
            if (!preview) return 0;
            over = preview->parentWidget() == &window && window.isEnabled() &&
                   preview->isEnabled() && preview->windowModality() == Qt::WindowModal;
            waits = QApplication::activeModalWidget() == preview;
            preview->activateWindow();
            active = QTest::qWaitForWindowActive(preview);
            QTest::mouseClick(preview->btn100, Qt::LeftButton);
            clicked = preview->btn100->isChecked();
            return 0;
        });
        if (standard) {
            TRMFormReport(g).Preview(&window);
        } else {
            TZdPrintGrid p = Report(t.get());
            p.Owner = &window;
            EXPECT_TRUE(p.PrintOrPreview(true));
        }
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_TRUE(over) << "the modal window's own, modal over it";
        EXPECT_TRUE(waits) << "the window waits under it";
        EXPECT_TRUE(active) << "the keyboard goes to the preview";
        EXPECT_TRUE(clicked) << "a click reaches the preview";
        EXPECT_TRUE(window.isEnabled());
    }
}

// "页面设置" of a form report's preview makes the report again on the paper chosen, in its
// orientation: a grid wider than a portrait page prints landscape; set up on A4 portrait it
// is made portrait, its columns in more spans. The preview outlives the call that showed it
// (and the report object of that call).
TEST(ZdPrintGrid, PageSetUpOfAFormReportMakesItAgainOnThePaper) {
    auto t = Staff(5);
    erp::db::DataSource src(t.get());
    TZdDBGrid g;
    g.SetDataSource(&src);
    for (int i = 1; i <= 8; ++i)
        g.ColumnByFieldName(QStringLiteral("Note%1").arg(i))->SetWidth(110);
    TRMFormReport(&g).Preview(nullptr);  // shown, left open
    erp::report::ReportPreview* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<erp::report::ReportPreview*>(w); p && p->isVisible())
            preview = p;
    ASSERT_NE(preview, nullptr);
    const auto landscape = [](const erp::report::PreparedPage& page) {
        return page.size.width() > page.size.height();
    };
    ASSERT_GE(preview->report().pageCount(), 1);
    EXPECT_TRUE(landscape(preview->report().pages[0])) << "turned by its width";
    const int before = preview->report().pageCount();

    erp::test::ScriptedDialogs dialogs;
    dialogs.onDialog([](QDialog* d) {
        auto* setup = qobject_cast<QPageSetupDialog*>(d);
        EXPECT_NE(setup, nullptr);
        if (!setup) return int(QDialog::Rejected);
        setup->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                    QMarginsF(25, 25, 29, 25),
                                                    QPageLayout::Millimeter));
        return int(QDialog::Accepted);
    });
    preview->btnPageSetup->click();
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.lastMessage().toStdString();
    ASSERT_GE(preview->report().pageCount(), 1);
    for (const auto& page : preview->report().pages)
        EXPECT_EQ(page.size, QSizeF(210, 297)) << "every page on the portrait paper, made so";
    EXPECT_GT(preview->report().pageCount(), before) << "the columns in more spans";
    QString all;
    for (const auto& page : preview->report().pages) all += PageText(page);
    EXPECT_TRUE(all.contains(QStringLiteral("备注5-8"))) << "no column left out";
    preview->close();
    QApplication::processEvents();
}

// The shapes of a printed panel: a box for the rectangle kinds and an ellipse for the round
// ones, at the control's bounds with its pen and brush, behind the texts.
TEST(ZdPrintGrid, FormPanelShapesPrintAsBoxesAndEllipsesWithTheirPenAndBrush) {
    using erp::report::ObjectKind;
    auto t = Staff(3);
    QWidget head;
    head.resize(600, 190);
    struct Case {
        TZdShapeType shape;
        QPen pen;
        QBrush brush;
        ObjectKind kind;
        const char *colour, *penStyle, *fill, *hatch;
        TZdPenMode mode = pmCopy;
    };
    const Case cases[] = {
        {stRectangle, QPen(Qt::blue, 2), Qt::yellow, ObjectKind::Frame, "#0000ff", "", "#ffff00",
         ""},
        {stSquare, QPen(Qt::blue, 1, Qt::DashLine), Qt::NoBrush, ObjectKind::Frame, "#0000ff",
         "dash", "", ""},
        {stRoundRect, QPen(Qt::red), QBrush(Qt::green, Qt::CrossPattern), ObjectKind::Frame,
         "#ff0000", "", "#00ff00", "cross"},
        {stRoundSquare, QPen(Qt::black, 0), Qt::white, ObjectKind::Frame, "#000000", "", "#ffffff",
         ""},
        {stEllipse, QPen(Qt::NoPen), Qt::red, ObjectKind::Ellipse, "#000000", "none", "#ff0000",
         ""},
        {stCircle, QPen(Qt::darkGreen, 3, Qt::DotLine), QBrush(Qt::blue, Qt::BDiagPattern),
         ObjectKind::Ellipse, "#008000", "dot", "#0000ff", "bdiagonal"},
        // the pen mode's colours on white paper
        {stEllipse, QPen(Qt::blue), Qt::yellow, ObjectKind::Ellipse, "#ffff00", "", "#0000ff", "",
         pmXor},
    };
    for (int i = 0; i < 8; ++i) {
        auto* shape = new TZdShape(&head);
        shape->setGeometry(10 + i % 6 * 95, 20 + i / 6 * 90, 80, 60);
        const Case& c = cases[std::min(i, 6)];
        shape->SetShape(c.shape);
        shape->SetPen(c.pen);
        shape->SetBrush(c.brush);
        shape->SetPenMode(i < 7 ? c.mode : pmNop);  // the last one leaves the paper as it is
    }
    (new QLabel(QStringLiteral("图形上"), &head))->move(12, 62);

    TZdPrintGrid p = Report(t.get());
    p.GridHeadPanel = &head;
    const auto tpl = p.BuildTemplate();
    const auto& objects = tpl.band(BandType::PageHeader)->objects;
    const auto shapeAt = [&](int i) {
        return std::find_if(objects.begin(), objects.end(), [&](const auto& o) {
            return o.kind != ObjectKind::Text && std::abs(o.x - (10 + i % 6 * 95) * 0.265) < 1e-9 &&
                   std::abs(o.y - (20 + i / 6 * 90) * 0.265) < 1e-9;
        });
    };
    EXPECT_EQ(shapeAt(7), objects.end()) << "a shape that leaves the paper as it is";
    for (int i = 0; i < 7; ++i) {
        const Case& c = cases[i];
        const auto found = shapeAt(i);
        ASSERT_NE(found, objects.end()) << c.shape;
        EXPECT_LT(found - objects.begin(), 7) << c.shape << " goes to the back";
        EXPECT_EQ(found->kind, c.kind) << c.shape;
        EXPECT_NEAR(found->w, 80 * 0.265, 1e-9) << c.shape << ": the control's bounds";
        EXPECT_NEAR(found->h, 60 * 0.265, 1e-9) << c.shape;
        EXPECT_NEAR(found->pen, std::max(1, c.pen.width()) * 0.265, 1e-9) << c.shape;
        EXPECT_EQ(found->color, QString::fromLatin1(c.colour)) << c.shape;
        EXPECT_EQ(found->penStyle, QString::fromLatin1(c.penStyle)) << c.shape;
        EXPECT_EQ(found->fill, QString::fromLatin1(c.fill)) << c.shape;
        EXPECT_EQ(found->brush, QString::fromLatin1(c.hatch)) << c.shape;
    }

    // On the page the ellipse fills its bounds' middle and leaves their corners white; the box
    // beside it is filled to its corners.
    const PreparedReport r = p.Prepare();
    ASSERT_GE(r.pageCount(), 1);
    const double dpi = 96, k = dpi / 25.4;
    const QImage image = erp::report::pageImage(r.pages[0], dpi);
    auto item = [&](ObjectKind kind, const char* fill) -> const erp::report::PreparedItem* {
        for (const auto& it : r.pages[0].items)
            if (it.style->kind == kind && it.style->fill == QLatin1String(fill)) return &it;
        return nullptr;
    };
    const auto* ellipse = item(ObjectKind::Ellipse, "#ff0000");
    const auto* box = item(ObjectKind::Frame, "#ffff00");
    ASSERT_NE(ellipse, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(ellipse->rect.x() - box->rect.x(), 4 * 95 * 0.265, 1e-9);
    EXPECT_NEAR(ellipse->rect.y(), box->rect.y(), 1e-9);
    auto at = [&](const QRectF& rect, double fx, double fy) {
        return image.pixelColor(int((rect.x() + rect.width() * fx) * k),
                                int((rect.y() + rect.height() * fy) * k));
    };
    EXPECT_EQ(at(ellipse->rect, 0.5, 0.5), QColor(Qt::red));
    EXPECT_EQ(at(ellipse->rect, 0.05, 0.5), QColor(Qt::red)) << "as wide as its bounds";
    EXPECT_EQ(at(ellipse->rect, 0.05, 0.05), QColor(Qt::white));
    EXPECT_EQ(at(ellipse->rect, 0.95, 0.95), QColor(Qt::white));
    EXPECT_EQ(at(box->rect, 0.05, 0.05), QColor(Qt::yellow));
    EXPECT_EQ(at(box->rect, 0.5, 0.5), QColor(Qt::yellow));
    EXPECT_NE(Find(r.pages[0], QStringLiteral("图形上")), nullptr);
}

}  // namespace zdprintgridtest

namespace zdprintgridtest {

TEST(ZdDatasetToPrinter, PagesRepeatTheHeadingAndEndWithTheFooter) {
    auto t = Staff(120);
    t->moveBy(3);
    TZdDatasetToPrinter w;
    w.DataSet = t.get();
    w.Title = QStringLiteral("员工名单");
    w.Header = QStringList{QStringLiteral("测试公司")};
    w.Footer = QStringList{QStringLiteral("制表人：张三")};
    const PreparedReport r =
        w.Prepare({{QStringLiteral("姓名"), "Name", 100}, {QStringLiteral("数量"), "N", 60}});
    ASSERT_GE(r.pageCount(), 2);
    int rows = 0;
    for (const auto& page : r.pages) {
        const auto* company = Find(page, QStringLiteral("测试公司"));
        const auto* title = Find(page, QStringLiteral("员工名单"));
        const auto* caption = Find(page, QStringLiteral("姓名"));
        const auto* footer = Find(page, QStringLiteral("制表人：张三"));
        ASSERT_TRUE(company && title && caption && footer);
        EXPECT_EQ(company->style->align, HAlign::Center);
        EXPECT_GT(title->rect.top() - company->rect.bottom(), 2 * company->rect.height() - 1e-6)
            << "two blank lines";
        EXPECT_TRUE(title->style->font.bold);
        EXPECT_TRUE(caption->style->font.bold);
        EXPECT_NEAR(footer->rect.bottom(), 297 - 10, 1e-6) << "10 mm above the bottom edge";
        for (const auto& it : page.items) {
            const bool row = it.text.startsWith(QStringLiteral("员工")) && &it != title;
            rows += row;
            if (row) {
                EXPECT_LE(it.rect.bottom(), footer->rect.top() + 1e-6);
            }
        }
    }
    EXPECT_EQ(rows, 120);
    EXPECT_EQ(t->recNo(), 4);
    TZdDatasetToPrinter none;
    EXPECT_THROW(none.Prepare(), erp::report::ReportError);
}

}  // namespace zdprintgridtest

namespace zdprintgridtest {

TEST(ZdPrintGrid, FormPanelsPrintTheirControlsTexts) {
    auto t = Staff(3);
    QWidget head;
    head.resize(600, 80);
    auto* label = new QLabel(QStringLiteral("客户："), &head);
    label->move(10, 10);
    auto* edit = new QLineEdit(QStringLiteral("客户甲"), &head);
    edit->setGeometry(60, 8, 120, 24);
    auto* check = new QCheckBox(QStringLiteral("含税"), &head);
    check->setChecked(true);
    check->move(200, 10);
    auto* radio = new QRadioButton(QStringLiteral("现金"), &head);
    radio->move(300, 10);
    auto* below = new QLabel(QStringLiteral("第二行"), &head);
    below->move(10, 50);
    auto* hidden = new QLabel(QStringLiteral("隐藏"), &head);
    hidden->move(400, 10);
    hidden->hide();
    TZdPrintGrid p = Report(t.get());
    p.GridHeadPanel = &head;
    p.GridHeadExpr = QStringList{"'不印'"};
    p.GridFootPanel = &head;
    p.GridFootPanelStartY = 40;
    p.GridFootPanelEndY = 60;
    const PreparedReport r = p.Prepare();
    ASSERT_EQ(r.pageCount(), 1);
    const auto& page = r.pages[0];
    for (const char* text : {"客户：", "客户甲", "√ 含税", "○ 现金"})
        EXPECT_NE(Find(page, QString::fromUtf8(text)), nullptr) << text;
    EXPECT_EQ(Find(page, QStringLiteral("隐藏")), nullptr);
    EXPECT_EQ(Find(page, QStringLiteral("不印")), nullptr) << "the panel takes the lines' place";
    int seconds = 0;
    for (const auto& it : page.items) seconds += it.text == QStringLiteral("第二行");
    EXPECT_EQ(seconds, 2) << "all of the head panel, only the second row of the foot panel";
    const auto* customer = Find(page, QStringLiteral("客户："));
    const auto* name = Find(page, QStringLiteral("客户甲"));
    EXPECT_GT(name->rect.left(), customer->rect.left());
    EXPECT_LT(customer->rect.bottom(), Find(page, QStringLiteral("员工1"))->rect.top());

    // In characters a panel prints as lines: one per row of controls, each text at its column.
    const QStringList lines = ZdPanelToLines(&head, 0, 0);
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(lines[0].trimmed().startsWith(QStringLiteral("客户：")));
    int at = -1;
    for (const char* text : {"客户甲", "√ 含税", "○ 现金"}) {
        const int found = int(lines[0].indexOf(QString::fromUtf8(text)));
        EXPECT_GT(found, at) << text;
        at = found;
    }
    EXPECT_EQ(lines[1].trimmed(), QStringLiteral("第二行"));
    {
        // A text gets one blank before it where the line already reaches its column (also the
        // first text at column 0), else blanks up to one past its column.
        QWidget row;
        row.resize(400, 30);
        const int cell = QFontMetrics(row.font()).boundingRect(u'H').height();
        for (const auto& [text, column] :
             {std::pair{"甲", 0}, std::pair{"乙", 0}, std::pair{"丙", 6}})
            (new QLabel(QString::fromUtf8(text), &row))->move(column * cell, 0);
        EXPECT_EQ(ZdPanelToLines(&row, 0, 0), QStringList{QStringLiteral(" 甲 乙   丙")});
    }
    EXPECT_EQ(ZdPanelToLines(&head, 40, 60), QStringList{lines[1]});
    EXPECT_TRUE(ZdPanelToLines(&head, 60, 40).isEmpty());
    QTemporaryDir dir;
    const QString txt = dir.filePath("panel.txt");
    p.ExportToText(txt);
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringDecoder gbk("GB18030");
    const QString text = gbk(file.readAll());
    // the panel's controls as on paper: its first row's texts on one line, in their order
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    int from = -1;
    for (const char* t : {"客户：", "客户甲", "√ 含税", "○ 现金"}) {
        const int found = int(first.indexOf(QString::fromUtf8(t)));
        EXPECT_GT(found, from) << t << " in " << text.toStdString();
        from = found;
    }
    EXPECT_EQ(text.count(QStringLiteral("第二行")), 2);
    EXPECT_FALSE(text.contains(QStringLiteral("不印")));
}

// Date and time edits, combo boxes and pictures of a printed panel; its plain boxes and lines
// are none of the printed controls.
TEST(ZdPrintGrid, FormPanelsPrintDatesShapesAndPictures) {
    auto t = Staff(3);
    QWidget head;
    head.resize(600, 120);
    auto* shortDate = new QDateEdit(QDate(2026, 3, 5), &head);
    shortDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    shortDate->setGeometry(10, 10, 100, 30);
    auto* longDate = new QDateEdit(QDate(2026, 3, 5), &head);
    longDate->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    longDate->setGeometry(150, 10, 120, 30);
    auto* time = new QTimeEdit(QTime(8, 5, 9), &head);
    time->setGeometry(300, 10, 80, 30);
    auto* combo = new QComboBox(&head);
    combo->addItem(QStringLiteral("现金"));
    combo->setGeometry(400, 10, 100, 30);
    auto* box = new QFrame(&head);
    box->setFrameShape(QFrame::Box);
    box->setGeometry(5, 50, 300, 40);
    auto* rule = new QFrame(&head);
    rule->setFrameShape(QFrame::HLine);
    rule->setGeometry(5, 100, 300, 3);
    QPixmap seal(20, 10);
    seal.fill(Qt::red);
    auto* picture = new QLabel(&head);
    picture->setPixmap(seal);
    picture->setScaledContents(true);
    picture->setGeometry(400, 50, 40, 40);
    auto* caption = new QLabel(QStringLiteral("框内"), &head);
    caption->move(20, 60);

    TZdPrintGrid p = Report(t.get());
    p.GridHeadPanel = &head;
    const auto tpl = p.BuildTemplate();
    const auto& objects = tpl.band(BandType::PageHeader)->objects;
    auto object = [&](const QString& text) -> const erp::report::ReportObject* {
        for (const auto& o : objects)
            if (o.text == text) return &o;
        return nullptr;
    };
    ASSERT_NE(object(QStringLiteral("2026-03-05")), nullptr);
    ASSERT_NE(object(QStringLiteral("2026年3月5日")), nullptr) << "the long form as shown";
    ASSERT_NE(object(QStringLiteral("08:05:09")), nullptr) << "a time edit prints its time";
    const auto* cash = object(QStringLiteral("现金"));
    ASSERT_NE(cash, nullptr);
    const int wg = QFontMetrics(combo->font()).boundingRect(QStringLiteral("Wg")).height();
    EXPECT_NEAR(cash->y, (10 + (30 - wg) / 2) * 0.265, 1e-9) << "centred as an edit";
    int frames = 0, lines = 0, pictures = 0;
    for (const auto& o : objects) {
        frames += o.kind == erp::report::ObjectKind::Frame;
        lines += o.kind == erp::report::ObjectKind::Line;
        if (o.kind == erp::report::ObjectKind::Picture) {
            ++pictures;
            EXPECT_NEAR(o.w, 40 * 0.265, 1e-9);
            const QImage image = QImage::fromData(o.picture);
            EXPECT_EQ(image.size(), QSize(40, 40)) << "stretched to the label";
            EXPECT_EQ(image.pixelColor(39, 39), QColor(Qt::red));
        }
    }
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(pictures, 1);
    const PreparedReport r = p.Prepare();
    EXPECT_NE(Find(r.pages[0], QStringLiteral("框内")), nullptr);

    // In text lines a date edit always gives its date; combo boxes and date edits move down by 2.
    const QStringList text = ZdPanelToLines(&head, 0, 0);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text[0].contains(QStringLiteral("2000-01-01"))) << text[0].toStdString();
    EXPECT_FALSE(text.join(QLatin1Char('/')).contains(QStringLiteral("08:05:09")));
    EXPECT_TRUE(text[0].contains(QStringLiteral("现金")));
}

}  // namespace zdprintgridtest
