/*
 * Draws a month calendar and turns mouse and key input into date changes. CalcLayout sets the row
 * height and column unit, AreaRect and CellRect turn them into rectangles, and painting and hit
 * testing share those, so a layout change moves both. Input goes to m_date, whose OnChange leads
 * to DateChanged, which repaints and fires OnValueChange. A press is recorded in m_pressArea and
 * acted on at release, except for the month menu and year editor, which open at once. Accept and
 * Cancel are virtual: the pop-up overrides them to hide itself and return the focus before the
 * handlers run.
 */
#include "zdlib/uZdDatePad.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSpinBox>
#include <cmath>

#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdFormLook.h"
#include "zdlib/uZdGraphics.h"

using erp::zdlib::TZdCalendarDate;

namespace {

// The names of days and months are the system's (一 .. 日 and 一月 .. on a Chinese system).
QLocale zdSystemNames() {
    // Built anew at each call, so a changed default locale shows at the next repaint.
    return QLocale();
}

// The shortest name of a weekday, at most two characters.
QString zdDayName(int dayOfWeek) {
    return zdSystemNames().dayName(dayOfWeek, QLocale::NarrowFormat).left(2);
}

// A one-pixel frame of the shadow colour with light along the top and left (raised) or the
// bottom and right (sunken).
void zdCellFrame(QPainter& p, const QRect& r, bool raised, const QColor& light) {
    p.save();
    // All four sides are drawn in shadow first and two are then overdrawn in light. The order
    // decides the shared corner pixels: they end up light.
    p.setPen(ZdBtnShadow());
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(light);
    if (raised) {
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
    } else {
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    p.restore();
}

// An area lit (raised) or pressed (sunken) in the title.
void zdAreaFrame(QPainter& p, const QRect& r, bool sunken, const QPalette& pal) {
    qDrawShadeRect(&p, r, pal, sunken, 1, 0);
}

}  // namespace

void ApplyZdCalendarNames(QCalendarWidget* calendar) {
    calendar->setLocale(zdSystemNames());
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
}

// The pixmap is built at the first call and lives in a function static, so callers share one
// picture and must not delete it. A QPixmap needs the application object to exist, so this must
// not run before that.
const QPixmap* TZdCustomCalendar::TodayPicture() {
    // A small sun: any small picture does.
    static const QPixmap picture = [] {
        QPixmap pm(16, 16);
        // White is the colour both painting places pass as the transparent one, so the background
        // here and that argument must change together.
        pm.fill(Qt::white);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(200, 0, 0), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        return pm;
    }();
    return &picture;
}

// ---- calendar ------------------------------------------------------------------------------

TZdCustomCalendar::TZdCustomCalendar(QWidget* parent) : QWidget(parent) {
    // These colours are copied from the palette once. A later palette change does not reach them,
    // while ordinary day numbers read the palette at each paint.
    m_colors.Titles = palette().color(QPalette::WindowText);
    m_colors.WeekEnd = QColor(128, 0, 0);
    m_colors.Inactive = palette().color(QPalette::Midlight);
    m_colors.InactiveWeekEnd = ZdInfoBk();
    m_colors.Select = palette().color(QPalette::Highlight);
    m_color = ZdBtnFace();
    setFont(QFont(QStringLiteral("Times New Roman"), 9));
    // Without tracking, Qt sends move events only while a button is held, and the hot areas and
    // cells would not light up.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);  // TabStop off
    // The one link from the date object back to the widget: setters and input handlers change
    // m_date and leave the repaint and OnValueChange to DateChanged.
    m_date.OnChange = [this](erp::zdlib::TZdDate&) { DateChanged(); };
}

TZdCustomCalendar::~TZdCustomCalendar() {
    // m_date outlives this destructor body, as members are destroyed after it; unhooking keeps a
    // late change from calling into a widget that is being torn down.
    m_date.OnChange = nullptr;
}

Qt::DayOfWeek TZdCustomCalendar::BeginingOfWeek() const {
    // The cast relies on m_date numbering its days as Qt does, Monday 1 to Sunday 7; the day-name
    // row in paintEvent relies on the same.
    return Qt::DayOfWeek(m_date.FirstDayOfWeek());
}

void TZdCustomCalendar::SetBeginingOfWeek(Qt::DayOfWeek day) {
    m_date.SetFirstDayOfWeek(int(day));
    update();
}

void TZdCustomCalendar::SetOptions(TCalendarOptions options) {
    m_options = options;
    // StayOnGrid mirrors the negation of coMonthSwitch, so the options are to be changed through
    // this method and not by writing m_options.
    m_date.StayOnGrid = !(options & coMonthSwitch);
    if (options & (coShowToday | coShowTodayBtn)) TodayPicture();
    // The week column and the today row take room from the cells, so the layout must follow the
    // options. The call is virtual, but for the pad it leaves the window size alone; Popup refits
    // that.
    CalcLayout();
    update();
}

void TZdCustomCalendar::SetWeekEnds(const QList<Qt::DayOfWeek>& days) {
    m_weekEnds = days;
    update();
}

void TZdCustomCalendar::SetColors(const TZdCalendarColors& colors) {
    m_colors = colors;
    update();
}

void TZdCustomCalendar::SetColor(const QColor& colour) {
    m_color = colour;
    update();
}

void TZdCustomCalendar::SetSelectStyle(TSelectStyle style) {
    m_selectStyle = style;
    update();
}

void TZdCustomCalendar::SetBevel(TCalendarBevelStyle bevel) {
    m_bevel = bevel;
    update();
}

void TZdCustomCalendar::SetDate(const QDate& date) {
    // No repaint is asked for here; that comes through OnChange and DateChanged.
    m_date.SetDate(date);
}

void TZdCustomCalendar::DateChanged() {
    // A new month repaints everything; otherwise the mark moves.
    update();
    if (OnValueChange) OnValueChange(this);
}

void TZdCustomCalendar::Accept() {
    if (OnAccept) OnAccept(this);
}

void TZdCustomCalendar::Cancel() {
    if (OnCancel) OnCancel(this);
}

QSize TZdCustomCalendar::sizeHint() const {
    return {155, 141};
}

// ---- layout --------------------------------------------------------------------------------

void TZdCustomCalendar::CalcLayout() {
    // The height is shared by eight rows: title, day names and six weeks. The width is cut into
    // units, three to a day, so 21 for the week, or 25 with the four-unit week column.
    m_border = m_singleBorder ? 2 : 0;
    const int w = width() - (m_singleBorder ? 2 : 0), h = height() - (m_singleBorder ? 2 : 0);
    // At 155 x 141 with no border, week column or today row this gives (141 - 8) / 8 = 16 pixels a
    // row and (155 - 8) / 21 = 7 a unit, with no left margin. The today row reserves 30 pixels
    // instead of 8, leaving 13 a row. The lower limit of 1 keeps CellAt from dividing by zero in a
    // tiny widget.
    m_rowHeight = std::max(1, (h - 2 * m_border - ((m_options & coShowTodayBtn) ? 30 : 8)) / 8);
    const int units = (m_options & coShowWeeks) ? 25 : 21;
    m_unit = std::max(1, (w - 8) / units);
    m_weekColumn = (m_options & coShowWeeks) ? 4 * m_unit : 0;
    // Centres what the whole-number division left over. With the week column at width 155 the unit
    // is 147 / 25 = 5, and the margin (155 - 125 - 8) / 2 = 11.
    m_leftMargin = (w - units * m_unit - (m_singleBorder ? 1 : 0) - 8) / 2;
}

void TZdCustomCalendar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    CalcLayout();
}

