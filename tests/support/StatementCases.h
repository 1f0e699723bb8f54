#pragma once

// Opens the statements a window gives its datasets, the way the window opens
// them, and checks that the columns the window reads are there: a misspelt
// column, table or alias fails on the engine that runs the test.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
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

// Each case opened on `conn`: its ":Name" parameters from `named` (names in
// any letter case; every one it uses must be there), or its '?' marks bound to `positional`.
inline void ExpectStatementsOpen(db::Connection& conn, const QList<StatementCase>& cases,
                                 const QList<std::pair<QString, QVariant>>& named) {
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        db::SqlQuery q(&conn);
        if (c.positional) {
            q.setSql(c.sql, *c.positional);
        } else {
            q.setSql(c.sql);
            for (const QString& name : q.paramNames()) {
                const auto it = std::find_if(named.cbegin(), named.cend(), [&](const auto& n) {
                    return n.first.compare(name, Qt::CaseInsensitive) == 0;
                });
                if (it == named.cend()) {
                    ADD_FAILURE() << "no value for :" << name.toStdString();
                    continue;
                }
                q.setParam(name, it->second);
            }
        }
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

}  // namespace erp::test
