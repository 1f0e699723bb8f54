/*
 * Runs navigation and editing commands on a data set and keeps each action's enabled state in step
 * with it. An action with a source of its own uses that directly; otherwise the focused data
 * control is asked, and it calls back into HandlesTarget and then ExecuteTarget or UpdateTarget
 * with its link's source. Focus changes and notifications from the followed data set end in
 * UpdateAction, which picks the target again, moves the watch to it and recomputes the state.
 */
#include "zdlib/uZdDBActions.h"

#include <QApplication>
#include <QWidget>

#include "platform/ui/ActionGuard.h"

using erp::db::DataSetState;

namespace {

// The data control that has the focus, or holds the widget that has it.
TZdDataLinkControl* zdFocusedDataControl() {
    // Climbs through the parents because the focus may sit in a child of the data control; the
    // nearest enclosing one wins. The cast is dynamic since TZdDataLinkControl is no QWidget but a
    // second base beside it.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* control = dynamic_cast<TZdDataLinkControl*>(w)) return control;
    return nullptr;
}

// Insert counts as editing too: a new record can be posted or cancelled like a changed one.
bool zdEditing(const erp::db::DataSet& ds) {
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

}  // namespace

// Follows the target's dataset: any change of it may change what the action can do.
class TZdDataSetAction::Watch : public erp::db::DataLink {
  public:
    explicit Watch(TZdDataSetAction* action) : m_action(action) {}

  protected:
    void activeChanged() override { m_action->UpdateAction(); }
    void dataSetChanged() override { m_action->UpdateAction(); }
    // The record position decides through bof and eof whether the navigation kinds and Delete are
    // enabled.
    void dataSetScrolled(int) override { m_action->UpdateAction(); }
    void editingChanged() override { m_action->UpdateAction(); }

  private:
    TZdDataSetAction* m_action;
};

// The watch has to exist before the first UpdateAction, since Follow dereferences it.
TZdDataSetAction::TZdDataSetAction(Kind kind, QObject* parent)
    : QAction(parent), m_kind(kind), m_watch(std::make_unique<Watch>(this)) {
    // A failure (a post the dataset refuses) is reported over the window in front.
    connect(this, &QAction::triggered, this,
            [this] { erp::RunGuarded(QApplication::activeWindow(), [this] { Execute(); }); });
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateAction(); });
    UpdateAction();
}

TZdDataSetAction::~TZdDataSetAction() {
    m_watch->setDataSource(nullptr);
}

// Null sends the action back to the focused control's source.
void TZdDataSetAction::SetDataSource(erp::db::DataSource* source) {
    m_source = source;
    UpdateAction();
}

// Takes null, so callers can pass a link's source unchecked. ExecuteTarget and UpdateTarget
// dereference the source and its data set without a test and rely on this check having passed.
bool TZdDataSetAction::HandlesTarget(const erp::db::DataSource* target) const {
    if (!target || !target->dataSet()) return false;
    return !m_source || target == m_source;
}

void TZdDataSetAction::ExecuteTarget(erp::db::DataSource* target) {
    erp::db::DataSet& ds = *target->dataSet();
    switch (m_kind) {
        case First:
            ds.first();
            break;
        case Prior:
            ds.prior();
            break;
        case Next:
            ds.next();
            break;
        case Last:
            ds.last();
            break;
        case Insert:
            ds.insert();
            break;
        case Delete:
            ds.deleteRecord();
            break;
        case Edit:
            ds.edit();
            break;
        case Post:
            ds.post();
            break;
        case Cancel:
            ds.cancel();
            break;
        case Refresh:
            ds.refresh();
            break;
    }
}

void TZdDataSetAction::UpdateTarget(erp::db::DataSource* target) {
    const erp::db::DataSet& ds = *target->dataSet();
    const bool active = ds.active();
    bool enabled = false;
    switch (m_kind) {
        case First:
        case Prior:
            enabled = active && !ds.bof();
            break;
        case Next:
        case Last:
            enabled = active && !ds.eof();
            break;
        case Insert:
            enabled = active && ds.canModify();
            break;
        case Delete:
            // Both ends at once stand for a data set without records, where there is nothing to
            // delete; at just one end Delete stays enabled.
            enabled = active && !(ds.bof() && ds.eof()) && ds.canModify();
            break;
        case Edit:
            enabled = active && ds.canModify() && !zdEditing(ds);
            break;
        case Post:
        case Cancel:
            // The state alone decides: canModify is not asked, so a change under way can still be
            // posted or cancelled.
            enabled = zdEditing(ds);
            break;
        case Refresh:
            enabled = active;
            break;
    }
    setEnabled(enabled);
}

erp::db::DataSource* TZdDataSetAction::CurrentTarget() const {
    if (m_source) return m_source;
    TZdDataLinkControl* control = zdFocusedDataControl();
    return control ? control->ControlDataLink().dataSource() : nullptr;
}

void TZdDataSetAction::Follow(erp::db::DataSource* target) {
    // Leaves the watch attached while the target is the same, as UpdateAction comes here on each
    // focus change and from the watch's own callbacks.
    if (m_watch->dataSource() != target) m_watch->setDataSource(target);
}

void TZdDataSetAction::UpdateAction() {
    erp::db::DataSource* target = CurrentTarget();
    Follow(target);
    if (m_source) {
        if (HandlesTarget(m_source))
            UpdateTarget(m_source);
        else
            setEnabled(false);
        return;
    }
    TZdDataLinkControl* control = zdFocusedDataControl();
    // Without a control, or when it declines, the action is disabled instead of keeping the state
    // it had for the previous target.
    if (!control || !control->UpdateAction(this)) setEnabled(false);
}

// Looks for the target afresh at the moment of triggering. With neither a source nor a focused
// data control no command runs.
void TZdDataSetAction::Execute() {
    if (m_source) {
        if (HandlesTarget(m_source)) ExecuteTarget(m_source);
    } else if (TZdDataLinkControl* control = zdFocusedDataControl()) {
        control->ExecuteAction(this);
    }
    UpdateAction();
}

bool TZdDataLinkControl::ExecuteAction(QAction* action) {
    // The cast gives null for any other kind of action, which is then declined with false and left
    // untouched.
    auto* dataAction = qobject_cast<TZdDataSetAction*>(action);
    erp::db::DataSource* source = ControlDataLink().dataSource();
    if (!dataAction || !dataAction->HandlesTarget(source)) return false;
    dataAction->ExecuteTarget(source);
    return true;
}

bool TZdDataLinkControl::UpdateAction(QAction* action) {
    auto* dataAction = qobject_cast<TZdDataSetAction*>(action);
    erp::db::DataSource* source = ControlDataLink().dataSource();
    if (!dataAction || !dataAction->HandlesTarget(source)) return false;
    dataAction->UpdateTarget(source);
    return true;
}
