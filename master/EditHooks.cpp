/*
 * Attaches actions to widgets without subclassing them. Each On... function creates an event
 * filter as a child of its target, so the filter is deleted with the widget and callers keep
 * nothing. For an accepted event it runs the action through the nearest TFrmBaseD above the
 * widget, or reports the exception itself when there is none. PutBesideFormField() stands apart
 * and only rebuilds a form row.
 */
#include "master/EditHooks.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <exception>

#include "frame/uBaseD.h"

namespace erp::master {

namespace {

// Runs an action for the events it accepts; lives as long as its target.
class HookEventFilter : public QObject {
  public:
    HookEventFilter(QWidget* target, std::function<bool(QEvent*)> accepts,
                    std::function<void()> action, bool consumes = true)
        : QObject(target),
          accepts_(std::move(accepts)),
          action_(std::move(action)),
          consumes_(consumes) {
        target->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!accepts_(event)) return QObject::eventFilter(watched, event);
        // The form's guard keeps any error inside the handler.
        QWidget* w = qobject_cast<QWidget*>(watched);
        TFrmBaseD* form = nullptr;
        // Looked up at each event, starting with the widget itself, so a widget moved to another
        // form later uses that form's guard.
        for (QWidget* p = w; p && !form; p = p->parentWidget()) form = qobject_cast<TFrmBaseD*>(p);
        if (form)
            form->runAction(action_);
        else
            try {
                action_();
            } catch (const std::exception& e) {
                ReportActionFailure(e, w);
            }
        // A consumed event does not reach the widget; otherwise the widget handles it after the
        // action has run.
        return consumes_ || QObject::eventFilter(watched, event);
    }

  private:
    std::function<bool(QEvent*)> accepts_;
    std::function<void()> action_;
    bool consumes_ = true;
};

}  // namespace

void OnDoubleClick(QWidget* target, std::function<void()> action) {
    new HookEventFilter(
        target, [](QEvent* e) { return e->type() == QEvent::MouseButtonDblClick; },
        std::move(action));
}

void OnPickKey(QWidget* target, std::function<void()> action) {
    new HookEventFilter(
        target,
        [](QEvent* e) {
            if (e->type() != QEvent::KeyPress) return false;
            const auto* k = static_cast<QKeyEvent*>(e);
            // The plus of the main keyboard carries no KeypadModifier and is typed as usual.
            return k->key() == Qt::Key_F5 ||
                   (k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier));
        },
        std::move(action));
}

void PutBesideFormField(QFormLayout* form, QWidget* field, QWidget* beside) {
    int row = 0;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(field, &row, &role);
    // The row is -1 when the field is not in this form, and nothing is changed.
    if (row < 0) return;
    QFormLayout::TakeRowResult taken = form->takeRow(row);
    QWidget* label = taken.labelItem ? taken.labelItem->widget() : nullptr;
    // takeRow() hands over the layout items. Deleting them leaves the label and field widgets
    // alive for the new row.
    delete taken.labelItem;
    delete taken.fieldItem;
    auto* line = new QHBoxLayout;
    line->addWidget(field, 1);
    line->addWidget(beside);
    form->insertRow(row, label, line);
}

void OnLeave(QWidget* target, std::function<void()> action) {
    new HookEventFilter(
        target,
        [](QEvent* e) {
            if (e->type() != QEvent::FocusOut) return false;
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
            // Tab or a click on another control runs the action; switching windows or opening a
            // menu does not.
            return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        },
        std::move(action), false);
}

}  // namespace erp::master
