// The data outputs of the grid: the text, HTML, dBASE, Word and Excel writers on a fixture
// with Chinese text, quotes, markup characters, a leading "=", nulls, dates and amounts, read
// back; the output dialog; the Excel exporters; the tools menu, the settings dialog and the
// chart.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>

#include "platform/office/DbfTable.h"
#include "platform/office/DesktopOpen.h"
#include "platform/office/OfficeFile.h"
#include "platform/office/RtfWriter.h"
#include "platform/office/SheetReader.h"
#include "platform/report/ReportPreview.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/uZdDBGDlg.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridTools.h"
#include "zdlib/uZdEdits.h"
#include "zdlib/uZdExcelExport.h"
#include "zdlib/uZdExcelExport1.h"
#include "zdlib/uZdPrintGrid.h"
#include "zdlib/uZdStdCtrls.h"
#include "zdlib/uZdTranOut.h"
#include "zdlib/uZddbTrans.h"
#include "zdlib/uZddbgridChart.h"

using erp::db::DataSource;
using erp::db::FieldType;
using erp::zdlib::TZdMemTable;
namespace office = erp::office;

namespace zdoutputtest {

// Goods: a hidden cost column (kept from the outputs), a picture, typed values and nulls.
std::unique_ptr<TZdMemTable> MakeFixture(bool withRows = true) {
    // Builds an open in-memory table and hands its ownership to the caller. The Form built on it
    // takes a bare pointer, so the tests declare the table first; locals are destroyed in reverse
    // order and the table then outlives the grid that reads it.
    auto t = std::make_unique<TZdMemTable>();
    t->fieldDefs().add("Code", FieldType::String, 10);
    t->fieldDefs().add("Name", FieldType::String, 40);
    t->fieldDefs().add("Note", FieldType::String, 40);
    t->fieldDefs().add("Qty", FieldType::Float);
    t->fieldDefs().add("Amount", FieldType::Currency);
    t->fieldDefs().add("Day", FieldType::Date);
    t->fieldDefs().add("Stamp", FieldType::DateTime);
    t->fieldDefs().add("Done", FieldType::Boolean);
    t->fieldDefs().add("Cost", FieldType::Float);
    t->fieldDefs().add("Pic", FieldType::Blob);
    // The field definitions come before the open, and the records after it are given by position,
    // so a field added in the middle shifts the values of all three rows and the column numbers
    // used by the tests. Without rows the table is still open, which keeps "empty" apart from
    // "closed".
    t->open();
    if (withRows) {
        // Leading zeros, a double quote inside the text, a fraction, a day and month below ten and
        // a time without seconds: each writer has to keep or pad these in its own way. The picture
        // is three bytes, the number the text output later shows in its place.
        t->appendRecord({"00123", QStringLiteral("苹果 红富士"), QStringLiteral("他说\"好\""), 1.5,
                         1234.5, QDate(2024, 1, 2), QDateTime(QDate(2024, 1, 2), QTime(8, 30)),
                         true, 0.75, QByteArray("\x01\x02\x03", 3)});
        // Markup characters, text that a spreadsheet could take for a formula, a leap day and a
        // time with seconds. The whole numbers 2.0 and 20.0 show that the text outputs write "2"
        // and "20" without decimals.
        t->appendRecord({"G02", "<&>", "=SUM(A1:A2)", 2.0, 20.0, QDate(2024, 2, 29),
                         QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)), false, 1.25,
                         QByteArray("xy")});
        // Nulls in every field but Code and Qty, the picture and the boolean included, so a writer
        // that turns a null into zero, false or a default date shows up here.
        t->appendRecord({"G03", QVariant(), QVariant(), 3.0, QVariant(), QVariant(), QVariant(),
                         QVariant(), QVariant(), QVariant()});
    }
    t->first();
    return t;
}

struct Form {
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    // Owned by the form through Qt's parent and child tree, not by this struct; once the form is
    // reset the pointer dangles.
    TZdDBGrid* g;
    DataSource src;
    erp::test::ScriptedDialogs dialogs;
    // The paths handed to the desktop opener, in call order. A path is noted before the result is
    // given, so an entry proves an attempt and not a success.
    QStringList opened;
    // Read at the moment of each opener call, so a test can switch it halfway and have the same
    // form meet a desktop without the program.
    bool openerWorks = true;

    // With fixtureColumns the ten columns are set by hand with known captions and widths. Without
    // it the grid is left to the columns of its dataset, for tests with a table of their own, and
    // no column is hidden.
    explicit Form(erp::db::DataSet* ds, bool fixtureColumns = true) : src(ds) {
        auto* lay = new QVBoxLayout(form.get());
        lay->setContentsMargins(0, 0, 0, 0);
        g = new TZdDBGrid(form.get());
        g->setObjectName(QStringLiteral("DBGrid1"));
        lay->addWidget(g);
        form->resize(760, 240);
        const struct {
            const char* field;
            const char* caption;
            int width;
        } cols[] = {{"Code", "编码", 60},   {"Name", "名称", 120},  {"Note", "备注", 90},
                    {"Qty", "数量", 75},    {"Amount", "金额", 95}, {"Day", "日期", 80},
                    {"Stamp", "时间", 130}, {"Done", "完成", 40},   {"Cost", "成本", 60},
                    {"Pic", "图片", 40}};
        // The column changes are bracketed so that the grid handles them as one layout change. The
        // break inside the loop leaves just the loop, so EndLayout is reached in both modes and
        // the pair stays balanced.
        g->BeginLayout();
        if (fixtureColumns) g->Columns()->Clear();
        for (const auto& c : cols) {
            if (!fixtureColumns) break;
            TZdColumn* col = g->Columns()->Add();
            col->SetFieldName(QString::fromLatin1(c.field));
            col->Title()->SetCaption(QString::fromUtf8(c.caption));
            col->SetWidth(c.width);
        }
        g->EndLayout();
        g->SetDataSource(&src);
        // Ten columns less this one gives the nine that the grid's text, HTML, Word and Excel
        // outputs are expected to hold.
        if (fixtureColumns)
            g->ColumnByFieldName("Cost")->SetVisible(false);  // the cost is hidden by a right
        office::setDesktopOpener([this](const QString& p) {
            opened << p;
            return openerWorks;
        });
        // The events are run so that the layout has given the grid its real size before a test
        // asks for cell rectangles or clicks into them.
        form->show();
        QApplication::processEvents();
    }
    // The opener is set for the whole program and its callback points into this object, so it is
    // taken out before the members go; a later output would otherwise call into a destroyed form.
    ~Form() { office::setDesktopOpener({}); }
};

// One folder for the whole test program, created at the first call and removed with the static
// object at exit. The tests share it, so each needs file names of its own: a check that a file
// does not exist holds only if no other test wrote that name.
QTemporaryDir& TempDir() {
    static QTemporaryDir dir;
    return dir;
}

// A file that cannot be opened gives a marker text and not an empty array. The empty dataset test
// expects zero bytes, and without the marker a file never written would pass there too.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The cell a workbook opens on.
QByteArray ActiveCell(const QString& path) {
    // Cuts the attribute out of the sheet's XML. The searched text is 12 characters long, so for
    // activeCell="B5" the value starts at at + 12, the closing quote lies two further on, and the
    // length comes out as 2, giving "B5". A sheet without the attribute gives an empty result.
    const QByteArray xml = office::readPackagePart(path, "xl/worksheets/sheet1.xml");
    const qsizetype at = xml.indexOf("activeCell=\"");
    return at < 0 ? QByteArray() : xml.mid(at + 12, xml.indexOf('"', at + 12) - at - 12);
}

}  // namespace zdoutputtest

using namespace zdoutputtest;

// ---------------------------------------------------------------- text

TEST(ZdOutputText, WritesVisibleColumnsQuotedInGbkAndBinaryBytesBeside) {
    auto t = MakeFixture();
    Form f(t.get());
    // Starting on the second record shows that the export goes to the first one by itself;
    // otherwise the "00123" line would be missing.
    t->setRecNo(2);
    TZdDatasetToText w;
    const QString base = TempDir().filePath("out");
    const QString path = ExportGridToText(w, f.g, base);
    EXPECT_EQ(path, base + ".txt");
    // Quotes inside a value are doubled, a null is an empty pair of quotes, and the last line ends
    // with a line break like the others. The last column is the picture's byte count, so the null
    // picture is "0" and not empty. Nothing stands between "True" and "3", where the hidden cost
    // of 0.75 would be.
    const QString expected = QStringLiteral(
        "\"00123\"\t\"苹果 红富士\"\t\"他说\"\"好\"\"\"\t\"1.5\"\t\"1234.5\"\t\"2024-01-02\"\t"
        "\"2024-01-02 08:30:00\"\t\"True\"\t\"3\"\r\n"
        "\"G02\"\t\"<&>\"\t\"=SUM(A1:A2)\"\t\"2\"\t\"20\"\t\"2024-02-29\"\t"
        "\"2024-02-29 23:59:58\"\t\"False\"\t\"2\"\r\n"
        "\"G03\"\t\"\"\t\"\"\t\"3\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"0\"\r\n");
    // Compared twice: decoded, so that a failure prints readable text, and then as raw bytes,
    // which also rules out a marker at the start of the file or a character coded in another way.
    EXPECT_EQ(office::decodeText(ReadAll(path), office::TextEncoding::Gbk).toStdString(),
              expected.toStdString());
    EXPECT_EQ(ReadAll(path), office::encodeText(expected, office::TextEncoding::Gbk));
    // Three bytes of the first picture followed by two of the second, with no separator; the null
    // picture adds nothing. A reader can split them again only with the counts in the lines, here
    // 3, 2 and 0.
    EXPECT_EQ(ReadAll(TempDir().filePath("out.mem")), QByteArray("\x01\x02\x03xy", 5));
    EXPECT_EQ(t->recNo(), 3) << "left after the last record";
    EXPECT_TRUE(t->eof());
}

