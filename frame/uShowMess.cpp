/*
 * Builds a small frameless notice that stays on top, and forces it onto the screen before the
 * calling thread becomes busy.
 */
#include "frame/uShowMess.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace erp {

TFrmShowMess::TFrmShowMess(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmShowMess"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(135, 206, 235));  // sky blue
    setPalette(pal);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    // The busy mark in place of the system's search animation.
    auto* busy = new QProgressBar(this);
    busy->setObjectName(QStringLiteral("Animate1"));
    // An equal minimum and maximum put the bar into its endless busy mode, which needs no progress
    // values.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(16, 16);
    row->addWidget(busy);
    auto* text = new QLabel(QStringLiteral("正在处理数据，请梢候... ..."), this);
    text->setObjectName(QStringLiteral("Label1"));
    row->addWidget(text, 1);
    setFixedSize(325, 70);
}

void TFrmShowMess::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QString());
}

void TFrmShowMess::ShowNow() {
    show();
    raise();
    // repaint draws at once instead of waiting for the event loop. The processEvents call then
    // lets window-system events through, while clicks and keys stay queued until later.
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace erp
