#pragma once

#include "platform/report/PreparedReport.h"

class QPrinter;

namespace erp::report {

// Prints the pages `fromPage`..`toPage` (1-based; 0 for all) on a set-up printer.
// Throws ReportError when the printer cannot start.
void printReport(const PreparedReport& report, QPrinter& printer, int fromPage = 0, int toPage = 0);

}  // namespace erp::report
