/*
 * Seeds goods G1 to G3, the warehouses and a clerk, then drives stock documents through
 * StockPosting without a window. openLines gives a line set, empty for a new document, addLine
 * fills it the way typing would, and save runs the checks and the write on it; saveNew, resave and
 * remove bundle these steps. The outcome is read back from the tables by stockOf and books. Cost
 * prices once answered stay in costPrompts_ from one save to the next.
 */
#pragma once

// The posting fixture with two goods and three warehouses, and helpers that
// enter, save, modify and delete stock documents through the headless posting
// and BillStore, the way the forms do.

#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "frame/core/Formats.h"
#include "frame/core/LineAmounts.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "stock/core/StockPosting.h"
#include "tests/support/MasterRows.h"
#include "tests/support/PostingFixture.h"

namespace erp::stock_core_test {

using stock::StockHeader;
using stock::StockKind;
using stock::StockNames;
using stock::StockPosting;

// Compared exactly, so an expected value must be the rounded figure the table holds: 34 pieces
// worth 199.76 have the price 5.88, not 5.8753.
struct ScStock {
    double quantity = 0;
    double costSum = 0;
    double costPrice = 0;
    bool operator==(const ScStock& o) const {
        return quantity == o.quantity && costSum == o.costSum && costPrice == o.costPrice;
    }
};
inline std::ostream& operator<<(std::ostream& os, const ScStock& s) {
    return os << "{" << s.quantity << ", " << s.costSum << ", " << s.costPrice << "}";
}

// One line as the user enters it. `storage` is the line's warehouse (a
// transfer's source), `storage2` a transfer's destination; a stocktaking
// line's `quantity` is the counted quantity, its book quantity `book`.
struct ScLine {
    // Filled by position in the tests, so the order of the fields matters: {"G1", "01", 7, 4, {},
    // 10} leaves storage2 empty to reach book and means 7 counted against 10 booked.
    QString goods;
    QString storage;
    double quantity = 0;
    double price = 0;
    QString storage2{};
    double book = 0;
};

class StockCoreFixture : public test::PostingFixture {
  protected:
    // The purchase prices count in the results: a stocktaking surplus of goods without a stock row
    // is valued at InPrice, so 2 pieces of G2 enter as 10 at 5.
    void SetUp() override {
        PostingFixture::SetUp();
        // A skip in the base class returns only from its own SetUp; without this line the rows
        // would still be entered.
        if (IsSkipped()) return;
        // The usual goods, with purchase prices.
        test::MasterRows(conn())
            .goods(QStringLiteral("G1"), QStringLiteral("电动机"), QStringLiteral("台"),
                   {{QStringLiteral("InPrice"), 8}})
            .goods(QStringLiteral("G2"), QStringLiteral("水泵"), QStringLiteral("台"),
                   {{QStringLiteral("InPrice"), 5}})
            .goods(QStringLiteral("G3"), QStringLiteral("阀门"), QStringLiteral("个"),
                   {{QStringLiteral("InPrice"), 2}})
            .usualStorages()
            .usualClerk();
    }

