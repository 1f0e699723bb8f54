/*
 * Draws a button that fades between an up and an active picture, together with the bitmap helpers
 * this takes. Mouse events set the inside and held flags and start one timer, whose ticks move the
 * blend factor by a tenth and repaint. Painting composes the background and the derived control's
 * content in a pixmap, then copies it to the widget in one go. The content is either the down
 * picture or a fresh blend of the other two at the current factor.
 */
#include "zdlib/uZdGifButton.h"

#include <QBitmap>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace erp {

// ---------------------------------------------------------------- TEffectBmp

TEffectBmp::TEffectBmp(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      rowSize_((3 * width_ + 3) & ~3),
      bits_(rowSize_ * height_, '\0') {}

// Converting to RGB32 first makes each source pixel one QRgb whatever the image's format was, so
// the loop can read whole scan lines.
TEffectBmp TEffectBmp::CreateFromImage(const QImage& image) {
    TEffectBmp bmp(image.width(), image.height());
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < bmp.height_; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* dst = bmp.ScanLine(y);
        for (int x = 0; x < bmp.width_; ++x) {
            dst[3 * x] = uchar(qBlue(src[x]));
            dst[3 * x + 1] = uchar(qGreen(src[x]));
            dst[3 * x + 2] = uchar(qRed(src[x]));
        }
    }
    return bmp;
}

// Copies the colour bytes without the row's padding: at width 5 that is 15 of the 16 bytes. The
// buffer must hold that many, and the row must be within the height, as neither is checked.
void TEffectBmp::GetScanLine(int row, uchar* buffer) const {
    std::memcpy(buffer, ScanLine(row), size_t(3 * width_));
}

void TEffectBmp::SetScanLine(int row, const uchar* buffer) {
    std::memcpy(ScanLine(row), buffer, size_t(3 * width_));
}

// Mixes into its own pixels, so repeated calls add up; a caller that wants a given factor starts
// from a fresh block. Own 10 and other 20 at 0.25 give 12.5, stored as 12.
void TEffectBmp::BlendWith(const TEffectBmp& other, double factor) {
    if (other.width_ != width_ || other.height_ != height_) return;
    factor = std::clamp(factor, 0.0, 1.0);
    std::vector<uchar> row(size_t(3 * width_));
    for (int y = 0; y < height_; ++y) {
        GetScanLine(y, row.data());
        const uchar* theirs = other.ScanLine(y);
        for (int i = 0; i < 3 * width_; ++i) {
            // nearbyint rounds halves to the even neighbour
            const double v = std::nearbyint((1.0 - factor) * row[size_t(i)] + factor * theirs[i]);
            row[size_t(i)] = uchar(std::clamp(v, 0.0, 255.0));
        }
        SetScanLine(y, row.data());
    }
}

QImage TEffectBmp::ToImage() const {
    QImage image(width_, height_, QImage::Format_RGB32);
    for (int y = 0; y < height_; ++y) {
        const uchar* src = ScanLine(y);
        QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width_; ++x) dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
    }
    return image;
}

void TEffectBmp::DrawTo(QPainter& painter, int x, int y) const {
    painter.drawImage(x, y, ToImage());
}

// ---------------------------------------------------------------- TEffectGControl

TEffectGControl::TEffectGControl(QWidget* parent) : QWidget(parent) {
    // Qt no longer erases the background before painting, which holds only as long as paintEvent
    // covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TEffectGControl::SetTransparent(bool transparent) {
    transparent_ = transparent;
    // An opaque control paints its whole area; a transparent one lets the
    // parent's picture show.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
    update();
}

void TEffectGControl::paintEvent(QPaintEvent*) {
    QPixmap off(size());
    {
        // The block ends this painter before the pixmap is drawn onto the widget.
        QPainter p(&off);
        p.setFont(font());
        if (transparent_)
            PaintBackground(p);
        else
            p.fillRect(off.rect(), Color);
        DrawEffect(p);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, off);
}

// The pixmap starts with undefined pixels, so the parent's colour goes down first, under whatever
// the parent and siblings paint.
void TEffectGControl::PaintBackground(QPainter& painter) {
    if (const QWidget* parent = parentWidget())
        painter.fillRect(rect(), parent->palette().color(parent->backgroundRole()));
    PaintParentBackground(this, painter);
}

void TEffectGControl::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // After a move other parts of the parent lie underneath, so the old picture no longer fits.
    if (transparent_) update();
}

// ---------------------------------------------------------------- tZdGifButton

tZdGifButton::tZdGifButton(QWidget* parent) : TEffectGControl(parent), timer_(new QTimer(this)) {
    resize(100, 100);
    // At a tenth per tick, a full fade takes about a second with this interval.
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] { fadingIn_ ? FadeInStep() : FadeOutStep(); });
    setMouseTracking(true);
}

