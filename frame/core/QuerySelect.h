#pragma once

// QuerySelect: the statement of a query window over one view (or table) of
// the catalogue: the columns shown, the condition, the grouping and the order,
// built from names and checked against the view's column contract
// (schema/QueryCatalogue.h), so that a window naming a column its view lacks
// fails at once with the view and the column named.
//
// - columns(): plain columns (none: every column of the view).
// - sum() / computed(): aggregates and computed columns written as an
//   expression with the columns in braces, "{Sums} - {BackSum}"; the braces
//   become checked, quoted identifiers. The text itself is the developer's,
//   never the user's.
// - where(): QueryConditions, joined by AND; their values stay bound.
// - rowKey(): the columns that tell the result's rows apart (the grouping, or
//   the view's key): the statement orders by them after its own order, so a
//   result read page by page never repeats or skips a row.
// - sumSql(): one aggregate over the whole result for the footer sums, without
//   reading the rows.

#include <QHash>
#include <QString>
#include <QStringList>

#include "frame/core/QueryCondition.h"

namespace erp::db {
class Connection;
class Dialect;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class QuerySelect {
  public:
    // Throws ConditionError for a name that is not a plain identifier.
    explicit QuerySelect(const QString& view);

    const QString& view() const { return view_; }
    // Every column of the view ("*"), in the place of the call.
    QuerySelect& allColumns();
    QuerySelect& columns(const QStringList& names);
    // SUM(column) AS alias (alias: the column's own name).
    QuerySelect& sum(const QString& column, const QString& alias = {});
    // SUM(expression) AS alias.
    QuerySelect& sumOf(const QString& expression, const QString& alias);
    // expression AS alias, per row.
    QuerySelect& computed(const QString& expression, const QString& alias);
    QuerySelect& where(const QueryCondition& condition);
    QuerySelect& groupBy(const QStringList& names);
    // "Dates", "GoodsId DESC".
    QuerySelect& orderBy(const QStringList& names);

    const QueryCondition& condition() const { return where_; }
    // Every column of the view the statement names.
    QStringList usedColumns() const;
    // Throws ConditionError naming the view and the columns its contract lacks.
    void check() const;
    QStringList rowKey() const;
    // A summary (GROUP BY or an aggregate): the server builds the whole result
    // before its first row, so a window reads it at once rather than by pages.
    bool grouped() const;

    // The statement; the condition's values are named ":<prefix>1", ...
    QString sql(const db::Dialect& d, const QString& paramPrefix = QStringLiteral("w")) const;
    // SELECT SUM(f) AS f, ... over the whole result (no order, no rows read).
    QString sumSql(const db::Dialect& d, const QStringList& fields,
                   const QString& paramPrefix = QStringLiteral("w")) const;
    void bind(db::SqlQuery& query, const QString& paramPrefix = QStringLiteral("w")) const;

  private:
    struct Item {
        QString expression;  // with {Column} marks; a plain column is "{Name}"
        QString alias;       // empty for a plain column
        bool aggregate = false;
    };
    QString render(const db::Dialect& d, const QString& expression) const;
    QString body(const db::Dialect& d, const QString& paramPrefix, bool ordered) const;
    QString view_;
    QList<Item> items_;
    QueryCondition where_;
    QStringList groupBy_;
    QStringList orderBy_;
};

// The footer sums of the query's whole result: sumSql's row, field by field
// (no entries when the result has no row).
QHash<QString, double> QuerySums(db::Connection& conn, const QuerySelect& select,
                                 const QStringList& fields);

}  // namespace erp
