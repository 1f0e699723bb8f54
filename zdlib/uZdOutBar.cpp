/*
 * Shows a stack of tabbed panels with picture buttons that scroll by whole rows. The bar holds the
 * panel definitions and both picture lists; PanelsChanged turns each definition into a TZdOutPage
 * of the same index, and the page makes its buttons from it. The bar is also the event filter of
 * its tabs, buttons and arrows, so their painting and their press rules are in eventFilter and the
 * zdPaint functions. Code that edits the definitions directly must call PanelsChanged for a new
 * structure or RefreshTexts for new captions. New picture lists only raise m_imagesSet, and a page
 * behind that count rebuilds its buttons at its next layout or paint.
 */
#include "zdlib/uZdOutBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "platform/ui/ActionGuard.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdFormLook.h"
#include "zdlib/uZdGraphics.h"

namespace {

const QColor kZdOutGray(128, 128, 128);
const QColor kZdOutSilver(192, 192, 192);

QColor zd3DLight() {
    return QApplication::palette().color(QPalette::Midlight);
}

// A frame `width` pixels wide inside the rectangle: `topLeft` along its top and left,
// `bottomRight` along its bottom and right.
void zdFrame(QPainter& p, QRect r, const QColor& topLeft, const QColor& bottomRight, int width) {
    // Each pass draws one ring and moves in by a pixel, so width 2 gives an outer and an inner
    // ring. The bottom and right lines come second and take the two shared corners. The rectangle
    // is a copy, so the caller's stays as it was.
    for (int i = 0; i < width; ++i) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    }
}

// A tab: silver, framed by its state, its caption black and centred on one line.
void zdPaintTab(QAbstractButton* tab) {
    // A widget may be painted only during its own paint event, so this runs from eventFilter while
    // the tab's Paint event is being handled.
    QPainter p(tab);
    const QRect r = tab->rect();
    p.fillRect(r, kZdOutSilver);
    // Down is tested before hover, because a pressed tab normally has the mouse over it too.
    if (tab->isDown())
        zdFrame(p, r, ZdBtnShadow(), ZdBtnHighlight(), 2);
    else if (tab->underMouse())
        zdFrame(p, r, ZdBtnHighlight(), Qt::black, 1);
    else
        zdFrame(p, r, zd3DLight(), ZdBtnShadow(), 1);
    p.setPen(Qt::black);
    p.setFont(tab->font());
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, tab->text());
}

// A scroll arrow: a raised or pressed square on silver with a black triangle 9 pixels wide.
void zdPaintArrow(QToolButton* arrow) {
    QPainter p(arrow);
    const QRect r = arrow->rect();
    p.fillRect(r, kZdOutSilver);
    if (arrow->isDown()) {
        zdFrame(p, r, Qt::black, zd3DLight(), 1);
        zdFrame(p, r.adjusted(1, 1, -1, -1), kZdOutGray, kZdOutSilver, 1);
    } else {
        zdFrame(p, r, zd3DLight(), Qt::black, 1);
        zdFrame(p, r.adjusted(1, 1, -1, -1), Qt::white, kZdOutGray, 1);
    }
    p.setPen(Qt::black);
    const bool up = arrow->arrowType() == Qt::UpArrow;
    // Row 0 runs from x 5 to 13, 9 pixels, and row 4 is the single pixel at x 9. The up arrow has
    // its base at y 11 and its tip at 7; the down arrow has its base at 8 and its tip at 12. These
    // fixed positions fit the 19 by 19 size set in zdArrow.
    for (int i = 0; i < 5; ++i) {
        const int y = up ? 11 - i : 8 + i;
        p.drawLine(5 + i, y, 13 - i, y);
    }
}

