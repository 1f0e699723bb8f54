// Purchase orders saved through the headless order path (validation, the
// locked number, the master row, ten lines with their quantities on order)
// against a raw-insert baseline that writes the same rows with prepared
// statements in one transaction per order, in the same process; and the
// shortage list over 100,000 stock rows. SQLite always; PostgreSQL as well
// when ERP_TEST_PG_HOST names a server. ERP_BENCH_ORDERS sets the number of
// orders of each run (10,000 by default), ERP_BENCH_STOCK_ROWS the stock rows
// of the shortage list (100,000).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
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
#include "schema/Schema.h"
#include "trade/core/OrderPosting.h"
#include "trade/core/ShortageList.h"

namespace {

using bench_support::BenchDatabase;
using bench_support::keepBest;
using erp::db::Connection;
using erp::db::Engine;

// Times the same synthetic purchase orders on two write paths, then times a shortage query on a
// separate database. Both order paths derive goods, storages, quantities and prices from the order
// and line index alone, so order d carries the same ten lines in each. They share one database per
// engine, and a run counter gives each run its own stretch of dates. Timings are kept under a key
// per path and engine, and main prints the ratios once all runs are done. The shortage part builds
// its own stock rows and reports the best of three rounds.
constexpr int kGoods = 200;
constexpr int kStorages = 5;
constexpr int kLines = 10;

int orderCount() {
    return bench_support::envCount("ERP_BENCH_ORDERS", 10000);
}
int stockRows() {
    return bench_support::envCount("ERP_BENCH_STOCK_ROWS", 100000);
}

QString goodsId(int g) {
    // The width of 5 is a minimum with zero padding: 7 becomes G00007, while 123456 would keep all
    // six digits. The seeding and both order paths build ids here, so their keys match.
    return QStringLiteral("G%1").arg(g, 5, 10, QLatin1Char('0'));
}
QString storageId(int s) {
    return QStringLiteral("W%1").arg(s);
}

// Master data has to exist before an order is written: the supplier S01 named by every order, the
// storages W1 to W5, the goods, and a stock row for each pair of goods and storage. The baseline's
// tables are created in the same transaction.
struct OrderDb : BenchDatabase {
    explicit OrderDb(Engine engine) : BenchDatabase(engine, QStringLiteral("ordersave")) {
        erp::schema::Schema::accountSet().create(*conn);
        conn->transact([&] {
            conn->execute(QStringLiteral(
                "INSERT INTO Client (Id, Name, IsSupplier) VALUES ('S01', '供应商一', 1)"));
            for (int s = 1; s <= kStorages; ++s)
                conn->execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES (?, ?)"),
                              {storageId(s), QStringLiteral("仓库%1").arg(s)});
            for (int g = 0; g < kGoods; ++g) {
                conn->execute(
                    QStringLiteral("INSERT INTO Goods (Id, Name, InPrice) VALUES (?, ?, 10)"),
                    {goodsId(g), QStringLiteral("商品%1").arg(g)});
                // 200 goods in 5 storages make 1,000 stock rows. The baseline raises the quantity
                // on order with a plain UPDATE, which changes nothing where the row is absent, so
                // every pair an order line can name is inserted here.
                for (int s = 1; s <= kStorages; ++s)
                    conn->execute(
                        QStringLiteral(
                            "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, "
                            "CostPrice) VALUES (?, ?, 0, 0, 10)"),
                        {goodsId(g), storageId(s)});
            }
            // The baseline's own tables, shaped like the order tables.
            conn->execute(QStringLiteral(
                "CREATE TABLE RawOrder (BillNo VARCHAR(20) NOT NULL, Dates VARCHAR(10), "
                "Supplier VARCHAR(30), Operator VARCHAR(40), TotalSum DOUBLE PRECISION)"));
            // The baseline looks up the highest number in a range of BillNo for each order. The
            // index supports that lookup as the table grows, and being unique it also rejects a
            // number used twice.
            conn->execute(QStringLiteral("CREATE UNIQUE INDEX ux_RawOrder ON RawOrder (BillNo)"));
            conn->execute(QStringLiteral(
                "CREATE TABLE RawOrderDlt (BillNo VARCHAR(20), ItemIndex INTEGER, "
                "GoodsId VARCHAR(30), StorageNo VARCHAR(30), Quantity DOUBLE PRECISION, "
                "Price DOUBLE PRECISION, Sums NUMERIC(19,4), TaxSums NUMERIC(19,4))"));
            // Not unique, because the ten lines of an order share one BillNo.
            conn->execute(QStringLiteral("CREATE INDEX ix_RawOrderDlt ON RawOrderDlt (BillNo)"));
        });
    }
};

