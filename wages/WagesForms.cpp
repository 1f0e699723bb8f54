/*
 * Hooks the wage and piece-work windows into the main window: a factory is registered for each
 * form id, followed by three menu commands that cannot open anything before a wage table is
 * chosen. The commands begin alike: TFrmSelectTableId::Pick asks for the table, and an empty
 * answer ends the command. Wage entry and wage print then run modally in a window that lives only
 * as long as the command. Piece-work entry instead asks the main window for its MDI child and
 * hands that window the table.
 */
#include "wages/WagesForms.h"

#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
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
    // The lambdas capture nothing and pass no parent, so registering builds no window; one is made
    // when its factory is called and comes back as a raw pointer.
    RegisterForm(forms::TFrmSetSalaStru, [] { return new TFrmSetSalaStru; });
    RegisterForm(forms::TFrmSalaBasicData, [] { return new TFrmSalaBasicData; });
    RegisterForm(forms::TFrmSalaBasicDataEdit, [] { return new TFrmSalaBasicDataEdit; });
    RegisterForm(forms::TFrmSalaTable, [] { return new TFrmSalaTable; });
    RegisterForm(forms::TFrmSalaTableEdit, [] { return new TFrmSalaTableEdit; });
    RegisterForm(forms::TFrmSelectTableId, [] { return new TFrmSelectTableId; });
    RegisterForm(forms::TFrmSalaTableDlt, [] { return new TFrmSalaTableDlt; });
    RegisterForm(forms::TFrmPrintSalaTable, [] { return new TFrmPrintSalaTable; });
    RegisterForm(forms::TFrmWorkGoodsData, [] { return new TFrmWorkGoodsData; });
    RegisterForm(forms::TFrmWorkGoodsDataEdit, [] { return new TFrmWorkGoodsDataEdit; });
    RegisterForm(forms::TFrmWorkSortData, [] { return new TFrmWorkSortData; });
    RegisterForm(forms::TFrmWorkSortDataEdit, [] { return new TFrmWorkSortDataEdit; });
    RegisterForm(forms::TFrmWorkProcData, [] { return new TFrmWorkProcData; });
    RegisterForm(forms::TFrmWorkProcDataEdit, [] { return new TFrmWorkProcDataEdit; });
    RegisterForm(forms::TFrmFindWorkGoods, [] { return new TFrmFindWorkGoods; });
    RegisterForm(forms::TFrmFindWorkSort, [] { return new TFrmFindWorkSort; });
    RegisterForm(forms::TFrmFindWorkProc, [] { return new TFrmFindWorkProc; });
    RegisterForm(forms::TFrmWorkPrice, [] { return new TFrmWorkPrice; });
    RegisterForm(forms::TFrmWorkPriceEdit, [] { return new TFrmWorkPriceEdit; });
    RegisterForm(forms::TFrmWorkPriceCond, [] { return new TFrmWorkPriceCond; });
    RegisterForm(forms::TFrmSalaPiece, [] { return new TFrmSalaPiece; });
    RegisterForm(forms::TFrmSalaPieceEdit, [] { return new TFrmSalaPieceEdit; });
    RegisterForm(forms::TFrmSalaPieceCond, [] { return new TFrmSalaPieceCond; });

    // The wage entry and the wage print open on a picked table.
    RegisterMenuCommand(QStringLiteral("NSalaTableDlt"), [](TFrmMain& main) {
        // The table is picked before the window is built, so a cancelled pick costs no
        // construction.
        const QString table = TFrmSelectTableId::Pick(&main);
        if (table.isEmpty()) return;
        TFrmSalaTableDlt entry(&main);
        // The constructor does not take the table, so the id has to be set before ExecModal shows
        // the window.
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
        // The cast yields null when no window comes back or it is of another class, and the
        // command then ends quietly. The lambda holds copies of the pointer and the id, so it does
        // not lean on the command's locals.
        if (auto* w = qobject_cast<TFrmSalaPiece*>(main.ShowMDIChild(forms::TFrmSalaPiece)))
            w->runAction([w, table] { w->SetTable(table); });
    });
}

}  // namespace erp::wages
