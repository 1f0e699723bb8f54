#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/RowStamp.h"

namespace erp::db {

// Named parameters (":Name") of a statement, turned into the positional form
// that Connection binds. Names compare without regard to case. Text inside
// quotes, comments and PostgreSQL's "::" casts is left alone.
class SqlParams {
  public:
    void setSql(const QString& sql);
    // A statement with positional '?' marks taking `values` in order; marks in
    // quotes are text (a comment holds none: the PostgreSQL driver numbers it).
    // Throws DataSetError when the marks and the values differ in number.
    void setPositional(const QString& sql, const QVariantList& values);
    const QString& positionalSql() const { return positional_; }
    QStringList names() const;  // distinct, in order of first use
    bool has(const QString& name) const;
    void set(const QString& name, const QVariant& value);  // throws for an unknown name
    QVariant value(const QString& name) const;
    QVariantList bound() const;  // one value per placeholder

  private:
    QString positional_;
    QStringList order_;  // name of each placeholder, lower case
    QHash<QString, QVariant> values_;
};

// A DataSet over a parameterised SELECT. Opening runs the statement and
// fetches every row into the client store; navigation, sorting and editing
// work on that store. With an update table and its key, post and delete write
// the row back (INSERT/UPDATE/DELETE by key) on the query's connection, inside
// whatever transaction the caller has begun; a failed write-back leaves the
// dataset in its edit or insert state with the user's values. An update table
// that keeps change stamps (RowStamp.h) has each UPDATE and DELETE claim its
// row first: a row changed or deleted on another workstation since it was
// read is refused (RowChanged) and nothing is written. Without an update
// table the edits stay in the client store.
//
// Field types come from, in this order: declareFieldType(), the column
// resolver, the engine's column type, the first non-null value. A column so
// typed integer turns decimal at its first real value, in whichever page it
// comes (SQLite reports the type of an expression, a sum, and of a whole
// value in a NUMERIC column by the value). Dates kept as
// ISO text become QDate / QDateTime values for Date / DateTime fields. String
// sizes come from the declaration or the resolver only (the engines disagree
// on what a VARCHAR's length counts), so a query behaves alike on both.
class SqlQuery : public DataSet {
  public:
    explicit SqlQuery(Connection* connection = nullptr);
    ~SqlQuery() override;

    Connection* connection() const { return conn_; }
    void setConnection(Connection* connection);

    // The statement, with ":Name" parameters. Closed datasets only.
    const QString& sql() const { return sql_; }
    void setSql(const QString& sql);
    // The statement with positional '?' marks (not ":Name" ones), bound to
    // `values` in order; a '?' inside quotes is text. Closed
    // datasets only; DataSetError when the marks and values differ in number.
    void setSql(const QString& sql, const QVariantList& values);
    QStringList paramNames() const { return params_.names(); }
    void setParam(const QString& name, const QVariant& value) { params_.set(name, value); }
    QVariant param(const QString& name) const { return params_.value(name); }

    // Type of a result column the engine cannot tell (dates kept as text,
    // booleans as integers). The field takes the name as spelled here.
    void declareFieldType(const QString& column, FieldType type, int size = 0);
    // Process-wide resolver of what a column holds, installed once at
    // start-up from the schema source: asked with the update table (empty
    // when there is none) and the column name; nullopt when it does not know.
    struct ColumnInfo {
        FieldType type = FieldType::Unknown;
        int size = 0;  // String: characters (as VARCHAR(n) counts them); 0 = unbounded
    };
    using ColumnResolver =
        std::function<std::optional<ColumnInfo>(const QString& table, const QString& column)>;
    static void setColumnResolver(ColumnResolver resolver);

    // Checks the values a write-back is about to send (each generated INSERT
    // and UPDATE: the update table, the columns written and their values)
    // before anything is sent; it raises to refuse the write. The program
    // installs the account-set schema's check (frame/core/ValueChecks.h).
    using WriteCheck = std::function<void(Connection& conn, const QString& table,
                                          const QStringList& columns, const QVariantList& values)>;
    static void setWriteCheck(WriteCheck check);

    // Runs the statement again with the current parameters and goes to the first row.
    void requery();
    // Runs `sql`, whose parameters `bind` sets (setParam), in place of the
    // statement of the open dataset, giving the same columns, and goes to the
    // first row. The rows are replaced only when it succeeds: a statement that
    // fails leaves the statement, its parameters and the rows as they were. A
    // closed dataset is opened with it.
    void reopenWith(const QString& sql, const std::function<void()>& bind);
    // Empties the loaded rows of an open dataset without reading or writing
    // anything: a dataset kept open for its fields takes the next new row
    // without a statement of its own.
    void emptyRows();

    // Page by page: with a page size the query reads the first `rows` rows
    // when it opens and more whenever navigation passes the last row read
    // (DataSet::fetchAll reads the rest). The statement's order must tell
    // every row apart, or pages may overlap: name the columns that do with
    // setRowKey. 0 (the default) reads every row when the query opens.
    void setPageSize(int rows);
    int pageSize() const { return pageSize_; }
    // True when every row of the result has been read.
    bool fetchedAll() const { return complete_; }
    // Columns that tell the result's rows apart; a sort done by the server
    // orders by them after the sort columns.
    void setRowKey(const QStringList& columns) { rowKey_ = columns; }
    const QStringList& rowKey() const { return rowKey_; }
    // A statement whose best plan depends on its values (a period of a large
    // journal, a month key) is prepared anew at each open, so that the engine
    // plans it for those values; by default a statement with parameters is
    // prepared once and kept on the connection (PostgreSQL then runs a plan
    // made for any value after a few runs).
    void setPlannedPerOpen(bool on) { plannedPerOpen_ = on; }

