/*
 * Guards stored rows with a counter column, so that a write based on an outdated read is refused.
 * A caller keeps the counter it read with the row and hands it to ClaimRow, which raises the
 * stored counter inside the open transaction, reads it back and compares it with the one expected.
 * The raise and the reads around it share one key condition and one list of bound values, so they
 * address the same rows. Whether a table has the counter is asked first of an installed function,
 * held in a pointer shared by the process, then of the database's columns.
 */
#include "platform/db/RowStamp.h"

#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace erp::db {

namespace {

// Null until SetStampedTables installs a function; KeepsRowStamp then goes by the database's
// columns alone.
StampedTables g_stampedTables = nullptr;

// A table asked to be guarded or raised must keep the stamp.
void requireStamp(Connection& conn, const QString& table) {
    if (!KeepsRowStamp(conn, table)) throw NotStamped(table);
}

// The condition on the key columns; a null key value matches a null column.
QString stampKeyCondition(const Dialect& d, const QStringList& keyColumns,
                          const QVariantList& keyValues, QVariantList& params) {
    // Null values get no mark and no parameter, so marks and params stay in step: columns A, B
    // with values 7, null give "A = ? AND B IS NULL" and params {7}. A value missing at the end of
    // keyValues counts as null. At least one column is needed, or the caller's WHERE is left
    // without a condition.
    QStringList parts;
    for (int i = 0; i < keyColumns.size(); ++i) {
        const QVariant v = keyValues.value(i);
        if (v.isNull() || !v.isValid()) {
            parts << d.identifier(keyColumns[i]) + QStringLiteral(" IS NULL");
        } else {
            parts << d.identifier(keyColumns[i]) + QStringLiteral(" = ?");
            params << v;
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

struct StoredStamps {
    qint64 rows = 0;
    qint64 highest = 0;
};

StoredStamps storedStamps(Connection& conn, const QString& table, const QString& where,
                          const QVariantList& params) {
    const Dialect& d = conn.dialect();
    const QString stamp = d.identifier(RowStampColumn());
    // An aggregate without GROUP BY returns a row even when nothing matches: the count is then 0
    // and the null maximum reads as 0. COALESCE stands inside MAX so that a row with a null stamp
    // counts as 0.
    const QList<QVariantList> rows =
        conn.rows(QStringLiteral("SELECT COUNT(*), MAX(COALESCE(%1, 0)) FROM %2 WHERE %3")
                      .arg(stamp, d.identifier(table), where),
                  params);
    StoredStamps s;
    if (rows.isEmpty()) return s;
    s.rows = rows[0].value(0).toLongLong();
    s.highest = rows[0].value(1).toLongLong();
    return s;
}

// The assignment that raises the stamp, the stored stamp named with its
// table (an upsert's update also sees the row offered for insertion).
QString raiseAssignment(const Dialect& d, const QString& table) {
    const QString stamp = d.identifier(RowStampColumn());
    // A null stamp becomes 1 and a 4 becomes 5. The text holds no parameter mark, so it can join a
    // SET list without moving the caller's bound values.
    return QStringLiteral("%1 = COALESCE(%2.%1, 0) + 1").arg(stamp, d.identifier(table));
}

}  // namespace

const QString& RowStampColumn() {
    static const QString column = QStringLiteral("RowVer");
    return column;
}

StampedTables SetStampedTables(StampedTables stamped) {
    const StampedTables before = g_stampedTables;
    g_stampedTables = stamped;
    return before;
}

bool KeepsRowStamp(Connection& conn, const QString& table) {
    // A known false also ends the question here; just an answer of "not known" goes on to the
    // columns.
    if (g_stampedTables)
        if (const std::optional<bool> known = g_stampedTables(table)) return *known;
    return conn.columnNames(table).contains(RowStampColumn(), Qt::CaseInsensitive);
}

NotStamped::NotStamped(const QString& table)
    : std::logic_error(
          QStringLiteral(
              "a row of %1 was to be guarded by a change stamp, but the table keeps none")
              .arg(table)
              .toStdString()) {}

bool IsRowStampColumn(const QString& column) {
    return column.compare(RowStampColumn(), Qt::CaseInsensitive) == 0;
}

qint64 RowStampValue(const QVariant& value) {
    // Null must be 0 here as it is in the SQL above: a row read with a null stamp expects 1 after
    // the raise, and COALESCE makes it 1.
    return value.isNull() || !value.isValid() ? 0 : value.toLongLong();
}

RowStamp RowStampOf(const DataSet& data) {
    if (!data.active() || data.isEmpty()) return {};
    const Field* f = data.findField(RowStampColumn());
    if (!f) return {};
    // The conversion marks the stamp as read, even when it is 0; the empty returns above give an
    // unset one, which ClaimRow refuses for a stored row.
    return RowStampValue(f->value());
}

RowStamp StoredRowStamp(Connection& conn, const QString& table, const QStringList& keyColumns,
                        const QVariantList& keyValues) {
    // Throws for a table without the column, so an unset result means that no row matched.
    requireStamp(conn, table);
    QVariantList params;
    const QString where = stampKeyCondition(conn.dialect(), keyColumns, keyValues, params);
    const StoredStamps s = storedStamps(conn, table, where, params);
    if (s.rows == 0) return {};
    return s.highest;
}

QString RowChangedMessage(StampedRow what, StampedWrite write, bool gone) {
    const QString subject =
        what == StampedRow::Document ? QStringLiteral("此单") : QStringLiteral("此记录");
    if (gone)
        return subject + (write == StampedWrite::Delete
                              ? QStringLiteral("已被其他用户删除。")
                              : QStringLiteral("已被其他用户删除，不能保存。"));
    return subject + (write == StampedWrite::Delete
                          ? QStringLiteral("已被其他用户修改，请重新调出后再删除。")
                          : QStringLiteral("已被其他用户修改，请重新调出后再修改。"));
}

RowChanged::RowChanged(StampedRow what, StampedWrite write, bool gone)
    : Refusal(RowChangedMessage(what, write, gone)), gone_(gone) {}

std::optional<qint64> ClaimRow(Connection& conn, const QString& table,
                               const QStringList& keyColumns, const QVariantList& keyValues,
                               const RowStamp& read, StampedRow what, StampedWrite write) {
    requireStamp(conn, table);
    const Dialect& d = conn.dialect();
    QVariantList params;
    const QString where = stampKeyCondition(d, keyColumns, keyValues, params);
    // A write that names no stamp is a fault of its caller: refused before
    // anything is raised, so that it is found rather than passed unchecked.
    if (read.isUnset()) {
        if (storedStamps(conn, table, where, params).rows == 0) return std::nullopt;
        throw std::logic_error(
            QStringLiteral("a row of %1 was to be written without the stamp it was read with")
                .arg(table)
                .toStdString());
    }
    // The raise locks the rows (on PostgreSQL it waits for a workstation
    // that holds them, then finds them as that one left them); the count
    // after it, read afresh, sees rows another workstation wrote in their
    // place, which the raise did not reach.
    qint64 raised = -1;
    if (conn.inTransaction())
        raised = WaitingFor(what == StampedRow::Document ? QStringLiteral("其他用户正在修改此单")
                                                         : QStringLiteral("其他用户正在修改此记录"),
                            [&] {
                                return conn.execute(
                                    QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                        .arg(d.identifier(table), raiseAssignment(d, table), where),
                                    params);
                            });
    const StoredStamps s = storedStamps(conn, table, where, params);
    if (s.rows == 0) {
        if (read.isRead()) throw RowChanged(what, write, true);
        return std::nullopt;
    }
    if (read.isRead()) {
        // With 4 read, the raise must leave 5. Had another writer raised the row to 5 first, this
        // raise makes 6 and the claim is refused. Outside a transaction nothing was raised and 4
        // itself is expected.
        const qint64 expected = read.value() + (raised >= 0 ? 1 : 0);
        // The second test catches rows that the raise did not touch but the later count found,
        // even when the highest stamp happens to fit.
        if (s.highest != expected || (raised >= 0 && raised != s.rows))
            throw RowChanged(what, write, false);
    }
    return s.highest;
}

QString RaisingRowStamp(Connection& conn, const QString& table, const QString& assignments) {
    requireStamp(conn, table);
    if (assignments.isEmpty()) return raiseAssignment(conn.dialect(), table);
    // "Qty = ?" becomes "Qty = ?, " followed by the raise, ready to stand after SET in the
    // caller's UPDATE.
    return assignments + QStringLiteral(", ") + raiseAssignment(conn.dialect(), table);
}

}  // namespace erp::db
