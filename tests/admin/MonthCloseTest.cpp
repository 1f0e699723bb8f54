// Month closing and its undo on a golden account set: two months of receipts,
// issues and money, their figures in every month table, the partner and
// account chains into January, an empty month, the marks on the registered
// tables (not on orders), a failure at each step leaving everything as it
// was, undo and closing again giving the same rows, the receivables and
// payables agreeing with the views; every document path refused in a closed
// month; and, on several connections, documents saved while the month closes.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "admin/AdminForms.h"
#include "admin/core/ClearData.h"
#include "admin/core/MonthClose.h"
#include "admin/uMonthStat.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "funds/core/FundItems.h"
#include "platform/Refusal.h"
#include "tests/admin/core/ClosingFixture.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Unguarded.h"

namespace erp::trade_core_test {
namespace {

using admin::CloseMonth;
using admin::UndoMonthClose;
using admin::YearMonth;

const TradeKind kIn = TradeKind::Receipt;
const TradeKind kOut = TradeKind::Issue;
const YearMonth kNov{2026, 11}, kDec{2026, 12}, kJan{2027, 1};

class MonthCloseTest : public ClosingFixture {
  protected:
    // The golden documents: November a paid receipt, an issue partly paid, an
    // expense paid from A1 and an income into A2; December an unpaid receipt;
    // an order of November.
    void goldenDocuments() {
        TradeHeader in = header(kIn);
        in.Dates = QDate(2026, 11, 5);
        in.Pay = 300;
        in.AccountNo = QStringLiteral("A1");
        novReceipt_ = saveNew(kIn, in, {{"G1", "01", 10, 100, 0, 0, {}}});
        TradeHeader out = header(kOut);
        out.Dates = QDate(2026, 11, 20);
        out.Pay = 200;
        out.AccountNo = QStringLiteral("A2");
        novIssue_ = saveNew(kOut, out, {{"G1", "01", 4, 150, 0, 0, {}}});
        TradeHeader dec = header(kIn);
        dec.Dates = QDate(2026, 12, 3);
        decReceipt_ = saveNew(kIn, dec, {{"G1", "01", 2, 100, 0, 0, {}}});
        fare_ = voucher(funds::FundItemKind::Fare, QDate(2026, 11, 25), 50, QStringLiteral("A1"))
                    .Save(true);
        voucher(funds::FundItemKind::Income, QDate(2026, 11, 26), 30, QStringLiteral("A2"))
            .Save(true);
        exec(
            "INSERT INTO GoodsInOrder (BillNo, Dates, Supplier) VALUES ('JD261110001', "
            "'2026-11-10', 'S01')");
        exec(
            "INSERT INTO GoodsInP (BillNo, Dates, Supplier) VALUES ('XP261110001', "
            "'2026-11-10', 'S01')");
    }

    // The refusal of closing `m`, empty when it closed.
    QString close(const YearMonth& m, const admin::Progress& progress = {}) {
        return refusalOf([&] { CloseMonth(conn(), m, Rt().SysDate, Rt().StartDate, progress); });
    }
    QString undo(const YearMonth& m) {
        return refusalOf([&] { UndoMonthClose(conn(), m); });
    }

