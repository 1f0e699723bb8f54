// The stock journal's month sums (GsInOutMonth): whoever writes the journal
// (insert, update of any figure, date, goods or storage, delete, a code
// renamed everywhere, a bulk delete), the month sums equal the journal's
// rows summed per goods, storage and month; an upgrade rebuilds them.

#include <gtest/gtest.h>

#include <QMap>
#include <QSqlQuery>
#include <array>
#include <cmath>
#include <stdexcept>

#include "platform/db/Connection.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"

using namespace erp;
using erp::schema::Schema;

namespace {

// "goods|storage|month" -> "in out incost outcost lines" in ten-thousandths.
using Sums = QMap<QString, QString>;

class StockJournalMonthTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        createAccountSetSchema();
    }

    void journal(const QVariant& date, const QVariant& goods, const QVariant& storage, double in,
                 double out, double inCost, double outCost, const QString& billNo = "B1") {
        conn().execute(QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, GoodsId, StorageNo, "
                                      "InQty, OutQty, InCostSum, OutCostSum) VALUES (?, ?, ?, ?, "
                                      "?, ?, ?, ?)"),
                       {date, billNo, goods, storage, in, out, inCost, outCost});
    }

    // The journal summed here, row by row, as the triggers must have summed it.
    Sums fromJournal() {
        QMap<QString, std::array<qint64, 5>> acc;
        QSqlQuery q = conn().select(
            QStringLiteral("SELECT GoodsId, StorageNo, Dates, InQty, OutQty, InCostSum, OutCostSum "
                           "FROM GsInOutDlt"));
        while (q.next()) {
            if (q.value(0).isNull() || q.value(2).isNull()) continue;
            const QString key = QStringLiteral("%1|%2|%3")
                                    .arg(q.value(0).toString(), q.value(1).toString(),
                                         q.value(2).toString().left(7));
            auto& a = acc[key];
            for (int i = 0; i < 4; ++i) a[i] += std::llround(q.value(3 + i).toDouble() * 10000);
            ++a[4];
        }
        Sums out;
        for (auto it = acc.begin(); it != acc.end(); ++it)
            out.insert(it.key(), QStringLiteral("%1 %2 %3 %4 %5")
                                     .arg(it.value()[0])
                                     .arg(it.value()[1])
                                     .arg(it.value()[2])
                                     .arg(it.value()[3])
                                     .arg(it.value()[4]));
        return out;
    }
    Sums kept() {
        Sums out;
        QSqlQuery q = conn().select(QStringLiteral(
            "SELECT GoodsId, StorageNo, Months, InQtyFix, OutQtyFix, InCostFix, OutCostFix, Lines "
            "FROM GsInOutMonth"));
        while (q.next())
            out.insert(
                QStringLiteral("%1|%2|%3")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()),
                QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(q.value(3).toLongLong())
                    .arg(q.value(4).toLongLong())
                    .arg(q.value(5).toLongLong())
                    .arg(q.value(6).toLongLong())
                    .arg(q.value(7).toLongLong()));
        return out;
    }
};

