// The data grid over a SQL query of 100,000 rows against one of 1,000 rows, same columns, same
// window: the time from attaching the grid to its first painted picture, and the time per page
// scrolled (PgDn with a repaint) at the top and at the bottom of the rows. The grid reads only
// the rows of its window through the data link, so the ratios should stay near 1.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "zdlib/uZdDBGrid.h"

namespace {

constexpr int kPagesPerRun = 20;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<erp::db::Connection> conn;
    std::map<int, std::unique_ptr<erp::db::SqlQuery>> queries;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture;
        erp::db::ConnectionSettings s;
        s.engine = erp::db::Engine::SQLite;
        s.database = fx->dir.filePath(QStringLiteral("bench_dbgrid.db"));
        fx->conn = erp::db::Connection::open(s);
        for (int rows : {1000, 100000}) {
            const QString table = QStringLiteral("Rows%1").arg(rows);
            fx->conn->execute(QStringLiteral("CREATE TABLE %1 (Id INTEGER PRIMARY KEY, Code "
                                             "VARCHAR(12), Name VARCHAR(30), Qty REAL, "
                                             "Price REAL, Memo VARCHAR(40))")
                                  .arg(table));
            fx->conn->transact([&] {
                for (int i = 0; i < rows; ++i)
                    // the same number of digits in every row, at the top and at the bottom
                    fx->conn->execute(
                        QStringLiteral("INSERT INTO %1 (Id, Code, Name, Qty, Price, Memo) VALUES "
                                       "(?, ?, ?, ?, ?, ?)")
                            .arg(table),
                        {i + 1, QStringLiteral("C%1").arg(i % 1000, 6, 10, QLatin1Char('0')),
                         QStringLiteral("商品名称%1").arg(i % 1000, 4, 10, QLatin1Char('0')),
                         double(i % 97), 1.5 * (i % 89), QStringLiteral("备注")});
                return 0;
            });
            auto q = std::make_unique<erp::db::SqlQuery>(fx->conn.get());
            q->setSql(QStringLiteral("SELECT Id, Code, Name, Qty, Price, Memo FROM %1 ORDER BY Id")
                          .arg(table));
            q->open();
            fx->queries[rows] = std::move(q);
        }
        return fx;
    }();
    return *f;
}

struct Shown {
    erp::db::DataSource src;
    std::unique_ptr<TZdDBGrid> grid = std::make_unique<TZdDBGrid>();
    explicit Shown(erp::db::DataSet* ds) : src(ds) {
        grid->resize(900, 600);
        grid->show();
        QApplication::processEvents();
    }
};

// Attach the grid to the open query and paint it once.
void FirstPaint(benchmark::State& state) {
    erp::db::SqlQuery& q = *fixture().queries.at(int(state.range(0)));
    q.first();
    Shown s(nullptr);
    for (auto _ : state) {
        s.grid->SetDataSource(&s.src);
        s.src.setDataSet(&q);
        s.grid->viewport()->repaint();
        state.PauseTiming();
        s.src.setDataSet(nullptr);
        state.ResumeTiming();
    }
}

// Page down kPagesPerRun times from a starting record, painting after each page.
void PageDown(benchmark::State& state, bool fromBottom) {
    erp::db::SqlQuery& q = *fixture().queries.at(int(state.range(0)));
    Shown s(&q);
    s.grid->SetDataSource(&s.src);
    const int start = fromBottom ? q.recordCount() - 25 * kPagesPerRun : 1;
    for (auto _ : state) {
        state.PauseTiming();
        q.setRecNo(start);
        s.grid->viewport()->repaint();
        state.ResumeTiming();
        for (int i = 0; i < kPagesPerRun; ++i) {
            int key = Qt::Key_PageDown;
            s.grid->KeyDown(key, Qt::NoModifier);
            s.grid->viewport()->repaint();
        }
        benchmark::DoNotOptimize(q.recNo());
    }
    state.counters["pages"] =
        benchmark::Counter(double(kPagesPerRun) * state.iterations(), benchmark::Counter::kIsRate);
}

void PageDownTop(benchmark::State& state) {
    PageDown(state, false);
}
void PageDownBottom(benchmark::State& state) {
    PageDown(state, true);
}

}  // namespace

BENCHMARK(FirstPaint)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK(PageDownTop)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK(PageDownBottom)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

// Prints the ratios 100,000 rows : 1,000 rows of each measure after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* name : {"FirstPaint", "PageDownTop", "PageDownBottom"}) {
            // the mean of repeated runs when there are repetitions
            std::string base = std::string(name) + "/1000/process_time";
            std::string big = std::string(name) + "/100000/process_time";
            if (times_.count(base + "_mean") && times_.count(big + "_mean")) {
                base += "_mean";
                big += "_mean";
            }
            if (times_.count(base) && times_.count(big) && times_[base] > 0)
                std::printf("ratio %-15s 100000:1000 = %.2f\n", name, times_[big] / times_[base]);
        }
    }

  private:
    std::map<std::string, double> times_;
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
