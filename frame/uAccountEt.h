#pragma once

#include "frame/FormHelpers.h"

class QLabel;
class QLineEdit;

namespace erp {

// "修改帐套名称": the new display name of an account set.
class TFrmAccountEt : public EnterTabDialog {
  public:
    explicit TFrmAccountEt(QWidget* parent = nullptr);
    QString NewName() const;

    QLabel* LbCap;
    QLineEdit* EdtCode;
    QPushButton* BtOk;
    QPushButton* BtCancel;
};

}  // namespace erp
