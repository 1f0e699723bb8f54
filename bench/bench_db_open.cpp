// Opening and walking a 100,000-row table through the database layer against
// raw QSqlQuery, in one run: the ratio keeps the layer honest as it grows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>

#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"

using erp::db::Connection;

namespace {

constexpr int kRows = 100000;

using Fixture = bench_support::GoodsRowsFile;

// Built on the first call and shared by both benchmarks. Each calls it before its timing loop, so
// filling the table is not timed. The lambda ignores the row index: every row gets the same date
// text.
Fixture& fixture() {
    static Fixture f(kRows, [](int) { return QVariant(QStringLiteral("2026-12-14")); });
    return f;
}

const QString kSelect = Fixture::kSelect;

void BM_RawQSqlQuery(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QSqlQuery q(f.conn->database());
        // Forward-only lets Qt drop rows already passed instead of caching them, which keeps the
        // baseline cheap.
        q.setForwardOnly(true);
        q.exec(kSelect);
        double sum = 0;
        while (q.next()) sum += q.value(3).toDouble() + q.value(1).toString().size();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RawQSqlQuery)->Unit(benchmark::kMillisecond);

void BM_LayerSelect(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Selected anew in each iteration, so opening counts as well as walking. The loop below
        // must read the same columns as the raw walk, or the ratio compares different work.
        QSqlQuery q = f.conn->select(kSelect);
        double sum = 0;
        while (q.next()) sum += q.value(3).toDouble() + q.value(1).toString().size();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LayerSelect)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double raw = reporter.best["BM_RawQSqlQuery"];
    const double layer = reporter.best["BM_LayerSelect"];
    // Skipped when a filter leaves either benchmark out, which also avoids dividing by zero. For
    // example, 30 ms against 25 ms prints 1.20.
    if (raw > 0 && layer > 0)
        std::printf("ratio layer/raw walk of %d rows: %.2f\n", kRows, layer / raw);
    benchmark::Shutdown();
    return 0;
}
