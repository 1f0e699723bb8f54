// The catalogue of query objects and the views and procedures that stand in
// it: names and owners, each view's column contract on both engines, the
// golden month tying the views to their documents, and StkGetPayTotal.

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include "frame/core/BillBaseData.h"
#include "frame/core/QuerySelect.h"
#include "platform/db/SqlQuery.h"
#include "schema/Procedures.h"
#include "schema/QueryCatalogue.h"
#include "schema/Schema.h"
#include "tests/frame/core/QueryFixture.h"
#include "tests/support/DbFixture.h"

namespace erp::test {
namespace {

using schema::QueryObjectKind;

// The first test checks the catalogue returned by schema::QueryCatalogue against itself and
// against the views of the schema, and needs no database. The parameterised tests run on a live
// connection: the fixture creates the account set schema, a test that needs data fills in the
// golden month or golden accounts, then reads views or calls StkGetPayTotal and compares the
// result with fixed amounts. Those amounts hang together, so a change to the golden data has to be
// carried through several checks. The last two tests look at statements instead of amounts: the
// plans of the line lists and the columns of the line print.
TEST(QueryCatalogue, EveryNameOnceWithItsOwnerAndEveryViewOfTheSchemaInIt) {
    // The owners an entry may name. An entry under a new owner fails below until that owner is
    // added here.
    const QSet<QString> folders{"master",  "trade",      "stock", "production", "funds",
                                "queries", "finqueries", "admin", "wages"};
    QSet<QString> names;
    for (const schema::QueryCatalogueEntry& e : schema::QueryCatalogue()) {
        SCOPED_TRACE(e.name.toStdString());
        // Names are compared in lower case, so two entries that differ only in letter case count
        // as the same object listed twice.
        EXPECT_FALSE(names.contains(e.name.toLower())) << "listed twice";
        names.insert(e.name.toLower());
        EXPECT_TRUE(folders.contains(e.owner)) << e.owner.toStdString();
        EXPECT_FALSE(e.columns.isEmpty());
        for (const QString& k : e.key) EXPECT_TRUE(e.columns.contains(k, Qt::CaseInsensitive));
        // This holds in both directions: a procedure has to list parameters, and a view or work
        // table must list none.
        EXPECT_EQ(e.kind == QueryObjectKind::Procedure, !e.params.isEmpty());
    }
    // The objects the windows name (views, procedures, work tables).
    for (const char* name :
         {"QueryOutDlt",        "QueryOutBack",      "QueryInDlt",      "QueryInBack",
          "QueryInOrder",       "QueryOutOrder",     "QueryInBj",       "QueryOutBj",
          "QueryOutGain",       "QueryOperationer",  "QuerySaleBack",   "QueryBuyBack",
          "QueryOutPiaoDlt",    "QueryInPiaoDlt",    "QueryStock",      "QuerystockZ",
          "QueryMove",          "QueryOtherIn",      "QueryOtherOut",   "QueryCheck",
          "QueryChgPrice",      "QueryCombIn",       "QueryCombOut",    "QueryMatOut",
          "QueryMatIn",         "QueryProj",         "QueryTaskProg",   "QueryTaskMar",
          "QueryTaskStock",     "QueryProdcheck",    "QueryGet",        "QueryPay",
          "QueryBank",          "QueryGetNot",       "QueryPayNot",     "QueryGetAcct",
          "QueryPayAcct",       "QueryGetAcctDlt",   "QueryPayAcctDlt", "QueryClientAcct",
          "QueryClientAcctdlt", "QuerySupplierAcct", "QueryFare",       "QueryIncome",
          "QueryOutcome",       "QuerySalaDept",     "QuerySalaPie",    "StkInOutStat",
          "StkInOutStatTotal",  "StkGetPayTotal",    "StkGetPayTotal2", "StkPrdStock",
          "StkStatday",         "StkStatMonth",      "StkSalaCal",      "StkFixMatTotal",
          "TempStockDlt",       "TempStockTotal",    "TmpGetDlt",       "TmpMonstat",
          "Tmpstatday",         "TmpStatMonth"}) {
        // The lookup has to succeed for the spelling given in the list, which is not uniform in
        // its capitals (QuerystockZ, Tmpstatday). The assertion stops the test before a null entry
        // is read on the next check.
        const schema::QueryCatalogueEntry* e = schema::FindQueryObject(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        // Views and procedures come with every account set; work tables are per run.
        EXPECT_TRUE(e->present || e->kind == QueryObjectKind::WorkTable) << name;
    }
    // A view of the schema stands in the catalogue as present, and the other way round.
    QSet<QString> schemaViews;
    // This direction starts from the schema: a view added there without a catalogue entry, or with
    // one not marked present, fails here. The lower-case names collected on the way serve the
    // opposite direction below.
    for (const schema::View& v : schema::Schema::accountSet().views()) {
        schemaViews.insert(v.name.toLower());
        const schema::QueryCatalogueEntry* e = schema::FindQueryObject(v.name);
        ASSERT_NE(e, nullptr) << v.name.toStdString();
        EXPECT_TRUE(e->present) << v.name.toStdString();
    }
    // This direction starts from the catalogue. A view entry marked present must be in the schema,
    // and one marked absent must not be, so creating a view means changing its flag as well.
    for (const schema::QueryCatalogueEntry& e : schema::QueryCatalogue()) {
        if (e.kind == QueryObjectKind::View) {
            EXPECT_EQ(e.present, schemaViews.contains(e.name.toLower())) << e.name.toStdString();
        }
    }
    // Known columns are dropped and the unknown one comes back in the spelling it was asked with.
    EXPECT_EQ(schema::MissingQueryColumns("QueryOutDlt", {"Dates", "ClientSortName", "Nope"}),
              QStringList{"Nope"});
    // The same question is put for Goods, a name that is not in the list of window objects above.
    EXPECT_EQ(schema::MissingQueryColumns("Goods", {"SortCode", "Nope"}), QStringList{"Nope"});
}

// Gives each test a freshly created account set schema on the engine it is run for, and puts the
// runtime settings back afterwards.
class QueryObjectsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip in the base class only returns from the base SetUp. Without this check the code
        // would go on to create the schema for an engine that is not being tested.
        if (IsSkipped()) return;
        saved_ = Rt();
        createAccountSetSchema();
    }
    void TearDown() override {
        // Rt() hands out the settings object itself, so a value changed by one test would still be
        // there for the next one in the same process.
        Rt() = saved_;
        EngineTest::TearDown();
    }
    // For checks that need one value; the parameters fill the question marks of the statement in
    // order.
    QVariant one(const QString& sql, const QVariantList& params = {}) {
        return conn().scalar(sql, params);
    }
    RuntimeSettings saved_;
};

TEST_P(QueryObjectsTest, EachViewPresentYieldsItsContract) {
    const db::Dialect& d = conn().dialect();
    for (const schema::QueryCatalogueEntry& e : schema::QueryCatalogue()) {
        // Entries that are not marked present are left out, since the first test requires that the
        // schema has no such view.
        if (e.kind != QueryObjectKind::View || !e.present) continue;
        SCOPED_TRACE(e.name.toStdString());
        QStringList cols;
        // Column names go through the dialect so that they are written the way the engine under
        // test expects them.
        for (const QString& c : e.columns) cols << d.identifier(c);
        // The condition is false for every row, so no sample data is needed: what counts is that
        // the statement opens with all the contract's columns at once.
        EXPECT_NO_THROW(conn().select(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0")
                                          .arg(cols.join(QStringLiteral(", ")), e.name)));
    }
}

TEST_P(QueryObjectsTest, GoldenMonthTiesTheViewsToTheirDocuments) {
    // All amounts in this test come from these documents. Adding a document to the golden month
    // shifts the counts and sums below.
    fillGoldenMonth(conn());
    // Issue lines: one row per line with the partner, its category, the
    // salesman, the warehouse and the goods' own supplier.
    EXPECT_EQ(one("SELECT COUNT(*) FROM QueryOutDlt").toInt(), 3);
    // The values are read by position, so a column inserted in this list moves every index after
    // it.
    QSqlQuery q = conn().select(QStringLiteral(
        "SELECT ClientName, ClientSort, ClientSortName, OperationerName, StorageName, Supplier, "
        "SortCode, GoodsName, LimitDay, BackQty, Dates, Department, Barcode, OriginalNo "
        "FROM QueryOutDlt WHERE BillNo = 'XS240310001'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("客户甲"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("01"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("华东客户"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("张三"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("一号库"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("S01"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("01"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("螺丝"));
    EXPECT_EQ(q.value(8).toInt(), 30);
    EXPECT_DOUBLE_EQ(q.value(9).toDouble(), 2);
    EXPECT_EQ(q.value(10).toString(), QStringLiteral("2024-03-10"));
    EXPECT_EQ(q.value(11).toString(), QStringLiteral("D1"));
    EXPECT_EQ(q.value(12).toString(), QStringLiteral("690001"));
    EXPECT_EQ(q.value(13).toString(), QStringLiteral("NO-0001"));
    // Per customer the view sums what the documents hold.
    for (const auto& [client, qty, sums] :
         {std::tuple{"C01", 12.0, 48.0}, std::tuple{"C02", 44.0, 76.0}}) {
        // C01 comes to 12 pieces for 48 and C02 to 44 pieces for 76. Together that is 124, the
        // sales total QueryOutGain has to show further down, so the two views check each other.
        QSqlQuery s = conn().select(
            QStringLiteral("SELECT SUM(Quantity), SUM(Sums) FROM QueryOutDlt WHERE Client = ?"),
            {client});
        ASSERT_TRUE(s.next());
        EXPECT_DOUBLE_EQ(s.value(0).toDouble(), qty) << client;
        EXPECT_DOUBLE_EQ(s.value(1).toDouble(), sums) << client;
    }
    // Receipt lines carry the supplier's contact data.
    EXPECT_EQ(one("SELECT COUNT(*) FROM QueryInDlt").toInt(), 4);
    // The goods are named as well as the document, so that one particular receipt line is read
    // whatever order the lines come back in.
    q = conn().select(QStringLiteral(
        "SELECT SupplierName, Tel, Contact, Postcode, TaxNo, BankNo, OperationerName "
        "FROM QueryInDlt WHERE BillNo = 'JH240301001' AND GoodsId = 'G03'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("供应商甲"));
    // Comparing the six texts as one list shows all of them on a failure, which makes swapped
    // columns easy to see.
    EXPECT_EQ((QStringList{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toString(), q.value(5).toString(), q.value(6).toString()}),
              (QStringList{"222", "王", "100000", "TS1", "BS1", "张三"}));
    // Gross profit: sales less returns less the cost net of the returned cost.
    q =
        conn().select(QStringLiteral("SELECT SUM(Sums), SUM(BackSum), SUM(CostSum), SUM(BCostSum), "
                                     "SUM(Sums - BackSum - CostSum + BCostSum) FROM QueryOutGain"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 124);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 8);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 24 + 20 + 20);  // at the moving-average cost
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 4);
    // 124 sold less 8 returned less 64 cost plus 4 returned cost gives 56. The returned cost is
    // added back because the goods it belongs to are no longer sold.
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 56);
    // Orders: ordered and taken-over quantities with the salesman.
    q = conn().select(QStringLiteral(
        "SELECT Quantity, BeQuantity, OperationerName, ClientName FROM QueryOutOrder"));
    // The statement has no filter and no order, so the values are those of the first row returned;
    // a second customer order in the golden month would call for a WHERE here.
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 20);
    // 12 of the 20 ordered have been taken over, which leaves 8 open.
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 12);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("张三"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("客户甲"));
    // The purchase order is picked by its taken-over quantity, so this also fails when BeQuantity
    // is not 100.
    EXPECT_EQ(one("SELECT SupplierName FROM QueryInOrder WHERE BeQuantity = 100").toString(),
              QStringLiteral("供应商乙"));
    // What a customer owes, by date.
    EXPECT_DOUBLE_EQ(one("SELECT SUM(TotalSum - PaySum) FROM QueryGetAcct WHERE Client = 'C02' "
                         "AND Dates <= '2024-03-31'")
                         .toDouble(),
                     76);
}

