// Purchase and sales orders and quotations through the headless order
// posting and BillStore: quantities on order, quotation follow-up,
// prepayments and deposits, the follow-up by receipts and issues, and the
// refusals. After every scenario the books agree with their journals, each
// stock row's quantity on order equals the open rests of its order lines and
// each quotation line's BeQuantity what the orders hold of it.

#include <QRandomGenerator>
#include <tuple>

#include "platform/Refusal.h"
#include "tests/support/HostileFigures.h"
#include "tests/support/Unguarded.h"
#include "tests/trade/core/TradeCoreFixture.h"
#include "trade/core/OrderPosting.h"
#include "trade/core/ShortageList.h"

namespace erp::trade_core_test {
namespace {

const OrderKind kPo = OrderKind::PurchaseOrder;
const OrderKind kSo = OrderKind::SalesOrder;
const OrderKind kPq = OrderKind::PurchaseQuote;

struct OcLine {
    QString goods;
    QString storage;
    double quantity = 0;
    double price = 0;
    QString quote = {};  // BjNo
};

class OrderPostingTest : public TradeCoreFixture {
  protected:
    void TearDown() override {
        if (!IsSkipped()) checkOnOrder();
        TradeCoreFixture::TearDown();
    }

    // Quantities on order and quotation counts as the order lines hold them.
    void checkOnOrder() {
        // On order: the order lines' quantities less the quantities of the
        // receipt (issue) lines that named an order, per goods and warehouse.
        for (const auto& [column, detail, taken] :
             {std::tuple{"OrdInQty", "DetailInOrder", "DetailGsIn"},
              std::tuple{"OrdOutQty", "DetailOutOrder", "DetailGsO"}}) {
            QSqlQuery q = conn().select(
                QStringLiteral("SELECT st.GoodsId, st.StorageNo, st.%1, "
                               "(SELECT COALESCE(SUM(d.Quantity), 0) FROM %2 d "
                               "WHERE d.GoodsId = st.GoodsId AND d.StorageNo = st.StorageNo) - "
                               "(SELECT COALESCE(SUM(t.Quantity), 0) FROM %3 t "
                               "WHERE t.GoodsId = st.GoodsId AND t.StorageNo = st.StorageNo "
                               "AND COALESCE(t.OrderNo, '') <> '') FROM GoodsStock st")
                    .arg(QLatin1String(column), QLatin1String(detail), QLatin1String(taken)));
            while (q.next())
                EXPECT_NEAR(q.value(2).toDouble(), q.value(3).toDouble(), 1e-6)
                    << column << " " << q.value(0).toString().toStdString() << "/"
                    << q.value(1).toString().toStdString();
        }
        for (const auto& [quote, detail] : {std::pair{"DetailInbj", "DetailInOrder"},
                                            std::pair{"DetailOutbj", "DetailOutOrder"}}) {
            QSqlQuery q = conn().select(
                QStringLiteral(
                    "SELECT b.BillNo, b.GoodsId, b.BeQuantity, (SELECT COALESCE(SUM(d.Quantity), "
                    "0) "
                    "FROM %2 d WHERE d.BjNo = b.BillNo AND d.GoodsId = b.GoodsId) FROM %1 b")
                    .arg(QLatin1String(quote), QLatin1String(detail)));
            while (q.next())
                EXPECT_NEAR(q.value(2).toDouble(), q.value(3).toDouble(), 1e-6)
                    << quote << " " << q.value(0).toString().toStdString();
        }
    }

