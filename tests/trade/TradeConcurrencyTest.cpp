// Several workstations saving purchase receipts and sales issues of the same
// goods at once, each on its own connection, through the headless posting the
// forms use: paid receipts, issues with a receipt of money, modified receipts,
// deleted issues, and issues of a goods that has no stock row yet (the cost
// prompt's row made by several of them at the same moment). Afterwards every
// number is distinct and continuous, no stock, balance or price update is
// lost, and the books agree with their journals.
#include <gtest/gtest.h>

#include <QMutex>
#include <QSet>

#include "tests/support/Unguarded.h"
#include "tests/support/Workstations.h"
#include "tests/trade/TradeVerifyFixture.h"

namespace erp::trade_verify {
namespace {

using posting_test::bookDifferences;
using posting_test::stockOf;

class TradeConcurrencyTest : public TradeVerifyFixture {};

// What one workstation saves; the four kinds of document in turn.
enum class ConcOp { PaidReceipt, IssueWithMoney, ModifiedReceipt, DeletedIssue };

TEST_P(TradeConcurrencyTest, WorkstationsPostingTheSameGoodsAtOnce) {
    // Stock checks are skipped so that the outcome does not depend on the
    // order in which the workstations come; the opening stock is ample anyway.
    Rt().IfExcess = true;
    addOpeningStock("G1", "K1", 1000, 5000, 5);
    addOpeningStock("G2", "K1", 1000, 7000, 7);
    constexpr int kWorkstations = 6;
    constexpr int kRounds = 3;  // each round: one document of every kind
    constexpr double kPay = 10, kReceive = 20;

    QMutex mutex;
    QStringList receipts, issues;
    const QStringList failures = test::RunWorkstations(kWorkstations, [&](int w) {
        auto c = openAnother();
        TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
        stock.setSettingsSource(erp::PostingSettingsFromRuntime);
        // Lines of the same goods, in a different order per workstation.
        const QStringList goods = w % 2 ? QStringList{"G2", "G1"} : QStringList{"G1", "G2"};
        const auto save = [&](TradeKind kind, db::SqlQuery& lines, bool isNew, const QString& no,
                              double pay) {
            TradePosting posting(*c, stock, kind);
            posting.Header.Dates = Rt().SysDate;
            posting.Header.PartnerId = kind == TradeKind::Receipt ? "S1" : "C1";
            posting.Header.PartnerName = kind == TradeKind::Receipt ? "供应商S1" : "客户C1";
            posting.Header.ClerkId = "E1";
            posting.Header.FormType = "发票";
            if (pay != 0) {
                posting.Header.Pay = pay;
                posting.Header.AccountNo = "A1";
            }
            TradeAsk ask;
            ask.costPrice = [](const QString&, const QString&) {
                return std::optional<double>(4.0);
            };
            const TradeRefusal r = posting.Validate(lines, isNew, no, ask);
            if (r) throw std::runtime_error(r.message.toStdString());
            BillStore store(*c, ReadBillTables(*c, posting.names().module), &stock);
            db::SqlQuery masterRow;
            return store.Save(isNew, no, masterRow, lines,
                              test::Unguarded(posting.Steps(store, isNew)));
        };
        // G1 is taken from the side's order, G2 not.
        const auto newLines = [&](db::SqlQuery& lines, TradeKind kind, double q, double price,
                                  bool withG3) {
            openTradeLines(lines, *c, kind, QString());
            const QString order = kind == TradeKind::Receipt ? kPurchaseOrder : kSalesOrder;
            int item = 0;
            for (const QString& g : goods) {
                lines.append();
                lines.fieldByName("ItemIndex").setValue(++item);
                typeLine(lines, g, "K1", q, price + w, 0, 0, g == "G1" ? order : QString());
                lines.post();
            }
            if (withG3) {
                lines.append();
                lines.fieldByName("ItemIndex").setValue(++item);
                typeLine(lines, "G3", "K2", 1, 15, 0, 0);
                lines.post();
            }
        };
        for (int round = 0; round < kRounds; ++round) {
            for (const ConcOp op : {ConcOp::PaidReceipt, ConcOp::IssueWithMoney,
                                    ConcOp::ModifiedReceipt, ConcOp::DeletedIssue}) {
                db::SqlQuery lines;
                switch (op) {
                    case ConcOp::PaidReceipt: {
                        newLines(lines, TradeKind::Receipt, 3, 6, false);
                        const QString no = save(TradeKind::Receipt, lines, true, {}, kPay);
                        QMutexLocker lock(&mutex);
                        receipts << no;
                        break;
                    }
                    case ConcOp::IssueWithMoney: {
                        newLines(lines, TradeKind::Issue, 1, 12, true);
                        const QString no = save(TradeKind::Issue, lines, true, {}, kReceive);
                        QMutexLocker lock(&mutex);
                        issues << no;
                        break;
                    }
                    case ConcOp::ModifiedReceipt: {
                        newLines(lines, TradeKind::Receipt, 2, 6, false);
                        const QString no = save(TradeKind::Receipt, lines, true, {}, 0);
                        openTradeLines(lines, *c, TradeKind::Receipt, no);
                        for (lines.first(); !lines.eof(); lines.next()) {
                            ApplyLineText(
                                lines, LineField::Quantity, "4",
                                erp::LineAmountSettings::Of(erp::PostingSettingsFromRuntime()));
                            lines.post();
                        }
                        save(TradeKind::Receipt, lines, false, no, 0);
                        QMutexLocker lock(&mutex);
                        receipts << no;
                        break;
                    }
                    case ConcOp::DeletedIssue: {
                        newLines(lines, TradeKind::Issue, 5, 12, false);
                        const QString no = save(TradeKind::Issue, lines, true, {}, 0);
                        if (const TradeRefusal r = CanDeleteTrade(*c, TradeKind::Issue, no))
                            throw std::runtime_error(r.message.toStdString());
                        TradePosting posting(*c, stock, TradeKind::Issue);
                        BillStore store(*c, ReadBillTables(*c, posting.names().module), &stock);
                        store.Delete(no, test::Unguarded(posting.Steps(store, false, no)));
                        break;
                    }
                }
            }
        }
    });
    ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();

    // Numbers: distinct, continuous from 001, the same as the stored documents.
    constexpr int kEach = kWorkstations * kRounds;
    const auto continuous = [](const QString& prefix, int count) {
        QSet<QString> s;
        for (int i = 1; i <= count; ++i)
            s << prefix + QStringLiteral("261214%1").arg(i, 3, 10, QLatin1Char('0'));
        return s;
    };
    const auto column = [&](const QString& sql) {
        QSet<QString> s;
        QSqlQuery q = conn().select(sql);
        while (q.next()) s << q.value(0).toString();
        return s;
    };
    EXPECT_EQ(QSet<QString>(receipts.begin(), receipts.end()), continuous("JH", 2 * kEach));
    EXPECT_EQ(receipts.size(), 2 * kEach);
    EXPECT_EQ(column("SELECT BillNo FROM GoodsIn"), continuous("JH", 2 * kEach));
    // Deleted issues give their number back only when it was the day's highest,
    // so the stored issues are the ones reported, each number once.
    EXPECT_EQ(QSet<QString>(issues.begin(), issues.end()).size(), kEach);
    EXPECT_EQ(column("SELECT BillNo FROM GoodsOut"), QSet<QString>(issues.begin(), issues.end()));
    EXPECT_EQ(column("SELECT FundBillNo FROM GoodsPay"), continuous("FK", kEach));
    EXPECT_EQ(column("SELECT FundBillNo FROM GoodsGet"), continuous("SK", kEach));
    // Each payment settles its own document.
    EXPECT_EQ(countOf("SELECT COUNT(DISTINCT BillNo) FROM DetailPay"), kEach);
    EXPECT_EQ(countOf("SELECT COUNT(DISTINCT BillNo) FROM DetailGet"), kEach);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM FundGetPayDlt"), 2 * kEach);

    // No lost update: per goods, each round of a workstation brings 3 + 4 in
    // and takes 1 out (the deleted issue's 5 came back).
    const double perGoods = 1000 + kEach * (3 + 4 - 1);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "K1")->quantity, perGoods);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G2", "K1")->quantity, perGoods);
    // Order follow-up, relative updates all: the purchase order's first G1 line
    // counts 3 per paid and 4 per modified receipt, the sales order's 1 per
    // kept issue (the deleted ones gave theirs back).
    EXPECT_DOUBLE_EQ(
        conn()
            .scalar("SELECT BeQuantity FROM DetailInOrder WHERE BillNo = ? AND ItemIndex = 1",
                    {kPurchaseOrder})
            .toDouble(),
        kEach * (3 + 4));
    EXPECT_DOUBLE_EQ(
        conn()
            .scalar("SELECT BeQuantity FROM DetailInOrder WHERE BillNo = ? AND ItemIndex = 3",
                    {kPurchaseOrder})
            .toDouble(),
        0);
    EXPECT_DOUBLE_EQ(
        conn()
            .scalar("SELECT BeQuantity FROM DetailOutOrder WHERE BillNo = ? AND GoodsId = 'G1'",
                    {kSalesOrder})
            .toDouble(),
        kEach);
    QSqlQuery ord = conn().select(
        "SELECT OrdInQty, OrdOutQty FROM GoodsStock WHERE GoodsId = 'G1' AND StorageNo = 'K1'");
    ASSERT_TRUE(ord.next());
    EXPECT_DOUBLE_EQ(ord.value(0).toDouble(), -kEach * (3 + 4));
    EXPECT_DOUBLE_EQ(ord.value(1).toDouble(), -kEach);
    ord.finish();
    // The goods' own on-order count is lowered at each posting of an order
    // line and never given back: 1 per kept issue and 5 per deleted one.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT OrdOutQty FROM Goods WHERE Id = 'G1'").toDouble(),
                     -kEach * (1 + 5));
    // The goods without stock got one row, from the first issue's cost prompt.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM GoodsStock WHERE GoodsId = 'G3'"), 1);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G3", "K2")->quantity, -kEach);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G3", "K2")->costSum, -4.0 * kEach);
    EXPECT_DOUBLE_EQ(balanceOf("A1"), 10000 - kEach * kPay + kEach * kReceive);
    // One price row per partner and goods, however many saved it at once.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM SupplierPrice"), 2);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM ClientPrice"), 3);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM GsInOutDlt"), 2 * 2 * kEach + 3 * kEach);
    const QString books = bookDifferences(conn());
    EXPECT_TRUE(books.isEmpty()) << books.toStdString();
}

