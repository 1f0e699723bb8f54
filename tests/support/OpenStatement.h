#pragma once

// Opens a statement the way a window's dataset opens it, to find a statement
// that the engine refuses (a misspelt column, a missing join, a grouping the
// engine does not accept) before a window does.

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

namespace erp::test {

// Opens `sql` on `conn` with each named parameter (":Name") bound to its value
// in `params`, or else to the text "X", and returns the rows it read. A
// statement with '?' marks takes `positional` instead.
inline int OpenStatementRows(db::Connection& conn, const QString& sql,
                             const QVariantMap& params = {}, const QVariantList& positional = {}) {
    db::SqlQuery q(&conn);
    if (positional.isEmpty()) {
        q.setSql(sql);
        QVariantMap lower;  // the dataset names its parameters in lower case
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            lower.insert(it.key().toLower(), it.value());
        for (const QString& name : q.paramNames())
            q.setParam(name, lower.value(name.toLower(), QStringLiteral("X")));
    } else {
        q.setSql(sql, positional);
    }
    q.open();
    q.fetchAll();
    return q.recordCount();
}

}  // namespace erp::test
