// The figures of a goods document line at the edge of what the account set
// holds, on both engines: a typed price beyond the limit or no number, and a
// line amount or a stock value that the arithmetic takes beyond it, are
// refused with the same words and nothing is written; what fits is stored as
// typed (a negative zero as zero); the books agree after every case.
#include <gtest/gtest.h>

#include "platform/Refusal.h"
#include "tests/support/HostileFigures.h"
#include "tests/trade/core/TradeCoreFixture.h"

namespace erp::trade_core_test {
namespace {

using test::HostileFigure;

const TradeKind kReceipt = TradeKind::Receipt;

class FigureLimitsTest : public TradeCoreFixture {
  protected:
    QString fingerprint() {
        return test::TablesFingerprint(
            conn(),
            {QStringLiteral("GoodsIn"), QStringLiteral("DetailGsIn"), QStringLiteral("GsInOutDlt"),
             QStringLiteral("GoodsStock"), QStringLiteral("Client"), QStringLiteral("AccountSet"),
             QStringLiteral("FundGetPayDlt")});
    }
    // Enters one receipt line as typed and saves it; the refusal's words, or
    // empty when it was saved.
    QString saveTyped(const QString& quantity, const QString& price, QString* no = nullptr) {
        auto lines = openLines(kReceipt);
        lines->append();
        lines->fieldByName(QStringLiteral("ItemIndex")).setValue(1);
        lines->fieldByName(QStringLiteral("GoodsId")).setValue(QStringLiteral("G1"));
        lines->fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
        const LineAmountSettings s = LineAmountSettings::Of(settings_);
        ApplyLineText(*lines, LineField::Price, price, s);
        ApplyLineText(*lines, LineField::Quantity, quantity, s);
        lines->post();
        try {
            const TradeRefusal r = save(kReceipt, header(kReceipt), *lines, QString(), no);
            return r.message;
        } catch (const Refusal& e) {
            return e.message();
        }
    }
};

TEST_P(FigureLimitsTest, TypedPriceIsStoredOrRefusedAlike) {
    for (const HostileFigure& f : test::HostileFigures()) {
        SCOPED_TRACE(f.label);
        const QString before = fingerprint();
        QString no;
        const QString refusal = saveTyped(QStringLiteral("1"), f.text, &no);
        if (f.fits) {
            EXPECT_EQ(refusal, QString());
            // As a number reads back: a negative zero is stored as zero.
            EXPECT_EQ(value(QStringLiteral("SELECT Price FROM DetailGsIn WHERE BillNo = ?"), {no})
                          .toString(),
                      QString::number(f.stored, 'g', 15));
            EXPECT_DOUBLE_EQ(
                number(QStringLiteral("SELECT Sums FROM DetailGsIn WHERE BillNo = ?"), {no}),
                f.stored);
            remove(kReceipt, no);
        } else {
            EXPECT_EQ(refusal, test::HostileRefusal(QStringLiteral("单价"), f));
            EXPECT_EQ(fingerprint(), before);
        }
        expectBooksAgree();
    }
}

// Figures that fit one by one but not as the line's or the stock's product
// and sum.
TEST_P(FigureLimitsTest, ComputedAmountsBeyondTheLimitAreRefused) {
    struct Case {
        const char* label;
        const char* quantity;
        const char* price;
        QString refusal;
    };
    const QList<Case> cases = {
        // The quantity alone is beyond the limit before the product is.
        {"999999999999 x 1000", "999999999999", "1000",
         test::HostileRefusal(QStringLiteral("数量"),
                              {"", {}, false, 0, QStringLiteral("999999999999")})},
        {"the line's amount", "99999999", "100000",
         test::ComputedRefusal(QStringLiteral("金额"), QStringLiteral("9999999900000"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString before = fingerprint();
        EXPECT_EQ(saveTyped(QString::fromLatin1(c.quantity), QString::fromLatin1(c.price)),
                  c.refusal);
        EXPECT_EQ(fingerprint(), before);
        expectBooksAgree();
    }

    // Each receipt fits, the stock row's value they add up to does not.
    QString first;
    EXPECT_EQ(saveTyped(QStringLiteral("1"), QStringLiteral("60000000000"), &first), QString());
    const QString before = fingerprint();
    EXPECT_EQ(saveTyped(QStringLiteral("1"), QStringLiteral("60000000000")),
              test::ComputedRefusal(QStringLiteral("商品 G1 在仓库 01 的库存金额"),
                                    QStringLiteral("120000000000")));
    EXPECT_EQ(fingerprint(), before);
}

// The money typed into a receipt's "付款金额" (an issue's "收款金额") is
// stored as typed when it fits, else refused naming that field before
// anything is written.
TEST_P(FigureLimitsTest, PaidAmountIsStoredOrRefusedNamingItsField) {
    auto saveWithPay = [&](TradeKind kind, const QString& pay, QString* no) {
        auto lines = openLines(kind);
        addLine(*lines, {"G1", "01", 1, 10});
        TradeHeader h = header(kind);
        h.Pay = pay.toDouble();
        try {
            return save(kind, h, *lines, QString(), no).message;
        } catch (const Refusal& e) {
            return e.message();
        }
    };
    for (const HostileFigure& f : test::HostileFigures()) {
        SCOPED_TRACE(f.label);
        const QString before = fingerprint();
        QString no;
        const QString refusal = saveWithPay(kReceipt, f.text, &no);
        if (f.fits) {
            EXPECT_EQ(refusal, QString());
            EXPECT_DOUBLE_EQ(
                number(QStringLiteral("SELECT PaySum FROM GoodsIn WHERE BillNo = ?"), {no}),
                f.stored);
        } else {
            EXPECT_EQ(refusal, test::HostileRefusal(QStringLiteral("付款金额"), f));
            EXPECT_EQ(fingerprint(), before);
        }
        expectBooksAgree();
    }
    saveNew(kReceipt, header(kReceipt), {{"G1", "01", 5, 10}});
    const QString before = fingerprint();
    EXPECT_EQ(saveWithPay(TradeKind::Issue, QStringLiteral("inf"), nullptr),
              QStringLiteral("“收款金额”不是有效的数值,请修改后再存盘!"));
    EXPECT_EQ(fingerprint(), before);
}

// A quantity beyond the limit, or no number, is refused by the figure's words
// naming "数量", not as a shortage of stock or as a goods without stock.
TEST_P(FigureLimitsTest, TypedQuantityBeyondTheLimitIsNoShortage) {
    saveNew(kReceipt, header(kReceipt), {{"G1", "01", 5, 10}});
    for (const HostileFigure& f : test::HostileFigures()) {
        if (f.fits) continue;
        // A receipt of a goods never stocked there, an issue of one in stock.
        for (const auto& [kind, goods] :
             {std::pair{kReceipt, "G2"}, std::pair{TradeKind::Issue, "G1"}}) {
            SCOPED_TRACE(std::string(f.label) + " " + goods);
            const QString before = fingerprint();
            auto lines = openLines(kind);
            lines->append();
            lines->fieldByName(QStringLiteral("ItemIndex")).setValue(1);
            lines->fieldByName(QStringLiteral("GoodsId")).setValue(QString::fromLatin1(goods));
            lines->fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
            const LineAmountSettings s = LineAmountSettings::Of(settings_);
            ApplyLineText(*lines, LineField::Price, QStringLiteral("1"), s);
            ApplyLineText(*lines, LineField::Quantity, f.text, s);
            lines->post();
            QString refusal;
            try {
                refusal = save(kind, header(kind), *lines).message;
            } catch (const Refusal& e) {
                refusal = e.message();
            }
            EXPECT_EQ(refusal, test::HostileRefusal(QStringLiteral("数量"), f));
            EXPECT_EQ(fingerprint(), before);
        }
    }
}

ERP_ON_BOTH_ENGINES(FigureLimitsTest);

}  // namespace
}  // namespace erp::trade_core_test
