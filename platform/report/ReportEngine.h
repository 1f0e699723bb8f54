#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportSource.h"
#include "platform/report/ReportTemplate.h"

namespace erp::report {

// The report: a template plus the datasets bound to it by name ("RPrintmst",
// "Rprintdlt", "RTitle", ...). Prepare lays the bands out on pages:
//   title (first page) - page header (every page) - for each row of the master
//   band's dataset: master band, then the detail band for each row of its
//   dataset - summary - page footer (bottom of every page).
// Without a master band the detail band runs alone. Fields outside a band that
// runs over their dataset print its current row: the row it stood on when
// bound datasets were read (a title row positioned on the account set), or for
// a band's dataset its first row before the band, its last row after it; a band whose dataset is not
// bound (or has no fields: a closed dataset) prints no rows, and fields of
// such a dataset print empty.
class Report {
public:
    Report() = default;
    explicit Report(ReportTemplate t) : template_(std::move(t)) {}

    // Throws ReportError for a missing or corrupt file.
    void loadFile(const QString& path) { template_ = ReportTemplate::loadFile(path); }
    void saveFile(const QString& path) const { template_.saveFile(path); }

    ReportTemplate& reportTemplate() { return template_; }
    const ReportTemplate& reportTemplate() const { return template_; }
    void setTemplate(ReportTemplate t) { template_ = std::move(t); }

    // Binds a dataset by name (letter case ignored); the source is not owned
    // and must outlive prepare(). nullptr unbinds.
    void bind(const QString& name, ReportSource* source);
    ReportSource* source(const QString& name) const;
    // Bound names with their field names, for the designer's field list.
    QHash<QString, QStringList> boundFields() const;

    // The moment printed by [DATE] and [TIME]; the current time by default.
    void setPrintTime(const QDateTime& t) { printTime_ = t; }

    // Builds the pages. Throws ReportError with a message for the user when
    // the template cannot be laid out (a band taller than the page, an unknown
    // field or function).
    PreparedReport prepare() const;

private:
    ReportTemplate template_;
    QHash<QString, ReportSource*> sources_;  // key: lower-case name
    QHash<QString, QString> names_;          // key: lower-case name -> name as bound
    QDateTime printTime_;
};

// Formats one value with a template format ("#,##0.00", "0.000", "yyyy-MM-dd",
// empty for the plain text of the value).
QString formatValue(const QVariant& value, const QString& format);

}  // namespace erp::report
