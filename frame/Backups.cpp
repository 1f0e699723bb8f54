/*
 * Backs up the account set in use and checks a backup file before it is restored. The two choosers
 * only return a path; nothing is written or read until that path goes to BackupCurrentAccountSet
 * or InspectBackup. Inspection never opens the file directly: the server restores it into a
 * throwaway database, where the tables are looked up. Which database and server count as current
 * comes from Rt().
 */
#include "frame/Backups.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>

#include "frame/ConSqlIni.h"
#include "frame/Paths.h"
#include "frame/core/AcctInfo.h"
#include "frame/uDMData.h"
#include "frame/uDMSystem.h"
#include "frame/uFunction.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/server/AccountServer.h"
#include "platform/ui/Dialogs.h"

namespace erp {

namespace {
const QString kFilter = QStringLiteral("Bak file (*.bak)");

// Makes the folder on each call, so both dialogs can open in it even before the first backup.
QString backupFolder() {
    const QString dir = Paths::backupDir();
    QDir().mkpath(dir);
    return dir;
}
}  // namespace

// For a database named Shop on 5 March 2024 this gives VQShop240305.bak, or VQ240305.bak without
// the name. The date has no time part, so a second backup on the same day is proposed under the
// same name.
QString ProposedBackupName(bool withDatabaseName) {
    return QStringLiteral("VQ") + (withDatabaseName ? Rt().DBName : QString()) +
           QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral(".bak");
}

QString ChooseBackupFile(QWidget* parent, const QString& proposed) {
    QFileDialog dialog(parent, QStringLiteral("备份数据"), backupFolder(), kFilter);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The backup replaces a file of the same name without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.selectFile(proposed);
    if (ui::ExecModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString file = dialog.selectedFiles().first();
    // A typed "monday" becomes "monday.bak", while "monday.BAK" stays as it is.
    if (!file.endsWith(QStringLiteral(".bak"), Qt::CaseInsensitive)) file += QStringLiteral(".bak");
    return file;
}

QString ChooseRestoreFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("选择备份文件"), backupFolder(), kFilter);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ui::ExecModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void BackupCurrentAccountSet(const QString& file) {
    DMSystem().ADOAcctConn().backupDatabase(Rt().DBName, file);
}

QString BackupFailedMessage(const std::exception& error) {
    // Callers pass the caught exception itself; the dynamic_cast finds a DamagedDatabase behind
    // the std::exception reference and so reaches its list of problems.
    const QString failed = QStringLiteral("备份失败！");
    // A damaged account set is told as such; any other failure in these words alone.
    if (const auto* damaged = dynamic_cast<const server::DamagedDatabase*>(&error))
        return failed + QStringLiteral("\n\n") + DamagedAccountSetMessage(damaged->problems());
    return failed;
}

QString InspectBackup(server::AccountServer& server, const QString& file) {
    // The process id keeps programs running at the same time on one computer apart: process 4321
    // uses rstchk4321.
    const QString scratch = QStringLiteral("rstchk%1").arg(QCoreApplication::applicationPid());
    const Refusal invalid(QStringLiteral("选择的文件无效,请检查!"));
    QString dbName;
    try {
        // A database left by an earlier run with the same process id would stand in the way of the
        // restore.
        if (server.databaseExists(scratch)) server.dropDatabase(scratch);
        server.restoreDatabase(scratch, file);
        auto conn = db::Connection::open(server.databaseSettings(scratch));
        // These three tables tell an account set from some other database; a file that restores
        // well but lacks one is refused like an unreadable one. The throw lands in the catch
        // below, so it shares the logging and the drop.
        if (!conn->tableExists(QStringLiteral("AcctInfo")) ||
            !conn->tableExists(QStringLiteral("SystemUser")) ||
            !conn->tableExists(QStringLiteral("GoodsStock")))
            throw invalid;
        dbName = AcctInfoDbName(*conn);
        // The connection is closed before the drop below, so that this program's own session does
        // not hold the scratch database. On a failure, leaving the try block has already closed
        // it.
        conn.reset();
    } catch (...) {
        // Why the file is not taken goes to the log; the user is told it is invalid.
        db::LogCurrentFailure("inspecting a backup");
        try {
            if (server.databaseExists(scratch)) server.dropDatabase(scratch);
        } catch (...) {
            db::LogCurrentFailure("inspecting a backup: dropping the scratch database");
        }
        throw invalid;
    }
    // The file has passed by now, so a failed drop is only logged and the name found is still
    // returned.
    try {
        server.dropDatabase(scratch);
    } catch (...) {
        db::LogCurrentFailure("inspecting a backup: dropping the scratch database");
    }
    return dbName;
}

bool ServerIsThisComputer() {
    QString host;
    int port = 0;
    SplitServerName(Rt().ServerName, &host, &port);
    host = host.trimmed();
    return !host.isEmpty() && host.compare(GetComputerNameStr(), Qt::CaseInsensitive) == 0;
}

}  // namespace erp
