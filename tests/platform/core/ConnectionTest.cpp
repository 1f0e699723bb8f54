#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/RowInserter.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FaultProxy.h"
#include "tests/support/Workstations.h"

using namespace erp::db;
using erp::test::EngineTest;
using erp::test::HeldSave;

namespace {

class ConnectionTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        conn().execute(QStringLiteral(
            "CREATE TABLE Sample (Id INTEGER PRIMARY KEY, Name VARCHAR(40), Dates VARCHAR(10), "
            "Stamp VARCHAR(19), Amount NUMERIC(19,6), Flag SMALLINT, Qty INTEGER)"));
    }
    int count(const QString& where = QStringLiteral("1=1")) {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Sample WHERE ") + where).toInt();
    }
};

// A workstation gives the server 50 seconds to take a new connection.
TEST_P(ConnectionTest, ANewSessionGivesTheServerFiftySeconds) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "the embedded engine has no server";
    const QStringList options = conn().database().connectOptions().split(u';', Qt::SkipEmptyParts);
    EXPECT_TRUE(options.contains(QStringLiteral("connect_timeout=50")))
        << options.join(u';').toStdString();
}

TEST_P(ConnectionTest, BoundValuesRoundTrip) {
    struct Case {
        const char* what;
        const char* column;
        QVariant in;
        QVariant expected;
    };
    const QList<Case> cases = {
        {"Chinese text", "Name", QStringLiteral("岚拓商品 ‘引号’ O'Brien"),
         QStringLiteral("岚拓商品 ‘引号’ O'Brien")},
        {"text that looks like SQL", "Name", QStringLiteral("x'); DROP TABLE Sample; --"),
         QStringLiteral("x'); DROP TABLE Sample; --")},
        {"null text", "Name", QVariant(QMetaType(QMetaType::QString)), QVariant()},
        {"date as yyyy-MM-dd", "Dates", QDate(2026, 2, 3), QStringLiteral("2026-02-03")},
        {"date-time", "Stamp", QDateTime(QDate(2026, 12, 14), QTime(8, 5, 9)),
         QStringLiteral("2026-12-14 08:05:09")},
        {"amount", "Amount", 1234567.125, 1234567.125},
        {"negative amount", "Amount", -0.5, -0.5},
        {"null amount", "Amount", QVariant(QMetaType(QMetaType::Double)), QVariant()},
        {"boolean", "Flag", true, 1},
        {"integer", "Qty", 42, 42},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        conn().execute(QStringLiteral("INSERT INTO Sample (Id, %1) VALUES (?, ?)")
                           .arg(QLatin1String(c.column)),
                       {id, c.in});
        const QVariant out = conn().scalar(
            QStringLiteral("SELECT %1 FROM Sample WHERE Id = ?").arg(QLatin1String(c.column)),
            {id});
        if (!c.expected.isValid()) {
            EXPECT_TRUE(out.isNull()) << out.toString().toStdString();
        } else if (c.expected.typeId() == QMetaType::Double) {
            EXPECT_DOUBLE_EQ(out.toDouble(), c.expected.toDouble());
        } else if (c.expected.typeId() == QMetaType::Int) {
            EXPECT_EQ(out.toInt(), c.expected.toInt());
        } else {
            EXPECT_EQ(out.toString(), c.expected.toString());
        }
    }
    EXPECT_EQ(count(), cases.size());
}

// A kept statement run again sends the values of this run only: a value
// after a null, a null after a value, another type in the same place.
TEST_P(ConnectionTest, AKeptStatementRunAgainSendsTheNewValues) {
    const QString insert =
        QStringLiteral("INSERT INTO Sample (Id, Name, Dates, Amount, Qty) VALUES (?, ?, ?, ?, ?)");
    const QVariant noText(QMetaType(QMetaType::QString)), noAmount(QMetaType(QMetaType::Double));
    const QList<QVariantList> rows = {
        {1, QStringLiteral("甲"), QDate(2026, 1, 2), 1.5, 7},
        {2, noText, QVariant(), noAmount, QVariant()},
        {3, QStringLiteral("丙"), QStringLiteral("2026-03-04"), 12, qint64(9)},
        {4, 44, QDate(2026, 5, 6), QStringLiteral("2.25"), 0},
    };
    for (const QVariantList& row : rows) conn().execute(insert, row);
    const QString read = QStringLiteral(
        "SELECT COALESCE(Name, '-') || '|' || COALESCE(Dates, '-') || '|' || "
        "COALESCE(CAST(Qty AS VARCHAR(20)), '-') FROM Sample WHERE Id = ?");
    const QStringList expected = {"甲|2026-01-02|7", "-|-|-", "丙|2026-03-04|9", "44|2026-05-06|0"};
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(conn().scalar(read, {id}).toString(), expected[id - 1]) << id;
    const double amounts[] = {1.5, 0, 12, 2.25};
    for (int id = 1; id <= 4; ++id)
        EXPECT_DOUBLE_EQ(
            conn()
                .scalar(QStringLiteral("SELECT COALESCE(Amount, 0) FROM Sample WHERE Id = ?"), {id})
                .toDouble(),
            amounts[id - 1])
            << id;
}

TEST_P(ConnectionTest, FailedStatementLeavesNothingWritten) {
    EXPECT_THROW(conn().transact([&] {
        conn().execute(QStringLiteral("INSERT INTO Sample (Id, Name) VALUES (?, ?)"),
                       {1, QStringLiteral("第一行")});
        conn().execute(QStringLiteral("INSERT INTO Sample (Id, Name) VALUES (?, ?)"),
                       {1, QStringLiteral("重复的键")});
    }),
                 DbError);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(count(), 0);
    // The connection is usable afterwards.
    conn().transact(
        [&] { conn().execute(QStringLiteral("INSERT INTO Sample (Id) VALUES (?)"), {7}); });
    EXPECT_EQ(count(), 1);
}

TEST_P(ConnectionTest, ExceptionFromWorkRollsBack) {
    EXPECT_THROW(conn().transact([&] {
        conn().execute(QStringLiteral("INSERT INTO Sample (Id) VALUES (?)"), {1});
        throw std::runtime_error("posting refused");
    }),
                 std::runtime_error);
    EXPECT_EQ(count(), 0);
}

