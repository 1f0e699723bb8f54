/*
 * Copies the runtime settings field by field into a separate FundSettings, so a posting keeps the
 * values it was given.
 */
#include "funds/core/FundRuntime.h"

#include "frame/core/RuntimeSettings.h"

namespace erp::funds {

FundSettings FundSettingsFromRuntime() {
    const RuntimeSettings& rt = Rt();
    FundSettings s;
    s.SysDate = rt.SysDate;
    s.StartDate = rt.StartDate;
    s.SumDeci = rt.SumDeci;
    s.QuantDeci = rt.QuantDeci;
    s.IsSelAcct = rt.IsSelAcct;
    s.UseName = rt.UseName;
    return s;
}

}  // namespace erp::funds
