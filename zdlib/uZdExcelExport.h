#pragma once
// The Excel exporter of the query grid (with footer sums): the visible columns and all records
// in a new workbook, with an optional title row and footer line, saved in the output folder
// and opened by the desktop's spreadsheet.
#include <QString>

#include "zdlib/uZddbTrans.h"

class TDBGridEh;
class TZdCustomDBGrid;

namespace uZdExcelExport {

class TZdExcelExport {
  public:
    // The sheet's column widths: the grid's own by default.
    TStyleColumnWidth StyleColumnWidth = cwOwnerWidth;
    int ColumnWidth = 10;  // characters, with cwDefault
    const QString& LastPath() const { return m_lastPath; }
    // Exports the grid; a title goes to row 1 (merged, the captions move to row 2), a footer
    // under the last record. Failures are reported as by the data grid's exporter.
    bool ExportGrid(const QString& title, const QString& footer, TZdCustomDBGrid* grid);

  private:
    QString m_lastPath;
};

}  // namespace uZdExcelExport
