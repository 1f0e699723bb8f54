// The expense and income ledgers' line views, and the modules and grids of the
// expense summaries, the monthly and daily statistics and the two period
// analyses.

#include <QString>
#include <QVariant>

#include "schema/Schema.h"

namespace erp::schema {

namespace {

// One row per item line of a voucher of `master`, with its partner's and
// clerk's names; `amounts` names the amount columns of the row.
QString fsVoucherLines(const char* master, const char* detail, const QString& amounts) {
    // The plain JOIN leaves out a voucher without item lines, while the LEFT JOINs keep a line
    // whose partner or clerk is not found. The text in amounts must refer to the item line as d
    // and must not begin or end with a comma, since the commas around %3 are already there. All
    // three places are filled in a single arg call, so a percent sign inside amounts would not be
    // taken for another place.
    return QStringLiteral(
               "SELECT m.Dates, m.FundBillNo, d.Id AS LineId, d.FareId, %3, d.Brief, "
               "m.Department, m.Client, c.Name AS ClientName, m.Clerk, o.Name AS ClerkName, "
               "m.AccountNo, m.OriginalNo, m.Remarks, m.Operator, m.CheckStr "
               "FROM %1 m JOIN %2 d ON d.FundBillNo = m.FundBillNo "
               "LEFT JOIN Client c ON c.Id = m.Client "
               "LEFT JOIN Operationer o ON o.Id = m.Clerk")
        .arg(QLatin1String(master), QLatin1String(detail), amounts);
}

}  // namespace

// Builds the three line views from one template, then registers the modules and their grids. The
// layouts name view columns as plain text, so an alias changed in a view has to be changed in its
// layout too.
void addFinStatTables(Schema& s) {
    // No alias is given, so the column keeps the name ItemSum. The two views below use Itemsum,
    // and their layouts follow that spelling.
    s.view(QStringLiteral("QueryFare"),
           fsVoucherLines("GoodsFare", "DetailFare", QStringLiteral("d.ItemSum")));
    // Other income in Itemsum, other expense in Itemsumz.
    s.view(QStringLiteral("QueryIncome"),
           fsVoucherLines("GoodsIncome", "DetailIncome",
                          QStringLiteral("d.ItemSum AS Itemsum, 0.0 AS Itemsumz")) +
               QStringLiteral(" UNION ALL ") +
               fsVoucherLines("GoodsOutcome", "DetailOutcome",
                              QStringLiteral("0.0 AS Itemsum, d.ItemSum AS Itemsumz")));
    // Here the expense is in Itemsum, whereas QueryIncome puts it in Itemsumz. An expense line of
    // 80 thus shows as 0 and 80 in QueryIncome and as a single 80 here.
    s.view(QStringLiteral("QueryOutcome"),
           fsVoucherLines("GoodsOutcome", "DetailOutcome", QStringLiteral("d.ItemSum AS Itemsum")));
    // The view lines carry FareId from these tables, so a search for one type can use the index
    // instead of reading all item lines.
    for (const char* t : {"DetailFare", "DetailIncome", "DetailOutcome"})
        s.table(QString::fromLatin1(t)).index({QStringLiteral("FareId")});

    // One statistics window per entry, converted like the ledger modules: id and table as Latin-1,
    // name and group as UTF-8 because they are Chinese.
    struct FsModule {
        const char* id;
        const char* name;
        const char* group;
        const char* table;
        int order;
    };
    // The order numbers fall into two runs that go with the groups, 1041 to 1047 for the journals
    // and expense summaries and 1051 to 1058 for the statistics. They continue above the 1001 to
    // 1035 used in addFinQueryTables.
    const FsModule modules[] = {
        {"FrmFareDlt", "费用明细帐", "流水帐", "QryFareDlt", 1041},
        {"FrmInComeDlt", "其他收支帐", "流水帐", "QryInComeDlt", 1042},
        {"FrmOutComeDlt", "其他支出帐", "流水帐", "QryOutComeDlt", 1043},
        {"FrmFareZong", "费用类型汇总", "流水帐", "QryFareZong", 1044},
        {"FrmFareDept", "部门费用汇总", "流水帐", "QryFareDept", 1045},
        {"FrmFareDw", "往来单位费用汇总", "流水帐", "QryFareDw", 1046},
        {"FrmFareOpr", "员工费用汇总", "流水帐", "QryFareOpr", 1047},
        {"FrmMonstat", "月业务金额统计", "月统计分析", "QryMonStat", 1051},
        {"FrmMonGainstat", "月经营状况分析", "月统计分析", "QryMonGainStat", 1052},
        {"FrmMonAcctStat", "月资产负债统计", "月统计分析", "QryMonAcctStat", 1053},
        {"FrmDayStat", "月销售统计报表", "月统计分析", "QryDayStat", 1054},
        {"FrmMonsaleStat", "年销售统计报表", "月统计分析", "QryMonSaleStat", 1055},
        {"FrmMonGainstat1", "经营状况分析(时间段)", "月统计分析", "QryMonGainStat1", 1056},
        {"FrmMonGainDlt", "经营状况明细帐", "月统计分析", "QryMonGainDlt", 1057},
        {"FrmMonAcctStat1", "资产负债分析(时间段)", "月统计分析", "QryMonAcctStat1", 1058},
    };
    // The value lists below rely on this order of names. The reference is also kept across the
    // addModuleSeed calls, so it has to stay valid while they add to the schema.
    SeedRows& mt = s.seed(
        QStringLiteral("ModuleTable"),
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});
    for (const FsModule& m : modules) {
        addModuleSeed(s,
                      {QString::fromLatin1(m.id), QString::fromUtf8(m.name), QStringLiteral("查帐"),
                       QString::fromUtf8(m.group), m.order, QStringLiteral("√√√√√√√√√")});
        mt.rows << QVariantList{QString::fromLatin1(m.id), QString::fromLatin1(m.table), 0};
    }

