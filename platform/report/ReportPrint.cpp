#include "platform/report/ReportPrint.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "platform/report/ReportError.h"
#include "platform/report/ReportRender.h"

namespace erp::report {

void printReport(const PreparedReport& report, QPrinter& printer, int fromPage, int toPage) {
    int first = fromPage > 0 ? fromPage : 1;
    int last = toPage > 0 ? std::min(toPage, report.pageCount()) : report.pageCount();
    if (first > last) return;
    printer.setFullPage(true);
    printer.setDocName(report.name);
    auto layoutFor = [](const PreparedPage& page) {
        QSizeF s = page.size;
        bool landscape = s.width() > s.height();
        QPageSize size(landscape ? s.transposed() : s, QPageSize::Millimeter);
        return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    };
    printer.setPageLayout(layoutFor(report.pages[first - 1]));
    QPainter p;
    if (!p.begin(&printer)) throw ReportError(QStringLiteral("打印机无法开始打印。"));
    const double dpi = printer.resolution();
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            printer.setPageLayout(layoutFor(report.pages[i - 1]));
            printer.newPage();
        }
        renderPage(p, report.pages[i - 1], dpi);
    }
    p.end();
}

}  // namespace erp::report
