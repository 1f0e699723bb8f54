#include "funds/FundForms.h"

#include "frame/DrillDown.h"
#include "frame/MainMenu.h"
#include "frame/uDMData.h"
#include "funds/FixMatDocs.h"
#include "funds/FixMatLists.h"
#include "funds/FixMatQueries.h"
#include "funds/FixMatZjForm.h"
#include "funds/FrmSelectBill.h"
#include "funds/FundCondDlg.h"
#include "funds/FundItemsForm.h"
#include "funds/uFundGet.h"
#include "funds/uFundPay.h"
#include "funds/uOtherBank.h"
#include "funds/uQryAccountEdit.h"
#include "funds/uQryFundBill.h"

namespace erp::funds {

void RegisterFundForms() {
    RegisterForm(QStringLiteral("TFrmFundPay"), [] { return new TFrmFundPay; });
    RegisterForm(QStringLiteral("TFrmFundGet"), [] { return new TFrmFundGet; });
    RegisterForm(QStringLiteral("TFrmOtherFare"), [] { return new TFrmOtherFare; });
    RegisterForm(QStringLiteral("TFrmOtherInCome"), [] { return new TFrmOtherInCome; });
    RegisterForm(QStringLiteral("TFrmOtherOutCome"), [] { return new TFrmOtherOutCome; });
    RegisterForm(QStringLiteral("TFrmOtherBank"), [] { return new TFrmOtherBank; });
    RegisterForm(QStringLiteral("TFrmQryAccountEdit"), [] { return new TFrmQryAccountEdit; });
    RegisterForm(QStringLiteral("TFrmSelectSupplierBill"),
                 [] { return new TFrmSelectSupplierBill; });
    RegisterForm(QStringLiteral("TFrmSelectClientBill"), [] { return new TFrmSelectClientBill; });
    RegisterForm(QStringLiteral("TFrmQryFundBill"), [] { return new TFrmQryFundBill; });
    RegisterForm(QStringLiteral("TFrmGetCondDlt1"), [] { return new TFrmGetCondDlt1; });
    RegisterForm(QStringLiteral("TFrmPayCondDlt1"), [] { return new TFrmPayCondDlt1; });
    RegisterForm(QStringLiteral("TFrmFareCondDlt1"), [] { return new TFrmFareCondDlt1; });
    RegisterForm(QStringLiteral("TFrmInComeCondDlt1"), [] { return new TFrmInComeCondDlt1; });
    // Fixed assets.
    RegisterForm(QStringLiteral("TFrmFixMatData"), [] { return new TFrmFixMatData; });
    RegisterForm(QStringLiteral("TFrmFirstFixMat"), [] { return new TFrmFirstFixMat; });
    RegisterForm(QStringLiteral("TFrmFindMat"), [] { return new TFrmFindMat; });
    RegisterForm(QStringLiteral("TFrmOtherMatIn"), [] { return new TFrmOtherMatIn; });
    RegisterForm(QStringLiteral("TFrmOtherMatOut"), [] { return new TFrmOtherMatOut; });
    RegisterForm(QStringLiteral("TFrmOtherMatZj"), [] { return new TFrmOtherMatZj; });
    RegisterForm(QStringLiteral("TFrmFindMatBill"), [] { return new TFrmFindMatBill; });
    RegisterForm(QStringLiteral("TFrmFixMat"), [] { return new TFrmFixMat; });
    RegisterForm(QStringLiteral("TFrmFixMatdlt"), [] { return new TFrmFixMatdlt; });
    RegisterForm(QStringLiteral("TFrmFixConddlt"), [] { return new TFrmFixConddlt; });
    // The assets analysis opens the summary for its period ("DateFrom", "DateTo").
    RegisterOpener(QStringLiteral("TFrmFixMat"), [](const QVariantMap& args) -> TFrmBaseD* {
        if (!CheckRight(QStringLiteral("frmFixMat"), QStringLiteral("RBrow"), true)) return nullptr;
        return TFrmFixMat::OpenForPeriod(args.value(QStringLiteral("DateFrom")).toDate(),
                                         args.value(QStringLiteral("DateTo")).toDate());
    });
    // The bank form is no document base: the drill-down shows a transfer through it.
    RegisterReadOnlyOpener(
        QStringLiteral("TFrmOtherBank"),
        {[](TFrmBaseD& w) { return dynamic_cast<TFrmOtherBank&>(w).EntryState == 1; },
         [](TFrmBaseD& w, const QString& no) {
             return dynamic_cast<TFrmOtherBank&>(w).ShowReadOnly(no);
         }});
}

}  // namespace erp::funds