TEST_P(QueryObjectsTest, StockViewsAgreeWithTheStockRowsAndWithEachOther) {
    fillGoldenMonth(conn());
    // QueryStock: every GoodsStock row with its quantity and value.
    EXPECT_EQ(one("SELECT COUNT(*) FROM QueryStock").toInt(),
              one("SELECT COUNT(*) FROM GoodsStock").toInt());
    // Together with the equal row counts above, this shows that the view neither loses, repeats
    // nor alters a stock row. A row whose quantity or value differs, or is NULL on either side,
    // drops out of the count and leaves fewer than 4.
    EXPECT_EQ(one("SELECT COUNT(*) FROM QueryStock q JOIN GoodsStock s ON s.GoodsId = q.GoodsId "
                  "AND s.StorageNo = q.StorageNo WHERE s.Quantity = q.Quantity AND "
                  "s.CostSum = q.CostSum")
                  .toInt(),
              4);
    QSqlQuery q = conn().select(QStringLiteral(
        "SELECT Quantity, CostSum, QtyUnit, QtyLing, SupplierName, StorageName, SinglePrice, "
        "MinQuantity FROM QueryStock WHERE GoodsId = 'G01' AND StorageNo = 'W1'"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 18);
    // 36 for 18 pieces, a cost of 2 each.
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 36);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 1);  // one box of 12
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 6);  // and 6 pieces
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("供应商甲"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("一号库"));
    EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 5);
    EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 50);
    // QueryStockZ: the same stock summed per goods.
    q = conn().select(QStringLiteral(
        "SELECT z.GoodsId, z.Quantity, z.CostSum, s.Quantity, s.CostSum FROM QueryStockZ z "
        "JOIN (SELECT GoodsId, SUM(Quantity) AS Quantity, SUM(CostSum) AS CostSum FROM "
        "QueryStock GROUP BY GoodsId) s ON s.GoodsId = z.GoodsId ORDER BY z.GoodsId"));
    // The join leaves out goods that only one of the two sides knows, and the loop would pass on
    // no rows at all. Counting the goods and expecting 3 afterwards closes that gap.
    int goods = 0;
    while (q.next()) {
        ++goods;
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), q.value(3).toDouble())
            << q.value(0).toString().toStdString();
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), q.value(4).toDouble())
            << q.value(0).toString().toStdString();
    }
    EXPECT_EQ(goods, 3);
    q = conn().select(
        QStringLiteral("SELECT Quantity, QtyUnit, QtyLing FROM QueryStockZ WHERE GoodsId = 'G01'"));
    ASSERT_TRUE(q.next());
    // The 18 pieces in W1 and 5 held elsewhere make 23, which is one box of 12 and 11 loose
    // pieces.
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 23);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 1);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 11);
    // Whole units count towards zero below zero stock too.
    conn().execute(
        QStringLiteral("UPDATE GoodsStock SET Quantity = -30 WHERE GoodsId = 'G01' "
                       "AND StorageNo = 'W1'"));
    q = conn().select(QStringLiteral(
        "SELECT QtyUnit, QtyLing FROM QueryStock WHERE GoodsId = 'G01' AND StorageNo = 'W1'"));
    ASSERT_TRUE(q.next());
    // -30 divided by 12 is -2.5 and is cut to -2, leaving -6 pieces, so that -2 * 12 - 6 is -30
    // again. Rounding down would give -3 boxes and +6 pieces, a mix of signs this check rules out.
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), -2);
    // The remainder carries the sign of the stock.
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), -6);
}

