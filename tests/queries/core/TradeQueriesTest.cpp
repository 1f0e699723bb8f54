// The purchase and sales statements on the fixture month, both engines: the
// summaries against their lines, gross profit and its rate, the rankings'
// shares, the salesman performance against the receivables, the unsold goods'
// day limits and the open orders.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <tuple>

#include "platform/db/SqlQuery.h"
#include "queries/core/TradeQueries.h"
#include "tests/queries/core/TradeQueryFixture.h"
#include "tests/support/DbFixture.h"

namespace erp::queries_test {
namespace {

using namespace erp::queries;

// Runs the trade statements against a real database filled with one hand-computed month and
// compares the rows with literal figures. Before each parameterised test, SetUp builds the schema
// and inserts the month, so a test may change the data without touching its neighbours. A test
// builds a statement under a date condition, the helpers turn its result into maps keyed by
// lower-case column name, and the static helpers take single columns or totals from them.
// Summaries are then checked twice, against the literals and against the detail lines fetched with
// the same condition narrowed to the row's key. The gain rate test needs no database and stands
// outside the fixture.
class TradeQueriesTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this check the
        // schema and the inserts would still run for an engine that was skipped.
        if (IsSkipped()) return;
        createAccountSetSchema();
        tqFillMonth(conn());
    }

    // The last day belongs to the period: XS2 and JH2 are dated 12-31 and the expected sums need
    // both. XS4 in November and XT2 in January lie just outside, so a range that is too wide shows
    // up in the figures; G02 would sell 50 instead of 40.
    static QueryCondition december() {
        return QueryCondition::dateRange(QStringLiteral("Dates"), QDate(2026, 12, 1),
                                         QDate(2026, 12, 31));
    }

    // The rows of a statement, column (lower case) -> value.
    QList<QVariantMap> rows(const QuerySelect& s) {
        // The condition's values travel apart from the SQL text, so both have to come from the
        // same statement object for placeholders and values to match.
        QSqlQuery q = conn().select(s.sql(conn().dialect(), QString()), s.condition().values());
        return read(q);
    }
    // The counterpart for statements that open themselves on a db::SqlQuery. This cursor is walked
    // with first, eof and next, whereas the QSqlQuery in read() starts before its first row and
    // needs next() to reach it. Both overloads give the same shape, so the tests can treat their
    // results alike.
    QList<QVariantMap> rows(const TradeSql& sql) {
        db::SqlQuery q(&conn());
        sql.open(q);
        QList<QVariantMap> out;
        for (q.first(); !q.eof(); q.next()) {
            QVariantMap row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row.insert(q.field(i).fieldName().toLower(), q.field(i).value());
            out << row;
        }
        return out;
    }
    // Names are lowered so that one spelling serves both engines, which means lookups must use
    // lower case. If two columns of a result share a name after lowering, the later one replaces
    // the earlier in the map.
    static QList<QVariantMap> read(QSqlQuery& q) {
        QList<QVariantMap> out;
        while (q.next()) {
            QVariantMap row;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) row.insert(r.fieldName(i).toLower(), q.value(i));
            out << row;
        }
        return out;
    }
    // A column that is absent or NULL counts as 0, so a misspelt name yields a total of 0 and no
    // error. Where 0 is the expected figure, this helper alone does not prove that the column
    // exists.
    static double sumOf(const QList<QVariantMap>& rows, const char* column) {
        double s = 0;
        for (const QVariantMap& r : rows) s += r.value(QString::fromLatin1(column)).toDouble();
        return s;
    }
    static QList<double> numbers(const QList<QVariantMap>& rows, const char* name) {
        QList<double> out;
        for (const QVariantMap& r : rows) out << r.value(QString::fromLatin1(name)).toDouble();
        return out;
    }
    // NULL and absent columns come out as empty strings. The list keeps the order of the rows, so
    // comparing it with a literal list checks the sorting and the number of rows together with the
    // values.
    static QStringList column(const QList<QVariantMap>& rows, const char* name) {
        QStringList out;
        for (const QVariantMap& r : rows) out << r.value(QString::fromLatin1(name)).toString();
        return out;
    }
};

