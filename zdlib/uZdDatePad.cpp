#include "zdlib/uZdDatePad.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

#include "zdlib/core/uZdDate.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdFormLook.h"
#include "zdlib/uZdGraphics.h"

void ApplyZdCalendarNames(QCalendarWidget* calendar) {
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
}

TZdCustomCalendar::TZdCustomCalendar(QWidget* parent) : QCalendarWidget(parent) {
    m_colors.Titles = palette().color(QPalette::WindowText);
    m_colors.WeekEnd = QColor(128, 0, 0);
    m_colors.Inactive = palette().color(QPalette::Midlight);
    m_colors.InactiveWeekEnd = ZdInfoBk();
    m_colors.Select = palette().color(QPalette::Highlight);
    ApplyZdCalendarNames(this);
    SetColor(ZdBtnFace());
    setFirstDayOfWeek(Qt::Monday);
    setGridVisible(false);
    setSelectedDate(QDate::currentDate());
    if (QAbstractItemView* view = findChild<QAbstractItemView*>()) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        view->viewport()->setMouseTracking(true);
    }
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] { PageChanged(); });
    connect(this, &QCalendarWidget::selectionChanged, this, [this] {
        if (OnValueChange) OnValueChange(this);
    });
    connect(this, &QCalendarWidget::clicked, this, [this](const QDate& d) { DayClicked(d); });
    connect(this, &QCalendarWidget::activated, this, [this] { Accept(); });
    SetOptions(m_options);
}

QSize TZdCustomCalendar::sizeHint() const {
    QSize size = QCalendarWidget::sizeHint();
    if (m_todayButton && !m_todayButton->isHidden())
        size.rheight() += m_todayButton->sizeHint().height();
    return size;
}

QSize TZdCustomCalendar::minimumSizeHint() const {
    QSize size = QCalendarWidget::minimumSizeHint();
    if (m_todayButton && !m_todayButton->isHidden())
        size.rheight() += m_todayButton->sizeHint().height();
    return size;
}

void TZdCustomCalendar::SetColors(const TZdCalendarColors& colors) {
    m_colors = colors;
    ApplyFormats();
    update();
    if (QAbstractItemView* view = findChild<QAbstractItemView*>()) view->viewport()->update();
}

void TZdCustomCalendar::SetColor(const QColor& colour) {
    m_color = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, colour);
    setPalette(pal);
    ApplyFormats();
}

void TZdCustomCalendar::SetSelectStyle(TSelectStyle style) {
    m_selectStyle = style;
    if (QAbstractItemView* view = findChild<QAbstractItemView*>()) view->viewport()->update();
}

void TZdCustomCalendar::paintCell(QPainter* p, const QRect& rect, QDate date) const {
    m_cellRects.insert(date, rect);
    const bool thisMonth = date.year() == yearShown() && date.month() == monthShown();
    const bool shown = thisMonth || (m_options & coFullDisplay);
    const bool weekend = m_weekEnds.contains(Qt::DayOfWeek(date.dayOfWeek()));
    p->save();
    p->fillRect(rect, m_color);
    if (!shown) {  // a neighbouring month's day stays blank
        p->restore();
        return;
    }
    QColor ink = !isEnabled() ? ZdGrayText()
                 : !thisMonth ? (weekend ? m_colors.InactiveWeekEnd : m_colors.Inactive)
                 : weekend    ? m_colors.WeekEnd
                              : palette().color(QPalette::WindowText);
    QFont f = font();
    f.setFamily(QStringLiteral("Times New Roman"));
    f.setPointSize(9);
    f.setBold(false);
    const bool marked = date == selectedDate() && m_selectStyle != ssNone;
    const QRect inner = rect.adjusted(1, 1, -2, -2);
    // A one-pixel frame in the shadow colour, then light along the bottom and right (sunken)
    // or along the top and left (raised).
    auto frame = [&](bool raised) {
        p->setPen(ZdBtnShadow());
        p->drawLine(inner.topLeft(), inner.topRight());
        p->drawLine(inner.topLeft(), inner.bottomLeft());
        p->drawLine(inner.bottomLeft(), inner.bottomRight());
        p->drawLine(inner.topRight(), inner.bottomRight());
        p->setPen(palette().color(QPalette::HighlightedText));
        if (raised) {
            p->drawLine(inner.topLeft(), inner.topRight());
            p->drawLine(inner.topLeft(), inner.bottomLeft());
        } else {
            p->drawLine(inner.bottomLeft(), inner.bottomRight());
            p->drawLine(inner.topRight(), inner.bottomRight());
        }
    };
    if (marked) {
        f.setBold(true);
        if (m_selectStyle == ssOval) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(m_colors.Select);
            p->drawEllipse(inner);
            ink = Qt::white;
        } else {
            frame(false);
        }
    } else if (date == m_hotDate && m_hilightStyle == hsFrame) {
        frame(true);
    }
    p->setFont(f);
    p->setPen(ink);
    p->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    if ((m_options & coShowToday) && date == QDate::currentDate()) {
        // The today marker: a red ring over the day.
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(QColor(200, 0, 0), 1.5));
        p->setBrush(Qt::NoBrush);
        const int d = std::min(rect.width(), rect.height()) - 2;
        p->drawEllipse(QRect(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d));
    }
    p->restore();
}

