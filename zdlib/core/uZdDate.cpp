#include "zdlib/core/uZdDate.h"

#include "zdlib/core/uZdUtils.h"

namespace erp::zdlib {

TZdDate::TZdDate() {
    const QDate today = QDate::currentDate();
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
    y += m >= 0 ? m / 12 : -((11 - m) / 12);
    m = ((m % 12) + 12) % 12 + 1;
    y += years;
    int d = day_ + days;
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

}  // namespace erp::zdlib
