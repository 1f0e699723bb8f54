#pragma once

// The library data module: the connections of the library's system database and of the
// business database, their scratch queries, the message box and the settings. Its caller
// builds it with connections it owns; the application builds none, so `dmDatabase` stays
// empty there. Also the import helpers' forms that talk to the user.

#include <QString>
#include <QVariant>
#include <memory>

#include "zdlib/core/uZdImport.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdMsgDlg.h"

class QObject;
class QWidget;

namespace erp::db {
class Connection;
class DataSet;
}  // namespace erp::db

class TdmDatabase {
  public:
    TdmDatabase(erp::db::Connection* sysDB, erp::db::Connection* business);
    ~TdmDatabase();

    erp::db::Connection* SysDBConnection;
    erp::db::Connection* BusinessConnection;
    std::unique_ptr<erp::zdlib::TZdADOQuery> QryBusinessTemp;
    std::unique_ptr<erp::zdlib::TZdADOQuery> QrySystemTemp;
    TZdMsgdlg msgbox;
    erp::zdlib::TZdSysControl& SysControl;

    // Begins a transaction on the business connection; refused (DbError) while one is open,
    // so that nobody else's work is committed on the way.
    void StartTransaction();
    // Commits the business connection's transaction.
    void CommitTransaction();
    // Rolls back when a transaction is open.
    void RollbackTransaction();

  private:
    // Holds the queries as a data module while the module lives: reports may name them.
    std::unique_ptr<QObject> m_holder;
};

// The module in use; nullptr unless a caller built one and set it.
extern TdmDatabase* dmDatabase;

// The first row of a statement on the module's system (or business) connection: no row leaves
// `result` untouched and gives 0; one column makes `result` that value and gives 1; several
// make it the list of the row's values and give their number. An error while the row is read
// is shown (the error text, a blank and the statement) and gives 0; an error while opening, or
// no module, reaches the caller.
int QueryFirstRowValues(const QString& sql, QVariant& result, bool useSystem,
                        const QVariantList& params = {});

// The sheet import with its message "没有发现Excel,或是设置有误!" shown in the library box.
bool ImportExcelSheet(const QString& path, int headerRow, erp::zdlib::TZdCustomMemTable& table,
                      int rowCount, int columnCount, QWidget* parent = nullptr);
// CreateSqlTableFromDataSet that replaces an existing table of that name (not one of the
// account set's own tables).
bool CreateSqlTableFromDataSet(erp::db::Connection& conn, erp::db::DataSet& source,
                               const QString& tableName);
