/*
 * runAgainstRaw registers the two benchmark functions for the engines, lets BestTimesReporter keep
 * the fastest figures and prints their ratio. The functions get their database from benchDb, which
 * builds it on first use and shares it between the runs of an engine until runAgainstRaw clears
 * the map. saveRaw is one baseline document: it takes the lines from documentLines and sends them
 * through RawStatements in one transaction. RawStatements prepares against tables that the BenchDb
 * constructor creates, so it must be built after that database, on its connection.
 */
#pragma once

// What the document-saving benchmarks share: the account set they save into,
// the documents' lines, and the baseline that writes exactly the same rows
// with raw prepared statements and the arithmetic inline.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"
#include "schema/Schema.h"

namespace posting_bench {

using erp::db::Connection;
using erp::db::ConnectionSettings;
using erp::db::Engine;

// Set by each benchmark program.
struct Config {
    const char* name;                      // part of the PostgreSQL database's name
    bool detailSums;                       // the detail tables carry the line amount
    // Called inside the set-up transaction, after the goods are inserted, so its rows may refer to
    // them.
    void (*extraSetup)(Connection& conn);  // more set-up rows, or nullptr
};
// Defined once by the program. detailSums decides both the detail table's columns and the number
// of values saveRaw binds, so the answer must not change during a run.
const Config& benchConfig();

constexpr int kDocuments = 50;  // N per iteration (one business date per iteration)
constexpr int kLines = 10;      // K
constexpr int kGoods = 40;
constexpr int kStorages = 3;

// The amount is quantity times unit price, so amount / quantity gives the price back. The quantity
// is at least 1, which keeps that division defined.
struct Line {
    QString goods, storage;
    double quantity, amount;
};

inline QList<Line> documentLines(int doc) {
    QList<Line> lines;
    for (int k = 0; k < kLines; ++k) {
        // 3 and 40 share no factor, so the ten lines of a document name ten different goods and no
        // stock row is touched twice in one document. Document 1 runs from goods 7 (k = 0) to
        // goods 34 (k = 9).
        const int g = (doc * 7 + k * 3) % kGoods;
        // Document 1, line k = 2: goods G013, storage S1, quantity 3, amount 3 * 13 = 39. The unit
        // price 10 + g % 5 is the InPrice the set-up gives the same goods.
        lines << Line{QStringLiteral("G%1").arg(g, 3, 10, QLatin1Char('0')),
                      QStringLiteral("S%1").arg((doc + k) % kStorages + 1), 1.0 + (k % 4),
                      (1.0 + (k % 4)) * (10.0 + g % 5)};
    }
    return lines;
}

struct BenchDb : bench_support::BenchDatabase {
    explicit BenchDb(Engine engine) : BenchDatabase(engine, QLatin1String(benchConfig().name)) {
        erp::schema::Schema::accountSet().create(*conn);
        conn->transact([&] {
            // Both table pairs get the same columns and indexes, so that neither side has cheaper
            // rows to write. saveRaw fills the RawBill pair.
            for (const char* t : {"BenchBill", "RawBill"}) {
                conn->execute(QStringLiteral("CREATE TABLE %1 (BillNo VARCHAR(20) NOT NULL, "
                                             "Dates VARCHAR(10), Operator VARCHAR(30))")
                                  .arg(QLatin1String(t)));
                // Turns a number given out twice into an error, and lets the MAX(BillNo) look-up
                // of the raw numbering search a range instead of the whole table.
                conn->execute(QStringLiteral("CREATE UNIQUE INDEX ux_%1_BillNo ON %1 (BillNo)")
                                  .arg(QLatin1String(t)));
                conn->execute(
                    QStringLiteral("CREATE TABLE %1Dlt (BillNo VARCHAR(20), ItemIndex INTEGER, "
                                   "GoodsId VARCHAR(30), StorageNo VARCHAR(30), Quantity "
                                   "DOUBLE PRECISION, %2CostPrice DOUBLE PRECISION, CostSum "
                                   "NUMERIC(19,4))")
                        .arg(QLatin1String(t), benchConfig().detailSums
                                                   ? QStringLiteral("Sums NUMERIC(19,4), ")
                                                   : QString()));
                conn->execute(QStringLiteral("CREATE INDEX ix_%1Dlt_BillNo ON %1Dlt (BillNo)")
                                  .arg(QLatin1String(t)));
            }
            conn->execute(QStringLiteral(
                "INSERT INTO BillType (BillCode, BillType) VALUES ('BenchBill', 'BB')"));
            // The RB here is the same prefix saveRaw puts before its numbers.
            conn->execute(QStringLiteral(
                "INSERT INTO BillType (BillCode, BillType) VALUES ('RawBill', 'RB')"));
            // InPrice is what the baseline falls back on when an issue finds no stock row.
            for (int g = 0; g < kGoods; ++g)
                conn->execute(
                    QStringLiteral("INSERT INTO Goods (Id, LastInPrice, InPrice) VALUES (?, ?, ?)"),
                    {QStringLiteral("G%1").arg(g, 3, 10, QLatin1Char('0')), 0, 10 + g % 5});
            if (benchConfig().extraSetup) benchConfig().extraSetup(*conn);
        });
    }
};

using bench_support::benchEngines;

// The engine of a run named "BM_Name/<engine>[/...]".
inline std::string benchEngineOf(const std::string& runName) {
    // "BM_Raw/SQLite/min_time:1.000" gives "SQLite". Without a second slash the length runs past
    // the end and substr stops at the end of the name; without any slash npos + 1 wraps to 0 and
    // the whole name comes back.
    const size_t a = runName.find('/') + 1;
    return runName.substr(a, runName.find('/', a) - a);
}

// Reports the runs and keeps, by engine, the best real and CPU time of the raw
// baseline (runs named rawPrefix...) and of the code measured against it.
struct BestTimesReporter : benchmark::ConsoleReporter {
    struct Best {
        // Zero means no run seen yet.
        double real = 0, cpu = 0;
    };
    explicit BestTimesReporter(std::string rawPrefix) : rawPrefix_(std::move(rawPrefix)) {}
    std::map<std::string, Best> raw, layer;  // by engine
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const std::string n = r.benchmark_name();
            const std::string engine = benchEngineOf(n);
            // Tests only how the name begins, so the measured name must not start with the raw
            // one: with "BM_Save" and "BM_SaveLayer" both would be counted as raw.
            Best& b = n.rfind(rawPrefix_, 0) == 0 ? raw[engine] : layer[engine];
            const double real = r.GetAdjustedRealTime(), cpu = r.GetAdjustedCPUTime();
            // The two minima are kept apart and may come from different rounds.
            if (b.real == 0 || real < b.real) b.real = real;
            if (b.cpu == 0 || cpu < b.cpu) b.cpu = cpu;
        }
    }

  private:
    std::string rawPrefix_;
};

