// The red reversal of goods documents, headless: the worked figures of a
// delivery taken from an order and of a purchase receipt, every reversible
// kind leaving the books and every query's figures as they were before its
// source existed, the refusals of every kind (nothing written), a line of
// quantity 0, a missing stock row, a full day, and two workstations
// reversing one document.

#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <thread>

#include "finqueries/core/FinStats.h"
#include "finqueries/core/Ledgers.h"
#include "frame/core/Formats.h"
#include "frame/core/LineAmounts.h"
#include "platform/Refusal.h"
#include "production/core/ProdCostPosting.h"
#include "production/core/ProductionPosting.h"
#include "queries/core/BillKinds.h"
#include "queries/core/BillReversal.h"
#include "queries/core/InvoiceStatQuery.h"
#include "queries/core/ProdQueries.h"
#include "queries/core/StockLedger.h"
#include "queries/core/StockQueries.h"
#include "queries/core/TradeQueries.h"
#include "stock/core/StockPosting.h"
#include "tests/queries/core/RefusedDocuments.h"
#include "tests/trade/core/ReturnInvoiceFixture.h"
#include "trade/core/OrderPosting.h"

namespace erp::trade_core_test {
namespace {

using queries::BillKind;
using queries::BillKindAt;
using queries::ReverseBill;

// Values are positions in the browser's kind table: reverse() hands them to BillKindAt, and
// EveryKindRefusedByTheCheckAndByTheReversal compares them with BillKind::index. The table goes on
// past MatIn; that test writes its positions 13 to 17 as plain numbers because no name here stands
// for them.
enum KindNo {
    SalesOrder = 0,
    Delivery = 1,
    PurchaseOrder = 2,
    Receipt = 3,
    SalesReturn = 4,
    PurchaseReturn = 5,
    Move = 6,
    OtherIn = 7,
    OtherOut = 8,
    Check = 9,
    ProdIn = 10,
    MatOut = 11,
    MatIn = 12
};

// Builds one document of each reversible kind through the same posting and store classes a
// window's save would use, reverses it, and reads the outcome back from the tables. figures() and
// books() are snapshots as text lines: a test takes one before a change and one after, and
// compares the two lists. Trade, return and invoice documents come from the base fixture's
// helpers; orders, stock and production documents from the new... methods here.
class BillReversalTest : public ReturnInvoiceFixture {
  protected:
    // Puts 20 of G1 into warehouse 01 at a cost of 160, 8 a piece. The tests' costs rest on these
    // numbers: a delivery of 10 costs 80, and undoing it must bring back exactly 20 and 160.
    void SetUp() override {
        ReturnInvoiceFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // opening stock would be posted in a test that has been skipped.
        if (IsSkipped()) return;
        openingStock(QStringLiteral("G1"), QStringLiteral("01"), 20, 160, 8);
    }

    // Returns the number of the reversing document. The result of BillKindAt is dereferenced
    // unchecked, so kind has to be a position that exists. A Refusal passes through and fails the
    // test; cases that expect one go through refusalOf.
    QString reverse(int kind, const QString& billNo) {
        return ReverseBill(conn(), stock_, *BillKindAt(kind), billNo);
    }
    // The refusal's text; empty when the reversal went through.
    QString refusalOf(int kind, const QString& billNo) {
        // Only a Refusal is turned into text. Any other exception, such as a database error,
        // leaves the method and fails the test instead of being taken for a refusal.
        try {
            reverse(kind, billNo);
        } catch (const Refusal& r) {
            return r.message();
        }
        return {};
    }

