/*
 * Keeps a calendar date as three plain numbers and lays a 42-cell month grid around it. The
 * setters and steps that alter the date end in SetDate, which stores the parts and calls the
 * virtual Changed only when one of them differs. The grid class overrides Changed to decide
 * whether the cells still fit, rebuilds them if not, and only then passes the call on to OnChange.
 * Listeners therefore read a grid that is already up to date.
 */
#include "zdlib/core/uZdDate.h"

#include <algorithm>
#include <cmath>

#include "zdlib/core/uZdUtils.h"

namespace erp::zdlib {

// Returned by reference so that a caller can assign to it; while it is empty, the system clock
// counts. TZdDate reads it on construction, so an override has to be set before the object is
// created.
std::function<QDate()>& ZdTodayOverride() {
    static std::function<QDate()> today;
    return today;
}

QDate ZdToday() {
    return ZdTodayOverride() ? ZdTodayOverride()() : QDate::currentDate();
}

TZdDate::TZdDate() {
    const QDate today = ZdToday();
    year_ = today.year();
    month_ = today.month();
    day_ = today.day();
}

int TZdDate::DateOrder() const {
    for (QChar c : SysControl().ShortDateFormat) {
        switch (c.toUpper().unicode()) {
            case u'D':
                return 0;
            case u'M':
                return 1;
            case u'Y':
                return 2;
            default:
                break;
        }
    }
    return 2;
}

QDate TZdDate::AsDate() const {
    if (year_ == 0 || month_ < 1 || month_ > 12 || day_ < 1 || day_ > 31) return {};
    return QDate(year_, month_, day_);  // null when the three make no date
}

void TZdDate::SetDate(const QDate& date) {
    const int y = date.isValid() ? date.year() : 0;
    const int m = date.isValid() ? date.month() : 0;
    const int d = date.isValid() ? date.day() : 0;
    // Setting the same date again ends here, without Changed and so without OnChange.
    if (y == year_ && m == month_ && d == day_) return;
    year_ = y;
    month_ = m;
    day_ = d;
    Changed();
}

QString TZdDate::DateText() const {
    if (!AsDate().isValid()) return {};
    QChar sep = u'-';
    for (QChar c : SysControl().ShortDateFormat)
        if (!c.isLetter()) {
            sep = c;
            break;
        }
    const QString y = QString::number(year_), m = QString::number(month_),
                  d = QString::number(day_);
    switch (DateOrder()) {
        case 0:
            return d + sep + m + sep + y;
        case 1:
            return m + sep + d + sep + y;
        default:
            return y + sep + m + sep + d;
    }
}

int TZdDate::DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return days[month - 1] + (month == 2 && leap ? 1 : 0);
}

void TZdDate::SetYMD(int year, int month, int day) {
    // Only one year is carried. A negative month passes through, gets 0 days from DaysInMonth and
    // so empties the date.
    if (month == 0) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    day = std::min(day, DaysInMonth(year, month));
    SetDate(QDate(year, month, day));
}

void TZdDate::SetYear(int year) {
    if (year != year_) SetYMD(year, month_, day_);
}

void TZdDate::AddDays(int days) {
    const QDate d = AsDate();
    if (d.isValid()) SetDate(d.addDays(days));
}

void TZdDate::SetMonth(int month) {
    if (month != month_) SetYMD(year_, month, day_);
}