// The expected sums are gross, before returns: G01 sells 50 on XS1 and 30 on XS3, giving 80,
// although 10 of it came back. C02 keeps its 100 although the whole delivery was returned. The
// returned amounts are compared separately through backqty and backsum.
TEST_P(TradeQueriesTest, EverySummaryRowAddsUpToTheLinesOfItsDrillDown) {
    const struct {
        TradeSide side;
        TradeGroup group;
        QStringList keys;    // the rows, in order
        QList<double> sums;  // their "sums"
    } cases[] = {
        {TradeSide::Sales, TradeGroup::Partner, {"C01", "C02"}, {120, 100}},
        {TradeSide::Sales, TradeGroup::PartnerSort, {"0101", "02"}, {120, 100}},
        {TradeSide::Sales, TradeGroup::Goods, {"G01", "G02", "G03"}, {80, 40, 100}},
        {TradeSide::Sales, TradeGroup::Operationer, {"O1", "O2"}, {90, 130}},
        {TradeSide::Sales, TradeGroup::Department, {"D1", "D2"}, {120, 100}},
        {TradeSide::Purchase, TradeGroup::Partner, {"S01", "S02"}, {450, 50}},
        {TradeSide::Purchase, TradeGroup::Goods, {"G01", "G02", "G03"}, {300, 50, 150}},
        {TradeSide::Purchase, TradeGroup::Operationer, {"O1", "O2"}, {450, 50}},
        {TradeSide::Purchase, TradeGroup::Department, {"D1", "D2"}, {450, 50}},
    };
    for (const auto& c : cases) {
        const QString key = TradeGroupKey(c.side, c.group);
        SCOPED_TRACE(key.toStdString());
        const QList<QVariantMap> summary = rows(TradeSummary(c.side, c.group, december()));
        EXPECT_EQ(column(summary, key.toLower().toLatin1().constData()), c.keys);
        // Stops the test before the loop indexes the expected sums with a row number they may not
        // have.
        ASSERT_EQ(summary.size(), c.sums.size());
        for (int i = 0; i < summary.size(); ++i) {
            const QVariantMap& row = summary[i];
            EXPECT_DOUBLE_EQ(row.value("sums").toDouble(), c.sums[i]);
            // The drill-down keeps the month and adds the row's key, as read from the summary
            // itself. Without the month G02 would also collect the November line of XS4, and its
            // lines would no longer add up to the row.
            const QList<QVariantMap> lines =
                rows(TradeLines(TradeLineView(c.side),
                                december() && QueryCondition::key(key, row.value(key.toLower()))));
            for (const char* col : {"quantity", "taxsums", "backqty", "backsum"})
                EXPECT_DOUBLE_EQ(sumOf(lines, col), row.value(QString::fromLatin1(col)).toDouble())
                    << col;
            EXPECT_DOUBLE_EQ(sumOf(lines, "sums"), row.value("sums").toDouble());
        }
    }
    // The purchase summary per supplier carries the supplier's contact columns;
    // the sales one the customer's category.
    const QList<QVariantMap> suppliers =
        rows(TradeSummary(TradeSide::Purchase, TradeGroup::Partner, december()));
    EXPECT_EQ(suppliers[0].value("tel").toString(), QStringLiteral("222"));
    EXPECT_EQ(suppliers[0].value("bankno").toString(), QStringLiteral("BS1"));
    // The main menu's run: the same rows and sums, the contact columns empty.
    const QList<QVariantMap> bare =
        rows(TradeSummary(TradeSide::Purchase, TradeGroup::Partner, december(), false));
    ASSERT_EQ(bare.size(), suppliers.size());
    for (int i = 0; i < bare.size(); ++i) {
        EXPECT_EQ(bare[i].value("supplier"), suppliers[i].value("supplier"));
        EXPECT_DOUBLE_EQ(bare[i].value("sums").toDouble(), suppliers[i].value("sums").toDouble());
        for (const char* c : {"tel", "contact", "postcode", "taxno", "bankno"})
            EXPECT_EQ(bare[i].value(QString::fromLatin1(c)).toString(), QString()) << c;
    }
    const QList<QVariantMap> sorts =
        rows(TradeSummary(TradeSide::Sales, TradeGroup::PartnerSort, december()));
    EXPECT_EQ(sorts[0].value("clientsortname").toString(), QStringLiteral("上海"));
    EXPECT_EQ(sorts[0].value("client").toString(), QString());
}