    // Saves a new order of one line for warehouse 01 and returns its number. The kind picks the
    // partner, supplier S01 or customer C01, and also the detail table and module, so one body
    // serves purchase and sales orders.
    QString newOrder(OrderKind kind, const QString& goods, double qty, double price) {
        OrderPosting posting(conn(), stock_, kind);
        const bool purchase = OrderNames::Of(kind).purchase;
        OrderHeader& h = posting.Header;
        h.Dates = QDate(2026, 12, 10);
        h.PartnerId = purchase ? QStringLiteral("S01") : QStringLiteral("C01");
        h.PartnerName = purchase ? QStringLiteral("北方钢材厂") : QStringLiteral("华东电器商行");
        h.ClerkId = QStringLiteral("001");
        h.ClerkName = QStringLiteral("李四");
        db::SqlQuery lines(&conn());
        lines.setSql(QStringLiteral("SELECT d.*, g.QtyRate FROM %1 d LEFT JOIN Goods g ON g.Id = "
                                    "d.GoodsId WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
                         .arg(OrderNames::Of(kind).detailTable));
        // No number exists yet. The query is opened for its columns, joined with the goods'
        // QtyRate, and the row appended below is the line that gets saved.
        lines.setParam(QStringLiteral("BillNo"), QString());
        lines.open();
        lines.append();
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(goods);
        lines.fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
        // Price and quantity go in as text through ApplyLineText under the current settings, not
        // straight into the fields. No sum is set here, unlike in newProdIn, which writes Sums
        // itself.
        const LineAmountSettings a = LineAmountSettings::Of(settings_);
        ApplyLineText(lines, LineField::Price, QString::number(price), a);
        ApplyLineText(lines, LineField::Quantity, QString::number(qty), a);
        lines.post();
        EXPECT_FALSE(posting.Validate(lines));
        BillStore store(conn(), ReadBillTables(conn(), OrderNames::Of(kind).module), &stock_);
        // The master query stays unopened: the header's values sit in posting.Header and reach the
        // store through posting.Steps. The true in Save and in Steps marks a new document, and the
        // old number is therefore empty.
        db::SqlQuery master;
        return store.Save(true, QString(), master, lines, posting.Steps(store, true));
    }

    // Saves a one-line transfer, other receipt or other issue of warehouse 01 and returns its
    // number. Issues and transfers are called with price 0, receipts with a real one, such as 2
    // pieces at 7.
    QString newStock(stock::StockKind kind, const QString& goods, double qty, double price) {
        stock::StockPosting posting(conn(), stock_, kind);
        posting.Header.Dates = QDate(2026, 12, 10);
        posting.Header.ClerkId = QStringLiteral("001");
        posting.Header.ClerkName = QStringLiteral("李四");
        posting.Header.TypeText = QStringLiteral("其他");
        db::SqlQuery lines(&conn());
        lines.setSql(
            QStringLiteral("SELECT d.*, g.Name AS GoodsName, g.QtyRate FROM %1 d LEFT JOIN "
                           "Goods g ON g.Id = d.GoodsId WHERE d.BillNo = :BillNo")
                .arg(posting.names().detailTable));
        lines.setParam(QStringLiteral("BillNo"), QString());
        lines.open();
        lines.append();
        lines.fieldByName(QStringLiteral("ItemIndex")).setValue(1);
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(goods);
        // A transfer line has two warehouse columns, source 01 and target 02, and no StorageNo;
        // the other kinds have just the one. Setting the wrong column would address a field the
        // detail table of that kind is not written through.
        if (kind == stock::StockKind::Move) {
            lines.fieldByName(QStringLiteral("StorageNo1")).setValue(QStringLiteral("01"));
            lines.fieldByName(QStringLiteral("StorageNo2")).setValue(QStringLiteral("02"));
        } else {
            lines.fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
        }
        lines.fieldByName(QStringLiteral("CostPrice")).setValue(0);
        const LineAmountSettings a = LineAmountSettings::Of(settings_);
        ApplyLineText(lines, LineField::Price, QString::number(price), a);
        ApplyLineText(lines, LineField::Quantity, QString::number(qty), a);
        lines.post();
        // A refusal here means the test's own data is wrong. The message is printed because the
        // save that follows is still attempted, and its failure alone would not tell why.
        const DocRefusal r = posting.Validate(lines, true, QString());
        EXPECT_FALSE(r) << r.message.toStdString();
        BillStore store(conn(), ReadBillTables(conn(), posting.names().module), &stock_);
        db::SqlQuery master;
        return store.Save(true, QString(), master, lines, posting.Steps(store, true));
    }

    // A material issue (or a return against `issue`) of one line from warehouse 01.
    QString newProd(production::ProdKind kind, const QString& goods, double qty,
                    const QString& issue = QString()) {
        using production::ProdKind;
        production::ProductionPosting posting(conn(), stock_, kind);
        posting.Header.Dates = QDate(2026, 12, 10);
        posting.Header.ClerkId = QStringLiteral("001");
        posting.Header.ClerkName = QStringLiteral("李四");
        // For a material return this names the issue the goods come back from; an issue leaves it
        // empty. The issue has to be saved first, and it must still hold enough unreturned
        // quantity for qty.
        posting.Header.MarOutBill = issue;
        const production::ProdNames& n = production::ProdNames::Of(kind);
        db::SqlQuery lines(&conn());
        lines.setSql(
            QStringLiteral("SELECT d.*, g.Name AS GoodsName, g.QtyRate FROM %1 d LEFT JOIN "
                           "Goods g ON g.Id = d.GoodsId WHERE d.BillNo = :BillNo")
                .arg(n.detailTable));
        lines.setParam(QStringLiteral("BillNo"), QString());
        lines.open();
        lines.append();
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(goods);
        lines.fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
        lines.fieldByName(QStringLiteral("CostPrice")).setValue(0);
        // Production lines take their amount settings from ProdLineAmounts, which depends on the
        // kind, and not from LineAmountSettings::Of as orders and stock documents do. The price is
        // entered as 0.
        const LineAmountSettings a = production::ProdLineAmounts(kind, settings_);
        ApplyLineText(lines, LineField::Price, QStringLiteral("0"), a);
        ApplyLineText(lines, LineField::Quantity, QString::number(qty), a);
        lines.post();
        const DocRefusal r = posting.Validate(lines, true, QString());
        EXPECT_FALSE(r) << r.message.toStdString();
        BillStore store(conn(), ReadBillTables(conn(), n.module), &stock_);
        db::SqlQuery master;
        return store.Save(true, QString(), master, lines, posting.Steps(store, true));
    }

    // A product stock-in of one line into warehouse 01.
    QString newProdIn(const QString& goods, double qty, double price) {
        // Product stock-in has a posting class of its own, which takes no kind, and a static
        // Module() in place of a names table.
        production::ProdInPosting posting(conn(), stock_);
        posting.Header.Dates = QDate(2026, 12, 10);
        posting.Header.ClerkId = QStringLiteral("001");
        posting.Header.ClerkName = QStringLiteral("李四");
        db::SqlQuery lines(&conn());
        lines.setSql(
            QStringLiteral("SELECT d.*, g.Name AS GoodsName FROM DetailProdIn d LEFT "
                           "JOIN Goods g ON g.Id = d.GoodsId WHERE d.BillNo = :BillNo"));
        lines.setParam(QStringLiteral("BillNo"), QString());
        lines.open();
        lines.append();
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(goods);
        lines.fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
        lines.fieldByName(QStringLiteral("Quantity")).setValue(qty);
        lines.fieldByName(QStringLiteral("Price")).setValue(price);
        // The fields are set directly here, without ApplyLineText, so the sum has to be worked out
        // by hand and rounded to 2 digits: 3 pieces at 45 give 135.00.
        lines.fieldByName(QStringLiteral("Sums")).setValue(RoundDigits(2, qty * price));
        lines.post();
        const DocRefusal r = posting.Validate(lines, true, QString());
        EXPECT_FALSE(r) << r.message.toStdString();
        BillStore store(conn(), ReadBillTables(conn(), production::ProdInPosting::Module()),
                        &stock_);
        db::SqlQuery master;
        return store.Save(true, QString(), master, lines, posting.Steps(store, true));
    }

    // A month of business before the documents of a test: goods bought and
    // paid, sold with tax and partly collected, partly returned on both
    // sides, invoiced on both sides. Returns the receipt and the delivery.
    std::pair<QString, QString> history() {
        // The receipt brings 10 of G2 at 50, and its 500 is paid in full from account A2. It has
        // to come first: the delivery below takes 2 of these G2, which have no opening stock.
        TradeHeader in = header(TradeKind::Receipt);
        in.Pay = 500;
        in.AccountNo = QStringLiteral("A2");
        const QString receipt =
            saveNew(TradeKind::Receipt, in,
                    {{QStringLiteral("G2"), QStringLiteral("01"), 10, 50, 0, 0, {}}});
        // 6 of G1 at 130 with 17 % tax and 2 of G2 at 70 without tax, of which only 100 is
        // collected. A remainder stays open, so the receivables and their aging have something to
        // show.
        TradeHeader out = header(TradeKind::Issue);
        out.Pay = 100;
        out.AccountNo = QStringLiteral("A1");
        const QString delivery =
            saveNew(TradeKind::Issue, out,
                    {{QStringLiteral("G1"), QStringLiteral("01"), 6, 130, 0, 17, {}},
                     {QStringLiteral("G2"), QStringLiteral("01"), 2, 70, 0, 0, {}}});
        // One piece goes back on each side. In warehouse 01 this leaves 20 - 6 + 1 = 15 of G1 and
        // 10 - 2 - 1 = 7 of G2 for the documents that follow.
        newReturn(ReturnKind::Sales, returnHeader(ReturnKind::Sales, delivery, false),
                  {{"G1", "01", 1, 130, 17}});
        newReturn(ReturnKind::Purchase,
                  returnHeader(ReturnKind::Purchase, receipt, true, QStringLiteral("A2")),
                  {{"G2", "01", 1, 50, 0}});
        // Each invoice line names the document it bills, so the invoice statistics find a billed
        // part on both the sales and the purchase side.
        for (const auto& [kind, source, goods] :
             {std::tuple{InvoiceKind::Sales, delivery, "G1"},
              std::tuple{InvoiceKind::Purchase, receipt, "G2"}}) {
            auto lines = invoiceLines(kind);
            addRiLine(*lines, {goods, QString(), 2, 100, 0, source});
            saveInvoice(kind, *lines);
        }
        return {receipt, delivery};
    }

    // What the queries of the month show: the purchase and sales summaries,
    // gross profit, rankings, salesman performance, return statistics, open
    // orders, stock, the stock summary ledger, receivables and payables with
    // their aging, the invoice statistics, the operating result, the monthly
    // sales statistics and the production lists. Line lists count by their
    // sums (a reversed document and its copy are both listed); a row whose
    // figures are all 0 counts as no row (the empty stock row a transfer
    // made). The goods' remembered prices are no figures: a reversal leaves
    // them, as a delete does; so is the unit cost a stock row keeps when its
    // quantity is taken back to 0 (its value is in the cost sums).
    QStringList figures() {
        // Columns left out of the comparison, matched without regard to case because the two
        // database engines may report column names differently. Anything added here is no longer
        // watched by the tests that compare figures().
        static const QStringList remembered = {"InPrice",     "SinglePrice", "BatchPrice",
                                               "LastInPrice", "SalePrice1",  "SalePrice2",
                                               "CostPrice"};
        QStringList out;
        const db::Dialect& d = conn().dialect();
        const QDate from(2026, 12, 1), to(2026, 12, 31);
        const QueryCondition month = QueryCondition::dateRange(QStringLiteral("Dates"), from, to);
        // Writes one text line per row: the label, then numbers as name=value and everything else
        // as bare text. Several queries share a label, so it is the position in the list, together
        // with the label, that tells their rows apart.
        const auto read = [&](const QString& label, db::DataSet& q) {
            for (q.first(); !q.eof(); q.next()) {
                QStringList cells;
                bool any = false;
                for (int i = 0; i < q.fieldCount(); ++i) {
                    if (remembered.contains(q.field(i).fieldName(), Qt::CaseInsensitive)) continue;
                    // The type test decides what counts as a figure. Only numeric values can make
                    // a row count; dates and texts are written along but never keep a row by
                    // themselves.
                    const QVariant v = q.field(i).value();
                    switch (v.typeId()) {
                        case QMetaType::Double:
                        case QMetaType::Float:
                        case QMetaType::Int:
                        case QMetaType::LongLong:
                        case QMetaType::UInt:
                        case QMetaType::ULongLong: {
                            // Four decimals for integers and floating values alike, so a column
                            // compares equal whether a sum comes back as a whole number or as a
                            // double, and residues below the fourth decimal vanish.
                            QString n = QString::number(v.toDouble(), 'f', 4);
                            // A tiny negative remainder, say -0.00001 after adding and taking away
                            // the same amount, formats as -0.0000. Without this it would differ
                            // from a plain zero as text and would also mark the row as non-empty.
                            if (n == QStringLiteral("-0.0000")) n = QStringLiteral("0.0000");
                            any = any || n != QStringLiteral("0.0000");
                            cells << q.field(i).fieldName() + QLatin1Char('=') + n;
                            break;
                        }
                        default:
                            cells << v.toString().trimmed();
                    }
                }
                // A row whose numbers are all zero is dropped, so a group that has cancelled out
                // to nothing compares equal to a group that was never there.
                if (any) out << label + QLatin1Char(' ') + cells.join(QLatin1Char(' '));
            }
        };
        // Runs a select as it stands and keeps the order of its rows. It fits queries that group,
        // since a document and its reversal then fall into the same row and cancel.
        const auto select = [&](const QString& label, const QuerySelect& s) {
            db::SqlQuery q(&conn());
            q.setSql(s.sql(d));
            s.bind(q);
            q.open();
            read(label, q);
        };
        // Reads only the totals of the given fields. A list of document lines would show two more
        // rows after a reversal, one of +10 and one of -10; their sum shows the 0 that should
        // remain.
        const auto sums = [&](const QString& label, const QuerySelect& s,
                              const QStringList& fields) {
            db::SqlQuery q(&conn());
            q.setSql(s.sumSql(d, fields));
            s.bind(q);
            q.open();
            read(label, q);
        };
        // The ledgers' partner lists come in the server's order: compared as sets.
        const auto statement = [&](const QString& label, const auto& sql) {
            db::SqlQuery q(&conn());
            sql.open(q);
            // A position in out, not the month's first day of the same name outside. Only the rows
            // added by this call are sorted, so the lines already collected keep their places.
            const qsizetype from = out.size();
            read(label, q);
            std::sort(out.begin() + from, out.end());
        };
        using namespace queries;
        const QStringList lineSums = {"Quantity", "Sums",    "TaxSums", "BackQty",
                                      "BackSum",  "CostSum", "BCostSum"};
        // Both sides of trade run through the same queries: line totals, four groupings, returns
        // by goods and by the other grouping, and invoices by partner and goods. A posting that
        // hits the wrong side therefore shows up as well.
        for (const TradeSide side : {TradeSide::Purchase, TradeSide::Sales}) {
            const QString view = TradeLineView(side);
            sums(view, TradeLines(view, month), lineSums);
            for (const TradeGroup g : {TradeGroup::Partner, TradeGroup::Goods,
                                       TradeGroup::Operationer, TradeGroup::Department})
                select(view + QStringLiteral(" by ") + TradeGroupKey(side, g),
                       TradeSummary(side, g, month));
            for (const bool byGoods : {true, false})
                select(TradeBackView(side), BackSummary(side, byGoods, month));
            select(QStringLiteral("invoices"),
                   PiaoStatSelect(side == TradeSide::Sales, PiaoLevel::PartnerGoods, month));
        }
        for (const GainGroup g : {GainGroup::Goods, GainGroup::Client})
            select(QStringLiteral("gross profit"), GainRows(g, month));
        sums(QStringLiteral("gross profit lines"), GainRows(GainGroup::Line, month),
             {"Quantity", "Sums", "BackSum", "CostSum", "BCostSum", "GainSum"});
        // The ranking queries take these totals as input. The totals are always written to the
        // snapshot, so a change in net sales or gross profit is seen even when the rankings are
        // skipped for net sales of 0.
        const RankTotals totals = ReadRankTotals(conn(), month);
        out << QStringLiteral("ranking totals %1 %2")
                   .arg(totals.netSales, 0, 'f', 4)
                   .arg(totals.gross, 0, 'f', 4);
        for (const RankGroup g : {RankGroup::Goods, RankGroup::Client, RankGroup::Operationer})
            if (totals.netSales != 0)
                statement(QStringLiteral("ranking"), RankingSql(d, g, month, totals));
        sums(QStringLiteral("salesman"), OperationerRows(month, true),
             {"Quantity", "SaleSum", "PaySum", "NotPaySum", "BackSum", "CostSum", "GraspSum"});
        // The last argument and the view are the only things that differ from a plain line query:
        // these rows are compared one by one, not as sums, so an order still listed after its
        // reversal makes the lists differ.
        for (const char* view : {"QueryOutOrder", "QueryInOrder"})
            select(QString::fromLatin1(view), OrderLines(QString::fromLatin1(view), month, true));
        select(QStringLiteral("stock"), stockq::StockSelect(0, QueryCondition()));
        select(QStringLiteral("stock by goods"), stockq::StockZongSelect(0, QueryCondition()));
        select(QStringLiteral("stock by warehouse"), stockq::StockCangSelect());
        auto ledger = stockq::StkInOutStatTotal(conn(), from, to, QString(), QString(), QString());
        read(QStringLiteral("stock ledger"), *ledger);
        // Receivables and payables are each read three ways: as a partner summary over the month,
        // document by document, and by age. A reversal that corrects the balance but leaves a
        // document standing open would show in the second or third.
        for (const finq::LedgerSide side :
             {finq::LedgerSide::Receivable, finq::LedgerSide::Payable}) {
            const QString label = finq::OpenView(side);
            statement(label, finq::SummarySql(d, side, from, to, QueryCondition(), false));
            select(label,
                   finq::ByDocumentSelect(side, finq::OpenState::All, from, to, QueryCondition()));
            // Age is measured with the fixture's system and start dates, not the clock, so the
            // snapshots before and after use the same intervals whatever day the test runs on.
            finq::AgingOptions aging;
            aging.sysDate = settings_.SysDate;
            aging.startDate = settings_.StartDate;
            statement(label + QStringLiteral(" aging"), finq::AgingSql(d, side, aging));
        }
        // Result lines of 0 are left out by the same rule as in read(), which this loop cannot use
        // because the result is a list of structures and not a data set.
        for (const finq::StatLine& l : finq::OperatingResult(conn(), from, to))
            if (l.ItemSum != 0 || l.TotalSum != 0)
                out << QStringLiteral("result %1 %2 %3")
                           .arg(l.ItemName)
                           .arg(l.ItemSum)
                           .arg(l.TotalSum);
        // The sales statistics read the stock journal, whose reversing rows
        // carry the business date: the month holds both.
        db::SqlQuery months(&conn());
        finq::StkStatMonth(months, to);
        read(QStringLiteral("sales by month"), months);
        for (const ProdSummary p : {ProdSummary::IssueGoods, ProdSummary::IssueDept})
            select(QStringLiteral("issues"), ProdSummarySelect(p, month));
        sums(QStringLiteral("material returns"), ProdLines(QStringLiteral("QueryMatIn"), month),
             {"Quantity", "Sums", "CostSum"});
        return out;
    }

    // What the stock views read: each stock row with its order figures, the
    // journal's sums per goods and warehouse, the orders' follow-up.
    QStringList books() {
        // Reads the tables directly, while figures() goes through the query layer. A fault that
        // both a query and a reversal share would still show here.
        QStringList out;
        QSqlQuery q = conn().select(QStringLiteral(
            "SELECT GoodsId, StorageNo, Quantity, CostSum, OrdInQty, OrdOutQty FROM GoodsStock "
            "ORDER BY GoodsId, StorageNo"));
        while (q.next())
            // An empty row (made for an order, or left by a transfer) shows nothing.
            if (q.value(2).toDouble() != 0 || q.value(3).toDouble() != 0 ||
                q.value(4).toDouble() != 0 || q.value(5).toDouble() != 0)
                out << QStringLiteral("stock %1/%2 %3 %4 in %5 out %6")
                           .arg(q.value(0).toString(), q.value(1).toString())
                           .arg(q.value(2).toDouble())
                           .arg(q.value(3).toDouble())
                           .arg(q.value(4).toDouble())
                           .arg(q.value(5).toDouble());
        // In minus out over every journal row. A reversal adds a row with the opposite sign and
        // leaves the old one: an issue of 10 counts 0 - 10, its reversal 0 - (-10), together 0,
        // and the pair disappears from the list.
        q = conn().select(QStringLiteral(
            "SELECT GoodsId, StorageNo, SUM(COALESCE(InQty, 0) - COALESCE(OutQty, 0)), "
            "SUM(COALESCE(InCostSum, 0) - COALESCE(OutCostSum, 0)) FROM GsInOutDlt "
            "GROUP BY GoodsId, StorageNo ORDER BY GoodsId, StorageNo"));
        while (q.next())
            if (q.value(2).toDouble() != 0 || q.value(3).toDouble() != 0)
                out << QStringLiteral("journal %1/%2 %3 %4")
                           .arg(q.value(0).toString(), q.value(1).toString())
                           .arg(q.value(2).toDouble())
                           .arg(q.value(3).toDouble());
        // The quantity already delivered or received on order lines, totalled over the whole
        // table. Reversing a delivery that came from an order has to lower it again.
        for (const char* t : {"DetailOutOrder", "DetailInOrder"})
            out << QStringLiteral("%1 %2")
                       .arg(QLatin1String(t))
                       .arg(number(QStringLiteral("SELECT COALESCE(SUM(BeQuantity), 0) FROM %1")
                                       .arg(QLatin1String(t))));
        // The same for material issues: the returned quantity kept on their lines, which a
        // reversed material return has to give back.
        for (const char* t : {"DetailMatOut"})
            out << QStringLiteral("%1 %2")
                       .arg(QLatin1String(t))
                       .arg(number(QStringLiteral("SELECT COALESCE(SUM(BackQty), 0) FROM %1")
                                       .arg(QLatin1String(t))));
        return out;
    }
    // Unlike the snapshots this compares with nothing earlier: it asks whether stock and balances
    // agree among themselves right now. All differences are collected first, so a failure lists
    // every one of them.
    void expectBooksClean() {
        QStringList diffs;
        for (const BookDifference& d : CheckStockAndBalances(conn())) diffs << d.text();
        EXPECT_TRUE(diffs.isEmpty()) << diffs.join(QLatin1Char('\n')).toStdString();
    }
};

TEST_P(BillReversalTest, DeliveryFromAnOrderAndAReceiptInTheirFigures) {
    const QString order = newOrder(OrderKind::SalesOrder, QStringLiteral("G1"), 10, 120);
    // The order alone moves no goods, it only reserves: 10 on order while the quantity stays at
    // 20. The delivery then takes 10 from stock and uses up the order.
    EXPECT_EQ(stockOf(QStringLiteral("G1"), QStringLiteral("01"))->ordOutQty, 10);
    const QString delivery =
        saveNew(TradeKind::Issue, header(TradeKind::Issue),
                {{QStringLiteral("G1"), QStringLiteral("01"), 10, 120, 0, 0, order}});
    EXPECT_EQ(stockOf(QStringLiteral("G1"), QStringLiteral("01"))->quantity, 10);

    // The delivery got 001 of the day, the reversal gets 002. The six digits in the middle are the
    // business date, 2026-12-14, although the delivery's header is dated the 10th.
    const QString red = reverse(Delivery, delivery);
    EXPECT_EQ(red, QStringLiteral("XS261214002"));  // one above the day's highest
    const TcStock s = *stockOf(QStringLiteral("G1"), QStringLiteral("01"));
    EXPECT_EQ(s.quantity, 20);
    EXPECT_EQ(s.costSum, 160);
    EXPECT_EQ(s.ordOutQty, 10);  // the order is open again
    // The delivered quantity on the order line is back at 0, matching the 10 on order in the stock
    // row. The two are stored apart, so both have to be undone.
    EXPECT_EQ(
        number(QStringLiteral("SELECT BeQuantity FROM DetailOutOrder WHERE BillNo = ?"), {order}),
        0);
    QSqlQuery j = conn().select(
        QStringLiteral("SELECT Dates, OpType, OutQty, OutPrice, OutCostSum, OutSum, Brief, Client, "
                       "ClientName, StorageNo, ItemIndex FROM GsInOutDlt WHERE BillNo = ?"),
        {red});
    // The reversal stays in the out columns with negative values and is not booked as a receipt.
    // The unit cost keeps its sign: -10 at 8 gives a cost of -80, and -10 at the selling price of
    // 120 gives -1200.
    ASSERT_TRUE(j.next());
    EXPECT_EQ(j.value(0).toString().left(10), QStringLiteral("2026-12-14"));  // the business date
    EXPECT_EQ(j.value(1).toString(), QStringLiteral("销售出仓"));
    EXPECT_EQ(j.value(2).toDouble(), -10);
    EXPECT_EQ(j.value(3).toDouble(), 8);
    EXPECT_EQ(j.value(4).toDouble(), -80);
    EXPECT_EQ(j.value(5).toDouble(), -1200);
    // The text is the source's own description with a prefix that marks the reversal, so the
    // goods, customer, warehouse and clerk names are kept.
    EXPECT_EQ(j.value(6).toString(),
              QStringLiteral("红冲:销货【电动机】给【华东电器商行】仓库:成品仓:李四"));
    EXPECT_EQ(j.value(7).toString(), QStringLiteral("C01"));
    EXPECT_EQ(j.value(8).toString(), QStringLiteral("华东电器商行"));
    EXPECT_EQ(j.value(10).toInt(), 1);
    // One document line makes one journal row; a second row would move the stock twice.
    EXPECT_FALSE(j.next());
    j.finish();
    // The source keeps its journal row; the two are linked both ways.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt WHERE BillNo = ?"), {delivery}),
              1);
    // Both documents carry the other's number in ChongNo. Only isRed tells them apart: it is 1 on
    // the reversing copy, which is why the checks on the copy read it as well.
    EXPECT_EQ(value(QStringLiteral("SELECT ChongNo FROM GoodsOut WHERE BillNo = ?"), {delivery})
                  .toString(),
              red);
    QSqlQuery m = conn().select(QStringLiteral("SELECT ChongNo, isRed, TotalSum, Dates, Client, "
                                               "CheckStr FROM GoodsOut WHERE BillNo = ?"),
                                {red});
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(0).toString(), delivery);
    EXPECT_EQ(m.value(1).toInt(), 1);
    EXPECT_EQ(m.value(2).toDouble(), -1200);
    // Two dates are at work: the copy keeps the document date of the 10th, while its journal row
    // above is dated the 14th, the day the goods were moved back.
    EXPECT_EQ(m.value(3).toString().left(10), QStringLiteral("2026-12-10"));  // the source's date
    EXPECT_EQ(m.value(4).toString(), QStringLiteral("C01"));
    m.finish();
    // Quantity and sum are negated on the copied line. The order number is carried over unchanged,
    // so the copy points to the same order as its source.
    EXPECT_EQ(number(QStringLiteral("SELECT Quantity FROM DetailGsO WHERE BillNo = ?"), {red}),
              -10);
    EXPECT_EQ(number(QStringLiteral("SELECT Sums FROM DetailGsO WHERE BillNo = ?"), {red}), -1200);
    EXPECT_EQ(
        value(QStringLiteral("SELECT OrderNo FROM DetailGsO WHERE BillNo = ?"), {red}).toString(),
        order);

