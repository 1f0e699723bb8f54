#include "platform/ui/ButtonKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace erp::ui {

namespace {

bool pressFocusedButton(QObject* watched, QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    // Only the button that holds the keyboard; check and radio boxes keep
    // their own keys.
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button)))
        return false;
    if (button->window()->focusWidget() != button || !button->isEnabled() || !button->isVisible())
        return false;
    if (key->isAutoRepeat()) return true;  // one press for one key
    button->click();
    return true;
}

class KeyboardRules : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // The styles draw a focus frame only in a window whose focus was
            // moved by the keyboard; in this system the keyboard is where the
            // work is done, so every window counts as such from its start.
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->isWindow() && !w->testAttribute(Qt::WA_KeyboardFocusChange))
                w->setAttribute(Qt::WA_KeyboardFocusChange);
            return false;
        }
        if (event->type() == QEvent::KeyPress)
            return pressFocusedButton(watched, static_cast<QKeyEvent*>(event));
        return false;
    }
};

}  // namespace

void InstallKeyboardRules() {
    static KeyboardRules* filter = nullptr;
    if (filter || !qApp) return;
    filter = new KeyboardRules(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace erp::ui
