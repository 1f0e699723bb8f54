/*
 * Implements the library's own-look widgets on top of Qt: a check list, a label, a flat tool
 * button, a figure, a bevelled panel, a check box, a group box, a push button and a popup menu.
 * The usual setter stores a property and asks for a new layout or a repaint, and the paint
 * handlers draw from what is stored. The label, the buttons, the panel and the check box pass
 * their captions through zdCaptionFor, each control remembering the language mode it last saw. In
 * the list box, keys, strip clicks and double clicks meet in ToggleCheck. The panel derives its
 * margins, its drag band and its drawing from the same bevel and border values, so these must
 * change together.
 */
#include "zdlib/uZdStdCtrls.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdFormLook.h"

// Only the plus of the numeric keypad counts: the plus of the main keyboard arrives without
// KeypadModifier and stays ordinary input. The list box and the check box both toggle on this key.
bool IsZdActionKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier);
}

namespace {

// Draws the check boxes of the list box but leaves toggling to the list box itself. A flat list
// box draws each box without its outer edge and outlines it in the shadow colour a pixel in.
class ZdListDelegate final : public QStyledItemDelegate {
  public:
    explicit ZdListDelegate(TZdListBox* box) : QStyledItemDelegate(box), m_box(box) {}
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex&) override {
        // The base class would toggle the check state itself when the box is clicked. As the list
        // box's mouse handler toggles too, a click would then go from unchecked to checked and
        // straight back.
        return false;
    }
    // Every row is ItemHeight high (a line of "Wg" in the list's font unless an owner-drawn list
    // set its own); a variable owner-drawn list asks OnMeasureItem.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The handler of a variable list is given the common height as its starting value, so rows
        // it has no opinion on can keep it. The width still comes from the base class.
        int h = m_box->ItemHeight();
        if (m_box->Style() == lbOwnerDrawVariable && m_box->OnMeasureItem)
            m_box->OnMeasureItem(m_box, index.row(), h);
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), h);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (m_box->Style() != lbStandard && m_box->OnDrawItem) {
            // The check box and the picture as always; the handler draws the rest of the row.
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            // With the text emptied, the style paints the background, the check box and the
            // picture but no caption, which leaves the text area free for OnDrawItem.
            opt.text.clear();
            const QWidget* w = opt.widget;
            const QStyle* style = w ? w->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
            QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
            // The clip keeps the handler from painting over the check box or a neighbouring row,
            // and save and restore keep its pens, brushes and clip away from the flat outline
            // below and from the next row.
            p->save();
            p->setClipRect(text);
            m_box->OnDrawItem(m_box, index.row(), *p, text,
                              (option.state & QStyle::State_Selected) != 0);
            p->restore();
        } else {
            QStyledItemDelegate::paint(p, option, index);
        }
        // The flat outline is painted over the finished row, for both branches above, and only
        // where the row really has a check box.
        if (!m_box->Flat || !(m_box->ListBoxStyle() & lbsCheckBox)) return;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator)) return;
        const QWidget* w = opt.widget;
        const QStyle* style = w ? w->style() : QApplication::style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
        // The two nested outlines need some room; a box under 5 pixels is left as the style drew
        // it.
        if (box.width() < 5 || box.height() < 5) return;
        p->save();
        // The outer edge is not the box's: the row's background there.
        const QColor back = (opt.state & QStyle::State_Selected)
                                ? opt.palette.color(QPalette::Highlight)
                                : opt.palette.color(QPalette::Base);
        p->setPen(back);
        // drawRect covers one pixel more than the rectangle's width, hence the extra -1. For a
        // 13-pixel box the background outline falls on pixels 0 to 12 and the shadow outline on 1
        // to 11.
        p->drawRect(box.adjusted(0, 0, -1, -1));
        p->setPen(ZdBtnShadow());
        p->drawRect(box.adjusted(1, 1, -2, -2));
        p->restore();
    }

  private:
    TZdListBox* m_box;
};

// The captioned controls follow the library's display language: the first caption shown after
// the mode changed to the traditional one is converted (the mode starts at 0 and stays there
// unless something sets it).
bool zdLanguageChanged(int& seen) {
    // The call has a side effect: the mode is remembered even when the answer is false. It must
    // therefore be made once for each caption taken; asking twice would use up the change and
    // leave the caption unconverted. Switching back from the traditional mode is noted too, so
    // that a later return to it counts as a new change.
    const int mode = erp::zdlib::SysControl().LanguageMode;
    if (mode == seen) return false;
    seen = mode;
    return mode == erp::zdlib::kZdTraditionalLanguage;
}

// A caption as a control takes it: converted when the mode became the traditional one since
// the control's last caption.
QString zdCaptionFor(int& seen, const QString& text) {
    return zdLanguageChanged(seen) ? erp::zdlib::ConvertCaptionToBig5(text) : text;
}

}  // namespace

// ---- list box ------------------------------------------------------------------------------

TZdListBox::TZdListBox(QWidget* parent) : QListWidget(parent) {
    // The delegate is a child of the list box and is freed with it, so its plain pointer back to
    // the box stays valid.
    setItemDelegate(new ZdListDelegate(this));
    setUniformItemSizes(true);
    // Rows get their check state and picture from the model's signals, so items added through any
    // QListWidget call are prepared the same way as those added by the library.
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { RowsInserted(first, last); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { RefreshIcons(); });
}

void TZdListBox::SetListBoxStyle(TListBoxStyle style) {
    m_style = style;
    // The style is stored first because RowsInserted tests it. Rows that were already in the list
    // get a check state here; an empty list gives the range 0 to -1 and the loop does not run.
    if (style & lbsCheckBox) RowsInserted(0, count() - 1);
    RefreshIcons();
}

void TZdListBox::SetStyle(TZdListStyle style) {
    m_listStyle = style;
    // With uniform sizes the view measures one row and uses that size for all the others, so this
    // has to be off when OnMeasureItem may give every row its own height.
    setUniformItemSizes(style != lbOwnerDrawVariable);
    // The view keeps the row sizes it has measured; a new layout makes it ask the delegate again.
    doItemsLayout();
    viewport()->update();
}

// A set height applies only to the owner-drawn styles. After SetItemHeight(30) a standard list
// still answers with the font's line height, while an owner-drawn one answers 30. Zero, which
// negative values are also turned into, goes back to the font's height.
int TZdListBox::ItemHeight() const {
    return m_itemHeight > 0 && m_listStyle != lbStandard ? m_itemHeight
                                                         : QFontMetrics(font()).height();
}

void TZdListBox::SetItemHeight(int height) {
    m_itemHeight = std::max(0, height);
    doItemsLayout();
}

void TZdListBox::SetImageList(const QList<QIcon>& images) {
    m_images = images;
    RefreshIcons();
}

