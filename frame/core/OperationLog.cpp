/*
 * Writes the entry and exit rows of the operation log and reads module captions. Both kinds of row
 * go through the same insert; the exit path wraps it so that a database error becomes a false
 * result, while an entry row's error reaches the caller.
 */
#include "frame/core/OperationLog.h"

#include "platform/db/Connection.h"

namespace erp {

void WriteSystemLog(db::Connection& conn, const QString& userName, const QString& moduleName,
                    const QString& timeStamp, const QString& type) {
    conn.execute(QStringLiteral("insert into SystemLog (UseCode, ModuleCode, IntoTime, Type) "
                                "values (?, ?, ?, ?)"),
                 {userName, moduleName, timeStamp, type});
}

bool WriteExitLog(db::Connection& conn, const QString& userName, const QString& moduleName,
                  const QString& timeStamp) {
    try {
        WriteSystemLog(conn, userName, moduleName, timeStamp, QStringLiteral("退出"));
        return true;
    } catch (const std::exception& e) {
        db::LogFailure(e);  // the log's business, not the user's
        return false;
    }
}

// Without a row the scalar converts to an empty string, so a missing module and an empty caption
// look alike.
QString ReadModuleName(db::Connection& conn, const QString& moduleCode) {
    return conn
        .scalar(QStringLiteral("select ModuleName from SystemModule where ModuleCode = ?"),
                {moduleCode})
        .toString();
}

}  // namespace erp
