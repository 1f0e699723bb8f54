#pragma once

// TDatePicker: the date box of dialogs and query conditions. Digits typed into
// a part of the date (year, month, day) replace that part, as the user expects
// from a date picker: a click on the day and "05" gives the 5th, and
// "20261103" typed from the year gives 2026-11-03 (each part complete moves on
// to the next). It shows yyyy-MM-dd. Everything else is a QDateEdit.

#include <QDateEdit>

namespace erp::ui {

class TDatePicker : public QDateEdit {
    Q_OBJECT
  public:
    explicit TDatePicker(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // The part the last digit went into; a digit for another part replaces it.
    Section typing_ = NoSection;
    // The last digit completed its part and the cursor moved on to the next.
    bool advanced_ = false;
};

}  // namespace erp::ui
