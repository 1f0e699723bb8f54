/*
 * Shows the compiled help in one window, with contents, index and search on the left and the page
 * on the right. The tree, the index, the hit list and the home button all go through showPage(),
 * while links in a page and the back and forward buttons move Browser directly; its sourceChanged
 * signal then brings the title and the tree into line. TheHelpWindow() creates the window, moves
 * it between owners and discards it when the book is not valid.
 */
#include "help/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace erp::help {

namespace {

const QString kWindowTitle = QStringLiteral("岚拓生产企业管理系统 帮助");
const QString kTitleTail = QStringLiteral(" - 帮助");

}  // namespace

HelpBrowser::HelpBrowser(const HelpBook& book, QWidget* parent)
    : QTextBrowser(parent), book_(book) {
    // Links are followed inside this view, and none is handed to the desktop's web browser.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

// Pages and whatever they embed under the qthelp scheme come from the book, since the base class
// cannot read the compiled file; other addresses take the usual way.
QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (name.scheme() == QStringLiteral("qthelp")) return book_.data(name);
    return QTextBrowser::loadResource(type, name);
}

HelpWindow::HelpWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(kWindowTitle);
    // An open help window must not keep the application running once its other windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Stops before any widget is made, so the public pointers stay null and showPage() or Search()
    // must not be called on such a window.
    if (!book_.isValid()) return;

    auto* splitter = new QSplitter(this);
    TabNav = new QTabWidget(splitter);
    TabNav->setObjectName(QStringLiteral("TabNav"));
    Browser = new HelpBrowser(book_, splitter);
    Browser->setObjectName(QStringLiteral("Browser"));
    splitter->addWidget(TabNav);
    splitter->addWidget(Browser);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);

    QHelpEngine* engine = book_.engine();
    // The engine supplies this widget with its model attached; addTab() only takes it into the
    // window. The same holds for the index widget below.
    TreeContents = engine->contentWidget();
    TreeContents->setObjectName(QStringLiteral("TreeContents"));
    TabNav->addTab(TreeContents, QStringLiteral("目录"));

    auto* indexPage = new QWidget(TabNav);
    auto* indexLay = new QVBoxLayout(indexPage);
    indexLay->addWidget(new QLabel(QStringLiteral("输入窗口名称:"), indexPage));
    EditIndex = new QLineEdit(indexPage);
    EditIndex->setObjectName(QStringLiteral("EditIndex"));
    indexLay->addWidget(EditIndex);
    ListIndex = engine->indexWidget();
    ListIndex->setObjectName(QStringLiteral("ListIndex"));
    indexLay->addWidget(ListIndex, 1);
    TabNav->addTab(indexPage, QStringLiteral("索引"));

    auto* searchPage = new QWidget(TabNav);
    auto* searchLay = new QVBoxLayout(searchPage);
    searchLay->addWidget(new QLabel(QStringLiteral("查找的文字:"), searchPage));
    auto* searchRow = new QHBoxLayout;
    EditSearch = new QLineEdit(searchPage);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    BtSearch = new QPushButton(QStringLiteral("搜索(&S)"), searchPage);
    BtSearch->setObjectName(QStringLiteral("BtSearch"));
    searchRow->addWidget(EditSearch, 1);
    searchRow->addWidget(BtSearch);
    searchLay->addLayout(searchRow);
    LbHits = new QLabel(searchPage);
    LbHits->setObjectName(QStringLiteral("LbHits"));
    searchLay->addWidget(LbHits);
    ListHits = new QListWidget(searchPage);
    ListHits->setObjectName(QStringLiteral("ListHits"));
    searchLay->addWidget(ListHits, 1);
    TabNav->addTab(searchPage, QStringLiteral("搜索"));

    QToolBar* bar = addToolBar(QStringLiteral("帮助"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* back = bar->addAction(QStringLiteral("后退"), Browser, &QTextBrowser::backward);
    back->setObjectName(QStringLiteral("ActBack"));
    back->setShortcut(QKeySequence::Back);
    QAction* forward = bar->addAction(QStringLiteral("前进"), Browser, &QTextBrowser::forward);
    forward->setObjectName(QStringLiteral("ActForward"));
    forward->setShortcut(QKeySequence::Forward);
    QAction* home =
        bar->addAction(QStringLiteral("首页"), this, [this] { showPage(book_.startPage()); });
    home->setObjectName(QStringLiteral("ActHome"));
    // Closing only hides the window, as WA_DeleteOnClose is not set, so the page, the history and
    // the search results are still there when it is shown again.
    QAction* close = bar->addAction(QStringLiteral("关闭"), this, &QWidget::close);
    close->setObjectName(QStringLiteral("ActClose"));
    close->setShortcut(Qt::Key_Escape);
    connect(Browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // The two signals come only when the history changes, so the starting state is set by hand.
    back->setEnabled(false);
    forward->setEnabled(false);

    // The contents follow the page shown, also when it was shown before they were read.
    connect(engine->contentModel(), &QHelpContentModel::contentsCreated, TreeContents, [this] {
        // Depth 1 opens the top entries and their children, which makes three levels visible.
        TreeContents->expandToDepth(1);
        followContents();
    });
    // A tab chosen puts the cursor where it is typed into.
    connect(TabNav, &QTabWidget::currentChanged, this, [this](int) {
        // The index and search edits lie inside a page widget, hence the ancestor test. The
        // contents tab is the tree itself and takes the focus directly.
        QWidget* page = TabNav->currentWidget();
        if (page && page->isAncestorOf(EditSearch))
            EditSearch->setFocus();
        else if (page && page->isAncestorOf(EditIndex))
            EditIndex->setFocus();
        else if (page)
            page->setFocus();
    });
    connect(TreeContents, &QHelpContentWidget::linkActivated, this,
            [this](const QUrl& url) { showPage(url); });
    connect(EditIndex, &QLineEdit::textChanged, ListIndex,
            [this](const QString& text) { ListIndex->filterIndices(text); });
    connect(EditIndex, &QLineEdit::returnPressed, ListIndex,
            &QHelpIndexWidget::activateCurrentItem);
    // The index reports a keyword with one page through this signal and a keyword with several
    // through the next, where the first page is taken without asking.
    connect(ListIndex, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link, const QString&) { showPage(link.url); });
    connect(ListIndex, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& links, const QString&) {
                if (!links.isEmpty()) showPage(links.first().url);
            });
    connect(BtSearch, &QPushButton::clicked, this, &HelpWindow::Search);
    connect(EditSearch, &QLineEdit::returnPressed, this, &HelpWindow::Search);
    // Activation covers the keyboard and the click signal the mouse. A double click may run
    // openHit() more than once for the same row, which ends in the same state.
    connect(ListHits, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openHit(ListHits->row(item)); });
    connect(ListHits, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openHit(ListHits->row(item)); });
    // Also reached by links and by back and forward, which do not pass through showPage().
    connect(Browser, &QTextBrowser::sourceChanged, this, [this](const QUrl&) {
        const QString title = Browser->documentTitle();
        setWindowTitle(title.isEmpty() ? kWindowTitle : title + kTitleTail);
        followContents();
    });

    // The widths add up to the 1000 of the window. With stretch only on the page side, later
    // widening goes to the page.
    splitter->setSizes({260, 740});
    resize(1000, 700);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::showPage(const QUrl& url) {
    if (!url.isValid()) return;
    // With "jhd.htm#a" shown, a request for "jhd.htm#b" only scrolls, without loading the page
    // again or adding to the history. A request for plain "jhd.htm" goes through setSource().
    if (Browser->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment) &&
        url.hasFragment())
        Browser->scrollToAnchor(url.fragment());
    else
        Browser->setSource(url);
    // Scrolling within a page emits no sourceChanged, so the tree is brought back to the page
    // here.
    followContents();
}