    // The view has no name for the type, so FareId itself is shown under the type caption. Partner
    // and clerk are shown by the names the view joins in.
    addGridLayout(s, QStringLiteral("QryFareDlt"),
                  {{"Dates", "日期", 80, 0},
                   {"FundBillNo", "单据编号", 100, 0},
                   {"FareId", "费用类型", 120, 0},
                   {"ItemSum", "金额", 90, 2},
                   {"Department", "部门", 80, 0},
                   {"ClientName", "往来单位", 150, 0},
                   {"ClerkName", "经办人", 70, 0},
                   {"Brief", "摘要", 150, 0}});
    // Income and expense share this grid, and each row has an amount in one of the two columns and
    // 0 in the other.
    addGridLayout(s, QStringLiteral("QryInComeDlt"),
                  {{"Dates", "日期", 80, 0},
                   {"FundBillNo", "单据编号", 100, 0},
                   {"FareId", "收支类型", 120, 0},
                   {"Itemsum", "收入金额", 90, 2},
                   {"Itemsumz", "支出金额", 90, 2},
                   {"Department", "部门", 80, 0},
                   {"ClientName", "往来单位", 150, 0},
                   {"ClerkName", "经办人", 70, 0},
                   {"Brief", "摘要", 150, 0}});
    // Only one amount column is needed, as QueryOutcome holds expense lines alone.
    addGridLayout(s, QStringLiteral("QryOutComeDlt"),
                  {{"Dates", "日期", 80, 0},
                   {"FundBillNo", "单据编号", 100, 0},
                   {"FareId", "支出类型", 120, 0},
                   {"Itemsum", "金额", 90, 2},
                   {"Department", "部门", 80, 0},
                   {"ClientName", "往来单位", 150, 0},
                   {"ClerkName", "经办人", 70, 0},
                   {"Brief", "摘要", 150, 0}});
    // A total per type, so nothing of the single voucher is left in the row.
    addGridLayout(s, QStringLiteral("QryFareZong"),
                  {{"FareId", "费用类型", 160, 0}, {"ItemSum", "金额", 100, 2}});
    // One row per month, with Years and Months as separate columns. InSum and OutSum are purchases
    // and sales here, and GetSum and PaySum are money received and paid.
    addGridLayout(s, QStringLiteral("QryMonStat"),
                  {{"Years", "年份", 50, 0},
                   {"Months", "月份", 40, 0},
                   {"InSum", "进货金额", 90, 2},
                   {"InTSum", "进货退货", 90, 2},
                   {"OutSum", "销售金额", 90, 2},
                   {"OutTSum", "销售退货", 90, 2},
                   {"GetSum", "收款金额", 90, 2},
                   {"PaySum", "付款金额", 90, 2},
                   {"FareSum", "费用金额", 90, 2},
                   {"OtherSum", "其他收入", 90, 2},
                   {"OtherOutCome", "其他支出", 90, 2},
                   {"CostSum", "销售成本", 90, 2},
                   {"GraspSum", "毛利", 90, 2},
                   {"StockSum", "库存金额", 90, 2}});
    // The same short names stand for other figures than in QryMonStat. Here InSum is sales income,
    // OutSum the cost of sales, GetSum the total income and PaySum the total expense. Code that
    // fills one grid cannot be reused for the other by column name.
    addGridLayout(s, QStringLiteral("QryMonGainStat"),
                  {{"Years", "年份", 50, 0},
                   {"Months", "月份", 40, 0},
                   {"InSum", "销售收入", 90, 2},
                   {"OtherInSum", "商品类其他收入", 90, 2},
                   {"OtherGetSum", "其他收入", 90, 2},
                   {"GetSum", "收入合计", 90, 2},
                   {"OutSum", "销售成本", 90, 2},
                   {"OtherOutSum", "商品类其他支出", 90, 2},
                   {"OtherFareSum", "费用支出", 90, 2},
                   {"OtherPaySum", "其他支出", 90, 2},
                   {"FixZjSum", "固定资产折旧", 90, 2},
                   {"PaySum", "支出合计", 90, 2},
                   {"GainSum", "利润", 90, 2}});
    // These are standing values, not movements: stock, fixed assets, money balance, and what
    // clients owe and suppliers are owed at the end of the month.
    addGridLayout(s, QStringLiteral("QryMonAcctStat"),
                  {{"Years", "年份", 50, 0},
                   {"Months", "月份", 40, 0},
                   {"StockSum", "库存商品总值", 100, 2},
                   {"FixSum", "固定资产总值", 100, 2},
                   {"Balance", "现金银行余额", 100, 2},
                   {"NotGet", "期末欠收款", 100, 2},
                   {"NotPay", "期末欠付款", 100, 2}});
    addGridLayout(s, QStringLiteral("QryDayStat"),
                  {{"cdate", "日期", 90, 0},
                   {"OutQty", "销售数量", 90, 2},
                   {"OutSum", "销售金额", 100, 2},
                   {"GrossSum", "毛利", 100, 2}});
    // The same three figures as in QryDayStat, with the month in cMonth where that grid has the
    // day in cdate.
    addGridLayout(s, QStringLiteral("QryMonSaleStat"),
                  {{"cMonth", "月份", 90, 0},
                   {"OutQty", "销售数量", 90, 2},
                   {"OutSum", "销售金额", 100, 2},
                   {"GrossSum", "毛利", 100, 2}});
    // Both analyses have one row per item, and the seventh character of the code picks the
    // captions. In QryMonGainStat1 code[6] is G, giving the amounts of the period and the running
    // total. In QryMonAcctStat1 it is A, giving the values at the start and the end of the period.
    // A code added to this loop must have its letter at the same place.
    for (const char* code : {"QryMonGainStat1", "QryMonAcctStat1"})
        addGridLayout(s, QString::fromLatin1(code),
                      {{"ItemName", "项目", 200, 0},
                       {"ItemSum", code[6] == 'G' ? "本期金额" : "期初金额", 120, 2},
                       {"TotalSum", code[6] == 'G' ? "累计金额" : "期末金额", 120, 2}});
    // Each row is one document, with increases and decreases in separate columns.
    addGridLayout(s, QStringLiteral("QryMonGainDlt"),
                  {{"Dates", "日期", 90, 0},
                   {"BillNo", "单据编号", 110, 0},
                   {"Optype", "业务类型", 90, 0},
                   {"AddSum", "增加金额", 100, 2},
                   {"DecSum", "减少金额", 100, 2}});
}

}  // namespace erp::schema
