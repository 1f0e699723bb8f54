/*
 * Reads and writes the template rows of one report class, with every value bound to its ? mark by
 * position. ReportClass and ReportCode together pick the row to change or delete, while OrderId
 * only sets its place in the list. New positions are worked out by the caller; nothing here
 * assigns them.
 */
#include "frame/core/ReportList.h"

#include <QSqlQuery>
#include <QVariant>

#include "platform/db/Connection.h"

namespace erp {

QList<ReportListRow> ReadReportList(db::Connection& conn, const QString& reportClass) {
    QList<ReportListRow> rows;
    QSqlQuery q = conn.select(
        QStringLiteral(
            "SELECT OrderId, ReportCode, ReportName FROM Reportbill WHERE ReportClass = ? "
            "ORDER BY OrderId"),
        {reportClass});
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

void InsertReportRow(db::Connection& conn, const QString& reportClass, const ReportListRow& row) {
    conn.execute(
        QStringLiteral("INSERT INTO Reportbill (ReportClass, OrderId, ReportCode, ReportName) "
                       "VALUES (?, ?, ?, ?)"),
        {reportClass, row.OrderId, row.ReportCode, row.ReportName});
}

// The code is the search key, so it cannot be changed here; a code without a stored row leaves the
// table as it was.
void RenameReportRow(db::Connection& conn, const QString& reportClass, const ReportListRow& row) {
    conn.execute(QStringLiteral(
                     "UPDATE Reportbill SET ReportName = ?, OrderId = ? WHERE ReportClass = ? AND "
                     "ReportCode = ?"),
                 {row.ReportName, row.OrderId, reportClass, row.ReportCode});
}

void DeleteReportRow(db::Connection& conn, const QString& reportClass, const QString& code,
                     bool stored, const QList<ReportListRow>& renumbered) {
    // The deletion and the new positions go in together, so a failure halfway does not leave the
    // list partly renumbered.
    conn.transact([&] {
        // A row that was never stored has nothing to delete, but the remaining rows still get
        // their positions.
        if (stored)
            conn.execute(
                QStringLiteral("DELETE FROM Reportbill WHERE ReportClass = ? AND ReportCode = ?"),
                {reportClass, code});
        for (const ReportListRow& x : renumbered)
            conn.execute(
                QStringLiteral(
                    "UPDATE Reportbill SET OrderId = ? WHERE ReportClass = ? AND ReportCode = ?"),
                {x.OrderId, reportClass, x.ReportCode});
    });
}

}  // namespace erp