TEST_P(TradeQueriesTest, GrossProfitOfLinesAndSummariesWithTheirRates) {
    const QList<QVariantMap> lines = rows(GainRows(GainGroup::Line, december()));
    // By date: XS1 (two lines), XS3, XS2; every column of the view beside the profit.
    EXPECT_EQ(column(lines, "billno"), (QStringList{"XS1", "XS1", "XS3", "XS2"}));
    for (const char* c : {"sortcode", "operationer", "storageno", "itemindex", "sums"})
        EXPECT_TRUE(lines[0].contains(QString::fromLatin1(c))) << c;
    // Profit is what stays sold less the cost of what stays sold. The first line of XS1 gives (50
    // - 10) - (30 - 6) = 16, its second 40 - 20 = 20, XS3 30 - 36 = -6, and the fully returned XS2
    // gives 0.
    EXPECT_EQ(numbers(lines, "gainsum"), (QList<double>{16, 20, -6, 0}));
    // The last argument changes the order from date to goods, which brings the two G01 lines
    // together.
    const QList<QVariantMap> byGoods = rows(GainRows(GainGroup::Line, december(), true));
    EXPECT_EQ(column(byGoods, "goodsid"), (QStringList{"G01", "G01", "G02", "G03"}));

    const struct {
        GainGroup group;
        QStringList keys;
        QList<double> cost, gain;
        QList<std::optional<double>> rate;
    } cases[] = {
        {GainGroup::Goods,
         {"G01", "G02", "G03"},
         {60, 20, 0},
         {10, 20, 0},
         {14.29, 50.0, std::nullopt}},
        {GainGroup::Client, {"C01", "C02"}, {80, 0}, {30, 0}, {27.27, std::nullopt}},
    };
    for (const auto& c : cases) {
        // G01 shows why the rate has to come from the sums: its lines earn 16 on 40 and -6 on 30,
        // that is 40 % and -20 %, averaging 10 %, while the row earns 10 on 70, or 14.29 %.
        const QList<QVariantMap> summary = rows(GainRows(c.group, december()));
        const char* key = c.group == GainGroup::Goods ? "goodsid" : "client";
        EXPECT_EQ(column(summary, key), c.keys);
        ASSERT_EQ(summary.size(), c.keys.size());
        for (int i = 0; i < summary.size(); ++i) {
            const QVariantMap& r = summary[i];
            EXPECT_DOUBLE_EQ(r.value("costsum").toDouble(), c.cost[i]) << c.keys[i].toStdString();
            EXPECT_DOUBLE_EQ(r.value("gainsum").toDouble(), c.gain[i]);
            // The rate of the row's own sums, never an average of its lines'.
            EXPECT_EQ(GainRate(r.value("sums").toDouble(), r.value("backsum").toDouble(),
                               r.value("gainsum").toDouble()),
                      c.rate[i]);
            // The lines of the row add up to it.
            const QList<QVariantMap> own = rows(GainRows(
                GainGroup::Line, december() && QueryCondition::key(c.group == GainGroup::Goods
                                                                       ? QStringLiteral("GoodsId")
                                                                       : QStringLiteral("Client"),
                                                                   c.keys[i])));
            EXPECT_DOUBLE_EQ(sumOf(own, "gainsum"), c.gain[i]);
            // The summary's cost is already net of returned goods, whereas a line holds the two
            // parts apart. For G01 that is (30 + 36) - 6 = 60.
            EXPECT_DOUBLE_EQ(sumOf(own, "costsum") - sumOf(own, "bcostsum"), c.cost[i]);
        }
    }
}

TEST(TradeGainRate, EmptyWhenNothingIsLeftSoldElseRoundedHalfAwayFromZero) {
    const struct {
        double sums, back, gain;
        std::optional<double> rate;
    } cases[] = {
        {100, 100, 0, std::nullopt},                       // returned in full
        {0, 0, 0, std::nullopt},                           // nothing sold
        {100, 0, 12.3456, 12.35},                          // 12.3456 %
        {100, 0, -12.3456, -12.35},                        // a loss
        {200, 0, 0.25, 0.13},                              // 0.125 % rounds away from zero
        {200, 0, -0.25, -0.13},      {40, 10, 16, 53.33},  // of what is left sold
        {30, 0, -6, -20.0},
    };
    // The comparison is exact, so the result must be the very double of the two-decimal literal.
    // An empty rate equals only another empty one and is not the same as a rate of 0.
    for (const auto& c : cases) EXPECT_EQ(GainRate(c.sums, c.back, c.gain), c.rate) << c.gain;
}

