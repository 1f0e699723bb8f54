// The goods price changes on both engines: the batch recomputation (one
// statement, sources read as they were), its condition, and the single change.

#include <QSqlQuery>
#include <array>

#include "master/core/PriceChange.h"
#include "platform/db/RowStamp.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"

using namespace erp::master;

namespace erp::test {
namespace {

// Runs the batch and the single price change on four goods rows and compares the outcome with
// fixed texts. The fixture fills a new schema, and prices() reads the whole table back, so a row
// that should have stayed as it was shows up as readily as a wrong result. The batch test puts the
// rows back before each case, while the single change starts from the rows as inserted and also
// checks the row count and the row stamps.
class PriceChangeTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this test the
        // schema would be created on an engine that was skipped.
        if (IsSkipped()) return;
        createAccountSetSchema();
        // code, name, category, purchase, retail price
        struct G {
            const char* id;
            const char* name;
            const char* sort;
            double in, single;
        };
        // The rows fit the conditions tested below: A01 and A02 share category 01, B01 has 01 only
        // at the end of its category, and its name alone holds an underscore, a wildcard in LIKE.
        for (const G& g : {G{"A01", "螺栓", "01", 10, 13}, G{"A02", "螺母", "01", 2.5, 3},
                           G{"B01", "垫片_圈", "0201", 4, 5}, G{"C01", "扳手", "03", 20, 0}})
            conn().execute(QStringLiteral("INSERT INTO Goods (Id, Name, SortCode, InPrice, "
                                          "SinglePrice, BatchPrice) VALUES (?, ?, ?, ?, ?, 7)"),
                           {QString::fromLatin1(g.id), QString::fromUtf8(g.name),
                            QString::fromLatin1(g.sort), g.in, g.single});
    }
    // "InPrice/SinglePrice/BatchPrice" of each goods item, in code order.
    QStringList prices() {
        QStringList out;
        QSqlQuery q = conn().select(QStringLiteral(
            "SELECT Id, InPrice, SinglePrice, BatchPrice, SalePrice5 FROM Goods ORDER BY Id"));
        // Numbers are printed with six significant digits, so 3.338333... reads 3.33833. The
        // fourth number is SalePrice5, and a NULL price would read as 0.
        while (q.next())
            out << QStringLiteral("%1 %2/%3/%4/%5")
                       .arg(q.value(0).toString())
                       .arg(q.value(1).toDouble())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble())
                       .arg(q.value(4).toDouble());
        return out;
    }
};