void tZdGifButton::SetUpGlyph(const QImage& image) {
    UpGlyph = image;
    update();
}
void tZdGifButton::SetActiveGlyph(const QImage& image) {
    ActiveGlyph = image;
    update();
}
void tZdGifButton::SetDownGlyph(const QImage& image) {
    DownGlyph = image;
    update();
}
void tZdGifButton::SetGlyphsTransparent(bool value) {
    glyphsTransparent_ = value;
    update();
}
int tZdGifButton::Interval() const {
    return timer_->interval();
}
void tZdGifButton::SetInterval(int ms) {
    timer_->setInterval(ms);
}
bool tZdGifButton::Fading() const {
    return timer_->isActive();
}

// The factor is kept, so turning back in mid-fade continues from the blend then on show. Starting
// a running timer restarts its interval.
void tZdGifButton::startFade(bool in) {
    fadingIn_ = in;
    timer_->start();
}

// Ten additions of 0.1 end just below 1 in floating point, so a fade from 0 takes an eleventh tick
// to about 1.1, and the twelfth stops and sets exactly 1. BlendWith limits the factor, so the
// overshoot does not show and the last tick needs no repaint.
void tZdGifButton::FadeInStep() {
    if (factor_ >= 1) {
        timer_->stop();
        factor_ = 1;
        return;
    }
    factor_ += 0.1;
    repaint();
}

// Mirrors the fade in: the factor may end slightly below 0 before the closing tick sets it to 0.
void tZdGifButton::FadeOutStep() {
    if (factor_ <= 0) {
        timer_->stop();
        factor_ = 0;
        return;
    }
    factor_ -= 0.1;
    repaint();
}

void tZdGifButton::enterEvent(QEnterEvent* event) {
    TEffectGControl::enterEvent(event);
    inside_ = true;
    // With the button held and a down picture set, that picture shows at once, with no fade. The
    // factor goes to 1 so that the active picture is complete when the down picture goes.
    if (!held_ || DownGlyph.isNull()) {
        startFade(true);
    } else {
        factor_ = 1;
        repaint();
    }
    if (ActiveSound) ActiveSound->Play();
}

void tZdGifButton::leaveEvent(QEvent* event) {
    TEffectGControl::leaveEvent(event);
    inside_ = false;
    // The down picture was on show and the factor may have stopped anywhere, so the fade out
    // starts from the full active picture.
    if (held_ && !DownGlyph.isNull()) {
        factor_ = 1;
        repaint();
    }
    startFade(false);
}

void tZdGifButton::mousePressEvent(QMouseEvent* event) {
    TEffectGControl::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || held_) return;
    held_ = true;
    // A press proves that the mouse is here, even if no enter event came before it.
    inside_ = true;
    if (!DownGlyph.isNull()) {
        timer_->stop();
        repaint();
    }
}

void tZdGifButton::mouseMoveEvent(QMouseEvent* event) {
    TEffectGControl::mouseMoveEvent(event);
    // While held, the widget keeps the mouse: leaving and coming back are
    // told from the position.
    if (!held_) return;
    const bool over = rect().contains(event->position().toPoint());
    // The handlers update inside_ themselves, so each crossing of the edge runs them once, however
    // many moves follow.
    if (over != inside_) {
        if (over) {
            QEnterEvent enter(event->position(), event->scenePosition(), event->globalPosition());
            enterEvent(&enter);
        } else {
            QEvent leave(QEvent::Leave);
            leaveEvent(&leave);
        }
    }
}

void tZdGifButton::mouseReleaseEvent(QMouseEvent* event) {
    TEffectGControl::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !held_) return;
    held_ = false;
    inside_ = rect().contains(event->position().toPoint());
    // With a down picture the press stopped the fade, so the factor is set straight to its end
    // value. A running timer means a fade is under way after a crossing, and it is left to finish.
    if (!DownGlyph.isNull() && !timer_->isActive()) {
        factor_ = inside_ ? 1 : 0;
        repaint();
    }
    if (!inside_) return;  // a release outside fires nothing
    // All flags are settled by now, so handlers see the button released. OnClick must leave the
    // button alive, because the signal is emitted on it afterwards.
    if (ClickSound) ClickSound->Play();
    if (OnClick) OnClick();
    emit clicked();
}

