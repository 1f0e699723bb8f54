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

QString WaitRefusesCloseText() {
    return QStringLiteral("正在等待数据库，操作完成前不能关闭窗口。");
}

namespace {

// While a wait keeps the screen alive, what the window system sends that
// would start other work is held back: a close request is refused (a save
// under way goes on, and nothing asks or writes on its connection), and
// windows are not told that they became active or inactive (some read the
// database then). Keys and clicks wait anyway (ExcludeUserInputEvents).
class HoldBack final : public QObject {
  public:
    bool refused = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Close:
                event->ignore();
                refused = true;
                return true;
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::ActivationChange:
                return watched->isWidgetType();
            default:
                return false;
        }
    }
};

class WaitNotice final : public db::WaitWatcher {
  public:
    void begin(db::WaitFor what) override {
        whats_.append(what);
        if (whats_.size() == 1) {
            since_.start();
            if (widgets()) QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        if (label_) label_->setText(labelText());
    }

    void pass(int ms) override {
        QElapsedTimer passed;
        passed.start();
        for (;;) {
            if (widgets()) {
                if (!window_ && !whats_.isEmpty() && since_.elapsed() >= kWaitNoticeAfterMs) show();
                // Painted and timed, but no key or click is taken meanwhile,
                // and no window closes.
                HoldBack holdBack;
                qApp->installEventFilter(&holdBack);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                qApp->removeEventFilter(&holdBack);
                if (holdBack.refused) closeRefused();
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
            if (label_) label_->setText(labelText());
            return;
        }
        refusedClose_ = false;
        if (window_) {
            window_->hide();
            delete window_.data();
        }
        if (widgets()) QApplication::restoreOverrideCursor();
    }

  private:
    static bool widgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

    // A close asked for during the wait: the window says why nothing closed.
    void closeRefused() {
        refusedClose_ = true;
        if (!window_ && !whats_.isEmpty()) show();
        if (label_) label_->setText(labelText());
    }

    QString labelText() const {
        const QString what = WaitNoticeText(whats_.last());
        return refusedClose_ ? what + QLatin1Char('\n') + WaitRefusesCloseText() : what;
    }

    void show() {
        QWidget* over = QApplication::activeWindow();
        window_ = new QDialog(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        window_->setObjectName(QStringLiteral("WaitNotice"));
        window_->setWindowTitle(QStringLiteral("请稍候"));
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(window_);
        layout->setContentsMargins(24, 18, 24, 18);
        label_ = new QLabel(labelText(), window_);
        label_->setObjectName(QStringLiteral("LabelWait"));
        layout->addWidget(label_);
        window_->setModal(false);
        // Shown without taking the focus from the window that waits.
        window_->setAttribute(Qt::WA_ShowWithoutActivating);
        window_->show();
        window_->raise();
    }

    QList<db::WaitFor> whats_;
    QElapsedTimer since_;
    QPointer<QDialog> window_;
    QPointer<QLabel> label_;
    bool refusedClose_ = false;
};

WaitNotice g_waitNotice;

}  // namespace

void InstallWaitNotice() {
    db::SetWaitWatcher(&g_waitNotice);
}

}  // namespace erp::ui
