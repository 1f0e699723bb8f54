// Supplier payments and customer receipts through the headless posting the
// windows use: the figures of each receipt type, modification, deletion and
// red reversal, the refusals, and a failure in the middle of a transaction.
#include <QSqlQuery>

#include "frame/core/BillNumber.h"
#include "platform/Refusal.h"
#include "tests/funds/core/FundFixture.h"
#include "tests/support/Unguarded.h"

namespace erp::funds_test {
namespace {

using funds::FundGetPayPosting;
using funds::FundSide;
using Pays = QMap<QString, QPair<double, double>>;

// Saves, changes, deletes and reverses vouchers on a fresh account set and compares what SQL reads
// back with amounts worked out from the fixture's opening data. The usual path is settle() for the
// open rows, getPay() for the header, then the posting, then the checks. books() includes row
// counts and serves where no trace may remain; figures() leaves them out, because a reversal adds
// a red copy beside the voucher. Cases in one loop share the database, so each must leave the
// books as it found them. TearDown also compares balances with the journal, so SQL that sets a
// balance directly must keep the two in step.
class FundGetPayTest : public FundFixture {
  protected:
    // The money figures only (balances, partners, settled documents).
    QString figures() {
        QStringList out;
        // Client is read twice, so one Id yields two rows. Sorting by the amount as well as the
        // key gives such pairs a fixed order, without which two snapshots of equal books could
        // differ as text.
        QSqlQuery q = conn().select(QStringLiteral(
            "SELECT Id, BalanceSum FROM AccountSet UNION ALL SELECT Id, Balance FROM Client "
            "UNION ALL SELECT Id, SBalance FROM Client UNION ALL SELECT BillNo, DecSum FROM "
            "GoodsOut UNION ALL SELECT BillNo, DecSum FROM GoodsIn ORDER BY 1, 2"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('=') +
                       QString::number(q.value(1).toDouble(), 'f', 4);
        // Open amounts also depend on what the settlement lines have paid, so they reveal a line
        // that was not taken back even when the balances and the DecSum columns already agree.
        for (const funds::SettleRow& r : funds::OpenDocuments(conn(), FundSide::Get, "C01"))
            out << r.BillNo + QStringLiteral(" open ") + QString::number(r.NotPay, 'f', 4);
        for (const funds::SettleRow& r : funds::OpenDocuments(conn(), FundSide::Pay, "S01"))
            out << r.BillNo + QStringLiteral(" open ") + QString::number(r.NotPay, 'f', 4);
        return out.join(QLatin1Char('\n'));
    }
};

TEST_P(FundGetPayTest, OpenDocumentsOfThePartner) {
    // Three rows are due: the opening debt of 300 from the customer's FirstOwe and the two sales
    // issues the fixture writes.
    const QList<funds::SettleRow> rows = funds::OpenDocuments(conn(), FundSide::Get, "C01");
    ASSERT_EQ(rows.size(), 3);
    // The opening row first, then by date; a sales issue's date is its due date.
    EXPECT_EQ(rows[0].BillNo, QStringLiteral("期初欠收"));
    EXPECT_DOUBLE_EQ(rows[0].NotPay, 300);
    EXPECT_EQ(rows[1].BillNo, QStringLiteral("XS261201001"));
    EXPECT_DOUBLE_EQ(rows[1].TotalSum, 1000);
    // The second issue is dated 2 December and has 3 credit days, so its row shows 5 December.
    EXPECT_EQ(rows[2].Dates, QDate(2026, 12, 5));
    EXPECT_DOUBLE_EQ(rows[2].BackSum, 50);
    // 500 issued less 50 returned leaves 450 open; the return lowers the open amount and is also
    // reported by itself in BackSum.
    EXPECT_DOUBLE_EQ(rows[2].NotPay, 450);
    // The supplier side gives its opening debt of 200 and two purchase receipts. The same partner
    // has nothing on the customer side, so the side alone decides which documents are offered.
    EXPECT_EQ(funds::OpenDocuments(conn(), FundSide::Pay, "S01").size(), 3);
    EXPECT_TRUE(funds::OpenDocuments(conn(), FundSide::Get, "S01").isEmpty());
}

// One voucher to save and the state it must leave. The expected balances are absolute, not
// differences, so they hold only when the case starts from the fixture's opening figures.
struct TypeCase {
    const char* name;
    FundSide side;
    // 0 settles documents through the account, 1 books a prepayment, and 2 uses up an existing
    // prepayment to settle a document without moving money on an account.
    int type;
    double amount;
    const char* account;
    // Amounts by document number, as payment and discount. settle() drops numbers that are not
    // among the partner's open rows, so a mistyped number silently gives fewer rows.
    Pays pays;
    // Expected after the save.
    double accountBalance;  // of `account` (A1 when none)
    double partnerBalance;  // prepayment balance
    int lines;
    int journalRows;
    // Compared only when journalRows is not 0, so the cases without a journal row leave it empty.
    const char* journalBrief;
    double firstDecSum;  // DecSum of the first document
};

TEST_P(FundGetPayTest, ReceiptTypesPostTheirFigures) {
    // Traced for the first case: 600 and 100 make up the 700, A1 goes from 1000 to 1700, the
    // prepayment stays at 50 and the discount of 20 lands on the issue. The received prepayment of
    // 200 raises A1 to 1200 and the partner to 250, and stores no line although a row is handed
    // over. Moving 40 of a prepayment lowers the partner from 50 to 10 and leaves A1 at 1000 even
    // though the header names it.
    const TypeCase cases[] = {
        {"receipt against documents",
         FundSide::Get,
         0,
         700,
         "A1",
         {{"XS261201001", {600, 20}}, {"期初欠收", {100, 0}}},
         1700,
         50,
         2,
         1,
         "【A1】从【华东电器商行】收款 :李四",
         20},
        {"payment against documents",
         FundSide::Pay,
         0,
         500,
         "A2",
         {{"JH261201001", {450, 10}}, {"期初欠付", {50, 0}}},
         4500,
         80,
         2,
         1,
         "【A2】付款给【北方钢材厂】:李四",
         10},
        {"receipt without account",
         FundSide::Get,
         0,
         100,
         "",
         {{"XS261201001", {100, 0}}},
         1000,
         50,
         1,
         0,
         "",
         0},
        {"prepayment received",
         FundSide::Get,
         1,
         200,
         "A1",
         {{"XS261201001", {200, 0}}},
         1200,
         250,
         0,
         1,
         "【A1】从【华东电器商行】收款 :李四",
         0},
        {"prepayment paid",
         FundSide::Pay,
         1,
         30,
         "A1",
         {},
         970,
         110,
         0,
         1,
         "【A1】付款给【北方钢材厂】:李四",
         0},
        {"prepayment moved onto a document",
         FundSide::Get,
         2,
         40,
         "A1",
         {{"XS261202001", {40, 0}}},
         1000,
         10,
         1,
         0,
         "",
         0},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew in each pass and compared after the delete, so a case that leaves something
        // behind is reported under its own name.
        const QString before = books();
        const bool pay = c.side == FundSide::Pay;
        FundGetPayPosting p =
            getPay(c.side, pay ? "S01" : "C01", c.type, c.amount, QString::fromLatin1(c.account));
        p.Rows = settle(c.side, pay ? "S01" : "C01", c.pays);
        // The result of Validate() tests true when there is something to refuse, and then carries
        // the message. The assertion ends the whole test, since later cases could not rely on the
        // books.
        ASSERT_FALSE(p.Validate()) << p.Validate().message.toStdString();
        const QString no = p.Save(true);
        // Two letters for the side and six digits for the date make the eight characters compared;
        // the running number after them is left open.
        EXPECT_EQ(no.left(8), QString(pay ? "FK" : "SK") + "261214");
        const QString account = *c.account ? QString::fromLatin1(c.account) : QStringLiteral("A1");
        EXPECT_DOUBLE_EQ(balance(account), c.accountBalance);
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT %1 FROM Client WHERE Id = ?")
                                    .arg(pay ? "SBalance" : "Balance"),
                                {pay ? "S01" : "C01"}),
                         c.partnerBalance);
        const char* detail = pay ? "DetailPay" : "DetailGet";
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FundBillNo = ?").arg(detail), {no}),
            c.lines);
        EXPECT_EQ(count("SELECT COUNT(*) FROM FundGetPayDlt WHERE FundBillNo = ?", {no}),
                  c.journalRows);
        if (c.journalRows) {
            QSqlQuery j = conn().select(
                "SELECT Brief, GetSum, PaySum, Optype, Client, ClientName, Dates FROM "
                "FundGetPayDlt "
                "WHERE FundBillNo = ?",
                {no});
            ASSERT_TRUE(j.next());
            EXPECT_EQ(j.value(0).toString(), QString::fromUtf8(c.journalBrief));
            // Column 1 is GetSum and column 2 is PaySum. A receipt fills the first and a payment
            // the second, both as positive amounts, and the opposite column must stay 0.
            EXPECT_DOUBLE_EQ(j.value(pay ? 2 : 1).toDouble(), c.amount);
            EXPECT_DOUBLE_EQ(j.value(pay ? 1 : 2).toDouble(), 0);
            EXPECT_EQ(j.value(3).toString(),
                      pay ? QStringLiteral("进货付款") : QStringLiteral("销售收款"));
            EXPECT_EQ(j.value(4).toString(), pay ? QStringLiteral("S01") : QStringLiteral("C01"));
            EXPECT_EQ(j.value(6).toString(), QStringLiteral("2026-12-14"));
        }
        EXPECT_DOUBLE_EQ(decSum(pay ? "GoodsIn" : "GoodsOut", pay ? "JH261201001" : "XS261201001"),
                         c.firstDecSum);
        // A moved prepayment stores no account although its header carries A1. A NULL column and
        // an empty text both read as an empty string here, so either passes.
        EXPECT_EQ(value(QStringLiteral("SELECT AccountNo FROM %1 WHERE FundBillNo = ?")
                            .arg(pay ? "GoodsPay" : "GoodsGet"),
                        {no})
                      .toString(),
                  c.type == 2 ? QString() : QString::fromLatin1(c.account));
        // Deleting it gives every figure back.
        p.Delete(no, db::RowStamp::NotGuarded());
        // books() counts the master, line and journal tables, so the delete has to remove the
        // voucher's journal row; a counter-entry would bring the balance back but fail on the
        // count.
        EXPECT_EQ(books(), before);
    }
}

TEST_P(FundGetPayTest, NumbersFollowTheBusinessDate) {
    // A prepayment needs no settlement rows, which lets the same posting be saved twice without
    // using up an open document.
    FundGetPayPosting p = getPay(FundSide::Get, "C01", 1, 10, "A1");
    p.Header.Dates = QDate(2026, 12, 10);
    // The header says 10 December while the number carries the 14th, the runtime's SysDate. The
    // second save of the same object is a new voucher and takes the next running number, and the
    // stored Dates keeps the header's day.
    EXPECT_EQ(p.Save(true), QStringLiteral("SK261214001"));
    EXPECT_EQ(p.Save(true), QStringLiteral("SK261214002"));
    EXPECT_EQ(value("SELECT Dates FROM GoodsGet WHERE FundBillNo = 'SK261214002'").toString(),
              QStringLiteral("2026-12-10"));
}

TEST_P(FundGetPayTest, ModifyingKeepsOnlyTheNewLinesDiscounts) {
    FundGetPayPosting p = getPay(FundSide::Get, "C01", 0, 700, "A1");
    p.Rows = settle(FundSide::Get, "C01", {{"XS261201001", {600, 20}}, {"XS261202001", {100, 30}}});
    // The discount is written on the issue: a window holding the issue as it
    // was read before saves it no more.
    const auto issueStamp = [&] {
        // Reads the stamp from the database on every call, so calling it before and after the save
        // compares two states of the same row.
        return db::StoredRowStamp(conn(), QStringLiteral("GoodsOut"), {QStringLiteral("BillNo")},
                                  {QStringLiteral("XS261202001")});
    };
    const db::RowStamp issueRead = issueStamp();
    const QString no = p.Save(true);
    ASSERT_DOUBLE_EQ(decSum("GoodsOut", "XS261202001"), 30);
    EXPECT_NE(issueStamp(), issueRead);

    // The stored rows as the window shows them: open for this voucher.
    QList<funds::SettleRow> shown = funds::StoredSettlement(conn(), FundSide::Get, no);
    ASSERT_EQ(shown.size(), 2);
    // The voucher's own 600 and 20 are added back, so the full 1000 is open to it again; likewise
    // its 100 and 30 give back 450 on the second issue. Without this, modifying a voucher would
    // count its earlier payment against itself.
    EXPECT_DOUBLE_EQ(shown[0].NotPay, 1000);
    EXPECT_DOUBLE_EQ(shown[0].ThisDecSum, 20);
    EXPECT_DOUBLE_EQ(shown[1].NotPay, 450);

    FundGetPayPosting m = getPay(FundSide::Get, "C01", 0, 400, "A2");
    shown[0].ThisPay = 300;
    shown[0].ThisDecSum = 5;
    shown[1].ThisPay = 100;
    shown[1].ThisDecSum = 0;
    m.Rows = shown;
    ASSERT_FALSE(m.Validate());
    // The old postings are undone and the new ones written under the same number: A1 drops from
    // 1700 to 1000, A2 rises from 5000 to 5400, and the discounts go from 20 and 30 to 5 and 0.
    EXPECT_EQ(m.Save(false, no, db::RowStamp::NotGuarded()), no);
    EXPECT_DOUBLE_EQ(decSum("GoodsOut", "XS261201001"), 5);
    EXPECT_DOUBLE_EQ(decSum("GoodsOut", "XS261202001"), 0);
    EXPECT_DOUBLE_EQ(balance("A1"), 1000);
    EXPECT_DOUBLE_EQ(balance("A2"), 5400);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM FundGetPayDlt WHERE FundBillNo = ? AND AccountNo = 'A2'", {no}),
        1);
    // A count over all vouchers, so it also shows that the old journal row on A1 is gone and not
    // merely offset.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FundGetPayDlt"), 1);
    EXPECT_DOUBLE_EQ(number("SELECT SUM(ThisPay) FROM DetailGet WHERE FundBillNo = ?", {no}), 400);
}