    // A purchase receipt into a warehouse that held nothing.
    const QString receipt =
        saveNew(TradeKind::Receipt, header(TradeKind::Receipt),
                {{QStringLiteral("G2"), QStringLiteral("02"), 5, 50, 0, 0, {}}});
    const QString redIn = reverse(Receipt, receipt);
    EXPECT_EQ(redIn, QStringLiteral("JH261214002"));
    // 5 pieces for 250 came in and go out again. The stock row stays in place with zeros, which is
    // what makes the dereference possible.
    const TcStock s2 = *stockOf(QStringLiteral("G2"), QStringLiteral("02"));
    EXPECT_EQ(s2.quantity, 0);
    EXPECT_EQ(s2.costSum, 0);
    j = conn().select(
        QStringLiteral("SELECT OpType, InQty, Inprice, InCostSum, InSum, Brief, Client, "
                       "ClientName FROM GsInOutDlt WHERE BillNo = ?"),
        {redIn});
    // The mirror of the delivery: the in columns turn negative and the price stays at 50, so -5
    // gives -250 for both cost and sum.
    ASSERT_TRUE(j.next());
    EXPECT_EQ(j.value(0).toString(), QStringLiteral("进货入仓"));
    EXPECT_EQ(j.value(1).toDouble(), -5);
    EXPECT_EQ(j.value(2).toDouble(), 50);
    EXPECT_EQ(j.value(3).toDouble(), -250);
    EXPECT_EQ(j.value(4).toDouble(), -250);
    EXPECT_EQ(j.value(5).toString(),
              QStringLiteral("红冲:从【北方钢材厂】进货【水泵】仓库:原料仓:李四"));
    EXPECT_EQ(j.value(6).toString(), QStringLiteral("S01"));
    EXPECT_EQ(j.value(7).toString(), QStringLiteral("北方钢材厂"));
    j.finish();
    expectBooksClean();
}

// Every reversible kind, as rows of one table: after a month of business the
// document is saved and reversed, and every query shows what it showed before
// the document existed; the books check clean.
TEST_P(BillReversalTest, EveryReversibleKindLeavesTheBooksAndTheQueriesAsBeforeItsSource) {
    // The returns below need these documents to refer to, and the issue of 5 is saved before any
    // snapshot so that it belongs to the starting state. G1 in warehouse 01 then stands at 15 - 5
    // = 10, enough for the transfer of 6.
    const auto [receipt, delivery] = history();
    const QString issue = newProd(production::ProdKind::MatOut, QStringLiteral("G1"), 5);
    // Twelve rows, the whole enum except Check, which cannot be reversed. The save functions run
    // only inside the loop, after the snapshot of their own case; a document built while the table
    // is set up would already be part of every snapshot.
    const struct {
        const char* what;
        int kind;
        std::function<QString()> save;
    } cases[] = {
        {"sales order", SalesOrder,
         [&] { return newOrder(OrderKind::SalesOrder, QStringLiteral("G1"), 3, 100); }},
        {"purchase order", PurchaseOrder,
         [&] { return newOrder(OrderKind::PurchaseOrder, QStringLiteral("G2"), 4, 40); }},
        {"delivery of two goods", Delivery,
         [&] {
             return saveNew(TradeKind::Issue, header(TradeKind::Issue),
                            {{QStringLiteral("G1"), QStringLiteral("01"), 2, 130, 0, 17, {}},
                             {QStringLiteral("G2"), QStringLiteral("01"), 1, 90, 0, 0, {}}});
         }},
        {"receipt", Receipt,
         [&] {
             return saveNew(TradeKind::Receipt, header(TradeKind::Receipt),
                            {{QStringLiteral("G1"), QStringLiteral("01"), 5, 9, 0, 17, {}}});
         }},
        {"sales return", SalesReturn,
         [&] {
             // The delivery sold 6 of G1 and 2 of G2, and history() took one G1 back, so one more
             // of each still fits. The purchase return takes 2 of the 9 pieces left on the
             // receipt.
             return newReturn(ReturnKind::Sales, returnHeader(ReturnKind::Sales, delivery, false),
                              {{"G1", "01", 1, 130, 17}, {"G2", "01", 1, 70, 0}});
         }},
        {"purchase return", PurchaseReturn,
         [&] {
             return newReturn(
                 ReturnKind::Purchase,
                 returnHeader(ReturnKind::Purchase, receipt, true, QStringLiteral("A2")),
                 {{"G2", "01", 2, 50, 0}});
         }},
        {"transfer", Move,
         [&] { return newStock(stock::StockKind::Move, QStringLiteral("G1"), 6, 0); }},
        {"other receipt", OtherIn,
         [&] { return newStock(stock::StockKind::OtherIn, QStringLiteral("G1"), 2, 7); }},
        {"other issue", OtherOut,
         [&] { return newStock(stock::StockKind::OtherOut, QStringLiteral("G1"), 4, 0); }},
        {"production receipt", ProdIn, [&] { return newProdIn(QStringLiteral("G2"), 3, 45); }},
        {"material issue", MatOut,
         [&] { return newProd(production::ProdKind::MatOut, QStringLiteral("G1"), 3); }},
        {"material return", MatIn,
         [&] { return newProd(production::ProdKind::MatIn, QStringLiteral("G1"), 2, issue); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case. All cases share one database, and the reversed pairs of
        // earlier cases remain in it, so a case starts from whatever state those left behind.
        const QStringList before = books() + figures();
        const BillKind& kind = *BillKindAt(c.kind);
        const QString source = c.save();
        // Ends the whole test, since everything below needs the number.
        ASSERT_FALSE(source.isEmpty());
        // Guards the comparison that follows: if the document did not show in any query, before
        // and after would be equal even when the reversal did nothing.
        EXPECT_NE(books() + figures(), before);  // the document shows in the queries
        const QString red = reverse(c.kind, source);
        // Joined into one string so that a failure prints the lines that differ instead of two
        // complete lists.
        EXPECT_EQ((books() + figures()).join(QLatin1Char('\n')).toStdString(),
                  before.join(QLatin1Char('\n')).toStdString());
        expectBooksClean();
        EXPECT_EQ(
            count(QStringLiteral(
                      "SELECT COUNT(*) FROM %1 WHERE BillNo = ? AND isRed = 1 AND ChongNo = ?")
                      .arg(kind.masterTable),
                  {red, source}),
            1);
        // A copy that lost a line could still pass the figures if that line's amounts were 0, so
        // the number of lines is compared separately.
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillNo = ?").arg(kind.detailTable),
                  {red}),
            count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillNo = ?").arg(kind.detailTable),
                  {source}));
    }
}

