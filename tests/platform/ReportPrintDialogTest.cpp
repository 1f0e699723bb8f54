// The preview's print dialog, its page orders printed into a PDF file, range refusals, the
// zoom menu and buttons, caption and status texts, a saved report opened again and printed,
// and the progress window.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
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
    // Holds one entry for each text page that reportPdfPages returns, in printed order, so a page
    // printed twice shows up twice: two uncollated copies of three pages read 1, 1, 2, 2, 3, 3.
    QList<int> out;
    for (const QString& page : reportPdfPages(pdf)) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("第(\\d+)页共")).match(squeeze(page));
        // A page without the wording counts as 0 and is not dropped, so a blank or wrong page
        // makes the comparison fail instead of shortening the list unnoticed.
        out << (m.hasMatch() ? m.captured(1).toInt() : 0);
    }
    return out;
}

// What a test enters into the print dialog, written in braces as range, copies, collate: {"2-3",
// 3, true} asks for pages 2 to 3, three times, set by set.
struct DialogAnswer {
    QString range;  // "all", "current" or "from-to"
    int copies = 1;
    bool collate = false;
};

// Answers the next print dialog: the PDF file entry, then the range and copies; OK.
void answerPrintDialog(erp::test::ScriptedDialogs& dialogs, const QString& pdf, DialogAnswer a,
                       QStringList* messages = nullptr) {
    // The handler runs later, when a click on the print button opens the dialog, and by then this
    // function has returned. So the file name and the answer are captured by value.
    dialogs.onDialog([=](QDialog* d) {
        auto* form = qobject_cast<TRptPrintForm*>(d);
        EXPECT_NE(form, nullptr);
        // EXPECT_NE lets the code run on, and an ASSERT cannot be used in a lambda that returns a
        // value, so this line keeps a wrong dialog from being used through a null pointer.
        if (!form) return int(QDialog::Rejected);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("打印..."));
        // The PDF entry is the last one of the list, so it is counted from the end; how many
        // printers stand before it depends on the machine.
        form->CB1->setCurrentIndex(form->CB1->count() - 1);
        form->EdtFileName->setText(pdf);
        // "all" presses no radio button and relies on RB1 being checked when the form opens, which
        // the range test below confirms.
        if (a.range == QLatin1String("current")) {
            form->RB2->setChecked(true);
        } else if (a.range != QLatin1String("all")) {
            form->RB3->setChecked(true);
            // The text is cut at the dash: "2-9" gives "2" and "9", while "-2" gives an empty
            // first bound and "2".
            form->FromEdt->setText(a.range.section(u'-', 0, 0));
            form->ToEdt->setText(a.range.section(u'-', 1, 1));
        }
        form->E1->setValue(a.copies);
        form->chkCollate->setChecked(a.collate);
        // The click runs the form's own OK handler, and the result returned is the one that
        // handler left, so a form that refuses its entries is not reported as accepted.
        form->Button1->click();
        return form->result();
    });
}

}  // namespace

