// The month guard and the registry of the tables month closing freezes: every
// document table of the schema is registered, and the closing lock orders a
// document transaction and a closing one way or the other, never half.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <thread>

#include "frame/core/BillStore.h"
#include "frame/core/ClosingTables.h"
#include "frame/core/MonthGuard.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"

namespace erp {
namespace {

TEST(ClosingTablesTest, EveryDocumentTableOfTheSchemaIsRegistered) {
    for (const schema::Table& t : schema::Schema::accountSet().tables()) {
        if (!t.column(QStringLiteral("Dates")) || !t.column(QStringLiteral("Confirms"))) continue;
        EXPECT_TRUE(FindClosingTable(t.name))
            << t.name.toStdString() << " has Dates and Confirms but is not in ClosingTables()";
    }
    // A registered table that the schema has carries its date column and Confirms.
    for (const ClosingTable& entry : ClosingTables()) {
        const schema::Table* t = schema::Schema::accountSet().findTable(entry.table);
        if (!t) continue;
        EXPECT_TRUE(t->column(entry.dateColumn)) << entry.table.toStdString();
        EXPECT_TRUE(t->column(QStringLiteral("Confirms"))) << entry.table.toStdString();
    }
    // Orders are cleared by undo, never marked by closing.
    ASSERT_TRUE(FindClosingTable(QStringLiteral("goodsinorder")));
    EXPECT_FALSE(FindClosingTable(QStringLiteral("GoodsInOrder"))->closingMarks);
    EXPECT_TRUE(FindClosingTable(QStringLiteral("GoodsIn"))->closingMarks);
}

class MonthGuardTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        createAccountSetSchema();
        conn().execute(QStringLiteral("INSERT INTO MonStat (Years, Months) VALUES (2026, 3)"));
    }
    // The refusal of GuardMonth inside a transaction of `c`, empty when allowed.
    static QString refusal(db::Connection& c, MonthWrite write, const QDate& stored,
                           const QDate& fresh) {
        try {
            c.transact([&] { GuardMonth(c, write, stored, fresh); });
        } catch (const BillRefused& e) {
            return e.message();
        }
        return {};
    }
};

// Tells when a connection of another thread waits for a lock: on SQLite its
// busy handler was called (it keeps waiting until the lock is free), on
// PostgreSQL the server lists a lock of its session as not granted.
class LockWaitProbe {
  public:
    // Called on the waiting thread with its connection, before it locks.
    void watch(db::Connection& c) {
        if (c.dialect().isPostgres()) {
            pid_ = c.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
            return;
        }
        const QVariant handle = c.database().driver()->handle();
        ASSERT_STREQ(handle.typeName(), "sqlite3*");
        sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
        sqlite3_busy_handler(h, &LockWaitProbe::onBusy, this);
    }
    // Returns once the watched connection waits for a lock; false when it has
    // not waited within a generous bound (the test then fails, never hangs).
    bool awaitWaiting(db::Connection& observer) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitingNow(observer)) return true;
            std::this_thread::yield();
        }
        return false;
    }

  private:
    bool waitingNow(db::Connection& observer) {
        if (busy_) return true;
        const int pid = pid_;
        if (pid == 0) return false;
        const QString ungranted =
            QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = ? AND NOT granted");
        return observer.scalar(ungranted, {pid}).toInt() > 0;
    }
    static int onBusy(void* self, int /*calls*/) {
        static_cast<LockWaitProbe*>(self)->busy_ = true;
        std::this_thread::yield();
        return 1;  // keep waiting
    }
    std::atomic<bool> busy_{false};
    std::atomic<int> pid_{0};
};

