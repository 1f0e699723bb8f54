/*
 * Writes the records of a grid's data set to a new workbook and opens it; a null grid or an
 * inactive data set returns false before the last path changes.
 */
#include "zdlib/uZdExcelExport1.h"

#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridTools.h"
#include "zdlib/uZdTranOut.h"

namespace uZdExcelExport1 {

bool TZdExcelExport::ExportGrid(TZdCustomDBGrid* grid) {
    erp::db::DataSet* ds = grid ? grid->DataSet() : nullptr;
    if (!ds || !ds->active()) return false;
    m_lastPath = ZdNewOutputPath(QStringLiteral("导出"), QStringLiteral("xlsx"));
    erp::office::GridSheetData data = ZdGridSheet(*ds, ZdGridOutputColumns(grid), {}, {}, false);
    ZdApplyColumnWidth(data, StyleColumnWidth, ColumnWidth);
    data.activeBelowRecords = true;
    return ZdWriteAndOpenWorkbook(data, m_lastPath, grid);
}

}  // namespace uZdExcelExport1
