// The stock ledger and summary procedures, the stock statements at each price
// basis, the order and shortage figures, the distribution and the deletion of
// an empty stock row, on both engines over the fixture's small month.

#include <QSqlQuery>
#include <thread>

#include "queries/core/StockLedger.h"
#include "queries/core/StockQueries.h"
#include "tests/queries/core/StockQueryFixture.h"

namespace erp::stockq_test {
namespace {

using stockq::StkInOutStat;
using stockq::StkInOutStatTotal;
using Rows = QList<QStringList>;

const QDate kFrom(2026, 12, 1), kTo(2026, 12, 14);

class StockLedgerTest : public StockQueryFixture {
  protected:
    Rows ledger(const char* goods, const char* sort, const char* storage,
                const QStringList& columns = {QStringLiteral("GoodsId"), QStringLiteral("Optype"),
                                              QStringLiteral("BillNo"), QStringLiteral("Stkqty"),
                                              QStringLiteral("StkSum")},
                QDate from = kFrom, QDate to = kTo) {
        auto q = StkInOutStat(conn(), from, to, QString::fromLatin1(goods),
                              QString::fromLatin1(sort), QString::fromLatin1(storage));
        return table(*q, columns);
    }
    Rows total(const char* goods, const char* sort, const char* storage, QDate to = kTo,
               QDate from = kFrom) {
        auto q = StkInOutStatTotal(conn(), from, to, QString::fromLatin1(goods),
                                   QString::fromLatin1(sort), QString::fromLatin1(storage));
        return table(*q, stockq::StkInOutStatTotalColumns());
    }
    Rows select(const QuerySelect& s, const QStringList& columns) {
        s.check();
        db::SqlQuery q(&conn());
        q.setSql(s.sql(conn().dialect()));
        s.bind(q);
        q.open();
        return table(q, columns);
    }
};

TEST_P(StockLedgerTest, BlockRunsFromTheOpeningThroughEachMovement) {
    // The opening stock row plus November's receipt open the month at 10/100.
    const QStringList cols = {QStringLiteral("Optype"), QStringLiteral("Dates"),
                              QStringLiteral("BillNo"), QStringLiteral("Inqty"),
                              QStringLiteral("InSum"),  QStringLiteral("Outqty"),
                              QStringLiteral("OutSum"), QStringLiteral("Stkqty"),
                              QStringLiteral("StkSum"), QStringLiteral("StorageName")};
    EXPECT_EQ(
        ledger("G01", "", "W1", cols),
        (Rows{{"期初", "2026-12-01", "", "0", "0", "0", "0", "10", "100", ""},
              {"采购入库", "2026-12-03", "JH261203001", "5", "50", "0", "0", "15", "150", "总仓"},
              {"销售出库", "2026-12-05", "XS261205001", "0", "0", "3", "31", "12", "119", "总仓"},
              {"调拨出仓", "2026-12-06", "DB261206001", "0", "0", "2", "20", "10", "99", "总仓"},
              {"期末", "2026-12-14", "", "5", "50", "5", "51", "10", "99", ""}}));
    // The unit cost to four decimals.
    auto q = StkInOutStat(conn(), kFrom, kTo, QStringLiteral("G01"), {}, QStringLiteral("W1"));
    q->fetchAll();
    q->first();
    q->moveBy(2);
    EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("OutPrice")).asFloat(), 10.3333);