void TZdListBox::RowsInserted(int first, int last) {
    if (m_style & lbsCheckBox) {
        for (int i = first; i <= last && i < count(); ++i)
            if (!item(i)->data(Qt::CheckStateRole).isValid())
                item(i)->setData(Qt::CheckStateRole, Qt::Unchecked);
    }
    RefreshIcons();
}

// Picture numbers belong to row positions, not to items, so the icons are dealt out afresh after
// rows are inserted or removed. A row without an entry uses picture 0. A number outside the image
// list gives an empty icon: with two images, 0 and 1 show a picture and 5 or -1 show none.
void TZdListBox::RefreshIcons() {
    if (!(m_style & lbsBitmap) || m_images.isEmpty()) return;
    for (int i = 0; i < count(); ++i) {
        const int n = i < m_imageIndexes.size() ? m_imageIndexes[i].toInt() : 0;
        item(i)->setIcon(n >= 0 && n < m_images.size() ? m_images[n] : QIcon());
    }
}

// A row that does not exist and a row without a check state both answer Unchecked, so callers need
// no range check of their own.
Qt::CheckState TZdListBox::GetState(int index) const {
    const QListWidgetItem* it = item(index);
    if (!it) return Qt::Unchecked;
    const QVariant v = it->data(Qt::CheckStateRole);
    return v.isValid() ? Qt::CheckState(v.toInt()) : Qt::Unchecked;
}

void TZdListBox::SetState(int index, Qt::CheckState state) {
    QListWidgetItem* it = item(index);
    // Writing an equal state is skipped, which spares the list's change signals. For a row without
    // a check state, setting Unchecked therefore writes nothing.
    if (it && GetState(index) != state) it->setData(Qt::CheckStateRole, state);
}

bool TZdListBox::GetChecked(int index) const {
    return GetState(index) == Qt::Checked;
}

void TZdListBox::SetChecked(int index, bool checked) {
    // A grayed row counts as not checked here. SetChecked(index, false) leaves it grayed, and
    // SetChecked(index, true) makes it checked.
    if (checked != GetChecked(index)) SetState(index, checked ? Qt::Checked : Qt::Unchecked);
}

bool TZdListBox::ItemEnabled(int index) const {
    const QListWidgetItem* it = item(index);
    return it && (it->flags() & Qt::ItemIsEnabled);
}

void TZdListBox::SetItemEnabled(int index, bool enabled) {
    // Only the enabled flag is switched; the item's other flags stay as they were. ToggleCheck
    // refuses rows without this flag, whereas SetState and SetChecked still work on them.
    if (QListWidgetItem* it = item(index))
        it->setFlags(enabled ? it->flags() | Qt::ItemIsEnabled : it->flags() & ~Qt::ItemIsEnabled);
}

// Moves a row on by one user action and then tells OnClickCheck. With AllowGrayed the cycle is
// unchecked, grayed, checked, unchecked; without it, unchecked and checked alternate, and a row
// grayed by code goes to checked. The range test also covers a list without a current row, where
// currentRow() is -1. Changes made through SetState or SetChecked do not call the handler.
void TZdListBox::ToggleCheck(int index) {
    if (index < 0 || index >= count() || !ItemEnabled(index)) return;
    switch (GetState(index)) {
        case Qt::Unchecked:
            SetState(index, AllowGrayed ? Qt::PartiallyChecked : Qt::Checked);
            break;
        case Qt::Checked:
            SetState(index, Qt::Unchecked);
            break;
        case Qt::PartiallyChecked:
            SetState(index, Qt::Checked);
            break;
    }
    ClickCheck();
}

void TZdListBox::ClickCheck() {
    if (OnClickCheck) OnClickCheck(this);
}

QVariant TZdListBox::GetItemData(int index) const {
    const QListWidgetItem* it = item(index);
    const QVariant v = it ? it->data(Qt::UserRole) : QVariant();
    // A missing row or a row without data gives the number 0 rather than an invalid variant, so
    // the result can be used as a number directly.
    return v.isValid() ? v : QVariant(0);
}

void TZdListBox::SetItemData(int index, const QVariant& data) {
    if (QListWidgetItem* it = item(index)) it->setData(Qt::UserRole, data);
}

void TZdListBox::SetImageIndex(int index, int image) {
    if (index < 0) return;
    while (m_imageIndexes.size() <= index) m_imageIndexes << QStringLiteral("0");
    // The numbers are kept as text, and the list is first filled up with "0" as far as the row.
    // Setting row 3 on an empty list creates entries 0 to 3, the first three naming picture 0. The
    // row itself need not exist yet; its icon is set once it is inserted.
    m_imageIndexes[index] = QString::number(image);
    RefreshIcons();
}

// Reading a row beyond the list's end also fills it up with "0", which is why this getter is not
// const.
int TZdListBox::GetImageIndex(int index) {
    if (index < 0) return 0;
    while (m_imageIndexes.size() <= index) m_imageIndexes << QStringLiteral("0");
    return m_imageIndexes[index].toInt();
}

int TZdListBox::CheckStripWidth() const {
    if (!(m_style & lbsCheckBox)) return 0;
    // At least the 15 pixels of the box, and all of the box the style draws.
    QStyleOptionViewItem opt;
    // The style is asked about an invented left-to-right sized item of 200 by 20 pixels, so the
    // answer does not depend on the list having any rows.
    opt.initFrom(this);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.rect = QRect(0, 0, 200, 20);
    const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
    // right() is the last pixel inside the box, so adding 2 gives a width that covers the box and
    // one pixel after it. A box on pixels 3 to 15 gives 17; a smaller one never brings the strip
    // below 15.
    return std::max(15, box.right() + 2);
}

void TZdListBox::focusInEvent(QFocusEvent* e) {
    // Entering the list neither selects an item nor makes one current: without a current
    // item, Space toggles nothing.
    QAbstractScrollArea::focusInEvent(e);
    // The base handlers passed over above are the ones that would repaint the rows for the new
    // focus, so the repaint is requested here.
    viewport()->update();
}

void TZdListBox::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    // Enter leaves the list instead of activating the current row, in line with the check box and
    // the group box below.
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        ZdFocusNextControl(this, true);
        return;
    }
    // The check state toggles whether or not the boxes are shown.
    if (isEnabled() && (k == Qt::Key_Space || IsZdActionKey(e) || k == Qt::Key_Control)) {
        // Returning without the base class keeps Space and Ctrl from also acting on the selection.
        // Ctrl toggles as soon as it goes down, so it does so at the start of a key combination as
        // well.
        ToggleCheck(currentRow());
        return;
    }
    QListWidget::keyPressEvent(e);
}

