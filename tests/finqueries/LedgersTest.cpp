// The receivable, payable and money ledgers on both engines: the by-document
// lists, the summary, the statement, the aging and the cash and bank journal,
// on a small month of deliveries, receipts (settled with a discount, a
// prepayment moved onto a delivery, one reversed) and accounts, and the
// agreement of all of them per partner.

#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <thread>

#include "schema/Procedures.h"
#include "schema/Schema.h"
#include "tests/finqueries/LedgerFixture.h"

namespace erp::finq_test {

class LedgersTest : public LedgerFixture {};

TEST_P(LedgersTest, ByDocumentListsByState) {
    // XS261201001 settled with a discount, XS261203001 of no amount,
    // XS261204001 returned beyond its total (open amount below 0).
    FundGetPayPosting sk = getPay(FundSide::Get, "C01", 0, 980, "A1");
    sk.Rows = settle(FundSide::Get, "C01", {{"XS261201001", {980, 20}}});
    sk.Save(true);
    document("GoodsOut", "DetailGsO", "Client", "C01", "XS261203001", "2026-12-03", 0, {0}, 0);
    document("GoodsOut", "DetailGsO", "Client", "C01", "XS261204001", "2026-12-04", 0, {200}, 250);

    using Rows = QList<QPair<QString, double>>;
    const QString opening = QStringLiteral("期初欠收");
    const QDate from = Rt().StartDate, to = Rt().SysDate;
    struct Case {
        OpenState state;
        Rows expected;
    };
    const Case cases[] = {
        {OpenState::Opening, {{opening, 300}, {"XS261204001", -50}, {"XS261202001", 450}}},
        {OpenState::All,
         {{opening, 300}, {"XS261201001", 0}, {"XS261204001", -50}, {"XS261202001", 450}}},
        {OpenState::Open, {{opening, 300}, {"XS261202001", 450}}},
        {OpenState::Settled, {{"XS261201001", 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(byDocument(LedgerSide::Receivable, c.state, from, to), sorted(c.expected))
            << int(c.state);

    // The due date counts: XS261202001 (3 credit days) is due on 12-05.
    EXPECT_EQ(byDocument(LedgerSide::Receivable, OpenState::Open, from, QDate(2026, 12, 4)),
              sorted(Rows{{opening, 300}}));
    // A name typed without the lookup filters by name or code; nobody matches nothing.
    const auto partner = [](const char* text) {
        return finq::PartnerCondition(LedgerSide::Receivable, {}, QString::fromUtf8(text), {});
    };
    EXPECT_EQ(byDocument(LedgerSide::Receivable, OpenState::Open, from, to, partner("华东电器商行"))
                  .size(),
              2);
    EXPECT_EQ(byDocument(LedgerSide::Receivable, OpenState::Open, from, to, partner("C01")).size(),
              2);
    EXPECT_TRUE(byDocument(LedgerSide::Receivable, OpenState::Open, from, to, partner("无此客户"))
                    .isEmpty());
    // The text as typed: with a blank it names nobody.
    EXPECT_TRUE(
        byDocument(LedgerSide::Receivable, OpenState::Open, from, to, partner("C01 ")).isEmpty());
    // A category typed without the picker leaves an empty chosen code: every
    // partner with a category; the chosen code: its partners.
    const auto category = [](const char* code, const char* text) {
        return finq::PartnerCondition(LedgerSide::Receivable, {}, {}, QString::fromUtf8(code),
                                      QString::fromUtf8(text));
    };
    EXPECT_TRUE(byDocument(LedgerSide::Receivable, OpenState::Open, from, to, category("", "华东"))
                    .isEmpty());
    exec("UPDATE Client SET SortCode = '0102' WHERE Id = 'C01'");
    EXPECT_EQ(
        byDocument(LedgerSide::Receivable, OpenState::Open, from, to, category("", "华东")).size(),
        2);
    EXPECT_EQ(byDocument(LedgerSide::Receivable, OpenState::Open, from, to, category("01", "华东"))
                  .size(),
              2);
    EXPECT_TRUE(byDocument(LedgerSide::Receivable, OpenState::Open, from, to, category("02", ""))
                    .isEmpty());
    // The payable twin: both receipts open, and the opening payable.
    EXPECT_EQ(byDocument(LedgerSide::Payable, OpenState::Open, from, to),
              sorted(Rows{
                  {QStringLiteral("期初欠付"), 200}, {"JH261201001", 700}, {"JH261203001", 250}}));
}

TEST_P(LedgersTest, GoldenMonthAgreesPerPartner) {
    goldenMonth();
    const QDate from(2026, 12, 2), to = Rt().SysDate;

    // The summary of the period: owed 300 + 980 at its start, 500 delivered,
    // 980 + 100 received (the reversed receipt and its red copy net to 0).
    const QList<QVariantMap> summary = rows(finq::SummarySql(
        conn().dialect(), LedgerSide::Receivable, from, to, QueryCondition(), true));
    ASSERT_EQ(summary.size(), 1);
    EXPECT_EQ(summary[0].value("client").toString(), QStringLiteral("C01"));
    EXPECT_DOUBLE_EQ(summary[0].value("lastnotpay").toDouble(), 1280);
    EXPECT_DOUBLE_EQ(summary[0].value("totalsum").toDouble(), 500);
    EXPECT_DOUBLE_EQ(summary[0].value("bepay").toDouble(), 1080);
    EXPECT_DOUBLE_EQ(summary[0].value("thisnotpay").toDouble(), 700);

    // The statement: opening, the movements by date and text, closing.
    const QList<LedgerLine> lines =
        finq::PartnerStatement(conn(), LedgerSide::Receivable, "C01", from, to);
    QStringList shown;
    for (const LedgerLine& l : lines)
        shown << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(l.Dates.toString(Qt::ISODate), l.Brief)
                     .arg(l.GetSum)
                     .arg(l.PaySum)
                     .arg(l.Balance);
    EXPECT_EQ(shown, (QStringList{"2026-12-02  0 0 1280", "2026-12-02 销售出库 500 0 1780",
                                  "2026-12-14 销售收款-应收款 0 980 800",
                                  "2026-12-14 销售收款-应收款 0 100 700",
                                  "2026-12-14 销售收款-应收款 0 -100 800",
                                  "2026-12-14 销售收款-预收款 0 100 700", "2026-12-14  0 0 700"}))
        << shown.join('\n').toStdString();
    EXPECT_TRUE(lines.first().edge && lines.last().edge);

    // Per partner: open amounts (760) less the unallocated prepayment (60) =
    // Thisnotpay = the statement's closing; the aging total = the open amounts.
    double open = 0;
    for (const auto& [bill, amount] :
         byDocument(LedgerSide::Receivable, OpenState::Opening, QDate(2000, 1, 1), to))
        open += amount;
    EXPECT_DOUBLE_EQ(open, 760);
    const finq::PartnerBalance all =
        finq::PartnerBalanceOf(conn(), LedgerSide::Receivable, "C01", Rt().StartDate, to);
    EXPECT_DOUBLE_EQ(all.Thisnotpay, open - 60);
    EXPECT_DOUBLE_EQ(
        finq::PartnerStatement(conn(), LedgerSide::Receivable, "C01", Rt().StartDate, to)
            .last()
            .Balance,
        all.Thisnotpay);
    finq::AgingOptions aging;
    aging.sysDate = to;
    aging.startDate = Rt().StartDate;
    const QList<QVariantMap> aged = shownAging(LedgerSide::Receivable, aging);
    ASSERT_EQ(aged.size(), 1);
    EXPECT_DOUBLE_EQ(aged[0].value("totalsum").toDouble(), open);

    // The journal of A1: its opening, then entry order; its last balance is
    // the account's balance today. A3 has no movements.
    const QList<LedgerLine> a1 = finq::AccountJournal(conn(), "A1", QDate(2026, 12, 1), to);
    QList<double> balances;
    for (const LedgerLine& l : a1) balances << l.Balance;
    EXPECT_EQ(balances, (QList<double>{1000, 1980, 2080, 1980}));
    EXPECT_DOUBLE_EQ(a1.last().Balance, balance("A1"));
    const QList<LedgerLine> a3 = finq::AccountJournal(conn(), "A3", QDate(2026, 12, 1), to);
    ASSERT_EQ(a3.size(), 1);
    EXPECT_DOUBLE_EQ(a3[0].Balance, 70);
    auto totals = schema::StkGetPayTotal(conn(), QDate(2026, 12, 1), to, QStringLiteral("A3"));
    EXPECT_DOUBLE_EQ(totals->fieldByName("FirstSum").asFloat(), 70);
    EXPECT_DOUBLE_EQ(totals->fieldByName("LastSum").asFloat(), 70);
    // A movement on the start day counts in the period, not in the opening.
    EXPECT_DOUBLE_EQ(finq::AccountJournal(conn(), "A1", to, to).first().Balance, 1000);
}

// Returns count once and a reversed document with its red copy counts
// nowhere: the golden month plus a return of 100 set off against
// XS261202001, one of 200 refunded in cash against XS261201001, one of 30
// without a source document, and a delivery of 80 reversed.
TEST_P(LedgersTest, ReturnsCountOnceAndReversedDocumentsNetToNothing) {
    goldenMonth();
    const auto giveBack = [this](const char* no, const char* date, double sum, const char* source) {
        exec(
            "INSERT INTO GoodsOutT (BillNo, Dates, Client, TotalSum, BillOutNo, RefundType) "
            "VALUES (?, ?, 'C01', ?, ?, 0)",
            {no, date, sum, source});
        exec(
            "INSERT INTO DetailGsOutT (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, "
            "Sums, OldBillNo) VALUES (?, 1, 'G1', '01', 1, ?, ?, ?)",
            {no, sum, sum, source});
        exec("UPDATE DetailGsO SET BackSum = BackSum + ? WHERE BillNo = ? AND ItemIndex = 1",
             {sum, source});
    };
    const auto voucher = [this](const char* no, const char* type, double sum, const char* settled) {
        exec(
            "INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum) VALUES (?, "
            "'2026-12-12', 'C01', ?, ?)",
            {no, type, sum});
        exec("INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay, ThisDecSum) VALUES (?, ?, ?, 0)",
             {no, settled, sum});
    };
    giveBack("XT261210001", "2026-12-10", 100, "XS261202001");
    voucher("SK261210009", "退货冲应收", 100, "XS261202001");
    giveBack("XT261211001", "2026-12-11", 200, "XS261201001");
    voucher("SK261211009", "退货", -200, "XT261211001");
    giveBack("XT261212001", "2026-12-12", 30, "");
    document("GoodsOut", "DetailGsO", "Client", "C01", "XS261213001", "2026-12-13", 0, {80}, 0);
    document("GoodsOut", "DetailGsO", "Client", "C01", "XS261213002", "2026-12-13", 0, {-80}, 0);
    exec("UPDATE GoodsOut SET ChongNo = 'XS261213002' WHERE BillNo = 'XS261213001'");
    exec("UPDATE GoodsOut SET ChongNo = 'XS261213001', isRed = 1 WHERE BillNo = 'XS261213002'");

    // By document: the set-off is not paid again (500 - 100 returned - 40),
    // the refund takes back what was paid (1000 - 20 - 200 - 780), the return
    // without a source stands alone, the reversed pair is left out.
    const QDate to = Rt().SysDate;
    using Rows = QList<QPair<QString, double>>;
    EXPECT_EQ(byDocument(LedgerSide::Receivable, OpenState::All, Rt().StartDate, to),
              sorted(Rows{{QStringLiteral("期初欠收"), 300},
                          {"XS261201001", 0},
                          {"XS261202001", 360},
                          {"XT261212001", -30}}));
    // Per partner: open amounts 630, less the unallocated prepayment (60), are
    // Thisnotpay, the statement's closing; the aging adds up to them.
    const finq::PartnerBalance all =
        finq::PartnerBalanceOf(conn(), LedgerSide::Receivable, "C01", Rt().StartDate, to);
    EXPECT_DOUBLE_EQ(all.Thisnotpay, 570);
    EXPECT_DOUBLE_EQ(
        finq::PartnerStatement(conn(), LedgerSide::Receivable, "C01", Rt().StartDate, to)
            .last()
            .Balance,
        570);
    finq::AgingOptions aging;
    aging.sysDate = to;
    aging.startDate = Rt().StartDate;
    const QList<QVariantMap> aged = shownAging(LedgerSide::Receivable, aging);
    ASSERT_EQ(aged.size(), 1);
    EXPECT_DOUBLE_EQ(aged[0].value("totalsum").toDouble(), 630);
    EXPECT_DOUBLE_EQ(aged[0].value("sum1").toDouble(), 330);  // 360 due 12-05, -30 on 12-12
    EXPECT_DOUBLE_EQ(aged[0].value("sum5").toDouble(), 300);  // the opening balance
    const QList<QVariantMap> summary = rows(finq::SummarySql(
        conn().dialect(), LedgerSide::Receivable, Rt().StartDate, to, QueryCondition(), true));
    ASSERT_EQ(summary.size(), 1);
    EXPECT_DOUBLE_EQ(summary[0].value("thisnotpay").toDouble(), 570);
    // The counterparty statement lists the returns with their lines.
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM QueryClientAcct WHERE BillKind = '销售退货'"))
            .toInt(),
        3);
    EXPECT_EQ(value(QStringLiteral(
                        "SELECT SUM(Sums) FROM QueryClientAcctdlt WHERE BillKind = '销售退货'"))
                  .toDouble(),
              330);
}

TEST_P(LedgersTest, StatementDateBoundsAndEmptyPeriod) {
    goldenMonth();
    // A receipt on the start day counts in the period; one the day before in
    // the opening amount.
    const QDate sys = Rt().SysDate;
    EXPECT_DOUBLE_EQ(
        finq::PartnerBalanceOf(conn(), LedgerSide::Receivable, "C01", sys, sys).lastnotpay, 1780);
    EXPECT_DOUBLE_EQ(finq::PartnerBalanceOf(conn(), LedgerSide::Receivable, "C01", sys.addDays(1),
                                            sys.addDays(1))
                         .lastnotpay,
                     700);
    // No movements in the period: two lines of one balance; a code of nobody: zeros.
    const QList<LedgerLine> quiet = finq::PartnerStatement(conn(), LedgerSide::Receivable, "C01",
                                                           QDate(2026, 12, 5), QDate(2026, 12, 10));
    ASSERT_EQ(quiet.size(), 2);
    EXPECT_DOUBLE_EQ(quiet[0].Balance, 1780);
    EXPECT_DOUBLE_EQ(quiet[1].Balance, 1780);
    const QList<LedgerLine> nobody =
        finq::PartnerStatement(conn(), LedgerSide::Receivable, "ZZZ", Rt().StartDate, sys);
    ASSERT_EQ(nobody.size(), 2);
    EXPECT_DOUBLE_EQ(nobody[1].Balance, 0);
    // The payable statement runs the other way: previous - GetSum + PaySum.
    const QList<LedgerLine> s01 =
        finq::PartnerStatement(conn(), LedgerSide::Payable, "S01", Rt().StartDate, sys);
    EXPECT_DOUBLE_EQ(s01.last().Balance, 200 + 700 + 250);
    // The summary's "全部" shows a partner owing nothing at the end but at the start.
    exec("UPDATE Client SET FirstOwe = 0, SFirstOwe = 0");
    EXPECT_EQ(rows(finq::SummarySql(conn().dialect(), LedgerSide::Payable, sys, sys,
                                    QueryCondition(), false))
                  .size(),
              1);
}

TEST_P(LedgersTest, AgingBracketsAndSalesman) {
    // C02: one delivery per age (days before the business date 2026-12-14).
    exec(
        "INSERT INTO Client (Id, Name, IsClient, IsSupplier, SortCode) VALUES "
        "('C02', '西北客户', 1, 0, '0201'), ('C03', '已结客户', 1, 0, '0202')");
    const std::pair<int, double> ages[] = {{14, 1},  {15, 2},  {29, 4},   {30, 8},  {59, 16},
                                           {60, 32}, {89, 64}, {90, 128}, {-3, 256}};
    int n = 0;
    for (const auto& [days, amount] : ages) {
        const QByteArray no =
            QStringLiteral("XS2612C2%1").arg(++n, 3, 10, QLatin1Char('0')).toLatin1();
        const QByteArray date = Rt().SysDate.addDays(-days).toString(Qt::ISODate).toLatin1();
        document("GoodsOut", "DetailGsO", "Client", "C02", no.constData(), date.constData(), 0,
                 {amount}, 0);
    }
    exec("UPDATE GoodsOut SET Operationer = '001' WHERE BillNo = 'XS2612C2008'");
    // C03's only delivery is returned whole: hidden.
    document("GoodsOut", "DetailGsO", "Client", "C03", "XS2612C3001", "2026-12-01", 0, {90}, 90);

    finq::AgingOptions o;
    o.sysDate = Rt().SysDate;
    o.startDate = Rt().StartDate;
    o.partner = finq::SummaryPartnerCondition({}, {}, QStringLiteral("02"));
    QList<QVariantMap> r = shownAging(LedgerSide::Receivable, o);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value("client").toString(), QStringLiteral("C02"));
    const double expected[] = {511, 257, 6, 24, 96, 128};
    const char* columns[] = {"TotalSum", "Sum1", "Sum2", "Sum3", "Sum4", "Sum5"};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(r[0].value(QString::fromLatin1(columns[i]).toLower()).toDouble(),
                         expected[i])
            << columns[i];

    // A later business date moves every row on; the salesman restricts all columns.
    o.sysDate = Rt().SysDate.addDays(1);
    r = shownAging(LedgerSide::Receivable, o);
    ASSERT_EQ(r.size(), 1);
    EXPECT_DOUBLE_EQ(r[0].value("sum2").toDouble(), 1 + 2);
    EXPECT_DOUBLE_EQ(r[0].value("sum5").toDouble(), 64 + 128);
    o.sysDate = Rt().SysDate;
    o.operationer = QStringLiteral("001");
    r = shownAging(LedgerSide::Receivable, o);
    ASSERT_EQ(r.size(), 1);
    EXPECT_DOUBLE_EQ(r[0].value("totalsum").toDouble(), 128);
    EXPECT_DOUBLE_EQ(r[0].value("sum5").toDouble(), 128);

    // The opening list reads 100 customers only, in the server's order, owing
    // or not; "查询" (no limit) reads every one of them.
    for (int i = 0; i < 100; ++i)
        exec(QStringLiteral("INSERT INTO Client (Id, Name, IsClient, IsSupplier) VALUES "
                            "('B%1', '客户%1', 1, 0)")
                 .arg(i, 3, 10, QLatin1Char('0'))
                 .toUtf8()
                 .constData());
    o.operationer.clear();
    o.partner = {};
    o.partnerLimit = 100;
    const int customers =
        value(QStringLiteral("SELECT COUNT(*) FROM Client WHERE IsClient = 1")).toInt();
    ASSERT_GT(customers, 100);
    EXPECT_EQ(rows(finq::AgingSql(conn().dialect(), LedgerSide::Receivable, o)).size(), 100);
    o.partnerLimit = 0;
    EXPECT_EQ(rows(finq::AgingSql(conn().dialect(), LedgerSide::Receivable, o)).size(), customers);
    QStringList shown;
    for (const QVariantMap& row : shownAging(LedgerSide::Receivable, o))
        shown << row.value("client").toString();
    EXPECT_TRUE(shown.contains(QStringLiteral("C02"))) << shown.join(' ').toStdString();
    exec("DELETE FROM Client WHERE Id LIKE 'B%'");

    // The payable aging does not subtract the discount: a receipt settled by
    // a payment and a discount keeps the discount in its aging amount, while
    // the open documents, the summary and the statement count it settled.
    FundGetPayPosting fk = getPay(FundSide::Pay, "S01", 0, 600, "A1");
    fk.Rows = settle(FundSide::Pay, "S01", {{"JH261201001", {600, 50}}});
    fk.Save(true);
    o.operationer.clear();
    o.partner = {};
    r = shownAging(LedgerSide::Payable, o);
    ASSERT_EQ(r.size(), 1);
    EXPECT_DOUBLE_EQ(r[0].value("totalsum").toDouble(), 200 + 50 + 250 + 50);
    double open = 0;
    for (const auto& [bill, amount] :
         byDocument(LedgerSide::Payable, OpenState::Opening, QDate(2000, 1, 1), o.sysDate))
        open += amount;
    EXPECT_DOUBLE_EQ(open, 500);
    const finq::PartnerBalance s01 =
        finq::PartnerBalanceOf(conn(), LedgerSide::Payable, "S01", Rt().StartDate, o.sysDate);
    EXPECT_DOUBLE_EQ(s01.Thisnotpay, 500);
    EXPECT_DOUBLE_EQ(
        finq::PartnerStatement(conn(), LedgerSide::Payable, "S01", Rt().StartDate, o.sysDate)
            .last()
            .Balance,
        500);
    // Paid in full with the discount: settled in the list, its discount still
    // in the aging.
    FundGetPayPosting rest = getPay(FundSide::Pay, "S01", 0, 50, "A1");
    rest.Rows = settle(FundSide::Pay, "S01", {{"JH261201001", {50, 0}}});
    rest.Save(true);
    EXPECT_EQ(byDocument(LedgerSide::Payable, OpenState::Settled, QDate(2000, 1, 1), o.sysDate),
              sorted({{"JH261201001", 0}}));
    r = shownAging(LedgerSide::Payable, o);
    ASSERT_EQ(r.size(), 1);
    EXPECT_DOUBLE_EQ(r[0].value("totalsum").toDouble(), 200 + 250 + 50);
}

TEST_P(LedgersTest, AgingCountsFromTheDueDateOrTheStartDate) {
    // C04: a delivery with credit days ages from its due date; a delivery or
    // an opening balance without a date ages from the start date.
    exec(
        "INSERT INTO Client (Id, Name, IsClient, IsSupplier, SortCode, FirstOwe) VALUES "
        "('C04', '华东客户', 1, 0, '0401', 16)");
    const QDate sys = Rt().SysDate;
    const auto day = [&](int before) {
        return sys.addDays(-before).toString(Qt::ISODate).toLatin1();
    };
    document("GoodsOut", "DetailGsO", "Client", "C04", "XS2612C4001", day(100).constData(), 80, {1},
             0);  // due 20 days ago
    document("GoodsOut", "DetailGsO", "Client", "C04", "XS2612C4002", "", 0, {2}, 0);
    document("GoodsOut", "DetailGsO", "Client", "C04", "XS2612C4003", "", 5, {4}, 0);
    document("GoodsOut", "DetailGsO", "Client", "C04", "XS2612C4004", day(10).constData(), 30, {8},
             0);  // due in 20 days

    finq::AgingOptions o;
    o.sysDate = sys;
    o.startDate = sys.addDays(-40);
    o.partner = finq::SummaryPartnerCondition({}, {}, QStringLiteral("04"));
    const QList<QVariantMap> r = shownAging(LedgerSide::Receivable, o);
    ASSERT_EQ(r.size(), 1);
    const double expected[] = {31, 8, 1, 2 + 4 + 16, 0, 0};
    const char* columns[] = {"totalsum", "sum1", "sum2", "sum3", "sum4", "sum5"};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(r[0].value(QLatin1String(columns[i])).toDouble(), expected[i])
            << columns[i];
}

// An account set of the version before the open documents' own index (one
// index of every document instead) opens upgraded: that index replaced by
// the one of the open documents, every aging figure of both sides as before.
TEST_P(LedgersTest, AnOlderSetOpensWithTheOpenDocumentsIndexAndTheSameAging) {
    goldenMonth();
    // JH261201001 settled but for its discount, which the payable aging keeps.
    FundGetPayPosting fk = getPay(FundSide::Pay, "S01", 0, 600, "A1");
    fk.Rows = settle(FundSide::Pay, "S01", {{"JH261201001", {600, 50}}});
    fk.Save(true);
    FundGetPayPosting rest = getPay(FundSide::Pay, "S01", 0, 50, "A1");
    rest.Rows = settle(FundSide::Pay, "S01", {{"JH261201001", {50, 0}}});
    rest.Save(true);
    finq::AgingOptions o;
    o.sysDate = Rt().SysDate;
    o.startDate = Rt().StartDate;
    const auto aging = [&] {
        QList<QVariantMap> out;
        for (LedgerSide side : {LedgerSide::Receivable, LedgerSide::Payable})
            out << shownAging(side, o);
        return out;
    };
    const QList<QVariantMap> before = aging();
    ASSERT_GE(before.size(), 2);
    // "name|partial" of the documents' open indexes.
    const auto openIndexes = [&] {
        return test::QueryRows(
            conn(), conn().dialect().isSQLite()
                        ? QStringLiteral("SELECT LOWER(name), sql LIKE '% WHERE %' FROM "
                                         "sqlite_master WHERE type = 'index' AND LOWER(name) "
                                         "LIKE 'ix_goods%_open%' ORDER BY 1")
                        : QStringLiteral("SELECT indexname, CASE WHEN indexdef LIKE '% WHERE %' "
                                         "THEN 1 ELSE 0 END FROM pg_indexes WHERE indexname "
                                         "LIKE 'ix_goods%_open%' ORDER BY 1"));
    };
    for (const char* sql :
         {"DROP INDEX ix_GoodsOut_Open", "DROP INDEX ix_GoodsIn_Open",
          "CREATE INDEX ix_GoodsOut_OpenAging ON GoodsOut (Client, OpenSum, Dates, LimitDay, "
          "isRed, ChongNo, Operationer)",
          "CREATE INDEX ix_GoodsIn_OpenAging ON GoodsIn (Supplier, OpenSum, Dates, isRed, "
          "ChongNo, Operationer)",
          "DELETE FROM SchemaInfo", "INSERT INTO SchemaInfo (Version) VALUES (28)"})
        exec(sql);
    ASSERT_EQ(openIndexes(), (QStringList{"ix_goodsin_openaging|0", "ix_goodsout_openaging|0"}));

    EXPECT_TRUE(schema::Schema::accountSet().upgradeIfOlder(conn()));
    EXPECT_EQ(openIndexes(), (QStringList{"ix_goodsin_open|1", "ix_goodsout_open|1"}));
    EXPECT_EQ(aging(), before);
}

TEST_P(LedgersTest, StatementsAndJournalsOfTheCodeGiven) {
    goldenMonth();
    const QDate from(2026, 12, 1), to = Rt().SysDate;
    struct Case {
        LedgerSide side;
        const char* code;
        QList<double> balances;  // opening line, movements, closing line
    };
    // No customer or supplier flag is tested; a code of nobody (a name typed
    // without the lookup) gives an opening and a closing line of 0.
    const Case cases[] = {
        {LedgerSide::Receivable, "", {0, 0}},
        {LedgerSide::Receivable, "华东电器商行", {0, 0}},
        {LedgerSide::Payable, "C01", {0, 0}},
    };
    for (const Case& c : cases) {
        QList<double> balances;
        for (const LedgerLine& l :
             finq::PartnerStatement(conn(), c.side, QString::fromUtf8(c.code), from, to))
            balances << l.Balance;
        EXPECT_EQ(balances, c.balances) << c.code;
    }
    exec("UPDATE Client SET IsClient = 0 WHERE Id = 'C01'");
    EXPECT_DOUBLE_EQ(
        finq::PartnerStatement(conn(), LedgerSide::Receivable, QStringLiteral("C01"), from, to)
            .last()
            .Balance,
        700);
    // The journal of the code given: a name is no code (opening 0, nothing
    // listed); a code without an opening row that the money journal names
    // opens at 0 and lists its rows.
    EXPECT_EQ(finq::AccountJournal(conn(), QStringLiteral("工商银行"), from, to).size(), 1);
    exec(
        "INSERT INTO FundGetPayDlt (Dates, AccountNo, FundBillNo, Brief, GetSum, PaySum) VALUES "
        "('2026-12-03', 'A8', 'SK261203099', '收款', 40, 0)");
    const QList<LedgerLine> a8 = finq::AccountJournal(conn(), QStringLiteral("A8"), from, to);
    ASSERT_EQ(a8.size(), 2);
    EXPECT_DOUBLE_EQ(a8[0].Balance, 0);
    EXPECT_DOUBLE_EQ(a8[1].Balance, 40);
    exec("DELETE FROM FundGetPayDlt WHERE AccountNo = 'A8'");  // the books' check flags it
}

TEST_P(LedgersTest, RunsFilledAtOnceKeepTheirOwnLines) {
    goldenMonth();
    struct Run {
        QString id = finq::NewLedgerRun();
        QList<LedgerLine> lines;
    };
    Run runs[3];
    runs[0].lines =
        finq::PartnerStatement(conn(), LedgerSide::Receivable, "C01", Rt().StartDate, Rt().SysDate);
    runs[1].lines =
        finq::PartnerStatement(conn(), LedgerSide::Payable, "S01", Rt().StartDate, Rt().SysDate);
    runs[2].lines = finq::AccountJournal(conn(), "A1", Rt().StartDate, Rt().SysDate);
    // Each run written (and rewritten) from its own connection at once.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (Run& run : runs)
        threads.emplace_back([&, this] {
            try {
                auto c = database().connect();
                for (int i = 0; i < 3; ++i) finq::WriteLedgerRun(*c, run.id, run.lines);
            } catch (...) {
                ++failures;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    for (const Run& run : runs) {
        const QuerySelect s = finq::LedgerRunSelect(run.id);
        s.check();
        QSqlQuery q = conn().select(s.sql(conn().dialect(), QString()), s.condition().values());
        QList<double> got, want;
        while (q.next()) got << q.value(QStringLiteral("Balance")).toDouble();
        for (const LedgerLine& l : run.lines) want << l.Balance;
        EXPECT_EQ(got, want);
    }
    finq::ClearLedgerRun(conn(), runs[0].id);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TmpGetDlt WHERE RunId = ?"), {runs[0].id}),
              0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM TmpGetDlt")), 0);
}

ERP_ON_BOTH_ENGINES(LedgersTest);

}  // namespace erp::finq_test