TEST_P(QueryObjectsTest, StkGetPayTotalBalancesEachAccountOverAPeriod) {
    // These are the golden accounts with their own opening sums and movements, not the golden
    // month used by the tests above.
    fillGoldenAccounts(conn());
    struct Row {
        QString account;
        double first, get, pay, last;
    };
    // Runs the procedure and copies its rows in the order they arrive. An empty result is at its
    // end straight after first() and gives an empty list, which is what the cases with unreported
    // codes expect.
    auto run = [&](const QDate& from, const QDate& to, const QString& account) {
        auto q = schema::StkGetPayTotal(conn(), from, to, account);
        QList<Row> rows;
        for (q->first(); !q->eof(); q->next())
            rows << Row{q->fieldByName(QStringLiteral("AccountNo")).asString(),
                        q->fieldByName(QStringLiteral("FirstSum")).asFloat(),
                        q->fieldByName(QStringLiteral("GetSum")).asFloat(),
                        q->fieldByName(QStringLiteral("PaySum")).asFloat(),
                        q->fieldByName(QStringLiteral("LastSum")).asFloat()};
        return rows;
    };
    // Turns a row into one short text such as "A1 1100 200 30 1270", so that a whole result can be
    // compared, and printed on failure, as a list of strings. Whole amounts appear without
    // decimals.
    auto text = [](const QList<Row>& rows) {
        QStringList out;
        for (const Row& r : rows)
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.account)
                       .arg(r.first)
                       .arg(r.get)
                       .arg(r.pay)
                       .arg(r.last);
        return out;
    };
    const QDate mar1(2024, 3, 1), mar31(2024, 3, 31);
    // In every expected row the last sum is the first plus received less paid: 1100 + 200 - 30 =
    // 1270 for A1 in March. On 1 March alone A1 shows only the 30 paid, so its 200 came in later
    // that month. A3 has no movement and is still listed with zeros, and an empty account asks for
    // all of them.
    const struct {
        const char* what;
        QDate from, to;
        QString account;
        QStringList rows;
    } cases[] = {
        {"every account; a code outside FirstAccount is not reported",
         mar1,
         mar31,
         {},
         {"A1 1100 200 30 1270", "A2 500 0 0 500", "A3 0 0 0 0"}},
        {"a movement on the start day counts in the period",
         mar1,
         mar1,
         "A1",
         {"A1 1100 0 30 1070"}},
        {"one account, the period reaching its movement",
         mar1,
         QDate(2024, 4, 2),
         "A2",
         {"A2 500 50 0 550"}},
        {"a code that is no account", mar1, mar31, "ZZ", {}},
        {"an unknown code", mar1, mar31, "NONE", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The lists are compared in order, so the procedure has to return the accounts sorted as
        // written in the cases.
        EXPECT_EQ(text(run(c.from, c.to, c.account)), c.rows);
    }
    // Ending today, the last balance is the account's running balance.
    for (const Row& r : run(QDate(2024, 1, 1), QDate::currentDate(), QString()))
        EXPECT_DOUBLE_EQ(
            r.last, one("SELECT BalanceSum FROM AccountSet WHERE Id = ?", {r.account}).toDouble())
            << r.account.toStdString();
    // Opened into the caller's own query, inside the caller's transaction.
    db::SqlQuery mine(&conn());
    // The movement inserted next is never committed. Only a procedure that reads through this same
    // connection, inside the open transaction, can see it.
    conn().begin();
    conn().execute(
        QStringLiteral("INSERT INTO FundGetPayDlt (Dates, AccountNo, GetSum, PaySum) "
                       "VALUES ('2024-03-20', 'A3', 9, 0)"));
    // This form opens the result in a query the caller owns, where the other one returns a query
    // of its own.
    schema::StkGetPayTotal(mine, mar1, mar31, QStringLiteral("A3"));
    ASSERT_EQ(mine.recordCount(), 1);
    // A3 stood at 0 for March in the cases above, so 9 can only come from the uncommitted
    // movement.
    EXPECT_DOUBLE_EQ(mine.fieldByName(QStringLiteral("LastSum")).asFloat(), 9);
    // Takes the extra movement out again, leaving the golden accounts as they were filled.
    conn().rollback();
}