// A button of a panel: its picture frame by state, the picture centred in it, the caption white
// beside the frame (small pictures) or centred below it.
void zdPaintOutButton(QToolButton* b) {
    QPainter p(b);
    const QRect r = b->rect();
    p.fillRect(r, kZdOutGray);
    const QSize image = b->iconSize();
    const bool small = b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
    const QRect frame = TZdOutPage::PictureFrame(b);
    if (b->isDown())
        zdFrame(p, frame, Qt::black, kZdOutSilver, 1);
    else if (b->underMouse())
        zdFrame(p, frame, kZdOutSilver, Qt::black, 1);
    const QPixmap picture = b->icon().pixmap(image);
    // QRect::center() rounds down when the size is even, so one pixel is added back. A 16-pixel
    // picture in a 20-pixel frame starting at 2 has its centre at 11, and 11 - 8 + 1 = 4 leaves 2
    // pixels on both sides.
    if (!picture.isNull())
        p.drawPixmap(frame.center() - QPoint(picture.width() / 2, picture.height() / 2) +
                         QPoint(frame.width() % 2 ? 0 : 1, frame.height() % 2 ? 0 : 1),
                     picture);
    p.setPen(Qt::white);
    p.setFont(b->font());
    if (small)
        p.drawText(QRect(frame.left() + frame.width() + 4, frame.top(), r.width(), r.height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, b->text());
    else
        p.drawText(QRect(0, frame.top() + frame.height() + 2, r.width(), r.height()),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, b->text());
}

QToolButton* zdArrow(QWidget* parent, Qt::ArrowType type, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(type);
    b->setFixedSize(19, 19);
    b->setFocusPolicy(Qt::NoFocus);
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, kZdOutSilver);
    b->setPalette(pal);
    // Starts hidden; Relayout shows the arrow when there is something to scroll to.
    b->hide();
    return b;
}

}  // namespace

// ---- page ----------------------------------------------------------------------------------

TZdOutPage::TZdOutPage(TZdOutBar* bar, int panel) : QWidget(nullptr), m_bar(bar), m_panel(panel) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kZdOutGray);
    pal.setColor(QPalette::ButtonText, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    m_up = zdArrow(this, Qt::UpArrow, QStringLiteral("BtnScrollUp"));
    m_down = zdArrow(this, Qt::DownArrow, QStringLiteral("BtnScrollDown"));
    // The bar paints the arrows and takes their mouse events, so without the filter they would
    // look and act like plain tool buttons.
    m_up->installEventFilter(bar);
    m_down->installEventFilter(bar);
    m_repeat = new QTimer(this);
    m_repeat->setInterval(TZdOutBar::kScrollInterval);
    connect(m_repeat, &QTimer::timeout, this, &TZdOutPage::RepeatTick);
    // Reads the definition at m_panel from the bar, so the bar must already hold that panel when
    // its page is created.
    BuildButtons();
}

