#include "zdlib/uZdStdCtrls.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdFormLook.h"

bool IsZdActionKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier);
}

namespace {

// Draws the check boxes of the list box but leaves toggling to the list box itself.
class ZdListDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex&) override {
        return false;
    }
};

// The captioned controls follow the library's display language: the first caption shown after
// the mode changed to the traditional one is converted (the mode starts at 0 and stays there
// unless something sets it).
bool zdLanguageChanged(int& seen) {
    const int mode = erp::zdlib::SysControl().LanguageMode;
    if (mode == seen) return false;
    seen = mode;
    return mode == erp::zdlib::kZdTraditionalLanguage;
}

template <typename W>
void zdFollowLanguage(W* w, int& seen) {
    if (zdLanguageChanged(seen)) w->setText(erp::zdlib::ConvertCaptionToBig5(w->text()));
}

}  // namespace

// ---- list box ------------------------------------------------------------------------------

TZdListBox::TZdListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new ZdListDelegate(this));
    setUniformItemSizes(true);
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { RowsInserted(first, last); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { RefreshIcons(); });
}

void TZdListBox::SetListBoxStyle(TListBoxStyle style) {
    m_style = style;
    if (style & lbsCheckBox) RowsInserted(0, count() - 1);
    RefreshIcons();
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

void TZdListBox::RefreshIcons() {
    if (!(m_style & lbsBitmap) || m_images.isEmpty()) return;
    for (int i = 0; i < count(); ++i) {
        const int n = i < m_imageIndexes.size() ? m_imageIndexes[i].toInt() : 0;
        item(i)->setIcon(n >= 0 && n < m_images.size() ? m_images[n] : QIcon());
    }
}

Qt::CheckState TZdListBox::GetState(int index) const {
    const QListWidgetItem* it = item(index);
    if (!it) return Qt::Unchecked;
    const QVariant v = it->data(Qt::CheckStateRole);
    return v.isValid() ? Qt::CheckState(v.toInt()) : Qt::Unchecked;
}

void TZdListBox::SetState(int index, Qt::CheckState state) {
    QListWidgetItem* it = item(index);
    if (it && GetState(index) != state) it->setData(Qt::CheckStateRole, state);
}

bool TZdListBox::GetChecked(int index) const {
    return GetState(index) == Qt::Checked;
}

void TZdListBox::SetChecked(int index, bool checked) {
    if (checked != GetChecked(index)) SetState(index, checked ? Qt::Checked : Qt::Unchecked);
}

bool TZdListBox::ItemEnabled(int index) const {
    const QListWidgetItem* it = item(index);
    return it && (it->flags() & Qt::ItemIsEnabled);
}

void TZdListBox::SetItemEnabled(int index, bool enabled) {
    if (QListWidgetItem* it = item(index))
        it->setFlags(enabled ? it->flags() | Qt::ItemIsEnabled : it->flags() & ~Qt::ItemIsEnabled);
}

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
    return v.isValid() ? v : QVariant(0);
}

void TZdListBox::SetItemData(int index, const QVariant& data) {
    if (QListWidgetItem* it = item(index)) it->setData(Qt::UserRole, data);
}

void TZdListBox::SetImageIndex(int index, int image) {
    if (index < 0) return;
    while (m_imageIndexes.size() <= index) m_imageIndexes << QStringLiteral("0");
    m_imageIndexes[index] = QString::number(image);
    RefreshIcons();
}

int TZdListBox::GetImageIndex(int index) {
    if (index < 0) return 0;
    while (m_imageIndexes.size() <= index) m_imageIndexes << QStringLiteral("0");
    return m_imageIndexes[index].toInt();
}

int TZdListBox::CheckStripWidth() const {
    if (!(m_style & lbsCheckBox)) return 0;
    // At least the 15 pixels of the box, and all of the box the style draws.
    QStyleOptionViewItem opt;
    opt.initFrom(this);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.rect = QRect(0, 0, 200, 20);
    const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
    return std::max(15, box.right() + 2);
}

void TZdListBox::focusInEvent(QFocusEvent* e) {
    QListWidget::focusInEvent(e);
    if (count() > 0 && selectedItems().isEmpty())
        setCurrentRow(std::max(currentRow(), 0), QItemSelectionModel::ClearAndSelect);
}

void TZdListBox::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        ZdFocusNextControl(this, true);
        return;
    }
    if ((m_style & lbsCheckBox) && isEnabled() &&
        (k == Qt::Key_Space || IsZdActionKey(e) || k == Qt::Key_Control)) {
        ToggleCheck(currentRow());
        return;
    }
    QListWidget::keyPressEvent(e);
}