// PostgreSQL prepares no EXPLAIN: the test's own text values stand in the
// statement as quoted literals.
QString withLiterals(QString sql, const QVariantList& values) {
    // Each value takes the leftmost question mark still in the text, so the values must come in
    // the order of the marks, one for each. A value must not contain a question mark itself, or
    // the next round would replace that one.
    for (const QVariant& v : values) {
        const int at = sql.indexOf(QLatin1Char('?'));
        // Doubling a quote keeps it inside the literal: a'b is written as 'a''b'.
        const QString quoted = v.toString().replace(QLatin1Char('\''), QStringLiteral("''"));
        sql.replace(at, 1, QLatin1Char('\'') + quoted + QLatin1Char('\''));
    }
    return sql;
}

// The line lists of a period, of a partner's period and of a goods' period,
// as the query windows state them, search an index of the line or journal
// table or of its document and read no such table whole. PostgreSQL, whose
// planner scans tables this small anyway, is asked with sequential scans
// priced out: a plan that still scans has no index to use.
TEST_P(QueryObjectsTest, LineListsOfAPeriodPartnerOrGoodsSearchAnIndex) {
    const db::Dialect& d = conn().dialect();
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    // The && in the cases is the condition's own operator and yields a combined condition, so each
    // case searches by this same period, some with a partner or goods added.
    const QueryCondition period = QueryCondition::dateRange("Dates", from, to);
    const struct {
        const char* view;
        QueryCondition where;
    } cases[] = {
        {"QueryOutDlt", period},
        {"QueryOutDlt", period && QueryCondition::equals("Client", "C01")},
        {"QueryOutDlt", period && QueryCondition::equals("GoodsId", "G1")},
        {"QueryInDlt", period},
        {"QueryInDlt", period && QueryCondition::equals("Supplier", "S01")},
        {"QueryInDlt", period && QueryCondition::equals("GoodsId", "G1")},
        {"GsInOutDlt", period},
        {"GsInOutDlt", period && QueryCondition::equals("GoodsId", "G1")},
    };
    // Line, journal and document tables: never read whole. Their aliases in the views are d and m.
    const QRegularExpression scanned(
        d.isPostgres()
            ? QStringLiteral("Seq Scan on (detailgso|detailgsin|goodsout|goodsin|gsinoutdlt)\\b")
            : QStringLiteral("^SCAN (TABLE )?(\\w+ AS )?"
                             "(d|m|DetailGsO|DetailGsIn|GoodsOut|GoodsIn|GsInOutDlt)\\b"));
    // The setting belongs to the session, so it has to be made on the connection that runs the
    // EXPLAIN, and it is reset after the loop.
    if (d.isPostgres()) conn().execute(QStringLiteral("SET enable_seqscan = off"));
    for (const auto& c : cases) {
        const QuerySelect select =
            QuerySelect(QLatin1String(c.view)).where(c.where).orderBy({"Dates"});
        SCOPED_TRACE(select.sql(d, QString()).toStdString());
        // SQLite explains a statement with bound values, so there the values are passed along; for
        // PostgreSQL they are written into the text first.
        QSqlQuery q =
            d.isPostgres()
                ? conn().select(QStringLiteral("EXPLAIN ") +
                                withLiterals(select.sql(d, QString()), select.condition().values()))
                : conn().select(QStringLiteral("EXPLAIN QUERY PLAN ") + select.sql(d, QString()),
                                select.condition().values());
        // PostgreSQL returns the plan text in its only column, SQLite in the fourth, after the
        // ids. Trimming removes the indentation of nested steps.
        QStringList plan;
        while (q.next()) plan << q.value(d.isPostgres() ? 0 : 3).toString().trimmed();
        const QString text = plan.join(QLatin1Char('\n'));
        // Guards against a plan that names no scanned table but also uses no index. PostgreSQL
        // writes Index, SQLite writes INDEX.
        EXPECT_TRUE(text.contains(QStringLiteral("Index")) ||
                    text.contains(QStringLiteral("INDEX")))
            << text.toStdString();
        // The steps are matched one by one because the SQLite pattern is tied to the start of the
        // text and would only see the first line of the joined plan.
        for (const QString& step : plan)
            EXPECT_FALSE(scanned.match(step).hasMatch()) << text.toStdString();
    }
    if (d.isPostgres()) conn().execute(QStringLiteral("RESET enable_seqscan"));
}

