/*
 * Tests the data module and the global functions that rest on it: user rights, closed months, the
 * upgrade of an older account set and the loading of account settings. Each test writes rows
 * through the fixture's own connection, then calls functions that read them through the data
 * module and the shared settings Rt(). SetUp fills Rt() before it creates the module, because the
 * module's creation already uses the account name. A test that needs a freshly opened set replaces
 * the module with SetDMData.
 */
#include <QSqlQuery>

#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/DataSetOwner.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"

using namespace erp;

namespace {

class DMDataTest : public erp::test::EngineTest {
  protected:
    // The base SetUp must come first, as conn() and openAnother() depend on it, and the schema
    // must exist before a data module is opened on it.
    void SetUp() override {
        erp::test::EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // asked about here before the database is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        createAccountSetSchema();
        Rt() = RuntimeSettings{};
        Rt().UseCode = QStringLiteral("u01");
        Rt().AcctName = QStringLiteral("测试帐套");
        SetDMData(std::make_unique<TDMData>(openAnother()));
    }
    // The data module goes before the base class takes down the database its connection uses.
    // GoogleTest also runs this after a skipped SetUp, when no module was set.
    void TearDown() override {
        SetDMData(nullptr);
        Rt() = RuntimeSettings{};
        erp::test::EngineTest::TearDown();
    }
    // Gives one user one mark in one right column of a module. The other right columns are not
    // written.
    void rightsRow(const QString& user, const QString& module, const QString& column,
                   const QString& mark) {
        conn().execute(
            QStringLiteral(
                "INSERT INTO UserModule (UseCode, ModuleId, ModuleName) VALUES (?, ?, ?)"),
            {user, module, module});
        // A placeholder can stand only for a value, so the column name is put into the text as a
        // dialect identifier, while the mark stays bound.
        conn().execute(
            QStringLiteral("UPDATE UserModule SET %1 = ? WHERE UseCode = ? AND ModuleId = ?")
                .arg(conn().dialect().identifier(column)),
            {mark, user, module});
    }
    // Records the messages for the whole test, so a test clears it before checking that a step
    // showed nothing.
    erp::test::ScriptedDialogs dialogs_;
};

TEST_P(DMDataTest, CheckRightMarksAndMessages) {
    // No row: everything allowed.
    EXPECT_TRUE(CheckRight(QStringLiteral("frmGoodsData"), QStringLiteral("RDelete")));
    struct Case {
        const char* right;
        const char* mark;
        bool allowed;
        const char* message;
    };
    const Case cases[] = {
        {"RBrow", "ㄨ", false, "对不起,你没有查询权限!"},
        {"RAdd", "ㄨ", false, "对不起,你没有新增权限!"},
        {"REdit", "ㄨ", false, "对不起,你没有修改权限!"},
        {"RDelete", "ㄨ", false, "对不起,你没有删除权限!"},
        {"RRun", "ㄨ", false, "对不起,你没有运行权限!"},
        {"RPrint", "ㄨ", false, "对不起,你没有打印权限!"},
        {"Rface", "ㄨ", false, "对不起,你没有表格列权限!"},
        {"RCheck", "ㄨ", false, "对不起,你没有审核权限!"},
        {"RReCheck", "ㄨ", false, "对不起,你没有反审核权限!"},
        {"RDelete", "√", true, ""},
        {"RDelete", "ㄨ ", true, ""},  // only the exact mark denies
        {"RDelete", "x", true, ""},
        {"RDelete", "", true, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every case gets a module of its own, Mod1 to Mod13, so the four RDelete cases that allow
        // are not decided by the row of the one that denies.
        const QString module = QStringLiteral("Mod%1").arg(++n);
        rightsRow(QStringLiteral("u01"), module, QString::fromLatin1(c.right),
                  QString::fromUtf8(c.mark));
        dialogs_.clear();
        EXPECT_EQ(CheckRight(module, QString::fromLatin1(c.right), true), c.allowed)
            << c.right << c.mark;
        // After the clear above, an allowed case must leave the last message empty, which is why
        // those cases carry "".
        EXPECT_EQ(dialogs_.lastMessage(), QString::fromUtf8(c.message)) << c.right;
    }
    // Another user's denial does not reach this user; a null mark allows.
    rightsRow(QStringLiteral("u02"), QStringLiteral("Other"), QStringLiteral("RRun"),
              QStringLiteral("ㄨ"));
    EXPECT_TRUE(CheckRight(QStringLiteral("Other"), QStringLiteral("RRun")));
    conn().execute(
        QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId) VALUES ('u01', 'Nulls')"));
    EXPECT_TRUE(CheckRight(QStringLiteral("Nulls"), QStringLiteral("RRun")));
}

TEST_P(DMDataTest, CheckRightColumnCaseAndSilence) {
    rightsRow(QStringLiteral("u01"), QStringLiteral("frmBillIn"), QStringLiteral("RDelete"),
              QStringLiteral("ㄨ"));
    dialogs_.clear();
    EXPECT_FALSE(CheckRight(QStringLiteral("frmBillIn"), QStringLiteral("RDelete"), false));
    EXPECT_TRUE(dialogs_.shown().isEmpty());
    EXPECT_FALSE(CheckRight(QStringLiteral("frmBillIn"), QStringLiteral("rdelete"), true));
    // Comparing the whole list shows that the silent call added nothing and the lower-case column
    // name gave the same message once.
    EXPECT_EQ(dialogs_.messages(), QStringList{QStringLiteral("对不起,你没有删除权限!")});
    // The module id in another letter case names the same module: its denial holds.
    EXPECT_FALSE(CheckRight(QStringLiteral("FrmBillIn"), QStringLiteral("RDelete"), false));
    EXPECT_FALSE(CheckRight(QStringLiteral("FRMBILLIN"), QStringLiteral("RDelete"), false));
    // An unknown right column is an error, not a silent grant.
    EXPECT_THROW(CheckRight(QStringLiteral("frmBillIn"), QStringLiteral("RNoSuch")), db::DbError);
    EXPECT_THROW(CheckRight(QStringLiteral("frmBillIn"), QStringLiteral("RRun; drop table x")),
                 db::DbError);
}

TEST_P(DMDataTest, MonthOpenAndItsGuard) {
    conn().execute(QStringLiteral(
        "INSERT INTO MonStat (Years, Months, Dates) VALUES (2009, 3, '2009-03-31')"));
    // One MonStat row closes the whole month, so its first, middle and last day are tried. The
    // next month and the same month of another year stay open, so both year and month must match.
    for (int day : {1, 15, 31}) EXPECT_FALSE(IsMonthOpen(QDate(2009, 3, day))) << day;
    EXPECT_TRUE(IsMonthOpen(QDate(2009, 4, 1)));
    EXPECT_TRUE(IsMonthOpen(QDate(2010, 3, 1)));

    Rt().SysDate = QDate(2009, 3, 20);
    Rt().MonthOpen = IsMonthOpen(Rt().SysDate);
    EXPECT_FALSE(CheckMonthOpen());
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("2009年3月已经月结,不能再录入数据!"));
    dialogs_.clear();
    // March 2009 is still closed in MonStat and SysDate has not moved, yet the check passes:
    // CheckMonthOpen goes by the flag in Rt(), which the caller must refresh when the date
    // changes.
    Rt().MonthOpen = true;
    EXPECT_TRUE(CheckMonthOpen());
    EXPECT_TRUE(dialogs_.shown().isEmpty());
}

// A set made by the previous version lacks the stock journal's indexes:
// opening it gives it them, and the stock as of a date is then read from the
// index alone.
TEST_P(DMDataTest, OpeningASetOfThePreviousVersionGivesItTheJournalIndexes) {
    // Counts the two indexes in the engine's own catalogue. LOWER is needed because PostgreSQL
    // folds unquoted names to lower case while SQLite keeps them as written.
    const auto indexes = [&] {
        return conn()
            .scalar(engine() == db::Engine::PostgreSQL
                        ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE LOWER(indexname) "
                                         "IN ('ix_gsinoutdlt_stockasof', 'ix_gsinoutdlt_ledger')")
                        : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                         "AND LOWER(name) IN ('ix_gsinoutdlt_stockasof', "
                                         "'ix_gsinoutdlt_ledger')"))
            .toInt();
    };
    conn().execute(QStringLiteral("DROP INDEX ix_GsInOutDlt_StockAsOf"));
    conn().execute(QStringLiteral("DROP INDEX ix_GsInOutDlt_Ledger"));
    conn().execute(QStringLiteral("UPDATE SchemaInfo SET Version = 1"));
    // Without this proof that both are gone, the count of 2 below would say nothing about the
    // opening.
    ASSERT_EQ(indexes(), 0);

    // Made from connection settings, unlike the module in SetUp, which is handed a connection
    // already open.
    SetDMData(std::make_unique<TDMData>(database().settings()));
    EXPECT_EQ(indexes(), 2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Version FROM SchemaInfo")).toInt(),
              schema::Schema::kVersion);
    // EXPLAIN QUERY PLAN is SQLite's own statement, with the readable step in its fourth column.
    // COVERING INDEX there means that the table itself is not read.
    if (engine() == db::Engine::SQLite) {
        QSqlQuery plan = conn().select(
            QStringLiteral(
                "EXPLAIN QUERY PLAN SELECT GoodsId, StorageNo, SUM(InQty) - SUM(OutQty), "
                "SUM(InCostSum) - SUM(OutCostSum) FROM GsInOutDlt WHERE Dates <= ? "
                "GROUP BY GoodsId, StorageNo"),
            {QStringLiteral("2025-06-30")});
        QString steps;
        while (plan.next()) steps += plan.value(3).toString() + QLatin1Char('\n');
        EXPECT_TRUE(steps.contains(QStringLiteral("COVERING INDEX ix_GsInOutDlt_StockAsOf")))
            << steps.toStdString();
    }
}

