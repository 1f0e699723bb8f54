/*
 * Lays out, paints and hit-tests a vertical chart of wizard steps. StepLeft and StepTop derive all
 * positions from the margins, spaces and box size, so painting and clicking share one geometry.
 * paintEvent refreshes the hit rectangles through Layout, and StepAt searches them. A click runs
 * through ClickAt, where OnChanging can refuse the move before the index changes and OnChange
 * reports it afterwards.
 */
#include "zdlib/uZdWizardTree.h"

#include <QMouseEvent>
#include <QPainter>

#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdFormLook.h"

TZdWizardTree::TZdWizardTree(QWidget* parent) : QFrame(parent) {
    m_items = {QStringLiteral("Start"), QStringLiteral("First Page"), QStringLiteral("Second Page"),
               QStringLiteral("Finish")};
    setFrameShape(QFrame::NoFrame);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    resize(133, 140);
    // The step captures no pointer to this tree; it gets the object as an argument and returns
    // false for one of another class. SetItems runs only if a caption really changed, which saves
    // a repaint.
    RegisterFormLookStep(QStringLiteral("TZdWizardTree"), [](QObject* o) {
        auto* tree = qobject_cast<TZdWizardTree*>(o);
        if (!tree) return false;
        QStringList items;
        for (const QString& item : tree->Items()) items << erp::zdlib::ToUILanguage(item);
        if (items != tree->Items()) tree->SetItems(items);
        return true;
    });
}

void TZdWizardTree::Changed() {
    update();
}

void TZdWizardTree::SetItems(const QStringList& items) {
    m_items = items;
    Changed();
}

void TZdWizardTree::SetItemIndex(int index) {
    // With no steps only -1 passes the range check. Neither OnChanging nor OnChange is called from
    // here.
    if (index < -1 || index >= m_items.size() || index == m_itemIndex) return;
    m_itemIndex = index;
    Changed();
}

// With the default sizes the first and last steps start at x = 4 + 4 = 8, the others at 4 + 16 + 2
// * 4 = 28.
int TZdWizardTree::StepLeft(int i) const {
    const bool outer = i == 0 || i == m_items.size() - 1;
    return outer ? m_leftMargin + m_hSpace : m_leftMargin + m_boxWidth + 2 * m_hSpace;
}

// Each step takes a box plus a space above and below: by default 2 * 8 + 17 = 33 pixels, so the
// tops are 12, 45, 78 and so on.
int TZdWizardTree::StepTop(int i) const {
    return m_topMargin + m_vSpace + i * (2 * m_vSpace + m_boxHeight);
}

QRect TZdWizardTree::BoxRect(int i) const {
    if (i < 0 || i >= m_items.size()) return {};
    return QRect(QPoint(StepLeft(i), StepTop(i)),
                 QPoint(StepLeft(i) + m_boxWidth, StepTop(i) + m_boxHeight));
}

int TZdWizardTree::StepAt(const QPoint& p) {
    if (m_hitRects.size() != m_items.size()) Layout();  // not painted since the steps changed
    for (int i = 0; i < m_hitRects.size(); ++i)
        if (m_hitRects.at(i).contains(p)) return i;
    return -1;
}

int TZdWizardTree::CaptionLeft(int i) const {
    int x = StepLeft(i) + m_boxWidth + m_hSpace;
    if (i == 0 || i == m_items.size() - 1) x += m_boxWidth / 2 + m_hSpace;
    return x;
}

// The current step is bold and therefore wider, so measuring and drawing must both use this font.
QFont TZdWizardTree::StepFont(int i) const {
    QFont f = font();
    f.setBold(i == m_itemIndex);
    return f;
}

void TZdWizardTree::Layout() {
    m_hitRects.resize(m_items.size());
    for (int i = 0; i < m_items.size(); ++i) {
        const int w = QFontMetrics(StepFont(i)).horizontalAdvance(m_items.at(i));
        m_hitRects[i] = QRect(StepLeft(i), StepTop(i), w + m_boxWidth + m_hSpace, m_boxHeight);
    }
}

void TZdWizardTree::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_color);
    const int n = int(m_items.size());
    // Must precede the drawing loop, which takes each caption's width back out of its hit
    // rectangle.
    Layout();
    const QColor textColour = palette().color(QPalette::WindowText);
    for (int i = 0; i < n; ++i) {
        const int x = StepLeft(i), y = StepTop(i);
        const bool selected = i == m_itemIndex;
        // Boxes and captions are drawn as rectangles (x, y) to (x + w, y + h), right and bottom
        // edges outside, as the layout gives them.
        p.fillRect(QRect(x, y, m_boxWidth, m_boxHeight),
                   selected ? m_selectedBoxColor : m_boxColor);
        p.setFont(StepFont(i));
        const QRect textRect(CaptionLeft(i), y, m_hitRects.at(i).width() - m_boxWidth - m_hSpace,
                             m_boxHeight);
        p.fillRect(textRect, m_color);
        p.setPen(textColour);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_items.at(i));
    }
    if (n == 0) return;
    p.setPen(m_lineColor);
    for (int i = 0; i + 1 < n; ++i) {
        const int x = StepLeft(i), y = StepTop(i);
        const int next = StepTop(i + 1);
        const int c = x + m_boxWidth / 2;
        if (i == 0) {
            if (n > 2) {  // into the column of the indented steps
                // The centre of the indented boxes, by default 8 + 4 + 16 + 8 = 36, which equals
                // 28 + 16 / 2.
                const int right = x + m_hSpace + m_boxWidth + m_boxWidth / 2;
                p.drawLine(x + m_boxWidth, y + m_vSpace, right, y + m_vSpace);
                p.drawLine(right, y + m_vSpace, right, next + m_vSpace);
            }
        } else if (i + 1 < n - 1) {
            p.drawLine(c, next - 2 * m_vSpace, c, next);
        } else {
            p.drawLine(c, next - 2 * m_vSpace, c, next + m_vSpace);
            p.drawLine(c, next + m_vSpace, x - m_boxWidth - 1, next + m_vSpace);
        }
    }
    // The direct line between the first and last boxes; with two steps it is the only line drawn.
    if (n > 1) {
        const int left = m_leftMargin + m_hSpace + m_boxWidth / 2;
        p.drawLine(left, StepTop(0) + m_boxHeight, left, StepTop(n - 1));
    }
}

void TZdWizardTree::ClickAt(const QPoint& pos) {
    const int i = StepAt(pos);
    if (i < 0 || i == m_itemIndex) return;
    bool allow = true;
    if (OnChanging) OnChanging(this, i, allow);
    if (!allow) return;
    // Set before OnChange, so the handler already reads the new step from ItemIndex.
    m_itemIndex = i;
    update();
    if (OnChange) OnChange(this);
}

void TZdWizardTree::mouseReleaseEvent(QMouseEvent* e) {
    QFrame::mouseReleaseEvent(e);
    // A button released outside the widget does not count as a click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        ClickAt(e->position().toPoint());
}