TEST_P(StockJournalMonthTest, MonthSumsFollowEveryWriteOfTheJournal) {
    // Rows of three months, two storages, one without a storage, one without
    // a date and one without goods (neither of the last two is summed).
    journal("2026-01-05", "G1", "W1", 5, 0, 50.1234, 0);
    journal("2026-01-31", "G1", "W1", 0, 2, 0, 20.0049);
    journal("2026-02-01", "G1", "W2", 1.5, 0, 15.25, 0);
    journal("2026-02-10", "G1", QVariant(), 0, 0.25, 0, 2.5);
    journal("2026-03-01", "G2", "W1", 7, 0, 70, 0);
    journal(QVariant(), "G2", "W1", 1, 0, 1, 0);
    journal("2026-03-02", QVariant(), "W1", 1, 0, 1, 0);
    EXPECT_EQ(kept(), fromJournal());
    EXPECT_EQ(kept().value(QStringLiteral("G1|W1|2026-01")),
              QStringLiteral("50000 20000 501234 200049 2"));
    EXPECT_EQ(kept().value(QStringLiteral("G1||2026-02")), QStringLiteral("0 2500 0 25000 1"));

    // Updates: a figure, a date into another month, a storage, goods from
    // nothing to something, a date from nothing to something.
    conn().execute(
        QStringLiteral("UPDATE GsInOutDlt SET InCostSum = 60 WHERE Dates = '2026-01-05'"));
    conn().execute(
        QStringLiteral("UPDATE GsInOutDlt SET Dates = '2026-02-28' WHERE Dates = '2026-01-31'"));
    conn().execute(QStringLiteral("UPDATE GsInOutDlt SET StorageNo = 'W3' WHERE StorageNo = 'W2'"));
    conn().execute(QStringLiteral("UPDATE GsInOutDlt SET GoodsId = 'G3' WHERE GoodsId IS NULL"));
    conn().execute(
        QStringLiteral("UPDATE GsInOutDlt SET Dates = '2026-04-01' WHERE Dates IS NULL"));
    // A column the sums do not read.
    conn().execute(QStringLiteral("UPDATE GsInOutDlt SET Brief = 'x'"));
    EXPECT_EQ(kept(), fromJournal());
    EXPECT_EQ(kept().value(QStringLiteral("G1|W1|2026-01")), QStringLiteral("50000 0 600000 0 1"));

    // A goods code renamed in the journal, as a code change rewrites it.
    conn().execute(QStringLiteral("UPDATE GsInOutDlt SET GoodsId = 'G9' WHERE GoodsId = 'G1'"));
    EXPECT_EQ(kept(), fromJournal());
    EXPECT_FALSE(kept().contains(QStringLiteral("G1|W1|2026-01")));

    // Deleting one row, then a month of rows: a month without rows goes.
    conn().execute(QStringLiteral("DELETE FROM GsInOutDlt WHERE Dates = '2026-02-10'"));
    EXPECT_EQ(kept(), fromJournal());
    conn().execute(QStringLiteral("DELETE FROM GsInOutDlt WHERE Dates < '2026-03'"));
    EXPECT_EQ(kept(), fromJournal());
    for (const QString& key : kept().keys()) EXPECT_FALSE(key.endsWith(QLatin1String("2026-02")));

    // A rolled-back write leaves the sums as they were.
    const Sums before = kept();
    try {
        conn().transact([&] {
            journal("2026-05-01", "G2", "W1", 3, 0, 3, 0);
            throw std::runtime_error("rolled back");
        });
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(kept(), before);
}

TEST_P(StockJournalMonthTest, UpgradeRebuildsTheSumsAndTheirTriggers) {
    journal("2026-01-05", "G1", "W1", 5, 0, 50, 0);
    journal("2026-02-05", "G1", "W1", 0, 1, 0, 10);
    // An older set: the journal without its month sums or their triggers.
    for (const schema::KeptTable& k : Schema::accountSet().keptTables())
        for (const QString& sql : k.drop(conn().dialect())) conn().execute(sql);
    conn().execute(QStringLiteral("DELETE FROM GsInOutMonth"));
    journal("2026-02-06", "G2", "W1", 2, 0, 4, 0);
    EXPECT_TRUE(kept().isEmpty());

    Schema::accountSet().upgrade(conn());
    EXPECT_EQ(kept(), fromJournal());
    EXPECT_EQ(kept().size(), 3);
    // The triggers are back.
    journal("2026-02-07", "G2", "W1", 1, 0, 2, 0);
    EXPECT_EQ(kept(), fromJournal());
    EXPECT_EQ(kept().value(QStringLiteral("G2|W1|2026-02")), QStringLiteral("30000 0 60000 0 2"));
}

ERP_ON_BOTH_ENGINES(StockJournalMonthTest);

}  // namespace