    // Every row of a table, columns in order, amounts to four decimals.
    QStringList table(const QString& name, const QString& order, const QStringList& skip = {}) {
        QStringList out;
        QSqlQuery q =
            conn().select(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(name, order));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                if (skip.contains(q.record().fieldName(i), Qt::CaseInsensitive)) continue;
                const QVariant v = q.value(i);
                bool isNumber = false;
                const double d = v.toDouble(&isNumber);
                cells << (v.isNull() ? QStringLiteral("null")
                          : isNumber && v.typeId() != QMetaType::QString
                              ? QString::number(d, 'f', 4)
                              : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // What closing and undo write: the six month tables and every Confirms.
    QStringList snapshot() {
        QStringList all;
        all << table(QStringLiteral("MonStat"), QStringLiteral("Years, Months"))
            << table(QStringLiteral("MonSale"), QStringLiteral("Years, Months"))
            << table(QStringLiteral("MonBalance"), QStringLiteral("Years, Months, AccountNo"))
            << table(QStringLiteral("MonAccount"),
                     QStringLiteral("Years, Months, Client, Supplier"))
            << table(QStringLiteral("MonAcctStat"), QStringLiteral("Years, Months"))
            << table(QStringLiteral("MonGainStat"), QStringLiteral("Years, Months"),
                     {QStringLiteral("Id")});
        for (const char* t : {"GoodsIn", "GoodsOut", "GoodsPay", "GoodsGet", "GoodsFare",
                              "GoodsIncome", "GoodsInOrder"})
            all << table(QString::fromLatin1(t), QStringLiteral("Dates"));
        return all;
    }
    QStringList monthRow(const QString& table, const QString& columns, const YearMonth& m,
                         const QString& extra = {}) {
        QStringList out;
        QSqlQuery q =
            conn().select(QStringLiteral("SELECT %1 FROM %2 WHERE Years = ? AND Months = ?%3")
                              .arg(columns, table, extra),
                          {m.year, m.month});
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("null")
                                              : QString::number(q.value(i).toDouble(), 'f', 2));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The NotPay of a side's month rows ("Client" or "Supplier") added up.
    double partnerRowsTotal(const char* side, const YearMonth& m) {
        return number(QStringLiteral("SELECT SUM(NotPay) FROM MonAccount WHERE Years = ? AND "
                                     "Months = ? AND %1 IS NOT NULL")
                          .arg(QLatin1String(side)),
                      {m.year, m.month});
    }
    int confirms(const char* table, const QString& no) {
        return count(
            QStringLiteral("SELECT Confirms FROM %1 WHERE BillNo = ?").arg(QLatin1String(table)),
            {no});
    }

    QString novReceipt_, novIssue_, decReceipt_, fare_;
};

TEST_P(MonthCloseTest, GoldenMonthsIntoJanuary) {
    goldenDocuments();
    // Without a start date and a closed month there is no month to close.
    EXPECT_FALSE(admin::ProposedCloseMonth(conn(), QDate()).isValid());
    EXPECT_EQ(close(YearMonth{}), QStringLiteral("没有可以月结的月份!"));
    EXPECT_EQ(admin::ProposedCloseMonth(conn(), Rt().StartDate), kNov);
    EXPECT_EQ(close(kDec), QStringLiteral("请先月结2026年11月!"));
    EXPECT_EQ(close(kJan), QStringLiteral("请先月结2026年11月!"));
    std::vector<int> steps;
    ASSERT_EQ(close(kNov, [&](int p) { steps.push_back(p); }), QString());
    EXPECT_EQ(steps, (std::vector<int>{20, 30, 40, 60, 80, 100}));
    EXPECT_EQ(close(kNov), QStringLiteral("2026年11月已经月结!"));

    // Business amounts; stock at the end of November: 11 at 100.
    EXPECT_EQ(
        monthRow(QStringLiteral("MonStat"),
                 QStringLiteral("InSum, OutSum, CostSum, GraspSum, GetSum, PaySum, StockSum, "
                                "InTSum, OtherSum, FareSum, CheckSum"),
                 kNov),
        QStringList{"1000.00|600.00|400.00|200.00|200.00|300.00|1100.00|0.00|30.00|50.00|0.00"});
    EXPECT_EQ(
        monthRow(QStringLiteral("MonSale"),
                 QStringLiteral("Quantity, OutSum, BackQty, BackSum, NetQty, NetSum, CostSum, "
                                "GainSum"),
                 kNov),
        QStringList{"4.00|600.00|0.00|0.00|4.00|600.00|400.00|200.00"});
    EXPECT_EQ(
        monthRow(QStringLiteral("MonBalance"), QStringLiteral("FirstSum, GetSum, PaySum, LastSum"),
                 kNov, QStringLiteral(" ORDER BY AccountNo")),
        (QStringList{"1000.00|0.00|350.00|650.00", "2000.00|230.00|0.00|2230.00"}));
    // Customer C01: 100 opening + 600 - 200; supplier S01: 50 + 1000 - 300.
    EXPECT_EQ(
        monthRow(QStringLiteral("MonAccount"), QStringLiteral("firNotpay, TotalPay, BePay, NotPay"),
                 kNov, QStringLiteral(" AND Client = 'C01'")),
        QStringList{"100.00|600.00|200.00|500.00"});
    EXPECT_EQ(
        monthRow(QStringLiteral("MonAccount"), QStringLiteral("firNotpay, TotalPay, BePay, NotPay"),
                 kNov, QStringLiteral(" AND Supplier = 'S01'")),
        QStringList{"50.00|1000.00|300.00|750.00"});
    // Every partner of Client has a customer row and a supplier row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MonAccount")), 4);
    EXPECT_EQ(monthRow(QStringLiteral("MonGainStat"),
                       QStringLiteral("InSum, OtherInSum, OtherGetSum, GetSum, OutSum, "
                                      "OtherFareSum, PaySum, GainSum"),
                       kNov),
              QStringList{"600.00|0.00|30.00|630.00|400.00|50.00|450.00|180.00"});
    EXPECT_EQ(monthRow(QStringLiteral("MonAcctStat"),
                       QStringLiteral("StockSum, Balance, NotGet, NotPay, FixSum"), kNov),
              QStringList{"1100.00|2880.00|500.00|750.00|0.00"});
    EXPECT_EQ(value(QStringLiteral("SELECT Dates FROM MonStat")).toString(),
              QStringLiteral("2026-12-14"));

    // Marks: November's documents and their payment vouchers, not the order
    // nor December's receipt.
    EXPECT_EQ(confirms("GoodsIn", novReceipt_), 1);
    EXPECT_EQ(confirms("GoodsOut", novIssue_), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsPay WHERE Confirms = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Confirms FROM GoodsFare WHERE FundBillNo = ?"), {fare_}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsIncome WHERE Confirms = 1")), 1);
    EXPECT_EQ(confirms("GoodsIn", decReceipt_), 0);
    EXPECT_EQ(confirms("GoodsInOrder", QStringLiteral("JD261110001")), 0);
    // The month's invoices post nothing and stay unmarked, like the orders.
    EXPECT_EQ(confirms("GoodsInP", QStringLiteral("XP261110001")), 0);

