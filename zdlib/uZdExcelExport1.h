#pragma once
// The Excel exporter of the in-house data grid: the visible columns and all records in a new
// workbook, saved in the output folder and opened by the desktop's spreadsheet.
#include <QString>

#include "zdlib/uZddbTrans.h"

class TZdDBGrid;
class TZdCustomDBGrid;

namespace uZdExcelExport1 {

class TZdExcelExport {
  public:
    // The sheet's column widths: the grid's own by default.
    TStyleColumnWidth StyleColumnWidth = cwOwnerWidth;
    int ColumnWidth = 10;  // characters, with cwDefault
    // The path of the last workbook written (empty before the first).
    const QString& LastPath() const { return m_lastPath; }
    // Exports the grid. Failures are reported to the user here: a file that cannot be written
    // as such; "没有发现Excel!" and where the workbook was written when nothing opens it.
    // True when the workbook was written.
    bool ExportGrid(TZdCustomDBGrid* grid);

  private:
    QString m_lastPath;
};

}  // namespace uZdExcelExport1
