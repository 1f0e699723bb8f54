// The stock queries over a large journal, in one run on each engine:
// 1,000,000 journal rows of 2,000 goods in 3 warehouses over two years.
// - one goods' stock ledger for a month (every warehouse): the aim is under
//   50 ms on SQLite, the journal searched by its goods-and-date index (the
//   plan is printed);
// - the month's stock summary over all goods: under 150 ms on either engine,
//   read from the journal's month sums alone, December being a whole month
//   (the journal's whole history summed by a hand-written statement is the
//   baseline, whose figures the summary's must equal: the program says
//   whether they do);
// - the distribution of every goods over the warehouses: under 1 s.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "queries/core/StockLedger.h"
#include "queries/core/StockQueries.h"
#include "schema/Schema.h"

namespace {

using erp::db::Connection;
using erp::db::Engine;

constexpr int kGoods = 2000;
constexpr int kJournalRows = 1000000;
const QDate kFrom(2026, 12, 1), kTo(2026, 12, 31);

struct LedgerDb : bench_support::BenchDatabase {
    explicit LedgerDb(Engine engine) : BenchDatabase(engine, QStringLiteral("stockledger")) {
        erp::schema::Schema::accountSet().create(*conn);
        conn->execute(
            QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('01', '总仓'), ('02', '分仓'), "
                           "('03', '门店')"));
        conn->transact([&] {
            // Goods G0001 .. G2000, a stock row in each warehouse.
            fillNumberedGoods(kGoods, QStringLiteral("G"), QStringLiteral("goods"));
            for (const char* w : {"01", "02", "03"})
                conn->execute(
                    QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, "
                                   "CostPrice, CostSum) SELECT Id, '%1', 0, 0, 0 FROM Goods")
                        .arg(QLatin1String(w)));
            // Row n: goods n % 2000, warehouse n % 3, day n % 730 from 2025-01-01,
            // a receipt of 10 worth 100 on even rows, an issue of 3 worth 30 on odd ones.
            conn->execute(
                numbers(kJournalRows) +
                QStringLiteral(
                    "INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, InQty, "
                    "InCostSum, InSum, OutQty, OutCostSum, OutSum, ItemIndex) SELECT %1, "
                    "'JH' || %2, 'bench', 'G' || %3, '0' || (1 + n % 3), "
                    "CASE WHEN n % 2 = 0 THEN 10 ELSE 0 END, CASE WHEN n % 2 = 0 THEN 100 ELSE 0 "
                    "END, "
                    "CASE WHEN n % 2 = 0 THEN 100 ELSE 0 END, CASE WHEN n % 2 = 1 THEN 3 ELSE 0 "
                    "END, "
                    "CASE WHEN n % 2 = 1 THEN 30 ELSE 0 END, CASE WHEN n % 2 = 1 THEN 30 ELSE 0 "
                    "END, 1 "
                    "FROM s")
                    .arg(dayAfter(QDate(2025, 1, 1), QStringLiteral("n % 730")),
                         padded(QStringLiteral("n"), 9),
                         padded(QStringLiteral("1 + n % 2000"), 4)));
            // The stock rows as the journal says.
            conn->execute(QStringLiteral(
                "UPDATE GoodsStock SET Quantity = (SELECT SUM(InQty - OutQty) FROM GsInOutDlt j "
                "WHERE j.GoodsId = GoodsStock.GoodsId AND j.StorageNo = GoodsStock.StorageNo), "
                "CostSum = (SELECT SUM(InCostSum - OutCostSum) FROM GsInOutDlt j "
                "WHERE j.GoodsId = GoodsStock.GoodsId AND j.StorageNo = GoodsStock.StorageNo)"));
        });
        // Written in one statement, the journal left a version of its month
        // sum's row for every row it added; two years of single postings
        // leave the table as compact as the server's maintenance keeps it.
        if (conn->dialect().isPostgres()) conn->execute(QStringLiteral("VACUUM FULL GsInOutMonth"));
        analyze();
    }
};

using Databases = bench_support::PerEngine<LedgerDb>;

LedgerDb& ledgerDb(Engine engine) {
    return Databases::of(engine);
}