void TZdDate::IncDate(int days, int months, int years, bool overflow) {
    int y = year_, m = month_ - 1 + months;  // months counted from 0 while they are carried
    // Integer division cuts toward zero, so negative months need their own formula: January less
    // one month gives m = -1, which takes one year off, and the next line turns -1 into 12.
    y += m >= 0 ? m / 12 : -((11 - m) / 12);
    m = ((m % 12) + 12) % 12 + 1;
    y += years;
    int d = day_ + days;
    // Borrows the length of the month stepped into: 3 March 2005 less 7 days is day -4, and
    // February's 28 make it the 24th.
    while (d <= 0) {
        if (--m < 1) {
            m = 12;
            --y;
        }
        d += DaysInMonth(y, m);
    }
    if (overflow) {
        while (d > DaysInMonth(y, m)) {
            d -= DaysInMonth(y, m);
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    } else {
        d = std::min(d, DaysInMonth(y, m));
    }
    SetDate(QDate(y, m, d));
}

void TZdDate::Changed() {
    if (OnChange) OnChange(*this);
}

// ---- month grid ----------------------------------------------------------------------------

TZdCalendarDate::TZdCalendarDate() {
    // The base constructor fills in today's parts without calling Changed, so the first grid has
    // to be built here.
    RebuildGrid();
}

void TZdCalendarDate::SetFirstDayOfWeek(int day) {
    firstDayOfWeek_ = std::clamp(day, 1, 7);
    RebuildGrid();
}

void TZdCalendarDate::RebuildGrid() {
    const QDate current = AsDate();
    const QDate first = QDate(Year(), Month(), 1);
    // An empty date leaves the previous grid standing.
    if (!current.isValid() || !first.isValid()) return;
    shownYear_ = Year();
    shownMonth_ = Month();
    // With weeks from Monday, March 2005 begins on a Tuesday: day 1 is in cell 2, day 31 in cell
    // 32, and cell 1 is 28 February.
    firstCell_ = (first.dayOfWeek() - firstDayOfWeek_ + 7) % 7 + 1;
    lastCell_ = firstCell_ + first.daysInMonth() - 1;
    cellOne_ = first.addDays(-(firstCell_ - 1));
    for (int c = 1; c <= 42; ++c) days_[c - 1] = cellOne_.addDays(c - 1).day();
    // Week numbers: counted in sevens of days from 1 January of the previous month's year,
    // starting again at 1 once a year's days are past.
    const int prevYear = shownMonth_ == 1 ? shownYear_ - 1 : shownYear_;
    // For March 2005 this is 58 days, which gives week 9 in the first row.
    const qint64 d = QDate(prevYear, 1, 1).daysTo(cellOne_);
    int number = int(std::nearbyint(double(d) / 7.0)) + 1;  // halves to even
    qint64 counter = d + 7;
    if (counter > 365) {
        number = 1;
        counter = 0;
    }
    weeks_[0] = number;
    for (int row = 1; row < 6; ++row) {
        counter += 7;
        if (counter > 365) {
            number = 1;
            counter = 0;
        } else {
            ++number;
        }
        weeks_[row] = number;
    }
    // Worked out only when the grid is built, so the cell does not move at midnight by itself.
    const qint64 t = cellOne_.daysTo(ZdToday()) + 1;
    todayCell_ = t >= 1 && t < 43 ? int(t) : 255;
}

int TZdCalendarDate::CurrentCell() const {
    const QDate d = AsDate();
    if (!d.isValid() || !cellOne_.isValid()) return -1;
    const qint64 c = cellOne_.daysTo(d) + 1;
    return c >= 1 && c <= 42 ? int(c) : -1;
}

int TZdCalendarDate::CellArea(int cell) const {
    return cell < firstCell_ ? -1 : cell > lastCell_ ? 1 : 0;
}

void TZdCalendarDate::SelectCell(int cell) {
    if (cell < 1 || cell > 42) return;
    SetDate(CellDate(cell));
}

void TZdCalendarDate::SetMonth(int month) {
    forced_ = true;
    TZdDate::SetMonth(month);
    // Cleared here as well, since an unchanged date never reaches Changed and the flag would force
    // a rebuild on some later change.
    forced_ = false;
}

void TZdCalendarDate::PrevMonth() {
    forced_ = true;
    TZdDate::PrevMonth();
    forced_ = false;
}

void TZdCalendarDate::NextMonth() {
    // With StayOnGrid, 5 March 2005 plus a month is 5 April, still within March's grid, which runs
    // to 10 April; without the flag March would stay shown.
    forced_ = true;
    TZdDate::NextMonth();
    forced_ = false;
}

void TZdCalendarDate::Changed() {
    const bool leftMonth = Year() != shownYear_ || Month() != shownMonth_;
    // Measured against the old grid, so it must come before the rebuild.
    const bool leftGrid = CurrentCell() < 0;
    monthChanged_ = forced_ || (StayOnGrid ? leftGrid : leftMonth);
    forced_ = false;
    if (monthChanged_) RebuildGrid();
    TZdDate::Changed();
}

}  // namespace erp::zdlib
