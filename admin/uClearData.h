/*
 * Declares the clearing dialog, whose checked mode button and year and month edits are read when
 * the user confirms.
 */
#pragma once

// Data clearing "清理数据" (TFrmClearData). The work is admin/core/ClearData.

#include "frame/uBaseD.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace erp::admin {

class TFrmClearData : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmClearData(QWidget* parent = nullptr);

    QGroupBox* Rg = nullptr;  // the four modes
    // The ids 0 to 3 are the values that ItemIndex() returns and SetItemIndex() takes; they are
    // also the clearing modes.
    QButtonGroup* RgButtons = nullptr;
    QLineEdit* EditYear = nullptr;
    QLineEdit* EditMonth = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "确定"
    QPushButton* BitBtn2 = nullptr;  // "取消"

    int ItemIndex() const;
    void SetItemIndex(int index);
    void BitBtn1Click();
    void BitBtn2Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace erp::admin
