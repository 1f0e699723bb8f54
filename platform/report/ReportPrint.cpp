/*
 * Sends prepared pages to a QPrinter through one QPainter that stays open for the whole job. A
 * page range becomes a list in printReport, printPages opens a PrintSession for that list, and the
 * session picks the paper for each page and leaves the drawing to renderPage. The printer name
 * kept at the end is a setting of the whole process and plays no part in a session.
 */
#include "platform/report/ReportPrint.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "platform/report/ReportError.h"
#include "platform/report/ReportRender.h"

namespace erp::report {

namespace {

QPageLayout printLayoutFor(const PreparedPage& page) {
    QSizeF s = page.size;
    bool landscape = s.width() > s.height();
    // QPageLayout turns the sheet itself for Landscape, so the size is given upright: a 297 x 210
    // mm page becomes a 210 x 297 size plus Landscape.
    QPageSize size(landscape ? s.transposed() : s, QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

PrintSession::PrintSession(const PreparedReport& report, QPrinter& printer, int firstPage,
                           const QPageLayout* paper)
    : report_(report), printer_(printer) {
    if (paper) paper_ = *paper;
    printer_.setFullPage(true);
    printer_.setDocName(report.name);
    // The first page's paper must be set before begin(), which opens that page.
    if (paper_)
        printer_.setPageLayout(*paper_);
    else if (firstPage >= 1 && firstPage <= report.pageCount())
        printer_.setPageLayout(printLayoutFor(report.pages[firstPage - 1]));
    if (!painter_.begin(&printer_)) throw ReportError(QStringLiteral("打印机无法开始打印。"));
    open_ = true;
}

PrintSession::~PrintSession() {
    // Still open here means finish() was never reached, as when an exception leaves printPages
    // midway; the job is then aborted.
    if (open_) finish(true);
}

void PrintSession::printPage(int page) {
    if (!open_ || page < 1 || page > report_.pageCount()) return;
    // begin() has already opened the first page. Later ones set their layout before newPage(), so
    // that the new sheet takes it.
    if (!first_) {
        if (!paper_) printer_.setPageLayout(printLayoutFor(report_.pages[page - 1]));
        printer_.newPage();
    }
    first_ = false;
    const PreparedPage& prepared = report_.pages[page - 1];
    if (!paper_) {
        renderPage(painter_, prepared, printer_.resolution());
        return;
    }
    renderPage(painter_, placedOnPaper(prepared, pageSetupOf(*paper_)), printer_.resolution());
}

void PrintSession::finish(bool abort) {
    if (!open_) return;
    open_ = false;
    if (abort) printer_.abort();
    painter_.end();
}

PageSetup pageSetupOf(const QPageLayout& layout) {
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    PageSetup paper;
    paper.width = full.width();
    paper.height = full.height();
    paper.left = m.left();
    paper.top = m.top();
    paper.right = m.right();
    paper.bottom = m.bottom();
    return paper;
}

void printPages(const PreparedReport& report, QPrinter& printer, const QList<int>& pages,
                const QPageLayout* paper) {
    if (pages.isEmpty()) return;
    PrintSession session(report, printer, pages.first(), paper);
    for (int p : pages) session.printPage(p);
    session.finish();
}

void printReport(const PreparedReport& report, QPrinter& printer, int fromPage, int toPage) {
    int first = fromPage > 0 ? fromPage : 1;
    // With 5 pages, 0..9 prints 1 to 5, while 4..2 gives an empty list and starts no job.
    int last = toPage > 0 ? std::min(toPage, report.pageCount()) : report.pageCount();
    QList<int> pages;
    for (int i = first; i <= last; ++i) pages.append(i);
    printPages(report, printer, pages);
}

namespace {
QString& chosenPrinter() {
    static QString name;
    return name;
}
}  // namespace

QString programPrinterName() {
    // Setting an empty name goes back to the system's default.
    return chosenPrinter().isEmpty() ? QPrinterInfo::defaultPrinterName() : chosenPrinter();
}

void setProgramPrinterName(const QString& name) {
    chosenPrinter() = name;
}

}  // namespace erp::report
