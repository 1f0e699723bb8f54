#include "frame/uBaseD.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <exception>

#include "frame/Abort.h"
#include "platform/Refusal.h"
#include "platform/db/DbError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextLimit.h"

namespace erp {

TFrmBaseD::TFrmBaseD(QWidget* parent) : QDialog(parent) {}

TFrmBaseD::~TFrmBaseD() = default;

QMdiSubWindow* TFrmBaseD::mdiFrame() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

bool TFrmBaseD::closeForm() {
    if (QMdiSubWindow* frame = mdiFrame()) return frame->close();
    return close();
}

void TFrmBaseD::runAction(const std::function<void()>& action) {
    try {
        action();
    } catch (const SilentAbort&) {
        // the refusing step has said why
    } catch (const std::exception& e) {
        ReportActionFailure(e, this);
    }
}

void TFrmBaseD::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        closeForm();
        return;
    }
    event->ignore();
}

void TFrmBaseD::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A work window that is maximized, restored or un-minimized is shown
    // again by its frame: it keeps what it holds.
    if (setUp_) return;
    setUp_ = true;
    runAction([this] { InitForm(); });
    // An edit of a fixed length says so when a paste is longer.
    ui::LimitTextLengths(this);
}

void TFrmBaseD::keyPressEvent(QKeyEvent* event) {
    event->ignore();
    runAction([this, event] { FormKeyDown(event); });
    if (event->isAccepted()) return;
    // Enter in an edit never presses a default button: the forms move the
    // focus on Enter, and a focused button takes Enter itself.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape || enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmBaseD::closeEvent(QCloseEvent* event) {
    bool allowed = false;
    runAction([this, &allowed] { allowed = FormClose(); });
    if (!allowed) {
        event->ignore();
        return;
    }
    setUp_ = false;
    if (isMdiChild()) {
        event->accept();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrmBaseD::done(int result) {
    setUp_ = false;  // a dialog shown again is set up again
    QDialog::done(result);
}

void ShowActionError(const QString& text, QWidget* parent) {
    ui::ShowError(text, parent);
}

void ReportActionFailure(const std::exception& error, QWidget* parent) {
    // A refusal is the system's answer, not a fault: the information box.
    if (const auto* refusal = dynamic_cast<const Refusal*>(&error)) {
        ui::ShowInfo(refusal->message(), parent);
        return;
    }
    ShowActionError(db::UserTextOf(error), parent);
}

}  // namespace erp