// Replaces the buttons and goes back to the first one, but places nothing: the new buttons stay
// hidden until Relayout runs. With an empty picture list no buttons are made at all.
void TZdOutPage::BuildButtons() {
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_first = 0;
    // Records which picture lists these buttons were made with. Relayout and paintEvent compare it
    // with the bar's count to find out whether they are out of date.
    m_builtWith = m_bar->m_imagesSet;
    const QPalette pal = palette();
    const TKVOutPanel& p = m_bar->Panels().at(m_panel);
    const TZdImageList& list = p.SmallImages ? m_bar->SmallImages() : m_bar->Images();
    if (!list.IsEmpty()) {
        for (int i = 0; i < p.Buttons.size(); ++i) {
            const TKVOutButton& def = p.Buttons.at(i);
            auto* b = new QToolButton(this);
            b->setObjectName(QStringLiteral("OutButton%1").arg(i));
            b->setText(def.Text);
            b->setAutoRaise(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->setToolButtonStyle(p.SmallImages ? Qt::ToolButtonTextBesideIcon
                                                : Qt::ToolButtonTextUnderIcon);
            b->setIconSize(list.Size);
            // An index outside the list leaves the button without an icon; it still gets its
            // caption, its frame and its click.
            if (def.ImageIndex >= 0 && def.ImageIndex < list.Icons.size())
                b->setIcon(list.Icons.at(def.ImageIndex));
            b->setPalette(pal);
            b->hide();
            m_bar->WatchPresses(b);
            // The handler is looked up at the click and not copied here, so a changed onClick
            // works without a rebuild. The index is checked because the definitions may hold fewer
            // buttons by then.
            erp::ConnectAction(this, b, &QToolButton::clicked, [this, i] {
                const TKVOutPanel& owner = m_bar->Panels().at(m_panel);
                if (i < owner.Buttons.size() && owner.Buttons.at(i).onClick)
                    owner.Buttons.at(i).onClick();
            });
            m_buttons.push_back(b);
        }
    }
}

// Both the painting and the press test in eventFilter use this rectangle, so the area that reacts
// is the area that is framed. A 16 by 16 picture beside its text gives (2, 2) with 20 by 20; a 32
// by 32 picture in a button 100 wide gives (29, 4) with 42 by 40.
QRect TZdOutPage::PictureFrame(const QToolButton* b) {
    const QSize image = b->iconSize();
    if (b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
        return QRect(2, 2, image.width() + 4, image.height() + 4);
    return QRect((b->width() - image.width() - 10) / 2, 4, image.width() + 10, image.height() + 8);
}

// Only starts the timer; the first step comes from a tick or from the release. The button is set
// down by hand because eventFilter keeps the mouse event from it.
void TZdOutPage::PressArrow(QToolButton* arrow) {
    if (!arrow || !arrow->isVisible()) return;
    m_held = arrow;
    arrow->setDown(true);
    m_repeat->start();
}

void TZdOutPage::RepeatTick() {
    const bool up = m_held == m_up;
    // Checked before the step as well as after it, since a layout between two ticks may have
    // brought the page to its end.
    if (!m_held || !(up ? UpShown() : DownShown())) {
        m_repeat->stop();
        return;
    }
    Scroll(up ? -1 : 1);
    if (!(up ? UpShown() : DownShown())) m_repeat->stop();
}

// Takes one more step if the arrow is still shown. A click shorter than the timer interval
// therefore scrolls exactly one row, and a long hold scrolls one row per tick plus this one.
void TZdOutPage::ReleaseArrow() {
    QToolButton* arrow = m_held;
    if (!arrow) return;
    // Cleared before Scroll, so that the Relayout it runs no longer sees a held arrow.
    m_held = nullptr;
    m_repeat->stop();
    arrow->setDown(false);
    const bool up = arrow == m_up;
    if (up ? UpShown() : DownShown()) Scroll(up ? -1 : 1);
}

// Height of one button with its spacing, or 0 when the panel's list has no pictures. Small
// pictures of 16 give 25. Large ones of 32 give 60: the frame starts at 4 and is 40 high, 2 pixels
// follow, and 14 are left for the caption.
int TZdOutPage::RowHeight() const {
    const TKVOutPanel& p = m_bar->Panels().at(m_panel);
    const TZdImageList& list = p.SmallImages ? m_bar->SmallImages() : m_bar->Images();
    if (list.IsEmpty()) return 0;
    const int h = list.Size.isValid() ? list.Size.height() : (p.SmallImages ? 16 : 24);
    return p.SmallImages ? h + 9 : h + 28;
}

bool TZdOutPage::UpShown() const {
    return !m_buttons.isEmpty() && m_first > 0;
}

// Depends on m_last, which Relayout computes, so the answer holds for the latest layout only.
bool TZdOutPage::DownShown() const {
    return !m_buttons.isEmpty() && m_last < m_buttons.size() - 1;
}

void TZdOutPage::Scroll(int delta) {
    if ((delta < 0 && !UpShown()) || (delta > 0 && !DownShown())) return;
    m_first = std::clamp(m_first + delta, 0, std::max(0, int(m_buttons.size()) - 1));
    Relayout();
}

void TZdOutPage::FullLayout() {
    m_first = 0;
    Relayout();
}

// Shows the whole rows that fit from m_first on, hides the other buttons and updates the arrows.
// It keeps the scroll position unless the buttons have to be rebuilt.
void TZdOutPage::Relayout() {
    // Picture lists set since the buttons were made are taken now.
    if (m_builtWith != m_bar->m_imagesSet) BuildButtons();
    const int row = RowHeight();
    const QRect area = rect();
    if (row <= 0 || m_buttons.isEmpty()) {
        m_last = m_first - 1;
        for (QToolButton* b : m_buttons) b->hide();
    } else {
        // A height one pixel short still counts as a full row. With rows of 60 and m_first 0, a
        // height of 179 gives 180 / 60 = 3 rows and m_last 2, while 178 gives 2 rows and m_last 1.
        m_last = std::min(int(m_buttons.size()) - 1, (area.height() + 1) / row + m_first - 1);
        for (int i = 0; i < m_buttons.size(); ++i) {
            QToolButton* b = m_buttons.at(i);
            if (i < m_first || i > m_last) {
                b->hide();
                continue;
            }
            b->setGeometry(area.left() + 2, area.top() + 2 + (i - m_first) * row, area.width() - 4,
                           row);
            b->show();
        }
    }
    // Seven pixels stay free on the right: in a page 148 wide the arrow starts at 122 and ends at
    // 140.
    m_up->move(area.right() - 25, area.top() + 5);
    m_down->move(area.right() - 25, area.bottom() - 25);
    // An arrow that goes away while held stops repeating.
    if (!UpShown()) m_up->setDown(false);
    if (!DownShown()) m_down->setDown(false);
    // Only the timer stops here; m_held stays set until ReleaseArrow, which then sees the arrow
    // gone and takes no step.
    if (m_held && !m_held->isDown()) m_repeat->stop();
    m_up->setVisible(UpShown());
    m_down->setVisible(DownShown());
    // Buttons rebuilt after the arrows were made lie above them in the stacking order, so the
    // arrows are brought to the front each time.
    m_up->raise();
    m_down->raise();
}

void TZdOutPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A new size starts again from the first button, so the scroll position is not kept.
    FullLayout();
}

void TZdOutPage::paintEvent(QPaintEvent*) {
    // Catches picture lists set while the page was already open, when no resize or panel change
    // would lead to a layout.
    if (m_builtWith != m_bar->m_imagesSet) Relayout();
    QPainter p(this);
    p.fillRect(rect(), kZdOutGray);
}

// ---- bar -----------------------------------------------------------------------------------

TZdOutBar::TZdOutBar(QWidget* parent) : QToolBox(parent) {
    resize(150, height());
    // Tabs and the open panel's area follow one another without gaps.
    if (layout()) layout()->setSpacing(0);
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(1, 1, 1, 1);  // room for the bar's own one-pixel frame
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kZdOutGray);
    pal.setColor(QPalette::Button, kZdOutSilver);
    pal.setColor(QPalette::ButtonText, Qt::black);
    setPalette(pal);
    connect(this, &QToolBox::currentChanged, this, &TZdOutBar::PanelOpened);
    // The step captures nothing and finds its bar through the cast, so it does not depend on the
    // bar being constructed here. It returns false for objects of another class.
    RegisterFormLookStep(QStringLiteral("TZdOutBar"), [](QObject* o) {
        auto* bar = qobject_cast<TZdOutBar*>(o);
        if (!bar) return false;
        bool changed = false;
        const auto convert = [&](QString& text) {
            const QString shown = erp::zdlib::ToUILanguage(text);
            if (shown != text) {
                text = shown;
                changed = true;
            }
        };
        for (TKVOutPanel& panel : bar->Panels()) {
            convert(panel.Text);
            for (TKVOutButton& button : panel.Buttons) convert(button.Text);
        }
        if (changed) bar->RefreshTexts();  // in place: the look is walking the bar's children
        return true;
    });
    ZdAlignControl(this, m_align);
}

