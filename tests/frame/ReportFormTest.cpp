// The report template manager TFrmReport: the template list of a class with
// its numbering, design and restore of template files, and a document printed
// through the installed default layout.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "frame/Paths.h"
#include "frame/uReport.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/ButtonKeys.h"
#include "tests/frame/MainWinFixture.h"

namespace erp::test {
namespace {

// The default templates of the source tree, as installed beside the program.
QString sourceReportDir() {
    // ERP_SOURCE_DIR is a string macro set by the build, so the path is fixed at compile time and
    // does not follow the base folder override.
    return QStringLiteral(ERP_SOURCE_DIR "/report");
}

// Gives each case a temporary base folder with its own copy of the default layouts. The cases
// create, overwrite and delete template files there, and the source tree stays as it is. The
// stored rows are read back by SQL, past the form, so a check sees what was really written.
class ReportFormTest : public MainWinTest {
  protected:
    void SetUp() override {
        MainWinTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it has to be asked for
        // here before going on.
        if (IsSkipped()) return;
        // Set before Paths::reportDir() is first asked below, so that the layouts are copied under
        // the temporary folder.
        Paths::setBaseDirOverride(base_.path());
        // QFile::copy creates no folders, so the target has to exist before the loop.
        QDir().mkpath(Paths::reportDir());
        for (const QString& f : QDir(sourceReportDir()).entryList({QStringLiteral("*.rmf")}))
            QFile::copy(sourceReportDir() + QLatin1Char('/') + f,
                        Paths::reportDir() + QLatin1Char('/') + f);
    }
    void TearDown() override {
        // The override outlives the fixture object, while base_ deletes its folder when destroyed.
        // Clearing it here keeps the next test from looking in a folder that is gone.
        Paths::setBaseDirOverride({});
        MainWinTest::TearDown();
    }
    // (OrderId, ReportCode, ReportName) rows of a class as stored.
    QStringList stored(const QString& cls) {
        QStringList out;
        // Sorted by position, so a comparison with a whole list checks the numbering as well as
        // the names. A row reads like "2 GoodsIn2 二联单".
        QSqlQuery q =
            dm().select(QStringLiteral("SELECT OrderId, ReportCode, ReportName FROM Reportbill "
                                       "WHERE ReportClass = ? ORDER BY OrderId"),
                        {cls});
        while (q.next())
            out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() +
                       QLatin1Char(' ') + q.value(2).toString();
        return out;
    }
    // Works after Btmodi has been clicked: before that BtAdd is disabled, and click() on a
    // disabled button does nothing. The new row is taken to be the current one; its column 0 is
    // the position, column 1 the name.
    void addTemplate(TFrmReport& f, const QString& name) {
        f.BtAdd->click();
        f.DBGrid->item(f.currentRow(), 1)->setText(name);
        f.BtSave->click();
    }
    QTemporaryDir base_;
};

// Every report class an account set knows prints through an installed default
// layout that loads.
TEST_P(ReportFormTest, EveryReportClassHasAnInstalledLayout) {
    QSqlQuery q = dm().select(QStringLiteral("SELECT DISTINCT ReportClass FROM Reportbill"));
    int classes = 0;
    while (q.next()) {
        ++classes;
        const QString path =
            sourceReportDir() + QLatin1Char('/') + q.value(0).toString() + QStringLiteral(".rmf");
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        // Loading is tried just for a file that exists, so a missing layout is reported once and
        // not again as a load error.
        if (QFileInfo::exists(path)) {
            EXPECT_NO_THROW(report::ReportTemplate::loadFile(path)) << path.toStdString();
        }
    }
    // Without this an empty Reportbill would pass, as the loop would check nothing.
    EXPECT_GT(classes, 0);
}

TEST_P(ReportFormTest, TemplatesOfAClassAreNumberedAndRenumbered) {
    // Takes the place of the real message boxes: it records what is shown and gives the scripted
    // answers, so no modal box stops the run.
    ScriptedDialogs dialogs;
    erp::ui::InstallKeyboardRules();  // as the application does at start
    {
        TFrmReport empty;
        empty.ReportClass = QStringLiteral("GoodsNone");
        empty.show();
        EXPECT_EQ(empty.DBGrid->rowCount(), 0);
        EXPECT_FALSE(empty.BtAdd->isEnabled());
        empty.BtPreview->click();  // nothing to load: a message, no crash
        EXPECT_FALSE(dialogs.lastMessage().isEmpty());
        // The keyboard starts in the grid, where F9 and F10 of the footer
        // work; Enter on a focused button presses it.
        EXPECT_EQ(empty.focusWidget(), empty.DBGrid);
        // The function keys go to the grid and the Enter keys to the buttons themselves.
        // Key_Return is the main key and Key_Enter the one of the number pad, and both have to
        // press a focused button.
        for (const auto& [on, key] : {std::pair<QWidget*, int>{empty.DBGrid, Qt::Key_F9},
                                      {empty.DBGrid, Qt::Key_F10},
                                      {empty.BtPreview, Qt::Key_Return},
                                      {empty.BtPrint, Qt::Key_Enter}}) {
            const qsizetype before = dialogs.shown().size();
            on->setFocus();
            QTest::keyClick(on, Qt::Key(key));
            // Exactly one more dialog: none means the key was not taken, two that it was handled
            // twice.
            EXPECT_EQ(dialogs.shown().size(), before + 1) << on->objectName().toStdString() << key;
        }
        // Tab leaves the list and walks the offered buttons back to it.
        empty.DBGrid->setFocus();
        QSet<QWidget*> stops;
        // Focus starts on the grid, so the isEmpty() test lets the first Tab through; after that,
        // reaching the grid again ends the walk. The limit of 12 stops a focus chain that never
        // comes back, and the check after the loop then fails.
        for (int i = 0; i < 12 && (stops.isEmpty() || empty.focusWidget() != empty.DBGrid); ++i) {
            QTest::keyClick(empty.focusWidget(), Qt::Key_Tab);
            stops << empty.focusWidget();
        }
        EXPECT_EQ(empty.focusWidget(), empty.DBGrid);
        // These buttons can be reached while the list is still locked. The casts give the braced
        // list one element type.
        for (QWidget* b :
             {static_cast<QWidget*>(empty.BtPreview), static_cast<QWidget*>(empty.BtPrint),
              static_cast<QWidget*>(empty.Btmodi), static_cast<QWidget*>(empty.BtExit),
              static_cast<QWidget*>(empty.BtRepair)})
            EXPECT_TRUE(stops.contains(b)) << b->objectName().toStdString();
    }
    TFrmReport f;
    f.ReportClass = QStringLiteral("GoodsIn");
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("报表打印"));
    ASSERT_EQ(f.DBGrid->rowCount(), 1);  // the installed layout
    // The editing buttons are locked until Btmodi is clicked, and the same five are checked again
    // after it.
    for (QToolButton* b : {f.BtAdd, f.BtEdit, f.BtDelete, f.BtSave, f.BtReportModi})
        EXPECT_FALSE(b->isEnabled());
    f.Btmodi->click();
    for (QToolButton* b : {f.BtAdd, f.BtEdit, f.BtDelete, f.BtSave, f.BtReportModi})
        EXPECT_TRUE(b->isEnabled());
    addTemplate(f, QStringLiteral("二联单"));
    addTemplate(f, QStringLiteral("三联单"));
    // A new row takes the next position, and its code is the class name with that number: the
    // second template becomes 2 and GoodsIn2.
    EXPECT_EQ(stored(QStringLiteral("GoodsIn")),
              (QStringList{QStringLiteral("1 GoodsIn1 进货单"), QStringLiteral("2 GoodsIn2 二联单"),
                           QStringLiteral("3 GoodsIn3 三联单")}));
    EXPECT_FALSE(f.BtSave->isEnabled());

