#pragma once

// Import helpers of the library: foreign rows (a dBASE table, a range of a sheet) read into an
// in-memory table, any dataset written into a new table of a database, and the library's query
// with a field dictionary.

#include <QString>
#include <functional>

#include "platform/db/SqlQuery.h"

namespace erp::db {
class Connection;
class DataSet;
}  // namespace erp::db

namespace erp::zdlib {

class TZdCustomMemTable;

// What a sheet import that ends early tells the user.
inline const QString kZdExcelImportFailed = QStringLiteral("没有发现Excel,或是设置有误!");

// Replaces the table's fields by the file's and copies all its rows. A file that cannot be
// read throws (OfficeError) and leaves the table as it was.
void ImportDbfTable(const QString& path, TZdCustomMemTable& table);

// The most rows a sheet holds (.xlsx; an .xls sheet holds 65,536): the largest estimate of
// rows that can ask the sheet import for more rows.
inline constexpr int kZdMaxSheetRows = 1'048'576;

// Reads `rowCount` rows below the header row `headerRow` of the workbook's first sheet (.xlsx
// or .xls) into the table: one text field per non-empty caption among columns 1 to
// `columnCount` + 1 (a caption met again gets "1" after it), each as wide as its longest value
// and at least 100; one record per row, an empty row included, as far as the sheet holds rows
// (the estimate is an upper bound: rows past the sheet's last row make no records, so memory
// follows the sheet whatever the estimate); cell values, never formulas.
// A workbook that cannot be read throws (OfficeError); settings that make no sense, or a
// failure while the rows are read, end the import with `report` (kZdExcelImportFailed) and
// false, keeping the rows read so far. `rowsBeyond` (optional) receives the number of rows
// below the estimate that hold a value and were not read.
bool ImportExcelSheet(const QString& path, int headerRow, TZdCustomMemTable& table, int rowCount,
                      int columnCount, const std::function<void(const QString&)>& report,
                      int* rowsBeyond = nullptr);

// Writes the dataset into a new table `tableName` of the connection: text fields as text of
// their size, numbers as amounts, Boolean fields, date, time and date-time fields as date-time
// columns, memos and pictures; other
// fields are left out. A table of the account set's own schema is refused (DbError naming it);
// another existing table is replaced only when `confirmReplace` agrees (false is returned
// otherwise). Dropping, creating and copying are one transaction: a failure leaves the
// database as it was and reaches the caller. The dataset's position is kept.
bool CreateSqlTableFromDataSet(db::Connection& conn, db::DataSet& source, const QString& tableName,
                               const std::function<bool(const QString& table)>& confirmReplace);

// The system connection of the library data module, while a module exists; the module
// installs it (nothing installed: none).
std::function<db::Connection*()>& ZdLibrarySystemConnection();

// The library's query: after every open its currency and BCD fields show "0.00";
// ApplyDictionary takes the captions and required flags of the fields of `DictTableName` from
// the dictionary table tDictDlt, read through the library's system connection.
class TZdADOQuery : public db::SqlQuery {
  public:
    explicit TZdADOQuery(db::Connection* connection = nullptr) : db::SqlQuery(connection) {}

    const QString& DictTableName() const { return dictTableName_; }
    void SetDictTableName(const QString& name) { dictTableName_ = name; }
    bool RefreshField() const { return refreshField_; }
    // Setting it applies the dictionary when the query has a dictionary table name.
    void SetRefreshField(bool v);
    // The connection of the library's system database, which holds tDictDlt; unset, the
    // library data module's.
    db::Connection* DictConnection = nullptr;
    // Kept with the query; no operation of the query calls it.
    std::function<void(db::Field&, QString& text, bool displayText)> OnNLGetText;

    void ApplyDictionary();

  protected:
    void doFieldsCreated() override;

  private:
    QString dictTableName_;
    bool refreshField_ = false;
};

}  // namespace erp::zdlib