void TZdOutBar::SetAlign(TZdAlign align) {
    m_align = align;
    ZdAlignControl(this, align);
}

void TZdOutBar::SetImages(const TZdImageList& images) {
    m_images = images;
    // A count rather than a flag, because each page compares it with its own m_builtWith and
    // catches up separately. A closed page does so when it is opened.
    ++m_imagesSet;
}

void TZdOutBar::SetSmallImages(const TZdImageList& images) {
    m_smallImages = images;
    // Shares the count with SetImages, so setting either list makes pages of both picture sizes
    // rebuild.
    ++m_imagesSet;
}

bool TZdOutBar::event(QEvent* e) {
    const bool done = QToolBox::event(e);
    // A bar moved to another parent gets its stored alignment applied again there.
    if (e->type() == QEvent::ParentChange) ZdAlignControl(this, m_align);
    return done;
}

// Throws away all pages and builds them anew from m_panels, keeping the open panel's index where
// it still exists. Scroll positions are lost.
void TZdOutBar::PanelsChanged() {
    const int wanted = currentIndex();
    while (count() > 0) {
        QWidget* page = widget(0);
        // removeItem() takes the page out of the box but does not delete it, so that is done here.
        removeItem(0);
        delete page;
    }
    // Panels past kMaxPanels stay in m_panels without a page, so a valid panel index may still be
    // beyond count().
    const int n = std::min(int(m_panels.size()), kMaxPanels);
    for (int i = 0; i < n; ++i) addItem(new TZdOutPage(this, i), m_panels.at(i).Text);
    // A click on a tab opens its panel and runs the panel's handler, also on the open one; the
    // hand cursor shows over the tabs.
    const QList<QAbstractButton*> tabs = findChildren<QAbstractButton*>(
        QStringLiteral("qt_toolbox_toolboxbutton"), Qt::FindDirectChildrenOnly);
    // The tabs were found by the object name that QToolBox gives its own buttons. If Qt named them
    // differently, they would keep their standard look and run no panel handler.
    for (QAbstractButton* tab : tabs) {
        tab->setCursor(Qt::PointingHandCursor);
        WatchPresses(tab);
        // The box has opened the clicked tab's panel by now.
        erp::ConnectAction(this, tab, &QAbstractButton::clicked, [this] {
            const int i = currentIndex();
            if (i >= 0 && i < m_panels.size() && m_panels.at(i).onClick) m_panels.at(i).onClick();
        });
    }
    // With three panels left, an old index of 4 becomes 2; the -1 of an empty box becomes 0.
    setCurrentIndex(std::clamp(wanted, 0, std::max(0, n - 1)));
    // The new tabs do not have the fixed height yet. This call also lays out the open page, even
    // if setCurrentIndex changed nothing and sent no signal.
    SetTabHeight(m_tabHeight);
}

