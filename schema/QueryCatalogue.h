#pragma once

// The catalogue of the account set's query objects: every view, procedure and
// work table that the query, administration and wage windows read or call,
// with its column contract and its owner.
//
// Contract:
// - `columns` lists every column that some reader names (a condition, a
//   summary, a drill-down, a fixed select, a month closing). A view may carry
//   more; it must never carry fewer. Readers check the columns they use
//   against the contract (CheckCatalogueColumns), so a missing one is a
//   programming error found at once, not an SQL error at the user's desk.
// - `key`: the columns that tell the rows of a view apart; a paged statement
//   over the view orders by them after its own order, so that its pages never
//   overlap or leave a row out.
// - `owner`: the subsystem folder that adds the object to the schema (its
//   definition lives in that folder's part of schema/ or, for procedures, in
//   its core/ code). An object is added by the first subsystem that needs it;
//   until then `present` stays false and readers must not rely on it.
// - Procedures are C++ functions of the procedure's name and parameters that
//   run on the caller's connection (inside the caller's transaction, when there
//   is one) and return a dataset; `params` names their parameters in order and
//   `columns` the columns of the returned rows. See schema/Procedures.h.
// - Work tables that the original shared per database are per-run results:
//   a procedure or window returns its rows (or fills a temporary table of its
//   own connection) and reads them back in an explicit order; `columns` names
//   what the readers use.
// Names compare without regard to letter case ("QuerystockZ" is QueryStockZ).

#include <QList>
#include <QString>
#include <QStringList>

namespace erp::schema {

enum class QueryObjectKind { View, Procedure, WorkTable };

struct QueryCatalogueEntry {
    QString name;
    QueryObjectKind kind = QueryObjectKind::View;
    QString owner;         // subsystem folder: "trade", "queries", "finqueries", ...
    QStringList columns;   // the column contract
    QStringList key;       // views: the columns that tell rows apart
    QStringList params;    // procedures: parameter names in order
    bool present = false;  // already defined (a view of Schema, a procedure in C++)
};

// Every object, in the order of the subsystems that read them.
const QList<QueryCatalogueEntry>& QueryCatalogue();
// The entry of a name (letter case ignored), nullptr when none.
const QueryCatalogueEntry* FindQueryObject(const QString& name);

// The columns of `columns` that the object's contract lacks (letter case
// ignored). An object outside the catalogue is answered from the account-set
// schema's table of that name; an unknown name lacks every column.
QStringList MissingQueryColumns(const QString& object, const QStringList& columns);

}  // namespace erp::schema
