/*
 * Gathers rows in one flat value list and sends them as a single multi-row INSERT with positional
 * marks. The constructor prepares the statement head and one row's marks, add() collects values
 * and flushes a full batch, and the caller's last flush() sends the remainder.
 */
#include "platform/db/RowInserter.h"

#include <algorithm>
#include <exception>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"

namespace erp::db {

namespace {
// Parameters in one statement: far below either engine's limit (SQLite 32766,
// PostgreSQL 65535), and large enough that the round trips stop mattering.
constexpr int kParameterBudget = 2000;
constexpr int kMaxRows = 500;
}  // namespace

// 3 columns give 2000 / 3 = 666, capped at 500 rows; 8 give 250; more than 2000 give 0, raised to
// 1. The inner max prevents division by zero, because the constructor calls this before it rejects
// an empty column list.
int RowInserter::rowsPerStatement(int columns) {
    return std::clamp(kParameterBudget / std::max(columns, 1), 1, kMaxRows);
}

RowInserter::RowInserter(Connection& conn, const QString& table, const QStringList& columns)
    : conn_(conn),
      columns_(int(columns.size())),
      batchRows_(rowsPerStatement(int(columns.size()))) {
    if (columns.isEmpty())
        throw DbError(DbError::Kind::Usage, QStringLiteral("no columns to insert into ") + table);
    const Dialect& d = conn.dialect();
    QStringList names, marks;
    for (const QString& c : columns) {
        names << d.identifier(c);
        marks << QStringLiteral("?");
    }
    head_ = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                .arg(d.identifier(table), names.join(QStringLiteral(", ")));
    row_ = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    pending_.reserve(batchRows_ * columns_);
}

RowInserter::~RowInserter() {
    // Rows left unwritten without an exception on the way are a caller's
    // fault: they would be lost without a word.
    Q_ASSERT(pendingRows_ == 0 || std::uncaught_exceptions() > 0);
}

QString RowInserter::statementFor(int rows) const {
    QString sql = head_;
    sql.reserve(head_.size() + rows * (row_.size() + 2));
    for (int i = 0; i < rows; ++i) {
        if (i) sql += QStringLiteral(", ");
        sql += row_;
    }
    return sql;
}

void RowInserter::add(const QVariantList& values) {
    if (values.size() != columns_)
        throw DbError(
            DbError::Kind::Usage,
            QStringLiteral("a row of %1 values for %2 columns: ").arg(values.size()).arg(columns_) +
                head_);
    // Appends the elements one after another, so their order matches the question marks row by
    // row.
    pending_ += values;
    if (++pendingRows_ == batchRows_) flush();
}

void RowInserter::flush() {
    if (pendingRows_ == 0) return;
    if (pendingRows_ == batchRows_) {
        // Full batches share the same text, so it is built once and kept; a shorter batch gets its
        // own.
        if (fullStatement_.isEmpty()) fullStatement_ = statementFor(batchRows_);
        conn_.execute(fullStatement_, pending_);
    } else {
        conn_.execute(statementFor(pendingRows_), pending_);
    }
    // Reached only when execute returns: if it throws, the batch stays pending and is not counted
    // as written.
    written_ += pendingRows_;
    pending_.clear();
    pendingRows_ = 0;
}

}  // namespace erp::db