QString TZdCustomCalendar::TitleText() const {
    const int year = m_date.ShownYear(), month = m_date.ShownMonth();
    // Both forms must keep the comma after the month name: AreaRect splits the title into its
    // month and year parts at the first comma.
    const QString longTitle = QStringLiteral(" %1, %2 ")
                                  .arg(zdSystemNames().monthName(month, QLocale::LongFormat))
                                  .arg(year);
    QFont bold = DrawFont();
    bold.setBold(true);
    // The room between the arrows, measured with the bold font the title is painted in. At width
    // 155 and row height 16 it is 155 - 32 - 8 = 115 pixels, and the long form must be narrower
    // than that.
    const int room = width() - 2 * m_rowHeight - 8 - (m_singleBorder ? 2 : 0);
    if (QFontMetrics(bold).horizontalAdvance(longTitle) < room) return longTitle;
    return QStringLiteral("%1, %2")
        .arg(zdSystemNames().monthName(month, QLocale::ShortFormat))
        .arg(year);
}

QRect TZdCustomCalendar::AreaRect(TArea area) const {
    const int w = width(), rh = m_rowHeight;
    switch (area) {
        case arPrev:
            // Rectangles built from two points include both corners, so at row height 16 this one
            // is 17 wide and 18 high.
            return QRect(QPoint(4, 2), QPoint(rh + 4, rh + 3));
        case arNext: {
            const int right = w - (m_singleBorder ? 6 : 4);
            return QRect(QPoint(right - rh, 2), QPoint(right, rh + 3));
        }
        case arMonth:
        case arYear: {
            // The same rectangle as the title in paintEvent, where the text is centred. The text's
            // left edge is worked out from that centring, so the two must stay alike or clicks
            // would miss the words.
            const QRect title(QPoint(m_unit + 14, 2), QPoint(w - m_unit - 14, rh + 2));
            QFont bold = DrawFont();
            bold.setBold(true);
            const QFontMetrics fm(bold);
            const QString text = TitleText();
            const int comma = int(text.indexOf(u','));
            const int textWidth = fm.horizontalAdvance(text);
            const int left = title.left() + (title.width() - textWidth) / 2;
            const int split = left + fm.horizontalAdvance(text.left(comma));
            return area == arMonth ? QRect(QPoint(left, title.top()), QPoint(split, title.bottom()))
                                   : QRect(QPoint(split + fm.horizontalAdvance(QStringLiteral(",")),
                                                  title.top()),
                                           QPoint(left + textWidth, title.bottom()));
        }
        case arToday: {
            if (!(m_options & coShowTodayBtn)) return {};
            // Twenty pixels high, ending two above the border: at height 141 without a border it
            // covers 120 to 139. The etched line in paintEvent lies just above, at 117.
            const int bottom = height() - m_border - 2;
            return QRect(QPoint(4, bottom - 20 + 1),
                         QPoint(w - 4 - (m_singleBorder ? 2 : 0), bottom));
        }
        case arGrid:
            // Starts below the title and day-name rows. CellAt repeats these offsets in its
            // arithmetic, so a change here must be made there too.
            return QRect(m_weekColumn + m_leftMargin + 4, 2 * rh + m_border + 6, 21 * m_unit,
                         6 * rh);
        default:
            return {};
    }
}