TEST_P(ConnectionTest, ErrorCarriesEngineMessageAndKind) {
    conn().execute(QStringLiteral("INSERT INTO Sample (Id) VALUES (?)"), {1});
    try {
        conn().execute(QStringLiteral("INSERT INTO Sample (Id) VALUES (?)"), {1});
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Constraint);
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_FALSE(e.retryable());
        // The user reads the reason in Chinese; the engine's words stay in the log.
        EXPECT_EQ(e.userText(),
                  QStringLiteral("数据重复:同样的编号或关键内容已经存在,不能重复保存。"));
        EXPECT_EQ(FailureText(QStringLiteral("存盘失败！"), e),
                  QStringLiteral("存盘失败！\n") + e.userText());
    }
    if (conn().dialect().isPostgres()) {
        // A text longer than its column: refused by the server, told in Chinese.
        try {
            conn().execute(QStringLiteral("INSERT INTO Sample (Id, Name) VALUES (?, ?)"),
                           {2, QString(41, QLatin1Char('x'))});
            FAIL() << "too long a text accepted";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::ValueTooLong);
            EXPECT_EQ(e.userText(),
                      QStringLiteral("输入的内容超过了字段允许的长度,请删减后再保存。"));
        }
    }
    try {
        conn().select(QStringLiteral("SELECT NoSuchColumn FROM Sample"));
        FAIL() << "bad column accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nosuchcolumn"), Qt::CaseInsensitive))
            << e.message().toStdString();
    }
}

// What the user is told of each kind of database failure: Chinese, never the
// engine's own words.
TEST(DbErrorText, EachFailureIsToldInChinese) {
    using K = DbError::Kind;
    struct Case {
        K kind;
        const char* code;
        const char* engineText;
        QString told;
    };
    // Failed once, without a rerun: no retry is claimed.
    const QString busy = QStringLiteral("数据库正忙:其他用户正在修改同样的数据,请稍后再试。");
    const QString failed = QStringLiteral("数据库操作失败。");
    const QString lost = QStringLiteral(
        "与数据库服务器的连接已断开（或连接不上）。请确认数据库服务器已经启动、"
        "网络畅通；服务器恢复后再做一次刚才的操作即可，窗口中已录入的内容仍然保留。");
    const QList<Case> cases = {
        {K::Connection, "08006", "server closed the connection unexpectedly", lost},
        {K::Connection, "57P01", "terminating connection due to administrator command", lost},
        {K::LoginRefused, "", "password authentication failed for user \"erp\"",
         QStringLiteral("数据库服务器拒绝登录：用户名、密码或帐套数据库不正确，或没有访问权限。"
                        "请检查连接设置，或与系统管理员联系。")},
        {K::Storage, "13", "database or disk is full",
         QStringLiteral("数据库无法写入：磁盘已满、文件只读或无法访问。请清理磁盘空间、"
                        "检查文件权限后再试。")},
        {K::Damaged, "42P01", "relation \"goods\" does not exist",
         QStringLiteral("帐套数据已损坏或不完整（数据文件损坏，或缺少数据表、字段）。"
                        "请用最近的备份恢复帐套，或与系统管理员联系。")},
        {K::Deadlock, "40P01", "deadlock detected", busy},
        {K::Serialization, "40001", "could not serialize access due to concurrent update", busy},
        {K::Busy, "5", "database is locked", busy},
        {K::Constraint, "23505", "duplicate key value violates unique constraint \"goods_pkey\"",
         QStringLiteral("数据重复:同样的编号或关键内容已经存在,不能重复保存。")},
        {K::Constraint, "2067", "UNIQUE constraint failed: Goods.Id",
         QStringLiteral("数据重复:同样的编号或关键内容已经存在,不能重复保存。")},
        {K::Constraint, "19", "NOT NULL constraint failed: Goods.Id",
         QStringLiteral("有必须填写的内容没有填写,不能保存。")},
        {K::Constraint, "23503", "insert or update violates foreign key constraint",
         QStringLiteral("数据与其他资料的关联不符(引用的资料不存在或正被引用),不能保存。")},
        {K::Constraint, "23514", "new row violates check constraint",
         QStringLiteral("数据不符合数据库的规则,不能保存。")},
        {K::ValueTooLong, "22001", "value too long for type character varying(200)",
         QStringLiteral("输入的内容超过了字段允许的长度,请删减后再保存。")},
        {K::Other, "42P01", "relation \"nosuch\" does not exist", failed},
        {K::Usage, "", "Field 'Nosuch' not found", failed},
        // A message of the layer written for users is shown as it is.
        {K::Usage, "", "事务已经开始，不能嵌套开始事务",
         QStringLiteral("事务已经开始，不能嵌套开始事务")},
    };
    for (const Case& c : cases) {
        const DbError e(c.kind, QString::fromUtf8(c.engineText), QString::fromLatin1(c.code));
        EXPECT_EQ(e.userText(), c.told) << c.engineText;
        EXPECT_EQ(UserTextOf(e), c.told) << c.engineText;
    }
    // A unit of work run again and again before it gave up says so.
    DbError retried(K::Busy, QStringLiteral("lock not available"), QStringLiteral("55P03"));
    retried.setAttempts(4);
    EXPECT_EQ(
        retried.userText(),
        QStringLiteral("数据库正忙:其他用户正在修改同样的数据,多次重试仍未成功,请稍后再试。"));
    // Another library's English never reaches the user either.
    EXPECT_EQ(UserTextOf(std::runtime_error("bad_alloc")), QStringLiteral("操作失败。"));
    EXPECT_EQ(FailureText(QStringLiteral("删除失败！"), std::runtime_error("bad_alloc")),
              QStringLiteral("删除失败！"));
}

