/*
 * Collects the parts of a SELECT as checked names and expression text, and turns them into SQL
 * only when sql() or sumSql() asks, both through body(). The building calls refuse a malformed
 * name at once, while the view's column contract is tested by check() at the start of each
 * rendering. Condition values stay out of the text: body() writes their marks, and bind() must be
 * given the same prefix to fill them. QuerySums() takes the other route, an empty prefix with the
 * values passed by position.
 */
#include "frame/core/QuerySelect.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"
#include "schema/QueryCatalogue.h"

namespace erp {

namespace {

// The group captures the text between the braces: "{Sums} - {BackSum}" yields Sums, then BackSum.
// An empty pair matches too, and its empty name is then refused as no plain identifier.
const QRegularExpression& selectMark() {
    static const QRegularExpression re(QStringLiteral("\\{([^}]*)\\}"));
    return re;
}

QString selectPlain(const QString& name) {
    if (!db::Dialect::isPlainIdentifier(name))
        throw ConditionError(QStringLiteral("查询语句的名称无效：%1").arg(name));
    return name;
}

// "GoodsId DESC" -> ("GoodsId", true)
QPair<QString, bool> selectOrderPart(const QString& part) {
    // simplified() trims the ends and collapses inner spaces, so "  GoodsId   DESC " gives exactly
    // two words.
    QStringList words = part.simplified().split(QLatin1Char(' '));
    bool desc = false;
    if (words.size() == 2 &&
        words.last().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) {
        desc = true;
        words.removeLast();
    } else if (words.size() == 2 &&
               words.last().compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0) {
        words.removeLast();
    }
    // A direction is taken off only as the second of two words, so "GoodsId up" or "GoodsId DESC
    // x" still has several words here and is refused.
    if (words.size() != 1) throw ConditionError(QStringLiteral("排序列无效：%1").arg(part));
    return {selectPlain(words.first()), desc};
}

}  // namespace

QuerySelect::QuerySelect(const QString& view) : view_(selectPlain(view)) {}

QuerySelect& QuerySelect::allColumns() {
    items_ << Item{QStringLiteral("*"), {}, false};
    return *this;
}

QuerySelect& QuerySelect::columns(const QStringList& names) {
    // A plain column is stored as a mark of its own, so render() and usedColumns() handle it like
    // any expression.
    for (const QString& n : names)
        items_ << Item{QLatin1Char('{') + selectPlain(n) + QLatin1Char('}'), {}, false};
    return *this;
}

QuerySelect& QuerySelect::sum(const QString& column, const QString& alias) {
    return sumOf(QLatin1Char('{') + selectPlain(column) + QLatin1Char('}'),
                 alias.isEmpty() ? column : alias);
}

QuerySelect& QuerySelect::sumOf(const QString& expression, const QString& alias) {
    // body() adds the SUM around the expression, so "{A} - {B}" with alias Net comes out as SUM(A
    // - B) AS Net, with the names quoted.
    items_ << Item{expression, selectPlain(alias), true};
    return *this;
}

QuerySelect& QuerySelect::computed(const QString& expression, const QString& alias) {
    items_ << Item{expression, selectPlain(alias), false};
    return *this;
}

QuerySelect& QuerySelect::where(const QueryCondition& condition) {
    where_ &= condition;
    return *this;
}

QuerySelect& QuerySelect::groupBy(const QStringList& names) {
    for (const QString& n : names) groupBy_ << selectPlain(n);
    return *this;
}

QuerySelect& QuerySelect::orderBy(const QStringList& names) {
    for (const QString& n : names) {
        // Called only for its refusal of a bad entry; the text is kept and parsed again when
        // rendering.
        selectOrderPart(n);
        orderBy_ << n.simplified();
    }
    return *this;
}

// Names are compared without letter case and the first spelling is kept. A "*" item has no mark
// and so adds no column to check.
QStringList QuerySelect::usedColumns() const {
    QStringList out;
    auto add = [&out](const QString& c) {
        if (!out.contains(c, Qt::CaseInsensitive)) out << c;
    };
    for (const Item& it : items_) {
        auto m = selectMark().globalMatch(it.expression);
        while (m.hasNext()) add(selectPlain(m.next().captured(1)));
    }
    for (const QString& c : where_.columns()) add(c);
    for (const QString& c : groupBy_) add(c);
    // An order column may name an alias of the statement.
    QStringList aliases;
    for (const Item& it : items_)
        if (!it.alias.isEmpty()) aliases << it.alias;
    // With sumOf("{A} - {B}", "Net"), ordering by Net adds nothing here, since the view need not
    // have that column; A and B were already added from the item.
    for (const QString& o : orderBy_) {
        const QString c = selectOrderPart(o).first;
        if (!aliases.contains(c, Qt::CaseInsensitive)) add(c);
    }
    return out;
}

void QuerySelect::check() const {
    const QStringList missing = schema::MissingQueryColumns(view_, usedColumns());
    if (!missing.isEmpty())
        throw ConditionError(QStringLiteral("查询视图 %1 没有列：%2")
                                 .arg(view_, missing.join(QStringLiteral(", "))));
}

// Goes by the flag that sum() and sumOf() set, so a total without GROUP BY counts, but a
// computed() expression does not, whatever its text holds.
bool QuerySelect::grouped() const {
    if (!groupBy_.isEmpty()) return true;
    for (const Item& i : items_)
        if (i.aggregate) return true;
    return false;
}

QStringList QuerySelect::rowKey() const {
    if (!groupBy_.isEmpty()) return groupBy_;
    if (const schema::QueryCatalogueEntry* e = schema::FindQueryObject(view_)) return e->key;
    return {};
}

// Copies the text between marks unchanged and replaces each mark by its quoted name. For "{A} -
// {B}", the first mark ends at 3, the second pass copies " - " from 3 to 6, and the tail starts at
// 9.
QString QuerySelect::render(const db::Dialect& d, const QString& expression) const {
    QString out;
    int last = 0;
    auto m = selectMark().globalMatch(expression);
    while (m.hasNext()) {
        const auto match = m.next();
        out += expression.mid(last, match.capturedStart() - last);
        out += d.identifier(match.captured(1));
        last = int(match.capturedEnd());
    }
    return out + expression.mid(last);
}

QString QuerySelect::body(const db::Dialect& d, const QString& paramPrefix, bool ordered) const {
    // Runs before any text is built, so a missing column surfaces as a ConditionError and not as a
    // database error.
    check();
    QStringList cols;
    for (const Item& it : items_) {
        QString e = render(d, it.expression);
        if (it.aggregate) e = QStringLiteral("SUM(%1)").arg(e);
        if (!it.alias.isEmpty()) e += QStringLiteral(" AS ") + d.identifier(it.alias);
        cols << e;
    }
    // The two-argument arg() fills both places in one pass, so a "%2" inside the column text would
    // not be replaced.
    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(cols.isEmpty() ? QStringLiteral("*") : cols.join(QStringLiteral(", ")),
                           d.identifier(view_));
    if (!where_.isEmpty()) sql += QStringLiteral(" WHERE ") + where_.sql(d, paramPrefix);
    if (!groupBy_.isEmpty()) {
        QStringList g;
        for (const QString& c : groupBy_) g << d.identifier(c);
        sql += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
    }
    // sumSql() wraps the statement as a derived table, where order has no effect on the sums and
    // some engines reject ORDER BY.
    if (!ordered) return sql;
    QStringList order;
    QStringList taken;
    for (const QString& o : orderBy_) {
        const auto [name, desc] = selectOrderPart(o);
        order << d.identifier(name) + (desc ? QStringLiteral(" DESC") : QString());
        taken << name.toLower();
    }
    // Key columns already in the order are skipped and keep their direction: "GoodsId DESC" with
    // the key GoodsId, Dates gives GoodsId DESC, Dates.
    for (const QString& k : rowKey())
        if (!taken.contains(k.toLower())) {
            order << d.identifier(k);
            taken << k.toLower();
        }
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return sql;
}

QString QuerySelect::sql(const db::Dialect& d, const QString& paramPrefix) const {
    return body(d, paramPrefix, true);
}

QString QuerySelect::sumSql(const db::Dialect& d, const QStringList& fields,
                            const QString& paramPrefix) const {
    QStringList sums;
    // The fields are read from the inner result, so each must be a column or alias that the
    // statement puts out.
    for (const QString& f : fields)
        sums << QStringLiteral("SUM(pq.%1) AS %1").arg(d.identifier(selectPlain(f)));
    // A select list cannot be empty; the count keeps the statement valid when no field is asked
    // for.
    if (sums.isEmpty()) sums << QStringLiteral("COUNT(*)");
    return QStringLiteral("SELECT %1 FROM (%2) pq")
        .arg(sums.join(QStringLiteral(", ")), body(d, paramPrefix, false));
}

void QuerySelect::bind(db::SqlQuery& query, const QString& paramPrefix) const {
    where_.bind(query, paramPrefix);
}

QHash<QString, double> QuerySums(db::Connection& conn, const QuerySelect& select,
                                 const QStringList& fields) {
    QHash<QString, double> sums;
    QSqlQuery q =
        conn.select(select.sumSql(conn.dialect(), fields, QString()), select.condition().values());
    // Position i belongs to fields[i] because sumSql() writes the sums in that order. A NULL sum
    // reads as 0.
    if (q.next())
        for (int i = 0; i < fields.size(); ++i) sums.insert(fields[i], q.value(i).toDouble());
    return sums;
}

}  // namespace erp
