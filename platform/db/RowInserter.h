#pragma once

// RowInserter: writes many rows into one table with multi-row INSERT
// statements, so that a few hundred rows cost one round trip to the engine
// rather than one each (seed rows of a new account set, tables copied by the
// year closing and the data upgrade, a user's rights).
//
// Rows are sent whenever a batch fills and by flush(); the caller flushes
// before it relies on the rows being written (a destructor that wrote could
// not report a failure). Every value is bound as Connection binds it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace erp::db {

class Connection;

class RowInserter {
  public:
    RowInserter(Connection& conn, const QString& table, const QStringList& columns);
    ~RowInserter();

    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    // One row: exactly one value for each column, in the columns' order.
    void add(const QVariantList& values);
    // Writes the rows added since the last batch.
    void flush();
    // Rows written so far (not counting those still waiting in the batch).
    int written() const { return written_; }
    // Rows one statement carries for this many columns.
    static int rowsPerStatement(int columns);

  private:
    QString statementFor(int rows) const;

    Connection& conn_;
    QString head_;  // INSERT INTO t (a, b) VALUES
    QString row_;   // (?, ?)
    int columns_;
    int batchRows_;
    QVariantList pending_;
    int pendingRows_ = 0;
    int written_ = 0;
    QString fullStatement_;
};

}  // namespace erp::db
