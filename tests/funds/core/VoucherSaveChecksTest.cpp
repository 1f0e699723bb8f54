// A money voucher saved without its window (a test, a batch job) is refused
// what its window refuses: the same message, the field the window puts the
// cursor on kept by the posting, and nothing written.
#include <functional>
#include <utility>

#include "platform/Refusal.h"
#include "tests/funds/core/FundFixture.h"

namespace erp::funds_test {
namespace {

using funds::BankPosting;
using funds::FundGetPayPosting;
using funds::FundItemKind;
using funds::FundItemPosting;
using funds::FundSide;

// Each helper builds a filled-in voucher, lets the case spoil it through its change function, and
// gives it to save(), which turns the outcome into a message and a field. A case therefore states
// just what is wrong with its voucher, and the amounts set here agree with each other until a case
// changes one.
class VoucherSaveChecksTest : public FundFixture {
  protected:
    // Saves `p` as a new voucher on the road every caller takes: the
    // refusal's message and the field its posting kept, or "saved".
    template <class Posting>
    static std::pair<QString, QString> save(Posting& p) {
        try {
            SaveVoucher(p.store(), p, true, QString(), p.settings().SysDate);
        } catch (const Refusal& e) {
            // The message travels in the exception, the field stays behind in the posting, so it
            // has to be read from the very object that SaveVoucher was given.
            return {e.message(), p.Refused().field};
        }
        // No case expects this word as its message, so a voucher that is saved against expectation
        // fails the comparison.
        return {QStringLiteral("saved"), QString()};
    }

