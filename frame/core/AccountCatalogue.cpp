/*
 * Each call runs one parameter-bound statement on AcctSetJ through the connection it is given, and
 * grouping several calls into a transaction is left to the caller. The two checks select a
 * constant 1, so a valid result means that a row was found.
 */
#include "frame/core/AccountCatalogue.h"

#include <QVariant>

#include "frame/core/Formats.h"
#include "platform/db/Connection.h"

namespace erp {

bool CatalogueHasDatabase(db::Connection& catalogue, const QString& dbName) {
    return catalogue
        .scalar(QStringLiteral("SELECT 1 FROM AcctSetJ WHERE LOWER(DBName) = LOWER(?)"), {dbName})
        .isValid();
}

bool CatalogueHasAcctName(db::Connection& catalogue, const QString& acctName) {
    return catalogue.scalar(QStringLiteral("SELECT 1 FROM AcctSetJ WHERE AcctName = ?"), {acctName})
        .isValid();
}

// IsShow and IsUse start at 0 and StyleId at 1. Nothing here tests for an existing row; the two
// checks above do that.
void AddCatalogueRow(db::Connection& catalogue, const QString& dbName, const QString& acctName,
                     const QDate& created) {
    catalogue.execute(
        QStringLiteral("INSERT INTO AcctSetJ (DBName, AcctName, Dates, IsShow, IsUse, StyleId) "
                       "VALUES (?, ?, ?, 0, 0, 1)"),
        {dbName, acctName, DateText(created)});
}

void RenameCatalogueRow(db::Connection& catalogue, const QString& dbName, const QString& acctName) {
    catalogue.execute(QStringLiteral("UPDATE AcctSetJ SET AcctName = ? WHERE DBName = ?"),
                      {acctName, dbName});
}

void DeleteCatalogueRows(db::Connection& catalogue, const QString& dbName) {
    catalogue.execute(QStringLiteral("DELETE FROM AcctSetJ WHERE DBName = ?"), {dbName});
}

}  // namespace erp
