#pragma once

// The library's month calendar, drawn by itself, and the date pad, the same calendar as a
// pop-up under an edit. A title with the month and year between two arrows, the day names, six
// rows of seven days from the first day of the week (the neighbouring months' days around the
// month, shown with coFullDisplay), an optional week-number column and today row; the month
// pop-up and the year editor in the title; keys Page Up/Down (with Ctrl: a year), Home (today),
// the arrows, Enter (accept) and Esc (cancel).

#include <QColor>
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "zdlib/core/uZdDate.h"
#include "zdlib/uZdGridGeom.h"

class QCalendarWidget;
class QEnterEvent;
class QSpinBox;

enum TZdCalendarOption : unsigned {
    coFullDisplay = 1,   // show and allow the days of the neighbouring months
    coShowPopups = 2,    // month pop-up and year editor in the title
    coMonthSwitch = 4,   // a click on a neighbouring month's day shows that month
    coCancelIfOut = 8,   // a press in the grid released outside it never picks
    coShowWeeks = 16,    // week-number column
    coShowToday = 32,    // today's day marked with the today picture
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

class TZdCustomCalendar : public QWidget {
    Q_OBJECT
  public:
    explicit TZdCustomCalendar(QWidget* parent = nullptr);
    ~TZdCustomCalendar() override;

    // How the current date's cell is marked: not at all, a sunken frame around the bold
    // number, or an oval in the selection colour (inside the class: the grids have a ssNone).
    enum TSelectStyle { ssNone, ssFrame, ssOval };
    // How the day under the mouse is lit; only the raised frame is drawn.
    enum THilightStyle { hsNone, hsMoving, hsRaising, hsFlushing, hsUnderline, hsColor, hsFrame };
    enum TCalendarBevelStyle { bsNone, bsLowered, bsRaised };
    // The areas of the calendar a press or the mouse can be on.
    enum TArea { arNone, arPrev, arNext, arMonth, arYear, arToday, arGrid };

    Qt::DayOfWeek BeginingOfWeek() const;
    void SetBeginingOfWeek(Qt::DayOfWeek day);
    TCalendarOptions Options() const { return m_options; }
    void SetOptions(TCalendarOptions options);
    const QList<Qt::DayOfWeek>& WeekEnds() const { return m_weekEnds; }
    void SetWeekEnds(const QList<Qt::DayOfWeek>& days);
    const TZdCalendarColors& Colors() const { return m_colors; }
    // Takes all five colours and repaints.
    void SetColors(const TZdCalendarColors& colors);
    // The background; the button face unless set.
    QColor Color() const { return m_color; }
    void SetColor(const QColor& colour);
    TSelectStyle SelectStyle() const { return m_selectStyle; }
    void SetSelectStyle(TSelectStyle style);
    THilightStyle HilightStyle() const { return m_hilightStyle; }
    void SetHilightStyle(THilightStyle style) { m_hilightStyle = style; }
    TCalendarBevelStyle Bevel() const { return m_bevel; }
    void SetBevel(TCalendarBevelStyle bevel);

    QDate Date() const { return m_date.AsDate(); }
    void SetDate(const QDate& date);
    // The date without leading zeros in the library's date order ("2005-3-7").
    QString DateText() const { return m_date.DateText(); }
    erp::zdlib::TZdCalendarDate& CalendarDate() { return m_date; }

    // Accept fires OnAccept, Cancel OnCancel; the pad also hides itself.
    virtual void Accept();
    virtual void Cancel();

    std::function<void(TZdCustomCalendar*)> OnAccept, OnCancel, OnValueChange;
    // The mouse entering and leaving the calendar (told to the controls beside it as well).
    std::function<void(TZdCustomCalendar*)> OnMouseEnter, OnMouseLeave;
    // The focus coming into the calendar and going out of it (its year editor is part of it).
    std::function<void(TZdCustomCalendar*)> OnEnter, OnExit;

    // The layout: row height, column unit (a day is three wide), left margin, week column,
    // border; and the rectangles of the areas and cells (1 .. 42).
    int RowHeight() const { return m_rowHeight; }
    int ColumnUnit() const { return m_unit; }
    QRect AreaRect(TArea area) const;
    QRect CellRect(int cell) const;
    // The cell of a point in the grid, 0 outside it.
    int CellAt(const QPoint& at) const;
    QRect CellRect(const QDate& date) const;
    // The title as shown: " mmmm, yyyy ", or "mmm, yyyy" when that does not fit.
    QString TitleText() const;
    // The day cell lit under the mouse (0 when none), the title area lit (arNone when none).
    int HotCell() const { return m_hotCell; }
    TArea HotArea() const { return m_hotArea; }
    // The year editor while it is open.
    QSpinBox* YearEditor() const;
    // The picture of today, loaded once for all calendars when first needed.
    static const QPixmap* TodayPicture();

    QSize sizeHint() const override;

  protected:
    virtual void CalcLayout();
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Takes the year editor's year (when `take`) and hides it.
    void CloseYearEditor(bool take);

    int m_border = 0;
    int m_rowHeight = 0, m_unit = 0, m_leftMargin = 0, m_weekColumn = 0;
    bool m_singleBorder = false;

  private:
    QFont DrawFont() const;
    TArea AreaAt(const QPoint& at) const;
    bool Selectable(int cell) const;
    void ShowMonthPopup();
    void ShowYearEditor();
    void DateChanged();
    void PaintCell(QPainter& p, int cell) const;

    erp::zdlib::TZdCalendarDate m_date;
    TCalendarOptions m_options = coShowPopups;
    QList<Qt::DayOfWeek> m_weekEnds{Qt::Saturday, Qt::Sunday};
    TZdCalendarColors m_colors;
    QColor m_color;
    TSelectStyle m_selectStyle = ssFrame;
    THilightStyle m_hilightStyle = hsFrame;
    TCalendarBevelStyle m_bevel = bsRaised;
    int m_hotCell = 0;
    TArea m_hotArea = arNone;
    TArea m_pressArea = arNone;
    bool m_pressInside = false;
    int m_pressCell = 0;  // the current cell when a grid press began
    int m_markCell = 0;   // the cell the mark follows during a grid press
    QPointer<QSpinBox> m_yearEditor;
    bool m_focused = false;  // entered and not yet left
};

class TZdCalendar : public TZdCustomCalendar {
    Q_OBJECT
  public:
    explicit TZdCalendar(QWidget* parent = nullptr);
    TGridBorderStyle BorderStyle() const { return m_singleBorder ? ::bsSingle : ::bsNone; }
    void SetBorderStyle(TGridBorderStyle style);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
};

// The calendar as a pop-up: sized from its font, placed under its caller, kept on the screen,
// hidden and the focus given back to the caller on accept, cancel or a click elsewhere. It
// keeps the date it showed last between openings.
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
    void CalcLayout() override;
    void hideEvent(QHideEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    void FitSize();
    void Close();
    bool m_closing = false;
};
