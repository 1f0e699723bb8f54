#include "master/ListPrint.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

#include "platform/db/Connection.h"
#include "zdlib/uZdPrintGrid.h"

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
    // The grid report's layout: the caption above the column titles, one line
    // per row, page numbers in the footer.
    TZdPrintGrid print;
    print.Title = caption;
    print.DataSetName = kListPrintDataset;
    print.RowNumbers = false;
    print.ZoomToPageWidth = true;
    print.GridFootExpr.clear();  // the page footer numbers the pages
    print.Page.SetMargins(10, 10, 10, 10);
    for (const ListPrintColumn& c : columns) print.Columns.push_back({c.title, c.title, c.width});
    report::FontSpec title;
    title.size = 14;
    title.bold = true;
    report::FontSpec small;
    small.size = 8;
    print.PageHeader << TZdPrintGrid::TextLine{caption, title, report::HAlign::Center, false};
    print.PageFooter << TZdPrintGrid::TextLine{
        QStringLiteral("第[PAGE]页 共[PAGES]页    打印日期：[DATE]"), small, report::HAlign::Right,
        true};
    return print.BuildTemplate();
}

}  // namespace erp::master
