#pragma once

// The per-user column layouts of the grids (table TableStructure: one row per
// user, table code and column) and the modules' table codes (ModuleTable):
// what the grids read when they build their columns, what the column dialog
// writes, and the visibility the main window sets at login. A module's table
// code and a grid's saved widths: frame/core/ModuleTables.h.

#include <QList>
#include <QString>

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

// Which layout rows make the columns: those the user chose (IsVisible = 1)
// that the system shows him (IsShow = 1), or all he chose.
enum class LayoutRows { VisibleAndShown, Visible };

// The columns of a layout: rows of `tableCode` for `useCode` as `which` says,
// in TableOrder order.
QList<LayoutColumn> ReadColumnLayout(db::Connection& conn, const QString& tableCode,
                                     const QString& useCode,
                                     LayoutRows which = LayoutRows::VisibleAndShown);

// The table code of a module's non-master table (ModuleTable row of the module
// with IsMaster <> 1, the first one); empty when there is none.
QString ModuleDetailTableCode(db::Connection& conn, const QString& moduleCode);

// The statement of the column dialog's rows: the user's layout rows of a
// table that the system shows (IsShow = 1), in TableOrder order, with the
// marks :TableCode and :UseCode.
QString LayoutEditSql();

// A layout row as the column dialog edits it.
struct LayoutEdit {
    qint64 autoId = 0;
    QString code;
    QString name;
    bool visible = false;
    int width = 0;
    int order = 0;
};

// Stores the column dialog's rows of the user `useCode` in one transaction:
// title, visibility (only a column the system shows may be made visible),
// width and order.
void WriteLayoutEdits(db::Connection& conn, const QString& useCode, const QList<LayoutEdit>& rows);

// Shows or hides the cost columns of the user's layouts (by his right).
void ApplyCostColumnRight(db::Connection& conn, const QString& useCode, bool visible);

// Shows or hides the second-unit columns of every layout (by the setting).
void ApplySecondUnitColumns(db::Connection& conn, bool shown);

}  // namespace erp