QRect TZdCustomCalendar::CellRect(int cell) const {
    // Cells are numbered from 1, row by row. Cell 9 is column (9 - 1) % 7 = 1 in row (9 - 1) / 7 =
    // 1, the second day of the second week.
    if (cell < 1 || cell > 42) return {};
    const QRect grid = AreaRect(arGrid);
    return QRect(grid.left() + ((cell - 1) % 7) * 3 * m_unit,
                 grid.top() + ((cell - 1) / 7) * m_rowHeight, 3 * m_unit, m_rowHeight);
}

QRect TZdCustomCalendar::CellRect(const QDate& date) const {
    // Counts days from the date in cell 1, so a date in a neighbouring month still has a rectangle
    // if it falls within the 42 cells, even when coFullDisplay is off and the cell is blank.
    const qint64 c = m_date.CellOneDate().daysTo(date) + 1;
    return c >= 1 && c <= 42 ? CellRect(int(c)) : QRect();
}

int TZdCustomCalendar::CellAt(const QPoint& at) const {
    // Must come first: the division below gives a column past 6 for a point right of the grid,
    // which would land on a cell of the next row.
    if (!AreaRect(arGrid).contains(at)) return 0;
    // Rows are counted from the title, so the first week is row 2. Its first day gives 0 + 2 * 7 -
    // 13 = 1, and the last cell 6 + 7 * 7 - 13 = 42.
    const int cell = (at.x() - m_weekColumn - m_leftMargin - 4) / (3 * m_unit) +
                     ((at.y() - m_border - 6) / m_rowHeight) * 7 - 13;
    return cell >= 1 && cell <= 42 ? cell : 0;
}

TZdCustomCalendar::TArea TZdCustomCalendar::AreaAt(const QPoint& at) const {
    // Arrows, today row and grid are tried before the month and year, so they win where a wide
    // title overlaps them in a narrow calendar.
    for (TArea a : {arPrev, arNext, arToday, arGrid})
        if (AreaRect(a).contains(at)) return a;
    for (TArea a : {arMonth, arYear})
        if (AreaRect(a).contains(at)) return a;
    return arNone;
}

bool TZdCustomCalendar::Selectable(int cell) const {
    // Takes the 0 that CellAt returns outside the grid and answers false, so callers need no check
    // of their own. CellArea is 0 for the shown month, negative before it and positive after it.
    return cell >= 1 && cell <= 42 && (m_date.CellArea(cell) == 0 || (m_options & coFullDisplay));
}

QFont TZdCustomCalendar::DrawFont() const {
    // The font's style, always Times New Roman 9 points.
    QFont f = font();
    f.setFamily(QStringLiteral("Times New Roman"));
    f.setPointSize(9);
    return f;
}

// ---- painting ------------------------------------------------------------------------------

