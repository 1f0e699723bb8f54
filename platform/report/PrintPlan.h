#pragma once

// Which pages of a prepared report go to the printer, in which order: the
// answer of the print dialog turned into a list of page numbers, so that copies
// and collation are replayed from the pages in memory.

#include <QList>
#include <QString>

namespace erp::report {

struct PrintRequest {
    int copies = 1;
    bool collate = true;  // ignored for one copy
    // 0 and 0: all pages; -1 and -1: the current page; else the range typed.
    int fromPage = 0;
    int toPage = 0;
};

// The page numbers (from 1) in printing order. Not collated, each page is
// followed by its other copies (1, 1, 2, 2, ...); collated, the whole range
// comes once per copy (2, 3, 2, 3, ...). A range prints the pages it holds:
// none when it lies beyond the pages or runs backwards.
QList<int> printPageOrder(const PrintRequest& request, int pageCount, int currentPage);

// Reads the two bounds typed for a page range, taken as typed. An empty bound
// stands for the first or the last page. Returns the message for the user when
// a bound is not a whole number; empty when both are.
QString checkPageRange(const QString& from, const QString& to, int pageCount, int* fromPage,
                       int* toPage);

}  // namespace erp::report
