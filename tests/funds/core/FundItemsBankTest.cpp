// Expense, other income and other expense vouchers, bank transfers and the
// balance adjustment through the headless postings their windows use.
#include <QSqlQuery>

#include "platform/Refusal.h"
#include "tests/funds/core/FundFixture.h"
#include "tests/support/HostileFigures.h"

namespace erp::funds_test {
namespace {

using funds::BankPosting;
using funds::FundItemKind;
using funds::FundItemPosting;

// Runs vouchers, transfers and adjustments against accounts A1 at 1000 and A2 at 5000, on the
// business date 2026-12-14. The tests check three things together: the account balance, the rows
// in FundGetPayDlt, and books(), a snapshot taken before a step and compared after it to show that
// nothing was left behind.
class FundItemsBankTest : public FundFixture {
  protected:
    // Builds a voucher in memory; nothing is written until Save. The total and the lines are
    // passed separately so that a test can make them disagree, as 100 against {60, 30}. Lines get
    // the ids F1, F2 and so on, in the order given.
    FundItemPosting item(FundItemKind kind, double total, const QString& account,
                         std::initializer_list<double> lines) {
        FundItemPosting p(conn(), stock_, kind, settings());
        p.Header.Dates = Rt().SysDate;
        p.Header.Total = total;
        p.Header.AccountNo = account;
        p.Header.ClerkId = QStringLiteral("001");
        p.Header.ClerkName = QStringLiteral("李四");
        p.Header.PartnerId = QStringLiteral("C01");
        p.Header.PartnerName = QStringLiteral("华东电器商行");
        int i = 0;
        for (double l : lines)
            p.Lines << funds::FundItemLine{QStringLiteral("F%1").arg(++i),
                                           QStringLiteral("办公用品"), l};
        return p;
    }
    // Reads one amount column of a voucher's journal rows in Id order, so a test can compare
    // amounts and row order at once. The column name is put into the SQL text because a
    // placeholder binds only values; pass literals only. A number without rows gives an empty
    // list.
    QList<double> journal(const QString& number, const char* column) {
        QList<double> out;
        QSqlQuery q = conn().select(
            QStringLiteral("SELECT %1 FROM FundGetPayDlt WHERE FundBillNo = ? ORDER BY Id")
                .arg(QLatin1String(column)),
            {number});
        while (q.next()) out << q.value(0).toDouble();
        return out;
    }
};

// Takes each voucher kind through save, change and reversal. The change also switches the account
// from A1 to A2, so it shows both the old posting being taken back and the new one being made.
TEST_P(FundItemsBankTest, ItemVouchersMoveTheirAccount) {
    struct Case {
        FundItemKind kind;
        const char* prefix;
        const char* table;
        const char* amountColumn;  // the journal column of the lines
        const char* opType;
        // Expenses and outcomes pay out, 1000 - 100 = 900; income pays in, 1000 + 100 = 1100.
        double afterSave;    // A1 after 100 = 60 + 40
        double afterModify;  // A2 after the change to 120 = 70 + 50
    };
    const Case cases[] = {
        {FundItemKind::Fare, "FY", "GoodsFare", "PaySum", "费用支出", 900, 4880},
        {FundItemKind::Income, "QS", "GoodsIncome", "GetSum", "其他收入", 1100, 5120},
        {FundItemKind::Outcome, "QZ", "GoodsOutcome", "PaySum", "其他支出", 900, 4880},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const QString before = books();
        FundItemPosting p = item(c.kind, 100, "A1", {60, 40});
        ASSERT_FALSE(p.Validate());
        const QString no = p.Save(true);
        // The number is the kind's prefix, the date as yymmdd and a three-digit counter:
        // 2026-12-14 gives 261214, then 001.
        EXPECT_EQ(no, QString::fromLatin1(c.prefix) + QStringLiteral("261214001"));
        EXPECT_DOUBLE_EQ(balance("A1"), c.afterSave);
        EXPECT_EQ(journal(no, c.amountColumn), (QList<double>{60, 40}));
        EXPECT_EQ(value("SELECT Optype FROM FundGetPayDlt WHERE FundBillNo = ?", {no}).toString(),
                  QString::fromUtf8(c.opType));
        // The voucher has two journal rows with different briefs, so the order by Id is needed to
        // get the one for line F1.
        EXPECT_EQ(value("SELECT Brief FROM FundGetPayDlt WHERE FundBillNo = ? ORDER BY Id", {no})
                      .toString(),
                  QStringLiteral("【F1】:办公用品:经办人【李四】"));
        EXPECT_EQ(value("SELECT Name FROM FundGetPayDlt WHERE FundBillNo = ?", {no}).toString(),
                  QStringLiteral("李四"));

        FundItemPosting m = item(c.kind, 120, "A2", {70, 50});
        // Passing false with the number rewrites the saved voucher. The old 100 must return to A1
        // before the new 120 reaches A2: for an expense A1 goes from 900 to 1000 and A2 from 5000
        // to 4880.
        m.Save(false, no, db::RowStamp::NotGuarded());
        EXPECT_DOUBLE_EQ(balance("A1"), 1000);
        EXPECT_DOUBLE_EQ(balance("A2"), c.afterModify);
        EXPECT_EQ(journal(no, c.amountColumn), (QList<double>{70, 50}));
        // The change replaces the journal rows; one left over for A1 would mean the first posting
        // still counts there.
        EXPECT_EQ(count("SELECT COUNT(*) FROM FundGetPayDlt WHERE AccountNo = 'A1'"), 0);

        // Reversal: the account back, the negated copy, the red journal rows.
        const QString red = m.Reverse(no);
        EXPECT_DOUBLE_EQ(balance("A2"), 5000);
        // The header total is called FareSum in all three tables, income included, so one query
        // serves every kind.
        EXPECT_DOUBLE_EQ(
            number(QStringLiteral("SELECT FareSum FROM %1 WHERE FundBillNo = ?").arg(c.table),
                   {red}),
            -120);
        EXPECT_EQ(
            value(QStringLiteral("SELECT Optype FROM FundGetPayDlt WHERE FundBillNo = ?"), {red})
                .toString(),
            QString::fromUtf8(c.opType) + QStringLiteral("冲红"));
        // Cleaned up for the next kind.
        exec("DELETE FROM FundGetPayDlt");
        conn().execute(QStringLiteral("DELETE FROM %1").arg(c.table));
        // mid(5) drops the leading "Goods", so GoodsFare leads to DetailFare.
        conn().execute(
            QStringLiteral("DELETE FROM Detail%1").arg(QString::fromLatin1(c.table).mid(5)));
        EXPECT_EQ(books(), before);
    }
}

// An amount at the edge of what the account set holds, and a text longer than
// its column: refused with the same words on both engines and nothing
// written, or stored as typed.
TEST_P(FundItemsBankTest, HostileAmountsAndLongTextsWriteNothing) {
    for (const test::HostileFigure& f : test::HostileFigures()) {
        SCOPED_TRACE(f.label);
        const QString before = books();
        const double v = f.text.toDouble();
        // The same figure is both the total and the only line, so the check that they agree cannot
        // be what refuses it.
        FundItemPosting p = item(FundItemKind::Fare, v, "A1", {v});
        QString refusal, no;
        // Validate returns its refusal while Save throws one. Both end up in the same string, so
        // the expectations below hold whichever step objects.
        if (const funds::FundRefusal r = p.Validate()) {
            refusal = r.message;
        } else {
            try {
                no = p.Save(true);
            } catch (const Refusal& e) {
                refusal = e.message();
            }
        }
        // Three outcomes: a figure that fits and is not zero once stored is saved; one that fits
        // but is stored as zero is refused as an empty total; one that does not fit is refused
        // with the message for the amount field.
        if (f.fits && f.stored != 0) {
            EXPECT_EQ(refusal, QString());
            // Compared with f.stored, not with the typed value, since the two may differ.
            EXPECT_EQ(journal(no, "PaySum"), QList<double>{f.stored});
            EXPECT_DOUBLE_EQ(balance("A1"), 1000 - f.stored);
            // Deleting puts A1 back to 1000 for the next figure, and lets the snapshot check after
            // the branches cover saved and refused figures alike.
            p.Delete(no, db::RowStamp::NotGuarded());
        } else if (f.fits) {
            EXPECT_FALSE(refusal.isEmpty()) << "a zero total is the voucher's own refusal";
        } else {
            EXPECT_EQ(refusal, test::HostileRefusal(QStringLiteral("金额"), f));
        }
        EXPECT_EQ(books(), before);
    }

    const QString before = books();
    FundItemPosting p = item(FundItemKind::Fare, 10, "A1", {10});
    // One character over the limit of 200. Each takes three bytes in UTF-8, so the 201 in the
    // message shows that characters are counted, not bytes.
    p.Header.Remarks = QString(201, QChar(0x5907));
    try {
        p.Save(true);
        ADD_FAILURE() << "saved";
    } catch (const Refusal& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("“备注”最多只能输入 200 个字,现在是 201 个字,请删减后再存盘!"));
    }
    EXPECT_EQ(books(), before);
}

// The blocks build on each other: A1 goes from 1000 to 900, to 930 and back, then through the
// income voucher and back to 900. Moving a block changes the balances expected after it.
TEST_P(FundItemsBankTest, ItemVoucherEdgeCases) {
    // Without an account nothing moves; a later change to an account moves the whole total.
    FundItemPosting p = item(FundItemKind::Fare, 100, "", {60, 40});
    const QString no = p.Save(true);
    EXPECT_DOUBLE_EQ(balance("A1"), 1000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FundGetPayDlt"), 0);
    // There is no earlier account to give money back to, so the full 100 leaves A1.
    item(FundItemKind::Fare, 100, "A1", {60, 40}).Save(false, no, db::RowStamp::NotGuarded());
    EXPECT_DOUBLE_EQ(balance("A1"), 900);
    // A negative total moves the account the other way; delete gives it back.
    FundItemPosting neg = item(FundItemKind::Fare, -30, "A1", {-30});
    // Paying out -30 adds to the account: 900 + 30 = 930.
    const QString negNo = neg.Save(true);
    EXPECT_DOUBLE_EQ(balance("A1"), 930);
    neg.Delete(negNo, db::RowStamp::NotGuarded());
    EXPECT_DOUBLE_EQ(balance("A1"), 900);
    // Other income of 50 deleted: the account falls back.
    FundItemPosting in = item(FundItemKind::Income, 50, "A1", {50});
    in.Header.NoCalcu = true;
    const QString inNo = in.Save(true);
    // count() reads the flag's own value here, 1 for true, not a number of rows.
    EXPECT_EQ(count("SELECT NoCalcu FROM GoodsIncome WHERE FundBillNo = ?", {inNo}), 1);
    in.Delete(inNo, db::RowStamp::NotGuarded());
    EXPECT_DOUBLE_EQ(balance("A1"), 900);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FundGetPayDlt WHERE FundBillNo = ?", {inNo}), 0);
    // A line without an item is saved as it stands.
    FundItemPosting noItem = item(FundItemKind::Fare, 10, "", {10});
    noItem.Lines[0].FareId.clear();
    EXPECT_TRUE(noItem.Validate().message.isEmpty()) << noItem.Validate().message.toStdString();
    const QString noItemNo = noItem.Save(true);
    // COALESCE accepts the missing id whether it was stored as NULL or as empty text.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM DetailFare WHERE FundBillNo = ? AND COALESCE(FareId, '') = ''",
              {noItemNo}),
        1);

