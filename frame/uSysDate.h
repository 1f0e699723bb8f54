#pragma once

// The business-date dialog TFrmSysDate: the date must not lie in a month
// before the account set's start month. The check runs on every way of
// closing the dialog ("确认", Esc, the close box).

#include <QDate>

#include "frame/uBaseD.h"

class QDateEdit;
class QLabel;
class QPushButton;

namespace erp {

class TFrmSysDate : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmSysDate(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QDateEdit* DTPDate = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "确认"

  protected:
    void InitForm() override;
    bool FormClose() override;

  private:
    QDate startDate() const;
    // SysDate := the picked date; false, after the message, when it lies
    // before the start month.
    bool takeDate();
};

// Shows the business-date dialog modally; SysDate holds the chosen date.
void ShowBusinessDateDialog(QWidget* parent = nullptr);

// True when the business date may be used with this account start date: its
// year is later, or the same with a month not earlier. A missing start date
// accepts every date.
bool BusinessDateAllowed(const QDate& businessDate, const QDate& startDate);

}  // namespace erp
