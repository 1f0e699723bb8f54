#pragma once

// Month closing "月结" (TFrmMonthStat) and its undo "反月结" (TFrmMonthStatRe).
// The work is admin/core/MonthClose.

#include <functional>

#include "frame/uBaseD.h"

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace erp::admin {

// The month edits, memo, progress bar and buttons both closing dialogs share.
class TFrmMonthBase : public TFrmBaseD {
    Q_OBJECT
  public:
    QLineEdit* EditYear = nullptr;
    QLineEdit* EditMonth = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "确定"
    QPushButton* BitBtn2 = nullptr;  // "取消"
    QPlainTextEdit* Memo1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

  protected:
    TFrmMonthBase(const QString& name, const QStringList& memo, QWidget* parent);
    // Runs `work` with the hourglass and the progress bar. A refusal is
    // shown and the dialog stays; a failure shows `failure` with its reason
    // on a line after it and closes the dialog; both leave the database as it
    // was. A commit whose outcome the server could not tell is told as
    // unknown. Returns true when the work was done.
    bool runMonthWork(const std::function<void(const std::function<void(int)>&)>& work,
                      const QString& failure);
    void showMonth(int year, int month);
    // Shows the month to close or reopen; run at every activation, so that
    // a month closed or reopened meanwhile elsewhere is seen.
    virtual void FormActivate() = 0;
    bool event(QEvent* event) override;

  private:
    bool working_ = false;
};

class TFrmMonthStat : public TFrmMonthBase {
    Q_OBJECT
  public:
    explicit TFrmMonthStat(QWidget* parent = nullptr);
    void FormActivate() override;  // proposes the month to close
    void BitBtn1Click();
    void BitBtn2Click();

  protected:
    void InitForm() override;
};

class TFrmMonthStatRe : public TFrmMonthBase {
    Q_OBJECT
  public:
    explicit TFrmMonthStatRe(QWidget* parent = nullptr);
    void FormActivate() override;  // shows the newest closed month
    void BitBtn1Click();
    void BitBtn2Click();

  protected:
    void InitForm() override;
};

// After a closing or its undo: MonthOpen for the business month, and whether
// any month is closed.
void RefreshMonthSettings();

}  // namespace erp::admin
