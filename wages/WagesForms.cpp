#include "wages/WagesForms.h"

#include "frame/MainMenu.h"
#include "frame/uMain.h"
#include "platform/ui/Dialogs.h"
#include "wages/WorkLists.h"
#include "wages/uPrintSalaTable.h"
#include "wages/uSalaBasicData.h"
#include "wages/uSalaTable.h"
#include "wages/uSalaTableDlt.h"
#include "wages/uSalePiece.h"
#include "wages/uSelectTableId.h"
#include "wages/uSetSalaStru.h"

namespace erp::wages {

void RegisterWagesForms() {
    RegisterForm(QStringLiteral("TFrmSetSalaStru"), [] { return new TFrmSetSalaStru; });
    RegisterForm(QStringLiteral("TFrmSalaBasicData"), [] { return new TFrmSalaBasicData; });
    RegisterForm(QStringLiteral("TFrmSalaBasicDataEdit"), [] { return new TFrmSalaBasicDataEdit; });
    RegisterForm(QStringLiteral("TFrmSalaTable"), [] { return new TFrmSalaTable; });
    RegisterForm(QStringLiteral("TFrmSalaTableEdit"), [] { return new TFrmSalaTableEdit; });
    RegisterForm(QStringLiteral("TFrmSelectTableId"), [] { return new TFrmSelectTableId; });
    RegisterForm(QStringLiteral("TFrmSalaTableDlt"), [] { return new TFrmSalaTableDlt; });
    RegisterForm(QStringLiteral("TFrmPrintSalaTable"), [] { return new TFrmPrintSalaTable; });
    RegisterForm(QStringLiteral("TFrmWorkGoodsData"), [] { return new TFrmWorkGoodsData; });
    RegisterForm(QStringLiteral("TFrmWorkGoodsDataEdit"), [] { return new TFrmWorkGoodsDataEdit; });
    RegisterForm(QStringLiteral("TFrmWorkSortData"), [] { return new TFrmWorkSortData; });
    RegisterForm(QStringLiteral("TFrmWorkSortDataEdit"), [] { return new TFrmWorkSortDataEdit; });
    RegisterForm(QStringLiteral("TFrmWorkProcData"), [] { return new TFrmWorkProcData; });
    RegisterForm(QStringLiteral("TFrmWorkProcDataEdit"), [] { return new TFrmWorkProcDataEdit; });
    RegisterForm(QStringLiteral("TFrmFindWorkGoods"), [] { return new TFrmFindWorkGoods; });
    RegisterForm(QStringLiteral("TFrmFindWorkSort"), [] { return new TFrmFindWorkSort; });
    RegisterForm(QStringLiteral("TFrmFindWorkProc"), [] { return new TFrmFindWorkProc; });
    RegisterForm(QStringLiteral("TFrmWorkPrice"), [] { return new TFrmWorkPrice; });
    RegisterForm(QStringLiteral("TFrmWorkPriceEdit"), [] { return new TFrmWorkPriceEdit; });
    RegisterForm(QStringLiteral("TFrmWorkPriceCond"), [] { return new TFrmWorkPriceCond; });
    RegisterForm(QStringLiteral("TFrmSalaPiece"), [] { return new TFrmSalaPiece; });
    RegisterForm(QStringLiteral("TFrmSalaPieceEdit"), [] { return new TFrmSalaPieceEdit; });
    RegisterForm(QStringLiteral("TFrmSalaPieceCond"), [] { return new TFrmSalaPieceCond; });

    // The wage entry and the wage print open on a picked table.
    RegisterMenuCommand(QStringLiteral("NSalaTableDlt"), [](TFrmMain& main) {
        const QString table = TFrmSelectTableId::Pick(&main);
        if (table.isEmpty()) return;
        TFrmSalaTableDlt entry(&main);
        entry.TableId = table;
        ui::ExecModal(&entry);
    });
    RegisterMenuCommand(QStringLiteral("NSalaPrint"), [](TFrmMain& main) {
        const QString table = TFrmSelectTableId::Pick(&main);
        if (table.isEmpty()) return;
        TFrmPrintSalaTable window(&main);
        window.TableId = table;
        ui::ExecModal(&window);
    });
    // The piece-work entry: one window, switched to the picked table.
    RegisterMenuCommand(QStringLiteral("NSalaPiece"), [](TFrmMain& main) {
        const QString table = TFrmSelectTableId::Pick(&main);
        if (table.isEmpty()) return;
        if (auto* w =
                qobject_cast<TFrmSalaPiece*>(main.ShowMDIChild(QStringLiteral("TFrmSalaPiece"))))
            w->runAction([w, table] { w->SetTable(table); });
    });
}

}  // namespace erp::wages