TEST_P(BillReversalTest, RefusalsWriteNothing) {
    // Each document prepares one refusal: 4 of the order's 10 are delivered by taken, which is
    // enough to block the order; plain will be collected; reversed and red are the two halves of a
    // finished reversal.
    const QString order = newOrder(OrderKind::SalesOrder, QStringLiteral("G1"), 10, 120);
    const QString taken =
        saveNew(TradeKind::Issue, header(TradeKind::Issue),
                {{QStringLiteral("G1"), QStringLiteral("01"), 4, 120, 0, 0, order}});
    const QString plain = saveNew(TradeKind::Issue, header(TradeKind::Issue),
                                  {{QStringLiteral("G1"), QStringLiteral("01"), 1, 120, 0, 0, {}}});
    const QString reversed =
        saveNew(TradeKind::Issue, header(TradeKind::Issue),
                {{QStringLiteral("G1"), QStringLiteral("01"), 1, 120, 0, 0, {}}});
    const QString red = reverse(Delivery, reversed);
    const QString receipt =
        saveNew(TradeKind::Receipt, header(TradeKind::Receipt),
                {{QStringLiteral("G2"), QStringLiteral("02"), 5, 50, 0, 0, {}}});
    // Written straight into the table as a bare header without lines. Stocktaking is refused by
    // its kind, so the content does not matter.
    exec("INSERT INTO GoodsCheck (BillNo, Dates) VALUES ('PD261214001', '2026-12-10')");

    // One snapshot serves all cases. That works because the arrange steps touch payment rows,
    // BackQty of delivery lines and the month table, none of which books() reads.
    const QStringList before = books();
    const int documents = count(QStringLiteral("SELECT COUNT(*) FROM GoodsOut"));
    // The cases build on each other and must stay in this order: what one arranges is still there
    // for the next. An empty arrange means the documents above are enough.
    const struct {
        const char* what;
        int kind;
        QString billNo;
        std::function<void()> arrange;
        QString message;
    } cases[] = {
        {"reversed already", Delivery, reversed, {}, QStringLiteral("此单已经红冲过了,不能再冲!")},
        {"a reversing document", Delivery, red, {}, QStringLiteral("此单已经红冲过了,不能再冲!")},
        {"stocktaking",
         Check,
         QStringLiteral("PD261214001"),
         {},
         QStringLiteral("此种单不能红冲!")},
        {"collected", Delivery, plain,
         [&] {
             exec(
                 "INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay, Settle) VALUES ('SK1', ?, "
                 "50, 1)",
                 {plain});
         },
         QStringLiteral("此单已经收款了,请先去冲款!")},
        {"paid", Receipt, receipt,
         [&] {
             exec(
                 "INSERT INTO DetailPay (FundBillNo, BillNo, ThisPay, Settle) VALUES ('FK1', ?, "
                 "10, 1)",
                 {receipt});
         },
         QStringLiteral("此单已经付款了,请先去冲款!")},
        {"an order taken over",
         SalesOrder,
         order,
         {},
         QStringLiteral("此单已有后续单据,请先冲销后续单据!")},
        {"a return on its lines", Delivery, taken,
         [&] { exec("UPDATE DetailGsO SET BackQty = 1 WHERE BillNo = ?", {taken}); },
         QStringLiteral("此单已有后续单据,请先冲销后续单据!")},
        {"the business month closed", Delivery, taken,
         [&] {
             exec("UPDATE DetailGsO SET BackQty = 0 WHERE BillNo = ?", {taken});
             exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 12)");
         },
         QStringLiteral("业务日期所在月份已经月结,不能红冲!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.arrange) c.arrange();
        EXPECT_EQ(refusalOf(c.kind, c.billNo), c.message);
        // Compared after every case, so a refusal that had already moved stock or updated an order
        // before it was raised is pinned to the case that caused it.
        EXPECT_EQ(books(), before);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsOut")), documents);
    }
}

// A reviewed document of a closed month is reversed like any other: the copy
// keeps its date, review and closing marks, the journal row carries the
// business date. A prepaid order is reversed too: its open rest leaves the
// on-order figures, the prepayment voucher stays.
TEST_P(BillReversalTest, AClosedMonthsDocumentAndAPrepaidOrderAreReversed) {
    const QString delivery =
        saveNew(TradeKind::Issue, header(TradeKind::Issue),
                {{QStringLiteral("G1"), QStringLiteral("01"), 2, 120, 0, 0, {}}});
    // The fixture can only save in the open month, so the delivery is moved to November and marked
    // as reviewed afterwards. November is then closed while the business date stays in December,
    // which is still open.
    exec(
        "UPDATE GoodsOut SET Dates = '2026-11-20', Confirms = 1, CheckStr = '已审核' WHERE "
        "BillNo = ?",
        {delivery});
    exec("INSERT INTO MonStat (Years, Months) VALUES (2026, 11)");
    const double before = stockOf(QStringLiteral("G1"), QStringLiteral("01"))->quantity;
    const QString red = reverse(Delivery, delivery);
    // 20 less the delivered 2 is 18, and the reversal brings back 20. Here the document's own
    // month is closed; in RefusalsWriteNothing it was the month of the business date, and only
    // that one blocks.
    EXPECT_EQ(stockOf(QStringLiteral("G1"), QStringLiteral("01"))->quantity, before + 2);
    QSqlQuery m = conn().select(
        QStringLiteral("SELECT Dates, Confirms, CheckStr, isRed FROM GoodsOut WHERE BillNo = ?"),
        {red});
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(0).toString().left(10), QStringLiteral("2026-11-20"));
    EXPECT_EQ(m.value(1).toInt(), 1);
    EXPECT_EQ(m.value(2).toString(), QStringLiteral("已审核"));
    EXPECT_EQ(m.value(3).toInt(), 1);
    m.finish();
    // The movement lands in December, so the closed month's journal is left as it was.
    EXPECT_EQ(value(QStringLiteral("SELECT Dates FROM GsInOutDlt WHERE BillNo = ?"), {red})
                  .toString()
                  .left(10),
              QStringLiteral("2026-12-14"));

    const QString order = newOrder(OrderKind::SalesOrder, QStringLiteral("G1"), 10, 120);
    // The prepayment is only written onto the order; no voucher with this number is created. The
    // reversal has to go through although PaySum is not 0.
    exec("UPDATE GoodsOutOrder SET PaySum = 300, FundBillNo = 'SK261210001' WHERE BillNo = ?",
         {order});
    const double onOrder = stockOf(QStringLiteral("G1"), QStringLiteral("01"))->ordOutQty;
    const QString redOrder = reverse(SalesOrder, order);
    // Nothing was delivered on the order, so its open rest is the full 10 and all of it leaves the
    // figure.
    EXPECT_EQ(stockOf(QStringLiteral("G1"), QStringLiteral("01"))->ordOutQty, onOrder - 10);
    // The header's amounts are negated like the line's: 300 prepaid becomes -300 on the copy, and
    // the pair adds up to 0.
    EXPECT_EQ(
        number(QStringLiteral("SELECT PaySum FROM GoodsOutOrder WHERE BillNo = ?"), {redOrder}),
        -300);
    EXPECT_EQ(value(QStringLiteral("SELECT ChongNo FROM GoodsOutOrder WHERE BillNo = ?"), {order})
                  .toString(),
              redOrder);
}

