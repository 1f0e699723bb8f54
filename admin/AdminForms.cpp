/*
 * Gives the frame one factory for each administration window id and ties the screen lock to a menu
 * command.
 */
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
#include "frame/core/FormIds.h"
#include "frame/uMain.h"

namespace erp::admin {

// Each factory is a lambda without captures that allocates a new window per call and keeps no
// pointer to it, so running this function creates no window by itself.
void RegisterAdminForms() {
    RegisterForm(forms::TFrmRightSet, [] { return new TFrmRightSet; });
    RegisterForm(forms::TFrmUseradd, [] { return new TFrmUseradd; });
    RegisterForm(forms::TFrmChangePassword, [] { return new TFrmChangePassword; });
    RegisterForm(forms::TFrmRightSetEdit, [] { return new TFrmRightSetEdit; });
    RegisterForm(forms::TFrmLog, [] { return new TFrmLog; });
    RegisterForm(forms::TFrmParameter, [] { return new TFrmParameter; });
    RegisterForm(forms::TFrmStartAcct, [] { return new TFrmStartAcct; });
    RegisterForm(forms::TFrmMonthStat, [] { return new TFrmMonthStat; });
    RegisterForm(forms::TFrmMonthStatRe, [] { return new TFrmMonthStatRe; });
    RegisterForm(forms::TFrmClearData, [] { return new TFrmClearData; });
    RegisterForm(forms::TFrmYearStat, [] { return new TFrmYearStat; });
    RegisterForm(forms::TFrmBackupExit, [] { return new TFrmBackupExit; });
    RegisterForm(forms::TFrmUpData, [] { return new TFrmUpData; });
    // The main window is handed in when the command runs, so nothing here has to hold a pointer to
    // it.
    RegisterMenuCommand(QStringLiteral("N34"), [](TFrmMain& main) { LockScreen(&main); });
}

}  // namespace erp::admin
