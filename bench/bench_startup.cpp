// The program's start-up up to the login window, on SQLite (the embedded
// default), in one run: the windows' registration as main() does it, then
// the start-up (the connection dialog confirmed as it comes up, the chooser's
// first account set confirmed, the account set and the work tables opened)
// and the main window shown, until it asks for the login. The splash's fixed
// pause is left out (it waits for the eye, not for the program); the dialogs
// are answered at once, so what is timed is the program's own work: under
// 0.5 s. The account set (with the sample data) is made once before.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/FormRegistry.h"
#include "frame/AccountSets.h"
#include "frame/ErpApplication.h"
#include "frame/Paths.h"
#include "frame/Startup.h"
#include "frame/SystemCommands.h"
#include "frame/frmToxMainU.h"
#include "frame/uDMData.h"
#include "frame/uDMSystem.h"
#include "frame/uFunction.h"
#include "frame/uLogin.h"
#include "frame/uMain.h"
#include "frame/uSetAccount.h"
#include "platform/server/AccountServer.h"
#include "platform/ui/Dialogs.h"

namespace {

using namespace erp;

// Answers the start-up's dialogs at once and notes when the login comes up.
struct StartupDialogs : ui::DialogHost {
    QElapsedTimer* clock = nullptr;
    qint64 loginNs = -1;
    QString failure;
    void message(QWidget*, const QString&, const QString& text) override { failure = text; }
    bool question(QWidget*, const QString&, const QString&, ui::DefaultButton) override {
        return false;
    }
    int questionWithCancel(QWidget*, const QString&, const QString&) override { return -1; }
    int exec(QDialog* dialog) override {
        if (auto* connect = dynamic_cast<TfrmToxMain*>(dialog)) {
            connect->show();
            connect->btnConnectDb->click();
            return connect->result();
        }
        if (auto* chooser = dynamic_cast<TFrmSetAccount*>(dialog)) {
            chooser->show();
            chooser->DBGrid1->selectRow(0);
            chooser->BtConfirm->click();
            return chooser->result();
        }
        if (dynamic_cast<TFrmLogin*>(dialog)) {
            loginNs = clock->nsecsElapsed();
            return QDialog::Rejected;  // nobody logs in: the main window closes
        }
        failure = QStringLiteral("unexpected dialog ") + dialog->objectName();
        return QDialog::Rejected;
    }
};

double& registrationMs() {
    static double ms = 0;
    return ms;
}
double& bestMs() {
    static double ms = 1e9;
    return ms;
}

void BM_StartupToLogin(benchmark::State& state) {
    QTemporaryDir base, config;
    Paths::setBaseDirOverride(base.path());
    Paths::setConfigDirOverride(config.path());
    {
        // The first start as the connection dialog leaves it: the embedded
        // engine, its catalogue and one account set with the sample data.
        Rt() = RuntimeSettings{};
        StartupDialogs first;
        QElapsedTimer unused;
        unused.start();
        first.clock = &unused;
        ui::setDialogHost(&first);
        TfrmToxMain connect;
        connect.show();
        connect.btnConnectDb->click();
        server::ServerSettings settings;
        settings.engine = db::Engine::SQLite;
        settings.folder = base.path();
        auto server = server::AccountServer::connect(settings);
        NewAccountSet set;
        set.dbName = kSampleDbName;
        set.acctName = kSampleAcctName;
        set.startDate = QDate(2026, 1, 1);
        set.sample = true;
        CreateAccountSet(*server, set);
        ui::setDialogHost(nullptr);
    }
    StartupDialogs dialogs;
    QElapsedTimer clock;
    dialogs.clock = &clock;
    ui::setDialogHost(&dialogs);
    for (auto _ : state) {
        Rt() = RuntimeSettings{};
        dialogs.loginNs = -1;
        clock.start();
        if (!RunStartup(0)) {
            state.SkipWithError(("start-up refused: " + dialogs.failure.toStdString()).c_str());
            break;
        }
        {
            TFrmMain main;
            main.showMaximized();
            if (dialogs.loginNs < 0) {
                state.SkipWithError("no login window");
                break;
            }
            QApplication::processEvents();
        }
        const double ms = dialogs.loginNs / 1e6 + registrationMs();
        bestMs() = std::min(bestMs(), ms);
        state.SetIterationTime(ms / 1e3);
        SetDMData(nullptr);
        SetDMSystem(nullptr);
    }
    ui::setDialogHost(nullptr);
    Paths::setBaseDirOverride({});
    Paths::setConfigDirOverride({});
}

}  // namespace

BENCHMARK(BM_StartupToLogin)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer clock;
    clock.start();
    // As main() starts the program.
    erp::TErpApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("岚拓生产企业管理系统"));
    erp::ApplyAppStyle();
    erp::RegisterAllForms();
    registrationMs() = clock.nsecsElapsed() / 1e6;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "Start-up to the login window on SQLite (the application and the windows' registration "
        "%.1f ms included): %.1f ms (limit 500 ms) %s\n",
        registrationMs(), bestMs(), bestMs() < 500 ? "ok" : "TOO SLOW");
    return 0;
}
