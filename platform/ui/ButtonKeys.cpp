#include "platform/ui/ButtonKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace erp::ui {

namespace {

class EnterOnButton : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        // Only the button that holds the keyboard; check and radio boxes keep
        // their own keys.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button)))
            return false;
        if (button->window()->focusWidget() != button || !button->isEnabled() ||
            !button->isVisible())
            return false;
        if (key->isAutoRepeat()) return true;  // one press for one key
        button->click();
        return true;
    }
};

}  // namespace

void EnterPressesFocusedButton() {
    static EnterOnButton* filter = nullptr;
    if (filter || !qApp) return;
    filter = new EnterOnButton(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace erp::ui