// The kind of a failure comes from the engine's code (SQLite's result code,
// PostgreSQL's SQLSTATE and its class), never from its words; only SQLite's
// missing table or column, which has no code of its own, is known by the
// start of its message.
TEST(DbErrorKind, FromTheEnginesCode) {
    using K = DbError::Kind;
    struct Case {
        Engine engine;
        const char* code;
        const char* text;
        K kind;
    };
    const Case cases[] = {
        {Engine::PostgreSQL, "08006", "", K::Connection},
        {Engine::PostgreSQL, "08001", "", K::Connection},
        {Engine::PostgreSQL, "57P01", "", K::Connection},
        {Engine::PostgreSQL, "57P03", "", K::Connection},
        {Engine::PostgreSQL, "57014", "canceling statement", K::Other},
        {Engine::PostgreSQL, "28P01", "", K::LoginRefused},
        {Engine::PostgreSQL, "3D000", "", K::LoginRefused},
        {Engine::PostgreSQL, "53100", "", K::Storage},
        {Engine::PostgreSQL, "25006", "", K::Storage},
        {Engine::PostgreSQL, "XX001", "", K::Damaged},
        {Engine::PostgreSQL, "42P01", "", K::Damaged},
        {Engine::PostgreSQL, "42703", "", K::Damaged},
        {Engine::PostgreSQL, "42601", "syntax error", K::Other},
        {Engine::PostgreSQL, "23505", "", K::Constraint},
        {Engine::PostgreSQL, "40P01", "", K::Deadlock},
        // Words alone say nothing.
        {Engine::PostgreSQL, "", "server closed the connection unexpectedly", K::Other},
        {Engine::SQLite, "5", "", K::Busy},
        {Engine::SQLite, "517", "", K::Busy},  // SQLITE_BUSY_SNAPSHOT
        {Engine::SQLite, "13", "", K::Storage},
        {Engine::SQLite, "8", "", K::Storage},
        {Engine::SQLite, "266", "", K::Storage},  // SQLITE_IOERR_READ
        {Engine::SQLite, "14", "", K::Storage},
        {Engine::SQLite, "11", "", K::Damaged},
        {Engine::SQLite, "26", "", K::Damaged},
        {Engine::SQLite, "1", "no such table: Goods", K::Damaged},
        {Engine::SQLite, "1", "no such column: Nosuch", K::Damaged},
        {Engine::SQLite, "1", "near \"SELEC\": syntax error", K::Other},
        {Engine::SQLite, "2067", "", K::Constraint},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureKind(c.engine, QString::fromLatin1(c.code), QString::fromLatin1(c.text)),
                  c.kind)
            << engineName(c.engine).toStdString() << " " << c.code << " " << c.text;
}

// A table the account set lacks is told as a damaged account set on both
// engines, through the connection's own classification.
TEST_P(ConnectionTest, AMissingTableIsADamagedAccountSet) {
    try {
        conn().scalar(QStringLiteral("SELECT COUNT(*) FROM NoSuchTable"));
        FAIL() << "a missing table was read";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Damaged) << e.message().toStdString();
    }
}

// A connection that cannot be opened: a server that answers but refuses the
// login (here: no such database) is told apart from one that does not answer.
TEST_P(ConnectionTest, ARefusedLoginIsToldApartFromAnUnreachableServer) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "the embedded engine has no login";
    ConnectionSettings s = database().settings();
    s.database = QStringLiteral("no_such_account_set");
    try {
        Connection::open(s);
        FAIL() << "opened a database that does not exist";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::LoginRefused) << e.message().toStdString();
    }
    s = database().settings();
    s.host = database().folder();  // a socket folder no server listens in
    try {
        Connection::open(s);
        FAIL() << "opened a server that is not there";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection) << e.message().toStdString();
    }
}

TEST_P(ConnectionTest, NestedBeginIsAnError) {
    conn().begin();
    EXPECT_THROW(conn().begin(), DbError);
    conn().rollback();
    EXPECT_THROW(conn().commit(), DbError);
}

// A unit of work started inside a transaction is refused without touching the
// transaction the caller holds: its rows stay pending until the caller commits.
TEST_P(ConnectionTest, UnitOfWorkInsideTransactionLeavesCallersTransaction) {
    conn().begin();
    conn().execute(QStringLiteral("INSERT INTO Sample (Id, Name) VALUES (?, ?)"),
                   {1, QStringLiteral("外层")});
    int calls = 0;
    EXPECT_THROW(conn().transact([&] { ++calls; }), DbError);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(conn().inTransaction());
    conn().execute(QStringLiteral("INSERT INTO Sample (Id, Name) VALUES (?, ?)"),
                   {2, QStringLiteral("外层")});
    conn().rollback();
    EXPECT_EQ(count(), 0);
}

