#include "frame/Startup.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "frame/frmToxMainU.h"
#include "frame/uDMData.h"
#include "frame/uDMSystem.h"
#include "frame/uFunction.h"
#include "frame/uSetAccount.h"
#include "frame/uStartup.h"
#include "platform/ui/ActionGuard.h"

namespace erp {

bool RunStartup(int splashMs) {
    // The splash stays allocated until the program ends.
    static std::unique_ptr<TFrmStartup> splash;
    splash = std::make_unique<TFrmStartup>();
    splash->show();
    splash->repaint();
    if (splashMs > 0) {
        QEventLoop wait;
        QTimer::singleShot(splashMs, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Dates become text through DateText/DateTimeText; the computer's own
    // settings are left alone.
    splash->hide();

    if (!ConnectServer()) return false;
    if (!ChooseAccountSet()) return false;
    try {
        CreateDMSystem();
        CreateDMData(DMSystem().ADOAcctConn().databaseSettings(Rt().DBName));
    } catch (const std::exception& e) {
        // Reported as any database failure (the error box, in the system's
        // words), and the program ends.
        ReportActionFailure(e);
        SetDMData(nullptr);
        SetDMSystem(nullptr);
        return false;
    }
    return true;
}

}  // namespace erp
