#include "admin/AdminForms.h"

#include "admin/uBackupExit.h"
#include "admin/uClearData.h"
#include "admin/uLog.h"
#include "admin/uMonthStat.h"
#include "admin/uParameter.h"
#include "admin/uRightSet.h"
#include "admin/uRightSetEdit.h"
#include "admin/uStartAcct.h"
#include "admin/uUpData.h"
#include "admin/uYearStat.h"
#include "frame/MainMenu.h"
#include "frame/uMain.h"

namespace erp::admin {

void RegisterAdminForms() {
    RegisterForm(QStringLiteral("TFrmRightSet"), [] { return new TFrmRightSet; });
    RegisterForm(QStringLiteral("TFrmUseradd"), [] { return new TFrmUseradd; });
    RegisterForm(QStringLiteral("TFrmChangePassword"), [] { return new TFrmChangePassword; });
    RegisterForm(QStringLiteral("TFrmRightSetEdit"), [] { return new TFrmRightSetEdit; });
    RegisterForm(QStringLiteral("TFrmLog"), [] { return new TFrmLog; });
    RegisterForm(QStringLiteral("TFrmParameter"), [] { return new TFrmParameter; });
    RegisterForm(QStringLiteral("TFrmStartAcct"), [] { return new TFrmStartAcct; });
    RegisterForm(QStringLiteral("TFrmMonthStat"), [] { return new TFrmMonthStat; });
    RegisterForm(QStringLiteral("TFrmMonthStatRe"), [] { return new TFrmMonthStatRe; });
    RegisterForm(QStringLiteral("TFrmClearData"), [] { return new TFrmClearData; });
    RegisterForm(QStringLiteral("TFrmYearStat"), [] { return new TFrmYearStat; });
    RegisterForm(QStringLiteral("TFrmBackupExit"), [] { return new TFrmBackupExit; });
    RegisterForm(QStringLiteral("TFrmUpData"), [] { return new TFrmUpData; });
    RegisterMenuCommand(QStringLiteral("N34"), [](TFrmMain& main) { LockScreen(&main); });
}

}  // namespace erp::admin