void TZdCustomCalendar::PaintCell(QPainter& p, int cell) const {
    const QRect rect = CellRect(cell);
    // Filled before the early return, so a neighbouring month's cell comes out blank in the
    // background colour.
    p.fillRect(rect, m_color);
    const int area = m_date.CellArea(cell);
    if (area != 0 && !(m_options & coFullDisplay)) return;  // blank
    const QDate date = m_date.CellDate(cell);
    const bool weekend = m_weekEnds.contains(Qt::DayOfWeek(date.dayOfWeek()));
    // The first match wins: disabled grey over everything, then the neighbouring months' two
    // colours, then the weekend colour, then the plain text colour.
    QColor ink = !isEnabled() ? ZdGrayText()
                 : area != 0  ? (weekend ? m_colors.InactiveWeekEnd : m_colors.Inactive)
                 : weekend    ? m_colors.WeekEnd
                              : palette().color(QPalette::WindowText);
    QFont f = DrawFont();
    f.setBold(false);
    // While a grid press is held the mark follows the mouse through m_markCell and m_date stays
    // unchanged; otherwise it sits on the current date.
    const int marked = m_pressArea == arGrid ? m_markCell : m_date.CurrentCell();
    const QRect inner = rect.adjusted(1, 1, -2, -2);
    const QColor light = palette().color(QPalette::HighlightedText);
    if (cell == marked && m_selectStyle != ssNone) {
        f.setBold(true);
        if (m_selectStyle == ssOval) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(m_colors.Select);
            p.drawEllipse(inner);
            p.restore();
            // White shows on the filled oval, and it also replaces the weekend and disabled
            // colours.
            ink = Qt::white;
        } else {
            zdCellFrame(p, inner, false, light);
        }
    } else if (cell == m_hotCell && m_hilightStyle == hsFrame) {
        zdCellFrame(p, inner, true, light);
    }
    p.setFont(f);
    p.setPen(ink);
    p.drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    if ((m_options & coShowToday) && cell == m_date.TodayCell()) {
        // Drawn over the number, with white as the transparent colour so that the number shows
        // through. It is a square as high as the cell, centred: in a 21 x 16 cell it is 16 x 16.
        const int s = std::max(4, rect.height());
        const QRect at(rect.center().x() - s / 2, rect.center().y() - s / 2, s, s);
        StretchDrawTransparent(p, TodayPicture()->toImage(), Qt::white, QRect(), at);
    }
}

void TZdCustomCalendar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    const QRect client = rect();
    p.fillRect(client, m_color);
    if (m_singleBorder) qDrawShadePanel(&p, client, pal, true, 2);
    const QRect inside = client.adjusted(m_border, m_border, -m_border, -m_border);
    if (m_bevel == bsNone) {
        p.setPen(m_color);
        p.drawLine(inside.topLeft(), inside.topRight());
        p.drawLine(inside.topLeft(), inside.bottomLeft());
        p.drawLine(inside.topRight(), inside.bottomRight());
    } else {
        qDrawWinPanel(&p, inside, pal, m_bevel == bsLowered);
    }
    const QFont base = DrawFont();
    QFont bold = base;
    bold.setBold(true);

    // Title and arrows.
    const int sink = m_pressArea != arNone && m_pressArea != arGrid && m_pressInside ? 1 : 0;
    p.setFont(bold);
    p.setPen(m_colors.Titles);
    const QRect title(QPoint(m_unit + 14, 2), QPoint(width() - m_unit - 14, m_rowHeight + 2));
    const bool titlePressed = m_pressArea == arMonth || m_pressArea == arYear;
    p.drawText(title.translated(titlePressed ? sink : 0, titlePressed ? sink : 0),
               Qt::AlignCenter | Qt::TextSingleLine, TitleText());
    for (TArea a : {arPrev, arNext}) {
        const QRect r = AreaRect(a);
        const int d = m_pressArea == a ? sink : 0;
        // At row height 16 the left arrow's area runs from (4, 2) to (20, 19) with its centre at
        // (12, 10). The height is min(20, 14) = 14, giving the corners (8, 10), (15, 3) and (15,
        // 17).
        const int h = std::min(20, r.height() - 4), cy = r.center().y() + d;
        const int half = h / 2, cx = r.center().x() + d;
        QPolygon tri;
        if (a == arPrev)
            tri << QPoint(cx - half / 2 - 1, cy) << QPoint(cx + half / 2, cy - half)
                << QPoint(cx + half / 2, cy + half);
        else
            tri << QPoint(cx + half / 2 + 1, cy) << QPoint(cx - half / 2, cy - half)
                << QPoint(cx - half / 2, cy + half);
        p.setPen(m_colors.Titles);
        p.setBrush(isEnabled() ? pal.color(QPalette::WindowText) : ZdGrayText());
        p.drawPolygon(tri);
        p.setPen(ZdBtnHighlight());
        // Points 1 and 2 are the upright side of either arrow; the light line goes over the
        // outline, so it must follow the polygon.
        p.drawLine(tri.at(1), tri.at(2));
        p.setBrush(Qt::NoBrush);
    }
    // The lit or pressed title area.
    if (m_pressArea != arNone && m_pressArea != arGrid)
        zdAreaFrame(p, AreaRect(m_pressArea), m_pressInside, pal);
    else if (m_hotArea != arNone && m_hotArea != arGrid)
        zdAreaFrame(p, AreaRect(m_hotArea), false, pal);

    // Day names, bold, at the bottom of their row, an etched line under it.
    const QRect grid = AreaRect(arGrid);
    const int namesTop = m_border + m_rowHeight + 2;
    for (int col = 0; col < 7; ++col) {
        // Wraps the 1 to 7 numbering: with Sunday (7) first, column 0 gives (6 + 0) % 7 + 1 = 7
        // and column 1 gives (6 + 1) % 7 + 1 = 1, Monday.
        const int day = (m_date.FirstDayOfWeek() - 1 + col) % 7 + 1;
        const QRect r(grid.left() + col * 3 * m_unit, namesTop, 3 * m_unit, m_rowHeight);
        p.setPen(m_colors.Titles);
        p.drawText(r, Qt::AlignHCenter | Qt::AlignBottom, zdDayName(day));
    }
    qDrawShadeLine(&p, grid.left(), namesTop + m_rowHeight + 1, grid.right(),
                   namesTop + m_rowHeight + 1, pal, true, 1, 0);

    // The days.
    for (int cell = 1; cell <= 42; ++cell) PaintCell(p, cell);

    // Week numbers.
    if (m_options & coShowWeeks) {
        p.setFont(base);
        for (int row = 0; row < 6; ++row) {
            // Cell 7 ends the first row, so if it is still before the month the whole row is. Cell
            // 36 begins the last row, so if it is already after the month the whole row is. Such a
            // row gets no number when its days are blank.
            const bool neighbour =
                (row == 0 && m_date.CellArea(7) < 0) || (row == 5 && m_date.CellArea(36) > 0);
            if (neighbour && !(m_options & coFullDisplay)) continue;
            p.setPen(neighbour ? m_colors.Inactive : pal.color(QPalette::WindowText));
            const QRect r(grid.left() - m_weekColumn, grid.top() + row * m_rowHeight, m_weekColumn,
                          m_rowHeight);
            p.drawText(r, Qt::AlignCenter, QString::number(m_date.WeekNumber(row)));
        }
        qDrawShadeLine(&p, grid.left() - 2, grid.top(), grid.left() - 2, grid.bottom(), pal, true,
                       1, 0);
    }

    // The today row.
    if (m_options & coShowTodayBtn) {
        const int lineY = height() - m_border - 24;
        qDrawShadeLine(&p, 4, lineY, width() - 5, lineY, pal, true, 1, 0);
        // Pressed, the picture and the date move a pixel right and down with the sunken face.
        const int sink = m_pressArea == arToday && m_pressInside ? 1 : 0;
        const QRect r = AreaRect(arToday).translated(sink, sink);
        int x = r.left() + 2;
        if (m_options & coShowToday) {
            const int s = std::max(4, m_rowHeight - 4);
            const QRect pic(x, r.center().y() - s / 2, s, s);
            StretchDrawTransparent(p, TodayPicture()->toImage(), Qt::white, QRect(), pic);
            x += s + 10;
        }
        p.setFont(bold);
        p.setPen(m_colors.Titles);
        p.drawText(QRect(QPoint(x, r.top()), r.bottomRight()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QStringLiteral(" ") +
                       erp::zdlib::ZdToday().toString(erp::zdlib::SysControl().ShortDateFormat));
    }
}

