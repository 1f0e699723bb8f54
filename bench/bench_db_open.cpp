// Opening and walking a 100,000-row table through the database layer against
// raw QSqlQuery, in one run: the ratio keeps the layer honest as it grows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include "platform/db/Connection.h"

using erp::db::Connection;

namespace {

constexpr int kRows = 100000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;
    Fixture() {
        erp::db::ConnectionSettings s;
        s.database = dir.filePath(QStringLiteral("bench.db"));
        conn = Connection::open(s);
        conn->execute(QStringLiteral(
            "CREATE TABLE Goods (AutoId INTEGER PRIMARY KEY, Id VARCHAR(20), Name VARCHAR(60), "
            "Price NUMERIC(19,6), Dates VARCHAR(10))"));
        conn->transact([&] {
            for (int i = 0; i < kRows; ++i)
                conn->execute(QStringLiteral("INSERT INTO Goods (Id, Name, Price, Dates) "
                                             "VALUES (?, ?, ?, ?)"),
                              {QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')),
                               QStringLiteral("商品%1").arg(i), i * 0.25,
                               QStringLiteral("2026-12-14")});
        });
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

const QString kSelect = QStringLiteral("SELECT AutoId, Id, Name, Price, Dates FROM Goods");

void BM_RawQSqlQuery(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        QSqlQuery q(f.conn->database());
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
    struct Ratio : benchmark::ConsoleReporter {
        double raw = 0, layer = 0;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                if (r.benchmark_name() == "BM_RawQSqlQuery") raw = r.GetAdjustedRealTime();
                if (r.benchmark_name() == "BM_LayerSelect") layer = r.GetAdjustedRealTime();
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.raw > 0 && reporter.layer > 0)
        std::printf("ratio layer/raw walk of %d rows: %.2f\n", kRows, reporter.layer / reporter.raw);
    benchmark::Shutdown();
    return 0;
}
