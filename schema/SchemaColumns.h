#pragma once

#include <QString>
#include <optional>

#include "platform/db/SqlQuery.h"

namespace erp::schema {

class Schema;

// What a column of the account-set schema holds, for datasets that read it:
// the column of `table` when the table is given and has it; otherwise the
// column of that name in any table, its size only when every table agrees.
// Dates and date-times (kept as ISO text), booleans (kept as 0/1), memo and
// sized text are reported; other columns are left to the engine.
std::optional<db::SqlQuery::ColumnInfo> columnInfo(const Schema& schema, const QString& table,
                                                   const QString& column);

// Installs columnInfo over Schema::accountSet() as SqlQuery's column resolver.
void installColumnResolver();

}  // namespace erp::schema
