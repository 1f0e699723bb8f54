// Opening and walking 100,000 rows through SqlQuery (rows fetched into the
// client store, dates turned into QDate, values read through field objects)
// against a raw QSqlQuery walk of the same rows, in one run. The dataset may
// cost at most 2 times the raw walk; the program says so and fails above it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

using erp::db::Connection;

namespace {

constexpr int kDsRows = 100000;
constexpr double kDsLimit = 2.0;

using DsFixture = bench_support::GoodsRowsFile;

DsFixture& dsFixture() {
    static DsFixture f(kDsRows, [](int i) { return QVariant(QDate(2026, 1, 1).addDays(i % 365)); });
    return f;
}

const QString kDsSelect = DsFixture::kSelect;

void BM_RawQSqlQueryWalk(benchmark::State& state) {
    DsFixture& f = dsFixture();
    for (auto _ : state) {
        QSqlQuery q(f.conn->database());
        q.setForwardOnly(true);
        q.exec(kDsSelect);
        double sum = 0;
        while (q.next())
            sum +=
                q.value(3).toDouble() + q.value(1).toString().size() + q.value(4).toString().size();
        benchmark::DoNotOptimize(sum);
    }
}
// Each walk run five times, the best counted: the first open of a process
// pays for growing the heap, which later opens reuse.
BENCHMARK(BM_RawQSqlQueryWalk)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_SqlQueryOpenAndWalk(benchmark::State& state) {
    DsFixture& f = dsFixture();
    for (auto _ : state) {
        erp::db::SqlQuery q(f.conn.get());
        q.setSql(kDsSelect);
        q.declareFieldType(QStringLiteral("Dates"), erp::db::FieldType::Date);
        q.open();
        erp::db::Field& price = q.fieldByName(QStringLiteral("Price"));
        erp::db::Field& id = q.fieldByName(QStringLiteral("Id"));
        erp::db::Field& dates = q.fieldByName(QStringLiteral("Dates"));
        double sum = 0;
        for (q.first(); !q.eof(); q.next())
            sum += price.asFloat() + id.asString().size() + dates.asDate().day();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SqlQueryOpenAndWalk)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double raw = reporter.best["BM_RawQSqlQueryWalk"];
    const double dataset = reporter.best["BM_SqlQueryOpenAndWalk"];
    if (raw > 0 && dataset > 0) {
        const double ratio = dataset / raw;
        std::printf("ratio SqlQuery/raw open and walk of %d rows: %.2f (limit %.1f)\n", kDsRows,
                    ratio, kDsLimit);
        if (ratio >= kDsLimit) {
            std::printf("the dataset walk costs more than %.1f times the raw walk\n", kDsLimit);
            return 1;
        }
    }
    return 0;
}
