// The grid report over 100,000 rows of 12 columns on SQLite, wide enough for two spans: the
// pages prepared (both spans, with PAGENUM on every span's foot), the form report of a data
// grid over the same rows (a query window's printout: its rows as tall as their texts need,
// every cell measured) prepared with and without that, and the RTF document written from the
// grid (the RTF output is a grid's: a dataset source writes nothing), each against a raw read
// of the same rows (every field's text, first to last) in the same process. One run each; the
// ratios to the raw read are printed after the runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "zdlib/RMFormReport.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridColumns.h"
#include "zdlib/uZdPrintGrid.h"

namespace {

constexpr int kRows = 100000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<erp::db::Connection> conn;
    std::unique_ptr<erp::db::SqlQuery> query;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* fx = new Fixture;
        erp::db::ConnectionSettings s;
        s.engine = erp::db::Engine::SQLite;
        s.database = fx->dir.filePath(QStringLiteral("bench_printgrid.db"));
        fx->conn = erp::db::Connection::open(s);
        fx->conn->execute(QStringLiteral(
            "CREATE TABLE Bill (Id INTEGER PRIMARY KEY, Code VARCHAR(12), Name VARCHAR(30), "
            "Unit VARCHAR(8), Qty REAL, Price REAL, Amount REAL, Dept VARCHAR(20), "
            "Staff VARCHAR(20), Dates VARCHAR(10), Memo VARCHAR(40), Note VARCHAR(40))"));
        fx->conn->transact([&] {
            for (int i = 0; i < kRows; ++i)
                fx->conn->execute(
                    QStringLiteral("INSERT INTO Bill VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {i + 1, QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')),
                     QStringLiteral("商品名称%1").arg(i % 1000), QStringLiteral("个"),
                     double(i % 97), 1.5 * (i % 89), double(i % 97) * 1.5 * (i % 89),
                     QStringLiteral("部门%1").arg(i % 7), QStringLiteral("业务员%1").arg(i % 13),
                     QStringLiteral("2024-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                     QStringLiteral("备注文字"), QStringLiteral("说明")});
            return 0;
        });
        fx->query = std::make_unique<erp::db::SqlQuery>(fx->conn.get());
        fx->query->setSql(QStringLiteral("SELECT * FROM Bill ORDER BY Id"));
        fx->query->open();
        return fx;
    }();
    return *f;
}

const struct {
    const char* field;
    const char* caption;
    int width;
} kColumns[] = {{"Id", "序号", 60},      {"Code", "编码", 90},  {"Name", "名称", 160},
                {"Unit", "单位", 50},    {"Qty", "数量", 80},   {"Price", "单价", 80},
                {"Amount", "金额", 100}, {"Dept", "部门", 100}, {"Staff", "业务员", 100},
                {"Dates", "日期", 90},   {"Memo", "备注", 160}, {"Note", "说明", 160}};

TZdPrintGrid report() {
    erp::db::SqlQuery& q = *fixture().query;
    TZdPrintGrid p;
    p.SetDataSet(&q);
    p.PageTitle1 = QStringLiteral("销售明细");
    p.FixedCols = 2;
    for (const auto& c : kColumns) {
        q.fieldByName(QString::fromLatin1(c.field)).setDisplayLabel(QString::fromUtf8(c.caption));
        p.ColumnsLayout << QStringLiteral("%1,%2").arg(QString::fromLatin1(c.field)).arg(c.width);
    }
    return p;
}

// A data grid showing the same columns of the same rows.
struct GridOverRows {
    erp::db::DataSource source{fixture().query.get()};
    TZdDBGrid grid;
    GridOverRows() {
        grid.SetDataSource(&source);
        TZdDBGridColumns* cols = grid.Columns();
        cols->BeginUpdate();
        cols->Clear();
        for (const auto& c : kColumns) {
            TZdColumn* column = cols->Add();
            column->SetFieldName(QString::fromLatin1(c.field));
            column->Title()->SetCaption(QString::fromUtf8(c.caption));
            column->SetWidth(c.width);
        }
        cols->EndUpdate();
    }
};

// The baseline: every field's text of every row, first to last.
void RawRead(benchmark::State& state) {
    erp::db::SqlQuery& q = *fixture().query;
    for (auto _ : state) {
        qsizetype chars = 0;
        for (q.first(); !q.eof(); q.next())
            for (int i = 0; i < q.fieldCount(); ++i) chars += q.field(i).displayText().size();
        benchmark::DoNotOptimize(chars);
    }
}

void PrepareTwoSpans(benchmark::State& state) {
    TZdPrintGrid p = report();
    if (p.BuildTemplates().size() != 2) state.SkipWithError("not two spans");
    int pages = 0;
    for (auto _ : state) pages = p.Prepare().pageCount();
    state.counters["pages"] = pages;
}

void PrepareFormReport(benchmark::State& state, bool stretch) {
    GridOverRows shown;
    TRMFormReport p(&shown.grid);
    p.Stretch = stretch;
    int pages = 0;
    for (auto _ : state) pages = p.Prepare().pageCount();
    state.counters["pages"] = pages;
}
void PrepareFormReportStretched(benchmark::State& state) {
    PrepareFormReport(state, true);
}
void PrepareFormReportFixedRows(benchmark::State& state) {
    PrepareFormReport(state, false);
}

void WriteRtf(benchmark::State& state) {
    GridOverRows shown;
    TZdPrintGrid p(&shown.grid);
    p.PageTitle1 = QStringLiteral("销售明细");
    p.FixedCols = 2;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.rtf"));
    for (auto _ : state) p.ExportToRtf(path);
    const QFileInfo written(path);
    if (!written.exists() || written.size() == 0) state.SkipWithError("no RTF document written");
    state.counters["bytes"] = double(written.size());
}

}  // namespace

BENCHMARK(RawRead)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();
BENCHMARK(PrepareTwoSpans)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();
BENCHMARK(PrepareFormReportStretched)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();
BENCHMARK(PrepareFormReportFixedRows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();
BENCHMARK(WriteRtf)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();

// Prints each output's time in seconds and its ratio to the raw read.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) times_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double base = times_["RawRead"];
        for (const char* name : {"PrepareTwoSpans", "PrepareFormReportStretched",
                                 "PrepareFormReportFixedRows", "WriteRtf"})
            if (times_.count(name) && base > 0)
                std::printf("%-26s %.2f s, ratio to the raw read = %.2f\n", name,
                            times_[name] / 1000.0, times_[name] / base);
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
