#pragma once

// The list of a report class's print templates (table Reportbill): one row per
// template, its position, its code (the template's file name) and its name.

#include <QList>
#include <QString>

namespace erp::db {
class Connection;
}

namespace erp {

struct ReportListRow {
    int OrderId = 0;
    QString ReportCode;
    QString ReportName;
};

// The rows of `reportClass`, in OrderId order.
QList<ReportListRow> ReadReportList(db::Connection& conn, const QString& reportClass);

// Adds a row of `reportClass`.
void InsertReportRow(db::Connection& conn, const QString& reportClass, const ReportListRow& row);

// Writes the name and position of the row of `reportClass` with the row's
// ReportCode.
void RenameReportRow(db::Connection& conn, const QString& reportClass, const ReportListRow& row);

// In one transaction: deletes the stored row `code` of `reportClass` (when
// `stored`), then writes each row of `renumbered` its OrderId; the codes stay.
void DeleteReportRow(db::Connection& conn, const QString& reportClass, const QString& code,
                     bool stored, const QList<ReportListRow>& renumbered);

}  // namespace erp
