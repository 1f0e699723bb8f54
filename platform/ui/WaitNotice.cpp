#include "platform/ui/WaitNotice.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

namespace erp::ui {

QString WaitNoticeText(db::WaitFor what) {
    return what == db::WaitFor::Server ? QStringLiteral("正在连接数据库服务器…")
                                       : QStringLiteral("正在等待其他用户…");
}

namespace {

class WaitNotice final : public db::WaitWatcher {
  public:
    void begin(db::WaitFor what) override {
        whats_.append(what);
        if (whats_.size() == 1) {
            since_.start();
            if (widgets()) QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        if (label_) label_->setText(WaitNoticeText(what));
    }

    void pass(int ms) override {
        QElapsedTimer passed;
        passed.start();
        for (;;) {
            if (widgets()) {
                if (!window_ && !whats_.isEmpty() && since_.elapsed() >= kWaitNoticeAfterMs) show();
                // Painted and timed, but no key or click is taken meanwhile.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            const qint64 left = ms - passed.elapsed();
            if (left <= 0) return;
            QThread::msleep(ulong(std::min<qint64>(left, 15)));
        }
    }

    void end() override {
        if (whats_.isEmpty()) return;
        whats_.removeLast();
        if (!whats_.isEmpty()) {
            if (label_) label_->setText(WaitNoticeText(whats_.last()));
            return;
        }
        if (window_) {
            window_->hide();
            delete window_.data();
        }
        if (widgets()) QApplication::restoreOverrideCursor();
    }

  private:
    static bool widgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

    void show() {
        QWidget* over = QApplication::activeWindow();
        window_ = new QDialog(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        window_->setObjectName(QStringLiteral("WaitNotice"));
        window_->setWindowTitle(QStringLiteral("请稍候"));
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(window_);
        layout->setContentsMargins(24, 18, 24, 18);
        label_ = new QLabel(WaitNoticeText(whats_.last()), window_);
        label_->setObjectName(QStringLiteral("LabelWait"));
        layout->addWidget(label_);
        window_->setModal(false);
        window_->show();
        window_->raise();
    }

    QList<db::WaitFor> whats_;
    QElapsedTimer since_;
    QPointer<QDialog> window_;
    QPointer<QLabel> label_;
};

WaitNotice g_waitNotice;

}  // namespace

void InstallWaitNotice() {
    db::SetWaitWatcher(&g_waitNotice);
}

}  // namespace erp::ui
