// The statistics' figures on the worked month, on both engines: the operating
// result line by line (period and cumulative), its details against the lines,
// a period without movement, the daily and monthly sales against the
// operating result, the assets and liabilities and their continuity from
// one period to the next, the expense summaries and cross tables.

#include <QSqlQuery>
#include <cmath>

#include "admin/core/MonthClose.h"
#include "finqueries/core/FinStats.h"
#include "platform/db/SqlQuery.h"
#include "tests/finqueries/FinStatFixture.h"

namespace erp::finq_test {
namespace {

using finq::Money;
using finq::StatLine;

Money m(double v) {
    return std::llround(v * 10000);
}

class FinStatsTest : public FinStatFixture {
  protected:
    // Rows of a statement as lists of values.
    QList<QVariantList> rows(const finq::LedgerSql& sql) {
        db::SqlQuery q(&conn());
        sql.open(q);
        QList<QVariantList> out;
        for (q.first(); !q.eof(); q.next()) {
            QVariantList row;
            for (int i = 0; i < q.fieldCount(); ++i) row << q.field(i).value();
            out << row;
        }
        return out;
    }
};

TEST_P(FinStatsTest, OperatingResultOfTheWorkedMonth) {
    workedMonth();
    const QList<StatLine> lines = finq::OperatingResult(conn(), from(), to());
    const struct {
        const char* caption;
        double period;
        double cumulative;
    } golden[] = {
        {"【收入类】", 1385, 1975},
        {"     [销售收入]", 1130, 1620},  // 1250.5 - 20.5 - 100; November 500 - 10 more
        {"     [商品类其他收入]", 205, 305},
        {"        其他入库收入", 80, 180},
        {"        库存调价收入", 10, 10},
        {"        库存盘点收入", 12, 12},
        {"        调拨差价收入", 0, 0},  // issue and receipt at the same cost
        {"        组拆差价收入", 3, 3},
        {"        产品入仓收入", 100, 100},  // acceptance counts with product receipts
        {"     [其他收入]", 50, 50},         // the voucher marked outside is left out
        {"【支出类】", 915.25, 1222.25},
        {"     [销售成本]", 690.25, 990.25},
        {"     [商品类其他支出]", 90, 90},
        {"        其他出库支出", 40, 40},
        {"        领料出库支出", 50, 50},
        {"     [费用支出]", 110, 117},  // a negative expense lowers it
        {"     [其他支出]", 25, 25},
        {"     [固定资产折旧]", 0, 0},
        {"【利润】", 469.75, 752.75},
    };
    ASSERT_EQ(lines.size(), 19);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(lines[i].ItemName, QString::fromUtf8(golden[i].caption));
        EXPECT_EQ(lines[i].ItemSum, m(golden[i].period)) << golden[i].caption;
        EXPECT_EQ(lines[i].TotalSum, m(golden[i].cumulative)) << golden[i].caption;
    }
    // The statement shows them in this order, amounts of four decimals.
    const QList<QVariantList> shown = rows(finq::StatLinesSql(conn().dialect(), lines));
    ASSERT_EQ(shown.size(), 19);
    EXPECT_EQ(shown[11][0].toString(), QStringLiteral("     [销售成本]"));
    EXPECT_EQ(finq::ToMoney(shown[11][1]), m(690.25));
    EXPECT_EQ(finq::ToMoney(shown[18][2]), m(752.75));

