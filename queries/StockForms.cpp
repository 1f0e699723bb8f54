#include "queries/StockForms.h"

#include <memory>

#include "frame/DrillDown.h"
#include "frame/MainMenu.h"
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
    TFrmStockCond dialog(&main);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::Dialog);
    dialog.HideStorage();
    if (ui::ExecModal(&dialog) != QDialog::Accepted) return;
    auto* window = qobject_cast<TFrmStockZong*>(main.ShowMDIChild(QStringLiteral("TFrmStockZong")));
    if (!window) return;
    window->TakeCondition(dialog, CondTake::NoDates);
    window->RunMenuQuery();
}

}  // namespace

void RegisterStockQueryForms() {
    // Another subsystem's query brings up the stock summary of a period.
    RegisterOpener(QStringLiteral("TFrmStockTotal"), [](const QVariantMap& args) -> TFrmBaseD* {
        return TFrmStockTotal::OpenForPeriod(args.value(QStringLiteral("DateFrom")).toDate(),
                                             args.value(QStringLiteral("DateTo")).toDate());
    });
    RegisterForm(QStringLiteral("TFrmStockCond"), [] { return new TFrmStockCond; });
    RegisterForm(QStringLiteral("TFrmStockfbCond"), [] { return new TFrmStockfbCond; });
    RegisterForm(QStringLiteral("TFrmPriceType"), [] { return new TFrmPriceType(0); });
    RegisterForm(QStringLiteral("TFrmStock"), [] { return new TFrmStock; });
    RegisterForm(QStringLiteral("TFrmStockZong"), [] { return new TFrmStockZong; });
    RegisterForm(QStringLiteral("TFrmStockCang"), [] { return new TFrmStockCang; });
    RegisterForm(QStringLiteral("TFrmStockOrder"), [] { return new TFrmStockOrder; });
    RegisterForm(QStringLiteral("TFrmStockAdd"), [] { return new TFrmStockAdd; });
    RegisterForm(QStringLiteral("TFrmStockfb"), [] { return new TFrmStockfb; });
    RegisterForm(QStringLiteral("TFrmPrintGoods"), [] { return new TFrmPrintGoods; });
    RegisterForm(QStringLiteral("TFrmStockDlt"), [] { return new TFrmStockDlt; });
    RegisterForm(QStringLiteral("TFrmStockTotal"), [] { return new TFrmStockTotal; });
    RegisterForm(QStringLiteral("TFrmMoveCondDlt"), [] { return new TFrmMoveCondDlt; });
    RegisterForm(QStringLiteral("TFrmStockCondDlt"), [] { return new TFrmStockCondDlt; });
    RegisterForm(QStringLiteral("TFrmOtherOutCondDlt"), [] { return new TFrmOtherOutCondDlt; });
    RegisterForm(QStringLiteral("TFrmOtherInCondDlt"), [] { return new TFrmOtherInCondDlt; });
    RegisterForm(QStringLiteral("TFrmCombCondDlt"), [] { return new TFrmCombCondDlt; });
    RegisterForm(QStringLiteral("TFrmMoveGoods"), [] { return new TFrmMoveGoods; });
    RegisterForm(QStringLiteral("TFrmOtherOutGoods"), [] { return new TFrmOtherOutGoods; });
    RegisterForm(QStringLiteral("TFrmOtherInGoods"), [] { return new TFrmOtherInGoods; });
    RegisterForm(QStringLiteral("TFrmCheckGoods"), [] { return new TFrmCheckGoods; });
    RegisterForm(QStringLiteral("TFrmChgPrice"), [] { return new TFrmChgPrice; });
    RegisterForm(QStringLiteral("TFrmCombGoods"), [] { return new TFrmCombGoods; });
    RegisterMenuCommand(QStringLiteral("NQryStockZong"), NQryStockZongClick);
}

}  // namespace erp::stockq