    const QString before = books();
    struct Case {
        FundItemKind kind;
        double total;
        std::initializer_list<double> lines;
        bool selAcct;
        const char* message;
    };
    // The rows also fix the order of the checks: a zero total with a line of 10 gets the message
    // about the total, not the one about the mismatch, and a voucher without lines gets its own
    // message too. The account is empty in every row, yet only the last, with selAcct set, is
    // refused for it.
    const Case cases[] = {
        {FundItemKind::Fare, 0, {10}, false, "请输入费用总额,否则不能保存!"},
        {FundItemKind::Income, 0, {10}, false, "请输入收入总额,否则不能保存!"},
        {FundItemKind::Outcome, 0, {10}, false, "请输入支出总额,否则不能保存!"},
        {FundItemKind::Fare, 100, {}, false, "请输入业务明细数据,否则不能保存!"},
        {FundItemKind::Fare, 100, {60, 30}, false, "总金额和明细累计金额不等!"},
        {FundItemKind::Income, 100, {100}, true, "请先选择收款帐号,否则不能保存!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Rt().IsSelAcct = c.selAcct;
        FundItemPosting v = item(c.kind, c.total, "", c.lines);
        EXPECT_EQ(v.Validate().message, QString::fromUtf8(c.message));
    }
    // The setting is shared through Rt(), so the last row's true would otherwise carry over into
    // the checks below.
    Rt().IsSelAcct = false;
    // A date after the business date is a question the window asks before the
    // save, not a refusal; a date the checks refuse asks nothing.
    FundItemPosting later = item(FundItemKind::Fare, 10, "A1", {10});
    later.Header.Dates = QDate(2026, 12, 20);
    EXPECT_EQ(later.DateQuestion(),
              QStringLiteral("录单日期:2026-12-20大于业务日期:2026-12-14,是否保存？"));
    EXPECT_FALSE(later.Validate());
    later.Header.Dates = Rt().SysDate;
    EXPECT_EQ(later.DateQuestion(), QString());
    // A closed month is refused before the content checks; the start date before it.
    const QString closed = QStringLiteral("此月数据已经月结,请将录单日期修改正确!");
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 11)");
    later.Header.Dates = QDate(2026, 11, 3);
    // A zero total would be refused by itself, so getting the closed-month message shows that the
    // month is checked first.
    later.Header.Total = 0;
    EXPECT_EQ(later.Validate().message, closed);
    later.Header.Dates = QDate(2025, 12, 31);
    EXPECT_EQ(later.Validate().message, QStringLiteral("录单日期小于建帐日期,请重新输入!"));
    // With December closed, the 20th is both after the business date and in a closed month: no
    // question is asked, because Validate refuses the date anyway.
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 12)");
    later.Header.Dates = QDate(2026, 12, 20);
    EXPECT_EQ(later.DateQuestion(), QString());
    EXPECT_EQ(later.Validate().message, closed);
    // The MonStat rows added since the snapshot are not expected to show in books().
    EXPECT_EQ(books(), before);
}

