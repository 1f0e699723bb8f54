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

// "SELECT <columns> FROM <table>" for a list of a table of the account-set
// schema: every column but the bytes (pictures), which a list reads only for
// the row that shows them; "SELECT *" for a table without bytes or one the
// schema does not know. Names through the dialect's checked identifiers.
QString listSelect(const db::Dialect& dialect, const QString& table);

}  // namespace erp::schema
