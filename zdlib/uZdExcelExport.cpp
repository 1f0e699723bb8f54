/*
 * Turns a grid into one workbook: the sheet is filled first, then gets its column widths, and is
 * written and opened last.
 */
#include "zdlib/uZdExcelExport.h"

#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridTools.h"
#include "zdlib/uZdTranOut.h"

namespace uZdExcelExport {

bool TZdExcelExport::ExportGrid(const QString& title, const QString& footer,
                                TZdCustomDBGrid* grid) {
    std::optional<erp::office::GridSheetData> filled = ZdFillGridSheet(grid, title, footer, false);
    if (!filled) return false;
    erp::office::GridSheetData& data = *filled;
    // Set only after a successful fill, so a refused grid leaves the previous path.
    m_lastPath = ZdNewOutputPath(QStringLiteral("导出"), QStringLiteral("xlsx"));
    ZdApplyColumnWidth(data, StyleColumnWidth, ColumnWidth);
    return ZdWriteAndOpenWorkbook(data, m_lastPath, grid);
}

}  // namespace uZdExcelExport
