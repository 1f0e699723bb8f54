#pragma once

#include <QList>
#include <QPageLayout>
#include <QPainter>
#include <optional>

#include "platform/report/PreparedReport.h"

class QPrinter;

namespace erp::report {

// A print in progress: the pages go to the printer one at a time, each on paper
// of its own size and orientation, or all on the paper of a page set-up,
// each scaled to fit inside its margins (placedOnPaper).
class PrintSession {
  public:
    // Throws ReportError when the printer cannot start.
    PrintSession(const PreparedReport& report, QPrinter& printer, int firstPage,
                 const QPageLayout* paper = nullptr);
    ~PrintSession();
    PrintSession(const PrintSession&) = delete;
    PrintSession& operator=(const PrintSession&) = delete;

    void printPage(int page);  // from 1
    // Ends the print; `abort` throws away what the printer has not printed yet.
    void finish(bool abort = false);

  private:
    const PreparedReport& report_;
    QPrinter& printer_;
    QPainter painter_;
    std::optional<QPageLayout> paper_;
    bool first_ = true;
    bool open_ = false;
};

// The paper of a page layout: its size as it lies (the orientation applied) and its margins,
// in millimetres.
PageSetup pageSetupOf(const QPageLayout& layout);

// Prints the pages in the order given (numbers from 1; copies repeat them),
// on `paper` when given. Throws ReportError when the printer cannot start.
void printPages(const PreparedReport& report, QPrinter& printer, const QList<int>& pages,
                const QPageLayout* paper = nullptr);

// Prints the pages `fromPage`..`toPage` (1-based; 0 for all) on a set-up printer.
// Throws ReportError when the printer cannot start.
void printReport(const PreparedReport& report, QPrinter& printer, int fromPage = 0, int toPage = 0);

// The printer the program prints on when the user chooses none in the print
// dialog: the one picked in "打印设置", else the system's default printer.
QString programPrinterName();
void setProgramPrinterName(const QString& name);

}  // namespace erp::report
