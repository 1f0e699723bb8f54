/*
 * Shows one picture stretched over a resizable window: SetPicture stores the image in the form,
 * and the canvas paints it from there through a pointer.
 */
#include "master/uGoodsBmp.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/FormHelpers.h"
#include "platform/ui/ActionGuard.h"

namespace erp::master {

namespace {
// Paints the viewer's picture over its whole area.
class GoodsBmpCanvas : public QWidget {
  public:
    // Keeps only the address, so the image must outlive the canvas's painting.
    GoodsBmpCanvas(const QImage* picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The background is filled first, so a null picture leaves an empty area.
        p.fillRect(rect(), palette().window());
        // Both sides are scaled to the widget, so the proportions follow the window and not the
        // picture.
        if (!picture_->isNull()) p.drawImage(rect(), *picture_);
    }

  private:
    const QImage* picture_;
};
}  // namespace

TFrmGoodsBmp::TFrmGoodsBmp(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmGoodsBmp"));
    setWindowTitle(QStringLiteral("图片"));
    setSizeGripEnabled(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 4);
    Image1 = new GoodsBmpCanvas(&picture_, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    lay->addWidget(Image1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtExit = NamedButton(QStringLiteral("BtExit"), QStringLiteral("退出(&C)"), this);
    buttons->addWidget(BtExit);
    buttons->addSpacing(6);
    lay->addLayout(buttons);
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { accept(); });
    resize(640, 480);
}

void TFrmGoodsBmp::SetPicture(const QImage& picture) {
    picture_ = picture;
    // The canvas already points at picture_, so asking for a repaint is enough.
    Image1->update();
}

}  // namespace erp::master
