#include "platform/ui/ActionGuard.h"

#include <QString>

#include "platform/Refusal.h"
#include "platform/db/DbError.h"
#include "platform/ui/Dialogs.h"

namespace erp {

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

void RunGuarded(QWidget* owner, const std::function<void()>& action) {
    try {
        action();
    } catch (const SilentAbort&) {
        // the refusing step has said why
    } catch (const std::exception& e) {
        ReportActionFailure(e, owner);
    }
}

}  // namespace erp
