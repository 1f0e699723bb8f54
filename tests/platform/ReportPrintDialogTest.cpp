// The preview's print dialog, its page orders printed into a PDF file, range refusals, the
// zoom menu and buttons, caption and status texts, a saved report opened again and printed,
// and the progress window.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "platform/office/OfficeFile.h"
#include "platform/report/ReportPreview.h"
#include "tests/platform/core/ReportFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::report {

namespace {

// The page numbers printed into a PDF, read from each page's "第n页共3页".
QList<int> printedPages(const QString& pdf) {
    QList<int> out;
    for (const QString& page : reportPdfPages(pdf)) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("第(\\d+)页共")).match(squeeze(page));
        out << (m.hasMatch() ? m.captured(1).toInt() : 0);
    }
    return out;
}

struct DialogAnswer {
    QString range;  // "all", "current" or "from-to"
    int copies = 1;
    bool collate = false;
};

// Answers the next print dialog: the PDF file entry, then the range and copies; OK.
void answerPrintDialog(erp::test::ScriptedDialogs& dialogs, const QString& pdf, DialogAnswer a,
                       QStringList* messages = nullptr) {
    dialogs.onDialog([=](QDialog* d) {
        auto* form = qobject_cast<TRptPrintForm*>(d);
        EXPECT_NE(form, nullptr);
        if (!form) return int(QDialog::Rejected);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("打印..."));
        form->CB1->setCurrentIndex(form->CB1->count() - 1);
        form->EdtFileName->setText(pdf);
        if (a.range == QLatin1String("current")) {
            form->RB2->setChecked(true);
        } else if (a.range != QLatin1String("all")) {
            form->RB3->setChecked(true);
            form->FromEdt->setText(a.range.section(u'-', 0, 0));
            form->ToEdt->setText(a.range.section(u'-', 1, 1));
        }
        form->E1->setValue(a.copies);
        form->chkCollate->setChecked(a.collate);
        form->Button1->click();
        return form->result();
    });
}

}  // namespace

TEST(ReportPrintDialog, CopiesCollationRangeAndCurrentPageGiveTheirPageOrders) {
    if (!reportHasPdfTools()) GTEST_SKIP() << "pdftotext missing";
    ReportFixture fx(26);
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    TfrmNetScapePreview preview(report.prepare());
    preview.showPage(2);
    struct Case {
        DialogAnswer answer;
        QList<int> pages;
    };
    const Case cases[] = {
        {{"all", 1, false}, {1, 2, 3}},
        {{"all", 2, true}, {1, 2, 3, 1, 2, 3}},
        {{"all", 2, false}, {1, 1, 2, 2, 3, 3}},
        {{"2-3", 3, true}, {2, 3, 2, 3, 2, 3}},
        {{"current", 1, false}, {2}},
        {{"-2", 1, false}, {1, 2}},  // an empty bound is the first page
    };
    QTemporaryDir dir;
    erp::test::ScriptedDialogs dialogs;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.range.toStdString() + " x" + std::to_string(c.answer.copies));
        const QString pdf = dir.filePath(QStringLiteral("p%1.pdf").arg(++n));
        answerPrintDialog(dialogs, pdf, c.answer);
        preview.btnPrint->click();
        EXPECT_EQ(printedPages(pdf), c.pages);
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.lastMessage().toStdString();
}

TEST(ReportPrintDialog, ARangeOutsideThePagesKeepsTheDialogOpenWithAMessage) {
    ReportFixture fx(26);
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    TfrmNetScapePreview preview(report.prepare());
    QTemporaryDir dir;
    erp::test::ScriptedDialogs dialogs;
    for (const char* range : {"0-2", "2-4", "3-2"}) {
        answerPrintDialog(dialogs, dir.filePath("never.pdf"),
                          {QString::fromLatin1(range), 1, false});
        preview.btnPrint->click();
        EXPECT_FALSE(QFile::exists(dir.filePath("never.pdf"))) << range;
    }
    ASSERT_EQ(dialogs.messages().size(), 3);
    EXPECT_EQ(dialogs.messages()[1], QStringLiteral("打印范围应为 1 到 3 页之间的页码。"));
    EXPECT_EQ(dialogs.messages()[2], QStringLiteral("打印范围的起始页 3 在结束页 2 之后。"));

    // typed letters empty the first bound and pick the range; the defaults are 1 and the count
    TRptPrintForm form(3, 1);
    EXPECT_EQ(form.FromEdt->text(), "1");
    EXPECT_EQ(form.ToEdt->text(), "3");
    EXPECT_TRUE(form.RB1->isChecked());
    QTest::mouseClick(form.ToEdt, Qt::LeftButton);  // a click into a bound picks the range
    EXPECT_TRUE(form.RB3->isChecked());
    form.RB1->setChecked(true);
    form.FromEdt->clear();
    QTest::keyClicks(form.FromEdt, "2x");
    EXPECT_TRUE(form.FromEdt->text().isEmpty());
    EXPECT_TRUE(form.RB3->isChecked());
    EXPECT_EQ(form.CB1->itemText(form.CB1->count() - 1), QStringLiteral("打印到 PDF 文件"));
}