// Every kind of the browser, as rows of one table: a kind that is never
// reversed is refused as such (its tables have no reversal marks), any other
// is refused once reversed; the browser's check and the reversal say the
// same, and nothing is written.
TEST_P(BillReversalTest, EveryKindRefusedByTheCheckAndByTheReversal) {
    const QString never = QStringLiteral("此种单不能红冲!");
    const QString reversed = QStringLiteral("此单已经红冲过了,不能再冲!");
    // Runs over the whole kind table, so a kind added there is covered without a new row here, and
    // fails the list check below if its rule is not the expected one.
    for (const BillKind& kind : queries::BillKinds()) {
        SCOPED_TRACE(kind.item.toStdString());
        const bool refused = kind.reversal == queries::BillReversalRule::Refused;
        // Stores a document that has to be refused: for kinds with a reversal the expected text
        // shows that it is one already reversed, for the others any document of the kind will do.
        const QString no = queries_test::StoreRefusedDocument(conn(), kind);
        // Stocktaking, quotations, mix bills, plans and tasks are never reversed.
        EXPECT_EQ(refused, QList<int>({Check, 13, 14, 15, 16, 17}).contains(kind.index));
        const QStringList before = books();
        const QString master = QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.masterTable);
        const QString lines = QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.detailTable);
        const int masters = count(master), details = count(lines);
        const QString expected = refused ? never : reversed;
        // The check returns its text, the reversal throws it. Both are held to the same string, so
        // a user sees one reason wherever the refusal comes from.
        EXPECT_EQ(queries::ReversalRefusal(conn(), kind, no), expected);
        EXPECT_EQ(refusalOf(kind.index, no), expected);
        EXPECT_EQ(books(), before);
        EXPECT_EQ(count(master), masters);
        EXPECT_EQ(count(lines), details);
    }
}