// Opens the panel without running its onClick, which is tied to clicks on the tab. An index
// without a page is ignored.
void TZdOutBar::SetPanelIndex(int index) {
    if (index < 0 || index >= count()) return;
    setCurrentIndex(index);
}

void TZdOutBar::SetTabHeight(int height) {
    m_tabHeight = height;
    for (QAbstractButton* tab : findChildren<QAbstractButton*>(
             QStringLiteral("qt_toolbox_toolboxbutton"), Qt::FindDirectChildrenOnly))
        tab->setFixedHeight(height);
    if (TZdOutPage* page = Page(currentIndex())) page->FullLayout();
}

// Changes captions on the existing widgets and deletes none. Both counts limit the loops, because
// a page has no buttons while its picture list is empty.
void TZdOutBar::RefreshTexts() {
    for (int i = 0; i < count() && i < m_panels.size(); ++i) {
        setItemText(i, m_panels.at(i).Text);
        if (TZdOutPage* page = Page(i))
            for (int b = 0; b < page->Buttons().size() && b < m_panels.at(i).Buttons.size(); ++b)
                page->Buttons().at(b)->setText(m_panels.at(i).Buttons.at(b).Text);
    }
}

void TZdOutBar::SetPanelText(int panel, const QString& text) {
    if (panel < 0 || panel >= m_panels.size()) return;
    // Stored first, so a later rebuild uses the new text even if the panel has no page now.
    m_panels[panel].Text = text;
    if (panel < count()) setItemText(panel, text);
}

