/*
 * Turns the positioned texts of a prepared report into one worksheet whose grid lines are the
 * texts' own edges. Column edges are gathered over the whole report, so texts at the same place on
 * different pages share a column, while row edges are gathered page by page and stacked through a
 * running row offset. Each text is then mapped from its edges to a range of cells, and a set of
 * taken cells keeps later texts off earlier ones.
 */
#include "platform/report/ReportXlsx.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/office/OfficeFile.h"
#include "platform/office/XlsxWriter.h"

namespace erp::report {

namespace {

// Edges are snapped to whole millimetres so that texts lined up by eye share a column.
long xlsxSnap(double mm) {
    return std::lround(mm);
}

// The value looked up was itself put into the edges, so the lower bound is an exact hit: 10 in {0,
// 5, 10} gives 2.
int xlsxIndexOf(const std::vector<long>& edges, long v) {
    return int(std::lower_bound(edges.begin(), edges.end(), v) - edges.begin());
}

}  // namespace

void exportXlsx(const PreparedReport& report, const QString& path) {
    office::XlsxWriter book;
    office::XlsxSheet& sheet =
        book.addSheet(report.name.isEmpty() ? QStringLiteral("报表") : report.name);

    // Gathering edges and placing texts must use this same test, or a lookup would miss its edge.
    // An empty text with borders still counts.
    auto wanted = [](const PreparedItem& it) {
        return it.style->kind == ObjectKind::Text && it.rect.width() > 0 && it.rect.height() > 0 &&
               (!it.text.isEmpty() || !it.style->borders.isEmpty());
    };

    std::vector<long> xs;
    for (const PreparedPage& p : report.pages)
        for (const PreparedItem& it : p.items)
            if (wanted(it)) {
                xs.push_back(xlsxSnap(it.rect.left()));
                xs.push_back(xlsxSnap(it.rect.right()));
            }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    for (size_t c = 0; c + 1 < xs.size(); ++c)
        sheet.setColumnWidth(int(c) + 1, std::max(1.0, double(xs[c + 1] - xs[c]) / 1.9));

    QSet<quint64> used;
    auto key = [](int r, int c) { return (quint64(quint32(r)) << 32) | quint32(c); };
    int rowBase = 0;
    for (const PreparedPage& p : report.pages) {
        std::vector<long> ys;
        for (const PreparedItem& it : p.items)
            if (wanted(it)) {
                ys.push_back(xlsxSnap(it.rect.top()));
                ys.push_back(xlsxSnap(it.rect.bottom()));
            }
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        for (size_t r = 0; r + 1 < ys.size(); ++r)
            sheet.setRowHeight(rowBase + int(r) + 1, double(ys[r + 1] - ys[r]) * 72.0 / 25.4);

        for (const PreparedItem& it : p.items) {
            if (!wanted(it)) continue;
            // Cells count from 1. With row edges {0, 5, 10}, a text from 5 to 10 gets r1 = 1 + 1 =
            // 2 and r2 = 2: one row.
            int r1 = rowBase + xlsxIndexOf(ys, xlsxSnap(it.rect.top())) + 1;
            int r2 = rowBase + xlsxIndexOf(ys, xlsxSnap(it.rect.bottom()));
            int c1 = xlsxIndexOf(xs, xlsxSnap(it.rect.left())) + 1;
            int c2 = xlsxIndexOf(xs, xlsxSnap(it.rect.right()));
            // A text whose two edges round to the same millimetre has r2 = r1 - 1 and no cell to
            // stand in. Where two texts start in one cell, the first keeps it.
            if (r2 < r1 || c2 < c1 || used.contains(key(r1, c1))) continue;
            bool spanFree = true;
            for (int r = r1; r <= r2 && spanFree; ++r)
                for (int c = c1; c <= c2 && spanFree; ++c)
                    if (used.contains(key(r, c))) spanFree = false;
            // The first cell was found free above, so the text shrinks to it instead of
            // overlapping a neighbour.
            if (!spanFree) r2 = r1, c2 = c1;

            office::CellStyle style;
            style.bold = it.style->font.bold;
            style.italic = it.style->font.italic;
            style.fontSize = it.style->font.size;
            style.fontName = it.style->font.family;
            style.hAlign = it.style->align == HAlign::Center  ? office::HAlign::Center
                           : it.style->align == HAlign::Right ? office::HAlign::Right
                                                              : office::HAlign::Left;
            style.vAlign = it.style->valign == VAlign::Top      ? office::VAlign::Top
                           : it.style->valign == VAlign::Bottom ? office::VAlign::Bottom
                                                                : office::VAlign::Center;
            style.border = !it.style->borders.isEmpty();
            style.wrap = it.style->wrap;
            if (it.isNumber) style.numberFormat = it.numberFormat;
            QVariant value = it.isNumber ? QVariant(it.number) : QVariant(it.text);
            sheet.write(r1, c1, value, style);
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c) used.insert(key(r, c));
            if (r2 > r1 || c2 > c1) {
                // The write above styled just the first cell; the merged range needs the border on
                // its other cells too.
                sheet.formatRange({r1, c1, r2, c2},
                                  [&](office::CellStyle& s) { s.border = style.border; });
                sheet.merge({r1, c1, r2, c2});
            }
        }
        // n edges bound n - 1 rows; a page without texts adds none.
        rowBase += std::max<int>(0, int(ys.size()) - 1);
    }
    book.save(path);
}

}  // namespace erp::report
