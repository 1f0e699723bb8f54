#pragma once

// Bringing the data of an older installation into the current account set.
// The source is a backup of this system restored into a scratch database, or
// an older desktop database file (admin/core/DesktopDatabase.h). In one
// transaction on the current set, every table the source holds of its own
// that the current set has too (names compared without regard to letter
// case) is emptied and refilled from the source, column by column where the
// names agree, except
//   - the tables never copied: names beginning with "QUERY", "STK" or "QRY"
//     (any letter case), AcctInfo, UserModule, SystemUser, ReportBill,
//     SalaStru, ModuleTable, SystemModule, TableStructure and the schema's
//     own bookkeeping (SchemaInfo);
//   - the columns LogId and AutoId, and Id outside the code tables
//     (admin/core/TableCopy.h), which the current set numbers itself. The
//     work sorts keep their Id from either source: it is their code, which
//     the current set requires.
// A table only the current set has is left alone. A date and time of a
// desktop file is written as the destination column keeps it (the date alone
// in a date column). From a backup, the older names of the asset documents
// (GoodsMarOut, GoodsMarIn, DetailMarOut, DetailMarIn) fill the current
// tables (GoodsMatOut, ...); a table filled from two source tables keeps the
// rows of both. The tables the database
// keeps from others (Schema::keptTables) are rebuilt from what was copied.
// A failure, an exception from `progress` included, changes nothing.
//
// Headless: Qt Core and Sql only.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace erp::db {
class Connection;
}

namespace erp::admin {

bool UpgradeSkipsTable(const QString& table);

// Where the older data comes from: its tables, their columns and rows.
class OlderSource {
  public:
    enum class Kind {
        Backup,       // a backup of this system, restored
        DesktopFile,  // an older desktop database file
    };
    virtual ~OlderSource() = default;
    virtual Kind kind() const = 0;
    // The tables the source holds, in its own order.
    virtual QStringList tables() const = 0;
    virtual QStringList columns(const QString& table) = 0;
    // Calls `row` with the values of `columns` of `table`, row after row.
    virtual void readRows(const QString& table, const QStringList& columns,
                          const std::function<void(const QVariantList&)>& row) = 0;
};

// Brings a restored backup to the current schema, so that its rows read as
// this version reads them. Returns the tables it held before, in its order:
// those are the ones copied.
QStringList PrepareOlderSource(db::Connection& source);
// A restored backup as a source: brought to the current schema as above, read
// through `conn`, which it keeps.
std::unique_ptr<OlderSource> RestoredBackup(std::unique_ptr<db::Connection> conn);

// Copies the source's tables as described; `progress` gets (tables done,
// tables of the source). Returns the number of rows copied.
int CopyOlderData(OlderSource& from, db::Connection& to,
                  const std::function<void(int, int)>& progress = {});
// The same from a restored backup on `from`, whose tables are `tables`.
int CopyOlderData(db::Connection& from, const QStringList& tables, db::Connection& to,
                  const std::function<void(int, int)>& progress = {});

}  // namespace erp::admin