    std::unique_ptr<db::SqlQuery> orderLines(OrderKind kind, const QString& billNo = QString()) {
        auto q = std::make_unique<db::SqlQuery>(&conn());
        q->setSql(
            QStringLiteral("SELECT d.*, g.QtyRate FROM %1 d LEFT JOIN Goods g ON g.Id = d.GoodsId "
                           "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
                .arg(OrderNames::Of(kind).detailTable));
        q->setParam(QStringLiteral("BillNo"), billNo);
        q->open();
        return q;
    }
    void addOrderLine(db::DataSet& lines, const OcLine& l) const {
        lines.append();
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(l.goods);
        if (db::Field* f = lines.findField(QStringLiteral("StorageNo"))) f->setValue(l.storage);
        if (!l.quote.isEmpty()) lines.fieldByName(QStringLiteral("BjNo")).setValue(l.quote);
        const auto num = [](double v) { return QString::number(v, 'g', 15); };
        ApplyLineText(lines, LineField::Price, num(l.price), LineAmountSettings::Of(settings_));
        ApplyLineText(lines, LineField::Quantity, num(l.quantity),
                      LineAmountSettings::Of(settings_));
        lines.post();
    }
    OrderHeader orderHeader(OrderKind kind) const {
        OrderHeader h;
        const bool purchase = OrderNames::Of(kind).purchase;
        h.Dates = QDate(2026, 12, 10);
        h.GiveDate = QDate(2026, 12, 20);
        h.GivePlace = QStringLiteral("一号码头");
        h.PartnerId = purchase ? QStringLiteral("S01") : QStringLiteral("C01");
        h.PartnerName = purchase ? QStringLiteral("北方钢材厂") : QStringLiteral("华东电器商行");
        h.ClerkId = QStringLiteral("001");
        h.ClerkName = QStringLiteral("李四");
        return h;
    }
    DocRefusal saveOrder(OrderKind kind, const OrderHeader& h, db::DataSet& lines,
                         const QString& billNo = QString(), QString* savedNo = nullptr) {
        OrderPosting posting(conn(), stock_, kind, [this] { return today_; });
        posting.Header = h;
        const DocRefusal r = posting.Validate(lines);
        if (r) return r;
        const bool isNew = billNo.isEmpty();
        BillStore store(conn(), ReadBillTables(conn(), OrderNames::Of(kind).module), &stock_);
        db::SqlQuery master;
        const QString no = store.Save(isNew, billNo, master, lines,
                                      test::Unguarded(posting.Steps(store, isNew, billNo)));
        if (savedNo) *savedNo = no;
        lastPaymentNo_ = posting.PaymentNo();
        return r;
    }
    QString newOrder(OrderKind kind, const OrderHeader& h, const QList<OcLine>& rows) {
        auto lines = orderLines(kind);
        for (const OcLine& l : rows) addOrderLine(*lines, l);
        QString no;
        const DocRefusal r = saveOrder(kind, h, *lines, QString(), &no);
        EXPECT_FALSE(r) << r.message.toStdString();
        return no;
    }
    // Saves the stored order again with `change` applied to its lines.
    void changeOrder(OrderKind kind, const OrderHeader& h, const QString& no,
                     const std::function<void(db::DataSet&)>& change = {}) {
        auto lines = orderLines(kind, no);
        if (change) change(*lines);
        const DocRefusal r = saveOrder(kind, h, *lines, no);
        EXPECT_FALSE(r) << r.message.toStdString();
    }
    void removeOrder(OrderKind kind, const QString& no) {
        OrderPosting posting(conn(), stock_, kind);
        BillStore store(conn(), ReadBillTables(conn(), OrderNames::Of(kind).module), &stock_);
        store.Delete(no, test::Unguarded(posting.Steps(store, false, no)));
    }
    double ordIn(const QString& goods, const QString& storage) {
        const auto s = stockOf(goods, storage);
        return s ? s->ordInQty : -1;
    }
    double balanceOf(const char* account) {
        return number(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = ?"),
                      {QString::fromLatin1(account)});
    }

    QDate today_ = QDate(2026, 12, 14);
};

// An order's prepayment ("预付订金") is stored as typed when it fits, else
// refused naming that field before anything is written.
TEST_P(OrderPostingTest, PrepaymentIsStoredOrRefusedNamingItsField) {
    const auto fingerprint = [&] {
        return test::TablesFingerprint(
            conn(), {QStringLiteral("GoodsInOrder"), QStringLiteral("DetailInOrder"),
                     QStringLiteral("GoodsPay"), QStringLiteral("AccountSet")});
    };
    for (const test::HostileFigure& f : test::HostileFigures()) {
        SCOPED_TRACE(f.label);
        const QString before = fingerprint();
        OrderHeader h = orderHeader(kPo);
        h.Pay = f.text.toDouble();
        auto lines = orderLines(kPo);
        addOrderLine(*lines, {"G1", "01", 1, 10});
        QString no, refusal;
        try {
            refusal = saveOrder(kPo, h, *lines, QString(), &no).message;
        } catch (const Refusal& e) {
            refusal = e.message();
        }
        if (f.fits) {
            EXPECT_EQ(refusal, QString());
            EXPECT_DOUBLE_EQ(
                number(QStringLiteral("SELECT PaySum FROM GoodsInOrder WHERE BillNo = ?"), {no}),
                f.stored);
        } else {
            EXPECT_EQ(refusal, test::HostileRefusal(QStringLiteral("预付订金"), f));
            EXPECT_EQ(fingerprint(), before);
        }
    }
}

// A purchase order saved with a prepayment, changed (another account and
// amount, a line moved to another warehouse), refused while prepaid, cleared
// of its prepayment and deleted.
TEST_P(OrderPostingTest, PurchaseOrderWithPrepaymentSavedChangedClearedAndDeleted) {
    openingStock("G1", "01", 5, 400, 80);
    openingStock("G1", "02", 1, 80, 80);
    OrderHeader h = orderHeader(kPo);
    h.Pay = 300;
    h.AccountNo = QStringLiteral("A1");
    h.OriginalNo = QStringLiteral("PO-1");
    const QString no = newOrder(kPo, h, {{"G1", "01", 10, 100}, {"G2", "02", 4, 50}});
    EXPECT_EQ(no, QStringLiteral("JD261214001"));
    EXPECT_EQ(lastPaymentNo_, QStringLiteral("FK261214001"));
    EXPECT_DOUBLE_EQ(ordIn("G1", "01"), 10);
    // G2 was never stocked in 02: the order records no quantity there and
    // makes no stock row.
    EXPECT_FALSE(stockOf("G2", "02"));
    QSqlQuery m = conn().select(
        QStringLiteral("SELECT PaySum, AccountNo, FundBillNo, TotalSum, GiveDate, GivePlace, "
                       "Operator FROM GoodsInOrder WHERE BillNo = ?"),
        {no});
    ASSERT_TRUE(m.next());
    EXPECT_DOUBLE_EQ(m.value(0).toDouble(), 300);
    EXPECT_EQ(m.value(1).toString(), QStringLiteral("A1"));
    EXPECT_EQ(m.value(2).toString(), QStringLiteral("FK261214001"));
    EXPECT_DOUBLE_EQ(m.value(3).toDouble(), 1200);
    EXPECT_EQ(m.value(4).toString(), QStringLiteral("2026-12-20"));
    EXPECT_EQ(m.value(5).toString(), QStringLiteral("一号码头"));
    EXPECT_EQ(m.value(6).toString(), QStringLiteral("张三"));
    m.finish();
    QSqlQuery p = conn().select(
        QStringLiteral("SELECT Dates, Supplier, PayType, PaySum, AccountNo, Clerk, Remarks "
                       "FROM GoodsPay WHERE FundBillNo = 'FK261214001'"));
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value(0).toString(), QStringLiteral("2026-12-10"));
    EXPECT_EQ(p.value(2).toString(), QStringLiteral("预付款"));
    EXPECT_DOUBLE_EQ(p.value(3).toDouble(), 300);
    EXPECT_EQ(p.value(6).toString(), QStringLiteral("订单") + no);
    p.finish();
    EXPECT_DOUBLE_EQ(balanceOf("A1"), 700);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SBalance FROM Client WHERE Id = 'S01'")), 300);
    EXPECT_EQ(
        value(QStringLiteral("SELECT Brief FROM FundGetPayDlt WHERE FundBillNo = 'FK261214001'"))
            .toString(),
        QStringLiteral("【A1】订货付款给【北方钢材厂】:李四"));

