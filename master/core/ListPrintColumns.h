#pragma once

// The print columns of a master list: the user's layout rows of the table as
// the list's report reads them.

#include <QList>
#include <QString>

namespace erp::db {
class Connection;
class Dialect;
}  // namespace erp::db

namespace erp::master {

struct ListPrintColumn {
    QString code;  // ColumnsCode: the column of the table
    QString
        title;  // the field name the template reads: ColumnsNameb, else ColumnsName, else the code
    int width = 0;  // ColumnsLength
};

// The user's print columns of a table: every layout row with IsVisible = 1
// (shown or not), in TableOrder. Titles are made unique and usable inside a
// template expression (a title holding "[", "]", "." or "|" falls back to the code).
QList<ListPrintColumn> ReadListPrintColumns(db::Connection& conn, const QString& tableCode,
                                            const QString& useCode);

// The print rows of a list: the print columns (every column when there is
// none) of `tableCode`, the rows meeting `where` (empty: all), in the order of
// Id, or of `keyField` for a table without an Id column; `limit` rows at most
// when above 0.
QString ListPrintSql(const db::Dialect& dialect, const QList<ListPrintColumn>& columns,
                     const QString& tableCode, const QString& where, const QString& keyField,
                     int limit);

}  // namespace erp::master
