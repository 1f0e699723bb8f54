/*
 * Runs an AccountServer through the life of its databases: create, check, back up, restore, drop,
 * and the catalogue that lists them. Each case takes an engine as its parameter; SetUp connects a
 * server under a unique tag, and the test bodies work through that server. Names of databases to
 * be created come from name(), which also notes them so that TearDown can drop what a test left
 * behind. A connection to an account database is mostly opened in a block of its own, so it is
 * closed before the server handles that database again.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "platform/server/AccountServer.h"
#include "tests/support/DamagedPage.h"
#include "tests/support/DbFixture.h"

using namespace erp;
using server::AccountServer;

namespace {

// A server of its own per test: a temporary folder (SQLite) or a catalogue
// database of a unique name (PostgreSQL); databases made by the test are
// dropped at the end.
class AccountServerTest : public ::testing::TestWithParam<db::Engine> {
  protected:
    // When this skips or fails early, server_ stays null; GoogleTest then leaves out the test body
    // but still calls TearDown, which tests for that.
    void SetUp() override {
        if (GetParam() == db::Engine::PostgreSQL && !test::PgServer::named()) {
            if (test::PgServer::required()) FAIL() << "no PostgreSQL server named";
            GTEST_SKIP() << "PostgreSQL case skipped: set ERP_TEST_PG_HOST to run it";
        }
        // The process id keeps parallel runs apart and the counter keeps tests of one run apart:
        // the second test of process 4711 gets "s4711x2".
        static int serial = 0;
        tag_ = QStringLiteral("s%1x%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        settings_ = test::PgServer::accountServer(GetParam(), dir_.path(), tag_);
        server_ = AccountServer::connect(settings_);
    }
    void TearDown() override {
        if (!server_) return;
        // The try stands inside the loop, so a database that can't be dropped doesn't keep the
        // later ones from being tried.
        for (const QString& name : made_) try {
                if (server_->databaseExists(name)) server_->dropDatabase(name);
            } catch (...) {
            }
        // The server's connection goes first, because PostgreSQL refuses to drop a database that
        // still has sessions.
        server_.reset();
        if (GetParam() == db::Engine::PostgreSQL)
            test::PgServer::dropDatabase(settings_.catalogueDatabase.toLower());
    }
    // The name is noted before anything is created, so a test that stops halfway is still cleaned
    // up. Needs tag_, so call it only after SetUp.
    QString name(const QString& stem) {
        const QString n = stem + tag_;
        made_ << n;
        return n;
    }

    // Declared before server_ and so destroyed after it: the folder outlives the server that uses
    // it.
    QTemporaryDir dir_;
    QString tag_;
    QStringList made_;
    server::ServerSettings settings_;
    std::unique_ptr<AccountServer> server_;
};

TEST_P(AccountServerTest, CreatesFillsBacksUpRestoresAndDrops) {
    const QString db = name(QStringLiteral("acct"));
    EXPECT_FALSE(server_->databaseExists(db));
    server_->createDatabase(db);
    EXPECT_TRUE(server_->databaseExists(db));
    EXPECT_TRUE(server_->databaseExists(db.toUpper()));  // any letter case
    // Never overwritten.
    EXPECT_THROW(server_->createDatabase(db), db::DbError);
    {
        auto conn = db::Connection::open(server_->databaseSettings(db));
        conn->execute(QStringLiteral("CREATE TABLE T (Id INTEGER, Name VARCHAR(20))"));
        conn->execute(QStringLiteral("INSERT INTO T VALUES (1, ?)"), {QStringLiteral("甲")});
    }
    EXPECT_TRUE(server_->checkDatabase(db).isEmpty());
    const QString backup = dir_.filePath(QStringLiteral("acct.bak"));
    server_->backupDatabase(db, backup);
    ASSERT_TRUE(QFile::exists(backup));
    {
        auto conn = db::Connection::open(server_->databaseSettings(db));
        // Emptying the table after the backup means the row read below can only have come from the
        // restore.
        conn->execute(QStringLiteral("DELETE FROM T"));
    }
    server_->restoreDatabase(db, backup);
    {
        auto conn = db::Connection::open(server_->databaseSettings(db));
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Name FROM T WHERE Id = 1")).toString(),
                  QStringLiteral("甲"));
    }
    // A file that is no backup: the account set stays as it was.
    const QString junk = dir_.filePath(QStringLiteral("junk.bak"));
    {
        // The block closes the file, so its bytes are written out before the restore reads it.
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a backup at all, not a backup at all, not a backup at all, not a backup");
    }
    EXPECT_THROW(server_->restoreDatabase(db, junk), db::DbError);
    {
        auto conn = db::Connection::open(server_->databaseSettings(db));
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
    }
    server_->dropDatabase(db);
    EXPECT_FALSE(server_->databaseExists(db));
    // Dropping an absent database is an error, which is why TearDown asks databaseExists first.
    EXPECT_THROW(server_->dropDatabase(db), db::DbError);
}

// Random bytes over the values of a row in a table page: the rows still read,
// so the quick check of the opening passes; the full check compares every
// index with its table and finds them, and a backup refuses to put the
// damaged copy in place of the older file.
TEST_P(AccountServerTest, TheFullCheckFindsADamagedTablePageAndTheBackupKeepsTheOlderFile) {
    if (GetParam() != db::Engine::SQLite) GTEST_SKIP() << "the server keeps its own pages";
    const QString db = name(QStringLiteral("dmg"));
    server_->createDatabase(db);
    {
        auto conn = db::Connection::open(server_->databaseSettings(db));
        conn->execute(QStringLiteral(
            "CREATE TABLE Journal (Id INTEGER PRIMARY KEY, Dates TEXT, Code TEXT, Qty REAL, "
            "Brief TEXT)"));
        // The index holds its own copy of Code, Dates and Qty, so damage to the table page alone
        // leaves the two disagreeing.
        conn->execute(QStringLiteral("CREATE INDEX ix_Journal ON Journal (Code, Dates, Qty)"));
        // One statement makes 2000 rows; x = 2000 gives '2026-03-10', 'G2' and 9. The brackets are
        // needed because || binds tighter than + and % in SQLite.
        conn->execute(QStringLiteral(
            "INSERT INTO Journal (Dates, Code, Qty, Brief) WITH RECURSIVE n(x) AS (SELECT 1 "
            "UNION ALL SELECT x + 1 FROM n WHERE x < 2000) SELECT '2026-03-' || (10 + x % 20), "
            "'G' || (x % 37), x % 11, '第' || x || '行的摘要，写得足够长，长过被写坏的字节' "
            "FROM n"));
    }
    const QString backup = dir_.filePath(QStringLiteral("keep.bak"));
    server_->backupDatabase(db, backup);
    QFile kept(backup);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray sound = kept.readAll();
    kept.close();

    ASSERT_GT(test::DamageTablePage(server_->databaseFile(db), QStringLiteral("Journal")), 1);
    {
        auto conn = db::Connection::open(server_->databaseSettings(db));
        EXPECT_EQ(AccountServer::quickCheck(*conn), QStringList());
    }
    const QStringList problems = server_->checkDatabase(db);
    ASSERT_FALSE(problems.isEmpty());
    EXPECT_TRUE(problems.join(QLatin1Char('\n')).contains(QStringLiteral("ix_Journal")))
        << problems.join(QLatin1Char('\n')).toStdString();
    // Caught by hand rather than with EXPECT_THROW, since the exception must carry the same
    // problem list as the full check.
    try {
        server_->backupDatabase(db, backup);
        ADD_FAILURE() << "the damaged set was backed up";
    } catch (const server::DamagedDatabase& e) {
        EXPECT_EQ(e.problems(), problems);
    }
    // Opened afresh by path, so a file put in place of the old one would be the one read here.
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll() == sound) << "the older backup was replaced";
    EXPECT_FALSE(QFile::exists(backup + QStringLiteral(".part")));
}

// The last bad name has 31 characters and the same name without its K, 30 long, is accepted below,
// which pins the length limit.
TEST_P(AccountServerTest, RefusesBadNamesBeforeTouchingTheServer) {
    for (const char* bad :
         {"1abc", "abc-1", "ab c", "", "a;drop", "abcdefghijabcdefghijabcdefghijK"}) {
        EXPECT_FALSE(AccountServer::isValidDatabaseName(QString::fromLatin1(bad))) << bad;
        EXPECT_THROW(server_->createDatabase(QString::fromLatin1(bad)), db::DbError) << bad;
    }
    EXPECT_TRUE(AccountServer::isValidDatabaseName(QStringLiteral("uLT004")));
    EXPECT_TRUE(
        AccountServer::isValidDatabaseName(QStringLiteral("abcdefghijabcdefghijabcdefghij")));
    // Underscores make plain identifiers too; the chooser keeps to letters and digits.
    EXPECT_TRUE(AccountServer::isValidDatabaseName(QStringLiteral("LT_2026")));
    EXPECT_FALSE(AccountServer::isLetterDigitName(QStringLiteral("LT_2026")));
    EXPECT_TRUE(AccountServer::isLetterDigitName(QStringLiteral("uLT004")));
}

TEST_P(AccountServerTest, CatalogueDropsRowsOfVanishedDatabases) {
    const QString kept = name(QStringLiteral("kept"));
    server_->createDatabase(kept);
    server_->catalogue().execute(
        QStringLiteral("INSERT INTO AcctSetJ (DBName, AcctName, Dates, IsShow, IsUse, StyleId) "
                       "VALUES (?, ?, '2024-01-01', 0, 0, 1)"),
        {kept, QStringLiteral("留下")});
    // This database is never created, so its row is the one that removeMissingEntries must count
    // and delete.
    server_->catalogue().execute(
        QStringLiteral("INSERT INTO AcctSetJ (DBName, AcctName, Dates, IsShow, IsUse, StyleId) "
                       "VALUES (?, ?, '2024-01-01', 0, 0, 1)"),
        {QStringLiteral("gone") + tag_, QStringLiteral("消失")});
    EXPECT_EQ(server_->removeMissingEntries(), 1);
    const auto rows = server_->accountSets();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].acctName, QStringLiteral("留下"));
    // A second connection finds the catalogue as it was left.
    auto again = AccountServer::connect(settings_);
    EXPECT_EQ(again->accountSets().size(), 1);
}

TEST_P(AccountServerTest, DropEndsOtherSessions) {
    if (GetParam() == db::Engine::SQLite) GTEST_SKIP() << "the embedded engine has no sessions";
    const QString db = name(QStringLiteral("busy"));
    server_->createDatabase(db);
    // Stays open across the drop on purpose: PostgreSQL won't drop a database in use, so
    // dropDatabase has to end this session itself.
    auto other = db::Connection::open(server_->databaseSettings(db));
    other->scalar(QStringLiteral("SELECT 1"));
    EXPECT_GE(server_->sessions(db).size(), 1);
    server_->dropDatabase(db);
    EXPECT_FALSE(server_->databaseExists(db));
}

}  // namespace

ERP_ON_BOTH_ENGINES(AccountServerTest);
