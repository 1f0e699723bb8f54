#include "frame/SystemCommands.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "frame/Backups.h"
#include "frame/MainMenu.h"
#include "frame/core/DataRepair.h"
#include "frame/core/FormIds.h"
#include "frame/core/Formats.h"
#include "frame/uDMData.h"
#include "frame/uDMSystem.h"
#include "frame/uFunction.h"
#include "frame/uLogin.h"
#include "frame/uMain.h"
#include "frame/uMainAlert.h"
#include "frame/uMainIDE.h"
#include "frame/uSetAccount.h"
#include "frame/uShowProcMess.h"
#include "platform/Refusal.h"
#include "platform/report/ReportPrint.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"

namespace erp {

namespace {

// The progress window of one command.
struct CommandProgress {
    explicit CommandProgress(QWidget* parent, const QString& text) : window(parent) {
        window.setWindowModality(Qt::ApplicationModal);
        window.SetMessage(text);
        window.show();
        window.SetPosition(0);
    }
    void at(int value) { window.SetPosition(value); }
    TFrmShowProcMess window;
};

// A connection that cannot be made again is reported as any database failure
// (the error box); with no connection left the program cannot go on, and ends.
void endForLostConnection(TFrmMain& main, const std::exception& e) {
    ReportActionFailure(e, &main);
    main.EndWithoutQuestion();
}

// Opens the account set of Rt().DBName again; false (the user told, the
// program ending) when it cannot be opened any more.
bool reopenAccountSet(TFrmMain& main) {
    try {
        CreateDMData(DMSystem().ADOAcctConn().databaseSettings(Rt().DBName));
        return true;
    } catch (const std::exception& e) {
        endForLostConnection(main, e);
        return false;
    }
}

}  // namespace

void ChangeAccountCommand(TFrmMain& main) {
    const QString dbName = Rt().DBName, acctName = Rt().AcctName;
    if (!ChooseAccountSet()) return;
    // The work windows hold the old set's data: each goes through its own
    // close (an unsaved document asks). The navigator and the alerts come
    // back on the new set as they were.
    const bool navigator = main.FindMDIChild(forms::TFrmMainIDE) != nullptr;
    const bool alerts = main.FindMDIChild(forms::TFrmMainAlert) != nullptr;
    if (!main.CloseWorkWindows()) {
        // A window kept open keeps the program on the set it works on.
        Rt().DBName = dbName;
        Rt().AcctName = acctName;
        return;
    }
    main.NavigatorState = 2;
    try {
        CreateDMSystem();
    } catch (const std::exception& e) {
        endForLostConnection(main, e);
        return;
    }
    if (!reopenAccountSet(main)) return;
    const QString code = LoginUser(&main);
    if (code.isEmpty()) {
        main.EndWithoutQuestion();
        return;
    }
    Rt().UseCode = code;
    // The business date in use stays: no date dialog.
    main.LoadSession(QDateTime::currentDateTime());
    if (navigator) main.OpenNavigator();
    if (alerts) main.OpenAlerts();
}

void BackupCommand(TFrmMain& main) {
    if (!ui::AskOkCancel(QStringLiteral("提示！"), QStringLiteral("是否确定备份数据？"), &main))
        return;
    const QString file = ChooseBackupFile(&main, ProposedBackupName(true));
    if (file.isEmpty()) return;
    QString told = QStringLiteral("备份成功！");
    {
        CommandProgress progress(&main, QStringLiteral("正在备份数据，请梢候... ..."));
        progress.at(10);
        try {
            BackupCurrentAccountSet(file);
            progress.at(100);
        } catch (const std::exception& e) {
            told = BackupFailedMessage(e);
        }
    }
    ShowInfo(told, &main);
}

void RestoreCommand(TFrmMain& main) {
    if (!ui::AskOkCancel(QStringLiteral("提示！"),
                         QStringLiteral("恢复前,用户不能进行任何操作,\n\n是否现在恢复数据？"),
                         &main))
        return;
    const QString file = ChooseRestoreFile(&main);
    if (file.isEmpty()) return;
    server::AccountServer& server = DMSystem().ADOAcctConn();
    {
        CommandProgress progress(&main, QStringLiteral("正在恢复数据，请梢候... ..."));
        try {
            InspectBackup(server, file);
            progress.at(20);
            progress.at(40);  // the backup's files are known
        } catch (const Refusal& r) {
            progress.window.hide();
            ShowInfo(r.message(), &main);
            return;
        }
    }
    if (!main.CloseWorkWindows()) return;
    main.NavigatorState = 2;
    bool ok = true;
    {
        CommandProgress progress(&main, QStringLiteral("正在恢复数据，请梢候... ..."));
        SetDMData(nullptr);  // this program's own connection first
        progress.at(40);
        try {
            server.endOtherSessions(Rt().DBName);
            progress.at(80);
            server.restoreDatabase(Rt().DBName, file);
            progress.at(100);
        } catch (const std::exception&) {
            ok = false;
        }
    }
    if (!ok) {
        // The restore replaces the database only once it has read the whole file.
        ShowInfo(QStringLiteral("恢复失败！请确认无人正在使用帐套"), &main);
        reopenAccountSet(main);
        return;
    }
    ShowInfo(QStringLiteral("恢复成功,请重新进入系统！"), &main);
    main.EndWithoutQuestion();
}

void RepairCommand(TFrmMain& main) {
    QStringList problems;
    {
        CommandProgress progress(&main, QStringLiteral("正在修复数据，请稍候... ..."));
        progress.at(20);
        problems = DMSystem().ADOAcctConn().checkDatabase(Rt().DBName);
        progress.at(40);
        if (problems.isEmpty())
            RepairGoodsStock(DMData().ADOConnection1(), Rt().PriceDeci, [&] { progress.at(80); });
        progress.at(100);
    }
    // A damaged set is not repaired: the check's findings stop it.
    if (!problems.isEmpty()) ShowInfo(DamagedAccountSetMessage(problems), &main);
}

void PrinterSetupCommand(QWidget* parent) {
    // The toolkit's own printer set-up: the printer, its properties and copies, nothing about
    // which pages. The printer chosen is the one the program's printing starts on.
    QPrinter printer;
    if (const QString current = report::programPrinterName(); !current.isEmpty())
        printer.setPrinterName(current);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    // It sets the printer up and prints nothing: its accepting button says so.
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("确定"));
    if (ui::ExecModal(&dialog) != QDialog::Accepted) return;
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
        report::setProgramPrinterName(printer.printerName());
}

void RegisterFrameForms() {
    RegisterMenuCommand(QStringLiteral("NChangeAccount"), ChangeAccountCommand);
    RegisterMenuCommand(QStringLiteral("NBackup"), BackupCommand);
    RegisterMenuCommand(QStringLiteral("NRestore"), RestoreCommand);
    RegisterMenuCommand(QStringLiteral("N23"), RepairCommand);
    RegisterMenuCommand(QStringLiteral("NPrint"),
                        [](TFrmMain& main) { PrinterSetupCommand(&main); });
    RegisterForm(forms::TFrmMainIDE, [] { return new TFrmMainIDE; });
    RegisterForm(forms::TFrmMainAlert, [] { return new TFrmMainAlert; });
}

}  // namespace erp