    // December continues the chains; after December comes January of 2027,
    // an empty month, closed while the business date is still in 2026 (the
    // closing does not look at the business date).
    ASSERT_EQ(close(kDec), QString());
    EXPECT_EQ(
        monthRow(QStringLiteral("MonAccount"), QStringLiteral("firNotpay, TotalPay, BePay, NotPay"),
                 kDec, QStringLiteral(" AND Supplier = 'S01'")),
        QStringList{"750.00|200.00|0.00|950.00"});
    EXPECT_EQ(admin::ProposedCloseMonth(conn(), Rt().StartDate), kJan);
    ASSERT_LT(YearMonth::of(Rt().SysDate), kJan);
    ASSERT_EQ(close(kJan), QString());
    EXPECT_EQ(monthRow(QStringLiteral("MonStat"), QStringLiteral("InSum, OutSum, StockSum"), kJan),
              QStringList{"0.00|0.00|1300.00"});
    EXPECT_EQ(
        monthRow(QStringLiteral("MonSale"), QStringLiteral("Quantity, OutSum, GainSum"), kJan),
        QStringList{"null|null|null"});
    EXPECT_EQ(monthRow(QStringLiteral("MonBalance"), QStringLiteral("FirstSum, LastSum"), kJan,
                       QStringLiteral(" ORDER BY AccountNo")),
              (QStringList{"650.00|650.00", "2230.00|2230.00"}));
    EXPECT_EQ(monthRow(QStringLiteral("MonAccount"), QStringLiteral("firNotpay, NotPay"), kJan,
                       QStringLiteral(" AND NotPay <> 0 ORDER BY COALESCE(Client, Supplier)")),
              (QStringList{"500.00|500.00", "950.00|950.00"}));
    EXPECT_EQ(monthRow(QStringLiteral("MonGainStat"), QStringLiteral("GainSum"), kJan),
              QStringList{"0.00"});
    EXPECT_EQ(monthRow(QStringLiteral("MonAcctStat"), QStringLiteral("NotGet, NotPay"), kJan),
              QStringList{"500.00|950.00"});

