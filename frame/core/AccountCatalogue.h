#pragma once

// The catalogue of account sets on a server (table AcctSetJ in the server's
// catalogue database): one row per account set, its database and its name.

#include <QDate>
#include <QString>

namespace erp::db {
class Connection;
}

namespace erp {

// Whether a catalogue row names the database `dbName` (without regard to
// letter case: PostgreSQL folds names).
bool CatalogueHasDatabase(db::Connection& catalogue, const QString& dbName);

// Whether a catalogue row has the account-set name `acctName`.
bool CatalogueHasAcctName(db::Connection& catalogue, const QString& acctName);

// Adds the row of a new account set, created on `created`.
void AddCatalogueRow(db::Connection& catalogue, const QString& dbName, const QString& acctName,
                     const QDate& created);

// Renames the account set of `dbName`.
void RenameCatalogueRow(db::Connection& catalogue, const QString& dbName, const QString& acctName);

// Deletes the rows of the database `dbName`.
void DeleteCatalogueRows(db::Connection& catalogue, const QString& dbName);

}  // namespace erp
