#pragma once

// The operation log (table SystemLog) and the module captions (SystemModule)
// that every work window reads when it opens and writes when it opens and
// closes.

#include <QString>

namespace erp::db {
class Connection;
}

namespace erp {

// Inserts one SystemLog row: the user's name (column UseCode), the module's
// name ("系统" for login and exit), the time stamp "yyyy-MM-dd hh:mm:ss" and
// the type ("进入" or "退出").
void WriteSystemLog(db::Connection& conn, const QString& userName, const QString& moduleName,
                    const QString& timeStamp, const QString& type);

// The exit row ("退出") of a window or of the program: written when the
// database takes it. Closing never depends on the database: a failure (a
// server gone away, a full disk) is logged and swallowed. False when the row
// was not written.
bool WriteExitLog(db::Connection& conn, const QString& userName, const QString& moduleName,
                  const QString& timeStamp);

// SystemModule.ModuleName of a module code; empty when there is no row.
QString ReadModuleName(db::Connection& conn, const QString& moduleCode);

}  // namespace erp
