// The report engine reading erp::db datasets: print SQL with Chinese column
// aliases, on both engines, leaving the dataset where it was.

#include <gtest/gtest.h>

#include "platform/db/SqlQuery.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/ReportEngine.h"
#include "tests/support/DbFixture.h"

namespace erp::report {

// Prints one live query through the report engine and checks both the texts and the query's own
// state. A small table is filled, a parameterised query is opened and moved off its first row, and
// two DataSetSource adapters over that same query are bound under different dataset names. Both
// adapters share the query's single cursor, so prepare() has to walk the rows for the detail band
// and still leave the position as it found it. The query must be open and positioned before the
// first prepare(); a second prepare() follows after it is closed.
class ReportDataSetTest : public erp::test::EngineTest {};

TEST_P(ReportDataSetTest, PreparesOverASqlQueryAndLeavesItsCursorAlone) {
    conn().execute(
        "create table RptLine (BillNo varchar(20), ItemIndex integer, GoodsName varchar(40), "
        "Amount numeric(12,2))");
    const QVariantList rows[] = {{"JH1", 1, "螺丝刀", 12.5},
                                 {"JH1", 2, "扳手", 30},
                                 {"JH1", 3, "钳子", 7.25},
                                 {"JH2", 1, "锤子", 99}};
    for (const QVariantList& r : rows)
        conn().execute(
            "insert into RptLine (BillNo, ItemIndex, GoodsName, Amount) values (?, ?, ?, ?)", r);

    db::SqlQuery lines(&conn());
    lines.setSql(
        "select ItemIndex as 行号, GoodsName as 商品名称, Amount as 金额 from RptLine "
        "where BillNo = :BillNo order by ItemIndex");
    lines.setParam("BillNo", "JH1");
    lines.open();
    // Row 2 is neither the first nor the last of three, so a rewind or a run to the end would show
    // in recNo() later.
    lines.next();
    ASSERT_EQ(lines.recNo(), 2);

    ReportTemplate t;
    ReportBand& detail = t.addBand(BandType::Detail);
    detail.dataset = "Rprintdlt";
    ReportObject name;
    name.w = 60;
    name.text = "[行号]. [商品名称]";
    ReportObject amount;
    amount.x = 60;
    amount.text = "[金额|0.00]";
    detail.objects << name << amount;
    ReportBand& summary = t.addBand(BandType::Summary);
    ReportObject total;
    total.w = 100;
    total.text = "合计：[SUM(Rprintdlt.金额)|#,##0.00]";
    summary.objects << total;

    // The title prints a dataset no band runs over from its current row, and
    // the detail band's dataset from its first row.
    ReportBand& title = t.addBand(BandType::Title);
    ReportObject current;
    current.w = 100;
    current.text = "[RTitle.商品名称]/[Rprintdlt.商品名称]";
    title.objects << current;

    Report report(t);
    DataSetSource source(lines);
    DataSetSource positioned(lines);
    report.bind("Rprintdlt", &source);
    report.bind("RTitle", &positioned);
    EXPECT_EQ(report.boundFields().value("Rprintdlt"), QStringList({"行号", "商品名称", "金额"}));
    PreparedReport prepared = report.prepare();
    ASSERT_EQ(prepared.pageCount(), 1);
    QStringList texts;
    for (const PreparedItem& it : prepared.pages[0].items) texts << it.text;
    // The title band was added last but prints first. SUM gives 12.5 + 30 + 7.25 = 49.75; the 99
    // of JH2 stays out through the parameter.
    EXPECT_EQ(texts, QStringList({"扳手/螺丝刀", "1. 螺丝刀", "12.50", "2. 扳手", "30.00",
                                  "3. 钳子", "7.25", "合计：49.75"}));
    EXPECT_TRUE(prepared.pages[0].items[2].isNumber);
    EXPECT_EQ(lines.recNo(), 2);
    EXPECT_FALSE(lines.controlsDisabled());

    // A closed dataset prints no rows.
    lines.close();
    texts.clear();
    PreparedReport empty = report.prepare();
    for (const PreparedItem& it : empty.pages[0].items) texts << it.text;
    // Title and summary still print: both fields are empty around the literal slash, and the sum
    // over no rows is 0.00.
    EXPECT_EQ(texts, QStringList({"/", "合计：0.00"}));
}

ERP_ON_BOTH_ENGINES(ReportDataSetTest);

}  // namespace erp::report