void TZdListBox::mousePressEvent(QMouseEvent* e) {
    // The base class goes first, so the clicked row is already current when ToggleCheck calls
    // OnClickCheck.
    QListWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex at = indexAt(e->position().toPoint());
    if (!at.isValid()) return;
    const QRect row = visualRect(at);
    const int x = int(e->position().x());
    const int strip = std::max(15, CheckStripWidth());  // the box's strip, shown or not
    // The strip lies on the side where the row begins. With a strip of 17 and a row on pixels 0 to
    // 199, the clicks that toggle are 0 to 16 from left to right and 183 to 199 from right to
    // left.
    const bool inStrip =
        layoutDirection() == Qt::RightToLeft ? x > row.right() - strip : x < row.left() + strip;
    if (inStrip) ToggleCheck(at.row());
}

// Qt delivers the second press of a quick pair as a double click, not as a press. Two quick clicks
// in the strip thus toggle twice, once in each handler, while a double click elsewhere on the row
// toggles once.
void TZdListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QListWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) {
        const QModelIndex at = indexAt(e->position().toPoint());
        if (at.isValid()) ToggleCheck(at.row());
    }
}

// ---- label ---------------------------------------------------------------------------------

TZdLabel::TZdLabel(QWidget* parent) : QLabel(parent), m_shadowColor(ZdBtnShadow()) {}

TZdLabel::TZdLabel(const QString& caption, QWidget* parent) : TZdLabel(parent) {
    setText(caption);
}

// QLabel::setText is not virtual, so a caption set through a QLabel pointer goes past this method
// and its conversion. The same holds for the other controls here that redefine setText.
void TZdLabel::setText(const QString& text) {
    QLabel::setText(zdCaptionFor(m_languageSeen, text));
}

void TZdLabel::SetShowAccelChar(bool show) {
    m_showAccelChar = show;
    update();
}

void TZdLabel::SetTextStyle(TTextStyle style) {
    m_textStyle = style;
    update();
}

void TZdLabel::SetShadowColor(const QColor& colour) {
    m_shadowColor = colour;
    update();
}

void TZdLabel::SetFrameStyle(TFrameStyle style) {
    m_frameStyle = style;
    update();
}

void TZdLabel::SetShadowDepth(int depth) {
    m_shadowDepth = depth;
    update();
}

QRect TZdLabel::TextRect() const {
    return contentsRect();
}

void TZdLabel::paintEvent(QPaintEvent* e) {
    // A plain label is left to QLabel. A caption with an ampersand is drawn here even without a
    // style, since QLabel underlines a mnemonic only when the label has a buddy.
    if (m_textStyle == tsNone && !m_frameStyle && !text().contains(u'&')) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    if (autoFillBackground()) p.fillRect(rect(), palette().color(backgroundRole()));
    // Only the horizontal part of the alignment is used: text drawn here is a single line, centred
    // vertically. With ShowAccelChar off the ampersands appear as ordinary characters.
    const int flags = int((alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter) |
                      Qt::TextSingleLine | Qt::TextExpandTabs |
                      (m_showAccelChar ? int(Qt::TextShowMnemonic) : 0);
    const QRect r = TextRect();
    const int d = m_shadowDepth;
    auto draw = [&](const QColor& c, int dx, int dy) {
        p.setPen(c);
        p.drawText(r.translated(dx, dy), flags, text());
    };
    // The shifted copies come first and the text itself goes on top at its own place. At depth 1,
    // a raised caption has a shadow copy one pixel right and down and a light copy one pixel left
    // and up; recessed swaps the two colours.
    switch (m_textStyle) {
        case tsRaised:
            draw(ZdBtnShadow(), d, d);
            draw(ZdBtnHighlight(), -d, -d);
            break;
        case tsRecessed:
            draw(ZdBtnHighlight(), d, d);
            draw(ZdBtnShadow(), -d, -d);
            break;
        case tsShadow:
            draw(m_shadowColor, d, d);
            break;
        default:
            break;
    }
    const QColor fontColour = palette().color(QPalette::WindowText);
    draw(isEnabled() ? fontColour : ZdGrayText(), 0, 0);
    PaintFrameLines(p, rect(), m_frameStyle, fontColour);
}

// While LinkControl is set, the pointer owns the label's bold, underline and text style. Entering
// switches them on, releasing the left button shows the text recessed, and leaving sets them to
// plain whatever they were before, so such a label cannot keep a bold font or a style of its own.
void TZdLabel::enterEvent(QEnterEvent* e) {
    QLabel::enterEvent(e);
    if (!LinkControl) return;
    QFont f = font();
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    SetTextStyle(tsRaised);
}

void TZdLabel::leaveEvent(QEvent* e) {
    QLabel::leaveEvent(e);
    if (!LinkControl) return;
    QFont f = font();
    f.setBold(false);
    f.setUnderline(false);
    setFont(f);
    SetTextStyle(tsNone);
}

void TZdLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (LinkControl && e->button() == Qt::LeftButton) SetTextStyle(tsRecessed);
}

// ---- button --------------------------------------------------------------------------------

TZdCustomButton::TZdCustomButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    // A click on the button leaves the focus where it is, for example in the edit that the button
    // belongs to.
    setFocusPolicy(Qt::NoFocus);  // TabStop off
    resize(32, 22);
    ApplyStyle();
}

void TZdCustomButton::SetGlyph(const QPixmap& glyph) {
    m_glyph = glyph;
    // The icon serves the toolkit's size calculation; paintEvent draws the stored pixmap itself.
    setIcon(glyph.isNull() ? QIcon() : QIcon(glyph));
    if (!glyph.isNull()) setIconSize(glyph.size());
    ApplyStyle();
}

void TZdCustomButton::SetLayout(TKVLayOut layout) {
    m_layout = layout;
    ApplyStyle();
}

void TZdCustomButton::SetButtonStyle(TZdButtonStyle style) {
    m_buttonStyle = style;
    ApplyStyle();
}

void TZdCustomButton::SetPopupMenu(QMenu* menu) {
    m_popupMenu = menu;
    ApplyStyle();
}

void TZdCustomButton::SetVersionIndex(int index) {
    m_versionIndex = index;
    // An index above 2 hides the button at once; any other leaves its visibility unchanged.
    if (index > 2) hide();
}

// Picks the toolkit style whose size fits the present glyph, caption and layout. Glyph above and
// glyph below need the same room, as do left and right, so each pair shares one style and
// paintEvent sorts out the actual side.
void TZdCustomButton::ApplyStyle() {
    // The toolkit's button still sizes the caption and glyph for layouts; the painting and
    // the drop part are this button's own.
    if (m_glyph.isNull())
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (text().isEmpty())
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    else
        setToolButtonStyle(m_layout == GlyphTop || m_layout == GlyphBottom
                               ? Qt::ToolButtonTextUnderIcon
                               : Qt::ToolButtonTextBesideIcon);
    updateGeometry();
    update();
}

