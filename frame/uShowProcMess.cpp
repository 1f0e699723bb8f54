/*
 * Shows a text and a bar from 0 to 100 for work that blocks the event loop, so both setters
 * repaint the window themselves.
 */
#include "frame/uShowProcMess.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace erp {

TFrmShowProcMess::TFrmShowProcMess(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmShowProcMess"));
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    Lb = new QLabel(QStringLiteral("正在备份数据，请梢候... ..."), this);
    Lb->setObjectName(QStringLiteral("Lb"));
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setRange(0, 100);
    layout->addWidget(Lb);
    layout->addWidget(PB);
    resize(320, 90);
}

void TFrmShowProcMess::SetMessage(const QString& text) {
    Lb->setText(text);
    repaint();
}

void TFrmShowProcMess::SetPosition(int value) {
    PB->setValue(value);
    repaint();
    // Handles waiting window events between steps but holds back clicks and keys, so user input
    // cannot start another action in the middle of the work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace erp
