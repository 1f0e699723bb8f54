#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace erp {

// The splash window: no border, black background, centred, sized to its picture.
class TFrmStartup : public QWidget {
  public:
    explicit TFrmStartup(QWidget* parent = nullptr);
    QLabel* Image1;

    // The picture, drawn by the program (590 x 382).
    static QPixmap SplashPicture();
};

}  // namespace erp
