// Painting and page-by-page scrolling of a 100,000-row grid: a page at the bottom must cost what
// a page at the top costs (nothing in the engine may walk the rows above the view).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cstdio>
#include <ctime>
#include <memory>

#include "zdlib/uZdGrids.h"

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

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Pages down kPagesPerRun times from the given top row, painting the view after each page;
// returns the CPU milliseconds of the paging alone.
double PageDownFrom(int firstTopRow) {
    BenchGrid& g = grid();
    g.ModifyScrollBar(Qt::Vertical, scPosition, 0);
    g.SetTopRow(firstTopRow);
    g.viewport()->repaint();
    const double t0 = ThreadCpuMs();
    for (int i = 0; i < kPagesPerRun; ++i) {
        g.ModifyScrollBar(Qt::Vertical, scPageDown, 0);
        g.viewport()->repaint();
    }
    benchmark::DoNotOptimize(g.TopRow());
    return ThreadCpuMs() - t0;
}

constexpr int kTopRow = 1;
constexpr int kBottomRow = kRows - 20 * (kPagesPerRun + 2);

void BM_PagesAtTheTop(benchmark::State& state) {
    for (auto _ : state) PageDownFrom(kTopRow);
    state.counters["pages"] =
        benchmark::Counter(double(kPagesPerRun) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PagesAtTheTop)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PagesAtTheBottom(benchmark::State& state) {
    for (auto _ : state) PageDownFrom(kBottomRow);
    state.counters["pages"] =
        benchmark::Counter(double(kPagesPerRun) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PagesAtTheBottom)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Top and bottom in turns within one run, so that the load of the machine falls on both alike:
// the ratio printed at the end comes from here.
double g_topMs = 0;
double g_bottomMs = 0;

void BM_TopAndBottomInTurns(benchmark::State& state) {
    double top = 0, bottom = 0;
    for (auto _ : state) {
        top += PageDownFrom(kTopRow);
        bottom += PageDownFrom(kBottomRow);
    }
    g_topMs = top;
    g_bottomMs = bottom;
    state.counters["ratio"] = top > 0 ? bottom / top : 0;
}
BENCHMARK(BM_TopAndBottomInTurns)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_topMs > 0 && g_bottomMs > 0)
        std::printf("ratio bottom/top, CPU cost per page of a %d-row grid (pages in turns): %.2f\n",
                    kRows, g_bottomMs / g_topMs);
    std::fflush(stdout);
    g_grid.reset();
    benchmark::Shutdown();
    return 0;
}
