// Material requirements planning on a two-level fixture: P1 (batch 10) needs
// 4 A and 2 D (5% loss); A (batch 2) needs 3 B (10% loss); B has stock 4, on
// order 2 and a minimum of 3. The gross requirement of each level follows its
// parent's requirement and batch, the multiplier rounded to the quantity
// decimals; every due date of a goods is netted against its whole stock,
// orders and minimum; a group's loss rate is the plain average of its lines';
// the rules drop their terms; every row is suggested, whatever the sign of its
// net; the prices and the lines a conversion prepares. The figures below are
// worked by hand: net = minimum + gross - stock + loss% x gross - on order.
#include <gtest/gtest.h>

#include "production/core/Mrp.h"
#include "tests/production/core/ProdCoreFixture.h"

namespace erp::production_core_test {
namespace {

using production::MrpDemand;
using production::MrpEngine;
using production::MrpPriceType;
using production::MrpResult;
using production::MrpRules;
using production::MrpSuggestion;

class MrpTest : public ProdCoreFixture {
  protected:
    void SetUp() override {
        ProdCoreFixture::SetUp();
        if (IsSkipped()) return;
        exec("UPDATE Goods SET GoodsProp = '自制', OrdInDay = 0, MinQuantity = 0");
        exec("UPDATE Goods SET GoodsProp = '外购', OrdInDay = 5, MinQuantity = 3 WHERE Id = 'B'");
        exec("UPDATE Goods SET GoodsProp = '外购或自制', OrdInDay = 2 WHERE Id = 'D'");
        exec("UPDATE Goods SET GoodsProp = '外购' WHERE Id IN ('P2', 'C')");
        exec("INSERT INTO GoodsBom (GoodsId, Quantity, lTime) VALUES ('P1', 10, 0), ('A', 2, 0)");
        exec(
            "INSERT INTO DetailGsBom (PGoodsId, GoodsId, Quantity, Wastage) VALUES "
            "('P1', 'A', 4, 0), ('P1', 'D', 2, 5), ('A', 'B', 3, 10)");
        openingStock("B", "01", 4, 8, 2);
        exec("UPDATE GoodsStock SET OrdInQty = 2 WHERE GoodsId = 'B'");
    }
    MrpDemand demand(const char* goods, double qty, QDate due, bool ticked = true) {
        MrpDemand d;
        d.IsSelect = ticked;
        d.Goods.GoodsId = QString::fromLatin1(goods);
        QSqlQuery q = conn().select(
            QStringLiteral("SELECT Name, Unit, OrdInDay, GoodsProp, MinQuantity FROM Goods "
                           "WHERE Id = ?"),
            {d.Goods.GoodsId});
        if (q.next()) {
            d.Goods.GoodsName = q.value(0).toString();
            d.Goods.Unit = q.value(1).toString();
            d.Goods.OrdInDay = q.value(2).toInt();
            d.Goods.GoodsProp = q.value(3).toString();
            d.Goods.MinQuantity = q.value(4).toDouble();
        }
        d.Ndate = due;
        d.yQty = d.cQty = qty;
        return d;
    }
    // "goods date m w s a k c j" per report row.
    static QStringList report(const MrpResult& r) {
        QStringList out;
        for (const auto& row : r.Report)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                       .arg(row.Goods.GoodsId, row.Ndate.toString(QStringLiteral("MMdd")))
                       .arg(row.mQty)
                       .arg(row.Wastage)
                       .arg(row.sQty)
                       .arg(row.aQty)
                       .arg(row.kQty)
                       .arg(row.cQty)
                       .arg(row.jQty);
        return out;
    }
    static QStringList suggestions(const QList<MrpSuggestion>& rows) {
        QStringList out;
        for (const auto& s : rows)
            out << QStringLiteral("%1 %2 %3")
                       .arg(s.Goods.GoodsId)
                       .arg(s.Quantity)
                       .arg(s.CDate.toString(QStringLiteral("MMdd")));
        return out;
    }
    const QDate d20{2026, 12, 20};
    const QDate d28{2026, 12, 28};
};

TEST_P(MrpTest, TwoLevelsExplodeByEachParentsBatch) {
    MrpEngine engine(conn(), 2);
    const MrpResult r =
        engine.Calculate({demand("P1", 25, d20), demand("P2", 3, d20, false)}, MrpRules());
    ASSERT_EQ(r.Error, QString());
    // A: 25 / 10 × 4 = 10; B: 10 / 2 × 3 = 15 (passing the product's 2.5
    // batches down unchanged would give 7.5); D: 5 with a loss of 0.25.
    EXPECT_EQ(report(r), (QStringList{"A 1220 10 0 0 0 0 0 10", "B 1220 15 10 1.5 3 4 2 13.5",
                                      "D 1220 5 5 0.25 0 0 0 5.25", "P1 1220 25 0 0 0 0 0 25"}));
    EXPECT_EQ(suggestions(r.Purchase), (QStringList{"B 13.5 1225", "D 5.25 1222"}));
    EXPECT_EQ(suggestions(r.Production), (QStringList{"A 10 1220", "D 5.25 1222", "P1 25 1220"}));
    ASSERT_EQ(r.Roots.size(), 1);
    EXPECT_EQ(r.Roots[0].Caption, QStringLiteral("P1 电动机 (25)"));
    EXPECT_TRUE(r.Roots[0].HasChildren);
    const auto level1 = engine.Children(QStringLiteral("P1"), 25, true);
    ASSERT_EQ(level1.size(), 2);
    EXPECT_EQ(level1[0].Caption, QStringLiteral("A  铁芯  (10)  个"));
    EXPECT_EQ(level1[1].Caption, QStringLiteral("D  螺丝  (5)  个"));
    EXPECT_FALSE(level1[1].HasChildren);
    const auto level2 = engine.Children(QStringLiteral("A"), level1[0].Quantity);
    ASSERT_EQ(level2.size(), 1);
    EXPECT_EQ(level2[0].Caption, QStringLiteral("B  线圈  (15)  个"));
}

TEST_P(MrpTest, DueDatesRulesAndCoveredNeeds) {
    struct Case {
        const char* name;
        QList<MrpDemand> demand;
        MrpRules rules;
        QStringList reportOfB;  // the B rows
        QStringList purchase;
    };
    MrpRules off;
    off.IsStkQty = off.IsMinQty = off.IsInOrderQty = off.IsWasteQty = false;
    MrpRules noStock;
    noStock.IsStkQty = false;
    const QList<Case> cases = {
        // The whole stock, the orders and the minimum are set against each
        // date: the 28th nets 3 + 6 - 4 + 0.6 - 2 = 3.6.
        {"two due dates",
         {demand("P1", 25, d20), demand("P1", 10, d28)},
         MrpRules(),
         {"B 1220 15 10 1.5 3 4 2 13.5", "B 1228 6 10 0.6 3 4 2 3.6"},
         {"B 13.5 1225", "B 3.6 0102", "D 5.25 1222", "D 2.1 1230"}},
        {"every rule off",
         {demand("P1", 25, d20)},
         off,
         {"B 1220 15 10 0 0 0 0 15"},
         {"B 15 1225", "D 5 1222"}},
        {"stock off",
         {demand("P1", 25, d20)},
         noStock,
         {"B 1220 15 10 1.5 3 0 2 17.5"},
         {"B 17.5 1225", "D 5.25 1222"}},
        // B demanded alone: no BOM, its own line with the loss rate of its
        // line in A's BOM (10%); the stock covers it: 3 + 1 - 4 + 0.1 - 2.
        {"covered need",
         {demand("B", 1, d20)},
         MrpRules(),
         {"B 1220 1 10 0.1 3 4 2 -1.9"},
         {"B -1.9 1225"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MrpEngine engine(conn(), 2);
        const MrpResult r = engine.Calculate(c.demand, c.rules);
        ASSERT_EQ(r.Error, QString());
        QStringList ofB;
        for (const QString& row : report(r))
            if (row.startsWith(QLatin1String("B "))) ofB << row;
        EXPECT_EQ(ofB, c.reportOfB);
        EXPECT_EQ(suggestions(r.Purchase), c.purchase);
    }
}

TEST_P(MrpTest, ThreeLevelsTwoDatesFullStockAveragedLossAndNegativeNets) {
    // A third level and goods on several paths: P1 also needs 1 B (10%) itself;
    // A also needs 3 D (15%) and 1 C (30%); B (batch 5) needs 2 C. So C is
    // needed on three paths (A-C, A-B-C, P1-B-C), D on two. P1 is itself a
    // component of P2 at 8% loss. D has 20 + 10 in two warehouses.
    exec("INSERT INTO GoodsBom (GoodsId, Quantity, lTime) VALUES ('B', 5, 0), ('P2', 1, 0)");
    exec(
        "INSERT INTO DetailGsBom (PGoodsId, GoodsId, Quantity, Wastage) VALUES "
        "('P1', 'B', 1, 10), ('A', 'D', 3, 15), ('A', 'C', 1, 30), ('B', 'C', 2, 0), "
        "('P2', 'P1', 1, 8)");
    openingStock("D", "01", 20, 20, 1);
    openingStock("D", "02", 10, 10, 1);
    MrpEngine engine(conn(), 2);
    const MrpResult r =
        engine.Calculate({demand("P1", 25, d20), demand("P1", 10, d28)}, MrpRules());
    ASSERT_EQ(r.Error, QString());
    // The 20th: 2.5 batches of P1: A 10, D 5, B 2.5; 5 batches of A: B 15,
    // D 15, C 5; 3 batches of B under A: C 6; 0.5 of B under P1: C 1; P1's
    // own line 25 at 8% (its loss in P2's BOM). The 28th: 1 batch: A 4, D 2,
    // B 1; A: B 6, D 6, C 2; B under A: C 2.4; B under P1: C 0.4; P1 10.
    // A group's loss rate is the plain average over its lines: C (30 + 0 + 0)
    // / 3 = 10 (by quantity it would be 12.5, by BOM line 15), D (5 + 15) / 2
    // = 10. Every date is set against the whole stock, orders and minimum:
    // B nets 3 + 17.5 - 4 + 1.75 - 2 = 16.25 and 3 + 7 - 4 + 0.7 - 2 = 4.7;
    // D 20 - 30 + 2 = -8 and 8 - 30 + 0.8 = -21.2.
    EXPECT_EQ(report(r), (QStringList{
                             "A 1220 10 0 0 0 0 0 10",
                             "A 1228 4 0 0 0 0 0 4",
                             "B 1220 17.5 10 1.75 3 4 2 16.25",
                             "B 1228 7 10 0.7 3 4 2 4.7",
                             "C 1220 12 10 1.2 0 0 0 13.2",
                             "C 1228 4.8 10 0.48 0 0 0 5.28",
                             "D 1220 20 10 2 0 30 0 -8",
                             "D 1228 8 10 0.8 0 30 0 -21.2",
                             "P1 1220 25 8 2 0 0 0 27",
                             "P1 1228 10 8 0.8 0 0 0 10.8",
                         }));
    // Negative nets are suggested too, in both lists.
    EXPECT_EQ(suggestions(r.Purchase), (QStringList{"B 16.25 1225", "B 4.7 0102", "C 13.2 1220",
                                                    "C 5.28 1228", "D -8 1222", "D -21.2 1230"}));
    EXPECT_EQ(suggestions(r.Production),
              (QStringList{"A 10 1220", "A 4 1228", "D -8 1222", "D -21.2 1230", "P1 27 1220",
                           "P1 10.8 1228"}));
    for (const auto* list : {&r.Purchase, &r.Production})
        for (const MrpSuggestion& s : *list) EXPECT_DOUBLE_EQ(s.jQty, s.Quantity);
}

TEST_P(MrpTest, BatchMultipliersAreRoundedToTheQuantityDecimals) {
    struct Case {
        int quantDeci;
        QStringList report;  // goods and gross
        QString level1;      // the tree's first component
    };
    // 1.234 of P1 is 0.1234 batches: 0.12 with two decimals (A 0.48, so A's
    // own multiplier 0.24 and B 0.72), 0.123 with three (A 0.492, B 0.738).
    for (const Case& c :
         {Case{2, {"A 0.48", "B 0.72", "D 0.24", "P1 1.234"}, "A  铁芯  (0.48)  个"},
          Case{3, {"A 0.492", "B 0.738", "D 0.246", "P1 1.234"}, "A  铁芯  (0.492)  个"}}) {
        SCOPED_TRACE(c.quantDeci);
        MrpEngine engine(conn(), c.quantDeci);
        const MrpResult r = engine.Calculate({demand("P1", 1.234, d20)}, MrpRules());
        QStringList gross;
        for (const auto& row : r.Report)
            gross << QStringLiteral("%1 %2").arg(row.Goods.GoodsId).arg(row.mQty);
        EXPECT_EQ(gross, c.report);
        EXPECT_EQ(engine.Children(QStringLiteral("P1"), 1.234, true).value(0).Caption, c.level1);
    }
}

TEST_P(MrpTest, NothingTickedAndAStoredCycleStop) {
    MrpEngine engine(conn(), 2);
    EXPECT_EQ(engine.Calculate({demand("P1", 25, d20, false)}, MrpRules()).Error,
              QStringLiteral("请先选择下要计算的成品!"));
    exec("INSERT INTO GoodsBom (GoodsId, Quantity, lTime) VALUES ('B', 1, 0)");
    exec("INSERT INTO DetailGsBom (PGoodsId, GoodsId, Quantity, Wastage) VALUES ('B', 'P1', 1, 0)");
    MrpEngine fresh(conn(), 2);
    const MrpResult r = fresh.Calculate({demand("P1", 25, d20)}, MrpRules());
    EXPECT_EQ(r.Error, QStringLiteral("\"电动机\"被循环调用,循环关系为:P1--->A--->B--->P1"));
    EXPECT_TRUE(r.Report.isEmpty());
    // A product with a batch of 0 is not exploded.
    exec("DELETE FROM DetailGsBom WHERE PGoodsId = 'B'");
    exec("UPDATE GoodsBom SET Quantity = 0 WHERE GoodsId = 'A'");
    MrpEngine third(conn(), 2);
    const MrpResult flat = third.Calculate({demand("P1", 25, d20)}, MrpRules());
    EXPECT_EQ(report(flat), (QStringList{"A 1220 10 0 0 0 0 0 10", "D 1220 5 5 0.25 0 0 0 5.25",
                                         "P1 1220 25 0 0 0 0 0 25"}));
}

TEST_P(MrpTest, RulesAreStoredAndPricesAndConversionLinesFollowTheGoods) {
    MrpRules rules = production::ReadMrpRules(conn());
    EXPECT_TRUE(rules.IsStkQty && rules.IsMinQty && rules.IsInOrderQty && rules.IsWasteQty);
    rules.IsMinQty = false;
    production::SaveMrpRules(conn(), rules);
    EXPECT_FALSE(production::ReadMrpRules(conn()).IsMinQty);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MrpCalcu"), 1);

    exec("UPDATE Goods SET LastInPrice = 2.2, Unit1 = '箱' WHERE Id = 'B'");
    openingStock("B", "02", 1, 3, 3);
    exec(
        "INSERT INTO GoodsIn (BillNo, Dates, isRed, ChongNo) VALUES "
        "('JH261201001', '2026-12-01', 0, NULL), ('JH261202001', '2026-12-02', 0, NULL), "
        "('JH261203001', '2026-12-03', 1, 'JH261202001')");
    exec(
        "INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, Quantity, Price) VALUES "
        "('JH261201001', 1, 'B', 5, 2), ('JH261202001', 1, 'B', 5, 2.6), "
        "('JH261203001', 1, 'B', -5, 9)");
    QList<MrpSuggestion> rows(3);
    rows[0].Goods.GoodsId = QStringLiteral("B");
    rows[1].Goods.GoodsId = QStringLiteral("D");
    rows[2].Goods.GoodsId = QStringLiteral("A");
    struct Case {
        MrpPriceType type;
        double b, d;
    };
    for (const Case& c : {Case{MrpPriceType::LastIn, 2.2, 0}, Case{MrpPriceType::MaxIn, 2.6, 0},
                          Case{MrpPriceType::MinIn, 2, 0}, Case{MrpPriceType::StockCost, 2.5, 0}}) {
        SCOPED_TRACE(int(c.type));
        production::ImportMrpPrices(conn(), rows, c.type);
        EXPECT_DOUBLE_EQ(rows[0].Price, c.b);
        EXPECT_DOUBLE_EQ(rows[1].Price, c.d);
    }
    production::ImportMrpPrices(conn(), rows, MrpPriceType::None);  // cancelled: unchanged
    EXPECT_DOUBLE_EQ(rows[0].Price, 2.5);

    // Only the ticked row becomes a line, rounded to the decimals; a
    // negative quantity is carried over.
    rows[0].Quantity = 13.456;
    rows[1].Quantity = 4;
    rows[2].Isselect = true;
    rows[2].Quantity = -1.234;
    rows[2].Price = 2.567;
    rows[2].Goods.GoodsName = QStringLiteral("铁芯");
    EXPECT_TRUE(production::MrpConversionLines(conn(), {rows[0], rows[1]}, 2, 2).isEmpty());
    const auto lines = production::MrpConversionLines(conn(), rows, 2, 2);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].GoodsId, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(lines[0].Quantity, -1.23);
    EXPECT_DOUBLE_EQ(lines[0].Price, 2.57);
    EXPECT_DOUBLE_EQ(lines[0].QtyRate, 12);
}

ERP_ON_BOTH_ENGINES(MrpTest);

}  // namespace
}  // namespace erp::production_core_test
