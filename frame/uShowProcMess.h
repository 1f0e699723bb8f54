#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace erp {

// The small non-modal progress window of long server operations (account-set
// deletion, backup, restore, repair, upgrade): a label and a progress bar.
class TFrmShowProcMess : public QWidget {
  public:
    explicit TFrmShowProcMess(QWidget* parent = nullptr);

    void SetMessage(const QString& text);
    // Moves the bar and repaints at once (the work runs on this thread).
    void SetPosition(int value);

    QLabel* Lb;
    QProgressBar* PB;
};

}  // namespace erp