// A statement that failed inside a transaction, with its error caught by the
// caller, must not let the commit report success for work it did not keep
// (PostgreSQL ends such a transaction with a rollback on COMMIT).
TEST_P(ConnectionTest, CommitNeverReportsSuccessForLostWork) {
    conn().begin();
    conn().execute(QStringLiteral("INSERT INTO Sample (Id, Name) VALUES (?, ?)"),
                   {1, QStringLiteral("第一行")});
    EXPECT_THROW(conn().execute(QStringLiteral("INSERT INTO Sample (Id, Name) VALUES (?, ?)"),
                                {1, QStringLiteral("重复的键")}),
                 DbError);
    bool committed = true;
    try {
        conn().commit();
    } catch (const DbError&) {
        committed = false;
        conn().rollback();
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(count(), committed ? 1 : 0);
}

// The first attempt of the unit of work meets a real busy error from the engine
// (another connection cannot take the row or the write lock); the rerun succeeds
// and the work is applied exactly once.
TEST_P(ConnectionTest, RetriedUnitOfWorkSucceedsAfterBusyFailure) {
    conn().execute(QStringLiteral("INSERT INTO Sample (Id, Qty) VALUES (?, ?)"), {1, 0});
    ConnectionSettings other = database().settings();
    other.busyTimeoutMs = 10;
    auto second = Connection::open(other);
    if (engine() == Engine::PostgreSQL)
        second->execute(QStringLiteral("SET lock_timeout = '50ms'"));

    int calls = 0;
    conn().transact([&] {
        ++calls;
        conn().execute(QStringLiteral("UPDATE Sample SET Qty = Qty + 1 WHERE Id = ?"), {1});
        if (calls == 1)
            second->execute(QStringLiteral("UPDATE Sample SET Qty = Qty + 100 WHERE Id = ?"), {1});
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Qty FROM Sample WHERE Id = 1")).toInt(), 1);
}

// Records the waits the layer tells its watcher of.
struct WaitsSeen : WaitWatcher {
    QList<WaitFor> begun;
    int passes = 0;
    int open = 0;
    WaitWatcher* before = SetWaitWatcher(this);
    ~WaitsSeen() override { SetWaitWatcher(before); }
    void begin(WaitFor what) override {
        begun << what;
        ++open;
    }
    void pass(int) override { ++passes; }
    void end() override { --open; }
};

// Another workstation holds what a unit of work needs (a row on PostgreSQL,
// the file on SQLite): the statement waits at most its time-out, the unit
// runs again while the wait lasts, the wait told to the watcher all along,
// and then fails busy, naming what it waited for where the statement said.
// Once the holder lets go, the same unit goes through once.
TEST_P(ConnectionTest, AWaitForOtherUsersIsToldAndEndsBusyNamingWhatItWaitedFor) {
    const bool pg = engine() == Engine::PostgreSQL;
    conn().execute(QStringLiteral("INSERT INTO Sample (Id, Qty) VALUES (?, ?)"), {1, 0});
    ConnectionSettings mine = database().settings();
    mine.busyTimeoutMs = 50;
    mine.lockTimeoutMs = 50;
    mine.busyWaitMs = 400;
    auto waiting = Connection::open(mine);
    auto holder = openAnother();
    holder->begin();
    holder->execute(QStringLiteral("UPDATE Sample SET Qty = 5 WHERE Id = ?"), {1});
    const QString subject = QStringLiteral("其他用户正在修改样品");
    const auto addOne = [&] {
        waiting->transact([&] {
            WaitingFor(subject, [&] {
                waiting->execute(QStringLiteral("UPDATE Sample SET Qty = Qty + 1 WHERE Id = ?"),
                                 {1});
            });
        });
    };
    {
        WaitsSeen seen;
        try {
            addOne();
            ADD_FAILURE() << "went through while another held the row";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Busy);
            // SQLite waits at BEGIN, before the statement that names it.
            if (pg) {
                EXPECT_EQ(e.subject(), subject);
                EXPECT_TRUE(e.userText().contains(subject)) << e.userText().toStdString();
            } else {
                EXPECT_TRUE(e.userText().startsWith(QStringLiteral("数据库正忙")));
            }
            EXPECT_GT(e.attempts(), 1);
            EXPECT_TRUE(e.userText().contains(QStringLiteral("多次重试仍未成功")))
                << e.userText().toStdString();
        }
        // The same wait in a transaction begun by hand fails once: it claims no retry.
        try {
            waiting->begin();
            WaitingFor(subject, [&] {
                waiting->execute(QStringLiteral("UPDATE Sample SET Qty = Qty + 1 WHERE Id = ?"),
                                 {1});
            });
            ADD_FAILURE() << "went through while another held the row";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Busy);
            EXPECT_EQ(e.attempts(), 1);
            EXPECT_FALSE(e.userText().contains(QStringLiteral("重试")))
                << e.userText().toStdString();
        }
        waiting->rollback();
        EXPECT_TRUE(seen.begun.contains(WaitFor::OtherUsers));
        EXPECT_FALSE(seen.begun.contains(WaitFor::Server));
        EXPECT_GT(seen.passes, 0);
        EXPECT_EQ(seen.open, 0);
    }
    holder->rollback();
    addOne();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Qty FROM Sample WHERE Id = 1")).toInt(), 1);
}

// A lock taken in turn: waiters past their lock time-out (and past the
// time a busy unit of work is run again) get it in the order they asked, each
// once, the wait told to the watcher; the time-out holds again for what
// follows in their transaction.
TEST_P(ConnectionTest, ALockTakenInTurnIsGrantedInTheOrderAskedWithoutTheLockTimeOut) {
    if (engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "the embedded engine's write transaction holds the whole file";
    conn().execute(QStringLiteral("INSERT INTO Sample (Id, Qty) VALUES (?, ?)"), {1, 0});
    ConnectionSettings quick = database().settings();
    quick.lockTimeoutMs = 50;
    quick.busyWaitMs = 100;
    const QString key = QStringLiteral("sample|day");

    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::mutex mutex;
    QStringList order, failures;
    std::vector<std::thread> threads;
    // The holder keeps the lock 600 ms; three waiters ask 150 ms apart.
    threads.emplace_back([&] {
        bool counted = false;
        try {
            auto holder = Connection::open(quick);
            holder->transact([&] {
                holder->lockInTurn(key);
                counted = true;
                ++ready;
                while (!go) std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
            });
        } catch (const std::exception& e) {
            if (!counted) ++ready;
            std::lock_guard<std::mutex> lock(mutex);
            failures << QString::fromUtf8(e.what());
        }
    });
    for (int w = 0; w < 3; ++w)
        threads.emplace_back([&, w] {
            bool counted = false;
            try {
                auto c = Connection::open(quick);
                int attempts = 0;
                counted = true;
                ++ready;
                while (!go) std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::milliseconds(150 * (w + 1)));
                c->transact([&] {
                    ++attempts;
                    c->lockInTurn(key);
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        order << QString::number(w);
                    }
                    EXPECT_EQ(c->scalar(QStringLiteral("SELECT current_setting('lock_timeout')"))
                                  .toString(),
                              QStringLiteral("50ms"));
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                });
                EXPECT_EQ(attempts, 1) << "waited in turn, never asked again";
            } catch (const std::exception& e) {
                if (!counted) ++ready;
                std::lock_guard<std::mutex> lock(mutex);
                failures << QString::fromUtf8(e.what());
            }
        });
    while (ready < 4) std::this_thread::yield();
    go = true;
    for (std::thread& t : threads) t.join();
    ASSERT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_EQ(order, (QStringList{"0", "1", "2"}));

    // Waited for on this thread: the watcher is told; a row lock afterwards
    // in the same transaction waits only the time-out.
    std::atomic<int> held{0};
    std::thread hold([&] {
        auto lock = Connection::open(quick);
        auto row = Connection::open(quick);
        lock->begin();
        lock->lockInTurn(key);
        row->begin();
        row->execute(QStringLiteral("UPDATE Sample SET Qty = 9 WHERE Id = ?"), {1});
        held = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lock->rollback();
        for (int i = 0; held < 2 && i < 500; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        row->rollback();
    });
    while (held < 1) std::this_thread::yield();
    {
        WaitsSeen seen;
        auto waiter = Connection::open(quick);
        waiter->begin();
        waiter->lockInTurn(key);
        EXPECT_TRUE(seen.begun.contains(WaitFor::OtherUsers));
        EXPECT_GT(seen.passes, 0);
        EXPECT_EQ(seen.open, 0);
        try {
            waiter->execute(QStringLiteral("UPDATE Sample SET Qty = 1 WHERE Id = ?"), {1});
            ADD_FAILURE() << "the row lock was waited for past the time-out";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Busy);
        }
        waiter->rollback();
    }
    held = 2;
    hold.join();
}