    // A period without movements: the opening and closing rows alone; a
    // period before the first day's movements of the next month likewise.
    EXPECT_EQ(ledger("G01", "", "W1",
                     {QStringLiteral("Optype"), QStringLiteral("Stkqty"), QStringLiteral("StkSum")},
                     QDate(2026, 12, 7), QDate(2026, 12, 31)),
              (Rows{{"期初", "10", "99"}, {"期末", "10", "99"}}));
    // Every warehouse of the goods in one block: W2's transfer in makes no difference
    // to the goods' total, which the last movement shows.
    EXPECT_EQ(ledger("G01", "", ""), (Rows{{"G01", "期初", "", "10", "100"},
                                           {"G01", "采购入库", "JH261203001", "15", "150"},
                                           {"G01", "销售出库", "XS261205001", "12", "119"},
                                           {"G01", "调拨出仓", "DB261206001", "10", "99"},
                                           {"G01", "调拨入仓", "DB261206001", "12", "119"},
                                           {"G01", "期末", "", "12", "119"}}));
}

TEST_P(StockLedgerTest, ParametersChooseTheBlocks) {
    // Each block starts from its own opening row, never from the one before.
    struct Case {
        const char* goods;
        const char* sort;
        const char* storage;
        Rows frames;  // the opening and closing rows: goods, kind, stock, value
    };
    const QStringList cols = {QStringLiteral("GoodsId"), QStringLiteral("Optype"),
                              QStringLiteral("Stkqty"), QStringLiteral("StkSum")};
    const Case cases[] = {
        {"G02", "", "", {{"G02", "期初", "0", "0"}, {"G02", "期末", "8", "16"}}},
        {"",
         "01%",
         "",
         {{"G01", "期初", "10", "100"},
          {"G01", "期末", "12", "119"},
          {"G02", "期初", "0", "0"},
          {"G02", "期末", "8", "16"}}},
        {"", "0102", "", {{"G02", "期初", "0", "0"}, {"G02", "期末", "8", "16"}}},
        {"",
         "",
         "",
         {{"G01", "期初", "10", "100"},
          {"G01", "期末", "12", "119"},
          {"G02", "期初", "0", "0"},
          {"G02", "期末", "8", "16"},
          {"G03", "期初", "0", "0"},
          {"G03", "期末", "0", "0"}}},
        {"",
         "",
         "W2",
         {{"G01", "期初", "0", "0"},
          {"G01", "期末", "2", "20"},
          {"G02", "期初", "0", "0"},
          {"G02", "期末", "8", "16"}}},
        {"G03", "", "W1", {}},  // no stock row there: no block
        {"", "09", "", {}},
    };
    for (const Case& c : cases) {
        Rows frames;
        for (const QStringList& r : ledger(c.goods, c.sort, c.storage, cols))
            if (r[1] == stockq::LedgerOpeningKind() || r[1] == stockq::LedgerClosingKind())
                frames << r;
        EXPECT_EQ(frames, c.frames) << c.goods << "/" << c.sort << "/" << c.storage;
    }
}

TEST_P(StockLedgerTest, ClosingAtTodayTiesToTheStockAndTheSummaryToTheBlocks) {
    const QDate today(2026, 12, 31);
    auto q = StkInOutStat(conn(), kFrom, today, {}, {}, {});
    QHash<QString, QPair<double, double>> closing;
    QHash<QString, QList<double>> blocks;  // in qty, in value, out qty, out value
    for (q->first(); !q->eof(); q->next()) {
        const QString goods = q->fieldByName(QStringLiteral("GoodsId")).asString();
        if (q->fieldByName(QStringLiteral("Optype")).asString() == stockq::LedgerClosingKind())
            closing[goods] = {q->fieldByName(QStringLiteral("Stkqty")).asFloat(),
                              q->fieldByName(QStringLiteral("StkSum")).asFloat()};
    }
    QSqlQuery s = conn().select(QStringLiteral(
        "SELECT GoodsId, SUM(Quantity), SUM(CostSum) FROM GoodsStock GROUP BY GoodsId"));
    int goods = 0;
    while (s.next()) {
        ++goods;
        const QString id = s.value(0).toString();
        ASSERT_TRUE(closing.contains(id)) << id.toStdString();
        EXPECT_DOUBLE_EQ(closing[id].first, s.value(1).toDouble()) << id.toStdString();
        EXPECT_DOUBLE_EQ(closing[id].second, s.value(2).toDouble()) << id.toStdString();
    }
    EXPECT_EQ(goods, closing.size());

    // The summary's line of each goods is its ledger block's frame.
    EXPECT_EQ(total("", "", "", today),
              (Rows{{"G01", "内六角螺丝", "个", "M6", "6x20", "10", "100", "7", "70", "5", "51",
                     "12", "119"},
                    {"G02", "六角螺母", "个", "M8", "8", "0", "0", "8", "16", "0", "0", "8", "16"},
                    {"G03", "扳手", "把", "W12", "12寸", "0", "0", "0", "0", "0", "0", "0", "0"}}));
    EXPECT_EQ(total("G01", "", "W2"), (Rows{{"G01", "内六角螺丝", "个", "M6", "6x20", "0", "0", "2",
                                             "20", "0", "0", "2", "20"}}));
}

