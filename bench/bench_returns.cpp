// Sales returns saved through the headless return path (validation with the
// set-off limit, the locked numbers of the return and of its voucher, the
// master row, ten lines coming back into stock at the current cost, the stock
// journal, the returned follow-up on the delivery's lines) against a
// raw-insert baseline that writes the same rows with prepared statements in
// one transaction per return, in the same process; and the one-month
// customer summary of the invoice statistics over a year of 1,000,000
// delivery, return and invoice lines, as its window runs it. SQLite always;
// PostgreSQL as well when ERP_TEST_PG_HOST names a server.
// ERP_BENCH_RETURNS sets the returns of each run (300 by default),
// ERP_BENCH_PIAO_LINES the lines of the summary (1,000,000).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "bench/BenchSupport.h"
#include "frame/core/BillStore.h"
#include "frame/core/ExportStock.h"
#include "frame/core/LineAmounts.h"
#include "frame/core/PostingSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "queries/core/InvoiceStatQuery.h"
#include "schema/Schema.h"
#include "trade/core/ReturnPosting.h"

namespace {

using bench_support::BenchDatabase;
using bench_support::keepBest;
using erp::db::Connection;
using erp::db::Engine;

constexpr int kGoods = 200;
constexpr int kLines = 10;
// Rounds of each path on each engine. A round of either path uses up one run number, hence the 2 *
// kRounds sets of deliveries in the filling.
constexpr int kRounds = 3;

// The filling, the two return benchmarks and the final report all take the number from here, so
// the deliveries written match the returns posted.
int returnCount() {
    return bench_support::envCount("ERP_BENCH_RETURNS", 300);
}
int piaoLines() {
    return bench_support::envCount("ERP_BENCH_PIAO_LINES", 1000000);
}

QString goodsId(int g) {
    return QStringLiteral("G%1").arg(g, 5, 10, QLatin1Char('0'));
}
int goodsOf(int doc, int line) {
    return (doc * 7 + line * 13) % kGoods;
}
// The delivery a return goes back against: one for each return of a run.
QString deliveryNo(int run, int doc) {
    // Run 2, document 15 becomes XS000200015. Runs keep apart as long as one has fewer than
    // 100,000 returns; beyond that a number would fall into the next run's range.
    return QStringLiteral("XS%1").arg(run * 100000 + doc, 9, 10, QLatin1Char('0'));
}

// Only the day differs between calls. The two decimals correspond to the rounding to hundredths
// that the raw path does by hand.
erp::PostingSettings settings(const QDate& day) {
    erp::PostingSettings s;
    s.SysDate = day;
    s.StartDate = QDate(2020, 1, 1);
    s.UseName = QStringLiteral("bench");
    s.TaxRate = 0.17;
    s.IfExcess = false;
    s.SumDeci = 2;
    s.PriceDeci = 2;
    s.QuantDeci = 2;
    return s;
}

// Returns are numbered per day: 500 a day keeps within the three digits.
QDate dayOf(int run, int doc) {
    // Run 1, document 750 falls 40 + 1 days after New Year, on 11 February. With 40 days set aside
    // for a run, 20,000 returns fit before two runs would share a day and its numbers.
    return QDate(2027, 1, 1).addDays(run * 40 + doc / 500);
}

struct ReturnDb : BenchDatabase {
    explicit ReturnDb(Engine engine) : BenchDatabase(engine, QStringLiteral("returns")) {
        // The tables must exist before the transaction below fills them and adds the baseline's
        // own.
        erp::schema::Schema::accountSet().create(*conn);
        conn->transact([&] {
            conn->execute(QStringLiteral(
                "INSERT INTO Client (Id, Name, IsClient) VALUES ('C01', '客户一', 1)"));
            conn->execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('W1', '仓库1')"));
            for (int g = 0; g < kGoods; ++g) {
                conn->execute(
                    QStringLiteral("INSERT INTO Goods (Id, Name, SalePrice1) VALUES (?, ?, 20)"),
                    {goodsId(g), QStringLiteral("商品%1").arg(g)});
                // Stock of 100,000 with a cost sum of 1,000,000 gives a cost price of 10. Goods
                // coming back at 10 leave that average as it is, so the amounts stay the same from
                // run to run.
                conn->execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, "
                                             "Quantity, CostSum, CostPrice) VALUES (?, 'W1', "
                                             "100000, 1000000, 10)"),
                              {goodsId(g)});
            }
            // The deliveries the returns go back against: every run's, both paths'.
            QSqlQuery master(conn->database()), line(conn->database());
            // A total of 1,000,000 lies far above the 380 of one return, so the set-off limit is
            // checked but not reached.
            master.prepare(
                QStringLiteral("INSERT INTO GoodsOut (BillNo, Dates, Client, "
                               "TotalSum, DecSum) VALUES (?, '2026-12-01', 'C01', "
                               "1000000, 0)"));
            line.prepare(QStringLiteral(
                "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, "
                "Sums, CostSum) VALUES (?, ?, ?, 'W1', 100, 20, 2000, 1000)"));
            // Run numbers start at 1, as nextRun counts. With three rounds of two paths these are
            // runs 1 to 6; a seventh would find no delivery to go back against.
            for (int run = 1; run <= 2 * kRounds; ++run)
                for (int d = 0; d < returnCount(); ++d) {
                    master.bindValue(0, deliveryNo(run, d));
                    if (!master.exec())
                        std::fprintf(stderr, "%s\n", qPrintable(master.lastError().text()));
                    for (int k = 0; k < kLines; ++k) {
                        line.bindValue(0, deliveryNo(run, d));
                        line.bindValue(1, k + 1);
                        // The same formula as for the return lines, so line k of a return finds
                        // its goods on line k of its delivery.
                        line.bindValue(2, goodsId(goodsOf(d, k)));
                        line.exec();
                    }
                }
            // The baseline's own documents and vouchers, shaped like the real ones.
            conn->execute(QStringLiteral(
                "CREATE TABLE RawReturn (BillNo VARCHAR(20) NOT NULL, Dates VARCHAR(10), "
                "Client VARCHAR(30), Operator VARCHAR(40), FundBillNo VARCHAR(20), "
                "BillOutNo VARCHAR(20), TotalSum NUMERIC(19,4), RefundType INTEGER)"));
            // Besides keeping numbers unique, the index lets the MAX over a day's range of numbers
            // be found without reading the table.
            conn->execute(QStringLiteral("CREATE UNIQUE INDEX ux_RawReturn ON RawReturn (BillNo)"));
            conn->execute(QStringLiteral(
                "CREATE TABLE RawReturnDlt (BillNo VARCHAR(20), ItemIndex INTEGER, "
                "GoodsId VARCHAR(30), StorageNo VARCHAR(30), Quantity DOUBLE PRECISION, "
                "Price DOUBLE PRECISION, Sums NUMERIC(19,4), CostPrice DOUBLE PRECISION, "
                "CostSum NUMERIC(19,4), OldBillNo VARCHAR(20))"));
            conn->execute(QStringLiteral("CREATE INDEX ix_RawReturnDlt ON RawReturnDlt (BillNo)"));
            conn->execute(QStringLiteral(
                "CREATE TABLE RawVoucher (FundBillNo VARCHAR(20) NOT NULL, Dates VARCHAR(10), "
                "Client VARCHAR(30), PayType VARCHAR(20), PaySum NUMERIC(19,4), "
                "Operator VARCHAR(40))"));
            conn->execute(
                QStringLiteral("CREATE UNIQUE INDEX ux_RawVoucher ON RawVoucher (FundBillNo)"));
            conn->execute(QStringLiteral(
                "CREATE TABLE RawVoucherDlt (FundBillNo VARCHAR(20), BillNo VARCHAR(20), "
                "ThisPay NUMERIC(19,4), Settle INTEGER)"));
            // Indexed by the delivery number and not by the voucher's own, because the baseline
            // sums what has been set off per delivery.
            conn->execute(
                QStringLiteral("CREATE INDEX ix_RawVoucherDlt ON RawVoucherDlt (BillNo)"));
        });
    }
};

