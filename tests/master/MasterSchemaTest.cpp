/*
 * Checks the registry of master codes against the assembled schema, then runs the master data code
 * on a real database. The plain TEST needs no connection: it compares sets of table and column
 * names, so a reference column left out of the registry fails by name. The TEST_P cases share a
 * fixture that builds the account set schema before each test, and cover the sample data, the
 * unique keys, the rename cascade and the in-use check before a delete. Rename and dependent
 * delete run inside conn().transact, because the cascade has to stand or fall with the rest of the
 * save.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QSqlQuery>

#include "master/core/MasterRefs.h"
#include "platform/db/DbError.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"

using namespace erp;
using namespace erp::master;
using erp::schema::Schema;

namespace {

// Flattens the registry into "table.column" keys, for example GoodsStock and GoodsId become
// "goodsstock.goodsid". Both halves are lower-cased, so every lookup against this set must
// lower-case its side too or a covered column would be reported as missing.
QSet<QString> registeredPairs() {
    QSet<QString> pairs;
    for (const MasterCodeInfo& info : MasterRegistry())
        for (const MasterRef& r : info.refs)
            pairs.insert(r.table.toLower() + QLatin1Char('.') + r.column.toLower());
    return pairs;
}

}  // namespace

// Every column of the assembled schema that is named like a master reference
// is followed by the rename and the delete check.
TEST(MasterRegistry, CoversEveryReferenceColumnOfTheSchema) {
    const QSet<QString> pairs = registeredPairs();
    QSet<QString> patterns;
    for (const QString& p : MasterReferenceColumnPatterns()) patterns.insert(p.toLower());
    // A master table's own code column is the code, not a reference to it.
    QSet<QString> own;
    // These keys are exempt from the search below. Tables kept by triggers are added to the same
    // set, but only when their column is empty; then every pattern is exempt for that table, while
    // the others are still checked.
    for (const MasterCodeInfo& info : MasterRegistry())
        own.insert(info.table.toLower() + QLatin1Char('.') + info.codeColumn.toLower());
    // A table the database keeps from another through triggers (the
    // journal's month sums) follows that table's renames by itself.
    for (const erp::schema::KeptTable& k : Schema::accountSet().keptTables())
        if (k.column.isEmpty())
            for (const QString& p : patterns) own.insert(k.table.toLower() + QLatin1Char('.') + p);
    // A column is reported only when its name matches a pattern and its key is in neither set.
    // Names are gathered rather than asserted one by one, so a single failure lists every gap.
    QStringList missing;
    for (const erp::schema::Table& t : Schema::accountSet().tables())
        for (const erp::schema::Column& c : t.columns)
            if (patterns.contains(c.name.toLower()) &&
                !pairs.contains(t.name.toLower() + QLatin1Char('.') + c.name.toLower()) &&
                !own.contains(t.name.toLower() + QLatin1Char('.') + c.name.toLower()))
                missing << t.name + QLatin1Char('.') + c.name;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();

    // A registered table that the schema has must have the registered column.
    QStringList wrong;
    for (const MasterCodeInfo& info : MasterRegistry()) {
        // The master table itself must exist, so a null result counts as wrong here. For the
        // references below, an absent table is passed over and only a missing column in a present
        // table is an error.
        const erp::schema::Table* master = Schema::accountSet().findTable(info.table);
        if (!master || !master->column(info.codeColumn)) wrong << info.table;
        for (const MasterRef& r : info.refs)
            if (const erp::schema::Table* t = Schema::accountSet().findTable(r.table))
                if (!t->column(r.column)) wrong << r.table + QLatin1Char('.') + r.column;
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral(", ")).toStdString();
}

// Tests here compare exact row counts and insert fixed codes such as G1, so they rely on the
// tables being empty once setup has finished.
class MasterSchemaTest : public erp::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // here; otherwise the schema would be created for a test that is not going to run.
        if (IsSkipped()) return;
        createAccountSetSchema();
    }
    // Reads the single value of a COUNT query. A null or non-numeric result turns into 0 through
    // toInt, so an expected 0 does not tell the two apart.
    int count(const QString& sql, const QVariantList& params = {}) {
        return conn().scalar(sql, params).toInt();
    }
};

TEST_P(MasterSchemaTest, SampleSetFillsTheMasterTables) {
    erp::schema::fillSampleData(conn(), Schema::accountSet());
    // The counts are lower bounds, so the sample set can grow without touching this test.
    for (const char* table :
         {"Goods", "Client", "Storage", "Department", "Operationer", "AccountSet", "FirstAccount"})
        EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 2)
            << table;
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM Client WHERE IsClient = 1")), 1);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM Client WHERE IsSupplier = 1")), 1);
    // The account invariant holds on the sample: opening balance in both tables.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AccountSet a JOIN FirstAccount f "
                                   "ON f.Id = a.Id WHERE a.FirstSum <> f.BalanceSum")),
              0);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM QueryGoods")), 2);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM SystemModule WHERE ModuleCode = ?"),
                    {QStringLiteral("frmGoodsData")}),
              1);
}

TEST_P(MasterSchemaTest, CodesAreUniquePerMasterTableAndPricesPerPartnerAndGoods) {
    struct Case {
        const char* insert;
        QVariantList values;
    };
    // Each entry supplies a full key with its values. The price entries come after the goods and
    // partner entries whose codes G1 and C1 they use.
    const QList<Case> cases = {
        {"INSERT INTO Goods (Id, Name) VALUES (?, ?)", {QStringLiteral("G1"), QStringLiteral("x")}},
        {"INSERT INTO Client (Id, Name) VALUES (?, ?)",
         {QStringLiteral("C1"), QStringLiteral("x")}},
        {"INSERT INTO Storage (Id, Name) VALUES (?, ?)",
         {QStringLiteral("01"), QStringLiteral("x")}},
        {"INSERT INTO Department (Id) VALUES (?)", {QStringLiteral("销售部")}},
        {"INSERT INTO Operationer (Id, Name) VALUES (?, ?)",
         {QStringLiteral("001"), QStringLiteral("x")}},
        {"INSERT INTO FirstAccount (Id, BalanceSum) VALUES (?, ?)", {QStringLiteral("01"), 1}},
        {"INSERT INTO MoneySort (Id, ExRate) VALUES (?, ?)", {QStringLiteral("USD"), 7}},
        {"INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES (?, ?, ?)",
         {QStringLiteral("01"), QStringLiteral("x"), QStringLiteral("00")}},
        {"INSERT INTO ClientPrice (GoodsId, Client, Price) VALUES (?, ?, ?)",
         {QStringLiteral("G1"), QStringLiteral("C1"), 5}},
        {"INSERT INTO SupplierPrice (GoodsId, Supplier, Price) VALUES (?, ?, ?)",
         {QStringLiteral("G1"), QStringLiteral("C1"), 5}},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromLatin1(c.insert);
        // The first run must succeed and its row must stay, since the same statement with the same
        // values is then repeated and has to fail on the duplicate key.
        conn().execute(sql, c.values);
        EXPECT_THROW(conn().execute(sql, c.values), erp::db::DbError) << c.insert;
    }
    // Another goods for the same partner is fine.
    EXPECT_NO_THROW(conn().execute(
        QStringLiteral("INSERT INTO ClientPrice (GoodsId, Client, Price) VALUES (?, ?, ?)"),
        {QStringLiteral("G2"), QStringLiteral("C1"), 5}));
}

// The rename reaches every present registered table, including a document
// table the schema part of the documents creates; nothing else changes.
TEST_P(MasterSchemaTest, RenameFollowsEveryRegisteredTableInOneTransaction) {
    conn().execute(QStringLiteral("INSERT INTO Goods (Id, Name) VALUES ('G1', 'a')"));
    // G10 starts with G1, so this second row shows whether the rename compares the whole code or
    // just a prefix.
    conn().execute(
        QStringLiteral("INSERT INTO DetailGsIn (BillNo, GoodsId, StorageNo) "
                       "VALUES ('JH1', 'G1', '01'), ('JH2', 'G10', '01')"));
    conn().execute(
        QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, "
                       "CostPrice) VALUES ('G1', '01', 3, 1)"));
    conn().execute(
        QStringLiteral("INSERT INTO GsInOutDlt (GoodsId, StorageNo, Client) "
                       "VALUES ('G1', '01', 'C1')"));
    conn().execute(
        QStringLiteral("INSERT INTO ClientPrice (GoodsId, Client, Price) "
                       "VALUES ('G1', 'C1', 2)"));

    // The master row is changed by its own statement, and the call after it carries the new code
    // to the referencing tables. transact hands back the lambda's result, here the number of
    // changed rows.
    const int changed = conn().transact([&] {
        conn().execute(QStringLiteral("UPDATE Goods SET Id = 'G2' WHERE Id = 'G1'"));
        return RenameMasterCode(conn(), MasterKind::Goods, QStringLiteral("G1"),
                                QStringLiteral("G2"));
    });
    // One row each in DetailGsIn, GoodsStock, GsInOutDlt and ClientPrice makes 4. The Goods row
    // was updated separately and is not in the sum.
    EXPECT_EQ(changed, 4);
    for (const char* table : {"DetailGsIn", "GoodsStock", "GsInOutDlt", "ClientPrice"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE GoodsId = 'G2'")
                            .arg(QLatin1String(table))),
                  1)
            << table;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailGsIn WHERE GoodsId = 'G10'")), 1);

    // A failure later in the same save takes the cascade back with it.
    EXPECT_THROW(conn().transact([&] {
        RenameMasterCode(conn(), MasterKind::Goods, QStringLiteral("G2"), QStringLiteral("G3"));
        // The table does not exist, so this throws after the rename has already run. The count
        // below still finds G2, which it would not if the change to G3 had been kept.
        conn().execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
    }),
                 erp::db::DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailGsIn WHERE GoodsId = 'G2'")), 1);

    // A partner's rename follows both roles and the books, whatever its flags.
    conn().transact([&] {
        RenameMasterCode(conn(), MasterKind::Partner, QStringLiteral("C1"), QStringLiteral("C9"));
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt WHERE Client = 'C9'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ClientPrice WHERE Client = 'C9'")), 1);
}

TEST_P(MasterSchemaTest, CodeInUseBlocksAndDependentRowsGoWithTheDelete) {
    conn().execute(
        QStringLiteral("INSERT INTO GoodsIn (BillNo, Supplier, Operationer) "
                       "VALUES ('JH1', 'S1', '001')"));
    // The quantity is zero on purpose: this one row blocks deleting storage 01 but not goods G1,
    // so the check depends on the kind of master and not only on a matching code.
    conn().execute(
        QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, "
                       "CostPrice) VALUES ('G1', '01', 0, 0)"));

    // The result names the table where the code was found, and an empty table name means the code
    // is free, as for S2 below.
    const MasterRef used = MasterCodeUsedIn(conn(), MasterKind::Partner, QStringLiteral("S1"));
    EXPECT_EQ(used.table, QStringLiteral("GoodsIn"));
    EXPECT_EQ(InUseMessage(MasterKind::Partner, used),
              QStringLiteral("该单位还有业务数据,不能删除!"));
    EXPECT_EQ(MasterCodeUsedIn(conn(), MasterKind::Staff, QStringLiteral("001")).table,
              QStringLiteral("GoodsIn"));
    EXPECT_TRUE(
        MasterCodeUsedIn(conn(), MasterKind::Partner, QStringLiteral("S2")).table.isEmpty());
    // A storage with a stock row is in use; a goods' empty stock rows are not.
    EXPECT_EQ(MasterCodeUsedIn(conn(), MasterKind::Storage, QStringLiteral("01")).table,
              QStringLiteral("GoodsStock"));
    EXPECT_TRUE(MasterCodeUsedIn(conn(), MasterKind::Goods, QStringLiteral("G1")).table.isEmpty());
    // Since G1 is not in use, its leftover stock row is removed as part of the delete. It was the
    // only row in GoodsStock, so the table must end up empty.
    conn().transact([&] { DeleteDependentRows(conn(), MasterKind::Goods, QStringLiteral("G1")); });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsStock")), 0);
}

// TEST_P cases run only once they are instantiated with parameters, so without this line none of
// the fixture's tests would execute.
ERP_ON_BOTH_ENGINES(MasterSchemaTest);