TEST_P(StockLedgerTest, SummaryOfAPeriodWithoutMovementsCarriesTheOpening) {
    // Movements only before the period (or none at all): the opening is the
    // closing, the movement columns 0; the first period holds the opening row.
    struct Case {
        QDate from, to;
        Rows lines;  // goods, opening qty/value, in qty/value, out qty/value, closing qty/value
    };
    const Case cases[] = {
        {QDate(2026, 12, 7),
         QDate(2026, 12, 31),
         {{"G01", "12", "119", "0", "0", "0", "0", "12", "119"},
          {"G02", "8", "16", "0", "0", "0", "0", "8", "16"},
          {"G03", "0", "0", "0", "0", "0", "0", "0", "0"}}},
        {QDate(2026, 11, 1),
         QDate(2026, 11, 30),
         {{"G01", "6", "60", "4", "40", "0", "0", "10", "100"},
          {"G02", "0", "0", "0", "0", "0", "0", "0", "0"},
          {"G03", "0", "0", "0", "0", "0", "0", "0", "0"}}},
        {QDate(2027, 1, 1),
         QDate(2027, 1, 31),
         {{"G01", "12", "119", "0", "0", "0", "0", "12", "119"},
          {"G02", "8", "16", "0", "0", "0", "0", "8", "16"},
          {"G03", "0", "0", "0", "0", "0", "0", "0", "0"}}},
    };
    for (const Case& c : cases) {
        Rows lines;
        for (QStringList r : total("", "", "", c.to, c.from)) {
            r.remove(1, 4);  // name, unit, model, standard
            lines << r;
        }
        EXPECT_EQ(lines, c.lines) << c.from.toString(Qt::ISODate).toStdString();
    }
}

TEST_P(StockLedgerTest, TwoRunsAtOnceKeepTheirOwnRows) {
    // No shared work table: two connections read their own results side by side.
    auto other = openAnother();
    auto mine = StkInOutStat(conn(), kFrom, kTo, QStringLiteral("G01"), {}, QStringLiteral("W1"));
    auto theirs = StkInOutStat(*other, kFrom, kTo, QStringLiteral("G02"), {}, {});
    EXPECT_EQ(table(*mine, {QStringLiteral("GoodsId")}).size(), 5);
    EXPECT_EQ(table(*theirs, {QStringLiteral("GoodsId")}), (Rows{{"G02"}, {"G02"}, {"G02"}}));
    EXPECT_EQ(table(*mine, {QStringLiteral("GoodsId")}).size(), 5);
}