void TZdListBox::mousePressEvent(QMouseEvent* e) {
    QListWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton || !(m_style & lbsCheckBox)) return;
    const QModelIndex at = indexAt(e->position().toPoint());
    if (!at.isValid()) return;
    const QRect row = visualRect(at);
    const int x = int(e->position().x());
    const bool inStrip = layoutDirection() == Qt::RightToLeft ? x > row.right() - CheckStripWidth()
                                                              : x < row.left() + CheckStripWidth();
    if (inStrip) ToggleCheck(at.row());
}

void TZdListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QListWidget::mouseDoubleClickEvent(e);
    if ((m_style & lbsCheckBox) && e->button() == Qt::LeftButton) {
        const QModelIndex at = indexAt(e->position().toPoint());
        if (at.isValid()) ToggleCheck(at.row());
    }
}

// ---- label ---------------------------------------------------------------------------------

TZdLabel::TZdLabel(QWidget* parent) : QLabel(parent), m_shadowColor(ZdBtnShadow()) {}

TZdLabel::TZdLabel(const QString& caption, QWidget* parent) : TZdLabel(parent) {
    setText(caption);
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
    zdFollowLanguage(this, m_languageSeen);
    if (m_textStyle == tsNone && !m_frameStyle) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    if (autoFillBackground()) p.fillRect(rect(), palette().color(backgroundRole()));
    const int flags = int((alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter) |
                      Qt::TextSingleLine | Qt::TextExpandTabs;
    const QRect r = TextRect();
    const int d = m_shadowDepth;
    auto draw = [&](const QColor& c, int dx, int dy) {
        p.setPen(c);
        p.drawText(r.translated(dx, dy), flags, text());
    };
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
    setFocusPolicy(Qt::NoFocus);  // TabStop off
    resize(32, 22);
    ApplyStyle();
}

void TZdCustomButton::SetGlyph(const QPixmap& glyph) {
    m_glyph = glyph;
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
    if (index > 2) hide();
}

void TZdCustomButton::ApplyStyle() {
    if (m_glyph.isNull())
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (text().isEmpty())
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    else
        setToolButtonStyle(m_layout == GlyphTop || m_layout == GlyphBottom
                               ? Qt::ToolButtonTextUnderIcon
                               : Qt::ToolButtonTextBesideIcon);
    setLayoutDirection(m_layout == GlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
    if (m_buttonStyle == sbsNormal || !m_popupMenu) {
        setMenu(nullptr);
        setPopupMode(QToolButton::DelayedPopup);
    } else {
        setMenu(m_popupMenu);
        setPopupMode(m_buttonStyle == sbsButtonMenu ? QToolButton::InstantPopup
                                                    : QToolButton::MenuButtonPopup);
    }
    update();
}

void TZdCustomButton::paintEvent(QPaintEvent* e) {
    zdFollowLanguage(this, m_languageSeen);
    if (m_layout != GlyphBottom || m_glyph.isNull() || text().isEmpty()) {
        QToolButton::paintEvent(e);
        return;
    }
    // The caption at the top, 2 pixels down, and the glyph centred 4 pixels above the bottom:
    // the toolkit's button draws its frame, this its content.
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    const int drop = popupMode() == QToolButton::MenuButtonPopup ? 9 : 0;
    const QRect main(0, 0, width() - drop, height());
    const QSize g = m_glyph.deviceIndependentSize().toSize();
    p.drawPixmap(main.left() + (main.width() - g.width()) / 2, main.bottom() - 4 - g.height() + 1,
                 isEnabled() ? m_glyph : QIcon(m_glyph).pixmap(g, QIcon::Disabled));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                             QPalette::ButtonText));
    p.drawText(main.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
               text());
}

// ---- panel ---------------------------------------------------------------------------------

TZdPanel::TZdPanel(QWidget* parent) : QFrame(parent) {
    RegisterFormLookStep(QStringLiteral("TZdPanel"), [](QObject* o) {
        auto* panel = qobject_cast<TZdPanel*>(o);
        if (!panel) return false;
        const QString shown = erp::zdlib::ToUILanguage(panel->Caption());
        if (shown != panel->Caption()) panel->SetCaption(shown);
        return true;
    });
    setMouseTracking(true);
    UpdateMargins();
}

void TZdPanel::SetCaption(const QString& caption) {
    m_caption = zdLanguageChanged(m_languageSeen) ? erp::zdlib::ConvertCaptionToBig5(caption)
                                                  : caption;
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
    m_borderWidth = std::max(0, width);
    UpdateMargins();
    update();
}

int TZdPanel::InnerMargin() const {
    return m_borderWidth + (m_bevelInner != bvNone ? 1 : 0) + (m_bevelOuter != bvNone ? 1 : 0);
}