    // Changed: the other account, 200, the first line moved to warehouse 02.
    h.Pay = 200;
    h.AccountNo = QStringLiteral("A2");
    changeOrder(kPo, h, no, [](db::DataSet& l) {
        l.first();
        l.edit();
        l.fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("02"));
        l.post();
    });
    EXPECT_EQ(lastPaymentNo_, QStringLiteral("FK261214001"));
    EXPECT_DOUBLE_EQ(ordIn("G1", "01"), 0);
    EXPECT_DOUBLE_EQ(ordIn("G1", "02"), 10);
    EXPECT_DOUBLE_EQ(balanceOf("A1"), 1000);
    EXPECT_DOUBLE_EQ(balanceOf("A2"), 1800);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SBalance FROM Client WHERE Id = 'S01'")), 200);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsPay")), 1);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM FundGetPayDlt WHERE AccountNo = 'A2' AND PaySum = 200")),
              1);

    // Prepaid: the delete is refused, nothing changes.
    const DocRefusal paid = CanDeleteOrder(conn(), kPo, no);
    EXPECT_EQ(paid.kind, RefusalKind::Info);
    EXPECT_EQ(paid.message, QStringLiteral("单据已经预付款,请先到收款单删除!"));
    EXPECT_THROW(removeOrder(kPo, no), BillRefused);
    EXPECT_DOUBLE_EQ(ordIn("G1", "02"), 10);

    // The prepayment cleared: voucher, journal and money go back.
    h.Pay = 0;
    changeOrder(kPo, h, no);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsPay")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt")), 0);
    EXPECT_DOUBLE_EQ(balanceOf("A2"), 2000);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SBalance FROM Client WHERE Id = 'S01'")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT FundBillNo FROM GoodsInOrder")).toString().trimmed(),
              QString());
    EXPECT_FALSE(CanDeleteOrder(conn(), kPo, no));
    removeOrder(kPo, no);
    EXPECT_DOUBLE_EQ(ordIn("G1", "02"), 0);
    EXPECT_FALSE(stockOf("G2", "02"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailInOrder")), 0);
}

// Orders move no stock: they are saved, changed and deleted in a closed
// month; a prepayment is money and is not. The prepayment keeps four
// decimals. A goods first ordered, then received, into a warehouse where it
// was never stocked keeps no quantity on order there.
TEST_P(OrderPostingTest, ClosedMonthsPrepaymentDecimalsAndGoodsNeverStocked) {
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 11)");
    OrderHeader closed = orderHeader(kPo);
    closed.Dates = QDate(2026, 11, 20);
    openingStock("G1", "01", 5, 400, 80);
    const QString no = newOrder(kPo, closed, {{"G1", "01", 3, 100}});
    EXPECT_FALSE(no.isEmpty());
    EXPECT_DOUBLE_EQ(ordIn("G1", "01"), 3);
    changeOrder(kPo, closed, no, [](db::DataSet& l) {
        l.first();
        l.edit();
        l.fieldByName(QStringLiteral("Quantity")).setValue(5);
        l.post();
    });
    EXPECT_DOUBLE_EQ(ordIn("G1", "01"), 5);
    struct Case {
        const char* name;
        QDate dates;
        double pay;
        const char* refusal;
    };
    const Case cases[] = {
        {"prepaid into a closed month", QDate(2026, 11, 20), 10,
         "此月数据已经月结,请将录单日期修改正确!"},
        {"prepaid in an open month", QDate(2026, 12, 10), 123.4567, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderHeader h = orderHeader(kPo);
        h.Dates = c.dates;
        h.Pay = c.pay;
        h.AccountNo = QStringLiteral("A1");
        auto lines = orderLines(kPo, no);
        const DocRefusal r = saveOrder(kPo, h, *lines, no);
        EXPECT_EQ(r.message, QString::fromUtf8(c.refusal));
    }
    EXPECT_NEAR(number(QStringLiteral("SELECT PaySum FROM GoodsInOrder")), 123.4567, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("SELECT PaySum FROM GoodsPay")), 123.4567, 1e-9);
    EXPECT_NEAR(balanceOf("A1"), 876.5433, 1e-9);
    // Its month closed, the prepayment is not taken back either.
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 12)");
    auto stored = orderLines(kPo, no);
    try {
        saveOrder(kPo, orderHeader(kPo), *stored, no);
        ADD_FAILURE() << "saved";
    } catch (const Refusal& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据已经月结,不能修改!"));
    }
    EXPECT_NEAR(balanceOf("A1"), 876.5433, 1e-9);
    exec("DELETE FROM MonStat WHERE Months = 12");
    // Cleared in its open month, the order is deleted in the closed one.
    OrderHeader back = orderHeader(kPo);
    back.Dates = QDate(2026, 11, 20);
    changeOrder(kPo, back, no);
    EXPECT_NEAR(balanceOf("A1"), 1000, 1e-9);
    removeOrder(kPo, no);
    EXPECT_DOUBLE_EQ(ordIn("G1", "01"), 0);

    // G2 never stocked in 02: ordered, then received whole and in part.
    const QString g2 = newOrder(kPo, orderHeader(kPo), {{"G2", "02", 10, 50}});
    EXPECT_FALSE(stockOf("G2", "02"));
    const QString receipt =
        saveNew(TradeKind::Receipt, header(TradeKind::Receipt), {{"G2", "02", 10, 50, 0, 0, g2}});
    ASSERT_TRUE(stockOf("G2", "02"));
    EXPECT_DOUBLE_EQ(stockOf("G2", "02")->quantity, 10);
    EXPECT_DOUBLE_EQ(ordIn("G2", "02"), 0);
    remove(TradeKind::Receipt, receipt);
    EXPECT_DOUBLE_EQ(ordIn("G2", "02"), 10);  // open again, on the row the receipt made
    removeOrder(kPo, g2);
    EXPECT_DOUBLE_EQ(ordIn("G2", "02"), 0);
}