TEST_P(BillReversalTest, ZeroQuantityMissingStockRowAndAFullDay) {
    const QString delivery =
        saveNew(TradeKind::Issue, header(TradeKind::Issue),
                {{QStringLiteral("G1"), QStringLiteral("01"), 10, 120, 0, 0, {}}});
    // A line of quantity 0 beside it, and the goods' stock row and journal
    // cleared away.
    exec(
        "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) "
        "VALUES (?, 2, 'G2', '01', 0, 70, 0)",
        {delivery});
    // Journal and stock are emptied together. They then agree on nothing being there, and
    // expectBooksClean can still demand agreement after the reversal: +10 in the journal, 10 in
    // the new stock row.
    exec("DELETE FROM GsInOutDlt");
    exec("DELETE FROM GoodsStock");
    const QString red = reverse(Delivery, delivery);
    const TcStock s = *stockOf(QStringLiteral("G1"), QStringLiteral("01"));  // created again
    EXPECT_EQ(s.quantity, 10);
    EXPECT_EQ(s.costSum, 80);
    // Only a line that moves something gets its stock row made; the G2 line of quantity 0 leaves
    // none behind.
    EXPECT_FALSE(stockOf(QStringLiteral("G2"), QStringLiteral("01")));
    // A unit cost is a sum divided by a quantity, which has no value for a quantity of 0. The
    // journal must hold 0 there.
    EXPECT_EQ(
        number(QStringLiteral("SELECT OutPrice FROM GsInOutDlt WHERE BillNo = ? AND ItemIndex = 2"),
               {red}),
        0);
    expectBooksClean();

    // The day's numbers are used up.
    const QString other = saveNew(TradeKind::Issue, header(TradeKind::Issue),
                                  {{QStringLiteral("G1"), QStringLiteral("01"), 1, 120, 0, 0, {}}});
    // Moves the reversing document to the last three-digit number of the day, in header, lines and
    // journal alike so that it stays one document. The next number counts up from the highest, and
    // there is none after 999.
    exec("UPDATE GoodsOut SET BillNo = 'XS261214999' WHERE BillNo = ?", {red});
    exec("UPDATE DetailGsO SET BillNo = 'XS261214999' WHERE BillNo = ?", {red});
    exec("UPDATE GsInOutDlt SET BillNo = 'XS261214999' WHERE BillNo = ?", {red});
    const QStringList before = books();
    // Only checked for being refused at all, since its wording is not what matters here.
    EXPECT_FALSE(refusalOf(Delivery, other).isEmpty());
    EXPECT_EQ(books(), before);
    // The source must not be left marked as reversed when no reversing document could be numbered;
    // such a mark would block every later attempt.
    EXPECT_TRUE(value(QStringLiteral("SELECT ChongNo FROM GoodsOut WHERE BillNo = ?"), {other})
                    .toString()
                    .isEmpty());
}

