// Saving purchase receipts through the real receipt window's save path: the
// window's "新增(&A)", the header filled as the lookups leave it, ten lines
// appended to its line cache with the quantity typed through the line
// handler, "保存(&S)" (validation, number, master row, immediate payment with
// its voucher number on every second receipt, supplier prices, last prices,
// stock at moving-average cost, stock journal, line rows, the window's reopen
// of the business month). Against the raw-insert baseline of the document
// benchmarks (PostingBench.h: the same lines written with raw prepared
// statements and the arithmetic inline), in the same process: half of the
// baseline's documents before the window's run and half after, so that
// neither meets only the smaller tables. SQLite always; PostgreSQL as well
// when ERP_TEST_PG_HOST names a server. ERP_BENCH_TRADE_DOCS sets the number
// of receipts (10,000 by default).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <map>
#include <memory>

#include "frame/MyEdit.h"
#include "bench/PostingBench.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "trade/uBillIn.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/ui/Dialogs.h"

namespace {

void addTradeBenchRows(erp::db::Connection& conn) {
    // The window receives into warehouses of its own (W1...), so that the
    // baseline's issues, which leave its stock negative, do not refuse them.
    for (int s = 1; s <= posting_bench::kStorages; ++s)
        conn.execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES (?, ?)"),
                     {QStringLiteral("W%1").arg(s), QStringLiteral("仓库%1").arg(s)});
    for (int g = 0; g < posting_bench::kGoods; ++g)
        conn.execute(QStringLiteral("UPDATE Goods SET Name = ? WHERE Id = ?"),
                     {QStringLiteral("商品%1").arg(g), QStringLiteral("G%1").arg(g, 3, 10, QLatin1Char('0'))});
    conn.execute(QStringLiteral("INSERT INTO Client (Id, Name, IsSupplier) VALUES ('S01', '供应商一', 1)"));
    conn.execute(QStringLiteral("INSERT INTO Operationer (Id, Name) VALUES ('Y01', '李明')"));
    conn.execute(QStringLiteral("INSERT INTO AccountSet (Id, Name, FirstSum, BalanceSum) VALUES "
                                "('A01', '现金', 100000000, 100000000)"));
}

// Nothing may block: any message box or dialog during the run is a failure.
struct NoDialogs : erp::ui::DialogHost {
    int shown = 0;
    QString last;
    void message(QWidget*, const QString&, const QString& text) override {
        ++shown;
        last = text;
    }
    bool question(QWidget*, const QString&, const QString& text, erp::ui::DefaultButton) override {
        ++shown;
        last = text;
        return false;
    }
    int questionWithCancel(QWidget*, const QString&, const QString& text) override {
        ++shown;
        last = text;
        return -1;
    }
    int exec(QDialog*) override {
        ++shown;
        return 0;
    }
};

}  // namespace

namespace posting_bench {
const Config& benchConfig() {
    static const Config config{"tradesave", true, addTradeBenchRows};
    return config;
}
}  // namespace posting_bench

using namespace posting_bench;

