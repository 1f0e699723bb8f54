// A seeded random sequence of purchase receipts and sales issues, their
// modifications, copies and deletions, and red reversals made by another
// workstation meanwhile, saved through the headless posting and the
// document store the way the forms save them, and checked after every step
// against a small reference model kept here: stock quantity, cost amount and
// moving-average cost per goods and warehouse, order follow-up, account
// balances, money journal, payment documents, partner prices, numbers, and
// the invariant checker of the books.
//
// The model is written from the rules of the two documents, not from the
// posting's code; where the two disagree the step, the operation and every
// difference are reported. ERP_TRADE_MODEL_SEED replaces the seed.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <cmath>
#include <functional>
#include <random>

#include "frame/core/BillStore.h"
#include "frame/core/BookCheck.h"
#include "platform/db/Field.h"
#include "tests/support/Unguarded.h"
#include "tests/trade/TradeVerifyFixture.h"

namespace erp::trade_verify {
namespace {

using posting_test::bookDifferences;

// ---------------------------------------------------------------- the model

// The stock keeps quantities cleaned of binary noise and cost amounts with
// four decimals. A new unit cost is the new cost amount before that rounding
// over the new quantity, rounded with the price decimals: the model does the
// same operations in the same order, so that a unit cost of exactly half a
// cent rounds the same way in both.
double modelQty(double q) {
    // Every new stock quantity passes through here before it is compared with 0. A residue such as
    // 0.1 + 0.2 - 0.3, about 5.6e-17, would otherwise miss the emptied branch of the postings and
    // become the divisor of a unit cost.
    return RoundDigits(8, q);
}
double modelMoney(double v) {
    // Used on the amount of a line as it enters or leaves the stock and again on the resulting
    // cost amount. The unit cost is computed between the two roundings, so moving either one can
    // change its last decimal.
    return RoundDigits(4, v);
}

// One line as typed plus the figures worked out from it. A rebate of 0 means no rebate, qty may be
// negative on a receipt, and sums includes the tax. item stays 0 until save() numbers the lines
// from 1 by position. costPrice and costSum are filled by the posting and kept, because a later
// reversal or modification of the document needs them.
struct ModelLine {
    QString goods, storage, orderNo;
    double qty = 0, price = 0, rebate = 0, taxRate = 0;
    double sums = 0, taxSums = 0, costPrice = 0, costSum = 0;
    int item = 0;
};

// A document in the state the last save left it. pay may be negative for a refund, and account may
// be empty although pay is not 0. save() sets payNo and totalSum and clears payNo and account when
// there is no payment.
struct ModelDoc {
    TradeKind kind = TradeKind::Receipt;
    QString no, partner, formType;
    double pay = 0;  // 0 = none
    QString account, payNo;
    double totalSum = 0;
    bool red = false;
    QList<ModelLine> lines;
};

// One goods in one warehouse. Quantities and amounts are signed. costPrice is stored rather than
// derived, since it must survive a quantity of 0, and ordIn and ordOut go down as order lines are
// posted, so they are below 0 after a first posting.
struct ModelStock {
    double qty = 0, costSum = 0, costPrice = 0, lastInPrice = 0, ordIn = 0, ordOut = 0;
};

// A payment document settles exactly one bill here, so paySum is compared both with the amount of
// the document and with that of its single settlement row.
struct ModelMoneyDoc {
    QString partner, account, billNo;
    double paySum = 0;
};

// One side is filled per row: pay for a receipt, get for an issue. A refund stays on the same side
// with a negative amount.
struct ModelFundRow {
    QString account;
    double get = 0, pay = 0;
};

// What the validation is expected to say.
struct ModelRefusal {
    // The default, None with an empty prefix, is the expectation that nothing is refused. An empty
    // prefix matches whatever message comes, so in that case the comparison of the kinds carries
    // the check.
    RefusalKind kind = RefusalKind::None;
    QString prefix;  // the message starts with it (figures after it are not compared)
};

using GoodsStorage = QPair<QString, QString>;

// The expected books as a plain value. It can be copied, and the sequence uses that: it applies a
// save or a deletion to a trial copy first to learn whether a stock would end below 0, and touches
// the real model only when the database accepted the step. For a save the order is validate(),
// promptedRows(), save(), then loweredBelowZero() on the result.
class TradeModel {
  public:
    // A missing row and a row with quantity 0 are different things: only the missing one makes an
    // issue ask for a cost price. Nothing here takes a row out again, so reversals may rely on the
    // row their posting used.
    QMap<GoodsStorage, ModelStock> stock;
    QMap<QString, double> balance;
    // Sorted by number, which makes picking the n-th key repeatable for a given seed.
    QMap<QString, ModelDoc> docs;
    QMap<QString, ModelMoneyDoc> moneyDocs;       // "FK..." and "SK..."
    QMap<QString, ModelFundRow> fund;             // by FundBillNo
    QMap<QString, QPair<double, double>> prices;  // "S|S1|G1" -> price, rebate
    QMap<QString, double> lastIn, lastSale, goodsOrdOut;
    // Raised when a line with that order and goods is posted and lowered when it is reversed. A
    // pair that is not in orderLines never gets an entry.
    QMap<QPair<QString, QString>, double> beQty;  // (order, goods) of the order's first line
    QSet<QPair<QString, QString>> orderLines;     // (order, goods) that exist

    // Line amounts: the table of the documents' line arithmetic.
    static void amounts(ModelLine& l, bool taxPrice) {
        // A rebate of 0 stands for a factor of 1, so a line without rebate keeps its full amount.
        const double r = l.rebate != 0 ? l.rebate : 1.0;
        const double base = l.price * l.qty * r;
        // With prices including tax, 1 x 117 at 17% gives an amount of 117, of which 117 x 0.17 /
        // 1.17 = 17 is tax. With prices without tax, 1 x 100 at 17% gives 117 and also 17. Both
        // figures come from the unrounded base; taking the tax from the rounded amount could
        // differ in the last decimal.
        if (taxPrice) {
            l.sums = RoundSum(base);
            l.taxSums = RoundSum(base * l.taxRate / (1 + l.taxRate));
        } else {
            l.sums = RoundSum(base * (1 + l.taxRate));
            l.taxSums = RoundSum(base * l.taxRate);
        }
    }

    // The receipt line's cost: the amount without the input tax under a VAT
    // invoice, else the amount; the unit cost is the cost amount per unit, the
    // price itself for a line whose amount is price x quantity.
    static void receiptCost(ModelLine& l, const QString& formType) {
        const bool vat = formType == QStringLiteral("增值税发票");
        l.costSum = vat ? RoundSum(l.sums - l.taxSums) : l.sums;
        // Dividing a rounded amount by the quantity does not always give the price back, so an
        // undiscounted, untaxed line keeps its price as it is. For 3 x 10 with rebate 0.9 the
        // amount is 27, not 30, and the unit cost becomes 27 / 3 = 9.
        const bool atPrice =
            !vat && l.taxRate == 0 && RoundSum(l.price * l.qty) == RoundSum(l.costSum);
        // The division needs a quantity other than 0. validate() refuses such lines before
        // anything is posted.
        l.costPrice = atPrice ? l.price : RoundPrice(l.costSum / l.qty);
    }

    // The last nine characters, day and counter together, are read as one number and raised by
    // one: JH261214001 gives 261214001 and then JH261214002. Only numbers of the current day with
    // the same prefix count. Gaps are not filled, but a number freed by deleting the highest
    // document is given out again.
    QString nextNo(const QString& prefix, const QStringList& existing) const {
        const QString day = prefix + Rt().SysDate.toString(QStringLiteral("yyMMdd"));
        qint64 high = 0;
        for (const QString& n : existing)
            if (n.startsWith(day)) high = std::max(high, n.right(9).toLongLong());
        if (high == 0) return day + QStringLiteral("001");
        // Filled with zeros to nine digits, because a year such as 05 would lose its leading zero
        // when read as a number.
        return prefix + QStringLiteral("%1").arg(high + 1, 9, 10, QLatin1Char('0'));
    }
    QString nextDocNo(TradeKind k) const {
        QStringList nos;
        for (const ModelDoc& d : docs)
            if (d.kind == k) nos << d.no;
        return nextNo(k == TradeKind::Receipt ? QStringLiteral("JH") : QStringLiteral("XS"), nos);
    }
    // moneyDocs holds the payment documents of both kinds; the prefix test in nextNo() keeps the
    // two counters apart.
    QString nextMoneyNo(TradeKind k) const {
        return nextNo(k == TradeKind::Receipt ? QStringLiteral("FK") : QStringLiteral("SK"),
                      moneyDocs.keys());
    }

    // moneyDocs is keyed by the payment number, so finding a bill takes a scan. A document with a
    // payment always has such an entry, which is why it can't be deleted before the payment is
    // gone.
    bool paidOn(const QString& billNo) const {
        for (const ModelMoneyDoc& m : moneyDocs)
            if (m.billNo == billNo) return true;
        return false;
    }

