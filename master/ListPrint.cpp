/*
 * Lets a report read a dataset by print title: value() looks up the column code without case and
 * passes unknown names through unchanged.
 */
#include "master/ListPrint.h"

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

}  // namespace erp::master
