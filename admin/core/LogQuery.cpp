/*
 * Lists and deletes log rows by comparing IntoTime as text with half-open day bounds. Both
 * operations build the bounds the same way, so a deletion covers the days that the listing shows.
 */
#include "admin/core/LogQuery.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"

namespace erp::admin {

namespace {

// The bounds of a range of whole days as the text IntoTime is compared with.
QString dayStart(const QDate& date) {
    // Year first and zero-padded, so text order is date order. With the end bound 2024-04-01, a
    // row of 2024-03-31 23:59:59 is still inside.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

void OpenLogRange(db::SqlQuery& query, const QDate& from, const QDate& to,
                  const QString& moduleText) {
    QString sql = QStringLiteral(
        "SELECT UseCode, IntoTime, ModuleCode, Type FROM SystemLog "
        "WHERE IntoTime >= :DateFrom AND IntoTime < :DateEnd");
    const bool filtered = !moduleText.isEmpty();
    if (filtered)
        sql += QStringLiteral(" AND ModuleCode LIKE :ModuleText") +
               query.connection()->dialect().likeEscapeClause();
    query.close();
    // LogId settles the order of rows with the same time.
    query.setSql(sql + QStringLiteral(" ORDER BY IntoTime, LogId"));
    query.setParam(QStringLiteral("DateFrom"), dayStart(from));
    query.setParam(QStringLiteral("DateEnd"), dayStart(to.addDays(1)));
    if (filtered)
        query.setParam(QStringLiteral("ModuleText"),
                       QLatin1Char('%') + db::Dialect::escapeLike(moduleText) + QLatin1Char('%'));
    query.declareFieldType(QStringLiteral("IntoTime"), db::FieldType::String, 19);
    query.open();
}

int ClearLogRange(db::Connection& conn, const QDate& from, const QDate& to) {
    // The row count of the DELETE passes out through the transaction.
    return conn.transact([&] {
        return conn.execute(
            QStringLiteral("DELETE FROM SystemLog WHERE IntoTime >= ? AND IntoTime < ?"),
            {dayStart(from), dayStart(to.addDays(1))});
    });
}

}  // namespace erp::admin