// The toolkit knows nothing of the drop part, so its width is added for layouts to reserve.
QSize TZdCustomButton::sizeHint() const {
    return QToolButton::sizeHint() + QSize(DropWidth(), 0);
}

void TZdCustomButton::enterEvent(QEnterEvent* e) {
    QToolButton::enterEvent(e);
    if (!isEnabled()) return;
    m_hot = true;
    update();
}

void TZdCustomButton::leaveEvent(QEvent* e) {
    QToolButton::leaveEvent(e);
    m_hot = false;
    update();
}

// QAbstractButton asks this while it handles the press, the moves and the release to decide
// whether the button is down and clicked. A press that began on the drop part answers false
// throughout, so it never becomes a click.
bool TZdCustomButton::hitButton(const QPoint& pos) const {
    return m_pressInMain && MainPart().contains(pos);
}

void TZdCustomButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled()) return QToolButton::mousePressEvent(e);
    m_pressed = true;
    m_hot = rect().contains(e->position().toPoint());
    // This must be settled before the base class handles the press, because that calls hitButton.
    // In the sbsButtonMenu style no press counts as one on the main part, so the whole button
    // opens the menu.
    m_pressInMain = m_buttonStyle != sbsButtonMenu && MainPart().contains(e->position().toPoint());
    if (m_pressInMain) return QToolButton::mousePressEvent(e);  // the click is the toolkit's
    e->accept();
    update();
}

void TZdCustomButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_pressed) return QToolButton::mouseReleaseEvent(e);
    // Cleared before the menu runs, so the button is no longer drawn pressed while the menu is
    // open.
    m_pressed = false;
    if (m_pressInMain) {
        QToolButton::mouseReleaseEvent(e);
    } else {
        e->accept();
        const bool hot = rect().contains(e->position().toPoint());
        if (hot && m_popupMenu) {
            update();
            // The menu opens one pixel below the button's lower left corner, and only if the
            // pointer is still over the button at release. exec() does not return until the menu
            // closes.
            m_popupMenu->exec(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)));
        }
    }
    // Not earlier: the base class's release handler calls hitButton, and with the flag already
    // cleared the click would be lost.
    m_pressInMain = false;
    // The pointer may have moved far away while a menu or a click handler was running, so its
    // present position is read instead of the one in the event.
    m_hot = rect().contains(mapFromGlobal(QCursor::pos())) && underMouse();
    update();
}

namespace {

// A one-pixel 3-D frame.
void zdButtonFrame(QPainter& p, const QRect& r, bool sunken) {
    p.save();
    // The two later lines cover the ends of the first two, so the top right and bottom left
    // corners take the colour of the bottom and right edges.
    p.setPen(sunken ? ZdBtnShadow() : ZdBtnHighlight());
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(sunken ? ZdBtnHighlight() : ZdBtnShadow());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.restore();
}

// The drop arrow's outline from (left + 2, middle − 1) to (left + 6, middle − 1) to
// (left + 4, middle + 1) and back, its inner pixel at (left + 4, middle).
void zdDropArrow(QPainter& p, int left, int middle, const QColor& line, const QColor& inner) {
    p.save();
    p.setPen(line);
    const QPoint a(left + 2, middle - 1), b(left + 6, middle - 1), c(left + 4, middle + 1);
    p.drawLine(a, b);
    p.drawLine(b, c);
    p.drawLine(c, a);
    p.setPen(inner);
    p.drawPoint(left + 4, middle);
    p.restore();
}

// The disabled glyph: what differs from its top-left colour, white and silver, drawn in the
// highlight colour a pixel right and down, then in the shadow colour in place.
void zdEmbossedGlyph(QPainter& p, const QPoint& at, const QPixmap& glyph) {
    const QImage img = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    // The top left pixel stands for the glyph's background. Only its colour is compared, not its
    // alpha, and the glyph must not be null.
    const QRgb corner = img.pixel(0, 0) & 0xFFFFFF;
    QImage mask(img.size(), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            const QRgb rgb = c & 0xFFFFFF;
            if (qAlpha(c) == 0 || rgb == corner || rgb == 0xFFFFFF || rgb == 0xC0C0C0) continue;
            // The mask records which pixels belong to the figure; its black is only a placeholder
            // for the colours put in below.
            mask.setPixel(x, y, 0xFF000000);
        }
    auto tinted = [&](const QColor& colour) {
        QImage t = mask;
        QPainter tp(&t);
        // SourceIn replaces the colour but keeps the mask's alpha, so one mask yields both the
        // light and the dark copy. Painting on the copy leaves the mask itself unchanged.
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(t.rect(), colour);
        return t;
    };
    // The glyph's rectangle is filled first, which removes anything painted there before; the
    // light copy must come before the dark one, which covers it where they overlap.
    p.fillRect(QRect(at, glyph.size()), ZdBtnFace());
    p.drawImage(at + QPoint(1, 1), tinted(ZdBtnHighlight()));
    p.drawImage(at, tinted(ZdBtnShadow()));
}

}  // namespace

void TZdCustomButton::setText(const QString& text) {
    QToolButton::setText(zdCaptionFor(m_languageSeen, text));
}

void TZdCustomButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect main = MainPart();
    // The main part and the drop part lie side by side; right() is the last pixel of the main
    // part, so the drop part starts one further on. Its height is the full button's.
    const QRect drop(main.right() + 1, 0, DropWidth(), height());
    const bool enabled = isEnabled();
    const bool hot = m_hot && enabled;
    // Frames by state: flat unless hot or pressed.
    if (enabled && (hot || m_pressed)) {
        bool mainSunken = false, dropSunken = false;
        // Only the part on which the press began looks sunken, and only while the button is hot. A
        // press held while it is not hot shows both frames raised.
        if (hot && m_pressed) {
            mainSunken = m_pressInMain;
            dropSunken = !m_pressInMain;
        }
        zdButtonFrame(p, main, mainSunken);
        if (DropWidth() > 0) zdButtonFrame(p, drop, dropSunken);
    }
    const QColor fontColour = palette().color(QPalette::ButtonText);
    if (DropWidth() > 0) {
        const int middle = height() / 2;
        if (enabled) {
            zdDropArrow(p, drop.left(), middle, fontColour, Qt::black);
        } else {
            // The disabled arrow is drawn twice, the light one a pixel lower and then the dark one
            // over it, which gives an engraved look.
            zdDropArrow(p, drop.left(), middle + 1, ZdBtnHighlight(), ZdBtnHighlight());
            zdDropArrow(p, drop.left(), middle, ZdBtnShadow(), ZdBtnShadow());
        }
    }
    const QString caption = text();
    // The size in logical pixels, the unit of the positions below; a high-resolution pixmap has
    // more pixels than it takes up on the button.
    const QSize g = m_glyph.isNull() ? QSize() : m_glyph.deviceIndependentSize().toSize();
    auto drawGlyph = [&](const QPoint& at) {
        if (enabled)
            p.drawPixmap(at, m_glyph);
        else
            zdEmbossedGlyph(p, at, m_glyph);
    };
    const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic;
    // Draws an enabled caption once. A disabled one is drawn light in place and then dark, shifted
    // by disabledShift, so the light copy shows at the lower right of the letters.
    auto drawCaption = [&](const QRect& r, int align, const QPoint& disabledShift) {
        if (enabled) {
            p.setPen(fontColour);
            p.drawText(r, align | flags, caption);
            return;
        }
        p.setPen(ZdBtnHighlight());
        p.drawText(r, align | flags, caption);
        p.setPen(ZdBtnShadow());
        p.drawText(r.translated(disabledShift), align | flags, caption);
    };
    if (caption.isEmpty()) {
        // Without a caption the glyph is centred whatever the layout says: a 16-pixel glyph in a
        // main part 32 wide starts 8 pixels in.
        if (!m_glyph.isNull())
            drawGlyph(QPoint(main.left() + (main.width() - g.width()) / 2,
                             main.top() + (main.height() - g.height()) / 2));
        return;
    }
    if (m_glyph.isNull()) {
        drawCaption(main, Qt::AlignCenter, QPoint(-2, -2));
        return;
    }
    const QPoint upLeft(-1, -1);
    const int captionWidth = fontMetrics().horizontalAdvance(caption);
    switch (m_layout) {
        case GlyphTop:
            drawGlyph(QPoint(main.left() + (main.width() - g.width()) / 2, main.top() + 4));
            drawCaption(main.adjusted(0, 0, 0, -2), Qt::AlignHCenter | Qt::AlignBottom, upLeft);
            break;
        case GlyphBottom:
            // The glyph keeps 4 pixels free below it. In a main part 40 high, bottom() is 39, so a
            // 16-pixel glyph starts at 20 and ends at 35.
            drawGlyph(QPoint(main.left() + (main.width() - g.width()) / 2,
                             main.bottom() - 4 - g.height() + 1));
            drawCaption(main.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, upLeft);
            break;
        case GlyphLeft:
            // Five pixels lie before the glyph and five between it and the caption: a 16-pixel
            // glyph covers 5 to 20 and the caption starts at 26.
            drawGlyph(QPoint(main.left() + 5, main.top() + (main.height() - g.height()) / 2));
            drawCaption(main.adjusted(g.width() + 10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        upLeft);
            break;
        case GlyphRight:
            drawCaption(main.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, upLeft);
            // Mirrors the spacing of GlyphLeft: the caption starts at 5, so one 40 pixels wide
            // ends at 44 and the glyph follows at 50.
            drawGlyph(QPoint(main.left() + captionWidth + 10,
                             main.top() + (main.height() - g.height()) / 2));
            break;
    }
}

// ---- shape ---------------------------------------------------------------------------------

TZdShape::TZdShape(QWidget* parent) : QWidget(parent) {
    resize(65, 65);
}

void TZdShape::SetShape(TZdShapeType shape) {
    m_shape = shape;
    update();
}

void TZdShape::SetPen(const QPen& pen) {
    m_pen = pen;
    update();
}

void TZdShape::SetBrush(const QBrush& brush) {
    m_brush = brush;
    update();
}

void TZdShape::SetPenMode(TZdPenMode mode) {
    m_penMode = mode;
    update();
}

// Gives the colour a pen or brush colour turns into when drawn with the current mode on white
// paper; pmNop draws nothing and gives an invalid colour. The inverse of 102030 (hex), for
// instance, is EFDFCF, which is what pmNotCopy and pmXor return. The mask cuts off the alpha bits,
// which the inversion would otherwise set.
QColor TZdShape::OnPaper(const QColor& colour) const {
    // Each mode worked out on white (D all ones): black, white, the colour or its inverse.
    const QRgb p = colour.rgb() & 0xffffff, d = 0xffffff;
    QRgb v = p;
    switch (m_penMode) {
        case pmNop:
            return {};
        case pmBlack:
        case pmNot:
        case pmMaskPenNot:
        case pmNotMerge:
            v = 0;
            break;
        case pmWhite:
        case pmMergeNotPen:
        case pmMerge:
            v = d;
            break;
        case pmCopy:
        case pmMergePenNot:
        case pmMask:
        case pmNotXor:
            v = p;
            break;
        case pmNotCopy:
        case pmMaskNotPen:
        case pmNotMask:
        case pmXor:
            v = ~p & d;
            break;
    }
    return QColor::fromRgb(v);
}

