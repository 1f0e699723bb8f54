#pragma once

// Printing of the wage windows: the report file named by its code in the
// report folder ("SalaTable", "SalaTable1", "SalaTable2", "SalaPiece"), over
// the print rows (RMPrintDlt, each wage item's column named by its title and
// answering to its fixed name too), the account set's header row (RMTitle) and the
// captions of the print columns (RMCaption: one row, one field per column,
// holding the title the user gave the wage item). The layout prints as it
// was designed. A missing report file is reported as the report engine's load
// reports it, and nothing is printed.

#include <QHash>
#include <QString>

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"

class QWidget;

namespace erp::db {
class DataSet;
}

namespace erp::wages {

enum class WageReportAction { Preview, Print, Design };

// The path of the report file of `code` ("report/<code>.rmf").
QString WageReportPath(const QString& code);

// Prepares the report of `code` over `rows` and previews, prints or designs
// it. `captions`: the wage items' titles by fixed name; `columns`: the column
// of `rows` each item is in by fixed name (WagePrintQuery). False when the
// file is missing (the user was told) or preparing failed.
bool RunWageReport(QWidget* parent, const QString& code, db::DataSet& rows,
                   const QHash<QString, QString>& captions, WageReportAction action,
                   const QHash<QString, QString>& columns = {});

// What the last prepare printed, for tests: the number of pages (0: none),
// and the pages themselves.
int LastWageReportPages();
const report::PreparedReport& LastWageReport();

}  // namespace erp::wages
