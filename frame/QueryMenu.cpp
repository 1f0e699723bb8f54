/*
 * Runs a menu item's query by its kind letter. Kinds R, G and P open the window and query at once.
 * The others first show the item's condition dialog, if it names one, and hand its condition to
 * the window before any query runs. Kind B shows a window of its own modally and frees it
 * afterwards; the rest go through ShowMDIChild.
 */
#include "frame/QueryMenu.h"

#include <QLabel>
#include <memory>

#include "frame/FrmBaseCond.h"
#include "frame/MainMenu.h"
#include "frame/uBaseQuery.h"
#include "frame/uMain.h"
#include "frame/uShowMess.h"
#include "platform/ui/Dialogs.h"

namespace erp {

namespace {

// The condition dialog of the item, shown modally; nullptr when cancelled.
std::unique_ptr<TFrmBaseCond> queryMenuDialog(TFrmMain& main, const MenuItemDef& item) {
    // `form` holds the new object until the cast has succeeded, so one of another class is freed
    // on the early return. After release() `owned` is the sole owner.
    std::unique_ptr<TFrmBaseD> form(CreateForm(item.condClass));
    auto* dialog = qobject_cast<TFrmBaseCond*>(form.get());
    if (!dialog) return nullptr;
    form.release();
    std::unique_ptr<TFrmBaseCond> owned(dialog);
    // The flags are passed again because setParent would otherwise clear the window flags and
    // embed the dialog in the main window.
    dialog->setParent(&main, dialog->windowFlags() | Qt::Dialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted) return nullptr;
    return owned;
}

CondTake queryMenuTake(const QString& kind) {
    if (kind == QStringLiteral("S") || kind == QStringLiteral("F")) return CondTake::NoDates;
    return CondTake::WithSummary;
}

// The window remembers the item's dialog for its own re-query when it names none.
void queryMenuAdopt(TMDIBaseQuery& window, const MenuItemDef& item) {
    // A dialog class the window already names wins over the item's.
    if (!window.CondDialogClass.isEmpty() || item.condClass.isEmpty()) return;
    window.CondDialogClass = item.condClass;
    window.CondTakeMode = queryMenuTake(item.queryKind);
}

}  // namespace

bool QueryCommandAvailable(const MenuItemDef& item) {
    if (!IsFormRegistered(item.formClass)) return false;
    return item.condClass.isEmpty() || IsFormRegistered(item.condClass);
}

void RunQueryCommand(TFrmMain& main, const MenuItemDef& item) {
    const QString& kind = item.queryKind;
    if (kind == QStringLiteral("R") || kind == QStringLiteral("G") || kind == QStringLiteral("P")) {
        // Declared outside the inner block so that the waiting window lasts through both the
        // opening and the query, and goes on return. For P it stays null.
        std::unique_ptr<TFrmShowMess> wait;
        if (kind != QStringLiteral("P")) {
            wait = std::make_unique<TFrmShowMess>();
            wait->ShowNow();
        }
        TFrmBaseD* form = main.ShowMDIChild(item.formClass);
        if (auto* window = qobject_cast<TMDIBaseQuery*>(form)) window->RunMenuQuery();
        return;
    }

    std::unique_ptr<TFrmBaseCond> dialog;
    if (!item.condClass.isEmpty()) {
        dialog = queryMenuDialog(main, item);
        if (!dialog) return;  // cancelled: nothing opens, nothing changes
    }
    const CondTake take = queryMenuTake(kind);

    if (kind == QStringLiteral("B")) {
        std::unique_ptr<TFrmBaseD> form(CreateForm(item.formClass));
        if (!form) return;
        form->setParent(&main, form->windowFlags() | Qt::Dialog);
        if (auto* window = qobject_cast<TMDIBaseQuery*>(form.get())) {
            if (dialog) window->TakeCondition(*dialog, take);
            // Everything is handed over before ExecModal, since with QueryOnShow the query runs as
            // the window appears.
            queryMenuAdopt(*window, item);
            window->QueryOnShow = true;
        }
        // The condition has been taken by now, so the dialog need not live on behind the modal
        // window.
        dialog.reset();
        ui::ExecModal(form.get());
        return;
    }

    TFrmBaseD* form = main.ShowMDIChild(item.formClass);
    auto* window = qobject_cast<TMDIBaseQuery*>(form);
    if (!window) return;
    if (dialog) window->TakeCondition(*dialog, take);
    if (kind == QStringLiteral("F")) window->LbCaption->setText(window->DateCaption);
    queryMenuAdopt(*window, item);
    dialog.reset();
    window->RunMenuQuery();
}

}  // namespace erp