    // ---- validation, line by line in grid order; `stored` are the lines of
    // the modified document (by position of the stored line, -1 for new ones).
    ModelRefusal validate(const ModelDoc& d, const QList<int>& storedOf, const ModelDoc* old,
                          const std::function<double(const ModelLine&)>& prompt,
                          QStringList& prompted) const {
        // validate() must not change the model, so the row of an answered price lives in this map
        // for the length of the call. A second line of the same goods and warehouse finds it there
        // and does not ask again.
        QMap<GoodsStorage, ModelStock> virtualRows;  // rows the cost prompt makes
        // A line is checked against what the earlier lines of the same goods
        // and warehouse leave of the stock (net of their stored quantities).
        QMap<GoodsStorage, double> earlier;
        // Looks at the real stock first and then at the answered rows. A null result means that
        // neither has the goods in that warehouse.
        const auto rowOf = [&](const GoodsStorage& k) -> const ModelStock* {
            if (auto it = stock.constFind(k); it != stock.cend()) return &it.value();
            if (auto it = virtualRows.constFind(k); it != virtualRows.cend()) return &it.value();
            return nullptr;
        };
        // A line of the other partner's order (each side's order is the first partner's).
        const QString orderPartner =
            d.kind == TradeKind::Receipt ? kSuppliers.first() : kCustomers.first();
        // All lines are checked for a foreign order before any line is checked for anything else.
        // A document with both a foreign order and a zero quantity is therefore expected to be
        // refused for the order.
        for (const ModelLine& l : d.lines)
            if (!l.orderNo.isEmpty() && d.partner != orderPartner)
                return {RefusalKind::Info, QStringLiteral("第")};
        // Stops at the first line that fails, and within a line the order is zero quantity, cost
        // price, then stock. The message is compared with that of the real validation, so changing
        // this order changes the expected refusal.
        for (int i = 0; i < d.lines.size(); ++i) {
            const ModelLine& l = d.lines[i];
            const GoodsStorage k{l.goods, l.storage};
            if (l.qty == 0)
                return {RefusalKind::ErrorBox, l.goods + QStringLiteral("数量为零,不能存盘!")};
            // The stored quantity of the line comes back to its own goods and
            // warehouse only: a line moved elsewhere counts as new there.
            const ModelLine* was = old && storedOf[i] >= 0 ? &old->lines[storedOf[i]] : nullptr;
            // Only the increase over the stored quantity needs stock. What a moved or dropped line
            // takes back from its old place is not counted here; loweredBelowZero() finds that
            // after the posting.
            const double storedQty =
                was && was->goods == l.goods && was->storage == l.storage ? was->qty : 0;
            if (d.kind == TradeKind::Issue) {
                if (!rowOf(k)) {
                    // The key has the form G1/商品G1|K1/仓库K1. It must equal what the cost prompt of
                    // the sequence records, and promptedRows() takes it apart again to get the two
                    // codes.
                    prompted << l.goods + QStringLiteral("/商品") + l.goods + QStringLiteral("|") +
                                    l.storage + QStringLiteral("/仓库") + l.storage;
                    // The answered row has quantity 0. With the stock check on, a line that has
                    // just asked for its price is therefore still refused for missing stock: 2
                    // wanted, 0 there.
                    ModelStock v;
                    v.costPrice = prompt(l);
                    virtualRows[k] = v;
                } else if (!Rt().IsNoHint && rowOf(k)->costPrice <= 0) {
                    return {RefusalKind::Info, l.goods + QStringLiteral("库存成本价(")};
                }
                const double before = earlier.value(k);
                // Two issue lines of 6 from a stock of 10: the first sees 10 and passes, the
                // second sees 10 - 6 = 4 and is refused. In a modification, a line stored with 4
                // may go up to 14 on the same stock, because its own 4 come back first.
                earlier[k] = before + l.qty - storedQty;
                if (Rt().IfExcess) continue;
                // A goods without a row stands on the row of the price answered.
                const double have = rowOf(k)->qty - before;
                if (l.qty > have + storedQty)
                    return {RefusalKind::ErrorBox, l.goods + QStringLiteral(" 库存数量不足!")};
            } else {
                const double before = earlier.value(k);
                earlier[k] = before + l.qty - storedQty;
                if (Rt().IfExcess) continue;
                const ModelStock* row = rowOf(k);
                // A receipt fails only when it would lower the stock below 0. Changing a stored 10
                // into 4 with 5 left gives 5 + 4 - 10 = -1 and is refused. A return of 5 on a
                // stock of 3 passes if an earlier line of the document brings in 4.
                const double have = (row ? row->qty : 0) + before;
                // A return of goods that were never in the warehouse has its own message. It
                // applies to a new document only, and only while the earlier lines of the same
                // goods and warehouse add up to nothing; otherwise the general check below
                // answers.
                if (!old && !row && before == 0 && l.qty < 0)
                    return {RefusalKind::ErrorBox, l.goods + QStringLiteral(" 没有库存数量!")};
                if (have + l.qty - storedQty < 0)
                    return {RefusalKind::ErrorBox, l.goods + QStringLiteral(" 库存数量不足!")};
            }
        }
        return {};
    }

    // ---- postings
    void postReceiptLine(ModelLine& l, const ModelDoc& d) {
        prices[QStringLiteral("S|") + d.partner + QLatin1Char('|') + l.goods] = {l.price, l.rebate};
        // Kept per goods over all warehouses and partners. With the same goods on two lines the
        // later line wins, and a reversal does not restore the earlier price.
        lastIn[l.goods] = l.price;
        const GoodsStorage k{l.goods, l.storage};
        // The test for the row is needed: indexing the map would create an empty row here, and the
        // branch for a new row further down would never be taken.
        if (stock.contains(k)) stock[k].lastInPrice = l.price;
        receiptCost(l, d.formType);
        // Runs before a missing row is created, so a receipt that opens a warehouse leaves the new
        // row's ordIn at 0. Followed up after the creation, the row would start at minus the
        // received quantity.
        followUp(l, +1, true);
        // A new row, or one the line brings to 0, takes the line's unit cost.
        const double unitCost = RoundPrice(l.costSum / l.qty);
        if (!stock.contains(k)) {
            ModelStock s;
            s.qty = l.qty;
            s.costPrice = unitCost;
            s.costSum = modelMoney(l.costSum);
            s.lastInPrice = l.price;
            stock[k] = s;
        } else {
            // Moving average: 10 pieces with a cost amount of 100 plus 5 pieces costing 80 give
            // 180 / 15 = 12 each. The unit cost is computed first because it needs the old cost
            // amount, which is overwritten two lines later.
            ModelStock& s = stock[k];
            const double q = modelQty(s.qty + l.qty);
            s.costPrice = q != 0 ? RoundPrice((s.costSum + modelMoney(l.costSum)) / q) : unitCost;
            s.qty = q;
            s.costSum = modelMoney(s.costSum + modelMoney(l.costSum));
        }
    }
    void reverseReceiptLine(const ModelLine& l) {
        followUp(l, -1, true);
        // The row exists, since the posting of this line made or found it.
        ModelStock& s = stock[{l.goods, l.storage}];
        const double q = modelQty(s.qty - l.qty);
        // Emptied: the mean of the old unit cost and the line's price.
        s.costPrice = q != 0 ? RoundPrice((s.costSum - modelMoney(l.costSum)) / q)
                             : (s.costPrice + l.price) / 2;
        // Taking back 5 pieces that cost 80 from 15 pieces worth 180 leaves 10 worth 100, at 10
        // each. When nothing is left there is no average: an old unit cost of 12 and a line price
        // of 10 then give 11.
        s.qty = q;
        s.costSum = modelMoney(s.costSum - modelMoney(l.costSum));
    }
    // Takes the line by reference: the cost found here is written into the line and stored with
    // the document, so that reverseIssueLine() gives back exactly what was taken.
    void postIssueLine(ModelLine& l, const ModelDoc& d, bool modified) {
        prices[QStringLiteral("C|") + d.partner + QLatin1Char('|') + l.goods] = {l.price, l.rebate};
        lastSale[l.goods] = l.price;
        followUp(l, +1, false);
        ModelStock& s = stock[{l.goods, l.storage}];
        const double q = modelQty(s.qty - l.qty);
        // A line kept through a modification goes out again at the unit cost of its first posting,
        // not at today's average: 5 pieces stored at 8 cost 40 even if the stock now stands at 12.
        // Taking out goods at another cost moves the average, so it is computed anew. Lines added
        // by the modification have no cost yet and take the other branch.
        if (modified && l.costPrice != 0) {
            l.costSum = RoundSum(l.qty * l.costPrice);
            const double sum = s.costSum - modelMoney(l.costSum);
            s.costPrice =
                q != 0 ? RoundPrice(sum / q) : (s.costPrice + RoundPrice(l.costSum / l.qty)) / 2;
            s.costSum = modelMoney(sum);
        } else {
            // A new issue goes out at the current average and leaves the average unchanged.
            double a = RoundSum(l.qty * s.costPrice);
            if (q != 0) {
                s.costSum = modelMoney(s.costSum - modelMoney(a));
            } else {
                // The last piece takes whatever cost amount remains. With 3 pieces, a unit cost of
                // 3.33 and a cost amount of 10, the product 9.99 would leave 0.01 on an empty row.
                a = s.costSum;
                s.costSum = 0;
            }
            l.costSum = a;
            l.costPrice = s.costPrice;
        }
        s.qty = q;
    }
    // Brings the goods back at the cost the line recorded, so the average may move: 5 pieces worth
    // 60 plus a returned 5 with cost 40 give 100 / 10 = 10. The quantity can come out as 0 here
    // when the stock was below 0 before; then the mean of the row's and the line's unit cost is
    // taken.
    void reverseIssueLine(const ModelLine& l) {
        followUp(l, -1, false);
        ModelStock& s = stock[{l.goods, l.storage}];
        const double q = modelQty(s.qty + l.qty);
        const double sum = s.costSum + modelMoney(l.costSum);
        s.costPrice =
            q != 0 ? RoundPrice(sum / q) : (s.costPrice + RoundPrice(l.costSum / l.qty)) / 2;
        s.costSum = modelMoney(sum);
        s.qty = q;
    }
    // Order follow-up, before the line's stock movement: the existing stock
    // row of the line's warehouse keeps the order quantities, whether or not
    // the order holds the goods; the order's first line of the goods counts
    // what was taken, and a posted issue line lowers the goods' open sales
    // quantity, which its reversal does not give back.
    void followUp(const ModelLine& l, int sign, bool receipt) {
        if (l.orderNo.isEmpty()) return;
        const GoodsStorage k{l.goods, l.storage};
        // Only an existing row is changed, and none is created. sign is +1 for a posting and -1
        // for a reversal: posting an issue of 4 lowers ordOut by 4, reversing it raises it by 4
        // again.
        if (stock.contains(k)) (receipt ? stock[k].ordIn : stock[k].ordOut) -= sign * l.qty;
        const QPair<QString, QString> ol{l.orderNo, l.goods};
        if (!orderLines.contains(ol)) return;
        beQty[ol] += sign * l.qty;
        // Posting 4, modifying to 6 and deleting leaves the goods' count at -10, while the order
        // line's count is back at 0.
        if (!receipt && sign > 0) goodsOrdOut[l.goods] -= l.qty;
    }

