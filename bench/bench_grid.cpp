// Painting and page-by-page scrolling of a 100,000-row grid: a page at the bottom must cost what
// a page at the top costs (nothing in the engine may walk the rows above the view).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cstdio>
#include <memory>

#include "uZdGrids.h"

namespace {

constexpr int kRows = 100000;
constexpr int kPagesPerRun = 40;

class BenchGrid : public TZdCustomGrid {
  protected:
    void DrawCell(int col, int row, const QRect& rect, TKVGridDrawState) override {
        // the same number of digits at the top and at the bottom
        Canvas()->drawText(rect, Qt::AlignVCenter | Qt::AlignRight,
                           QStringLiteral("%1").arg(row * 10 + col, 7, 10, QLatin1Char('0')));
    }
};

std::unique_ptr<BenchGrid> g_grid;  // freed before the application object

BenchGrid& grid() {
    if (!g_grid) {
        g_grid = std::make_unique<BenchGrid>();
        g_grid->SetColCount(10);
        g_grid->SetRowCount(kRows);
        g_grid->SetRowHeights(7, 45);  // one row of its own height: the height array exists
        g_grid->resize(800, 600);
        g_grid->show();
        QApplication::processEvents();
    }
    return *g_grid;
}

// Pages down kPagesPerRun times from the given top row, painting the view after each page.
void PageDownFrom(benchmark::State& state, int firstTopRow) {
    BenchGrid& g = grid();
    for (auto _ : state) {
        state.PauseTiming();
        g.ModifyScrollBar(Qt::Vertical, scPosition, 0);
        g.SetTopRow(firstTopRow);
        g.viewport()->repaint();
        state.ResumeTiming();
        for (int i = 0; i < kPagesPerRun; ++i) {
            g.ModifyScrollBar(Qt::Vertical, scPageDown, 0);
            g.viewport()->repaint();
        }
        benchmark::DoNotOptimize(g.TopRow());
    }
    state.counters["pages"] =
        benchmark::Counter(double(kPagesPerRun) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PagesAtTheTop(benchmark::State& state) {
    PageDownFrom(state, 1);
}
BENCHMARK(BM_PagesAtTheTop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PagesAtTheBottom(benchmark::State& state) {
    PageDownFrom(state, kRows - 20 * (kPagesPerRun + 2));
}
BENCHMARK(BM_PagesAtTheBottom)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    struct Ratio : benchmark::ConsoleReporter {
        double top = 0, bottom = 0;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                if (r.benchmark_name().rfind("BM_PagesAtTheTop", 0) == 0)
                    top = r.GetAdjustedCPUTime();
                if (r.benchmark_name().rfind("BM_PagesAtTheBottom", 0) == 0)
                    bottom = r.GetAdjustedCPUTime();
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.top > 0 && reporter.bottom > 0)
        std::printf("ratio bottom/top, CPU cost per page of a %d-row grid: %.2f\n", kRows,
                    reporter.bottom / reporter.top);
    std::fflush(stdout);
    g_grid.reset();
    benchmark::Shutdown();
    return 0;
}