void BM_GoodsMonthLedger(benchmark::State& state, Engine engine) {
    LedgerDb& db = ledgerDb(engine);
    for (auto _ : state) {
        auto q = erp::stockq::StkInOutStat(*db.conn, kFrom, kTo, QStringLiteral("G1234"), {}, {});
        benchmark::DoNotOptimize(q->recordCount());
    }
}

void BM_MonthSummaryAllGoods(benchmark::State& state, Engine engine) {
    LedgerDb& db = ledgerDb(engine);
    for (auto _ : state) {
        auto q = erp::stockq::StkInOutStatTotal(*db.conn, kFrom, kTo, {}, {}, {});
        benchmark::DoNotOptimize(q->recordCount());
    }
}

void BM_Distribution(benchmark::State& state, Engine engine) {
    LedgerDb& db = ledgerDb(engine);
    const QStringList storages = erp::stockq::StorageCodes(*db.conn);
    for (auto _ : state) {
        const auto rows = erp::stockq::ReadStockDistribution(*db.conn, storages, {});
        benchmark::DoNotOptimize(rows.size());
    }
}

// The month summary as one hand-written statement over the whole journal:
// every goods' rows before December summed for its opening.
QString wholeJournalSummary() {
    const auto fixed = [](const char* column) {
        return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 10000) AS BIGINT)")
            .arg(QLatin1String(column));
    };
    const QString in = fixed("InQty"), out = fixed("OutQty"), inCost = fixed("InCostSum"),
                  outCost = fixed("OutCostSum");
    return QStringLiteral(
               "WITH fo AS (SELECT GoodsId, SUM(%1) AS q, SUM(%2) AS v FROM GoodsStock "
               "GROUP BY GoodsId), "
               "j AS (SELECT GoodsId, SUM(CASE WHEN Dates < :f THEN %3 - %4 ELSE 0 END) AS bq, "
               "SUM(CASE WHEN Dates < :f THEN %5 - %6 ELSE 0 END) AS bv, "
               "SUM(CASE WHEN Dates >= :f THEN %3 ELSE 0 END) AS iq, "
               "SUM(CASE WHEN Dates >= :f THEN %5 ELSE 0 END) AS iv, "
               "SUM(CASE WHEN Dates >= :f THEN %4 ELSE 0 END) AS oq, "
               "SUM(CASE WHEN Dates >= :f THEN %6 ELSE 0 END) AS ov "
               "FROM GsInOutDlt WHERE Dates < :t GROUP BY GoodsId) "
               "SELECT g.Id, fo.q + COALESCE(j.bq, 0) AS fq, fo.v + COALESCE(j.bv, 0) AS fv, "
               "COALESCE(j.iq, 0) AS iq, COALESCE(j.iv, 0) AS iv, COALESCE(j.oq, 0) AS oq, "
               "COALESCE(j.ov, 0) AS ov "
               "FROM Goods g JOIN fo ON fo.GoodsId = g.Id LEFT JOIN j ON j.GoodsId = g.Id "
               "ORDER BY g.Id")
        .arg(fixed("FirstQty"), fixed("FirstSum"), in, out, inCost, outCost);
}

QList<QStringList> wholeJournalRows(Connection& conn) {
    erp::db::SqlQuery q(&conn);
    q.setSql(wholeJournalSummary());
    q.setParam(QStringLiteral("f"), kFrom.toString(Qt::ISODate));
    q.setParam(QStringLiteral("t"), kTo.addDays(1).toString(Qt::ISODate));
    q.open();
    QList<QStringList> rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList r{q.field(0).asString()};
        for (int i = 1; i < 7; ++i)
            r << QString::number(double(q.field(i).asInteger()) / 10000.0, 'f', 4);
        rows << r;
    }
    return rows;
}

void BM_MonthSummaryWholeJournal(benchmark::State& state, Engine engine) {
    LedgerDb& db = ledgerDb(engine);
    for (auto _ : state) benchmark::DoNotOptimize(wholeJournalRows(*db.conn).size());
}