// ---- keys and mouse ------------------------------------------------------------------------

void TZdCustomCalendar::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // The year editor is a child that takes the focus while it is open; its return must not fire
    // OnEnter a second time.
    if (m_focused) return;  // back from the year editor
    m_focused = true;
    if (OnEnter) OnEnter(this);
}

void TZdCustomCalendar::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    // Qt has already set the new focus widget when this event arrives, so a move into a child such
    // as the year editor can be told from a real exit.
    const QWidget* to = QApplication::focusWidget();
    if (!m_focused || (to && to != this && isAncestorOf(to))) return;
    // m_focused stays true here, so coming back to the window does not fire OnEnter again.
    if (e->reason() == Qt::ActiveWindowFocusReason) return;  // the window gave way to another
    m_focused = false;
    if (OnExit) OnExit(this);
}

void TZdCustomCalendar::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
        case Qt::Key_PageUp:
            ctrl ? m_date.PrevYear() : m_date.PrevMonth();
            break;
        case Qt::Key_PageDown:
            ctrl ? m_date.NextYear() : m_date.NextMonth();
            break;
        case Qt::Key_Home:
            SetDate(erp::zdlib::ZdToday());
            break;
        case Qt::Key_Left:
            m_date.PrevDay();
            break;
        case Qt::Key_Right:
            m_date.NextDay();
            break;
        case Qt::Key_Up:
            m_date.PrevWeek();
            break;
        case Qt::Key_Down:
            m_date.NextWeek();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Accept();
            break;
        case Qt::Key_Escape:
            Cancel();
            break;
        default:
            // Passing unknown keys to the base leaves them unaccepted, and they go on to the
            // parent widget.
            QWidget::keyPressEvent(e);
            return;
    }
    e->accept();
}

void TZdCustomCalendar::mousePressEvent(QMouseEvent* e) {
    // Comes before the button check and the hit test: a press of any button takes the edited year
    // first, which may change the month grid the press is then tested against.
    if (m_yearEditor && m_yearEditor->isVisible()) CloseYearEditor(true);
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const QPoint at = e->position().toPoint();
    const TArea area = AreaAt(at);
    if (area == arGrid) {
        m_pressArea = arGrid;
        // The date itself is not changed until the release. The current cell is kept as the
        // fallback for a release outside the grid and as the mark when the press hits a cell that
        // cannot be selected.
        m_pressCell = m_date.CurrentCell();
        const int cell = CellAt(at);
        m_markCell = Selectable(cell) ? cell : m_pressCell;
    } else if (area == arPrev || area == arNext || area == arToday) {
        m_pressArea = area;
        m_pressInside = true;
    } else if (area == arMonth && (m_options & coShowPopups)) {
        ShowMonthPopup();
    } else if (area == arYear && (m_options & coShowPopups)) {
        ShowYearEditor();
    }
    update();
}