TEST_P(DMDataTest, AcctInfoDefaultRowOnceThenLoaded) {
    // Creating DMData stamps AcctName into every AcctInfo row.
    conn().execute(QStringLiteral("INSERT INTO AcctInfo (AcctName, CorpName) VALUES ('旧', 'A')"));
    SetDMData(std::make_unique<TDMData>(openAnother()));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT AcctName FROM AcctInfo")).toString(),
              QStringLiteral("测试帐套"));
    // An empty table is what makes the load below write its default row.
    conn().execute(QStringLiteral("DELETE FROM AcctInfo"));

    Rt().DBName = QStringLiteral("uLT001");
    Rt().Tel = QStringLiteral("保留的电话");
    // Set beforehand so the load can be seen to overwrite it with an empty text, whereas Tel
    // survives.
    Rt().Addr = QStringLiteral("旧地址");
    LoadAcctInfoIntoSettings(DMData().ADOConnection1());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM AcctInfo")).toInt(), 1);
    EXPECT_EQ(Rt().CorpName, QStringLiteral("XX商贸有限公司"));
    EXPECT_EQ(Rt().Tel, QStringLiteral("保留的电话"));  // the default row leaves Tel alone
    EXPECT_EQ(Rt().Addr, QString());
    EXPECT_EQ(Rt().SumDeci, 2);
    EXPECT_EQ(Rt().BillLen, 80);
    EXPECT_TRUE(Rt().IfExcess);
    EXPECT_FALSE(Rt().IfAutoOrd);
    EXPECT_EQ(Rt().StartDate, QDate::currentDate());
    EXPECT_EQ(Rt().SelPrice, QStringLiteral("上次销售价"));
    QSqlQuery q =
        conn().select(QStringLiteral("SELECT DBName, AcctName, SelPrice, StartDate FROM AcctInfo"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("uLT001"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("测试帐套"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("上次销售价"));
    EXPECT_EQ(q.value(3).toString(), DateText(QDate::currentDate()));
    // An unfinished SELECT can keep SQLite's read lock and hold up writes, and two connections are
    // at work here.
    q.finish();

    // The next start loads it like any other row; TaxRate becomes a fraction.
    conn().execute(QStringLiteral("UPDATE AcctInfo SET TaxRate = 17, Tel = '123', QuantDeci = 3"));
    LoadAcctInfoIntoSettings(DMData().ADOConnection1());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM AcctInfo")).toInt(), 1);
    // The stored 17 is a percentage: 17 / 100 gives 0.17, compared with a tolerance for
    // floating-point rounding.
    EXPECT_DOUBLE_EQ(Rt().TaxRate, 0.17);
    EXPECT_EQ(Rt().Tel, QStringLiteral("123"));
    EXPECT_EQ(Rt().QuantDeci, 3);
}

// The parameter table is a dataset of the data module, which reports may name; a module that
// is replaced (a new login) leaves only the new one's.
TEST_P(DMDataTest, TheParameterTableIsADataSetOfTheModule) {
    conn().execute(QStringLiteral("INSERT INTO AcctInfo (AcctName, CorpName) VALUES ('旧', 'A')"));
    // The second pass replaces the module of the first. Had the old dataset stayed listed, two
    // would bear the name and the size check would fail.
    for (int start = 0; start < 2; ++start) {
        SetDMData(std::make_unique<TDMData>(openAnother()));
        QList<db::DataSet*> named;
        for (db::DataSet* ds : db::DataModuleDataSets())
            if (ds->name == QStringLiteral("ADOtAcctInfo")) named << ds;
        // Must be an ASSERT, since named[0] is read next.
        ASSERT_EQ(named.size(), 1);
        EXPECT_EQ(named[0], &DMData().ADOtAcctInfo());
        ASSERT_TRUE(named[0]->active());
        EXPECT_EQ(named[0]->fieldByName(QStringLiteral("AcctName")).asString(),
                  QStringLiteral("测试帐套"));
        EXPECT_EQ(named[0]->fieldByName(QStringLiteral("CorpName")).asString(), "A");
    }
    SetDMData(nullptr);
    for (db::DataSet* ds : db::DataModuleDataSets())
        EXPECT_NE(ds->name, QStringLiteral("ADOtAcctInfo"));
}

}  // namespace

// Runs every TEST_P above on SQLite and on PostgreSQL.
ERP_ON_BOTH_ENGINES(DMDataTest);
