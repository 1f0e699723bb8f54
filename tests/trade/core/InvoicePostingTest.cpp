// Purchase and sales invoices posted without a window: the invoiced follow-up
// of the source lines through save, change and delete; lines typed by hand
// and lines of a source that is gone; the statistics views over deliveries,
// returns and invoices.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "tests/trade/core/ReturnInvoiceFixture.h"
#include "trade/core/SourcePickers.h"

namespace erp::trade_core_test {
namespace {

const TradeKind ipReceipt = TradeKind::Receipt;
const TradeKind ipIssue = TradeKind::Issue;

// Adds nothing to the fixture; it gives these tests a suite name of their own, which the macro at
// the end of the file takes.
class InvoicePostingTest : public ReturnInvoiceFixture {};

// Follows one G1 source line of 10 through the whole cycle on each side. Its invoiced quantity
// goes 4 after the first invoice, 10 after the second, 9 after the change, 4 after the second is
// deleted and 0 after the first is. Each step builds on the state the step before left, so their
// order matters.
TEST_P(InvoicePostingTest, FollowUpThroughSaveChangeAndDelete) {
    for (const InvoiceKind kind : {InvoiceKind::Purchase, InvoiceKind::Sales}) {
        const bool purchase = kind == InvoiceKind::Purchase;
        SCOPED_TRACE(purchase ? "purchase" : "sales");
        // The sales side delivers goods, so it needs stock before its source document can be
        // saved. It works in warehouse 02 while the purchase pass received into 01, which keeps
        // the two passes on separate stock. The 20 of each goods cover the 10 of G1 and the 3 + 2
        // of G2 delivered.
        if (!purchase) {
            openingStock("G1", "02", 20, 1600, 80);
            openingStock("G2", "02", 20, 1000, 50);
        }
        // Line A of 10 with 4 already invoiced; G2 twice on the source.
        const QString source =
            saveNew(purchase ? ipReceipt : ipIssue, header(purchase ? ipReceipt : ipIssue),
                    {{"G1", purchase ? "01" : "02", 10, 10, 0, 0, {}},
                     {"G2", purchase ? "01" : "02", 3, 5, 0, 0, {}},
                     {"G2", purchase ? "01" : "02", 2, 5, 0, 0, {}}});
        const char* detail = purchase ? "DetailGsIn" : "DetailGsO";
        // Invoicing 4 beforehand makes the next save add to a follow-up that is not zero; a
        // posting that overwrote the figure would show 6 instead of 10.
        auto earlier = invoiceLines(kind);
        addRiLine(*earlier, {"G1", "", 4, 10, 0, source});
        const QString first = saveInvoice(kind, *earlier);
        EXPECT_TRUE(first.startsWith(QStringLiteral("XP2612")));
        EXPECT_DOUBLE_EQ(followOf(detail, source, "G1").piaoQty, 4);

        auto lines = invoiceLines(kind);
        addRiLine(*lines, {"G1", "", 6, 10, 0, source});
        // The 5 equal both G2 lines together (3 + 2) and exceed the first one alone.
        addRiLine(*lines, {"G2", "", 5, 5, 0, source});
        // This line and the next have no source line to follow up. They still save and count in
        // the invoice total, but must leave G1 at 10 rather than 11 or 12.
        addRiLine(*lines, {"G1", "", 1, 10, 0, {}});                             // typed by hand
        addRiLine(*lines, {"G1", "", 1, 10, 0, QStringLiteral("JH261201999")});  // gone
        const QString no = saveInvoice(kind, *lines);
        Follow a = followOf(detail, source, "G1");
        // 4 + 6 invoiced, at price 10: 40 + 60 = 100.
        EXPECT_DOUBLE_EQ(a.piaoQty, 10);
        EXPECT_DOUBLE_EQ(a.piaoSum, 100);
        // Both G2 lines of the source are charged to the first one.
        EXPECT_DOUBLE_EQ(followOf(detail, source, "G2").piaoQty, 5);
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT TotalSum FROM %1 WHERE BillNo = ?")
                                    .arg(InvoiceNames::Of(kind).masterTable),
                                {no}),
                         60 + 25 + 10 + 10);

        // Saving under the existing number must take back the old 6 before charging the new 5: 4 +
        // 5 = 9. Adding alone would give 15.
        auto stored = invoiceLines(kind, no);
        setQuantity(*stored, 1, 5);
        saveInvoice(kind, *stored, no);
        a = followOf(detail, source, "G1");
        EXPECT_DOUBLE_EQ(a.piaoQty, 9);
        EXPECT_DOUBLE_EQ(a.piaoSum, 90);
        // Deleting takes back just this invoice's share, so the 4 and the 40 of the first invoice
        // stay on the source line.
        removeInvoice(kind, no);
        a = followOf(detail, source, "G1");
        EXPECT_DOUBLE_EQ(a.piaoQty, 4);
        EXPECT_DOUBLE_EQ(a.piaoSum, 40);
        EXPECT_DOUBLE_EQ(followOf(detail, source, "G2").piaoQty, 0);
        removeInvoice(kind, first);
        EXPECT_DOUBLE_EQ(followOf(detail, source, "G1").piaoQty, 0);
    }
}