inline std::map<Engine, std::unique_ptr<BenchDb>>& databases() {
    static std::map<Engine, std::unique_ptr<BenchDb>> dbs;
    return dbs;
}

inline BenchDb& benchDb(Engine engine) {
    // The reference stays valid while other engines are added, since a map does not move its
    // elements. If the constructor throws, the slot stays empty and the next call tries again.
    auto& slot = databases()[engine];
    if (!slot) slot = std::make_unique<BenchDb>(engine);
    return *slot;
}

// Runs the raw baseline and the measured code on every engine, alternating
// three times so that neither always meets the smaller stock and journal
// tables, and prints the ratio of each one's best round (the machine is
// shared, the disk syncs every commit). `what` names the measured code in
// the ratio line ("layer", "base").
using BenchFn = void (*)(benchmark::State&, Engine);
inline int runAgainstRaw(int argc, char** argv, const std::string& rawName, BenchFn raw,
                         const std::string& measuredName, BenchFn measured, const char* what) {
    for (const auto& [engine, name] : benchEngines()) {
        for (int round = 0; round < 3; ++round) {
            // The reporter depends on this form of name: the prefix tells the side, the part after
            // the slash the engine.
            benchmark::RegisterBenchmark((rawName + '/' + name).c_str(), raw, engine)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
            benchmark::RegisterBenchmark((measuredName + '/' + name).c_str(), measured, engine)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
        }
    }
    benchmark::Initialize(&argc, argv);
    BestTimesReporter reporter(rawName);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [engine, r] : reporter.raw) {
        // A side that did not run, for instance because of a benchmark filter, leaves zeros here,
        // and the check below then skips the line instead of dividing by zero.
        const auto l = reporter.layer[engine];
        if (r.real > 0 && l.real > 0)
            std::printf("ratio %s/raw, %d documents of %d lines, %s: %.2f (CPU time %.2f)\n", what,
                        kDocuments, kLines, engine.c_str(), l.real / r.real, l.cpu / r.cpu);
    }
    // Left to static destruction, the databases would close only after main had returned, when an
    // application object local to main is already gone.
    databases().clear();
    benchmark::Shutdown();
    return 0;
}

