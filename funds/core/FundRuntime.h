#pragma once

#include "funds/core/FundCommon.h"

namespace erp::funds {

// The voucher settings of this run of the program (business date, start
// date, decimals, the account rule, the user's name).
FundSettings FundSettingsFromRuntime();

}  // namespace erp::funds
