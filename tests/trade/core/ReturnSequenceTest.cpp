// A seeded random sequence of purchase receipts and sales issues (paid at
// once or not), purchase and sales returns against their lines (refunded
// into or out of an account, or set off against the source), invoices of
// their lines, and deletions of returns and invoices, saved through the
// headless postings and BillStore. After every step the stock, its cost
// amount, the returned and invoiced follow-up of each source line, the
// account balances and each partner's open amount agree with a small model
// kept here, and the books agree with their journals. A refund asked beyond
// what was paid on the source is refused and writes nothing. Every goods
// enters at one unit cost of its own, so the model's cost amounts are exact;
// the moving-average arithmetic itself is the
// receipt and issue sequence's subject. ERP_RETURN_MODEL_SEED replaces the seed.
#include <gtest/gtest.h>

#include <QMap>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <random>

#include "tests/trade/core/ReturnInvoiceFixture.h"

namespace erp::trade_core_test {
namespace {

// One line of a receipt or issue with its follow-up.
struct SqLine {
    TradeKind kind = TradeKind::Receipt;
    QString doc, goods, storage;
    double qty = 0, price = 0;
    double back = 0, backSum = 0, backCost = 0, piao = 0, piaoSum = 0;
};
// A receipt or issue: its total, what was paid on it, refunded and set off.
struct SqDoc {
    double total = 0, paid = 0, refunded = 0, setOff = 0;
};
struct SqReturn {
    ReturnKind kind = ReturnKind::Purchase;
    QString no;
    int line = 0;
    double qty = 0, sums = 0, cost = 0;
    bool refund = false;
};
struct SqInvoice {
    InvoiceKind kind = InvoiceKind::Purchase;
    QString no;
    int line = 0;
    double qty = 0, sums = 0;
};

class ReturnSequenceTest : public ReturnInvoiceFixture {
  protected:
    // The model.
    QMap<QPair<QString, QString>, double> stock_q;
    QList<SqLine> lines;
    QMap<QString, SqDoc> docs;
    QList<SqReturn> returns;
    QList<SqInvoice> invoices;
    QMap<QString, double> balances{{"A1", 1000}, {"A2", 2000}};
    double owedSupplier = 0, owedCustomer = 0;

    std::mt19937 rng;
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

    static double unitCost(const QString& goods) { return goods == QLatin1String("G1") ? 10 : 4; }
    static constexpr double kSalePrice = 15;

    void receiptOrIssue(TradeKind kind, QString& op) {
        const bool in = kind == TradeKind::Receipt;
        const QString goods = chance(0.5) ? QStringLiteral("G1") : QStringLiteral("G2");
        const QString storage = chance(0.5) ? QStringLiteral("01") : QStringLiteral("02");
        const double have = stock_q.value({goods, storage});
        if (!in && have < 1) return;
        const double qty = 1 + pick(in ? 10 : int(std::min(have, 10.0)));
        const double price = in ? unitCost(goods) : kSalePrice;
        const double total = qty * price;
        const bool pay = chance(0.5);
        TradeHeader h = header(kind);
        if (pay) {
            h.Pay = total;
            h.AccountNo = QStringLiteral("A1");
        }
        const QString no = saveNew(kind, h, {{goods, storage, qty, price, 0, 0, {}}});
        ASSERT_FALSE(no.isEmpty());
        op = QStringLiteral("%1 %2 %3/%4 %5 x %6%7")
                 .arg(in ? "receipt" : "issue", no, goods, storage)
                 .arg(qty)
                 .arg(price)
                 .arg(pay ? " paid" : "");
        stock_q[{goods, storage}] += in ? qty : -qty;
        lines << SqLine{kind, no, goods, storage, qty, price};
        docs[no] = SqDoc{total, pay ? total : 0};
        if (pay) balances["A1"] += in ? -total : total;
        (in ? owedSupplier : owedCustomer) += total - (pay ? total : 0);
    }

