#pragma once

// The library's month calendar and the date pad, the same calendar as a pop-up under an edit.
// Both are the toolkit's calendar with the library's options: first day of the week, a week
// number column, weekend and neighbouring-month colours, the month and year pop-ups, a today
// row, and the keys Home (today), Enter (accept) and Esc (cancel).

#include <QCalendarWidget>
#include <QColor>
#include <QHash>
#include <functional>

class QEnterEvent;
class QToolButton;

enum TZdCalendarOption : unsigned {
    coFullDisplay = 1,   // show and allow the days of the neighbouring months
    coShowPopups = 2,    // month pop-up and year editor in the title
    coMonthSwitch = 4,   // a click on a neighbouring month's day shows that month
    coCancelIfOut = 8,   // kept with the calendar: a press released outside never picks
    coShowWeeks = 16,    // week-number column
    coShowToday = 32,    // today's day marked
    coShowTodayBtn = 64  // the today row under the month
};
using TCalendarOptions = unsigned;

struct TZdCalendarColors {
    QColor Titles;           // default the window text
    QColor WeekEnd;          // default maroon
    QColor Inactive;         // default the 3-D light colour
    QColor InactiveWeekEnd;  // default the hint background
    QColor Select;           // default the selection colour
};

// Month and day names as the user reads them, whatever the desktop's language: 十二月, and
// 一 ... 日 over the day columns.
void ApplyZdCalendarNames(QCalendarWidget* calendar);

class TZdCustomCalendar : public QCalendarWidget {
    Q_OBJECT
  public:
    explicit TZdCustomCalendar(QWidget* parent = nullptr);

    // How the current date's cell is marked: not at all, a sunken frame around the bold
    // number, or an oval in the selection colour (inside the class: the grids have a ssNone).
    enum TSelectStyle { ssNone, ssFrame, ssOval };
    // How the day under the mouse is lit; only the raised frame is drawn.
    enum THilightStyle { hsNone, hsMoving, hsRaising, hsFlushing, hsUnderline, hsColor, hsFrame };

    Qt::DayOfWeek BeginingOfWeek() const { return firstDayOfWeek(); }
    void SetBeginingOfWeek(Qt::DayOfWeek day);
    TCalendarOptions Options() const { return m_options; }
    void SetOptions(TCalendarOptions options);
    // Saturday and Sunday unless set.
    const QList<Qt::DayOfWeek>& WeekEnds() const { return m_weekEnds; }
    const TZdCalendarColors& Colors() const { return m_colors; }
    // Takes all five colours and repaints.
    void SetColors(const TZdCalendarColors& colors);
    // The background of the days; the button face unless set.
    QColor Color() const { return m_color; }
    void SetColor(const QColor& colour);
    TSelectStyle SelectStyle() const { return m_selectStyle; }
    void SetSelectStyle(TSelectStyle style);
    THilightStyle HilightStyle() const { return m_hilightStyle; }
    void SetHilightStyle(THilightStyle style) { m_hilightStyle = style; }
    // The day cell under the mouse (a null date when none is lit).
    QDate HotDate() const { return m_hotDate; }
    // Where the day was last drawn in the grid (empty when it was not).
    QRect CellRect(const QDate& date) const { return m_cellRects.value(date); }

    QDate Date() const { return selectedDate(); }
    void SetDate(const QDate& date);
    // The date without leading zeros in the library's date order ("2005-3-7").
    QString DateText() const;

    // Accept fires OnAccept, Cancel OnCancel; the pad also hides itself.
    virtual void Accept();
    virtual void Cancel();

    std::function<void(TZdCustomCalendar*)> OnAccept, OnCancel, OnValueChange;

    // The today row's button (nullptr without coShowTodayBtn).
    QToolButton* TodayButton() const { return m_todayButton; }

    // Room for the today row as well.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The mouse entering and leaving the calendar (told to the controls beside it as well).
    std::function<void(TZdCustomCalendar*)> OnMouseEnter, OnMouseLeave;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Each day: the number in its colour, the current date marked by SelectStyle, the day
    // under the mouse framed, today's day marked with coShowToday.
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    void changeEvent(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

  private:
    void PageChanged();
    void DayClicked(const QDate& date);
    void ApplyFormats();

    TCalendarOptions m_options = coShowPopups;
    QList<Qt::DayOfWeek> m_weekEnds{Qt::Saturday, Qt::Sunday};
    void SetHotDate(const QDate& date);
    QDate DateAt(const QPoint& at) const;

    TZdCalendarColors m_colors;
    QColor m_color;
    TSelectStyle m_selectStyle = ssFrame;
    THilightStyle m_hilightStyle = hsFrame;
    QDate m_hotDate;
    // Where each day shown was last painted, in the grid's coordinates.
    mutable QHash<QDate, QRect> m_cellRects;
    QToolButton* m_todayButton = nullptr;
    QDate m_pressDate;  // the date and page when a press in the grid began
    int m_pressYear = 0, m_pressMonth = 0;
    bool m_gridPress = false;
};

class TZdCalendar : public TZdCustomCalendar {
    Q_OBJECT
  public:
    explicit TZdCalendar(QWidget* parent = nullptr);
};

// The calendar as a pop-up: placed under its caller, kept on the screen, hidden and the focus
// given back to the caller on accept, cancel or a click elsewhere. It keeps the date it showed
// last between openings.
class TZdDatePad : public TZdCustomCalendar {
    Q_OBJECT
  public:
    explicit TZdDatePad(QWidget* owner);

    QWidget* Caller = nullptr;
    // Shows the pad with its top-left corner one pixel right of and below the point, in the
    // client coordinates of Caller (or of the owner), moved up or left to stay on the screen.
    void Popup(int x, int y);

    void Accept() override;
    void Cancel() override;

  protected:
    void hideEvent(QHideEvent* e) override;

  private:
    void Close();
    bool m_closing = false;
};
