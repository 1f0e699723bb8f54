// The partners' month figures (PartnerMonth): whoever writes the documents
// and vouchers that move a partner account (insert, update of an amount, a
// date, a partner or a voucher's kind, delete), a partner's balance read from
// them equals the account views' sum over his rows; an upgrade rebuilds them.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cmath>

#include "platform/db/Connection.h"
#include "schema/PartnerAccounts.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"

using namespace erp;
using erp::schema::Schema;

namespace {

class PartnerMonthTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        createAccountSetSchema();
        conn().execute(QStringLiteral(
            "INSERT INTO Client (Id, Name, FirstOwe, SFirstOwe) VALUES ('C1', '甲', 100, 40), "
            "('C2', '乙', 0, 7.5), ('C3', '丙', 0, 0)"));
    }

    void doc(const char* table, const char* partnerColumn, const QString& no, const QVariant& date,
             const QVariant& partner, double total, double dec = 0) {
        const bool ret = QLatin1String(table).endsWith(QLatin1Char('T'));
        conn().execute(QStringLiteral("INSERT INTO %1 (BillNo, Dates, %2, TotalSum%3) VALUES (?, "
                                      "?, ?, ?%4)")
                           .arg(QLatin1String(table), QLatin1String(partnerColumn),
                                ret ? QString() : QStringLiteral(", DecSum"),
                                ret ? QString() : QStringLiteral(", ?")),
                       ret ? QVariantList{no, date, partner, total}
                           : QVariantList{no, date, partner, total, dec});
    }
    void voucher(const char* table, const char* partnerColumn, const QString& no,
                 const QVariant& date, const QVariant& partner, const QString& kind, double paid) {
        conn().execute(QStringLiteral("INSERT INTO %1 (FundBillNo, Dates, %2, PayType, PaySum) "
                                      "VALUES (?, ?, ?, ?, ?)")
                           .arg(QLatin1String(table), QLatin1String(partnerColumn)),
                       {no, date, partner, kind, paid});
    }

    // Each partner's balance on both sides, from the month figures and from
    // the account views, as "side partner figures view".
    void expectBalancesAgree(const char* when) {
        for (bool receivable : {true, false}) {
            const QString view =
                receivable ? QStringLiteral("QueryGetAcct") : QStringLiteral("QueryPayAcct");
            const QString column =
                receivable ? QStringLiteral("Client") : QStringLiteral("Supplier");
            for (const auto& [code, name] : {std::pair{"C1", "甲"}, std::pair{"C2", "乙"},
                                             std::pair{"C3", "丙"}, std::pair{"C9", "C1"}}) {
                const QVariantList p{QString::fromUtf8(code), QString::fromUtf8(name)};
                const double kept = balance(receivable, {p[0].toString(), p[1].toString()});
                const double summed =
                    conn()
                        .scalar(QStringLiteral("SELECT SUM(COALESCE(Firstowe, 0) + "
                                               "COALESCE(TotalSum, 0) - COALESCE(PaySum, 0)) "
                                               "FROM %1 WHERE %2 = ? OR %2 = ?")
                                    .arg(view, column),
                                p)
                        .toDouble();
                EXPECT_NEAR(kept, summed, 1e-9) << when << ": " << qPrintable(view) << " " << code;
            }
        }
    }
    double balance(bool receivable, const QStringList& partners) {
        return conn()
            .scalar(schema::PartnerBalanceSql(receivable, int(partners.size())),
                    schema::PartnerBalanceArgs(receivable, partners))
            .toDouble();
    }
    int monthRows() {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM PartnerMonth")).toInt();
    }
};