using Dbs = bench_support::PerEngine<ReturnDb>;
ReturnDb& db(Engine e) {
    return Dbs::of(e);
}

// Each engine's runs, numbered from 1: a run's returns go back against its own deliveries.
int nextRun(Engine engine) {
    // A new entry starts at zero, so the first run of an engine gets 1. Both paths draw from the
    // same counter, which keeps them from returning against the same delivery.
    static std::map<Engine, int> runs;
    return ++runs[engine];
}

// Ten lines give 1 + 2 + 3 + 1 + 2 + 3 + 1 + 2 + 3 + 1 = 19 units, or 380 at the price of 20. Both
// paths use it, so their documents are alike.
double quantityOf(int line) {
    return 1 + line % 3;
}

void BM_ReturnRaw(benchmark::State& state, Engine engine) {
    Connection& c = *db(engine).conn;
    const bool pg = c.dialect().isPostgres();
    // SQLite does not know FOR UPDATE. On PostgreSQL it holds the delivery and stock rows until
    // the commit, so what is read here is still true when it is written back.
    const QString forUpdate = pg ? QStringLiteral(" FOR UPDATE") : QString();
    const int n = returnCount();
    const int run = nextRun(engine);
    for (auto _ : state) {
        QElapsedTimer t;
        // The clock starts before the statements are prepared, so preparing them once per run is
        // part of the baseline's time.
        t.start();
        const QSqlDatabase d = c.database();
        // All the statements use the one connection; on another they would stand outside the
        // transaction that tx begins and commits.
        QSqlQuery tx(d), maxNo(d), maxFund(d), source(d), settled(d), voucher(d), voucherLine(d),
            readStock(d), updateStock(d), journal(d), line(d), sourceLine(d), follow(d), master(d);
        maxNo.prepare(
            QStringLiteral("SELECT MAX(BillNo) FROM RawReturn WHERE BillNo >= ? AND BillNo <= ?"));
        maxFund.prepare(QStringLiteral(
            "SELECT MAX(FundBillNo) FROM RawVoucher WHERE FundBillNo >= ? AND FundBillNo <= ?"));
        source.prepare(QStringLiteral("SELECT TotalSum, DecSum FROM GoodsOut WHERE BillNo = ?") +
                       forUpdate);
        // A delivery with nothing set off yet has no rows to sum, and SUM then gives NULL;
        // COALESCE turns it into 0.
        settled.prepare(
            QStringLiteral("SELECT COALESCE(SUM(ThisPay), 0) FROM RawVoucherDlt WHERE BillNo = ?"));
        voucher.prepare(
            QStringLiteral("INSERT INTO RawVoucher (FundBillNo, Dates, Client, "
                           "PayType, PaySum, Operator) VALUES (?, ?, ?, ?, ?, ?)"));
        voucherLine.prepare(
            QStringLiteral("INSERT INTO RawVoucherDlt (FundBillNo, BillNo, "
                           "ThisPay, Settle) VALUES (?, ?, ?, 1)"));
        readStock.prepare(QStringLiteral("SELECT Id, Quantity, CostSum, CostPrice FROM GoodsStock "
                                         "WHERE GoodsId = ? AND StorageNo = ?") +
                          forUpdate);
        updateStock.prepare(QStringLiteral(
            "UPDATE GoodsStock SET Quantity = ?, CostSum = ?, CostPrice = ? WHERE Id = ?"));
        journal.prepare(QStringLiteral(
            "INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, InQty, "
            "Inprice, InCostSum, Brief, ItemIndex, InSum, Client, ClientName) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        line.prepare(QStringLiteral(
            "INSERT INTO RawReturnDlt (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, "
            "Sums, CostPrice, CostSum, OldBillNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The order makes the choice definite if a delivery named the same goods twice: the first
        // line is taken.
        sourceLine.prepare(QStringLiteral(
            "SELECT Id FROM DetailGsO WHERE BillNo = ? AND GoodsId = ? ORDER BY ItemIndex, Id"));
        // COALESCE lets the first return add to a column that is still NULL, since NULL plus a
        // number would stay NULL.
        follow.prepare(QStringLiteral(
            "UPDATE DetailGsO SET BackQty = COALESCE(BackQty, 0) + ?, BackSum = "
            "COALESCE(BackSum, 0) + ?, BCostSum = COALESCE(BCostSum, 0) + ? WHERE Id = ?"));
        master.prepare(QStringLiteral(
            "INSERT INTO RawReturn (BillNo, Dates, Client, Operator, FundBillNo, BillOutNo, "
            "TotalSum, RefundType) VALUES (?, ?, 'C01', 'bench', ?, ?, ?, 1)"));
        // Values are bound by position, so their order must follow the question marks. A failure
        // ends the program, because a baseline that skipped rows would look faster than it is.
        auto exec = [](QSqlQuery& q, const QVariantList& v) {
            for (int i = 0; i < v.size(); ++i) q.bindValue(i, v[i]);
            if (q.exec()) return;
            std::fprintf(stderr, "%s: %s\n", qPrintable(q.lastQuery()),
                         qPrintable(q.lastError().text()));
            std::abort();
        };
        for (int doc = 0; doc < n; ++doc) {
            const QDate day = dayOf(run, doc);
            const QString dayText = day.toString(Qt::ISODate);
            const QString src = deliveryNo(run, doc);
            tx.exec(bench_support::beginStatement(pg));
            // The day becomes part of the number: a return of 11 February 2027 starts with
            // RT270211, its voucher with RK270211.
            const QString key = day.toString(QStringLiteral("yyMMdd"));
            const QString no = bench_support::nextRawNumber(maxNo, QStringLiteral("RT") + key);
            // Summed ahead of the lines, because the set-off check and the voucher need the total
            // before any line is written.
            double total = 0;
            for (int k = 0; k < kLines; ++k) total += quantityOf(k) * 20;
            // The delivery row is read, and on PostgreSQL locked, before the sum already set off,
            // so two returns against one delivery could not both use the same remainder. A
            // delivery not found counts as 0 and ends in the abort below.
            exec(source, {src});
            const double owed = source.next() ? source.value(0).toDouble() : 0;
            // Finishing releases the read, so no select stays open while later statements write,
            // and the query is ready for the next return.
            source.finish();
            exec(settled, {src});
            const double rest = owed - (settled.next() ? settled.value(0).toDouble() : 0);
            settled.finish();
            // The limit is what is left of the delivery: 1,000,000 less nothing set off, against a
            // total of 380.
            if (rest < total) {
                std::fprintf(stderr, "%s: %.2f left to set off\n", qPrintable(src), rest);
                std::abort();
            }
            const QString fund = bench_support::nextRawNumber(maxFund, QStringLiteral("RK") + key);
            exec(voucher, {fund, dayText, QStringLiteral("C01"), QStringLiteral("退货冲应收"),
                           total, QStringLiteral("bench")});
            exec(voucherLine, {fund, src, total});
            for (int k = 0; k < kLines; ++k) {
                const QString g = goodsId(goodsOf(doc, k));
                const double q = quantityOf(k), sums = q * 20;
                // The stock row is read afresh for the line, as earlier returns have changed it.
                // Without a row there is no cost to take the goods back at, so the run ends.
                exec(readStock, {g, QStringLiteral("W1")});
                if (!readStock.next()) std::abort();
                const qint64 id = readStock.value(0).toLongLong();
                const double sq = readStock.value(1).toDouble();
                const double ss = readStock.value(2).toDouble();
                const double price = readStock.value(3).toDouble();
                readStock.finish();
                // The cost is rounded to hundredths before it is added, so stock, journal, return
                // line and delivery line all carry the same amount. Three units at 10 give 30.
                const double cost = std::round(q * price * 100) / 100;
                const double nq = sq + q, ns = ss + cost;
                // The new average is the new cost sum over the new quantity, here 1,000,030 /
                // 100,003 = 10 for three units. The divisor cannot be zero, as the stock starts at
                // 100,000 and grows.
                exec(updateStock, {nq, ns, std::round(ns / nq * 100) / 100, id});
                exec(journal, {dayText, no, QStringLiteral("销售退货"), g, QStringLiteral("W1"), q,
                               price, cost, QStringLiteral("退货"), k + 1, sums,
                               QStringLiteral("C01"), QStringLiteral("客户一")});
                exec(line, {no, k + 1, g, QStringLiteral("W1"), q, 20.0, sums, price, cost, src});
                exec(sourceLine, {src, g});
                // With no matching delivery line the id is NULL, and the update then meets no row,
                // since nothing equals NULL in SQL.
                const QVariant srcLine = sourceLine.next() ? sourceLine.value(0) : QVariant();
                sourceLine.finish();
                exec(follow, {q, sums, cost, srcLine});
            }
            // Written last, when the voucher number and the total are known, but within the same
            // transaction as the lines.
            exec(master, {no, dayText, fund, src, total});
            tx.exec(QStringLiteral("COMMIT"));
        }
        // Milliseconds become seconds. Raw and headless times are kept under separate keys for
        // each engine, from which the ratios are printed at the end.
        keepBest(bench_support::keptKey("raw", pg), t.elapsed() / 1000.0);
    }
    state.counters["returns"] = n;
}

void BM_ReturnHeadless(benchmark::State& state, Engine engine) {
    Connection& c = *db(engine).conn;
    const bool pg = c.dialect().isPostgres();
    const int n = returnCount();
    const int run = nextRun(engine);
    // The stock's settings source holds a reference to this variable. It is declared before the
    // stock and so outlives it, and changing it is enough to move the stock to another day.
    QDate current;
    erp::TVQExportStock stock(&c, QStringLiteral("GoodsStock"));
    stock.setSettingsSource([&current] { return settings(current); });
    // The store and the posting work on the same stock object. Both it and the store are set up
    // outside the timed part.
    erp::BillStore store(c, erp::ReadBillTables(c, QStringLiteral("FrmBillOutT")), &stock);
    erp::db::SqlQuery lines(&c);
    lines.setSql(QStringLiteral("SELECT * FROM DetailGsOutT WHERE BillNo = :BillNo"));
    lines.setParam(QStringLiteral("BillNo"), QString());
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int doc = 0; doc < n; ++doc) {
            // Set before anything else, since the line settings, the header date, the stock's
            // settings and the save all take the day from it.
            current = dayOf(run, doc);
            // Closed and opened again, so the lines of the return before do not stay in the set
            // and get posted with this one.
            lines.close();
            lines.open();
            const erp::LineAmountSettings la = erp::LineAmountSettings::Of(settings(current));
            for (int k = 0; k < kLines; ++k) {
                lines.append();
                lines.fieldByName(QStringLiteral("GoodsId")).setValue(goodsId(goodsOf(doc, k)));
                lines.fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("W1"));
                lines.fieldByName(QStringLiteral("CostPrice")).setValue(0);
                // Price and quantity go through ApplyLineText as text, under the day's settings,
                // instead of being set as plain fields like the ids above.
                erp::ApplyLineText(lines, erp::LineField::Price, QStringLiteral("20"), la);
                erp::ApplyLineText(lines, erp::LineField::Quantity, QString::number(quantityOf(k)),
                                   la);
                lines.post();
            }
            erp::ReturnPosting posting(c, stock, erp::ReturnKind::Sales);
            posting.Header.Dates = current;
            posting.Header.PartnerId = QStringLiteral("C01");
            posting.Header.PartnerName = QStringLiteral("客户一");
            // The return names the delivery of its own run and number, as the raw path does, so
            // the follow-up falls on lines no other return touches.
            posting.Header.SourceNo = deliveryNo(run, doc);
            posting.Header.Refund = false;
            // A refusal converts to true. The run stops there, as timing returns that were not
            // saved would make the comparison worthless.
            if (const erp::DocRefusal r = posting.Validate(lines, true, QString())) {
                std::fprintf(stderr, "refused: %s\n", qPrintable(r.message));
                std::abort();
            }
            erp::db::SqlQuery master;
            store.Save(true, QString(), master, lines, posting.Steps(store, true), current);
        }
        keepBest(bench_support::keptKey("headless", pg), t.elapsed() / 1000.0);
    }
    state.counters["returns"] = n;
}