// Covers two kinds of closing: a confirmed invoice cannot be deleted, while a month listed as
// closed does not stop an invoice dated in it.
TEST_P(InvoicePostingTest, ClosedInvoicesAreRefusedNotAClosedMonthsDate) {
    const QString jh = saveNew(ipReceipt, header(ipReceipt), {{"G1", "01", 10, 10, 0, 0, {}}});
    auto lines = invoiceLines(InvoiceKind::Purchase);
    addRiLine(*lines, {"G1", "", 2, 10, 0, jh});
    const QString no = saveInvoice(InvoiceKind::Purchase, *lines);
    exec("UPDATE GoodsInP SET Confirms = 1");
    EXPECT_THROW(removeInvoice(InvoiceKind::Purchase, no), BillRefused);
    // The refused delete must leave the follow-up as it was, so the 2 invoiced are still on the
    // receipt line.
    EXPECT_DOUBLE_EQ(followOf("DetailGsIn", jh, "G1").piaoQty, 2);
    // An invoice tests no closed month: a date in one passes the checks.
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 11)");
    // Validate is called directly here, without saveInvoice, so the header fields have to be
    // filled by hand.
    InvoicePosting posting(conn(), stock_, InvoiceKind::Purchase);
    posting.Header.Dates = QDate(2026, 11, 20);
    posting.Header.PartnerId = QStringLiteral("S01");
    posting.Header.PartnerName = QStringLiteral("北方钢材厂");
    auto more = invoiceLines(InvoiceKind::Purchase);
    addRiLine(*more, {"G1", "", 1, 10, 0, jh});
    // The result tests true when there is a refusal, so false means the checks passed.
    EXPECT_FALSE(posting.Validate(*more));
    // A date before the account set's start still is refused.
    posting.Header.Dates = settings_.StartDate.addDays(-1);
    EXPECT_EQ(posting.Validate(*more).message, QStringLiteral("录单日期小于建帐日期,请重新输入!"));
}

// What the invoice statistics read: each line of a delivery, a return and an
// invoice in its own pair of columns.
TEST_P(InvoicePostingTest, StatisticsViewsCarryEachKindInItsOwnColumns) {
    openingStock("G1", "01", 50, 4000, 80);
    const QString xs = saveNew(ipIssue, header(ipIssue), {{"G1", "01", 10, 100, 0, 0, {}}});
    newReturn(ReturnKind::Sales, returnHeader(ReturnKind::Sales, {}, true),
              {{"G1", "01", 2, 100, 0}});
    auto lines = invoiceLines(InvoiceKind::Sales);
    addRiLine(*lines, {"G1", "", 9, 100, 0, xs});
    saveInvoice(InvoiceKind::Sales, *lines);
    // Sorting by number puts the rows in the order XP, XS, XT, which is not the order the
    // documents were saved in; the expected rows below follow the sort.
    QSqlQuery q = conn().select(QStringLiteral(
        "SELECT SUBSTR(BillNo, 1, 2), Client, ClientName, Quantity, Sums, BackQty, BackSum, "
        "PiaoQty, PiaoSum, OriginalNo FROM QueryOutPiaoDlt ORDER BY BillNo"));
    struct Row {
        const char* kind;
        double qty, sums, back, backSum, piao, piaoSum;
    };
    const Row expected[] = {
        {"XP", 0, 0, 0, 0, 9, 900}, {"XS", 10, 1000, 0, 0, 0, 0}, {"XT", 0, 0, 2, 200, 0, 0}};
    for (const Row& r : expected) {
        // ASSERT rather than EXPECT, because reading values without a current row would only add
        // misleading failures.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(r.kind));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("华东电器商行"));
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), r.qty);
        EXPECT_DOUBLE_EQ(q.value(4).toDouble(), r.sums);
        EXPECT_DOUBLE_EQ(q.value(5).toDouble(), r.back);
        EXPECT_DOUBLE_EQ(q.value(6).toDouble(), r.backSum);
        EXPECT_DOUBLE_EQ(q.value(7).toDouble(), r.piao);
        EXPECT_DOUBLE_EQ(q.value(8).toDouble(), r.piaoSum);
    }
    // No fourth row: each of the three one-line documents appears exactly once.
    EXPECT_FALSE(q.next());
    // Ends the active result before the same connection runs the next queries.
    q.finish();
    // Delivered net of returns 800, invoiced 900: -100 still to invoice.
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT SUM(Sums - BackSum - PiaoSum) FROM QueryOutPiaoDlt "
                              "WHERE Client = 'C01'")),
        -100);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QueryInPiaoDlt")), 0);
}