void TZdPanel::UpdateMargins() {
    if (!m_splitter) {
        const int m = InnerMargin();
        setContentsMargins(m, m, m, m);
        return;
    }
    // Each of the three that is not set still leaves one line on the inner edge.
    const int edge = (m_bevelOuter == bvNone) + (m_borderWidth == 0) + (m_bevelInner == bvNone);
    const int m = InnerMargin();
    setContentsMargins(m + (m_align == alRight ? edge : 0), m + (m_align == alBottom ? edge : 0),
                       m + (m_align == alLeft ? edge : 0), m + (m_align == alTop ? edge : 0));
}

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
    while (owner && owner->m_picture.isNull()) {
        offset += owner->pos();
        owner = qobject_cast<const TZdPanel*>(owner->parentWidget());
    }
    if (owner && owner->m_picture.width() > 0 && owner->m_picture.height() > 0) {
        const QPixmap& pic = owner->m_picture;
        const QPoint from(((offset.x() % pic.width()) + pic.width()) % pic.width(),
                          ((offset.y() % pic.height()) + pic.height()) % pic.height());
        p.drawTiledPixmap(r, pic, from);
    } else {
        p.fillRect(r, ZdBtnFace());
    }
    const QPalette& pal = palette();
    auto bevel = [&](QRect& area, TZdBevel b) {
        if (b == bvNone) return;
        qDrawShadeRect(&p, area, pal, b == bvLowered, 1, 0);
        area.adjust(1, 1, -1, -1);
    };
    auto edgeLine = [&](const QRect& area, const QColor& c) {
        p.setPen(c);
        switch (m_align) {
            case alTop:
                p.drawLine(area.bottomLeft(), area.bottomRight());
                break;
            case alBottom:
                p.drawLine(area.topLeft(), area.topRight());
                break;
            case alLeft:
                p.drawLine(area.topRight(), area.bottomRight());
                break;
            case alRight:
                p.drawLine(area.topLeft(), area.bottomLeft());
                break;
            default:
                break;
        }
    };
    // The border: a band of BorderWidth in the panel's colour.
    auto border = [&](QRect& area) {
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
    extent = std::max(extent, 2 * InnerMargin() + 4);
    const bool vertical = m_align == alTop || m_align == alBottom;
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
        m_dragStart = e->globalPosition().toPoint();
        m_dragExtent = (m_align == alTop || m_align == alBottom) ? height() : width();
        e->accept();
        return;
    }
    QFrame::mousePressEvent(e);
}

void TZdPanel::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging) {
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
        m_dragging = false;
        return;
    }
    QFrame::mouseReleaseEvent(e);
}

// ---- small variants ------------------------------------------------------------------------

TZdCheckBox::TZdCheckBox(QWidget* parent) : QCheckBox(parent) {}

TZdCheckBox::TZdCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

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
        toggle();
        return;
    }
    QCheckBox::keyPressEvent(e);
}

void TZdCheckBox::paintEvent(QPaintEvent* e) {
    zdFollowLanguage(this, m_languageSeen);
    QCheckBox::paintEvent(e);
}

TZdGroupBox::TZdGroupBox(QWidget* parent) : QGroupBox(parent) {}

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
    setFlat(true);
    setAutoDefault(false);
}

void TZdBitBtn::paintEvent(QPaintEvent* e) {
    zdFollowLanguage(this, m_languageSeen);
    QPushButton::paintEvent(e);
}

// ---- popup menu ----------------------------------------------------------------------------

namespace {
// The keys a menu item may take, in the order they are handed out.
const QString kZdMenuHotKeys = QStringLiteral("1234567890QWERTYUIOPASDFGHJKLZXCVBNM");

// The hot key of a caption ("&K"), or a null character.
QChar zdHotKeyOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&') continue;
        if (text.at(i + 1) != u'&') return text.at(i + 1).toUpper();
        ++i;  // "&&" is an ampersand
    }
    return {};
}
}  // namespace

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
            if (kZdMenuHotKeys.contains(text.at(i).toUpper()) && !used.contains(text.at(i).toUpper()))
                at = i;
        if (at >= 0) {
            used += text.at(at).toUpper();
            a->setText(text.left(at) + u'&' + text.mid(at));
            continue;
        }
        for (QChar k : kZdMenuHotKeys)
            if (!used.contains(k)) {
                used += k;
                a->setText(text + QStringLiteral("(&") + k + u')');
                break;
            }
    }
}

void TZdPopupMenu::showEvent(QShowEvent* e) {
    AssignHotKeys();
    QMenu::showEvent(e);
}