// The deposit of a sales order: numbered on the computer's date, changed by
// a relative update of the stored amount, into the account and the
// customer's Balance.
TEST_P(OrderPostingTest, SalesOrderDepositIsRelativeAndNumberedByTheComputersDate) {
    openingStock("G1", "01", 5, 400, 80);
    today_ = QDate(2026, 12, 20);
    OrderHeader h = orderHeader(kSo);
    h.Pay = 100;
    h.AccountNo = QStringLiteral("A1");
    const QString no = newOrder(kSo, h, {{"G1", "01", 3, 120}});
    EXPECT_EQ(no, QStringLiteral("XD261214001"));
    EXPECT_EQ(lastPaymentNo_, QStringLiteral("SK261220001"));
    EXPECT_EQ(value(QStringLiteral("SELECT Dates FROM GoodsGet")).toString(),
              QStringLiteral("2026-12-10"));
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->ordOutQty, 3);
    EXPECT_DOUBLE_EQ(balanceOf("A1"), 1100);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Balance FROM Client WHERE Id = 'C01'")), 100);

    // Another change of the voucher meanwhile is kept: 100 -> 150 adds 50.
    exec("UPDATE GoodsGet SET PaySum = PaySum + 7");
    h.Pay = 150;
    changeOrder(kSo, h, no);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT PaySum FROM GoodsGet")), 157);
    EXPECT_DOUBLE_EQ(balanceOf("A1"), 1150);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Balance FROM Client WHERE Id = 'C01'")), 150);
    EXPECT_EQ(value(QStringLiteral("SELECT Brief FROM FundGetPayDlt")).toString(),
              QStringLiteral("【A1】从【华东电器商行】收订货款:李四"));
    EXPECT_EQ(CanDeleteOrder(conn(), kSo, no).message,
              QStringLiteral("单据已经预收款,请先到收款单删除!"));
    h.Pay = 0;
    changeOrder(kSo, h, no);
    removeOrder(kSo, no);
    EXPECT_DOUBLE_EQ(stockOf("G1", "01")->ordOutQty, 0);
    EXPECT_DOUBLE_EQ(balanceOf("A1"), 1000);
}

