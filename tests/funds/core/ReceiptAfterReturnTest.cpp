// A receipt (payment) after a return taken from the document: the voucher
// collects exactly what the open lists show, whether the return was set off
// against the document or refunded in cash, on the sales and the purchase side.
#include <gtest/gtest.h>

#include "funds/core/FundGetPay.h"
#include "platform/Refusal.h"
#include "tests/trade/core/ReturnInvoiceFixture.h"

namespace erp::trade_core_test {
namespace {

using funds::FundGetPayPosting;
using funds::FundSide;

class ReceiptAfterReturnTest : public ReturnInvoiceFixture {
  protected:
    funds::FundSettings fundSettings() const {
        funds::FundSettings s;
        s.SysDate = settings_.SysDate;
        s.StartDate = settings_.StartDate;
        s.SumDeci = settings_.SumDeci;
        s.QuantDeci = settings_.QuantDeci;
        s.UseName = settings_.UseName;
        return s;
    }
    // Saves a voucher settling `amount` on `document`; the refusal's text, empty when saved.
    QString settle(FundSide side, const QString& document, double amount) {
        const bool pay = side == FundSide::Pay;
        FundGetPayPosting p(conn(), stock_, side, fundSettings());
        p.Header.Dates = settings_.SysDate;
        p.Header.PartnerId = pay ? QStringLiteral("S01") : QStringLiteral("C01");
        p.Header.PartnerName = pay ? QStringLiteral("北方钢材厂") : QStringLiteral("华东电器商行");
        p.Header.ReceiptType = 0;
        p.Header.Amount = amount;
        p.Header.AccountNo = QStringLiteral("A1");
        for (funds::SettleRow r : funds::OpenDocuments(conn(), side, p.Header.PartnerId))
            if (r.BillNo == document) {
                r.ThisPay = amount;
                p.Rows << r;
            }
        if (const funds::FundRefusal r = p.Validate()) return r.message;
        try {
            p.Save(true);
        } catch (const Refusal& e) {
            return e.message();
        }
        return {};
    }
    double openOn(FundSide side, const QString& document) {
        for (const funds::SettleRow& r : funds::OpenDocuments(
                 conn(), side,
                 side == FundSide::Pay ? QStringLiteral("S01") : QStringLiteral("C01")))
            if (r.BillNo == document) return r.NotPay;
        return 0;
    }
};

TEST_P(ReceiptAfterReturnTest, TheOpenRestIsCollectedInFull) {
    struct Case {
        const char* name;
        TradeKind document;
        double paidAtOnce;  // with the document, from A1
        bool refund;        // the return refunds in cash (else it is set off)
        double open;        // left open after the return of 10 at 110
    };
    const Case cases[] = {
        {"sales issue, return set off", TradeKind::Issue, 0, false, 5570},
        {"sales issue paid in part, return refunded", TradeKind::Issue, 2000, true, 4670},
        {"purchase receipt, return set off", TradeKind::Receipt, 0, false, 5570},
        {"purchase receipt paid in part, return refunded", TradeKind::Receipt, 2000, true, 4670},
    };
    openingStock(QStringLiteral("G1"), QStringLiteral("01"), 200, 16000, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool sales = c.document == TradeKind::Issue;
        const FundSide side = sales ? FundSide::Get : FundSide::Pay;
        // 58 at 115: 6,670; 10 of them come back at 110: 1,100.
        TradeHeader h = header(c.document);
        if (c.paidAtOnce) {
            h.Pay = c.paidAtOnce;
            h.AccountNo = QStringLiteral("A1");
        }
        const QString doc = saveNew(c.document, h, {{"G1", "01", 58, 115, 0, 0, {}}});
        const ReturnKind kind = sales ? ReturnKind::Sales : ReturnKind::Purchase;
        newReturn(kind, returnHeader(kind, doc, c.refund, c.refund ? "A1" : ""),
                  {{"G1", "01", 10, 110, 0}});
        EXPECT_DOUBLE_EQ(openOn(side, doc), c.open);
        // One unit more than open is refused; the open amount itself is taken.
        EXPECT_NE(settle(side, doc, c.open + 1), QString());
        EXPECT_EQ(settle(side, doc, c.open), QString());
        EXPECT_DOUBLE_EQ(openOn(side, doc), 0);
        EXPECT_EQ(settle(side, doc, 1),
                  sales ? QStringLiteral("请点击'选择未收款销售单据'对单付款,否则不能保存!")
                        : QStringLiteral("请点击选择'选择未付款进货单'对单付款,否则不能保存!"));
        EXPECT_DOUBLE_EQ(owed(c.document), 0);
    }
}

ERP_ON_BOTH_ENGINES(ReceiptAfterReturnTest);

}  // namespace
}  // namespace erp::trade_core_test