TEST_P(QueryObjectsTest, LinePrintNamesTheStoragesOfItsView) {
    // One visible column is set up for use code 001. Its two captions differ, so the expected
    // heading below shows that the print takes ColumnsNameb.
    conn().execute(QStringLiteral(
        "INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, "
        "TableOrder, IsKey, IsVisible, IsShow, UseCode) VALUES "
        "('PrintLines', 'GoodsId', '商品编号', '编号', 1, 0, 1, 1, '001')"));
    struct Case {
        const char* view;
        QStringList after;  // the columns behind the user's own
    };
    // A move has two storages and prints both, the issuing one first; other receipts have one; the
    // remaining two views add only the barcode.
    const QList<Case> cases = {
        {"QueryMove", {"转出仓名称", "转入仓名称", "条形码"}},
        {"QueryOtherIn", {"仓库名称", "条形码"}},
        {"QueryInPiao", {"条形码"}},
        {"QueryOutbj", {"条形码"}},  // any letter case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        db::SqlQuery q(&conn());
        q.setSql(LinePrintSql(conn(), QStringLiteral("PrintLines"), QStringLiteral("001"),
                              QString::fromLatin1(c.view)));
        // The parameter needs a value for the statement to open. No document is filled in, as only
        // the field names are read.
        q.setParam(QStringLiteral("BillNo"), QStringLiteral("XX"));
        ASSERT_NO_THROW(q.open());
        // The user's own columns come first and the fixed ones follow in exactly this order.
        EXPECT_EQ(q.fieldNames(), QStringList{QStringLiteral("编号")} + c.after);
        q.close();
    }
}

// Tests written with TEST_P run only through this line, once for each engine. The catalogue test
// at the top is a plain TEST and does not depend on it.
ERP_ON_BOTH_ENGINES(QueryObjectsTest);

}  // namespace
}  // namespace erp::test
