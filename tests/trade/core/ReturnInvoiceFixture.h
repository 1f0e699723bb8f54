/*
 * Gives tests a short route from a handful of typed values to a stored return or invoice. A detail
 * query is opened for a document, lines are appended through the line-amount functions, and a
 * posting object is built with a header and handed to the inherited saveBill or deleteBill.
 * Further helpers read back what the posting left on source lines, accounts and partner balances.
 * Connection, stock, settings, cost prompts and the last payment number come from the base
 * fixture, so they carry over from one save to the next within a test.
 */
#pragma once

// Returns and invoices entered, saved, changed and deleted through their
// headless postings and BillStore, on top of the receipts and issues of
// TradeCoreFixture.

#include "tests/trade/core/TradeCoreFixture.h"
#include "trade/core/InvoicePosting.h"
#include "trade/core/ReturnPosting.h"

namespace erp::trade_core_test {

// A line as the user enters it; `source` is an invoice line's source number.
struct RiLine {
    // Taken when the warehouse is a literal such as "01"; the QString overload serves codes built
    // at run time, such as "W1". Goods codes go through fromLatin1 in both, so they must stay
    // Latin-1.
    RiLine(const char* g, const char* s, double q, double p, double t, const QString& src = {})
        : goods(QString::fromLatin1(g)),
          storage(QString::fromLatin1(s)),
          quantity(q),
          price(p),
          taxRate(t),
          source(src) {}
    RiLine(const char* g, const QString& s, double q, double p, double t, const QString& src = {})
        : goods(QString::fromLatin1(g)),
          storage(s),
          quantity(q),
          price(p),
          taxRate(t),
          source(src) {}
    QString goods;
    QString storage;
    double quantity = 0;
    double price = 0;
    double taxRate = 0;
    QString source;
};

class ReturnInvoiceFixture : public TradeCoreFixture {
  protected:
    // The table name is pasted into the SQL because a name cannot be bound as a parameter. The
    // LEFT JOIN keeps lines whose goods has no Goods row. The query works on conn(), so it must
    // not outlive that connection.
    std::unique_ptr<db::SqlQuery> openDetail(const QString& table, const QString& billNo = {}) {
        auto q = std::make_unique<db::SqlQuery>(&conn());
        q->setSql(QStringLiteral("SELECT d.*, g.Name AS GoodsName, g.Unit FROM %1 d "
                                 "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                                 "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
                      .arg(table));
        q->setParam(QStringLiteral("BillNo"), billNo);
        q->open();
        return q;
    }
    void addRiLine(db::DataSet& lines, const RiLine& l) const {
        lines.append();
        const auto set = [&](const char* name, const QVariant& v) {
            // A column the table lacks is skipped, which lets one routine fill both return and
            // invoice lines.
            if (db::Field* f = lines.findField(QString::fromLatin1(name))) f->setValue(v);
        };
        set("ItemIndex", lines.recordCount() + 1);
        set("GoodsId", l.goods);
        // An empty warehouse is left unset, so the refusal for a missing one can be provoked.
        if (!l.storage.isEmpty()) set("StorageNo", l.storage);
        set("CostPrice", 0);
        // Offered under both names; whichever column the detail table has receives it.
        if (!l.source.isEmpty()) {
            set("InBillNo", l.source);
            set("OutBillNo", l.source);
        }
        // ApplyLineText takes text as a user would type it; 15 significant digits keep 0.17 as
        // "0.17".
        const auto num = [](double v) { return QString::number(v, 'g', 15); };
        const LineAmountSettings s = LineAmountSettings::Of(settings_);
        ApplyLineText(lines, LineField::Price, num(l.price), s);
        ApplyLineText(lines, LineField::TaxRate, num(l.taxRate), s);
        // With price 16 already applied, quantity 5 leads to a stored Sums of 80.
        ApplyLineText(lines, LineField::Quantity, num(l.quantity), s);
        lines.post();
    }

    // ---- returns
    std::unique_ptr<db::SqlQuery> returnLines(ReturnKind kind, const QString& billNo = {}) {
        return openDetail(ReturnNames::Of(kind).detailTable, billNo);
    }
    ReturnHeader returnHeader(ReturnKind kind, const QString& source, bool refund,
                              const QString& account = {}) const {
        ReturnHeader h;
        const bool purchase = kind == ReturnKind::Purchase;
        // Document numbers do not follow this date: the tests expect JT261214001 for a return
        // dated the 12th.
        h.Dates = QDate(2026, 12, 12);
        h.PartnerId = purchase ? QStringLiteral("S01") : QStringLiteral("C01");
        h.PartnerName = purchase ? QStringLiteral("北方钢材厂") : QStringLiteral("华东电器商行");
        h.ClerkId = QStringLiteral("001");
        h.ClerkName = QStringLiteral("李四");
        h.SourceNo = source;
        h.Refund = refund;
        h.AccountNo = account;
        return h;
    }
    // Validates and saves; the refusal, and the number in `savedNo`.
    DocRefusal saveReturn(ReturnKind kind, const ReturnHeader& h, db::DataSet& lines,
                          const QString& billNo = {}, QString* savedNo = nullptr,
                          const DocAsk& ask = {}) {
        ReturnPosting posting(conn(), stock_, kind);
        posting.Header = h;
        // Each save builds a new posting, so earlier cost answers are handed in here and copied
        // back after Validate, even when it refuses.
        posting.CostPrompts = costPrompts_;
        const bool isNew = billNo.isEmpty();
        const DocRefusal r = saveBill(
            posting, lines, billNo,
            [&] {
                const DocRefusal checked = posting.Validate(lines, isNew, billNo, ask);
                costPrompts_ = posting.CostPrompts;
                return checked;
            },
            savedNo);
        // After a refusal the number of the last successful save stays in place.
        if (!r) lastPaymentNo_ = posting.PaymentNo();
        return r;
    }
    QString newReturn(ReturnKind kind, const ReturnHeader& h, const QList<RiLine>& rows) {
        auto lines = returnLines(kind);
        for (const RiLine& l : rows) addRiLine(*lines, l);
        QString no;
        const DocRefusal r = saveReturn(kind, h, *lines, {}, &no);
        // A refusal fails the test but does not stop it, so callers may go on with an empty
        // number; use saveReturn to test refusals.
        EXPECT_FALSE(r) << r.message.toStdString();
        return no;
    }
    // A refused delete reaches the caller as BillRefused, for instance for a red return.
    void removeReturn(ReturnKind kind, const QString& billNo) {
        ReturnPosting posting(conn(), stock_, kind);
        deleteBill(posting, billNo);
    }

    // ---- invoices
    std::unique_ptr<db::SqlQuery> invoiceLines(InvoiceKind kind, const QString& billNo = {}) {
        return openDetail(InvoiceNames::Of(kind).detailTable, billNo);
    }
    QString saveInvoice(InvoiceKind kind, db::DataSet& lines, const QString& billNo = {}) {
        InvoicePosting posting(conn(), stock_, kind);
        const bool purchase = kind == InvoiceKind::Purchase;
        posting.Header.Dates = QDate(2026, 12, 13);
        posting.Header.PartnerId = purchase ? QStringLiteral("S01") : QStringLiteral("C01");
        posting.Header.PartnerName =
            purchase ? QStringLiteral("北方钢材厂") : QStringLiteral("华东电器商行");
        posting.Header.OriginalNo = QStringLiteral("FP-001");
        QString no;
        // Unlike saveReturn, the refusal is not handed back, only reported as a test failure.
        const DocRefusal r = saveBill(
            posting, lines, billNo, [&] { return posting.Validate(lines); }, &no);
        EXPECT_FALSE(r) << r.message.toStdString();
        return no;
    }
    void removeInvoice(InvoiceKind kind, const QString& billNo) {
        InvoicePosting posting(conn(), stock_, kind);
        deleteBill(posting, billNo);
    }

    // Follow-up of the first source line of a goods: quantity, amount, cost.
    struct Follow {
        double backQty = 0, backSum = 0, bCostSum = 0, piaoQty = 0, piaoSum = 0;
    };
    Follow followOf(const char* detail, const QString& billNo, const QString& goods) {
        QSqlQuery q = conn().select(
            QStringLiteral("SELECT BackQty, BackSum, BCostSum, BePiaoQty, BePiaoSum FROM %1 "
                           "WHERE BillNo = ? AND GoodsId = ? ORDER BY ItemIndex")
                .arg(QLatin1String(detail)),
            {billNo, goods});
        // No matching line gives all zeros, the same as a line on which nothing was returned yet.
        if (!q.next()) return {};
        // Positional: the SELECT's column order must match the field order of Follow. Returning 4
        // at 10 gives backQty 4 and backSum 40.
        return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
                q.value(3).toDouble(), q.value(4).toDouble()};
    }
    double balance(const char* account) {
        return number(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = ?"),
                      {QString::fromLatin1(account)});
    }
    // What the payable (receivable) view says is owed to (by) the partner.
    double owed(TradeKind kind) {
        // The partners must stay those of returnHeader and saveInvoice, or the balance would miss
        // their postings.
        return PartnerOwed(
            conn(), kind,
            kind == TradeKind::Receipt ? QStringLiteral("S01") : QStringLiteral("C01"), QString());
    }
};

}  // namespace erp::trade_core_test
