// The statements the production windows open: every document kind's list and
// print row and the bill of materials' lists read their own rows of a few
// documents and bills on the sample account set on both engines.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "frame/core/QueryCondition.h"
#include "production/core/ProdStatements.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MasterRows.h"
#include "tests/support/StatementCases.h"

namespace erp::production_core_test {
namespace {

using namespace erp::production;

// The sample account set with two documents of each production kind (one of
// March with two lines, one of April with one) naming the sample goods,
// clerks and warehouses, and two bills of materials: a statement joining the
// wrong row, summing the wrong lines or testing the wrong condition reads
// other rows than these.
class ProdStatementsTest : public test::SampleRowsTest {
  protected:
    void SetUp() override {
        SampleRowsTest::SetUp();
        // The base SetUp may have skipped the test; without this check the rows below would be
        // written on a connection that may not be there.
        if (IsSkipped()) return;
        test::MasterRows rows(conn());
        // Writes one master row and its detail rows straight into the tables, without a posting.
        // Totals in the print rows must thus come from what is stored here. `more` is taken by
        // value, so trimming it leaves the caller's map as it was.
        const auto document = [&](const QString& master, const QString& detail, const char* no,
                                  const char* date, const QList<std::pair<double, double>>& lines,
                                  QVariantMap more = {}) {
            // The product and warehouse where the kind keeps them.
            const QStringList columns = conn().columnNames(master);
            // keys() returns a list of its own, so removing from the map inside the loop is
            // allowed. Columns the master table lacks are dropped, which lets one `product` map
            // serve tables with different columns; case is ignored in the comparison.
            for (const QString& key : more.keys())
                if (!columns.contains(key, Qt::CaseInsensitive)) more.remove(key);
            more.insert(QStringLiteral("BillNo"), QString::fromLatin1(no));
            more.insert(QStringLiteral("Dates"), QString::fromLatin1(date));
            // Clerk 003 is the name expected in the document print rows below, while the fare rows
            // use 001. A join to the wrong clerk would therefore show a different name.
            more.insert(QStringLiteral("Clerk"), QStringLiteral("003"));
            rows.row(master, more);
            int item = 0;
            for (const auto& [quantity, sums] : lines)
                rows.row(detail, {{QStringLiteral("BillNo"), QString::fromLatin1(no)},
                                  {QStringLiteral("ItemIndex"), ++item},
                                  {QStringLiteral("GoodsId"), QStringLiteral("B0001")},
                                  {QStringLiteral("Quantity"), quantity},
                                  {QStringLiteral("Sums"), sums}});
        };
        // A0001 and warehouse 01 supply the product and warehouse names that the print rows must
        // find through their joins.
        const QVariantMap product{{QStringLiteral("ProcGoodsId"), QStringLiteral("A0001")},
                                  {QStringLiteral("StorageNo"), QStringLiteral("01")}};
        for (const ProdKind kind :
             {ProdKind::Project, ProdKind::ProdTask, ProdKind::MatOut, ProdKind::MatIn}) {
            // The table names come from ProdNames, the same source the test uses for its list
            // statements, so both follow a change there.
            const ProdNames& n = ProdNames::Of(kind);
            const QVariantMap more = kind == ProdKind::Project ? QVariantMap() : product;
            // M1 adds up to 5 pieces and 50 in money, A1 to 7 and 70. A total that mixed the two
            // would read 12 and 120, so a missing condition on the number cannot pass unnoticed.
            document(n.masterTable, n.detailTable, "M1", "2026-03-31", {{2, 20}, {3, 30}}, more);
            document(n.masterTable, n.detailTable, "A1", "2026-04-01", {{7, 70}}, more);
        }
        // Acceptance and stock-in documents have no ProdKind in the loop above, so their tables
        // are named directly. They get the same quantities, and the same totals are expected.
        for (const auto& [master, detail] : {std::pair{"GoodsProdCheck", "DetailProdCheck"},
                                             std::pair{"GoodsProdIn", "DetailProdIn"}}) {
            document(QLatin1String(master), QLatin1String(detail), "M1", "2026-03-31",
                     {{2, 20}, {3, 30}}, product);
            document(QLatin1String(master), QLatin1String(detail), "A1", "2026-04-01", {{7, 70}},
                     product);
        }
        // The fare documents get a master row only, and their total is stored in TotalSum instead
        // of being summed from lines. The first letter of the number picks the values: M1 gets
        // March and 500, A1 gets April and 9.
        for (const char* no : {"M1", "A1"})
            rows.row(QStringLiteral("GoodsProdFare"),
                     {{QStringLiteral("BillNo"), QString::fromLatin1(no)},
                      {QStringLiteral("Dates"),
                       no[0] == 'M' ? QStringLiteral("2026-03-31") : QStringLiteral("2026-04-01")},
                      {QStringLiteral("TotalSum"), no[0] == 'M' ? 500 : 9},
                      {QStringLiteral("Clerk"), QStringLiteral("001")}});
        // Bills of materials: the motor of steel and wire, the pump of boxes.
        rows.row(QStringLiteral("GoodsBom"), {{QStringLiteral("GoodsId"), QStringLiteral("A0001")},
                                              {QStringLiteral("Quantity"), 1}});
        rows.row(QStringLiteral("GoodsBom"), {{QStringLiteral("GoodsId"), QStringLiteral("A0002")},
                                              {QStringLiteral("Quantity"), 2}});
        // The motor has two parts and the pump one, with different quantities (3, 5, 1). A
        // component list that ignored the parent would return three rows instead of two.
        for (const auto& [parent, part, quantity] :
             {std::tuple{"A0001", "B0001", 3}, std::tuple{"A0001", "B0002", 5},
              std::tuple{"A0002", "B0003", 1}})
            rows.row(QStringLiteral("DetailGsBom"),
                     {{QStringLiteral("PGoodsId"), QString::fromLatin1(parent)},
                      {QStringLiteral("GoodsId"), QString::fromLatin1(part)},
                      {QStringLiteral("Quantity"), quantity}});
    }
};

TEST_P(ProdStatementsTest, EveryWindowStatementReadsItsOwnRows) {
    db::Connection& c = conn();
    using test::StatementRows;
    // M1 is dated on the upper bound itself and A1 one day after it. A range that left out its
    // last day would return nothing, and one that reached too far would return both.
    const QVariantMap month{{QStringLiteral("DateFrom"), "2026-03-01"},
                            {QStringLiteral("DateTo"), "2026-03-31"}};
    const QVariantMap m1{{QStringLiteral("BillNo"), "M1"}};
    const QStringList number{QStringLiteral("BillNo")};
    // The month's documents, its last day included; a document's print row
    // sums its own lines alone, with its clerk's name.
    for (const ProdKind kind :
         {ProdKind::Project, ProdKind::ProdTask, ProdKind::MatOut, ProdKind::MatIn}) {
        // The kind is cast to int so that it can be printed; the number in the trace tells which
        // kind failed.
        SCOPED_TRACE(int(kind));
        // With true the statement takes the DateFrom and DateTo parameters. The calls further down
        // pass false and no parameters, and get both documents.
        EXPECT_EQ(StatementRows(c, ProdDocumentsSql(ProdNames::Of(kind).masterTable, true), month,
                                {}, number),
                  QStringList{"M1"});
        // The clerk's name stands under one heading for plans and tasks and under another for
        // issues and returns, so the expected column has to follow the kind.
        const QString clerk = kind == ProdKind::Project || kind == ProdKind::ProdTask
                                  ? QStringLiteral("负责人姓名")
                                  : QStringLiteral("经办人");
        // StatementRows joins the named columns of a row with "|". For M1 that gives 2 + 3 = 5
        // pieces, 20 + 30 = 50 in money and the name of clerk 003.
        EXPECT_EQ(StatementRows(c, ProdBillPrintSql(kind), m1, {},
                                {QStringLiteral("单号"), QStringLiteral("总数量"),
                                 QStringLiteral("总金额"), clerk}),
                  QStringList{"M1|5|50|王五"});
    }
    // Checked for the task alone: the product name is reached from ProcGoodsId on the master row,
    // not from the goods of the lines, which are B0001.
    EXPECT_EQ(StatementRows(c, ProdBillPrintSql(ProdKind::ProdTask), m1, {},
                            {QStringLiteral("成品名称")}),
              QStringList{"电动机"});
    // The failing table is streamed into the message, as the loop sets no trace. M1 is expected
    // before A1, although A1 comes first as text.
    for (const char* master : {"GoodsProdCheck", "GoodsProdFare", "GoodsProdIn"})
        EXPECT_EQ(StatementRows(c, ProdDocumentsSql(QLatin1String(master), false), {}, {}, number),
                  (QStringList{"M1", "A1"}))
            << master;
    // Besides the line totals this row needs three joins: product, clerk and warehouse.
    EXPECT_EQ(StatementRows(
                  c, ProdCheckPrintSql(), m1, {},
                  {QStringLiteral("总数量"), QStringLiteral("总金额"), QStringLiteral("成品名称"),
                   QStringLiteral("负责人姓名"), QStringLiteral("仓库名")}),
              QStringList{"5|50|电动机|王五|成品仓"});
    // The 500 is TotalSum as stored, and the name is that of clerk 001, unlike the other print
    // rows.
    EXPECT_EQ(StatementRows(c, ProdFarePrintSql(), m1, {},
                            {QStringLiteral("总金额"), QStringLiteral("经办人姓名")}),
              QStringList{"500|张三"});
    EXPECT_EQ(StatementRows(
                  c, ProdInPrintSql(), m1, {},
                  {QStringLiteral("总数量"), QStringLiteral("总金额"), QStringLiteral("经办人")}),
              QStringList{"5|50|王五"});

    const QStringList bom{QStringLiteral("GoodsId"), QStringLiteral("GoodsName")};
    // Without a condition both bills of materials are listed, each with the name of its product
    // from the goods table.
    EXPECT_EQ(StatementRows(c, BomListSql(QString()), {}, {}, bom),
              (QStringList{"A0001|电动机", "A0002|水泵"}));
    // The text is looked for in the code or the name; here only the pump's name contains it.
    const QueryCondition find = QueryCondition::containsAny(
        {QStringLiteral("GoodsId"), QStringLiteral("GoodsName")}, QStringLiteral("水泵"));
    // The condition's SQL is built for the dialect of the connection, and its values are bound
    // separately. Both must come from the same QueryCondition, so that placeholders and values
    // agree in number and order.
    EXPECT_EQ(StatementRows(c, BomListSql(find.sql(c.dialect())), {}, find.values(), bom),
              QStringList{"A0002|水泵"});
    // The parent product selects the lines, so B0003, which belongs to the pump, must not appear
    // in either of the results below.
    const QVariantMap motor{{QStringLiteral("PGoodsId"), "A0001"}};
    EXPECT_EQ(StatementRows(c, BomComponentsSql(), motor, {},
                            {QStringLiteral("GoodsId"), QStringLiteral("GoodsName"),
                             QStringLiteral("Unit"), QStringLiteral("Quantity")}),
              (QStringList{"B0001|冷轧钢板|张|3", "B0002|铜线|公斤|5"}));
    // Reads the same two lines as the component list, but with the parent's code on each row in
    // place of the unit.
    EXPECT_EQ(StatementRows(c, BomLinesSql(), motor, {},
                            {QStringLiteral("GoodsId"), QStringLiteral("GoodsName"),
                             QStringLiteral("Quantity"), QStringLiteral("PGoodsId")}),
              (QStringList{"B0001|冷轧钢板|3|A0001", "B0002|铜线|5|A0001"}));
}

// Runs the whole test on each engine, so a statement that only one dialect accepts fails here.
ERP_ON_BOTH_ENGINES(ProdStatementsTest);

}  // namespace
}  // namespace erp::production_core_test