TEST_P(FundItemsBankTest, TransferSaveDeleteReverse) {
    const QString before = books();
    BankPosting b(conn(), stock_, settings());
    b.Transfer = {Rt().SysDate, 300, "A1", "A2", "001", "李四", "P-1", "存现"};
    ASSERT_FALSE(b.Validate());
    const QString no = b.Save();
    EXPECT_EQ(no, QStringLiteral("YH261214001"));
    EXPECT_DOUBLE_EQ(balance("A1"), 700);
    EXPECT_DOUBLE_EQ(balance("A2"), 5300);
    // A transfer writes two rows, the paying account first and the receiving one second, and each
    // brief names the other account.
    QSqlQuery j = conn().select(
        "SELECT AccountNo, GetSum, PaySum, Brief, Optype FROM FundGetPayDlt "
        "WHERE FundBillNo = ? ORDER BY Id",
        {no});
    ASSERT_TRUE(j.next());
    EXPECT_EQ(j.value(0).toString(), QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(j.value(2).toDouble(), 300);
    EXPECT_EQ(j.value(3).toString(), QStringLiteral("转入【A2】:存现:李四"));
    ASSERT_TRUE(j.next());
    EXPECT_EQ(j.value(0).toString(), QStringLiteral("A2"));
    EXPECT_DOUBLE_EQ(j.value(1).toDouble(), 300);
    EXPECT_EQ(j.value(3).toString(), QStringLiteral("从【A1】转出:存现:李四"));
    EXPECT_EQ(j.value(4).toString(), QStringLiteral("银行存取款"));

    // Reviewed: not deleted; unreviewed: deleted with both journal rows.
    EXPECT_EQ(b.store().SetReviewed({no}, true), 1);
    EXPECT_THROW(b.Delete(no, db::RowStamp::NotGuarded()), Refusal);
    EXPECT_EQ(b.store().SetReviewed({no}, false), 1);
    b.Delete(no, db::RowStamp::NotGuarded());
    EXPECT_EQ(books(), before);

    // Reversal of a reviewed transfer: balances back, two red journal rows.
    const QString again = b.Save();
    b.store().SetReviewed({again}, true);
    const QString red = b.Reverse(again);
    EXPECT_DOUBLE_EQ(balance("A1"), 1000);
    EXPECT_DOUBLE_EQ(balance("A2"), 5000);
    // The reversal swaps the sides instead of negating: the original rows received 0 and 300, the
    // red ones receive 300 and 0.
    EXPECT_EQ(journal(red, "GetSum"), (QList<double>{300, 0}));
    EXPECT_EQ(value("SELECT CheckStr FROM GoodsBank WHERE FundBillNo = ?", {red}).toString(),
              QStringLiteral("已审核"));
    EXPECT_EQ(
        value("SELECT Brief FROM FundGetPayDlt WHERE FundBillNo = ? ORDER BY Id", {red}).toString(),
        QStringLiteral("红冲:转入【A2】:存现:李四"));
    EXPECT_EQ(b.store().SetReviewed({QStringLiteral("YH261214999")}, true), 0);

    struct Case {
        QDate date;
        // Optional, so that an amount left empty can be told apart from a typed 0, which is
        // accepted.
        std::optional<double> sums;
        const char* from;
        const char* to;
        const char* message;
    };
    // An empty message means that Validate accepts the transfer. 30 November is refused while 1
    // December passes.
    const Case cases[] = {
        {QDate(2026, 11, 30), 10, "A1", "A2", "超出业务日期范围,不能保存!"},
        {QDate(2026, 12, 1), std::nullopt, "A1", "A2", "请输入转入、转出帐号及金额，否则不能保存!"},
        {QDate(2026, 12, 1), 10, "A1", "", "请输入转入、转出帐号及金额，否则不能保存!"},
        // Only an empty amount is refused.
        {QDate(2026, 12, 1), 0, "A1", "A2", ""},
        {QDate(2026, 12, 1), -10, "A1", "A2", ""},
    };
    for (const Case& c : cases) {
        b.Transfer = {c.date, c.sums, c.from, c.to, {}, {}, {}, {}};
        EXPECT_EQ(b.Validate().message, QString::fromUtf8(c.message));
    }

    // One account on both sides: the balance stays, both journal rows are written.
    b.Transfer = {Rt().SysDate, 40, "A1", "A1", {}, {}, {}, {}};
    ASSERT_FALSE(b.Validate());
    const QString same = b.Save();
    // Both movements must build on each other, 1000 - 40 + 40. If each started from the balance
    // read at the beginning, the result would be 960 or 1040.
    EXPECT_DOUBLE_EQ(balance("A1"), 1000);
    EXPECT_EQ(journal(same, "GetSum"), (QList<double>{0, 40}));
    EXPECT_EQ(journal(same, "PaySum"), (QList<double>{40, 0}));
}

TEST_P(FundItemsBankTest, BalanceAdjustment) {
    // The argument is the balance wanted, not the change; the return value is the difference, 800
    // - 1000 = -200.
    EXPECT_DOUBLE_EQ(funds::AdjustBalance(conn(), stock_, "A1", 800, settings()), -200);
    EXPECT_DOUBLE_EQ(balance("A1"), 800);
    QSqlQuery d = conn().select("SELECT AccountId, Sums, Dates FROM DltAccount");
    ASSERT_TRUE(d.next());
    EXPECT_DOUBLE_EQ(d.value(1).toDouble(), -200);
    EXPECT_EQ(d.value(2).toString(), QStringLiteral("2026-12-14"));
    QSqlQuery j =
        conn().select("SELECT GetSum, PaySum, Optype, Brief, FundBillNo FROM FundGetPayDlt");
    ASSERT_TRUE(j.next());
    // A reduction is journalled as a negative receipt in GetSum.
    EXPECT_DOUBLE_EQ(j.value(0).toDouble(), -200);
    EXPECT_EQ(j.value(2).toString(), QStringLiteral("余额调整"));
    EXPECT_EQ(j.value(3).toString(), QStringLiteral("【A1】余额调整"));
    const QString before = books();
    try {
        funds::AdjustBalance(conn(), stock_, "A1", 800, settings());
        ADD_FAILURE();
    } catch (const Refusal& e) {
        EXPECT_EQ(e.message(), QStringLiteral("帐户余额和调整后的余额不能相等!"));
    }
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 12)");
    // 700 differs from the current 800, so the closed month is what is left to refuse it.
    EXPECT_THROW(funds::AdjustBalance(conn(), stock_, "A1", 700, settings()), Refusal);
    EXPECT_EQ(books(), before);
}

// TEST_P bodies run only once the suite is instantiated with parameters.
ERP_ON_BOTH_ENGINES(FundItemsBankTest);

}  // namespace
}  // namespace erp::funds_test