// ---------------------------------------------------------------- the summary

// A year of deliveries, returns and invoices to 500 customers, ten lines a
// document: 80 % of the lines delivered, 5 % returned, 15 % invoiced.
struct PiaoDb : BenchDatabase {
    explicit PiaoDb(Engine engine) : BenchDatabase(engine, QStringLiteral("piaostat")) {
        Connection& c = *conn;
        erp::schema::Schema::accountSet().create(c);
        const bool pg = c.dialect().isPostgres();
        const int total = piaoLines();
        // Whole divisions: 1,000,000 lines give 80,000 deliveries, 5,000 returns and 15,000
        // invoices of ten lines. The product with 80 must fit an int, which holds up to 26,843,545
        // lines.
        const int deliveries = total * 80 / 100 / kLines;
        const int returns = total * 5 / 100 / kLines;
        const int invoices = total * 15 / 100 / kLines;
        // Builds the SQL for a day from an expression, in the engine's own way. Document 1 passes
        // n * 7 = 7 and gets 2026-01-08. As 7 shares no factor with 365, the documents pass
        // through all the days of the year.
        auto date = [&](const QString& n) {
            return pg ? QStringLiteral(
                            "TO_CHAR(DATE '2026-01-01' + CAST((%1) % 365 AS INTEGER), "
                            "'YYYY-MM-DD')")
                            .arg(n)
                      : QStringLiteral("DATE('2026-01-01', '+' || ((%1) % 365) || ' days')").arg(n);
        };
        c.transact([&] {
            c.execute(numbers(500) +
                      QStringLiteral("INSERT INTO Client (Id, Name, IsClient) SELECT 'C' || %1, "
                                     "'客户' || %1, 1 FROM s")
                          .arg(padded(QStringLiteral("n"), 4)));
            c.execute(numbers(kGoods) +
                      QStringLiteral("INSERT INTO Goods (Id, Name, Unit) SELECT 'G' || %1, "
                                     "'商品' || %1, '个' FROM s")
                          .arg(padded(QStringLiteral("n"), 5)));
            c.execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('W1', '仓库1')"));
            // One row per kind of document, so a single loop writes the three pairs of tables. The
            // invoice lines are written without a storage, which the last member switches off.
            const struct {
                const char* master;
                const char* detail;
                const char* prefix;
                int documents;
                bool storage;
            } kinds[] = {{"GoodsOut", "DetailGsO", "XS", deliveries, true},
                         {"GoodsOutT", "DetailGsOutT", "XT", returns, true},
                         {"GoodsOutP", "DetailGsOP", "XP", invoices, false}};
            for (const auto& k : kinds) {
                const QString no =
                    QStringLiteral("'%1' || %2")
                        .arg(QLatin1String(k.prefix), padded(QStringLiteral("n"), 9));
                // The customer is n % 500 + 1, which stays within 1 to 500: document 499 belongs
                // to C0500, document 500 to C0001.
                c.execute(numbers(k.documents) +
                          QStringLiteral("INSERT INTO %1 (BillNo, Dates, Client) SELECT %2, %3, "
                                         "'C' || %4 FROM s")
                              .arg(QLatin1String(k.master), no, date(QStringLiteral("n * 7")),
                                   padded(QStringLiteral("n % 500 + 1"), 4)));
                const QString doc =
                    QStringLiteral("'%1' || %2")
                        .arg(QLatin1String(k.prefix),
                             padded(QStringLiteral("(n - 1) / %1 + 1").arg(kLines), 9));
                // Each arg call fills the lowest markers still open, so the three calls must stay
                // in this order: 1 to 3, then 4, then 5 and 6. The storage column and its value
                // are put in or left out together, which keeps columns and values in step.
                c.execute(
                    numbers(k.documents * kLines) +
                    QStringLiteral("INSERT INTO %1 (BillNo, ItemIndex, GoodsId, %2Quantity, Price, "
                                   "Sums) SELECT %3, (n - 1) % %4 + 1, 'G' || %5, %6"
                                   "1 + n % 5, 20, 20 * (1 + n % 5) FROM s")
                        .arg(QLatin1String(k.detail),
                             k.storage ? QStringLiteral("StorageNo, ") : QString(), doc)
                        .arg(kLines)
                        .arg(padded(QStringLiteral("n % ") + QString::number(kGoods) +
                                        QStringLiteral(" + 1"),
                                    5),
                             k.storage ? QStringLiteral("'W1', ") : QString()));
            }
        });
        // Run after the rows are in, so the planner's statistics describe the full tables.
        c.execute(QStringLiteral("ANALYZE"));
    }
};

