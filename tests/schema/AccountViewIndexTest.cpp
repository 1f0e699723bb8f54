// The partner account views read for one partner (a customer's open
// documents, a statement's movements) find every row through an index: no
// table of documents, lines or settlements is read whole, however many
// partners the account set holds.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QStringList>

#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"

using namespace erp;

namespace {

TEST(AccountViewIndexes, OnePartnersRowsAreFoundThroughIndexes) {
    test::TempDatabase db(db::Engine::SQLite);
    db.makeAccountSet();
    auto conn = db.connect();
    const struct {
        const char* view;
        const char* partner;
    } views[] = {{"QueryGetNot", "Client"},     {"QueryPayNot", "Supplier"},
                 {"QueryGetAcct", "Client"},    {"QueryPayAcct", "Supplier"},
                 {"QueryGetAcctDlt", "Client"}, {"QueryPayAcctDlt", "Supplier"}};
    for (const auto& v : views) {
        QSqlQuery plan =
            conn->select(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1 WHERE %2 = ?")
                             .arg(QLatin1String(v.view), QLatin1String(v.partner)),
                         {QStringLiteral("C001")});
        QStringList steps, subqueries, scans;
        while (plan.next()) steps << plan.value(3).toString();
        // A subquery's own rows are read as they come; a table scanned is a
        // missing index.
        for (const QString& step : steps)
            for (const char* kind : {"CO-ROUTINE ", "MATERIALIZE "})
                if (step.startsWith(QLatin1String(kind)))
                    subqueries << step.mid(int(qstrlen(kind))).section(QLatin1Char(' '), 0, 0);
        for (const QString& step : steps)
            if (step.startsWith(QLatin1String("SCAN ")) &&
                !subqueries.contains(step.mid(5).section(QLatin1Char(' '), 0, 0)))
                scans << step;
        EXPECT_FALSE(steps.isEmpty()) << v.view;
        EXPECT_TRUE(scans.isEmpty())
            << v.view << ": " << scans.join(QLatin1String("; ")).toStdString();
    }
}

}  // namespace