// Each case goes through the whole path: print button, dialog answer, PDF file, and the page
// numbers read back from that file. The 26 rows of the fixture make three pages.
TEST(ReportPrintDialog, CopiesCollationRangeAndCurrentPageGiveTheirPageOrders) {
    if (!reportHasPdfTools()) GTEST_SKIP() << "pdftotext missing";
    ReportFixture fx(26);
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    TfrmNetScapePreview preview(report.prepare());
    // The preview stands on page 2, so the "current" case expects {2}; on page 1 it could not be
    // told from a print that simply starts at the beginning.
    preview.showPage(2);
    struct Case {
        DialogAnswer answer;
        QList<int> pages;
    };
    // Collated copies repeat the whole range, so two copies give 1, 2, 3, 1, 2, 3; uncollated ones
    // repeat each page before the next, 1, 1, 2, 2, 3, 3.
    const Case cases[] = {
        {{"all", 1, false}, {1, 2, 3}},
        {{"all", 2, true}, {1, 2, 3, 1, 2, 3}},
        {{"all", 2, false}, {1, 1, 2, 2, 3, 3}},
        {{"2-3", 3, true}, {2, 3, 2, 3, 2, 3}},
        {{"current", 1, false}, {2}},
        {{"-2", 1, false}, {1, 2}},  // an empty bound is the first page
        // A range is taken as typed and prints the pages it holds.
        {{"2-9", 1, false}, {2, 3}},
        {{"0-2", 2, false}, {1, 1, 2, 2}},
        {{"0-0", 1, false}, {1, 2, 3}},  // 0 and 0: all pages
    };
    QTemporaryDir dir;
    erp::test::ScriptedDialogs dialogs;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.range.toStdString() + " x" + std::to_string(c.answer.copies));
        // Each case prints into a file of its own (p1.pdf, p2.pdf and so on), so a case that
        // prints nothing cannot pass on the pages of the one before.
        const QString pdf = dir.filePath(QStringLiteral("p%1.pdf").arg(++n));
        answerPrintDialog(dialogs, pdf, c.answer);
        // The answer has to be registered before this click, because the click opens the dialog
        // and the PDF is read straight after it.
        preview.btnPrint->click();
        EXPECT_EQ(printedPages(pdf), c.pages);
    }
    // Ranges reaching past the report, such as "2-9", must print without a message too, so nothing
    // may have been told in the whole loop.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.lastMessage().toStdString();
}

// Needs no PDF tools, since it looks at whether a file appears and not at what is in it.
TEST(ReportPrintDialog, ARangeHoldingNoPagePrintsNothingAndSaysSo) {
    ReportFixture fx(26);
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    TfrmNetScapePreview preview(report.prepare());
    QTemporaryDir dir;
    erp::test::ScriptedDialogs dialogs;
    // The report has three pages: "4-9" begins after the last one and "3-2" runs backwards, so
    // neither holds a page.
    for (const char* range : {"4-9", "3-2"}) {
        answerPrintDialog(dialogs, dir.filePath("never.pdf"),
                          {QString::fromLatin1(range), 1, false});
        preview.btnPrint->click();
        EXPECT_FALSE(QFile::exists(dir.filePath("never.pdf"))) << range;
    }
    // One message for each of the two ranges, and nothing else.
    EXPECT_EQ(dialogs.messages(),
              QStringList(2, QStringLiteral("指定的打印范围内没有页，没有打印。")));
    // A bound that is no number keeps the dialog open with a message.
    dialogs.clear();
    // This handler looks at the dialog after pressing OK: "2x" is no number, so the form must
    // still be visible. Returning Rejected then ends the dialog without printing.
    dialogs.onDialog([&](QDialog* d) {
        auto* form = qobject_cast<TRptPrintForm*>(d);
        form->RB3->setChecked(true);
        form->ToEdt->setText(QStringLiteral("2x"));
        form->Button1->click();
        EXPECT_TRUE(form->isVisible());
        return int(QDialog::Rejected);
    });
    preview.btnPrint->click();
    // The 3 in the message is this report's page count.
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("打印范围应为 1 到 3 页之间的页码。")});

    // typed letters empty the first bound and do nothing more; the defaults are 1 and the count
    TRptPrintForm form(3, 1);
    // The bounds are filled in before anything is chosen, yet RB1 stays checked: a filled bound
    // alone does not pick the range.
    EXPECT_EQ(form.FromEdt->text(), "1");
    EXPECT_EQ(form.ToEdt->text(), "3");
    EXPECT_TRUE(form.RB1->isChecked());
    QTest::mouseClick(form.ToEdt, Qt::LeftButton);  // a click into a bound picks the range
    EXPECT_TRUE(form.RB3->isChecked());
    // Back to RB1, so that the checks below can see whether typing into a bound moves the choice.
    form.RB1->setChecked(true);
    // In "2x" the 2 goes in first, so the x has something to empty. The wide digit is a digit to
    // Unicode but not one of 0 to 9, and must be treated like a letter.
    for (const QString& typed : {QStringLiteral("2x"), QStringLiteral("１")}) {  // a wide digit
        form.FromEdt->clear();
        for (const QChar c : typed) {
            // QTest::keyClicks types Latin-1 characters, which leaves out the wide digit, so the
            // key event is built by hand and carries the character as its text.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(form.FromEdt, &key);
        }
        EXPECT_TRUE(form.FromEdt->text().isEmpty()) << typed.toStdString();
        EXPECT_TRUE(form.RB1->isChecked()) << typed.toStdString();
    }
    QTest::keyClicks(form.FromEdt, "12");
    EXPECT_EQ(form.FromEdt->text(), "12");
    EXPECT_TRUE(form.RB1->isChecked()) << "a change of the first bound picks nothing";
    QTest::keyClicks(form.ToEdt, "3");
    EXPECT_TRUE(form.RB3->isChecked()) << "a change of the last bound picks the range";
    EXPECT_EQ(form.CB1->itemText(form.CB1->count() - 1), QStringLiteral("打印到 PDF 文件"));
    // Each printer of the list has the printer picture before its name.
    for (int i = 0; i < form.CB1->count(); ++i) EXPECT_FALSE(form.CB1->itemIcon(i).isNull()) << i;
    EXPECT_EQ(form.CB1->iconSize(), QSize(18, 16));
}