QUrl HelpWindow::currentPage() const {
    return Browser->source();
}

void HelpWindow::followContents() {
    const QModelIndex item =
        TreeContents->indexOf(Browser->source().adjusted(QUrl::RemoveFragment));
    // Happens while the contents are still being read or when the page is not listed; the tree
    // then keeps its selection.
    if (!item.isValid()) return;
    for (QModelIndex up = item.parent(); up.isValid(); up = up.parent()) TreeContents->expand(up);
    TreeContents->setCurrentIndex(item);
    TreeContents->scrollTo(item);
}

void HelpWindow::Search() {
    ListHits->clear();
    const QList<HelpBook::Hit> hits = book_.search(EditSearch->text());
    for (const HelpBook::Hit& hit : hits) {
        auto* item = new QListWidgetItem(hit.title, ListHits);
        // The address travels with the item, so openHit() does not need the list of hits again.
        item->setData(Qt::UserRole, hit.url);
    }
    LbHits->setText(QStringLiteral("找到 %1 页").arg(hits.size()));
    // Only marks the first hit; the page is opened when the user activates or clicks it.
    if (!hits.isEmpty()) ListHits->setCurrentRow(0);
}

void HelpWindow::openHit(int row) {
    QListWidgetItem* item = ListHits->item(row);
    if (!item) return;
    showPage(item->data(Qt::UserRole).toUrl());
    // The first place of the first word is selected.
    const QStringList words =
        EditSearch->text().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty()) {
        // find() searches forward from the cursor, so the cursor goes to the top first. For "stock
        // list" the first "stock" is selected; a word that stands only in the title is not found
        // and the page stays at its top.
        QTextCursor start = Browser->textCursor();
        start.movePosition(QTextCursor::Start);
        Browser->setTextCursor(start);
        Browser->find(words.first());
    }
}

namespace {
// QPointer turns null by itself when the window is destroyed along with its owner, so the next
// request builds a new one instead of using a dangling pointer.
QPointer<HelpWindow>& helpWindow() {
    static QPointer<HelpWindow> window;
    return window;
}
}  // namespace

HelpWindow* ExistingHelpWindow() {
    return helpWindow();
}

HelpWindow* TheHelpWindow(QWidget* owner) {
    QPointer<HelpWindow>& window = helpWindow();
    // A button inside a dialog leads to the dialog itself. Without an owner the help becomes a
    // top-level window with no parent.
    QWidget* top = owner ? owner->window() : nullptr;
    if (!window) {
        auto* created = new HelpWindow(top);
        // The window has to be built to learn whether its book opened. A failed one is not stored,
        // so the next call tries again.
        if (!created->book().isValid()) {
            delete created;
            return nullptr;
        }
        window = created;
    } else if (window->parentWidget() != top) {
        // A modal dialog blocks every window but its own: the help follows the
        // window it is asked from.
        const QRect placed = window->geometry();
        // Read before setParent(), which hides the window and may move it.
        const bool shown = window->isVisible();
        // The Qt::Window flag has to be passed along, or the help would be embedded in its new
        // parent as a plain child widget.
        window->setParent(top, window->windowFlags() | Qt::Window);
        window->setGeometry(placed);
        if (shown) window->show();
    }
    return window;
}

}  // namespace erp::help