    void newReturn(QString& op) {
        QList<int> open;
        for (int i = 0; i < lines.size(); ++i) {
            const SqLine& l = lines[i];
            const bool in = l.kind == TradeKind::Receipt;
            if (l.qty - l.back >= 1 && (!in || stock_q.value({l.goods, l.storage}) >= 1)) open << i;
        }
        if (open.isEmpty()) return;
        const int i = open[pick(open.size())];
        SqLine& l = lines[i];
        const bool in = l.kind == TradeKind::Receipt;
        const ReturnKind kind = in ? ReturnKind::Purchase : ReturnKind::Sales;
        double most = l.qty - l.back;
        if (in) most = std::min(most, stock_q.value({l.goods, l.storage}));
        const double qty = 1 + pick(int(most));
        const double sums = qty * l.price;
        SqDoc& d = docs[l.doc];
        // Paid on the source: its payment and the set-offs against it
        // (refunds are no payment of the source and do not lower it).
        const double refundable = d.paid + d.setOff;
        const double rest = d.total - d.paid - d.setOff;
        const char* word = in ? "付" : "收";
        // Now and then a refund beyond what was paid.
        if (refundable < sums && chance(0.3)) {
            auto rl = returnLines(kind);
            addRiLine(*rl, {l.goods.toLatin1().constData(), l.storage, qty, l.price, 0});
            const DocRefusal r =
                saveReturn(kind, returnHeader(kind, l.doc, true, QStringLiteral("A2")), *rl);
            op = QStringLiteral("refund of %1 against %2 (refundable %3)")
                     .arg(sums)
                     .arg(l.doc)
                     .arg(refundable);
            EXPECT_TRUE(r.message.startsWith(l.doc + QStringLiteral("已") +
                                             QString::fromUtf8(word) + QStringLiteral("款")))
                << r.message.toStdString();
            EXPECT_TRUE(r.message.contains(QStringLiteral("不能退款")));
            return;
        }
        const bool refund = refundable >= sums && (rest < sums || chance(0.5));
        if (!refund && rest < sums) return;
        const QString no = ReturnInvoiceFixture::newReturn(
            kind, returnHeader(kind, l.doc, refund, "A2"),
            {{l.goods.toLatin1().constData(), l.storage, qty, l.price, 0}});
        ASSERT_FALSE(no.isEmpty());
        op = QStringLiteral("%1 %2 of %3 x %4 against %5")
                 .arg(refund ? "refund" : "set-off", no)
                 .arg(qty)
                 .arg(l.goods)
                 .arg(l.doc);
        const double cost = qty * unitCost(l.goods);
        returns << SqReturn{kind, no, i, qty, sums, cost, refund};
        applyReturn(returns.last(), +1);
    }
    void applyReturn(const SqReturn& r, int sign) {
        SqLine& l = lines[r.line];
        const bool in = r.kind == ReturnKind::Purchase;
        SqDoc& d = docs[l.doc];
        l.back += sign * r.qty;
        l.backSum += sign * r.sums;
        l.backCost += sign * r.cost;
        stock_q[{l.goods, l.storage}] += sign * (in ? -r.qty : r.qty);
        if (r.refund) {
            d.refunded += sign * r.sums;
            // A purchase refund brings money in, a sales refund pays it out.
            balances["A2"] += sign * (in ? r.sums : -r.sums);
        } else {
            d.setOff += sign * r.sums;
            (in ? owedSupplier : owedCustomer) -= sign * r.sums;
        }
    }

    void newInvoice(QString& op) {
        QList<int> open;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].qty - lines[i].piao >= 1) open << i;
        if (open.isEmpty()) return;
        const int i = open[pick(open.size())];
        SqLine& l = lines[i];
        const InvoiceKind kind =
            l.kind == TradeKind::Receipt ? InvoiceKind::Purchase : InvoiceKind::Sales;
        const double qty = 1 + pick(int(l.qty - l.piao));
        auto il = invoiceLines(kind);
        addRiLine(*il, {l.goods.toLatin1().constData(), QString(), qty, l.price, 0, l.doc});
        const QString no = saveInvoice(kind, *il);
        ASSERT_FALSE(no.isEmpty());
        op = QStringLiteral("invoice %1 of %2 x %3 on %4").arg(no).arg(qty).arg(l.goods, l.doc);
        invoices << SqInvoice{kind, no, i, qty, qty * l.price};
        l.piao += qty;
        l.piaoSum += qty * l.price;
    }

    void removeOne(QString& op) {
        if (!returns.isEmpty() && (invoices.isEmpty() || chance(0.6))) {
            // A sales return whose goods went out again cannot be taken back.
            const int at = pick(returns.size());
            const SqReturn r = returns[at];
            const SqLine& l = lines[r.line];
            if (r.kind == ReturnKind::Sales && stock_q.value({l.goods, l.storage}) < r.qty) return;
            removeReturn(r.kind, r.no);
            op = QStringLiteral("return %1 deleted").arg(r.no);
            applyReturn(r, -1);
            returns.removeAt(at);
            return;
        }
        if (invoices.isEmpty()) return;
        const int at = pick(invoices.size());
        const SqInvoice v = invoices.takeAt(at);
        removeInvoice(v.kind, v.no);
        op = QStringLiteral("invoice %1 deleted").arg(v.no);
        lines[v.line].piao -= v.qty;
        lines[v.line].piaoSum -= v.sums;
    }

