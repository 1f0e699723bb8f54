// Every goods document that moves stock refuses a line without a goods code,
// or with a code no goods has, before any of its checks asks a question or
// writes a row: purchase receipts and sales issues, their returns, other
// receipts and issues, transfers, material issues and returns. The store
// refuses such a line itself when a save comes without the checks, and the
// books check names stock and journal rows kept under a goods that does not
// exist.
#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>

#include "frame/core/BillSave.h"
#include "frame/core/BookCheck.h"
#include "platform/db/SqlQuery.h"
#include "production/core/ProductionPosting.h"
#include "stock/core/StockPosting.h"
#include "tests/support/MasterRows.h"
#include "tests/support/PostingFixture.h"
#include "tests/support/Unguarded.h"
#include "trade/core/ReturnPosting.h"
#include "trade/core/TradePosting.h"

namespace erp {
namespace {

using production::ProdKind;
using stock::StockKind;

class LineGoodsTest : public test::PostingFixture {
  protected:
    void SetUp() override {
        PostingFixture::SetUp();
        if (IsSkipped()) return;
        test::MasterRows(conn())
            .usualGoods()
            .usualStorages()
            .usualPartners()
            .usualClerk()
            .usualAccounts();
        openingStock(QStringLiteral("G1"), QStringLiteral("01"), 10, 80, 8);
    }

    // New lines of `table`, one per goods code, 2 at 10 in warehouse 01
    // (a transfer's from 01 to 02).
    std::unique_ptr<db::SqlQuery> lines(const QString& table, const QStringList& goods) {
        auto q = std::make_unique<db::SqlQuery>(&conn());
        q->setSql(QStringLiteral("SELECT d.*, g.Name AS GoodsName FROM %1 d LEFT JOIN Goods g "
                                 "ON g.Id = d.GoodsId WHERE d.BillNo = :BillNo")
                      .arg(table));
        q->setParam(QStringLiteral("BillNo"), QString());
        q->open();
        for (const QString& code : goods) {
            q->append();
            const auto set = [&](const char* name, const QVariant& v) {
                if (db::Field* f = q->findField(QString::fromLatin1(name))) f->setValue(v);
            };
            set("ItemIndex", q->recordCount() + 1);
            set("GoodsId", code);
            set("StorageNo", QStringLiteral("01"));
            set("StorageNo1", QStringLiteral("01"));
            set("StorageNo2", QStringLiteral("02"));
            set("Quantity", 2);
            set("Price", 10);
            set("Sums", 20);
            set("CostPrice", 0);
            q->post();
        }
        return q;
    }

    // The save of a new document of `kind` with lines of the goods codes
    // given, through the one road of the windows, its own checks (`ask`
    // answering them) included; `header` fills the header beyond its date.
    using Save = std::function<DocRefusal(const QStringList& goods)>;
    template <class Posting, class Kind>
    Save saving(Kind kind, std::function<void(decltype(Posting::Header)&)> header,
                const DocAsk& ask) {
        return [=, this](const QStringList& goods) {
            Posting p(conn(), stock_, kind);
            p.Header.Dates = QDate(2026, 12, 10);
            header(p.Header);
            auto l = lines(p.names().detailTable, goods);
            return saveBill(p, *l, {}, [&] { return p.Validate(*l, true, {}, ask); });
        };
    }

    // What a refused save must leave as it was.
    QStringList written() {
        QStringList out;
        for (const char* table : {"GoodsStock", "GsInOutDlt", "FundGetPayDlt", "GoodsIn",
                                  "GoodsOut", "GoodsInT", "GoodsOutT", "GoodsOtherIn",
                                  "GoodsOtherOut", "GoodsMove", "GoodsMatOut", "GoodsMatIn"})
            out << QStringLiteral("%1 %2")
                       .arg(QLatin1String(table))
                       .arg(count(
                           QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))));
        return out;
    }
};