    // The cost prompt writes its row at once, whatever the save does then.
    void promptedRows(const QStringList& keys, const QList<double>& prices) {
        // Must run before save(). The follow-up needs the row to book the order quantity on it,
        // and the issue takes its unit cost from the answered price. keys and prices belong
        // together by position.
        for (int i = 0; i < keys.size(); ++i) {
            const QStringList parts = keys[i].split(QLatin1Char('|'));
            const GoodsStorage k{parts[0].section(QLatin1Char('/'), 0, 0),
                                 parts[1].section(QLatin1Char('/'), 0, 0)};
            // A row that exists already keeps its own cost price and quantity.
            if (stock.contains(k)) continue;
            ModelStock row;
            row.costPrice = prices[i];
            stock[k] = row;
        }
    }

    // The save of a document (new when `old` is null); `d` has its number set
    // by the caller for a modification. Returns the number.
    QString save(ModelDoc d, const ModelDoc* old) {
        // Both documents are taken through one path; only the direction of the money and the pair
        // of posting functions differ. d is a copy, so the numbers, costs and totals filled in
        // below reach the caller only through docs.
        const bool receipt = d.kind == TradeKind::Receipt;
        const double sign = receipt ? -1 : 1;  // how the money moves the account
        QString payNo;
        if (old) {
            // A modification keeps the number of its payment document and rewrites that document.
            // Without a payment any more, the document disappears and the old amount goes back to
            // the old account: a receipt that had paid 100 raises the balance by 100.
            payNo = old->payNo;
            if (!payNo.isEmpty()) {
                if (d.pay != 0)
                    moneyDocs[payNo] = {d.partner, d.account, d.no, d.pay};
                else
                    moneyDocs.remove(payNo);
                if (!old->account.isEmpty()) balance[old->account] -= sign * old->pay;
            }
            QList<ModelLine> stored = old->lines;
            // All stored lines are taken back, in line order, before the first new line is posted.
            // Each step rounds the unit cost, so another order can end on another last decimal.
            std::sort(stored.begin(), stored.end(),
                      [](const ModelLine& a, const ModelLine& b) { return a.item < b.item; });
            for (const ModelLine& l : stored) receipt ? reverseReceiptLine(l) : reverseIssueLine(l);
        } else {
            d.no = nextDocNo(d.kind);
        }
        // Covers a new document with a payment and a modification that adds one to a document that
        // had none. In both cases the bill must have its number by now, because the payment
        // document refers to it.
        if (payNo.isEmpty() && d.pay != 0) {
            payNo = nextMoneyNo(d.kind);
            moneyDocs[payNo] = {d.partner, d.account, d.no, d.pay};
        }
        // A payment without an account still has its payment document, but it moves no balance and
        // leaves no row in the money journal.
        if (d.pay != 0 && !d.account.isEmpty()) balance[d.account] += sign * d.pay;
        if (!payNo.isEmpty()) {
            // The journal row is replaced, not added to, so one payment number has at most one row
            // however often the bill is modified.
            fund.remove(payNo);
            if (d.pay != 0 && !d.account.isEmpty())
                fund[payNo] = {d.account, receipt ? 0.0 : d.pay, receipt ? d.pay : 0.0};
        }
        // Forgetting the number matters for the next modification: if a payment is added again
        // later, it gets a fresh number from nextMoneyNo().
        d.payNo = d.pay != 0 ? payNo : QString();
        if (d.pay == 0) d.account.clear();
        d.totalSum = 0;
        for (int i = 0; i < d.lines.size(); ++i) {
            ModelLine& l = d.lines[i];
            l.item = i + 1;
            d.totalSum += l.sums;
            receipt ? postReceiptLine(l, d) : postIssueLine(l, d, old != nullptr);
        }
        // Comes last because, in a modification made by the sequence, old points at the stored
        // entry that carries this number. Storing earlier would overwrite the old lines before
        // they are reversed.
        docs[d.no] = d;
        return d.no;
    }

    // After save(): with the stock check on, the goods whose stock rows this
    // save lowered below 0 (the save is refused inside its transaction then).
    QStringList loweredBelowZero(const ModelDoc& d, const ModelDoc* old) const {
        if (Rt().IfExcess) return {};
        const bool receipt = d.kind == TradeKind::Receipt;
        // Net change per goods and warehouse. A receipt changed from 10 to 4 counts as -10 + 4 =
        // -6. A line moved to another warehouse counts as a loss in the old one and a gain in the
        // new one.
        QMap<GoodsStorage, double> moved;
        if (old)
            for (const ModelLine& l : old->lines)
                moved[{l.goods, l.storage}] += receipt ? -l.qty : l.qty;
        for (const ModelLine& l : d.lines) moved[{l.goods, l.storage}] += receipt ? l.qty : -l.qty;
        QStringList out;
        // Both conditions are needed. The deletion of a receipt may leave a stock below 0 even
        // with the check on, and a later save that raises such a row without reaching 0 is not
        // refused. The result names goods only, since that is what the refusal message begins
        // with.
        for (auto it = moved.cbegin(); it != moved.cend(); ++it)
            if (it.value() < 0 && stock.value(it.key()).qty < 0) out << it.key().first;
        return out;
    }

    // Takes back stock and order quantities only. Money needs no reversal because a document with
    // a payment is refused before this is called, and partner prices and last prices stay as they
    // were.
    void remove(const QString& no) {
        ModelDoc d = docs.take(no);
        std::sort(d.lines.begin(), d.lines.end(),
                  [](const ModelLine& a, const ModelLine& b) { return a.item < b.item; });
        for (const ModelLine& l : d.lines)
            d.kind == TradeKind::Receipt ? reverseReceiptLine(l) : reverseIssueLine(l);
    }
};

// ------------------------------------------------------- database vs. model

bool modelNear(double a, double b, double tol) {
    // The bound is inclusive, so a tolerance of 0 demands equality and serves for counts. A value
    // that is not a number fails the comparison and is reported.
    return std::fabs(a - b) <= tol;
}

// Reads the whole books after a step and lists every difference instead of stopping at the first,
// since one wrong cost usually shows in several tables and the set of them points to the cause.
class ModelComparer {
  public:
    ModelComparer(db::Connection& c, const TradeModel& m) : c_(c), m_(m) {}

