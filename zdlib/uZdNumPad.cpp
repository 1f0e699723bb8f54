/*
 * Draws a popup keypad and turns mouse and keyboard input into calculator key presses. A key is an
 * index from 0 to 18 that the two tables, the geometry, the painting and the input handlers share,
 * counted row by row in a grid of four columns. Mouse releases and typed characters both end in
 * m_calc.PressKey, and the callbacks that Popup installs on the calculator repaint the pad or
 * close it. The pad ends through Accept or Cancel, and m_closing tells hideEvent whether a hide
 * came from one of these.
 */
#include "zdlib/uZdNumPad.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "zdlib/uZdGraphics.h"

namespace {

const char16_t* const kZdPadLabels[TZdNumPad::kKeyCount] = {
    u"7", u"8", u"9", u"/", u"4", u"5", u"6", u"*",  u"1", u"2",
    u"3", u"-", u"0", u".", u"±", u"+", u"C", u"<-", u"="};

// Must keep the order of kZdPadLabels, because one index reads both tables. The characters differ
// from the labels in three places: "±" sends an underscore, "<-" sends code 8 and "=" sends code
// 13.
const char16_t kZdPadChars[TZdNumPad::kKeyCount] = {u'7', u'8', u'9', u'/', u'4', u'5', u'6',
                                                    u'*', u'1', u'2', u'3', u'-', u'0', u'.',
                                                    u'_', u'+', u'C', 8,    13};

void zdEdge(QPainter& p, const QRect& r, bool raised) {
    const QColor light = raised ? ZdBtnHighlight() : ZdBtnShadow();
    const QColor dark = raised ? ZdBtnShadow() : ZdBtnHighlight();
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // The dark lines come second, so the bottom-left and top-right corner pixels, which both pairs
    // of lines cover, end up dark.
    p.setPen(dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

TZdNumPad::TZdNumPad(QWidget* owner) : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("ZdNumPad"));
    // Without this, the click outside that closes the popup would be delivered again to the widget
    // under it.
    setAttribute(Qt::WA_NoMouseReplay);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_color = ZdBtnFace();
    // Four columns and five rows of 20 pixels plus a margin of 2 on each side: 84 by 104. KeyRect
    // relies on the same margin.
    setFixedSize(kPadWidth, kPadHeight);
    hide();
}

void TZdNumPad::SetColor(const QColor& colour) {
    m_color = colour;
    update();
}

QRect TZdNumPad::KeyRect(int key) {
    if (key < 0 || key >= kKeyCount) return {};
    const int col = key % 4, row = key / 4;
    // The last key fills two cells: key 18 is in column 2 of row 4, which gives the rectangle (42,
    // 82) with a size of 40 by 20.
    const int w = key == 18 ? 2 * kKeySize : kKeySize;
    return QRect(2 + col * kKeySize, 2 + row * kKeySize, w, kKeySize);
}

int TZdNumPad::KeyAt(const QPoint& p) {
    // The keys answer inside (2, 2) to (80, 100): the last two pixel columns and rows of the
    // keys on the right and at the bottom take no press.
    if (p.x() < 2 || p.y() < 2 || p.x() >= 80 || p.y() >= 100) return kNoKey;
    const int k = ((p.y() - 2) / kKeySize) * 4 + (p.x() - 2) / kKeySize;
    if (k >= 20) return kNoKey;
    // Cell 19 is the right half of the wide key 18. It has the same number as kNoKey, so without
    // this step that half would take no press.
    return k == 19 ? 18 : k;
}

QString TZdNumPad::KeyLabel(int key) {
    return key >= 0 && key < kKeyCount ? QString::fromUtf16(kZdPadLabels[key]) : QString();
}

QChar TZdNumPad::KeyChar(int key) {
    return key >= 0 && key < kKeyCount ? QChar(kZdPadChars[key]) : QChar();
}

// A comma shows the "." key and a small c the "C" key. Key 18 is left out of the search, so typing
// does not show it pressed.
int TZdNumPad::KeyOfChar(QChar c) {
    if (c == u',') return 13;
    if (c == u'c') return 16;
    for (int k = 0; k < kKeyCount; ++k)
        if (k != 18 && QChar(kZdPadChars[k]) == c) return k;
    return kNoKey;
}

void TZdNumPad::Popup(QWidget* caller, int x, int y) {
    m_caller = caller ? caller : parentWidget();
    m_calc.Restart();
    m_calc.OnValueChange = [this] {
        update();
        if (OnValueChange) OnValueChange();
    };
    m_calc.OnAccept = [this] { Accept(); };
    // With x 100 and a width of 84 the left edge is at 17, so the last pixel column of the pad
    // falls on 100.
    QPoint at(x - width() + 1, y + 1);
    if (m_caller) at = m_caller->mapToGlobal(at);
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        // QRect::bottom() and right() name the last pixel inside, hence the + 1. The left and top
        // limits are applied last, so on a screen smaller than the pad its top-left corner stays
        // visible.
        if (at.y() + height() > area.bottom() + 1) at.setY(area.bottom() + 1 - height());
        if (at.x() + width() > area.right() + 1) at.setX(area.right() + 1 - width());
        at.setX(std::max(at.x(), area.left()));
        at.setY(std::max(at.y(), area.top()));
    }
    move(at);
    // A key press can close the pad before its release arrives, so marks left from the last time
    // are cleared here.
    m_hotKey = m_pressedKey = m_typedKey = kNoKey;
    m_closing = false;
    show();
    raise();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void TZdNumPad::Close() {
    // Has to be set before hide(), which runs hideEvent at once. In the other order an accepted
    // pad would also run Cancel and call OnCancel.
    m_closing = true;
    hide();
    if (m_caller) m_caller->setFocus(Qt::PopupFocusReason);
}

void TZdNumPad::Accept() {
    Close();
    if (OnAccept) OnAccept();
}

void TZdNumPad::Cancel() {
    Close();
    m_caller = nullptr;
    if (OnCancel) OnCancel();
}

void TZdNumPad::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Closed by a click elsewhere (the focus went to another window): that cancels.
    if (!m_closing) Cancel();
}

