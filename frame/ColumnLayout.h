#pragma once

// The per-user column layouts of the grids: the user's TableStructure rows of
// a table code, and the one function that turns them into a grid's columns.
// Every grid that follows a layout builds its columns through BuildLayoutColumns,
// at set-up and again after the column dialog changed the layout, so a rebuilt
// grid keeps the same read-only columns and edit buttons as the first one.

#include <QList>
#include <QString>
#include <functional>

class TZdCustomDBGrid;
class TZdColumn;

namespace erp::db {
class Connection;
}

namespace erp {

struct LayoutColumn {
    QString code;   // ColumnsCode: the field the column shows
    QString name;   // ColumnsName: the title
    int width = 0;  // ColumnsLength: pixels
    int order = 0;  // TableOrder
};

// The shown columns of a layout: rows of `tableCode` for `useCode` with
// IsVisible = 1 and IsShow = 1, in TableOrder order.
QList<LayoutColumn> ReadColumnLayout(db::Connection& conn, const QString& tableCode,
                                     const QString& useCode);

// The table code of a module's non-master table (ModuleTable row of the module
// with IsMaster <> 1, the first one); empty when there is none.
QString ModuleDetailTableCode(db::Connection& conn, const QString& moduleCode);

// How a grid dresses the columns of its layout: called once per new column,
// after its field, title (centred) and width are set.
using LayoutColumnDresser = std::function<void(TZdColumn* column, const LayoutColumn& row)>;

// Removes every column of the grid and appends one per layout row, bound to
// ColumnsCode, titled ColumnsName (centred) with the width ColumnsLength.
void BuildLayoutColumns(TZdCustomDBGrid* grid, const QList<LayoutColumn>& rows,
                        const LayoutColumnDresser& dress = {});

// Reads the layout and builds the grid's columns from it.
void ApplyColumnLayout(TZdCustomDBGrid* grid, db::Connection& conn, const QString& tableCode,
                       const QString& useCode, const LayoutColumnDresser& dress = {});

// Whether a column of a table is a cost column that only users with the right
// "SysCostPrice" may see (the columns the main window hides at login).
bool IsCostLayoutColumn(const QString& tableCode, const QString& columnCode);

}  // namespace erp