void TZdOutBar::SetPanelSmallImages(int panel, bool small) {
    // An unchanged value returns early and spares the rebuild of all pages, which would also lose
    // their scroll positions.
    if (panel < 0 || panel >= m_panels.size() || m_panels.at(panel).SmallImages == small) return;
    m_panels[panel].SmallImages = small;
    PanelsChanged();
}

void TZdOutBar::SetButtonText(int panel, int button, const QString& text) {
    if (panel < 0 || panel >= m_panels.size() || button < 0 ||
        button >= m_panels.at(panel).Buttons.size())
        return;
    m_panels[panel].Buttons[button].Text = text;
    if (TZdOutPage* page = Page(panel); page && button < page->Buttons().size())
        page->Buttons().at(button)->setText(text);
}

void TZdOutBar::SetButtonImageIndex(int panel, int button, int imageIndex) {
    if (panel < 0 || panel >= m_panels.size() || button < 0 ||
        button >= m_panels.at(panel).Buttons.size())
        return;
    // The index is kept even when the page has no buttons yet, and BuildButtons picks it up once
    // pictures are set. For an existing button, an index outside the list removes the icon.
    m_panels[panel].Buttons[button].ImageIndex = imageIndex;
    TZdOutPage* page = Page(panel);
    if (!page || button >= page->Buttons().size()) return;
    const TZdImageList& list = m_panels.at(panel).SmallImages ? m_smallImages : m_images;
    page->Buttons().at(button)->setIcon(
        imageIndex >= 0 && imageIndex < list.Icons.size() ? list.Icons.at(imageIndex) : QIcon());
}

TZdOutPage* TZdOutBar::Page(int panel) const {
    // Gives null for an index without a page, because widget() returns null there and the cast
    // passes it on; callers test for that.
    return qobject_cast<TZdOutPage*>(widget(panel));
}

void TZdOutBar::PanelOpened(int index) {
    if (TZdOutPage* page = Page(index)) page->FullLayout();
}

// Filters the definitions and then builds the pages. The remaining panels and buttons move up, so
// if panel 0 is dropped the former panel 1 answers to index 0 in the setters from then on.
void TZdOutBar::Loaded() {
    QVector<TKVOutPanel> kept;
    for (TKVOutPanel& p : m_panels) {
        // Keeps a panel with a VersionIndex up to 2 whose IsService is 2, 0 or negative; an
        // IsService of 1 or 3 drops it.
        if (p.VersionIndex > 2 || (p.IsService > 0 && p.IsService != 2)) continue;
        p.Buttons.erase(std::remove_if(p.Buttons.begin(), p.Buttons.end(),
                                       [](const TKVOutButton& b) { return b.versionIndex > 2; }),
                        p.Buttons.end());
        kept.push_back(std::move(p));
    }
    m_panels = std::move(kept);
    PanelsChanged();
}

void TZdOutBar::WatchPresses(QAbstractButton* button) {
    button->installEventFilter(this);
}