// A preview shows before its pages are made and makes them on screen: preparing, then
// generating page by page (print off, the close button stopping), the other windows taking
// no input and the window not closing meanwhile; "停止" keeps the pages made so far.
TEST(ReportPreviewWindow, MakesItsPagesOnScreenAndStopKeepsThePagesMade) {
    // Follows a window through its making twice, first stopped at the third page, then run to the
    // end. Generate returns when the making has ended, so the checks after it see the final state.
    ReportFixture fx(90);  // 8 pages
    Report report(fx.receiptTemplate());
    fx.bindAll(report);
    // Prepared without an observer or a window, as the measure for the finished preview at the end
    // of the test.
    const PreparedReport whole = report.prepare();
    ASSERT_EQ(whole.pageCount(), 8);

    // What the generation shows after each page it makes; at `stopAt` the user stops it.
    struct Seen {
        QString status, caption, close, closeHint;
        bool print = true, stillOpen = false;
        int page = 0, progress = 0;
        QString typedElsewhere;
    };
    QList<Seen> seen;
    QLineEdit elsewhere;  // another window of the program
    elsewhere.show();
    // The generator is handed to the preview's constructor, before there is a window to point to.
    // It reaches the window through this pointer, which must be set before Generate is called.
    TfrmNetScapePreview* shown = nullptr;
    // Builds a generator that stops at page `stopAt`. The number is copied because the returned
    // function outlives this call. With 0 it runs to the end, since `seen` holds at least one
    // entry whenever the two are compared.
    const auto generator = [&](int stopAt) {
        return [&, stopAt](PrepareObserver* preview) {
            // Stands between the report and the preview: progress passes straight on, while each
            // finished page goes through onPage, which hands it to the preview and then records
            // what the window shows.
            class Spy : public PrepareObserver {
              public:
                std::function<bool(const PreparedPage&)> onPage;
                PrepareObserver* preview = nullptr;
                bool pageDone(const PreparedPage& p) override { return onPage(p); }
                bool progress(int percent) override { return preview->progress(percent); }
            } spy;
            spy.preview = preview;
            spy.onPage = [&](const PreparedPage& p) {
                // The preview takes the page first, so the record below shows the window with this
                // page already counted: "共 1 页" after the first.
                const bool goOn = preview->pageDone(p);
                TfrmNetScapePreview& w = *shown;
                // An x is typed into the other window at every page. Had any of them arrived, the
                // text recorded below would show it.
                QTest::keyClicks(&elsewhere, "x");
                EXPECT_FALSE(w.close()) << "no closing while the pages are made";
                // The values are in the order of Seen's fields; a field added or moved there must
                // be added or moved here.
                seen << Seen{w.statusText(),        w.windowTitle(),         w.btnClose->text(),
                             w.btnClose->toolTip(), w.btnPrint->isEnabled(), w.isVisible(),
                             w.currentPage(),       w.ProgressBar->value(),  elsewhere.text()};
                if (int(seen.size()) == stopAt) QTest::keyClick(w.QRPreview1, Qt::Key_Escape);
                // `goOn` was taken before Escape was pressed and knows nothing of it, so the stop
                // is added here. With stopAt 3, pages 1 and 2 return true and page 3 returns
                // false.
                return goOn && !(int(seen.size()) == stopAt);
            };
            PrepareOptions options;
            options.observer = &spy;
            // Each run prepares a fresh report. The observer is a local object, and it lives long
            // enough because prepare is called before this function returns.
            Report r(fx.receiptTemplate());
            fx.bindAll(r);
            r.setPrepareOptions(options);
            return r.prepare();
        };
    };

    {
        TfrmNetScapePreview preview(QStringLiteral("进货单"), generator(3));
        shown = &preview;
        // Before Generate is called the window already stands in its preparing state, with
        // printing off and the close button meaning stop.
        EXPECT_EQ(preview.status(), TfrmNetScapePreview::Status::Preparing);
        EXPECT_EQ(preview.statusText(), QStringLiteral(" 正在准备..."));
        EXPECT_FALSE(preview.btnPrint->isEnabled());
        EXPECT_EQ(preview.btnClose->text(), QStringLiteral("停止"));
        EXPECT_EQ(preview.btnClose->toolTip(), QStringLiteral("终止预览处理"));
        // "停止" shows picture 12 of the tool bar's pictures, "退出" picture 10.
        const auto picture = [](const QIcon& icon) { return icon.pixmap(16).toImage(); };
        // QIcon has no comparison of its own, so the icons are compared as images drawn at the
        // same size.
        EXPECT_EQ(picture(preview.btnClose->icon()),
                  picture(TfrmNetScapePreview::ImageList1().value(12)));
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("进货单"));
        preview.show();
        preview.Generate();
        // An ASSERT, because the lines below read entries 0 to 2.
        ASSERT_EQ(seen.size(), 3);
        EXPECT_EQ(seen[0].status, QStringLiteral(" 正在生成..."));
        EXPECT_EQ(seen[0].caption, QStringLiteral("进货单 - 共 1 页"));
        EXPECT_EQ(seen[1].caption, QStringLiteral("进货单 - 共 2 页"));
        EXPECT_EQ(seen[1].close, QStringLiteral("停止"));
        EXPECT_FALSE(seen[1].print);
        EXPECT_TRUE(seen[1].stillOpen);
        EXPECT_EQ(seen[1].page, 1) << "the first page shows while the others are made";
        EXPECT_GT(seen[1].progress, 0);
        EXPECT_LT(seen[1].progress, 100);
        // By the third page three x's had been typed into the other window, and none arrived.
        EXPECT_EQ(seen[2].typedElsewhere, QString()) << "other windows take no input meanwhile";
        // Stopped after the third page: its pages stay, counted as they are.
        EXPECT_EQ(preview.status(), TfrmNetScapePreview::Status::Stopped);
        EXPECT_EQ(preview.statusText(), QStringLiteral(" 用户终止"));
        EXPECT_EQ(preview.btnClose->text(), QStringLiteral("退出"));
        EXPECT_EQ(preview.btnClose->toolTip(), QStringLiteral("关闭预览窗口"));
        EXPECT_EQ(picture(preview.btnClose->icon()),
                  picture(TfrmNetScapePreview::ImageList1().value(10)));
        EXPECT_TRUE(preview.btnPrint->isEnabled());
        EXPECT_FALSE(preview.Busy());
        EXPECT_EQ(preview.report().pageCount(), 3);
        QString lastPage;
        for (const PreparedItem& it : preview.report().pages[2].items) lastPage += it.text;
        // The total printed on the page is 3 and not 8: a stopped report counts the pages it has,
        // so the total is settled after the making ends.
        EXPECT_TRUE(squeeze(lastPage).contains(QStringLiteral("第3页共3页")))
            << lastPage.toStdString();
        QTest::keyClick(preview.QRPreview1, Qt::Key_End);
        EXPECT_EQ(preview.currentPage(), 3);
        QTest::keyClicks(&elsewhere, "y");
        // Exactly "y": the x's typed during the making are lost, not held back and delivered now.
        EXPECT_EQ(elsewhere.text(), QStringLiteral("y")) << "input comes back";
        // The same key that stopped the making closes the window once the making is over.
        QTest::keyClick(preview.QRPreview1, Qt::Key_Escape);
        EXPECT_FALSE(preview.isVisible());
    }

    // Made to the end: every page, the status and buttons of a finished preview.
    seen.clear();
    TfrmNetScapePreview preview(QStringLiteral("进货单"), generator(0));
    // The first window is gone with its block, so the pointer has to be moved to the new one
    // before Generate runs.
    shown = &preview;
    preview.show();
    preview.Generate();
    EXPECT_EQ(seen.size(), 8);
    // Making the pages through the observer and the window must give the same report as preparing
    // it directly.
    EXPECT_EQ(preview.report(), whole);
    EXPECT_EQ(preview.status(), TfrmNetScapePreview::Status::Finished);
    EXPECT_EQ(preview.statusText(), QStringLiteral(" 预览处理完成"));
    // The bar goes back to 0 at the end and does not stay at 100.
    EXPECT_EQ(preview.ProgressBar->value(), 0);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("进货单 - 共 8 页"));
    EXPECT_EQ(preview.btnClose->text(), QStringLiteral("退出"));
    EXPECT_TRUE(preview.btnPrint->isEnabled());
    EXPECT_TRUE(preview.btnPageWidth->isChecked());
    // A second call must make nothing: the generator would add to `seen`, which stays at 8.
    preview.Generate();  // once only
    EXPECT_EQ(seen.size(), 8);
}