// A prepayment without an account: the voucher and the supplier's balance,
// no account and no journal row.
TEST_P(OrderPostingTest, PrepaymentWithoutAccount) {
    OrderHeader h = orderHeader(kPo);
    h.Pay = 80;
    newOrder(kPo, h, {{"G1", "01", 1, 80}});
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM GoodsPay WHERE AccountNo = '' OR AccountNo IS NULL")),
              1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SBalance FROM Client WHERE Id = 'S01'")), 80);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FundGetPayDlt")), 0);
    EXPECT_DOUBLE_EQ(balanceOf("A1"), 1000);
}

// Receipts that follow an order up: the quantity on order of the receipt
// line's warehouse goes down by what the line takes, an unchanged save keeps
// it, a deleted order takes its lines' whole quantities back (whatever was
// received), and a receipt deleted after its order gives back what it took.
TEST_P(OrderPostingTest, ReceiptsFollowTheOrderUp) {
    openingStock("G1", "01", 5, 400, 80);
    openingStock("G1", "02", 1, 80, 80);
    const OrderHeader h = orderHeader(kPo);
    const QString no = newOrder(kPo, h, {{"G1", "01", 10, 100}});
    EXPECT_DOUBLE_EQ(ordIn("G1", "01"), 10);
    const QString receipt =
        saveNew(TradeKind::Receipt, header(TradeKind::Receipt), {{"G1", "01", 4, 100, 0, 0, no}});
    EXPECT_DOUBLE_EQ(ordIn("G1", "01"), 6);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BeQuantity FROM DetailInOrder")), 4);
    // A receipt into another warehouse takes from that warehouse's quantity.
    saveNew(TradeKind::Receipt, header(TradeKind::Receipt), {{"G1", "02", 1, 100, 0, 0, no}});
    EXPECT_DOUBLE_EQ(ordIn("G1", "01"), 6);
    EXPECT_DOUBLE_EQ(ordIn("G1", "02"), -1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BeQuantity FROM DetailInOrder")), 5);
    changeOrder(kPo, h, no);
    EXPECT_DOUBLE_EQ(ordIn("G1", "01"), 6);
    // The conversion offers the open rest only.
    const QList<OpenLine> open = OpenLines(conn(), kPo, no, 2, 2);
    ASSERT_EQ(open.size(), 1);
    EXPECT_DOUBLE_EQ(open.at(0).values.value(QStringLiteral("Quantity")).toDouble(), 5);
    EXPECT_EQ(open.at(0).values.value(QStringLiteral("StorageName")).toString(),
              QStringLiteral("成品仓"));
    removeOrder(kPo, no);
    EXPECT_DOUBLE_EQ(ordIn("G1", "01"), -4);
    // A receipt naming the order that is gone still takes its quantity.
    const QString late =
        saveNew(TradeKind::Receipt, header(TradeKind::Receipt), {{"G1", "01", 2, 100, 0, 0, no}});
    EXPECT_DOUBLE_EQ(ordIn("G1", "01"), -6);
    remove(TradeKind::Receipt, receipt);
    remove(TradeKind::Receipt, late);
    EXPECT_DOUBLE_EQ(ordIn("G1", "01"), 0);

    // The first line of the goods on the order counts what is received,
    // whatever warehouse the receipt names.
    const QString two = newOrder(kPo, h, {{"G1", "01", 3, 100}, {"G1", "02", 3, 100}});
    saveNew(TradeKind::Receipt, header(TradeKind::Receipt), {{"G1", "02", 2, 100, 0, 0, two}});
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT BeQuantity FROM DetailInOrder WHERE StorageNo = '01'")), 2);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT COALESCE(BeQuantity, 0) FROM DetailInOrder "
                                           "WHERE StorageNo = '02'")),
                     0);
    EXPECT_DOUBLE_EQ(ordIn("G1", "01"), 3);
    EXPECT_DOUBLE_EQ(ordIn("G1", "02"), 0);
}