    // Renaming through "修改".
    f.setCurrentRow(1);
    f.BtEdit->click();
    f.DBGrid->item(1, 1)->setText(QStringLiteral("两联"));
    f.BtSave->click();

    // Deleting the first closes the positions up; the codes (files) stay.
    QFile::copy(f.DefaultTemplatePath(), f.ReportDir + QStringLiteral("/GoodsIn1.rmf"));
    f.setCurrentRow(0);
    // The refused question comes first: all three rows must still be there before the same click
    // is confirmed.
    dialogs.answer(false);
    f.BtDelete->click();
    EXPECT_EQ(stored(QStringLiteral("GoodsIn")).size(), 3);
    dialogs.answer(true);
    f.BtDelete->click();
    EXPECT_EQ(dialogs.shown().last().text, QStringLiteral("是否确定删除此报表？"));
    EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("提示！"));
    EXPECT_FALSE(QFileInfo::exists(f.ReportDir + QStringLiteral("/GoodsIn1.rmf")));
    // Positions 2 and 3 became 1 and 2, while GoodsIn2 and GoodsIn3 keep their codes. The code
    // names the template file, so changing it would part a row from its file.
    EXPECT_EQ(
        stored(QStringLiteral("GoodsIn")),
        (QStringList{QStringLiteral("1 GoodsIn2 两联"), QStringLiteral("2 GoodsIn3 三联单")}));
    // The next one is number 3; its code GoodsIn3 is taken, so a free one is used.
    addTemplate(f, QStringLiteral("四联"));
    EXPECT_EQ(stored(QStringLiteral("GoodsIn")).last(), QStringLiteral("3 GoodsIn4 四联"));
    EXPECT_TRUE(QFileInfo::exists(f.DefaultTemplatePath()));  // the default is never touched