    // The partners' balances agree with the receivable and payable views at
    // each month's end.
    for (const YearMonth& m : {kNov, kDec, kJan}) {
        const QString end = m.next().firstDay().toString(Qt::ISODate);
        for (const auto& [column, view] :
             {std::pair{"Client", "QueryGetAcct"}, std::pair{"Supplier", "QueryPayAcct"}})
            EXPECT_NEAR(partnerRowsTotal(column, m),
                        number(QStringLiteral("SELECT SUM(Firstowe + TotalSum - PaySum) FROM %1 "
                                              "WHERE Dates IS NULL OR Dates < ?")
                                   .arg(QLatin1String(view)),
                               {end}),
                        0.00005)
                << m.month << column;
    }
}

// Every partner of Client has its month rows on both sides, whatever its
// flags and whether it moved or not; the separate supplier list (table
// Supplier), which no document names, has none. The month's totals
// (MonAcctStat) are the rows added up, month after month, a partner's first
// row counting what it moved before the first closed month; data clearing
// carries the balances of partners without a flag as it does the flagged
// ones'.
TEST_P(MonthCloseTest, EveryPartnerHasItsRowsOnBothSidesAndTheTotalsAgree) {
    exec(
        "INSERT INTO Client (Id, Name, IsClient, IsSupplier, FirstOwe, SFirstOwe) VALUES "
        "('P01', '散户', 0, 0, 40, 0), ('P02', '临时供货商', 0, 0, 0, 0), "
        "('P03', '老供货商', 0, 0, 0, 25), ('P04', '无往来', 0, 0, 0, 0), "
        "('C02', '新客户', 1, 0, 0, 0)");
    exec("INSERT INTO Supplier (Id, Name, FirstOwe) VALUES ('V01', '名录供应商', 999)");
    goldenDocuments();
    const auto partnerDoc = [&](TradeKind kind, const char* partner, const QDate& date, double qty,
                                double price, double pay) {
        TradeHeader h = header(kind);
        h.PartnerId = QString::fromLatin1(partner);
        h.PartnerName = QString::fromLatin1(partner);
        h.Dates = date;
        h.Pay = pay;
        h.AccountNo = pay > 0 ? QStringLiteral("A2") : QString();
        return saveNew(kind, h, {{"G1", "01", qty, price, 0, 0, {}}});
    };
    partnerDoc(kOut, "P01", QDate(2026, 11, 12), 2, 150, 100);  // owes 300, pays 100
    partnerDoc(kIn, "P02", QDate(2026, 11, 15), 3, 100, 0);     // is owed 300
    partnerDoc(kOut, "P01", QDate(2026, 12, 2), 1, 150, 0);     // owes 150 more
    // A document dated before the account start (as the data upgrade brings
    // older documents): P04's first row starts from it.
    const QDate start = Rt().StartDate;
    Rt().StartDate = QDate(2026, 10, 1);
    partnerDoc(kOut, "P04", QDate(2026, 10, 20), 1, 80, 0);
    Rt().StartDate = start;

    // A side's rows of a month in partner order: firNotpay, TotalPay, BePay, NotPay.
    const auto rows = [&](const char* side, const YearMonth& m) {
        return monthRow(QStringLiteral("MonAccount"),
                        QStringLiteral("firNotpay, TotalPay, BePay, NotPay"), m,
                        QStringLiteral(" AND %1 IS NOT NULL ORDER BY %1").arg(QLatin1String(side)));
    };
    // The partners' rows added up, and the month's totals.
    const auto agree = [&](const YearMonth& m) {
        for (const auto& [side, total] :
             {std::pair{"Client", "NotGet"}, std::pair{"Supplier", "NotPay"}}) {
            SCOPED_TRACE(side);
            EXPECT_NEAR(partnerRowsTotal(side, m),
                        number(QStringLiteral("SELECT %1 FROM MonAcctStat WHERE Years = ? AND "
                                              "Months = ?")
                                   .arg(QLatin1String(total)),
                               {m.year, m.month}),
                        0.00005);
        }
    };
    ASSERT_EQ(close(kNov), QString());
    // Both sides in partner order: C01, C02, P01, P02, P03, P04, S01.
    const QString zero = QStringLiteral("0.00|0.00|0.00|0.00");
    EXPECT_EQ(rows("Client", kNov),
              (QStringList{"100.00|600.00|200.00|500.00", zero, "40.00|300.00|100.00|240.00", zero,
                           zero, "80.00|0.00|0.00|80.00", zero}));
    EXPECT_EQ(rows("Supplier", kNov),
              (QStringList{zero, zero, zero, "0.00|300.00|0.00|300.00", "25.00|0.00|0.00|25.00",
                           zero, "50.00|1000.00|300.00|750.00"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MonAccount WHERE Client = 'V01' OR "
                                   "Supplier = 'V01'")),
              0);
    EXPECT_EQ(monthRow(QStringLiteral("MonAcctStat"), QStringLiteral("NotGet, NotPay"), kNov),
              QStringList{"820.00|1075.00"});
    agree(kNov);

    // December continues P01's chain from its November row.
    ASSERT_EQ(close(kDec), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MonAccount WHERE Years = 2026 AND "
                                   "Months = 12 AND Client = 'P01' AND firNotpay = 240 AND "
                                   "TotalPay = 150 AND NotPay = 390")),
              1);
    agree(kDec);

    // Clearing up to November: P01's and P02's balances become their openings.
    ASSERT_EQ(refusalOf([&] { admin::ClearData(conn(), admin::ClearMode::UpToMonth, kNov); }),
              QString());
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT FirstOwe FROM Client WHERE Id = 'P01'")), 240);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SFirstOwe FROM Client WHERE Id = 'P02'")), 300);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT FirstOwe FROM Client WHERE Id = 'C01'")), 500);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT FirstOwe FROM Client WHERE Id = 'P04'")), 80);
}

