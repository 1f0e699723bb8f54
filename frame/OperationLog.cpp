/*
 * Appends one row per call to SystemLog and reads a module's name by its code. Both statements
 * bind their values to placeholders, so a quote inside a name cannot break the SQL.
 */
#include "frame/OperationLog.h"

#include "platform/db/Connection.h"

namespace erp {

void WriteSystemLog(db::Connection& conn, const QString& userName, const QString& moduleName,
                    const QString& timeStamp, const QString& type) {
    conn.execute(QStringLiteral("insert into SystemLog (UseCode, ModuleCode, IntoTime, Type) "
                                "values (?, ?, ?, ?)"),
                 {userName, moduleName, timeStamp, type});
}

QString ReadModuleName(db::Connection& conn, const QString& moduleCode) {
    return conn
        .scalar(QStringLiteral("select ModuleName from SystemModule where ModuleCode = ?"),
                {moduleCode})
        .toString();
}

}  // namespace erp