// Every binary-object kind, a memo too, writes the byte count of its content in the line and
// the content in the ".mem" file, one after another in record and column order; a memo in the
// code page of the lines. Other bytes write their text.
TEST(ZdOutputText, BinaryObjectsWriteTheirByteCountsAndTheirContentBeside) {
    TZdMemTable t;
    t.fieldDefs().add("Code", FieldType::String, 10);
    t.fieldDefs().add("Remark", FieldType::Memo);
    t.fieldDefs().add("Pic", FieldType::Blob);
    t.fieldDefs().add("Raw", FieldType::VarBytes, 10);
    t.open();
    const QString remark = QStringLiteral("第一行\"说明\"");
    t.appendRecord({"G01", remark, QByteArray("\x01\x02", 2), QByteArray("ab")});
    t.appendRecord({"G02", QVariant(), QVariant(), QVariant()});
    t.appendRecord({"G03", QStringLiteral("乙"), QByteArray("\x03"), QVariant()});
    Form f(&t, false);
    f.g->BeginLayout();
    f.g->Columns()->Clear();
    for (const char* field : {"Code", "Remark", "Pic", "Raw"})
        f.g->Columns()->Add()->SetFieldName(QString::fromLatin1(field));
    f.g->EndLayout();
    // Both encodings are run because the byte count of a memo depends on them. The remark has five
    // Chinese characters and two quotes: 5 * 2 + 2 = 12 bytes in GBK, 5 * 3 + 2 = 17 in UTF-8. A
    // count of characters would be 7 in both and fail.
    for (const auto encoding : {office::TextEncoding::Gbk, office::TextEncoding::Utf8}) {
        SCOPED_TRACE(int(encoding));
        TZdDatasetToText w;
        w.Encoding = encoding;
        w.Delimiter = u',';
        const QString path = ExportGridToText(w, f.g, TempDir().filePath("memo"));
        const QByteArray memo = office::encodeText(remark, encoding);
        const QByteArray second = office::encodeText(QStringLiteral("乙"), encoding);
        // The counts are filled in from the encoded texts. The Raw column shows the other
        // treatment: its bytes stand in the line as "ab", and its null is an empty text where a
        // null memo or picture is "0".
        EXPECT_EQ(office::decodeText(ReadAll(path), encoding),
                  QStringLiteral("\"G01\",\"%1\",\"2\",\"ab\"\r\n\"G02\",\"0\",\"0\",\"\"\r\n"
                                 "\"G03\",\"%2\",\"1\",\"\"\r\n")
                      .arg(memo.size())
                      .arg(second.size()));
        // Both rounds write under the same name, so the exact comparison in the second one also
        // shows that the file is replaced and not appended to. The bytes of Raw are not in it.
        EXPECT_EQ(ReadAll(TempDir().filePath("memo.mem")),
                  memo + QByteArray("\x01\x02", 2) + second + QByteArray("\x03"));
    }
}

TEST(ZdOutputText, EmptyDatasetAndErrors) {
    auto t = MakeFixture(false);
    Form f(t.get());
    TZdDatasetToText w;
    // No caption line is written, so no records means a file of zero bytes, but the file is made.
    // The name already ends in ".txt" and is used as it stands.
    const QString path = ExportGridToText(w, f.g, TempDir().filePath("empty.txt"));
    EXPECT_EQ(ReadAll(path), QByteArray());
    try {
        ExportGridToText(w, nullptr, TempDir().filePath("x.txt"));
        FAIL() << "no grid";
    } catch (const TZdDBToTextError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("网格参数不存在"));
    }
    // The same grid and writer now meet a closed dataset. The error has to come before the output
    // file is created, which the last check of this test confirms by its absence.
    t->close();
    try {
        ExportGridToText(w, f.g, TempDir().filePath("closed.txt"));
        FAIL() << "closed dataset";
    } catch (const TZdDBToTextError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Dataset is not active"));
    }
    EXPECT_FALSE(QFile::exists(TempDir().filePath("closed.txt")));
}

// ---------------------------------------------------------------- HTML

TEST(ZdOutputHtml, EscapesMarksItsEncodingAndShowsEmptyCells) {
    auto t = MakeFixture();
    Form f(t.get());
    t->setRecNo(1);
    TZdDataSetToHTML w;
    // The handler sees an empty value as "&nbsp"; given back unchanged, the blank stays.
    QStringList blanks;
    // Rows are counted from 1 with the caption row as the first, so row 4 is the third record, and
    // columns count from 1 as well. The value is passed by reference and left alone here, so the
    // exact file comparison below also proves that a mere look at it alters nothing.
    w.OnFormatCell = [&](TZdDataSetToHTML*, int r, int c, const QString&, QString&, QString& data) {
        if (r == 4 && c <= 2) blanks << data;
    };
    const QString path = TempDir().filePath("out.html");
    ExportGridToHTML(w, f.g, path);
    EXPECT_EQ(blanks, (QStringList{"G03", "&nbsp"}));
    // The expected amounts are built from the default locale, as the currency sign and separators
    // differ between machines. They are escaped below because a locale's text could hold
    // characters that HTML reserves.
    const QLocale loc;
    const QString money1 = loc.toCurrencyString(1234.5, loc.currencySymbol(), 2);
    const QString money2 = loc.toCurrencyString(20.0, loc.currencySymbol(), 2);
    // The row count in the table tag is the number of records, 3, without the caption row.
    QStringList lines = {
        "<html>", "<head> <title> DataSet </title> </head>", "<body>",
        "<table border = \"1\" rows = \"3\" bordercolor=\"#000000\" cellspacing=\"0\" "
        "cellpadding=\"2\">",
        "<tr>"};
    // The two spaces in the tag are the places before and after an empty attribute text; with a
    // handler's align="center" between them the tag reads as in the next test. The hidden cost
    // column has no caption here.
    for (const char* c : {"编码", "名称", "备注", "数量", "金额", "日期", "时间", "完成", "图片"})
        lines << QStringLiteral("<th  >%1 </th>").arg(QString::fromUtf8(c));
    lines << "</tr>";
    auto row = [&](const QStringList& cells) {
        lines << "<tr>";
        for (const QString& c : cells) lines << QStringLiteral("<td nowrap  >%1 </td>").arg(c);
        lines << "</tr>";
    };
    // A binary column shows its field's text.
    row({"00123", QStringLiteral("苹果 红富士"), QStringLiteral("他说&quot;好&quot;"), "1.5",
         money1.toHtmlEscaped(), "2024-01-02", "2024-01-02 08:30:00", "True",
         QString::fromUtf8("\x01\x02\x03")});
    // The text is escaped, "<&>" becoming "&lt;&amp;&gt;", while the blank placeholder below keeps
    // its bare ampersand. Were the placeholder escaped like a value, a browser would show its
    // letters in the empty cells.
    row({"G02", "&lt;&amp;&gt;", "=SUM(A1:A2)", "2", money2.toHtmlEscaped(), "2024-02-29",
         "2024-02-29 23:59:58", "False", "xy"});
    row({"G03", "&nbsp", "&nbsp", "3", "&nbsp", "&nbsp", "&nbsp", "&nbsp", "&nbsp"});
    lines << "</table>"
          << "</body>"
          << "</html>";
    // UTF-8 marked at the file's start, the head declaring nothing.
    EXPECT_EQ(ReadAll(path).toStdString(),
              ("\xEF\xBB\xBF" + (lines.join("\r\n") + "\r\n").toUtf8()).toStdString());
    EXPECT_EQ(t->recNo(), 3);
}

TEST(ZdOutputHtml, EmptyDatasetGivesTheCaptionRowOnlyAndFormatCellSeesRows) {
    auto t = MakeFixture(false);
    Form f(t.get());
    TZdDataSetToHTML w;
    QStringList seen;
    w.OnFormatCell = [&](TZdDataSetToHTML* sender, int r, int c, const QString& name,
                         QString& attrs, QString&) {
        EXPECT_EQ(sender, &w);
        seen << QStringLiteral("%1/%2/%3").arg(r).arg(c).arg(name);
        if (c == 1) attrs = QStringLiteral("align=\"center\"");
    };
    // The line builder is called directly here and works on the dataset set by hand; the grid
    // gives just the column list.
    w.DataSet = t.get();
    // The positions follow from the layout: 0 to 4 are the html, head, body, table and first row
    // tags, 5 to 13 the nine captions, 14 the end of the row and 15 the end of the table. Nine
    // handler calls therefore mean the captions and no records.
    const QStringList lines = w.Lines(ZdGridOutputColumns(f.g));
    EXPECT_EQ(lines.at(3).contains("rows = \"0\""), true);
    EXPECT_EQ(lines.at(5), QStringLiteral("<th align=\"center\" >编码 </th>"));
    EXPECT_EQ(lines.at(5 + 9), "</tr>");
    EXPECT_EQ(lines.at(15), "</table>");
    EXPECT_EQ(seen.size(), 9);
    EXPECT_EQ(seen.first(), "1/1/Code");
}