QDate TZdCustomCalendar::DateAt(const QPoint& at) const {
    for (auto it = m_cellRects.cbegin(); it != m_cellRects.cend(); ++it) {
        const QDate& d = it.key();
        const bool thisMonth = d.year() == yearShown() && d.month() == monthShown();
        if (it.value().contains(at) && (thisMonth || (m_options & coFullDisplay))) return d;
    }
    return {};
}

void TZdCustomCalendar::SetHotDate(const QDate& date) {
    if (date == m_hotDate) return;
    QAbstractItemView* view = findChild<QAbstractItemView*>();
    if (view) view->viewport()->update(m_cellRects.value(m_hotDate));
    m_hotDate = date;
    if (view) view->viewport()->update(m_cellRects.value(m_hotDate));
}

void TZdCustomCalendar::SetBeginingOfWeek(Qt::DayOfWeek day) {
    setFirstDayOfWeek(day);
    ApplyFormats();
}

void TZdCustomCalendar::SetDate(const QDate& date) {
    setSelectedDate(date);
    setCurrentPage(date.year(), date.month());
}

QString TZdCustomCalendar::DateText() const {
    erp::zdlib::TZdDate d;
    d.SetDate(selectedDate());
    return d.DateText();
}

void TZdCustomCalendar::SetOptions(TCalendarOptions options) {
    m_options = options;
    setVerticalHeaderFormat((options & coShowWeeks) ? QCalendarWidget::ISOWeekNumbers
                                                    : QCalendarWidget::NoVerticalHeader);
    // Without pop-ups the month and year in the title are plain text.
    for (const char* name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"})
        if (auto* b = findChild<QToolButton*>(QLatin1String(name)))
            b->setAttribute(Qt::WA_TransparentForMouseEvents, !(options & coShowPopups));
    if ((options & coShowTodayBtn) && !m_todayButton) {
        m_todayButton = new QToolButton(this);
        m_todayButton->setObjectName(QStringLiteral("BtnToday"));
        m_todayButton->setAutoRaise(true);
        m_todayButton->setFocusPolicy(Qt::NoFocus);
        m_todayButton->setText(
            QStringLiteral(" 今天: ") +
            QDate::currentDate().toString(erp::zdlib::SysControl().ShortDateFormat));
        m_todayButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (layout()) layout()->addWidget(m_todayButton);
        connect(m_todayButton, &QToolButton::clicked, this, [this] {
            SetDate(QDate::currentDate());
            Accept();
        });
    }
    if (m_todayButton) m_todayButton->setVisible(options & coShowTodayBtn);
    ApplyFormats();
}

void TZdCustomCalendar::ApplyFormats() {
    QTextCharFormat title;
    title.setForeground(m_colors.Titles);
    title.setFontWeight(QFont::Bold);
    setHeaderTextFormat(title);
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d) {
        QTextCharFormat f;
        if (m_weekEnds.contains(Qt::DayOfWeek(d))) f.setForeground(m_colors.WeekEnd);
        setWeekdayTextFormat(Qt::DayOfWeek(d), f);
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, m_colors.Select);
    setPalette(pal);
    // The days of the neighbouring months: shown in their own colours with coFullDisplay,
    // blank without it.
    setDateTextFormat(QDate(), QTextCharFormat());
    const QDate first(yearShown(), monthShown(), 1);
    const QColor blank = palette().color(QPalette::Base);
    for (int i = -14; i <= first.daysInMonth() + 14; ++i) {
        const QDate d = first.addDays(i);
        if (d.month() == first.month() && d.year() == first.year()) continue;
        QTextCharFormat f;
        const bool weekend = m_weekEnds.contains(Qt::DayOfWeek(d.dayOfWeek()));
        f.setForeground((m_options & coFullDisplay)
                            ? (weekend ? m_colors.InactiveWeekEnd : m_colors.Inactive)
                            : blank);
        setDateTextFormat(d, f);
    }
    if (m_options & coShowToday) {
        QTextCharFormat f = dateTextFormat(QDate::currentDate());
        f.setFontWeight(QFont::Bold);
        f.setFontUnderline(true);
        f.setBackground(ZdInfoBk());
        setDateTextFormat(QDate::currentDate(), f);
    }
}