using Dbs = bench_support::PerEngine<OrderDb>;
OrderDb& db(Engine e) {
    return Dbs::of(e);
}

// The rate of 0.17 has to agree with the factors 117 and 17 in the baseline and with the rate text
// entered on the headless lines; change them together. StartDate lies well before the first order
// day in 2027.
erp::PostingSettings settings(const QDate& day) {
    erp::PostingSettings s;
    s.SysDate = day;
    s.StartDate = QDate(2020, 1, 1);
    s.UseName = QStringLiteral("bench");
    s.TaxRate = 0.17;
    return s;
}

// Orders are numbered per day: 900 a day keeps within the three digits.
QDate dayOf(int run, int doc) {
    // The integer division moves on one day after every 900 orders, and each run starts 40 days
    // after the one before. Run 2, order 1800 gives 80 + 2 = 82 days, which is 2027-03-24. The
    // default 10,000 orders use 12 days; up to 36,000 orders stay within a run's 40 days.
    return QDate(2027, 1, 1).addDays(run * 40 + doc / 900);
}

// Counts the calls of both order benchmarks together, so the first run is 1 and no two runs get
// the same number.
int g_run = 0;

// The statements are prepared once per iteration, inside the timed part, and then rebound for each
// order. Each order takes its number, inserts its lines, raises the quantities on order and writes
// its master row between one begin and one commit.
void BM_OrderRaw(benchmark::State& state, Engine engine) {
    Connection& c = *db(engine).conn;
    const bool pg = c.dialect().isPostgres();
    const int n = orderCount();
    const int run = ++g_run;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QSqlQuery maxNo(c.database()), master(c.database()), line(c.database()),
            onOrder(c.database()), tx(c.database());
        maxNo.prepare(
            QStringLiteral("SELECT MAX(BillNo) FROM RawOrder WHERE BillNo >= ? AND BillNo <= ?"));
        master.prepare(
            QStringLiteral("INSERT INTO RawOrder (BillNo, Dates, Supplier, Operator, TotalSum) "
                           "VALUES (?, ?, ?, ?, ?)"));
        line.prepare(QStringLiteral(
            "INSERT INTO RawOrderDlt (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, "
            "Price, Sums, TaxSums) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        onOrder.prepare(
            QStringLiteral("UPDATE GoodsStock SET OrdInQty = COALESCE(OrdInQty, 0) + ? "
                           "WHERE GoodsId = ? AND StorageNo = ?"));
        for (int d = 0; d < n; ++d) {
            const QDate day = dayOf(run, d);
            tx.exec(bench_support::beginStatement(pg));
            // The prefix carries the day, for example RO270324, so numbering is separate for each
            // day. The lookup happens inside the order's transaction, after the begin.
            const QString no = bench_support::nextRawNumber(
                maxNo, QStringLiteral("RO") + day.toString(QStringLiteral("yyMMdd")));
            double total = 0;
            for (int k = 0; k < kLines; ++k) {
                // Steps of 13 over 200 goods never meet within ten lines, so an order names ten
                // different goods. Order 30, line index 9 gives (210 + 117) % 200 = 127.
                const int g = (d * 7 + k * 13) % kGoods;
                // The sum includes 17% tax and is rounded to cents: multiplying by 117 gives the
                // amount in hundredths. Order 0, line index 1 has goods 13, quantity 2 and price
                // 13, so 26 * 117 = 3042 gives 30.42, and the tax share below is 442 / 100 = 4.42.
                const double q = 1 + k % 4, p = 10 + g % 5, sums = std::round(q * p * 117) / 100;
                total += sums;
                const QVariantList v{no, k + 1, goodsId(g), storageId(1 + (d + k) % kStorages),
                                     q,  p,     sums,       std::round(q * p * 17) / 100};
                for (int i = 0; i < v.size(); ++i) line.bindValue(i, v[i]);
                line.exec();
                onOrder.bindValue(0, q);
                onOrder.bindValue(1, goodsId(g));
                onOrder.bindValue(2, storageId(1 + (d + k) % kStorages));
                onOrder.exec();
            }
            // The master row comes after the lines because its total is only complete once the
            // line loop has added them up.
            const QVariantList m{no, day.toString(Qt::ISODate), QStringLiteral("S01"),
                                 QStringLiteral("bench"), total};
            for (int i = 0; i < m.size(); ++i) master.bindValue(i, m[i]);
            master.exec();
            tx.exec(QStringLiteral("COMMIT"));
        }
        keepBest(bench_support::keptKey("raw", pg), t.elapsed() / 1000.0);
    }
    state.counters["orders"] = n;
}