TEST_P(MonthCloseTest, FailureAtEachStepLeavesEverythingAndUndoThenCloseAgainIsIdentical) {
    goldenDocuments();
    // An acceptance and a cost allocation of November: the closing leaves
    // their Confirms as they are.
    exec("INSERT INTO GoodsProdCheck (BillNo, Dates) VALUES ('YS261105001', '2026-11-05')");
    exec("INSERT INTO GoodsProdFare (BillNo, Dates) VALUES ('FT261105001', '2026-11-05')");
    const QStringList before = snapshot();
    for (int failAt : {20, 30, 40, 60, 80, 100}) {
        SCOPED_TRACE(failAt);
        EXPECT_THROW(close(kNov,
                           [&](int p) {
                               if (p == failAt) throw std::runtime_error("injected");
                           }),
                     std::runtime_error);
        EXPECT_EQ(snapshot(), before);
    }
    ASSERT_EQ(close(kNov), QString());
    const QStringList closed = snapshot();
    EXPECT_NE(closed, before);
    EXPECT_EQ(confirms("GoodsIn", novReceipt_), 1);
    EXPECT_EQ(confirms("GoodsProdCheck", QStringLiteral("YS261105001")), 0);
    EXPECT_EQ(confirms("GoodsProdFare", QStringLiteral("FT261105001")), 0);

    // Undo refuses all but the newest month; then reopens it, orders included.
    ASSERT_EQ(close(kDec), QString());
    EXPECT_EQ(undo(kNov), QStringLiteral("只能反月结最后月结的2026年12月!"));
    ASSERT_EQ(undo(kDec), QString());
    // The undo clears the orders' marks; the invoices, which the closing
    // never marks, keep theirs.
    exec("UPDATE GoodsInOrder SET Confirms = 1");
    exec("UPDATE GoodsInP SET Confirms = 1");
    EXPECT_EQ(undo(kNov), QString());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(confirms("GoodsInOrder", QStringLiteral("JD261110001")), 0);
    EXPECT_EQ(confirms("GoodsInP", QStringLiteral("XP261110001")), 1);
    exec("UPDATE GoodsInP SET Confirms = 0");
    EXPECT_EQ(admin::ProposedCloseMonth(conn(), Rt().StartDate), kNov);
    ASSERT_EQ(close(kNov), QString());
    EXPECT_EQ(snapshot(), closed);
    EXPECT_EQ(undo(kDec), QStringLiteral("只能反月结最后月结的2026年11月!"));

    // A month up to which the data was cleared is never reopened.
    exec("UPDATE AcctInfo SET ClearYear = 2026, ClearMonth = 11");
    EXPECT_EQ(undo(kNov), QStringLiteral("2026年11月的数据已经清理,不能反月结!"));
    exec("DELETE FROM MonStat");
    EXPECT_EQ(undo(kNov), QStringLiteral("没有已经月结的月份!"));

    // A table the closing reads that the account set lacks fails the closing
    // like any failed statement: nothing is written.
    exec("UPDATE AcctInfo SET ClearYear = 0, ClearMonth = 0");
    const QStringList reopened = snapshot();
    exec("ALTER TABLE GoodsOutcome RENAME TO Away");
    EXPECT_THROW(close(kNov), std::exception);
    EXPECT_EQ(snapshot(), reopened);
    exec("ALTER TABLE Away RENAME TO GoodsOutcome");
}

