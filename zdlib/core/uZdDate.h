#pragma once

// The date object of the library's calendars: year, month and day (0 when empty), with the
// calendar steps (previous and next day, week, month and year) and a change notification.

#include <QDate>
#include <QString>
#include <functional>

namespace erp::zdlib {

class TZdDate {
  public:
    TZdDate();  // today
    virtual ~TZdDate() = default;

    int Year() const { return year_; }
    int Month() const { return month_; }
    int Day() const { return day_; }
    // 0 day first, 1 month first, 2 year first: the first of D, M, Y in the library's short
    // date format.
    int DateOrder() const;

    // The date of year, month and day; a null date when they make none.
    QDate AsDate() const;
    // A valid date is split into its parts, anything else empties them; OnChange fires when
    // they change.
    void SetDate(const QDate& date);
    // The three numbers without leading zeros, in DateOrder, joined by the format's separator
    // ("2005-3-7"); empty when the parts make no date.
    QString DateText() const;

    // Month 0 is December of the year before, month 13 January of the year after; a day beyond
    // the month's length is its last day.
    void SetYMD(int year, int month, int day);
    void SetYear(int year);
    virtual void SetMonth(int month);
    // Adds a number of days to the date.
    void AddDays(int days);

    // Adds months (whole years carried), years, then days. A day at 0 or below steps back into
    // the months before; a day beyond the month's length runs on into the following months
    // with `overflow`, else it is the month's last day.
    void IncDate(int days, int months, int years, bool overflow);
    void PrevDay() { IncDate(-1, 0, 0, false); }
    void NextDay() { IncDate(1, 0, 0, true); }
    void PrevWeek() { IncDate(-7, 0, 0, false); }
    void NextWeek() { IncDate(7, 0, 0, true); }
    virtual void PrevMonth() { IncDate(0, -1, 0, false); }
    virtual void NextMonth() { IncDate(0, 1, 0, false); }
    void PrevYear() { IncDate(0, 0, -1, false); }
    void NextYear() { IncDate(0, 0, 1, false); }

    static int DaysInMonth(int year, int month);
    int DaysInMonth() const { return DaysInMonth(year_, month_); }

    std::function<void(TZdDate&)> OnChange;

  protected:
    virtual void Changed();

  private:
    int year_ = 0, month_ = 0, day_ = 0;
};

}  // namespace erp::zdlib