void BM_OrderHeadless(benchmark::State& state, Engine engine) {
    Connection& c = *db(engine).conn;
    const bool pg = c.dialect().isPostgres();
    const int n = orderCount();
    const int run = ++g_run;
    QDate current;
    erp::TVQExportStock stock(&c, QStringLiteral("GoodsStock"));
    // The callback holds a reference to current, not a copy, so assigning a new day in the loop
    // changes what the stock component reads next. For that reason current is declared first and
    // outlives stock.
    stock.setSettingsSource([&current] { return settings(current); });
    erp::BillStore store(c, erp::ReadBillTables(c, QStringLiteral("FrmOrderIn")), &stock);
    erp::db::SqlQuery lines(&c);
    lines.setSql(QStringLiteral("SELECT * FROM DetailInOrder WHERE BillNo = :BillNo"));
    lines.setParam(QStringLiteral("BillNo"), QString());
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int d = 0; d < n; ++d) {
            // Set before anything else in the order, since the line settings, the header date, the
            // settings callback and the save all take their day from it.
            current = dayOf(run, d);
            lines.close();
            lines.open();
            const erp::LineAmountSettings la = erp::LineAmountSettings::Of(settings(current));
            for (int k = 0; k < kLines; ++k) {
                const int g = (d * 7 + k * 13) % kGoods;
                lines.append();
                lines.fieldByName(QStringLiteral("GoodsId")).setValue(goodsId(g));
                lines.fieldByName(QStringLiteral("StorageNo"))
                    .setValue(storageId(1 + (d + k) % kStorages));
                // Price, rate and quantity go in as text through the line calculation instead of
                // being set as plain fields. The quantity comes last, when price and rate are
                // already in place.
                erp::ApplyLineText(lines, erp::LineField::Price, QString::number(10 + g % 5), la);
                erp::ApplyLineText(lines, erp::LineField::TaxRate, QStringLiteral("0.17"), la);
                erp::ApplyLineText(lines, erp::LineField::Quantity, QString::number(1 + k % 4), la);
                lines.post();
            }
            erp::OrderPosting posting(c, stock, erp::OrderKind::PurchaseOrder);
            posting.Header.Dates = current;
            posting.Header.PartnerId = QStringLiteral("S01");
            posting.Header.PartnerName = QStringLiteral("供应商一");
            // A rejected order ends the whole process, so a run cannot report a time for orders
            // that were not saved. The header is filled before this call.
            if (posting.Validate(lines)) std::abort();
            erp::db::SqlQuery master;
            store.Save(true, QString(), master, lines, posting.Steps(store, true), current);
        }
        keepBest(bench_support::keptKey("headless", pg), t.elapsed() / 1000.0);
    }
    state.counters["orders"] = n;
}