    // A month without movement: every line 0, the cumulative column still counts.
    const QList<StatLine> quiet =
        finq::OperatingResult(conn(), QDate(2026, 10, 1), QDate(2026, 10, 31));
    for (const StatLine& l : quiet) EXPECT_EQ(l.ItemSum, 0) << l.ItemName.toStdString();
    EXPECT_EQ(quiet.last().TotalSum, 0);
    const QList<StatLine> later =
        finq::OperatingResult(conn(), QDate(2027, 1, 1), QDate(2027, 1, 31));
    EXPECT_EQ(later[1].ItemSum, 0);
    EXPECT_EQ(later[1].TotalSum, m(1620 + 999));
}

// A closed month: the operating result of the calendar month against what
// closing stored in MonGainStat. They part on one figure only: closing counts
// the product stock-ins' document amounts, the analysis the journal's cost of
// product receipts and acceptances, so the acceptance's 10 is missing from
// the stored product line and the lines that add it up.
TEST_P(FinStatsTest, AClosedMonthAgainstItsStoredResult) {
    workedMonth();
    exec(
        "INSERT INTO GoodsProdIn (BillNo, Dates, TotalSum) VALUES ('CP261210001', '2026-12-10', "
        "90)");
    admin::CloseMonth(conn(), admin::YearMonth{2026, 12}, QDate(2026, 12, 31), QDate(2026, 12, 1));
    const QList<StatLine> lines =
        finq::OperatingResult(conn(), QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_EQ(lines.size(), 19);
    const struct {
        const char* column;
        int line;
        double storedLess;  // the analysis' amount less the stored one
    } pairs[] = {
        {"GetSum", 0, 10},      {"InSum", 1, 0},     {"OtherInSum", 2, 10},
        {"MoveSum", 6, 0},      {"CombSum", 7, 0},   {"ProdInSum", 8, 10},
        {"OtherGetSum", 9, 0},  {"PaySum", 10, 0},   {"OutSum", 11, 0},
        {"OtherOutSum", 12, 0}, {"MatSum", 14, 0},   {"OtherFareSum", 15, 0},
        {"OtherPaySum", 16, 0}, {"FixZjSum", 17, 0}, {"GainSum", 18, 10},
    };
    QStringList columns;
    for (const auto& p : pairs) columns << QString::fromLatin1(p.column);
    QSqlQuery q = conn().select(QStringLiteral("SELECT %1 FROM MonGainStat WHERE Years = 2026 AND "
                                               "Months = 12")
                                    .arg(columns.join(QStringLiteral(", "))));
    ASSERT_TRUE(q.next());
    for (int i = 0; i < columns.size(); ++i) {
        const auto& p = pairs[i];
        EXPECT_EQ(lines[p.line].ItemSum - finq::ToMoney(q.value(i)), m(p.storedLess))
            << p.column << " / " << lines[p.line].ItemName.toStdString();
    }
    // The month's figures themselves: the sale after the 14th counts.
    EXPECT_EQ(lines[1].ItemSum, m(1130 + 999));
    EXPECT_FALSE(q.next());
}

TEST_P(FinStatsTest, DetailsOfTheLines) {
    workedMonth();
    const auto detail = [&](const char* caption) {
        finq::LedgerSql sql;
        EXPECT_TRUE(finq::GainDetailSql(conn(), QString::fromUtf8(caption), from(), to(), &sql))
            << caption;
        return rows(sql);
    };
    const auto sums = [](const QList<QVariantList>& r) {
        Money add = 0, dec = 0;
        for (const QVariantList& row : r) {
            add += finq::ToMoney(row[3]);
            dec += finq::ToMoney(row[4]);
        }
        return std::pair{add, dec};
    };
    // A detail line's movements add up to its line (no discount rows in the detail).
    const struct {
        const char* caption;
        int rows;
        double add;
        double dec;
    } cases[] = {
        {"     [销售收入]", 2, 1200.5, 100},  // two lines of XS261202001 in one row; the return
        {"     [销售成本]", 2, 720.25, 60},
        {"        调拨差价收入", 2, 50, 50},
        {"        产品入仓收入", 2, 100, 0},
        {"        领料出库支出", 2, 70, 20},
        {"     [费用支出]", 2, 110, 0},
        {"     [其他收入]", 2, 80, 0},  // the voucher outside the result is listed
        {"     [固定资产折旧]", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const QList<QVariantList> r = detail(c.caption);
        EXPECT_EQ(r.size(), c.rows) << c.caption;
        const auto [add, dec] = sums(r);
        EXPECT_EQ(add, m(c.add)) << c.caption;
        EXPECT_EQ(dec, m(c.dec)) << c.caption;
    }
    EXPECT_EQ(detail("     [销售收入]").first()[1].toString(), QStringLiteral("XS261202001"));
    // Group lines have no detail; a caption of none leaves the caller's rows.
    for (const char* group : {"【收入类】", "     [商品类其他支出]", "【利润】"})
        EXPECT_TRUE(finq::IsGainGroupLine(QString::fromUtf8(group))) << group;
    EXPECT_FALSE(finq::IsGainGroupLine(QStringLiteral("        其他出库支出")));
    finq::LedgerSql none;
    EXPECT_FALSE(finq::GainDetailSql(conn(), QStringLiteral("无此项"), from(), to(), &none));
}

TEST_P(FinStatsTest, DailyAndMonthlySales) {
    workedMonth();
    db::SqlQuery days(&conn());
    finq::StkStatday(days, from(), to());
    QStringList labels;
    Money qty = 0, sale = 0, gross = 0;
    for (days.first(); !days.eof(); days.next()) {
        labels << days.fieldByName(QStringLiteral("cdate")).asString();
        qty += finq::ToMoney(days.fieldByName(QStringLiteral("OutQty")).value());
        sale += finq::ToMoney(days.fieldByName(QStringLiteral("OutSum")).value());
        gross += finq::ToMoney(days.fieldByName(QStringLiteral("GrossSum")).value());
    }
    // Every day of the range, also those without sales; the days add up to the
    // operating result's sales and cost lines.
    ASSERT_EQ(labels.size(), 14);
    EXPECT_EQ(labels.first(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(labels.last(), QStringLiteral("2026-12-14"));
    const QList<StatLine> lines = finq::OperatingResult(conn(), from(), to());
    EXPECT_EQ(sale, lines[1].ItemSum);
    EXPECT_EQ(gross, lines[1].ItemSum - lines[11].ItemSum);
    EXPECT_EQ(qty, m(12 + 1 - 1));
    days.first();
    days.next();  // 2026-12-02: the discount of the day's delivery counts
    EXPECT_DOUBLE_EQ(days.fieldByName(QStringLiteral("OutSum")).asFloat(), 1180);
    EXPECT_DOUBLE_EQ(days.fieldByName(QStringLiteral("GrossSum")).asFloat(), 459.75);
    days.next();
    days.next();  // the return's day is negative
    EXPECT_DOUBLE_EQ(days.fieldByName(QStringLiteral("OutSum")).asFloat(), -100);
    EXPECT_DOUBLE_EQ(days.fieldByName(QStringLiteral("GrossSum")).asFloat(), -40);

    db::SqlQuery months(&conn());
    finq::StkStatMonth(months, to());
    QList<QPair<QString, double>> year;
    for (months.first(); !months.eof(); months.next())
        year << qMakePair(months.fieldByName(QStringLiteral("cMonth")).asString(),
                          months.fieldByName(QStringLiteral("OutSum")).asFloat());
    ASSERT_EQ(year.size(), 12);
    EXPECT_EQ(year[0], qMakePair(QStringLiteral("2026-01"), 0.0));
    EXPECT_EQ(year[10], qMakePair(QStringLiteral("2026-11"), 490.0));
    EXPECT_EQ(year[11], qMakePair(QStringLiteral("2026-12"), 1130.0 + 999));
}

TEST_P(FinStatsTest, AssetsAndLiabilities) {
    workedMonth();
    const QList<StatLine> lines = finq::AssetsAndLiabilities(conn(), from(), to());
    const struct {
        const char* caption;
        double start;
        double end;
    } golden[] = {
        // Now 5000; the sale after the period took 500 out: 5500 at its end,
        // and the period's movements took 575.25 out.
        {"【库存商品总值】", 6075.25, 5500},
        {"【固定资产总值】", 0, 0},
        {"【现金银行余额】", 1500, 1450},
        {"A1", 1200, 1150},
        {"A2", 300, 300},
        {"【期末欠收款】", 600, 1800.5},
        {"【期末欠付款】", 40, 40},
    };
    ASSERT_EQ(lines.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(lines[i].ItemName, QString::fromUtf8(golden[i].caption));
        EXPECT_EQ(lines[i].ItemSum, m(golden[i].start)) << golden[i].caption;
        EXPECT_EQ(lines[i].TotalSum, m(golden[i].end)) << golden[i].caption;
    }
    // The end of one period is the start of the next; ending today, the stock
    // is what GoodsStock holds.
    const QList<StatLine> next =
        finq::AssetsAndLiabilities(conn(), to().addDays(1), to().addDays(20));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(next[i].ItemSum, lines[i].TotalSum) << i;
    EXPECT_EQ(next[0].TotalSum, m(5000));
    EXPECT_EQ(finq::StockValueAt(conn(), QDate(2027, 1, 1)), m(5000));
    // The opening amounts of every partner count, whatever its flags: a
    // supplier's opening receivable and a customer's opening payable.
    exec("UPDATE Client SET FirstOwe = 30 WHERE Id = 'S1'");
    exec("UPDATE Client SET SFirstOwe = 5 WHERE Id = 'C2'");
    const QList<StatLine> all = finq::AssetsAndLiabilities(conn(), from(), to());
    EXPECT_EQ(all[5].ItemSum, m(630));
    EXPECT_EQ(all[5].TotalSum, m(1830.5));
    EXPECT_EQ(all[6].ItemSum, m(45));
    EXPECT_EQ(all[6].TotalSum, m(45));
}

TEST_P(FinStatsTest, AnAccountSetWithoutAccounts) {
    const QList<StatLine> lines = finq::AssetsAndLiabilities(conn(), from(), to());
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[2].ItemName, QString::fromUtf8(finq::kBalanceLine));
    for (const StatLine& l : lines) {
        EXPECT_EQ(l.ItemSum, 0);
        EXPECT_EQ(l.TotalSum, 0);
    }
}

TEST_P(FinStatsTest, ExpenseSummaryAndCrossTables) {
    workedMonth();
    const QueryCondition december =
        QueryCondition::dateRange(QStringLiteral("Dates"), from(), to());
    QuerySelect zong = finq::FareSummarySelect(december);
    zong.check();
    QSqlQuery q = conn().select(zong.sql(conn().dialect(), QString()), zong.condition().values());
    QList<QPair<QString, double>> items;
    while (q.next()) items << qMakePair(q.value(0).toString(), q.value(1).toDouble());
    EXPECT_EQ(items, (QList<QPair<QString, double>>{{QStringLiteral("办公费"), 20},
                                                    {QStringLiteral("差旅费"), 90}}));

    // Every expense item is a row; a line without a department goes to 其他;
    // two partners of one name keep two columns; 合计 adds every column.
    const struct {
        finq::FareCross kind;
        int columns;
        QList<double> travel;  // 差旅费: the columns, then 其他 and 合计
    } cases[] = {
        {finq::FareCross::Department, 2, {100, 0, -10, 90}},
        {finq::FareCross::Partner, 3, {100, -10, 0, 0, 90}},
        {finq::FareCross::Employee, 2, {100, -10, 0, 90}},
    };
    for (const auto& c : cases) {
        const QList<finq::CrossColumn> columns = finq::FareCrossColumns(conn(), c.kind);
        ASSERT_EQ(columns.size(), c.columns);
        const QList<finq::CrossRow> table = finq::FareCrossTable(conn(), c.kind, columns, december);
        ASSERT_EQ(table.size(), 3);
        EXPECT_EQ(table[1].FareId, QStringLiteral("差旅费"));
        QList<double> travel;
        for (Money cell : table[1].cells) travel << finq::MoneyValue(cell);
        travel << finq::MoneyValue(table[1].other) << finq::MoneyValue(table[1].total);
        EXPECT_EQ(travel, c.travel);
        EXPECT_EQ(table[2].FareId, QStringLiteral("招待费"));  // no lines: zeros
        EXPECT_EQ(table[2].total, 0);
        Money across = table[0].other;
        for (Money cell : table[0].cells) across += cell;
        EXPECT_EQ(across, table[0].total);
    }
    EXPECT_EQ(finq::FareCrossColumns(conn(), finq::FareCross::Partner)[1].caption,
              QStringLiteral("华东商行"));
    // A column bears the name as stored, blanks included.
    exec("UPDATE Operationer SET Name = ' 李四 ' WHERE Id = 'E2'");
    EXPECT_EQ(finq::FareCrossColumns(conn(), finq::FareCross::Employee)[1].caption,
              QStringLiteral(" 李四 "));
    // The rows are the expense items listed: lines of an item no longer in the
    // list make no row of their own.
    exec("DELETE FROM Fare WHERE Id = '办公费'");
    QStringList fares;
    for (const finq::CrossRow& r : finq::FareCrossTable(
             conn(), finq::FareCross::Department,
             finq::FareCrossColumns(conn(), finq::FareCross::Department), december))
        fares << r.FareId;
    EXPECT_EQ(fares, (QStringList{QStringLiteral("差旅费"), QStringLiteral("招待费")}));
}

ERP_ON_BOTH_ENGINES(FinStatsTest);

}  // namespace
}  // namespace erp::finq_test
