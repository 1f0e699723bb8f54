#pragma once

#include <QString>

namespace erp {

// Where the program's files live. "Beside the executable" means the
// executable's folder when it is writable, otherwise the user's data folder
// (~/.local/share/lantuo). Every file the program keeps is found here: ConSQL.ini, Data, Backup,
// report, the work-table database, Ime.DCT, the help file.
namespace Paths {

QString exeDir();     // the executable's folder
QString baseDir();    // beside the executable (see above); created when missing
QString configDir();  // the user's own configuration folder (~/.config/lantuo), mode 0700

QString conSqlIni();      // baseDir/ConSQL.ini
QString backupDir();      // baseDir/Backup
QString reportDir();      // baseDir/report
QString workTableDb();    // the workstation user's work-table database
QString imeDictionary();  // Ime.DCT beside the executable, else in baseDir
QString keyFile();        // configDir/secret.key (protects the server password)

// Test and tool hooks: replace the base or configuration folder (empty restores).
void setBaseDirOverride(const QString& dir);
void setConfigDirOverride(const QString& dir);

}  // namespace Paths
}  // namespace erp
