/*
 * Makes the stock query windows and their condition dialogs reachable by form id and adds one
 * main-menu command. RegisterStockQueryForms stores factories, which build a new form when they
 * are called, and an opener that takes a period from named arguments. The menu command runs its
 * dialog first and touches the window only after the dialog was accepted.
 */
#include "queries/StockForms.h"

#include <memory>

#include "frame/DrillDown.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uMain.h"
#include "platform/ui/Dialogs.h"
#include "queries/StockBillQueries.h"
#include "queries/StockLedgers.h"
#include "queries/StockWindows.h"

namespace erp::stockq {

namespace {

// "实时库存查询(全仓)": the stock dialog without its warehouse filter (the
// window has no warehouse column), then the window at the account set's basis.
void NQryStockZongClick(TFrmMain& main) {
    // The dialog lives on the stack and must stay alive until TakeCondition has read it.
    // Qt::Dialog is added so that the form, though a child of the main window, shows as a window
    // of its own.
    TFrmStockCond dialog(&main);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::Dialog);
    dialog.HideStorage();
    // Cancelling returns before ShowMDIChild, so no window is opened or brought up.
    if (ui::ExecModal(&dialog) != QDialog::Accepted) return;
    auto* window = qobject_cast<TFrmStockZong*>(main.ShowMDIChild(forms::TFrmStockZong));
    if (!window) return;
    // The condition goes in before RunMenuQuery, which is to run with it; NoDates leaves the
    // dialog's dates out.
    window->TakeCondition(dialog, CondTake::NoDates);
    window->RunMenuQuery();
}

}  // namespace

void RegisterStockQueryForms() {
    // Another subsystem's query brings up the stock summary of a period.
    RegisterOpener(forms::TFrmStockTotal, [](const QVariantMap& args) -> TFrmBaseD* {
        // A missing key yields a null QDate, which is passed on as it is; no default period is
        // filled in here.
        return TFrmStockTotal::OpenForPeriod(args.value(QStringLiteral("DateFrom")).toDate(),
                                             args.value(QStringLiteral("DateTo")).toDate());
    });
    // The factories return a bare new object, so the caller takes ownership, as runLookup does
    // with a unique_ptr.
    RegisterForm(forms::TFrmStockCond, [] { return new TFrmStockCond; });
    RegisterForm(forms::TFrmStockfbCond, [] { return new TFrmStockfbCond; });
    RegisterForm(forms::TFrmPriceType, [] { return new TFrmPriceType(0); });
    RegisterForm(forms::TFrmStock, [] { return new TFrmStock; });
    RegisterForm(forms::TFrmStockZong, [] { return new TFrmStockZong; });
    RegisterForm(forms::TFrmStockCang, [] { return new TFrmStockCang; });
    RegisterForm(forms::TFrmStockOrder, [] { return new TFrmStockOrder; });
    RegisterForm(forms::TFrmStockAdd, [] { return new TFrmStockAdd; });
    RegisterForm(forms::TFrmStockfb, [] { return new TFrmStockfb; });
    RegisterForm(forms::TFrmPrintGoods, [] { return new TFrmPrintGoods; });
    RegisterForm(forms::TFrmStockDlt, [] { return new TFrmStockDlt; });
    RegisterForm(forms::TFrmStockTotal, [] { return new TFrmStockTotal; });
    RegisterForm(forms::TFrmMoveCondDlt, [] { return new TFrmMoveCondDlt; });
    RegisterForm(forms::TFrmStockCondDlt, [] { return new TFrmStockCondDlt; });
    RegisterForm(forms::TFrmOtherOutCondDlt, [] { return new TFrmOtherOutCondDlt; });
    RegisterForm(forms::TFrmOtherInCondDlt, [] { return new TFrmOtherInCondDlt; });
    RegisterForm(forms::TFrmCombCondDlt, [] { return new TFrmCombCondDlt; });
    RegisterForm(forms::TFrmMoveGoods, [] { return new TFrmMoveGoods; });
    RegisterForm(forms::TFrmOtherOutGoods, [] { return new TFrmOtherOutGoods; });
    RegisterForm(forms::TFrmOtherInGoods, [] { return new TFrmOtherInGoods; });
    RegisterForm(forms::TFrmCheckGoods, [] { return new TFrmCheckGoods; });
    RegisterForm(forms::TFrmChgPrice, [] { return new TFrmChgPrice; });
    RegisterForm(forms::TFrmCombGoods, [] { return new TFrmCombGoods; });
    RegisterMenuCommand(QStringLiteral("NQryStockZong"), NQryStockZongClick);
}

}  // namespace erp::stockq