void TZdNumPad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_color);
    zdEdge(p, rect().adjusted(0, 0, -1, -1), true);
    p.setFont(font());
    for (int k = 0; k < kKeyCount; ++k) {
        const QRect r = KeyRect(k);
        p.fillRect(r, m_color);
        const bool pressed = (k == m_pressedKey && m_mouseInPressed) || k == m_typedKey;
        // A key held with the mouse dragged off it is drawn raised, not pressed, which shows that
        // letting go there does nothing.
        const bool raised = !pressed && (k == m_hotKey || k == m_pressedKey);
        QRect textRect = r;
        if (pressed) {
            textRect.translate(1, 1);
            zdEdge(p, r.adjusted(0, 0, -1, -1), false);
        } else if (raised) {
            zdEdge(p, r.adjusted(0, 0, -1, -1), true);
        }
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, KeyLabel(k));
    }
}

void TZdNumPad::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    // Esc has two steps: it clears while the calculator is in the Typing or Failed state and
    // closes the pad in the others.
    if (key == Qt::Key_Escape) {
        if (m_calc.GetState() == TZdNumCalc::Typing || m_calc.GetState() == TZdNumCalc::Failed)
            m_calc.Clear();
        else
            Cancel();
        return;
    }
    QChar c;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        c = TZdNumCalc::kEnter;
    else if (key == Qt::Key_Backspace)
        c = TZdNumCalc::kBackspace;
    else if (!e->text().isEmpty())
        c = e->text().at(0);
    if (c.isNull()) {
        QWidget::keyPressEvent(e);
        return;
    }
    const int shown = KeyOfChar(c);
    if (shown != kNoKey && shown != m_typedKey) {
        m_typedKey = shown;
        update();
    }
    if (c == u',' || c == u'.') c = TZdNumCalc::kDecimal;
    // Characters outside this list stop here and do not reach the base class. isDigit() also
    // accepts digits of other scripts, so the code is limited to below 128.
    const bool passed = c == TZdNumCalc::kEnter || c == TZdNumCalc::kBackspace || c == u'%' ||
                        c == u'*' || c == u'+' || c == u'-' || c == u'/' || c == u'=' ||
                        c == u'C' || c == u'c' || c == u'_' || c == TZdNumCalc::kDecimal ||
                        (c.isDigit() && c.unicode() < 128);
    if (passed) m_calc.PressKey(c);
}

void TZdNumPad::keyReleaseEvent(QKeyEvent* e) {
    if (m_typedKey != kNoKey) {
        m_typedKey = kNoKey;
        update();
    }
    QWidget::keyReleaseEvent(e);
}

void TZdNumPad::mouseMoveEvent(QMouseEvent* e) {
    const int k = KeyAt(e->position().toPoint());
    // While a key is held, only leaving and re-entering that key matters. Sliding onto another key
    // neither highlights nor presses it.
    if (m_pressedKey != kNoKey) {
        const bool inside = KeyRect(m_pressedKey).contains(e->position().toPoint());
        if (inside != m_mouseInPressed) {
            m_mouseInPressed = inside;
            update();
        }
        return;
    }
    if (k != m_hotKey) {
        m_hotKey = k;
        update();
    }
}

void TZdNumPad::mousePressEvent(QMouseEvent* e) {
    if (!rect().contains(e->position().toPoint())) {
        QWidget::mousePressEvent(e);  // a click outside a popup closes it
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    m_pressedKey = KeyAt(e->position().toPoint());
    m_mouseInPressed = m_pressedKey != kNoKey;
    update();
}

void TZdNumPad::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || m_pressedKey == kNoKey) return;
    const int key = m_pressedKey;
    const bool inside = KeyRect(key).contains(e->position().toPoint());
    // The press state is cleared before PressKey, since that call can accept the value and close
    // the pad.
    m_pressedKey = kNoKey;
    m_mouseInPressed = false;
    m_hotKey = inside ? key : kNoKey;
    update();
    if (inside) m_calc.PressKey(KeyChar(key));
}

void TZdNumPad::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    if (m_hotKey != kNoKey) {
        m_hotKey = kNoKey;
        update();
    }
}
