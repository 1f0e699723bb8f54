/*
 * Declares a frame window whose controls are public pointers, null until they are assigned, so
 * forward declarations of the Qt classes are enough here.
 */
#pragma once

// Year closing "年结" (TFrmYearStat). The work is admin/core/YearClose.

#include "frame/uBaseD.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace erp::admin {

class TFrmYearStat : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmYearStat(QWidget* parent = nullptr);

    QLineEdit* EditYear = nullptr;
    QLineEdit* EditDbName = nullptr;
    QLineEdit* EditAccount = nullptr;
    QDateEdit* DtpDate = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "确定"
    QPushButton* BitBtn2 = nullptr;  // "取消"
    QPlainTextEdit* Memo1 = nullptr;
    QProgressBar* Pb1 = nullptr;

    void FormActivate();
    void BitBtn1Click();
    void BitBtn2Click();

  protected:
    void InitForm() override;
    // Receives events of only those objects on which this window is installed as a filter;
    // returning true stops the event.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace erp::admin
