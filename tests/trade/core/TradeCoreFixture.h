/*
 * Rows of a bill pass from openLines through addLine or setQuantity, which run them through the
 * line calculator, into save, which gives them with a header to a new TradePosting and lets
 * saveBill validate and store them. saveNew chains these steps for a new bill, and remove undoes a
 * stored one by its number. The postings share the settings, stock object and connection of the
 * base fixture, so SetUp must have run first. Cost prompts and the last payment number outlive a
 * single save.
 */
#pragma once

// The posting fixture with a few goods, partners, warehouses and accounts, and
// helpers that enter, save, modify and delete purchase receipts and sales
// issues through the headless posting and BillStore, the way the two forms do.

#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "frame/core/LineAmounts.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "tests/support/MasterRows.h"
#include "tests/support/PostingFixture.h"
#include "trade/core/TradePosting.h"

namespace erp::trade_core_test {

// Filled by position from the SELECT in stockOf, so the field order here and the column order
// there must change together.
struct TcStock {
    double quantity = 0;
    double costSum = 0;
    double costPrice = 0;
    double lastInPrice = 0;
    double ordInQty = 0;
    double ordOutQty = 0;
};

// One line as the user enters it; the amounts come from the calculator.
struct TcLine {
    // Tests also fill this struct by position, so reordering the fields would silently swap values
    // such as price and rebate.
    QString goods;
    QString storage;
    double quantity = 0;
    double price = 0;
    double rebate = 0;
    // addLine enters this rate even when it is 0 and does not fall back to the TaxRate set in
    // SetUp.
    double taxRate = 0;
    QString orderNo;
};

class TradeCoreFixture : public test::PostingFixture {
  protected:
    void SetUp() override {
        PostingFixture::SetUp();
        // A skip in the base SetUp only returns from that function; without this check the rows
        // below would still be inserted.
        if (IsSkipped()) return;
        // A reference, so these values reach the calculator and the postings, which read the same
        // settings_.
        PostingSettings& s = settings_;
        s.TaxRate = 0.17;
        s.IfTaxPrice = false;
        s.IfExcess = false;
        s.IsSelAcct = false;
        s.IsNoHint = false;
        // The prices here are master data only: addLine takes its price from the TcLine.
        test::MasterRows(conn())
            .goods(QStringLiteral("G1"), QStringLiteral("电动机"), QStringLiteral("台"),
                   {{QStringLiteral("InPrice"), 80}, {QStringLiteral("SalePrice1"), 120}})
            .goods(QStringLiteral("G2"), QStringLiteral("水泵"), QStringLiteral("台"),
                   {{QStringLiteral("InPrice"), 50}, {QStringLiteral("SalePrice1"), 70}})
            .usualPartners()
            .storage(QStringLiteral("01"), QStringLiteral("成品仓"))
            .storage(QStringLiteral("02"), QStringLiteral("原料仓"))
            .usualClerk()
            .usualAccounts();
    }

    // An absent row gives nullopt, which a test can tell apart from a row whose quantity has gone
    // down to 0.
    std::optional<TcStock> stockOf(const QString& goods, const QString& storage) {
        QSqlQuery q = conn().select(
            QStringLiteral("SELECT Quantity, CostSum, CostPrice, LastInPrice, OrdInQty, OrdOutQty "
                           "FROM GoodsStock WHERE GoodsId = ? AND StorageNo = ?"),
            {goods, storage});
        if (!q.next()) return std::nullopt;
        return TcStock{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
                       q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()};
    }
    static const TradeNames& names(TradeKind kind) { return TradeNames::Of(kind); }