// Workstations changing the same stored receipt at once (quantity and
// payment): the saves follow each other, each taking back what the one before
// it posted, so the books hold exactly the last one's figures.
TEST_P(TradeConcurrencyTest, WorkstationsChangingTheSameReceipt) {
    addOpeningStock("G1", "K1", 100, 500, 5);
    const auto receipt = [&](db::Connection& c, TVQExportStock& stock, bool isNew,
                             const QString& no, double quantity, double pay,
                             const QString& account) {
        db::SqlQuery lines;
        openTradeLines(lines, c, TradeKind::Receipt, no);
        if (isNew) {
            for (const char* g : {"G1", "G2"}) {
                lines.append();
                lines.fieldByName("ItemIndex").setValue(lines.recordCount());
                typeLine(lines, g, "K1", quantity, 6, 0, 0);
                lines.post();
            }
        } else {
            for (lines.first(); !lines.eof(); lines.next()) {
                ApplyLineText(lines, LineField::Quantity, QString::number(quantity),
                              erp::LineAmountSettings::Of(erp::PostingSettingsFromRuntime()));
                lines.post();
            }
        }
        TradePosting posting(c, stock, TradeKind::Receipt);
        posting.Header.Dates = Rt().SysDate;
        posting.Header.PartnerId = "S1";
        posting.Header.PartnerName = "供应商S1";
        posting.Header.FormType = "发票";
        posting.Header.Pay = pay;
        posting.Header.AccountNo = account;
        if (const TradeRefusal r = posting.Validate(lines, isNew, no, {}))
            throw std::runtime_error(r.message.toStdString());
        BillStore store(c, ReadBillTables(c, posting.names().module), &stock);
        db::SqlQuery masterRow;
        return store.Save(isNew, no, masterRow, lines,
                          test::Unguarded(posting.Steps(store, isNew)));
    };
    const QString no = receipt(conn(), stock_, true, {}, 1, 5, "A1");

    constexpr int kWorkstations = 6;
    constexpr int kChanges = 4;
    const QStringList failures = test::RunWorkstations(kWorkstations, [&](int w) {
        auto c = openAnother();
        TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
        stock.setSettingsSource(erp::PostingSettingsFromRuntime);
        for (int i = 0; i < kChanges; ++i)
            receipt(*c, stock, false, no, 2 + w, 10 + w * kChanges + i, kAccounts[(w + i) % 2]);
    });
    ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();

    // Whichever came last: its quantity is in stock once, its payment is the
    // one document, the one journal row and the only amount out of the accounts.
    QSqlQuery m =
        conn().select("SELECT PaySum, AccountNo, FundBillNo FROM GoodsIn WHERE BillNo = ?", {no});
    ASSERT_TRUE(m.next());
    const double pay = m.value(0).toDouble();
    const QString account = m.value(1).toString();
    const QString fundNo = m.value(2).toString();
    m.finish();
    const double quantity =
        conn().scalar("SELECT MAX(Quantity) FROM DetailGsIn WHERE BillNo = ?", {no}).toDouble();
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM DetailGsIn WHERE BillNo = ?", {no}), 2);
    EXPECT_EQ(countOf("SELECT COUNT(DISTINCT Quantity) FROM DetailGsIn WHERE BillNo = ?", {no}), 1);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "K1")->quantity, 100 + quantity);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G2", "K1")->quantity, quantity);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G2", "K1")->costSum, 6 * quantity);
    EXPECT_EQ(fundNo, QStringLiteral("FK261214001"));
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM GoodsPay"), 1);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM FundGetPayDlt WHERE FundBillNo = ? AND AccountNo = ? "
                      "AND PaySum = ?",
                      {fundNo, account, pay}),
              1);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM FundGetPayDlt"), 1);
    EXPECT_DOUBLE_EQ(balanceOf("A1") + balanceOf("A2"), 10000 + 5000 - pay);
    const QString books = bookDifferences(conn());
    EXPECT_TRUE(books.isEmpty()) << books.toStdString();
}

ERP_ON_BOTH_ENGINES(TradeConcurrencyTest);

}  // namespace
}  // namespace erp::trade_verify