// Every document path built so far, dated in a closed month: refused,
// nothing written (the books check of the fixture runs at the end).
TEST_P(MonthCloseTest, EveryDocumentPathIsRefusedInAClosedMonth) {
    goldenDocuments();
    ASSERT_EQ(close(kNov), QString());
    const QStringList before = snapshot();
    const QString newDate = QStringLiteral("此月数据已经月结,请将录单日期修改正确!");
    const QString noModify = QStringLiteral("单据已经月结,不能修改!");
    const QString noDelete = QStringLiteral("单据已经月结,不能删除!");
    const auto refusal = [](const std::function<void()>& act) {
        try {
            act();
        } catch (const BillRefused& e) {
            return e.message();
        }
        return QStringLiteral("accepted");
    };
    // Saves past the form's validation: the transaction refuses by itself.
    const auto storeSave = [&](TradeKind kind, const TradeHeader& h, db::DataSet& lines,
                               const QString& no) {
        TradePosting posting(conn(), stock_, kind);
        posting.Header = h;
        BillStore store(conn(), ReadBillTables(conn(), names(kind).module), &stock_);
        db::SqlQuery master;
        store.Save(no.isEmpty(), no, master, lines,
                   test::Unguarded(posting.Steps(store, no.isEmpty(), no)));
    };
    for (TradeKind kind : {kIn, kOut}) {
        SCOPED_TRACE(int(kind));
        const QString stored = kind == kIn ? novReceipt_ : novIssue_;
        TradeHeader h = header(kind);
        h.Dates = QDate(2026, 11, 28);
        // New, through the validation and through the store alone.
        auto fresh = openLines(kind);
        addLine(*fresh, {"G1", "01", 1, 100, 0, 0, {}});
        EXPECT_EQ(save(kind, h, *fresh).message, newDate);
        EXPECT_EQ(refusal([&] { storeSave(kind, h, *fresh, {}); }), newDate);
        // Modify and delete the stored November document.
        auto lines = openLines(kind, stored);
        h.Dates = QDate(2026, 12, 1);
        EXPECT_EQ(refusal([&] { storeSave(kind, h, *lines, stored); }), noModify);
        EXPECT_EQ(refusal([&] { remove(kind, stored); }), noDelete);
    }
    // December's receipt moved into November.
    auto lines = openLines(kIn, decReceipt_);
    TradeHeader h = header(kIn);
    h.Dates = QDate(2026, 11, 30);
    EXPECT_EQ(save(kIn, h, *lines, decReceipt_).message, newDate);
    EXPECT_EQ(refusal([&] { storeSave(kIn, h, *lines, decReceipt_); }), newDate);
    // The expense voucher: new, modified, deleted, reversed.
    funds::FundItemPosting fresh =
        voucher(funds::FundItemKind::Fare, QDate(2026, 11, 28), 10, QStringLiteral("A1"));
    EXPECT_EQ(fresh.Validate().message, newDate);
    EXPECT_EQ(refusalOf([&] { fresh.Save(true); }), newDate);
    funds::FundItemPosting moved =
        voucher(funds::FundItemKind::Fare, QDate(2026, 12, 2), 60, QStringLiteral("A1"));
    EXPECT_EQ(refusalOf([&] { moved.Save(false, fare_, db::RowStamp::NotGuarded()); }), noModify);
    EXPECT_EQ(refusalOf([&] { moved.Delete(fare_, db::RowStamp::NotGuarded()); }), noDelete);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt")), 4);
    // The red reversal of a money voucher is the exception: the copy keeps the closed
    // voucher's date and closing flag, its money moves on the open business date.
    const QString red = moved.Reverse(fare_);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsFare WHERE FundBillNo = ? AND "
                                   "ChongNo = ? AND Confirms = 1 AND FareSum = -50"),
                    {red, fare_}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt")), 5);
}

// The dialogs: the proposal, the success and the failure messages, MonthOpen.
TEST_P(MonthCloseTest, DialogsCloseAndReopenAndSayWhatHappened) {
    goldenDocuments();
    SetDMData(std::make_unique<TDMData>(openAnother()));
    test::ScriptedDialogs dialogs;
    Rt().SysDate = QDate(2026, 11, 30);
    Rt().MonthOpen = true;
    {
        admin::TFrmMonthStatRe undo;
        undo.show();
        EXPECT_FALSE(undo.BitBtn1->isEnabled());  // nothing closed yet
    }
    admin::TFrmMonthStat closing;
    closing.show();
    EXPECT_EQ(closing.windowTitle(), QStringLiteral("月结"));
    EXPECT_EQ(closing.EditYear->text() + closing.EditMonth->text(), QStringLiteral("202611"));
    EXPECT_FALSE(closing.EditYear->isEnabled());
    closing.BitBtn1->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("月结成功!"));
    EXPECT_FALSE(Rt().MonthOpen);
    EXPECT_TRUE(Rt().HasClosedMonth);
    EXPECT_FALSE(closing.isVisible());

    // Both dialogs read their month again whenever they become active: a
    // month reopened meanwhile on another workstation is seen.
    {
        admin::TFrmMonthStatRe reopen;
        admin::TFrmMonthStat next;
        reopen.show();
        next.show();
        EXPECT_EQ(reopen.EditMonth->text() + next.EditMonth->text(), QStringLiteral("1112"));
        ASSERT_EQ(undo(kNov), QString());
        for (QWidget* dialog : {static_cast<QWidget*>(&reopen), static_cast<QWidget*>(&next)}) {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(dialog, &activate);
        }
        EXPECT_FALSE(reopen.BitBtn1->isEnabled());
        EXPECT_EQ(next.EditYear->text() + next.EditMonth->text(), QStringLiteral("202611"));
        ASSERT_EQ(close(kNov), QString());
    }

    // A failing closing: "月结不成功!" and why, nothing written, MonthOpen as it was.
    const QString damaged = QStringLiteral(
        "帐套数据已损坏或不完整（数据文件损坏，或缺少数据表、字段）。"
        "请用最近的备份恢复帐套，或与系统管理员联系。");
    Rt().SysDate = QDate(2026, 12, 14);
    admin::TFrmMonthStat failing;
    failing.show();
    EXPECT_EQ(failing.EditMonth->text(), QStringLiteral("12"));
    DMData().ADOConnection1().execute(QStringLiteral("ALTER TABLE MonAcctStat RENAME TO Away"));
    failing.BitBtn1->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("月结不成功!\n") + damaged);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MonStat")), 1);
    EXPECT_FALSE(Rt().MonthOpen);
    EXPECT_FALSE(failing.isVisible());

    admin::TFrmMonthStatRe undo;
    undo.show();
    EXPECT_EQ(undo.windowTitle(), QStringLiteral("反月结"));
    EXPECT_EQ(undo.EditMonth->text(), QStringLiteral("11"));
    // The undo fails on the missing month table alike: "反月结不成功!" and why,
    // nothing written, MonthOpen as it was.
    undo.BitBtn1->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("反月结不成功!\n") + damaged);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MonStat")), 1);
    EXPECT_FALSE(Rt().MonthOpen);
    EXPECT_FALSE(undo.isVisible());

    DMData().ADOConnection1().execute(QStringLiteral("ALTER TABLE Away RENAME TO MonAcctStat"));
    admin::TFrmMonthStatRe again;
    again.show();
    again.BitBtn1->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("反月结成功!"));
    EXPECT_TRUE(Rt().MonthOpen);
    EXPECT_FALSE(Rt().HasClosedMonth);

    SetDMData(nullptr);
}