// While a connection waits, the screen is kept alive, and what that lets run
// (a timer, a window's event) finds the connection taken: no statement runs
// on it (on SQLite the wait is inside the engine's busy handler, which must
// not be entered again), no transaction begins on it, and the waiting work
// goes through once, when the holder lets go.
TEST_P(ConnectionTest, NothingElseRunsOnAConnectionWhileItWaits) {
    conn().execute(QStringLiteral("INSERT INTO Sample (Id, Qty) VALUES (?, ?)"), {1, 0});
    ConnectionSettings mine = database().settings();
    mine.busyTimeoutMs = 200;
    mine.lockTimeoutMs = 50;
    auto paused = Connection::open(mine);
    auto holder = openAnother();
    holder->begin();
    holder->execute(QStringLiteral("UPDATE Sample SET Qty = 5 WHERE Id = ?"), {1});
    struct Meddler : WaitWatcher {
        Connection* paused = nullptr;
        Connection* holder = nullptr;
        int passes = 0;
        QList<DbError::Kind> refused;
        WaitWatcher* before = SetWaitWatcher(this);
        ~Meddler() override { SetWaitWatcher(before); }
        void begin(WaitFor) override {}
        void end() override {}
        void pass(int) override {
            if (++passes == 1) {
                const std::function<void()> meddles[] = {
                    [&] { paused->scalar(QStringLiteral("SELECT COUNT(*) FROM Sample")); },
                    [&] {
                        paused->execute(QStringLiteral("UPDATE Sample SET Qty = 9 WHERE Id = ?"),
                                        {1});
                    },
                    [&] { paused->transact([] {}); },
                };
                for (const auto& meddle : meddles) {
                    try {
                        meddle();
                    } catch (const DbError& e) {
                        refused << e.kind();
                    }
                }
            }
            if (passes == 3 && holder->inTransaction()) holder->rollback();
        }
    } meddler;
    meddler.paused = paused.get();
    meddler.holder = holder.get();
    paused->transact([&] {
        paused->execute(QStringLiteral("UPDATE Sample SET Qty = Qty + 1 WHERE Id = ?"), {1});
    });
    EXPECT_GE(meddler.passes, 3);
    EXPECT_EQ(meddler.refused, (QList<DbError::Kind>{DbError::Kind::Usage, DbError::Kind::Usage,
                                                     DbError::Kind::Usage}));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Qty FROM Sample WHERE Id = 1")).toInt(), 1);
}