// The text and HTML outputs move through the records with the grid following them; the dBASE
// and Excel outputs detach it for the copy.
TEST(ZdOutputText, TextAndHtmlWalkWithTheGridAttached) {
    auto t = MakeFixture();
    Form f(t.get());
    QList<bool> detached;
    // Notes at each record move whether the dataset's controls are cut off at that moment, which
    // cannot be seen from outside once the output has returned.
    t->AfterScroll = [&](erp::db::DataSet& ds) { detached << ds.controlsDisabled(); };
    struct Case {
        const char* output;
        std::function<void()> run;
        bool detaches;
    };
    TZdDatasetToText text;
    TZdDataSetToHTML html;
    TZdDataSetToDBF dbf;
    dbf.DataSet = t.get();
    // The Excel entry builds the sheet without writing a workbook, since the walk through the
    // records happens there.
    const Case cases[] = {
        {"text", [&] { ExportGridToText(text, f.g, TempDir().filePath("walk.txt")); }, false},
        {"html", [&] { ExportGridToHTML(html, f.g, TempDir().filePath("walk.htm")); }, false},
        {"dbf", [&] { dbf.Execute(TempDir().filePath("walk.dbf")); }, true},
        {"excel", [&] { ZdGridSheet(*t, ZdGridOutputColumns(f.g), {}, {}, false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        detached.clear();
        c.run();
        // Without a minimum number of moves the next check would hold for an output that never
        // moved: the count in an empty list is 0, and so is its size.
        ASSERT_GE(detached.size(), 3);
        // All the noted states must be the expected one, so a single move with the wrong state
        // fails. After that the controls must be attached again, or the grid would stay frozen on
        // its old picture.
        EXPECT_EQ(detached.count(c.detaches), detached.size());
        EXPECT_FALSE(t->controlsDisabled());
    }
}

// ---------------------------------------------------------------- dBASE

// All the dataset's fields, hidden ones too, in their order: typed, a date-time as its date,
// a picture's bytes in the memo file; the values copied by position.
TEST(ZdOutputDbf, AllFieldsTypedAndReadBack) {
    auto t = MakeFixture();
    Form f(t.get());
    t->setRecNo(2);
    TZdDataSetToDBF w;
    // This writer works from the dataset and not from the grid's columns, which is why the cost
    // hidden in the grid is expected in the file, ten fields where the other outputs have nine.
    w.DataSet = t.get();
    const QString path = TempDir().filePath("out.dbf");
    w.Execute(path);
    EXPECT_EQ(t->recNo(), 3) << "left after the last record";
    const office::DbfTable d = office::readDbf(path);
    QStringList names;
    std::vector<office::DbfType> types;
    for (const auto& fd : d.fields) {
        names << fd.name;
        types.push_back(fd.type);
    }
    EXPECT_EQ(names, QStringList({"Code", "Name", "Note", "Qty", "Amount", "Day", "Stamp", "Done",
                                  "Cost", "Pic"}));
    using T = office::DbfType;
    EXPECT_EQ(types, (std::vector<T>{T::Text, T::Text, T::Text, T::Number, T::Number, T::Date,
                                     T::Date, T::Logical, T::Number, T::Binary}));
    ASSERT_EQ(d.rows.size(), 3u);
    EXPECT_EQ(d.rows[0][0].toString(), "00123");
    EXPECT_EQ(d.rows[0][1].toString(), QStringLiteral("苹果 红富士"));
    EXPECT_EQ(d.rows[0][2].toString(), QStringLiteral("他说\"好\""));
    EXPECT_DOUBLE_EQ(d.rows[0][3].toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(d.rows[0][4].toDouble(), 1234.5);
    EXPECT_EQ(d.rows[0][5].toDate(), QDate(2024, 1, 2));
    // The time of 08:30 is gone, as the column type holds a day only.
    EXPECT_EQ(d.rows[0][6].toDate(), QDate(2024, 1, 2));
    EXPECT_EQ(d.rows[0][7].toBool(), true);
    EXPECT_DOUBLE_EQ(d.rows[0][8].toDouble(), 0.75);
    EXPECT_EQ(d.rows[0][9].toByteArray(), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(d.rows[1][1].toString(), "<&>");
    EXPECT_EQ(d.rows[1][2].toString(), "=SUM(A1:A2)");
    EXPECT_EQ(d.rows[1][6].toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(d.rows[1][7].toBool(), false);
    EXPECT_EQ(d.rows[1][9].toByteArray(), QByteArray("xy"));
    // Fields 0 and 3 are left out because the third record has values there. The null boolean and
    // the null picture must come back as null and not as false or an empty content.
    for (int c : {1, 2, 4, 5, 6, 7, 8, 9}) EXPECT_TRUE(d.rows[2][size_t(c)].isNull()) << c;

    // A table without such a column leaves no memo file of an earlier one behind.
    TZdMemTable plain;
    plain.fieldDefs().add("Code", FieldType::String, 10);
    plain.open();
    plain.appendRecord({"A"});
    // The path of the first export is used again on purpose: that run had a picture column and so
    // a memo file, and this one has just a text field.
    w.DataSet = &plain;
    w.Execute(path);
    EXPECT_FALSE(QFile::exists(TempDir().filePath("out.dbt")));
    // The dataset goes: the writer lets go of it.
    {
        TZdMemTable gone;
        w.DataSet = &gone;
    }
    // The writer holds the dataset by a guarded reference that empties itself when the table is
    // destroyed. Execute then fails with the writer's own error where a bare pointer would lead
    // into freed memory.
    EXPECT_EQ(w.DataSet.get(), nullptr);
    EXPECT_THROW(w.Execute(path), TZdDBToTextError);
}

// ---------------------------------------------------------------- Word

TEST(ZdOutputWord, TableOfVisibleColumnsOpenedByTheDesktop) {
    auto t = MakeFixture();
    Form f(t.get());
    // The folder is a setting of the whole program and is put back at the end, so the tests that
    // run later do not write into this one.
    ZdSetOutputFolder(TempDir().filePath("word"));
    t->setRecNo(2);
    EXPECT_TRUE(ExportGridToWord(f.g, {}, {}));
    ASSERT_EQ(f.opened.size(), 1);
    EXPECT_TRUE(f.opened.first().endsWith(".rtf"));
    const QByteArray rtf = ReadAll(f.opened.first());
    // The table is built a second time from the same dataset. The file must equal its rendering
    // byte for byte, so the cell checks below, made on the table, speak for the file too. The rows
    // and cells count from 0 here: cell 7 is the eighth visible column, Done.
    const office::WordTable table = ZdWordTable(*t, ZdGridOutputColumns(f.g), {}, {});
    EXPECT_EQ(rtf, office::rtfDocument(table));
    EXPECT_EQ(table.headers.size(), 9);
    EXPECT_EQ(table.rows.at(0).at(7), QStringLiteral("是"));
    EXPECT_EQ(table.rows.at(1).at(7), QStringLiteral("否"));
    EXPECT_EQ(table.rows.at(2).at(7), QString());
    EXPECT_TRUE(rtf.contains(office::rtfEscape(QStringLiteral("他说\"好\""))));
    EXPECT_EQ(t->recNo(), 3) << "left after the last record";

    // Nothing opens it: the file is written all the same and the user told where.
    f.openerWorks = false;
    // The result is false although the file is there, as it reports whether the document could be
    // opened. The Excel export treats the same situation as a success, which callers of both must
    // keep in mind.
    EXPECT_FALSE(ExportGridToWord(f.g, {}, {}));
    ASSERT_EQ(f.opened.size(), 2);
    EXPECT_TRUE(QFile::exists(f.opened.last()));
    EXPECT_EQ(f.dialogs.lastMessage(), QStringLiteral("WORD没有正确安装！\n文件已保存为：") +
                                           QDir::toNativeSeparators(f.opened.last()));
    ZdSetOutputFolder({});
}

// ---------------------------------------------------------------- Excel

TEST(ZdOutputExcel, DialogSheetTypedBorderedUnderTheChosenName) {
    auto t = MakeFixture();
    Form f(t.get());
    t->setRecNo(2);
    // The name is passed in by the caller, so it is taken as given and the output folder plays no
    // part.
    const QString path = TempDir().filePath("book.xlsx");
    EXPECT_TRUE(ExportGridToExcel(f.g, {}, {}, path));
    EXPECT_EQ(f.opened, QStringList{path});
    EXPECT_EQ(t->recNo(), 1) << "moved back to the first record";
    const office::WorkbookData book = office::readXlsx(path);
    // Sheet rows and columns count from 1, with the captions in row 1: record n is in row n + 1,
    // and three records make four rows.
    const office::SheetData& s = book.sheets.at(0);
    EXPECT_EQ(s.columnCount(), 9);
    EXPECT_EQ(s.rowCount(), 4);
    EXPECT_EQ(s.value(1, 1).toString(), QStringLiteral("编码"));
    EXPECT_EQ(s.value(1, 9).toString(), QStringLiteral("图片"));
    EXPECT_TRUE(s.format(1, 1).bold);
    EXPECT_EQ(s.format(1, 1).fontSize, 12) << "the first cell of the bordered range";
    EXPECT_NE(s.format(1, 2).fontSize, 12);
    EXPECT_EQ(s.value(2, 1).toString(), "00123") << "text keeps its zeros";
    // The format "@" marks the cell as text for Excel, so the zeros also survive when a user edits
    // the cell.
    EXPECT_EQ(s.format(2, 1).numberFormat, "@");
    EXPECT_EQ(s.value(2, 2).toString(), QStringLiteral("苹果 红富士"));
    EXPECT_EQ(s.value(2, 3).toString(), QStringLiteral("他说\"好\""));
    EXPECT_EQ(s.value(3, 3).toString(), "=SUM(A1:A2)") << "a string, never a formula";
    // The stored type is checked as well, since toString alone would give the same answer for
    // other kinds of value.
    EXPECT_EQ(s.value(3, 3).typeId(), QMetaType::QString);
    EXPECT_EQ(s.value(3, 2).toString(), "<&>");
    EXPECT_EQ(s.value(2, 4).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(s.value(2, 4).toDouble(), 1.5);
    EXPECT_EQ(s.format(2, 4).numberFormat, "#,##0.00_ ");
    EXPECT_DOUBLE_EQ(s.value(2, 5).toDouble(), 1234.5);
    EXPECT_EQ(s.value(2, 6).toDate(), QDate(2024, 1, 2));
    // The cell keeps the full moment, 08:30 included, although its number format shows the day
    // only.
    EXPECT_EQ(s.value(2, 7).toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(8, 30)));
    EXPECT_EQ(s.format(2, 7).numberFormat, "yyyy-mm-dd");
    EXPECT_EQ(s.value(2, 8).toBool(), true);
    EXPECT_TRUE(s.value(4, 2).isNull());
    EXPECT_TRUE(s.format(4, 9).border) << "borders round the data";
    // The widths are whole numbers rounded down: 75 / 6 is 12.5 and gives 12, 95 / 6 is 15.83 and
    // gives 15. Columns 4 and 5 are Qty and Amount.
    EXPECT_EQ(s.columnWidths.at(4), 12) << "75 pixels / 6";
    EXPECT_EQ(s.columnWidths.at(5), 15) << "95 pixels / 6";
    // One caption row and three records fill rows 1 to 4, so the next row is 5.
    EXPECT_EQ(ActiveCell(path), "B5") << "column 2 of the row after the last record";
}

TEST(ZdOutputExcel, WriteFailureAndNoSpreadsheetAreToldUnderTheSpreadsheetsWords) {
    auto t = MakeFixture();
    Form f(t.get());
    // A workbook that cannot be written: the words first, the file's reason after them.
    EXPECT_FALSE(ExportGridToExcel(f.g, {}, {}, "/nonexistent-folder/x/book.xlsx"));
    ASSERT_EQ(f.dialogs.messages().size(), 1);
    // The reason comes from the system and differs between machines, so the first line is compared
    // exactly and of the rest only the presence is checked.
    const QStringList lines = f.dialogs.lastMessage().split(u'\n');
    EXPECT_EQ(lines.value(0), QStringLiteral("没有发现Excel!"));
    EXPECT_GE(lines.size(), 2) << "the reason follows";
    EXPECT_EQ(f.dialogs.shown().last().title, QString()) << "a plain message box";
    EXPECT_TRUE(f.opened.isEmpty());
    // No spreadsheet program: the workbook is written and the user told where, not a failure.
    f.openerWorks = false;
    // The message of the failed write is dropped first; the comparison with a list of exactly one
    // entry below would otherwise count it too.
    f.dialogs.clear();
    const QString path = TempDir().filePath("noexcel.xlsx");
    EXPECT_TRUE(ExportGridToExcel(f.g, {}, {}, path));
    const QString told =
        QStringLiteral("没有发现Excel!\n文件已保存为：") + QDir::toNativeSeparators(path);
    EXPECT_EQ(f.dialogs.messages(), QStringList{told});
    EXPECT_EQ(office::readXlsx(path).sheets.at(0).rowCount(), 4) << "the workbook stays whole";
    // The grids' "导出Excel" writes into the output folder: told the same way with its file.
    ZdSetOutputFolder(TempDir().filePath("grid"));
    f.dialogs.clear();
    // This exporter takes no path. It makes up a file name in the output folder and tells it
    // afterwards through LastPath, which is the one way to find the file.
    uZdExcelExport1::TZdExcelExport exporter;
    EXPECT_TRUE(exporter.ExportGrid(f.g));
    EXPECT_TRUE(exporter.LastPath().startsWith(TempDir().filePath("grid")));
    EXPECT_TRUE(QFile::exists(exporter.LastPath()));
    EXPECT_EQ(f.dialogs.messages(), QStringList{QStringLiteral("没有发现Excel!\n文件已保存为：") +
                                                QDir::toNativeSeparators(exporter.LastPath())});
    ZdSetOutputFolder({});
}

TEST(ZdOutputExcel, ExportersMarksTitleFooterAndNoColumn) {
    auto t = std::make_unique<TZdMemTable>();
    t->fieldDefs().add("Name", FieldType::String, 20);
    t->fieldDefs().add("CorvaneID", FieldType::Integer);
    t->open();
    // The values 2, 3 and 4 fall on the sheet rows of the same number, below the caption in row 1.
    // The records differ in nothing else but the name made from that value, so the differing bold,
    // fill and font colours below follow the record's content.
    for (int m : {2, 3, 4}) t->appendRecord({QStringLiteral("行%1").arg(m), m});
    Form f(t.get(), false);
    // Leaves the current record at 2, so that being on record 1 after the export is a result of
    // the export and not the place where it started.
    t->first();
    t->next();
    ZdSetOutputFolder(TempDir().filePath("exports"));
    uZdExcelExport1::TZdExcelExport ex1;
    EXPECT_TRUE(ex1.ExportGrid(f.g));
    EXPECT_EQ(t->recNo(), 1) << "moved back to the first record";
    {
        const office::SheetData s = office::readXlsx(ex1.LastPath()).sheets.at(0);
        EXPECT_EQ(s.value(1, 1).toString(), "Name");
        EXPECT_FALSE(s.format(2, 1).bold);
        EXPECT_TRUE(s.format(3, 1).bold);
        EXPECT_EQ(s.format(3, 1).fillColour, office::paletteColour(40));
        EXPECT_EQ(s.format(3, 1).fontColour, office::paletteColour(5));
        EXPECT_TRUE(s.format(4, 1).bold);
        EXPECT_EQ(s.format(4, 1).fillColour, -1);
        EXPECT_FALSE(s.format(2, 1).border) << "this exporter draws no borders";
    }
    // both open on column 2 of the row after the last record
    EXPECT_EQ(ActiveCell(ex1.LastPath()), "B5");
    uZdExcelExport::TZdExcelExport ex2;
    EXPECT_TRUE(ex2.ExportGrid(QStringLiteral("标题"), QStringLiteral("脚注"), f.g));
    {
        // With a title everything moves down by one: title in row 1, captions in 2, records in 3
        // to 5, footer in 6. The active cell is again in the row after the last record, which is
        // now the footer's row.
        const office::SheetData s = office::readXlsx(ex2.LastPath()).sheets.at(0);
        EXPECT_EQ(s.value(1, 1).toString(), QStringLiteral("标题"));
        EXPECT_EQ(s.value(2, 1).toString(), "Name");
        EXPECT_EQ(s.value(6, 1).toString(), QStringLiteral("脚注"));
    }
    EXPECT_EQ(ActiveCell(ex2.LastPath()), "B6");
    // Both exporters wrote into the same folder one right after the other; equal names would let
    // the second overwrite the first.
    EXPECT_NE(ex1.LastPath(), ex2.LastPath());
    // With no column left to write, the export still succeeds and gives a workbook whose sheet is
    // empty, not a message.
    for (int i = 0; i < f.g->Columns()->Count(); ++i)
        f.g->Columns()->GetColumn(i)->SetVisible(false);
    EXPECT_TRUE(ExportGridToExcel(f.g, {}, {}, TempDir().filePath("nocol.xlsx")));
    {
        const office::SheetData s = office::readXlsx(TempDir().filePath("nocol.xlsx")).sheets.at(0);
        EXPECT_EQ(s.columnCount(), 0);
    }
    ZdSetOutputFolder({});
}

TEST(ZdOutputExcel, ColumnWidthStyles) {
    auto t = std::make_unique<TZdMemTable>();
    t->fieldDefs().add("Name", FieldType::String, 20);
    t->fieldDefs().add("N", FieldType::Integer);
    t->open();
    t->appendRecord({QStringLiteral("一二三四五六"), 7});
    t->appendRecord({QStringLiteral("abc"), 1234567});
    Form f(t.get(), false);
    f.g->Columns()->GetColumn(0)->SetWidth(90);
    f.g->Columns()->GetColumn(1)->SetWidth(30);
    ZdSetOutputFolder(TempDir().filePath("widths"));
    struct Case {
        TStyleColumnWidth style;
        int columnWidth;
        double first, second;
    };
    // owner: pixels / 6; default: the one width; autofit: widest text (a CJK character
    // counts two) and two characters of room.
    for (const Case& c : {Case{cwOwnerWidth, 10, 15, 5}, Case{cwDefault, 13, 13, 13},
                          Case{cwDefault, 900, 255, 255}, Case{cwAutoFit, 10, 14, 9}}) {
        uZdExcelExport1::TZdExcelExport ex1;
        // The style and the width are options of the exporter object and are read during the
        // export, so they are set before the call.
        ex1.StyleColumnWidth = c.style;
        ex1.ColumnWidth = c.columnWidth;
        ASSERT_TRUE(ex1.ExportGrid(f.g));
        uZdExcelExport::TZdExcelExport ex2;
        ex2.StyleColumnWidth = c.style;
        ex2.ColumnWidth = c.columnWidth;
        // The title has 13 Chinese characters and stands in the first column. If autofit measured
        // it, that column would be 13 * 2 + 2 = 28 wide and not 14, so this shows that a title
        // does not count.
        ASSERT_TRUE(ex2.ExportGrid(QStringLiteral("一个很长很长很长很长的标题"), {}, f.g));
        for (const QString& path : {ex1.LastPath(), ex2.LastPath()}) {
            const office::SheetData s = office::readXlsx(path).sheets.at(0);
            EXPECT_EQ(s.columnWidths.at(1), c.first) << int(c.style) << " " << path.toStdString();
            EXPECT_EQ(s.columnWidths.at(2), c.second) << int(c.style);
        }
    }
    ZdSetOutputFolder({});
}

TEST(ZdOutputExcel, ColumnsPastEZ) {
    auto t = std::make_unique<TZdMemTable>();
    // Sheet column letters run without a zero: Z is 26, EZ is 5 * 26 + 26 = 156, and FA is 6 * 26
    // + 1 = 157. With 160 columns the last four lie past EZ. The value in each column is its own
    // number, so a shifted column is seen at once.
    for (int i = 1; i <= 160; ++i)
        t->fieldDefs().add(QStringLiteral("F%1").arg(i), FieldType::Integer);
    t->open();
    QVariantList row;
    for (int i = 1; i <= 160; ++i) row << i;
    t->appendRecord(row);
    Form f(t.get(), false);
    const QString path = TempDir().filePath("wide.xlsx");
    EXPECT_TRUE(ExportGridToExcel(f.g, {}, {}, path));
    const office::SheetData s = office::readXlsx(path).sheets.at(0);
    EXPECT_EQ(s.columnCount(), 160);
    EXPECT_DOUBLE_EQ(s.value(2, 157).toDouble(), 157.0);  // column "FA"
    EXPECT_TRUE(s.format(2, 160).border);
    EXPECT_EQ(office::columnLetters(157), "FA");
}

// ---------------------------------------------------------------- the output dialog

TEST(ZdOutputDialog, ItemsRunTheirWritersAndKeepTheDialogOnErrors) {
    auto t = MakeFixture();
    Form f(t.get());
    // One run of the dialog: the item to click, -1 for none; the name typed; whether OK closes the
    // dialog; the expected message, where empty means none and "*" means exactly one with any
    // text; and the file that must exist afterwards.
    struct Case {
        int item;
        QString fileName;
        bool closes;
        QString message;
        QString written;
    };
    const QString txt = TempDir().filePath("dlg");
    const QString html = TempDir().filePath("dlg.htm");
    const QString dbf = TempDir().filePath("dlg.dbf");
    // OK without an item closes silently and writes nothing. An item without a name, or with a
    // name that cannot be written, keeps the dialog open so that the user can correct it. The name
    // of item 2 is typed without an ending and gets ".txt" added.
    const Case cases[] = {
        {-1, "", true, "", ""},           {2, "", false, QStringLiteral("文件名不能为空"), ""},
        {2, txt, true, "", txt + ".txt"}, {3, html, true, "", html},
        {4, dbf, true, "", dbf},          {3, "/nonexistent-folder/a.htm", false, "*", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        f.dialogs.clear();
        bool closed = false;
        // The answer is queued before the call, because ShowGridOutput returns only when its
        // dialog is finished. The handler plays the user while the dialog is up, and what it
        // returns is the dialog's result.
        f.dialogs.onDialog([&](QDialog* d) {
            auto* dlg = qobject_cast<TFrmTranOut*>(d);
            EXPECT_NE(dlg, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("数据导出窗口"));
            EXPECT_EQ(dlg->Selected(), -1);
            if (c.item >= 0)
                dlg->findChild<QRadioButton*>(QStringLiteral("RGPSelect%1").arg(c.item))->click();
            dlg->EdtFileName()->setText(c.fileName);
            // Closing is followed by the signal, connected before the click. The result alone
            // would not do: a dialog still open after an error and one that was rejected both give
            // 0.
            QObject::connect(d, &QDialog::finished, [&] { closed = true; });
            dlg->findChild<QPushButton*>("BtnOK")->click();
            return d->result();
        });
        ShowGridOutput(f.g);
        EXPECT_EQ(closed, c.closes);
        if (c.message == "*")
            EXPECT_EQ(f.dialogs.messages().size(), 1);
        else if (!c.message.isEmpty()) {
            EXPECT_EQ(f.dialogs.messages(), QStringList{c.message});
            EXPECT_EQ(f.dialogs.shown().last().title, QString()) << "a plain message box";
        } else
            EXPECT_TRUE(f.dialogs.messages().isEmpty()) << f.dialogs.lastMessage().toStdString();
        if (!c.written.isEmpty()) {
            EXPECT_TRUE(QFile::exists(c.written));
        }
        // Confirms that the dialog was really shown. If it never came up, the checks inside the
        // handler would not have run and their absence would go unnoticed.
        EXPECT_TRUE(f.dialogs.allAnswersUsed());
    }
}

TEST(ZdOutputDialog, ExcelItemAsksForTheNameAndCancelOutputsNothing) {
    auto t = MakeFixture();
    Form f(t.get());
    const QString chosen = TempDir().filePath("chosen.xls");
    // The cancelled round comes first on the same form, so the list of opened files has to be
    // empty after it and hold one entry after the second.
    for (bool confirm : {false, true}) {
        // Two answers are queued and used in this order: the output dialog first, then the file
        // dialog that the Excel item brings up. That item takes its name from there, which is why
        // the name box is disabled.
        f.dialogs.onDialog([&](QDialog* d) {
            auto* dlg = qobject_cast<TFrmTranOut*>(d);
            dlg->SetSelected(1);
            EXPECT_FALSE(dlg->EdtFileName()->isEnabled());
            dlg->findChild<QPushButton*>("BtnOK")->click();
            return d->result();
        });
        f.dialogs.onDialog([&](QDialog* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            EXPECT_NE(fd, nullptr);
            if (!confirm) return int(QDialog::Rejected);
            fd->selectFile(chosen);
            return int(QDialog::Accepted);
        });
        ShowGridOutput(f.g);
        EXPECT_TRUE(f.dialogs.allAnswersUsed());
        EXPECT_EQ(f.opened.size(), confirm ? 1 : 0);
    }
    // The name typed ends in ".xls" and the content is the newer format, so the ending becomes
    // ".xlsx"; a user looking for the exact name typed will not find it.
    EXPECT_EQ(f.opened.value(0), chosen + "x") << "saved as .xlsx under the chosen name";
    EXPECT_TRUE(QFile::exists(chosen + "x"));
}

// A dataset that fails while the workbook is filled: "没有发现Excel!" and the reason on the next
// line in a plain box, the dataset back on its first record, no file; the dialog closes.
TEST(ZdOutputExcel, ADatasetFailingInTheFillIsToldUnderTheSpreadsheetsWords) {
    auto t = MakeFixture();
    Form f(t.get());
    // The error comes on the move to the third record, when two have been passed already. The
    // later move back to record 1 does not raise it again, so the export can still restore the
    // position.
    t->AfterScroll = [](erp::db::DataSet& ds) {
        if (ds.recNo() == 3) throw erp::db::DataSetError(QStringLiteral("第三行读不出"));
    };
    const QString chosen = TempDir().filePath("failing.xlsx");
    bool closed = false;
    f.dialogs.onDialog([&](QDialog* d) {
        qobject_cast<TFrmTranOut*>(d)->SetSelected(1);
        d->findChild<QPushButton*>("BtnOK")->click();
        // Read directly after the click, while the dialog object still exists.
        closed = !d->isVisible();
        return d->result();
    });
    f.dialogs.onDialog([&](QDialog* d) {
        qobject_cast<QFileDialog*>(d)->selectFile(chosen);
        return int(QDialog::Accepted);
    });
    ShowGridOutput(f.g);
    EXPECT_TRUE(f.dialogs.allAnswersUsed());
    EXPECT_TRUE(closed);
    ASSERT_EQ(f.dialogs.messages().size(), 1);
    const QStringList lines = f.dialogs.lastMessage().split(u'\n');
    EXPECT_EQ(lines.value(0), QStringLiteral("没有发现Excel!"));
    EXPECT_GE(lines.size(), 2) << "the reason follows";
    EXPECT_EQ(f.dialogs.shown().last().title, QString()) << "a plain message box";
    EXPECT_EQ(t->recNo(), 1);
    // A failure halfway through the records leaves no partial workbook under the chosen name.
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_TRUE(f.opened.isEmpty());
    // the grids' exporters tell it the same way
    f.dialogs.clear();
    // The failing handler is still in place, so the second exporter meets the same error on a
    // dataset that has just been through one failed export and must again end on record 1.
    uZdExcelExport::TZdExcelExport exporter;
    EXPECT_FALSE(exporter.ExportGrid(QStringLiteral("标题"), {}, f.g));
    EXPECT_TRUE(f.dialogs.lastMessage().startsWith(QStringLiteral("没有发现Excel!\n")));
    EXPECT_EQ(t->recNo(), 1);
}

// A grid whose dataset is closed or missing fills no sheet: each Excel export says
// "没有发现Excel!" in a plain box and writes and opens nothing.
TEST(ZdOutputExcel, AClosedOrMissingDatasetIsToldUnderTheSpreadsheetsWords) {
    auto t = MakeFixture();
    Form f(t.get());
    ZdSetOutputFolder(TempDir().filePath("nodata"));
    const QString path = TempDir().filePath("nodata.xlsx");
    // The two exporters are temporary objects made at each call, so no state is carried from one
    // round to the next. The first entry writes under a given path, the other two would pick a
    // name in the output folder; both places are checked at the end.
    const std::function<bool()> exports[] = {
        [&] { return ExportGridToExcel(f.g, {}, {}, path); },
        [&] { return uZdExcelExport::TZdExcelExport().ExportGrid({}, {}, f.g); },
        [&] { return uZdExcelExport1::TZdExcelExport().ExportGrid(f.g); },
    };
    // The order matters: the first round closes the dataset, and the second takes the data source
    // away from the grid, which this test does not put back.
    for (const bool missing : {false, true}) {
        if (missing)
            f.g->SetDataSource(nullptr);
        else
            t->close();
        for (std::size_t i = 0; i < std::size(exports); ++i) {
            SCOPED_TRACE(std::to_string(i) + (missing ? " missing" : " closed"));
            f.dialogs.clear();
            EXPECT_FALSE(exports[i]());
            // The message is the bare sentence, with no second line; a failure while writing or
            // filling adds a reason, and here there is none to add.
            EXPECT_EQ(f.dialogs.messages(), QStringList{QStringLiteral("没有发现Excel!")});
            EXPECT_EQ(f.dialogs.shown().value(0).title, QString()) << "a plain message box";
        }
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(TempDir().filePath("nodata")).isEmpty());
    EXPECT_TRUE(f.opened.isEmpty());
    ZdSetOutputFolder({});
}

// The dialog's print of the grid (no item offers it): the grid print preview of the grid's
// rows, without page titles and page foot lines; the report is gone once it is closed.
TEST(ZdOutputDialog, PrintGridPreviewsTheGridWithoutTitlesAndPageFoot) {
    auto t = MakeFixture();
    Form f(t.get());
    // The dialog is never run; it serves as the holder of the grid for PrintGrid, so the grid has
    // to be set first.
    TFrmTranOut dlg;
    dlg.SetGrid(f.g);
    QString caption;
    QStringList texts;
    bool gridPreview = false;
    f.dialogs.onDialog([&](QDialog* d) {
        // The second cast tells the two preview windows apart: a ReportPreview must not be taken
        // for the plain grid preview, even if it passes the first cast.
        auto* preview = qobject_cast<erp::report::TfrmNetScapePreview*>(d);
        gridPreview = preview && !qobject_cast<erp::report::ReportPreview*>(d);
        if (!preview) return 0;
        // The caption and the page texts are copied while the preview is up, since it and its
        // report no longer exist when PrintGrid returns.
        caption = d->windowTitle();
        for (const auto& page : preview->report().pages)
            for (const auto& it : page.items) texts << it.text;
        return 0;
    });
    dlg.PrintGrid();
    EXPECT_TRUE(f.dialogs.allAnswersUsed());
    EXPECT_TRUE(gridPreview);
    EXPECT_EQ(caption, QStringLiteral("无标题 - 共 1 页"));
    for (const char* text : {"编码", "苹果 红富士", "G03", "第 1 页 "})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(texts.contains(QStringLiteral("成本"))) << "the hidden column";
    EXPECT_EQ(t->recNo(), 1);
    // The busy mark must be down again once the preview is closed, or it would still tell of a
    // print that has ended.
    EXPECT_FALSE(ZdPrintGridBusy());
}

// ---------------------------------------------------------------- tools menu

TEST(ZdGridTools, RightClickOnATitleShowsTheMenuAndItsItemsWork) {
    auto t = MakeFixture();
    Form f(t.get());
    bool titleClicked = false;
    f.g->OnTitleClick = [&](TZdColumn*) { titleClicked = true; };
    // The clicks go to the viewport, whose coordinates the cell rectangles are taken in. The
    // second number of CellRect is the row, with 0 for the titles: the first click lands on data
    // and must create no menu, the second on a title. The right button must not count as a title
    // click.
    QWidget* vp = f.g->viewport();
    QTest::mouseClick(vp, Qt::RightButton, {}, f.g->CellRect(2, 1).center());
    EXPECT_EQ(f.g->findChild<QMenu*>("ZdGridToolsMenu"), nullptr) << "not on a data cell";
    QTest::mouseClick(vp, Qt::RightButton, {}, f.g->CellRect(2, 0).center());
    QMenu* menu = f.g->findChild<QMenu*>("ZdGridToolsMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(titleClicked);
    QStringList captions;
    QList<int> tags;
    // The tags are the items' identities and not their positions. The first separator carries 10,
    // so the entry after it, at position 6, has tag 5. Code that took the position for the tag
    // would run the wrong tool from there on.
    for (QAction* a : menu->actions()) {
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        tags << a->data().toInt();
    }
    EXPECT_EQ(captions,
              QStringList({"输入及显示控制", "数据转入转出", "数据定位", "全部选定", "清除所选",
                           "-", "保存设置", "恢复设置", "-", "数据输出", "数据图表"}));
    EXPECT_EQ(tags, QList<int>({0, 1, 2, 3, 4, 10, 5, 6, 7, 8, 9}));
    QApplication::processEvents();
    menu->close();

    ZdGridToolsClick(f.g, gtLocate);  // Ctrl+F on the current (text) column
    ASSERT_NE(f.g->FindEdit(), nullptr);
    EXPECT_TRUE(f.g->FindEdit()->isVisible());
    f.g->CloseFindEdit(false);

    // Selecting all the records must not cost the user the place: three are selected and the
    // current record is still the second.
    t->setRecNo(2);
    ZdGridToolsClick(f.g, gtSelectAll);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 3);
    EXPECT_EQ(t->recNo(), 2);
    ZdGridToolsClick(f.g, gtClear);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 0);
    ZdGridToolsClick(f.g, gtRestore);  // nothing
    ZdGridToolsClick(f.g, gtSave);     // no handler: nothing
    // The same call is made before and after a handler is set. Without one it does nothing; with
    // one the grid passes itself as the sender.
    QObject* saved = nullptr;
    f.g->OnSaveTitleClick = [&](QObject* s) { saved = s; };
    ZdGridToolsClick(f.g, gtSave);
    EXPECT_EQ(saved, f.g);

    f.dialogs.onDialog([](QDialog* d) { return qobject_cast<TFrmTranOut*>(d) ? 0 : -1; });
    ZdGridToolsClick(f.g, gtOutput);
    EXPECT_TRUE(f.dialogs.allAnswersUsed());
}

TEST(ZdGridTools, SelectAllOnAnEmptyDatasetSelectsNothing) {
    auto t = MakeFixture(false);
    Form f(t.get());
    // Checks that a walk with no record to visit ends with an empty selection.
    ZdGridSelectAll(f.g);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 0);
}

// ---------------------------------------------------------------- settings dialog

TEST(ZdGridSettings, OpensWithCurrentStateAndAppliesByIndex) {
    auto t = MakeFixture();
    Form f(t.get());
    TZdDBGridColumns* cols = f.g->Columns();
    // Two columns now share a caption, so a dialog that looked columns up by their caption would
    // change column 1 when column 2 is meant.
    cols->GetColumn(2)->Title()->SetCaption(QStringLiteral("名称"));  // the same caption twice
    cols->GetColumn(3)->TabStop = false;
    // Turns the check marks into a string with one digit for each entry, so a whole list is
    // compared at once. "1111111101" has its zero at position 8, the hidden cost column.
    auto checks = [](QListWidget* l) {
        QString s;
        for (int i = 0; i < l->count(); ++i)
            s += l->item(i)->checkState() == Qt::Checked ? '1' : '0';
        return s;
    };
    f.dialogs.onDialog([&](QDialog* d) {
        auto* dlg = qobject_cast<TFrmDBGridDlg*>(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("数据编辑框参数设定"));
        EXPECT_EQ(d->size(), QSize(344, 301));
        EXPECT_EQ(d->pos() + d->rect().center(),
                  QGuiApplication::primaryScreen()->availableGeometry().center())
            << "centred on the desktop";
        EXPECT_EQ(dlg->LbxColumns()->count(), 10);
        EXPECT_EQ(checks(dlg->LbxColumns()), "1111111101");
        EXPECT_EQ(checks(dlg->LbxTabStop()), "0000000000") << "opens with nothing checked";
        EXPECT_EQ(dlg->findChildren<QSpinBox*>().size(), 0) << "the dialog has no width box";
        EXPECT_FALSE(dlg->LbxColumns()->item(3)->flags() & Qt::ItemIsEditable);
        d->show();
        QApplication::processEvents();
        // Hide the second "名称" only, and stop at the first two columns.
        dlg->LbxColumns()->item(2)->setCheckState(Qt::Unchecked);
        // One column is hidden and another shown, so the number of output columns stays 9 while
        // their set changes; the checks on columns 2 and 8 tell the difference.
        dlg->LbxColumns()->item(8)->setCheckState(Qt::Checked);
        for (int i = 0; i < 10; ++i)
            dlg->LbxTabStop()->item(i)->setCheckState(i < 2 ? Qt::Checked : Qt::Unchecked);
        dlg->findChild<QPushButton*>("BtnOk")->click();
        return d->result();
    });
    ZdGridToolsClick(f.g, gtColumns);
    // The dialog offers no width, and confirming it must leave the width set in the fixture as it
    // was.
    EXPECT_EQ(cols->GetColumn(1)->GetWidth(), 120);
    EXPECT_TRUE(cols->GetColumn(1)->GetVisible());
    EXPECT_FALSE(cols->GetColumn(2)->GetVisible());
    EXPECT_TRUE(cols->GetColumn(8)->GetVisible());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(cols->GetColumn(i)->TabStop, i < 2) << i;
    EXPECT_EQ(ZdGridOutputColumns(f.g).size(), 9u);

    // Cancel changes nothing; no tab stop checked makes every column a stop; none visible.
    f.dialogs.onDialog([&](QDialog* d) {
        qobject_cast<TFrmDBGridDlg*>(d)->CheckAllColumns(false);
        d->findChild<QPushButton*>("BtnCancel")->click();
        return d->result();
    });
    // The marks were all taken off before Cancel, so a still visible column 0 shows that the
    // dialog changes the grid on OK and not while the user clicks.
    ShowGridColumnDialog(f.g, 0);
    EXPECT_TRUE(cols->GetColumn(0)->GetVisible());
    f.dialogs.onDialog([&](QDialog* d) {
        auto* dlg = qobject_cast<TFrmDBGridDlg*>(d);
        dlg->CheckAllColumns(false);
        for (int i = 0; i < 10; ++i) dlg->LbxTabStop()->item(i)->setCheckState(Qt::Unchecked);
        dlg->findChild<QPushButton*>("BtnOk")->click();
        return d->result();
    });
    // An empty tab stop list is read as "no restriction" and makes all ten columns stops. An empty
    // column list is taken at its word and hides them all.
    ShowGridColumnDialog(f.g, 1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(cols->GetColumn(i)->GetVisible()) << i;
        EXPECT_TRUE(cols->GetColumn(i)->TabStop) << i;
    }

    // By keyboard: Space checks the first entry again and Enter confirms.
    f.dialogs.onDialog([&](QDialog* d) {
        auto* dlg = qobject_cast<TFrmDBGridDlg*>(d);
        d->show();
        d->activateWindow();
        // Keys act on the focused widget of an active window, so the test waits until the dialog
        // is active before it sets the focus. The previous step hid all the columns, so the
        // entries start unchecked and one Space checks the first.
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        dlg->LbxColumns()->setFocus();
        dlg->LbxColumns()->setCurrentRow(0);
        QTest::keyClick(dlg->LbxColumns(), Qt::Key_Space);
        QTest::keyClick(dlg->LbxColumns(), Qt::Key_Return);
        return d->result();
    });
    ShowGridColumnDialog(f.g, 0);
    EXPECT_TRUE(cols->GetColumn(0)->GetVisible());
    EXPECT_FALSE(cols->GetColumn(1)->GetVisible());
    EXPECT_TRUE(f.dialogs.allAnswersUsed());
}

// ---------------------------------------------------------------- chart

TEST(ZdGridChart, MethodOneBarsPerColumnAndMethodTwoTotal) {
    auto t = std::make_unique<TZdMemTable>();
    t->fieldDefs().add("Goods", FieldType::String, 20);
    t->fieldDefs().add("Qty", FieldType::Float);
    t->fieldDefs().add("Amount", FieldType::Float);
    t->open();
    t->appendRecord({QStringLiteral("苹果"), 1.5, 30.0});
    t->appendRecord({QStringLiteral("香蕉"), 2.0, 18.0});
    t->appendRecord({QStringLiteral("樱桃"), 3.0, 45.5});
    Form f(t.get(), false);
    // The second record is made the current one, so that each chart can be checked for whether it
    // puts the grid back there or leaves it elsewhere.
    t->first();
    t->next();
    ASSERT_EQ(t->recNo(), 2);
    TFrmdbGridChart dlg;
    dlg.SetGrid(f.g);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("图形分析表"));
    EXPECT_EQ(dlg.pos() + dlg.rect().center(),
              QGuiApplication::primaryScreen()->availableGeometry().center());
    // All three fields are offered for the labels, but only the two numeric ones for the values.
    EXPECT_EQ(dlg.lbx1X()->count(), 3);
    EXPECT_EQ(dlg.lbx1Y()->count(), 2);
    EXPECT_EQ(dlg.lbxCurr()->count(), 2);
    EXPECT_EQ(dlg.cbxGType1()->currentText(), QStringLiteral("柱形"));
    EXPECT_EQ(dlg.cbxGType()->currentText(), QStringLiteral("饼形"));
    EXPECT_EQ(dlg.cbxData()->currentText(), QStringLiteral("最后一行"));

    // The X field is asked for before the Y fields, one message at a time, and the dialog stays on
    // page 0 until a chart has been drawn.
    dlg.BtnOK1Click();
    EXPECT_EQ(f.dialogs.lastMessage(), QStringLiteral("请设置X坐标字段"));
    EXPECT_EQ(f.dialogs.shown().last().title, QString()) << "a plain message box";
    EXPECT_EQ(dlg.PageIndex(), 0);
    // the entry the list's focus marks is not a chosen one
    dlg.lbx1X()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    f.dialogs.clear();
    dlg.BtnOK1Click();
    EXPECT_EQ(f.dialogs.lastMessage(), QStringLiteral("请设置X坐标字段"));
    dlg.lbx1X()->setCurrentRow(0);
    dlg.BtnOK1Click();
    EXPECT_EQ(f.dialogs.lastMessage(), QStringLiteral("请设置Y坐标字段"));
    dlg.lbx1Y()->item(0)->setCheckState(Qt::Checked);
    dlg.lbx1Y()->item(1)->setCheckState(Qt::Checked);
    f.dialogs.clear();
    dlg.BtnOK1Click();
    EXPECT_TRUE(f.dialogs.messages().isEmpty());
    EXPECT_EQ(dlg.PageIndex(), 1);
    ASSERT_EQ(dlg.Series().size(), 2u);
    EXPECT_EQ(dlg.Series()[0].Labels, QStringList({QStringLiteral("苹果"), QStringLiteral("香蕉"),
                                                   QStringLiteral("樱桃")}));
    EXPECT_EQ(dlg.Series()[1].Labels, dlg.Series()[0].Labels);
    EXPECT_EQ(dlg.Series()[1].Values, (std::vector<double>{30.0, 18.0, 45.5}));
    // The two value fields become two bar sets within one series; as two series their bars would
    // be drawn over each other.
    ASSERT_EQ(dlg.dbchart()->series().size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(dlg.dbchart()->series().first());
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->count(), 2) << "two bar sets side by side";
    EXPECT_EQ(t->recNo(), 2);
    dlg.resize(691, 480);
    dlg.show();
    // The positions of the legend and the plot area are known only after the shown window has been
    // laid out, hence the wait.
    QTest::qWait(100);
    // No axes are shown; the legend at the right edge names the two series.
    for (QAbstractAxis* a : dlg.dbchart()->axes()) EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(ZdChartLegendTexts(dlg.dbchart()), (QStringList{"Qty", "Amount"}));
    const QRectF legend = ZdChartLegendRect(dlg.dbchart());
    EXPECT_DOUBLE_EQ(legend.right(), dlg.dbchart()->rect().right());
    EXPECT_LT(dlg.dbchart()->plotArea().right(), legend.left());

    // Method two asks for a selected entry; its points are the checked ones.
    dlg.lbxCurr()->item(0)->setCheckState(Qt::Checked);
    dlg.lbxCurr()->item(1)->setCheckState(Qt::Checked);
    dlg.BtnOK2Click();
    EXPECT_EQ(f.dialogs.lastMessage(), QStringLiteral("请选择比较字段"));
    EXPECT_EQ(dlg.Series().at(0).Labels.size(), 3) << "still method one's chart";
    dlg.lbxCurr()->item(1)->setSelected(true);
    dlg.cbxData()->setCurrentText(QStringLiteral("合计"));
    f.dialogs.clear();
    dlg.BtnOK2Click();
    EXPECT_TRUE(f.dialogs.messages().isEmpty());
    ASSERT_EQ(dlg.Series().size(), 1u);
    // 1.5 + 2.0 + 3.0 = 6.5 and 30.0 + 18.0 + 45.5 = 93.5. Together they make exactly 100, so the
    // shares in the legend have the same figures as the values.
    EXPECT_EQ(dlg.Series()[0].Values, (std::vector<double>{6.5, 93.5}));
    EXPECT_EQ(t->recNo(), 3) << "the total leaves the grid on the last record";
    EXPECT_EQ(dlg.dbchart()->title(), QStringLiteral("图形分析"));
    auto* pie = qobject_cast<QPieSeries*>(dlg.dbchart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->count(), 2);
    // A pie has no axes, so those left from the bars must have been removed from the same chart.
    EXPECT_TRUE(dlg.dbchart()->axes().isEmpty());
    // one series: its values as shares of their total
    EXPECT_EQ(ZdChartLegendTexts(dlg.dbchart()), (QStringList{"Qty 6.5 %", "Amount 93.5 %"}));
    QTest::qWait(100);

    // The last row moves the grid to record 3, the current row reads where the grid stands, and a
    // text that is none of the known choices gives zeros without a move.
    const struct {
        const char* data;
        std::vector<double> values;
        int recNoAfter;
    } cases[] = {{"最后一行", {3.0, 45.5}, 3}, {"当前行", {2.0, 18.0}, 2}, {"其他", {0.0, 0.0}, 2}};
    for (const auto& c : cases) {
        // Set again in each round, since the case before may have left the grid on the last
        // record.
        t->setRecNo(2);
        dlg.cbxData()->setCurrentText(QString::fromUtf8(c.data));
        dlg.BtnOK2Click();
        EXPECT_EQ(dlg.Series().at(0).Values, c.values) << c.data;
        EXPECT_EQ(t->recNo(), c.recNoAfter) << c.data;
    }
    dlg.cbxGType()->setCurrentText(QStringLiteral("线形"));
    dlg.BtnOK2Click();
    EXPECT_EQ(dlg.dbchart()->series().value(0)->type(), QAbstractSeries::SeriesTypeLine);
    // a selected entry without a checked one: an empty chart, no message
    for (int i = 0; i < 2; ++i) dlg.lbxCurr()->item(i)->setCheckState(Qt::Unchecked);
    f.dialogs.clear();
    dlg.BtnOK2Click();
    EXPECT_TRUE(f.dialogs.messages().isEmpty());
    EXPECT_TRUE(dlg.Series().at(0).Values.empty());
}

// The grid's chart draws every point of a pie by its size, a loss too, and gives the shares
// in its legend; its title names nothing.
TEST(ZdGridChart, APieOfTheGridShowsLossesByTheirSize) {
    QChart chart;
    const TZdChartSeries s{QStringLiteral("饼形"),
                           QString(),
                           {QStringLiteral("盈"), QStringLiteral("亏"), QStringLiteral("平")},
                           {30.0, -10.0, 0.0}};
    // The result lists the labels of the points left out of the chart; in the grid's look there
    // are none. The slices use the amounts without their sign, so the total is 30 + 10 + 0 = 40
    // and the shares are 75, 25 and 0 percent.
    EXPECT_TRUE(ZdDrawChart(&chart, {s}, TZdChartLook{false}).isEmpty());
    auto* pie = qobject_cast<QPieSeries*>(chart.series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 3);
    EXPECT_EQ(pie->slices().at(1)->value(), 10.0);
    EXPECT_EQ(ZdChartLegendTexts(&chart),
              (QStringList{QStringLiteral("盈 75 %"), QStringLiteral("亏 25 %"),
                           QStringLiteral("平 0 %")}));
    // the statistics charts keep their axes' look: a loss is left out and named
    QChart stats;
    // The same series without the grid's look: now the negative point is not drawn and its label
    // is returned, so that the caller can tell the user which one is missing. The zero is not
    // reported.
    EXPECT_EQ(ZdDrawChart(&stats, {s}), QStringList{QStringLiteral("亏")});
    EXPECT_TRUE(ZdChartLegendTexts(&stats).isEmpty());
}

// Every chart window opened stays, hidden, until the program ends.
TEST(ZdGridChart, TheWindowStaysUntilTheProgramEnds) {
    auto t = MakeFixture();
    Form f(t.get());
    f.dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    // The guarded pointer turns null if the window is deleted, so the checks below notice its end
    // without touching freed memory.
    QPointer<TFrmdbGridChart> chart = ShowGridChart(f.g);
    ASSERT_TRUE(chart);
    EXPECT_FALSE(chart->isVisible());
    EXPECT_EQ(chart->parent(), nullptr);
    // The window has no parent, so it is not destroyed together with the form. Its link to the
    // grid has to empty itself, as the grid is gone from here on.
    f.form.reset();  // the grid's form goes, the window stays
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->Grid(), nullptr);
    // The test deletes the window itself; nothing else would do so before the program ends.
    delete chart.data();
}

// The labels under the bars as a user sees them: every label drawn is whole
// (the axis cuts a label that does not fit with "..."), level while they fit,
// upright for a month of days, thinned to every Step-th when even upright
// ones are too many; a resize (maximize) lays them out again.
TEST(ZdGridChart, LabelsUnderTheBarsAreWholeAtEverySize) {
    const auto days = [](int n) {
        QStringList out;
        for (int i = 0; i < n; ++i) out << QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate);
        return out;
    };
    QStringList months;
    // The month is padded with a zero to two digits, "2026-01" to "2026-12", so the labels have
    // one length.
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("2026-%1").arg(m, 2, 10, QLatin1Char('0'));
    // The angle is 0 for level labels and -90 for upright ones. The same 31 days appear at several
    // sizes: at 1024 by 768 they fit upright, at 760 by 520 some must be left out.
    const struct {
        const char* what;
        QStringList labels;
        QSize before, after;  // drawn at `before`, then resized
        int angle;            // expected at `after`
        bool thinned;
    } cases[] = {
        {"four quarters",
         {QStringLiteral("一季度"), QStringLiteral("二季度"), QStringLiteral("三季度"),
          QStringLiteral("四季度")},
         {1024, 768},
         {1024, 768},
         0,
         false},
        {"a year's months", months, {1024, 768}, {1024, 768}, -90, false},
        {"a month's days", days(31), {1024, 768}, {1024, 768}, -90, false},
        {"a month's days, maximized", days(31), {640, 480}, {1920, 1080}, -90, false},
        {"a month's days, the dialog's size", days(31), {1024, 768}, {760, 520}, -90, true},
        {"a year's days", days(365), {1024, 768}, {1024, 768}, -90, true},
        {"one name twice",
         {QStringLiteral("苹果"), QStringLiteral("苹果")},
         {1024, 768},
         {1024, 768},
         0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TZdChartSeries s{QStringLiteral("柱形"), QStringLiteral("金额"), c.labels, {}};
        // The values run 1 to 7 and start again, so none is zero and their total, on which the
        // shares in the labels rest, is not zero either.
        for (int i = 0; i < c.labels.size(); ++i) s.Values.push_back(i % 7 + 1);
        auto* chart = new QChart;
        // The view takes ownership of the chart, so the chart is made with new and not deleted
        // here.
        QChartView view(chart);
        view.resize(c.before);
        view.show();
        // Drawn at the first size and resized afterwards without another call, so the labels must
        // be laid out again by the resize itself. The waits let the event loop do that work before
        // anything is measured.
        ZdDrawChart(chart, {s});
        QTest::qWait(20);
        view.resize(c.after);
        QTest::qWait(50);

        auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->labelsAngle(), c.angle);
        const QStringList shown = axis->categoriesLabels();
        // The comparison must equal the expected flag, so a list thinned without need fails just
        // as one that should have been thinned.
        EXPECT_EQ(shown.size() < c.labels.size(), c.thinned) << shown.size();
        // Thinned evenly, each label under its own point.
        const int step =
            shown.size() > 1 ? int(axis->endValue(shown.at(1)) - axis->endValue(shown.at(0))) : 1;
        // With a step of 3, for example, the shown labels are those of points 0, 3, 6 and so on,
        // and each must sit at that very value on the axis. The zero-width space draws nothing, so
        // it is taken out before the text is compared.
        for (int i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(axis->endValue(shown.at(i)), i * step);
            // The label, then the point's share of the total.
            EXPECT_TRUE(QString(shown.at(i))
                            .remove(QChar(0x200B))
                            .startsWith(c.labels.value(i * step) + QLatin1Char(' ')))
                << shown.at(i).toStdString();
        }
        // What the scene draws: each label shown, none cut.
        int drawn = 0;
        // The axis reports the labels it was given, not what was painted, so the text items of the
        // scene are looked at. Items that are no label are still checked for a cut but do not
        // count; the final number must match the labels shown.
        for (QGraphicsItem* item : chart->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (!text || !text->isVisible()) continue;
            const QString t = text->toPlainText();
            EXPECT_FALSE(t.endsWith(QStringLiteral("..."))) << t.toStdString();
            drawn += shown.contains(t);
        }
        EXPECT_EQ(drawn, shown.size());
    }
}
