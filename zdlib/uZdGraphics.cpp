/*
 * Paints frames, button faces and colour-keyed bitmaps with the palette's colours, and docks child
 * widgets along the sides of their parent. The painting functions keep no state; those that change
 * the pen save and restore the painter around it. Docking stores the wanted side as a property on
 * the child and leaves the work to one ZdAligner per parent, which filters the events of the
 * parent and its docked children and lays them all out again when one changes.
 */
#include "zdlib/uZdGraphics.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QWidget>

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
    // The second pair of lines is drawn over the first, so the bottom-left and top-right corner
    // pixels take this colour.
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
    // Without a key colour the bitmap goes straight to the painter; a bitmap of depth 1 takes the
    // longer way even then, because its white has to drop out.
    if (!transparent.isValid() && bitmap.depth() != 1) {
        p.drawImage(dst, bitmap, src);
        return;
    }
    // The corner pixel is read from the whole bitmap, not from the part drawn: for a bitmap 16
    // high it is (0, 15) whatever the source rectangle.
    QColor key = transparent;
    if (bitmap.depth() == 1)
        key = Qt::white;
    else if (key.alpha() == 0)
        key = bitmap.pixelColor(0, bitmap.height() - 1);
    // Works on a copy, so the caller's bitmap stays as it was. The 32-bit format gives one QRgb
    // per pixel, and keying before the stretch compares the bitmap's own colours, not scaled ones.
    QImage img = bitmap.copy(src).convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off on both sides, so a pixel matches by its red, green and blue alone; a
    // match becomes 0, fully transparent.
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

// ---- alignment -----------------------------------------------------------------------------

namespace {

constexpr const char* kZdAlignProperty = "zdAlign";

// Aligns the docked children of one parent; a child of the parent, found by its name.
class ZdAligner : public QObject {
  public:
    // Being a child of the parent, the aligner is deleted with it.
    explicit ZdAligner(QWidget* parent) : QObject(parent), m_parent(parent) {
        setObjectName(QStringLiteral("ZdAligner"));
        parent->installEventFilter(this);
    }

    void Watch(QWidget* child) {
        if (!m_watched.contains(child)) {
            m_watched << child;
            child->installEventFilter(this);
            // The child is already being destroyed when this signal comes, so its pointer is only
            // compared and removed, never used as a widget.
            connect(child, &QObject::destroyed, this,
                    [this](QObject* gone) { m_watched.removeAll(gone); });
        }
    }

    void Realign() {
        // setGeometry below sends resize events back through eventFilter; the flag stops them from
        // starting a nested pass.
        if (m_aligning || !m_parent) return;
        m_aligning = true;
        // The area still free. Each docked child cuts its strip off it, so in a 200 by 100 parent
        // a top child 20 high and a bottom child 10 high leave rows 20 to 89.
        QRect rest = m_parent->contentsRect();
        QLayout* layout = m_parent->layout();
        for (TZdAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
            for (QObject* o : m_parent->children()) {
                auto* w = qobject_cast<QWidget*>(o);
                // isHidden asks whether the child itself was hidden, so children are also placed
                // while their parent is not on screen yet.
                if (!w || w->isWindow() || w->isHidden()) continue;
                // A child without the property reads as 0, which is alNone, and no pass looks for
                // that kind.
                if (w->property(kZdAlignProperty).toInt() != kind) continue;
                if (layout && layout->indexOf(w) >= 0) continue;
                switch (kind) {
                    case alTop:
                        w->setGeometry(rest.left(), rest.top(), rest.width(), w->height());
                        rest.setTop(rest.top() + w->height());
                        break;
                    case alBottom:
                        // QRect's bottom() is the last row inside, hence the + 1: with bottom 99
                        // and height 10 the child starts at row 90. The right side works the same
                        // way.
                        w->setGeometry(rest.left(), rest.bottom() + 1 - w->height(), rest.width(),
                                       w->height());
                        rest.setBottom(rest.bottom() - w->height());
                        break;
                    case alLeft:
                        w->setGeometry(rest.left(), rest.top(), w->width(), rest.height());
                        rest.setLeft(rest.left() + w->width());
                        break;
                    case alRight:
                        w->setGeometry(rest.right() + 1 - w->width(), rest.top(), w->width(),
                                       rest.height());
                        rest.setRight(rest.right() - w->width());
                        break;
                    default:
                        // Takes nothing off the free area, so several alClient children get the
                        // same rectangle and overlap.
                        w->setGeometry(rest);
                        break;
                }
            }
        }
        m_aligning = false;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ChildRemoved:
                if (watched == m_parent || m_watched.contains(watched)) Realign();
                break;
            default:
                break;
        }
        // Events are only observed; the base class lets them go on to the widget.
        return QObject::eventFilter(watched, e);
    }

  private:
    // Becomes null when the parent goes, and Realign then does nothing.
    QPointer<QWidget> m_parent;
    QList<QObject*> m_watched;
    bool m_aligning = false;
};

}  // namespace

void ZdAlignControl(QWidget* control, TZdAlign align) {
    if (!control) return;
    control->setProperty(kZdAlignProperty, int(align));
    QWidget* parent = control->parentWidget();
    if (!parent || control->isWindow()) return;
    // ZdAligner has no Q_OBJECT, so the type alone would match other QObject children too; the
    // object name picks the right one.
    auto* aligner =
        parent->findChild<ZdAligner*>(QStringLiteral("ZdAligner"), Qt::FindDirectChildrenOnly);
    if (!aligner) aligner = new ZdAligner(parent);
    aligner->Watch(control);
    aligner->Realign();
}