void BM_CustomerSummary(benchmark::State& state, PiaoDb* piao) {
    Connection& c = *piao->conn;
    // The statement is described once, outside the loop; turning it into SQL, binding and reading
    // it belong to the measured time.
    const erp::QuerySelect s = erp::queries::PiaoStatSelect(
        true, erp::queries::PiaoLevel::Partner,
        erp::QueryCondition::dateRange(QStringLiteral("Dates"), QDate(2026, 6, 1),
                                       QDate(2026, 6, 30)));
    int rows = 0;
    double sum = 0;
    for (auto _ : state) {
        erp::db::SqlQuery q(&c);
        q.setSql(s.sql(c.dialect()));
        s.bind(q);
        q.open();
        // Set back for each pass, so the counters show the result of one reading and not a sum
        // over the passes.
        rows = 0;
        sum = 0;
        for (q.first(); !q.eof(); q.next()) {
            ++rows;
            sum += q.fieldByName(QStringLiteral("OutSum")).asFloat();
        }
    }
    state.counters["customers"] = rows;
    state.counters["delivered"] = sum;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (const auto& [engine, name] : bench_support::benchEngines()) {
        // Raw and headless take turns, so the growth of the stock journal they share weighs on
        // both paths and not just on the one that would run last.
        for (int round = 0; round < kRounds; ++round) {
            benchmark::RegisterBenchmark((std::string("BM_ReturnRaw/") + name).c_str(),
                                         BM_ReturnRaw, engine)
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
            benchmark::RegisterBenchmark((std::string("BM_ReturnHeadless/") + name).c_str(),
                                         BM_ReturnHeadless, engine)
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
        }
    }
    // The map owns the databases and the registered benchmarks hold plain pointers to them, so it
    // must not be cleared before the benchmarks have run.
    std::map<Engine, std::unique_ptr<PiaoDb>> piao;
    for (const auto& [engine, name] : bench_support::benchEngines()) {
        QElapsedTimer t;
        t.start();
        piao[engine] = std::make_unique<PiaoDb>(engine);
        std::printf("%s: %d delivery, return and invoice lines written in %.1f s\n", name,
                    piaoLines(), t.elapsed() / 1000.0);
        // This benchmark only reads, so unlike the returns it may repeat as often as two seconds
        // allow.
        benchmark::RegisterBenchmark((std::string("BM_CustomerSummaryOfAMonth/") + name).c_str(),
                                     BM_CustomerSummary, piao[engine].get())
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    }
    benchmark::Initialize(&argc, argv);
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench_support::printKeptRatios(
        QStringLiteral("%1 sales returns of %2 lines").arg(returnCount()).arg(kLines).toStdString(),
        " (limit 2)");
    // The reporter also holds the return benchmarks; finding the name at position 0 picks out the
    // summaries.
    for (const auto& [name, ms] : reporter.best)
        if (name.rfind("BM_CustomerSummaryOfAMonth", 0) == 0)
            std::printf("%s over %d lines: %.1f ms (limit 1000 ms on SQLite)\n", name.c_str(),
                        piaoLines(), ms);
    // The databases go while the Qt application object still exists, which their connections rely
    // on.
    Dbs::dropAll();
    piao.clear();
    benchmark::Shutdown();
    return 0;
}
