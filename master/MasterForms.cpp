#include "MasterForms.h"

#include "MainMenu.h"
#include "uAccountData.h"
#include "uClientData.h"
#include "uGoodsData.h"
#include "uMasterLists.h"
#include "uPartnerDetail.h"
#include "uSortData.h"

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
    RegisterForm(QStringLiteral("TFrmPayModeData"), [] { return new TFrmMoneySortData; });
    RegisterPartnerExtraForms();
}

}  // namespace erp::master