// The same holds for the wait in the server's queue for a lock taken in
// turn: whatever the kept-alive screen lets run meanwhile (a timer) is
// refused, never sent into the waiting save's transaction, and the waiting
// save goes through once the holder lets go.
TEST_P(ConnectionTest, NothingRunsOnAConnectionWaitingInTheQueue) {
    if (engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "the embedded engine's write transaction holds the whole file";
    conn().execute(QStringLiteral("INSERT INTO Sample (Id, Qty) VALUES (?, ?)"), {1, 0});
    const QString key = QStringLiteral("sample|queue");
    HeldSave holder([&] { return openAnother(); }, [&](Connection& c) { c.lockInTurn(key); }, 600);
    auto waiting = openAnother();
    struct Meddler : WaitWatcher {
        Connection* waiting = nullptr;
        int passes = 0;
        QList<DbError::Kind> refused;
        WaitWatcher* before = SetWaitWatcher(this);
        ~Meddler() override { SetWaitWatcher(before); }
        void begin(WaitFor) override {}
        void end() override {}
        void pass(int ms) override {
            if (++passes == 1) {
                const std::function<void()> meddles[] = {
                    [&] { waiting->scalar(QStringLiteral("SELECT COUNT(*) FROM Sample")); },
                    [&] {
                        waiting->execute(QStringLiteral("UPDATE Sample SET Qty = 9 WHERE Id = ?"),
                                         {1});
                    },
                };
                for (const auto& meddle : meddles) {
                    try {
                        meddle();
                        refused << DbError::Kind::Other;  // it ran
                    } catch (const DbError& e) {
                        refused << e.kind();
                    }
                }
                waiting->rollback();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
    } meddler;
    meddler.waiting = waiting.get();
    waiting->transact([&] {
        waiting->lockInTurn(key);
        waiting->execute(QStringLiteral("UPDATE Sample SET Qty = Qty + 1 WHERE Id = ?"), {1});
    });
    EXPECT_TRUE(holder.finish().isEmpty());
    EXPECT_GT(meddler.passes, 0);
    EXPECT_EQ(meddler.refused, (QList<DbError::Kind>{DbError::Kind::Usage, DbError::Kind::Usage}));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Qty FROM Sample WHERE Id = 1")).toInt(), 1);
}

// A save that waited long in the queue and then lost its connection is told
// a lost connection, not a transaction that idled past the server's limit:
// the wait was no silence of the workstation.
TEST_P(ConnectionTest, ALongWaitInTheQueueIsNotToldAsIdling) {
    if (engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "an embedded database has no session to lose";
    const QString key = QStringLiteral("sample|idle");
    ConnectionSettings quickIdle = database().settings();
    quickIdle.idleInTransactionMs = 400;
    HeldSave holder([&] { return openAnother(); }, [&](Connection& c) { c.lockInTurn(key); }, 900);
    auto waiting = Connection::open(quickIdle);
    const QVariant pid = waiting->scalar(QStringLiteral("SELECT pg_backend_pid()"));
    waiting->begin();
    waiting->lockInTurn(key);
    conn().scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid});
    try {
        waiting->execute(QStringLiteral("INSERT INTO Sample (Id, Qty) VALUES (1, 1)"));
        ADD_FAILURE() << "a statement ran on a session the server ended";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
        EXPECT_NE(e.nativeCode(), IdleTransactionEndedCode());
        EXPECT_FALSE(e.userText().contains(QStringLiteral("停留过久")))
            << e.userText().toStdString();
    }
    waiting->rollback();
    EXPECT_TRUE(holder.finish().isEmpty());
}

// A workstation lost in the middle of its transaction (it never sends
// another statement) holds a row: the server ends its session after the
// session's idle time-out and releases the row, so another workstation's
// save goes through instead of waiting for hours; the lost one, back, is
// told that nothing of its transaction was written.
TEST_P(ConnectionTest, ALostWorkstationsLocksAreReleasedWithinItsIdleTimeOut) {
    if (engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "an embedded database has no session to lose";
    conn().execute(QStringLiteral("INSERT INTO Sample (Id, Qty) VALUES (?, ?)"), {1, 0});
    ConnectionSettings lostSettings = database().settings();
    lostSettings.idleInTransactionMs = 300;
    auto lost = Connection::open(lostSettings);
    const QVariant pid = lost->scalar(QStringLiteral("SELECT pg_backend_pid()"));
    lost->begin();
    lost->execute(QStringLiteral("UPDATE Sample SET Qty = 7 WHERE Id = ?"), {1});

    conn().transact([&] {
        conn().execute(QStringLiteral("UPDATE Sample SET Qty = Qty + 1 WHERE Id = ?"), {1});
    });
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Qty FROM Sample WHERE Id = 1")).toInt(), 1);
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {pid})
            .toInt(),
        0);
    try {
        lost->commit();
        ADD_FAILURE() << "a transaction the server ended reported committed";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
        // Told as what happened: not a network failure, and nothing written.
        EXPECT_EQ(e.nativeCode(), IdleTransactionEndedCode());
        EXPECT_TRUE(e.userText().contains(QStringLiteral("停留过久")))
            << e.userText().toStdString();
    }
    lost->rollback();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Qty FROM Sample WHERE Id = 1")).toInt(), 1);
    // The lost workstation's next statement opens a new session, the wait
    // for the server told.
    WaitsSeen seen;
    EXPECT_EQ(lost->scalar(QStringLiteral("SELECT Qty FROM Sample WHERE Id = 1")).toInt(), 1);
    EXPECT_TRUE(seen.begun.contains(WaitFor::Server));
    EXPECT_EQ(seen.open, 0);
}

// A reader of SQLite may run other reads while it walks a kept read's rows:
// its statement stays its own however many reads are kept meanwhile.
TEST_P(ConnectionTest, AKeptReadOutlivesTheReadsKeptWhileItIsWalked) {
    if (engine() != Engine::SQLite)
        GTEST_SKIP() << "PostgreSQL streams a kept read: no other statement runs meanwhile";
    for (int id = 1; id <= 3; ++id)
        conn().execute(QStringLiteral("INSERT INTO Sample (Id, Qty) VALUES (?, ?)"), {id, 0});
    const auto kept =
        conn().selectKept(QStringLiteral("SELECT Id FROM Sample WHERE Qty = ? ORDER BY Id"), {0});
    QStringList ids;
    ASSERT_TRUE(kept->next());
    ids << kept->value(0).toString();
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT %1 + ?").arg(i), {1}).toInt(), i + 1);
    while (kept->next()) ids << kept->value(0).toString();
    kept->finish();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_P(ConnectionTest, RetriesAreBounded) {
    int calls = 0;
    EXPECT_THROW(conn().transact(
                     [&] {
                         ++calls;
                         throw DbError(DbError::Kind::Serialization, QStringLiteral("forced"));
                     },
                     3),
                 DbError);
    EXPECT_EQ(calls, 3);
}

TEST_P(ConnectionTest, DataIdentifiersAreChecked) {
    const Dialect& d = conn().dialect();
    for (const QString& bad :
         {QStringLiteral("Goods; drop table x"), QStringLiteral(""), QStringLiteral("1abc"),
          QStringLiteral("a\"b"), QStringLiteral("商品"), QStringLiteral("a b")}) {
        EXPECT_THROW(d.identifier(bad), DbError) << bad.toStdString();
    }
    // A checked name works in SQL on both engines, even a reserved word.
    conn().execute(
        QStringLiteral("CREATE TABLE %1 (%2 INTEGER)")
            .arg(d.identifier(QStringLiteral("GoodsIn")), d.identifier(QStringLiteral("Order"))));
    conn().execute(QStringLiteral("INSERT INTO GoodsIn VALUES (?)"), {5});
    EXPECT_EQ(
        conn()
            .scalar(
                QStringLiteral("SELECT %1 FROM goodsin").arg(d.identifier(QStringLiteral("order"))))
            .toInt(),
        5);
    // A quoted name that matches no column is an error, not a text value.
    EXPECT_THROW(conn().select(QStringLiteral("SELECT %1 FROM GoodsIn")
                                   .arg(d.identifier(QStringLiteral("NoSuchColumn")))),
                 DbError);
}

TEST_P(ConnectionTest, ReadsMayNestOnOneConnection) {
    conn().execute(QStringLiteral("INSERT INTO Sample (Id, Name) VALUES (1, ?), (2, ?)"),
                   {QStringLiteral("甲"), QStringLiteral("乙")});
    const QString sql = QStringLiteral("SELECT Name FROM Sample WHERE Id >= ? ORDER BY Id");
    QSqlQuery outer = conn().select(sql, {1});
    ASSERT_TRUE(outer.next());
    // The same statement while the first reader is still walking its rows.
    EXPECT_EQ(conn().scalar(sql, {2}).toString(), QStringLiteral("乙"));
    EXPECT_EQ(outer.value(0).toString(), QStringLiteral("甲"));
    ASSERT_TRUE(outer.next());
    EXPECT_EQ(outer.value(0).toString(), QStringLiteral("乙"));
    outer.finish();
    EXPECT_EQ(conn().scalar(sql, {1}).toString(), QStringLiteral("甲"));
    EXPECT_EQ(conn().scalar(sql, {2}).toString(), QStringLiteral("乙"));
}

TEST_P(ConnectionTest, LikePatternsMatchLiterally) {
    conn().execute(QStringLiteral("INSERT INTO Sample (Id, Name) VALUES (1, ?), (2, ?), (3, ?)"),
                   {QStringLiteral("50%折扣"), QStringLiteral("50元折扣"), QStringLiteral("a_b")});
    auto matches = [&](const QString& typed) {
        return conn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM Sample WHERE Name LIKE ?") +
                        conn().dialect().likeEscapeClause(),
                    {QLatin1Char('%') + Dialect::escapeLike(typed) + QLatin1Char('%')})
            .toInt();
    };
    EXPECT_EQ(matches(QStringLiteral("50%")), 1);
    EXPECT_EQ(matches(QStringLiteral("_")), 1);
    EXPECT_EQ(matches(QStringLiteral("折扣")), 2);
}

TEST_P(ConnectionTest, UpsertInsertsThenUpdates) {
    const QString sql = conn().dialect().upsert(QStringLiteral("Sample"),
                                                {QStringLiteral("Id"), QStringLiteral("Name")},
                                                {QStringLiteral("Id")});
    // Rows written: inserted, changed, and not written again when it holds the values.
    EXPECT_EQ(conn().execute(sql, {1, QStringLiteral("甲")}), 1);
    EXPECT_EQ(conn().execute(sql, {1, QStringLiteral("乙")}), 1);
    EXPECT_EQ(conn().execute(sql, {1, QStringLiteral("乙")}), 0);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Name FROM Sample")).toString(),
              QStringLiteral("乙"));
    const QString today =
        conn().scalar(QStringLiteral("SELECT ") + conn().dialect().currentDateText()).toString();
    EXPECT_EQ(today, QDate::currentDate().toString(Qt::ISODate));
}

