/*
 * Shows a report's pages in a zoomable window while they are still being made, and lets the user
 * search, lay out, save, open and print them. The generator runs on the window's own thread and
 * hands pages to an observer, which appends them to report_ and lets waiting events in, so paging
 * and stopping work meanwhile. busy_, stopAsked_ and generate_ steer that nested event handling;
 * page_, mode_ and zoom_ feed refresh(), which redraws the page on show. Printing turns a dialog's
 * request into an ordered page list, or sends pages one by one under a progress window. Free
 * functions at the end open previews and start prints.
 */
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPointer>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/report/ReportError.h"
#include "platform/report/ReportPrint.h"
#include "platform/report/ReportRender.h"
#include "platform/report/ReportText.h"
#include "platform/report/ReportXlsx.h"
#include "platform/ui/Dialogs.h"

namespace erp::report {

namespace {

// The zoom limits, in percent. Both a chosen zoom and one fitted to the window are clamped to
// them, so the menu's tags 1 and 2 can never be taken for real percentages.
const int kPreviewMinZoom = 10;
// How long a preview about to make its pages waits for the window system to show it.
const int kPreviewShowWaitMs = 500;
const int kPreviewMaxZoom = 400;
// Pixels per inch of a page drawn at 100%. A page 210 mm wide is then 210 / 25.4 * 96, about 794
// pixels.
const double kPreviewScreenDpi = 96.0;

// The save dialog's filters, the prepared report first.
const char* const kPreviewFilters[][2] = {
    {"报表文件 (*.QRP)", "QRP"},
    {"PDF 文件 (*.pdf)", "pdf"},
    {"Excel 文件 (*.xlsx)", "xlsx"},
    {"文本文件 (*.TXT)", "TXT"},
};

// A range typed beyond the pages, or backwards, holds none.
const QString kPreviewNoPagesInRange = QStringLiteral("指定的打印范围内没有页，没有打印。");

// A ReportError already carries text meant for the user and is shown as it is. Any other exception
// has only what(), which is read in the system's 8-bit encoding and put behind a general "failed"
// text.
QString previewFailure(const std::exception& e) {
    if (auto* r = dynamic_cast<const ReportError*>(&e)) return r->message();
    return QStringLiteral("操作失败：%1").arg(QString::fromLocal8Bit(e.what()));
}

// The two small pictures of the collate check box: stacks of numbered sheets.
QPixmap collatePicture(bool collated) {
    QPixmap pm(72, 36);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    // Two copies of two pages: collated they come out 1 2 1 2, otherwise 1 1 2 2.
    const QList<int> order = collated ? QList<int>{1, 2, 1, 2} : QList<int>{1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
        // The second sheet of each pair sits 2 pixels further right and 4 lower. The left edges
        // fall at 4, 22, 36 and 54, so the last sheet ends at 68, inside the 72 pixels of the
        // picture.
        const QRect sheet(4 + i * 16 + (i % 2) * 2, 4 + (i % 2) * 4, 14, 20);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(sheet);
        p.drawText(sheet, Qt::AlignCenter, QString::number(order[i]));
    }
    return pm;
}

// The printer before each name of the printer list: a small printer of 18 by 16 pixels.
QIcon printerIcon() {
    QPixmap pm(18, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(5, 1, 7, 5);  // the paper going in
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(1, 6, 15, 6);  // the body
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 9, 5);  // the paper coming out
    p.setPen(QColor(0, 128, 0));
    p.drawPoint(14, 8);  // the lamp
    return QIcon(pm);
}

}  // namespace

// =============================================================================================
// the preview
// =============================================================================================

namespace {

// While a preview makes its pages the other windows take no input (keys, clicks, wheel,
// closing): the window that asked for the report, and the data it is made from, stay as
// they are until the pages are made.
class PreviewInputGuard : public QObject {
  public:
    // The modal widget of this moment is remembered, since it belongs to whoever asked for the
    // report and must stay blocked. A modal box that appears later is told apart from it by this
    // pointer.
    explicit PreviewInputGuard(QWidget* preview)
        : preview_(preview), modalBefore_(QApplication::activeModalWidget()) {
        // Installed on the application object, the filter sees events before their receivers do,
        // whichever window they belong to. The destructor takes it off again, also when the making
        // of the pages ends with an exception.
        qApp->installEventFilter(this);
    }
    ~PreviewInputGuard() override { qApp->removeEventFilter(this); }

  protected:
    // Lets everything through but user input and closing, so windows behind the preview still
    // paint and their timers still run. Blocked input is swallowed by returning true.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::ContextMenu:
            case QEvent::Close:
                break;
            default:
                return false;
        }
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        // A box shown meanwhile (a message of the report's own) still takes its answer; the
        // window that asked for the report, modal or not, does not.
        QWidget* modal = QApplication::activeModalWidget();
        // The modal widget from before gets no exception here. If it is the preview itself, shown
        // modally, the test against preview_ below still lets its input through.
        if (modal == modalBefore_) modal = nullptr;
        // Walks up the parents, which also crosses from one window to the window that owns it. A
        // file dialog or menu opened from the preview therefore counts as the preview and keeps
        // working.
        for (QWidget* p = w; p; p = p->parentWidget())
            if (p == preview_ || (modal && p == modal)) return false;
        event->ignore();  // a close refused
        return true;
    }

  private:
    QWidget* preview_;
    // A QPointer turns null when its widget is destroyed, so a later box that happens to get the
    // same address is not mistaken for the old one.
    QPointer<QWidget> modalBefore_;
};

}  // namespace

// Tells the preview of the pages as they are made.
class TfrmNetScapePreview::Observer : public PrepareObserver {
  public:
    explicit Observer(TfrmNetScapePreview& preview) : preview_(preview) {}
    // Called by the generator after each page. The page is added first and events are handled
    // second, so a press on the stop button made meanwhile is already in stopAsked_ when the
    // answer is given. False asks the generator to stop.
    bool pageDone(const PreparedPage& page) override {
        preview_.pageAvailable(page);
        QCoreApplication::processEvents();
        return !preview_.stopAsked_;
    }
    bool progress(int percent) override {
        preview_.progressUpdate(percent);
        QCoreApplication::processEvents();
        return !preview_.stopAsked_;
    }

  private:
    TfrmNetScapePreview& preview_;
};

// Delegates to the constructor for finished pages with an empty report, so all the widgets exist
// before the body puts the window back to preparing. No page is made here: that waits for
// Generate(), once the window is shown.
TfrmNetScapePreview::TfrmNetScapePreview(QString title, ReportGenerator generate, QWidget* parent)
    : TfrmNetScapePreview(PreparedReport{}, parent) {
    title_ = std::move(title);
    report_.name = title_;
    generate_ = std::move(generate);
    firstPage_ = true;
    setStatus(Status::Preparing);
    // The report's title until its pages come.
    setWindowTitle(title_.isEmpty() ? QStringLiteral("无标题") : title_);
}

