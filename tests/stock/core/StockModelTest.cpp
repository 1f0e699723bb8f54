// A seeded random sequence of stock documents of every kind (other receipts
// and issues, transfers, stocktaking, revaluation) mixed with purchase
// receipts and sales issues, saved, changed and deleted, against a model of
// the stock: after every step the quantities are the model's, the value of
// every stock row agrees with its journal, and once every document is
// deleted the stock is back at its opening quantities and values.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "tests/stock/core/StockCoreFixture.h"
#include "tests/support/MasterRows.h"
#include "tests/support/Unguarded.h"
#include "trade/core/TradePosting.h"

namespace erp::stock_core_test {
namespace {

// The stock kinds followed by the two trade kinds.
enum class Kind { OtherIn, OtherOut, Move, Check, ChgPrice, Receipt, Issue };
// Must match the number of kinds: a draw from 0 to 6 is cast straight to Kind, and a larger one
// would name none.
constexpr int kKinds = 7;

bool isTrade(Kind k) {
    return k == Kind::Receipt || k == Kind::Issue;
}
// Casts by position, so the first five kinds must stand in the order of StockKind; a trade kind
// must not come here.
StockKind stockKind(Kind k) {
    return StockKind(int(k));
}
// Whatever is not a receipt becomes an issue, so ask isTrade first.
TradeKind tradeKind(Kind k) {
    return k == Kind::Receipt ? TradeKind::Receipt : TradeKind::Issue;
}

struct ModelLine {
    QString goods, from, to;  // `to` for transfers
    double quantity = 0;      // stocktaking: the counted difference
};
struct ModelDoc {
    Kind kind;
    QList<ModelLine> lines;
};

// Keeps the model beside the database. A step saves or deletes through the posting, makes the same
// move in the model with apply, then compares the two in expectModel.
class StockModelTest : public StockCoreFixture {
  protected:
    void SetUp() override {
        StockCoreFixture::SetUp();
        if (IsSkipped()) return;
        test::MasterRows(conn()).usualPartners();
    }

    QHash<QString, double> model;  // "goods/storage" -> quantity
    // Sorted by number, so keys() has the same order on each run and a seeded draw picks the same
    // document; a QHash would not promise that.
    QMap<QString, ModelDoc> docs;

    // expectModel splits this at the slash, so neither part may hold one.
    static QString key(const QString& g, const QString& s) { return g + QLatin1Char('/') + s; }
    // Sign 1 posts the document, -1 takes it back. A transfer of 3 from 01 to 02 gives -3 and +3,
    // and the reverse with -1. A stocktaking line carries its own sign, so a shortage of 2 is
    // added as -2.
    void apply(const ModelDoc& d, double sign) {
        for (const ModelLine& l : d.lines) switch (d.kind) {
                case Kind::OtherIn:
                case Kind::Receipt:
                case Kind::Check:
                    model[key(l.goods, l.from)] += sign * l.quantity;
                    break;
                case Kind::OtherOut:
                case Kind::Issue:
                    model[key(l.goods, l.from)] -= sign * l.quantity;
                    break;
                case Kind::Move:
                    model[key(l.goods, l.from)] -= sign * l.quantity;
                    model[key(l.goods, l.to)] += sign * l.quantity;
                    break;
                // Changes value and price but no quantity.
                case Kind::ChgPrice:
                    break;
            }
    }