TEST_P(PartnerMonthTest, BalancesFollowEveryWriteOfTheDocumentsAndVouchers) {
    // Both sides: documents of two months, an undated one, one without a
    // partner, a return, vouchers of a kind that moves the account and of one
    // that does not.
    doc("GoodsIn", "Supplier", "JH1", "2026-01-05", "C1", 200.1234, 0.5);
    doc("GoodsIn", "Supplier", "JH2", "2026-02-01", "C1", 50);
    doc("GoodsIn", "Supplier", "JH3", QVariant(), "C2", 30);
    doc("GoodsIn", "Supplier", "JH4", "2026-02-02", QVariant(), 99);
    doc("GoodsInT", "Supplier", "JT1", "2026-02-03", "C1", 20);
    voucher("GoodsPay", "Supplier", "FK1", "2026-02-04", "C1", QStringLiteral("应付款"), 80);
    voucher("GoodsPay", "Supplier", "FK2", "2026-02-04", "C1", QStringLiteral("费用"), 1000);
    doc("GoodsOut", "Client", "XS1", "2026-01-09", "C1", 300, 10);
    doc("GoodsOutT", "Client", "XT1", "2026-01-10", "C2", 5);
    voucher("GoodsGet", "Client", "SK1", "2026-01-11", "C1", QStringLiteral("预收款"), 60);
    expectBalancesAgree("inserted");
    EXPECT_NEAR(balance(false, {QStringLiteral("C1")}), 40 + 199.6234 + 50 - 20 - 80, 1e-9);

    // Updates: an amount, a discount, a date into another month and out of
    // none, a partner renamed, a voucher's kind into and out of the account.
    conn().execute(QStringLiteral("UPDATE GoodsIn SET TotalSum = 75 WHERE BillNo = 'JH2'"));
    conn().execute(QStringLiteral("UPDATE GoodsOut SET DecSum = 0 WHERE BillNo = 'XS1'"));
    conn().execute(QStringLiteral("UPDATE GoodsIn SET Dates = '2026-03-01' WHERE BillNo = 'JH1'"));
    conn().execute(QStringLiteral("UPDATE GoodsIn SET Dates = '2026-03-02' WHERE Dates IS NULL"));
    conn().execute(QStringLiteral("UPDATE GoodsIn SET Supplier = 'C3' WHERE Supplier IS NULL"));
    conn().execute(
        QStringLiteral("UPDATE GoodsPay SET PayType = '预付款' WHERE FundBillNo = 'FK2'"));
    conn().execute(QStringLiteral("UPDATE GoodsPay SET PayType = '费用' WHERE FundBillNo = 'FK1'"));
    conn().execute(QStringLiteral("UPDATE GoodsOutT SET Client = 'C3'"));
    expectBalancesAgree("updated");

    // Deletes, one and then all of a table: no month without rows remains.
    conn().execute(QStringLiteral("DELETE FROM GoodsIn WHERE BillNo = 'JH2'"));
    expectBalancesAgree("one deleted");
    conn().execute(QStringLiteral("DELETE FROM GoodsIn"));
    conn().execute(QStringLiteral("DELETE FROM GoodsPay"));
    expectBalancesAgree("all deleted");
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM PartnerMonth WHERE Source IN "
                                         "('GoodsIn', 'GoodsPay')"))
                  .toInt(),
              0);
}

TEST_P(PartnerMonthTest, UpgradeRebuildsTheFiguresAndTheirTriggers) {
    doc("GoodsIn", "Supplier", "JH1", "2026-01-05", "C1", 200);
    // An older set: the documents without their month figures or triggers.
    for (const schema::KeptTable& k : Schema::accountSet().keptTables())
        for (const QString& sql : k.drop(conn().dialect())) conn().execute(sql);
    conn().execute(QStringLiteral("DELETE FROM PartnerMonth"));
    doc("GoodsIn", "Supplier", "JH2", "2026-01-06", "C1", 30);
    voucher("GoodsPay", "Supplier", "FK1", "2026-02-04", "C1", QStringLiteral("应付款"), 80);
    EXPECT_EQ(monthRows(), 0);

    Schema::accountSet().upgrade(conn());
    expectBalancesAgree("upgraded");
    EXPECT_EQ(monthRows(), 2);
    // The triggers are back.
    doc("GoodsIn", "Supplier", "JH3", "2026-01-07", "C1", 1);
    expectBalancesAgree("after the upgrade");
    EXPECT_EQ(monthRows(), 2);
}

ERP_ON_BOTH_ENGINES(PartnerMonthTest);

}  // namespace