// The same rows with raw prepared statements and the arithmetic inline.
struct RawStatements {
    // Prepared once and executed again for each document. They belong to the connection and must
    // be destroyed before it closes.
    QSqlQuery begin, commit, lock, maxNo, master, read, insertStock, update, readCost, journalIn,
        journalOut, detail;
    bool pg;
    explicit RawStatements(Connection& c) : pg(c.dialect().isPostgres()) {
        const QSqlDatabase db = c.database();
        auto make = [&](QSqlQuery& q, const QString& sql) {
            q = QSqlQuery(db);
            // A statement that cannot be prepared ends the process, so no ratio is computed from a
            // baseline that left out work.
            if (!q.prepare(sql)) std::abort();
        };
        // Not prepared: saveRaw passes these two their text at each call.
        begin = QSqlQuery(db);
        commit = QSqlQuery(db);
        // The row lock lasts until the commit, so no other transaction can change the stock
        // between this read and the update computed from it. SQLite has no such clause.
        const QString fu = pg ? QStringLiteral(" FOR UPDATE") : QString();
        // Stays unprepared on SQLite, so it may be run only when pg is set.
        if (pg) make(lock, QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"));
        make(maxNo,
             QStringLiteral("SELECT MAX(BillNo) FROM RawBill WHERE BillNo >= ? AND BillNo <= ?"));
        make(master,
             QStringLiteral("INSERT INTO RawBill (BillNo, Dates, Operator) VALUES (?, ?, ?)"));
        make(read, QStringLiteral("SELECT Id, Quantity, CostSum, CostPrice FROM GoodsStock WHERE "
                                  "GoodsId = ? AND StorageNo = ?") +
                       fu);
        make(insertStock,
             QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, "
                            "CostPrice) VALUES (?, ?, ?, ?, ?)"));
        make(update,
             QStringLiteral(
                 "UPDATE GoodsStock SET Quantity = ?, CostSum = ?, CostPrice = ? WHERE Id = ?"));
        make(readCost, QStringLiteral("SELECT InPrice FROM Goods WHERE Id = ?"));
        make(journalIn,
             QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, "
                            "InQty, Inprice, InCostSum, Brief, ItemIndex, InSum, Client, "
                            "ClientName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        make(journalOut,
             QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, "
                            "OutQty, OutPrice, OutCostSum, Brief, ItemIndex, OutSum, Client, "
                            "ClientName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The placeholders must match, in number and order, the list saveRaw builds for the detail
        // row: eight with the line amount, seven without.
        make(detail,
             benchConfig().detailSums
                 ? QStringLiteral("INSERT INTO RawBillDlt (BillNo, ItemIndex, GoodsId, StorageNo, "
                                  "Quantity, Sums, CostPrice, CostSum) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                 : QStringLiteral("INSERT INTO RawBillDlt (BillNo, ItemIndex, GoodsId, StorageNo, "
                                  "Quantity, CostPrice, CostSum) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    }
    static void run(QSqlQuery& q, const QVariantList& params) {
        // Binds by position, so the list must follow the order of the question marks.
        for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
        if (!q.exec()) std::abort();
    }
};

// Halves go away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
inline double r2(double v) {
    return std::round(v * 100) / 100;
}

// Even documents are receipts, odd ones issues; both update the stock, then write a journal row
// and a detail row per line.
inline void saveRaw(RawStatements& s, int doc, const QDate& day) {
    const QList<Line> lines = documentLines(doc);
    const QString dayText = day.toString(Qt::ISODate);
    if (!s.begin.exec(bench_support::beginStatement(s.pg))) std::abort();
    const QString prefix = QStringLiteral("RB") + day.toString(QStringLiteral("yyMMdd"));
    if (s.pg) {
        // Must come before the highest number is read: two savers reading the same maximum would
        // both take the number after it. The lock is released when the transaction ends.
        RawStatements::run(s.lock, {QStringLiteral("billno|rawbill|") + prefix});
        s.lock.finish();
    }
    const QString no = bench_support::nextRawNumber(s.maxNo, prefix);
    RawStatements::run(s.master, {no, dayText, QStringLiteral("bench")});
    int item = 0;
    for (const Line& l : lines) {
        ++item;
        RawStatements::run(s.read, {l.goods, l.storage});
        const bool found = s.read.next();
        qint64 id = 0;
        double q = 0, sum = 0, price = 0;
        if (found) {
            id = s.read.value(0).toLongLong();
            q = s.read.value(1).toDouble();
            sum = s.read.value(2).toDouble();
            price = s.read.value(3).toDouble();
        }
        // Closes the select before the same row is written; the values are copied out above
        // because the result is gone afterwards.
        s.read.finish();
        double costPrice, costSum;
        if (doc % 2 == 0) {
            costPrice = l.amount / l.quantity;
            costSum = l.amount;
            if (!found) {
                RawStatements::run(s.insertStock,
                                   {l.goods, l.storage, l.quantity, l.amount, r2(costPrice)});
            } else {
                // The new price is the weighted average: 4 in stock worth 40 and 2 received for 26
                // make 6 worth 66, price 11. If the receipt brings a negative stock to exactly
                // zero there is nothing to divide by, and the mean of the old and the new price is
                // stored.
                const double nq = q + l.quantity, ns = sum + l.amount;
                RawStatements::run(
                    s.update, {nq, ns, nq != 0 ? r2(ns / nq) : (price + r2(costPrice)) / 2, id});
            }
            RawStatements::run(s.journalIn, {dayText, no, QStringLiteral("进货入仓"), l.goods,
                                             l.storage, l.quantity, costPrice, costSum, QString(),
                                             item, l.amount, QString(), QString()});
        } else {
            if (!found) {
                // Without a stock row the price comes from the goods, or is 0 if they are unknown,
                // and the new row starts negative: 3 issued at 13 are stored as -3 worth -39.
                RawStatements::run(s.readCost, {l.goods});
                price = s.readCost.next() ? s.readCost.value(0).toDouble() : 0;
                s.readCost.finish();
                costSum = r2(l.quantity * price);
                RawStatements::run(s.insertStock,
                                   {l.goods, l.storage, -l.quantity, -costSum, price});
            } else {
                const double nq = q - l.quantity;
                // The issue that empties the row takes the whole remaining sum, so no rounding
                // rest stays behind. With 3 in stock worth 10 at 3.33, issuing 2 costs 6.66 and
                // the last one 3.34, not 3.33.
                costSum = nq != 0 ? r2(l.quantity * price) : sum;
                // An issue leaves the stock price as it was.
                RawStatements::run(s.update, {nq, nq != 0 ? sum - costSum : 0.0, price, id});
            }
            costPrice = price;
            RawStatements::run(s.journalOut, {dayText, no, QStringLiteral("销售出仓"), l.goods,
                                              l.storage, l.quantity, costPrice, costSum, QString(),
                                              item, l.amount, QString(), QString()});
        }
        QVariantList detail{no, item, l.goods, l.storage, l.quantity};
        if (benchConfig().detailSums) detail << l.amount;
        detail << costPrice << costSum;
        RawStatements::run(s.detail, detail);
        s.detail.finish();
    }
    // Also releases the row locks and, on PostgreSQL, the numbering lock.
    if (!s.commit.exec(QStringLiteral("COMMIT"))) std::abort();
}

}  // namespace posting_bench
