// The report preview window and the designer dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/office/SheetReader.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrint.h"
#include "platform/ui/ButtonKeys.h"
#include "tests/platform/core/ReportFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::report {

namespace {

// Runs pdfinfo and reads the number behind "Pages:"; mid(6) drops exactly those six characters, so
// "Pages:   3" gives 3. A run not finished within 60 s or an output without such a line gives -1,
// which no expected page count equals.
int reportPdfPageCount(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000)) return -1;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

// The size of the first page of `pdf` in points, as pdfinfo gives it; empty when it cannot
// tell.
QSizeF reportPdfPageSize(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000)) return {};
    // pdfinfo prints a line such as "Page size: 595 x 842 pts"; the two groups take the width and
    // the height. Without a match a default QSizeF is returned, whose isEmpty() is true, and
    // callers check for that before they compare the sides.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Answers the next print dialog: all pages into the PDF file `pdf`, OK.
void reportPrintToPdf(erp::test::ScriptedDialogs& dialogs, const QString& pdf) {
    // The handler only runs when the dialog opens, after this helper has returned, so it holds
    // `pdf` by value. It checks with EXPECT and an explicit return, because gtest's ASSERT macros
    // return void and cannot stand in a lambda that returns int.
    dialogs.onDialog([pdf](QDialog* d) {
        auto* form = qobject_cast<TRptPrintForm*>(d);
        EXPECT_NE(form, nullptr);
        if (!form) return int(QDialog::Rejected);
        // The PDF file is the last entry of the box, so it is chosen by position from the end and
        // not by its caption.
        form->CB1->setCurrentIndex(form->CB1->count() - 1);
        form->EdtFileName->setText(pdf);
        // The form's own OK button is clicked instead of returning Accepted outright, so whatever
        // the form does on OK runs too, and its own result is handed back.
        form->Button1->click();
        return form->result();
    });
}

