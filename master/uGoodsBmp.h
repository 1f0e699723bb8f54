#pragma once

// The goods picture viewer "图片": the picture stretched over the whole of a
// sizeable window.

#include <QImage>

#include "frame/uBaseD.h"

class QPushButton;

namespace erp::master {

class TFrmGoodsBmp : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmGoodsBmp(QWidget* parent = nullptr);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    QWidget* Image1 = nullptr;      // the picture area
    QPushButton* BtExit = nullptr;  // "退出(&C)"

  private:
    QImage picture_;
};

}  // namespace erp::master