// A month closing meets a receipt being saved in the month (a long save): on
// a workstation that waits only briefly (a lock 0.1 s, the whole closing run
// again for 0.3 s) the closing fails and says why under
// "月结不成功!"; with the usual wait it waits for the save and closes the
// month, the receipt counted.
TEST_P(MonthCloseTest, AClosingMeetingASaveInProgressWaitsOrSaysWhy) {
    goldenDocuments();
    ASSERT_EQ(close(kNov), QString());
    test::ScriptedDialogs dialogs;
    Rt().SysDate = QDate(2026, 12, 14);
    // A receipt of December whose save holds `holdMs` once its number is taken.
    const auto saveInProgress = [&](std::atomic<bool>& saving, int holdMs) {
        return std::thread([&, holdMs] {
            auto c = openAnother();
            TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
            stock.setSettingsSource(erp::PostingSettingsFromRuntime);
            TradePosting posting(*c, stock, kIn);
            posting.Header = header(kIn);
            posting.Header.Dates = QDate(2026, 12, 10);
            db::SqlQuery lines(c.get());
            lines.setSql(
                QStringLiteral("SELECT * FROM %1 WHERE BillNo = ''").arg(names(kIn).detailTable));
            lines.open();
            lines.append();
            lines.fieldByName(QStringLiteral("ItemIndex")).setValue(1);
            lines.fieldByName(QStringLiteral("GoodsId")).setValue(QStringLiteral("G1"));
            lines.fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
            lines.fieldByName(QStringLiteral("Quantity")).setValue(1);
            lines.fieldByName(QStringLiteral("Price")).setValue(100);
            lines.fieldByName(QStringLiteral("Sums")).setValue(100);
            lines.post();
            BillStore store(*c, ReadBillTables(*c, names(kIn).module), &stock);
            BillSteps steps = posting.Steps(store, true);
            const auto saveMaster = steps.SaveMaster;
            steps.SaveMaster = [&](db::SqlQuery& row) {
                saveMaster(row);
                saving = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            };
            db::SqlQuery master;
            store.Save(true, {}, master, lines, steps);
        });
    };
    const int receipts = count(QStringLiteral("SELECT COUNT(*) FROM GoodsIn"));

    db::ConnectionSettings brief = database().settings();
    brief.lockTimeoutMs = 100;
    brief.busyTimeoutMs = 100;
    brief.busyWaitMs = 300;
    for (const bool waitsLong : {false, true}) {
        SCOPED_TRACE(waitsLong ? "the usual wait" : "a brief wait");
        SetDMData(
            std::make_unique<TDMData>(waitsLong ? openAnother() : db::Connection::open(brief)));
        admin::TFrmMonthStat closing;
        closing.show();
        std::atomic<bool> saving{false};
        // A brief wait still runs the closing six times over: about 1.5 s.
        std::thread save = saveInProgress(saving, waitsLong ? 1500 : 3000);
        while (!saving) std::this_thread::yield();
        // Enter on "确定", as the clerk confirms the closing.
        closing.BitBtn1->setFocus();
        QTest::keyClick(closing.BitBtn1, Qt::Key_Return);
        save.join();
        EXPECT_FALSE(closing.isVisible());
        if (!waitsLong) {
            // PostgreSQL names what was waited for; SQLite knows only its file is busy.
            const QString told = dialogs.lastMessage();
            EXPECT_TRUE(told.startsWith(QStringLiteral("月结不成功!\n数据库正忙:")))
                << told.toStdString();
            EXPECT_TRUE(told.endsWith(QStringLiteral(",多次重试仍未成功,请稍后再试。")))
                << told.toStdString();
            if (engine() == db::Engine::PostgreSQL) {
                EXPECT_TRUE(told.contains(QStringLiteral("其他用户正在保存单据")))
                    << told.toStdString();
            }
            EXPECT_TRUE(IsMonthOpen(QDate(2026, 12, 1)));
            continue;
        }
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("月结成功!"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsIn WHERE Dates >= '2026-12-01' "
                                       "AND Confirms = 1")),
                  3);  // the golden one and the two saved meanwhile
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsIn")), receipts + 2);
    SetDMData(nullptr);
}