// Finds the button by object name and clicks it. ASSERT_NE leaves only this helper when the button
// is not there; the calling test goes on with the failure recorded.
void reportClick(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

// The next file dialog picks `path` (or is cancelled when it is empty).
void reportPickFile(erp::test::ScriptedDialogs& dialogs, const QString& path) {
    dialogs.onDialog([path](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        EXPECT_NE(fd, nullptr);
        if (!fd || path.isEmpty()) return int(QDialog::Rejected);
        fd->selectFile(path);
        return int(QDialog::Accepted);
    });
}

// Sends one mouse event straight to `w`. `buttons` is the state of the buttons during the event:
// LeftButton for a press and for a move while dragging, NoButton for the release. sendEvent
// delivers at once and takes no ownership, so the event can live on the stack.
void reportMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

// Walks one window over a receipt of 26 lines, which fills three pages, through paging, zoom,
// saving and printing. The parts share the window and the dialog script, so each answer must be
// queued before the click that opens its dialog.
TEST(ReportPreview, MovesPagesZoomsAndSavesPdfExcelAndPrints) {
    ReportFixture fx(26);
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    TfrmNetScapePreview preview(report.prepare());
    auto* view = preview.findChild<QLabel*>("PageView");
    ASSERT_TRUE(view);

    // Pages count from 1. The button for a direction is disabled at its end of the report, so on
    // page 1 there is no way back and on page 3 none forward.
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_FALSE(preview.btnPrevPage->isEnabled());
    preview.btnNextPage->click();
    EXPECT_EQ(preview.currentPage(), 2);
    preview.btnLast->click();
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_FALSE(preview.btnNextPage->isEnabled());
    QTest::keyClick(preview.QRPreview1, Qt::Key_PageUp);
    EXPECT_EQ(preview.currentPage(), 2);
    QTest::keyClick(preview.QRPreview1, Qt::Key_Home);
    EXPECT_EQ(preview.currentPage(), 1);

    // Only with ERP_REPORT_SAMPLE_DIR set is a picture of the window written, for a person to look
    // at; nothing is checked on it.
    if (QString keep = qEnvironmentVariable("ERP_REPORT_SAMPLE_DIR"); !keep.isEmpty())
        preview.grab().save(QDir(keep).filePath("preview.png"));

    // A5 landscape at actual size on a 96 dpi screen is 794 pixels wide.
    preview.btn100->click();
    EXPECT_NEAR(view->pixmap().width(), 794, 1);
    // 210 mm at 96 dpi is 793.7 pixels; at 125 % that makes 992.1. The tolerance leaves room for
    // rounding to whole pixels.
    preview.setZoom(125);
    EXPECT_NEAR(view->pixmap().width(), 992, 2);
    // A zoom below the lower limit is raised to it: 1 becomes 10.
    preview.setZoom(1);
    EXPECT_EQ(preview.zoom(), 10);

    QTemporaryDir dir;
    erp::test::ScriptedDialogs dialogs;
    reportPickFile(dialogs, {});  // cancelled: nothing written
    preview.btnSave->click();
    // The name is given without a suffix and the PDF filter is chosen, so the filter alone has to
    // decide the format and add ".pdf": "receipt" must end up as receipt.pdf.
    dialogs.onDialog([&](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        EXPECT_NE(fd, nullptr);
        if (!fd) return int(QDialog::Rejected);
        EXPECT_EQ(fd->windowTitle(), QStringLiteral("保存报表"));
        EXPECT_EQ(fd->nameFilters().first(), QStringLiteral("报表文件 (*.QRP)"));
        fd->selectNameFilter(QStringLiteral("PDF 文件 (*.pdf)"));
        fd->selectFile(dir.filePath("receipt"));
        return int(QDialog::Accepted);
    });
    preview.btnSave->click();
    // The page count is checked only where pdfinfo is installed; elsewhere the test goes on
    // without it.
    if (!QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
        EXPECT_EQ(reportPdfPageCount(dir.filePath("receipt.pdf")), 3);
    }
    // Exactly one file after two clicks on save: the cancelled one left nothing, and the other
    // wrote the PDF and nothing beside it. This has to be counted before the workbook and the
    // print go into the same folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // SaveReport gets the path directly, so no dialog is involved; the suffix .xlsx must yield a
    // workbook that the reader can open, with all the pages on a single sheet.
    EXPECT_TRUE(preview.SaveReport(dir.filePath("receipt.xlsx")));
    office::WorkbookData book = office::readXlsx(dir.filePath("receipt.xlsx"));
    ASSERT_EQ(book.sheets.size(), 1u);
    const office::SheetData& sheet = book.sheets[0];
    bool corp = false, lastLine = false, amount = false;
    // Rows and columns count from 1. The whole sheet is searched, since the test asks only that
    // the values are there and not in which cells they stand.
    for (int r = 1; r <= sheet.rowCount(); ++r)
        for (int c = 1; c <= sheet.columnCount(); ++c) {
            QVariant v = sheet.value(r, c);
            corp = corp || v == QVariant(QStringLiteral("蓝天商贸有限公司"));
            lastLine = lastLine || v == QVariant(QStringLiteral("商品二十六号"));
            if (v.typeId() == QMetaType::Double && v.toDouble() == 273.0) {
                amount = true;
                EXPECT_EQ(sheet.format(r, c).numberFormat, QStringLiteral("#,##0.00"));
                EXPECT_TRUE(sheet.format(r, c).border);
            }
        }
    EXPECT_TRUE(corp);
    EXPECT_TRUE(lastLine);
    EXPECT_TRUE(amount) << "the amount of line 26 is not a number cell";

    reportPrintToPdf(dialogs, dir.filePath("printed.pdf"));
    preview.btnPrint->click();
    if (!QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
        EXPECT_EQ(reportPdfPageCount(dir.filePath("printed.pdf")), 3);
    }
    // Neither saving nor printing may have shown a message, and an answer left in the queue would
    // mean that an expected dialog never opened.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.lastMessage().toStdString();
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// "查找" turns to the page of the next text holding the words, and says when
// there is none further; "页面设置" gives the paper the preview prints on.
// A report without pages, made before or while the window shows: the page area stays
// blank, without a word.
TEST(ReportPreview, AReportWithoutPagesLeavesThePageBlank) {
    // Covers both ways to an empty report: pages handed to the constructor, and pages made by a
    // generator function when Generate() runs. Both must end in the same state, so one loop checks
    // them.
    TfrmNetScapePreview made{PreparedReport{}};
    ReportPreview generated(QStringLiteral("空报表"),
                            [](PrepareObserver*) { return PreparedReport{}; });
    generated.Generate();
    // The list needs one common pointer type, hence the cast of the derived ReportPreview to its
    // base.
    for (TfrmNetScapePreview* preview : {&made, static_cast<TfrmNetScapePreview*>(&generated)}) {
        SCOPED_TRACE(preview == &made ? "made" : "generated");
        preview->show();
        QApplication::processEvents();
        const auto* view = preview->findChild<QLabel*>("PageView");
        ASSERT_TRUE(view);
        EXPECT_EQ(view->text(), QString());
        EXPECT_TRUE(view->pixmap().isNull());
        // Page 0 stands for "no page", as real pages begin at 1; with nothing to turn to, the
        // button for the next page stays disabled.
        EXPECT_EQ(preview->currentPage(), 0);
        EXPECT_FALSE(preview->btnNextPage->isEnabled());
    }
}

// This preview is built from finished pages and has no generator, so paper chosen later can only
// scale the three pages it has. The page count therefore stays 3, unlike in the test where the
// report is made again.
TEST(ReportPreview, FindsTextsPageAfterPageAndPrintsOnTheSetUpPaper) {
    ReportFixture fx(26);
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    ReportPreview preview(report.prepare());
    erp::test::ScriptedDialogs dialogs;
    dialogs.onDialog([](QDialog* d) {
        auto* find = qobject_cast<TFindTextForm*>(d);
        EXPECT_NE(find, nullptr);
        if (!find) return int(QDialog::Rejected);
        find->EditText->setText(QStringLiteral("二十六号"));
        find->BtFind->click();
        return find->result();
    });
    preview.btnFind->click();
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The same words again go on behind the page already found. The only hit is on page 3, the
    // last, so the search returns false, and the message quotes the words looked for.
    EXPECT_FALSE(preview.FindText(QStringLiteral("二十六号")));
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("没有找到“二十六号”。"));
    // A new text starts from the page shown.
    preview.showPage(1);
    EXPECT_TRUE(preview.FindText(QStringLiteral("商品二号")));
    EXPECT_EQ(preview.currentPage(), 1);

    // The A5 landscape pages set up on portrait paper (as the dialog leaves it
    // in its printer): printed so.
    dialogs.onDialog([](QDialog* d) {
        auto* setup = qobject_cast<QPageSetupDialog*>(d);
        EXPECT_NE(setup, nullptr);
        if (!setup) return int(QDialog::Rejected);
        EXPECT_EQ(setup->printer()->pageLayout().orientation(), QPageLayout::Landscape);
        setup->printer()->setPageOrientation(QPageLayout::Portrait);
        return int(QDialog::Accepted);
    });
    preview.btnPageSetup->click();
    ASSERT_TRUE(preview.paper().has_value());
    EXPECT_EQ(preview.paper()->orientation(), QPageLayout::Portrait);
    // The preview shows the pages as they will print: on the portrait paper, each landscape
    // page scaled into its margins, nothing of it cut.
    ASSERT_EQ(preview.report().pageCount(), 3);
    const QSizeF paper = preview.paper()->fullRect(QPageLayout::Millimeter).size();
    const auto* view = preview.findChild<QLabel*>("PageView");
    ASSERT_TRUE(view);
    EXPECT_LT(view->pixmap().width(), view->pixmap().height()) << "a portrait page on show";
    // The sheet is widened by 0.01 mm on each side so that rounding in the scaled positions does
    // not count as cut off. Two corners are tested instead of the whole rectangle, because
    // QRectF::contains is false for a rectangle without width or height, such as a line may have.
    const QRectF sheet = QRectF(QPointF(0, 0), paper).adjusted(-0.01, -0.01, 0.01, 0.01);
    for (const PreparedPage& page : preview.report().pages) {
        EXPECT_EQ(page.size, paper);
        for (const PreparedItem& item : page.items)
            EXPECT_TRUE(sheet.contains(item.rect.topLeft()) &&
                        sheet.contains(item.rect.bottomRight()))
                << item.text.toStdString();
    }
    EXPECT_TRUE(preview.FindText(QStringLiteral("商品二十六号"))) << "the texts stay findable";
    QTemporaryDir dir;
    // The print dialog is answered without touching its printer set-up, so the portrait paper can
    // only come from the page set-up made before.
    reportPrintToPdf(dialogs, dir.filePath("portrait.pdf"));
    preview.btnPrint->click();
    EXPECT_TRUE(dialogs.allAnswersUsed());
    if (!QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
        const QSizeF size = reportPdfPageSize(dir.filePath("portrait.pdf"));
        ASSERT_FALSE(size.isEmpty());
        EXPECT_LT(size.width(), size.height());
        EXPECT_EQ(reportPdfPageCount(dir.filePath("portrait.pdf")), 3);
    }
}

// By keyboard alone: the page has the keyboard first; Tab goes through the
// tool bar's buttons as they stand (the disabled ones left out) and back to
// the page, each button drawn otherwise while it has the keyboard; Space or
// Enter presses the one that has it, and the page keys turn the pages from
// a button too; Ctrl+P, Ctrl+F, Ctrl+S and Ctrl+O print, find, save and
// open wherever the keyboard is.
TEST(ReportPreview, ToolBarByKeyboard) {
    ui::InstallKeyboardRules();  // as the application does at start
    ReportFixture fx(26);
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    ReportPreview preview(report.prepare());
    preview.show();
    preview.activateWindow();
    // Key focus needs an active window, so the test stops here if the window does not become
    // active; the key presses below would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    EXPECT_EQ(preview.focusWidget(), preview.QRPreview1);

    QStringList order;
    QHash<QWidget*, QImage> focused;
    // Thirty steps are far more than the twelve buttons expected, so the loop ends even if Tab
    // never returned to the page. Each button is pictured while it has the focus, for the
    // comparison below.
    for (int i = 0; i < 30 && preview.focusWidget(); ++i) {
        QTest::keyClick(preview.focusWidget(), Qt::Key_Tab);
        QWidget* now = preview.focusWidget();
        if (!now || now == preview.QRPreview1) break;
        order << now->objectName();
        focused.insert(now, now->grab().toImage());
    }
    // The report stands on its first page, so btnPrevPage is disabled and does not appear, while
    // btnNextPage and btnLast do.
    EXPECT_EQ(order, (QStringList{"tbLine", "btn100", "btnOnePage", "btnPageWidth", "btnPrint",
                                  "btnNextPage", "btnLast", "ToolButton1", "btnSave", "btnFind",
                                  "btnPageSetup", "btnClose"}));
    EXPECT_EQ(preview.focusWidget(), preview.QRPreview1) << "Tab comes back to the page";
    // The focus is back on the page by now, so a fresh picture shows each button without it. A
    // picture equal to the stored one would mean that the user cannot see where the keyboard is.
    for (auto it = focused.cbegin(); it != focused.cend(); ++it)
        EXPECT_NE(it.key()->grab().toImage(), it.value())
            << it.key()->objectName().toStdString() << ": the keyboard's button is marked";

    // Space and Enter press the button that has the keyboard; the page keys
    // and the arrows work there as on the page.
    preview.btnNextPage->setFocus(Qt::TabFocusReason);
    QTest::keyClick(preview.btnNextPage, Qt::Key_Space);
    EXPECT_EQ(preview.currentPage(), 2);
    QTest::keyClick(preview.btnNextPage, Qt::Key_Return);
    EXPECT_EQ(preview.currentPage(), 3);
    preview.btn100->setFocus(Qt::TabFocusReason);
    QTest::keyClick(preview.btn100, Qt::Key_Home);
    EXPECT_EQ(preview.currentPage(), 1);
    QTest::keyClick(preview.btn100, Qt::Key_PageDown);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(preview.focusWidget(), preview.btn100);
    QTest::keyClick(preview.btn100, Qt::Key_Enter);
    EXPECT_EQ(preview.zoom(), 100);
    EXPECT_TRUE(preview.btn100->isChecked());

    // The keys of the commands, from the page and from a button.
    erp::test::ScriptedDialogs dialogs;
    // Collects the class of each dialog in the order they open. Every one is rejected, so nothing
    // is printed, saved or opened, and the list alone shows which command each key reached.
    QStringList asked;
    const auto answerNo = [&](int times) {
        for (int i = 0; i < times; ++i)
            dialogs.onDialog([&asked](QDialog* d) {
                asked << QString::fromLatin1(d->metaObject()->className());
                return int(QDialog::Rejected);
            });
    };
    // One refusal for each command below: three shortcuts from the page, Return on the page set-up
    // button, and Ctrl+O while that button has the focus.
    answerNo(5);
    preview.QRPreview1->setFocus(Qt::TabFocusReason);
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence(Qt::CTRL | Qt::Key_F),
          QKeySequence(Qt::CTRL | Qt::Key_S)})
        QTest::keySequence(&preview, key);
    preview.btnPageSetup->setFocus(Qt::TabFocusReason);
    QTest::keyClick(preview.btnPageSetup, Qt::Key_Return);
    QTest::keySequence(&preview, QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(asked, (QStringList{"erp::report::TRptPrintForm", "erp::report::TFindTextForm",
                                  "QFileDialog", "QPageSetupDialog", "QFileDialog"}));
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// A report that can be made again is made on the paper "页面设置" chooses: A4 portrait holds
// more lines a page than the A5 landscape pages of the template, and prints so. Paper too
// small for the report is told, and the pages shown stay.
TEST(ReportPreview, PageSetUpMakesTheReportAgainOnThePaperChosen) {
    ReportFixture fx(40);
    // Builds the report from the start on each call. A null `paper` keeps the template's own page,
    // otherwise the chosen one replaces it before the report is prepared. The preview's generators
    // hold this lambda by reference, so it is declared before the preview and outlives it.
    const auto make = [&fx](PrepareObserver* observer, const PageSetup* paper) {
        ReportTemplate t = fx.receiptTemplate();
        if (paper) t.page = *paper;
        Report r(t);
        fx.bindAll(r);
        PrepareOptions options;
        options.observer = observer;
        r.setPrepareOptions(options);
        return r.prepare();
    };
    ReportPreview preview(QStringLiteral("进货单"),
                          [&make](PrepareObserver* o) { return make(o, nullptr); });
    // The second generator takes the chosen paper. With it set, page set-up lays the lines out
    // anew instead of scaling finished pages, as the change from four pages to two shows.
    preview.setPaperGenerator(
        [&make](PrepareObserver* o, const PageSetup& paper) { return make(o, &paper); });
    preview.Generate();
    ASSERT_EQ(preview.report().pageCount(), 4);

    erp::test::ScriptedDialogs dialogs;
    // Queues an answer to the page set-up dialog. The layout is held by value, since the handler
    // runs only at the later click and one caller passes a temporary.
    const auto setUp = [&dialogs](const QPageLayout& layout) {
        dialogs.onDialog([layout](QDialog* d) {
            auto* setup = qobject_cast<QPageSetupDialog*>(d);
            EXPECT_NE(setup, nullptr);
            if (!setup) return int(QDialog::Rejected);
            setup->printer()->setPageLayout(layout);
            return int(QDialog::Accepted);
        });
    };
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                         QPageLayout::Millimeter);
    setUp(a4);
    preview.btnPageSetup->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.lastMessage().toStdString();
    ASSERT_EQ(preview.report().pageCount(), 2) << "the first page takes 28 lines, the second 12";
    EXPECT_EQ(preview.report().pages[0].size, QSizeF(210, 297));
    // The title has to follow the new page count, and the last line, the 40th, must now be found
    // on page 2.
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("进货单 - 共 2 页"));
    EXPECT_TRUE(preview.FindText(QStringLiteral("商品四十号")));
    EXPECT_EQ(preview.currentPage(), 2);

    // Too small: told, the A4 pages stay.
    setUp(QPageLayout(QPageSize(QSizeF(100, 40), QPageSize::Millimeter), QPageLayout::Portrait,
                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    preview.btnPageSetup->click();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(preview.report().pageCount(), 2);
    EXPECT_EQ(preview.report().pages[0].size, QSizeF(210, 297));
    ASSERT_TRUE(preview.paper().has_value());
    EXPECT_EQ(preview.paper()->pageSize().id(), QPageSize::A4);

    // The rest reads the printed file back and needs the PDF tools; without them the test ends
    // here, with the checks above already made.
    if (!reportHasPdfTools()) return;
    QTemporaryDir dir;
    reportPrintToPdf(dialogs, dir.filePath("a4.pdf"));
    preview.btnPrint->click();
    const QStringList printed = reportPdfPages(dir.filePath("a4.pdf"));
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(squeeze(printed[1]).contains(QStringLiteral("商品四十号")));
    const QSizeF size = reportPdfPageSize(dir.filePath("a4.pdf"));
    EXPECT_NEAR(size.width(), 595, 2);  // A4 portrait, in points
    EXPECT_NEAR(size.height(), 842, 2);
}

// The grid print preview has no "查找" and no "页面设置"; the paper chosen with the print
// dialog's "属性(&P)" is the one the pages print on, each scaled into its margins.
TEST(ReportPreview, ThePrinterSetUpOfThePrintDialogGovernsThePrint) {
    // The base window is used here directly, while ReportPreview derives from it and adds the two
    // buttons. The captions of both tool bars are compared, so a button moved into the base would
    // be noticed.
    TfrmNetScapePreview preview(ReportFixture(26).receiptPages());
    QStringList captions;
    for (auto* b : preview.ToolBar1->findChildren<QToolButton*>()) captions << b->text();
    for (const char* absent : {"查找", "页面设置"})
        EXPECT_FALSE(captions.contains(QString::fromUtf8(absent))) << absent;
    ReportPreview standard(PreparedReport{});
    QStringList standardCaptions;
    for (auto* b : standard.ToolBar1->findChildren<QToolButton*>()) standardCaptions << b->text();
    for (const char* present : {"查找", "页面设置"})
        EXPECT_TRUE(standardCaptions.contains(QString::fromUtf8(present))) << present;

    erp::test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    // The plain print comes first, before any paper has been chosen, and the print with a set-up
    // second, both from the same window.
    for (const bool setUp : {false, true}) {
        SCOPED_TRACE(setUp);
        const QString pdf = dir.filePath(setUp ? "portrait.pdf" : "own.pdf");
        // Capturing by reference is sound here: the handler runs inside the click on btnPrint
        // below, while `pdf` and `setUp` are still in scope.
        dialogs.onDialog([&](QDialog* d) {
            auto* form = qobject_cast<TRptPrintForm*>(d);
            EXPECT_NE(form, nullptr);
            if (!form) return int(QDialog::Rejected);
            form->CB1->setCurrentIndex(form->CB1->count() - 1);
            form->EdtFileName->setText(pdf);
            if (setUp) {
                // The set-up dialog opens on top of the print dialog, so its answer is queued from
                // within the outer handler, just before the click that opens it.
                dialogs.onDialog([](QDialog* s) {
                    auto* setup = qobject_cast<QPageSetupDialog*>(s);
                    EXPECT_NE(setup, nullptr);
                    if (!setup) return int(QDialog::Rejected);
                    setup->printer()->setPageOrientation(QPageLayout::Portrait);
                    return int(QDialog::Accepted);
                });
                form->PropButton->click();
                EXPECT_TRUE(form->setupLayout().has_value());
                EXPECT_EQ(form->lblCommon->text(), QStringLiteral("连接正常"));
            }
            form->Button1->click();
            return form->result();
        });
        preview.btnPrint->click();
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.lastMessage().toStdString();
        if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) continue;
        const QSizeF size = reportPdfPageSize(pdf);
        ASSERT_FALSE(size.isEmpty());
        // The A5 landscape pages on their own paper, or on the portrait paper set up.
        EXPECT_EQ(size.width() < size.height(), setUp) << size.width() << " x " << size.height();
        EXPECT_EQ(reportPdfPageCount(pdf), 3);
        if (reportHasPdfTools()) {
            EXPECT_TRUE(
                squeeze(reportPdfPages(pdf).value(0)).contains(QStringLiteral("第1页共3页")));
        }
    }
}

