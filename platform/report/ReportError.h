#pragma once

#include "platform/Refusal.h"

namespace erp::report {

// A report that cannot be loaded, prepared, rendered or saved: a refusal
// whose message() is the text shown to the user.
using ReportError = erp::Refusal;

}  // namespace erp::report