TEST_P(LineGoodsTest, EveryStoreRefusesALineThatNamesNoGoodsAndAsksNothing) {
    QStringList asked;
    DocAsk ask;
    ask.costPrice = [&](const QString& goods, const QString&) {
        asked << goods;
        return std::optional<double>(5);
    };
    ask.confirmLaterDate = [&](const QString& q) {
        asked << q;
        return true;
    };
    const auto partner = [](const char* id) {
        return [id](auto& h) { h.PartnerId = h.PartnerName = QString::fromLatin1(id); };
    };
    const auto refund = [](const char* id) {
        return [id](ReturnHeader& h) {
            h.PartnerId = h.PartnerName = QString::fromLatin1(id);
            h.AccountNo = QStringLiteral("A1");
        };
    };
    const auto storage = [](stock::StockHeader& h) { h.StorageId = QStringLiteral("01"); };
    const auto department = [](production::ProdHeader& h) {
        h.Department = QStringLiteral("生产部");
    };
    const struct {
        const char* kind;
        Save save;
    } kinds[] = {
        {"purchase receipt", saving<TradePosting>(TradeKind::Receipt, partner("S01"), ask)},
        {"sales issue", saving<TradePosting>(TradeKind::Issue, partner("C01"), ask)},
        {"purchase return", saving<ReturnPosting>(ReturnKind::Purchase, refund("S01"), ask)},
        {"sales return", saving<ReturnPosting>(ReturnKind::Sales, refund("C01"), ask)},
        {"other receipt", saving<stock::StockPosting>(StockKind::OtherIn, storage, ask)},
        {"other issue", saving<stock::StockPosting>(StockKind::OtherOut, storage, ask)},
        {"transfer", saving<stock::StockPosting>(StockKind::Move, storage, ask)},
        {"material issue",
         saving<production::ProductionPosting>(ProdKind::MatOut, department, ask)},
        {"material return",
         saving<production::ProductionPosting>(ProdKind::MatIn, department, ask)},
    };
    const struct {
        QStringList goods;
        const char* refusal;
    } lineSets[] = {
        {{"G1", "NOPE"}, "第2行商品编码NOPE不存在,不能存盘!"},
        // An empty code is refused first, wherever it stands.
        {{"NOPE", "G2", ""}, "商品编码为空,不能存盘!"},
        {{"G1", " "}, "商品编码为空,不能存盘!"},
    };
    const QStringList before = written();
    for (const auto& k : kinds)
        for (const auto& s : lineSets) {
            SCOPED_TRACE(std::string(k.kind) + " " + s.goods.join(u',').toStdString());
            const DocRefusal r = k.save(s.goods);
            EXPECT_EQ(r.kind, RefusalKind::Info);
            EXPECT_EQ(r.message, QString::fromUtf8(s.refusal));
            EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
            EXPECT_EQ(written(), before);
            asked.clear();
        }
}

// A save that comes to the store without the checks: the store refuses the
// line itself, inside nothing, and writes nothing.
TEST_P(LineGoodsTest, TheStoreRefusesAGoodsItDoesNotKnow) {
    TradePosting p(conn(), stock_, TradeKind::Receipt);
    p.Header.Dates = QDate(2026, 12, 10);
    p.Header.PartnerId = p.Header.PartnerName = QStringLiteral("S01");
    auto l = lines(p.names().detailTable, {QStringLiteral("G2"), QStringLiteral("NOPE")});
    BillStore store(conn(), ReadBillTables(conn(), p.names().module), &stock_);
    db::SqlQuery master(&conn());
    const QStringList before = written();
    try {
        store.Save(true, {}, master, *l, test::Unguarded(p.Steps(store, true)));
        ADD_FAILURE() << "saved under a goods code no goods has";
    } catch (const BillRefused& e) {
        EXPECT_EQ(e.message(), QStringLiteral("第2行商品编码NOPE不存在,不能存盘!"));
    }
    EXPECT_EQ(written(), before);
}

// Rows under a goods the Goods table does not have are named by the books
// check, even where stock and journal agree.
TEST_P(LineGoodsTest, TheBooksCheckNamesRowsOfAnUnknownGoods) {
    openingStock(QStringLiteral("NOPE"), QStringLiteral("01"), 3, 30, 10);
    exec(
        "INSERT INTO GsInOutDlt (GoodsId, StorageNo, InQty, InCostSum) VALUES ('NOPE', '01', "
        "2, 20)");
    exec("UPDATE GoodsStock SET Quantity = 5, CostSum = 50 WHERE GoodsId = 'NOPE'");
    QStringList found;
    for (const BookDifference& d : CheckStockAndBalances(conn()))
        found << QStringLiteral("%1 %2/%3 %4").arg(d.table, d.goodsId, d.storageNo, d.text());
    EXPECT_EQ(found, QStringList{QStringLiteral(
                         "Goods NOPE/01 商品 NOPE 仓库 01: 商品档案中没有此商品，库存数量 "
                         "5.0000，流水数量 2.0000")});
    exec("DELETE FROM GsInOutDlt WHERE GoodsId = 'NOPE'");
    exec("DELETE FROM GoodsStock WHERE GoodsId = 'NOPE'");
}

ERP_ON_BOTH_ENGINES(LineGoodsTest);

}  // namespace
}  // namespace erp
