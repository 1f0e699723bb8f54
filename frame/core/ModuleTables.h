#pragma once

// The module and table metadata a window reads as it opens: the table a
// module shows (ModuleTable), the find mode a lookup keeps in its module's
// row, a table's key and first shown column (TableStructure), and the widths
// and order of a grid's columns the user keeps.

#include <QList>
#include <QString>
#include <optional>

namespace erp::db {
class Connection;
}  // namespace erp::db

namespace erp {

// The table code of a module's row in ModuleTable (trimmed); nullopt when the
// module has no row.
std::optional<QString> ModuleTableCode(db::Connection& conn, const QString& moduleCode);

// The find mode a lookup keeps in its module's row (ModuleTable.OrderNo); 0
// when the row or the value is missing.
int StoredFindMode(db::Connection& conn, const QString& moduleCode);
void StoreFindMode(db::Connection& conn, const QString& moduleCode, int mode);

// The column of `tableCode` marked as its key (IsKey = 1), trimmed; nullopt
// when no layout row marks one.
std::optional<QString> TableKeyColumn(db::Connection& conn, const QString& tableCode);

// The first shown column of `tableCode` (IsVisible = 1, lowest TableOrder),
// trimmed; nullopt when no layout row is shown.
std::optional<QString> TableFirstShownColumn(db::Connection& conn, const QString& tableCode);

// A grid column as the user left it: the field it shows and its width.
struct ColumnPlace {
    QString code;
    int width = 0;
};

// Stores the user's widths and order of a grid's columns in one transaction:
// the layout row of each column takes its width and its position (from 1).
void SaveColumnPlaces(db::Connection& conn, const QString& tableCode, const QString& useCode,
                      const QList<ColumnPlace>& columns);

}  // namespace erp
