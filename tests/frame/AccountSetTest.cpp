/*
 * Runs account sets through creation, validation, renaming and deletion on a real server, and
 * looks at the result both in the server's catalogue and in the database made for the set. Most
 * tests begin with newSet(), which builds a request that passes validation, and then change single
 * fields to provoke a refusal. Validation and renaming report a refusal through a result that is
 * empty on success, while creation throws db::DbError and reports its progress through a callback.
 * Catalogue and database are separate stores, so the failure tests check that neither is left
 * changed without the other. The last line of the file supplies the engines the tests run on.
 */
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include "frame/AccountSets.h"
#include "frame/uSecrets.h"
#include "schema/Schema.h"
#include "tests/frame/StartupFixture.h"

using namespace erp;
using erp::test::StartupServerTest;

namespace {

// Adds only the request builder; server_, name() and catalogueCount() come from the startup
// fixture.
class AccountSetTest : public StartupServerTest {
  protected:
    // Callers vary just the two names. The company, telephone and start date are read back by the
    // first test, so a change here needs the same change in its expectations. The sample flag is
    // not set, so it keeps its default; the sample test builds its own request.
    NewAccountSet newSet(const QString& db, const QString& acct) {
        NewAccountSet s;
        s.dbName = db;
        s.acctName = acct;
        s.corpName = QStringLiteral("测试公司");
        s.tel = QStringLiteral("010-1234");
        s.addr = QStringLiteral("北京");
        s.startDate = QDate(2024, 3, 1);
        return s;
    }
};

// Follows one request to both places it ends up in: the catalogue row, then the information row
// inside the new database.
TEST_P(AccountSetTest, CreatesAFilledAccountSetAndCataloguesIt) {
    const QString db = name(QStringLiteral("uLT"));
    std::vector<int> steps;
    // The callback appends to a local vector that is compared right after the call, so all
    // progress has to be reported before CreateAccountSet returns.
    CreateAccountSet(*server_, newSet(db, QStringLiteral("测试帐套")),
                     [&](int v) { steps.push_back(v); });
    // The whole sequence is compared, so a step that is missing, repeated or out of order fails as
    // well as a wrong value.
    EXPECT_EQ(steps, (std::vector<int>{10, 20, 60, 100}));
    const auto rows = server_->accountSets();
    // An assertion rather than an expectation, because rows[0] below would be out of range on an
    // empty list.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].dbName, db);
    EXPECT_EQ(rows[0].acctName, QStringLiteral("测试帐套"));
    // The catalogue carries the day of creation, not the start date of 2024-03-01 from the
    // request; that one goes into the database and is checked below.
    EXPECT_EQ(rows[0].dates, DateText(QDate::currentDate()));

    auto conn = db::Connection::open(server_->databaseSettings(db));
    AcctInfoRow info;
    ASSERT_TRUE(ReadAcctInfo(*conn, &info));
    EXPECT_EQ(info.CorpName, QStringLiteral("测试公司"));
    // The request has no report title of its own; the company name is expected to serve for both.
    EXPECT_EQ(info.ReportTitle, QStringLiteral("测试公司"));
    EXPECT_EQ(info.Tel, QStringLiteral("010-1234"));
    EXPECT_EQ(info.StartDate, QDate(2024, 3, 1));
    EXPECT_EQ(info.DBName, db);
    // newSet() gives none of the values from here to the bill length, so these lines pin the
    // defaults of a fresh set.
    EXPECT_EQ(info.SelPrice, QStringLiteral("上次销售价"));
    EXPECT_TRUE(info.IfAutoOrd);
    EXPECT_EQ(info.QuantDeci, 2);
    EXPECT_EQ(info.BillLen, 80);
    // The built-in super user and the schema version come with it.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Duty FROM SystemUser WHERE UseCode = 'Admin'"))
                  .toString(),
              QStringLiteral("超级用户"));
    // Compared with the constant instead of a number, so a new schema version needs no change
    // here.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Version FROM SchemaInfo")).toInt(),
              schema::Schema::kVersion);
}