TEST_P(StockLedgerTest, PriceBasesValueTheStock) {
    // G01 in W1: 10 at cost 99; each basis shows its price and the value
    // rounded to two decimals; the per-goods window sums both warehouses.
    struct Case {
        int basis;
        const char* price;
        const char* value;
        const char* zong;  // G01 over W1 and W2 (12)
    };
    const Case cases[] = {
        {0, "9.9", "99", "119"}, {1, "9.5", "95", "114"},           {2, "10.2", "102", "122.4"},
        {3, "11", "110", "132"}, {4, "12.345", "123.45", "148.14"}, {5, "13", "130", "156"},
        {6, "14", "140", "168"}, {9, "9.9", "99", "119"},
    };
    const QueryCondition g01 =
        QueryCondition::equals(QStringLiteral("GoodsId"), QStringLiteral("G01"));
    const QueryCondition w1 =
        QueryCondition::equals(QStringLiteral("StorageNo"), QStringLiteral("W1"));
    // At cost the stock row's own moving-average price.
    const QString cost = number(
        conn()
            .scalar(QStringLiteral("SELECT CostPrice FROM GoodsStock WHERE GoodsId = 'G01' AND "
                                   "StorageNo = 'W1'"))
            .toDouble());
    for (const Case& c : cases) {
        const QString price =
            stockq::NormalPriceBasis(c.basis) == 0 ? cost : QString::fromLatin1(c.price);
        EXPECT_EQ(select(stockq::StockSelect(c.basis, g01 && w1),
                         {QStringLiteral("CostPrice"), QStringLiteral("CostSum")}),
                  (Rows{{price, QString::fromLatin1(c.value)}}))
            << c.basis;
        EXPECT_EQ(select(stockq::StockZongSelect(c.basis, g01), {QStringLiteral("Sums")}),
                  (Rows{{c.zong}}))
            << c.basis;
    }
    // The footer sums the rounded values: 4.3 x 12.345 = 53.0835 -> 53.08 twice, not 106.167.
    exec("UPDATE GoodsStock SET Quantity = 4.3 WHERE GoodsId = 'G01'");
    const QuerySelect both = stockq::StockSelect(4, g01);
    QSqlQuery sum = conn().select(both.sumSql(conn().dialect(), {QStringLiteral("CostSum")}, {}),
                                  both.condition().values());
    ASSERT_TRUE(sum.next());
    EXPECT_NEAR(sum.value(0).toDouble(), 106.16, 1e-9);
    exec("UPDATE GoodsStock SET Quantity = 10 WHERE GoodsId = 'G01' AND StorageNo = 'W1'");
    exec("UPDATE GoodsStock SET Quantity = 2 WHERE GoodsId = 'G01' AND StorageNo = 'W2'");

    // Second units: 10 at 4 a box is 2 boxes and 2; no rate keeps everything in the unit.
    EXPECT_EQ(
        select(stockq::StockSelect(0, w1),
               {QStringLiteral("GoodsId"), QStringLiteral("QtyUnit"), QStringLiteral("QtyLing")}),
        (Rows{{"G01", "2", "2"}}));
    EXPECT_EQ(stockq::QtyUnitText(2, QStringLiteral("盒"), 2, QStringLiteral("个")),
              QStringLiteral("2盒 2个"));
    // Without a second unit the parts still stand one after the other.
    EXPECT_EQ(stockq::QtyUnitText(0, QString(), 11, QStringLiteral("台")),
              QStringLiteral("0 11台"));
}