TEST_P(TradeQueriesTest, RankingSharesAddUpToAHundredAndZeroTotalsAreSound) {
    // The totals are the divisors of the shares and must be read under the same condition as the
    // ranking, or the shares will not add up to 100. Here net sales are 40 + 40 + 30 + 0 = 110 and
    // the profit is 16 + 20 - 6 + 0 = 30.
    const RankTotals totals = ReadRankTotals(conn(), december());
    EXPECT_DOUBLE_EQ(totals.netSales, 110);
    EXPECT_DOUBLE_EQ(totals.gross, 30);
    const QList<QVariantMap> goods =
        rows(RankingSql(conn().dialect(), RankGroup::Goods, december(), totals));
    EXPECT_EQ(column(goods, "goodsid"), (QStringList{"G01", "G02", "G03"}));
    // Quantities and sums are net of returns: G01 has 10 + 6 - 2 = 14 pieces and 80 - 10 = 70, a
    // share of 70 / 110 = 63.64 %. G03 was returned in full and still keeps its row, with zeros.
    const QList<double> qty{14, 20, 0}, net{70, 40, 0}, sumRate{63.64, 36.36, 0}, gain{10, 20, 0},
        gainRate{33.33, 66.67, 0};
    for (int i = 0; i < goods.size(); ++i) {
        EXPECT_DOUBLE_EQ(goods[i].value("quantity").toDouble(), qty[i]);
        EXPECT_DOUBLE_EQ(goods[i].value("sums").toDouble(), net[i]);
        // The narrow tolerance demands shares already rounded to two decimals, since the unrounded
        // 63.6363... would miss it. The totals further down allow 0.01 because rounded shares need
        // not add up to exactly 100.
        EXPECT_NEAR(goods[i].value("sumrate").toDouble(), sumRate[i], 1e-9);
        EXPECT_DOUBLE_EQ(goods[i].value("gainsum").toDouble(), gain[i]);
        EXPECT_NEAR(goods[i].value("gainrate").toDouble(), gainRate[i], 1e-9);
    }
    EXPECT_NEAR(sumOf(goods, "sumrate"), 100, 0.01);
    EXPECT_NEAR(sumOf(goods, "gainrate"), 100, 0.01);
    const QList<QVariantMap> clients =
        rows(RankingSql(conn().dialect(), RankGroup::Client, december(), totals));
    EXPECT_EQ(column(clients, "clientname"), (QStringList{"客户甲", "客户乙"}));
    EXPECT_NEAR(sumOf(clients, "sumrate"), 100, 0.01);

    // Fully returned sales: no net sales, so no ranking at all.
    const QueryCondition returned = december() && QueryCondition::equals("Client", "C02");
    EXPECT_DOUBLE_EQ(ReadRankTotals(conn(), returned).netSales, 0);
    // A gross profit of 0: every share is 0, the sales share too.
    conn().execute(QStringLiteral("UPDATE DetailGsO SET CostSum = 40 WHERE GoodsId = 'G02'"));
    const QueryCondition nuts = december() && QueryCondition::equals("GoodsId", "G02");
    const RankTotals zero = ReadRankTotals(conn(), nuts);
    EXPECT_DOUBLE_EQ(zero.gross, 0);
    const QList<QVariantMap> one =
        rows(RankingSql(conn().dialect(), RankGroup::Operationer, nuts, zero));
    // Only O1 sold G02 in December, on XS1. The row has to survive the zero divisor and still show
    // its sales of 40.
    ASSERT_EQ(one.size(), 1);
    EXPECT_DOUBLE_EQ(one[0].value("sumrate").toDouble(), 0);
    EXPECT_DOUBLE_EQ(one[0].value("gainrate").toDouble(), 0);
    EXPECT_DOUBLE_EQ(one[0].value("sums").toDouble(), 40);
}

