#pragma once

// The picture button of the navigator: shows an up picture, fades into an
// active picture while the mouse rests on it and back when it leaves, can
// show a down picture while pressed, and fires OnClick when the left button
// is released over it.
//
// TEffectBmp is a 24-bit top-down pixel block (blue, green, red; rows padded
// to a multiple of 4 bytes) that blends another one into itself; TEffectGControl
// paints off screen, over its parent's picture when Transparent, and lets a
// derived control draw its content in DrawEffect.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "zdlib/uZdGifWavctrl.h"

class QPainter;
class QTimer;

namespace erp {

class TEffectBmp {
  public:
    TEffectBmp(int width, int height);
    static TEffectBmp CreateFromImage(const QImage& image);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int RowSize() const { return rowSize_; }  // 3 x width rounded up to 4
    int Size() const { return int(bits_.size()); }
    uchar* ScanLine(int row) { return reinterpret_cast<uchar*>(bits_.data()) + row * rowSize_; }
    const uchar* ScanLine(int row) const {
        return reinterpret_cast<const uchar*>(bits_.constData()) + row * rowSize_;
    }
    void GetScanLine(int row, uchar* buffer) const;
    void SetScanLine(int row, const uchar* buffer);
    // new = round((1 - factor) x own + factor x other), halves to even,
    // limited to 0..255; the factor limited to 0..1; nothing when the sizes
    // differ.
    void BlendWith(const TEffectBmp& other, double factor);
    QImage ToImage() const;
    // Sets the whole block's pixels onto the painter's device at x, y.
    void DrawTo(QPainter& painter, int x, int y) const;

  private:
    int width_, height_, rowSize_;
    QByteArray bits_;
};

class TEffectGControl : public QWidget {
    Q_OBJECT
  public:
    explicit TEffectGControl(QWidget* parent = nullptr);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    QColor Color = QColor(Qt::white);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Draws the content over the background.
    virtual void DrawEffect(QPainter& painter) { Q_UNUSED(painter); }
    // A further step for derived controls; the base runs none.
    virtual void EffectStep() {}
    // Fills the off-screen picture with the parent's colour and what lies under the control.
    void PaintBackground(QPainter& painter);

  private:
    bool transparent_ = false;
};

class tZdGifButton : public TEffectGControl {
    Q_OBJECT
  public:
    explicit tZdGifButton(QWidget* parent = nullptr);

    QImage UpGlyph, ActiveGlyph, DownGlyph;
    void SetUpGlyph(const QImage& image);
    void SetActiveGlyph(const QImage& image);
    void SetDownGlyph(const QImage& image);
    // The pictures' bottom-left colour is drawn transparent; setting repaints.
    bool GlyphsTransparent() const { return glyphsTransparent_; }
    void SetGlyphsTransparent(bool value);
    int Interval() const;
    void SetInterval(int ms);
    QString caption;  // stored only
    int VersionID = 0;
    std::function<void()> OnClick;
    // Played when the mouse comes onto the button and before a click; not owned (a player
    // destroyed is no longer played).
    QPointer<TepWavePlayer> ClickSound, ActiveSound;

    double Factor() const { return factor_; }
    bool Inside() const { return inside_; }
    bool Held() const { return held_; }
    bool Fading() const;
    void FadeInStep();
    void FadeOutStep();

  signals:
    void clicked();

  protected:
    void DrawEffect(QPainter& painter) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void startFade(bool in);
    double factor_ = 0;
    bool inside_ = false;
    bool held_ = false;
    bool fadingIn_ = false;
    bool glyphsTransparent_ = false;
    QTimer* timer_;
};

// Drawing helpers. Paints onto `painter` (its origin at the control's top left) what lies
// under `control`: its parent's own painting, then each visible sibling before it in the
// parent's order that overlaps it. Nothing without a parent.
void PaintParentBackground(const QWidget* control, QPainter& painter);
// The larger and the smaller of two integers, a rectangle's width and height.
inline int Max(int a, int b) {
    return a > b ? a : b;
}
inline int Min(int a, int b) {
    return a < b ? a : b;
}
inline int RectWidth(const QRect& r) {
    return r.right() - r.left() + 1;
}
inline int RectHeight(const QRect& r) {
    return r.bottom() - r.top() + 1;
}
// The colour of the pixel in column 0 of the last row.
QColor BottomLeftPixelColor(const QImage& image);
// Draws `source` of the image (all of it when empty) at x, y, stretched to
// width x height when both are given, leaving the destination unchanged
// wherever the source pixel has the colour `key`.
void DrawTransparentToDC(QPainter& painter, const QImage& image, int x, int y, int width,
                         int height, const QRect& source, const QColor& key);
// The whole image at x, y, unstretched, `key` transparent.
void DrawTransparentBitmap(QPainter& painter, int x, int y, const QImage& image, const QColor& key);
// The special colours of DrawBitmapPart: clNone draws opaquely, clDefault keys
// out the picture's bottom-left colour.
enum TSpecialColor { clNone, clDefault };
// Draws `source` of the image (all of it when empty) at x, y, stretched to
// width x height when both are given: opaquely for clNone, otherwise with the
// given colour (or, for clDefault, the bottom-left pixel's) transparent.
void DrawBitmapPart(QPainter& painter, int x, int y, int width, int height, const QRect& source,
                    const QImage& image, const QColor& key);
void DrawBitmapPart(QPainter& painter, int x, int y, int width, int height, const QRect& source,
                    const QImage& image, TSpecialColor key);

// A picture of a caption for the navigator's buttons: the text centred on a
// rounded plate, `active` a lighter plate with a border.
QImage CaptionGlyph(const QString& text, const QSize& size, bool active,
                    const QColor& plate = QColor(66, 110, 170));

}  // namespace erp
