/*
 * Reads and updates single Client rows by Id and counts the GoodsIn rows naming a supplier; each
 * function is one independent statement on the caller's connection.
 */
#include "master/core/Partners.h"

#include <QSqlQuery>

#include "platform/db/Connection.h"

namespace erp::master {

QString PartnerName(db::Connection& conn, const QString& id) {
    return conn.scalar(QStringLiteral("SELECT Name FROM Client WHERE Id = ?"), {id})
        .toString()
        .trimmed();
}

std::optional<PartnerCard> ReadPartnerCard(db::Connection& conn, const QString& id) {
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT Name, Contact, Tel, Fax, Addr, Bank, BankNo, TaxNo, Remarks "
                       "FROM Client WHERE Id = ?"),
        {id});
    if (!q.next()) return std::nullopt;
    const auto text = [&q](int i) { return q.value(i).toString(); };
    // Filled by position: the SELECT order must match the member order of PartnerCard, so a new
    // column has to be added at the same place in both.
    return PartnerCard{text(0), text(1), text(2),
                       text(3), text(4), text(5),
                       text(6), text(7), q.value(8).toString()};
}

// An unknown id changes nothing and is not reported.
void SavePartnerRemarks(db::Connection& conn, const QString& id, const QString& remarks) {
    conn.execute(QStringLiteral("UPDATE Client SET Remarks = ? WHERE Id = ?"), {remarks, id});
}

bool SupplierHasReceipts(db::Connection& conn, const QString& id) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsIn WHERE Supplier = ?"), {id})
               .toInt() > 0;
}

}  // namespace erp::master