// Two workstations reverse one document at the same time: one reverses it,
// the other is told it is reversed already; the books agree.
TEST_P(BillReversalTest, TwoWorkstationsReverseOneDocument) {
    if (GetParam() != db::Engine::PostgreSQL) GTEST_SKIP() << "two server connections";
    const QString delivery =
        saveNew(TradeKind::Issue, header(TradeKind::Issue),
                {{QStringLiteral("G1"), QStringLiteral("01"), 3, 120, 0, 0, {}}});
    std::atomic<int> done{0};
    QStringList results[2];
    // Each thread opens its own connection and stock object, because a Qt SQL connection may only
    // be used from the thread that created it, and two connections are what makes the database see
    // two users. No test macro is used inside.
    auto station = [&](int i) {
        auto c = db::Connection::open(conn().settings());
        TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
        stock.setSettings(settings_);
        try {
            // Each thread writes only its own slot, and the slots are read after both joins, so
            // they need no lock. An exception other than Refusal would end the whole program here.
            results[i] << ReverseBill(*c, stock, *BillKindAt(Delivery), delivery);
        } catch (const Refusal& r) {
            results[i] << r.message();
        }
        ++done;
    };
    std::thread a(station, 0), b(station, 1);
    a.join();
    b.join();
    ASSERT_EQ(done, 2);
    const QStringList all = results[0] + results[1];
    // One slot holds the new number, the other this text, in either order. Whichever thread comes
    // second must find the document reversed, not a database error.
    EXPECT_EQ(all.count(QStringLiteral("此单已经红冲过了,不能再冲!")), 1)
        << all.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsOut WHERE isRed = 1")), 1);
    // 20 - 3 = 17, plus 3 once. If both had got through it would be 23.
    EXPECT_EQ(stockOf(QStringLiteral("G1"), QStringLiteral("01"))->quantity, 20);
    expectBooksClean();
}

}  // namespace