void TZdCustomCalendar::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (m_pressArea == arGrid) {
        const int cell = CellAt(at);
        // Over a cell that cannot be selected, or outside the grid, the mark stays on the last
        // selectable cell.
        if (Selectable(cell) && cell != m_markCell) {
            m_markCell = cell;
            update();
        }
        return;
    }
    if (m_pressArea != arNone) {
        // Dragging off a pressed arrow or today row lifts it, dragging back presses it again; the
        // release acts only if it happens inside.
        const bool inside = AreaRect(m_pressArea).contains(at);
        if (inside != m_pressInside) {
            m_pressInside = inside;
            update();
        }
        return;
    }
    // Hot tracking: the arrows always; the today row and the month and year with the pop-ups.
    TArea hot = AreaAt(at);
    if ((hot == arToday && !((m_options & coShowTodayBtn) && (m_options & coShowPopups))) ||
        ((hot == arMonth || hot == arYear) && !(m_options & coShowPopups)) || hot == arGrid)
        hot = arNone;
    int cell = CellAt(at);
    // The current date's cell is not lit. Zero stands for no cell, so leaving the grid also clears
    // the last one.
    if (!Selectable(cell) || cell == m_date.CurrentCell()) cell = 0;
    if (hot != m_hotArea || cell != m_hotCell) {
        m_hotArea = hot;
        m_hotCell = cell;
        update();
    }
}

void TZdCustomCalendar::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || m_pressArea == arNone)
        return QWidget::mouseReleaseEvent(e);
    const QPoint at = e->position().toPoint();
    const TArea area = m_pressArea;
    // Cleared before anything acts on the release, so that handlers run with no press pending and
    // PaintCell marks the current date again. The local copy serves the rest of the method.
    m_pressArea = arNone;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (area == arGrid) {
        // The cell under the mouse decides, not the marked one: the two differ when the release
        // falls on a neighbouring month's cell that cannot be selected.
        const int cell = CellAt(at);
        if (!AreaRect(arGrid).contains(at)) {
            // Released outside: the day current when the press began, picked unless that
            // cancels.
            update();
            if (!(m_options & coCancelIfOut)) {
                m_date.SelectCell(m_pressCell);
                Accept();
            }
            return;
        }
        if (m_options & coFullDisplay) {
            m_date.SelectCell(cell);
            Accept();
        } else if (m_date.CellArea(cell) == 0) {
            m_date.SelectCell(cell);
            Accept();
        } else if (m_options & coMonthSwitch) {
            // No Accept here: the user sees the new month first and picks a day with another
            // click. With neither option set, such a cell does nothing.
            m_date.SelectCell(cell);  // leaves the month: that month is shown
        }
        update();
        return;
    }
    const bool inside = AreaRect(area).contains(at);
    update();
    if (!inside) return;
    if (area == arPrev)
        ctrl ? m_date.PrevYear() : m_date.PrevMonth();
    else if (area == arNext)
        ctrl ? m_date.NextYear() : m_date.NextMonth();
    else if (area == arToday) {
        // the grid is built anew for today's month unless it shows the neighbouring days
        if (!(m_options & coFullDisplay)) m_date.ForceRebuild();
        SetDate(erp::zdlib::ZdToday());
        Accept();
    }
}

void TZdCustomCalendar::ShowMonthPopup() {
    QMenu menu(this);
    for (int m = 1; m <= 12; ++m)
        menu.addAction(zdSystemNames().monthName(m, QLocale::LongFormat))->setData(m);
    const QRect r = AreaRect(arMonth);
    const QSize size = menu.sizeHint();
    // Lines up the menu's right edge with the month area's: for a menu 100 wide and an area ending
    // at 90 the left edge is 90 - 99 = -9. The call blocks until the menu closes and returns null
    // if nothing was chosen.
    const QAction* chosen = menu.exec(mapToGlobal(r.bottomRight() - QPoint(size.width() - 1, 0)));
    if (chosen) m_date.SetMonth(chosen->data().toInt());
    // The mouse may be elsewhere after the menu, so the old highlight is dropped; the next move
    // sets it afresh.
    m_hotArea = arNone;
    update();
}

QSpinBox* TZdCustomCalendar::YearEditor() const {
    return m_yearEditor && m_yearEditor->isVisible() ? m_yearEditor.data() : nullptr;
}

