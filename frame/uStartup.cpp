/*
 * Draws the splash picture in code and shows it in a borderless window of the same size.
 * SplashPicture is static and needs no window; the constructor places its result in a label that
 * fills the window.
 */
#include "frame/uStartup.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace erp {

QPixmap TFrmStartup::SplashPicture() {
    QPixmap pm(590, 382);
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 590, 382);
    g.setColorAt(0, QColor(18, 52, 96));
    g.setColorAt(1, QColor(6, 18, 36));
    // The inset of 6 pixels on each side leaves the black fill visible as a border around a 578 x
    // 370 panel.
    p.fillRect(pm.rect().adjusted(6, 6, -6, -6), g);
    p.setPen(QPen(QColor(214, 178, 92), 2));
    // drawRect reaches one pixel past the width and height, hence 15 on the right and bottom: the
    // line runs from 14 to 575, and 575 is again 14 away from the last pixel, 589.
    p.drawRect(pm.rect().adjusted(14, 14, -15, -15));
    QFont title(QStringLiteral("WenQuanYi Micro Hei"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(245, 232, 196));
    p.drawText(QRect(0, 110, 590, 60), Qt::AlignCenter, QStringLiteral("岚拓生产企业管理系统"));
    QFont sub(QStringLiteral("WenQuanYi Micro Hei"));
    sub.setPixelSize(17);
    p.setFont(sub);
    p.setPen(QColor(190, 205, 225));
    p.drawText(QRect(0, 180, 590, 30), Qt::AlignCenter,
               QStringLiteral("进销存 · 生产 · 资金 · 查询 · 工资"));
    p.setPen(QColor(150, 165, 190));
    sub.setPixelSize(14);
    p.setFont(sub);
    p.drawText(QRect(0, 310, 590, 24), Qt::AlignCenter, QStringLiteral("正在启动，请稍候..."));
    return pm;
}

TFrmStartup::TFrmStartup(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FrmStartup"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(SplashPicture());
    layout->addWidget(Image1);
    setFixedSize(590, 382);
    // The size must be fixed before this, because rect() is used for centring. Without a primary
    // screen the window is not moved.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

}  // namespace erp
