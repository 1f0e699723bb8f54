#pragma once

#include "platform/Refusal.h"

namespace erp::report {

// A report that cannot be loaded, prepared, rendered or saved: a refusal
// whose message() is the text shown to the user.
using ReportError = erp::Refusal;

// A prepare that its watcher stopped (the user's "停止" in the preview).
class ReportStopped : public ReportError {
  public:
    ReportStopped() : ReportError(QStringLiteral(" 用户终止")) {}
};

}  // namespace erp::report
