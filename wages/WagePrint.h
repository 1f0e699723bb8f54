#pragma once

// Printing of the wage windows: the report file named by its code in the
// report folder ("SalaTable", "SalaTable1", "SalaTable2", "SalaPiece"), over
// the print rows (RMPrintDlt), the account set's header row (RMTitle) and the
// captions of the print columns (RMCaption: one row, one field per column,
// holding the title the user gave the wage item). A missing report file is
// reported and nothing is printed.

#include <QHash>
#include <QString>

class QWidget;

namespace erp::db {
class DataSet;
}

namespace erp::wages {

enum class WageReportAction { Preview, Print, Design };

// The path of the report file of `code` ("report/<code>.rmf").
QString WageReportPath(const QString& code);

// Prepares the report of `code` over `rows` and previews, prints or designs
// it. False when the file is missing (the user was told) or preparing failed.
bool RunWageReport(QWidget* parent, const QString& code, db::DataSet& rows,
                   const QHash<QString, QString>& captions, WageReportAction action);

// What the last prepare printed, for tests: the number of pages (0: none).
int LastWageReportPages();

}  // namespace erp::wages
