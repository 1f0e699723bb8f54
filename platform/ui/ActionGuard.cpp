#include "platform/ui/ActionGuard.h"

#include <QString>

#include "platform/Refusal.h"
#include "platform/db/DbError.h"
#include "platform/ui/Dialogs.h"

namespace erp {

void ShowActionError(const QString& text, QWidget* parent) {
    ui::ShowError(text, parent);
}

void ReportActionFailure(const std::exception& error, QWidget* parent, const QString& failure) {
    // A refusal is the system's answer, not a fault: the information box.
    if (const auto* refusal = dynamic_cast<const Refusal*>(&error)) {
        ui::ShowInfo(refusal->message(), parent);
        return;
    }
    // Not known to have failed: never told as a failure.
    if (const auto* db = dynamic_cast<const db::DbError*>(&error);
        db && db->kind() == db::DbError::Kind::CommitUnknown) {
        ui::ShowInfo(db::UserTextOf(error), parent);
        return;
    }
    if (!failure.isEmpty()) {
        ui::ShowInfo(db::FailureText(failure, error), parent);
        return;
    }
    ShowActionError(db::UserTextOf(error), parent);
}

void ReportCurrentFailure(QWidget* parent, const QString& failure) {
    const std::exception_ptr current = std::current_exception();
    if (!current) return;
    try {
        std::rethrow_exception(current);
    } catch (const SilentAbort&) {
        // the refusing step has said why
    } catch (const std::exception& e) {
        ReportActionFailure(e, parent, failure);
    } catch (...) {
        ShowActionError(failure.isEmpty() ? QStringLiteral("操作失败。") : failure, parent);
    }
}

void RunGuarded(QWidget* owner, const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        ReportCurrentFailure(owner);
    }
}

}  // namespace erp
