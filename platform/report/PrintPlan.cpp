/*
 * Parsing and page selection are kept apart: checkPageRange only reads the typed bounds as whole
 * numbers, and printPageOrder cuts them to the pages that exist and repeats them for the copies.
 */
#include "platform/report/PrintPlan.h"

#include <algorithm>

namespace erp::report {

QList<int> printPageOrder(const PrintRequest& request, int pageCount, int currentPage) {
    QList<int> out;
    if (pageCount <= 0) return out;
    int first = 1, last = pageCount;
    if (request.fromPage == -1 && request.toPage == -1) {
        // A current page outside the report is moved to the nearest page, so exactly one page is
        // chosen.
        first = last = std::clamp(currentPage, 1, pageCount);
    } else if (request.fromPage != 0 || request.toPage != 0) {
        // With 5 pages, a range of 3 to 9 becomes 3 to 5, while 7 to 9 becomes 7 to 5 and yields
        // nothing.
        first = std::max(request.fromPage, 1);
        last = std::min(request.toPage, pageCount);
    }
    if (first > last) return out;
    const int copies = std::max(1, request.copies);
    if (copies == 1 || request.collate) {
        for (int c = 0; c < copies; ++c)
            for (int p = first; p <= last; ++p) out.append(p);
    } else {
        for (int p = first; p <= last; ++p)
            for (int c = 0; c < copies; ++c) out.append(p);
    }
    return out;
}

QString checkPageRange(const QString& from, const QString& to, int pageCount, int* fromPage,
                       int* toPage) {
    auto read = [&](const QString& text, int empty, int* out) {
        const QString t = text.trimmed();
        if (t.isEmpty()) {
            *out = empty;
            return true;
        }
        bool ok = false;
        *out = t.toInt(&ok);
        return ok;
    };
    int a = 0, b = 0;
    // The caller's outputs stay untouched unless both bounds can be read.
    if (!read(from, 1, &a) || !read(to, pageCount, &b))
        return QStringLiteral("打印范围应为 1 到 %1 页之间的页码。").arg(pageCount);
    *fromPage = a;
    *toPage = b;
    return {};
}

}  // namespace erp::report