TEST_P(FundGetPayTest, AStoredVoucherShowsWhatEarlierVouchersPaid) {
    FundGetPayPosting first = getPay(FundSide::Get, "C01", 0, 300, "A1");
    first.Rows = settle(FundSide::Get, "C01", {{"XS261201001", {300, 10}}});
    const QString one = first.Save(true);
    FundGetPayPosting second = getPay(FundSide::Get, "C01", 0, 200, "A1");
    second.Rows = settle(FundSide::Get, "C01", {{"XS261201001", {200, 5}}});
    const QString two = second.Save(true);
    // Only vouchers numbered before count as paid; the discount shown is the
    // document's without the voucher's own.
    const struct {
        QString number;
        double bePay, decSum, notPay, thisPay;
    } cases[] = {{one, 0, 5, 995, 300}, {two, 300, 10, 690, 200}};
    // The issue of 1000 carries discounts of 10 and 5. For the first voucher nothing was paid
    // before and the other discount is 5, so 995 is open; for the second, 300 was paid and the
    // other discount is 10, so 690 is open. A later voucher's discount counts although its payment
    // does not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        const QList<funds::SettleRow> shown =
            funds::StoredSettlement(conn(), FundSide::Get, c.number);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_DOUBLE_EQ(shown[0].BePay, c.bePay);
        EXPECT_DOUBLE_EQ(shown[0].DecSum, c.decSum);
        EXPECT_DOUBLE_EQ(shown[0].NotPay, c.notPay);
        EXPECT_DOUBLE_EQ(shown[0].ThisPay, c.thisPay);
    }
}

