#pragma once

// The date dialog "选择日期": a month calendar for one field. A double click in the calendar or
// Enter anywhere picks the date: with a field, its record is put into edit mode and the field
// takes the date in the short date format. Esc closes it without a change; it frees itself.

#include "zdlib/udlgBase.h"

class QCalendarWidget;

namespace erp::db {
class Field;
}

class TFrmSetQueryDate : public TFrmDlgBase {
    Q_OBJECT
  public:
    explicit TFrmSetQueryDate(QWidget* parent = nullptr);

    erp::db::Field* DateField = nullptr;
    QCalendarWidget* Calendar;

    // Writes the chosen date into the field (when there is one) and closes with OK.
    void PickDate();

  protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent* e) override;
};

// Shows the dialog modally for the field (the control places it); the dialog frees itself.
void ShowQueryDateDialogFor(erp::db::Field* field, QWidget* control);