TEST_P(TradeQueriesTest, SalesmanTotalsEqualHisDeliveriesReceivedAndOpenAmounts) {
    const QList<QVariantMap> all = rows(OperationerRows(december(), true));
    EXPECT_EQ(column(all, "billno"), (QStringList{"XS1", "XS1", "XS3", "XS2"}));
    // O1 has XS1 alone: 90 sold, 10 returned, 50 received, so 30 open; the cost is (30 - 6) + 20 =
    // 44 and the profit 80 - 44 = 36. O2 has XS3 and XS2: the open 30 and the loss of 6 come from
    // XS3, since the returned XS2 adds nothing to either.
    const struct {
        const char* clerk;
        double sale, paid, open, back, cost, grasp;
    } cases[] = {{"O1", 90, 50, 30, 10, 44, 36}, {"O2", 130, 0, 30, 100, 36, -6}};
    for (const auto& c : cases) {
        const QList<QVariantMap> own = rows(
            OperationerRows(december() && QueryCondition::equals("Operationer", c.clerk), true));
        EXPECT_NEAR(sumOf(own, "salesum"), c.sale, 1e-9) << c.clerk;
        EXPECT_NEAR(sumOf(own, "paysum"), c.paid, 1e-9);
        EXPECT_NEAR(sumOf(own, "notpaysum"), c.open, 1e-9);
        EXPECT_NEAR(sumOf(own, "backsum"), c.back, 1e-9);
        EXPECT_NEAR(sumOf(own, "costsum"), c.cost, 1e-9);
        EXPECT_NEAR(sumOf(own, "graspsum"), c.grasp, 1e-9);
        // The receivable list counts the same open amount for his deliveries.
        const double open =
            conn()
                .scalar(QStringLiteral(
                            "SELECT SUM(NotPaySum) FROM QueryGetNot WHERE Operationer = ? AND "
                            "Dates >= '2026-12-01' AND Dates < '2027-01-01'"),
                        {QString::fromLatin1(c.clerk)})
                .toDouble();
        EXPECT_NEAR(open, c.open, 1e-9);
    }
    // The received 50 of XS1 spread by amount: 50/90 of it on the first line.
    EXPECT_NEAR(all[0].value("paysum").toDouble(), 27.7778, 1e-9);
    // The second line receives 50 * 40 / 90. The shares are expected rounded to four decimals, and
    // the two together must still make the full 50.
    EXPECT_NEAR(all[1].value("paysum").toDouble(), 22.2222, 1e-9);
}