// The shortage list over many stock rows, once on its own database.
void shortageList() {
    BenchDatabase big(Engine::SQLite, QStringLiteral("shortage"));
    Connection& c = *big.conn;
    erp::schema::Schema::accountSet().create(c);
    const int rows = stockRows();
    // Whole goods only: 100,000 rows make 20,000 goods with 5 stock rows each, and 12 rows would
    // make 2 goods and 10 stock rows.
    const int goods = rows / kStorages;
    c.transact([&] {
        for (int s = 1; s <= kStorages; ++s)
            c.execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES (?, ?)"),
                      {storageId(s), storageId(s)});
        QSqlQuery g(c.database()), st(c.database());
        g.prepare(QStringLiteral(
            "INSERT INTO Goods (Id, Name, MinQuantity, SortCode) VALUES (?, ?, ?, '0001')"));
        st.prepare(QStringLiteral(
            "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, CostPrice) "
            "VALUES (?, ?, ?, 0, 1)"));
        for (int i = 0; i < goods; ++i) {
            g.bindValue(0, goodsId(i));
            g.bindValue(1, QStringLiteral("商品%1").arg(i));
            // The minimum of 10 is set against quantities from 0 to 19: goods 3 in storage 4 holds
            // 7, below it, and goods 9 in storage 5 holds 14, above it.
            g.bindValue(2, 10);
            g.exec();
            for (int s = 1; s <= kStorages; ++s) {
                st.bindValue(0, goodsId(i));
                st.bindValue(1, storageId(s));
                st.bindValue(2, (i + s) % 20);  // about half of the rows short
                st.exec();
            }
        }
    });
    // Zero means no round has been measured yet, so the first round sets it and later ones replace
    // it only when faster.
    double bestSeconds = 0;
    int listed = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        QVariantMap params;
        erp::db::SqlQuery q(&c);
        q.setSql(erp::ShortageSql({}, params));
        q.open();
        // The count is taken before the clock is read, so any reading it causes belongs to the
        // measured time.
        listed = q.recordCount();
        const double s = t.elapsed() / 1000.0;
        if (bestSeconds == 0 || s < bestSeconds) bestSeconds = s;
    }
    std::printf("shortage list over %d stock rows, sqlite: %.3f s (%d rows short)\n", rows,
                bestSeconds, listed);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (const auto& [engine, name] : bench_support::benchEngines()) {
        // One iteration is a full run of orderCount() orders. The run number is fixed per call,
        // not per iteration, so a second iteration would return to the same days and put 1,800
        // orders on a day meant for 900.
        benchmark::RegisterBenchmark((std::string("BM_OrderRaw/") + name).c_str(), BM_OrderRaw,
                                     engine)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
        benchmark::RegisterBenchmark((std::string("BM_OrderHeadless/") + name).c_str(),
                                     BM_OrderHeadless, engine)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
        // The baseline is registered again after the headless path and stores its time under the
        // same key as the first raw run, so the comparison does not hang on a single raw run made
        // before the tables had grown.
        benchmark::RegisterBenchmark((std::string("BM_OrderRaw/") + name + "/again").c_str(),
                                     BM_OrderRaw, engine)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    bench_support::printKeptRatios(
        QStringLiteral("%1 orders of %2 lines").arg(orderCount()).arg(kLines).toStdString());
    // The order databases are dropped only after the ratios are printed and before the shortage
    // database is built.
    Dbs::dropAll();
    shortageList();
    benchmark::Shutdown();
    return 0;
}