TEST_P(PriceChangeTest, BatchReadsEverySourceAsItWasAndKeepsToItsCondition) {
    struct Case {
        const char* name;
        // Target index, source index, factor, addend. {7, 1, 2, 1} sets SalePrice5 to SinglePrice
        // × 2 + 1, which makes 27 from A01's 13 and 7 from A02's 3.
        QList<PriceAssignment> assignments;
        GoodsCondition condition;
        QStringList expected;
    };
    const QStringList untouched{"A01 10/13/7/0", "A02 2.5/3/7/0", "B01 4/5/7/0", "C01 20/0/7/0"};
    // Sets each price to itself × 1 + 0, so every column is assigned and none may change.
    const QList<PriceAssignment> identity = [] {
        QList<PriceAssignment> all;
        for (int i = 0; i < kGoodsPriceCount; ++i) all << PriceAssignment{i, i, 1, 0};
        return all;
    }();
    // The filter takes code, name and category. Code a0 finds A01 and A02, so case is ignored;
    // category 01 leaves out 0201, so it matches from the start. An empty condition means all
    // goods.
    const std::vector<Case> cases = {
        {"an untouched batch changes nothing", identity, {}, untouched},
        {"no assignment writes nothing", {}, {}, untouched},
        // Retail := purchase × 1.2 and purchase := purchase × 1.1 in one batch:
        // the retail price comes from the old purchase price.
        {"sources are the old values",
         {{1, 0, 1.2, 0}, {0, 0, 1.1, 0}},
         {},
         {"A01 11/12/7/0", "A02 2.75/3/7/0", "B01 4.4/4.8/7/0", "C01 22/24/7/0"}},
        // The server's result is stored as it comes: no rounding to the price decimals.
        {"results are stored unrounded",
         {{2, 0, 1.0 / 3.0, 0.005}},
         {},
         {"A01 10/13/3.33833/0", "A02 2.5/3/0.838333/0", "B01 4/5/1.33833/0",
          "C01 20/0/6.67167/0"}},
        {"the last condition: category 01 and below",
         {{7, 1, 2, 1}},
         GoodsPriceFilter({}, {}, QStringLiteral("01")),
         {"A01 10/13/7/27", "A02 2.5/3/7/7", "B01 4/5/7/0", "C01 20/0/7/0"}},
        {"a name condition matches its text literally",
         {{7, 0, 1, 0}},
         GoodsPriceFilter({}, QStringLiteral("_"), {}),
         {"A01 10/13/7/0", "A02 2.5/3/7/0", "B01 4/5/7/4", "C01 20/0/7/0"}},
        {"a blank typed is part of the code's text",
         {{7, 0, 1, 0}},
         GoodsPriceFilter(QStringLiteral("a0 "), {}, {}),
         {"A01 10/13/7/0", "A02 2.5/3/7/0", "B01 4/5/7/0", "C01 20/0/7/0"}},
        {"the code wins over the name",
         {{7, 0, 1, 0}},
         GoodsPriceFilter(QStringLiteral("a0"), QStringLiteral("扳手"), {}),
         {"A01 10/13/7/10", "A02 2.5/3/7/2.5", "B01 4/5/7/0", "C01 20/0/7/0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases must not build on each other, so the four columns that prices() reads are put back
        // first. A case writing another price column would need it reset here too.
        conn().execute(
            QStringLiteral("UPDATE Goods SET InPrice = ?, SinglePrice = ?, BatchPrice = 7, "
                           "SalePrice5 = 0 WHERE Id = ?"),
            {10, 13, QStringLiteral("A01")});
        conn().execute(
            QStringLiteral("UPDATE Goods SET InPrice = 2.5, SinglePrice = 3, "
                           "BatchPrice = 7, SalePrice5 = 0 WHERE Id = 'A02'"));
        conn().execute(
            QStringLiteral("UPDATE Goods SET InPrice = 4, SinglePrice = 5, "
                           "BatchPrice = 7, SalePrice5 = 0 WHERE Id = 'B01'"));
        conn().execute(
            QStringLiteral("UPDATE Goods SET InPrice = 20, SinglePrice = 0, "
                           "BatchPrice = 7, SalePrice5 = 0 WHERE Id = 'C01'"));
        ChangePriceBatch(conn(), c.assignments, c.condition);
        EXPECT_EQ(prices(), c.expected);
    }
    // Price indexes run from 0 to 7, so 8 is the first one refused.
    EXPECT_THROW(ChangePriceBatch(conn(), {{8, 0, 1, 0}}, {}), std::invalid_argument);
    // A goods item without a source price gets none, not the addend.
    conn().execute(QStringLiteral("UPDATE Goods SET InPrice = NULL WHERE Id = 'A02'"));
    // Relies on the last case having left A01's purchase price at 10: 10 × 2 + 1 = 21.
    ChangePriceBatch(conn(), {{1, 0, 2, 1}}, {});
    QSqlQuery q =
        conn().select(QStringLiteral("SELECT Id, SinglePrice FROM Goods WHERE Id IN ('A01', 'A02') "
                                     "ORDER BY Id"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 21);
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(1).isNull());
}

TEST_P(PriceChangeTest, SingleChangeSetsTheEightPricesOfOneGoodsItem) {
    const auto stamp = [&](const char* id) {
        return db::StoredRowStamp(conn(), QStringLiteral("Goods"), {QStringLiteral("Id")},
                                  {QString::fromLatin1(id)});
    };
    // Both stamps must be read before the change, as they stand for what an open window remembers.
    const db::RowStamp a01 = stamp("A01"), a02 = stamp("A02");
    // Same order as the batch indexes: purchase 12.346, retail 14, batch 13, and the last entry is
    // SalePrice5.
    std::array<double, kGoodsPriceCount> p{12.346, 14, 13, 0, 0, 0, 0, 0};
    EXPECT_EQ(ChangePriceSingle(conn(), QStringLiteral("A01"), p), 1);
    EXPECT_EQ(prices(),
              (QStringList{"A01 12.346/14/13/0", "A02 2.5/3/7/0", "B01 4/5/7/0", "C01 20/0/7/0"}));
    // A goods window holding A01 as it was read saves no more; A02 is untouched.
    EXPECT_NE(stamp("A01"), a01);
    EXPECT_EQ(stamp("A02"), a02);
    // The result is the number of rows changed, so an unknown code gives 0 and does not throw.
    EXPECT_EQ(ChangePriceSingle(conn(), QStringLiteral("ZZZ"), p), 0);
}

}  // namespace

ERP_ON_BOTH_ENGINES(PriceChangeTest);

}  // namespace erp::test