// Prints pages 2 to 3, both ends included, so the file holds two pages. The first of them still
// reads page 2 of 3: the numbers are fixed when the report is prepared and not counted anew for
// the range.
TEST(ReportPrint, PrintsAPageRangeThroughQPrinter) {
    if (!reportHasPdfTools()) GTEST_SKIP() << "pdftotext missing";
    ReportFixture fx(26);
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    PreparedReport prepared = report.prepare();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    printReport(prepared, printer, 2, 3);
    // The file is read while the printer object still exists, so printReport must have finished
    // the document by the time it returns.
    QStringList pages = reportPdfPages(dir.filePath("printed.pdf"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(squeeze(pages[0]).contains(QStringLiteral("第2页共3页")));
}

// The whole editing session runs inside the dialog handler, while designReport waits for the
// designer to close. The handler keeps a copy of the template as saved, and afterwards the file is
// compared with it and prepared as a report.
TEST(ReportDesigner, EditsBandsAndObjectsAndSavesAFileThatReadsBackEqual) {
    QTemporaryDir dir;
    ReportFixture fx(3);
    QString path = templatePath(dir.path(), "GoodsIn1");
    fx.receiptTemplate().saveFile(path);
    // This report has no template; it is bound only to supply the list of fields that the designer
    // offers.
    Report bound;
    fx.bindAll(bound);

    erp::test::ScriptedDialogs dialogs;
    ReportTemplate edited;
    dialogs.onDialog([&](QDialog* d) {
        auto* designer = qobject_cast<ReportDesigner*>(d);
        EXPECT_NE(designer, nullptr);
        if (!designer) return int(QDialog::Rejected);
        auto* tree = designer->findChild<QTreeWidget*>("TreeReport");
        auto spin = [&](const char* n) { return designer->findChild<QDoubleSpinBox*>(n); };

        // The title's "单号" text: moved, turned into the operator field, larger and bold.
        tree->setCurrentItem(tree->topLevelItem(0)->child(2));
        EXPECT_EQ(designer->currentObject(), 2);
        spin("EditX")->setValue(5);
        spin("EditW")->setValue(70);
        auto* field = designer->findChild<QComboBox*>("CbField");
        int at = field->findText("RPrintmst.经办人");
        EXPECT_GT(at, 0);
        // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so
        // the test emits it itself to trigger the designer's reaction.
        emit field->activated(at);
        spin("EditFontSize")->setValue(12);
        designer->findChild<QCheckBox*>("ChkBold")->setChecked(true);
        designer->findChild<QComboBox*>("CbAlign")->setCurrentIndex(2);

        // A master band on RPrintmst with a text of its own.
        auto* types = designer->findChild<QComboBox*>("CbBandType");
        // The type is picked first because the add button creates a band of the type shown. The
        // new band is then the current one: the data set, the height and the added text all go to
        // it.
        types->setCurrentIndex(types->findText("主项数据"));
        reportClick(designer, "BtAddBand");
        designer->findChild<QComboBox*>("CbBandDataset")->setCurrentText("RPrintmst");
        spin("EditBandHeight")->setValue(9);
        reportClick(designer, "BtAddText");
        designer->findChild<QLineEdit*>("EditText")->setText("经办：[经办人]");

        // The first detail text dragged 10 mm right and 2 mm down with the mouse.
        int detail = -1;
        for (int i = 0; i < designer->reportTemplate().bands.size(); ++i)
            if (designer->reportTemplate().bands[i].type == BandType::Detail) detail = i;
        designer->select(detail, 1);
        auto* canvas = designer->findChild<DesignCanvas*>("DesignCanvas");
        const double k = DesignCanvas::kPixelsPerMm;
        // Canvas positions are in pixels: 20 pixels of left edge, then millimetres times k. The
        // text starts at 12 mm, so the point lies 5 mm inside it and 4 mm below the top of the
        // band, clear of the corner that resizes. Moved by 10 and 2 mm, the text goes from x 12 to
        // 22 and from y 0 to 2.
        QPointF grab(20 + (12 + 5) * k, canvas->bandTop(detail) + 4 * k);
        reportMouse(canvas, QEvent::MouseButtonPress, grab, Qt::LeftButton);
        reportMouse(canvas, QEvent::MouseMove, grab + QPointF(10 * k, 2 * k), Qt::LeftButton);
        reportMouse(canvas, QEvent::MouseButtonRelease, grab + QPointF(10 * k, 2 * k),
                    Qt::NoButton);
        // A reference into the designer's template, so the checks after the resize read the new
        // values through it. It is not used once BtAddLine has run, as adding an object may move
        // the band's objects in memory.
        const ReportObject& dragged = designer->reportTemplate().bands[detail].objects[1];
        EXPECT_DOUBLE_EQ(dragged.x, 22);
        EXPECT_DOUBLE_EQ(dragged.y, 2);
        EXPECT_DOUBLE_EQ(spin("EditX")->value(), 22);
        // ... and its lower right corner pulled 6 mm wider, 1.5 mm lower.
        QPointF corner(20 + (22 + 28) * k, canvas->bandTop(detail) + (2 + 8) * k);
        reportMouse(canvas, QEvent::MouseButtonPress, corner, Qt::LeftButton);
        reportMouse(canvas, QEvent::MouseMove, corner + QPointF(6 * k, 1.5 * k), Qt::LeftButton);
        reportMouse(canvas, QEvent::MouseButtonRelease, corner + QPointF(6 * k, 1.5 * k),
                    Qt::NoButton);
        EXPECT_DOUBLE_EQ(dragged.w, 34);
        EXPECT_DOUBLE_EQ(dragged.h, 9.5);
        EXPECT_DOUBLE_EQ(dragged.x, 22);

        // A line added and deleted again leaves nothing behind.
        reportClick(designer, "BtAddLine");
        reportClick(designer, "BtDeleteObject");

        EXPECT_TRUE(designer->modified());
        if (QString keep = qEnvironmentVariable("ERP_REPORT_SAMPLE_DIR"); !keep.isEmpty())
            designer->grab().save(QDir(keep).filePath("designer.png"));
        reportClick(designer, "BtSave");
        EXPECT_FALSE(designer->modified());
        // Copied right after saving and before the next change, so that it equals what the file
        // should hold.
        edited = designer->reportTemplate();

        // An unsaved change: Cancel keeps the designer, No closes it without writing.
        spin("EditBandHeight")->setValue(30);
        // Counts how often the designer really closes. After Cancel the count is still 0; after No
        // it is 1, and the height of 30 must not reach the file, which the comparison with
        // `edited` proves.
        QSignalSpy closed(designer, &QDialog::rejected);
        dialogs.answerCancel();
        reportClick(designer, "BtExit");
        EXPECT_EQ(closed.count(), 0);
        dialogs.answer(false);
        reportClick(designer, "BtExit");
        EXPECT_EQ(closed.count(), 1);
        return int(QDialog::Rejected);
    });
    // True is expected although the dialog ends as rejected; the template had been saved once
    // during the session.
    EXPECT_TRUE(designReport(path, bound.boundFields()));
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(dialogs.messages(), QStringList());

    ReportTemplate saved = ReportTemplate::loadFile(path);
    EXPECT_EQ(saved, edited);
    // The drop-down entry "RPrintmst.经办人" has become the text in square brackets, the form in
    // which a template names a field; the third entry of the alignment box, index 2, means right.
    const ReportObject& moved = saved.band(BandType::Title)->objects[2];
    EXPECT_EQ(moved.text, QStringLiteral("[RPrintmst.经办人]"));
    EXPECT_DOUBLE_EQ(moved.x, 5);
    EXPECT_DOUBLE_EQ(moved.w, 70);
    EXPECT_DOUBLE_EQ(moved.font.size, 12);
    EXPECT_TRUE(moved.font.bold);
    EXPECT_EQ(moved.align, HAlign::Right);
    ASSERT_NE(saved.band(BandType::Master), nullptr);
    EXPECT_EQ(saved.band(BandType::Master)->dataset, QStringLiteral("RPrintmst"));
    EXPECT_DOUBLE_EQ(saved.band(BandType::Master)->height, 9);
    EXPECT_EQ(saved.band(BandType::Master)->objects.size(), 1);

    // The saved template prepares: the new master band prints its field.
    Report again(saved);
    fx.bindAll(again);
    QStringList texts;
    PreparedReport prepared = again.prepare();
    for (const PreparedItem& it : prepared.pages[0].items) texts << it.text;
    // contains() on a string list compares whole strings, so the two checks need two separate
    // items: the new master text with the field filled in after its label, and the title text that
    // is now the field alone.
    EXPECT_TRUE(texts.contains(QStringLiteral("经办：张三")));
    EXPECT_TRUE(texts.contains(QStringLiteral("张三")));
}

// The file is closed before designReport reads it, so the bad content is on disk. No dialog answer
// is queued, as the designer must not open: the call returns false after one message that names
// the file and says it is damaged.
TEST(ReportDesigner, RefusesACorruptTemplateWithAMessage) {
    QTemporaryDir dir;
    QString path = templatePath(dir.path(), "GoodsIn2");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a template");
    f.close();
    erp::test::ScriptedDialogs dialogs;
    EXPECT_FALSE(designReport(path, {}));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.lastMessage().contains(QStringLiteral("GoodsIn2.rmf")));
    EXPECT_TRUE(dialogs.lastMessage().contains(QStringLiteral("已损坏")));
}

}  // namespace erp::report