void TZdCustomCalendar::ShowYearEditor() {
    // Made once as a child of the calendar and then hidden and shown again, so the filters must be
    // installed only here.
    if (!m_yearEditor) {
        m_yearEditor = new QSpinBox(this);
        m_yearEditor->setObjectName(QStringLiteral("ZdYearEditor"));
        m_yearEditor->setRange(0, 3000);
        m_yearEditor->setGroupSeparatorShown(false);
        m_yearEditor->setFrame(false);
        m_yearEditor->setAlignment(Qt::AlignCenter);
        // Read-only text leaves the arrows and keys as the ways to change the year. Both the spin
        // box and its inner line edit are filtered, as either may receive the events.
        m_yearEditor->findChild<QLineEdit*>()->setReadOnly(true);
        m_yearEditor->installEventFilter(this);
        m_yearEditor->findChild<QLineEdit*>()->installEventFilter(this);
    }
    // Set at each opening, as the colours may have changed since the last one.
    QPalette pal = m_yearEditor->palette();
    pal.setColor(QPalette::Base, m_color);
    pal.setColor(QPalette::Text, m_colors.Titles);
    m_yearEditor->setPalette(pal);
    m_yearEditor->setFont(DrawFont());
    const QRect area = AreaRect(arYear);
    const int w = 5 * QFontMetrics(DrawFont()).averageCharWidth() + 6 + area.height();
    m_yearEditor->setGeometry(area.left() + 2, area.top(), w, area.height());
    m_yearEditor->setValue(m_date.Year());
    m_yearEditor->show();
    m_yearEditor->setFocus();
}

void TZdCustomCalendar::CloseYearEditor(bool take) {
    if (!m_yearEditor || !m_yearEditor->isVisible()) return;
    // The value is read and the editor hidden before the focus moves: eventFilter ignores a focus
    // loss of a hidden editor, so closing it here is not mistaken for the user leaving.
    const int year = m_yearEditor->value();
    m_yearEditor->hide();
    if (take) {
        m_date.ForceRebuild();
        m_date.SetYear(year);
        setFocus();
    }
    update();
}

bool TZdCustomCalendar::eventFilter(QObject* watched, QEvent* e) {
    if (m_yearEditor &&
        (watched == m_yearEditor || watched == m_yearEditor->findChild<QLineEdit*>())) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            switch (k->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    // Enter takes the year but does not accept the calendar, which stays open with
                    // the focus. Esc drops the year and cancels the whole calendar.
                    CloseYearEditor(true);
                    return true;
                case Qt::Key_Escape:
                    CloseYearEditor(false);
                    Cancel();
                    return true;
                case Qt::Key_PageUp:
                case Qt::Key_PageDown:
                case Qt::Key_End:
                case Qt::Key_Home:
                case Qt::Key_Left:
                case Qt::Key_Right:
                case Qt::Key_Up:
                case Qt::Key_Down:
                case Qt::Key_Insert:
                    // Lets the spin box handle the key itself; returning true would swallow it.
                    return false;
                default:
                    return true;  // typed characters are discarded
            }
        }
        if (e->type() == QEvent::FocusOut && m_yearEditor->isVisible()) {
            // Null when the focus went to another application, which counts as outside.
            QWidget* to = QApplication::focusWidget();
            const bool inside =
                to && (to == this || to == m_yearEditor || m_yearEditor->isAncestorOf(to));
            if (!inside) {  // another control or window: the calendar cancels
                CloseYearEditor(false);
                Cancel();
                // The focus went from the editor straight out, so the calendar gets no focus-out
                // of its own and OnExit is fired here, after Cancel. A mere change of active
                // window does not count as an exit, as in focusOutEvent.
                if (m_focused && e->type() == QEvent::FocusOut &&
                    static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason) {
                    m_focused = false;
                    if (OnExit) OnExit(this);
                }
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TZdCustomCalendar::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        BroadcastToParent(this, kZdEnabledChangeMessage, isEnabled() ? 1 : 0);
    // The pad's CalcLayout measures the font, so its cells change with it; the base layout depends
    // only on size, border and options.
    if (e->type() == QEvent::FontChange) {
        CalcLayout();
        update();
    }
}

void TZdCustomCalendar::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    BroadcastToParent(this, kZdMouseEnterMessage, 0);
    if (OnMouseEnter) OnMouseEnter(this);
}

void TZdCustomCalendar::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    // No move event follows once the mouse is gone, so the highlight has to be cleared here.
    if (m_hotArea != arNone || m_hotCell) {
        m_hotArea = arNone;
        m_hotCell = 0;
        update();
    }
    BroadcastToParent(this, kZdMouseLeaveMessage, 0);
    if (OnMouseLeave) OnMouseLeave(this);
}

// ---- TZdCalendar ---------------------------------------------------------------------------

TZdCalendar::TZdCalendar(QWidget* parent) : TZdCustomCalendar(parent) {
    resize(155, 141);
    // Qt holds back the resize event of a widget until it is shown; computing the layout here
    // makes the rectangles usable before that.
    CalcLayout();
}