// A report file opened while the pages are made takes their place: the making ends, the
// file's pages, caption and finished status stand, and the making's own state lives on
// until it has ended.
TEST(ReportPreviewWindow, AFileOpenedWhileThePagesAreMadeTakesTheirPlace) {
    ReportFixture fx(90);  // 8 pages
    QTemporaryDir dir;
    {
        // Three pages in the file against eight in the making, so the page count tells which of
        // the two the window ends up with.
        ReportFixture few(26);  // 3 pages
        Report saved(few.receiptTemplate());
        few.bindAll(saved);
        TfrmNetScapePreview(saved.prepare()).SaveReport(dir.filePath("receipt.QRP"));
    }
    TfrmNetScapePreview* shown = nullptr;
    // A marker for the generator's lifetime. The generator holds a copy, and once the local
    // pointer is reset below, `watch` expires when the generator is destroyed.
    auto alive = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = alive;
    bool aliveAfterOpen = false;
    int pagesMade = 0;
    TfrmNetScapePreview preview(QStringLiteral("进货单"), [&, alive](PrepareObserver* observer) {
        class Spy : public PrepareObserver {
          public:
            std::function<bool(const PreparedPage&)> onPage;
            PrepareObserver* preview = nullptr;
            bool pageDone(const PreparedPage& p) override { return onPage(p); }
            bool progress(int percent) override { return preview->progress(percent); }
        } spy;
        spy.preview = observer;
        spy.onPage = [&](const PreparedPage& p) {
            const bool goOn = observer->pageDone(p);
            if (++pagesMade == 2) {
                // The file is opened from inside the generator, while prepare is still running
                // further up the call stack.
                EXPECT_TRUE(shown->OpenReport(dir.filePath("receipt.QRP")));
                // If OpenReport destroyed the generator, the lambda now running would lose its
                // captures under its feet; the marker shows that it is still there.
                aliveAfterOpen = !watch.expired();
            }
            // `goOn` is from before the file was opened, so the end is asked for here, at the
            // second page.
            return goOn && pagesMade < 2;
        };
        PrepareOptions options;
        options.observer = &spy;
        Report r(fx.receiptTemplate());
        fx.bindAll(r);
        r.setPrepareOptions(options);
        return r.prepare();
    });
    // Drops the test's own hold, leaving the generator as the marker's owner; otherwise `watch`
    // could not expire and the check would prove nothing.
    alive.reset();
    shown = &preview;
    preview.show();
    preview.Generate();
    EXPECT_TRUE(aliveAfterOpen) << "the generator outlives the call it is in";
    EXPECT_FALSE(preview.Busy());
    // The 3 pages are the file's. The stopped making returns its own shorter report after the file
    // was opened, and that one must not take the file's place.
    EXPECT_EQ(preview.report().pageCount(), 3);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("查看已保存文件 - receipt.QRP - 共 3 页"));
    EXPECT_EQ(preview.statusText(), QStringLiteral(" 预览处理完成"));
    EXPECT_TRUE(preview.btnPrint->isEnabled());
    EXPECT_EQ(preview.btnClose->text(), QStringLiteral("退出"));
}