TEST_P(TradeQueriesTest, UnsoldGoodsAreThoseLastSoldLongerAgoThanTheirLimit) {
    // Last sales: G01 12-15 (limit 30), G02 12-01 (limit 0), G03 12-31 (no
    // limit), G04 never sold.
    const struct {
        const char* today;
        QStringList goods;
    } cases[] = {
        {"2026-12-01", {}},       // G02 sold today with a limit of 0: not yet
        {"2026-12-02", {"G02"}},  // sold yesterday: unsold
        {"2027-01-14", {"G02"}},  // G01: 30 days, not more than its limit
        {"2027-01-15", {"G01", "G02"}},
        {"2030-01-01", {"G01", "G02"}},  // G03 has no limit, G04 no sale
    };
    for (const auto& c : cases) {
        // The day is passed in as text, so these cases do not depend on the clock. A product is
        // listed when more days than its limit have passed: G01, sold on 12-15 with a limit of 30,
        // is at 30 days on 01-14 and at 31 on 01-15.
        const QList<QVariantMap> found =
            rows(UnsoldSql(conn().dialect(), {}, QString::fromLatin1(c.today)));
        EXPECT_EQ(column(found, "goodsid"), c.goods) << c.today;
    }
    const QList<QVariantMap> g02 = rows(UnsoldSql(
        conn().dialect(), QueryCondition::equals("GoodsId", "G02"), QStringLiteral("2027-01-15")));
    ASSERT_EQ(g02.size(), 1);
    // G02 was sold on 11-20 and again on 12-01, and the later sale counts. From there to
    // 2027-01-15 it is 45 days.
    EXPECT_EQ(g02[0].value("dates").toString(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(g02[0].value("realday").toInt(), 45);
    EXPECT_EQ(g02[0].value("limitday").toInt(), 0);
    // The server's own date, as the window counts.
    EXPECT_EQ(ServerToday(conn()), QDate::currentDate().toString(Qt::ISODate));
}

TEST_P(TradeQueriesTest, OpenOrdersLeaveOutFullOverAndReversedLines) {
    // Gives each line as bill number and goods, so that one list shows both which lines were
    // chosen and their order. The flag narrows the view to the open lines.
    const auto lines = [this](const char* view, bool open) {
        QStringList out;
        for (const QVariantMap& r : rows(OrderLines(QString::fromLatin1(view), december(), open)))
            out << r.value("billno").toString() + QLatin1Char('/') + r.value("goodsid").toString();
        return out;
    };
    EXPECT_EQ(lines("QueryOutOrder", false),
              (QStringList{"XD1/G01", "XD1/G02", "XD1/G03", "XD2/G03", "XD3/G03"}));
    // Of XD1 only G01 remains, with 16 of 20 taken; G02 is full and G03 has 12 taken of 10.
    // Comparing quantities would not be enough for the reversed pair: XD2 has 0 of 5 taken, and
    // XD3's -5 is above its -6. Both carry a ChongNo, which is what sets them apart.
    EXPECT_EQ(lines("QueryOutOrder", true), (QStringList{"XD1/G01"}));
    // JD1 has a null string as its ChongNo where the other unreversed orders have an empty
    // variant, and its G03 line, 4 of 10 taken, must still count as open.
    EXPECT_EQ(lines("QueryInOrder", true), (QStringList{"JD1/G03"}));
    EXPECT_EQ(lines("QueryOutBj", false), (QStringList{"XB1/G01"}));
    EXPECT_EQ(lines("QueryInBj", false), (QStringList{"JB1/G02"}));
}

TEST_P(TradeQueriesTest, ReturnStatisticsSetTheReturnLinesBesideTheSales) {
    // Per goods: G01 sold 16 for 80 and 2 for 10 taken back in December; G03
    // sold in December, returned in January: nothing returned in the period.
    const QList<QVariantMap> goods = rows(BackSummary(TradeSide::Sales, true, december()));
    EXPECT_EQ(column(goods, "goodsid"), (QStringList{"G01", "G02", "G03"}));
    EXPECT_EQ(numbers(goods, "outsum"), (QList<double>{80, 40, 100}));
    // Returns count by the date of the return document. G03 therefore shows 0 here although its
    // December sales line already carries a BackSum of 100, the figure the sales summary works
    // with.
    EXPECT_EQ(numbers(goods, "backsum"), (QList<double>{10, 0, 0}));
    // January: G03's return alone, with nothing sold.
    const QueryCondition january =
        QueryCondition::dateRange(QStringLiteral("Dates"), QDate(2027, 1, 1), QDate(2027, 1, 31));
    const QList<QVariantMap> later = rows(BackSummary(TradeSide::Sales, false, january));
    // A partner with returns but no sales in the period must still get a row, so the statement
    // cannot start from the sales alone.
    ASSERT_EQ(later.size(), 1);
    EXPECT_EQ(later[0].value("client").toString(), QStringLiteral("C02"));
    EXPECT_DOUBLE_EQ(later[0].value("outqty").toDouble(), 0);
    EXPECT_DOUBLE_EQ(later[0].value("backqty").toDouble(), 4);
    EXPECT_EQ(later[0].value("tel").toString(), QStringLiteral("112"));
    // The returned columns equal the return lines ("退货明细") of each row.
    for (const auto& [side, byGoods, view] :
         {std::tuple{TradeSide::Sales, true, "QueryOutBack"},
          std::tuple{TradeSide::Sales, false, "QueryOutBack"},
          std::tuple{TradeSide::Purchase, true, "QueryInBack"},
          std::tuple{TradeSide::Purchase, false, "QueryInBack"}}) {
        // The column that narrows the return lines has to be the one the statistics are grouped
        // by: the goods, or the partner column of that side.
        const QString key = byGoods ? QStringLiteral("GoodsId") : TradePartner(side);
        for (const QVariantMap& r : rows(BackSummary(side, byGoods, december()))) {
            const QList<QVariantMap> lines =
                rows(TradeLines(QString::fromLatin1(view),
                                december() && QueryCondition::key(key, r.value(key.toLower()))));
            EXPECT_DOUBLE_EQ(sumOf(lines, "sums"), r.value("backsum").toDouble())
                << view << " " << r.value(key.toLower()).toString().toStdString();
            EXPECT_DOUBLE_EQ(sumOf(lines, "quantity"), r.value("backqty").toDouble());
        }
    }
    const QList<QVariantMap> bought = rows(BackSummary(TradeSide::Purchase, false, december()));
    EXPECT_EQ(column(bought, "supplier"), (QStringList{"S01", "S02"}));
    EXPECT_EQ(numbers(bought, "insum"), (QList<double>{450, 50}));
    // The 15 is JT1, sent back to S01. S02 returned nothing and has to appear with 0 beside its
    // purchases, not drop out.
    EXPECT_EQ(numbers(bought, "backsum"), (QList<double>{15, 0}));
}

// Creates the parameterised tests above for each engine; without it they would be defined but not
// run. The plain gain rate test does not depend on it.
ERP_ON_BOTH_ENGINES(TradeQueriesTest);

}  // namespace
}  // namespace erp::queries_test
