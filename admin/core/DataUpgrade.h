#pragma once

// Bringing the data of an older account set of this system into the current
// one. The source (a backup restored into a scratch database, or a copy of
// another account set) has first been brought to the current schema
// (Schema::upgrade). Then, in one transaction on the current set, every table
// that both have is emptied and refilled from the source, column by column
// where the names agree, except
//   - the tables never copied: names beginning with "QUERY", "STK" or "QRY"
//     (any letter case), AcctInfo, UserModule, SystemUser, ReportBill,
//     SalaStru, ModuleTable, SystemModule, TableStructure and the schema's
//     own bookkeeping (SchemaInfo);
//   - the columns LogId and AutoId, and Id outside the code tables
//     (admin/core/TableCopy.h), which the current set numbers itself.
// The older names of the asset documents (GoodsMarOut, GoodsMarIn,
// DetailMarOut, DetailMarIn) fill the current tables (GoodsMatOut, ...).
// A failure, an exception from `progress` included, changes nothing.
//
// Headless: Qt Core and Sql only.

#include <QString>
#include <functional>

namespace erp::db {
class Connection;
}

namespace erp::admin {

bool UpgradeSkipsTable(const QString& table);

// Checks that `source` is an account set of this system and brings it to the
// current schema; false (nothing changed) when it is none.
bool PrepareOlderSource(db::Connection& source);

// Copies as described; `progress` gets (tables done, tables of the source).
// Returns the number of rows copied.
int CopyOlderData(db::Connection& from, db::Connection& to,
                  const std::function<void(int, int)>& progress = {});

}  // namespace erp::admin
