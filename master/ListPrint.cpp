#include "master/ListPrint.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

#include "platform/db/Connection.h"

namespace erp::master {

namespace {

bool listPrintTitleUsable(const QString& title) {
    if (title.isEmpty()) return false;
    for (QChar c : title)
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('.') ||
            c == QLatin1Char('|') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

report::ReportObject listPrintText(double x, double w, double h, const QString& text,
                                   report::HAlign align, bool borders, double size = 9,
                                   bool bold = false) {
    report::ReportObject o;
    o.kind = report::ObjectKind::Text;
    o.x = x;
    o.y = 0;
    o.w = w;
    o.h = h;
    o.text = text;
    o.align = align;
    o.font.size = size;
    o.font.bold = bold;
    o.wrap = false;
    if (borders) o.borders = QStringLiteral("LTRB");
    return o;
}

}  // namespace

QList<ListPrintColumn> ReadListPrintColumns(db::Connection& conn, const QString& tableCode,
                                            const QString& useCode) {
    QSqlQuery q =
        conn.select(QStringLiteral("SELECT ColumnsCode, ColumnsName, ColumnsNameb, "
                                   "ColumnsLength FROM TableStructure WHERE TableCode = ? "
                                   "AND UseCode = ? AND IsVisible = 1 ORDER BY TableOrder"),
                    {tableCode, useCode});
    QList<ListPrintColumn> out;
    QSet<QString> taken;
    while (q.next()) {
        ListPrintColumn c;
        c.code = q.value(0).toString().trimmed();
        if (c.code.isEmpty()) continue;
        for (int i : {2, 1}) {
            const QString t = q.value(i).toString().trimmed();
            if (listPrintTitleUsable(t)) {
                c.title = t;
                break;
            }
        }
        if (c.title.isEmpty() || taken.contains(c.title.toLower())) c.title = c.code;
        if (taken.contains(c.title.toLower())) continue;  // the same column twice
        taken.insert(c.title.toLower());
        c.width = q.value(3).toInt();
        out << c;
    }
    return out;
}

ListPrintSource::ListPrintSource(db::DataSet& dataSet, const QList<ListPrintColumn>& columns)
    : inner_(dataSet) {
    for (const ListPrintColumn& c : columns) {
        titles_ << c.title;
        codes_.insert(c.title.toLower(), c.code);
    }
}

QVariant ListPrintSource::value(const QString& fieldName) const {
    return inner_.value(codes_.value(fieldName.toLower(), fieldName));
}

report::ReportTemplate DefaultListTemplate(const QString& caption,
                                           const QList<ListPrintColumn>& columns) {
    using report::BandType;
    using report::HAlign;
    report::ReportTemplate t;
    t.name = caption;
    int total = 0;
    for (const ListPrintColumn& c : columns) total += std::max(c.width, 40);
    if (columns.size() > 8 || total > 760) {  // wide lists go landscape
        t.page.width = 297;
        t.page.height = 210;
    }
    const double usable = t.page.width - t.page.left - t.page.right;
    const double rowHeight = 6;

    report::ReportBand& title = t.addBand(BandType::Title);
    title.height = 14;
    title.objects << listPrintText(0, usable, 10, caption, HAlign::Center, false, 14, true);

    report::ReportBand& header = t.addBand(BandType::PageHeader);
    header.height = rowHeight;
    report::ReportBand& detail = t.addBand(BandType::Detail);
    detail.height = rowHeight;
    detail.dataset = kListPrintDataset;
    double x = 0;
    for (const ListPrintColumn& c : columns) {
        const double w = total > 0 ? usable * std::max(c.width, 40) / total : usable;
        header.objects << listPrintText(x, w, rowHeight, c.title, HAlign::Center, true, 9, true);
        detail.objects << listPrintText(x, w, rowHeight,
                                        QStringLiteral("[%1.%2]").arg(kListPrintDataset, c.title),
                                        HAlign::Left, true);
        x += w;
    }

    report::ReportBand& footer = t.addBand(BandType::PageFooter);
    footer.height = 8;
    footer.objects << listPrintText(0, usable, 6,
                                    QStringLiteral("第[PAGE]页 共[PAGES]页    打印日期：[DATE]"),
                                    HAlign::Right, false, 8);
    return t;
}

}  // namespace erp::master
