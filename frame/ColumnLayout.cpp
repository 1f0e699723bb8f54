/*
 * Turns stored column rows into the columns of a grid, in the order of the rows. ApplyColumnLayout
 * reads the rows from the database and hands them to BuildLayoutColumns, which also takes rows
 * from any other source.
 */
#include "frame/ColumnLayout.h"

#include "zdlib/DBGrid.h"
#include "zdlib/uZdDBGrid.h"

namespace erp {

void BuildLayoutColumns(TZdCustomDBGrid* grid, const QList<LayoutColumn>& rows,
                        const LayoutColumnDresser& dress, bool append) {
    if (!grid) return;
    grid->BeginLayout();
    try {
        TZdDBGridColumns* columns = grid->Columns();
        if (!append) columns->Clear();
        for (const LayoutColumn& row : rows) {
            TZdColumn* c = columns->Add();
            c->SetFieldName(row.code);
            c->Title()->SetCaption(row.name);
            c->Title()->SetAlignment(taCenter);
            // The stored width, 0 too (the column then takes no room); the
            // grid keeps no width below 0.
            c->SetWidth(row.width);
            // Runs last, so the dresser can override the caption, alignment or width just set.
            if (dress) dress(c, row);
        }
    } catch (...) {
        // BeginLayout needs its EndLayout on this way out too, or the grid would stay in its
        // layout state.
        grid->EndLayout();
        throw;
    }
    grid->EndLayout();
}

void ApplyColumnLayout(TZdCustomDBGrid* grid, db::Connection& conn, const QString& tableCode,
                       const QString& useCode, const LayoutColumnDresser& dress) {
    // The rows are read before the grid is touched, so a failed read leaves the old columns
    // standing.
    BuildLayoutColumns(grid, ReadColumnLayout(conn, tableCode, useCode), dress);
}

}  // namespace erp
