#pragma once

// The date object of the library's calendars: year, month and day (0 when empty), with the
// calendar steps (previous and next day, week, month and year) and a change notification.

#include <QDate>
#include <QString>
#include <functional>

namespace erp::zdlib {

// Today, as the calendars take it: the system's date, unless a test set another day here.
std::function<QDate()>& ZdTodayOverride();
QDate ZdToday();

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

// The month grid of a calendar: six rows of seven days from the first day of the week, the
// days of the neighbouring months around the shown one, a week number per row, today's cell and
// the current date's cell. The grid is built again when the date leaves the shown month (or,
// staying on the grid, leaves the grid) or when a month step forces it.
class TZdCalendarDate : public TZdDate {
  public:
    TZdCalendarDate();

    // 1 Monday .. 7 Sunday; changing it rebuilds the grid.
    int FirstDayOfWeek() const { return firstDayOfWeek_; }
    void SetFirstDayOfWeek(int day);
    // A date moving onto a neighbouring month's cell keeps the grid.
    bool StayOnGrid = false;

    void RebuildGrid();
    int FirstCell() const { return firstCell_; }  // the cell of day 1, 1 .. 7
    int LastCell() const { return lastCell_; }
    QDate CellOneDate() const { return cellOne_; }
    QDate CellDate(int cell) const { return cellOne_.addDays(cell - 1); }
    int DayAt(int cell) const { return cell >= 1 && cell <= 42 ? days_[cell - 1] : 0; }
    int WeekNumber(int row) const { return row >= 0 && row < 6 ? weeks_[row] : 0; }
    // 255 when today is not in the grid.
    int TodayCell() const { return todayCell_; }
    // The current date's cell, -1 outside the grid.
    int CurrentCell() const;
    // -1 before day 1 (previous month), 1 after the last day (next month), 0 this month.
    int CellArea(int cell) const;
    // Moves the date by the difference between the cell and the current cell.
    void SelectCell(int cell);
    // Whether the last change built the grid anew.
    bool MonthChanged() const { return monthChanged_; }
    // The grid is built again after the next change.
    void ForceRebuild() { forced_ = true; }
    int ShownYear() const { return shownYear_; }
    int ShownMonth() const { return shownMonth_; }

    void SetMonth(int month) override;
    void PrevMonth() override;
    void NextMonth() override;

  protected:
    void Changed() override;

  private:
    int firstDayOfWeek_ = 1;
    int shownYear_ = 0, shownMonth_ = 0;
    int firstCell_ = 1, lastCell_ = 1;
    QDate cellOne_;
    int days_[42] = {};
    int weeks_[6] = {};
    int todayCell_ = 255;
    bool monthChanged_ = false;
    bool forced_ = false;
};

}  // namespace erp::zdlib
