#pragma once

// Backups of the account set of this run, made online through the server
// layer (platform/server/AccountServer.h): the main menu's "数据备份" and
// "数据恢复" and the backup offered at the program's end.

#include <QString>
#include <exception>

class QWidget;

namespace erp {

namespace server {
class AccountServer;
}

// "VQ" [+ the database name] + today's date as yymmdd + ".bak".
QString ProposedBackupName(bool withDatabaseName);

// The save dialog titled "备份数据" in the folder Backup (created when
// missing) proposing `proposed`; the chosen path with ".bak" appended when it
// does not end so (any letter case), or the empty text when cancelled.
QString ChooseBackupFile(QWidget* parent, const QString& proposed);
// The open dialog titled "选择备份文件" in the folder Backup; empty when cancelled.
QString ChooseRestoreFile(QWidget* parent);

// Backs the current account set (Rt().DBName) up into `file` while it stays
// in use. Raises on failure; an older file of that name is kept then.
void BackupCurrentAccountSet(const QString& file);

// What the user is told when a backup failed: "备份失败！", and for an account
// set the backup's check found damaged, that it is and what was found.
QString BackupFailedMessage(const std::exception& error);

// Whether `file` is a readable backup of an account set of this system: it is
// restored into a scratch database of its own and read there. Returns the
// database name the backup was made from; raises Refusal "选择的文件无效,请检查!"
// otherwise. The scratch database is dropped again either way.
QString InspectBackup(server::AccountServer& server, const QString& file);

// True when the server (the host of Rt().ServerName, host[:port]) is this
// computer's name, letter case ignored (the embedded engine's server is this
// computer by name). An address, an alias, "localhost", a socket folder or an
// empty name is not. Account sets are created and deleted, and the backup on
// exit is offered, only where this holds (the chooser also with an empty
// name).
bool ServerIsThisComputer();

}  // namespace erp