TEST_P(FundGetPayTest, AllocationPaysRowsInFullAndLeavesTheRestAlone) {
    auto rows = [] {
        QList<funds::SettleRow> r(3);
        r[0].NotPay = 100;
        r[0].ThisDecSum = 10;  // not taken off
        r[1].NotPay = 50;
        r[2].NotPay = 70;
        r[2].ThisPay = 7;  // kept when the amount is used up before it
        return r;
    };
    const struct {
        double amount;
        double pays[3];
    } cases[] = {{120, {100, 20, 7}}, {60, {60, 0, 7}}, {300, {100, 50, 70}}};
    // 120 pays 100 and then 20, and the third row keeps its 7. 60 is used up on the first row. 300
    // covers all three, replaces the 7 by 70 and leaves 80 unallocated. The first row takes 100,
    // not 90, despite its discount.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        QList<funds::SettleRow> r = rows();
        funds::AllocateAmount(r, c.amount);
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(r[i].ThisPay, c.pays[i]) << i;
    }
}

TEST_P(FundGetPayTest, ReversalRestoresTheFigures) {
    const QString before = figures();
    FundGetPayPosting p = getPay(FundSide::Get, "C01", 0, 700, "A1");
    p.Rows = settle(FundSide::Get, "C01", {{"XS261201001", {600, 20}}, {"期初欠收", {100, 0}}});
    const QString no = p.Save(true);
    // Moving the business date before the reversal separates the dates that would otherwise
    // coincide: the red number and its journal row take the 20th, while the red voucher keeps the
    // original's 14th.
    Rt().SysDate = QDate(2026, 12, 20);
    // No header or rows are filled in, because Reverse() works from the stored voucher. The
    // settings are read after the date change, so they carry the new day.
    funds::FundGetPayPosting r(conn(), stock_, FundSide::Get, settings());
    const QString red = r.Reverse(no);
    EXPECT_EQ(red, QStringLiteral("SK261220001"));
    EXPECT_EQ(figures(), before);
    QSqlQuery c = conn().select(
        "SELECT PaySum, Dates, ChongNo, isRed, Client, PayType FROM GoodsGet "
        "WHERE FundBillNo = ?",
        {red});
    ASSERT_TRUE(c.next());
    EXPECT_DOUBLE_EQ(c.value(0).toDouble(), -700);
    EXPECT_EQ(c.value(1).toString(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(c.value(2).toString(), no);
    EXPECT_EQ(c.value(3).toInt(), 1);
    // The link runs both ways: the copy names the original in ChongNo and the original names the
    // copy.
    EXPECT_EQ(value("SELECT ChongNo FROM GoodsGet WHERE FundBillNo = ?", {no}).toString(), red);
    EXPECT_DOUBLE_EQ(number("SELECT SUM(ThisPay) FROM DetailGet WHERE FundBillNo = ?", {red}),
                     -700);
    EXPECT_DOUBLE_EQ(number("SELECT SUM(ThisDecSum) FROM DetailGet WHERE FundBillNo = ?", {red}),
                     -20);
    QSqlQuery j = conn().select(
        "SELECT Dates, PaySum, GetSum, Optype FROM FundGetPayDlt WHERE FundBillNo = ?", {red});
    ASSERT_TRUE(j.next());
    EXPECT_EQ(j.value(0).toString(), QStringLiteral("2026-12-20"));
    // The voucher and its lines are reversed with negative amounts, but the journal books a
    // positive 700 in the opposite column, so the receipt and its reversal cancel out in GetSum
    // less PaySum.
    EXPECT_DOUBLE_EQ(j.value(1).toDouble(), 700);
    EXPECT_DOUBLE_EQ(j.value(2).toDouble(), 0);
    EXPECT_EQ(j.value(3).toString(), QStringLiteral("销售收款冲红"));

    // Neither the voucher nor its copy is reversed twice, modified or deleted.
    for (const QString& n : {no, red}) {
        // ADD_FAILURE records the failure without throwing, so the handler below sees only what
        // Reverse() throws; an exception of another type would leave the test.
        try {
            r.Reverse(n);
            ADD_FAILURE() << "reversed twice";
        } catch (const Refusal& e) {
            EXPECT_EQ(e.message(), QStringLiteral("此单已经红冲过了,不能再冲!"));
        }
        EXPECT_THROW(r.Delete(n, db::RowStamp::NotGuarded()), Refusal);
    }

    // A prepayment's reversal takes it back from the partner.
    FundGetPayPosting pre = getPay(FundSide::Pay, "S01", 1, 30, "A2");
    // A2 falls to 4970 and the supplier's prepayment rises to 110; the reversal must bring back
    // 5000 and 80.
    const QString preNo = pre.Save(true);
    funds::FundGetPayPosting(conn(), stock_, FundSide::Pay, settings()).Reverse(preNo);
    EXPECT_EQ(figures(), before);
}

TEST_P(FundGetPayTest, RefusalsWriteNothing) {
    FundGetPayPosting p = getPay(FundSide::Get, "C01", 0, 100, "A1");
    p.Rows = settle(FundSide::Get, "C01", {{"XS261201001", {100, 0}}});
    const QString no = p.Save(true);
    FundGetPayPosting moved = getPay(FundSide::Get, "C01", 2, 10, "");
    moved.Rows = settle(FundSide::Get, "C01", {{"XS261202001", {10, 0}}});
    const QString movedNo = moved.Save(true);
    exec(
        "INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum) VALUES "
        "('SK261214099', '2026-12-14', 'C01', '退货', 10)");

    struct Case {
        const char* name;
        const char* setUp;  // SQL run first (undone after)
        const char* undo;
        const char* number;  // voucher acted on; empty: `no`
        // A value of 3 also reverses, but acts on the moved prepayment's voucher in place of
        // `number` or `no`.
        int action;          // 0 modify, 1 delete, 2 reverse
        const char* message;
        QDate dates = {};  // of the modified voucher; none: the business date
    };
    // The UPDATE statements have no WHERE and touch every receipt, and the undo resets them all in
    // the same way. A state left behind would make a later case fail with the wrong message.
    const Case cases[] = {
        {"reviewed, modify", "UPDATE GoodsGet SET CheckStr = '已审核'",
         "UPDATE GoodsGet SET CheckStr = '未审核'", "", 0, "单据已经审核,不能修改!"},
        {"reviewed, delete", "UPDATE GoodsGet SET CheckStr = '已审核'",
         "UPDATE GoodsGet SET CheckStr = '未审核'", "", 1, "单据已经审核,不能删除!"},
        {"closed, delete", "UPDATE GoodsGet SET Confirms = 1", "UPDATE GoodsGet SET Confirms = 0",
         "", 1, "单据已经月结,不能删除!"},
        // Moved out of its closed month (the checks refuse a date inside it first).
        {"month closed, modify", "INSERT INTO MonStat (Years, Months) VALUES (2026, 12)",
         "DELETE FROM MonStat", "", 0, "单据已经月结,不能修改!", QDate(2027, 1, 4)},
        {"business month closed, reverse", "INSERT INTO MonStat (Years, Months) VALUES (2026, 12)",
         "DELETE FROM MonStat", "", 2, "业务日期所在月份已经月结,不能红冲!"},
        {"a return's voucher, modify", "", "", "SK261214099", 0, "此单为退货冲款单,不能修改!"},
        {"a return's voucher, delete", "", "", "SK261214099", 1, "此单为退货冲款单,不能删除!"},
        {"a return's voucher, reverse", "", "", "SK261214099", 2, "此种单不能红冲!"},
        {"a moved prepayment, reverse", "", "", "", 3, "此种单不能红冲!"},
        {"a red copy, modify", "UPDATE GoodsGet SET isRed = 1", "UPDATE GoodsGet SET isRed = 0", "",
         0, "此单是红冲单,不能修改!"},
        {"gone", "", "", "SK261214077", 1, "单据不存在!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.setUp) exec(c.setUp);
        // Taken after the set-up SQL, so a difference can only come from the refused action.
        const QString before = books();
        const QString target = c.action == 3 ? movedNo
                               : *c.number   ? QString::fromLatin1(c.number)
                                             : no;
        FundGetPayPosting m = getPay(FundSide::Get, "C01", 0, 100, "A2");
        // The rows of `no` pay 100 and match the header's amount, so the modification is
        // consistent in itself and the stored voucher's state is what gets it refused. Delete and
        // Reverse use only the number.
        m.Rows = funds::StoredSettlement(conn(), FundSide::Get, no);
        if (c.dates.isValid()) m.Header.Dates = c.dates;
        try {
            if (c.action == 0)
                m.Save(false, target, db::RowStamp::NotGuarded());
            else if (c.action == 1)
                m.Delete(target, db::RowStamp::NotGuarded());
            else
                m.Reverse(target);
            ADD_FAILURE() << "not refused";
        } catch (const Refusal& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(books(), before);
        if (*c.undo) exec(c.undo);
    }
}

TEST_P(FundGetPayTest, SettlementChecks) {
    // The picker's rows, then another voucher settles 300 of the second issue.
    QList<funds::SettleRow> stale = settle(FundSide::Get, "C01", {{"XS261202001", {400, 0}}});
    FundGetPayPosting first = getPay(FundSide::Get, "C01", 0, 300, "A1");
    first.Rows = settle(FundSide::Get, "C01", {{"XS261202001", {300, 0}}});
    first.Save(true);
    const QString before = books();

    struct Case {
        const char* name;
        double thisPay, thisDec, amount;
        bool stale;
        const char* message;  // of the check before the save (empty: passes it)
        // When false, the save is not tried at all, so the books stay unchanged in those cases as
        // well.
        bool saveRefuses;     // the save itself refuses it too
    };
    // Against the 150 still open, 500 is too much and so is 100 with a discount of 60, while a
    // discount of 50 alone fits. The stale rows pass with 400 against the 450 they show, and only
    // the save, which works on the current open amount, turns them away.
    const Case cases[] = {
        {"over the open amount", 500, 0, 500, false,
         "单据XS261202001的本次收款和本次优惠合计超过未收金额,请重新分配!", true},
        {"with the discount", 100, 60, 100, false,
         "单据XS261202001的本次收款和本次优惠合计超过未收金额,请重新分配!", true},
        {"negative discount", 100, -5, 100, false, "单据XS261202001的本次收款和本次优惠不能小于0!",
         true},
        {"amount differs", 100, 0, 90, false, "收款总金额和对单本次收款金额累计不相等,请重新分配!",
         false},
        // A voucher of 0 that only grants a discount is a settlement like any other.
        {"amount of 0, discount only", 0, 50, 0, false, "", false},
        // Shown before the other voucher was saved: the check passes, the save refuses.
        {"stale open amount", 400, 0, 400, true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FundGetPayPosting p = getPay(FundSide::Get, "C01", 0, c.amount, "A1");
        // The zero amounts only pick the document out of the open rows; the case sets its own
        // below. The issue must still be open here, or there would be no row 0 to write to.
        p.Rows = c.stale ? stale : settle(FundSide::Get, "C01", {{"XS261202001", {0, 0}}});
        p.Rows[0].ThisPay = c.thisPay;
        p.Rows[0].ThisDecSum = c.thisDec;
        EXPECT_EQ(p.Validate().message, QString::fromUtf8(c.message));
        if (c.saveRefuses) {
            try {
                p.Save(true);
                ADD_FAILURE() << "saved";
            } catch (const Refusal& e) {
                // Only the start is compared, since the stale case has no expected message of its
                // own; naming the document is enough to tell that the settlement was refused.
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("单据XS261202001")))
                    << e.message().toStdString();
            }
        }
        EXPECT_EQ(books(), before);
    }
    // Without rows, and a prepayment moved beyond the balance.
    FundGetPayPosting empty = getPay(FundSide::Pay, "S01", 0, 10, "A1");
    EXPECT_EQ(empty.Validate().message,
              QStringLiteral("请点击选择'选择未付款进货单'对单付款,否则不能保存!"));
    // The customer has 50 prepaid and the issue has 1000 open, so 60 fails on the prepayment
    // alone.
    FundGetPayPosting tooMuch = getPay(FundSide::Get, "C01", 2, 60, "");
    tooMuch.Rows = settle(FundSide::Get, "C01", {{"XS261201001", {60, 0}}});
    EXPECT_EQ(tooMuch.Validate().message, QStringLiteral("预收款余额不足,不能转应收!"));
    EXPECT_THROW(tooMuch.Save(true), Refusal);
    EXPECT_EQ(books(), before);
}

TEST_P(FundGetPayTest, VoucherOfAGoodsDocument) {
    // A receipt paid at once wrote its own payment voucher.
    exec(
        "INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PayType, PaySum, AccountNo) VALUES "
        "('FK261201001', '2026-12-01', 'S01', '应付款', 100, 'A1')");
    exec(
        "INSERT INTO DetailPay (FundBillNo, BillNo, ThisPay) VALUES ('FK261201001', 'JH261201001', "
        "100)");
    exec(
        "UPDATE GoodsIn SET PaySum = 100, FundBillNo = 'FK261201001' WHERE BillNo = 'JH261201001'");
    // The 100 was paid without a journal row, so the opening sum is lowered along with the balance
    // to keep the account in agreement with its journal.
    exec("UPDATE AccountSet SET BalanceSum = 900, FirstSum = 900 WHERE Id = 'A1'");
    FundGetPayPosting p = getPay(FundSide::Pay, "S01", 0, 100, "A1");
    EXPECT_EQ(p.WrittenByDocument("FK261201001"), QStringLiteral("此单为进货单直接付款,不能修改!"));
    EXPECT_THROW(p.Save(false, "FK261201001", db::RowStamp::NotGuarded()), Refusal);
    // Deleting it frees the receipt.
    p.Delete("FK261201001", db::RowStamp::NotGuarded());
    EXPECT_DOUBLE_EQ(number("SELECT PaySum FROM GoodsIn WHERE BillNo = 'JH261201001'"), 0);
    EXPECT_EQ(value("SELECT FundBillNo FROM GoodsIn WHERE BillNo = 'JH261201001'").toString(),
              QString());
    EXPECT_DOUBLE_EQ(balance("A1"), 1000);
    // The delete has returned the 100 to the balance. The opening sum has to follow, or the
    // comparison in TearDown would report a difference of 100.
    exec("UPDATE AccountSet SET FirstSum = 1000 WHERE Id = 'A1'");
}

TEST_P(FundGetPayTest, FailureInTheMiddleWritesNothing) {
    // Rows that a second voucher could settle as well.
    FundGetPayPosting p = getPay(FundSide::Get, "C01", 0, 400, "A1");
    // After this voucher 690 of the issue and 200 of the opening debt remain open, so saving the
    // same rows again fits and the new voucher in the loop is not refused before it reaches the
    // injected failure.
    p.Rows = settle(FundSide::Get, "C01", {{"XS261201001", {300, 10}}, {"期初欠收", {100, 0}}});
    const QString saved = p.Save(true);
    const QString before = books();
    // A type of its own, so that a Refusal thrown for some other reason cannot pass for the
    // intended failure.
    struct Injected {};
    // The voucher's columns with its steps as the case breaks them.
    struct Broken : VoucherPosting {
        // Held by reference, so the voucher must outlive the wrapper; the steps are the wrapper's
        // own and can be replaced without touching the voucher's.
        const FundGetPayPosting& voucher;
        FundSteps steps;
        Broken(const FundGetPayPosting& v, FundSteps s) : voucher(v), steps(std::move(s)) {}
        FundRow MasterValues() const override { return voucher.MasterValues(); }
        QList<FundRow> LineValues() const override { return voucher.LineValues(); }
        FundSteps Steps() override { return steps; }
    };
    for (int op = 0; op < 4; ++op) {
        SCOPED_TRACE(op);
        FundSteps s = test::Unguarded(p.Steps());
        int lines = 0;  // outlives the steps that count on it
        if (op == 0) {  // a new voucher fails on its second line
            // The original step is copied out first and captured by value. Calling s.PostLine from
            // within its replacement would call itself without end.
            auto post = s.PostLine;
            s.PostLine = [post, &lines](const FundRow& l, const QString& n) {
                post(l, n);
                if (++lines == 2) throw Injected{};
            };
        } else if (op == 1) {  // a modification fails after its lines
            auto post = s.PostLine;
            s.PostLine = [post](const FundRow& l, const QString& n) {
                post(l, n);
                if (l.text("BillNo") == QStringLiteral("期初欠收")) throw Injected{};
            };
        } else if (op == 2) {  // a delete fails after undoing the postings
            // The real step runs before the throw, so there are changes in the database for the
            // rollback to undo; throwing first would prove much less.
            auto rev = s.ReverseBill;
            s.ReverseBill = [rev](const FundStored& st) {
                rev(st);
                throw Injected{};
            };
        } else {  // a reversal fails after its postings
            auto rev = s.ReversePostings;
            s.ReversePostings = [rev](const FundStored& st, const QString& red) {
                rev(st, red);
                throw Injected{};
            };
        }
        FundBillStore& store = p.store();
        Broken broken(p, s);
        const db::RowStamp unguarded = db::RowStamp::NotGuarded();
        // The store is driven directly because the posting's own Save, Delete and Reverse would
        // use their own steps and not the broken ones.
        EXPECT_THROW(
            {
                if (op == 0)
                    SaveVoucher(store, broken, true, {}, Rt().SysDate, unguarded);
                else if (op == 1)
                    SaveVoucher(store, broken, false, saved, Rt().SysDate, unguarded);
                else if (op == 2)
                    DeleteVoucher(store, broken, saved, unguarded);
                else
                    store.Reverse(saved, Rt().SysDate, {"PaySum"}, {"ThisPay", "ThisDecSum"}, s);
            },
            Injected);
        // Checked after each operation, which also means the next one starts from the same books
        // with the saved voucher still in place.
        EXPECT_EQ(books(), before);
    }
}

// A TEST_P body runs only through an instantiation, so without this line none of the tests above
// would be executed.
ERP_ON_BOTH_ENGINES(FundGetPayTest);

}  // namespace
}  // namespace erp::funds_test