    std::unique_ptr<db::SqlQuery> open(Kind kind, const QString& billNo = QString()) {
        if (!isTrade(kind)) return openLines(stockKind(kind), billNo);
        auto q = std::make_unique<db::SqlQuery>(&conn());
        q->setSql(QStringLiteral("SELECT d.*, g.Name AS GoodsName, g.QtyRate FROM %1 d "
                                 "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                                 "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
                      .arg(TradeNames::Of(tradeKind(kind)).detailTable));
        q->setParam(QStringLiteral("BillNo"), billNo);
        q->open();
        return q;
    }
    void fill(Kind kind, db::DataSet& lines, const ModelLine& l) {
        lines.append();
        lines.fieldByName(QStringLiteral("ItemIndex")).setValue(lines.recordCount() + 1);
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(l.goods);
        if (kind == Kind::Move) {
            lines.fieldByName(QStringLiteral("StorageNo1")).setValue(l.from);
            lines.fieldByName(QStringLiteral("StorageNo2")).setValue(l.to);
        } else {
            lines.fieldByName(QStringLiteral("StorageNo")).setValue(l.from);
        }
        if (kind != Kind::Check) lines.fieldByName(QStringLiteral("CostPrice")).setValue(0);
        setQuantity(kind, lines, l.quantity);
        lines.post();
    }
    void setQuantity(Kind kind, db::DataSet& lines, double q) {
        if (kind == Kind::Check) {
            // A book quantity of 0 makes the difference equal to q: -2 gives a quantity of -2 and
            // a sum of -6.
            lines.fieldByName(QStringLiteral("Quantity1")).setValue(0);
            lines.fieldByName(QStringLiteral("Quantity2")).setValue(q);
            lines.fieldByName(QStringLiteral("Quantity")).setValue(q);
            lines.fieldByName(QStringLiteral("Price")).setValue(3);
            lines.fieldByName(QStringLiteral("Sums")).setValue(3 * q);
        } else {
            ApplyLineText(lines, LineField::Price, QStringLiteral("4.5"), amounts());
            ApplyLineText(lines, LineField::Quantity, QString::number(q), amounts());
        }
    }
    QString saveDoc(Kind kind, db::DataSet& lines, const QString& storage,
                    const QString& billNo = QString()) {
        // storage serves the header of a stock document; for a trade document the lines alone name
        // the warehouse.
        if (!isTrade(kind))
            return saveOk(stockKind(kind), header(stockKind(kind), storage), lines, billNo);
        TradePosting posting(conn(), stock_, tradeKind(kind));
        posting.Header.Dates = QDate(2026, 12, 10);
        posting.Header.PartnerId =
            kind == Kind::Receipt ? QStringLiteral("S01") : QStringLiteral("C01");
        posting.Header.PartnerName =
            kind == Kind::Receipt ? QStringLiteral("北方钢材厂") : QStringLiteral("华东电器商行");
        posting.Header.ClerkId = QStringLiteral("001");
        posting.Header.ClerkName = QStringLiteral("李四");
        const bool isNew = billNo.isEmpty();
        const DocRefusal r = posting.Validate(lines, isNew, billNo);
        EXPECT_FALSE(r) << r.message.toStdString();
        if (r) return {};
        BillStore store(conn(), ReadBillTables(conn(), posting.names().module), &stock_);
        db::SqlQuery master;
        return store.Save(isNew, billNo, master, lines,
                          test::Unguarded(posting.Steps(store, isNew, billNo)));
    }
    // Leaves the model alone; a caller that compares afterwards has to apply the document with -1.
    void removeDoc(Kind kind, const QString& billNo) {
        if (!isTrade(kind)) return remove(stockKind(kind), billNo);
        TradePosting posting(conn(), stock_, tradeKind(kind));
        BillStore store(conn(), ReadBillTables(conn(), posting.names().module), &stock_);
        store.Delete(billNo, test::Unguarded(posting.Steps(store, false, billNo)));
    }
    void expectModel(const QString& step) {
        SCOPED_TRACE(step.toStdString());
        for (auto it = model.cbegin(); it != model.cend(); ++it) {
            const QStringList gs = it.key().split(QLatin1Char('/'));
            const auto s = stockOf(gs[0], gs[1]);
            // A missing row counts as 0. The tolerance takes up rounding in sums of doubles.
            EXPECT_NEAR(s ? s->quantity : 0.0, it.value(), 1e-9) << it.key().toStdString();
        }
        expectBooksAgree();
    }
};

TEST_P(StockModelTest, SeededSequenceOfEveryKindAgreesWithTheModel) {
    settings_.IfExcess = true;  // the order of the steps decides nothing
    // Lets a line with cost price 0 pass the check, which would otherwise refuse it.
    settings_.IsNoHint = true;
    const QStringList goods{"G1", "G2", "G3"};
    const QStringList storages{"01", "02", "03"};
    for (const QString& g : goods)
        for (const QString& s : storages) {
            // All nine pairs start with 20 pieces worth 100, so the model knows every warehouse a
            // document can name.
            openingStock(g, s, 20, 100, 5);
            model[key(g, s)] = 20;
        }
    const QStringList openingBooks = books();
    // The seed fixes the whole course of the test; one draw more or less shifts the draws after
    // it.
    QRandomGenerator rng(20261214);
    for (int step = 0; step < 36; ++step) {
        // 80 to 99 deletes and 60 to 79 changes a stored document; a lower roll, or any roll while
        // none is stored, goes on to a new one.
        const int roll = int(rng.bounded(100));
        if (!docs.isEmpty() && roll >= 80) {
            const QString no = docs.keys().at(int(rng.bounded(qsizetype(docs.size()))));
            const ModelDoc d = docs.take(no);
            removeDoc(d.kind, no);
            apply(d, -1);
            expectModel(QStringLiteral("%1 delete %2").arg(step).arg(no));
            continue;
        }
        if (!docs.isEmpty() && roll >= 60) {
            // A change: every line gets a new quantity.
            const QString no = docs.keys().at(int(rng.bounded(qsizetype(docs.size()))));
            ModelDoc d = docs[no];
            // A revaluation names the stock of its day; it is not changed later.
            if (d.kind == Kind::ChgPrice) continue;
            auto lines = open(d.kind, no);
            int i = 0;
            // The set comes back ordered by ItemIndex, the order the lines were entered in, so
            // record i belongs to d.lines[i].
            for (lines->first(); !lines->eof(); lines->next(), ++i) {
                const double q = 1 + rng.bounded(6);
                lines->edit();
                setQuantity(d.kind, *lines, q);
                lines->post();
                // The old line is taken out, then put in again with its new quantity: a receipt
                // line going from 3 to 5 raises the model by 2.
                apply({d.kind, {d.lines[i]}}, -1);
                d.lines[i].quantity = q;
                apply({d.kind, {d.lines[i]}}, 1);
            }
            // A change keeps the number. All lines of a document share one source warehouse, so
            // the first names it for the header.
            EXPECT_EQ(saveDoc(d.kind, *lines, d.lines.first().from, no), no);
            docs[no] = d;
            expectModel(QStringLiteral("%1 change %2").arg(step).arg(no));
            continue;
        }
        ModelDoc d{Kind(rng.bounded(kKinds)), {}};
        const QString storage = storages[int(rng.bounded(3))];
        QStringList used;
        const int n = 1 + int(rng.bounded(3));
        for (int k = 0; k < n; ++k) {
            const QString g = goods[int(rng.bounded(3))];
            // Stocktaking and revaluation keep one line per goods.
            if ((d.kind == Kind::Check || d.kind == Kind::ChgPrice) && used.contains(g)) continue;
            used << g;
            // The destination is the next warehouse in the list, 03 wrapping to 01 by (2 + 1) % 3
            // = 0, so it differs from the source.
            ModelLine l{g, storage, storages[(storages.indexOf(storage) + 1) % 3],
                        1 + double(rng.bounded(5))};
            if (d.kind == Kind::Check && rng.bounded(2)) l.quantity = -l.quantity;
            if (d.kind == Kind::ChgPrice) {
                // The whole stock of the goods, when there is some to revalue.
                l.quantity = model.value(key(g, storage));
                // Goods with nothing left are dropped, but stay in used and are not tried again.
                if (l.quantity <= 0) continue;
            }
            d.lines << l;
        }
        // A revaluation may lose all its lines this way; the step then passes without a document.
        if (d.lines.isEmpty()) continue;
        auto lines = open(d.kind);
        for (const ModelLine& l : d.lines) fill(d.kind, *lines, l);
        const QString no = saveDoc(d.kind, *lines, storage);
        // Stops the test, since an empty number would otherwise go into docs as a key.
        ASSERT_FALSE(no.isEmpty()) << step;
        docs.insert(no, d);
        apply(d, 1);
        expectModel(QStringLiteral("%1 new %2").arg(step).arg(no));
    }
    // Deleting what is left, newest first, restores the opening books.
    while (!docs.isEmpty()) {
        // The highest number goes first, its prefix deciding before its count, so QJ261214001
        // comes before PD261214001.
        const QString no = docs.lastKey();
        removeDoc(docs.take(no).kind, no);
    }
    // The loop above does not keep the model up; this compares values, cost prices and the number
    // of journal rows as well as quantities.
    EXPECT_EQ(books(), openingBooks);
}

ERP_ON_BOTH_ENGINES(StockModelTest);

}  // namespace
}  // namespace erp::stock_core_test