    // A receipt of 600 against the first sales issue, or a payment of 700
    // against the first purchase receipt, on account A1; then `change`.
    std::pair<QString, QString> getPay(FundSide side,
                                       const std::function<void(FundGetPayPosting&)>& change) {
        const bool pay = side == FundSide::Pay;
        // The base class has to be named: this class's own getPay hides the fixture's, so an
        // unqualified call would not find it.
        FundGetPayPosting p = FundFixture::getPay(side, pay ? "S01" : "C01", 0, pay ? 700 : 600,
                                                  QStringLiteral("A1"));
        p.Rows = settle(side, pay ? "S01" : "C01",
                        {{pay ? "JH261201001" : "XS261201001", {pay ? 700.0 : 600.0, 0}}});
        // Runs last, so a case can undo what was set above, down to clearing the rows.
        change(p);
        return save(p);
    }
    // A voucher of 100 in two lines on account A1; then `change`.
    std::pair<QString, QString> item(FundItemKind kind,
                                     const std::function<void(FundItemPosting&)>& change) {
        FundItemPosting p(conn(), stock_, kind, settings());
        p.Header.Dates = Rt().SysDate;
        p.Header.Total = 100;
        p.Header.AccountNo = QStringLiteral("A1");
        // 60 and 40 make up the total of 100; the case that sets the total to 90 is refused
        // because the lines no longer add up to it.
        p.Lines << funds::FundItemLine{QStringLiteral("F1"), {}, 60}
                << funds::FundItemLine{QStringLiteral("F2"), {}, 40};
        change(p);
        return save(p);
    }
    // 300 from A1 to A2; then `change`.
    std::pair<QString, QString> transfer(const std::function<void(funds::BankTransfer&)>& change) {
        BankPosting p(conn(), stock_, settings());
        // Filled by position, so the order of BankTransfer's fields counts: date, sum, source
        // account, target account. A case is handed the transfer alone and cannot reach the
        // posting's settings.
        p.Transfer = {Rt().SysDate, 300, "A1", "A2", {}, {}, {}, {}};
        change(p.Transfer);
        return save(p);
    }
};

TEST_P(VoucherSaveChecksTest, SaveRefusesWhatTheWindowRefuses) {
    // Closes November 2026, so the date of 3 November below falls into a closed month and draws
    // the month-closing refusal.
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 11)");
    const QDate closed(2026, 11, 3);
    const QDate beforeStart(2025, 12, 31);
    // Generic, as both the receipt or payment postings and the item postings use it; it switches
    // on the rule that an account must be chosen.
    const auto selAcct = [](auto& p) { p.settings().IsSelAcct = true; };
    const FundSide get = FundSide::Get;
    const FundSide pay = FundSide::Pay;
    struct Case {
        const char* kind;
        const char* input;
        // A function, not a result: the table only describes the vouchers, and each is built and
        // saved when the loop calls it, after the books have been read.
        std::function<std::pair<QString, QString>()> save;
        const char* message;
        const char* field;  // the field the window puts the cursor on
    };
    const Case cases[] = {
        {"receipt", "no date",
         [&] { return getPay(get, [](auto& p) { p.Header.Dates = QDate(); }); },
         "您输入的日期不合法", "DateTime"},
        {"receipt", "before the start",
         [&] { return getPay(get, [&](auto& p) { p.Header.Dates = beforeStart; }); },
         "录单日期小于建帐日期,请重新输入!", "DateTime"},
        {"payment", "closed month",
         [&] { return getPay(pay, [&](auto& p) { p.Header.Dates = closed; }); },
         "此月数据已经月结,请将录单日期修改正确!", "DateTime"},
        {"receipt", "no customer",
         [&] { return getPay(get, [](auto& p) { p.Header.PartnerId.clear(); }); },
         "请输入客户编码和收款金额,不能保存!", "Client"},
        {"payment", "no amount",
         [&] { return getPay(pay, [](auto& p) { p.Header.Amount.reset(); }); },
         "请输入供应商和付款金额,否则不能保存!", "EditPay"},
        {"receipt", "prepayment without account",
         [&] {
             return getPay(get, [](auto& p) {
                 p.Header.ReceiptType = 1;
                 p.Header.AccountNo.clear();
             });
         },
         "请先选择收款帐号,否则不能保存!", "EditAccount"},
        {"receipt", "no documents", [&] { return getPay(get, [](auto& p) { p.Rows.clear(); }); },
         "请点击'选择未收款销售单据'对单付款,否则不能保存!", ""},
        {"payment", "no documents", [&] { return getPay(pay, [](auto& p) { p.Rows.clear(); }); },
         "请点击选择'选择未付款进货单'对单付款,否则不能保存!", ""},
        // The payment tells the sum before the account, the receipt the account first.
        {"payment", "sum differs, account required, none",
         [&] {
             // Two faults at once: no account, and 650 against a row of 700. The message that
             // comes back shows which check runs first.
             return getPay(pay, [&](auto& p) {
                 selAcct(p);
                 p.Header.AccountNo.clear();
                 p.Header.Amount = 650;
             });
         },
         "总金额和对单本次付款金额累计不相等,请重新分配!", ""},
        {"receipt", "sum differs, account required, none",
         [&] {
             // The same two faults on a receipt, 650 against a row of 600, and here the missing
             // account is what gets reported.
             return getPay(get, [&](auto& p) {
                 selAcct(p);
                 p.Header.AccountNo.clear();
                 p.Header.Amount = 650;
             });
         },
         "请先选择收款帐号,否则不能保存!", "EditAccount"},
        {"receipt", "sum differs",
         [&] { return getPay(get, [](auto& p) { p.Header.Amount = 650; }); },
         "收款总金额和对单本次收款金额累计不相等,请重新分配!", ""},
        {"payment", "negative discount",
         [&] { return getPay(pay, [](auto& p) { p.Rows[0].ThisDecSum = -5; }); },
         "单据JH261201001的本次付款和本次优惠不能小于0!", ""},
        {"receipt", "more than open",
         [&] {
             // Row and header are raised together, so the sums still agree and the check against
             // the open amount is reached.
             return getPay(get, [](auto& p) {
                 p.Rows[0].ThisPay = 1200;
                 p.Header.Amount = 1200;
             });
         },
         "单据XS261201001的本次收款和本次优惠合计超过未收金额,请重新分配!", ""},
        {"payment", "more than prepaid",
         [&] {
             // The header and the row both say 100, so the sums agree and the refusal comes from
             // the prepaid balance, which does not cover 100.
             return getPay(pay, [](auto& p) {
                 p.Header.ReceiptType = 2;
                 p.Header.Amount = 100;
                 p.Rows[0].ThisPay = 100;
             });
         },
         "预付款余额不足,不能转应付!", "EditPay"},
        {"expense", "closed month",
         [&] { return item(FundItemKind::Fare, [&](auto& p) { p.Header.Dates = closed; }); },
         "此月数据已经月结,请将录单日期修改正确!", "DateTime"},
        {"expense", "no total",
         [&] { return item(FundItemKind::Fare, [](auto& p) { p.Header.Total.reset(); }); },
         "请输入费用总额,否则不能保存!", "EditFareSum"},
        {"other income", "no lines",
         [&] { return item(FundItemKind::Income, [](auto& p) { p.Lines.clear(); }); },
         "请输入业务明细数据,否则不能保存!", ""},
        {"other expense", "lines differ",
         [&] { return item(FundItemKind::Outcome, [](auto& p) { p.Header.Total = 90; }); },
         "总金额和明细累计金额不等!", "EditFareSum"},
        {"other income", "account required, none",
         [&] {
             return item(FundItemKind::Income, [&](auto& p) {
                 selAcct(p);
                 p.Header.AccountNo.clear();
             });
         },
         "请先选择收款帐号,否则不能保存!", "EditAccount"},
        {"transfer", "no date", [&] { return transfer([](auto& t) { t.Dates = QDate(); }); },
         "您输入的日期不合法", "DateTime"},
        {"transfer", "outside the business month",
         [&] { return transfer([](auto& t) { t.Dates = QDate(2027, 1, 2); }); },
         "超出业务日期范围,不能保存!", "DateTime"},
        {"transfer", "no target account",
         [&] { return transfer([](auto& t) { t.AccountNo2.clear(); }); },
         "请输入转入、转出帐号及金额，否则不能保存!", ""},
    };
    // Read once before the first case. A refused save must leave this text as it is, so the cases
    // do not influence one another; the one voucher that is saved comes after the loop.
    const QString before = books();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ", " + c.input);
        const auto [message, field] = c.save();
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_EQ(field, QString::fromLatin1(c.field));
        // Compared after each case, so a write first shows up under the name of the voucher that
        // made it.
        EXPECT_EQ(books(), before);
    }
    // A later date is the window's question, not a refusal: saved.
    EXPECT_EQ(getPay(get, [](auto& p) { p.Header.Dates = QDate(2026, 12, 20); }).first,
              QStringLiteral("saved"));
}

ERP_ON_BOTH_ENGINES(VoucherSaveChecksTest);

}  // namespace
}  // namespace erp::funds_test
