// Indexing 100,000 in-memory table rows, as a ratio against a plain std::sort
// of the same keys measured in the same run.
#include <benchmark/benchmark.h>

#include <QCollator>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>
#include <random>

#include "zdlib/core/uZdMemTable.h"

using namespace erp::zdlib;

namespace {

constexpr int kRows = 100000;

// Element i of both vectors makes up one row. The fixed seed gives the same keys on each run, so
// ratios can be compared between runs.
struct Rows {
    std::vector<qint64> numbers;
    std::vector<QString> names;
    Rows() {
        std::mt19937 rng(42);
        std::uniform_int_distribution<qint64> num(0, 1000000);
        std::uniform_int_distribution<int> letter(0, 25);
        for (int i = 0; i < kRows; ++i) {
            // The number and the letters come from one generator in turn; reordering these draws
            // changes the whole data set.
            numbers.push_back(num(rng));
            QString s;
            // Letters 0 to 25 map to a to z, giving names of eight lowercase letters.
            for (int k = 0; k < 8; ++k) s += QChar(u'a' + letter(rng));
            names.push_back(s);
        }
    }
};

// Built on the first call and shared afterwards, so the baseline and the index work on identical
// keys.
const Rows& rows() {
    static const Rows r;
    return r;
}

// Returns the fastest of the runs in seconds, which damps interference from the rest of the
// machine. The start value of 1e30 only has to exceed any real time.
template <typename F>
double secondsOf(F&& work, int repeat = 3) {
    double best = 1e30;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

// The records of a store filled with the rows.
struct FilledStore {
    // The field order is fixed by the insert below: 0 is the name, 1 the number. The index
    // definitions in the benchmarks refer to these positions.
    ZdRecordStore store;
    TZdIndexes set;
    FilledStore() {
        // The set is registered before the inserts that name it, and the destructor takes it out
        // while both members still exist.
        store.addUser(&set);
        for (int i = 0; i < kRows; ++i)
            store.insert({rows().names[size_t(i)], rows().numbers[size_t(i)]}, {}, &set, -1, false);
    }
    ~FilledStore() { store.removeUser(&set); }
};

// A ratio of 2 means that an iteration took twice as long as the plain sort.
void reportRatio(benchmark::State& state, double perIterationSeconds, double baselineSeconds) {
    state.counters["baseline_ms"] = baselineSeconds * 1e3;
    state.counters["ratio"] = perIterationSeconds / baselineSeconds;
}

void BM_IndexBuildInteger(benchmark::State& state) {
    FilledStore f;
    const auto recs = f.store.inSlotOrder();
    const double baseline = secondsOf([] {
        // Sorting works in place, so each repeat takes a fresh copy; otherwise the second repeat
        // would sort ordered keys. The copy is part of the baseline time.
        std::vector<qint64> keys = rows().numbers;
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    });
    TZdIndex idx(ZdIndexDef{"n", "Qty"}, {{1, FieldType::Integer}});
    QElapsedTimer t;
    t.start();
    // The same index is rebuilt from the same records each time; filling the store and collecting
    // recs happen before the clock starts.
    for (auto _ : state) idx.rebuild(recs);
    // This is the mean over the iterations, set against the best of three baseline runs.
    reportRatio(state, t.nsecsElapsed() / 1e9 / double(state.iterations()), baseline);
}

void BM_IndexBuildText(benchmark::State& state) {
    FilledStore f;
    const auto recs = f.store.inSlotOrder();
    const double baseline = secondsOf([] {
        std::vector<QString> keys = rows().names;
        // Takes the default locale that main sets, so the baseline pays for language-aware
        // comparison instead of comparing character codes.
        QCollator coll{QLocale()};
        std::sort(keys.begin(), keys.end(),
                  [&](const QString& a, const QString& b) { return coll.compare(a, b) < 0; });
        benchmark::DoNotOptimize(keys.data());
    });
    TZdIndex idx(ZdIndexDef{"s", "Name"}, {{0, FieldType::String}});
    QElapsedTimer t;
    t.start();
    for (auto _ : state) idx.rebuild(recs);
    reportRatio(state, t.nsecsElapsed() / 1e9 / double(state.iterations()), baseline);
}

// The whole path a caller takes: append the rows to a table with indexes
// switched off, switch them on (the indexes are built) and select one.
void BM_TableAppendAndIndex(benchmark::State& state) {
    // The index built below is on Qty, hence the integer sort as its baseline.
    const double baseline = secondsOf([] {
        std::vector<qint64> keys = rows().numbers;
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    });
    QElapsedTimer t;
    // Sums only the append and index part; defining the fields and opening the table stay out of
    // the ratio, though not out of the library's own time.
    qint64 spent = 0;
    for (auto _ : state) {
        TZdMemTable table;
        // The fields are defined in the order in which appendRecord passes its values: name, then
        // quantity.
        table.fieldDefs().add("Name", FieldType::String, 20);
        table.fieldDefs().add("Qty", FieldType::Integer);
        table.indexDefs = {{"ByQty", "Qty"}};
        table.open();
        t.start();
        table.setEnableIndexes(false);
        for (int i = 0; i < kRows; ++i)
            table.appendRecord({rows().names[size_t(i)], rows().numbers[size_t(i)]});
        table.setEnableIndexes(true);
        table.setIndexName("ByQty");
        spent += t.nsecsElapsed();
        benchmark::DoNotOptimize(table.recordCount());
    }
    reportRatio(state, spent / 1e9 / double(state.iterations()), baseline);
}

}  // namespace

BENCHMARK(BM_IndexBuildInteger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexBuildText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableAppendAndIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Has to come before the benchmarks run, because QLocale() picks up the default at the moment
    // it is constructed.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
