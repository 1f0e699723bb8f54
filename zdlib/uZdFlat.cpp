/*
 * Covers a widget's edge with four filled strips.
 */
#include "zdlib/uZdFlat.h"

#include <QPainter>
#include <QWidget>

#include "zdlib/uZdGraphics.h"

void PaintFlatBorder(QWidget* window, QPainter& p, bool useButtonFace) {
    const QColor c = useButtonFace ? ZdBtnFace() : ZdWindowColor();
    const QRect r = window->rect();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRect(r.left(), r.top(), r.width(), 2));
    // bottom() is top + height - 1: a height of 20 gives 18, so the strip fills rows 18 and 19.
    p.drawRect(QRect(r.left(), r.bottom() - 1, r.width(), 2));
    p.drawRect(QRect(r.left(), r.top(), 2, r.height()));
    p.drawRect(QRect(r.right() - 1, r.top(), 2, r.height()));
    p.restore();
}
