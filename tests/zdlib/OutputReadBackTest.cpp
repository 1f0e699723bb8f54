// The files the grid outputs write, read back by independent readers of the
// distribution (python3-openpyxl, python3-dbfread, poppler-utils' pdftotext
// and Python's strict GBK codec): figures as numbers with their signs, the
// Chinese text whole, and the characters GBK has not replaced as the writer
// says; a printed figure wider than its column keeps its sign and digits.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "platform/report/ReportRender.h"
#include "platform/report/ReportXlsx.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridColumns.h"
#include "zdlib/uZdPrintGrid.h"
#include "zdlib/uZddbTrans.h"

using erp::db::FieldType;
using erp::zdlib::TZdMemTable;

namespace {

const QString kLong = QString(300, QChar(0x957f));  // "长" x 300: 600 bytes in GBK

std::unique_ptr<TZdMemTable> Figures() {
    auto t = std::make_unique<TZdMemTable>();
    t->fieldDefs().add("Name", FieldType::String, 300);
    t->fieldDefs().add("Qty", FieldType::Float);
    t->fieldDefs().add("Amt", FieldType::Float);
    t->open();
    t->appendRecord({QStringLiteral("中文¥€"), -1234567.891, 0.000123});
    t->appendRecord({kLong, 42.0, -7.5});
    t->first();
    return t;
}

// Runs a reader; its standard output, or a failure naming what it said.
QString Read(const QString& program, const QStringList& args) {
    if (!QFileInfo(program).isExecutable() && QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is missing (scripts/deps.sh installs it)";
        return {};
    }
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The distribution's own interpreter, with its packaged modules (not one a
// user put first on the path).
QString Python(const char* script, const QString& path) {
    return Read(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), QString::fromUtf8(script), path})
        .trimmed();
}

ZdOutputColumns Columns() {
    return {{QStringLiteral("名称"), QStringLiteral("Name"), 100},
            {QStringLiteral("数量"), QStringLiteral("Qty"), 80},
            {QStringLiteral("金额"), QStringLiteral("Amt"), 80}};
}

TEST(OutputReadBackTest, GridPrintFiguresKeepTheirSignsOnPaperAndInTheWorkbook) {
    auto t = Figures();
    erp::db::DataSource src(t.get());
    TZdDBGrid grid;
    grid.SetDataSource(&src);
    TZdDBGridColumns* cols = grid.Columns();
    cols->BeginUpdate();
    cols->Clear();
    // The quantity twice: in a column a little narrower than its widest
    // figure, and in one far too narrow for it.
    for (const auto& [field, width] : {std::pair{"Name", 80}, std::pair{"Qty", 58},
                                       std::pair{"Qty", 14}, std::pair{"Amt", 70}}) {
        TZdColumn* c = cols->Add();
        c->SetFieldName(QString::fromLatin1(field));
        c->SetWidth(width);
    }
    cols->EndUpdate();
    TZdPrintGrid print(&grid);
    const erp::report::PreparedReport pages = print.Prepare();
    QTemporaryDir dir;

    const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
    erp::report::exportPdf(pages, pdf);
    const QString text = Read(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("-1234567.891"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1Char('#'))) << "a figure no font fits is marked";
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("(^|[^-\\d])1234567\\.891"))))
        << "a figure without its sign: " << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("(^|[^-\\d])234567"))))
        << "a figure without its leading digits: " << text.toStdString();

    const QString xlsx = dir.filePath(QStringLiteral("grid.xlsx"));
    erp::report::exportXlsx(pages, xlsx);
    // Every cell as "type value", the numbers of the sheet and its texts.
    const QString cells = Python(
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "nums = sorted({repr(c.value) for r in ws.iter_rows() for c in r\n"
        "               if isinstance(c.value, (int, float))})\n"
        "texts = [c.value for r in ws.iter_rows() for c in r if isinstance(c.value, str)]\n"
        "print(' '.join(nums))\n"
        "print('figure as text' if any(t.strip().lstrip('-').replace('.', '', 1).isdigit()\n"
        "                              for t in texts) else 'no figure as text')\n"
        "print('中文' if any('中文' in t for t in texts) else 'no chinese')\n",
        xlsx);
    const QStringList lines = cells.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << cells.toStdString();
    for (const char* n : {"-1234567.891", "0.000123", "-7.5", "42"})
        EXPECT_TRUE(lines[0].split(QLatin1Char(' ')).contains(QString::fromLatin1(n)))
            << n << " in " << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("no figure as text"));
    EXPECT_EQ(lines[2], QStringLiteral("中文"));
}

TEST(OutputReadBackTest, DbaseAndTextFilesReadStrictlyAndSayWhatTheyChanged) {
    auto t = Figures();
    QTemporaryDir dir;

    TZdDataSetToDBF dbf;
    dbf.DataSet = t.get();
    const QString table = dir.filePath(QStringLiteral("out.dbf"));
    dbf.Execute(table);
    const QString stored = Python(
        "import sys\n"
        "from dbfread import DBF\n"
        "for r in DBF(sys.argv[1], encoding='gbk', char_decode_errors='strict'):\n"
        "    v = list(r.values())\n"
        "    print(len(v[0].encode('gbk')), v[0][:4], repr(v[1]), repr(v[2]))\n",
        table);
    // Name is cut to 254 bytes; the characters GBK has not are "?"; the
    // figures are numbers, the one of more decimals rounded.
    EXPECT_EQ(stored.split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("6 中文?? -1234567.891 0.0001"),
                           QStringLiteral("254 长长长长 42.0 -7.5")}))
        << stored.toStdString();
    EXPECT_EQ(
        dbf.Notices,
        (QStringList{QStringLiteral("字段 Name 有 1 个值长于字段宽度 254 个字节,已截断(第 2 行起)"),
                     QStringLiteral("字段 Amt 有 1 个值的小数多于 4 位,已四舍五入(如第 1 行的 "
                                    "0.000123 写成 0.0001)"),
                     QStringLiteral("以下字符在 GBK 编码中没有,已写成“?”:¥ €")}));

    TZdDatasetToText csv;
    csv.Dataset = t.get();
    csv.Delimiter = QLatin1Char(',');
    const QString written = csv.Execute(Columns(), dir.filePath(QStringLiteral("out.csv")));
    // Both strict readers take the whole file.
    const QString read = Python(
        "import sys\n"
        "raw = open(sys.argv[1], 'rb').read()\n"
        "raw.decode('gb18030')\n"
        "print(raw.decode('gbk').splitlines()[0])\n",
        written);
    EXPECT_EQ(read, QStringLiteral("\"中文??\",\"-1234567.891\",\"0.000123\""));
    EXPECT_EQ(csv.Notices, QStringList{QStringLiteral("以下字符在 GBK 编码中没有,已写成“?”:¥ €")});
}

}  // namespace