    // Sorts the loaded rows: "Dates DESC, BillNo" (ASC by default). Empty = as read.
    // While a paged result is not read whole, the statement runs again ordered
    // by the sort (then the row key) and reads its first page.
    const QString& sort() const { return sort_; }
    void setSort(const QString& sort);

    // Write-back. `keyFields` identify a row; `identityColumn` (optional) is
    // filled by the database on insert and read back into the row.
    void setUpdateTable(const QString& table, const QStringList& keyFields,
                        const QString& identityColumn = {});
    const QString& updateTable() const { return updateTable_; }
    const QString& identityColumn() const { return identityColumn_; }
    // The table whose columns the resolver is asked about when the query has
    // no update table (lines read here and written by their own statements).
    void setColumnTable(const QString& table) { columnTable_ = table; }
    // The columns written: by default every data field that the update table has.
    void setUpdateFields(const QStringList& fields) { updateFields_ = fields; }

    // Master/detail by parameter: when the statement has a parameter named
    // like a master field, each master record re-reads the rows with its
    // values instead of filtering them.

  protected:
    void doOpen() override;
    void doClose() override;
    int storeCount() const override { return int(order_.size()); }
    RecordId storeIdAt(int position) const override { return order_[size_t(position)]; }
    int storePositionOf(RecordId id) const override;
    const RecordValues& storeValues(RecordId id) const override { return rows_[size_t(id)]; }
    void storeRestore(RecordId id, const RecordValues& values) override {
        rows_[size_t(id)] = values;
    }
    RecordId storeInsert(const RecordValues& values, int position, bool addRecord) override;
    void storeUpdate(RecordId id, const RecordValues& values,
                     const RecordValues& oldValues) override;
    void storeDelete(RecordId id) override;
    bool masterFiltersRecords() const override;
    void masterChanged() override;
    void doRefresh() override;
    bool canFetchMore() const override;
    void fetchMore(int rows) override;

  private:
    // Reads the result (defineFields: the field definitions too); `append`
    // reads the next page after the rows read so far.
    void fetch(bool defineFields, bool append = false);
    QString statementText(int offset, int count) const;
    QString serverOrder() const;
    void applySort();
    bool masterByParam() const;
    void takeMasterParams();
    QString keyCondition(const RecordValues& values, QVariantList& params) const;
    template <typename F>
    void writeBack(F&& work);
    void rebuildPositions() const;
    static QString keyText(const RecordValues& values, const std::vector<int>& keyIndexes);
    QStringList writtenFields() const;
    void checkWriteBack() const;
    // Claims the stored row that `read` holds before a write of it
    // (RowStamp.h): refused when another workstation changed or deleted it
    // since; its new stamp goes into `values`.
    void claimStoredRow(const RecordValues& read, StampedWrite write, RecordValues* values);

    Connection* conn_ = nullptr;
    QString sql_;
    SqlParams params_;
    struct Declared {
        QString name;  // the caller's spelling (PostgreSQL reports names in lower case)
        FieldType type;
        int size;
    };
    QHash<QString, Declared> declared_;  // by lower-case column name
    // Result columns typed by the engine's report or their values, not by a
    // declaration or the column resolver (by position).
    std::vector<bool> valueTyped_;
    QString sort_;
    int pageSize_ = 0;
    QStringList rowKey_;
    int fetched_ = 0;            // rows read from the server (paged reading)
    int pageWanted_ = 0;         // rows the next page reads
    bool complete_ = true;       // every row of the result is read
    bool serverSorted_ = false;  // the rows came in sort_'s order from the server
    bool plannedPerOpen_ = false;
    // masterByParam() for the statement and the master fields byParamFields_.
    mutable bool byParamKnown_ = false;
    mutable bool byParam_ = false;
    mutable QString byParamFields_;
    QString updateTable_;
    QString columnTable_;
    QStringList keyFields_;
    QString identityColumn_;
    QStringList updateFields_;
    mutable QStringList tableColumns_;
    std::vector<RecordValues> rows_;      // by identity; deleted rows are empty
    std::vector<RecordId> order_;         // identities in the current order
    mutable std::vector<int> positions_;  // position of each identity, -1 when gone
    mutable bool positionsValid_ = false;
};

// Runs a statement with ":Name" parameters on a connection.
class SqlCommand {
  public:
    explicit SqlCommand(Connection* connection = nullptr) : conn_(connection) {}
    void setConnection(Connection* connection) { conn_ = connection; }
    void setSql(const QString& sql) { params_.setSql(sql); }
    void setParam(const QString& name, const QVariant& value) { params_.set(name, value); }
    QStringList paramNames() const { return params_.names(); }
    int execute();  // the number of rows changed

  private:
    Connection* conn_ = nullptr;
    SqlParams params_;
};

}  // namespace erp::db