    QStringList differences() {
        QStringList out;
        auto near = [&](const QString& what, double db, double model) {
            if (std::fabs(db - model) > 0.005)
                out << QStringLiteral("%1: database %2, model %3").arg(what).arg(db).arg(model);
        };
        QSqlQuery s =
            conn().select(QStringLiteral("SELECT GoodsId, StorageNo, Quantity, CostSum FROM "
                                         "GoodsStock"));
        while (s.next()) {
            const QString g = s.value(0).toString().trimmed(), st = s.value(1).toString().trimmed();
            const double q = stock_q.value({g, st});
            near(QStringLiteral("stock %1/%2").arg(g, st), s.value(2).toDouble(), q);
            near(QStringLiteral("cost %1/%2").arg(g, st), s.value(3).toDouble(), q * unitCost(g));
        }
        for (const SqLine& l : lines) {
            const Follow f =
                followOf(l.kind == TradeKind::Receipt ? "DetailGsIn" : "DetailGsO", l.doc, l.goods);
            near(l.doc + QStringLiteral(" BackQty"), f.backQty, l.back);
            near(l.doc + QStringLiteral(" BackSum"), f.backSum, l.backSum);
            near(l.doc + QStringLiteral(" BCostSum"), f.bCostSum, l.backCost);
            near(l.doc + QStringLiteral(" BePiaoQty"), f.piaoQty, l.piao);
            near(l.doc + QStringLiteral(" BePiaoSum"), f.piaoSum, l.piaoSum);
        }
        for (auto it = balances.cbegin(); it != balances.cend(); ++it)
            near(QStringLiteral("balance ") + it.key(), balance(it.key().toLatin1().constData()),
                 it.value());
        near(QStringLiteral("owed to the supplier"), owed(TradeKind::Receipt), owedSupplier);
        near(QStringLiteral("owed by the customer"), owed(TradeKind::Issue), owedCustomer);
        for (const BookDifference& d : CheckStockAndBalances(conn())) out << d.text();
        return out;
    }
};

TEST_P(ReturnSequenceTest, RandomReturnsAndInvoicesAgreeWithTheModel) {
    const unsigned seed = qEnvironmentVariableIsSet("ERP_RETURN_MODEL_SEED")
                              ? unsigned(qEnvironmentVariableIntValue("ERP_RETURN_MODEL_SEED"))
                              : 20261215u;
    rng.seed(seed);
    const int steps = GetParam() == db::Engine::PostgreSQL ? 80 : 160;
    int done = 0;
    for (int step = 0; step < steps; ++step) {
        QString op;
        const int what = pick(10);
        if (what < 2)
            receiptOrIssue(TradeKind::Receipt, op);
        else if (what < 4)
            receiptOrIssue(TradeKind::Issue, op);
        else if (what < 7)
            newReturn(op);
        else if (what < 9)
            newInvoice(op);
        else
            removeOne(op);
        SCOPED_TRACE(
            QStringLiteral("seed %1 step %2: %3").arg(seed).arg(step).arg(op).toStdString());
        if (HasFailure()) return;
        if (!op.isEmpty()) ++done;
        const QStringList diffs = differences();
        ASSERT_TRUE(diffs.isEmpty()) << diffs.join(QLatin1Char('\n')).toStdString();
    }
    // The sequence reached returns of both kinds, both settlements and invoices.
    int refunds = 0, setOffs = 0, sales = 0;
    for (const SqReturn& r : returns) {
        (r.refund ? refunds : setOffs) += 1;
        sales += r.kind == ReturnKind::Sales;
    }
    EXPECT_GT(done, steps / 2);
    EXPECT_GT(refunds, 0);
    EXPECT_GT(setOffs, 0);
    EXPECT_GT(sales, 0);
    EXPECT_LT(sales, returns.size());
    EXPECT_FALSE(invoices.isEmpty());
}

}  // namespace

ERP_ON_BOTH_ENGINES(ReturnSequenceTest);

}  // namespace erp::trade_core_test
