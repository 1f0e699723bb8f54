/*
 * Builds WHERE conditions as a tree of immutable nodes and renders them as SQL text with separate
 * values. The factory functions make leaves from fixed patterns, with column names checked as
 * plain identifiers on entry; the operators join them into AND and OR groups. One renderer walks
 * the tree, quoting names for the dialect and collecting each value as it writes its mark, and
 * sql(), values(), bind() and the comparison all rely on that single order. A condition without a
 * node is empty: it renders as no text and drops out when combined.
 */
#include "frame/core/QueryCondition.h"

#include <QDateTime>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"

namespace erp {

// A leaf holds its text with the markers {c0}, {c1}, ... for its columns and
// {v} for each value; a group holds two or more children joined by AND or OR.
struct QueryCondition::Node {
    // For example "{c0} > {c1}" with two columns and no values. The number in a marker is an index
    // into the list of names, while each {v} takes the next value.
    QString pattern;  // leaf only
    QStringList columns;
    QVariantList values;
    // inRowsOf: the other table and its column ({t0}, {t1}) and the inner
    // condition ({inner}); their columns are not the outer statement's.
    QStringList innerIds;
    // Nodes are shared between conditions and const, so combining or copying conditions never
    // alters one already built.
    std::shared_ptr<const Node> inner;
    bool both = true;  // group: AND (true) or OR (false)
    std::vector<std::shared_ptr<const Node>> children;
    bool isLeaf() const { return children.empty(); }
};

namespace {

// Names cannot be bound as parameters, so each one has to pass this test before it may enter a
// node.
QString condCheckedColumn(const QString& column) {
    if (!db::Dialect::isPlainIdentifier(column))
        throw ConditionError(QStringLiteral("查询条件的列名无效：%1").arg(column));
    return column;
}

// State of one rendering pass. The counter and the value list run through the whole tree, inner
// conditions included, so no two marks share a number and values[k] belongs to mark k + 1.
struct CondRender {
    CondRender(const db::Dialect& d, const QString& p) : dialect(d), prefix(p) {}
    const db::Dialect& dialect;
    QString prefix;
    int next = 0;
    QVariantList values;