void TZdCalendar::SetBorderStyle(TGridBorderStyle style) {
    m_singleBorder = style == ::bsSingle;
    CalcLayout();
    update();
}

void TZdCalendar::mousePressEvent(QMouseEvent* e) {
    // Must come before the base call: that may open the year editor and give it the focus, and
    // taking the focus afterwards would pull it away again.
    setFocus(Qt::MouseFocusReason);
    TZdCustomCalendar::mousePressEvent(e);
}

// ---- date pad ------------------------------------------------------------------------------

TZdDatePad::TZdDatePad(QWidget* owner) : TZdCustomCalendar(owner) {
    setObjectName(QStringLiteral("ZdDatePad"));
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // A click elsewhere only closes the pad; it does not also act on what lies under it.
    setAttribute(Qt::WA_NoMouseReplay);
    setFocusPolicy(Qt::StrongFocus);
    FitSize();
    hide();
}

void TZdDatePad::FitSize() {
    const QFontMetricsF fm(font());
    // With an average character width of 5 and a line height of 15 a unit is 7 and a row 15 *
    // 1.125 * 1.2 = 20.25, rounded to 20. That makes the pad 7 * 21 + 12 = 159 wide and 20 * 8 +
    // 12 = 172 high, or 192 with the today row.
    const int unit = int(std::nearbyint(fm.averageCharWidth() * 1.4));
    const double th = fm.height();
    const int row = int(std::nearbyint((th + th / 8) * 1.2));
    resize(unit * ((Options() & coShowWeeks) ? 25 : 21) + 12,
           row * ((Options() & coShowTodayBtn) ? 9 : 8) + 12);
}

// The reverse of the base class: cells come from the font and the window is fitted to them. The
// unit and row formulas must match FitSize, or the grid would not fit the window.
void TZdDatePad::CalcLayout() {
    const QFontMetricsF fm(font());
    m_unit = std::max(1, int(std::nearbyint(fm.averageCharWidth() * 1.4)));
    const double th = fm.height();
    m_rowHeight = std::max(1, int(std::nearbyint((th + th / 8) * 1.2)));
    m_weekColumn = (Options() & coShowWeeks) ? 4 * m_unit : 0;
    m_leftMargin = 0;
    m_border = 0;
}

void TZdDatePad::Popup(int x, int y) {
    // Options and font may have changed since the last opening. The size must be settled before
    // the position, which is clamped by width and height.
    FitSize();
    CalcLayout();
    QWidget* anchor = Caller ? Caller : parentWidget();
    QPoint at = anchor ? anchor->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    at += QPoint(1, 1);
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        // QRect's bottom and right are the last pixels inside, hence the + 1. On a screen 1080
        // high a pad of 172 asked for at y = 1000 moves up to 1080 - 172 = 908.
        const QRect area = screen->geometry();
        if (at.y() + height() > area.bottom() + 1) at.setY(area.bottom() + 1 - height());
        if (at.x() + width() > area.right() + 1) at.setX(area.right() + 1 - width());
        // Applied last, so a pad larger than the screen keeps its top-left corner visible.
        at.setX(std::max(at.x(), area.left()));
        at.setY(std::max(at.y(), area.top()));
    }
    move(at);
    // Reset before showing, so that the next hide not started by Close counts as a cancel.
    m_closing = false;
    show();
    raise();
    activateWindow();
    setFocus();
}

void TZdDatePad::mousePressEvent(QMouseEvent* e) {
    // A press outside a pop-up reaches it first: the pop-up closes itself (hideEvent cancels).
    if (!rect().contains(e->position().toPoint())) {
        // Skips the calendar's own handling, which would take the edited year and start a press.
        QWidget::mousePressEvent(e);
        return;
    }
    TZdCustomCalendar::mousePressEvent(e);
}

void TZdDatePad::Close() {
    // Set before hide, since hideEvent runs during it and would otherwise fire a cancel as well,
    // even on an accept.
    m_closing = true;
    CloseYearEditor(false);
    hide();
    if (Caller) Caller->setFocus(Qt::PopupFocusReason);
}

void TZdDatePad::Accept() {
    // Closing first means that OnAccept runs with the pad hidden and the focus already asked back
    // for Caller, so a handler may move the focus elsewhere and have it stay there.
    Close();
    TZdCustomCalendar::Accept();
}

void TZdDatePad::Cancel() {
    Close();
    TZdCustomCalendar::Cancel();
}

void TZdDatePad::hideEvent(QHideEvent* e) {
    TZdCustomCalendar::hideEvent(e);
    // Closed by a click elsewhere: that cancels.
    if (!m_closing) {
        m_closing = true;
        if (Caller) Caller->setFocus(Qt::PopupFocusReason);
        // Calls the base version: the pad's own Cancel would go through Close and hide a window
        // that is already hiding.
        TZdCustomCalendar::Cancel();
    }
}
