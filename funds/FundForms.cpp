/*
 * Fills the form registry with the money and fixed asset windows, their pickers and their
 * condition dialogs. Most entries pair a form id with a lambda that builds the window; the asset
 * summary also gets an opener that takes a period, and the bank transfer a pair of callbacks for
 * read-only showing. No window is built here: the lambdas run when a form is asked for by its id,
 * so this function has to run before the first such request.
 */
#include "funds/FundForms.h"

#include "frame/DrillDown.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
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

// Each factory returns a bare pointer from new and passes no parent, so the caller that asks for
// the form takes charge of its lifetime.
void RegisterFundForms() {
    RegisterForm(forms::TFrmFundPay, [] { return new TFrmFundPay; });
    RegisterForm(forms::TFrmFundGet, [] { return new TFrmFundGet; });
    RegisterForm(forms::TFrmOtherFare, [] { return new TFrmOtherFare; });
    RegisterForm(forms::TFrmOtherInCome, [] { return new TFrmOtherInCome; });
    RegisterForm(forms::TFrmOtherOutCome, [] { return new TFrmOtherOutCome; });
    RegisterForm(forms::TFrmOtherBank, [] { return new TFrmOtherBank; });
    RegisterForm(forms::TFrmQryAccountEdit, [] { return new TFrmQryAccountEdit; });
    RegisterForm(forms::TFrmSelectSupplierBill, [] { return new TFrmSelectSupplierBill; });
    RegisterForm(forms::TFrmSelectClientBill, [] { return new TFrmSelectClientBill; });
    RegisterForm(forms::TFrmQryFundBill, [] { return new TFrmQryFundBill; });
    RegisterForm(forms::TFrmGetCondDlt1, [] { return new TFrmGetCondDlt1; });
    RegisterForm(forms::TFrmPayCondDlt1, [] { return new TFrmPayCondDlt1; });
    RegisterForm(forms::TFrmFareCondDlt1, [] { return new TFrmFareCondDlt1; });
    RegisterForm(forms::TFrmInComeCondDlt1, [] { return new TFrmInComeCondDlt1; });
    // Fixed assets.
    RegisterForm(forms::TFrmFixMatData, [] { return new TFrmFixMatData; });
    RegisterForm(forms::TFrmFirstFixMat, [] { return new TFrmFirstFixMat; });
    RegisterForm(forms::TFrmFindMat, [] { return new TFrmFindMat; });
    RegisterForm(forms::TFrmOtherMatIn, [] { return new TFrmOtherMatIn; });
    RegisterForm(forms::TFrmOtherMatOut, [] { return new TFrmOtherMatOut; });
    RegisterForm(forms::TFrmOtherMatZj, [] { return new TFrmOtherMatZj; });
    RegisterForm(forms::TFrmFindMatBill, [] { return new TFrmFindMatBill; });
    RegisterForm(forms::TFrmFixMat, [] { return new TFrmFixMat; });
    RegisterForm(forms::TFrmFixMatdlt, [] { return new TFrmFixMatdlt; });
    RegisterForm(forms::TFrmFixConddlt, [] { return new TFrmFixConddlt; });
    // The assets analysis opens the summary for its period ("DateFrom", "DateTo").
    RegisterOpener(forms::TFrmFixMat, [](const QVariantMap& args) -> TFrmBaseD* {
        // A missing key gives an invalid QVariant, whose toDate() is a null QDate; OpenForPeriod
        // is then still called, with null dates.
        return TFrmFixMat::OpenForPeriod(args.value(QStringLiteral("DateFrom")).toDate(),
                                         args.value(QStringLiteral("DateTo")).toDate());
    });
    // The bank form is no document base: the drill-down shows a transfer through it.
    RegisterReadOnlyOpener(
        forms::TFrmOtherBank,
        {[](TFrmBaseD& w) { return dynamic_cast<TFrmOtherBank&>(w).EntryState == 1; },
         [](TFrmBaseD& w, const QString& no) {
             // A dynamic_cast to a reference throws std::bad_cast on a wrong type, so the class
             // the factory builds for this id and the class named in both callbacks must change
             // together.
             return dynamic_cast<TFrmOtherBank&>(w).ShowReadOnly(no);
         }});
}

}  // namespace erp::funds
