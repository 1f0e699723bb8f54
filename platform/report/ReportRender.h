#pragma once

#include <QImage>
#include <QString>

#include "platform/report/PreparedReport.h"

class QPainter;

namespace erp::report {

// Draws one prepared page with its top left corner at the painter's origin;
// `dpi` is the painter's resolution (dots per inch), fonts are in points.
void renderPage(QPainter& painter, const PreparedPage& page, double dpi);

// The page as an image at the given resolution, on white paper.
QImage pageImage(const PreparedPage& page, double dpi);

// Writes every page to a PDF file. Throws ReportError when the file cannot be written.
void exportPdf(const PreparedReport& report, const QString& path);

}  // namespace erp::report