void TZdCustomCalendar::PageChanged() {
    m_cellRects.clear();
    m_hotDate = QDate();
    ApplyFormats();
}

void TZdCustomCalendar::DayClicked(const QDate& date) {
    const bool sameMonth = date.year() == m_pressYear && date.month() == m_pressMonth;
    if (sameMonth || (m_options & coFullDisplay)) {
        Accept();
        return;
    }
    if (m_options & coMonthSwitch) return;  // the toolkit has shown that month
    // A blank day of a neighbouring month: nothing happens.
    QSignalBlocker hold(this);
    setSelectedDate(m_pressDate);
    setCurrentPage(m_pressYear, m_pressMonth);
    hold.unblock();
    ApplyFormats();
}

void TZdCustomCalendar::Accept() {
    if (OnAccept) OnAccept(this);
}

void TZdCustomCalendar::Cancel() {
    if (OnCancel) OnCancel(this);
}

bool TZdCustomCalendar::eventFilter(QObject* watched, QEvent* e) {
    const QAbstractItemView* view = findChild<QAbstractItemView*>();
    const QWidget* grid = view ? view->viewport() : nullptr;
    if (watched == grid && e->type() == QEvent::MouseMove) {
        const QDate at = DateAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        SetHotDate(at == selectedDate() ? QDate() : at);
    } else if (watched == grid && e->type() == QEvent::Leave) {
        SetHotDate({});
    }
    if (e->type() == QEvent::MouseButtonPress) {
        m_pressDate = selectedDate();
        m_pressYear = yearShown();
        m_pressMonth = monthShown();
        m_gridPress = watched == grid;
    } else if (e->type() == QEvent::MouseButtonRelease && watched == grid && m_gridPress) {
        m_gridPress = false;
        // Released outside the grid: the day current when the press began, picked unless a
        // release outside cancels.
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        if (!grid->rect().contains(at)) {
            SetDate(m_pressDate);
            if (!(m_options & coCancelIfOut)) Accept();
            return true;
        }
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        switch (k->key()) {
            case Qt::Key_Home:
                SetDate(QDate::currentDate());
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                Accept();
                return true;
            case Qt::Key_Escape:
                Cancel();
                return true;
            case Qt::Key_PageUp:
                if (!ctrl) break;
                SetDate(selectedDate().addYears(-1));
                return true;
            case Qt::Key_PageDown:
                if (!ctrl) break;
                SetDate(selectedDate().addYears(1));
                return true;
            default:
                break;
        }
    }
    return QCalendarWidget::eventFilter(watched, e);
}

void TZdCustomCalendar::changeEvent(QEvent* e) {
    QCalendarWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        BroadcastToParent(this, kZdEnabledChangeMessage, isEnabled() ? 1 : 0);
}

void TZdCustomCalendar::enterEvent(QEnterEvent* e) {
    QCalendarWidget::enterEvent(e);
    BroadcastToParent(this, kZdMouseEnterMessage, 0);
    if (OnMouseEnter) OnMouseEnter(this);
}

void TZdCustomCalendar::leaveEvent(QEvent* e) {
    QCalendarWidget::leaveEvent(e);
    BroadcastToParent(this, kZdMouseLeaveMessage, 0);
    if (OnMouseLeave) OnMouseLeave(this);
}

TZdCalendar::TZdCalendar(QWidget* parent) : TZdCustomCalendar(parent) {
    resize(155, 141);
}

// ---- date pad ------------------------------------------------------------------------------

TZdDatePad::TZdDatePad(QWidget* owner) : TZdCustomCalendar(owner) {
    setObjectName(QStringLiteral("ZdDatePad"));
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // A click elsewhere only closes the pad; it does not also act on what lies under it.
    setAttribute(Qt::WA_NoMouseReplay);
    hide();
}

void TZdDatePad::Popup(int x, int y) {
    QWidget* anchor = Caller ? Caller : parentWidget();
    QPoint at = anchor ? anchor->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    at += QPoint(1, 1);
    adjustSize();
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        if (at.y() + height() > area.bottom() + 1) at.setY(area.bottom() + 1 - height());
        if (at.x() + width() > area.right() + 1) at.setX(area.right() + 1 - width());
        at.setX(std::max(at.x(), area.left()));
        at.setY(std::max(at.y(), area.top()));
    }
    move(at);
    m_closing = false;
    show();
    raise();
    activateWindow();
    if (QAbstractItemView* view = findChild<QAbstractItemView*>()) view->setFocus();
}

void TZdDatePad::Close() {
    m_closing = true;
    hide();
    if (Caller) Caller->setFocus(Qt::PopupFocusReason);
}

void TZdDatePad::Accept() {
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
        TZdCustomCalendar::Cancel();
    }
}