TEST_P(AccountSetTest, RefusesDuplicatesAndBadNamesWithTheMessages) {
    const QString db = name(QStringLiteral("dup"));
    // This set is really created so that the last two cases have an account name and a database
    // name to collide with.
    CreateAccountSet(*server_, newSet(db, QStringLiteral("甲帐套")));
    // The field is the name of the edit that should take the focus, and is empty where the focus
    // stays put.
    struct Case {
        QString db, acct, corp, message, field;
    };
    // Shared by the six cases whose names have a bad form or length; the text speaks of the
    // database name even where the account name is too long.
    const QString note = QStringLiteral("注意:数据库名必须输入以英文字母开头的字母或数字!");
    // The limits match the catalogue columns, 30 for DBName and 60 for AcctName: 31 letters are
    // one too many, and so are 31 Chinese characters at two bytes each. The last case differs from
    // the existing name only by case and still counts as a duplicate.
    const Case cases[] = {
        // An empty edit is refused without moving the focus.
        {QString(), QStringLiteral("乙"), QStringLiteral("公司"),
         QStringLiteral("请重新数据库名称!"), QString()},
        {QStringLiteral("abc"), QString(), QStringLiteral("公司"),
         QStringLiteral("请重新帐套名称!"), QString()},
        {QStringLiteral("abc"), QStringLiteral("乙"), QString(),
         QStringLiteral("请重新输入公司名称!"), QString()},
        // Names are checked as typed: a leading blank is no letter.
        {QStringLiteral(" abc"), QStringLiteral("乙"), QStringLiteral("公司"), note,
         QStringLiteral("EditDBName")},
        {QStringLiteral("1abc"), QStringLiteral("乙"), QStringLiteral("公司"), note,
         QStringLiteral("EditDBName")},
        {QStringLiteral("abc-1"), QStringLiteral("乙"), QStringLiteral("公司"), note,
         QStringLiteral("EditDBName")},
        {QStringLiteral("ab c"), QStringLiteral("乙"), QStringLiteral("公司"), note,
         QStringLiteral("EditDBName")},
        {QStringLiteral("a").repeated(31), QStringLiteral("乙"), QStringLiteral("公司"), note,
         QStringLiteral("EditDBName")},
        // 31 Chinese characters are 62 bytes of the code page.
        {QStringLiteral("abc"), QStringLiteral("帐").repeated(31), QStringLiteral("公司"), note,
         QStringLiteral("EditDBName")},
        {QStringLiteral("other"), QStringLiteral("甲帐套"), QStringLiteral("公司"),
         QStringLiteral("帐套名称重复,请重新输入!"), QStringLiteral("EditAccount")},
        {db.toUpper(), QStringLiteral("乙"), QStringLiteral("公司"),
         QStringLiteral("数据库名重复,请重新输入!"), QStringLiteral("EditDBName")},
    };
    for (const Case& c : cases) {
        // newSet() fills in a company name, so the one of the case has to be written over it, or
        // the empty-company case would pass validation.
        NewAccountSet s = newSet(c.db, c.acct);
        s.corpName = c.corp;
        // Declared inside the loop so that a field name left by the previous case cannot satisfy
        // this one.
        QString field;
        EXPECT_EQ(ValidateNewAccountSet(*server_, s, &field), c.message) << c.db.toStdString();
        EXPECT_EQ(field, c.field) << c.db.toStdString();
    }
    // 30 Chinese characters are allowed; a company name of blanks is not empty.
    EXPECT_EQ(ValidateNewAccountSet(
                  *server_, newSet(QStringLiteral("abc"), QStringLiteral("帐").repeated(30))),
              QString());
    NewAccountSet blanks = newSet(QStringLiteral("abc"), QStringLiteral("乙"));
    blanks.corpName = QStringLiteral("  ");
    EXPECT_EQ(ValidateNewAccountSet(*server_, blanks), QString());
    // Still only the set created at the top: validating writes nothing to the catalogue, whether
    // it accepts or refuses.
    EXPECT_EQ(catalogueCount(), 1);
}

TEST_P(AccountSetTest, FailedCreationLeavesNothingBehind) {
    const QString db = name(QStringLiteral("fail"));
    // The catalogue cannot take the row: the database made before must go again.
    server_->catalogue().execute(QStringLiteral("DROP TABLE AcctSetJ"));
    // The new table has the columns creation needs but a CHECK that rejects one account name. The
    // insert therefore fails late, when the database already exists, which is the moment the
    // clean-up matters.
    server_->catalogue().execute(
        QStringLiteral("CREATE TABLE AcctSetJ (Id INTEGER, DBName VARCHAR(30) NOT NULL, "
                       "AcctName VARCHAR(60) NOT NULL, Dates VARCHAR(19), IsShow SMALLINT, "
                       "IsUse SMALLINT, StyleId SMALLINT, CHECK (AcctName <> '坏'))"));
    EXPECT_THROW(CreateAccountSet(*server_, newSet(db, QStringLiteral("坏"))), db::DbError);
    EXPECT_FALSE(server_->databaseExists(db));
    EXPECT_EQ(catalogueCount(), 0);
    if (GetParam() == db::Engine::SQLite) {
        // With SQLite a database is a file, so the folder is looked at as well; a stray side file
        // would be caught here even if databaseExists() were already false.
        EXPECT_TRUE(QDir(server_->dataFolder()).entryList(QDir::Files).isEmpty());
    }
}