// Five months closed in a row from the main menu, each confirmed with Enter
// on "确定": the main window has the keyboard back after every one.
TEST_P(MonthCloseTest, MainWindowKeepsTheKeyboardThroughFiveClosings) {
    goldenDocuments();
    test::ScriptedDialogs dialogs;
    test::MainWindowFixture main;
    main.open(openAnother(), QDate(2027, 3, 31), dialogs, [] { admin::RegisterAdminForms(); });
    ASSERT_TRUE(dialogs.allAnswersUsed());
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    for (int month = 0; month < 5; ++month) {
        SCOPED_TRACE(month);
        dialogs.onDialog([](QDialog* d) {
            auto* f = dynamic_cast<admin::TFrmMonthStat*>(d);
            EXPECT_NE(f, nullptr);
            if (!f) return int(QDialog::Rejected);
            f->BitBtn1->setFocus();
            QTest::keyClick(f->BitBtn1, Qt::Key_Return);
            return f->result();
        });
        QAction* item = main->MenuItem(QStringLiteral("NMonStat"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("月结成功!"));
        EXPECT_EQ(QApplication::activeWindow(), main.get()) << "the main window has the keyboard";
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MonStat")), 5);
    main.close();
}

// Receipts and issues saved on several connections while December closes:
// each is counted and marked, or refused; the sums equal a closing run again.
TEST_P(MonthCloseTest, DocumentsSavedWhileTheMonthCloses) {
    goldenDocuments();
    ASSERT_EQ(close(kNov), QString());
    constexpr int kWorkers = 4, kDocs = 6;
    std::atomic<bool> go{false};
    std::atomic<int> saved{0}, refused{0};
    QStringList failures;
    std::mutex mutex;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            try {
                auto c = openAnother();
                TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
                stock.setSettingsSource(erp::PostingSettingsFromRuntime);
                while (!go) std::this_thread::yield();
                for (int d = 0; d < kDocs; ++d) {
                    const TradeKind kind = (w + d) % 2 ? kOut : kIn;
                    TradePosting posting(*c, stock, kind);
                    posting.Header = header(kind);
                    posting.Header.Dates = QDate(2026, 12, 5 + d);
                    db::SqlQuery lines(c.get());
                    lines.setSql(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ''")
                                     .arg(names(kind).detailTable));
                    lines.open();
                    lines.append();
                    lines.fieldByName(QStringLiteral("ItemIndex")).setValue(1);
                    lines.fieldByName(QStringLiteral("GoodsId")).setValue(QStringLiteral("G1"));
                    lines.fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
                    lines.fieldByName(QStringLiteral("Quantity")).setValue(1);
                    lines.fieldByName(QStringLiteral("Price")).setValue(100);
                    lines.fieldByName(QStringLiteral("Sums")).setValue(100);
                    lines.post();
                    BillStore store(*c, ReadBillTables(*c, names(kind).module), &stock);
                    db::SqlQuery master;
                    try {
                        store.Save(true, {}, master, lines, posting.Steps(store, true));
                        ++saved;
                    } catch (const BillRefused&) {
                        ++refused;
                    }
                }
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(mutex);
                failures << QString::fromUtf8(e.what());
            }
        });
    }
    go = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto closer = openAnother();
    CloseMonth(*closer, kDec, Rt().SysDate, Rt().StartDate);
    for (std::thread& t : workers) t.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(saved + refused, kWorkers * kDocs);
    // Every December document is marked: none came in after the closing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsIn WHERE Dates >= '2026-12-01' AND "
                                   "Confirms = 0")) +
                  count(QStringLiteral("SELECT COUNT(*) FROM GoodsOut WHERE Dates >= '2026-12-01' "
                                       "AND Confirms = 0")),
              0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM GoodsIn WHERE Dates >= '2026-12-01'")) +
            count(QStringLiteral("SELECT COUNT(*) FROM GoodsOut WHERE Dates >= '2026-12-01'")),
        saved + 1);
    const QStringList concurrent = snapshot();
    ASSERT_EQ(undo(kDec), QString());
    ASSERT_EQ(close(kDec), QString());
    EXPECT_EQ(snapshot(), concurrent);
}

ERP_ON_BOTH_ENGINES(MonthCloseTest);

}  // namespace
}  // namespace erp::trade_core_test