bool TZdOutBar::eventFilter(QObject* watched, QEvent* e) {
    // The window system repainting the bar lays the open panel out in full, from its first
    // button; the bar's own redraws (hot, pressed, scrolled) keep the scroll position.
    if (watched == m_exposed && e->type() == QEvent::Expose) {
        if (isVisible())
            if (TZdOutPage* page = Page(currentIndex())) page->FullLayout();
        return QToolBox::eventFilter(watched, e);
    }
    auto* button = qobject_cast<QAbstractButton*>(watched);
    // Returning true keeps the button's own paint code from running, so the zdPaint functions
    // alone decide its look. Arrows are tested first, since they are tool buttons too.
    if (button && e->type() == QEvent::Paint) {
        auto* tool = qobject_cast<QToolButton*>(button);
        if (tool && tool->arrowType() != Qt::NoArrow)
            zdPaintArrow(tool);
        else if (tool)
            zdPaintOutButton(tool);
        else
            zdPaintTab(button);
        return true;
    }
    // The hover frames depend on underMouse(), so entering and leaving must ask for a repaint.
    if (button && (e->type() == QEvent::Enter || e->type() == QEvent::Leave)) button->update();
    const bool press = e->type() == QEvent::MouseButtonPress;
    const bool release = e->type() == QEvent::MouseButtonRelease;
    // Qt sends a double click in place of the second press, so it has to count as a press for
    // arrows and picture frames.
    const bool twice = e->type() == QEvent::MouseButtonDblClick;
    auto* tool = qobject_cast<QToolButton*>(watched);
    const bool arrow = tool && tool->arrowType() != Qt::NoArrow;
    auto* page = tool ? qobject_cast<TZdOutPage*>(tool->parentWidget()) : nullptr;
    if (arrow && page && (press || twice || release)) {
        // The arrows are the bar's own: any mouse button holds them; a left click on one is a
        // click on the bar.
        if (release) {
            page->ReleaseArrow();
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && OnClick) OnClick(this);
        } else {
            page->PressArrow(tool);
        }
        return true;
    }
    // A button is pressed on its picture frame only.
    if (!arrow && page && (press || twice) &&
        !TZdOutPage::PictureFrame(tool).contains(
            static_cast<QMouseEvent*>(e)->position().toPoint()))
        return true;
    // Everything except a left press or release on a tab or panel button goes on unchanged.
    if (!button || arrow || (!press && !release) ||
        static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
        return QToolBox::eventFilter(watched, e);
    if (press) {
        m_pressed = button;
        return QToolBox::eventFilter(watched, e);
    }
    // Read before m_pressed is cleared; it tells whether this release belongs to a press that the
    // filter saw on the same button.
    const bool wasPressed = m_pressed == button;
    m_pressed = nullptr;
    // Qt sends the release to the button that was pressed even if the mouse has left it, but emits
    // no clicked there, so it is emitted by hand. A release inside is left to the button itself,
    // which then clicks after OnClick has run.
    if (wasPressed &&
        !button->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
        // Released away from the tab or button it was pressed on: it still acts.
        button->setDown(false);
        emit button->clicked(false);
    }
    if (OnClick) OnClick(this);
    return QToolBox::eventFilter(watched, e);
}

void TZdOutBar::mouseReleaseEvent(QMouseEvent* e) {
    QToolBox::mouseReleaseEvent(e);
    // Covers releases that reach the bar itself; those on tabs, buttons and arrows report OnClick
    // from eventFilter. A release outside the bar does not count.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
        OnClick(this);
}

void TZdOutBar::resizeEvent(QResizeEvent* e) {
    QToolBox::resizeEvent(e);
    if (OnResize) OnResize(this);
}

void TZdOutBar::showEvent(QShowEvent* e) {
    QToolBox::showEvent(e);
    // Expose events go to the native window and not to widgets, so the filter has to sit on that
    // window. It is looked up at each show, because the bar may have moved to another window, and
    // the old one is then released.
    QWindow* shownIn = window()->windowHandle();
    if (shownIn == m_exposed) return;
    if (m_exposed) m_exposed->removeEventFilter(this);
    m_exposed = shownIn;
    if (shownIn) shownIn->installEventFilter(this);
}

void TZdOutBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kZdOutGray);
    // Black at the top and left with the highlight at the bottom and right makes the bar look
    // sunken.
    zdFrame(p, rect(), Qt::black, ZdBtnHighlight(), 1);
}