    // Empty when the warehouse has no row for the goods, which differs from a row with quantity 0,
    // such as a deleted document may leave behind.
    std::optional<ScStock> stockOf(const QString& goods, const QString& storage) {
        QSqlQuery q =
            conn().select(QStringLiteral("SELECT Quantity, CostSum, CostPrice FROM "
                                         "GoodsStock WHERE GoodsId = ? AND StorageNo = ?"),
                          {goods, storage});
        if (!q.next()) return std::nullopt;
        return ScStock{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
    }
    // Every stock row and journal row, as text, to compare states.
    QStringList books() {
        // Figures are printed with six significant digits and the journal as its number of rows,
        // so a difference inside a journal row does not show here.
        QStringList out;
        QSqlQuery q = conn().select(QStringLiteral(
            "SELECT GoodsId, StorageNo, Quantity, CostSum, CostPrice FROM GoodsStock "
            "ORDER BY GoodsId, StorageNo"));
        while (q.next())
            out << QStringLiteral("%1/%2 %3 %4 %5")
                       .arg(q.value(0).toString(), q.value(1).toString())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble())
                       .arg(q.value(4).toDouble());
        q.finish();
        out << QStringLiteral("journal %1")
                   .arg(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt")).toInt());
        return out;
    }

    // The lines of a stored document (none for an empty number), with the
    // names the line grid shows.
    std::unique_ptr<db::SqlQuery> openLines(StockKind kind, const QString& billNo = QString()) {
        auto q = std::make_unique<db::SqlQuery>(&conn());
        // The order by ItemIndex lets tests address a stored line by its position.
        q->setSql(QStringLiteral("SELECT d.*, g.Name AS GoodsName, g.QtyRate FROM %1 d "
                                 "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                                 "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
                      .arg(StockNames::Of(kind).detailTable));
        q->setParam(QStringLiteral("BillNo"), billNo);
        q->open();
        return q;
    }
    LineAmountSettings amounts() const { return LineAmountSettings::Of(settings_); }
    void addLine(StockKind kind, db::DataSet& lines, const ScLine& l) {
        lines.append();
        lines.fieldByName(QStringLiteral("ItemIndex")).setValue(lines.recordCount() + 1);
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(l.goods);
        // 15 digits keep a figure such as 1234.5678 whole, where the default of six would cut it
        // to 1234.57.
        const auto num = [](double v) { return QString::number(v, 'g', 15); };
        switch (kind) {
            case StockKind::Move:
                lines.fieldByName(QStringLiteral("StorageNo1")).setValue(l.storage);
                lines.fieldByName(QStringLiteral("StorageNo2")).setValue(l.storage2);
                break;
            default:
                lines.fieldByName(QStringLiteral("StorageNo")).setValue(l.storage);
                break;
        }
        if (kind == StockKind::Check) {
            // Book and counted quantity; the difference at the price of the fill.
            lines.fieldByName(QStringLiteral("Quantity1")).setValue(l.book);
            lines.fieldByName(QStringLiteral("Quantity2")).setValue(l.quantity);
            lines.fieldByName(QStringLiteral("Price")).setValue(l.price);
            // 7 counted against 10 booked at 4 gives a quantity of -3 and a sum of -12.
            const double diff = l.quantity - l.book;
            lines.fieldByName(QStringLiteral("Quantity")).setValue(diff);
            lines.fieldByName(QStringLiteral("Sums")).setValue(RoundDigits(2, diff * l.price));
        } else {
            lines.fieldByName(QStringLiteral("CostPrice")).setValue(0);
            // Entered as text, like typing, so that the line's sum follows: 10 at 5 posts 50.
            ApplyLineText(lines, LineField::Price, num(l.price), amounts());
            ApplyLineText(lines, LineField::Quantity, num(l.quantity), amounts());
        }
        lines.post();
    }

    StockHeader header(StockKind kind, const QString& storage = QStringLiteral("01")) const {
        StockHeader h;
        h.Dates = QDate(2026, 12, 10);
        h.ClerkId = QStringLiteral("001");
        h.ClerkName = QStringLiteral("李四");
        if (kind == StockKind::OtherIn) h.TypeText = QStringLiteral("报溢");
        if (kind == StockKind::OtherOut) h.TypeText = QStringLiteral("报损");
        h.StorageId = storage;
        h.StorageName =
            storage == QStringLiteral("01") ? QStringLiteral("成品仓") : QStringLiteral("原料仓");
        return h;
    }

    // Validates and saves: a new document when `billNo` is empty, else the
    // stored one. Returns the refusal of the validation (nothing saved then).
    DocRefusal save(StockKind kind, const StockHeader& h, db::DataSet& lines,
                    const QString& billNo = QString(), QString* savedNo = nullptr,
                    const DocAsk& ask = {}) {
        StockPosting posting(conn(), stock_, kind);
        posting.Header = h;
        // A price answered in an earlier save of the test is handed in, so the same goods and
        // warehouse are not asked for again.
        posting.CostPrompts = costPrompts_;
        const bool isNew = billNo.isEmpty();
        return saveBill(
            posting, lines, billNo,
            [&] {
                const DocRefusal checked = posting.Validate(lines, isNew, billNo, ask);
                // Kept whether the checks pass or not: after a refusal for shortage the answered
                // price is still there for the next try.
                costPrompts_ = posting.CostPrompts;
                return checked;
            },
            savedNo);
    }
    QString saveOk(StockKind kind, const StockHeader& h, db::DataSet& lines,
                   const QString& billNo = QString()) {
        // A refusal by the checks fails the test here without stopping it; one raised during the
        // write leaves as a Refusal exception.
        QString no;
        const DocRefusal r = save(kind, h, lines, billNo, &no);
        EXPECT_FALSE(r) << r.message.toStdString();
        return no;
    }
    QString saveNew(StockKind kind, const QList<ScLine>& rows, std::optional<StockHeader> h = {}) {
        auto lines = openLines(kind);
        for (const ScLine& l : rows) addLine(kind, *lines, l);
        return saveOk(kind, h ? *h : header(kind), *lines);
    }
    // Saves the stored document again with its lines as stored.
    void resave(StockKind kind, const QString& billNo, std::optional<StockHeader> h = {}) {
        // The stored header is not read back; unless h is given, the usual one replaces it.
        auto lines = openLines(kind, billNo);
        saveOk(kind, h ? *h : header(kind), *lines, billNo);
    }
    void remove(StockKind kind, const QString& billNo) {
        // Nothing is returned: a delete that is refused, as for a reversed document, throws
        // Refusal.
        StockPosting posting(conn(), stock_, kind);
        deleteBill(posting, billNo);
    }

    QHash<QString, double> costPrompts_;
};

}  // namespace erp::stock_core_test
