#include "master/ListPrint.h"

#include <algorithm>

#include "zdlib/uZdPrintGrid.h"

namespace erp::master {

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
