/*
 * Ties a system and a business connection together with one scratch query on each, and offers free
 * helpers for one-row lookups, sheet import and table creation. Building a module installs a
 * library-wide hook for the system connection, but does not make the module current: the caller
 * must also set dmDatabase, which both the hook and QueryFirstRowValues read at the time of each
 * call. Transactions run on the business connection alone.
 */
#include "zdlib/uZdDataModule.h"

#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/db/Connection.h"
#include "platform/db/DataSetOwner.h"
#include "platform/ui/Dialogs.h"

TdmDatabase* dmDatabase = nullptr;

TdmDatabase::TdmDatabase(erp::db::Connection* sysDB, erp::db::Connection* business)
    : SysDBConnection(sysDB),
      BusinessConnection(business),
      QryBusinessTemp(std::make_unique<erp::zdlib::TZdADOQuery>(business)),
      QrySystemTemp(std::make_unique<erp::zdlib::TZdADOQuery>(sysDB)),
      SysControl(erp::zdlib::SysControl()) {
    QryBusinessTemp->name = QStringLiteral("QryBusinessTemp");
    QrySystemTemp->name = QStringLiteral("QrySystemTemp");
    // The business scratch query takes its data from the business connection but its dictionary
    // from the system one.
    QryBusinessTemp->DictConnection = sysDB;
    QrySystemTemp->DictConnection = sysDB;
    m_holder = std::make_unique<QObject>();
    erp::db::SetDataSetOwner(*QryBusinessTemp, m_holder.get());
    erp::db::SetDataSetOwner(*QrySystemTemp, m_holder.get());
    erp::db::RegisterDataModule(m_holder.get());
    // Every library query reads its dictionary through the module's system connection.
    erp::zdlib::ZdLibrarySystemConnection() = [] {
        // Looked up at each call, so the hook yields nullptr until dmDatabase is set and again
        // after that module is destroyed.
        return dmDatabase ? dmDatabase->SysDBConnection : nullptr;
    };
}

TdmDatabase::~TdmDatabase() {
    // Another module may have become current since, and its pointer must survive this destruction.
    if (dmDatabase == this) dmDatabase = nullptr;
}

void TdmDatabase::StartTransaction() {
    // Without a business connection the call returns silently, so the caller gets no sign that no
    // transaction began.
    if (!BusinessConnection) return;
    if (BusinessConnection->inTransaction())
        throw erp::db::DbError(erp::db::DbError::Kind::Usage,
                               QStringLiteral("已有未完成的事务，不能开始新的事务。"));
    BusinessConnection->begin();
}

void TdmDatabase::CommitTransaction() {
    if (BusinessConnection) BusinessConnection->commit();
}

void TdmDatabase::RollbackTransaction() {
    // With no open transaction this does nothing, so error paths may call it without checking
    // first.
    if (BusinessConnection && BusinessConnection->inTransaction()) BusinessConnection->rollback();
}

int QueryFirstRowValues(const QString& sql, QVariant& result, bool useSystem,
                        const QVariantList& params) {
    erp::db::Connection* conn =
        dmDatabase ? (useSystem ? dmDatabase->SysDBConnection : dmDatabase->BusinessConnection)
                   : nullptr;
    if (!conn)
        throw erp::db::DbError(erp::db::DbError::Kind::Usage,
                               QStringLiteral("没有可用的数据库连接。"));
    QSqlQuery q = conn->select(sql, params);  // an error while opening reaches the caller
    try {
        if (!q.next()) {
            // A row that could not be read is told with the statement.
            if (q.lastError().isValid()) {
                // next() returns false both at the end of the rows and on a failure; only
                // lastError() tells them apart. Both return 0.
                erp::ui::ShowMessage(QString(), q.lastError().text() + QLatin1Char(' ') + sql);
            }
            return 0;
        }
        const int n = q.record().count();
        if (n == 1) {
            result = q.value(0);
            return 1;
        }
        QVariantList row;
        for (int i = 0; i < n; ++i) row << q.value(i);
        // Assigned only once the row is complete, so an exception midway leaves the caller's value
        // as it was. Three columns give a list of three values and return 3.
        result = row;
        return n;
    } catch (const std::exception& e) {
        erp::ui::ShowMessage(QString(), QString::fromUtf8(e.what()) + QLatin1Char(' ') + sql);
        return 0;
    }
}

bool ImportExcelSheet(const QString& path, int headerRow, erp::zdlib::TZdCustomMemTable& table,
                      int rowCount, int columnCount, QWidget* parent) {
    return erp::zdlib::ImportExcelSheet(
        path, headerRow, table, rowCount, columnCount, [parent](const QString& text) {
            ShowMsgBox(icWarning, QStringLiteral("提示"), text, parent);
        });
}

bool CreateSqlTableFromDataSet(erp::db::Connection& conn, erp::db::DataSet& source,
                               const QString& tableName) {
    // The callback answers yes without asking the user; a caller that wants confirmation must get
    // it beforehand.
    return erp::zdlib::CreateSqlTableFromDataSet(conn, source, tableName,
                                                 [](const QString&) { return true; });
}
