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

QString backupFolder() {
    const QString dir = Paths::backupDir();
    QDir().mkpath(dir);
    return dir;
}
}  // namespace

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
    dialog.selectFile(proposed);
    if (ui::ExecModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString file = dialog.selectedFiles().first();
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
    const QString failed = QStringLiteral("备份失败！");
    if (const auto* damaged = dynamic_cast<const server::DamagedDatabase*>(&error))
        return failed + QStringLiteral("\n\n") + DamagedAccountSetMessage(damaged->problems());
    // Why, in the class the saves name (server stopped or gone, disk, ...).
    return db::FailureText(failed, error);
}

QString InspectBackup(server::AccountServer& server, const QString& file) {
    const QString scratch = QStringLiteral("rstchk%1").arg(QCoreApplication::applicationPid());
    const Refusal invalid(QStringLiteral("选择的文件无效,请检查!"));
    QString dbName;
    try {
        if (server.databaseExists(scratch)) server.dropDatabase(scratch);
        server.restoreDatabase(scratch, file);
        auto conn = db::Connection::open(server.databaseSettings(scratch));
        if (!conn->tableExists(QStringLiteral("AcctInfo")) ||
            !conn->tableExists(QStringLiteral("SystemUser")) ||
            !conn->tableExists(QStringLiteral("GoodsStock")))
            throw invalid;
        dbName = AcctInfoDbName(*conn);
        conn.reset();
    } catch (...) {
        try {
            if (server.databaseExists(scratch)) server.dropDatabase(scratch);
        } catch (...) {
        }
        throw invalid;
    }
    try {
        server.dropDatabase(scratch);
    } catch (...) {
    }
    return dbName;
}

namespace {

// 127.0.0.0/8 written as four decimal parts.
bool isLoopbackV4(const QString& host) {
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int n = parts[i].toInt(&ok);
        if (!ok || n < 0 || n > 255 || parts[i].isEmpty() || !parts[i].at(0).isDigit())
            return false;
        if (i == 0 && n != 127) return false;
    }
    return true;
}

// ::1, also written in full and in brackets (with or without a port).
bool isLoopbackV6(QString host) {
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close < 0) return false;
        const QString rest = host.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':')) return false;
        host = host.mid(1, close - 1);
    }
    if (host == QStringLiteral("::1")) return true;
    const QStringList groups = host.split(u':');
    if (groups.size() != 8) return false;
    for (int i = 0; i < 8; ++i) {
        bool ok = false;
        const uint v = groups[i].toUInt(&ok, 16);
        if (!ok || groups[i].size() > 4 || v != (i == 7 ? 1u : 0u)) return false;
    }
    return true;
}

}  // namespace

bool ServerIsThisComputer() {
    QString host;
    int port = 0;
    SplitServerName(Rt().ServerName, &host, &port);
    host = host.trimmed();
    if (host.isEmpty()) return false;
    // A socket folder is reached on this computer only.
    if (host.startsWith(u'/')) return true;
    return host.compare(GetComputerNameStr(), Qt::CaseInsensitive) == 0 ||
           host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
           isLoopbackV4(host) || isLoopbackV6(host);
}

}  // namespace erp
