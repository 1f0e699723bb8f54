#include "zdlib/uZdGraphics.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

QColor ZdBtnFace() {
    return QApplication::palette().color(QPalette::Button);
}
QColor ZdBtnHighlight() {
    return QApplication::palette().color(QPalette::Light);
}
QColor ZdBtnShadow() {
    return QApplication::palette().color(QPalette::Dark);
}
QColor ZdWindowColor() {
    return QApplication::palette().color(QPalette::Base);
}
QColor ZdInfoBk() {
    return QApplication::palette().color(QPalette::ToolTipBase);
}
QColor ZdGrayText() {
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

void PaintFrameLines(QPainter& p, const QRect& r, TFrameStyle style, const QColor& colour) {
    if (!style) return;
    p.save();
    p.setPen(colour);
    if (style & fsTop) p.drawLine(r.left(), r.top(), r.right(), r.top());
    if (style & fsBottom) p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (style & fsLeft) p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    if (style & fsRight) p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.restore();
}

void DrawButtonFace(QPainter& p, const QRect& rect, bool down) {
    p.save();
    p.fillRect(rect, ZdBtnFace());
    const QColor light = ZdBtnHighlight(), dark = ZdBtnShadow();
    p.setPen(down ? dark : light);
    p.drawLine(rect.topLeft(), rect.topRight());
    p.drawLine(rect.topLeft(), rect.bottomLeft());
    p.setPen(down ? light : dark);
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.restore();
}

void StretchDrawTransparent(QPainter& p, const QImage& bitmap, const QColor& transparent,
                            const QRect& source, const QRect& dest) {
    if (bitmap.isNull()) return;
    QRect src = source;
    if (src.width() < 1 || src.height() < 1) src = bitmap.rect();
    QRect dst = dest;
    if (dst.width() < 1) dst.setWidth(bitmap.width());
    if (dst.height() < 1) dst.setHeight(bitmap.height());
    if (!transparent.isValid() && bitmap.depth() != 1) {
        p.drawImage(dst, bitmap, src);
        return;
    }
    QColor key = transparent;
    if (bitmap.depth() == 1)
        key = Qt::white;
    else if (key.alpha() == 0)
        key = bitmap.pixelColor(0, bitmap.height() - 1);
    QImage img = bitmap.copy(src).convertToFormat(QImage::Format_ARGB32);
    const QRgb k = key.rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == k) line[x] = 0;
    }
    p.drawImage(dst, img);
}

void DrawBitmapRect(QPainter& p, const QImage& bitmap, const QColor& transparent,
                    const QRect& source, const QPoint& dest, const QSize& size) {
    StretchDrawTransparent(p, bitmap, transparent, source, QRect(dest, size));
}

void DrawTextRect(QPainter& p, const QString& text, int length, int flags, const QRect& rect) {
    p.drawText(rect, flags, length < 0 ? text : text.left(length));
}