void tZdGifButton::DrawEffect(QPainter& painter) {
    // Both pictures are required, even when a down picture could be shown alone.
    if (UpGlyph.isNull() || ActiveGlyph.isNull()) return;
    const auto drawGlyph = [&](const QImage& image) {
        if (glyphsTransparent_)
            DrawTransparentBitmap(painter, 0, 0, image, BottomLeftPixelColor(image));
        else
            painter.drawImage(0, 0, image);
    };
    if (inside_ && held_ && !DownGlyph.isNull()) {
        drawGlyph(DownGlyph);
        return;
    }
    // Both pictures at the up picture's size, cut or padded.
    QImage active(UpGlyph.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels; black is what the up picture blends with wherever the
    // active one is smaller. The sizes must match, or BlendWith would do nothing.
    active.fill(Qt::black);
    {
        QPainter p(&active);
        p.drawImage(0, 0, ActiveGlyph);
    }
    TEffectBmp up = TEffectBmp::CreateFromImage(UpGlyph);
    up.BlendWith(TEffectBmp::CreateFromImage(active), factor_);
    // The key is read from the blended picture, so it shifts with the factor. Background where
    // both pictures have their corner colour blends to that same key and stays transparent
    // throughout.
    if (glyphsTransparent_)
        drawGlyph(up.ToImage());
    else
        up.DrawTo(painter, 0, 0);
}

// ---------------------------------------------------------------- drawing helpers

void PaintParentBackground(const QWidget* control, QPainter& painter) {
    // The parent is rendered below without its children, since drawing them would paint this
    // control again from within its own painting.
    QWidget* parent = control->parentWidget();
    if (!parent) return;
    const QRect area = control->geometry();
    // The part of `w` (at `at` in the parent) under the control, where it lies under it.
    const auto paintUnder = [&](QWidget* w, const QRect& at, QWidget::RenderFlags flags) {
        const QRect part = area.intersected(at);
        if (part.isEmpty()) return;
        // The target is relative to the control, the region to `w`. A 40 x 40 control at (50, 20)
        // and a 30 x 30 sibling at (60, 10) share a part at (60, 20): it is painted at (10, 0)
        // from the sibling's (0, 10).
        w->render(&painter, part.topLeft() - area.topLeft(),
                  QRegion(part.translated(-at.topLeft())), flags);
    };
    // The parent's own painting, clipped to its client area.
    paintUnder(parent, parent->rect(), QWidget::DrawWindowBackground);
    // The siblings under the control: those before it in the parent's order.
    for (QObject* child : parent->children()) {
        // Children are kept from bottom to top, so the ones after the control lie over it.
        if (child == control) break;
        auto* sibling = qobject_cast<QWidget*>(child);
        if (!sibling || sibling->isWindow() || !sibling->isVisible()) continue;
        paintUnder(sibling, sibling->geometry(),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
}

QColor BottomLeftPixelColor(const QImage& image) {
    if (image.isNull()) return {};
    return image.pixelColor(0, image.height() - 1);
}

void DrawTransparentToDC(QPainter& painter, const QImage& image, int x, int y, int width,
                         int height, const QRect& source, const QColor& key) {
    if (image.isNull()) return;
    const QRect part = source.isEmpty() ? image.rect() : source.intersected(image.rect());
    QPixmap pixmap = QPixmap::fromImage(image.copy(part));
    // The mask is made before any stretching and matches the key exactly, so pixels of a nearly
    // equal colour stay visible.
    pixmap.setMask(pixmap.createMaskFromColor(key, Qt::MaskInColor));
    if (width > 0 && height > 0)
        painter.drawPixmap(QRect(x, y, width, height), pixmap);
    else
        painter.drawPixmap(x, y, pixmap);
}

void DrawTransparentBitmap(QPainter& painter, int x, int y, const QImage& image,
                           const QColor& key) {
    DrawTransparentToDC(painter, image, x, y, 0, 0, QRect(), key);
}

void DrawBitmapPart(QPainter& painter, int x, int y, int width, int height, const QRect& source,
                    const QImage& image, const QColor& key) {
    // Rebuilding the key from its three channels drops its alpha, so it is compared as an opaque
    // colour.
    DrawTransparentToDC(painter, image, x, y, width, height, source,
                        QColor(key.red(), key.green(), key.blue()));
}

void DrawBitmapPart(QPainter& painter, int x, int y, int width, int height, const QRect& source,
                    const QImage& image, TSpecialColor key) {
    if (image.isNull()) return;
    // clDefault becomes an ordinary key colour here; only clNone goes on to the unmasked drawing
    // below.
    if (key == clDefault)
        return DrawBitmapPart(painter, x, y, width, height, source, image,
                              BottomLeftPixelColor(image));
    const QRect part = source.isEmpty() ? image.rect() : source.intersected(image.rect());
    if (width > 0 && height > 0)
        painter.drawImage(QRect(x, y, width, height), image, part);
    else
        painter.drawImage(QPoint(x, y), image, part);
}

QImage CaptionGlyph(const QString& text, const QSize& size, bool active, const QColor& plate) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The inset keeps the outline inside the image: the active pen, 2 wide and centred on 1.5,
    // covers 0.5 to 2.5.
    path.addRoundedRect(QRectF(1.5, 1.5, size.width() - 3, size.height() - 3), 8, 8);
    const QColor fill = active ? plate.lighter(135) : plate;
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, fill.lighter(125));
    gradient.setColorAt(1, fill);
    p.fillPath(path, gradient);
    p.setPen(QPen(active ? QColor(255, 200, 60) : fill.darker(130), active ? 2 : 1));
    p.drawPath(path);
    QFont font = p.font();
    // A third of the height, kept within 12 to 16: height 30 gives 12, 42 gives 14 and 60 gives
    // 16.
    font.setPixelSize(std::max(12, std::min(size.height() / 3, 16)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), size).adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap,
               text);
    return image;
}

}  // namespace erp
