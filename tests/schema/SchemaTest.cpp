/*
 * Creates databases from Schema descriptions and checks through plain SQL what create() makes and
 * what upgrade() adds, drops, rewrites or leaves alone. The upgrade cases share one path: a set is
 * put into an older shape, either by a smaller Schema or by editing a current set back with SQL,
 * then upgraded, then read again. Several cases upgrade a second time, since an upgrade that has
 * done its work must find nothing more to change. The parameterised cases take their connection
 * from the engine fixture; the plain ones work on descriptions in memory or open their own
 * databases.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <QSqlQuery>

#include "platform/db/Connection.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"

using namespace erp;
using erp::schema::Schema;

namespace {

// A small schema with one table for the column kinds, one with a two-column key, a view and a seed
// row. It is returned by value, so a test can extend its own copy, for instance by calling table()
// again with "Goods" to add an index, without touching what other tests see.
Schema sampleSchema() {
    Schema s;
    // create() records the schema version in this table, so the smaller "older" schemas below
    // declare it too.
    s.table(QStringLiteral("SchemaInfo")).integer(QStringLiteral("Version"), true);
    s.table(QStringLiteral("Goods"))
        .identity(QStringLiteral("AutoId"))
        .text(QStringLiteral("Id"), 20, true)
        .text(QStringLiteral("Name"), 60)
        .numeric(QStringLiteral("Price"), 19, 6)
        .date(QStringLiteral("Dates"))
        .boolean(QStringLiteral("IsStop"))
        .blob(QStringLiteral("Picture"))
        .unique({QStringLiteral("Id")});
    s.table(QStringLiteral("GoodsStock"))
        .text(QStringLiteral("GoodsId"), 20, true)
        .text(QStringLiteral("StorageNo"), 10, true)
        .numeric(QStringLiteral("Quantity"))
        .key({QStringLiteral("GoodsId"), QStringLiteral("StorageNo")});
    // The LEFT JOIN keeps goods that have no stock row. The tests rely on this: they look names up
    // through the view while GoodsStock is empty.
    s.view(QStringLiteral("QueryGoods"),
           QStringLiteral("SELECT g.Id, g.Name, s.Quantity FROM Goods g "
                          "LEFT JOIN GoodsStock s ON s.GoodsId = g.Id"));
    // This row is present after every create() of the sample, so later counts of Goods include it.
    // It names neither AutoId nor IsStop, which the database has to fill.
    s.seed(QStringLiteral("Goods"), {QStringLiteral("Id"), QStringLiteral("Name")}).rows
        << QVariantList{QStringLiteral("0001"), QStringLiteral("螺丝")};
    return s;
}

// Maps each table, under the name the schema gives it, to its column names in the order the
// connection reports them. The names are lower-cased because PostgreSQL folds unquoted identifiers
// and SQLite keeps them as written; without that, maps from the two engines could differ by case
// alone.
QMap<QString, QStringList> columnsOf(db::Connection& conn, const Schema& s) {
    QMap<QString, QStringList> out;
    for (const schema::Table& t : s.tables()) {
        QStringList cols;
        for (const QString& c : conn.columnNames(t.name)) cols << c.toLower();
        out.insert(t.name, cols);
    }
    return out;
}

// Adds nothing to the engine fixture, and no tables are made in a SetUp here. Each test must
// therefore create its own schema first, which is what lets the upgrade tests start from an older
// one.
class SchemaTest : public test::EngineTest {};

TEST_P(SchemaTest, CreatesTablesIndexesViewsAndSeeds) {
    const Schema s = sampleSchema();
    s.create(conn());
    // No seed and no statement of the test writes this row, so the version can only come from
    // create() itself.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Version FROM SchemaInfo")).toInt(),
              Schema::kVersion);
    EXPECT_EQ(
        conn().scalar(QStringLiteral("SELECT Name FROM QueryGoods WHERE Id = '0001'")).toString(),
        QStringLiteral("螺丝"));
    // Identity fills itself; the unique index refuses a second code.
    conn().execute(QStringLiteral("INSERT INTO Goods (Id, Name) VALUES (?, ?)"),
                   {QStringLiteral("0002"), QStringLiteral("螺母")});
    // The seeded 0001 and the inserted 0002 both left AutoId out, so two distinct values show that
    // the engine numbered them.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(DISTINCT AutoId) FROM Goods")).toInt(), 2);
    EXPECT_THROW(conn().execute(QStringLiteral("INSERT INTO Goods (Id) VALUES (?)"),
                                {QStringLiteral("0002")}),
                 db::DbError);
    // GoodsStock is empty here, so the refusal comes from the two rows of this one statement
    // sharing the pair (0001, 01). Either column alone may repeat; the key is on both.
    EXPECT_THROW(
        conn().execute(
            QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo) VALUES (?, ?), (?, ?)"),
            {QStringLiteral("0001"), QStringLiteral("01"), QStringLiteral("0001"),
             QStringLiteral("01")}),
        db::DbError);
    // Defaults apply.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT IsStop FROM Goods WHERE Id = '0002'")).toInt(),
              0);
    // Lists are compared, not sets, so a column created in another position than its declaration
    // fails as well as a missing one.
    for (const auto& [table, cols] : columnsOf(conn(), s).asKeyValueRange()) {
        QStringList expected;
        for (const schema::Column& c : s.findTable(table)->columns) expected << c.name.toLower();
        EXPECT_EQ(cols, expected) << table.toStdString();
    }
}

TEST_P(SchemaTest, TextLongerThanItsColumnIsRefusedOnBothEngines) {
    sampleSchema().create(conn());
    // 码 takes three bytes in UTF-8, so the 20 characters that just fit Id are 60 bytes. A limit
    // counted in bytes would refuse the next statement.
    const QString insert = QStringLiteral("INSERT INTO Goods (Id, Name) VALUES (?, ?)");
    // The size counts characters, not bytes.
    conn().execute(insert, {QString(20, QChar(u'码')), QString(60, QChar(u'名'))});
    EXPECT_THROW(conn().execute(insert, {QString(21, QLatin1Char('x')), QString()}), db::DbError);
    // Without a WHERE this reaches both rows, and 61 characters is one more than Name holds.
    EXPECT_THROW(conn().execute(QStringLiteral("UPDATE Goods SET Name = ?"),
                                {QString(61, QLatin1Char('n'))}),
                 db::DbError);
    // The two rows are the seeded one and the full-length one; the refused insert left nothing
    // behind.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt(), 2);
}

TEST_P(SchemaTest, UpgradeAddsWhatIsMissingAndKeepsRows) {
    // Lacks the later Goods columns, the unique index, GoodsStock, the view and the seed row, so a
    // single upgrade has to supply each of these kinds of object around a row that is already
    // there.
    Schema older;
    older.table(QStringLiteral("SchemaInfo")).integer(QStringLiteral("Version"), true);
    older.table(QStringLiteral("Goods"))
        .identity(QStringLiteral("AutoId"))
        .text(QStringLiteral("Id"), 20, true)
        .text(QStringLiteral("Name"), 60);
    older.create(conn());
    conn().execute(QStringLiteral("INSERT INTO Goods (Id, Name) VALUES ('A', '旧的')"));

    const Schema s = sampleSchema();
    // The return value counts what the upgrade added. Only its being above zero matters here; the
    // exact zero of the second call below shows that the upgrade settles.
    EXPECT_GT(s.upgrade(conn()), 0);
    // Reading through the view proves two things at once: the old row survived, and the view was
    // made over the old table and the new, empty GoodsStock.
    EXPECT_EQ(
        conn().scalar(QStringLiteral("SELECT Name FROM QueryGoods WHERE Id = 'A'")).toString(),
        QStringLiteral("旧的"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Price FROM Goods WHERE Id = 'A'")).toDouble(),
              0.0);
    EXPECT_EQ(s.upgrade(conn()), 0);  // nothing left to add
}

// A plain index whose columns lead another index of its table is not made,
// and an upgrade drops it from a set made with it; every other index stays.
TEST(IndexCover, LeadingColumnsOfAnotherIndexAreCovered) {
    // Only a description in memory, with no database behind it: whether an index is covered is
    // decided from the column lists, uniqueness and partial conditions alone.
    schema::Table t;
    t.name = QStringLiteral("Doc");
    // abLower names the same columns as ab in another case, so the unique index covers (A,B) only
    // if names are compared without regard to case.
    const QStringList a{QStringLiteral("A")}, ab{QStringLiteral("A"), QStringLiteral("B")},
        abLower{QStringLiteral("a"), QStringLiteral("b")}, b{QStringLiteral("B")},
        ba{QStringLiteral("B"), QStringLiteral("A")};
    t.index(a).index(ab).index(b).index(ba).unique(abLower);
    // These two repeat column lists already used above. They need names of their own, because the
    // default name is built from the table and the columns and would be ix_Doc_A_B and ix_Doc_B
    // again.
    t.index(ab, QStringLiteral("ix_Doc_Again")).index(b, QStringLiteral("ix_Doc_B2"));
    // A partial index holds other rows than a whole one: it neither covers
    // nor is covered by one.
    t.index(a, QStringLiteral("ix_Doc_APart"), QStringLiteral("B = 1"))
        .index(ba + QStringList{QStringLiteral("C")}, QStringLiteral("ix_Doc_BACPart"),
               QStringLiteral("C = 1"));
    // Collected in declaration order, which the expected list follows. The partial cases show by
    // their effect: ix_Doc_APart on (A) would be listed if (A,B) could cover it, and (B,A) would
    // be listed if the partial (B,A,C) could cover it.
    QStringList covered;
    for (const schema::Index& ix : t.indexes)
        if (schema::IndexCoveredByAnother(t, ix)) covered << ix.name;
    // (A) and (B) lead longer ones, (A,B) and its repeat repeat the unique
    // (a,b), the second (B) repeats the first; (B,A) and the unique one stay.
    EXPECT_EQ(covered, (QStringList{QStringLiteral("ix_Doc_A"), QStringLiteral("ix_Doc_A_B"),
                                    QStringLiteral("ix_Doc_B"), QStringLiteral("ix_Doc_Again"),
                                    QStringLiteral("ix_Doc_B2")}));
}

TEST_P(SchemaTest, UpgradeDropsAnIndexAnotherCovers) {
    // Lists the indexes of Goods in lower case and in name order, so one expected list serves both
    // engines. The filters leave out the indexes the engines make themselves: names starting with
    // sqlite_ on SQLite, and primary key indexes ending in pkey on PostgreSQL.
    const auto indexNames = [&] {
        const QString sql =
            conn().dialect().isSQLite()
                ? QStringLiteral(
                      "SELECT LOWER(name) FROM sqlite_master WHERE type = 'index' "
                      "AND LOWER(tbl_name) = 'goods' AND name NOT LIKE 'sqlite_%' "
                      "ORDER BY 1")
                : QStringLiteral(
                      "SELECT LOWER(indexname) FROM pg_indexes "
                      "WHERE LOWER(tablename) = 'goods' AND indexname NOT LIKE '%pkey' "
                      "ORDER BY 1");
        QStringList out;
        QSqlQuery q = conn().select(sql);
        while (q.next()) out << q.value(0).toString();
        return out;
    };
    Schema older = sampleSchema();
    older.table(QStringLiteral("Goods")).index({QStringLiteral("Name")});
    older.create(conn());
    // Made by hand because a Schema declaring both indexes would leave out the one on (Name), and
    // the state needed is a set that really holds both. The name is the one the Schema derives for
    // these columns, and the list after the upgrade must show it once.
    conn().execute(QStringLiteral("CREATE INDEX ix_Goods_Name_Dates ON Goods (Name, Dates)"));
    // If the short index were never there, the check after the upgrade would pass without anything
    // having been dropped.
    ASSERT_TRUE(indexNames().contains(QStringLiteral("ix_goods_name")));

    Schema s = sampleSchema();
    s.table(QStringLiteral("Goods"))
        .index({QStringLiteral("Name")})
        .index({QStringLiteral("Name"), QStringLiteral("Dates")});
    s.upgrade(conn());
    EXPECT_EQ(indexNames(),
              (QStringList{QStringLiteral("ix_goods_name_dates"), QStringLiteral("ux_goods_id")}));
    // A set made afresh never has it.
    for (const QString& sql : s.createStatements(conn().dialect()))
        EXPECT_FALSE(sql.contains(QStringLiteral("ix_Goods_Name\"")) ||
                     sql.contains(QStringLiteral("ix_Goods_Name ")))
            << sql.toStdString();
}

TEST_P(SchemaTest, UpgradeWritesMissingSeedRowsAndKeepsChangedOnes) {
    Schema older = sampleSchema();
    older.create(conn());
    // The changed row keeps its Id, and that is how the upgrade recognises it as already present
    // although its name no longer matches the seed.
    conn().execute(QStringLiteral("UPDATE Goods SET Name = '改过的' WHERE Id = '0001'"));

    Schema s = sampleSchema();
    s.seed(QStringLiteral("Goods"), {QStringLiteral("Id"), QStringLiteral("Name")}).rows
        << QVariantList{QStringLiteral("0002"), QStringLiteral("螺母")};
    // Exactly one: the missing 0002. A count of 2 would mean that the renamed 0001 had been
    // written again or overwritten.
    EXPECT_EQ(s.upgrade(conn()), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Name FROM Goods WHERE Id = '0001'")).toString(),
              QStringLiteral("改过的"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Name FROM Goods WHERE Id = '0002'")).toString(),
              QStringLiteral("螺母"));
    EXPECT_EQ(s.upgrade(conn()), 0);
}

// An account set made before a subsystem was added gets that subsystem's
// modules, layouts and report classes when it is upgraded: every seeded
// table's rows can be told apart by a key.
TEST_P(SchemaTest, UpgradeRestoresEveryAccountSetSeedRow) {
    createAccountSetSchema();
    const Schema& s = Schema::accountSet();
    // Row counts as the fresh set holds them, taken before anything is deleted. A table can appear
    // in several seed entries, so it is counted once, as a whole.
    QMap<QString, qlonglong> seeded;
    for (const schema::SeedRows& seed : s.seeds())
        if (!seeded.contains(seed.table))
            seeded.insert(seed.table, conn()
                                          .scalar(QStringLiteral("SELECT COUNT(*) FROM %1")
                                                      .arg(conn().dialect().identifier(seed.table)))
                                          .toLongLong());
    // The tables are emptied before the single upgrade, so every row counted afterwards was
    // written by it. A seed whose rows could not be told apart would show up as a count that
    // differs.
    for (const QString& table : seeded.keys())
        conn().execute(QStringLiteral("DELETE FROM %1").arg(conn().dialect().identifier(table)));
    s.upgrade(conn());
    for (const auto& [table, count] : seeded.asKeyValueRange())
        EXPECT_EQ(conn()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM %1")
                                  .arg(conn().dialect().identifier(table)))
                      .toLongLong(),
                  count)
            << table.toStdString();
}

// A user of an older set gets the template's rights of a module added since
// and the administrator's layout of a grid added since; what the user has
// already (rights taken away, a layout of his own) stays as it is.
TEST_P(SchemaTest, UpgradeGivesUsersTheRightsAndLayoutsTheSetLacked) {
    createAccountSetSchema();
    const Schema& s = Schema::accountSet();
    db::Connection& c = conn();
    c.execute(QStringLiteral("INSERT INTO SystemUser (UseCode, UseName) VALUES ('U1', '张三')"));
    auto count = [&](const QString& sql) { return c.scalar(sql).toLongLong(); };
    // The rows of user 000000 serve as the template for rights, and those of Admin as the template
    // for layouts. Both are counted before U1 gets anything, as the totals he should reach.
    const qlonglong modules =
        count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = '000000'"));
    const qlonglong layouts =
        count(QStringLiteral("SELECT COUNT(*) FROM TableStructure WHERE UseCode = 'Admin'"));
    // With a single module or layout row, the one U1 is given below would already be everything,
    // and the upgrade would have nothing to fill in.
    ASSERT_GT(modules, 1);
    ASSERT_GT(layouts, 1);
    // U1 has one module, its right taken away, and one grid of his own.
    c.execute(QStringLiteral(
        "INSERT INTO UserModule (UseCode, ModuleId, ModuleName, RBrow) SELECT 'U1', ModuleId, "
        "ModuleName, 'ㄨ' FROM UserModule WHERE UseCode = '000000' AND ModuleId = "
        "(SELECT MIN(ModuleId) FROM UserModule WHERE UseCode = '000000')"));
    c.execute(QStringLiteral(
        "INSERT INTO TableStructure (UseCode, TableCode, ColumnsCode, ColumnsName, TableOrder) "
        "SELECT 'U1', TableCode, 'Own', '自定', 1 FROM TableStructure WHERE UseCode = 'Admin' "
        "AND TableCode = (SELECT MIN(TableCode) FROM TableStructure WHERE UseCode = 'Admin')"));
    s.upgrade(c);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = 'U1'")),
              modules);
    // Still one row with ㄨ: the right taken away was not overwritten, and the rows added from the
    // template did not bring that mark with them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = 'U1' AND "
                                   "RBrow = 'ㄨ'")),
              1);
    // Layouts are filled by grid, not by column. U1 has a row for this grid, so none of Admin's
    // rows for it are copied: he ends with all of Admin's rows less this grid's, plus his own one.
    const qlonglong ownGridAdmin = count(QStringLiteral(
        "SELECT COUNT(*) FROM TableStructure WHERE UseCode = 'Admin' AND TableCode = "
        "(SELECT MIN(TableCode) FROM TableStructure WHERE UseCode = 'Admin')"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TableStructure WHERE UseCode = 'U1'")),
              layouts - ownGridAdmin + 1);
    // A second upgrade adds nothing.
    s.upgrade(c);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = 'U1'")),
              modules);
}

// A module whose id changed keeps, on an older set, each user's rights under
// the new id: a right taken away stays taken away, and no user gets a second
// row for it.
TEST_P(SchemaTest, UpgradeCarriesTheRightsOfARenamedModule) {
    createAccountSetSchema();
    db::Connection& c = conn();
    auto count = [&](const QString& sql) { return c.scalar(sql).toLongLong(); };
    // Taken while the template still has the current id. The rename below changes ids but not the
    // number of rows, so this stays the total U1 must reach.
    const qlonglong modules =
        count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = '000000'"));
    // The set as made under the currency list's former id, with a user whose
    // add right of it was taken away.
    c.execute(
        QStringLiteral("UPDATE UserModule SET ModuleId = 'frmMoneySortData' "
                       "WHERE ModuleId = 'FrmPayModeData'"));
    c.execute(
        QStringLiteral("UPDATE SystemModule SET ModuleCode = 'frmMoneySortData' "
                       "WHERE ModuleCode = 'FrmPayModeData'"));
    c.execute(
        QStringLiteral("UPDATE ModuleTable SET ModuleCode = 'frmMoneySortData' "
                       "WHERE ModuleCode = 'FrmPayModeData'"));
    c.execute(QStringLiteral("INSERT INTO SystemUser (UseCode, UseName) VALUES ('U1', '张三')"));
    // The id is written in capitals on purpose, so the upgrade has to find the former id whatever
    // its case. The row is copied from the template under the former id, so this must come after
    // the UserModule update above.
    c.execute(QStringLiteral(
        "INSERT INTO UserModule (UseCode, ModuleId, ModuleName, Sortmst, Sortdlt, RRun, Radd) "
        "SELECT 'U1', 'FRMMONEYSORTDATA', ModuleName, Sortmst, Sortdlt, '√', 'ㄨ' "
        "FROM UserModule WHERE UseCode = '000000' AND ModuleId = 'frmMoneySortData'"));
    // INSERT ... SELECT writes nothing, and raises no error, when its source row is not found.
    // Stopping here keeps the later counts from being read without U1's old right in place.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = 'U1'")), 1);

    Schema::accountSet().upgrade(c);
    // The old row must be renamed before missing rights are filled in. Otherwise the new id would
    // look absent for U1, he would get the template's row beside his old one, and the count that
    // follows would be modules + 1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = 'U1' AND "
                                   "ModuleId = 'FrmPayModeData' AND Radd = 'ㄨ'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserModule WHERE UseCode = 'U1'")),
              modules);
    for (const char* sql : {"SELECT COUNT(*) FROM UserModule WHERE LOWER(ModuleId) = "
                            "'frmmoneysortdata'",
                            "SELECT COUNT(*) FROM SystemModule WHERE ModuleCode = "
                            "'frmMoneySortData'",
                            "SELECT COUNT(*) FROM ModuleTable WHERE ModuleCode = "
                            "'frmMoneySortData'"})
        EXPECT_EQ(count(QString::fromLatin1(sql)), 0) << sql;
    // One row, not two: seeds missing from a set are written on upgrade, so a former id left in
    // place at that point would get a second, seeded row under the new id.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM SystemModule WHERE ModuleCode = 'FrmPayModeData'")),
              1);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM ModuleTable WHERE ModuleCode = 'FrmPayModeData'")),
              1);
}

// The lines of a red copy written when copies kept their source's cost and
// tax-inclusive amount get the reversing sign on upgrade; a copy that has it
// already, the source and a second upgrade change nothing.
TEST_P(SchemaTest, UpgradeGivesOlderRedCopiesTheReversingSign) {
    createAccountSetSchema();
    db::Connection& c = conn();
    // Sums follows the sign of the quantity, while cost and tax are passed in separately. A line
    // of quantity -2 thus gets Sums -200 but can still carry cost 80 and tax 234, which is the
    // state an older copy was left in.
    const auto line = [&](const char* billNo, int item, double qty, double cost, double tax) {
        c.execute(QStringLiteral("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, Quantity, "
                                 "Sums, TaxSums, CostSum) VALUES (?, ?, 'G1', ?, ?, ?, ?)"),
                  {QString::fromLatin1(billNo), item, qty, qty * 100, tax, cost});
    };
    // Each pair points at the other through ChongNo, so that column alone does not tell source
    // from copy; isRed does.
    c.execute(
        QStringLiteral("INSERT INTO GoodsOut (BillNo, Dates, isRed, ChongNo) VALUES "
                       "('XS1', '2026-12-10', 0, 'XS2'), ('XS2', '2026-12-10', 1, 'XS1'), "
                       "('XS3', '2026-12-10', 0, 'XS4'), ('XS4', '2026-12-10', 1, 'XS3')"));
    line("XS1", 1, 2, 80, 234);
    line("XS1", 2, 1, 50, 117);
    line("XS2", 1, -2, 80, 234);  // written before copies carried the sign
    line("XS2", 2, -1, 50, 117);
    line("XS3", 1, 1, 30, 117);
    // Guards against simply negating every red copy: that would turn this line's -30 and -117 back
    // to 30 and 117.
    line("XS4", 1, -1, -30, -117);  // written since
    // One text per line, as "bill/item cost tax". Going through double drops trailing zeros, so an
    // 80 stored with decimals reads the same on both engines.
    const auto lines = [&] {
        QStringList out;
        QSqlQuery q =
            c.select(QStringLiteral("SELECT BillNo, ItemIndex, CostSum, TaxSums FROM DetailGsO "
                                    "ORDER BY BillNo, ItemIndex"));
        while (q.next())
            out << QStringLiteral("%1/%2 %3 %4")
                       .arg(q.value(0).toString())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble());
        return out;
    };
    // Only the two lines of XS2 differ from what was inserted.
    const QStringList turned = {"XS1/1 80 234",   "XS1/2 50 117", "XS2/1 -80 -234",
                                "XS2/2 -50 -117", "XS3/1 30 117", "XS4/1 -30 -117"};
    Schema::accountSet().upgrade(c);
    EXPECT_EQ(lines(), turned);
    // If the turn were repeated for each red copy, XS2/1 would be back at 80 and 234 after this
    // call.
    Schema::accountSet().upgrade(c);
    EXPECT_EQ(lines(), turned);
}

// The rows windows edit whole carry the change stamp: every document's master
// table and master-data table, the wage table, the fixed-asset rows; lines,
// journals and caches do not. A set made without it gets it from the upgrade,
// its rows at 0.
TEST(RowStamps, TheTablesWindowsEditWholeCarryTheStamp) {
    // Reads the schema description only, so no engine is needed. The tables made from it are
    // covered by the upgrade test that follows.
    const Schema& s = Schema::accountSet();
    for (const char* table :
         {"GoodsIn",       "GoodsOut",     "GoodsInOrder", "GoodsInT",   "GoodsOutP",
          "GoodsMove",     "GoodsOtherIn", "GoodsCheck",   "GoodsComb",  "GoodsProject",
          "GoodsProdTask", "GoodsMatOut",  "GoodsPay",     "GoodsGet",   "GoodsFare",
          "FixMat",        "SalaTable",    "Goods",        "Client",     "Storage",
          "Operationer",   "FirstAccount", "Fare",         "FixMatData", "FirstStock",
          "GoodsBom",      "SalaPie"}) {
        const schema::Table* t = s.findTable(QString::fromLatin1(table));
        // Must stop the test, not just record a failure, because the next line goes through the
        // pointer.
        ASSERT_NE(t, nullptr) << table;
        EXPECT_NE(t->column(QStringLiteral("RowVer")), nullptr) << table;
    }
    for (const char* table : {"DetailGsO", "DetailFare", "SalaTableDlt", "GsInOutDlt", "GoodsStock",
                              "SystemLog", "ModuleTable", "TableStructure"})
        EXPECT_EQ(s.findTable(QString::fromLatin1(table))->column(QStringLiteral("RowVer")),
                  nullptr)
            << table;
}

TEST_P(SchemaTest, UpgradeGivesAnOlderSetTheStampAtZero) {
    // Three of the stamped tables as they stood without RowVer, each with only a few columns. The
    // upgrade has to add the stamp to tables that already hold rows.
    Schema older;
    older.table(QStringLiteral("SchemaInfo")).integer(QStringLiteral("Version"), true);
    older.table(QStringLiteral("Department"))
        .text(QStringLiteral("Id"), 30, true)
        .text(QStringLiteral("Remarks"), 200);
    older.table(QStringLiteral("GoodsBom")).text(QStringLiteral("GoodsId"), 30, true);
    older.table(QStringLiteral("SalaPie"))
        .identity(QStringLiteral("Id"))
        .text(QStringLiteral("TableId"), 50, true);
    older.create(conn());
    // create() has just recorded the current version. It is replaced by 26, an earlier one,
    // because upgradeIfOlder() goes by the recorded version and would otherwise leave the set as
    // it is.
    conn().execute(QStringLiteral("DELETE FROM SchemaInfo"));
    conn().execute(QStringLiteral("INSERT INTO SchemaInfo (Version) VALUES (26)"));
    conn().execute(QStringLiteral("INSERT INTO Department (Id, Remarks) VALUES ('01', '成品')"));
    conn().execute(QStringLiteral("INSERT INTO GoodsBom (GoodsId) VALUES ('P1')"));
    conn().execute(QStringLiteral("INSERT INTO SalaPie (TableId) VALUES ('十二月')"));
    // Opening the set upgrades it.
    EXPECT_TRUE(Schema::accountSet().upgradeIfOlder(conn()));
    for (const char* table : {"Department", "GoodsBom", "SalaPie"}) {
        SCOPED_TRACE(table);
        const QList<QVariantList> stamps = conn().rows(
            QStringLiteral("SELECT RowVer FROM %1").arg(QString::fromLatin1(table)), {});
        // The one row written before the upgrade must still be there, and the check has to stop
        // the test because the next line indexes into the list.
        ASSERT_EQ(stamps.size(), 1);
        EXPECT_EQ(stamps[0].value(0).toInt(), 0);
    }
}

TEST_P(SchemaTest, AccountSetSchemaCreates) {
    createAccountSetSchema();
    // Walks the description itself, so a table added to the account set later is checked here
    // without a change to the test.
    for (const schema::Table& t : Schema::accountSet().tables())
        EXPECT_TRUE(conn().tableExists(t.name)) << t.name.toStdString();
}

// GoogleTest runs TEST_P cases only for an instantiated suite. The test after this one is a plain
// TEST, since it needs both engines open at the same time.
ERP_ON_BOTH_ENGINES(SchemaTest);

// The same source gives the same tables on both engines.
TEST(SchemaEngines, SameColumnsOnBothEngines) {
    // FAIL() returns from the test, so a run that requires PostgreSQL fails when no server is
    // named, and only one that does not require it goes on to the skip.
    if (!test::PgServer::named()) {
        if (test::PgServer::required()) FAIL() << "no PostgreSQL server named";
        GTEST_SKIP() << "PostgreSQL case skipped: set ERP_TEST_PG_HOST to run it";
    }
    // Declared before the connections opened on them. Locals are destroyed in reverse order, so
    // the connections go first and the databases after them.
    test::TempDatabase lite(db::Engine::SQLite), pg(db::Engine::PostgreSQL);
    auto a = lite.connect();
    auto b = pg.connect();
    Schema::accountSet().create(*a);
    Schema::accountSet().create(*b);
    const Schema s = sampleSchema();
    // A second pair of databases, because the sample schema and the account set both declare
    // SchemaInfo and Goods and could not be created side by side in one.
    test::TempDatabase lite2(db::Engine::SQLite), pg2(db::Engine::PostgreSQL);
    auto c = lite2.connect();
    auto d = pg2.connect();
    s.create(*c);
    s.create(*d);
    // Equal maps mean the same columns in the same order for each table. Types are not compared,
    // as columnsOf() collects names only.
    EXPECT_EQ(columnsOf(*a, Schema::accountSet()), columnsOf(*b, Schema::accountSet()));
    EXPECT_EQ(columnsOf(*c, s), columnsOf(*d, s));
}

}  // namespace
