// Fixed assets without a window: purchases and disposals with their money,
// depreciation vouchers of any amount, the finder, and the period summary
// StkFixMatTotal over a straight-line depreciation.
#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <functional>

#include "funds/core/FixMatPosting.h"
#include "platform/Refusal.h"
#include "platform/db/SqlQuery.h"
#include "schema/Procedures.h"
#include "tests/funds/core/FundFixture.h"
#include "tests/support/HostileFigures.h"
#include "tests/support/Workstations.h"

namespace erp::funds_test {
namespace {

using funds::FixMatDoc;
using funds::FixMatKind;
using funds::FixMatSettings;
using funds::FixMatZjDoc;

// Fixture for the asset functions called directly on one connection. The helpers build documents
// with fixed clerk, operator and reference texts, so a test names only what it varies, and
// fixRows, total and the inherited books turn the stored state into text. Comparing such a text
// before and after a call is how the tests prove that nothing was written or that a deletion undid
// everything.
class FixMatTest : public FundFixture {
  protected:
    void SetUp() override {
        FundFixture::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be tested
        // here before any SQL is run.
        if (IsSkipped()) return;
        // Four assets are in the register but only GD001 and GD003 get an opening value below.
        // GD002 therefore starts from 0 and gets its value by purchase, and GD004 never moves,
        // which shows that the summary lists it all the same.
        exec(
            "INSERT INTO FixMatData (Id, Name) VALUES ('GD001', '数控车床'), ('GD002', '货车'), "
            "('GD003', '空调'), ('GD004', '电脑')");
        exec(
            "INSERT INTO FirstFixMat (Id, Name, FixSum) VALUES ('GD001', '数控车床', 12000), "
            "('GD003', '空调', 3000)");
    }
    // The date given becomes the system date of the save, against which the document's month is
    // judged. The name is the operator, found again in FixMat.Operator after a save.
    static FixMatSettings on(const QDate& sysDate) {
        return {sysDate, QDate(2026, 1, 1), QStringLiteral("张三")};
    }
    // Code and name go through UTF-8 because the tests pass Chinese texts, while the account is
    // plain ASCII. The clerk and P-7 are fixed here and expected again in the journal row, so
    // changing them breaks PurchaseAndDisposalMoveTheirAccountAndJournal.
    static FixMatDoc doc(const QDate& date, const char* code, const char* name, double amount,
                         const char* account) {
        FixMatDoc d;
        d.Dates = date;
        d.Code = QString::fromUtf8(code);
        d.Name = QString::fromUtf8(name);
        d.Amount = amount;
        d.AccountNo = QString::fromLatin1(account);
        d.ClerkId = QStringLiteral("001");
        d.ClerkName = QStringLiteral("李四");
        d.OriginalNo = QStringLiteral("P-7");
        return d;
    }
    // Each line is code, name, amount. Only the clerk's id is set, unlike in doc, and a line's
    // name may be left empty to have it filled from the register.
    static FixMatZjDoc zj(const QDate& date, QList<funds::FixMatZjLine> lines) {
        FixMatZjDoc d;
        d.Dates = date;
        d.ClerkId = QStringLiteral("001");
        d.Remarks = QStringLiteral("计提折旧");
        d.Lines = std::move(lines);
        return d;
    }
    // Saves with the document's own date as system date, so a document of October or November is
    // not refused as outside the business month. A test of that refusal has to call SaveFixMatDoc
    // itself with two different dates. Despite its name it saves a disposal too when kind is Out.
    QString purchase(const QDate& date, const char* code, const char* name, double amount,
                     const char* account, FixMatKind kind = FixMatKind::In) {
        return funds::SaveFixMatDoc(conn(), stock_, kind, doc(date, code, name, amount, account),
                                    on(date));
    }
    // One text line per stored row: number, code, then in/depreciation/out. Sorted by ID, the rows
    // come in the order they were inserted, so a voucher whose rows are replaced moves behind the
    // later ones.
    QString fixRows() {
        QStringList out;
        QSqlQuery q = conn().select(QStringLiteral(
            "SELECT FundBillNo, Code, InSum, ZjSum, OutSum FROM FixMat ORDER BY ID"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3/%4/%5")
                       .arg(q.value(0).toString(), q.value(1).toString())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble())
                       .arg(q.value(4).toDouble());
        return out.join(QLatin1Char('\n'));
    }
    // The summary's rows as "code first in zj out last".
    QStringList total(const QDate& from, const QDate& to, const QString& code = {}) {
        // An empty code asks for every asset. The rows are kept in the order the summary returns
        // them, so the comparisons check that order as well. In each row last = first + in -
        // depreciation - out.
        auto q = schema::StkFixMatTotal(conn(), from, to, code);
        QStringList rows;
        for (q->first(); !q->eof(); q->next())
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(q->fieldByName(QStringLiteral("Code")).asString())
                        .arg(q->fieldByName(QStringLiteral("FirstSum")).asFloat())
                        .arg(q->fieldByName(QStringLiteral("InSum")).asFloat())
                        .arg(q->fieldByName(QStringLiteral("ZjSum")).asFloat())
                        .arg(q->fieldByName(QStringLiteral("OutSum")).asFloat())
                        .arg(q->fieldByName(QStringLiteral("LastSum")).asFloat());
        return rows;
    }
};

// Each case saves one document of 5000, checks account, journal and asset row, then deletes it.
// The deletion is part of the set-up of the next case: without it A1 would not be back at 1000 and
// the number would not be 001 again.
TEST_P(FixMatTest, PurchaseAndDisposalMoveTheirAccountAndJournal) {
    struct Case {
        FixMatKind kind;
        const char* code;
        const char* name;
        const char* account;
        const char* number;
        double balanceAfter;  // A1 starts at 1000
        const char* journalColumn;
        const char* opType;
        const char* brief;
    };
    // With A1 at 1000, a purchase leaves 1000 - 5000 = -4000, so an overdrawn account is accepted,
    // and a disposal leaves 1000 + 5000 = 6000. The numbers are GR for a purchase or GC for a
    // disposal, the date 261214 and a three-digit count.
    const Case cases[] = {
        {FixMatKind::In, "GD002", "货车", "A1", "GR261214001", -4000, "PaySum", "固定资产购入",
         "购入【货车 】单号:GR261214001:经办人【李四】"},
        {FixMatKind::Out, "GD002", "货车", "A1", "GC261214001", 6000, "GetSum", "固定资产清理",
         "清理【货车 】单号:GC261214001:经办人【李四】"},
        // A disposal without an account: the journal row all the same, no
        // balance; the deleted disposal's number is free again.
        {FixMatKind::Out, "GD002", "货车", "", "GC261214001", 1000, "GetSum", "固定资产清理",
         "清理【货车 】单号:GC261214001:经办人【李四】"},
        // An asset the register no longer holds is bought under the name typed.
        {FixMatKind::In, "XX9", "旧车床", "A1", "GR261214001", -4000, "PaySum", "固定资产购入",
         "购入【旧车床 】单号:GR261214001:经办人【李四】"},
        // Code and name are written as typed, blanks and all.
        {FixMatKind::In, "XX8 ", " 铣床 ", "A1", "GR261214001", -4000, "PaySum", "固定资产购入",
         "购入【 铣床  】单号:GR261214001:经办人【李四】"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const QString before = books();
        const QString no = purchase(Rt().SysDate, c.code, c.name, 5000, c.account, c.kind);
        EXPECT_EQ(no, QString::fromLatin1(c.number));
        EXPECT_DOUBLE_EQ(balance("A1"), c.balanceAfter);
        // The amount column depends on the kind, PaySum for money going out and GetSum for money
        // coming in, and a column name cannot be bound as a parameter, so it is put into the text.
        QSqlQuery j = conn().select(
            QStringLiteral("SELECT AccountNo, %1, Optype, Brief, OriginalNo, Name, Dates FROM "
                           "FundGetPayDlt WHERE FundBillNo = ?")
                .arg(QLatin1String(c.journalColumn)),
            {no});
        ASSERT_TRUE(j.next());
        // Trimmed so that padding of the stored account does not count. For the disposal without
        // an account this expects a blank.
        EXPECT_EQ(j.value(0).toString().trimmed(), QString::fromLatin1(c.account));
        EXPECT_DOUBLE_EQ(j.value(1).toDouble(), 5000);
        EXPECT_EQ(j.value(2).toString(), QString::fromUtf8(c.opType));
        EXPECT_EQ(j.value(3).toString(), QString::fromUtf8(c.brief));
        EXPECT_EQ(j.value(4).toString(), QStringLiteral("P-7"));
        EXPECT_EQ(j.value(5).toString(), QStringLiteral("李四"));
        EXPECT_EQ(j.value(6).toString().left(10), QStringLiteral("2026-12-14"));
        // Exactly one journal row per document.
        EXPECT_FALSE(j.next());
        // The asset row is looked up by the code and name exactly as passed in, together with the
        // clerk and operator from doc and on.
        EXPECT_EQ(count("SELECT COUNT(*) FROM FixMat WHERE FundBillNo = ? AND Code = ? AND "
                        "Name = ? AND Clerk = '001' AND Operator = '张三'",
                        {no, QString::fromLatin1(c.code), QString::fromUtf8(c.name)}),
                  1);

        // Deleting gives everything back.
        funds::DeleteFixMatDoc(conn(), stock_, no, db::RowStamp::NotGuarded());
        EXPECT_EQ(books(), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM FixMat"), 0);
    }
}

// Every refusal is provoked on the same starting state, and books and asset rows are compared
// after the whole series. A later part saves one real document and tries to delete it under
// different locks.
TEST_P(FixMatTest, RefusalsWriteNothing) {
    const QString before = books();
    const QString rows = fixRows();
    struct Case {
        const char* what;
        QDate date;
        const char* code;
        double amount;
        const char* message;
        funds::FixMatDocProblem problem;  // as the checks before the save name it
    };
    using P = funds::FixMatDocProblem;
    const Case cases[] = {
        {"no date", QDate(), "GD002", 10, "您输入的日期不合法", P::Date},
        // The previous month is refused even while it is open.
        {"previous month", QDate(2026, 11, 30), "GD002", 10, "超出业务日期范围,不能保存!",
         P::OutsideMonth},
        {"no code", QDate(2026, 12, 14), "", 10, "请输入编号、名称及金额，否则不能保存!",
         P::MissingField},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The check and the save get the same document and settings, so both must refuse with the
        // same words. The system date stays 2026-12-14, which makes 30 November the previous month
        // even though no month is closed yet.
        const funds::FixMatDocCheck check =
            funds::CheckFixMatDoc(doc(c.date, c.code, "货车", c.amount, "A1"), on(Rt().SysDate));
        EXPECT_EQ(check.problem, c.problem);
        if (check) {
            EXPECT_EQ(check.message, QString::fromUtf8(c.message));
        }
        try {
            funds::SaveFixMatDoc(conn(), stock_, FixMatKind::In,
                                 doc(c.date, c.code, "货车", c.amount, "A1"), on(Rt().SysDate));
            ADD_FAILURE() << "saved";
        } catch (const Refusal& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // The business month closed: refused by the month guard.
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 12)");
    try {
        purchase(Rt().SysDate, "GD002", "货车", 10, "A1");
        ADD_FAILURE() << "saved into a closed month";
    } catch (const Refusal& e) {
        EXPECT_EQ(e.message(), QStringLiteral("此月数据已经月结,请将录单日期修改正确!"));
    }
    // Reopens December, otherwise the purchase further down would be refused too.
    exec("DELETE FROM MonStat");
    EXPECT_EQ(books(), before);
    EXPECT_EQ(fixRows(), rows);

    // A document of a closed month cannot be deleted; nothing changes.
    const QString no = purchase(Rt().SysDate, "GD002", "货车", 10, "A1");
    const QString saved = books();
    // Confirms alone blocks the deletion while MonStat is still empty. It is set back to 0
    // afterwards so that the next refusal can come only from the closed month.
    exec("UPDATE FixMat SET Confirms = 1");
    EXPECT_THROW(funds::DeleteFixMatDoc(conn(), stock_, no, db::RowStamp::NotGuarded()), Refusal);
    exec("UPDATE FixMat SET Confirms = 0");
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 12)");
    try {
        funds::DeleteFixMatDoc(conn(), stock_, no, db::RowStamp::NotGuarded());
        ADD_FAILURE() << "deleted";
    } catch (const Refusal& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据已经月结,不能删除!"));
    }
    exec("DELETE FROM MonStat");
    EXPECT_EQ(books(), saved);
    // A number that was never given out is refused as well, not passed over as nothing to delete.
    EXPECT_THROW(funds::DeleteFixMatDoc(conn(), stock_, QStringLiteral("GR261214999"),
                                        db::RowStamp::NotGuarded()),
                 Refusal);
}

// An amount at the edge of what the account set holds, and texts longer than
// their columns, in a purchase and a depreciation: refused with the same words
// on both engines and nothing written, or stored as typed.
TEST_P(FixMatTest, HostileFiguresAndLongTextsWriteNothing) {
    // Each figure says whether it fits and what is then stored. A fitting one is saved, read back
    // and deleted, any other must be refused with the field's name in the message, so after each
    // round the books and rows are the same as before it.
    for (const test::HostileFigure& f : test::HostileFigures()) {
        SCOPED_TRACE(f.label);
        const QString before = books();
        const QString rows = fixRows();
        QString refusal, no;
        try {
            no = purchase(Rt().SysDate, "GD002", "货车", f.text.toDouble(), "A1");
        } catch (const Refusal& e) {
            refusal = e.message();
        }
        // An empty refusal means the save went through; in the other branch no document exists and
        // there is nothing to delete.
        if (f.fits) {
            EXPECT_EQ(refusal, QString());
            EXPECT_EQ(value(QStringLiteral("SELECT InSum FROM FixMat WHERE FundBillNo = ?"), {no})
                          .toDouble(),
                      f.stored);
            funds::DeleteFixMatDoc(conn(), stock_, no, db::RowStamp::NotGuarded());
        } else {
            EXPECT_EQ(refusal, test::HostileRefusal(QStringLiteral("金额"), f));
        }
        EXPECT_EQ(books(), before);
        EXPECT_EQ(fixRows(), rows);
    }

    const QString before = books();
    const QString rows = fixRows();
    // One character more than the 200 the remark may hold, so the limit itself is tested and not
    // just some very long text. The name below does the same with 101 against 100.
    const QString long201 = QString(201, QChar(0x5907));  // "备" x 201
    struct Case {
        const char* what;
        std::function<void()> save;
        QString message;
    };
    // The lambdas capture by reference and use long201, so they may run only within this test
    // body, as the loop below does.
    const QList<Case> cases = {
        {"purchase remark",
         [&] {
             FixMatDoc d = doc(Rt().SysDate, "GD002", "货车", 10, "A1");
             d.Remarks = long201;
             funds::SaveFixMatDoc(conn(), stock_, FixMatKind::In, d, on(Rt().SysDate));
         },
         QStringLiteral("“摘要”最多只能输入 200 个字,现在是 201 个字,请删减后再存盘!")},
        {"purchase name",
         [&] {
             FixMatDoc d = doc(Rt().SysDate, "GD002", "货车", 10, "A1");
             d.Name = QString(101, QChar(0x8f66));  // "车" x 101
             funds::SaveFixMatDoc(conn(), stock_, FixMatKind::In, d, on(Rt().SysDate));
         },
         QStringLiteral("“名称”最多只能输入 100 个字,现在是 101 个字,请删减后再存盘!")},
        {"depreciation remark",
         [&] {
             FixMatZjDoc d = zj(Rt().SysDate, {{QStringLiteral("GD001"), {}, 10}});
             d.Remarks = long201;
             funds::SaveFixMatZj(conn(), d, {}, on(Rt().SysDate));
         },
         QStringLiteral("“摘要”最多只能输入 200 个字,现在是 201 个字,请删减后再存盘!")},
        {"depreciation amount",
         [&] {
             // 1e20 is refused under the name of the depreciation amount, with the figure shown as
             // 1e+20.
             funds::SaveFixMatZj(conn(), zj(Rt().SysDate, {{QStringLiteral("GD001"), {}, 1e20}}),
                                 {}, on(Rt().SysDate));
         },
         test::ComputedRefusal(QStringLiteral("折旧金额"), QStringLiteral("1e+20"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.save();
            ADD_FAILURE() << "saved";
        } catch (const Refusal& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // Checked once after all four cases, as none of them may leave a row.
    EXPECT_EQ(books(), before);
    EXPECT_EQ(fixRows(), rows);
}

// The steps build on each other: two vouchers, the first one replaced, a third one added and
// removed, then the second one reviewed, locked by a closed month and at last deleted. Moving a
// step changes the numbers and rows the later ones expect.
TEST_P(FixMatTest, DepreciationVouchersNumberedAndModified) {
    const QDate day = Rt().SysDate;
    const FixMatSettings s = on(day);
    // The empty third argument saves a new voucher, which gets the next number of the day; an
    // existing number in its place modifies that voucher.
    const QString first =
        funds::SaveFixMatZj(conn(), zj(day, {{"GD001", "", 1000}, {"GD003", "", 100}}), {}, s);
    const QString second = funds::SaveFixMatZj(conn(), zj(day, {{"GD001", "", 500}}), {}, s);
    EXPECT_EQ(first, QStringLiteral("ZJ261214001"));
    EXPECT_EQ(second, QStringLiteral("ZJ261214002"));
    // The name comes from the register when the line has none.
    EXPECT_EQ(value("SELECT Name FROM FixMat WHERE FundBillNo = ? AND Code = 'GD003'", {first})
                  .toString(),
              QStringLiteral("空调"));

    // Modifying replaces every row of the number.
    funds::SaveFixMatZj(conn(), zj(day, {{"GD003", "空调", 200}}), first, s,
                        db::RowStamp::NotGuarded());
    EXPECT_EQ(fixRows(), QStringLiteral("ZJ261214002 GD001 0/500/0\nZJ261214001 GD003 0/200/0"));

    const QString rows = fixRows();
    // CheckFixMatZj returns the refusal as text and does not throw. A voucher without lines is
    // refused here.
    EXPECT_EQ(funds::CheckFixMatZj(conn(), zj(day, {}), s),
              QStringLiteral("请输入业务明细数据,否则不能保存!"));
    // Any amount is written as typed: beyond the asset's value (GD001: 12000
    // - 500 left), of an asset never opened or bought, of one the register no
    // longer holds. The summary shows the values that leaves.
    const QString beyond = funds::SaveFixMatZj(
        conn(), zj(day, {{"GD001", "", 11501}, {"GD002", "", 1}, {"XX9", "旧车床", 5}}), {}, s);
    EXPECT_EQ(total(QDate(2026, 12, 1), day).mid(0, 2),
              (QStringList{"GD001 12000 0 12001 0 -1", "GD002 0 0 1 0 -1"}));
    EXPECT_EQ(
        value("SELECT Name FROM FixMat WHERE FundBillNo = ? AND Code = 'XX9'", {beyond}).toString(),
        QStringLiteral("旧车床"));
    // Removes the three lines again, so rows stays the reference for the rest of the test.
    funds::DeleteFixMatZj(conn(), beyond, db::RowStamp::NotGuarded());
    EXPECT_EQ(fixRows(), rows);

    // Reviewed: not modified.
    exec("UPDATE FixMat SET CheckStr = '已审核' WHERE FundBillNo = 'ZJ261214002'");
    try {
        funds::SaveFixMatZj(conn(), zj(day, {{"GD001", "", 1}}), second, s,
                            db::RowStamp::NotGuarded());
        ADD_FAILURE() << "modified a reviewed voucher";
    } catch (const Refusal& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据已经审核,不能修改!"));
    }
    // A closed month: no new voucher dated in it, no delete of one of it.
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 12)");
    // The check already names the closed month, before any save is tried.
    EXPECT_EQ(funds::CheckFixMatZj(conn(), zj(day, {{"GD001", "", 1}}), s),
              QStringLiteral("此月数据已经月结,请将录单日期修改正确!"));
    try {
        // This voucher is both reviewed and in a closed month; the message must be that of the
        // month, since review does not prevent a deletion.
        funds::DeleteFixMatZj(conn(), second, db::RowStamp::NotGuarded());
        ADD_FAILURE() << "deleted in a closed month";
    } catch (const Refusal& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据已经月结,不能删除!"));
    }
    EXPECT_EQ(fixRows(), rows);
    // In an open month the reviewed voucher is deleted all the same.
    exec("DELETE FROM MonStat");
    // Must pass without throwing for the reviewed voucher, or the test ends here. The deletion
    // after it leaves only the modified voucher 001.
    funds::CheckFixMatStored(conn(), second, false);
    funds::DeleteFixMatZj(conn(), second, db::RowStamp::NotGuarded());
    EXPECT_EQ(fixRows(), QStringLiteral("ZJ261214001 GD003 0/200/0"));
}

// One purchase and two depreciation vouchers on the same day. A voucher of several lines appears
// once with its lines added up, and the kind keeps the purchase out of the depreciation list.
TEST_P(FixMatTest, FinderListsOneRowPerDocument) {
    const QDate day = Rt().SysDate;
    purchase(day, "GD002", "货车", 6000, "A2");
    funds::SaveFixMatZj(conn(), zj(day, {{"GD001", "", 1000}, {"GD003", "", 100}}), {}, on(day));
    funds::SaveFixMatZj(conn(), zj(day, {{"GD002", "", 500}}), {}, on(day));
    const QDate from(2026, 12, 1);
    auto sums = [](const QList<funds::FixMatFound>& rows) {
        QStringList out;
        for (const auto& r : rows) out << QStringLiteral("%1=%2").arg(r.FundBillNo).arg(r.Sums);
        return out.join(QLatin1Char(' '));
    };
    const auto& zjKind = funds::FixMatKindOf(FixMatKind::Zj);
    // Voucher 001 is 1000 + 100 = 1100. The higher number comes first, and the end date is
    // included, since all the documents are dated on it.
    EXPECT_EQ(sums(funds::FindFixMatBills(conn(), zjKind, from, day)),
              QStringLiteral("ZJ261214002=500 ZJ261214001=1100"));
    EXPECT_EQ(sums(funds::FindFixMatBills(conn(), funds::FixMatKindOf(FixMatKind::In), from, day)),
              QStringLiteral("GR261214001=6000"));
    // Part of the number is enough to find a document.
    EXPECT_EQ(sums(funds::FindFixMatBills(conn(), zjKind, from, day, QStringLiteral("002"))),
              QStringLiteral("ZJ261214002=500"));
    // The asset chosen (its code), typed as a code, or part of its name.
    EXPECT_EQ(sums(funds::FindFixMatBills(conn(), zjKind, from, day, {}, QStringLiteral("GD003"))),
              QStringLiteral("ZJ261214001=100"));
    // 货 is part of the name of GD002, which only voucher 002 contains.
    EXPECT_EQ(sums(funds::FindFixMatBills(conn(), zjKind, from, day, {}, {}, QStringLiteral("货"))),
              QStringLiteral("ZJ261214002=500"));
    // The period ends one day before the documents, so nothing is found.
    EXPECT_TRUE(funds::FindFixMatBills(conn(), zjKind, from, day.addDays(-1)).isEmpty());
    // The texts are matched as typed, blanks included.
    EXPECT_TRUE(
        funds::FindFixMatBills(conn(), zjKind, from, day, QStringLiteral("002 ")).isEmpty());
    EXPECT_TRUE(funds::FindFixMatBills(conn(), zjKind, from, day, {}, {}, QStringLiteral("GD003 "))
                    .isEmpty());
}

// Straight-line depreciation over three months: each month's summary agrees
// with the openings, the movements and LastSum, and one month's LastSum is
// the next month's FirstSum.
TEST_P(FixMatTest, SummaryOfStraightLineDepreciation) {
    const QDate oct(2026, 10, 1), nov(2026, 11, 1), dec(2026, 12, 1);
    purchase(QDate(2026, 10, 5), "GD002", "货车", 6000, "A2");
    // Each voucher is dated the 28th (the first plus 27 days) and saved with that day as system
    // date. GD003 is depreciated in October only, so its later values change through the disposal
    // alone.
    for (const QDate& m : {oct, nov, dec}) {
        const QDate d = m.addDays(27);
        QList<funds::FixMatZjLine> lines{{"GD001", "", 1000}, {"GD002", "", 500}};
        if (m == oct) lines << funds::FixMatZjLine{"GD003", "", 100};
        funds::SaveFixMatZj(conn(), zj(d, lines), {}, on(d));
    }
    // Entered after the December voucher but dated 10 November. It must count in November, which
    // shows that the summary goes by document date and not by order of entry.
    funds::SaveFixMatDoc(conn(), stock_, FixMatKind::Out,
                         doc(QDate(2026, 11, 10), "GD003", "空调", 2000, "A1"),
                         on(QDate(2026, 11, 10)));
    struct Month {
        QDate first;
        QStringList rows;  // code first in zj out last
    };
    // GD002 in October is 0 + 6000 - 500 = 5500, which is its first value in November. GD003 is
    // 3000 - 100 = 2900 after October and 2900 - 2000 = 900 after November, and stays there in
    // December.
    const Month months[] = {
        {oct,
         {"GD001 12000 0 1000 0 11000", "GD002 0 6000 500 0 5500", "GD003 3000 0 100 0 2900",
          "GD004 0 0 0 0 0"}},
        {nov,
         {"GD001 11000 0 1000 0 10000", "GD002 5500 0 500 0 5000", "GD003 2900 0 0 2000 900",
          "GD004 0 0 0 0 0"}},
        {dec,
         {"GD001 10000 0 1000 0 9000", "GD002 5000 0 500 0 4500", "GD003 900 0 0 0 900",
          "GD004 0 0 0 0 0"}},
    };
    for (const Month& m : months) {
        SCOPED_TRACE(m.first.toString(Qt::ISODate).toStdString());
        // The day before the first of the next month, which gives 31 October, 30 November and 31
        // December without a table of month lengths.
        const QDate last = m.first.addMonths(1).addDays(-1);
        EXPECT_EQ(total(m.first, last), m.rows);
        // Run again: the same rows.
        EXPECT_EQ(total(m.first, last), m.rows);
    }
    // One asset; a code nothing names gives no row; a period inside a month.
    EXPECT_EQ(total(nov, QDate(2026, 11, 30), QStringLiteral("GD003")),
              QStringList{"GD003 2900 0 0 2000 900"});
    EXPECT_TRUE(total(nov, QDate(2026, 11, 30), QStringLiteral("NOPE")).isEmpty());
    // The purchase of 5 October lies before the period and so counts as first value, not as in.
    // The depreciation of 28 October is inside and that of 28 November is not, hence 6000 - 500 =
    // 5500.
    EXPECT_EQ(total(QDate(2026, 10, 6), QDate(2026, 11, 9), QStringLiteral("GD002")),
              QStringList{"GD002 6000 0 500 0 5500"});
}

// Several workstations save vouchers of the same day at once and compete for the next number. No
// number may be given twice and no voucher or line may be lost.
TEST_P(FixMatTest, WorkstationsSavingDepreciationOnOneDay) {
    constexpr int kWorkstations = 4;
    constexpr int kVouchers = 5;
    const QDate day = Rt().SysDate;
    QMutex mutex;
    QStringList numbers;
    const QStringList failures = test::RunWorkstations(kWorkstations, [&](int) {
        // One connection per workstation, so that their transactions really overlap.
        auto c = openAnother();
        for (int v = 0; v < kVouchers; ++v) {
            const QString no = funds::SaveFixMatZj(
                *c, zj(day, {{"GD001", "", 10}, {"GD003", "", 1}}), {}, on(day));
            // The lock is taken only after the save. It protects the shared list and must not
            // cover the save, or the workstations would run one after another and the test would
            // prove nothing.
            QMutexLocker lock(&mutex);
            numbers << no;
        }
    });
    ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    // 4 x 5 = 20 different numbers were returned. The table must agree, with 40 rows, two per
    // voucher, under 20 numbers.
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), kWorkstations * kVouchers);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FixMat"), 2 * kWorkstations * kVouchers);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT FundBillNo) FROM FixMat"), kWorkstations * kVouchers);
    // 10 x 20 = 200 taken from GD001, so the summary ends at 12000 - 200 = 11800.
    const int taken = 10 * kWorkstations * kVouchers;
    EXPECT_EQ(total(QDate(2026, 12, 1), day, QStringLiteral("GD001")),
              QStringList{QStringLiteral("GD001 12000 0 %1 0 %2").arg(taken).arg(12000 - taken)});
}

}  // namespace

// Gives the parameterised tests above their database engines; a TEST_P suite without an
// instantiation runs nothing.
ERP_ON_BOTH_ENGINES(FixMatTest);

}  // namespace erp::funds_test
