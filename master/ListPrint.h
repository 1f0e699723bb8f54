#pragma once

// Printing of a master-data list: the print columns of the user's layout and
// the print dataset that shows them under their print titles.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "master/core/ListPrintColumns.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/ReportTemplate.h"

namespace erp::db {
class Connection;
class DataSet;
}  // namespace erp::db

namespace erp::master {

// The name the print dataset is bound under in the list templates.
inline const QString kListPrintDataset = QStringLiteral("AdoqPrint");

// The print dataset as the report reads it: the columns under their titles.
class ListPrintSource : public report::ReportSource {
  public:
    ListPrintSource(db::DataSet& dataSet, const QList<ListPrintColumn>& columns);

    QStringList fieldNames() const override { return titles_; }
    void first() override { inner_.first(); }
    void next() override { inner_.next(); }
    bool eof() const override { return inner_.eof(); }
    QVariant value(const QString& fieldName) const override;
    int currentRow() const override { return inner_.currentRow(); }
    void beginRead() override { inner_.beginRead(); }
    void endRead() override { inner_.endRead(); }

  private:
    report::DataSetSource inner_;
    QStringList titles_;
    QHash<QString, QString> codes_;  // lower-case title -> column code
};

}  // namespace erp::master