    // touched is the number of the document whose lines are compared one by one; empty means none.
    // The totals, balances and counts are compared either way. The check of the books runs on the
    // database alone, without the model.
    QStringList compare(const QString& touched) {
        diffs_.clear();
        stock();
        money();
        documents(touched);
        prices();
        orders();
        const QString books = bookDifferences(c_);
        if (!books.isEmpty()) diffs_ << QStringLiteral("books: ") + books;
        return diffs_;
    }

  private:
    void diff(const QString& what, double db, double model, double tol) {
        if (!modelNear(db, model, tol))
            diffs_ << QStringLiteral("%1: database %2, model %3")
                          .arg(what)
                          .arg(db, 0, 'f', 6)
                          .arg(model, 0, 'f', 6);
    }
    void same(const QString& what, const QString& db, const QString& model) {
        if (db != model)
            diffs_ << QStringLiteral("%1: database '%2', model '%3'").arg(what, db, model);
    }

    void stock() {
        QSqlQuery q = c_.select(QStringLiteral(
            "SELECT GoodsId, StorageNo, Quantity, CostSum, CostPrice, LastInPrice, OrdInQty, "
            "OrdOutQty FROM GoodsStock"));
        int rows = 0;
        while (q.next()) {
            ++rows;
            const GoodsStorage k{q.value(0).toString(), q.value(1).toString()};
            const QString at = k.first + QLatin1Char('/') + k.second;
            if (!m_.stock.contains(k)) {
                diffs_ << QStringLiteral("stock row %1 not in the model").arg(at);
                // The row has been counted already, so an unknown row shows up here and in the row
                // count below.
                continue;
            }
            const ModelStock& s = m_.stock[k];
            diff(at + QStringLiteral(" Quantity"), q.value(2).toDouble(), s.qty, 1e-6);
            // Half a unit of the fourth decimal, the precision in which cost amounts are kept.
            diff(at + QStringLiteral(" CostSum"), q.value(3).toDouble(), s.costSum, 0.00005);
            diff(at + QStringLiteral(" CostPrice"), q.value(4).toDouble(), s.costPrice, 1e-6);
            diff(at + QStringLiteral(" LastInPrice"), q.value(5).toDouble(), s.lastInPrice, 1e-6);
            diff(at + QStringLiteral(" OrdInQty"), q.value(6).toDouble(), s.ordIn, 1e-6);
            diff(at + QStringLiteral(" OrdOutQty"), q.value(7).toDouble(), s.ordOut, 1e-6);
        }
        // The loop finds rows that the model lacks. The count finds the opposite, rows that the
        // model has and the database does not.
        if (rows != m_.stock.size())
            diffs_ << QStringLiteral("stock rows: database %1, model %2")
                          .arg(rows)
                          .arg(m_.stock.size());
    }

    void money() {
        QSqlQuery a = c_.select(QStringLiteral("SELECT Id, BalanceSum FROM AccountSet"));
        while (a.next())
            diff(QStringLiteral("balance ") + a.value(0).toString(), a.value(1).toDouble(),
                 m_.balance.value(a.value(0).toString()), 0.00005);

        // Counts rows per payment number, because a number written twice would pass the comparison
        // of each row by itself.
        QMap<QString, int> fundRows;
        QSqlQuery f = c_.select(QStringLiteral(
            "SELECT FundBillNo, AccountNo, GetSum, PaySum, Optype FROM FundGetPayDlt"));
        while (f.next()) {
            const QString no = f.value(0).toString();
            ++fundRows[no];
            if (!m_.fund.contains(no)) {
                diffs_ << QStringLiteral("money journal row %1 not in the model").arg(no);
                continue;
            }
            same(no + QStringLiteral(" journal account"), f.value(1).toString(),
                 m_.fund[no].account);
            diff(no + QStringLiteral(" journal GetSum"), f.value(2).toDouble(), m_.fund[no].get,
                 0.00005);
            diff(no + QStringLiteral(" journal PaySum"), f.value(3).toDouble(), m_.fund[no].pay,
                 0.00005);
            // The kind of the payment is read from its number: FK belongs to receipts, everything
            // else here to issues.
            same(no + QStringLiteral(" journal Optype"), f.value(4).toString(),
                 no.startsWith(QLatin1String("FK")) ? QStringLiteral("进货付款")
                                                    : QStringLiteral("销售收款"));
        }
        for (auto it = m_.fund.cbegin(); it != m_.fund.cend(); ++it)
            if (fundRows.value(it.key()) != 1)
                diffs_ << QStringLiteral("money journal %1: %2 rows")
                              .arg(it.key())
                              .arg(fundRows.value(it.key()));

        int docs = 0;
        for (const auto& [master, detail, partner] :
             {std::tuple{"GoodsPay", "DetailPay", "Supplier"},
              std::tuple{"GoodsGet", "DetailGet", "Client"}}) {
            // The settlement rows are folded into one count, one bill number and one sum. MAX and
            // SUM describe a single row only if the count is 1, which is compared as well; the two
            // belong together.
            QSqlQuery p = c_.select(
                QStringLiteral(
                    "SELECT m.FundBillNo, m.%3, m.PaySum, m.AccountNo, m.PayType, m.Remarks, "
                    "(SELECT COUNT(*) FROM %2 d WHERE d.FundBillNo = m.FundBillNo), "
                    "(SELECT MAX(d.BillNo) FROM %2 d WHERE d.FundBillNo = m.FundBillNo), "
                    "(SELECT SUM(d.ThisPay) FROM %2 d WHERE d.FundBillNo = m.FundBillNo) "
                    "FROM %1 m")
                    .arg(QLatin1String(master), QLatin1String(detail), QLatin1String(partner)));
            while (p.next()) {
                ++docs;
                const QString no = p.value(0).toString();
                if (!m_.moneyDocs.contains(no)) {
                    diffs_ << QStringLiteral("payment document %1 not in the model").arg(no);
                    continue;
                }
                const ModelMoneyDoc& md = m_.moneyDocs[no];
                same(no + QStringLiteral(" partner"), p.value(1).toString(), md.partner);
                diff(no + QStringLiteral(" PaySum"), p.value(2).toDouble(), md.paySum, 0.00005);
                same(no + QStringLiteral(" AccountNo"), p.value(3).toString(), md.account);
                const bool pay = no.startsWith(QLatin1String("FK"));
                same(no + QStringLiteral(" PayType"), p.value(4).toString(),
                     pay ? QStringLiteral("应付款") : QStringLiteral("应收款"));
                same(no + QStringLiteral(" Remarks"), p.value(5).toString(),
                     (pay ? QStringLiteral("进货单") : QStringLiteral("销售单")) + md.billNo);
                diff(no + QStringLiteral(" settlement rows"), p.value(6).toInt(), 1, 0);
                same(no + QStringLiteral(" settles"), p.value(7).toString(), md.billNo);
                diff(no + QStringLiteral(" ThisPay"), p.value(8).toDouble(), md.paySum, 0.00005);
            }
        }
        if (docs != m_.moneyDocs.size())
            diffs_ << QStringLiteral("payment documents: database %1, model %2")
                          .arg(docs)
                          .arg(m_.moneyDocs.size());
    }