TEST_P(MonthGuardTest, StoredAndNewDatesOfClosedMonthsAreRefused) {
    // No date, an impossible one (2024-02-30 from code) and one the stores
    // cannot write as "yyyy-MM-dd": refused as a closed month's, never "open".
    const QDate closed(2026, 3, 31), open(2026, 4, 1), none, impossible(2024, 2, 30),
        tooLate(10000, 1, 1);
    const QString newDate = QStringLiteral("此月数据已经月结,请将录单日期修改正确!");
    const QString noModify = QStringLiteral("单据已经月结,不能修改!");
    const QString noDelete = QStringLiteral("单据已经月结,不能删除!");
    const QString badDate = QStringLiteral("您输入的日期不合法");
    struct Case {
        MonthWrite write;
        QDate stored, fresh;
        QString expected;
    };
    const Case cases[] = {
        {MonthWrite::New, none, open, {}},
        {MonthWrite::New, none, closed, newDate},
        {MonthWrite::New, closed, open, {}},  // a new document has no stored date
        {MonthWrite::Modify, open, open, {}},
        {MonthWrite::Modify, closed, open, noModify},  // moved out of a closed month
        {MonthWrite::Modify, open, closed, newDate},   // moved into one
        {MonthWrite::Modify, closed, none, noModify},  // the stored date first
        {MonthWrite::Delete, open, closed, {}},        // a delete has no new date
        {MonthWrite::Delete, QDate(2026, 3, 1), none, noDelete},
        {MonthWrite::Reverse, open, open, {}},
        {MonthWrite::Reverse, open, closed, QStringLiteral("业务日期所在月份已经月结,不能红冲!")},
        // A goods document is reversed whatever its own month.
        {MonthWrite::ReverseAnyMonth, closed, open, {}},
        {MonthWrite::ReverseAnyMonth, none, open, {}},
        {MonthWrite::ReverseAnyMonth, closed, closed,
         QStringLiteral("业务日期所在月份已经月结,不能红冲!")},
        {MonthWrite::ReverseAnyMonth, open, none, badDate},
        // Missing and impossible dates, stored or new.
        {MonthWrite::New, open, none, badDate},
        {MonthWrite::New, none, impossible, badDate},
        {MonthWrite::New, none, tooLate, badDate},
        {MonthWrite::Modify, open, impossible, badDate},
        {MonthWrite::Modify, none, open, badDate},
        {MonthWrite::Delete, impossible, open, badDate},
        {MonthWrite::Reverse, none, open, badDate},
        {MonthWrite::Reverse, open, none, badDate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(int(c.write))
                         .arg(c.stored.toString(Qt::ISODate), c.fresh.toString(Qt::ISODate))
                         .toStdString());
        EXPECT_EQ(refusal(conn(), c.write, c.stored, c.fresh), c.expected);
    }
    EXPECT_TRUE(IsMonthClosed(conn(), QDate(2026, 3, 1)));
    EXPECT_FALSE(IsMonthClosed(conn(), QDate(2027, 3, 1)));
    EXPECT_TRUE(IsMonthClosed(conn(), QDate()));
    EXPECT_TRUE(IsMonthClosed(conn(), impossible));
    // The check before a transaction says the same, without the lock.
    EXPECT_EQ(MonthGuardRefusal(conn(), MonthWrite::Modify, open, impossible), badDate);
    EXPECT_EQ(StoredDateRefusal(conn(), MonthWrite::Delete, none), badDate);
    EXPECT_EQ(StoredDateRefusal(conn(), MonthWrite::Delete, closed), noDelete);
    EXPECT_EQ(StoredDateRefusal(conn(), MonthWrite::Modify, open), QString());
    // Outside a transaction the guard is a fault of the caller.
    EXPECT_THROW(GuardMonth(conn(), MonthWrite::New, {}, open), db::DbError);
}

// The closing lock, both ways. A closing that holds the exclusive side makes a
// document transaction wait and then refuses it; a document transaction that
// holds the shared side makes the closing wait, so the closing sees (and
// marks) the document.
TEST_P(MonthGuardTest, ClosingAndDocumentSavesNeverInterleave) {
    const QDate may(2026, 5, 20);
    auto closing = openAnother();

    // 1. The closing of May is under way when a May document is saved.
    closing->begin();
    LockMonthsExclusive(*closing);
    LockWaitProbe saverWaits;
    std::atomic<bool> watched{false};
    QString refused;
    std::thread saver([&] {
        auto c = openAnother();
        saverWaits.watch(*c);
        watched = true;
        refused = refusal(*c, MonthWrite::New, {}, may);
    });
    while (!watched) std::this_thread::yield();
    EXPECT_TRUE(saverWaits.awaitWaiting(conn()));  // the save waits on the closing's lock
    closing->execute(QStringLiteral("INSERT INTO MonStat (Years, Months) VALUES (2026, 5)"));
    closing->commit();
    saver.join();
    EXPECT_EQ(refused, QStringLiteral("此月数据已经月结,请将录单日期修改正确!"));

    // 2. A June document is being saved when the closing of June starts.
    auto saving = openAnother();
    saving->begin();
    GuardMonth(*saving, MonthWrite::New, {}, QDate(2026, 6, 3));
    saving->execute(
        QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates) VALUES ('JH260603001', "
                       "'2026-06-03')"));
    std::atomic<bool> closed{false};
    LockWaitProbe closerWaits;
    std::atomic<bool> closerWatched{false};
    std::thread closer([&] {
        auto c = openAnother();
        closerWaits.watch(*c);
        closerWatched = true;
        c->transact([&] {
            LockMonthsExclusive(*c);
            c->execute(
                QStringLiteral("UPDATE GoodsIn SET Confirms = 1 WHERE Dates LIKE '2026-06%'"));
            c->execute(QStringLiteral("INSERT INTO MonStat (Years, Months) VALUES (2026, 6)"));
        });
        closed = true;
    });
    while (!closerWatched) std::this_thread::yield();
    EXPECT_TRUE(closerWaits.awaitWaiting(conn()));  // the closing waits for the document
    EXPECT_FALSE(closed);
    saving->commit();
    closer.join();
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT Confirms FROM GoodsIn WHERE BillNo = "
                                         "'JH260603001'"))
                  .toInt(),
              1);
}

ERP_ON_BOTH_ENGINES(MonthGuardTest);

}  // namespace
}  // namespace erp
