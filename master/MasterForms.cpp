#include "master/MasterForms.h"

#include "frame/LineLookups.h"
#include "frame/MainMenu.h"
#include "platform/ui/Dialogs.h"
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

namespace erp::master {

void RegisterMasterForms() {
    RegisterForm(QStringLiteral("TFrmAccountData"), [] { return new TFrmAccountData; });
    RegisterForm(QStringLiteral("TFrmClientData"), [] { return new TFrmClientData; });
    RegisterForm(QStringLiteral("TFrmGoodsData"), [] { return new TFrmGoodsData; });
    RegisterForm(QStringLiteral("TFrmStorageData"), [] { return new TFrmStorageData; });
    RegisterForm(QStringLiteral("TFrmDepartmentData"), [] { return new TFrmDepartmentData; });
    RegisterForm(QStringLiteral("TFrmOperationerData"), [] { return new TFrmOperationerData; });
    RegisterForm(QStringLiteral("TFrmGoodsSort"), [] { return new TFrmGoodsSort; });
    RegisterForm(QStringLiteral("TFrmClientSort"), [] { return new TFrmClientSort; });
    // The currency list is the menu's "支付方式" item.
    RegisterForm(QStringLiteral("TFrmPayModeData"), [] { return new TFrmPayModeData; });
    RegisterForm(QStringLiteral("TFrmFareData"), [] { return new TFrmFareData; });
    RegisterForm(QStringLiteral("TFrmBriefSetData"), [] { return new TFrmBriefSetData; });
    RegisterForm(QStringLiteral("TFrmOtherTypeData"), [] { return new TFrmOtherTypeData; });
    // No menu item opens the separate supplier list.
    RegisterForm(QStringLiteral("TFrmSupplierData"), [] { return new TFrmSupplierData; });
    RegisterForm(QStringLiteral("TFrmChangePrice"), [] { return new TFrmChangePrice; });
    RegisterForm(QStringLiteral("TFrmChangeSingle"), [] { return new TFrmChangeSingle; });
    RegisterForm(QStringLiteral("TFrmChangeBatch"), [] { return new TFrmChangeBatch; });
    RegisterForm(QStringLiteral("TFrmSupplierGsPriceData"), [] { return new TFrmSupplierGsPriceData; });
    RegisterForm(QStringLiteral("TFrmClientGsPriceData"), [] { return new TFrmClientGsPriceData; });
    RegisterForm(QStringLiteral("TFrmSupplierGsPrice"), [] { return new TFrmSupplierGsPrice; });
    RegisterForm(QStringLiteral("TFrmClientGsPrice"), [] { return new TFrmClientGsPrice; });
    // The member windows have openers of the main window but no menu item.
    RegisterForm(QStringLiteral("TFrmMbGradeData"), [] { return new TFrmMbGradeData; });
    RegisterForm(QStringLiteral("TFrmMbData"), [] { return new TFrmMbData; });
    RegisterForm(QStringLiteral("TFrmMbPresent"), [] { return new TFrmMbPresent; });
    RegisterForm(QStringLiteral("TFrmQryMbData"), [] { return new TFrmQryMbData; });
    RegisterForm(QStringLiteral("TFrmMbUpgrade"), [] { return new TFrmMbUpgrade; });
    RegisterForm(QStringLiteral("TFrmFindMbgrade"), [] { return new TFrmFindMbgrade; });
    RegisterPartnerExtraForms();
    RegisterMasterLookups();
}

void RegisterMasterLookups() {
    RegisterForm(QStringLiteral("TFrmFindSupplier"), [] { return new TFrmFindSupplier; });
    RegisterForm(QStringLiteral("TFrmFindClient"), [] { return new TFrmFindClient; });
    RegisterForm(QStringLiteral("TFrmFindCliSup"), [] { return new TFrmFindCliSup; });
    RegisterForm(QStringLiteral("TFrmFindStorage"), [] { return new TFrmFindStorage; });
    RegisterForm(QStringLiteral("TFrmFindOperationer"), [] { return new TFrmFindOperationer; });
    RegisterForm(QStringLiteral("TFrmFindDepartment"), [] { return new TFrmFindDepartment; });
    RegisterForm(QStringLiteral("TFrmFindAccount"), [] { return new TFrmFindAccount; });
    RegisterForm(QStringLiteral("TFrmFindFare"), [] { return new TFrmFindFare; });
    RegisterForm(QStringLiteral("TFrmFindBrief"), [] { return new TFrmFindBrief; });
    RegisterForm(QStringLiteral("TFrmFindOtherType"), [] { return new TFrmFindOtherType; });
    RegisterForm(QStringLiteral("TFrmFindGoods"), [] { return new TFrmFindGoods; });
    RegisterForm(QStringLiteral("TFrmFindGoodsA"), [] { return new TFrmFindGoodsA; });
    RegisterForm(QStringLiteral("TFrmShowStock"), [] { return new TFrmShowStock; });

    // The document lines pick their goods and storages through these.
    SetGoodsLookup([](QWidget* owner, const GoodsLookupRequest& request) {
        TFrmFindGoodsA lookup(owner);
        lookup.SelectMode = request.SelectMode;
        lookup.SelectedId = request.SelectedId;
        lookup.CallerName = request.CallerName;
        lookup.StockStorageNo = request.StockStorageNo;
        GoodsLookupResult result;
        result.ok = ui::ExecModal(&lookup) == QDialog::Accepted;
        if (!result.ok) return result;
        if (lookup.SelectMode == 1)
            result.ticked = lookup.TickedIds();
        else
            result.SelectedId = lookup.SelectedId;
        return result;
    });
    SetStorageLookup([](QWidget* owner, const QString& storageNo) {
        TFrmFindStorage lookup(owner);
        lookup.SelectedId = storageNo;
        ui::ExecModal(&lookup);
        return StorageLookupResult{lookup.SelectedId, lookup.SelectedName};
    });
}

}  // namespace erp::master