namespace {

int tradeBenchDocuments() {
    const int n = qEnvironmentVariableIntValue("ERP_BENCH_TRADE_DOCS");
    return n > 0 ? n : 10000;
}

constexpr int kReceiptsPerDay = 100;  // a business date per hundred receipts
const QDate kFirstDay(2027, 3, 1);

// The account set of the window: a second connection to the bench database.
erp::db::ConnectionSettings tradeBenchSettings(BenchDb& db, Engine engine) {
    if (engine == Engine::PostgreSQL) {
        erp::db::ConnectionSettings s = db.pgAdmin;
        s.database = db.pgDatabase;
        return s;
    }
    erp::db::ConnectionSettings s;
    s.database = db.dir.filePath(QStringLiteral("bench.db"));
    return s;
}

struct Rates {
    double formDocs = 0, formSeconds = 0, rawDocs = 0, rawSeconds = 0;
};
std::map<std::string, Rates>& rates() {
    static std::map<std::string, Rates> r;
    return r;
}

void BM_TradeSaveRaw(benchmark::State& state, Engine engine, const char* name, int half) {
    BenchDb& db = benchDb(engine);
    RawStatements statements(*db.conn);
    const int n = tradeBenchDocuments() / 2;
    // The two halves number on days of their own.
    QDate day = kFirstDay.addDays(half * 1000);
    for (auto _ : state) {
        for (int d = 0; d < n; ++d) {
            if (d > 0 && d % kReceiptsPerDay == 0) day = day.addDays(1);
            saveRaw(statements, d, day);
        }
    }
    rates()[name].rawDocs += double(n) * double(state.iterations());
    state.SetItemsProcessed(int64_t(n) * state.iterations());
    state.counters["docs/s"] = benchmark::Counter(double(n) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_TradeSaveForm(benchmark::State& state, Engine engine, const char* name) {
    BenchDb& db = benchDb(engine);
    erp::Rt().SysDate = kFirstDay;
    erp::SetDMData(std::make_unique<erp::TDMData>(erp::db::Connection::open(tradeBenchSettings(db, engine))));
    NoDialogs host;
    erp::ui::setDialogHost(&host);
    const int n = tradeBenchDocuments();
    int saved = 0;
    // Where the window's time goes: "新增", the lines, "保存".
    qint64 addNs = 0, linesNs = 0, saveNs = 0;
    QElapsedTimer clock;
    {
        erp::trade::TFrmBillIn form;
        form.show();
        for (auto _ : state) {
            for (int d = 0; d < n; ++d) {
                erp::Rt().SysDate = kFirstDay.addDays(d / kReceiptsPerDay);
                clock.start();
                form.BtAdd->click();
                addNs += clock.nsecsElapsed();
                clock.start();
                form.EditSupplier->ShowRow(QStringLiteral("S01"), QStringLiteral("供应商一"));
                form.EditOperationer->ShowRow(QStringLiteral("Y01"), QStringLiteral("李明"));
                form.EditStorage->ShowRow(QStringLiteral("W1"), QStringLiteral("仓库1"));
                if (d % 2 == 0) {
                    form.EditPay->setText(QStringLiteral("100"));
                    form.EditAccount->setText(QStringLiteral("A01"));
                }
                erp::db::DataSet& lines = *form.AdoqBillDlt;
                for (const Line& l : documentLines(d)) {
                    lines.append();
                    lines.fieldByName(QStringLiteral("GoodsId")).setValue(l.goods);
                    lines.fieldByName(QStringLiteral("StorageNo")).setValue(QString(l.storage).replace('S', 'W'));
                    lines.fieldByName(QStringLiteral("Price")).setValue(l.amount / l.quantity);
                    lines.fieldByName(QStringLiteral("Rebate")).setValue(0);
                    lines.fieldByName(QStringLiteral("TaxRate")).setValue(0);
                    // Typed through the window's Quantity handler: the amounts follow.
                    lines.fieldByName(QStringLiteral("Quantity")).setText(QString::number(l.quantity));
                    lines.post();
                }
                linesNs += clock.nsecsElapsed();
                clock.start();
                form.BtSave->click();
                saveNs += clock.nsecsElapsed();
                if (form.EditState != erp::TMDIBase::Browse) {
                    state.SkipWithError(("save refused: " + host.last.toStdString()).c_str());
                    break;
                }
                ++saved;
            }
        }
        form.SetState(erp::TMDIBase::Browse);
    }
    erp::ui::setDialogHost(nullptr);
    erp::SetDMData(nullptr);
    rates()[name].formDocs += saved;
    state.SetItemsProcessed(saved);
    state.counters["docs/s"] = benchmark::Counter(saved, benchmark::Counter::kIsRate);
    if (saved > 0) {
        state.counters["add_ms"] = double(addNs) / 1e6 / saved;
        state.counters["lines_ms"] = double(linesNs) / 1e6 / saved;
        state.counters["save_ms"] = double(saveNs) / 1e6 / saved;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    erp::Rt().UseCode = QStringLiteral("Admin");
    erp::Rt().UseName = QStringLiteral("bench");
    erp::Rt().QuantDeci = 2;
    erp::Rt().PriceDeci = 2;
    erp::Rt().SumDeci = 2;
    erp::Rt().BillLen = 100;
    erp::Rt().StartDate = QDate(2027, 1, 1);
    erp::Rt().SysDate = kFirstDay;
    for (const auto& [engine, name] : benchEngines()) {
        benchmark::RegisterBenchmark((std::string("BM_TradeSaveRaw/") + name + "/1").c_str(), BM_TradeSaveRaw, engine,
                                     name, 0)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("BM_TradeSaveForm/") + name).c_str(), BM_TradeSaveForm, engine,
                                     name)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("BM_TradeSaveRaw/") + name + "/2").c_str(), BM_TradeSaveRaw, engine,
                                     name, 1)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    // Wall-clock seconds of each run, by engine.
    struct Seconds : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                const std::string n = r.benchmark_name();
                const std::string engine = benchEngineOf(n);
                const double seconds = r.real_accumulated_time;
                if (n.rfind("BM_TradeSaveRaw", 0) == 0)
                    rates()[engine].rawSeconds += seconds;
                else
                    rates()[engine].formSeconds += seconds;
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [engine, r] : rates()) {
        if (r.formSeconds <= 0 || r.rawSeconds <= 0 || r.formDocs <= 0) continue;
        const double form = r.formDocs / r.formSeconds, raw = r.rawDocs / r.rawSeconds;
        std::printf("%s: %.0f receipts of %d lines through the receipt window: %.1f documents/s; "
                    "raw baseline %.0f documents: %.1f documents/s; ratio window/raw time %.2f\n",
                    engine.c_str(), r.formDocs, kLines, form, r.rawDocs, raw, raw / form);
    }
    databases().clear();
    benchmark::Shutdown();
    return 0;
}
