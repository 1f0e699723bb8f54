// Wage tables of a large firm: 2,000 employees with basic pay and 100,000
// piece-work entries in one wage table.
//
//   fill      StkSalaCal of the table read whole (what a new table is filled from)
//   save      SaveWageLines of the table's 2,000 new lines (deleted again between
//             iterations, untimed)
//   baseline  the same 2,000 lines written by plain prepared INSERTs in one
//             transaction, in the same process
//
// SQLite always; PostgreSQL too when ERP_TEST_PG_HOST names a server. Not
// part of the test run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "schema/Schema.h"
#include "wages/core/Wages.h"

namespace {

using erp::db::Connection;
using erp::db::Engine;

// The piece-work statement below spells this count out as the literal 2000 in `(n % 2000) + 1`.
// Change both together, or the entries no longer spread evenly over the employees.
constexpr int kEmployees = 2000;
// Spread over 2,000 employees this gives 50 entries each, and at 3.5 per entry a piece-work total
// of 175 for each employee.
constexpr int kEntries = 100000;
// The generating SQL repeats this id as the literal 'BENCH', so a change here has to be made there
// as well, or the fill finds no entries.
const QString kTable = QStringLiteral("BENCH");

// The lines are read once while the set is built and then only read, so the save and the baseline
// write exactly the same values.
struct WageBenchDb : bench_support::BenchDatabase {
    QList<erp::wages::WageLine> lines;

    // The order matters: the schema has to exist before the inserts, and the inserts have to be
    // committed before the wage query reads them into `lines`.
    explicit WageBenchDb(Engine engine) : BenchDatabase(engine, QStringLiteral("wages")) {
        erp::schema::Schema::accountSet().create(*conn);
        conn->transact([&] {
            // `%1` stands twice in the statement and one arg() fills both places. `n % 20` spreads
            // the employees over twenty departments of 100.
            conn->execute(numbers(kEmployees) +
                          QStringLiteral("INSERT INTO Operationer (Id, Name, Department) SELECT "
                                         "'E' || %1, 'N' || %1, 'D' || (n % 20) FROM s")
                              .arg(padded(QStringLiteral("n"), 5)));
            // Basic pay rises with the number, so employee 1 gets 2001 and employee 2000 gets
            // 4000. The ids must be padded to the same width as in Operationer, or the rows would
            // not match by id.
            conn->execute(numbers(kEmployees) +
                          QStringLiteral("INSERT INTO SalaBasic (ClerkId, ClerkName, BasicPay) "
                                         "SELECT 'E' || %1, 'N' || %1, 2000 + n FROM s")
                              .arg(padded(QStringLiteral("n"), 5)));
            // `(n % 2000) + 1` stays within 1 to 2000: entry 1 goes to employee 2, entry 1999 to
            // employee 2000 and entry 2000 to employee 1.
            conn->execute(numbers(kEntries) +
                          QStringLiteral("INSERT INTO SalaPie (TableId, Dates, ClerkId, Pqty, "
                                         "Pprice, Psum) SELECT 'BENCH', '2026-03-05', 'E' || %1, "
                                         "10, 0.35, 3.5 FROM s")
                              .arg(padded(QStringLiteral("(n % 2000) + 1"), 5)));
            conn->execute(
                QStringLiteral("INSERT INTO SalaTable (cTableId, Dates, Confirms) "
                               "VALUES ('BENCH', '2026-03-31', 0)"));
        });
        std::unique_ptr<erp::db::SqlQuery> cal = erp::wages::StkSalaCal(*conn, kTable);
        // The query's column names differ from those of a wage line: BasicPay is stored as
        // SalaBasic and Psum as SalaPiece. The other amount columns stay unset here.
        for (cal->first(); !cal->eof(); cal->next()) {
            erp::wages::WageLine l;
            l.values.insert(QStringLiteral("ClerkId"),
                            cal->fieldByName(QStringLiteral("ClerkId")).value());
            l.values.insert(QStringLiteral("ClerkName"),
                            cal->fieldByName(QStringLiteral("ClerkName")).value());
            l.values.insert(QStringLiteral("SalaBasic"),
                            cal->fieldByName(QStringLiteral("BasicPay")).asFloat());
            l.values.insert(QStringLiteral("SalaPiece"),
                            cal->fieldByName(QStringLiteral("Psum")).asFloat());
            lines << l;
        }
    }
    // Empties the whole detail table without a filter, which fits a database that holds the one
    // wage table BENCH.
    void clearLines() { conn->execute(QStringLiteral("DELETE FROM SalaTableDlt")); }
};

using BenchDbs = bench_support::PerEngine<WageBenchDb>;
WageBenchDb& benchDb(Engine engine) {
    return BenchDbs::of(engine);
}

// The query is opened anew in each iteration, since opening it is the work measured. Passing the
// record count to DoNotOptimize keeps the result in use.
void fillRun(benchmark::State& state, Engine engine) {
    Connection& conn = *benchDb(engine).conn;
    for (auto _ : state) {
        std::unique_ptr<erp::db::SqlQuery> cal = erp::wages::StkSalaCal(conn, kTable);
        benchmark::DoNotOptimize(cal->recordCount());
    }
}

// Each iteration has to start from an empty detail table, otherwise the second would meet the rows
// of the first. The deletion runs with the clock stopped.
void saveRun(benchmark::State& state, Engine engine) {
    WageBenchDb& db = benchDb(engine);
    for (auto _ : state) {
        state.PauseTiming();
        db.clearLines();
        state.ResumeTiming();
        erp::wages::SaveWageLines(*db.conn, kTable, db.lines, {}, erp::db::RowStamp::NotGuarded());
    }
}

void baselineRun(benchmark::State& state, Engine engine) {
    WageBenchDb& db = benchDb(engine);
    QStringList cols{QStringLiteral("cTableId"), QStringLiteral("ClerkId"),
                     QStringLiteral("ClerkName")};
    cols << erp::wages::WageLineAmountColumns();
    // One `?` is followed by one `, ?` for each further column, so seven columns would give `?`
    // and six repeats. The placeholders thus follow the column list when amount columns are added.
    const QString sql =
        QStringLiteral("INSERT INTO SalaTableDlt (%1) VALUES (?%2)")
            .arg(cols.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(cols.size() - 1));
    for (auto _ : state) {
        state.PauseTiming();
        db.clearLines();
        state.ResumeTiming();
        db.conn->transact([&] {
            for (const erp::wages::WageLine& l : db.lines) {
                // Values are bound by position, so this order must stay that of `cols`: table,
                // employee id, name, then the amounts.
                QVariantList v{kTable, l.values.value(QStringLiteral("ClerkId")),
                               l.values.value(QStringLiteral("ClerkName"))};
                // An amount the line does not carry is written as 0.0 rather than NULL. Of the
                // amounts the lines hold just SalaBasic and SalaPiece.
                for (const QString& c : erp::wages::WageLineAmountColumns())
                    v << l.values.value(c, 0.0);
                db.conn->execute(sql, v);
            }
        });
    }
}

}  // namespace