TEST_P(OrderPostingTest, QuotationConvertedTwice) {
    const QString quote = newOrder(kPq, orderHeader(kPq), {{"G1", {}, 10, 90}, {"G2", {}, 3, 40}});
    EXPECT_EQ(quote, QStringLiteral("JB261214001"));
    QList<OpenLine> open = OpenLines(conn(), kPq, quote, 2, 2);
    ASSERT_EQ(open.size(), 2);
    const QString first =
        newOrder(kPo, orderHeader(kPo), {{"G1", "01", 4, 90, quote}, {"G2", "01", 3, 40, quote}});
    open = OpenLines(conn(), kPq, quote, 2, 2);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.at(0).values.value(QStringLiteral("GoodsId")).toString(), QStringLiteral("G1"));
    EXPECT_DOUBLE_EQ(open.at(0).values.value(QStringLiteral("Quantity")).toDouble(), 6);
    EXPECT_DOUBLE_EQ(open.at(0).values.value(QStringLiteral("Price")).toDouble(), 90);
    const QString second = newOrder(kPo, orderHeader(kPo), {{"G1", "01", 6, 90, quote}});
    EXPECT_TRUE(OpenLines(conn(), kPq, quote, 2, 2).isEmpty());
    removeOrder(kPo, first);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT BeQuantity FROM DetailInbj WHERE GoodsId = 'G1'")), 6);
    // Deleting the quotation touches nothing outside its own rows.
    OrderPosting posting(conn(), stock_, kPq);
    BillStore store(conn(), ReadBillTables(conn(), OrderNames::Of(kPq).module), &stock_);
    store.Delete(quote, test::Unguarded(posting.Steps(store, false, quote)));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailInOrder WHERE BjNo = ?"), {quote}),
              1);
    removeOrder(kPo, second);
}