TEST_P(AccountSetTest, NeverOverwritesAnExistingDatabase) {
    const QString db = name(QStringLiteral("exists"));
    // Made directly on the server, so the catalogue knows nothing of it.
    server_->createDatabase(db);
    {
        // The inner scope drops this connection before creation is tried on the same database.
        auto conn = db::Connection::open(server_->databaseSettings(db));
        conn->execute(QStringLiteral("CREATE TABLE Keep (Id INTEGER)"));
    }
    // The catalogue does not list it: the check passes and the creation fails.
    EXPECT_EQ(ValidateNewAccountSet(*server_, newSet(db, QStringLiteral("新"))), QString());
    EXPECT_THROW(CreateAccountSet(*server_, newSet(db, QStringLiteral("新"))), db::DbError);
    EXPECT_TRUE(server_->databaseExists(db));
    auto conn = db::Connection::open(server_->databaseSettings(db));
    // The table is the real proof. A database that had been dropped and made again would also
    // exist, but without Keep.
    EXPECT_TRUE(conn->tableExists(QStringLiteral("Keep")));
}

TEST_P(AccountSetTest, SampleSetOnceWithItsData) {
    ownSample();
    // Built by hand because the sample set has fixed names and needs its flag.
    NewAccountSet s;
    s.sample = true;
    s.dbName = kSampleDbName;
    s.acctName = kSampleAcctName;
    s.corpName = QStringLiteral("XX生产企业");
    EXPECT_EQ(ValidateNewAccountSet(*server_, s), QString());
    std::vector<int> steps;
    CreateAccountSet(*server_, s, [&](int v) { steps.push_back(v); });
    // The sample reports three steps, not the four of an ordinary set.
    EXPECT_EQ(steps, (std::vector<int>{10, 50, 100}));
    // The very request that was valid before creation is refused now, as there can be only one
    // sample set.
    EXPECT_EQ(ValidateNewAccountSet(*server_, s), QStringLiteral("例子帐套已经设置！"));
    const auto rows = server_->accountSets();
    ASSERT_EQ(rows.size(), 1);
    // Spelled out here and compared with the constant below, so a change of the constant is
    // noticed.
    EXPECT_EQ(rows[0].acctName, QStringLiteral("岚拓生产企业例子帐套"));
    auto conn = db::Connection::open(server_->databaseSettings(kSampleDbName));
    AcctInfoRow info;
    ASSERT_TRUE(ReadAcctInfo(*conn, &info));
    EXPECT_EQ(info.AcctName, kSampleAcctName);
    // What a first day needs: goods, partners, stores; cash and bank accounts
    // known by their names, with their opening balances; expense items, income
    // and expense types, summary phrases and fixed assets to pick.
    const auto list = [&conn](const char* sql) {
        // Flattens a result to one string, cells joined by a bar and rows by a comma. A count
        // gives "5"; two accounts give "现金|5000|5000,工商银行|100000|100000".
        QStringList out;
        QSqlQuery q = conn->select(QString::fromUtf8(sql));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char(','));
    };
    // Queries returning several rows are ordered, since the text is compared as a whole. The sums
    // are cast to INTEGER so that they print without decimals.
    const struct {
        const char* sql;
        const char* rows;
    } cases[] = {
        {"SELECT COUNT(*) FROM Goods", "5"},
        {"SELECT COUNT(*) FROM Client WHERE IsClient = 1", "3"},
        {"SELECT COUNT(*) FROM Storage", "3"},
        {"SELECT a.Id, CAST(a.FirstSum AS INTEGER), CAST(f.BalanceSum AS INTEGER) "
         "FROM AccountSet a JOIN FirstAccount f ON f.Id = a.Id "
         "ORDER BY a.FirstSum",
         "现金|5000|5000,工商银行|100000|100000"},
        {"SELECT COUNT(*) FROM Fare WHERE Type = '支出'", "4"},
        {"SELECT COUNT(*) FROM OtherType WHERE Type = '收入'", "2"},
        {"SELECT COUNT(*) FROM OtherType WHERE Type = '支出'", "2"},
        {"SELECT COUNT(*) FROM BriefSet", "4"},
        {"SELECT Id FROM FixMatData ORDER BY Id", "GD001,GD002,GD003"},
    };
    for (const auto& c : cases) EXPECT_EQ(list(c.sql), QString::fromUtf8(c.rows)) << c.sql;
}