// Rows written many to a statement land whole and in order at every batch
// boundary, with the values bound as single statements bind them; a row of
// the wrong width is refused before anything is sent.
TEST_P(ConnectionTest, RowInserterWritesEveryRowInOrder) {
    const QStringList columns{QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Dates"),
                              QStringLiteral("Amount")};
    const int batch = RowInserter::rowsPerStatement(int(columns.size()));
    for (const int total : {0, 1, batch - 1, batch, batch + 1, 2 * batch + 3}) {
        SCOPED_TRACE(total);
        conn().execute(QStringLiteral("DELETE FROM Sample"));
        RowInserter insert(conn(), QStringLiteral("sample"), columns);
        for (int i = 1; i <= total; ++i)
            insert.add({i, i % 7 ? QVariant(QStringLiteral("行%1").arg(i)) : QVariant(),
                        QDate(2026, 1, 1).addDays(i), i * 0.25});
        insert.flush();
        EXPECT_EQ(insert.written(), total);
        QList<QVariantList> rows = conn().rows(
            QStringLiteral("SELECT Id, Name, Dates, Amount FROM Sample WHERE Id > ? ORDER BY Id"),
            {0});
        ASSERT_EQ(rows.size(), total);
        for (int i = 1; i <= total; ++i) {
            const QVariantList& r = rows.at(i - 1);
            EXPECT_EQ(r.at(0).toInt(), i);
            EXPECT_EQ(r.at(1).isNull(), i % 7 == 0);
            if (i % 7) {
                EXPECT_EQ(r.at(1).toString(), QStringLiteral("行%1").arg(i));
            }
            EXPECT_EQ(r.at(2).toString(), QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate));
            EXPECT_DOUBLE_EQ(r.at(3).toDouble(), i * 0.25);
        }
    }
    RowInserter insert(conn(), QStringLiteral("Sample"), columns);
    EXPECT_THROW(insert.add({1, QStringLiteral("短")}), DbError);
    insert.flush();
    EXPECT_EQ(count(), 2 * batch + 3);
}

// A table is found by its name in any letter case, views too; a name that is
// no table is not. Its columns are read once and again after a schema change.
TEST_P(ConnectionTest, TablesAreFoundByNameInAnyCase) {
    conn().execute(QStringLiteral("CREATE VIEW SampleNames AS SELECT Id, Name FROM Sample"));
    EXPECT_TRUE(conn().tableExists(QStringLiteral("SAMPLE")));
    EXPECT_TRUE(conn().tableExists(QStringLiteral("samplenames")));
    EXPECT_FALSE(conn().tableExists(QStringLiteral("Sampl")));
    EXPECT_FALSE(conn().tableExists(QStringLiteral("Sample%")));
    EXPECT_EQ(conn().columnNames(QStringLiteral("SAMPLENAMES")).join(QLatin1Char(',')).toLower(),
              QStringLiteral("id,name"));
    EXPECT_TRUE(conn().columnNames(QStringLiteral("NoSuchTable")).isEmpty());
    // The columns kept from the first call follow the schema's changes.
    conn().execute(QStringLiteral("CREATE TABLE NoSuchTable (Id INTEGER)"));
    EXPECT_EQ(conn().columnNames(QStringLiteral("NoSuchTable")).size(), 1);
    conn().execute(QStringLiteral("ALTER TABLE NoSuchTable ADD COLUMN Name VARCHAR(10)"));
    EXPECT_EQ(conn().columnNames(QStringLiteral("nosuchtable")).size(), 2);
}

// The connection drops while the server is asked to commit: before COMMIT
// reached it nothing is stored and the caller is told so; after the server
// committed (its reply lost) the work is stored once and the commit returns,
// so nobody is told to do it again. PostgreSQL's session is really ended by
// the server; SQLite runs in the process, where the drop is what the layer
// is told at that moment.
TEST_P(ConnectionTest, ACommitWhoseConnectionDropsTellsWhetherItWasStored) {
    auto other = openAnother();
    const bool pg = engine() == Engine::PostgreSQL;
    for (const auto stage :
         {Connection::CommitStage::BeforeCommit, Connection::CommitStage::AfterCommit}) {
        const bool after = stage == Connection::CommitStage::AfterCommit;
        SCOPED_TRACE(after ? "after the commit" : "before the commit");
        const QVariant pid =
            pg ? conn().scalar(QStringLiteral("SELECT pg_backend_pid()")) : QVariant();
        conn().setCommitHook([&](Connection::CommitStage at) {
            if (at != stage) return;
            if (pg) other->scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid});
            // Before COMMIT PostgreSQL's own failure is met; after it, the reply is lost.
            if (after || !pg)
                throw DbError(DbError::Kind::Connection, QStringLiteral("connection dropped"));
        });
        int runs = 0;
        try {
            conn().transact([&] {
                ++runs;
                conn().execute(QStringLiteral("INSERT INTO Sample (Id, Qty) VALUES (?, ?)"),
                               {after ? 2 : 1, 5});
            });
            EXPECT_TRUE(after) << "reported stored although it was not";
        } catch (const DbError& e) {
            EXPECT_FALSE(after) << "a stored transaction reported as failed: "
                                << e.message().toStdString();
            EXPECT_EQ(e.kind(), DbError::Kind::Connection);
        }
        conn().setCommitHook({});
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(count(QStringLiteral("Id = 1")), 0);
        EXPECT_EQ(count(QStringLiteral("Id = 2")), after ? 1 : 0);
    }
}

// However the driver words the failure of the COMMIT's round trip (a
// connection exception, the end of the stream with no code at all, a reset,
// a time-out), the outcome is looked into as for a lost connection: the
// stored work is told stored, never a plain failure that makes the caller
// save it again.
TEST_P(ConnectionTest, ACommitRoundTripFailingInAnyWordsIsNeverAPlainFailure) {
    auto other = openAnother();
    const bool pg = engine() == Engine::PostgreSQL;
    const DbError failures[] = {
        DbError(DbError::Kind::Connection, QStringLiteral("could not send data to server"),
                QStringLiteral("08006")),
        DbError(DbError::Kind::Other,
                QStringLiteral("server closed the connection unexpectedly\n\tThis probably means "
                               "the server terminated abnormally")),
        DbError(DbError::Kind::Other,
                QStringLiteral("could not receive data from server: Connection reset by peer")),
        DbError(DbError::Kind::Other, QStringLiteral("timeout expired")),
    };
    int id = 0;
    for (const DbError& failure : failures) {
        SCOPED_TRACE(failure.message().toStdString());
        ++id;
        const QVariant pid =
            pg ? conn().scalar(QStringLiteral("SELECT pg_backend_pid()")) : QVariant();
        conn().setCommitHook([&](Connection::CommitStage at) {
            if (at != Connection::CommitStage::AfterCommit) return;
            if (pg) other->scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid});
            throw failure;
        });
        int runs = 0;
        try {
            conn().transact([&] {
                ++runs;
                conn().execute(QStringLiteral("INSERT INTO Sample (Id, Qty) VALUES (?, ?)"),
                               {id, 5});
            });
        } catch (const DbError& e) {
            ADD_FAILURE() << "a stored transaction reported as failed: "
                          << e.message().toStdString();
        }
        conn().setCommitHook({});
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(count(QStringLiteral("Id = %1").arg(id)), 1);
    }
}