// Benchmarks are registered first and run after Initialize has taken its own options out of argv.
// The application object comes before any database work because Qt loads its SQL drivers as
// plugins.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto engines = bench_support::benchEngines();
    for (const auto& [engine, name] : engines) {
        std::printf("== %s: data generated in %.1f s\n", name, BenchDbs::timedOf(engine));
        bench_support::registerOnEngine(
            engine, name,
            {{"BM_Fill", fillRun}, {"BM_Baseline", baselineRun}, {"BM_Save", saveRun}},
            {.iterations = 5});
    }
    benchmark::Initialize(&argc, argv);
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-12s %10s %10s %12s %8s\n", "engine", "fill ms", "save ms", "baseline ms",
                "ratio");
    for (const auto& [engine, name] : engines) {
        const std::string n(name);
        // The keys are the registered names, a slash and the engine name. Renaming a benchmark
        // above means renaming its key here.
        const double f = reporter.best["BM_Fill/" + n];
        const double s = reporter.best["BM_Save/" + n];
        const double b = reporter.best["BM_Baseline/" + n];
        // Without a baseline time the ratio prints as 0.00 instead of dividing by zero. A save of
        // 30 ms against a baseline of 12 ms gives 2.50 and is marked. The marks are text only, the
        // exit code stays 0, and the one-second limit applies to SQLite alone.
        std::printf("%-12s %10.1f %10.1f %12.1f %8.2f%s%s\n", name, f, s, b, b > 0 ? s / b : 0.0,
                    engine == Engine::SQLite && f > 1000 ? "  FILL OVER 1 s" : "",
                    b > 0 && s / b > 2 ? "  SAVE OVER 2x" : "");
    }
    BenchDbs::dropAll();
    return 0;
}
