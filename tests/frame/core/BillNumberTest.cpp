#include <gtest/gtest.h>

#include <QDate>

#include "frame/core/BillNumber.h"
#include "tests/frame/core/PostingFixture.h"

using erp::AllocateBillNo;
using erp::NextBillNo;
using erp::Refusal;
using erp::db::DbError;
using erp::posting_test::PostingFixture;

namespace {

class BillNumberTest : public PostingFixture {
  protected:
    void SetUp() override {
        PostingFixture::SetUp();
        if (IsSkipped()) return;
        for (const char* t : {"TestBill", "TestBillOrder", "TestFund"})
            conn().execute(
                QStringLiteral("CREATE TABLE %1 (BillNo VARCHAR(20), FundBillNo VARCHAR(20), "
                               "Dates VARCHAR(10))")
                    .arg(QLatin1String(t)));
        conn().execute(
            QStringLiteral("CREATE UNIQUE INDEX ux_TestBill_BillNo ON TestBill (BillNo)"));
        // A kind whose code begins with another kind's code is listed first.
        for (const auto& [code, prefix] :
             {std::pair{"TestBillOrder", "TD"}, std::pair{"TestBill", "TB"},
              std::pair{"TestFund", "FK"}})
            conn().execute(
                QStringLiteral("INSERT INTO BillType (BillCode, BillType) VALUES (?, ?)"),
                {QString::fromUtf8(code), QString::fromUtf8(prefix)});
    }
    // Takes a number and stores the document under it, as a save does.
    QString save(const QString& table = QStringLiteral("TestBill"), const QDate& docDate = {}) {
        return conn().transact([&] {
            const QString no =
                AllocateBillNo(conn(), table, QStringLiteral("BillNo"), erp::Rt().SysDate);
            conn().execute(
                QStringLiteral("INSERT INTO %1 (BillNo, Dates) VALUES (?, ?)").arg(table),
                {no, docDate.isValid() ? docDate : erp::Rt().SysDate});
            return no;
        });
    }
    void insertNumber(const QString& no) {
        conn().execute(QStringLiteral("INSERT INTO TestBill (BillNo) VALUES (?)"), {no});
    }
};

TEST_P(BillNumberTest, DailySequenceOnTheBusinessDate) {
    // Numbers of other kinds and other days do not count.
    insertNumber("TB261213007");
    insertNumber("TX261214005");
    EXPECT_EQ(save(), "TB261214001");
    EXPECT_EQ(save("TestBill", QDate(2026, 11, 30)),
              "TB261214002");  // the document's date is not used
    EXPECT_EQ(save("TestBillOrder"), "TD261214001");
    erp::Rt().SysDate = QDate(2026, 12, 15);
    EXPECT_EQ(save(), "TB261215001");
    // Gaps are not filled: one above the day's highest.
    insertNumber("TB261215040");
    EXPECT_EQ(save(), "TB261215041");
}

TEST_P(BillNumberTest, TheDaysHighestNumberMustBeReadable) {
    // Typed or imported by hand: while such a number is the day's highest the
    // numbering cannot go on from it, and the save fails naming it.
    for (const char* malformed : {"TB26121400x", "TB2612140099", "TB2612149 9"}) {
        SCOPED_TRACE(malformed);
        conn().execute(QStringLiteral("DELETE FROM TestBill"));
        insertNumber("TB261214004");
        insertNumber(malformed);
        try {
            save();
            FAIL() << "numbered after an unreadable number";
        } catch (const Refusal&) {
            FAIL() << "a failed save, not a refusal";
        } catch (const std::exception& e) {
            // Told as a failed save, the number named on the line after.
            EXPECT_EQ(
                erp::db::FailureText(QStringLiteral("存盘失败！"), e),
                QStringLiteral(
                    "存盘失败！\nTestBill在2026-12-14的最大单据编号“%1”无法识别,不能保存新单据!")
                    .arg(QString::fromUtf8(malformed)));
        }
        EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM TestBill")), 2);
    }
    // Below a proper number it is not the highest: the day goes on.
    insertNumber("TB261214100");
    conn().execute(QStringLiteral("DELETE FROM TestBill WHERE BillNo = 'TB2612149 9'"));
    insertNumber("TB26121400x");
    EXPECT_EQ(save(), "TB261214101");
}

TEST_P(BillNumberTest, MoneyDocumentsNumberTheirOwnColumn) {
    conn().execute(QStringLiteral("INSERT INTO TestFund (FundBillNo) VALUES ('FK261214003')"));
    const QString no = conn().transact(
        [&] { return AllocateBillNo(conn(), "TestFund", "FundBillNo", erp::Rt().SysDate); });
    EXPECT_EQ(no, "FK261214004");
}

TEST_P(BillNumberTest, TheDaysLastNumberIsNineHundredNinetyNine) {
    insertNumber("TB261214998");
    EXPECT_EQ(save(), "TB261214999");
    // The refusal names the kind as the user knows it, not its table.
    conn().execute(
        QStringLiteral("UPDATE BillType SET BillName = '测试单' WHERE BillCode = 'TestBill'"));
    try {
        save();
        FAIL() << "a thousandth number was given";
    } catch (const Refusal& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("测试单在2026-12-14的单据编号已用到999,当日不能再保存新单据!"));
    }
    EXPECT_EQ(
        countOf(QStringLiteral("SELECT COUNT(*) FROM TestBill WHERE BillNo LIKE 'TB2612150%'")), 0);
    EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM TestBill")), 2);
    // The next business date starts again.
    erp::Rt().SysDate = QDate(2026, 12, 15);
    EXPECT_EQ(save(), "TB261215001");
}

TEST_P(BillNumberTest, PrefixComesFromTheExactKindOnly) {
    EXPECT_EQ(erp::BillPrefix(conn(), "TestBill"), "TB");
    EXPECT_EQ(erp::BillPrefix(conn(), "TestBillOrder"), "TD");
    for (const char* table : {"TestBil", "testbill", "TestBillOrderX", ""}) {
        SCOPED_TRACE(table);
        try {
            conn().transact([&] {
                return AllocateBillNo(conn(), table, QStringLiteral("BillNo"), erp::Rt().SysDate);
            });
            FAIL() << "numbered without a BillType row";
        } catch (const Refusal& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(table)));
        }
    }
    conn().execute(
        QStringLiteral("INSERT INTO BillType (BillCode, BillType) VALUES ('ShortPrefix', 'A')"));
    EXPECT_THROW(erp::BillPrefix(conn(), "ShortPrefix"), Refusal);
}

TEST_P(BillNumberTest, RefusedOutsideATransactionAndForBadNames) {
    EXPECT_THROW(NextBillNo(conn(), "TestBill", "BillNo", "TB", QDate(2026, 12, 14)), DbError);
    EXPECT_THROW(conn().transact([&] {
        return NextBillNo(conn(), "TestBill; DROP TABLE TestBill", "BillNo", "TB",
                          QDate(2026, 12, 14));
    }),
                 DbError);
    EXPECT_THROW(
        conn().transact([&] { return NextBillNo(conn(), "TestBill", "BillNo", "TB", QDate()); }),
        Refusal);
    EXPECT_TRUE(conn().tableExists("TestBill"));
}

ERP_ON_BOTH_ENGINES(BillNumberTest);

}  // namespace