TEST(ReportPreviewWindow, ZoomMenuButtonsCaptionStatusAndKeys) {
    ReportFixture fx(26);
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    TfrmNetScapePreview preview(report.prepare());
    preview.show();
    QApplication::processEvents();
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("进货单 - 共 3 页"));
    EXPECT_TRUE(preview.btnPageWidth->isChecked()) << "the first page says page width";
    auto* panel1 = preview.findChild<QLabel*>("StatusPanel1");
    EXPECT_EQ(panel1->text(), QStringLiteral("    第 1 页 / 共 3 页"));
    EXPECT_EQ(preview.statusText(), QStringLiteral(" 预览处理完成"));
    EXPECT_FALSE(preview.btnPrevPage->isEnabled());
    EXPECT_FALSE(preview.btnTop->isEnabled());

    auto menuItem = [&](const QString& caption) {
        for (QAction* a : preview.ProcMenu->actions())
            if (a->text() == caption) return a;
        return static_cast<QAction*>(nullptr);
    };
    menuItem("75%")->trigger();
    EXPECT_EQ(preview.zoom(), 75);
    EXPECT_FALSE(preview.btn100->isChecked() || preview.btnOnePage->isChecked() ||
                 preview.btnPageWidth->isChecked());
    EXPECT_TRUE(menuItem("75%")->isChecked());
    menuItem("100%")->trigger();
    EXPECT_TRUE(preview.btn100->isChecked());
    preview.btnOnePage->click();
    EXPECT_TRUE(menuItem(QStringLiteral("整页"))->isChecked());
    EXPECT_FALSE(preview.btn100->isChecked());
    const int whole = preview.zoom();
    preview.btnPageWidth->click();
    EXPECT_GE(preview.zoom(), whole);

    QTest::keyClick(preview.QRPreview1, Qt::Key_End);
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_FALSE(preview.btnNextPage->isEnabled());
    QTest::keyClick(preview.QRPreview1, Qt::Key_PageUp);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(panel1->text(), QStringLiteral("    第 2 页 / 共 3 页"));
    preview.btnTop->click();
    EXPECT_EQ(preview.currentPage(), 1);
    QTest::keyClick(preview.QRPreview1, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

TEST(ReportPreviewWindow, ASavedReportOpensAgainAndPrintsAndTheTextSaveWritesIt) {
    if (!reportHasPdfTools()) GTEST_SKIP() << "pdftotext missing";
    ReportFixture fx(26);
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    QTemporaryDir dir;
    erp::test::ScriptedDialogs dialogs;
    {
        TfrmNetScapePreview preview(report.prepare());
        EXPECT_TRUE(preview.SaveReport(dir.filePath("receipt.QRP")));
        EXPECT_TRUE(preview.SaveReport(dir.filePath("receipt.TXT")));
    }
    QFile text(dir.filePath("receipt.TXT"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().contains(
        office::encodeText(QStringLiteral("商品二十六号"), office::TextEncoding::Gbk)));

    TfrmNetScapePreview other(PreparedReport{});
    EXPECT_FALSE(other.OpenReport(dir.filePath("missing.QRP")));
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("文件不存在！"));
    ASSERT_TRUE(other.OpenReport(dir.filePath("receipt.QRP")));
    EXPECT_EQ(other.windowTitle(), QStringLiteral("查看已保存文件 - receipt.QRP - 共 3 页"));
    EXPECT_EQ(other.currentPage(), 1);
    answerPrintDialog(dialogs, dir.filePath("again.pdf"), {"all", 1, false});
    other.btnPrint->click();
    EXPECT_EQ(printedPages(dir.filePath("again.pdf")), QList<int>({1, 2, 3}));
}

TEST(ReportPreviewWindow, ProgressWindowPrintsEveryPageAndCancelStops) {
    if (!reportHasPdfTools()) GTEST_SKIP() << "pdftotext missing";
    ReportFixture fx(26);
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    const PreparedReport prepared = report.prepare();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("all.pdf"));
    erp::test::ScriptedDialogs dialogs;
    dialogs.onDialog([](QDialog* d) {
        auto* form = qobject_cast<TPrintProgressForm*>(d);
        EXPECT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("正在打印..."));
        form->PrintAll();
        EXPECT_EQ(form->Gauge->value(), 100);
        EXPECT_EQ(form->Info->text(), QStringLiteral("100 %"));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(printReportWithProgress(prepared, printer));
    EXPECT_EQ(printedPages(dir.filePath("all.pdf")), QList<int>({1, 2, 3}));

    TPrintProgressForm cancelled(prepared, printer, {1, 2, 3});
    cancelled.CancelButton->click();
    cancelled.PrintAll();
    EXPECT_TRUE(cancelled.Cancelled());
    EXPECT_FALSE(cancelled.Done());
}

}  // namespace erp::report
