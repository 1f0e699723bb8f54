#pragma once

// QueryCondition: the condition of a query as one value. A condition dialog
// builds it, the query window keeps it (for its statement, its print heading
// and its drill-downs) and a drill-down adds a key to it.
//
// Contract:
// - A condition is built only through the typed helpers below and combined
//   with && and ||; nothing is spliced by hand. Each helper names its columns
//   and its values; the values travel with the fragment as bound parameters,
//   in the order their marks stand in the rendered text.
// - Column names must be plain identifiers ([A-Za-z_][A-Za-z0-9_]*); any other
//   name is refused with ConditionError when the helper is called. Rendering
//   quotes them through the engine's checked identifier helper. Whether the
//   columns exist is checked against the view or table the statement reads
//   (columns(), see schema/QueryCatalogue.h).
// - contains / beginsWith match the typed text literally (%, _ and \ are no
//   wildcards) and ignore letter case, on both engines.
// - The two date tests on the stored ISO date, both indexable: dateRange
//   counts whole days (from <= column < the day after `to`, so a row of the
//   last day counts whatever its time); dateBetween compares the stored value
//   with the two days (from <= column <= to, so a last-day row with a time of
//   day is left out).
// - An empty condition renders as nothing; combining with an empty condition
//   yields the other one. The opener writes WHERE only for a non-empty one.
// - A category filter never runs with an empty code: inCategory refuses it.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

#include "platform/Refusal.h"

namespace erp::db {
class Connection;
class Dialect;
class SqlQuery;
}  // namespace erp::db

namespace erp {

// A condition that cannot be built (a column name that is not a plain
// identifier, an empty category code, a column the view lacks): a refusal
// the condition dialog shows.
using ConditionError = Refusal;

class QueryCondition {
  public:
    QueryCondition() = default;  // the empty condition

    // ---- typed helpers
    // column = value
    static QueryCondition equals(const QString& column, const QVariant& value);
    // column <> value
    static QueryCondition notEquals(const QString& column, const QVariant& value);
    // (first = value OR second = value ...): one value, several columns
    static QueryCondition equalsAny(const QStringList& columns, const QVariant& value);
    // the column holds the text anywhere / at its start (literal, any letter case)
    static QueryCondition contains(const QString& column, const QString& text);
    static QueryCondition containsAny(const QStringList& columns, const QString& text);
    static QueryCondition beginsWith(const QString& column, const QString& text);
    // the code column begins with a category code (a category with all its
    // sub-categories); an empty code is refused with ConditionError
    static QueryCondition inCategory(const QString& column, const QString& code);
    // from <= column < to + 1 day; an invalid bound leaves that side open
    static QueryCondition dateRange(const QString& column, const QDate& from, const QDate& to);
    // from <= column <= to, the stored value against the two days; an
    // invalid bound leaves that side open
    static QueryCondition dateBetween(const QString& column, const QDate& from, const QDate& to);
    // column > value / column < value (a quantity above or below a number)
    static QueryCondition above(const QString& column, double value);
    static QueryCondition below(const QString& column, double value);
    // column > other column (ordered quantity above the delivered one)
    static QueryCondition columnAbove(const QString& column, const QString& other);
    // the columns `plus` added up less the columns `minus` (a null counting
    // as 0) above a number: a stock above its maximum once the orders count
    static QueryCondition balanceAbove(const QStringList& plus, const QStringList& minus,
                                       double value);
    // column IN (SELECT tableColumn FROM table WHERE inner): the rows named by
    // a row of another table that meets `inner` (a document with a line of a
    // warehouse). The inner condition's columns are the other table's; an
    // empty one takes every row of it.
    static QueryCondition inRowsOf(const QString& column, const QString& table,
                                   const QString& tableColumn, const QueryCondition& inner);
    // The drill-down key of a summary row: the column equals the row's value;
    // a null value (the group of rows without one) matches IS NULL.
    static QueryCondition key(const QString& column, const QVariant& value);

    // ---- combining: both / either; an empty side yields the other side
    QueryCondition operator&&(const QueryCondition& other) const;
    QueryCondition operator||(const QueryCondition& other) const;
    QueryCondition& operator&=(const QueryCondition& other) { return *this = *this && other; }
    QueryCondition& operator|=(const QueryCondition& other) { return *this = *this || other; }

    bool isEmpty() const { return !node_; }
    // The columns the condition tests, each once, in order of first use.
    QStringList columns() const;

    // The fragment without WHERE. With an empty `paramPrefix` the values are
    // marked "?" (Connection); otherwise ":<prefix>1", ":<prefix>2", ...
    // (SqlQuery, see bind()).
    QString sql(const db::Dialect& dialect, const QString& paramPrefix = {}) const;
    // The values of the marks, in order.
    QVariantList values() const;
    // Sets the named parameters of a query whose text holds sql(d, prefix).
    void bind(db::SqlQuery& query, const QString& paramPrefix) const;

    // Two conditions are equal when they render alike with the same values.
    bool operator==(const QueryCondition& other) const;

    struct Node;

  private:
    explicit QueryCondition(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
    static QueryCondition leaf(const QString& pattern, const QStringList& columns,
                               const QVariantList& values);
    static QueryCondition combine(const QueryCondition& a, const QueryCondition& b, bool both);
    std::shared_ptr<const Node> node_;
};

// The category code a typed text names in a category table (GoodsSort ...):
// the sKey equal to the text, else the least sKey whose SortName is the text;
// empty when neither.
QString CategoryCodeOf(db::Connection& conn, const QString& sortTable, const QString& text);

}  // namespace erp
