#pragma once

// TBillDateEdit: the date of a document header. The date is typed as
// yyyy-MM-dd over a fixed pattern: the digits typed overwrite what stands at
// the cursor, so typing from Home or after selecting all replaces the whole
// date; the button at its right end (or Alt+Down) drops a calendar down.
// A text that is no calendar date (2024-02-30, a month 13, a half-typed
// date) is refused when the field is left: the user is told and the field
// keeps the focus. date() is invalid while the text is no date.

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace erp {

class TBillDateEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TBillDateEdit(QWidget* parent = nullptr);

    // The date shown; invalid while the text is no date.
    QDate date() const;
    void setDate(const QDate& date);
    // True when the text is a date; otherwise the user is told
    // ("日期“...”不正确,请重新输入!"), the field takes the focus and its
    // text is selected.
    bool CheckDate();
    // The calendar (while it is dropped down; nullptr otherwise).
    QCalendarWidget* calendar() const { return calendar_; }
    void showCalendar();

  protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QCalendarWidget* calendar_ = nullptr;
    bool checking_ = false;
};

// The message of a refused date text.
QString BadDateMessage(const QString& text);

}  // namespace erp