QRectF TZdShape::Figure() const {
    // The outline is centred on the figure's edge: half of it inside the control either side.
    const double pen = m_pen.style() == Qt::NoPen ? 0 : std::max(1, m_pen.width());
    QRectF r(pen / 2, pen / 2, std::max(0.0, width() - pen), std::max(0.0, height() - pen));
    if (m_shape == stSquare || m_shape == stRoundSquare || m_shape == stCircle) {
        // The square forms take the shorter side and are centred. In a control of 100 by 60 with a
        // one-pixel pen, 99 by 59 is available, so the side is 59 and the figure starts at 20.5
        // across and 0.5 down.
        const double side = std::min(r.width(), r.height());
        r = QRectF(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
    }
    return r;
}

void TZdShape::paintEvent(QPaintEvent*) {
    if (m_penMode == pmNop) return;
    QPainter p(this);
    QPen pen = m_pen;
    QBrush brush = m_brush;
    if (pen.style() != Qt::NoPen) pen.setWidth(std::max(1, pen.width()));
    if (m_penMode == pmBlack || m_penMode == pmWhite) {
        // For these two modes the pen and brush colours are replaced and the styles kept, so a
        // missing outline or an empty brush still draws nothing.
        const QColor only = m_penMode == pmBlack ? Qt::black : Qt::white;
        pen.setColor(only);
        brush.setColor(only);
    }
    // In the order of TZdPenMode; black and white draw their colour over what lies below.
    static const QPainter::CompositionMode kModes[] = {
        QPainter::CompositionMode_SourceOver,      QPainter::CompositionMode_SourceOver,
        QPainter::CompositionMode_Destination,     QPainter::RasterOp_NotDestination,
        QPainter::CompositionMode_SourceOver,      QPainter::RasterOp_NotSource,
        QPainter::RasterOp_SourceOrNotDestination, QPainter::RasterOp_SourceAndNotDestination,
        QPainter::RasterOp_NotSourceOrDestination, QPainter::RasterOp_NotSourceAndDestination,
        QPainter::RasterOp_SourceOrDestination,    QPainter::RasterOp_NotSourceAndNotDestination,
        QPainter::RasterOp_SourceAndDestination,   QPainter::RasterOp_NotSourceOrNotDestination,
        QPainter::RasterOp_SourceXorDestination,   QPainter::RasterOp_NotSourceXorDestination};
    // The mode's number is the index, so a value added to or moved within TZdPenMode needs the
    // same change in this table. The entry for pmNop is never used, as that mode has returned
    // above.
    const QPainter::CompositionMode mode = kModes[m_penMode];
    // Raster operations work on whole pixels: no smoothed edges with them.
    p.setRenderHint(QPainter::Antialiasing, mode == QPainter::CompositionMode_SourceOver);
    p.setCompositionMode(mode);
    p.setPen(pen);
    p.setBrush(brush);
    const QRectF r = Figure();
    // The rounding is an eighth of the shorter side: 8 pixels for a figure 64 high or wide at its
    // narrowest.
    const double corner = std::min(r.width(), r.height()) / 8;
    switch (m_shape) {
        case stRectangle:
        case stSquare:
            p.drawRect(r);
            break;
        case stRoundRect:
        case stRoundSquare:
            p.drawRoundedRect(r, corner, corner);
            break;
        case stEllipse:
        case stCircle:
            p.drawEllipse(r);
            break;
    }
}

// ---- panel ---------------------------------------------------------------------------------

TZdPanel::TZdPanel(QWidget* parent) : QFrame(parent) {
    // Registers under the class name a step that puts a panel's caption into the interface
    // language. It answers false for an object that is not a panel, and sets the caption only when
    // the translation differs, which saves a repaint.
    RegisterFormLookStep(QStringLiteral("TZdPanel"), [](QObject* o) {
        auto* panel = qobject_cast<TZdPanel*>(o);
        if (!panel) return false;
        const QString shown = erp::zdlib::ToUILanguage(panel->Caption());
        if (shown != panel->Caption()) panel->SetCaption(shown);
        return true;
    });
    // Without tracking, move events arrive only while a button is held, and the sizing cursor
    // could not appear when the pointer merely passes over the band.
    setMouseTracking(true);
    UpdateMargins();
}

void TZdPanel::SetCaption(const QString& caption) {
    m_caption = zdCaptionFor(m_languageSeen, caption);
    update();
}

void TZdPanel::SetSplitter(bool splitter) {
    m_splitter = splitter;
    UpdateMargins();
    update();
}

void TZdPanel::SetAlign(TZdAlign align) {
    m_align = align;
    UpdateMargins();
    update();
}

void TZdPanel::SetBevelOuter(TZdBevel bevel) {
    m_bevelOuter = bevel;
    UpdateMargins();
    update();
}

void TZdPanel::SetPicture(const QPixmap& picture) {
    m_picture = picture;
    update();
    // Panels inside continue its pattern.
    for (TZdPanel* inner : findChildren<TZdPanel*>()) inner->update();
}

void TZdPanel::SetBevelInner(TZdBevel bevel) {
    m_bevelInner = bevel;
    UpdateMargins();
    update();
}

void TZdPanel::SetBorderWidth(int width) {
    // A border may be zero wide, but a bevel is at least one pixel (see SetBevelWidth); bvNone is
    // the way to have no bevel.
    m_borderWidth = std::max(0, width);
    UpdateMargins();
    update();
}

void TZdPanel::SetBevelWidth(int width) {
    m_bevelWidth = std::max(1, width);
    UpdateMargins();
    update();
}

// Counts each bevel as one pixel whatever BevelWidth is, whereas FrameWidth counts its full width.
// With a border of 2, both bevels and a bevel width of 3, this gives 4 and FrameWidth gives 8. The
// picture's origin and the smallest drag size use this one, the contents margins the other.
int TZdPanel::InnerMargin() const {
    return m_borderWidth + (m_bevelInner != bvNone ? 1 : 0) + (m_bevelOuter != bvNone ? 1 : 0);
}

int TZdPanel::FrameWidth() const {
    return m_borderWidth + (m_bevelInner != bvNone ? m_bevelWidth : 0) +
           (m_bevelOuter != bvNone ? m_bevelWidth : 0);
}

void TZdPanel::UpdateMargins() {
    if (!m_splitter) {
        const int m = FrameWidth();
        setContentsMargins(m, m, m, m);
        return;
    }
    // Each of the three that is not set still leaves one line on the inner edge.
    const int edge = (m_bevelOuter == bvNone) + (m_borderWidth == 0) + (m_bevelInner == bvNone);
    const int m = FrameWidth();
    setContentsMargins(m + (m_align == alRight ? edge : 0), m + (m_align == alBottom ? edge : 0),
                       m + (m_align == alLeft ? edge : 0), m + (m_align == alTop ? edge : 0));
}

// The band by which a splitter is dragged, on the edge opposite to the side it is aligned to. It
// is 3 pixels without a border and the border plus 2 otherwise. As right() and bottom() are the
// last pixels, 1 is added: a left-aligned panel 100 wide has its band on 97 to 99. A panel that is
// no splitter, or has another alignment, gets an empty rectangle, which contains no point, so the
// mouse handlers need no further test.
QRect TZdPanel::SizingBand() const {
    if (!m_splitter) return {};
    const int band = m_borderWidth == 0 ? 3 : m_borderWidth + 2;
    const QRect r = rect();
    switch (m_align) {
        case alTop:
            return QRect(r.left(), r.bottom() - band + 1, r.width(), band);
        case alBottom:
            return QRect(r.left(), r.top(), r.width(), band);
        case alLeft:
            return QRect(r.right() - band + 1, r.top(), band, r.height());
        case alRight:
            return QRect(r.left(), r.top(), band, r.height());
        default:
            return {};
    }
}

void TZdPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    // The picture of this panel or of the nearest panel around it, tiled from the picture
    // owner's corner so that nested panels continue one pattern.
    const TZdPanel* owner = this;
    QPoint offset(-InnerMargin(), -InnerMargin());
    // Each step outwards adds the panel's position within its parent, so the offset ends up as
    // this panel's place inside the picture's owner. The walk ends at the first parent that is not
    // a TZdPanel; owner is then null and the plain button face is painted.
    while (owner && owner->m_picture.isNull()) {
        offset += owner->pos();
        owner = qobject_cast<const TZdPanel*>(owner->parentWidget());
    }
    if (owner && owner->m_picture.width() > 0 && owner->m_picture.height() > 0) {
        const QPixmap& pic = owner->m_picture;
        // The remainder of a negative number is negative in C++, so the picture's size is added
        // before a second remainder is taken. An offset of -1 with a picture 32 wide gives -1,
        // then 31, the last column of the picture.
        const QPoint from(((offset.x() % pic.width()) + pic.width()) % pic.width(),
                          ((offset.y() % pic.height()) + pic.height()) % pic.height());
        // A picture with transparent parts (as a metafile) lies on the button face.
        if (pic.hasAlphaChannel()) p.fillRect(r, ZdBtnFace());
        p.drawTiledPixmap(r, pic, from);
    } else {
        p.fillRect(r, ZdBtnFace());
    }
    const QPalette& pal = palette();
    auto bevel = [&](QRect& area, TZdBevel b) {
        if (b == bvNone) return;
        const int w = m_bevelWidth;
        qDrawShadeRect(&p, area, pal, b == bvLowered, w, 0);
        // Each layer shrinks the area by its own width, so the next one starts inside it; the
        // calls below must therefore run from the outside inwards.
        area.adjust(w, w, -w, -w);
    };
    // One line on the inner edge; the next one is drawn a pixel further in.
    auto edgeLine = [&](QRect& area, const QColor& c) {
        p.setPen(c);
        switch (m_align) {
            case alTop:
                p.drawLine(area.bottomLeft(), area.bottomRight());
                area.setBottom(area.bottom() - 1);
                break;
            case alBottom:
                p.drawLine(area.topLeft(), area.topRight());
                area.setTop(area.top() + 1);
                break;
            case alLeft:
                p.drawLine(area.topRight(), area.bottomRight());
                area.setRight(area.right() - 1);
                break;
            case alRight:
                p.drawLine(area.topLeft(), area.bottomLeft());
                area.setLeft(area.left() + 1);
                break;
            default:
                break;
        }
    };
    // The border: a band of BorderWidth in the panel's colour.
    auto border = [&](QRect& area) {
        // The four fills overlap at the corners, which does no harm as they share one colour.
        const int w = m_borderWidth;
        const QColor c = pal.color(QPalette::Window);
        p.fillRect(QRect(area.left(), area.top(), area.width(), w), c);
        p.fillRect(QRect(area.left(), area.bottom() - w + 1, area.width(), w), c);
        p.fillRect(QRect(area.left(), area.top(), w, area.height()), c);
        p.fillRect(QRect(area.right() - w + 1, area.top(), w, area.height()), c);
        area.adjust(w, w, -w, -w);
    };
    QRect area = r;
    if (!m_splitter) {
        bevel(area, m_bevelOuter);
        if (m_borderWidth > 0) border(area);
        bevel(area, m_bevelInner);
    } else {
        // A splitter replaces each missing layer with a single line on its inner edge: light, then
        // button face, then shadow. With none set, a left-aligned panel 100 wide has them at 99,
        // 98 and 97. UpdateMargins counts the same lines, so a change here needs one there.
        if (m_bevelOuter != bvNone)
            bevel(area, m_bevelOuter);
        else
            edgeLine(area, ZdBtnHighlight());
        if (m_borderWidth == 0)
            edgeLine(area, ZdBtnFace());
        else
            border(area);
        if (m_bevelInner != bvNone)
            bevel(area, m_bevelInner);
        else
            edgeLine(area, ZdBtnShadow());
    }
    if (!m_caption.isEmpty()) {
        p.setPen(pal.color(QPalette::WindowText));
        // The caption is centred in the contents rectangle, which already leaves out bevels,
        // border and edge lines. Its vertical position is fixed; only the horizontal part of
        // CaptionAlignment is used.
        const int h = fontMetrics().boundingRect(QStringLiteral("W")).height();
        QRect text = contentsRect();
        text.setTop(text.top() + (text.height() - h) / 2);
        text.setHeight(h);
        p.drawText(text.adjusted(2, 0, -2, 0),
                   int(CaptionAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter |
                       Qt::TextExpandTabs | Qt::TextSingleLine,
                   m_caption);
    }
}

void TZdPanel::ResizeTo(int extent) {
    // The lower limit keeps a panel from being dragged shut, where its band could no longer be
    // caught. With an inner margin of 2 it is 8 pixels.
    extent = std::max(extent, 2 * InnerMargin() + 4);
    const bool vertical = m_align == alTop || m_align == alBottom;
    // A layout would undo a plain resize, so inside one the size is fixed instead, and the layout
    // is activated at once for the neighbours to follow the drag.
    if (parentWidget() && parentWidget()->layout()) {
        if (vertical)
            setFixedHeight(extent);
        else
            setFixedWidth(extent);
        parentWidget()->layout()->activate();
    } else {
        if (vertical)
            resize(width(), extent);
        else
            resize(extent, height());
    }
}

void TZdPanel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && SizingBand().contains(e->position().toPoint())) {
        m_dragging = true;
        // Global coordinates are needed because a right- or bottom-aligned panel moves as it is
        // resized, which would shift local ones under a resting pointer.
        m_dragStart = e->globalPosition().toPoint();
        m_dragExtent = (m_align == alTop || m_align == alBottom) ? height() : width();
        e->accept();
        return;
    }
    QFrame::mousePressEvent(e);
}