TfrmNetScapePreview::TfrmNetScapePreview(PreparedReport report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)) {
    setObjectName(QStringLiteral("frmNetScapePreview"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    title_ = report_.name;

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The button that has the keyboard is framed in the selection's blue, as the system's
    // buttons are.
    ToolBar1->setStyleSheet(
        QStringLiteral("QToolButton:focus { border: 2px solid #316ac5; border-radius: 3px; }"));
    addToolButton(tbLine, "tbLine", "缩放", "按比例缩放", 0);
    ProcMenu = new QMenu(this);
    ProcMenu->setObjectName(QStringLiteral("ProcMenu"));
    zoomGroup_ = new QActionGroup(this);
    // The caption and tag of each menu entry. Tags from 10 up are percentages; 1 stands for page
    // width and 2 for the whole page, as procMenuClick() reads them.
    const std::pair<const char*, int> items[] = {{"200%", 200}, {"150%", 150}, {"100%", 100},
                                                 {"75%", 75},   {"50%", 50},   {"25%", 25},
                                                 {"10%", 10},   {"页宽", 1},   {"整页", 2}};
    for (const auto& [caption, tag] : items) {
        QAction* a = ProcMenu->addAction(QString::fromUtf8(caption));
        a->setCheckable(true);
        a->setData(tag);
        zoomGroup_->addAction(a);
        // A structured binding cannot be captured by a lambda before C++20, so the tag is copied
        // into a plain variable first.
        const int t = tag;
        connect(a, &QAction::triggered, this, [this, t] { procMenuClick(t); });
    }
    tbLine->setMenu(ProcMenu);
    tbLine->setPopupMode(QToolButton::InstantPopup);
    ToolBar1->addSeparator();
    addToolButton(btn100, "btn100", "100%", "缩放到100%", 1);
    addToolButton(btnOnePage, "btnOnePage", "整页", "缩放到整页", 2);
    addToolButton(btnPageWidth, "btnPageWidth", "页宽", "缩放到页宽", 3);
    for (QToolButton* b : {btn100, btnOnePage, btnPageWidth}) b->setCheckable(true);
    connect(btn100, &QToolButton::clicked, this, [this] {
        setZoom(100);
        pressZoomButton(btn100);
    });
    connect(btnOnePage, &QToolButton::clicked, this, [this] {
        zoomToWholePage();
        pressZoomButton(btnOnePage);
    });
    connect(btnPageWidth, &QToolButton::clicked, this, [this] {
        zoomToPageWidth();
        pressZoomButton(btnPageWidth);
    });
    ToolBar1->addSeparator();
    addToolButton(btnPrint, "btnPrint", "打印", "输出到打印机", 4);
    connect(btnPrint, &QToolButton::clicked, this, [this] { btnPrintClick(); });
    ToolBar1->addSeparator();
    addToolButton(btnTop, "btnTop", "首页", "第一页", 5);
    addToolButton(btnPrevPage, "btnPrevPage", "前页", "上一页", 6);
    addToolButton(btnNextPage, "btnNextPage", "后页", "下一页", 7);
    addToolButton(btnLast, "btnLast", "末页", "最后一页", 8);
    connect(btnTop, &QToolButton::clicked, this, [this] { showPage(1); });
    // No check against the ends is needed here or for the next page: showPage() clamps the number
    // it is given.
    connect(btnPrevPage, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(btnNextPage, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(btnLast, &QToolButton::clicked, this, [this] { showPage(report_.pageCount()); });
    ToolBar1->addSeparator();
    addToolButton(ToolButton1, "ToolButton1", "打开", "打开已存的报表文件 ", 9);
    addToolButton(btnSave, "btnSave", "保存", "报表另存为：\r\n    *.QRP   ---- 报表文件", 11);
    connect(ToolButton1, &QToolButton::clicked, this, [this] { OpenReport(); });
    connect(btnSave, &QToolButton::clicked, this, [this] { SaveReport(); });
    QAction* closeSeparator = ToolBar1->addSeparator();
    addToolButton(btnClose, "btnClose", "退出", "关闭预览窗口", 10);
    connect(btnClose, &QToolButton::clicked, this, [this] { btnCloseClick(); });
    closeSeparator_ = closeSeparator;  // buttons of derived previews go before it

    pageView_ = new QLabel;
    pageView_->setObjectName(QStringLiteral("PageView"));
    pageView_->setAlignment(Qt::AlignCenter);
    QRPreview1 = new QScrollArea(this);
    QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
    QRPreview1->setAlignment(Qt::AlignHCenter);
    QRPreview1->setBackgroundRole(QPalette::Dark);
    // The scroll area is not told to resize its widget, so the label keeps the size refresh()
    // gives it, and the scroll ranges follow from that size.
    QRPreview1->setWidget(pageView_);
    // Keys pressed on the page pass through eventFilter() first; the scroll area would otherwise
    // handle the arrows and page keys in its own way.
    QRPreview1->installEventFilter(this);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(StatusBar);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel_->setMinimumWidth(100);
    statusPanel_->setMaximumWidth(100);
    pagePanel_ = new QLabel(StatusBar);
    pagePanel_->setObjectName(QStringLiteral("StatusPanel1"));
    pagePanel_->setMinimumWidth(150);
    pagePanel_->setMaximumWidth(150);
    ProgressBar = new QProgressBar(StatusBar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // The bar stands over the status bar's third panel (50 pixels), one pixel beyond it.
    ProgressBar->setFixedWidth(52);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    StatusBar->addWidget(statusPanel_);
    StatusBar->addWidget(pagePanel_);
    StatusBar->addWidget(ProgressBar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(QRPreview1, 1);
    layout->addWidget(StatusBar);
    resize(900, 700);
    orderTabs();
    // The page has the keyboard first: the arrows scroll it, the page keys turn it.
    QRPreview1->setFocus();
    setShortcut(btnPrint, QKeySequence::Print);
    setShortcut(ToolButton1, QKeySequence::Open);
    setShortcut(btnSave, QKeySequence::Save);

    // page_ counts from 1, and 0 means there is no page to show. Code that indexes report_.pages
    // therefore uses page_ - 1 and must test for 0 first.
    page_ = report_.pages.isEmpty() ? 0 : 1;
    // Pages made already are all available at once.
    if (page_ > 0) {
        pressZoomButton(btnPageWidth);
        firstPage_ = false;
    }
    setStatus(Status::Finished);
    setReportCaption();
    refresh();
}

// Opens the window maximized and takes one override cursor off the application's stack, so a wait
// cursor set by the opener ends when the window appears. With no override cursor set, that call
// does nothing.
void TfrmNetScapePreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setWindowState(windowState() | Qt::WindowMaximized);
    QApplication::restoreOverrideCursor();
}

void TfrmNetScapePreview::setReportCaption() {
    setWindowTitle((title_.isEmpty() ? QStringLiteral("无标题") : title_) +
                   QStringLiteral(" - 共 %1 页").arg(report_.pageCount()));
}

// One button serves as both stop and close. Only its text, hint and picture change here;
// btnCloseClick() decides by busy_ which of the two a press means.
void TfrmNetScapePreview::setCloseButton(bool stops) {
    btnClose->setText(stops ? QStringLiteral("停止") : QStringLiteral("退出"));
    btnClose->setToolTip(stops ? QStringLiteral("终止预览处理") : QStringLiteral("关闭预览窗口"));
    btnClose->setIcon(ImageList1().value(stops ? 12 : 10));
}

// The pictures are built once, at the first call, when the application and its style exist.
// Buttons refer to them by position, so new ones belong at the end: inserting one in the middle
// would shift the pictures of the buttons after it. A number beyond the list gives an empty icon
// through value().
const QList<QIcon>& TfrmNetScapePreview::ImageList1() {
    static const QList<QIcon> pictures = [] {
        QStyle* style = QApplication::style();
        const QStyle::StandardPixmap kinds[] = {
            QStyle::SP_FileDialogContentsView,            // 0 缩放
            QStyle::SP_FileDialogDetailedView,            // 1 100%
            QStyle::SP_FileDialogListView,                // 2 整页
            QStyle::SP_ToolBarHorizontalExtensionButton,  // 3 页宽
            QStyle::SP_DialogApplyButton,                 // 4 打印
            QStyle::SP_MediaSkipBackward,                 // 5 首页
            QStyle::SP_MediaSeekBackward,                 // 6 前页
            QStyle::SP_MediaSeekForward,                  // 7 后页
            QStyle::SP_MediaSkipForward,                  // 8 末页
            QStyle::SP_DialogOpenButton,                  // 9 打开
            QStyle::SP_DialogCloseButton,                 // 10 退出
            QStyle::SP_DialogSaveButton,                  // 11 保存
            QStyle::SP_BrowserStop,                       // 12 停止
            QStyle::SP_FileDialogStart,                   // 13 查找
            QStyle::SP_FileDialogInfoView,                // 14 页面设置
        };
        QList<QIcon> list;
        for (QStyle::StandardPixmap kind : kinds) list << style->standardIcon(kind);
        return list;
    }();
    return pictures;
}

// Creates a button, stores it in the caller's member and puts it on the tool bar. The base
// constructor's own buttons are appended in turn; once closeSeparator_ is set, later ones go in
// front of it, so the close button stays last.
void TfrmNetScapePreview::addToolButton(QToolButton*& b, const char* name, const char* caption,
                                        const char* hint, int picture) {
    b = new QToolButton(ToolBar1);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    b->setToolTip(QString::fromUtf8(hint));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The keyboard reaches every button by Tab (Space or Enter presses it);
    // a click leaves the keyboard with the page.
    b->setFocusPolicy(Qt::TabFocus);
    // The window's keys (pages, scrolling, Esc) work on a button too.
    b->installEventFilter(this);
    b->setIcon(ImageList1().value(picture));
    if (closeSeparator_)
        ToolBar1->insertWidget(closeSeparator_, b);
    else
        ToolBar1->addWidget(b);
}

// Rebuilds the whole chain from the tool bar's present order. It has to run again after buttons
// are added, since Qt would otherwise place them by creation order, behind the close button.
void TfrmNetScapePreview::orderTabs() {
    // Tab goes through the buttons as they stand on the tool bar, then to the page.
    QWidget* before = nullptr;
    for (QAction* a : ToolBar1->actions()) {
        QWidget* w = ToolBar1->widgetForAction(a);
        // Separators and other entries that take no keyboard focus are left out of the chain.
        if (!w || w->focusPolicy() == Qt::NoFocus) continue;
        if (before) setTabOrder(before, w);
        before = w;
    }
    if (before && QRPreview1) setTabOrder(before, QRPreview1);
}

void TfrmNetScapePreview::setShortcut(QToolButton* button, const QKeySequence& key) {
    // The key works anywhere in the window, while the button can be pressed.
    auto* action = new QAction(this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, button, [button] {
        if (button->isEnabled() && button->isVisible()) button->click();
    });
}

// A hook for derived previews: refresh() calls it after the page is drawn and before it is shown.
// Marks go onto that image alone, so they do not reach report_ or what is printed and saved from
// it.
void TfrmNetScapePreview::markPage(QImage&, double) {}

// Sets the status text, the print button and the close button together, so they agree with the
// status. It ends in refreshStatus(), so the status bar's panels and the paging buttons must
// already exist when it is called.
void TfrmNetScapePreview::setStatus(Status status) {
    status_ = status;
    switch (status) {
        case Status::Preparing:
        case Status::Generating:
            statusText_ = status == Status::Preparing ? QStringLiteral(" 正在准备...")
                                                      : QStringLiteral(" 正在生成...");
            btnPrint->setEnabled(false);
            setCloseButton(true);
            break;
        case Status::Finished:
            statusText_ = QStringLiteral(" 预览处理完成");
            ProgressBar->setValue(0);
            btnPrint->setEnabled(true);
            setCloseButton(false);
            break;
        case Status::Stopped:
            statusText_ = QStringLiteral(" 用户终止");
            btnPrint->setEnabled(true);
            setCloseButton(false);
            break;
    }
    refreshStatus();
}

// Makes the pages of a window built with a generator. It does nothing without one, while pages are
// being made, or once the status has left Preparing, so a second call is harmless.
void TfrmNetScapePreview::Generate() {
    if (!generate_ || busy_ || status_ != Status::Preparing) return;
    try {
        makePages();
    } catch (...) {
        // makePages() has cleared busy_ before the exception gets here; otherwise closeEvent()
        // would refuse this close. The exception then goes on to the caller.
        close();
        throw;
    }
}

// Makes the report again with another generator. Old pages, page number and generator are kept
// aside and put back if that fails, and the failure is shown. A stop by the user is dealt with
// inside makePages(), so it counts as success here and the pages made so far are the new report.
bool TfrmNetScapePreview::Remake(ReportGenerator generate) {
    if (busy_) return false;
    PreparedReport before = report_;
    const int pageBefore = page_;
    ReportGenerator generateBefore = generate_;
    generate_ = std::move(generate);
    report_ = PreparedReport{};
    report_.name = title_;
    // With page 0 and firstPage_ set, the first page to arrive becomes the page on show, as at the
    // first making.
    page_ = 0;
    firstPage_ = true;
    setStatus(Status::Preparing);
    try {
        makePages();
        return true;
    } catch (const std::exception& e) {
        report_ = std::move(before);
        page_ = pageBefore;
        generate_ = std::move(generateBefore);
        firstPage_ = false;
        setStatus(Status::Finished);
        setReportCaption();
        refresh();
        ui::ShowInfo(previewFailure(e), this);
    }
    return false;
}

// Runs the generator and settles what the window shows afterwards. The three ways out are a
// finished report, a stop (ReportStopped), and any other failure, which is passed on with busy_
// cleared. Pages reach the window twice: one by one through the observer, then as the finished
// report that replaces them.
void TfrmNetScapePreview::makePages() {
    // Set before any event is handled below, since those events can call back into this window.
    // While it is set, closing is refused, the close button means stop, and neither Generate() nor
    // Remake() starts a second run.
    busy_ = true;
    stopAsked_ = false;
    // Lives to the end of this method, so the other windows get their input back on each way out,
    // exceptions included.
    PreviewInputGuard guard(this);
    refresh();
    // The window shows, preparing, before the report's data is read: the window system is
    // given a moment to put it on screen.
    QElapsedTimer shown;
    shown.start();
    // Waits in slices of at most 20 ms, for about 500 ms in all. A window that is not visible or
    // has no native window yet is not waited for, and one that never gets exposed only delays the
    // pages by that limit.
    while (isVisible() && windowHandle() && !windowHandle()->isExposed() &&
           shown.elapsed() < kPreviewShowWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    Observer observer(*this);
    // Called through a copy: a report file opened meanwhile drops the window's generator,
    // which must outlive the call it is in.
    const ReportGenerator generate = generate_;
    try {
        PreparedReport made = generate(&observer);
        // Cleared before the refresh below, so the page on show is drawn with its own page count
        // and not with the count so far.
        busy_ = false;
        // OpenReport() clears generate_, and that is the sign that report_ now holds a file's
        // pages, which the report just made must not overwrite.
        if (!generate_) {  // a report file opened meanwhile stands
            refresh();
            return;
        }
        report_ = std::move(made);
        if (report_.name.isEmpty()) report_.name = title_;
        // The user may have turned pages meanwhile, so the page on show is kept if it still
        // exists. With page 8 on show and 6 pages in the result, page 6 is shown; an empty result
        // gives 0.
        page_ = report_.pages.isEmpty() ? 0 : std::clamp(page_, 1, report_.pageCount());
        // firstPage_ is still set here if the generator returned its pages without reporting them
        // one by one.
        if (page_ > 0 && firstPage_) {
            pressZoomButton(btnPageWidth);
            firstPage_ = false;
        }
        setReportCaption();
        // The generator can run to its end although a stop was asked for, for instance when the
        // press came during the last page. The status still says stopped.
        setStatus(stopAsked_ ? Status::Stopped : Status::Finished);
        refresh();
    } catch (const ReportStopped&) {
        busy_ = false;
        // A report file opened meanwhile stands as it was opened.
        if (!generate_) {
            refresh();
            return;
        }
        // The pages made so far stay, counted as they are.
        for (PreparedPage& p : report_.pages) p = pageWithCountSoFar(p, report_.pageCount());
        setStatus(Status::Stopped);
        refresh();
    } catch (...) {
        busy_ = false;
        throw;
    }
}

// Appends a page and updates the caption and the counts. Redrawing only when the new page is on
// show spares drawing an unchanged page at each arrival; the paging buttons and the count are
// updated either way.
void TfrmNetScapePreview::pageAvailable(const PreparedPage& page) {
    report_.pages.append(page);
    const int count = report_.pageCount();
    if (firstPage_) {
        // The first page shows at the page width: the button says so, the zoom stays.
        pressZoomButton(btnPageWidth);
        firstPage_ = false;
        page_ = 1;
    }
    setReportCaption();
    // After a stop was asked for, a page that still arrives must not turn the status back to
    // generating.
    if (!stopAsked_) setStatus(Status::Generating);
    // The page on show is drawn again only when it is the new one.
    if (page_ == count)
        refresh();
    else
        refreshStatus();
}

void TfrmNetScapePreview::progressUpdate(int percent) {
    // A full bar is shown as empty, the same state setStatus() gives it when the pages are
    // finished.
    ProgressBar->setValue(percent == 100 ? 0 : percent);
    if (percent == 100) {
        statusText_ = QStringLiteral(" 预览处理完成");
        setCloseButton(false);
    }
    refreshStatus();
}

void TfrmNetScapePreview::btnCloseClick() {
    if (busy_) {
        // "停止": the pages made so far stay; the rest are not made.
        stopAsked_ = true;
        setStatus(Status::Stopped);
        return;
    }
    close();
}

// accept(), reject() and with them the dialog's own closing end here. Letting one through while
// busy_ is set would close a window whose makePages() is still on the call stack, and a window
// that deletes itself on closing must outlive that call.
void TfrmNetScapePreview::done(int result) {
    if (busy_) return;  // no closing while the pages are being made
    QDialog::done(result);
}

// Refuses the title bar's close button and close() for the same reason as done().
void TfrmNetScapePreview::closeEvent(QCloseEvent* event) {
    if (busy_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Replaces QDialog's own use of Esc, which would reject the dialog. Going through the button makes
// Esc stop the making of pages while it runs and close the window otherwise.
void TfrmNetScapePreview::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        btnClose->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmNetScapePreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A fitted zoom depends on the size of the page area and is worked out again. At a fixed
    // percentage the picture stays the same, so nothing is redrawn.
    if (mode_ != ZoomMode::Percent) refresh();
}

// Shows at most one of the three zoom buttons as pressed, along with the menu entry of the same
// caption. A null pointer releases all of them. It changes no zoom; callers set that themselves.
void TfrmNetScapePreview::pressZoomButton(QToolButton* pressed) {
    for (QToolButton* b : {btn100, btnOnePage, btnPageWidth}) b->setChecked(b == pressed);
    const QString caption = pressed == btn100         ? QStringLiteral("100%")
                            : pressed == btnOnePage   ? QStringLiteral("整页")
                            : pressed == btnPageWidth ? QStringLiteral("页宽")
                                                      : QString();
    for (QAction* a : ProcMenu->actions()) a->setChecked(a->text() == caption);
}

void TfrmNetScapePreview::procMenuClick(int tag) {
    if (tag == 1) {
        zoomToPageWidth();
        pressZoomButton(btnPageWidth);
    } else if (tag == 2) {
        zoomToWholePage();
        pressZoomButton(btnOnePage);
    } else {
        setZoom(tag);
        pressZoomButton(tag == 100 ? btn100 : nullptr);
        // Percentages such as 75% have no button, so the call above has unchecked the whole menu;
        // the entry is then checked by its tag.
        for (QAction* a : ProcMenu->actions()) a->setChecked(a->data().toInt() == tag);
    }
}

void TfrmNetScapePreview::showPage(int page) {
    if (report_.pages.isEmpty()) return;
    QApplication::processEvents();
    // Numbers past either end go to the nearest page: of 5 pages, 0 shows page 1 and 6 shows page
    // 5.
    page_ = std::clamp(page, 1, report_.pageCount());
    refresh();
}

// Leaves the fitted modes, so a later change of the window's size no longer alters the zoom.
void TfrmNetScapePreview::setZoom(int percent) {
    mode_ = ZoomMode::Percent;
    zoom_ = std::clamp(percent, kPreviewMinZoom, kPreviewMaxZoom);
    refresh();
}

void TfrmNetScapePreview::zoomToPageWidth() {
    mode_ = ZoomMode::PageWidth;
    refresh();
}

void TfrmNetScapePreview::zoomToWholePage() {
    mode_ = ZoomMode::WholePage;
    refresh();
}

// Draws the page on show anew: first the zoom, if it is fitted to the window, then the image at
// that zoom, then the marks, and last the status bar. Nothing of the drawn page is kept between
// calls, so it is called after each change of page, zoom or report.
void TfrmNetScapePreview::refresh() {
    if (page_ > 0 && mode_ != ZoomMode::Percent) {
        const QSizeF mm = report_.pages[page_ - 1].size;
        const double k = kPreviewScreenDpi / 25.4;
        // 24 pixels in each direction are kept free, so the fitted page does not touch the edges
        // of the page area.
        const QSize room = QRPreview1->viewport()->size() - QSize(24, 24);
        // For a page of 210 by 297 mm in an area of 900 by 700, the width allows 876 / 793.7 =
        // 1.10 and the height 676 / 1122.5 = 0.60. Page width takes the first, whole page the
        // smaller of the two.
        double z = room.width() / (mm.width() * k);
        if (mode_ == ZoomMode::WholePage) z = std::min(z, room.height() / (mm.height() * k));
        // Cutting off the fraction rounds down, so 1.1037 becomes 110% and the page does not
        // outgrow the room it was fitted to. A very small window, where the room can even be
        // negative, ends at the lower limit.
        zoom_ = std::clamp(int(z * 100), kPreviewMinZoom, kPreviewMaxZoom);
    }
    if (page_ == 0) {
        // No page: the page area stays blank.
        pageView_->clear();
        pageView_->adjustSize();
    } else {
        // While the pages are being made, the count so far stands for the page count.
        const double dpi = kPreviewScreenDpi * zoom_ / 100.0;
        const PreparedPage& page = report_.pages[page_ - 1];
        QImage img = pageImage(busy_ ? pageWithCountSoFar(page, report_.pageCount()) : page, dpi);
        markPage(img, dpi);
        pageView_->setPixmap(QPixmap::fromImage(img));
        // The label is not in a layout, so it has to be resized by hand for the scroll bars to
        // match the new image.
        pageView_->resize(img.size());
    }
    refreshStatus();
}

// Paging is offered only in directions where a page exists. Without pages both page_ and count are
// 0, so all four buttons are off.
void TfrmNetScapePreview::refreshStatus() {
    const int count = report_.pageCount();
    btnPrevPage->setEnabled(page_ > 1);
    btnTop->setEnabled(page_ > 1);
    btnNextPage->setEnabled(page_ < count);
    btnLast->setEnabled(page_ < count);
    statusPanel_->setText(statusText_);
    pagePanel_->setText(QStringLiteral("    第 %1 页 / 共 %2 页").arg(page_).arg(count));
}

// Moves by a tenth of the whole scroll range, so ten key presses cross the page at any zoom. With
// a range of 800 pixels one press moves 80. The scroll bar itself holds the value within its
// range.
void TfrmNetScapePreview::scrollBy(Qt::Orientation axis, int direction) {
    QScrollBar* bar = axis == Qt::Horizontal ? QRPreview1->horizontalScrollBar()
                                             : QRPreview1->verticalScrollBar();
    const int step = (bar->maximum() - bar->minimum()) / 10;
    bar->setValue(bar->value() + direction * step);
}

// Handles the window's keys for the page area and for each tool button, where this filter is
// installed. Returning true keeps the key from the widget, which might otherwise scroll on its own
// or move the focus between buttons.
bool TfrmNetScapePreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        switch (k->key()) {
            case Qt::Key_Left:
                scrollBy(Qt::Horizontal, -1);
                return true;
            case Qt::Key_Right:
                scrollBy(Qt::Horizontal, 1);
                return true;
            case Qt::Key_Up:
                scrollBy(Qt::Vertical, -1);
                return true;
            case Qt::Key_Down:
                scrollBy(Qt::Vertical, 1);
                return true;
            case Qt::Key_PageUp:
                showPage(page_ - 1);
                return true;
            case Qt::Key_PageDown:
                showPage(page_ + 1);
                return true;
            case Qt::Key_Home:
                showPage(1);
                return true;
            case Qt::Key_End:
                showPage(report_.pageCount());
                return true;
            // keyPressEvent() does the same for keys that arrive at the dialog itself.
            case Qt::Key_Escape:
                btnClose->click();
                return true;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmNetScapePreview::btnPrintClick() {
    if (report_.pages.isEmpty()) return;
    TRptPrintForm dialog(report_.pageCount(), page_, this);
    if (ui::ExecModal(&dialog) != QDialog::Accepted) return;
    // The order already holds the wanted range and the copies, page by page, so printPages() just
    // works through the list.
    const QList<int> pages = printPageOrder(dialog.request(), report_.pageCount(), page_);
    if (pages.isEmpty()) {
        ui::ShowInfo(kPreviewNoPagesInRange, this);
        return;
    }
    // The paper chosen in the print dialog, else the pages' own (the one set up here).
    const std::optional<QPageLayout>& setup = dialog.setupLayout();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The printer and the chosen layout belong to the dialog, which therefore has to live
        // until the printing is over.
        printPages(report_, dialog.printer(), pages, setup ? &*setup : nullptr);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        // The wait cursor is taken off before the message box opens, so the user answers it with
        // the normal pointer.
        QApplication::restoreOverrideCursor();
        ui::ShowInfo(previewFailure(e), this);
    }
}

ReportPreview::ReportPreview(PreparedReport report, QWidget* parent)
    : TfrmNetScapePreview(std::move(report), parent) {
    addButtons();
}

ReportPreview::ReportPreview(QString title, ReportGenerator generate, QWidget* parent)
    : TfrmNetScapePreview(std::move(title), std::move(generate), parent) {
    addButtons();
}

// Adds the buttons this preview has beyond the base one. Both constructors call it after the base
// is complete, when closeSeparator_ exists and marks the place in front of the close button.
void ReportPreview::addButtons() {
    setObjectName(QStringLiteral("ReportPreview"));
    ToolBar1->insertSeparator(closeSeparator_);
    addToolButton(btnFind, "btnFind", "查找", "查找报表中的文字", 13);
    addToolButton(btnPageSetup, "btnPageSetup", "页面设置", "设置打印的纸张和边距", 14);
    connect(btnFind, &QToolButton::clicked, this, [this] { btnFindClick(); });
    connect(btnPageSetup, &QToolButton::clicked, this, [this] { btnPageSetupClick(); });
    setShortcut(btnFind, QKeySequence::Find);
    orderTabs();
}

void ReportPreview::markPage(QImage& img, double dpi) {
    // The text found last is marked on its page.
    if (foundPage_ != page_ || page_ < 1) return;
    const QList<PreparedItem>& items = report_.pages[page_ - 1].items;
    if (foundItem_ < 0 || foundItem_ >= items.size()) return;
    // Item rectangles are in millimetres and the image in pixels: at 96 dpi, 25.4 mm make 96
    // pixels. Using the dpi the page was drawn with keeps the mark in place at each zoom.
    const double k = dpi / 25.4;
    const QRectF r = items[foundItem_].rect;
    QPainter mark(&img);
    mark.setPen(QPen(Qt::red, 2));
    // The fill is mostly transparent, so the found text stays readable below it.
    mark.setBrush(QColor(255, 255, 0, 80));
    mark.drawRect(QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k));
}

void ReportPreview::btnFindClick() {
    if (report_.pages.isEmpty()) return;
    TFindTextForm dialog(findText_, this);
    // Cancelling or searching for nothing leaves the last search and its mark as they were.
    if (ui::ExecModal(&dialog) != QDialog::Accepted || dialog.text().isEmpty()) return;
    FindText(dialog.text());
}

// Finds the next item that contains the text, ignoring case, shows its page and returns true. The
// search runs forward to the last page and does not wrap round. An item with the text in it twice
// is one hit, since the search goes from item to item.
bool ReportPreview::FindText(const QString& text) {
    if (text.isEmpty() || report_.pages.isEmpty()) return false;
    // Again the same text: on from the one found last; else from the page shown.
    int page = std::max(page_, 1);
    int item = 0;
    if (text == findText_ && foundPage_ > 0) {
        page = foundPage_;
        // Starts one behind the last hit, or the same item would be found again. After a hit at
        // item 4 of page 2 the search goes on at item 5 of page 2.
        item = foundItem_ + 1;
    }
    findText_ = text;
    // item goes back to 0 with each new page; only the first page searched may start in the
    // middle.
    for (; page <= report_.pageCount(); ++page, item = 0) {
        const QList<PreparedItem>& items = report_.pages[page - 1].items;
        for (; item < items.size(); ++item) {
            if (!items[item].text.contains(text, Qt::CaseInsensitive)) continue;
            // Set before showPage(), whose redraw reads both to draw the mark.
            foundPage_ = page;
            foundItem_ = item;
            showPage(page);
            return true;
        }
    }
    // Forgetting the hit takes the mark away and makes the next search for the same text start
    // from the page on show.
    foundPage_ = 0;
    foundItem_ = -1;
    refresh();
    ui::ShowInfo(QStringLiteral("没有找到“%1”。").arg(text), this);
    return false;
}

// Lets the user choose paper and margins, then fits the report to them in one of two ways: made
// anew by paperGenerate_ if there is one, else by scaling the finished pages. paper_ is stored
// only after that worked, so a cancelled or failed setup keeps the former choice.
void ReportPreview::btnPageSetupClick() {
    if (report_.pages.isEmpty()) return;
    QPrinter printer(QPrinter::HighResolution);
    if (paper_) {
        printer.setPageLayout(*paper_);
    } else {
        // The pages' own paper to start from.
        const QSizeF mm = report_.pages[std::max(page_, 1) - 1].size;
        // QPageSize describes a sheet upright and the layout turns it. A page of 297 by 210 mm is
        // therefore passed as 210 by 297 with landscape orientation.
        const bool landscape = mm.width() > mm.height();
        printer.setPageLayout(
            QPageLayout(QPageSize(landscape ? mm.transposed() : mm, QPageSize::Millimeter),
                        landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    }
    QPageSetupDialog setup(&printer, this);
    setup.setObjectName(QStringLiteral("PageSetupDialog"));
    if (ui::ExecModal(&setup) != QDialog::Accepted) return;
    const QPageLayout chosen = printer.pageLayout();
    const PageSetup paper = pageSetupOf(chosen);
    if (paperGenerate_) {
        // The report made again on the paper: its columns and rows laid out for it.
        const ReportPaperGenerator onPaper = paperGenerate_;
        // The generator and the paper are captured by value, because Remake() stores this function
        // in generate_, where it stays after this method returns. On failure Remake() has already
        // told the user and restored the old pages.
        if (!Remake([onPaper, paper](PrepareObserver* o) { return onPaper(o, paper); })) return;
        // Pages kept from an earlier scaling belong to the report before this one.
        madePages_.reset();
    } else {
        // The pages made, each scaled onto the paper as it will print.
        if (!madePages_) madePages_ = report_;
        report_ = placedOnPaper(*madePages_, paper);
    }
    paper_ = chosen;
    // Page and item numbers may mean something else on the new paper, so the old hit is dropped.
    foundPage_ = 0;
    foundItem_ = -1;
    refresh();
}

// Asks only for the text; the search itself is done by the caller, which reads text() after the
// dialog is accepted. The former text comes up selected, so Enter repeats the search and typing
// replaces it.
TFindTextForm::TFindTextForm(const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindTextForm"));
    setWindowTitle(QStringLiteral("查找"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查找内容:"), this));
    EditText = new QLineEdit(text, this);
    EditText->setObjectName(QStringLiteral("EditText"));
    EditText->selectAll();
    row->addWidget(EditText, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtFind = new QPushButton(QStringLiteral("查找"), this);
    BtFind->setObjectName(QStringLiteral("BtFind"));
    BtFind->setDefault(true);
    BtCancel = new QPushButton(QStringLiteral("取消"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    buttons->addWidget(BtFind);
    buttons->addWidget(BtCancel);
    layout->addLayout(buttons);
    connect(BtFind, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFindTextForm::text() const {
    return EditText->text();
}

// Saves the report and tells whether that worked. Without a path it asks for one, and the chosen
// filter sets the format; with a path the extension does. False means cancelled, or failed with
// the message already shown.
bool TfrmNetScapePreview::SaveReport(QString path) {
    int format = -1;
    if (path.isEmpty()) {
        QFileDialog dialog(this, QStringLiteral("保存报表"));
        dialog.setObjectName(QStringLiteral("SaveDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        QStringList filters;
        for (const auto& f : kPreviewFilters) filters << QString::fromUtf8(f[0]);
        dialog.setNameFilters(filters);
        // Offers the report's title as the file name.
        if (!title_.isEmpty()) dialog.selectFile(title_);
        if (ui::ExecModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = dialog.selectedFiles().first();
        format = int(filters.indexOf(dialog.selectedNameFilter()));
        if (format < 0) format = 0;
        // An extension the user typed is kept; the filter's own is added only to a name without
        // one.
        if (QFileInfo(path).suffix().isEmpty())
            path += u'.' + QString::fromLatin1(kPreviewFilters[format][1]);
    }
    if (format < 0) {  // a path given: its extension says the format
        // An extension that is not in the table falls back to the prepared report's own format.
        // Case does not matter: "a.PDF" gives format 1.
        format = 0;
        for (int i = 0; i < 4; ++i)
            if (QFileInfo(path).suffix().compare(QLatin1String(kPreviewFilters[i][1]),
                                                 Qt::CaseInsensitive) == 0)
                format = i;
    }
    try {
        // The numbers are the positions in kPreviewFilters, so the table and these cases have to
        // be changed together.
        switch (format) {
            case 1:
                exportPdf(report_, path);
                break;
            case 2:
                exportXlsx(report_, path);
                break;
            case 3:
                if (const QString notice = exportTextFile(report_, path); !notice.isEmpty())
                    ui::ShowInfo(notice, this);
                break;
            default:
                report_.saveFile(path);
                break;
        }
        return true;
    } catch (const std::exception& e) {
        ui::ShowInfo(previewFailure(e), this);
    }
    return false;
}

// Replaces the report in this window by one from a file, also while pages are still being made.
// Until the file has been read, nothing in the window is changed, so a cancelled dialog, a missing
// path or a failed load leaves the present report standing.
bool TfrmNetScapePreview::OpenReport(QString path) {
    if (path.isEmpty()) {
        QFileDialog dialog(this, QStringLiteral("打开报表"), QString(),
                           QStringLiteral("报表文件 (*.QRP)"));
        dialog.setObjectName(QStringLiteral("OpenDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        if (ui::ExecModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = dialog.selectedFiles().first();
    }
    if (!QFileInfo::exists(path)) {
        ui::ShowInfo(QStringLiteral("文件不存在！"), this);
        return false;
    }
    try {
        report_ = PreparedReport::loadFile(path);
    } catch (const std::exception& e) {
        ui::ShowInfo(previewFailure(e), this);
        return false;
    }
    page_ = report_.pages.isEmpty() ? 0 : 1;
    madePages_.reset();  // on the file's own paper
    paper_.reset();
    // Together these two lines end a run in progress: the observer's next answer asks the
    // generator to stop, and makePages() sees that generate_ is empty and leaves the file's pages
    // alone.
    generate_ = nullptr;  // the file's pages are the report now
    stopAsked_ = busy_;   // and no more of the report's own are made
    setStatus(Status::Finished);
    refresh();
    setWindowTitle(QStringLiteral("查看已保存文件 - %1 - 共 %2 页")
                       .arg(QFileInfo(path).fileName())
                       .arg(report_.pageCount()));
    return true;
}

// =============================================================================================
// the print dialog
// =============================================================================================

TRptPrintForm::TRptPrintForm(int pageCount, int currentPage, QWidget* parent)
    : QDialog(parent), pageCount_(pageCount), currentPage_(currentPage) {
    setObjectName(QStringLiteral("RptPrintForm"));
    setWindowTitle(QStringLiteral("打印..."));
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);

    auto* printerBox = new QGroupBox(QStringLiteral("打印机"), this);
    auto* pg = new QGridLayout(printerBox);
    CB1 = new QComboBox(printerBox);
    CB1->setObjectName(QStringLiteral("CB1"));
    CB1->setMinimumWidth(260);
    PropButton = new QPushButton(QStringLiteral("属性(&P)"), printerBox);
    PropButton->setObjectName(QStringLiteral("PropButton"));
    auto label = [&](const char* text, int row) {
        auto* l = new QLabel(QString::fromUtf8(text), printerBox);
        pg->addWidget(l, row, 0);
        return l;
    };
    auto value = [&](QLabel*& l, const char* name, int row) {
        l = new QLabel(printerBox);
        l->setObjectName(QString::fromLatin1(name));
        pg->addWidget(l, row, 1, 1, 2);
    };
    QLabel* nameLabel = label("名称(&N):", 0);
    nameLabel->setBuddy(CB1);
    pg->addWidget(CB1, 0, 1);
    pg->addWidget(PropButton, 0, 2);
    label("状态:", 1);
    value(lblStatus, "lblStatus", 1);
    label("型号:", 2);
    value(lblType, "lblType", 2);
    label("位置:", 3);
    value(lblPosition, "lblPosition", 3);
    label("备注:", 4);
    value(lblCommon, "lblCommon", 4);
    label("文件:", 5);
    EdtFileName = new QLineEdit(printerBox);
    EdtFileName->setObjectName(QStringLiteral("EdtFileName"));
    auto* browse = new QPushButton(QStringLiteral("浏览..."), printerBox);
    browse->setObjectName(QStringLiteral("BtnFileName"));
    pg->addWidget(EdtFileName, 5, 1);
    pg->addWidget(browse, 5, 2);

    auto* rangeBox = new QGroupBox(QStringLiteral("打印范围"), this);
    auto* rg = new QGridLayout(rangeBox);
    RB1 = new QRadioButton(QStringLiteral("所有页"), rangeBox);
    RB1->setObjectName(QStringLiteral("RB1"));
    RB2 = new QRadioButton(QStringLiteral("当前页"), rangeBox);
    RB2->setObjectName(QStringLiteral("RB2"));
    RB3 = new QRadioButton(QStringLiteral("指定范围:"), rangeBox);
    RB3->setObjectName(QStringLiteral("RB3"));
    FromEdt = new QLineEdit(rangeBox);
    FromEdt->setObjectName(QStringLiteral("FromEdt"));
    ToEdt = new QLineEdit(rangeBox);
    ToEdt->setObjectName(QStringLiteral("ToEdt"));
    for (QLineEdit* e : {FromEdt, ToEdt}) e->setMaximumWidth(60);
    rg->addWidget(RB1, 0, 0, 1, 4);
    rg->addWidget(RB2, 1, 0, 1, 4);
    rg->addWidget(RB3, 2, 0);
    rg->addWidget(FromEdt, 2, 1);
    rg->addWidget(new QLabel(QStringLiteral("→"), rangeBox), 2, 2);
    rg->addWidget(ToEdt, 2, 3);

    auto* copiesBox = new QGroupBox(QStringLiteral("副本"), this);
    auto* cg = new QGridLayout(copiesBox);
    E1 = new QSpinBox(copiesBox);
    E1->setObjectName(QStringLiteral("E1"));
    E1->setRange(1, 50);
    E1->setValue(1);
    auto* copiesLabel = new QLabel(QStringLiteral("份数(&C):"), copiesBox);
    copiesLabel->setBuddy(E1);
    chkCollate = new QCheckBox(QStringLiteral("逐份打印(&T)"), copiesBox);
    chkCollate->setObjectName(QStringLiteral("chkCollate"));
    imgCollate = new QLabel(copiesBox);
    imgCollate->setObjectName(QStringLiteral("imgCollate"));
    cg->addWidget(copiesLabel, 0, 0);
    cg->addWidget(E1, 0, 1);
    cg->addWidget(imgCollate, 1, 0);
    cg->addWidget(chkCollate, 1, 1);

    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* lower = new QHBoxLayout;
    lower->addWidget(rangeBox);
    lower->addWidget(copiesBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addLayout(lower);
    layout->addLayout(buttons);

    // the system's printers, the default one chosen; printing into a PDF file last
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    const QString defaultName = programPrinterName();
    CB1->setIconSize(QSize(18, 16));
    const QIcon icon = printerIcon();
    for (const QPrinterInfo& info : printers) {
        CB1->addItem(icon, info.printerName(), info.printerName());
        // If no printer has the program's printer name, openedIndex_ keeps its starting value.
        if (info.printerName() == defaultName) openedIndex_ = CB1->count() - 1;
    }
    // This entry carries no printer name as its data, and that is how printsToFile() and
    // choosePrinter() recognise it.
    CB1->addItem(icon, QStringLiteral("打印到 PDF 文件"), QString());
    CB1->setCurrentIndex(openedIndex_);
    // Called directly because the combo box is connected further down, so setting its index above
    // does not reach choosePrinter().
    choosePrinter(openedIndex_);
    FromEdt->setText(QStringLiteral("1"));
    ToEdt->setText(QString::number(pageCount_));
    RB1->setChecked(true);
    refreshCollatePicture();

    connect(CB1, &QComboBox::currentIndexChanged, this, [this](int i) { choosePrinter(i); });
    connect(PropButton, &QPushButton::clicked, this, [this] {
        QPageSetupDialog setup(printer_.get(), this);
        setup.setObjectName(QStringLiteral("PrinterSetupDialog"));
        // The paper chosen here is the one the pages print on.
        if (ui::ExecModal(&setup) == QDialog::Accepted) setup_ = printer_->pageLayout();
        refreshPrinterInfo();
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        QFileDialog dialog(this, QStringLiteral("打印到文件"), QString(),
                           QStringLiteral("PDF 文件 (*.pdf)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        if (ui::ExecModal(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            EdtFileName->setText(dialog.selectedFiles().first());
    });
    connect(chkCollate, &QCheckBox::toggled, this, [this] { refreshCollatePicture(); });
    // A first page that is not all digits 0 to 9 is emptied.
    connect(FromEdt, &QLineEdit::textEdited, this, [this](const QString& t) {
        for (QChar c : t)
            if (c < u'0' || c > u'9') {
                FromEdt->clear();
                break;
            }
    });
    connect(ToEdt, &QLineEdit::textEdited, this, [this] { RB3->setChecked(true); });
    FromEdt->installEventFilter(this);
    ToEdt->installEventFilter(this);
    connect(RB3, &QRadioButton::clicked, this, [this] { FromEdt->setFocus(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TRptPrintForm::printsToFile() const {
    return CB1->currentData().toString().isEmpty();
}

// Switches the one QPrinter between writing a PDF file and a real printer. The format is set in
// both branches, as the previous choice may have left the other one.
void TRptPrintForm::choosePrinter(int index) {
    const QString name = CB1->itemData(index).toString();
    if (name.isEmpty()) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer_->setOutputFormat(QPrinter::NativeFormat);
        printer_->setPrinterName(name);
    }
    refreshPrinterInfo();
}

// Fills the labels for the chosen entry and enables the file name only for the PDF entry. A PDF
// has no device to ask, so its texts are fixed. A name the system no longer knows gives a null
// info, and the labels are cleared but for the "cannot connect" note.
void TRptPrintForm::refreshPrinterInfo() {
    const bool file = printsToFile();
    EdtFileName->setEnabled(file);
    if (file) {
        lblStatus->setText(QStringLiteral("就绪"));
        lblType->setText(QStringLiteral("PDF 文件"));
        lblPosition->setText(EdtFileName->text());
        lblCommon->setText(QStringLiteral("连接正常"));
        return;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(CB1->currentData().toString());
    if (info.isNull()) {
        lblType->clear();
        lblPosition->clear();
        lblStatus->clear();
        lblCommon->setText(QStringLiteral("不能连接"));
        return;
    }
    // Drivers may report no model; the printer's name stands in then.
    lblType->setText(info.makeAndModel().isEmpty() ? info.printerName() : info.makeAndModel());
    lblPosition->setText(info.location());
    lblCommon->setText(printer_->isValid() ? QStringLiteral("连接正常")
                                           : QStringLiteral("不能连接"));
    switch (info.state()) {
        case QPrinter::Idle:
            lblStatus->setText(QStringLiteral("空闲"));
            break;
        case QPrinter::Active:
            lblStatus->setText(QStringLiteral("正在打印"));
            break;
        default:
            lblStatus->setText(QStringLiteral("就绪"));
            break;
    }
}

void TRptPrintForm::refreshCollatePicture() {
    imgCollate->setPixmap(collatePicture(chkCollate->isChecked()));
}

bool TRptPrintForm::eventFilter(QObject* watched, QEvent* event) {
    // A click into either page field already selects the range option, before a digit is typed.
    // The event goes on to the field, so the cursor is placed as usual.
    if (event->type() == QEvent::MouseButtonPress && (watched == FromEdt || watched == ToEdt))
        RB3->setChecked(true);
    return QDialog::eventFilter(watched, event);
}

// Builds the request in a local variable and stores it only when all checks have passed. A bad
// range or a missing file name is reported, the focus goes to that field, and the dialog stays
// open with the former request_.
void TRptPrintForm::Button1Click() {
    PrintRequest r;
    r.copies = E1->value();
    // With a single copy both orders are the same, so it counts as collated whatever the check box
    // says.
    r.collate = r.copies == 1 || chkCollate->isChecked();
    if (RB2->isChecked()) {
        // -1 for both ends stands for the page on show, whose number the caller passes to
        // printPageOrder() separately. For all pages the range keeps its default.
        r.fromPage = r.toPage = -1;
    } else if (RB3->isChecked()) {
        const QString problem =
            checkPageRange(FromEdt->text(), ToEdt->text(), pageCount_, &r.fromPage, &r.toPage);
        if (!problem.isEmpty()) {
            ui::ShowMessage(QStringLiteral("提示"), problem, this);
            FromEdt->setFocus();
            return;  // the dialog stays open
        }
    }
    if (printsToFile()) {
        const QString file = EdtFileName->text().trimmed();
        if (file.isEmpty()) {
            ui::ShowMessage(QStringLiteral("提示"), QStringLiteral("请指定打印到的 PDF 文件。"),
                            this);
            EdtFileName->setFocus();
            return;
        }
        printer_->setOutputFileName(file);
    }
    printer_->setCopyCount(1);  // copies are replayed from the pages in memory
    request_ = r;
    accept();
}

// =============================================================================================
// the progress window
// =============================================================================================

TPrintProgressForm::TPrintProgressForm(const PreparedReport& report, QPrinter& printer,
                                       QList<int> pages, QWidget* parent)
    : QDialog(parent), report_(report), printer_(printer), pages_(std::move(pages)) {
    setObjectName(QStringLiteral("PrintProgressForm"));
    setWindowTitle(QStringLiteral("正在打印..."));
    setFixedSize(180, 89);
    Gauge = new QProgressBar(this);
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    Info = new QLabel(this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setAlignment(Qt::AlignCenter);
    CancelButton = new QPushButton(QStringLiteral("取 消"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setDefault(true);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Gauge);
    layout->addWidget(Info);
    layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
    connect(Timer1, &QTimer::timeout, this, [this] { timer1Timer(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        // The window closes at once, but print() may still be on the call stack; its loop sees
        // cancelled_ and ends after the page in hand. The timer is stopped so that it does not
        // close the window a second time.
        cancelled_ = true;
        Timer1->stop();
        reject();
    });
}

TPrintProgressForm::~TPrintProgressForm() = default;

void TPrintProgressForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window shown again, or one whose pages PrintAll() has printed, must not print once more.
    if (started_) return;
    Timer1->start();
    // The print starts once the window is on screen.
    QTimer::singleShot(0, this, [this] { print(); });
}

// Sends the pages out in order and records the outcome in failure_, done_ and closing_ instead of
// throwing, since it is mostly run by a timer with no caller to catch anything. started_ makes it
// run once.
void TPrintProgressForm::print() {
    if (started_) return;
    started_ = true;
    try {
        // The session is opened with the first page, so an empty list has to be kept away from it.
        // Such a print counts as done.
        if (!pages_.isEmpty()) {
            PrintSession session(report_, printer_, pages_.first());
            for (qsizetype i = 0; i < pages_.size() && !cancelled_; ++i) {
                session.printPage(pages_[i]);
                // i counts from 0, so the page just sent is included: after the third of 8 pages
                // this is 3 * 100 / 8 = 37, and 100 after the last.
                progress_ = int((i + 1) * 100 / pages_.size());
                // The timer and "取 消" work while the pages go out.
                QCoreApplication::processEvents();
            }
            // Told whether the print was cancelled, so that the session can end accordingly.
            session.finish(cancelled_);
        }
    } catch (const std::exception& e) {
        failure_ = previewFailure(e);
    }
    done_ = failure_.isEmpty() && !cancelled_;
    closing_ = true;  // the print is over: the next tick shows it whole
}

// Ends the window in two ticks once closing_ is set. The first shows 100% and restarts the timer
// at 500 ms; the second finds that interval and closes, so the full gauge stays visible for half a
// second. The interval itself marks the stage, so the normal one must differ from 500.
void TPrintProgressForm::timer1Timer() {
    if (closing_ && Timer1->interval() == 500) {
        Timer1->stop();
        done_ ? accept() : reject();
        return;
    }
    if (closing_) {
        Timer1->stop();
        Gauge->setValue(100);
        Info->setText(QStringLiteral("100 %"));
        Timer1->start(500);
        return;
    }
    // The gauge moves in steps of five: at 35 it is updated, at 37 it keeps its last value until a
    // tick meets a multiple of 5.
    if (progress_ % 5 == 0) {
        Gauge->setValue(progress_);
        Info->setText(QStringLiteral("%1% ").arg(progress_));
    }
}

// Prints without waiting for the window to be shown or its event loop to run. The result is ready
// in Done() and Failure() when it returns.
void TPrintProgressForm::PrintAll() {
    print();
    Timer1->stop();
    Gauge->setValue(100);
    Info->setText(QStringLiteral("100 %"));
}

// =============================================================================================
// entry points
// =============================================================================================

namespace {

// Shows a preview that makes its pages: without waiting for it, or modally.
QWidget* showPreview(TfrmNetScapePreview* preview, bool modal) {
    // The window deletes itself when closed, so no caller has to own it. The guarded pointer below
    // turns null then, and the returned pointer may be null after a modal preview.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<TfrmNetScapePreview> window(preview);
    auto generate = [window] {
        if (window) window->Generate();
    };
    if (!modal) {
        ui::ShowNonModal(preview, generate);
        return window.data();
    }
    // Queued before the modal loop starts and run by it, so the pages are made with the window
    // already open. With preview as the context, the call is dropped if the window is gone by
    // then.
    QTimer::singleShot(0, preview, generate);
    ui::ExecModal(preview);
    return window.data();
}

// Holds the interface chosen by the program, or null for the standard one. Being a static inside a
// function, it is ready at the first use, even from the initialisation of other static objects.
TQRPreviewInterface*& currentPreviewInterface() {
    static TQRPreviewInterface* current = nullptr;
    return current;
}

}  // namespace

QWidget* TQRPreviewInterface::Show(const QString& title, ReportGenerator generate,
                                   QWidget* parent) {
    return showPreview(NewPreview(title, std::move(generate), parent), false);
}

QWidget* TQRPreviewInterface::ShowModal(const QString& title, ReportGenerator generate,
                                        QWidget* parent) {
    return showPreview(NewPreview(title, std::move(generate), parent), true);
}

TfrmNetScapePreview* TQRStandardPreviewInterface::NewPreview(const QString& title,
                                                             ReportGenerator generate,
                                                             QWidget* parent) {
    return new ReportPreview(title, std::move(generate), parent);
}

TfrmNetScapePreview* TQRMDIPreviewInterface::NewPreview(const QString& title,
                                                        ReportGenerator generate, QWidget* parent) {
    return new TfrmNetScapePreview(title, std::move(generate), parent);
}

TQRPreviewInterface& reportPreviewInterface() {
    static TQRStandardPreviewInterface standard;
    TQRPreviewInterface* current = currentPreviewInterface();
    return current ? *current : standard;
}

// Stores the bare pointer without taking ownership, so the object has to outlive its use here.
// Null brings the standard preview back.
void setReportPreviewInterface(TQRPreviewInterface* preview) {
    currentPreviewInterface() = preview;
}

QWidget* previewReport(const QString& title, ReportGenerator generate, QWidget* parent,
                       ReportPaperGenerator onPaper) {
    auto* preview = new ReportPreview(title, std::move(generate), parent);
    // Set before the window is shown, so a page setup makes the report anew on the chosen paper.
    // With an empty onPaper the finished pages are scaled instead.
    preview->setPaperGenerator(std::move(onPaper));
    return showPreview(preview, false);
}

// Shows pages that are already made, so there is no generator to start and the window opens
// finished. The report is passed into the preview, which works on its own report_.
void previewReport(const PreparedReport& report, QWidget* parent) {
    auto* preview = new ReportPreview(report, parent);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    ui::ShowNonModal(preview);
}

// Asks for printer, range and copies, then prints. True means the pages were handed to the printer
// without an error. False covers an empty report, a cancelled dialog, a range without pages and a
// failed print; all but the cancelled dialog have been explained to the user by then.
bool printReportWithDialog(const PreparedReport& report, QWidget* parent, int currentPage) {
    if (report.pages.isEmpty()) {
        ui::ShowInfo(QStringLiteral("报表没有内容，无法打印。"), parent);
        return false;
    }
    // A caller without a page on show may pass 0 or less; "current page" then means page 1.
    TRptPrintForm dialog(report.pageCount(), std::max(1, currentPage), parent);
    if (ui::ExecModal(&dialog) != QDialog::Accepted) return false;
    const QList<int> pages =
        printPageOrder(dialog.request(), report.pageCount(), std::max(1, currentPage));
    if (pages.isEmpty()) {
        ui::ShowInfo(kPreviewNoPagesInRange, parent);
        return false;
    }
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        printPages(report, dialog.printer(), pages);
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ui::ShowInfo(previewFailure(e), parent);
    }
    return false;
}

bool printReportOnProgramPrinter(const PreparedReport& report, QWidget* parent) {
    if (report.pages.isEmpty()) return false;
    QPrinter printer(QPrinter::HighResolution);
    // With no printer name set for the program, the QPrinter stays on the system's default
    // printer.
    if (const QString name = programPrinterName(); !name.isEmpty()) printer.setPrinterName(name);
    return printReportWithProgress(report, printer, parent);
}

// Prints each page once, in order, under the progress window. A cancelled print or an empty report
// returns false, while a failed print is thrown as a ReportError, so callers can tell the two
// apart and have to catch it.
bool printReportWithProgress(const PreparedReport& report, QPrinter& printer, QWidget* parent) {
    if (report.pages.isEmpty()) return false;
    QList<int> pages;
    for (int p = 1; p <= report.pageCount(); ++p) pages.append(p);
    TPrintProgressForm progress(report, printer, pages, parent);
    ui::ExecModal(&progress);
    if (!progress.Failure().isEmpty()) throw ReportError(progress.Failure());
    return progress.Done();
}

}  // namespace erp::report