// previewReport shows the window without waiting for it and leaves it open; a report that
// cannot be made closes it and reaches the caller.
TEST(ReportPreviewWindow, ShownWithoutWaitingAndAFailedReportClosesIt) {
    ReportFixture fx(26);
    erp::test::ScriptedDialogs dialogs;
    // Both start with values the checks below refuse, so a handler that is never called fails the
    // test.
    bool modal = true;
    int pages = 0;
    dialogs.onDialog([&](QDialog* d) {
        auto* preview = qobject_cast<TfrmNetScapePreview*>(d);
        EXPECT_NE(preview, nullptr);
        if (!preview) return 0;
        modal = preview->isModal() || preview->windowModality() != Qt::NonModal;
        // All three pages are there by the time the handler gets the window.
        pages = preview->report().pageCount();
        return 0;
    });
    previewReport(QStringLiteral("进货单"), [&](PrepareObserver* o) {
        Report r(fx.receiptTemplate());
        fx.bindAll(r);
        PrepareOptions options;
        options.observer = o;
        r.setPrepareOptions(options);
        return r.prepare();
    });
    EXPECT_FALSE(modal);
    EXPECT_EQ(pages, 3);

    // A QPointer turns null when its window is deleted, so the later check shows both that the
    // window was found and that it still exists after the error.
    QPointer<TfrmNetScapePreview> failed;
    dialogs.onDialog([&](QDialog* d) {
        ADD_FAILURE() << "a report that cannot be made is not shown to the user";
        return 0;
    });
    try {
        // The return type is written out because the body only throws, and the lambda would
        // otherwise be taken to return nothing.
        previewReport(QStringLiteral("坏报表"), [&](PrepareObserver*) -> PreparedReport {
            // previewReport does not hand its window out, so it is looked up by its title among
            // the top-level windows while the generator runs.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TfrmNetScapePreview*>(w);
                    p && p->windowTitle().startsWith(QStringLiteral("坏报表")))
                    failed = p;
            throw ReportError(QStringLiteral("报表格式有错"));
        });
        // Reached when previewReport returns normally, which would mean the error was swallowed.
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("报表格式有错"));
    }
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->isVisible());
    EXPECT_FALSE(failed->Busy());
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
    // The status panel is found by its object name, so renaming that object breaks this line at
    // run time and not when compiling.
    auto* panel1 = preview.findChild<QLabel*>("StatusPanel1");
    EXPECT_EQ(panel1->text(), QStringLiteral("    第 1 页 / 共 3 页"));
    EXPECT_EQ(preview.statusText(), QStringLiteral(" 预览处理完成"));
    EXPECT_FALSE(preview.btnPrevPage->isEnabled());
    EXPECT_FALSE(preview.btnTop->isEnabled());

    auto menuItem = [&](const QString& caption) {
        for (QAction* a : preview.ProcMenu->actions())
            if (a->text() == caption) return a;
        // The cast gives both returns of the lambda the same type; a bare nullptr would not
        // compile beside the QAction pointer.
        return static_cast<QAction*>(nullptr);
    };
    menuItem("75%")->trigger();
    EXPECT_EQ(preview.zoom(), 75);
    // 75% has a menu entry but none of the three zoom buttons, so all of them must be up while the
    // menu carries the mark.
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
    // Page width is at least as large as the whole-page zoom; the two may be equal, depending on
    // the window's shape.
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
        // The file name's ending chooses the format: .QRP can be opened again, .TXT is plain text.
        // The block closes this preview before the files are read.
        TfrmNetScapePreview preview(report.prepare());
        EXPECT_TRUE(preview.SaveReport(dir.filePath("receipt.QRP")));
        EXPECT_TRUE(preview.SaveReport(dir.filePath("receipt.TXT")));
    }
    QFile text(dir.filePath("receipt.TXT"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // The text file is read as raw bytes, so the expected words are encoded in GBK before they are
    // looked for.
    EXPECT_TRUE(text.readAll().contains(
        office::encodeText(QStringLiteral("商品二十六号"), office::TextEncoding::Gbk)));

    // Starts from an empty report, so the pages seen later can come from nowhere but the file. A
    // failed opening leaves the window usable for the next one.
    TfrmNetScapePreview other(PreparedReport{});
    EXPECT_FALSE(other.OpenReport(dir.filePath("missing.QRP")));
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("文件不存在！"));
    ASSERT_TRUE(other.OpenReport(dir.filePath("receipt.QRP")));
    EXPECT_EQ(other.windowTitle(), QStringLiteral("查看已保存文件 - receipt.QRP - 共 3 页"));
    EXPECT_EQ(other.currentPage(), 1);
    QTest::keyClick(other.QRPreview1, Qt::Key_PageDown);
    EXPECT_EQ(other.currentPage(), 2);
    EXPECT_EQ(other.windowTitle(), QStringLiteral("查看已保存文件 - receipt.QRP - 共 3 页"))
        << "the file's caption stays on page moves";
    answerPrintDialog(dialogs, dir.filePath("again.pdf"), {"all", 1, false});
    other.btnPrint->click();
    // The reopened report prints its three pages like one freshly prepared.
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
    // The handler takes the place of showing the window and calls PrintAll itself, so the gauge
    // can be checked as soon as the last page is out.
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

    // Uses the same printer, and with it the same file name, as the print above, so all.pdf has to
    // be read before this point.
    TPrintProgressForm cancelled(prepared, printer, {1, 2, 3});
    // Cancel is pressed before printing starts: PrintAll must then leave the form cancelled and
    // not done.
    cancelled.CancelButton->click();
    cancelled.PrintAll();
    EXPECT_TRUE(cancelled.Cancelled());
    EXPECT_FALSE(cancelled.Done());

    // On screen: the pages go out once it shows, Timer1 looks every 100 ms, "100 %" at the
    // end and the window closes by itself.
    printer.setOutputFileName(dir.filePath("shown.pdf"));
    TPrintProgressForm shown(prepared, printer, {1, 2, 3});
    EXPECT_EQ(shown.Timer1->interval(), 100);
    // No handler and no click ends this one. exec returns because the window closes itself, and a
    // window that stayed open would hang the test here.
    EXPECT_EQ(shown.exec(), int(QDialog::Accepted));
    EXPECT_TRUE(shown.Done());
    EXPECT_EQ(shown.Gauge->value(), 100);
    EXPECT_EQ(shown.Info->text(), QStringLiteral("100 %"));
    EXPECT_EQ(printedPages(dir.filePath("shown.pdf")), QList<int>({1, 2, 3}));

    // A printer that cannot start: the failure reaches the caller.
    QPrinter broken(QPrinter::HighResolution);
    broken.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the PDF file cannot be created and printing cannot begin.
    broken.setOutputFileName(dir.filePath("no/such/folder/x.pdf"));
    dialogs.onDialog([](QDialog* d) {
        qobject_cast<TPrintProgressForm*>(d)->PrintAll();
        return int(QDialog::Rejected);
    });
    EXPECT_THROW(printReportWithProgress(prepared, broken), ReportError);
}

}  // namespace erp::report