// A rename writes the name typed, without its blanks, into the catalogue row
// alone: another set's name and an empty name are written too; only a name the
// column cannot hold is refused.
TEST_P(AccountSetTest, RenameWritesTheNameTyped) {
    const QString a = name(QStringLiteral("ra"));
    const QString b = name(QStringLiteral("rb"));
    CreateAccountSet(*server_, newSet(a, QStringLiteral("甲")));
    CreateAccountSet(*server_, newSet(b, QStringLiteral("乙")));
    struct Case {
        QString typed;
        bool refused;
        QString stored;
    };
    // The cases run one after another on the same row, so their order matters: the refused name
    // comes first and expects the name given at creation to be still there.
    for (const Case& c : {Case{QStringLiteral("名").repeated(31), true, QStringLiteral("甲")},
                          Case{QStringLiteral("乙"), false, QStringLiteral("乙")},
                          Case{QStringLiteral("  "), false, QString()},
                          Case{QStringLiteral(" 丙 "), false, QStringLiteral("丙")}}) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(!RenameAccountSet(*server_, a, c.typed).isEmpty(), c.refused);
        const auto rows = server_->accountSets();
        // Index 0 is the set created first; the database name, not the account name, tells
        // RenameAccountSet which row to write.
        EXPECT_EQ(rows[0].acctName, c.stored);
        EXPECT_EQ(rows[1].acctName, QStringLiteral("乙"));  // the other set untouched
    }
}

TEST_P(AccountSetTest, DeleteNeedsASuperUserAndRemovesEverything) {
    const QString db = name(QStringLiteral("del"));
    CreateAccountSet(*server_, newSet(db, QStringLiteral("删")));
    {
        auto conn = db::Connection::open(server_->databaseSettings(db));
        // The password is stored as HashPassword() gives it, while VerifySuperUser is handed the
        // plain text.
        conn->execute(QStringLiteral("UPDATE SystemUser SET Passwords = ? WHERE UseCode = 'Admin'"),
                      {HashPassword(QStringLiteral("s3cret"))});
        // The second user has an empty password, so the check with an empty password below can
        // fail only because of his duty.
        conn->execute(
            QStringLiteral("INSERT INTO SystemUser (UseCode, UseName, Duty, Passwords) "
                           "VALUES ('op', '操作员甲', '操作员', '')"));
        // Blanks around the code and the password are ignored, but the password's case is not, as
        // the checks below show.
        EXPECT_TRUE(VerifySuperUser(*conn, QStringLiteral(" Admin "), QStringLiteral("s3cret ")));
        EXPECT_FALSE(VerifySuperUser(*conn, QStringLiteral("Admin"), QString()));
        EXPECT_FALSE(VerifySuperUser(*conn, QStringLiteral("Admin"), QStringLiteral("S3CRET")));
        EXPECT_FALSE(VerifySuperUser(*conn, QStringLiteral("op"), QString()));  // not a super user
        EXPECT_FALSE(VerifySuperUser(*conn, QString(), QString()));
    }
    std::vector<int> steps;
    // The call takes no user or password. Whoever deletes a set has to run VerifySuperUser
    // beforehand.
    DeleteAccountSet(*server_, db, [&](int v) { steps.push_back(v); });
    EXPECT_EQ(steps, (std::vector<int>{10, 40, 60, 70, 100}));
    EXPECT_FALSE(server_->databaseExists(db));
    EXPECT_EQ(catalogueCount(), 0);
    if (GetParam() == db::Engine::SQLite) {
        EXPECT_FALSE(QFile::exists(server_->databaseFile(db)));
    }
}

}  // namespace

// Supplies the engines that GetParam() returns; without it the TEST_P bodies above would have no
// instances to run.
ERP_ON_BOTH_ENGINES(AccountSetTest);