// The refusals of the checks, in order; nothing is written.
TEST_P(OrderPostingTest, RefusalsInOrderWriteNothing) {
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 11)");
    struct Case {
        const char* name;
        std::function<void(OrderHeader&, QList<OcLine>&)> change;
        const char* message;
    };
    settings_.IsSelAcct = true;
    const QList<Case> cases = {
        {"before the start", [](OrderHeader& h, QList<OcLine>&) { h.Dates = QDate(2025, 12, 31); },
         "录单日期小于建帐日期,请重新输入!"},
        {"closed month, prepaid",
         [](OrderHeader& h, QList<OcLine>&) {
             h.Dates = QDate(2026, 11, 30);
             h.Pay = 10;
             h.AccountNo = QStringLiteral("A1");
         },
         "此月数据已经月结,请将录单日期修改正确!"},
        {"no partner", [](OrderHeader& h, QList<OcLine>&) { h.PartnerName.clear(); },
         "请输入供应商,否则不能保存!"},
        {"no lines", [](OrderHeader&, QList<OcLine>& l) { l.clear(); },
         "请输入业务明细数据,否则不能保存!"},
        {"no account", [](OrderHeader& h, QList<OcLine>&) { h.Pay = 10; },
         "请先选择付款帐号,否则不能保存!"},
        {"zero quantity", [](OrderHeader&, QList<OcLine>& l) { l[0].quantity = 0; },
         "G1数量为零,不能存盘!"},
        {"no warehouse", [](OrderHeader&, QList<OcLine>& l) { l[0].storage.clear(); },
         "G1仓库编码为空,不能存盘!"},
    };
    for (const Case& c : cases) {
        OrderHeader h = orderHeader(kPo);
        QList<OcLine> rows{{"G1", "01", 2, 10}};
        c.change(h, rows);
        auto lines = orderLines(kPo);
        for (const OcLine& l : rows) addOrderLine(*lines, l);
        const DocRefusal r = saveOrder(kPo, h, *lines);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.name;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsInOrder")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsStock")), 0);
    // The sales side names the customer.
    OrderHeader h = orderHeader(kSo);
    h.PartnerName.clear();
    auto lines = orderLines(kSo);
    addOrderLine(*lines, {"G1", "01", 1, 1});
    EXPECT_EQ(saveOrder(kSo, h, *lines).message, QStringLiteral("请输入客户,否则不能保存!"));
    // A quotation tests no closed month.
    h = orderHeader(kPq);
    h.Dates = QDate(2026, 11, 30);
    auto quote = orderLines(kPq);
    addOrderLine(*quote, {"G1", "", 1, 1});
    EXPECT_FALSE(saveOrder(kPq, h, *quote));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsInbj")), 1);
}

// A red reversal is neither changed nor deleted.
TEST_P(OrderPostingTest, RedOrderIsNeitherChangedNorDeleted) {
    const QString no = newOrder(kPo, orderHeader(kPo), {{"G1", "01", 2, 10}});
    exec("UPDATE GoodsInOrder SET isRed = 1");
    EXPECT_EQ(CanModifyOrder(conn(), kPo, no).message, QStringLiteral("此单是红冲单,不能修改!"));
    EXPECT_EQ(CanDeleteOrder(conn(), kPo, no).message, QStringLiteral("此单是红冲单,不能删除!"));
    auto lines = orderLines(kPo, no);
    EXPECT_THROW(saveOrder(kPo, orderHeader(kPo), *lines, no), BillRefused);
    EXPECT_THROW(removeOrder(kPo, no), BillRefused);
    exec("UPDATE GoodsInOrder SET isRed = 0");
    removeOrder(kPo, no);
}

