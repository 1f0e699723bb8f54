#pragma once

// Opens the statements a window gives its datasets, the way the window opens
// them, and checks that the columns the window reads are there: a misspelt
// column, table or alias, or a grouping the engine refuses, fails on the
// engine that runs the test.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

namespace erp::test {

struct StatementCase {
    QString what;
    QString sql;
    QStringList columns;  // read by the window: each must be there
    std::optional<QVariantList> positional =
        std::nullopt;  // the values of its '?' marks; none: named
};

namespace detail {

// Prepares `q` as a window's dataset does: its '?' marks bound to
// `positional`, or each ":Name" parameter to what `valueOf(name)` gives (none:
// left unbound).
template <class ValueOf>
void PrepareLikeDataset(db::SqlQuery& q, const QString& sql,
                        const std::optional<QVariantList>& positional, ValueOf valueOf) {
    if (positional) {
        q.setSql(sql, *positional);
        return;
    }
    q.setSql(sql);
    for (const QString& name : q.paramNames()) {
        const std::optional<QVariant> value = valueOf(name);
        if (value) q.setParam(name, *value);
    }
}

}  // namespace detail

// Each case opened on `conn`: its ":Name" parameters from `named` (names in
// any letter case; every one it uses must be there), or its '?' marks bound to `positional`.
inline void ExpectStatementsOpen(db::Connection& conn, const QList<StatementCase>& cases,
                                 const QList<std::pair<QString, QVariant>>& named) {
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        db::SqlQuery q(&conn);
        detail::PrepareLikeDataset(
            q, c.sql, c.positional, [&](const QString& name) -> std::optional<QVariant> {
                const auto it = std::find_if(named.cbegin(), named.cend(), [&](const auto& n) {
                    return n.first.compare(name, Qt::CaseInsensitive) == 0;
                });
                if (it != named.cend()) return it->second;
                ADD_FAILURE() << "no value for :" << name.toStdString();
                return std::nullopt;
            });
        try {
            q.open();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << c.sql.toStdString();
            continue;
        }
        for (const QString& column : c.columns)
            EXPECT_NE(q.findField(column), nullptr) << column.toStdString();
    }
}

namespace detail {

// Opens `q` on `sql` with each named parameter (":Name") bound to its value in
// `params` (any letter case), or else to the text "X"; a statement with '?'
// marks takes `positional` instead.
inline void OpenWithValues(db::SqlQuery& q, const QString& sql, const QVariantMap& params,
                           const QVariantList& positional) {
    PrepareLikeDataset(
        q, sql, positional.isEmpty() ? std::nullopt : std::optional<QVariantList>(positional),
        [&](const QString& name) -> std::optional<QVariant> {
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
            return QVariant(QStringLiteral("X"));
        });
    q.open();
}

}  // namespace detail

// Opens `sql` on `conn` with each named parameter (":Name") bound to its value
// in `params` (any letter case), or else to the text "X", and returns the rows
// it read. A statement with '?' marks takes `positional` instead.
inline int OpenStatementRows(db::Connection& conn, const QString& sql,
                             const QVariantMap& params = {}, const QVariantList& positional = {}) {
    db::SqlQuery q(&conn);
    detail::OpenWithValues(q, sql, params, positional);
    q.fetchAll();
    return q.recordCount();
}

// Opens `sql` as OpenStatementRows does and returns its rows as "a|b|c"
// lines of trimmed texts: the values of `columns` (names in any letter case;
// every column when empty), in the statement's order of rows.
inline QStringList StatementRows(db::Connection& conn, const QString& sql,
                                 const QVariantMap& params = {},
                                 const QVariantList& positional = {},
                                 const QStringList& columns = {}) {
    db::SqlQuery q(&conn);
    detail::OpenWithValues(q, sql, params, positional);
    QList<db::Field*> fields;
    for (const QString& c : columns) fields << &q.fieldByName(c);
    if (columns.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i) fields << &q.field(i);
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (const db::Field* f : std::as_const(fields)) cells << f->asString().trimmed();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace erp::test