TEST_P(StockLedgerTest, OrdersAndShortage) {
    // G03 in W3: stock 10, 5 on purchase orders, 3 promised: 12 after the orders.
    exec(
        "UPDATE GoodsStock SET Quantity = 10, CostSum = 200, OrdInQty = 5, OrdOutQty = 3 "
        "WHERE GoodsId = 'G03'");
    exec("UPDATE Goods SET MinQuantity = 20 WHERE Id = 'G03'");
    const QueryCondition g03 =
        QueryCondition::equals(QStringLiteral("GoodsId"), QStringLiteral("G03"));
    EXPECT_EQ(select(stockq::StockOrderSelect(g03), {QStringLiteral("OrdQty")}), (Rows{{"12"}}));
    // Minimum 20, stock 8, 5 on order, 2 promised: 9 missing; with 15 on order none.
    struct Case {
        double stock, onOrder, promised;
        Rows listed;
    };
    const Case cases[] = {{8, 5, 2, {{"G03", "9"}}}, {8, 15, 2, {}}};
    for (const Case& c : cases) {
        conn().execute(QStringLiteral("UPDATE GoodsStock SET Quantity = ?, OrdInQty = ?, "
                                      "OrdOutQty = ? WHERE GoodsId = 'G03'"),
                       {c.stock, c.onOrder, c.promised});
        EXPECT_EQ(select(stockq::StockAddSelect(g03),
                         {QStringLiteral("GoodsId"), QStringLiteral("OverQty")}),
                  c.listed)
            << c.onOrder;
    }
    // The condition narrows the short goods; G01 (minimum 20, 12 in stock) is short too.
    exec("UPDATE GoodsStock SET OrdInQty = 0 WHERE GoodsId = 'G03'");
    EXPECT_EQ(select(stockq::StockAddSelect({}),
                     {QStringLiteral("GoodsId"), QStringLiteral("StorageNo")}),
              (Rows{{"G01", "W1"}, {"G01", "W2"}, {"G03", "W3"}}));
    EXPECT_EQ(select(stockq::StockAddSelect(QueryCondition::beginsWith(QStringLiteral("SortCode"),
                                                                       QStringLiteral("02"))),
                     {QStringLiteral("GoodsId")}),
              (Rows{{"G03"}}));
    exec("UPDATE GoodsStock SET Quantity = 0, CostSum = 0, OrdOutQty = 0 WHERE GoodsId = 'G03'");
}

