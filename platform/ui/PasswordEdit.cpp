#include "platform/ui/PasswordEdit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

namespace erp::ui {

namespace {

// A line edit takes its mask from its style when its style changes; under an
// application style sheet the edit's own rule counts only from its first show
// on, so the edit is told of its style again then.
class StarMaskKeeper : public QObject {
  public:
    explicit StarMaskKeeper(QLineEdit* edit) : QObject(edit) { edit->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QEvent changed(QEvent::StyleChange);
            QCoreApplication::sendEvent(watched, &changed);
        }
        return false;
    }
};

}  // namespace

void ShowPasswordAsStars(QLineEdit* edit) {
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    edit->setEchoMode(QLineEdit::Password);
    new StarMaskKeeper(edit);
}

}  // namespace erp::ui