    // The lines of a stored document (none for an empty number), with the
    // names the line grid shows.
    std::unique_ptr<db::SqlQuery> openLines(TradeKind kind, const QString& billNo = QString()) {
        // The left joins keep a line whose goods or storage has no master row. The order by
        // ItemIndex gives setQuantity its positions.
        auto q = std::make_unique<db::SqlQuery>(&conn());
        q->setSql(QStringLiteral("SELECT d.*, g.Name AS GoodsName, s.Name AS StorageName, "
                                 "g.QtyRate FROM %1 d LEFT JOIN Goods g ON g.Id = d.GoodsId "
                                 "LEFT JOIN Storage s ON s.Id = d.StorageNo "
                                 "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
                      .arg(names(kind).detailTable));
        q->setParam(QStringLiteral("BillNo"), billNo);
        q->open();
        return q;
    }
    void addLine(db::DataSet& lines, const TcLine& l) const {
        lines.append();
        lines.fieldByName(QStringLiteral("ItemIndex")).setValue(lines.recordCount() + 1);
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(l.goods);
        lines.fieldByName(QStringLiteral("StorageNo")).setValue(l.storage);
        lines.fieldByName(QStringLiteral("CostPrice")).setValue(0);
        if (!l.orderNo.isEmpty()) lines.fieldByName(QStringLiteral("OrderNo")).setValue(l.orderNo);
        // Fifteen digits keep 1234567.89 intact, where the default six would enter 1.23457e+06.
        const auto num = [](double v) { return QString::number(v, 'g', 15); };
        ApplyLineText(lines, LineField::Price, num(l.price), LineAmountSettings::Of(settings_));
        ApplyLineText(lines, LineField::Rebate, num(l.rebate), LineAmountSettings::Of(settings_));
        ApplyLineText(lines, LineField::TaxRate, num(l.taxRate), LineAmountSettings::Of(settings_));
        // Quantity goes in last, when price, rebate and tax rate are already in the row.
        ApplyLineText(lines, LineField::Quantity, num(l.quantity),
                      LineAmountSettings::Of(settings_));
        lines.post();
    }
    // Sets the quantity of the line at position `item` (1-based).
    void setQuantity(db::DataSet& lines, int item, double qty) const {
        lines.setRecNo(item);
        ApplyLineText(lines, LineField::Quantity, QString::number(qty, 'g', 15),
                      LineAmountSettings::Of(settings_));
        lines.post();
    }

    // The date is fixed so that results do not depend on the day of the run. Payment fields keep
    // their defaults; a test that pays sets Pay and AccountNo itself.
    TradeHeader header(TradeKind kind) const {
        TradeHeader h;
        h.Dates = QDate(2026, 12, 10);
        h.PartnerId = kind == TradeKind::Receipt ? QStringLiteral("S01") : QStringLiteral("C01");
        h.PartnerName = kind == TradeKind::Receipt ? QStringLiteral("北方钢材厂")
                                                   : QStringLiteral("华东电器商行");
        h.ClerkId = QStringLiteral("001");
        h.ClerkName = QStringLiteral("李四");
        return h;
    }

    // Validates and saves: a new document when `billNo` is empty, else the
    // stored one. Returns the refusal of the validation (nothing saved then)
    // and the number in `savedNo`.
    TradeRefusal save(TradeKind kind, const TradeHeader& h, db::DataSet& lines,
                      const QString& billNo = QString(), QString* savedNo = nullptr,
                      const TradeAsk& ask = {}) {
        TradePosting posting(conn(), stock_, kind);
        posting.Header = h;
        posting.CostPrompts = costPrompts_;
        const bool isNew = billNo.isEmpty();
        const TradeRefusal r = saveBill(
            posting, lines, billNo,
            [&] {
                const TradeRefusal checked = posting.Validate(lines, isNew, billNo, ask);
                // Copied back before the result is looked at, so prompts noted by a refused
                // validation are still there for the next save.
                costPrompts_ = posting.CostPrompts;
                return checked;
            },
            savedNo);
        // After a refusal the number of the previous successful save stays.
        if (!r) lastPaymentNo_ = posting.PaymentNo();
        return r;
    }
    QString saveOk(TradeKind kind, const TradeHeader& h, db::DataSet& lines,
                   const QString& billNo = QString()) {
        QString no;
        const TradeRefusal r = save(kind, h, lines, billNo, &no);
        // An ASSERT would not compile in a function that returns a value, so the test runs on
        // after a refusal and callers that depend on the number check it themselves.
        EXPECT_FALSE(r) << r.message.toStdString();
        return no;
    }
    QString saveNew(TradeKind kind, const TradeHeader& h, const QList<TcLine>& rows) {
        auto lines = openLines(kind);
        for (const TcLine& l : rows) addLine(*lines, l);
        return saveOk(kind, h, *lines);
    }
    void remove(TradeKind kind, const QString& billNo) {
        TradePosting posting(conn(), stock_, kind);
        deleteBill(posting, billNo);
    }

    QHash<QString, double> costPrompts_;
    QString lastPaymentNo_;
};

}  // namespace erp::trade_core_test