void TZdPanel::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging) {
        // The distance is measured from the start of the drag and not from the last move, so
        // movement past the size limit does not add up. From a width of 120, a drag of 30 to the
        // right gives 150 on a left-aligned panel and 90 on a right-aligned one.
        const QPoint d = e->globalPosition().toPoint() - m_dragStart;
        switch (m_align) {
            case alTop:
                ResizeTo(m_dragExtent + d.y());
                break;
            case alBottom:
                ResizeTo(m_dragExtent - d.y());
                break;
            case alLeft:
                ResizeTo(m_dragExtent + d.x());
                break;
            case alRight:
                ResizeTo(m_dragExtent - d.x());
                break;
            default:
                break;
        }
        return;
    }
    if (SizingBand().contains(e->position().toPoint()))
        setCursor(m_align == alTop || m_align == alBottom ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    else
        unsetCursor();
    QFrame::mouseMoveEvent(e);
}

void TZdPanel::mouseReleaseEvent(QMouseEvent* e) {
    if (m_dragging && e->button() == Qt::LeftButton) {
        // The size was already applied during the moves, so the release only ends the drag.
        m_dragging = false;
        return;
    }
    QFrame::mouseReleaseEvent(e);
}

// ---- small variants ------------------------------------------------------------------------

TZdCheckBox::TZdCheckBox(QWidget* parent) : QCheckBox(parent) {}

TZdCheckBox::TZdCheckBox(const QString& caption, QWidget* parent) : QCheckBox(parent) {
    setText(caption);
}

void TZdCheckBox::setText(const QString& text) {
    QCheckBox::setText(zdCaptionFor(m_languageSeen, text));
}

void TZdCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The box: the window colour (the button face when disabled or pressed) in a one-pixel
    // frame; the check mark in the text colour.
    const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
    const QColor ink = isEnabled() ? palette().color(QPalette::WindowText) : ZdBtnShadow();
    p.fillRect(box, isEnabled() && !isDown() ? palette().color(QPalette::Base) : ZdBtnFace());
    p.setPen(ink);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (checkState() != Qt::Unchecked) {
        // The mark stays clear of the frame: in a 13-pixel box it has pixels 3 to 8.
        const QRect in = box.adjusted(3, 3, -4, -4);
        if (checkState() == Qt::PartiallyChecked) {
            p.fillRect(in, ZdBtnShadow());
        } else {
            QPen pen(ink, 2);
            p.setPen(pen);
            // Three points make the tick: the middle of the left side, the bottom a third of the
            // way across, and the top right corner.
            const QPointF mark[] = {{in.left() + 0.5, in.center().y() + 0.5},
                                    {in.left() + in.width() / 3.0, in.bottom() - 0.5},
                                    {in.right() + 0.5, in.top() + 0.5}};
            p.drawPolyline(mark, 3);
        }
    }
    // Taken before the next line replaces opt.rect with the label's area; the style works out both
    // rectangles from the full control.
    const QRect focusRect = style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &opt, this);
    opt.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this);
    p.drawControl(QStyle::CE_CheckBoxLabel, opt);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = focusRect;
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void TZdCheckBox::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
        ZdFocusNextControl(this, true);
        return;
    }
    if (k == Qt::Key_Up) {
        ZdFocusNextControl(this, false);
        return;
    }
    if ((IsZdActionKey(e) || k == Qt::Key_Control) && isEnabled()) {
        // toggle() emits toggled but not clicked, unlike Space, which the base class handles as a
        // click. Code that must notice both ways has to listen to toggled.
        toggle();
        return;
    }
    QCheckBox::keyPressEvent(e);
}

TZdGroupBox::TZdGroupBox(QWidget* parent) : QGroupBox(parent) {}

// Qt passes a key that a child leaves unhandled up to its parent, so these keys also arrive here
// from controls inside the box.
void TZdGroupBox::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Right) {
        ZdFocusNextControl(this, true);
        return;
    }
    if (k == Qt::Key_Left) {
        ZdFocusNextControl(this, false);
        return;
    }
    QGroupBox::keyPressEvent(e);
}

TZdBitBtn::TZdBitBtn(QWidget* parent) : QPushButton(parent) {
    // Qt makes push buttons in a dialog automatic default buttons, which Enter would press; this
    // one takes part only when it is made the default explicitly.
    setAutoDefault(false);
}

void TZdBitBtn::setText(const QString& text) {
    QPushButton::setText(zdCaptionFor(m_languageSeen, text));
}

void TZdBitBtn::paintEvent(QPaintEvent*) {
    // The flat button style: the button face inside a one-pixel frame, without 3-D shading; the
    // picture and caption move a pixel right and down while it is pressed.
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    p.fillRect(rect(), ZdBtnFace());
    p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : ZdBtnShadow());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Only the label's rectangle moves; the face, the frame and the focus rectangle stay in place.
    if (isDown()) opt.rect.translate(1, 1);
    p.drawControl(QStyle::CE_PushButtonLabel, opt);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// ---- popup menu ----------------------------------------------------------------------------

namespace {
// The keys a menu item may take, in the order they are handed out.
const QString kZdMenuHotKeys = QStringLiteral("1234567890QWERTYUIOPASDFGHJKLZXCVBNM");

// The hot key of a caption ("&K"), or a null character.
QChar zdHotKeyOf(const QString& text) {
    // The bound leaves out the last character, so an ampersand at the very end marks nothing. In
    // "A&&B&C" the pair is skipped and the answer is C.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&') continue;
        if (text.at(i + 1) != u'&') return text.at(i + 1).toUpper();
        ++i;  // "&&" is an ampersand
    }
    return {};
}
}  // namespace

// Gives each item without a hot key one that no other item has. Keys already present are collected
// first, so an earlier item cannot take one that a later item brings along. "Copy" and "Cut"
// become "&Copy" and "C&ut", since C is taken by then. Running it again changes nothing, because
// items that have a key are skipped.
void TZdPopupMenu::AssignHotKeys() {
    const QList<QAction*> items = actions();
    QString used;
    for (const QAction* a : items)
        if (const QChar k = zdHotKeyOf(a->text()); !k.isNull()) used += k;
    for (QAction* a : items) {
        const QString text = a->text();
        if (a->isSeparator() || text.isEmpty() || !zdHotKeyOf(text).isNull()) continue;
        qsizetype at = -1;
        for (qsizetype i = 0; i < text.size() && at < 0; ++i)
            if (kZdMenuHotKeys.contains(text.at(i).toUpper()) &&
                !used.contains(text.at(i).toUpper()))
                at = i;
        if (at >= 0) {
            used += text.at(at).toUpper();
            a->setText(text.left(at) + u'&' + text.mid(at));
            continue;
        }
        // No character of the caption is free, as with a caption in Chinese characters: the first
        // unused key is appended, giving "(&1)" when no key is taken. Once all the keys are used,
        // the caption stays without one.
        for (QChar k : kZdMenuHotKeys)
            if (!used.contains(k)) {
                used += k;
                a->setText(text + QStringLiteral("(&") + k + u')');
                break;
            }
    }
}

TZdPopupMenu::TZdPopupMenu(QWidget* parent) : QMenu(parent) {
    // The toolkit decides how a menu opens when it is about to show; this one rolls down
    // from the top, whatever the desktop's setting, which applies again once it shows.
    connect(this, &QMenu::aboutToShow, this, [this] {
        // The effects are settings of the whole application. If they are already saved, saving
        // again would take this menu's own values for the desktop's.
        if (m_effects) return;
        m_effects = std::array<bool, 3>{QApplication::isEffectEnabled(Qt::UI_General),
                                        QApplication::isEffectEnabled(Qt::UI_AnimateMenu),
                                        QApplication::isEffectEnabled(Qt::UI_FadeMenu)};
        QApplication::setEffectEnabled(Qt::UI_General, true);
        QApplication::setEffectEnabled(Qt::UI_AnimateMenu, true);
        QApplication::setEffectEnabled(Qt::UI_FadeMenu, false);
    });
    connect(this, &QMenu::aboutToHide, this, [this] { RestoreEffects(); });
}

TZdPopupMenu::~TZdPopupMenu() {
    // Covers a menu that is destroyed after it changed the effects but before it was shown or
    // hidden.
    RestoreEffects();
}

void TZdPopupMenu::RestoreEffects() {
    if (!m_effects) return;
    const std::array<bool, 3> saved = *m_effects;
    // Cleared first, so the several places that restore can follow one another and only the first
    // has an effect.
    m_effects.reset();
    QApplication::setEffectEnabled(Qt::UI_General, saved[0]);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, saved[1]);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, saved[2]);
}

void TZdPopupMenu::showEvent(QShowEvent* e) {
    // The keys are handed out at each showing, so items added since the last one get theirs too.
    AssignHotKeys();
    QMenu::showEvent(e);
    RestoreEffects();
}