// The summary's figures against the whole journal's, every goods.
bool sameFiguresAsTheWholeJournal(Engine engine) {
    LedgerDb& db = ledgerDb(engine);
    auto q = erp::stockq::StkInOutStatTotal(*db.conn, kFrom, kTo, {}, {}, {});
    QList<QStringList> rows;
    for (q->first(); !q->eof(); q->next()) {
        QStringList r{q->fieldByName(QStringLiteral("GoodsId")).asString()};
        for (const char* c : {"FirstQty", "FirstSum", "InQty", "InSum", "OutQty", "OutSum"})
            r << QString::number(q->fieldByName(QLatin1String(c)).asFloat(), 'f', 4);
        rows << r;
    }
    const QList<QStringList> whole = wholeJournalRows(*db.conn);
    for (int i = 0; i < std::min(rows.size(), whole.size()); ++i)
        if (rows[i] != whole[i]) {
            std::printf("first difference: %s against %s\n",
                        qPrintable(rows[i].join(QLatin1Char(' '))),
                        qPrintable(whole[i].join(QLatin1Char(' '))));
            return false;
        }
    return !rows.isEmpty() && rows.size() == whole.size();
}

// How SQLite reads the journal for one goods' ledger.
void printLedgerPlan() {
    LedgerDb& db = ledgerDb(Engine::SQLite);
    auto probe = erp::stockq::StkInOutStat(*db.conn, kFrom, kTo, QStringLiteral("G1234"), {}, {});
    const QHash<QString, QString> values = {
        {QStringLiteral("DateFrom"), QStringLiteral("2026-12-01")},
        {QStringLiteral("AfterTo"), QStringLiteral("2027-01-01")},
        {QStringLiteral("OpenMonth"), QStringLiteral("2026-12")},
        {QStringLiteral("DateFromText"), QStringLiteral("2026-12-01")},
        {QStringLiteral("DateToText"), QStringLiteral("2026-12-31")},
        {QStringLiteral("g1"), QStringLiteral("G1234")}};
    QSqlQuery plan(db.conn->database());
    if (!plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + probe->sql())) return;
    for (const QString& name : probe->paramNames())
        plan.bindValue(QLatin1Char(':') + name, values.value(name, name));
    if (!plan.exec()) return;
    std::printf("SQLite plan of one goods' ledger (journal reads):\n");
    while (plan.next()) {
        const QString detail = plan.value(3).toString();
        if (detail.contains(QLatin1String("j USING"), Qt::CaseInsensitive) ||
            detail.contains(QLatin1String("GsInOutDlt"), Qt::CaseInsensitive))
            std::printf("  %s\n", detail.toUtf8().constData());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto engines = bench_support::benchEngines();
    for (const auto& [engine, name] : engines)
        bench_support::registerOnEngine(
            engine, name,
            {{"BM_GoodsMonthLedger", BM_GoodsMonthLedger},
             {"BM_MonthSummaryAllGoods", BM_MonthSummaryAllGoods},
             {"BM_MonthSummaryWholeJournal", BM_MonthSummaryWholeJournal},
             {"BM_Distribution", BM_Distribution}},
            {.minSeconds = 0.5});
    benchmark::Initialize(&argc, argv);
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printLedgerPlan();
    for (const auto& [engine, name] : engines) {
        // How each engine reads the month summary of all goods.
        Connection& conn = *ledgerDb(engine).conn;
        auto probe = erp::stockq::StkInOutStatTotal(conn, kFrom, kTo, {}, {}, {});
        QList<QPair<QString, QVariant>> params;
        for (const QString& p : probe->paramNames()) params.append({p, probe->param(p)});
        bench_support::printPlan(conn, "the month summary of all goods", probe->sql(), params);
    }
    for (const auto& [engine, name] : engines) {
        const std::string n = name;
        const double summary = reporter.best["BM_MonthSummaryAllGoods/" + n];
        const double whole = reporter.best["BM_MonthSummaryWholeJournal/" + n];
        std::printf(
            "%s, %d journal rows, %d goods: one goods' month ledger %.1f ms (aim < 50), month "
            "summary of all goods %.0f ms (aim < 150; the whole journal summed %.0f ms, ratio "
            "%.2f; same figures: %s), distribution %.0f ms (aim < 1000)\n",
            name, kJournalRows, kGoods, reporter.best["BM_GoodsMonthLedger/" + n], summary, whole,
            whole > 0 ? summary / whole : 0.0, sameFiguresAsTheWholeJournal(engine) ? "yes" : "NO",
            reporter.best["BM_Distribution/" + n]);
    }
    Databases::dropAll();
    benchmark::Shutdown();
    return 0;
}