TEST_P(StockLedgerTest, DistributionOverTheWarehouses) {
    const QStringList storages = {QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3")};
    const auto rows = stockq::ReadStockDistribution(conn(), storages, {});
    ASSERT_EQ(rows.size(), 3);
    // G01 in two of three warehouses: 0 in the third, totals of the two.
    EXPECT_EQ(rows[0].GoodsId, QStringLiteral("G01"));
    EXPECT_EQ(rows[0].Qty, (QList<double>{10, 2, 0}));
    EXPECT_EQ(rows[0].Sum, (QList<double>{99, 20, 0}));
    EXPECT_DOUBLE_EQ(rows[0].hjQty, 12);
    EXPECT_DOUBLE_EQ(rows[0].hjSum, 119);
    // A warehouse without columns (added after the window was built) counts in the totals only.
    const auto late = stockq::ReadStockDistribution(
        conn(), {QStringLiteral("W1")},
        QueryCondition::equals(QStringLiteral("GoodsId"), QStringLiteral("G01")));
    ASSERT_EQ(late.size(), 1);
    EXPECT_EQ(late[0].Qty, (QList<double>{10}));
    EXPECT_DOUBLE_EQ(late[0].hjQty, 12);
}

TEST_P(StockLedgerTest, OnlyAnEmptyStockRowIsDeleted) {
    using stockq::StockRowDelete;
    struct Case {
        const char* set;
        StockRowDelete result;
    };
    const Case cases[] = {
        {"Quantity = 0, CostSum = 0.01", StockRowDelete::NotEmpty},
        {"OrdInQty = 5", StockRowDelete::NotEmpty},
        {"OrdOutQty = 1", StockRowDelete::NotEmpty},
        {"FirstQty = 1", StockRowDelete::NotEmpty},
        {"FirstSum = 3", StockRowDelete::NotEmpty},
        {"Quantity = 0", StockRowDelete::Deleted},
    };
    const QString g = QStringLiteral("G03"), w = QStringLiteral("W3");
    for (const Case& c : cases) {
        exec(
            "UPDATE GoodsStock SET Quantity = 0, CostSum = 0, OrdInQty = 0, OrdOutQty = 0, "
            "FirstQty = 0, FirstSum = 0 WHERE GoodsId = 'G03'");
        conn().execute(QStringLiteral("UPDATE GoodsStock SET %1 WHERE GoodsId = 'G03'")
                           .arg(QString::fromLatin1(c.set)));
        EXPECT_EQ(stockq::DeleteEmptyStockRow(conn(), g, w), c.result) << c.set;
        EXPECT_EQ(
            conn()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStock WHERE GoodsId = 'G03'"))
                .toInt(),
            c.result == StockRowDelete::Deleted ? 0 : 1)
            << c.set;
    }
    EXPECT_EQ(stockq::DeleteEmptyStockRow(conn(), g, w), StockRowDelete::Missing);
    // The other rows were not touched.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStock")).toInt(), 3);
}

TEST_P(StockLedgerTest, DeleteBesideAReceiptLosesNothing) {
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "row locks: PostgreSQL";
    // A receipt of G03 into W3 holds its row; the delete waits for it, reads
    // the row again and refuses: the receipt's stock stays.
    conn().begin();
    stock_.PostAtAmount(StockMove::In, QStringLiteral("G03"), QStringLiteral("W3"), 1, 20);
    stock_.WriteStockJournal({.move = StockMove::In,
                              .opType = QStringLiteral("采购入库"),
                              .dates = QDate(2026, 12, 10),
                              .billNo = QStringLiteral("JH261210001"),
                              .goodsId = QStringLiteral("G03"),
                              .storageNo = QStringLiteral("W3"),
                              .quantity = 1,
                              .price = 20,
                              .costSum = 20,
                              .itemIndex = 1,
                              .sum = 20});
    stockq::StockRowDelete result = stockq::StockRowDelete::Deleted;
    std::thread other([&] {
        auto c = database().connect();
        result = stockq::DeleteEmptyStockRow(*c, QStringLiteral("G03"), QStringLiteral("W3"));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    conn().commit();
    other.join();
    EXPECT_EQ(result, stockq::StockRowDelete::NotEmpty);
    EXPECT_DOUBLE_EQ(
        conn()
            .scalar(QStringLiteral("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'G03'"))
            .toDouble(),
        1);
}

TEST_P(StockLedgerTest, BasisIsStoredAloneAndResolvingNames) {
    exec("DELETE FROM AcctInfo");
    exec("INSERT INTO AcctInfo (CorpName, StkPriceType) VALUES ('甲公司', 1)");
    stockq::StorePriceBasis(conn(), 4);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT StkPriceType FROM AcctInfo")).toInt(), 4);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CorpName FROM AcctInfo")).toString(),
              QStringLiteral("甲公司"));
    stockq::StorePriceBasis(conn(), 7);  // outside 0-6 counts as cost
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT StkPriceType FROM AcctInfo")).toInt(), 0);

    struct Case {
        const char* chosen;
        const char* text;
        const char* goods;
    };
    const Case cases[] = {{"G02", "whatever", "G02"}, {"", "G01", "G01"}, {"", "扳手", "G03"},
                          {"", "690002", "G02"},      {"", "螺丝", ""},   {"G99", "", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(
            stockq::ResolveGoods(conn(), QString::fromLatin1(c.chosen), QString::fromUtf8(c.text)),
            QString::fromLatin1(c.goods))
            << c.text;
    EXPECT_EQ(stockq::ResolveStorage(conn(), {}, QStringLiteral("分仓")), QStringLiteral("W2"));
    EXPECT_EQ(stockq::ResolveSupplier(conn(), {}, QStringLiteral("华强五金")),
              QStringLiteral("S01"));
    EXPECT_EQ(stockq::ResolveSupplier(conn(), {}, QStringLiteral("东方商行")), QString());
    EXPECT_EQ(stockq::ResolveGoodsSort(conn(), {}, QStringLiteral("螺母")), QStringLiteral("0102"));
}

ERP_ON_BOTH_ENGINES(StockLedgerTest);

}  // namespace
}  // namespace erp::stockq_test
