#pragma once

// An account set with the sample master data behind DMData, scripted dialogs
// and the built-in administrator logged in.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include "tests/support/SampleSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::admin_test {

class AdminTest : public test::SampleSetTest {
  protected:
    AdminTest() : SampleSetTest(QDate(2026, 3, 20), 2) {}

    QString text(const QString& sql, const QVariantList& params = {}) {
        return dm().scalar(sql, params).toString();
    }
    // The rows of a query as "a|b|c" lines, in the query's order.
    QStringList rows(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        QSqlQuery q = dm().select(sql, params);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    test::ScriptedDialogs dialogs;
};

}  // namespace erp::admin_test