    void documents(const QString& touched) {
        int count = 0;
        for (const TradeKind k : {TradeKind::Receipt, TradeKind::Issue}) {
            const TradeNames& n = TradeNames::Of(k);
            QSqlQuery q = c_.select(
                QStringLiteral("SELECT BillNo, %2, PaySum, AccountNo, FundBillNo, TotalSum, "
                               "(SELECT COUNT(*) FROM GsInOutDlt j WHERE j.BillNo = m.BillNo) "
                               "FROM %1 m")
                    .arg(n.masterTable, n.partnerColumn));
            while (q.next()) {
                ++count;
                const QString no = q.value(0).toString();
                // The kind is part of the test, so a number stored in the table of the other
                // document counts as unknown.
                if (!m_.docs.contains(no) || m_.docs[no].kind != k) {
                    diffs_ << QStringLiteral("document %1 not in the model").arg(no);
                    continue;
                }
                const ModelDoc& d = m_.docs[no];
                same(no + QStringLiteral(" partner"), q.value(1).toString(), d.partner);
                diff(no + QStringLiteral(" PaySum"), q.value(2).toDouble(), d.pay, 0.00005);
                same(no + QStringLiteral(" AccountNo"), q.value(3).toString(), d.account);
                same(no + QStringLiteral(" FundBillNo"), q.value(4).toString(), d.payNo);
                // Half a cent, wider than for the single amounts, because this is a sum over the
                // lines.
                diff(no + QStringLiteral(" TotalSum"), q.value(5).toDouble(), d.totalSum, 0.005);
                diff(no + QStringLiteral(" stock journal rows"), q.value(6).toInt(), d.lines.size(),
                     0);
            }
        }
        if (count != m_.docs.size())
            diffs_ << QStringLiteral("documents: database %1, model %2")
                          .arg(count)
                          .arg(m_.docs.size());
        if (touched.isEmpty() || !m_.docs.contains(touched)) return;

        // The lines of the document just saved and their stock journal rows.
        const ModelDoc& d = m_.docs[touched];
        // The stock journal has separate columns for goods coming in and going out; this chooses
        // the set that the document must have filled.
        const bool in = d.kind == TradeKind::Receipt;
        // The outer join keeps a document line whose journal row is missing. Its journal columns
        // are then null and read as 0, which shows as a difference; an inner join would drop the
        // line. A journal row written twice yields one line too many.
        QSqlQuery l = c_.select(
            QStringLiteral(
                "SELECT d.ItemIndex, d.GoodsId, d.StorageNo, d.Quantity, d.Sums, d.TaxSums, "
                "d.CostPrice, d.CostSum, d.OrderNo, j.%2, j.%3, j.%4, j.%5 FROM %1 d "
                "LEFT JOIN GsInOutDlt j ON j.BillNo = d.BillNo AND j.ItemIndex = d.ItemIndex "
                "WHERE d.BillNo = ? ORDER BY d.ItemIndex")
                .arg(TradeNames::Of(d.kind).detailTable,
                     in ? QStringLiteral("InQty") : QStringLiteral("OutQty"),
                     in ? QStringLiteral("InCostSum") : QStringLiteral("OutCostSum"),
                     in ? QStringLiteral("Inprice") : QStringLiteral("OutPrice"),
                     in ? QStringLiteral("InSum") : QStringLiteral("OutSum")),
            {touched});
        int i = 0;
        while (l.next()) {
            if (i >= d.lines.size()) {
                diffs_ << QStringLiteral("%1: more lines than the model").arg(touched);
                break;
            }
            const ModelLine& ml = d.lines[i++];
            const QString at = QStringLiteral("%1 line %2").arg(touched).arg(ml.item);
            diff(at + QStringLiteral(" ItemIndex"), l.value(0).toInt(), ml.item, 0);
            same(at + QStringLiteral(" goods"),
                 l.value(1).toString() + QLatin1Char('/') + l.value(2).toString(),
                 ml.goods + QLatin1Char('/') + ml.storage);
            diff(at + QStringLiteral(" Quantity"), l.value(3).toDouble(), ml.qty, 1e-6);
            diff(at + QStringLiteral(" Sums"), l.value(4).toDouble(), ml.sums, 0.00005);
            diff(at + QStringLiteral(" TaxSums"), l.value(5).toDouble(), ml.taxSums, 0.00005);
            diff(at + QStringLiteral(" CostPrice"), l.value(6).toDouble(), ml.costPrice, 1e-6);
            diff(at + QStringLiteral(" CostSum"), l.value(7).toDouble(), ml.costSum, 0.00005);
            same(at + QStringLiteral(" OrderNo"), l.value(8).toString(), ml.orderNo);
            diff(at + QStringLiteral(" journal quantity"), l.value(9).toDouble(), ml.qty, 1e-6);
            diff(at + QStringLiteral(" journal cost"), l.value(10).toDouble(), ml.costSum, 0.00005);
            // The journal's unit cost is always the cost amount over the quantity, whereas the
            // line may carry its price instead, so ml.costPrice can't be used here. The division
            // is possible because no line with quantity 0 is ever saved.
            diff(at + QStringLiteral(" journal unit cost"), l.value(11).toDouble(),
                 RoundPrice(ml.costSum / ml.qty), 1e-9);
            diff(at + QStringLiteral(" journal amount"), l.value(12).toDouble(), ml.sums, 0.00005);
        }
        // Catches a document with fewer lines than expected; more lines are reported inside the
        // loop.
        if (i != d.lines.size())
            diffs_
                << QStringLiteral("%1: %2 lines, model %3").arg(touched).arg(i).arg(d.lines.size());
    }

    void prices() {
        int rows = 0;
        // The prefix in the key keeps suppliers and customers apart, who share one map in the
        // model.
        for (const auto& [table, partner, side] : {std::tuple{"SupplierPrice", "Supplier", "S|"},
                                                   std::tuple{"ClientPrice", "Client", "C|"}}) {
            QSqlQuery q = c_.select(QStringLiteral("SELECT %2, GoodsId, Price, Rebate FROM %1")
                                        .arg(QLatin1String(table), QLatin1String(partner)));
            while (q.next()) {
                ++rows;
                const QString key = QLatin1String(side) + q.value(0).toString() + QLatin1Char('|') +
                                    q.value(1).toString();
                if (!m_.prices.contains(key)) {
                    diffs_ << QStringLiteral("partner price %1 not in the model").arg(key);
                    continue;
                }
                diff(key + QStringLiteral(" Price"), q.value(2).toDouble(), m_.prices[key].first,
                     1e-9);
                diff(key + QStringLiteral(" Rebate"), q.value(3).toDouble(), m_.prices[key].second,
                     1e-9);
            }
        }
        if (rows != m_.prices.size())
            diffs_ << QStringLiteral("partner prices: database %1, model %2")
                          .arg(rows)
                          .arg(m_.prices.size());
        // Goods the model never touched are expected to be 0 in all three columns, the state each
        // sequence starts from.
        QSqlQuery g = c_.select(
            QStringLiteral("SELECT Id, LastInPrice, LastSalePrice, OrdOutQty FROM Goods"));
        while (g.next()) {
            const QString id = g.value(0).toString();
            diff(id + QStringLiteral(" LastInPrice"), g.value(1).toDouble(), m_.lastIn.value(id),
                 1e-9);
            diff(id + QStringLiteral(" LastSalePrice"), g.value(2).toDouble(),
                 m_.lastSale.value(id), 1e-9);
            diff(id + QStringLiteral(" OrdOutQty"), g.value(3).toDouble(), m_.goodsOrdOut.value(id),
                 1e-6);
        }
    }

    void orders() {
        for (const auto& [table, order] : {std::pair{"DetailInOrder", kPurchaseOrder},
                                           std::pair{"DetailOutOrder", kSalesOrder}}) {
            QSqlQuery q =
                c_.select(QStringLiteral("SELECT GoodsId, BeQuantity FROM %1 WHERE BillNo = ? "
                                         "ORDER BY ItemIndex")
                              .arg(QLatin1String(table)),
                          {order});
            // An order may hold the same goods on several lines. With two lines of G1 and 5 taken,
            // the first must show 5 and the second 0.
            QSet<QString> seen;
            while (q.next()) {
                const QString g = q.value(0).toString();
                // Only the first line of a goods follows up.
                const double model = seen.contains(g) ? 0 : m_.beQty.value({order, g});
                seen << g;
                diff(order + QLatin1Char('/') + g + QStringLiteral(" BeQuantity"),
                     q.value(1).toDouble(), model, 1e-6);
            }
        }
    }

    db::Connection& c_;
    // Const on purpose: on a const QMap the index operator returns a default value and inserts
    // nothing, so comparing can't add rows to the model.
    const TradeModel& m_;
    QStringList diffs_;
};

// ------------------------------------------------------------- the sequence

struct SequenceCase {
    // The cases are written as positional lists. The three flags stand next to each other with the
    // same type, so exchanging two of them compiles without a word and runs other settings than
    // intended.
    const char* name;
    bool ifExcess;
    bool ifTaxPrice;
    bool isNoHint;
    int operations;
    unsigned seed;
};

class TradeModelTest : public TradeVerifyFixture {
  protected:
    // One run of random operations; stops at the first step whose books differ
    // from the model.
    void runSequence(const SequenceCase& sc);

    // All random choices come from this one generator. Adding, removing or reordering a single
    // draw shifts everything after it, so a seed noted from a failure repeats the run only with
    // the same code. The distributions are also not fixed by the C++ standard, and another
    // standard library may give another sequence.
    std::mt19937 rng_;
    TradeModel model_;
    // Reset for each case and checked at its end, to prove that the run was not made up of
    // refusals alone.
    int saved_ = 0, refused_ = 0, deleted_ = 0;

    // The model's stock before the step and the lines of the document the
    // step saved, for the report of a difference.
    QString describe(const QMap<GoodsStorage, ModelStock>& before, const QString& touched) const {
        // The stock before the step and the saved lines are what is needed to redo a disputed
        // average by hand.
        QStringList out;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            out << QStringLiteral("before %1/%2: quantity %3 cost %4 unit %5")
                       .arg(it.key().first, it.key().second)
                       .arg(it.value().qty, 0, 'f', 4)
                       .arg(it.value().costSum, 0, 'f', 4)
                       .arg(it.value().costPrice, 0, 'f', 6);
        if (model_.docs.contains(touched))
            for (const ModelLine& l : model_.docs[touched].lines)
                out << QStringLiteral("line %1 %2/%3: %4 x %5 sums %6 tax %7 unit cost %8 cost %9")
                           .arg(l.item)
                           .arg(l.goods, l.storage)
                           .arg(l.qty)
                           .arg(l.price)
                           .arg(l.sums)
                           .arg(l.taxSums)
                           .arg(l.costPrice, 0, 'f', 6)
                           .arg(l.costSum, 0, 'f', 4);
        return out.join(QLatin1Char('\n'));
    }