// A review mark or a red reversal written between a window's read of a
// document and its save or delete raises the document's change stamp: the
// save and the delete are refused with the stamp's message, nothing written.
TEST_P(BillReversalTest, AReviewOrAReversalSinceTheReadRefusesTheSaveAndTheDelete) {
    using stock::StockKind;
    const stock::StockNames& names = stock::StockNames::Of(StockKind::OtherIn);
    // Reads the stamp as it stands now. Called before the mark it plays the window's read, called
    // after it shows that the mark changed the stamp.
    const auto stamp = [&](const QString& no) {
        return db::StoredRowStamp(conn(), names.masterTable, {QStringLiteral("BillNo")}, {no});
    };
    // The window's save of the stored document (its line at quantity 3) and its delete.
    const auto write = [&](const QString& no, bool remove, const db::RowStamp& read) -> QString {
        stock::StockPosting posting(conn(), stock_, StockKind::OtherIn);
        posting.Header.Dates = QDate(2026, 12, 10);
        posting.Header.TypeText = QStringLiteral("其他");
        BillStore store(conn(), ReadBillTables(conn(), names.module), &stock_);
        BillSteps steps = posting.Steps(store, false, no);
        // The old stamp replaces whatever the steps hold. It is what the store compares with the
        // stored row, and it has to be set before Save or Delete is called.
        steps.ReadStamp = read;
        try {
            if (remove) {
                store.Delete(no, steps);
            } else {
                db::SqlQuery lines(&conn());
                lines.setSql(QStringLiteral("SELECT d.*, g.Name AS GoodsName, g.QtyRate FROM %1 d "
                                            "LEFT JOIN Goods g ON g.Id = d.GoodsId WHERE "
                                            "d.BillNo = :BillNo")
                                 .arg(names.detailTable));
                // Opened on the stored number this time, so that the existing line is edited from
                // 2 to 3 and no second line is added.
                lines.setParam(QStringLiteral("BillNo"), no);
                lines.open();
                lines.first();
                lines.edit();
                ApplyLineText(lines, LineField::Quantity, QStringLiteral("3"),
                              LineAmountSettings::Of(settings_));
                lines.post();
                db::SqlQuery master;
                store.Save(false, no, master, lines, steps);
            }
        } catch (const db::RowChanged& e) {
            return e.message();
        }
        return {};
    };
    // The member write makes the mark as a second user would; the lambda of the same name above is
    // the window's own save or delete.
    const struct {
        const char* mark;
        std::function<void(const QString&)> write;
    } marks[] = {
        {"review",
         [&](const QString& no) {
             queries::SetBillsReviewed(conn(), names.masterTable, {no}, true);
         }},
        {"reversal", [&](const QString& no) { reverse(OtherIn, no); }},
    };
    for (const auto& m : marks) {
        SCOPED_TRACE(m.mark);
        // A new document for each mark, so the second round does not start from one that is
        // already reviewed.
        const QString no = newStock(StockKind::OtherIn, QStringLiteral("G1"), 2, 8);
        const db::RowStamp read = stamp(no);
        m.write(no);
        EXPECT_NE(stamp(no), read);
        // Read after the mark, not before it: the reversal itself takes the 2 pieces back, and
        // only the refused writes must leave the stock alone.
        const double quantity =
            number(QStringLiteral("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'G1' AND "
                                  "StorageNo = '01'"));
        // Save and delete use the same stale stamp; the texts differ only in the last word, change
        // or delete.
        EXPECT_EQ(write(no, false, read),
                  QStringLiteral("此单已被其他用户修改，请重新调出后再修改。"));
        EXPECT_EQ(write(no, true, read),
                  QStringLiteral("此单已被其他用户修改，请重新调出后再删除。"));
        // Exactly one line with the old quantity: 3 would mean that the save went through, no line
        // that the delete did.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillNo = ? AND "
                                       "Quantity = 2")
                            .arg(names.detailTable),
                        {no}),
                  1);
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Quantity FROM GoodsStock WHERE "
                                               "GoodsId = 'G1' AND StorageNo = '01'")),
                         quantity);
    }
}

// Runs every TEST_P of the class once per database engine. The engine is the parameter that
// TwoWorkstationsReverseOneDocument reads through GetParam.
ERP_ON_BOTH_ENGINES(BillReversalTest);

}  // namespace erp::trade_core_test