    // After "编辑" the position is typed like the name: a whole number is
    // stored on "保存" (the list's first row is the one current when the
    // dialog opens), anything else gives the old position back.
    f.DBGrid->item(2, 0)->setText(QStringLiteral("x"));
    EXPECT_EQ(f.DBGrid->item(2, 0)->text(), QStringLiteral("3"));
    EXPECT_FALSE(f.BtSave->isEnabled());
    f.DBGrid->item(2, 0)->setText(QStringLiteral("0"));
    EXPECT_TRUE(f.BtSave->isEnabled());
    f.DBGrid->item(0, 1)->setText(QStringLiteral("二联"));  // another row: the first is posted
    f.BtSave->click();
    // The moved row sorts first with its 0, and the others keep 1 and 2: a typed position does not
    // renumber the rest as a deletion does. Both changes are stored, the position posted by
    // leaving the row and the name by the save.
    EXPECT_EQ(stored(QStringLiteral("GoodsIn")),
              (QStringList{QStringLiteral("0 GoodsIn4 四联"), QStringLiteral("1 GoodsIn2 二联"),
                           QStringLiteral("2 GoodsIn3 三联单")}));
    // A second form reads the list afresh, so its first row shows that the typed position decides
    // the order after reopening.
    TFrmReport again;
    again.ReportClass = QStringLiteral("GoodsIn");
    again.show();
    EXPECT_EQ(again.rows().first().ReportCode, QStringLiteral("GoodsIn4"));
    // Before "编辑" no cell opens for typing.
    EXPECT_EQ(again.DBGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_P(ReportFormTest, DesignStartsFromTheDefaultAndRestoreBringsItBack) {
    ScriptedDialogs dialogs;
    TFrmReport f;
    f.ReportClass = QStringLiteral("GoodsIn");
    f.show();
    f.Btmodi->click();
    const QString own = f.CurrentTemplatePath();
    ASSERT_TRUE(own.endsWith(QStringLiteral("/GoodsIn1.rmf")));
    // No file of its own yet, so whatever is found there later was made by the design button.
    ASSERT_FALSE(QFileInfo::exists(own));
    bool designerOpened = false;
    // Stands in for the designer and closes it as cancelled. The file compared below therefore
    // comes from the copy made for the design, not from a save in the designer.
    dialogs.onDialog([&](QDialog*) {
        designerOpened = true;
        return int(QDialog::Rejected);
    });
    f.BtReportModi->click();
    EXPECT_TRUE(designerOpened);
    auto bytes = [](const QString& p) {
        QFile file(p);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(bytes(own), bytes(f.DefaultTemplatePath()));

    // An edited template comes back as a fresh copy of the default.
    {
        // The inner block closes the file, so that the changed content is on disk before the
        // restore runs.
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{}");
    }
    f.BtRepair->click();
    EXPECT_EQ(bytes(own), bytes(f.DefaultTemplatePath()));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// A receipt of several lines printed with the installed layout: PDF, its text
// and PNG pages (kept in the build folder for a look).
TEST_P(ReportFormTest, PurchaseReceiptPrintsWithTheInstalledLayout) {
    db::Connection& c = dm();
    AcctInfoRow info;
    // The account's name is kept as it is; the company name, address and telephone are what the
    // case adds. The company name stands in none of the queries below, yet it is expected in the
    // printed text.
    info.AcctName = Rt().AcctName;
    info.CorpName = QStringLiteral("华东五金机电有限公司");
    info.Addr = QStringLiteral("杭州市西湖区文三路 188 号");
    info.Tel = QStringLiteral("0571-88886666");
    WriteAcctInfo(c, info);
    c.execute(QStringLiteral(
        "CREATE TABLE PrintMst (BillNo VARCHAR(20), Dates DATE, Supplier VARCHAR(60), "
        "Clerk VARCHAR(20), Storage VARCHAR(20), OriginalNo VARCHAR(20), Remarks VARCHAR(60), "
        "Operator VARCHAR(20), CheckStr VARCHAR(10))"));
    c.execute(
        QStringLiteral("INSERT INTO PrintMst VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("JH20240315001"), QDate(2024, 3, 15), QStringLiteral("宁波精工轴承制造厂"),
         QStringLiteral("李明"), QStringLiteral("一号仓库"), QStringLiteral("FP0023188"),
         QStringLiteral("月底前付清货款"), QStringLiteral("张三"), QStringLiteral("已审核")});
    c.execute(QStringLiteral(
        "CREATE TABLE PrintDlt (BillNo VARCHAR(20), ItemIndex INTEGER, GoodsId VARCHAR(20), "
        "GoodsName VARCHAR(60), Spec VARCHAR(30), Unit VARCHAR(10), Quantity REAL, Price REAL, "
        "Sums REAL)"));
    const QStringList names = {QStringLiteral("深沟球轴承"), QStringLiteral("圆锥滚子轴承"),
                               QStringLiteral("推力球轴承"), QStringLiteral("调心滚子轴承"),
                               QStringLiteral("直线轴承")};
    for (int i = 1; i <= 14; ++i) {
        const double q = 10 * i, p = 12.5 + i;
        c.execute(
            QStringLiteral("INSERT INTO PrintDlt VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("JH20240315001"), i,
             QStringLiteral("ZC%1").arg(6200 + i, 4, 10, QLatin1Char('0')), names[i % names.size()],
             QStringLiteral("%1x%2x%3").arg(10 + i).arg(30 + 2 * i).arg(9), QStringLiteral("套"), q,
             p, q * p});
    }
    // Puts a column alias in double quotes, which both engines read as an exact identifier.
    auto a = [&](const char* n) {
        return QStringLiteral("\"") + QString::fromUtf8(n) + QStringLiteral("\"");
    };
    // The sales issue's own print row.
    const QString documentSql =
        QStringLiteral(
            "SELECT BillNo AS %1, Dates AS %2, Supplier AS %3, Clerk AS %4, OriginalNo AS %5, "
            "0 AS %6, '' AS %7, 30 AS %8, 1050 AS %9, ")
            .arg(a("单号"), a("录单日期"), a("客户"), a("业务员"), a("票号"), a("收款金额"),
                 a("收款帐号"), a("收款期限"), a("总数量")) +
        QStringLiteral(
            "14700 AS %1, Operator AS %2, Remarks AS %3, '' AS %4, '' AS %5, 0 AS %6, "
            "Storage AS %7 FROM PrintMst WHERE BillNo = :BillNo")
            .arg(a("总金额"), a("操作员"), a("送货地址"), a("电话"), a("客户地址"), a("优惠金额"),
                 a("部门"));
    TFrmReport f;
    f.ReportClass = QStringLiteral("GoodsIn");
    // Built in two pieces, each numbered from %1, because .arg() binds to the literal before it
    // and not to the joined text. A column added to one piece needs its marker and its argument in
    // that same piece.
    f.MasterSql = QStringLiteral(
                      "SELECT BillNo AS %1, Dates AS %2, Supplier AS %3, Clerk AS %4, "
                      "OriginalNo AS %5, 0 AS %6, '' AS %7, 1050 AS %8, 14700 AS %9, ")
                      .arg(a("单号"), a("录单日期"), a("供应商"), a("业务员"), a("票号"),
                           a("付款额"), a("付款帐号"), a("总数量"), a("总金额")) +
                  QStringLiteral(
                      "Operator AS %1, '' AS %2, '' AS %3, 0 AS %4, '' AS %5 FROM PrintMst "
                      "WHERE BillNo = :BillNo")
                      .arg(a("操作员"), a("电话"), a("地址"), a("优惠金额"), a("部门"));
    f.MasterParams = {{QStringLiteral("BillNo"), QStringLiteral("JH20240315001")}};
    f.DetailSql =
        QStringLiteral(
            "SELECT GoodsId AS %1, GoodsName AS %2, Spec AS %3, Unit AS %4, Quantity AS %5, "
            "Price AS %6, Sums AS %7 FROM PrintDlt WHERE BillNo = :BillNo ORDER BY ItemIndex")
            .arg(a("商品编码"), a("商品名称"), a("规格"), a("单位"), a("数量"), a("单价"),
                 a("金额"));
    // The detail query has the same :BillNo marker, so one set of parameters serves both.
    f.DetailParams = f.MasterParams;
    ScriptedDialogs dialogs;
    f.show();
    const report::PreparedReport prepared = f.PrepareCurrent();
    // All 14 lines fit on one page, which the footer text "第1页/共1页" below relies on.
    EXPECT_EQ(prepared.pageCount(), 1);
    QTemporaryDir scratch;
    const QString pdf =
        QDir(scratch.path())
            .absoluteFilePath(QStringLiteral("GoodsIn-receipt-%1.pdf")
                                  .arg(GetParam() == db::Engine::SQLite ? "sqlite" : "pg"));
    report::exportPdf(prepared, pdf);
    QProcess text;
    // The last "-" sends the text to standard output, and -layout keeps the columns side by side.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // waitForFinished() is also false when the program could not be started. The skip ends the
    // case here, so the sales issue below is not run either.
    if (!text.waitForFinished() || text.exitCode() != 0) GTEST_SKIP() << "pdftotext not available";
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // Blanks are taken out of the text before the search, since the layout mode pads with them;
    // the expected texts must hold none themselves.
    for (const QString& s :
         {QStringLiteral("华东五金机电有限公司"), QStringLiteral("宁波精工轴承制造厂"),
          QStringLiteral("JH20240315001"), QStringLiteral("2024-03-15"), QStringLiteral("ZC6214"),
          QStringLiteral("合"), QStringLiteral("1,050.00"), QStringLiteral("第1页/共1页")})
        EXPECT_TRUE(QString(out).remove(QLatin1Char(' ')).contains(s)) << s.toStdString() << "\n"
                                                                       << out.toStdString();
    // The last argument is the PDF path without its four characters ".pdf"; pdftoppm adds the page
    // number and the extension to it.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), pdf,
                       pdf.left(pdf.size() - 4)});

    // The sales issue's layout over the same data, the partner as the customer.
    TFrmReport issueForm;
    // The class picks the layout. The detail query is shared, and the master query differs in its
    // column names, such as "客户" where the receipt has "供应商".
    issueForm.ReportClass = QStringLiteral("GoodsOut");
    issueForm.MasterSql = documentSql;
    issueForm.MasterParams = f.MasterParams;
    issueForm.DetailSql = f.DetailSql;
    issueForm.DetailParams = f.DetailParams;
    issueForm.show();
    const QString outPdf =
        QString(pdf).replace(QStringLiteral("GoodsIn-receipt"), QStringLiteral("GoodsOut-issue"));
    report::exportPdf(issueForm.PrepareCurrent(), outPdf);
    QProcess outText;
    outText.start(QStringLiteral("pdftotext"), {outPdf, QStringLiteral("-")});
    // An assertion and not a skip: the program has already run once in this case.
    ASSERT_TRUE(outText.waitForFinished());
    const QString issue =
        QString::fromUtf8(outText.readAllStandardOutput()).remove(QLatin1Char(' '));
    // Neither text occurs in the data or the queries, so finding both shows that the sales layout
    // was used and not the receipt's.
    EXPECT_TRUE(issue.contains(QStringLiteral("销售单")));
    EXPECT_TRUE(issue.contains(QStringLiteral("客户签收")));
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), outPdf,
                       outPdf.left(outPdf.size() - 4)});
}

}  // namespace

// Runs each case once per database engine; GetParam() tells which, as the PDF name above uses it.
ERP_ON_BOTH_ENGINES(ReportFormTest);

}  // namespace erp::test