// The shortage list: stock plus what is on order against the minimum, one
// goods short in two warehouses, search modes and the category filter.
TEST_P(OrderPostingTest, ShortageList) {
    exec(
        "UPDATE Goods SET MinQuantity = 10, SortCode = '0001', Factory = '上海', Supplier = 'S01' "
        "WHERE Id = 'G1'");
    exec(
        "UPDATE Goods SET MinQuantity = 5, SortCode = '0002', Factory = '天津', Id1 = 'SB' WHERE "
        "Id = 'G2'");
    openingStock("G1", "01", 4, 320, 80);
    openingStock("G1", "02", 1, 80, 80);
    openingStock("G2", "01", 2, 100, 50);
    newOrder(kPo, orderHeader(kPo), {{"G2", "01", 3, 50}});   // covers G2's shortage
    newOrder(kSo, orderHeader(kSo), {{"G1", "02", 2, 120}});  // raises G1's in 02
    auto list = [&](const ShortageFilter& f) {
        QVariantMap params;
        db::SqlQuery q(&conn());
        q.setSql(ShortageSql(f, params));
        for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
        q.open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows << q.fieldByName(QStringLiteral("GoodsId")).asString() + QLatin1Char('/') +
                        q.fieldByName(QStringLiteral("StorageNo")).asString() + QLatin1Char('=') +
                        QString::number(q.fieldByName(QStringLiteral("OverQty")).asFloat());
        return rows.join(QLatin1Char(' '));
    };
    EXPECT_EQ(list({}), QStringLiteral("G1/01=6 G1/02=11"));
    EXPECT_TRUE(AnyShortage(conn()));
    struct Case {
        ShortageFilter filter;
        const char* rows;
    };
    const QList<Case> cases = {
        {{QStringLiteral("电动"), 0, {}, {}}, "G1/01=6 G1/02=11"},
        {{QStringLiteral("水泵"), 0, {}, {}}, ""},
        {{QStringLiteral("上 "), 2, {}, {}}, ""},  // blanks typed are part of the text
        {{QStringLiteral("上"), 2, {}, {}}, "G1/01=6 G1/02=11"},
        {{QStringLiteral("S0"), 4, {}, {}}, "G1/01=6 G1/02=11"},
        {{QStringLiteral("X"), 4, {}, {}}, ""},
        // Typed "%" and "_" are characters, not wildcards.
        {{QStringLiteral("%"), 0, {}, {}}, ""},
        {{QStringLiteral("_1"), 0, {}, {}}, ""},
        {{{}, 0, QStringLiteral("0002"), {}}, ""},
        {{{}, 0, QStringLiteral("00"), QStringLiteral("OverQty")}, "G1/01=6 G1/02=11"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list(c.filter), QString::fromUtf8(c.rows)) << c.filter.text.toStdString();
    // Without minimum stock the sales order alone leaves G1 short in 02.
    exec("UPDATE Goods SET MinQuantity = 0");
    EXPECT_EQ(list({}), QStringLiteral("G1/02=1"));
    exec(
        "UPDATE GoodsStock SET Quantity = Quantity + 1, CostSum = CostSum + 80, FirstQty = "
        "FirstQty + 1, "
        "FirstSum = FirstSum + 80 WHERE GoodsId = 'G1' AND StorageNo = '02'");
    EXPECT_FALSE(AnyShortage(conn()));
}

// A seeded random sequence of orders saved, changed and deleted and of
// receipts and issues taken from them: after every step the quantity on order
// of a goods in a warehouse is its order lines' quantity less what the
// receipts and issues there took from orders.
TEST_P(OrderPostingTest, RandomOrdersAndDocumentsKeepTheQuantitiesOnOrder) {
    settings_.IfExcess = true;
    for (const char* g : {"G1", "G2"})
        for (const char* st : {"01", "02"})
            openingStock(QString::fromLatin1(g), QString::fromLatin1(st), 20, 200, 10);
    QRandomGenerator rnd(24);
    const QStringList goods{QStringLiteral("G1"), QStringLiteral("G2")};
    const QStringList storages{QStringLiteral("01"), QStringLiteral("02")};
    QList<QPair<OrderKind, QString>> orders;
    QList<QPair<TradeKind, QString>> documents;
    for (int step = 0; step < 24; ++step) {
        const int what = rnd.bounded(5);
        const OrderKind ok = rnd.bounded(2) ? kPo : kSo;
        if (what == 0 || orders.isEmpty()) {
            QList<OcLine> rows;
            for (int i = 0, n = 1 + rnd.bounded(2); i < n; ++i)
                rows << OcLine{goods.at(rnd.bounded(2)), storages.at(rnd.bounded(2)),
                               double(1 + rnd.bounded(9)), 10};
            orders << qMakePair(ok, newOrder(ok, orderHeader(ok), rows));
        } else if (what == 1) {
            const auto& o = orders.at(rnd.bounded(orders.size()));
            const double q = double(1 + rnd.bounded(9));
            changeOrder(o.first, orderHeader(o.first), o.second, [&](db::DataSet& l) {
                l.first();
                ApplyLineText(l, LineField::Quantity, QString::number(q),
                              LineAmountSettings::Of(settings_));
                l.post();
            });
        } else if (what == 2) {
            const int i = rnd.bounded(orders.size());
            removeOrder(orders.at(i).first, orders.at(i).second);
            orders.removeAt(i);
        } else if (what == 3) {
            const auto& o = orders.at(rnd.bounded(orders.size()));
            const TradeKind tk = o.first == kPo ? TradeKind::Receipt : TradeKind::Issue;
            const QList<OpenLine> open = OpenLines(conn(), o.first, o.second, 2, 2);
            if (open.isEmpty()) continue;
            const QVariantMap& v = open.at(0).values;
            documents << qMakePair(tk, saveNew(tk, header(tk),
                                               {{v.value(QStringLiteral("GoodsId")).toString(),
                                                 storages.at(rnd.bounded(2)),
                                                 double(1 + rnd.bounded(3)), 10, 0, 0, o.second}}));
        } else if (!documents.isEmpty()) {
            const int i = rnd.bounded(documents.size());
            remove(documents.at(i).first, documents.at(i).second);
            documents.removeAt(i);
        }
        checkOnOrder();
        if (HasFailure()) FAIL() << "step " << step;
    }
}

ERP_ON_BOTH_ENGINES(OrderPostingTest);

}  // namespace
}  // namespace erp::trade_core_test