// What the pickers offer: the documents meeting the conditions and the lines
// still to invoice with their open quantity.
TEST_P(InvoicePostingTest, PickersOfferOpenLines) {
    const QString a = saveNew(ipReceipt, header(ipReceipt),
                              {{"G1", "01", 10, 10, 0, 0, {}},
                               {"G2", "01", 10, 5, 0, 0, {}},
                               {"G2", "02", 10, 5, 0, 0, {}}});
    TradeHeader other = header(ipReceipt);
    other.OriginalNo = QStringLiteral("P-88");
    const QString b = saveNew(ipReceipt, other, {{"G1", "01", 5, 10, 0, 0, {}}});
    // Sets the invoiced quantities directly, giving the three lines of 10 one state each: 4 is
    // partly invoiced, 10 is fully invoiced and 12 is over-invoiced.
    exec("UPDATE DetailGsIn SET BePiaoQty = 4 WHERE BillNo = ? AND GoodsId = 'G1'", {a});
    exec(
        "UPDATE DetailGsIn SET BePiaoQty = 10 WHERE BillNo = ? AND StorageNo = '01' "
        "AND GoodsId = 'G2'",
        {a});
    exec("UPDATE DetailGsIn SET BePiaoQty = 12 WHERE BillNo = ? AND StorageNo = '02'", {a});
    // Runs the picker's statement for a filter and returns the numbers in the order the query
    // gives them, so the comparisons also check sorting. The filter is taken by value; the date
    // range is set here for every case.
    const auto bills = [&](SourcePick pick, SourcePickFilter f) {
        f.from = QDate(2026, 12, 1);
        f.to = QDate(2026, 12, 14);
        const SourceStatement st = SourceBillsStatement(pick, f);
        db::SqlQuery q(&conn());
        q.setSql(st.sql);
        for (const auto& [name, v] : st.params) q.setParam(name, v);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("BillNo")).asString();
        return out;
    };
    struct Case {
        const char* name;
        SourcePick pick;
        std::function<void(SourcePickFilter&)> set;
        QStringList expected;
    };
    // The number condition also searches the original number and matches part of it: "P-8" finds b
    // through its "P-88".
    const QList<Case> cases = {
        {"all, newest first", SourcePick::InvoiceIn, [](SourcePickFilter&) {}, {b, a}},
        {"by original number",
         SourcePick::ReturnIn,
         [](SourcePickFilter& f) { f.billNo = QStringLiteral("P-8"); },
         {b}},
        // Blanks typed are part of the text.
        {"a number text with a blank",
         SourcePick::ReturnIn,
         [](SourcePickFilter& f) { f.billNo = QStringLiteral("P-8 "); },
         {}},
        {"partner text contained in the code",
         SourcePick::InvoiceIn,
         [](SourcePickFilter& f) { f.partnerText = QStringLiteral("0"); },
         {b, a}},
        {"partner code alone",
         SourcePick::InvoiceIn,
         [](SourcePickFilter& f) { f.partnerCode = QStringLiteral("S02"); },
         {}},
        {"goods",
         SourcePick::ReturnIn,
         [](SourcePickFilter& f) { f.goodsCode = f.goodsText = QStringLiteral("G2"); },
         {a}},
        {"another side", SourcePick::ReturnOut, [](SourcePickFilter&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourcePickFilter f;
        c.set(f);
        EXPECT_EQ(bills(c.pick, f), c.expected);
    }
    // A receipt with ChongNo filled is no longer offered, so only a remains of the two.
    exec("UPDATE GoodsIn SET ChongNo = 'JH261214099' WHERE BillNo = ?", {b});
    EXPECT_EQ(bills(SourcePick::ReturnIn, {}), QStringList{a});

    const SourceStatement st = SourceLinesStatement(SourcePick::InvoiceIn);
    db::SqlQuery lines(&conn());
    lines.setSql(st.sql);
    lines.setParam(QStringLiteral("BillNo"), a);
    lines.open();
    QList<double> open;
    for (lines.first(); !lines.eof(); lines.next())
        open << lines.fieldByName(QStringLiteral("NotQty")).asFloat();
    // 10 - 4 = 6 and 10 - 12 = -2 are offered, while the line with 10 - 10 = 0 is left out. The
    // condition is therefore "not zero", not "greater than zero". Whole numbers this small are
    // exact as doubles, so plain equality holds.
    EXPECT_EQ(open, (QList<double>{6, -2}));
}

// A TEST_P body runs only when its suite is instantiated; without this line none of the tests
// above would execute.
ERP_ON_BOTH_ENGINES(InvoicePostingTest);

}  // namespace
}  // namespace erp::trade_core_test