// The network fails a real COMMIT (through a proxy between the workstation
// and the server): its answer is dropped and the connection reset, the
// connection is closed right after the answer, or the answer never comes (a
// silent connection, given up within the time the outcome is looked into,
// the wait shown meanwhile). The save is run once and either told stored or
// told unknown while the server cannot be asked, never a plain failure; it
// is stored exactly once; and the connection works again once the server
// can be reached.
TEST_P(ConnectionTest, ACommitWhoseAnswerTheNetworkLosesIsStoredOnceOrToldUnknown) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "an embedded database has no network";
    using erp::test::FaultProxy;
    FaultProxy proxy(database().settings().host, database().settings().port);
    QString error;
    ASSERT_TRUE(proxy.start(&error)) << error.toStdString();
    ConnectionSettings through = proxy.through(database().settings());
    through.commitCheckMs = 1500;
    const struct {
        const char* name;
        FaultProxy::Fault fault;
        int refuseMs;  // new connections refused after the fault
        bool unknown;  // the server cannot be asked within the check
    } cases[] = {
        {"answer dropped, connection reset", FaultProxy::Fault::DropAnswerAndReset, 0, false},
        {"answer dropped, server away", FaultProxy::Fault::DropAnswerAndReset, 2500, true},
        {"closed after the answer, server away", FaultProxy::Fault::CloseAfterAnswer, 2500, false},
        {"answer never comes", FaultProxy::Fault::HoldAnswer, 0, false},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        auto ws = Connection::open(through);
        proxy.arm(c.fault, c.refuseMs, 0);
        // A commit that never returns fails the test instead of hanging it.
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 600 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!done) proxy.resetAll();
        });
        int runs = 0;
        bool unknown = false;
        QElapsedTimer took;
        {
            WaitsSeen seen;
            took.start();
            try {
                ws->transact([&] {
                    ++runs;
                    ws->execute(QStringLiteral("INSERT INTO Sample (Id, Qty) VALUES (?, ?)"),
                                {id, 5});
                });
            } catch (const DbError& e) {
                if (e.kind() == DbError::Kind::CommitUnknown)
                    unknown = true;
                else
                    ADD_FAILURE() << "a commit whose answer was lost reported as failed: "
                                  << e.message().toStdString();
            }
            done = true;
            watchdog.join();
            if (c.fault == FaultProxy::Fault::HoldAnswer) {
                EXPECT_TRUE(seen.begun.contains(WaitFor::Server));
                EXPECT_GT(seen.passes, 0);
            }
            EXPECT_EQ(seen.open, 0);
        }
        EXPECT_LT(took.elapsed(), 15000) << "the lost answer was waited for past the check";
        EXPECT_EQ(proxy.faultsDone(), id);
        EXPECT_EQ(unknown, c.unknown);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(ws->inTransaction());
        EXPECT_EQ(count(QStringLiteral("Id = %1").arg(id)), 1);
        // Back once the server can be reached.
        if (c.refuseMs > 0)
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::max<qint64>(c.refuseMs - took.elapsed(), 0) + 300));
        EXPECT_EQ(ws->scalar(QStringLiteral("SELECT COUNT(*) FROM Sample")).toInt(), id);
    }
}

// After the server ended the session (a restart), a read and the BEGIN of a
// unit of work are sent once more on the connection opened again; a write
// outside a transaction is not, since the server may have done it.
TEST_P(ConnectionTest, TheFirstReadAfterTheSessionEndedIsReadAgain) {
    if (engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "an embedded database has no session to lose";
    auto other = openAnother();
    auto endSession = [&] {
        other->scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"),
                      {conn().scalar(QStringLiteral("SELECT pg_backend_pid()"))});
    };
    conn().execute(QStringLiteral("INSERT INTO Sample (Id, Qty) VALUES (?, ?)"), {1, 5});
    endSession();
    EXPECT_EQ(count(), 1);
    endSession();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Qty FROM Sample WHERE Id = ?"), {1}).toInt(), 5);
    endSession();
    EXPECT_EQ(conn().rows(QStringLiteral("SELECT Id FROM Sample WHERE Qty = ?"), {5}).size(), 1);
    endSession();
    conn().transact([&] {
        conn().execute(QStringLiteral("UPDATE Sample SET Qty = Qty + 1 WHERE Id = ?"), {1});
    });
    EXPECT_EQ(count(QStringLiteral("Qty = 6")), 1);
    endSession();
    try {
        conn().execute(QStringLiteral("UPDATE Sample SET Qty = Qty + 1 WHERE Id = ?"), {1});
        ADD_FAILURE() << "a write outside a transaction was sent again";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
    }
    EXPECT_EQ(count(QStringLiteral("Qty = 6")), 1);
}

ERP_ON_BOTH_ENGINES(ConnectionTest);

// Two workstations doing read-modify-write on one row, each in its own units
// of work: the row lock serialises them and no increment is lost.
TEST(PostgresConcurrency, ReadModifyWriteLosesNoUpdate) {
    if (!erp::test::PgServer::named()) {
        if (erp::test::PgServer::required()) FAIL() << "no PostgreSQL server named";
        GTEST_SKIP() << "PostgreSQL case skipped: set ERP_TEST_PG_HOST to run it";
    }
    erp::test::TempDatabase db(Engine::PostgreSQL);
    {
        auto c = db.connect();
        c->execute(QStringLiteral("CREATE TABLE Counter (Id INTEGER PRIMARY KEY, V INTEGER)"));
        c->execute(QStringLiteral("INSERT INTO Counter VALUES (1, 0)"));
    }
    constexpr int kPerWorker = 60;
    std::atomic<int> failures{0};
    auto worker = [&] {
        try {
            auto c = db.connect();
            for (int i = 0; i < kPerWorker; ++i) {
                c->transact([&] {
                    const int v = c->scalar(QStringLiteral("SELECT V FROM Counter WHERE Id = 1") +
                                            c->dialect().forUpdate())
                                      .toInt();
                    c->execute(QStringLiteral("UPDATE Counter SET V = ? WHERE Id = 1"), {v + 1});
                });
            }
        } catch (const std::exception&) {
            ++failures;
        }
    };
    std::thread a(worker), b(worker), c(worker);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(failures.load(), 0);
    auto check = db.connect();
    EXPECT_EQ(check->scalar(QStringLiteral("SELECT V FROM Counter WHERE Id = 1")).toInt(),
              3 * kPerWorker);
}

}  // namespace