    // Gives 0 to n - 1. n must be at least 1, so a list has to be known as not empty before one of
    // its elements is picked.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    // Draws whole cents: 100 and 3000 give prices from 1.00 to 30.00. Two decimals are also what
    // the typed text carries, so model and dataset start from the same figure.
    double cents(int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng_) / 100.0;
    }

    ModelLine randomLine(TradeKind k) {
        ModelLine l;
        l.goods = kGoods[pick(kGoods.size())];
        l.storage = kStorages[pick(kStorages.size())];
        if (k == TradeKind::Receipt) {
            // Mostly 0.5 to 20.0 in steps of a half, and now and then a return of 1 to 5 pieces.
            // Halves are exact in binary and survive being typed with two decimals.
            l.qty = chance(0.06) ? -double(1 + pick(5)) : (1 + pick(40)) / 2.0;
        } else {
            l.qty = (1 + pick(16)) / 2.0;
        }
        // A rare zero quantity keeps the refusal for it in the sequence.
        if (chance(0.02)) l.qty = 0;
        l.price = cents(100, 3000);
        l.rebate = QList<double>{0, 0, 0, 0.9, 0.85}[pick(5)];
        l.taxRate = QList<double>{0, 0, 0.17, 0.13}[pick(4)];
        // The order is set without regard to the partner or the goods, so the sequence also meets
        // orders of another partner and goods that the order does not hold.
        if (chance(0.15)) l.orderNo = k == TradeKind::Receipt ? kPurchaseOrder : kSalesOrder;
        TradeModel::amounts(l, Rt().IfTaxPrice);
        return l;
    }
    void randomPayment(ModelDoc& d) {
        d.pay = 0;
        d.account.clear();
        // Half of the draws have no payment. The account is left out in one of ten payments, to
        // reach the case with a payment document but no journal row.
        if (chance(0.5)) return;
        d.pay = chance(0.05) ? -cents(100, 5000) : cents(100, 40000);  // a refund now and then
        d.account = chance(0.1) ? QString() : kAccounts[pick(kAccounts.size())];
    }
};

void TradeModelTest::runSequence(const SequenceCase& sc) {
    // Set before the stock object and the amount settings below are prepared from the runtime
    // settings, and before the first random line, whose tax arithmetic also depends on them.
    Rt().IfExcess = sc.ifExcess;
    Rt().IfTaxPrice = sc.ifTaxPrice;
    Rt().IsNoHint = sc.isNoHint;
    unsigned seed = sc.seed;
    // A seed from the environment replaces the seed of every case. Text that is no number becomes
    // seed 0.
    if (const QByteArray env = qgetenv("ERP_TRADE_MODEL_SEED"); !env.isEmpty()) seed = env.toUInt();
    rng_.seed(seed);
    model_ = TradeModel();
    // The opening balances are read from the database, as the model only follows changes.
    // Everything else starts empty, which requires that the tables were cleared beforehand.
    for (const QString& a : kAccounts)
        model_.balance[a] =
            conn().scalar("SELECT BalanceSum FROM AccountSet WHERE Id = ?", {a}).toDouble();
    // Tells followUp() which goods the two orders hold; a line that names an order for other goods
    // moves the stock row's order quantity only.
    model_.orderLines = {
        {kPurchaseOrder, "G1"}, {kPurchaseOrder, "G2"}, {kSalesOrder, "G1"}, {kSalesOrder, "G3"}};

    TVQExportStock stock(&conn(), QStringLiteral("GoodsStock"));
    stock.setSettingsSource(erp::PostingSettingsFromRuntime);
    const LineAmountSettings amountSettings =
        LineAmountSettings::Of(erp::PostingSettingsFromRuntime());

    for (int step = 1; step <= sc.operations; ++step) {
        QString op;       // what this step does, for the failure report
        QString touched;  // the document whose lines are compared
        // Out of 100, with documents present: 0 to 26 new receipt, 27 to 49 new issue, 50 to 54
        // copy, 55 to 77 modification, 78 to 92 deletion, 93 to 99 red reversal. While there are
        // none, every roll makes a new document.
        const int roll = pick(100);
        const bool haveDocs = !model_.docs.isEmpty();
        const QString target = haveDocs ? model_.docs.keys()[pick(model_.docs.size())] : QString();
        const QMap<GoodsStorage, ModelStock> stockBefore = model_.stock;

        if (haveDocs && roll >= 93) {
            // Another workstation red-reverses a document: from then on it is
            // neither changed nor deleted.
            op = QStringLiteral("red-reverse %1").arg(target);
            const TradeNames& n = TradeNames::Of(model_.docs[target].kind);
            // Written straight to the table, past the store and the model's save(), because it
            // stands for a change this workstation did not make. Stock and money are not touched
            // by it.
            conn().execute(
                QStringLiteral("UPDATE %1 SET isRed = 1 WHERE BillNo = ?").arg(n.masterTable),
                {target});
            model_.docs[target].red = true;
        } else if (haveDocs && roll >= 78) {
            // Delete, the way the form does: its check first, then the store.
            const ModelDoc& d = model_.docs[target];
            op = QStringLiteral("delete %1").arg(target);
            const TradeRefusal r = CanDeleteTrade(conn(), d.kind, target);
            ModelRefusal expect;
            // A red document with a payment is refused for being red; that test comes first.
            if (d.red)
                expect = {RefusalKind::Plain, QStringLiteral("此单是红冲单,不能删除!")};
            else if (model_.paidOn(target))
                expect = {RefusalKind::Info,
                          d.kind == TradeKind::Receipt
                              ? QStringLiteral("单据已经开始付款,请先到付款单删除!")
                              : QStringLiteral("单据已经开始收款,请先到收款单删除!")};
            EXPECT_EQ(int(r.kind), int(expect.kind))
                << op.toStdString() << " " << r.message.toStdString();
            EXPECT_TRUE(r.message.startsWith(expect.prefix))
                << op.toStdString() << " " << r.message.toStdString();
            TradePosting posting(conn(), stock, d.kind);
            BillStore store(conn(), ReadBillTables(conn(), posting.names().module), &stock);
            // With the stock check on, a delete that lowers a stock below 0 is
            // refused inside its transaction; a receipt's delete checks none.
            TradeModel trial = model_;
            // The trial removes the document to see the stock afterwards. The document without
            // lines then makes loweredBelowZero() count only what the deletion takes back.
            trial.remove(target);
            ModelDoc none;
            none.kind = d.kind;
            const QStringList below =
                d.kind == TradeKind::Receipt ? QStringList() : trial.loweredBelowZero(none, &d);
            if (expect.kind == RefusalKind::None && !below.isEmpty()) {
                try {
                    store.Delete(target, test::Unguarded(posting.Steps(store, false, target)));
                    ADD_FAILURE() << op.toStdString() << ": stock below 0 by a delete";
                } catch (const BillRefused& e) {
                    // The message begins with the code of one goods. If several fall below 0, any
                    // of them is accepted, since the model does not fix which one is found first.
                    EXPECT_TRUE(below.contains(e.message().section(QLatin1Char(' '), 0, 0)) &&
                                e.message().contains(QStringLiteral(" 库存数量不足,不能删除!")))
                        << op.toStdString() << " " << e.message().toStdString();
                }
                ++refused_;
            } else if (expect.kind == RefusalKind::None) {
                store.Delete(target, test::Unguarded(posting.Steps(store, false, target)));
                // d refers to the entry that this removes and must not be used afterwards.
                model_.remove(target);
                ++deleted_;
            } else {
                // The delete transaction refuses it as well, writing nothing.
                try {
                    store.Delete(target, test::Unguarded(posting.Steps(store, false, target)));
                    ADD_FAILURE() << op.toStdString() << ": deleted although refused";
                } catch (const BillRefused& e) {
                    EXPECT_EQ(e.message(), expect.prefix) << op.toStdString();
                }
                ++refused_;
            }
        } else {
            // A new document, or a modification of a stored one.
            const bool modify = haveDocs && roll >= 55;
            // The higher rolls were taken by the branches above, so a modification ends at 77.
            const bool copy = haveDocs && roll >= 50 && roll < 55;
            const TradeKind kind = modify || copy
                                       ? model_.docs[target].kind
                                       : (roll < 27 ? TradeKind::Receipt : TradeKind::Issue);
            ModelDoc d;
            const ModelDoc* old = nullptr;
            QList<int> storedOf;
            db::SqlQuery lines;
            openTradeLines(lines, conn(), kind, modify || copy ? target : QString());
            if (copy) {
                // The copy button: the shown header, payment and lines saved as
                // a new document; the follow-up quantities start from 0.
                d = model_.docs[target];
                // The payment itself stays: the copy is paid again from the same account under a
                // new payment number. Unit costs copied along do no harm, because a new issue
                // takes the current average.
                d.no.clear();
                d.payNo.clear();
                d.red = false;
                op = QStringLiteral("copy %1").arg(target);
                for (int i = 0; i < d.lines.size(); ++i) storedOf << -1;
                for (lines.first(); !lines.eof(); lines.next()) {
                    lines.edit();
                    for (const QString& column : BillStore::FollowUpColumns())
                        if (db::Field* f = lines.findField(column)) f->setValue(0);
                    lines.post();
                }
            } else if (modify) {
                // old points into the model and d is the copy that gets changed, so the stored
                // lines remain available for the validation and for the reversal.
                old = &model_.docs[target];
                d = *old;
                op = QStringLiteral("modify %1:").arg(target);
                for (int i = 0; i < d.lines.size(); ++i) storedOf << i;
                // Change some figures, drop a line, add a line, change the payment.
                lines.first();
                // The model's lines and the dataset move forward together; each change is made on
                // both sides, through the text entry on the dataset and by the model's own
                // arithmetic here.
                for (int i = 0; i < d.lines.size(); ++i, lines.next()) {
                    ModelLine& l = d.lines[i];
                    if (chance(0.4)) {
                        // Draws a complete line and uses only its quantity, so the quantity keeps
                        // the same spread as on new lines, including returns and zeros.
                        const ModelLine fresh = randomLine(kind);
                        l.qty = fresh.qty;
                        op += QStringLiteral(" line %1 quantity %2;").arg(i + 1).arg(l.qty);
                        ApplyLineText(lines, LineField::Quantity, QString::number(l.qty, 'f', 2),
                                      amountSettings);
                    }
                    if (chance(0.2)) {
                        l.price = cents(100, 3000);
                        op += QStringLiteral(" line %1 price %2;").arg(i + 1).arg(l.price);
                        ApplyLineText(lines, LineField::Price, QString::number(l.price, 'f', 2),
                                      amountSettings);
                    }
                    if (chance(0.1)) {
                        // Into the other warehouse.
                        l.storage =
                            kStorages[(kStorages.indexOf(l.storage) + 1) % kStorages.size()];
                        op += QStringLiteral(" line %1 into %2;").arg(i + 1).arg(l.storage);
                        lines.edit();
                        lines.fieldByName(QStringLiteral("StorageNo")).setValue(l.storage);
                        lines.fieldByName(QStringLiteral("StorageName"))
                            .setValue(QStringLiteral("仓库") + l.storage);
                    }
                    TradeModel::amounts(l, Rt().IfTaxPrice);
                    lines.checkBrowseMode();
                }
                if (d.lines.size() > 1 && chance(0.2)) {
                    const int drop = pick(d.lines.size());
                    op += QStringLiteral(" line %1 dropped;").arg(drop + 1);
                    lines.first();
                    lines.moveBy(drop);
                    lines.deleteRecord();
                    d.lines.removeAt(drop);
                    // storedOf must stay parallel to d.lines. Dropping the second of three lines
                    // leaves 0 and 2, so the last line is still compared with its own stored
                    // quantity.
                    storedOf.removeAt(drop);
                }
                if (chance(0.25)) {
                    ModelLine l = randomLine(kind);
                    op +=
                        QStringLiteral(" line added %1/%2 %3;").arg(l.goods, l.storage).arg(l.qty);
                    lines.append();
                    lines.fieldByName(QStringLiteral("ItemIndex")).setValue(d.lines.size() + 1);
                    typeLine(lines, l.goods, l.storage, l.qty, l.price, l.rebate, l.taxRate,
                             l.orderNo);
                    lines.post();
                    d.lines << l;
                    storedOf << -1;
                }
                if (chance(0.5)) {
                    randomPayment(d);
                    op += QStringLiteral(" pay %1 from '%2';").arg(d.pay).arg(d.account);
                }
            } else {
                d.kind = kind;
                d.partner = kind == TradeKind::Receipt ? kSuppliers[pick(2)] : kCustomers[pick(2)];
                d.formType = kind == TradeKind::Receipt
                                 ? QStringList{"发票", "增值税发票", "收据"}[pick(3)]
                                 : QStringLiteral("发票");
                const int n = 1 + pick(3);
                for (int i = 0; i < n; ++i) {
                    ModelLine l = randomLine(kind);
                    lines.append();
                    lines.fieldByName(QStringLiteral("ItemIndex")).setValue(i + 1);
                    typeLine(lines, l.goods, l.storage, l.qty, l.price, l.rebate, l.taxRate,
                             l.orderNo);
                    lines.post();
                    d.lines << l;
                    storedOf << -1;
                }
                randomPayment(d);
                op = QStringLiteral("new %1 %2 (%3), pay %4 from '%5':")
                         .arg(kind == TradeKind::Receipt ? "receipt" : "issue", d.partner,
                              d.formType)
                         .arg(d.pay)
                         .arg(d.account);
                for (const ModelLine& l : d.lines)
                    op += QStringLiteral(" %1/%2 %3 x %4 r%5 t%6 %7;")
                              .arg(l.goods, l.storage)
                              .arg(l.qty)
                              .arg(l.price)
                              .arg(l.rebate)
                              .arg(l.taxRate)
                              .arg(l.orderNo);
            }
            // This trace covers the checks up to the end of the block; the comparison after it
            // needs its own.
            SCOPED_TRACE(
                QStringLiteral("seed %1 step %2: %3").arg(seed).arg(step).arg(op).toStdString());

            TradePosting posting(conn(), stock, kind);
            posting.Header.Dates = Rt().SysDate;
            posting.Header.PartnerId = d.partner;
            posting.Header.PartnerName =
                (kind == TradeKind::Receipt ? QStringLiteral("供应商") : QStringLiteral("客户")) +
                d.partner;
            posting.Header.ClerkId = QStringLiteral("E1");
            posting.Header.ClerkName = QStringLiteral("业务员甲");
            posting.Header.FormType = d.formType;
            if (d.pay != 0) posting.Header.Pay = d.pay;
            posting.Header.AccountNo = d.account;

            if (copy && model_.docs[target].red) {
                const TradeRefusal r = CanCopyTrade(conn(), kind, target);
                EXPECT_EQ(int(r.kind), int(RefusalKind::Plain)) << r.message.toStdString();
                EXPECT_EQ(r.message, QStringLiteral("此单是红冲单,无法复制!"));
                ++refused_;
            } else if (modify && old->red) {
                const TradeRefusal r = CanModifyTrade(conn(), kind, target);
                EXPECT_EQ(int(r.kind), int(RefusalKind::Plain)) << r.message.toStdString();
                EXPECT_EQ(r.message, QStringLiteral("此单是红冲单,不能修改!"));
                // Saved anyway (a stale window): the save refuses it, writing nothing.
                BillStore store(conn(), ReadBillTables(conn(), posting.names().module), &stock);
                db::SqlQuery masterRow;
                try {
                    store.Save(false, target, masterRow, lines,
                               test::Unguarded(posting.Steps(store, false)));
                    ADD_FAILURE() << "a red reversal was modified";
                } catch (const BillRefused& e) {
                    EXPECT_EQ(e.message(), QStringLiteral("此单是红冲单,不能修改!"));
                }
                ++refused_;
                // Has the lines compared again, to show that the refused save left the stored
                // document as it was.
                touched = target;
            } else {
                // The validation, with the cost prompt answered at random.
                QStringList asked, expectedAsked;
                QList<double> answers;
                TradeAsk ask;
                ask.confirmLaterDate = [&](const QString& q) {
                    // The document carries the system date, so the question about a later date
                    // must not come up.
                    ADD_FAILURE() << "unexpected question " << q.toStdString();
                    return false;
                };
                ask.costPrice = [&](const QString& goods,
                                    const QString& storage) -> std::optional<double> {
                    asked << goods + QLatin1Char('|') + storage;
                    answers << cents(100, 2000);
                    return answers.last();
                };
                if (modify) {
                    EXPECT_FALSE(CanModifyTrade(conn(), kind, target));
                }
                if (copy) {
                    EXPECT_FALSE(CanCopyTrade(conn(), kind, target));
                }
                const TradeRefusal r =
                    posting.Validate(lines, !modify, modify ? target : QString(), ask);
                // The real validation runs first and draws the prices; the model then gets the
                // same answers in the same order. If it asks more often, it receives 0, and the
                // comparison of the two lists of questions reports the difference.
                int answer = 0;
                const ModelRefusal expect = model_.validate(
                    d, storedOf, old, [&](const ModelLine&) { return answers.value(answer++); },
                    expectedAsked);
                EXPECT_EQ(asked, expectedAsked);
                // The rows of the prices answered: written by the save only.
                EXPECT_EQ(int(r.kind), int(expect.kind)) << "refusal: " << r.message.toStdString();
                EXPECT_TRUE(r.message.startsWith(expect.prefix))
                    << r.message.toStdString() << " / " << expect.prefix.toStdString();
                // A refusal on either side skips the save. If only one side refused, the checks
                // above have reported it already.
                if (r || expect.kind != RefusalKind::None) {
                    ++refused_;
                    if (modify) touched = target;
                } else {
                    BillStore store(conn(), ReadBillTables(conn(), posting.names().module), &stock);
                    db::SqlQuery masterRow;
                    QString no;
                    // The save's own guard: stock lowered below 0 is refused.
                    TradeModel trial = model_;
                    // Repeats on a copy what the save is about to do. The stock that results tells
                    // whether the save must be refused inside its transaction, which the line
                    // checks can't foresee for lines that were moved or dropped.
                    trial.promptedRows(expectedAsked, answers);
                    trial.save(d, old);
                    const QStringList below = trial.loweredBelowZero(d, old);
                    bool refusedInside = false;
                    try {
                        no = store.Save(!modify, modify ? target : QString(), masterRow, lines,
                                        test::Unguarded(posting.Steps(store, !modify)));
                    } catch (const BillRefused& e) {
                        refusedInside = true;
                        EXPECT_TRUE(!below.isEmpty() &&
                                    below.contains(e.message().section(QLatin1Char(' '), 0, 0)) &&
                                    e.message().contains(QStringLiteral(" 库存数量不足!")))
                            << "refused: " << e.message().toStdString();
                    } catch (const std::exception& e) {
                        FAIL() << "save failed: " << e.what();
                    }
                    if (refusedInside) {
                        ++refused_;
                        if (modify) touched = target;
                    } else {
                        EXPECT_TRUE(below.isEmpty())
                            << "stock below 0 accepted: " << below.join(',').toStdString();
                        // The rows of the answered prices enter the model only with an accepted
                        // save; after a refusal it stays as it was.
                        model_.promptedRows(expectedAsked, answers);
                        const QString expectNo = model_.save(d, old);
                        EXPECT_EQ(no, expectNo);
                        touched = no;
                        ++saved_;
                    }
                }
            }
        }

        SCOPED_TRACE(
            QStringLiteral("seed %1 step %2: %3").arg(seed).arg(step).arg(op).toStdString());
        ModelComparer cmp(conn(), model_);
        const QStringList diffs = cmp.compare(touched);
        // Ends the sequence at the first difference, since every later step would start from books
        // that already disagree.
        ASSERT_TRUE(diffs.isEmpty()) << diffs.join(QLatin1Char('\n')).toStdString() << "\n"
                                     << describe(stockBefore, touched).toStdString();
        if (HasFailure()) return;
    }
}

TEST_P(TradeModelTest, RandomReceiptsAndIssuesAgreeWithTheModel) {
    const SequenceCase cases[] = {
        // Stock checked, prices without tax.
        {"stock checked", false, false, false, 250, 20261214u},
        // Stock may go below zero, prices with tax, cost prices of 0 or less allowed.
        {"excess allowed, prices with tax", true, true, true, 150, 7u},
    };
    for (const SequenceCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        // Each case on fresh books: no documents, the opening balances.
        for (const char* table : {"GoodsIn", "DetailGsIn", "GoodsOut", "DetailGsO", "GoodsPay",
                                  "DetailPay", "GoodsGet", "DetailGet", "GoodsStock", "GsInOutDlt",
                                  "FundGetPayDlt", "SupplierPrice", "ClientPrice"})
            conn().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // The opening balances must be back before runSequence() reads them into the model.
        conn().execute(QStringLiteral("UPDATE AccountSet SET BalanceSum = FirstSum"));
        conn().execute(
            QStringLiteral("UPDATE Goods SET LastInPrice = 0, LastSalePrice = 0, OrdOutQty = 0"));
        conn().execute(QStringLiteral("UPDATE DetailInOrder SET BeQuantity = 0"));
        conn().execute(QStringLiteral("UPDATE DetailOutOrder SET BeQuantity = 0"));
        saved_ = refused_ = deleted_ = 0;
        runSequence(sc);
        if (HasFailure()) return;
        // The sequence did reach every path: saves, refusals and deletions.
        EXPECT_GT(saved_, sc.operations / 4);
        EXPECT_GT(refused_, 0);
        EXPECT_GT(deleted_, 0);
    }
}

// An issue taking a sales order line into a warehouse where the goods has no
// stock row yet (the cost prompt makes it): after each save the line's
// warehouse K2 holds the issue's order quantity and the order line's
// warehouse K1 none, the order line counts what the issue holds, and the
// goods' own count is lowered at each posting and never given back; the
// deletion leaves the stock rows and the order line as they were before it.
TEST_P(TradeModelTest, IssueFromAnOrderIntoAnEmptyWarehouseHoldsTheOrderQuantityThere) {
    // The new row in K2 has quantity 0, so with the stock check on the first issue would be
    // refused.
    Rt().IfExcess = true;
    TVQExportStock stock(&conn(), QStringLiteral("GoodsStock"));
    stock.setSettingsSource(erp::PostingSettingsFromRuntime);
    // The order line's warehouse holds a row of the goods.
    conn().execute(
        "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, CostPrice) "
        "VALUES ('G3', 'K1', 0, 0, 4)");
    // K1's and K2's OrdOutQty, the order line's BeQuantity, Goods.OrdOutQty.
    const auto orderFigures = [&] {
        // The sum gives 0 for a warehouse without a row, so K2 can be asked for even when nothing
        // has been posted there.
        const auto ordOut = [&](const char* storage) {
            return conn()
                .scalar(QStringLiteral("SELECT COALESCE(SUM(OrdOutQty), 0) FROM GoodsStock "
                                       "WHERE GoodsId = 'G3' AND StorageNo = ?"),
                        {QString::fromLatin1(storage)})
                .toDouble();
        };
        return std::tuple{
            ordOut("K1"), ordOut("K2"),
            conn()
                .scalar("SELECT BeQuantity FROM DetailOutOrder WHERE BillNo = ? AND GoodsId = 'G3'",
                        {kSalesOrder})
                .toDouble(),
            conn().scalar("SELECT OrdOutQty FROM Goods WHERE Id = 'G3'").toDouble()};
    };
    QString no;
    double posted = 0;
    // The first pass makes a new issue of 4, the second changes it to 6. The figures expected for
    // K1, K2, the order line and the goods are 0, -4, 4, -4 and then 0, -6, 6, -10. After the
    // deletion the goods' count is still -10.
    for (const double quantity : {4.0, 6.0}) {
        SCOPED_TRACE(quantity);
        db::SqlQuery lines;
        openTradeLines(lines, conn(), TradeKind::Issue, no);
        if (no.isEmpty()) {
            lines.append();
            lines.fieldByName(QStringLiteral("ItemIndex")).setValue(1);
            typeLine(lines, "G3", "K2", quantity, 12, 0, 0, kSalesOrder);
            lines.post();
        } else {
            lines.first();
            ApplyLineText(lines, LineField::Quantity, QString::number(quantity),
                          erp::LineAmountSettings::Of(erp::PostingSettingsFromRuntime()));
            lines.post();
        }
        TradePosting posting(conn(), stock, TradeKind::Issue);
        posting.Header.Dates = Rt().SysDate;
        posting.Header.PartnerId = QStringLiteral("C1");
        posting.Header.PartnerName = QStringLiteral("客户C1");
        TradeAsk ask;
        ask.costPrice = [](const QString&, const QString&) { return std::optional<double>(4.0); };
        ASSERT_FALSE(posting.Validate(lines, no.isEmpty(), no, ask));
        BillStore store(conn(), ReadBillTables(conn(), posting.names().module), &stock);
        db::SqlQuery masterRow;
        // The number returned makes the next pass a modification of this document, as an empty
        // number means a new one.
        no = store.Save(no.isEmpty(), no, masterRow, lines,
                        test::Unguarded(posting.Steps(store, no.isEmpty())));
        posted += quantity;
        EXPECT_EQ(orderFigures(), std::tuple(0.0, -quantity, quantity, -posted));
    }
    TradePosting posting(conn(), stock, TradeKind::Issue);
    BillStore store(conn(), ReadBillTables(conn(), posting.names().module), &stock);
    store.Delete(no, test::Unguarded(posting.Steps(store, false, no)));
    EXPECT_EQ(orderFigures(), std::tuple(0.0, 0.0, 0.0, -posted));
}

ERP_ON_BOTH_ENGINES(TradeModelTest);

}  // namespace
}  // namespace erp::trade_verify