    QString mark() {
        // Numbers start at 1: with the prefix "p" the marks are :p1, :p2 and so on; with an empty
        // prefix each is a bare question mark.
        ++next;
        return prefix.isEmpty() ? QStringLiteral("?")
                                : QStringLiteral(":%1%2").arg(prefix).arg(next);
    }
    QString render(const QueryCondition::Node& n, bool nested) {
        if (n.isLeaf()) {
            QString out;
            // Local to the leaf, because an inner condition rendered in the middle of this one
            // counts through its own values.
            int valueIndex = 0;
            const QString& p = n.pattern;
            for (int i = 0; i < p.size();) {
                // Patterns must close every brace and use indexes within their lists; nothing here
                // checks that.
                if (p.at(i) == QLatin1Char('{')) {
                    const int end = p.indexOf(QLatin1Char('}'), i);
                    const QString token = p.mid(i + 1, end - i - 1);
                    if (token == QLatin1String("v")) {
                        out += mark();
                        values << n.values.value(valueIndex++);
                    } else if (token == QLatin1String("inner")) {
                        // Rendered in place, so the inner marks and values fall between those of
                        // the outer statement. An empty inner condition leaves out the WHERE, and
                        // the subquery then covers all rows of the table.
                        if (n.inner) out += QStringLiteral(" WHERE ") + render(*n.inner, false);
                    } else if (token.startsWith(QLatin1Char('t'))) {
                        out += dialect.identifier(n.innerIds.at(token.mid(1).toInt()));
                    } else {
                        out += dialect.identifier(n.columns.at(token.mid(1).toInt()));
                    }
                    i = end + 1;
                    continue;
                }
                out += p.at(i++);
            }
            return out;
        }
        QStringList parts;
        for (const auto& child : n.children) parts << render(*child, true);
        const QString joined =
            parts.join(n.both ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
        // AND binds tighter than OR, so a group inside another needs its parentheses. The
        // outermost group has none: a caller that puts an OR condition into a larger WHERE must
        // add them.
        return nested ? QLatin1Char('(') + joined + QLatin1Char(')') : joined;
    }
};

// Collects the names in order of first use, treating "Id" and "ID" as one. Names inside an
// inRowsOf subquery are left out, since they belong to another table.
void condCollectColumns(const QueryCondition::Node& n, QStringList& out) {
    for (const QString& c : n.columns) {
        bool seen = false;
        for (const QString& have : out) seen = seen || have.compare(c, Qt::CaseInsensitive) == 0;
        if (!seen) out << c;
    }
    for (const auto& child : n.children) condCollectColumns(*child, out);
}

// The escape character has to agree with the ESCAPE clause in the patterns, so that a typed
// percent sign or underscore matches itself.
QString condLikeLiteral(const QString& text) {
    return db::Dialect::escapeLike(text);
}

}  // namespace

QueryCondition QueryCondition::leaf(const QString& pattern, const QStringList& columns,
                                    const QVariantList& values) {
    auto n = std::make_shared<Node>();
    n->pattern = pattern;
    for (const QString& c : columns) n->columns << condCheckedColumn(c);
    n->values = values;
    return QueryCondition(std::move(n));
}

QueryCondition QueryCondition::equals(const QString& column, const QVariant& value) {
    return leaf(QStringLiteral("{c0} = {v}"), {column}, {value});
}

QueryCondition QueryCondition::notEquals(const QString& column, const QVariant& value) {
    return leaf(QStringLiteral("{c0} <> {v}"), {column}, {value});
}

QueryCondition QueryCondition::equalsAny(const QStringList& columns, const QVariant& value) {
    // Starts empty and grows by OR. An empty column list therefore yields an empty condition,
    // which restricts nothing rather than matching nothing.
    QueryCondition out;
    for (const QString& c : columns) out |= equals(c, value);
    return out;
}

QueryCondition QueryCondition::contains(const QString& column, const QString& text) {
    return leaf(QStringLiteral("UPPER({c0}) LIKE UPPER({v}) ESCAPE '\\'"), {column},
                {QLatin1Char('%') + condLikeLiteral(text) + QLatin1Char('%')});
}

QueryCondition QueryCondition::containsAny(const QStringList& columns, const QString& text) {
    QueryCondition out;
    for (const QString& c : columns) out |= contains(c, text);
    return out;
}

QueryCondition QueryCondition::beginsWith(const QString& column, const QString& text) {
    return leaf(QStringLiteral("UPPER({c0}) LIKE UPPER({v}) ESCAPE '\\'"), {column},
                {condLikeLiteral(text) + QLatin1Char('%')});
}

QueryCondition QueryCondition::inCategory(const QString& column, const QString& code) {
    // A blank code would leave the bare pattern "%", which matches every row with a value, so it
    // is refused instead of silently widening the query.
    if (code.trimmed().isEmpty())
        throw ConditionError(QStringLiteral("类别编码为空，不能按类别查询！"));
    // Codes are digits: no letter case to fold, and the prefix test stays indexable.
    return leaf(QStringLiteral("{c0} LIKE {v} ESCAPE '\\'"), {column},
                {condLikeLiteral(code.trimmed()) + QLatin1Char('%')});
}

// The upper bound is the day after, exclusive, so times on the last day count. With to =
// 2024-01-31 the test is < "2024-02-01", and "2024-01-31 15:20:00" is included.
QueryCondition QueryCondition::dateRange(const QString& column, const QDate& from,
                                         const QDate& to) {
    QueryCondition out = dateBetween(column, from, QDate());
    if (to.isValid())
        out &= leaf(QStringLiteral("{c0} < {v}"), {column},
                    {to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
    return out;
}

// Compares with the bare end date, so in a text column "2024-01-31 15:20:00" lies beyond an end of
// 2024-01-31; use dateRange where times are stored. An invalid date leaves its side open, and two
// invalid ones give an empty condition.
QueryCondition QueryCondition::dateBetween(const QString& column, const QDate& from,
                                           const QDate& to) {
    QueryCondition out;
    if (from.isValid())
        out &= leaf(QStringLiteral("{c0} >= {v}"), {column},
                    {from.toString(QStringLiteral("yyyy-MM-dd"))});
    if (to.isValid())
        out &= leaf(QStringLiteral("{c0} <= {v}"), {column},
                    {to.toString(QStringLiteral("yyyy-MM-dd"))});
    return out;
}

QueryCondition QueryCondition::above(const QString& column, double value) {
    return leaf(QStringLiteral("{c0} > {v}"), {column}, {value});
}

QueryCondition QueryCondition::below(const QString& column, double value) {
    return leaf(QStringLiteral("{c0} < {v}"), {column}, {value});
}

QueryCondition QueryCondition::columnAbove(const QString& column, const QString& other) {
    return leaf(QStringLiteral("{c0} > {c1}"), {column, other}, {});
}

QueryCondition QueryCondition::balanceAbove(const QStringList& plus, const QStringList& minus,
                                            double value) {
    QString pattern;
    // Runs on across both sides, because the markers index the joined list plus + minus. Two plus
    // columns and one minus column give COALESCE({c0}, 0) + COALESCE({c1}, 0) - COALESCE({c2}, 0).
    // Without COALESCE a single NULL would make the whole balance NULL and drop the row.
    int i = 0;
    for (const QStringList* side : {&plus, &minus})
        for (int k = 0; k < side->size(); ++k, ++i)
            pattern += QStringLiteral("%1COALESCE({c%2}, 0)")
                           .arg(side == &plus ? (i == 0 ? QString() : QStringLiteral(" + "))
                                              : QStringLiteral(" - "))
                           .arg(i);
    return leaf(QStringLiteral("(%1) > {v}").arg(pattern), plus + minus, {value});
}

QueryCondition QueryCondition::inRowsOf(const QString& column, const QString& table,
                                        const QString& tableColumn, const QueryCondition& inner) {
    // Built by hand rather than through leaf(), which has no place for the inner names and
    // condition; the three names therefore need their checks here.
    auto n = std::make_shared<Node>();
    n->pattern = QStringLiteral("{c0} IN (SELECT {t1} FROM {t0}{inner})");
    n->columns << condCheckedColumn(column);
    n->innerIds << condCheckedColumn(table) << condCheckedColumn(tableColumn);
    n->inner = inner.node_;
    return QueryCondition(std::move(n));
}

QueryCondition QueryCondition::key(const QString& column, const QVariant& value) {
    // In SQL "= NULL" is never true, so a null key needs IS NULL. That leaf has no mark and adds
    // no value.
    if (!value.isValid() || value.isNull())
        return leaf(QStringLiteral("{c0} IS NULL"), {column}, {});
    return equals(column, value);
}

QueryCondition QueryCondition::combine(const QueryCondition& a, const QueryCondition& b,
                                       bool both) {
    // Empty is neutral for both operators: "a OR empty" is a, not every row. This lets the loops
    // above start from an empty condition.
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    auto n = std::make_shared<Node>();
    n->both = both;
    // Flatten runs of the same operator: a AND b AND c, not (a AND b) AND c.
    for (const QueryCondition* side : {&a, &b}) {
        const Node& s = *side->node_;
        // Only a group with the same operator is opened up. In (a OR b) AND c the OR group stays
        // one child and gets its parentheses when rendered.
        if (!s.isLeaf() && s.both == both)
            n->children.insert(n->children.end(), s.children.begin(), s.children.end());
        else
            n->children.push_back(side->node_);
    }
    return QueryCondition(std::move(n));
}

QueryCondition QueryCondition::operator&&(const QueryCondition& other) const {
    return combine(*this, other, true);
}

QueryCondition QueryCondition::operator||(const QueryCondition& other) const {
    return combine(*this, other, false);
}

QStringList QueryCondition::columns() const {
    QStringList out;
    if (node_) condCollectColumns(*node_, out);
    return out;
}

QString QueryCondition::sql(const db::Dialect& dialect, const QString& paramPrefix) const {
    if (!node_) return {};
    CondRender r(dialect, paramPrefix);
    return r.render(*node_, false);
}

QVariantList QueryCondition::values() const {
    QVariantList out;
    if (!node_) return out;
    // The order of the marks: render once and take the values as they came.
    db::Dialect d(db::Engine::SQLite);
    // The dialect only affects how names are quoted, so the values come in the same order as the
    // marks sql() writes for another engine.
    CondRender r(d, QString());
    r.render(*node_, false);
    return r.values;
}

void QueryCondition::bind(db::SqlQuery& query, const QString& paramPrefix) const {
    const QVariantList v = values();
    // Names are counted from 1 as in CondRender::mark(). The prefix must be the one given to
    // sql(), and not empty, since an empty one produces unnamed marks.
    for (int i = 0; i < v.size(); ++i)
        query.setParam(QStringLiteral("%1%2").arg(paramPrefix).arg(i + 1), v[i]);
}

// Compares the rendered text and the values, not the meaning: "a AND b" and "b AND a" are
// different.
bool QueryCondition::operator==(const QueryCondition& other) const {
    db::Dialect d(db::Engine::SQLite);
    return sql(d) == other.sql(d) && values() == other.values();
}

// Turns typed text into a category key: an exact sKey wins, then a SortName. When several
// categories share the name, MIN picks the lowest key. MIN over no rows is NULL, so unknown text
// ends as an empty string, which inCategory refuses.
QString CategoryCodeOf(db::Connection& conn, const QString& sortTable, const QString& text) {
    const QString table = conn.dialect().identifier(sortTable);
    QString code =
        conn.scalar(QStringLiteral("SELECT sKey FROM %1 WHERE sKey = ?").arg(table), {text})
            .toString();
    if (code.isEmpty())
        code = conn.scalar(QStringLiteral("SELECT MIN(sKey) FROM %1 WHERE SortName = ?").arg(table),
                           {text})
                   .toString();
    return code;
}

}  // namespace erp
