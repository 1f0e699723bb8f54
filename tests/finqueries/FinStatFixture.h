/*
 * Prepares the account-set tables for statistics tests and fills them with rows whose totals can
 * be checked by hand. SetUp only creates the schema, so a test that wants the worked month calls
 * workedMonth itself, while one with its own data inserts it through exec. The journal and voucher
 * helpers turn plain arguments into bound inserts on the shared conn(). Expected values in the
 * tests are sums over these rows, so a changed amount, date or code here shifts them.
 */
#pragma once

// The statistics' worked month: December 2026 up to the business date the
// 14th, with November before it and one sale after it. Each operation of the
// stock journal, the sales masters' discounts, expense, other-income and
// other-expense vouchers (one of them outside the operating result, one
// expense negative), two cash accounts and a customer and a supplier.

#include <QDate>
#include <QSqlQuery>

#include "finqueries/core/FinStats.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MasterRows.h"

namespace erp::finq_test {

class FinStatFixture : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it must be tested
        // here before the schema is touched. Derived fixtures need the same check after calling
        // this SetUp.
        if (IsSkipped()) return;
        createAccountSetSchema();
    }

    // The SQL is decoded as UTF-8 because the statements carry Chinese literals, which a Latin-1
    // conversion would garble.
    void exec(const char* sql, const QVariantList& params = {}) {
        conn().execute(QString::fromUtf8(sql), params);
    }

    // One stock journal row: in / out quantity, amount and cost.
    void journal(const char* date, const char* bill, const char* op, double inQty, double inSum,
                 double inCost, double outQty, double outSum, double outCost) {
        // Goods and storage are fixed to G1 and W1, the same pair as the stock row in workedMonth.
        // The operation text is Chinese and needs UTF-8, whereas dates and bill numbers are plain
        // ASCII.
        conn().execute(QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, "
                                      "StorageNo, InQty, InSum, InCostSum, OutQty, OutSum, "
                                      "OutCostSum) VALUES (?, ?, ?, 'G1', 'W1', ?, ?, ?, ?, ?, ?)"),
                       {QString::fromLatin1(date), QString::fromLatin1(bill), QString::fromUtf8(op),
                        inQty, inSum, inCost, outQty, outSum, outCost});
    }

    // A voucher of `master` with its lines (item, amount).
    void voucher(const char* master, const char* detail, const char* no, const char* date,
                 const char* client, const char* dept, const char* clerk,
                 const QList<QPair<const char*, double>>& lines, int noCalcu = -1) {
        // The master's FareSum is added up from the lines, so master and detail agree: 100 and 20
        // give 120.
        double sum = 0;
        for (const auto& l : lines) sum += l.second;
        QString cols = QStringLiteral("FundBillNo, Dates, Client, Department, Clerk, FareSum");
        // A null client, department or clerk becomes an invalid QVariant and is bound as SQL NULL,
        // not as an empty string.
        QVariantList values{QString::fromLatin1(no),
                            QString::fromLatin1(date),
                            client ? QVariant(QString::fromLatin1(client)) : QVariant(),
                            dept ? QVariant(QString::fromLatin1(dept)) : QVariant(),
                            clerk ? QVariant(QString::fromLatin1(clerk)) : QVariant(),
                            sum};
        // A negative noCalcu leaves the column out of the insert altogether. Column, value and the
        // extra placeholder below depend on the same test and must stay in step.
        if (noCalcu >= 0) {
            cols += QStringLiteral(", NoCalcu");
            values << noCalcu;
        }
        // Table and column names cannot be bound as parameters, so they are put into the text; the
        // values stay bound.
        conn().execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?%3)")
                .arg(QLatin1String(master), cols, noCalcu >= 0 ? QStringLiteral(", ?") : QString()),
            values);
        for (const auto& l : lines)
            conn().execute(QStringLiteral("INSERT INTO %1 (FundBillNo, FareId, ItemSum) VALUES "
                                          "(?, ?, ?)")
                               .arg(QLatin1String(detail)),
                           {QString::fromLatin1(no), QString::fromUtf8(l.first), l.second});
    }

    void workedMonth() {
        // November: a sale with a discount, another receipt.
        journal("2026-11-20", "XS261120001", "销售出仓", 0, 0, 0, 5, 500, 300);
        journal("2026-11-21", "QJ261121001", "其他入仓", 10, 0, 100, 0, 0, 0);
        // December up to the 14th.
        journal("2026-12-02", "XS261202001", "销售出仓", 0, 0, 0, 10, 1000, 600);
        // A second line of the same bill brings it to quantity 12, amount 1200.5 and cost 720.25.
        journal("2026-12-02", "XS261202001", "销售出仓", 0, 0, 0, 2, 200.5, 120.25);
        journal("2026-12-03", "LS261203001", "零售出仓", 0, 0, 0, 1, 50, 30);
        // A return is entered with positive figures on the in side, so sales net of it are 1000 +
        // 200.5 + 50 - 100 = 1150.5 and their cost 690.25.
        journal("2026-12-04", "XT261204001", "销售退货", 1, 100, 60, 0, 0, 0);
        journal("2026-12-05", "QJ261205001", "其他入仓", 8, 0, 80, 0, 0, 0);
        journal("2026-12-05", "QC261205001", "其他出仓", 0, 0, 0, 4, 0, 40);
        // Cost-only rows: 15 in less 5 out raises the stock's value by 10 with no quantity moved.
        journal("2026-12-06", "TJ261206001", "成本调价", 0, 0, 15, 0, 0, 5);
        journal("2026-12-06", "PD261206001", "调整库存", 1, 0, 12, 0, 0, 0);
        // Both halves of the transfer carry quantity 5 and cost 50, so they cancel out.
        journal("2026-12-07", "DB261207001", "调拨出仓", 0, 0, 0, 5, 0, 50);
        journal("2026-12-07", "DB261207001", "调拨入仓", 5, 0, 50, 0, 0, 0);
        // Three units costing 30 go out and one costing 33 comes in, a net gain of 3.
        journal("2026-12-08", "ZC261208001", "组拆出仓", 0, 0, 0, 3, 0, 30);
        journal("2026-12-08", "ZC261208001", "组拆入仓", 1, 0, 33, 0, 0, 0);
        journal("2026-12-09", "LC261209001", "领料出仓", 0, 0, 0, 7, 0, 70);
        journal("2026-12-10", "LR261210001", "退料入仓", 2, 0, 20, 0, 0, 0);
        journal("2026-12-10", "CP261210001", "产品入仓", 9, 0, 90, 0, 0, 0);
        journal("2026-12-11", "YS261211001", "验收入仓", 1, 0, 10, 0, 0, 0);
        // After the business date.
        journal("2026-12-20", "XS261220001", "销售出仓", 0, 0, 0, 3, 999, 500);

        // Two customers of one name, one with an opening debt.
        test::MasterRows(conn())
            .customer(QStringLiteral("C1"), QStringLiteral("华东商行"), {{"FirstOwe", 100}})
            .customer(QStringLiteral("C2"), QStringLiteral("华东商行"))
            .supplier(QStringLiteral("S1"), QStringLiteral("江南工厂"), {{"SFirstOwe", 40}});
        // TotalSum is the amount before the discount: 1221 - 20.5 = 1200.5, the journal amount of
        // that bill. With the opening 100 and November's 510 - 10, C1 owes 1800.5 on the 14th.
        exec(
            "INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum, DecSum) VALUES "
            "('XS261120001', '2026-11-20', 'C1', 510, 10), "
            "('XS261202001', '2026-12-02', 'C1', 1221, 20.5), "
            "('XS261220001', '2026-12-20', 'C1', 999, 0)");
        exec(
            "INSERT INTO Fare (Id, Type) VALUES ('办公费', '费用'), ('差旅费', '费用'), "
            "('招待费', '费用')");
        exec("INSERT INTO Department (Id) VALUES ('D1'), ('D2')");
        test::MasterRows(conn())
            .clerk(QStringLiteral("E1"), QStringLiteral("张三"))
            .clerk(QStringLiteral("E2"), QStringLiteral("李四"));
        voucher("GoodsFare", "DetailFare", "FY261203001", "2026-12-03", "C1", "D1", "E1",
                {{"差旅费", 100}, {"办公费", 20}});
        // The negative line brings December's expense to 120 - 10 = 110. Having no department, it
        // falls outside D1 and D2 in the department table.
        voucher("GoodsFare", "DetailFare", "FY261207001", "2026-12-07", "C2", nullptr, "E2",
                {{"差旅费", -10}});
        voucher("GoodsFare", "DetailFare", "FY261120001", "2026-11-20", "C1", "D2", "E1",
                {{"办公费", 7}});
        voucher("GoodsIncome", "DetailIncome", "QS261204001", "2026-12-04", "C1", "D1", "E1",
                {{"利息", 50}}, 0);
        // The flag 1 keeps these 30 out of the operating result, while the 50 above, flagged 0,
        // count.
        voucher("GoodsIncome", "DetailIncome", "QS261205001", "2026-12-05", nullptr, nullptr,
                nullptr, {{"投资", 30}}, 1);
        voucher("GoodsOutcome", "DetailOutcome", "QZ261206001", "2026-12-06", nullptr, "D1", "E2",
                {{"罚款", 25}}, 0);

        exec(
            "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) VALUES "
            "('G1', 'W1', 50, 100, 5000)");
        exec("INSERT INTO FirstAccount (Id, BalanceSum) VALUES ('A1', 1000), ('A2', 300)");
        // A1 stands at 1000 + 200 = 1200 when December starts and at 1150 after the payment; A2
        // has no movement and stays at 300.
        exec(
            "INSERT INTO FundGetPayDlt (Dates, AccountNo, GetSum, PaySum) VALUES "
            "('2026-11-10', 'A1', 200, 0), ('2026-12-05', 'A1', 0, 50)");
    }

    // Both ends of the period are included, which makes 14 days.
    static QDate from() { return QDate(2026, 12, 1); }
    static QDate to() { return QDate(2026, 12, 14); }
};

}  // namespace erp::finq_test
