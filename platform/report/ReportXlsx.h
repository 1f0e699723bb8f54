#pragma once

#include <QString>

#include "platform/report/PreparedReport.h"

namespace erp::report {

// Writes the text of a prepared report to an .xlsx workbook, one sheet, the
// pages one below the other. Texts land in a grid made from their edges (a text
// wider than one column is merged across), keep their font, alignment and
// borders; a field printed as one number stays a number with its format.
// Lines, frames and pictures are left out. Throws ReportError.
void exportXlsx(const PreparedReport& report, const QString& path);

}  // namespace erp::report
