/*
 * Sizes, places and paints a floating list of numbered candidates and reports a choice through a
 * callback. Popup fits the width and puts the pad on screen, mouse moves set the highlighted
 * index, and a press or Pick calls OnMouseDown before hiding, so the callback reads the choice
 * from ItemIndex. That index counts from 1 while rows count from 0, and painting and hit-testing
 * both depend on the difference.
 */
#include "zdlib/uZdIMEPad.h"

#include <qdrawutil.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>

#include "zdlib/uZdFormLook.h"
#include "zdlib/uZdGraphics.h"

TZdIMEPad::TZdIMEPad(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ZdIMEPad"));
    // A window of the tool-tip kind: it floats over the form and is never activated, so the
    // control being typed into keeps the focus.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setFont(QFont(QStringLiteral("宋体"), 9));
    // Popup changes only the width. The 190 pixels hold a full pad: rows begin at y 26, and eight
    // of 20 pixels end at 186.
    resize(200, 190);
    hide();
}

void TZdIMEPad::SetCaption(const QString& caption) {
    m_caption = caption;
    update();
}

// An empty list gives -1, so the paint loop draws no row; 12 candidates give 7.
int TZdIMEPad::LastShownRow() const {
    return m_items.size() > 8 ? 7 : int(m_items.size()) - 1;
}

void TZdIMEPad::Popup(int x, int y) {
    if (!m_items.isEmpty()) {
        const QFontMetrics fm(font());
        int w = 0;
        for (const QString& item : m_items) w = std::max(w, DbcsTextWidth(fm, item) + 50);
        resize(w, height());
    }
    // Nothing to show hides the pad, also a visible one; a visible pad keeps its place.
    if (m_items.isEmpty()) {
        hide();
        return;
    }
    if (isVisible()) return;
    QPoint at = parentWidget() ? parentWidget()->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        // The y passed in is taken as the control's lower edge. On a screen 1080 high, a pad of
        // 190 at y 950 would end at 1140, so above a control of 20 it opens at 740.
        if (at.y() + height() > area.bottom() + 1)
            at.setY(at.y() - (m_editControl ? m_editControl->height() : 0) - height());
        if (at.x() + width() > area.right() + 1) at.setX(area.right() + 1 - width());
        at.setX(std::max(at.x(), area.left()));
        at.setY(std::max(at.y(), area.top()));
    }
    move(at);
    show();
    raise();
}

void TZdIMEPad::Pick(int index) {
    m_itemIndex = index;
    if (OnMouseDown) OnMouseDown(this);
    hide();
}

void TZdIMEPad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, ZdBtnFace());
    qDrawWinPanel(&p, r, palette(), false);
    const QRect etched = r.adjusted(2, 2, -2, -2);
    qDrawShadeRect(&p, etched, palette(), true, 1);
    const int left = kMargin + 2, right = width() - kMargin - 2;
    const QRect title(QPoint(left, kMargin + 2), QPoint(right, kMargin + 22));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(title, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    qDrawShadeLine(&p, title.left(), title.bottom(), title.right(), title.bottom(), palette(), true,
                   1, 0);
    p.setFont(font());
    const QFontMetrics fm(font());
    for (int i = 0; i <= LastShownRow(); ++i) {
        const QRect row(left, title.bottom() + 1 + i * kRowHeight, right - left, kRowHeight);
        // The number is filled in first, so a candidate that itself contains "%1" is not taken for
        // a placeholder.
        const QString text = QStringLiteral("·%1: %2").arg(i + 1).arg(m_items[i]);
        p.setPen(i + 1 == m_itemIndex ? Qt::red : Qt::black);
        p.drawText(row.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fm.elidedText(text, Qt::ElideRight, row.width() - 4));
        qDrawShadeLine(&p, row.left(), row.bottom(), row.right(), row.bottom(), palette(), true, 1,
                       0);
    }
}

void TZdIMEPad::mouseMoveEvent(QMouseEvent* e) {
    const int y = int(e->position().y());
    if (y <= (LastShownRow() + 2) * kRowHeight && y / kRowHeight != m_itemIndex) {
        // A y of 30 gives 1, the first row; a y under 20 lies in the title and gives 0, no
        // highlight.
        m_itemIndex = y / kRowHeight;
        update();
    }
}

// The press position is not read: the choice is the index already set.
void TZdIMEPad::mousePressEvent(QMouseEvent*) {
    if (OnMouseDown) OnMouseDown(this);
    hide();
}
