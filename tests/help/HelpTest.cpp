// The help as the program ships it: every registered window has a page that
// names it, every help topic the windows carry is a page, the links of every
// page lead somewhere, the search finds Chinese words inside the text, and F1
// opens the page of the window in front.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpLink>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextStream>
#include <functional>
#include <map>

#include "app/FormRegistry.h"
#include "frame/FormTour.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uBaseD.h"
#include "frame/uMain.h"
#include "help/HelpBook.h"
#include "help/HelpWindow.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/SampleSetFixture.h"

namespace erp::test {
namespace {

// What the windows' set-up asks while the tour opens them: every dialog is
// cancelled and every question answered No.
class QuietDialogs : public ui::DialogHost {
  public:
    void message(QWidget*, const QString&, const QString&) override {}
    bool question(QWidget*, const QString&, const QString&, ui::DefaultButton) override {
        return false;
    }
    int questionWithCancel(QWidget*, const QString&, const QString&) override { return -1; }
    int exec(QDialog*) override { return QDialog::Rejected; }
};

// The menu path of a form: the captions of the submenus above its item.
QString MenuPath(const QString& formClass) {
    for (const MenuItemDef& item : MainMenuItems()) {
        if (item.formClass != formClass || item.kind == MenuKind::Submenu) continue;
        QStringList path{item.caption};
        for (QString parent = item.parent; !parent.isEmpty();) {
            const MenuItemDef* p = FindMenuItem(parent);
            if (!p) break;
            path.prepend(p->caption);
            parent = p->parent;
        }
        return path.join(QStringLiteral(" → "));
    }
    return {};
}

// The skeleton of a window's page (caption, menu path, help topic, base
// classes, the texts of its labels, group boxes and buttons), written when
// ERP_HELP_SKELETON names a folder: help/tools/make_pages.py builds the pages
// from it and from the prose written for each window.
void WriteSkeleton(const QString& folder, const FormTourStop& stop) {
    QFile file(QDir(folder).filePath(stop.formClass + QStringLiteral(".txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QTextStream out(&file);
    out << "class: " << stop.formClass << "\ncaption: " << stop.form->windowTitle()
        << "\nmenu: " << MenuPath(stop.formClass) << "\nhelppage: " << stop.form->HelpPage
        << "\nbases:";
    for (const QMetaObject* m = stop.form->metaObject(); m; m = m->superClass())
        out << " " << m->className();
    out << "\n";
    for (QWidget* w : stop.form->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(stop.form)) continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
            out << "label " << label->objectName() << ": " << label->text() << "\n";
        else if (auto* box = qobject_cast<QGroupBox*>(w); box && !box->title().isEmpty())
            out << "group " << box->objectName() << ": " << box->title() << "\n";
        else if (auto* button = qobject_cast<QAbstractButton*>(w);
                 button && !button->text().isEmpty())
            out << "button " << button->objectName() << ": " << button->text() << " | "
                << button->toolTip() << "\n";
    }
}

class HelpTest : public SampleSetTest {
  protected:
    HelpTest() : SampleSetTest(QDate(2024, 3, 15)) {}
    void SetUp() override {
        SampleSetTest::SetUp();
        help::SetCollectionFileOverride(QStringLiteral(ERP_HELP_COLLECTION));
    }
    void TearDown() override {
        main_.close();
        help::SetCollectionFileOverride({});
        SampleSetTest::TearDown();
    }
    void openMain(ScriptedDialogs& dialogs) {
        main_.open(QDate(2024, 3, 15), dialogs, RegisterAllForms);
        ASSERT_TRUE(dialogs.allAnswersUsed());
    }
    // The page the help window shows, without its host.
    static QString shownPage() {
        help::HelpWindow* window = help::ExistingHelpWindow();
        if (!window || !window->isVisible()) return {};
        const QUrl url = window->currentPage();
        return url.fileName() + (url.hasFragment() ? QLatin1Char('#') + url.fragment() : QString());
    }
    // The page of the contents' entry the help window has selected, once
    // its contents are read.
    static QString contentsPage() {
        help::HelpWindow* window = help::ExistingHelpWindow();
        if (!window) return {};
        auto* model = qobject_cast<QHelpContentModel*>(window->TreeContents->model());
        QHelpContentItem* item =
            model ? model->contentItemAt(window->TreeContents->currentIndex()) : nullptr;
        return item ? item->url().fileName() : QString();
    }
    MainWindowFixture main_;
};

TEST_P(HelpTest, EveryRegisteredWindowHasAPageThatNamesIt) {
    ScriptedDialogs dialogs;
    openMain(dialogs);
    help::HelpBook book;
    ASSERT_TRUE(book.isValid()) << "the help is not built: " ERP_HELP_COLLECTION;
    const QString skeletons = qEnvironmentVariable("ERP_HELP_SKELETON");
    QuietDialogs quiet;
    ui::setDialogHost(&quiet);
    int visited = 0;
    TourRegisteredForms(*main_.get(), [&](const FormTourStop& stop) {
        ++visited;
        if (!skeletons.isEmpty()) WriteSkeleton(skeletons, stop);
        const QString caption = stop.form->windowTitle();
        SCOPED_TRACE(stop.formClass.toStdString() + " " + caption.toStdString());
        // The index lists the window under its class.
        EXPECT_FALSE(book.engine()->documentsForIdentifier(stop.formClass).isEmpty())
            << "no index entry";
        // Its help topic is a page of the help.
        if (!stop.form->HelpPage.isEmpty()) {
            EXPECT_TRUE(book.pageUrl(stop.form->HelpPage).isValid())
                << "no page " << stop.form->HelpPage.toStdString();
        }
        const QUrl page = book.windowPage(stop.formClass, stop.form->HelpPage);
        ASSERT_TRUE(page.isValid());
        EXPECT_TRUE(book.holds(page)) << page.toString().toStdString();
        EXPECT_FALSE(caption.trimmed().isEmpty());
        EXPECT_TRUE(book.text(page).contains(caption.trimmed()))
            << page.fileName().toStdString() << " does not name the window";
    });
    ui::setDialogHost(&dialogs);
    EXPECT_EQ(visited, RegisteredForms().size());
}

// Every link and picture of every page leads to a file of the help (and to
// an anchor of it where it names one); no page points outside the help; the
// keys the pages give for buttons are the buttons' own.
TEST_P(HelpTest, EveryLinkOfEveryPageResolves) {
    help::HelpBook book;
    ASSERT_TRUE(book.isValid());
    const QList<QUrl> pages = book.pages();
    ASSERT_GT(pages.size(), 30);
    static const QRegularExpression ref(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    static const QRegularExpression buttonRow(
        QStringLiteral("<tr><td>([^<]*)</td><td>([^<]*)</td></tr>"));
    static const QRegularExpression altKey(QStringLiteral("Alt\\+([A-Z])"));
    int links = 0;
    for (const QUrl& page : pages) {
        SCOPED_TRACE(page.fileName().toStdString());
        EXPECT_NE(book.title(page), page.fileName()) << "page without title";
        const QString html = QString::fromUtf8(book.data(page));
        for (auto m = ref.globalMatch(html); m.hasNext();) {
            const QString target = m.next().captured(1);
            ++links;
            const QUrl resolved = page.resolved(QUrl(target));
            EXPECT_EQ(resolved.scheme(), QStringLiteral("qthelp")) << target.toStdString();
            EXPECT_TRUE(book.holds(resolved)) << target.toStdString();
        }
        // A button's key named in its row is the letter its caption carries.
        for (auto m = buttonRow.globalMatch(html); m.hasNext();) {
            const QRegularExpressionMatch row = m.next();
            const QRegularExpressionMatch key = altKey.match(row.captured(2));
            if (!key.hasMatch()) continue;
            EXPECT_TRUE(
                row.captured(1).contains(QLatin1Char('(') + key.captured(1) + QLatin1Char(')')))
                << row.captured(0).toStdString();
        }
    }
    EXPECT_GT(links, pages.size());
}

// Every help topic named in the program is a page; the start page and the
// month closing's page are found by the search for "月结", Chinese matched
// inside the text.
TEST_P(HelpTest, TopicsArePagesAndTheSearchFindsChineseInsideTheText) {
    help::HelpBook book;
    ASSERT_TRUE(book.isValid());
    for (const char* topic :
         {"040301.html",    "ckzl.htm",        "dbd.htm",      "gdmhz.htm",  "gdmmx.htm",
          "gyszl.htm",      "jhd.htm",         "jhdd.htm",     "jhfkd.htm",  "jhhz.htm",
          "jhthd.htm",      "jskc.htm",        "khzl.htm",     "khzlfx.htm", "lbxz.htm",
          "other.htm",      "pdd.htm",         "qckc.htm",     "qtccd.htm",  "qtrcd.htm",
          "salesorder.htm", "salesorderd.htm", "salesthd.htm", "skmx.htm",   "spzl.htm",
          "szmx.htm",       "tjfxbb.htm",      "xshz.htm",     "xsskd.htm",  "ygzl.htm"})
        EXPECT_TRUE(book.pageUrl(QString::fromLatin1(topic)).isValid()) << topic;
    EXPECT_TRUE(book.startPage().isValid());

    const QList<help::HelpBook::Hit> hits = book.search(QStringLiteral("月结"));
    ASSERT_FALSE(hits.isEmpty());
    const QUrl closing = book.windowPage(forms::TFrmMonthStat, {});
    EXPECT_EQ(hits.first().url.fileName(), closing.fileName()) << hits.first().title.toStdString();
    // All words must stand on the page; a word no page has finds nothing.
    EXPECT_TRUE(book.search(QStringLiteral("月结 不存在的词语")).isEmpty());
    EXPECT_TRUE(book.search(QStringLiteral("   ")).isEmpty());
}

// F1 as a clerk presses it: the main window's start page, then the page of the
// window in front; "帮助主题" the start page; the search tab finds the month
// closing. Without the installed help, F1 says so.
TEST_P(HelpTest, F1OpensThePageOfTheWindowInFront) {
    ScriptedDialogs dialogs;
    openMain(dialogs);
    TFrmMain& main = *main_.get();
    help::HelpBook book;
    ASSERT_TRUE(book.isValid());

    QTest::keyClick(&main, Qt::Key_F1);
    EXPECT_EQ(shownPage(), QStringLiteral("index.htm"));
    help::ExistingHelpWindow()->close();

    struct Case {
        const char* formClass;
        const char* page;
    };
    for (const Case& c : {Case{forms::TFrmBillIn, "jhd.htm#TFrmBillIn"},
                          Case{forms::TFrmStock, "jskc.htm#TFrmStock"},
                          Case{forms::TFrmBillMove, "dbd.htm#TFrmBillMove"},
                          Case{forms::TFrmSalaTable, "other.htm#TFrmSalaTable"}}) {
        SCOPED_TRACE(c.formClass);
        TFrmBaseD* form = main.ShowMDIChild(QString::fromLatin1(c.formClass));
        ASSERT_NE(form, nullptr);
        // The keys go to the window in front.
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        QWidget* focus = form->focusWidget() ? form->focusWidget() : form;
        QTest::keyClick(focus, Qt::Key_F1);
        EXPECT_EQ(shownPage(), QString::fromLatin1(c.page));
        // The contents follow: the page's entry is selected.
        const QString file = QString::fromLatin1(c.page).section(QLatin1Char('#'), 0, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return contentsPage() == file; }))
            << contentsPage().toStdString();
        help::ExistingHelpWindow()->close();
        form->closeForm();
    }

    // A dialog of its own (the month closing, the wage-table entry): the help
    // belongs to it while it waits. The wage-table entry's set-up asks for a
    // table and whether to copy an earlier one: both are declined.
    QuietDialogs quiet;
    ui::setDialogHost(&quiet);
    for (const Case& c : {Case{forms::TFrmMonthStat, forms::TFrmMonthStat},
                          Case{forms::TFrmSalaTableDlt, forms::TFrmSalaTableDlt}}) {
        SCOPED_TRACE(c.formClass);
        std::unique_ptr<TFrmBaseD> dialog(CreateForm(QString::fromLatin1(c.formClass)));
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        QApplication::processEvents();
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog.get(), Qt::Key_F1);
        EXPECT_TRUE(shownPage().endsWith(QLatin1Char('#') + QString::fromLatin1(c.page)))
            << shownPage().toStdString();
        EXPECT_EQ(help::ExistingHelpWindow()->parentWidget(), dialog.get());
        dialog->hide();
    }
    ui::setDialogHost(&dialogs);

    EXPECT_TRUE(main.ClickMenuItem(QStringLiteral("MenuItemContents")));
    EXPECT_EQ(shownPage(), QStringLiteral("index.htm"));
    help::HelpWindow* window = help::ExistingHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &main);
    // The search tab chosen puts the cursor in its field, the index tab in its own.
    window->TabNav->setCurrentIndex(2);
    EXPECT_EQ(window->focusWidget(), window->EditSearch);
    window->TabNav->setCurrentIndex(1);
    EXPECT_EQ(window->focusWidget(), window->EditIndex);
    window->TabNav->setCurrentIndex(2);
    window->EditSearch->setText(QStringLiteral("月结"));
    QTest::keyClick(window->EditSearch, Qt::Key_Return);
    ASSERT_GT(window->ListHits->count(), 0);
    window->ListHits->setCurrentRow(0);
    QTest::keyClick(window->ListHits, Qt::Key_Return);
    EXPECT_EQ(window->currentPage().fileName(),
              book.windowPage(forms::TFrmMonthStat, {}).fileName());
    window->close();

    help::SetCollectionFileOverride(QStringLiteral("/nonexistent/lantuo.qhc"));
    delete help::ExistingHelpWindow();
    dialogs.clear();
    QTest::keyClick(&main, Qt::Key_F1);
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("没有安装帮助文件help/lantuo.qhc(应放在程序文件夹中)！")});
}

ERP_ON_BOTH_ENGINES(HelpTest);

}  // namespace
}  // namespace erp::test
