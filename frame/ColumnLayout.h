#pragma once

// The per-user column layouts of the grids: the user's TableStructure rows of
// a table code (frame/core/TableLayouts.h), and the one function that turns
// them into a grid's columns.
// Every grid that follows a layout builds its columns through BuildLayoutColumns,
// at set-up and again after the column dialog changed the layout, so a rebuilt
// grid keeps the same read-only columns and edit buttons as the first one.

#include <QList>
#include <QString>
#include <functional>

#include "frame/core/TableLayouts.h"

class TZdCustomDBGrid;
class TZdColumn;

namespace erp::db {
class Connection;
}

namespace erp {

// How a grid dresses the columns of its layout: called once per new column,
// after its field, title (centred) and width are set.
using LayoutColumnDresser = std::function<void(TZdColumn* column, const LayoutColumn& row)>;

// Removes every column of the grid (with `append`: keeps those it has) and
// appends one per layout row, bound to ColumnsCode, titled ColumnsName
// (centred) with the width ColumnsLength.
void BuildLayoutColumns(TZdCustomDBGrid* grid, const QList<LayoutColumn>& rows,
                        const LayoutColumnDresser& dress = {}, bool append = false);

// Reads the layout and builds the grid's columns from it.
void ApplyColumnLayout(TZdCustomDBGrid* grid, db::Connection& conn, const QString& tableCode,
                       const QString& useCode, const LayoutColumnDresser& dress = {});

}  // namespace erp
