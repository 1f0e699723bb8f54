#pragma once

// Keyed import of master rows (goods, partners, staff) from a sheet: the rows
// of a workbook's sheet are mapped onto the columns of the master table and
// written by code, new codes added and existing ones skipped or overwritten.
// The rows are written in order, from the first, in short batches, each a
// transaction that waits for other users and runs again as a document save
// does: each row written is checked (a code, numbers, day numbers and flags
// readable, texts within their column, the table's own required columns of
// a new row) and then written. The first row refused, by these checks or by
// the database, stops the import there, the rows before it written; a wait
// for other users that ran out, or a lost server, stops it at the first row
// of its batch, the rows before that written. The result says which rows
// were written (rows whose commit could not be confirmed are said to be
// unknown).
// Headless: no widget is involved.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace erp::db {
class Connection;
class DataSet;
}  // namespace erp::db

namespace erp::master {

// Rows read from a sheet: the header row's texts name the fields.
struct ImportRows {
    QStringList fields;
    QList<QVariantList> rows;  // one value per field; null for a blank cell
    int firstRow = 2;          // sheet row number of rows[0], for the messages
    QList<int> rowNumbers;     // sheet row number of each row, when not consecutive
};

// How many values (rows times fields) an import holds at most.
inline constexpr qint64 kMaxImportValues = 4'000'000;

// Reads the first sheet of an .xlsx or .xls file: row `headerRow` names the
// fields, the rows below it are read up to `rowCount` rows (all when 0) and
// `columnCount` columns (as far as the sheet reaches when 0). The fields are
// the columns that hold a header or a value, the rows those that hold a
// value; a blank header cell is named "F" and its column number. Throws
// office::OfficeError when the file cannot be read or holds more than
// kMaxImportValues values.
ImportRows ReadImportSheet(const QString& path, int headerRow = 1, int rowCount = 0,
                           int columnCount = 0);

// The rows of a loaded table (a sheet or a dBASE table read into an in-memory
// table): its fields from the `skipColumns`-th on, one row per record, an empty
// value as null; `firstRow` is the source row number of the first record.
ImportRows RowsOfTable(db::DataSet& table, int skipColumns, int firstRow);

// Where one target column takes its value from.
struct ImportField {
    QString FieldName;     // target column
    QString CFieldName;    // its title, for the messages
    QString PreValue;      // text put in front of every value
    QString SFieldName;    // source field; empty: the column takes its default only
    QString DefaultValue;  // used when the value is empty
};

// What the target table asks of a row.
struct ImportRules {
    QString table;             // Goods, Client or Operationer
    QString codeTitle;         // the code's name in the messages, e.g. "商品编码"
    QStringList keptOnUpdate;  // columns an overwrite leaves as they are (new rows take them)
};

struct ImportResult {
    int added = 0;
    int updated = 0;
    int skipped = 0;     // codes that exist, without overwriting
    QStringList errors;  // why the import stopped ("第N行：..." for a row)
    // The first sheet row not written when the import stopped, 0 when it did
    // not; the counts are of the rows before it, which stay written.
    int stoppedAt = 0;
    // When the answer to the commit of the last rows was lost: the sheet row
    // up to which (from stoppedAt) it is not known whether they were written.
    int unknownThrough = 0;
    bool ok() const { return errors.isEmpty(); }
};

// Imports `rows` into `rules.table` keyed by the code (column Id). A row
// whose code exists is passed over, or with `overwrite` updated in its mapped
// columns (but those the rules keep on update); a new code adds a row. For
// each mapped column of the table the value is the source value as text (in
// "Firstdate", "InDate" and "ContractDate" a whole number of days from
// 1899-12-30, written as its date; "SortName" never takes the source value),
// prefixed with PreValue, replaced by DefaultValue when it is empty, and
// written when it is not empty. The search uses the code as written, prefix
// included, so that the row written is the row found again. A refused row or
// a database failure ends the import with `errors` naming the row and why, in
// the system's words (the rows before it stay). `progress` (optional) is told the position of each
// row from 1 and the count.
ImportResult ImportKeyedRows(db::Connection& conn, const ImportRules& rules, const ImportRows& rows,
                             const QList<ImportField>& mapping, bool overwrite,
                             const std::function<void(int row, int count)>& progress = {});

// The message that tells the user why an import stopped, and what it wrote before.
QString ImportResultMessage(const ImportResult& result);

// Calls the stored procedure the user named to run after an import (a
// PostgreSQL account set only). The name reaches SQL as a quoted identifier,
// never as statement text.
void CallAfterImport(db::Connection& conn, const QString& procedure);

}  // namespace erp::master
