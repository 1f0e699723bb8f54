/*
 * Keeps the one settings object of the process and copies out the part that posting needs, so a
 * posting works on values that later changes to the settings do not reach.
 */
#include "frame/core/RuntimeSettings.h"

namespace erp {

RuntimeSettings& Rt() {
    static RuntimeSettings settings;
    return settings;
}

PostingSettings PostingSettingsFromRuntime() {
    const RuntimeSettings& rt = Rt();
    PostingSettings s;
    s.QuantDeci = rt.QuantDeci;
    s.PriceDeci = rt.PriceDeci;
    s.SumDeci = rt.SumDeci;
    s.IfTaxPrice = rt.IfTaxPrice;
    s.TaxRate = rt.TaxRate;
    s.IfExcess = rt.IfExcess;
    s.SysDate = rt.SysDate;
    s.StartDate = rt.StartDate;
    s.IsSelAcct = rt.IsSelAcct;
    s.IsNoHint = rt.IsNoHint;
    s.UseName = rt.UseName;
    return s;
}

}  // namespace erp
