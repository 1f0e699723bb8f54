/*
 * Connects the master-data windows to the rest of the program. Each form id is paired with a small
 * factory, so registering creates no window; one is built when its factory is called. The second
 * function does the same for the lookup dialogs and also installs two callbacks, through which
 * document lines choose goods and storages without knowing the dialog classes.
 */
#include "master/MasterForms.h"

#include "frame/LineLookups.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "master/uAccountData.h"
#include "master/uChangePrice.h"
#include "master/uClientData.h"
#include "master/uFareData.h"
#include "master/uFindData.h"
#include "master/uFindGoods.h"
#include "master/uGoodsData.h"
#include "master/uGsPriceData.h"
#include "master/uMasterLists.h"
#include "master/uMbData.h"
#include "master/uPartnerDetail.h"
#include "master/uSortData.h"
#include "master/uSupplierData.h"
#include "platform/ui/Dialogs.h"

namespace erp::master {

// Registers the lists and edit windows, then ends with the partner extras and the lookups, so this
// one call covers the whole group. A new window needs its own line here to be reachable by its
// form id.
void RegisterMasterForms() {
    RegisterForm(forms::TFrmAccountData, [] { return new TFrmAccountData; });
    RegisterForm(forms::TFrmClientData, [] { return new TFrmClientData; });
    RegisterForm(forms::TFrmGoodsData, [] { return new TFrmGoodsData; });
    RegisterForm(forms::TFrmStorageData, [] { return new TFrmStorageData; });
    RegisterForm(forms::TFrmDepartmentData, [] { return new TFrmDepartmentData; });
    RegisterForm(forms::TFrmOperationerData, [] { return new TFrmOperationerData; });
    RegisterForm(forms::TFrmGoodsSort, [] { return new TFrmGoodsSort; });
    RegisterForm(forms::TFrmClientSort, [] { return new TFrmClientSort; });
    // The currency list is the menu's "支付方式" item.
    RegisterForm(forms::TFrmPayModeData, [] { return new TFrmPayModeData; });
    RegisterForm(forms::TFrmFareData, [] { return new TFrmFareData; });
    RegisterForm(forms::TFrmBriefSetData, [] { return new TFrmBriefSetData; });
    RegisterForm(forms::TFrmOtherTypeData, [] { return new TFrmOtherTypeData; });
    // No menu item opens the separate supplier list.
    RegisterForm(forms::TFrmSupplierData, [] { return new TFrmSupplierData; });
    RegisterForm(forms::TFrmChangePrice, [] { return new TFrmChangePrice; });
    RegisterForm(forms::TFrmChangeSingle, [] { return new TFrmChangeSingle; });
    RegisterForm(forms::TFrmChangeBatch, [] { return new TFrmChangeBatch; });
    RegisterForm(forms::TFrmSupplierGsPriceData, [] { return new TFrmSupplierGsPriceData; });
    RegisterForm(forms::TFrmClientGsPriceData, [] { return new TFrmClientGsPriceData; });
    RegisterForm(forms::TFrmSupplierGsPrice, [] { return new TFrmSupplierGsPrice; });
    RegisterForm(forms::TFrmClientGsPrice, [] { return new TFrmClientGsPrice; });
    // The member windows have openers of the main window but no menu item.
    RegisterForm(forms::TFrmMbGradeData, [] { return new TFrmMbGradeData; });
    RegisterForm(forms::TFrmMbData, [] { return new TFrmMbData; });
    RegisterForm(forms::TFrmMbPresent, [] { return new TFrmMbPresent; });
    RegisterForm(forms::TFrmQryMbData, [] { return new TFrmQryMbData; });
    RegisterForm(forms::TFrmMbUpgrade, [] { return new TFrmMbUpgrade; });
    RegisterForm(forms::TFrmFindMbgrade, [] { return new TFrmFindMbgrade; });
    RegisterPartnerExtraForms();
    RegisterMasterLookups();
}

// Besides the factories, this installs the two lookup callbacks. They capture nothing, so they
// stay valid after this function returns.
void RegisterMasterLookups() {
    RegisterForm(forms::TFrmFindSupplier, [] { return new TFrmFindSupplier; });
    RegisterForm(forms::TFrmFindClient, [] { return new TFrmFindClient; });
    RegisterForm(forms::TFrmFindCliSup, [] { return new TFrmFindCliSup; });
    RegisterForm(forms::TFrmFindStorage, [] { return new TFrmFindStorage; });
    RegisterForm(forms::TFrmFindOperationer, [] { return new TFrmFindOperationer; });
    RegisterForm(forms::TFrmFindDepartment, [] { return new TFrmFindDepartment; });
    RegisterForm(forms::TFrmFindAccount, [] { return new TFrmFindAccount; });
    RegisterForm(forms::TFrmFindFare, [] { return new TFrmFindFare; });
    RegisterForm(forms::TFrmFindBrief, [] { return new TFrmFindBrief; });
    RegisterForm(forms::TFrmFindOtherType, [] { return new TFrmFindOtherType; });
    RegisterForm(forms::TFrmFindGoods, [] { return new TFrmFindGoods; });
    RegisterForm(forms::TFrmFindGoodsA, [] { return new TFrmFindGoodsA; });
    RegisterForm(forms::TFrmShowStock, [] { return new TFrmShowStock; });

    // The document lines pick their goods and storages through these.
    SetGoodsLookup([](QWidget* owner, const GoodsLookupRequest& request) {
        // The dialog lives on the stack for one lookup and is destroyed on return, so everything
        // the caller needs is copied into the result first.
        TFrmFindGoodsA lookup(owner);
        // The request has to be copied in before ExecModal, which returns only once the dialog has
        // closed.
        lookup.SelectMode = request.SelectMode;
        lookup.SelectedId = request.SelectedId;
        lookup.CallerName = request.CallerName;
        lookup.StockStorageNo = request.StockStorageNo;
        GoodsLookupResult result;
        result.ok = ui::ExecModal(&lookup) == QDialog::Accepted;
        // On a cancelled lookup only ok is meaningful; the other result fields keep their
        // defaults.
        if (!result.ok) return result;
        // Mode 1 is multiple choice and fills only the ticked ids; any other mode fills only
        // SelectedId. The caller must read the field that belongs to the mode it asked for.
        if (lookup.SelectMode == 1)
            result.ticked = lookup.TickedIds();
        else
            result.SelectedId = lookup.SelectedId;
        return result;
    });
    SetStorageLookup([](QWidget* owner, const QString& storageNo) {
        TFrmFindStorage lookup(owner);
        // The present storage goes in as the starting selection.
        lookup.SelectedId = storageNo;
        // The dialog's result is not used: the caller gets the id and name the dialog holds when
        // it closes, with no separate flag for acceptance.
        ui::ExecModal(&lookup);
        return StorageLookupResult{lookup.SelectedId, lookup.SelectedName};
    });
}

}  // namespace erp::master
