// Saving purchase receipts through the real receipt window's save path, in a
// business month that already holds 100 receipts and in one that holds
// 10,000: the window's "新增(&A)", the header filled as the lookups leave it,
// ten lines appended to its line cache with the quantity typed through the
// line handler, "保存(&S)" (validation, number, master row, immediate payment
// with its voucher number on every second receipt, supplier prices, last
// prices, stock at moving-average cost, stock journal, line rows, the saved
// document read back into the window). Against two raw-insert baselines in
// the same process, each with half of its documents before the window's runs
// and half after, so that neither meets only the smaller tables: the one of
// the document benchmarks (PostingBench.h: the same lines written with raw
// prepared statements and the arithmetic inline, receipts and issues in turn,
// into a master and line table of their own), and the same receipts as a
// plain SQL program writes them into the account set's own tables: master
// row, lines, stock at moving-average cost, stock journal, supplier prices,
// the goods' last price and, on every second receipt, the payment voucher
// with its settlement line, the account's balance and the cash journal (the
// schema's own triggers keeping the partner's month figures and the open
// amount, as for the window). SQLite always; PostgreSQL as
// well when ERP_TEST_PG_HOST names a server. ERP_BENCH_TRADE_DOCS sets the
// number of receipts saved at each month size (300 by default). On SQLite
// each run reports the pages a document's commit writes to the log: what
// the commit's write and sync cost follows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDriver>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#include "bench/PostingBench.h"
#include "frame/MyEdit.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "trade/uBillIn.h"

namespace {

void addTradeBenchRows(erp::db::Connection& conn) {
    // The window receives into warehouses of its own (W1...), so that the
    // baseline's issues, which leave its stock negative, do not refuse them.
    for (int s = 1; s <= posting_bench::kStorages; ++s)
        conn.execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES (?, ?)"),
                     {QStringLiteral("W%1").arg(s), QStringLiteral("仓库%1").arg(s)});
    for (int g = 0; g < posting_bench::kGoods; ++g)
        conn.execute(QStringLiteral("UPDATE Goods SET Name = ? WHERE Id = ?"),
                     {QStringLiteral("商品%1").arg(g),
                      QStringLiteral("G%1").arg(g, 3, 10, QLatin1Char('0'))});
    conn.execute(
        QStringLiteral("INSERT INTO Client (Id, Name, IsSupplier) VALUES ('S01', '供应商一', 1)"));
    conn.execute(QStringLiteral("INSERT INTO Operationer (Id, Name) VALUES ('Y01', '李明')"));
    conn.execute(
        QStringLiteral("INSERT INTO AccountSet (Id, Name, FirstSum, BalanceSum) VALUES "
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
    return n > 0 ? n : 300;
}

constexpr int kReceiptsPerDay = 200;  // a business date per two hundred receipts
const QDate kFirstDay(2027, 3, 1);    // the window's business month: March 2027
const int kMonthSizes[] = {100, 10000};
constexpr int kWarmUp = 20;  // receipts saved before each measured run

// Fills the business month with stored receipts (master rows of other days'
// numbers) until it holds `count`.
void fillMonth(erp::db::Connection& conn, int count) {
    const QString from = kFirstDay.toString(Qt::ISODate);
    const QString to = kFirstDay.addMonths(1).addDays(-1).toString(Qt::ISODate);
    const int held =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsIn WHERE Dates >= ? AND Dates <= ?"),
                    {from, to})
            .toInt();
    conn.transact([&] {
        for (int i = held; i < count; ++i)
            conn.execute(
                QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates, Supplier, Operator, CheckStr, "
                               "TotalSum) VALUES (?, ?, 'S01', 'bench', '未审核', 0)"),
                {QStringLiteral("JZ%1").arg(i, 9, 10, QLatin1Char('0')),
                 kFirstDay.addDays(i % 28).toString(Qt::ISODate)});
    });
}

// The pages the connection has written to the SQLite log so far (0 on
// PostgreSQL).
qint64 logPagesWritten(erp::db::Connection& conn) {
    if (!conn.dialect().isSQLite()) return 0;
    const QVariant handle = conn.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return 0;
    sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
    int current = 0, highest = 0;
    return h && sqlite3_db_status(h, SQLITE_DBSTATUS_CACHE_WRITE, &current, &highest, 0) ==
                       SQLITE_OK
               ? current
               : 0;
}

// Seconds of each run, by engine and run ("raw", "100", "10000").
std::map<std::pair<std::string, std::string>, std::pair<double, int>>& rates() {
    static std::map<std::pair<std::string, std::string>, std::pair<double, int>> r;
    return r;
}

// A raw baseline's run: the documents saved by `save` with `Statements`
// prepared on the benchmark's connection, the pages each commit writes on SQLite.
template <class Statements>
void runRaw(benchmark::State& state, Engine engine, int half,
            void (*save)(Statements&, int, const QDate&)) {
    BenchDb& db = benchDb(engine);
    Statements statements(*db.conn);
    const int n = tradeBenchDocuments();
    // The two halves number on days of their own, outside the window's month.
    QDate day = QDate(2026, 1, 1).addDays(half * 100);
    const qint64 pagesBefore = logPagesWritten(*db.conn);
    for (auto _ : state) {
        for (int d = 0; d < n; ++d) {
            if (d > 0 && d % kReceiptsPerDay == 0) day = day.addDays(1);
            save(statements, d, day);
        }
    }
    state.SetItemsProcessed(int64_t(n) * state.iterations());
    state.counters["docs/s"] =
        benchmark::Counter(double(n) * state.iterations(), benchmark::Counter::kIsRate);
    if (db.conn->dialect().isSQLite())
        state.counters["pages"] =
            double(logPagesWritten(*db.conn) - pagesBefore) / (double(n) * state.iterations());
}

void BM_TradeSaveRaw(benchmark::State& state, Engine engine, int half) {
    runRaw<RawStatements>(state, engine, half, &saveRaw);
}

// The window's receipts as a plain SQL program writes them: raw prepared
// statements on the benchmark's own connection, the arithmetic inline.
struct ReceiptStatements {
    QSqlQuery begin, commit, lock, maxNo, maxFundNo, master, read, insertStock, update, journal,
        detail, price, lastPrice, voucher, settled, balance, cash;
    bool pg;
    explicit ReceiptStatements(erp::db::Connection& c) : pg(c.dialect().isPostgres()) {
        const QSqlDatabase db = c.database();
        auto make = [&](QSqlQuery& q, const QString& sql) {
            q = QSqlQuery(db);
            if (!q.prepare(sql)) std::abort();
        };
        begin = QSqlQuery(db);
        commit = QSqlQuery(db);
        if (pg) make(lock, QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"));
        make(maxNo,
             QStringLiteral("SELECT MAX(BillNo) FROM GoodsIn WHERE BillNo >= ? AND BillNo <= ?"));
        make(maxFundNo, QStringLiteral("SELECT MAX(FundBillNo) FROM GoodsPay WHERE FundBillNo >= ? "
                                       "AND FundBillNo <= ?"));
        make(master, QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates, Supplier, Operationer, "
                                    "Operator, TotalSum, PaySum, AccountNo, FundBillNo, AZhe, "
                                    "DecSum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"));
        make(read, QStringLiteral("SELECT Id, Quantity, CostSum FROM GoodsStock WHERE GoodsId = ? "
                                  "AND StorageNo = ?") +
                       (pg ? QStringLiteral(" FOR UPDATE") : QString()));
        make(insertStock,
             QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, "
                            "CostPrice, LastInPrice) VALUES (?, ?, ?, ?, ?, ?)"));
        make(update, QStringLiteral("UPDATE GoodsStock SET Quantity = ?, CostSum = ?, CostPrice = "
                                    "?, LastInPrice = ? WHERE Id = ?"));
        make(journal,
             QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, "
                            "InQty, Inprice, InCostSum, Brief, ItemIndex, InSum, Client, "
                            "ClientName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        make(detail, QStringLiteral("INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, "
                                    "StorageNo, Quantity, Price, Rebate, TaxRate, Sums, TaxSums, "
                                    "CostPrice, CostSum) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, 0, ?, "
                                    "?)"));
        make(price, c.dialect().upsert(QStringLiteral("SupplierPrice"),
                                       {QStringLiteral("GoodsId"), QStringLiteral("Supplier"),
                                        QStringLiteral("Price"), QStringLiteral("Rebate")},
                                       {QStringLiteral("Supplier"), QStringLiteral("GoodsId")}));
        make(lastPrice, QStringLiteral("UPDATE Goods SET LastInPrice = ? WHERE Id = ? AND "
                                       "(LastInPrice IS NULL OR LastInPrice <> ?)"));
        make(voucher, QStringLiteral("INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PayType, "
                                     "PaySum, AccountNo, Clerk, Operator, Remarks) VALUES (?, ?, "
                                     "?, '应付款', ?, ?, ?, ?, ?)"));
        make(settled, QStringLiteral("INSERT INTO DetailPay (FundBillNo, BillNo, ThisPay, Settle, "
                                     "ItemIndex) VALUES (?, ?, ?, 0, 1)"));
        make(balance, QStringLiteral("UPDATE AccountSet SET BalanceSum = BalanceSum - ? WHERE Id "
                                     "= ?"));
        make(cash, QStringLiteral("INSERT INTO FundGetPayDlt (Dates, AccountNo, Brief, FundBillNo, "
                                  "Name, GetSum, PaySum, Optype, Client, ClientName) VALUES (?, "
                                  "?, ?, ?, ?, 0, ?, '进货付款', ?, ?)"));
    }
};

// Receipt `d` as the window saves it (its lines, warehouses, supplier and
// payment), numbered on `day`.
void saveRawReceipt(ReceiptStatements& s, int d, const QDate& day) {
    using posting_bench::r2;
    using Run = posting_bench::RawStatements;
    const QString dayText = day.toString(Qt::ISODate);
    const QString supplier = QStringLiteral("S01"), supplierName = QStringLiteral("供应商一");
    if (!s.begin.exec(bench_support::beginStatement(s.pg))) std::abort();
    const QString prefix = QStringLiteral("JH") + day.toString(QStringLiteral("yyMMdd"));
    if (s.pg) {
        Run::run(s.lock, {QStringLiteral("billno|goodsin|") + prefix});
        s.lock.finish();
    }
    const QString no = bench_support::nextRawNumber(s.maxNo, prefix);
    double total = 0;
    int item = 0;
    for (const Line& l : documentLines(d)) {
        ++item;
        const QString storage = QString(l.storage).replace('S', 'W');
        const double price = l.amount / l.quantity;
        Run::run(s.read, {l.goods, storage});
        if (s.read.next()) {
            const qint64 id = s.read.value(0).toLongLong();
            const double q = s.read.value(1).toDouble() + l.quantity;
            const double sum = s.read.value(2).toDouble() + l.amount;
            s.read.finish();
            Run::run(s.update, {q, sum, q != 0 ? r2(sum / q) : price, price, id});
        } else {
            s.read.finish();
            Run::run(s.insertStock, {l.goods, storage, l.quantity, l.amount, price, price});
        }
        Run::run(s.journal, {dayText, no, QStringLiteral("进货入仓"), l.goods, storage, l.quantity,
                             r2(price), l.amount,
                             QStringLiteral("从【%1】进货【商品%2】仓库:仓库%3:李明")
                                 .arg(supplierName)
                                 .arg(l.goods.mid(1).toInt())
                                 .arg(storage.mid(1)),
                             item, l.amount, supplier, supplierName});
        Run::run(s.detail,
                 {no, item, l.goods, storage, l.quantity, price, l.amount, price, l.amount});
        Run::run(s.price, {l.goods, supplier, price, 0.0});
        Run::run(s.lastPrice, {price, l.goods, price});
        total += l.amount;
    }
    QString fundNo, account;
    const double pay = d % 2 == 0 ? 100.0 : 0.0;
    if (pay != 0) {
        account = QStringLiteral("A01");
        const QString fundPrefix = QStringLiteral("FK") + day.toString(QStringLiteral("yyMMdd"));
        if (s.pg) {
            Run::run(s.lock, {QStringLiteral("billno|goodspay|") + fundPrefix});
            s.lock.finish();
        }
        fundNo = bench_support::nextRawNumber(s.maxFundNo, fundPrefix);
        Run::run(s.voucher, {fundNo, dayText, supplier, pay, account, QStringLiteral("Y01"),
                             QStringLiteral("bench"), QStringLiteral("进货单") + no});
        Run::run(s.settled, {fundNo, no, pay});
        Run::run(s.balance, {pay, account});
        Run::run(s.cash, {dayText, account,
                          QStringLiteral("【A01】进货付款给【%1】:李明").arg(supplierName), fundNo,
                          supplierName, pay, supplier, supplierName});
    }
    Run::run(s.master, {no, dayText, supplier, QStringLiteral("Y01"), QStringLiteral("bench"),
                        r2(total), pay, account, fundNo});
    if (!s.commit.exec(QStringLiteral("COMMIT"))) std::abort();
}

void BM_TradeSaveRawReceipt(benchmark::State& state, Engine engine, int half) {
    runRaw<ReceiptStatements>(state, engine, half, &saveRawReceipt);
}

void BM_TradeSaveForm(benchmark::State& state, Engine engine, int monthSize, int run) {
    BenchDb& db = benchDb(engine);
    fillMonth(*db.conn, monthSize);
    // The statistics and visibility map the server's own maintenance keeps
    // after such a fill.
    if (db.conn->dialect().isPostgres()) db.conn->execute(QStringLiteral("VACUUM ANALYZE"));
    erp::Rt().SysDate = kFirstDay;
    erp::SetDMData(std::make_unique<erp::TDMData>(erp::db::Connection::open(db.conn->settings())));
    NoDialogs host;
    erp::ui::setDialogHost(&host);
    const int n = tradeBenchDocuments();
    int saved = 0;
    // Where the window's time goes: "新增", the lines, "保存".
    qint64 addNs = 0, linesNs = 0, saveNs = 0;
    quint64 statements = 0;
    qint64 pages = 0;
    QElapsedTimer clock;
    {
        erp::trade::TFrmBillIn form;
        form.show();
        erp::db::Connection& conn = erp::DMData().ADOConnection1();
        // One receipt as the user enters it: the header as the lookups leave
        // it, the lines as the goods lookup fills them, the quantity typed.
        auto enter = [&](int d) {
            form.EditSupplier->ShowRow(QStringLiteral("S01"), QStringLiteral("供应商一"));
            form.EditOperationer->ShowRow(QStringLiteral("Y01"), QStringLiteral("李明"));
            form.EditStorage->ShowRow(QStringLiteral("W1"), QStringLiteral("仓库1"));
            if (d % 2 == 0) {
                form.EditPay->setText(QStringLiteral("100"));
                form.EditAccount->setText(QStringLiteral("A01"));
            }
            erp::db::DataSet& lines = *form.AdoqBillDlt;
            for (const Line& l : documentLines(d)) {
                const QString storage = QString(l.storage).replace('S', 'W');
                lines.append();
                lines.fieldByName(QStringLiteral("GoodsId")).setValue(l.goods);
                lines.fieldByName(QStringLiteral("GoodsName"))
                    .setValue(QStringLiteral("商品%1").arg(l.goods.mid(1).toInt()));
                lines.fieldByName(QStringLiteral("StorageNo")).setValue(storage);
                lines.fieldByName(QStringLiteral("StorageName"))
                    .setValue(QStringLiteral("仓库") + storage.mid(1));
                lines.fieldByName(QStringLiteral("Price")).setValue(l.amount / l.quantity);
                lines.fieldByName(QStringLiteral("Rebate")).setValue(0);
                lines.fieldByName(QStringLiteral("TaxRate")).setValue(0);
                // Typed through the window's Quantity handler: the amounts follow.
                lines.fieldByName(QStringLiteral("Quantity")).setText(QString::number(l.quantity));
                lines.post();
            }
        };
        for (auto _ : state) {
            // A few receipts first, not counted: the window's statements are
            // prepared and its caches warm, as after a user's first minutes.
            state.PauseTiming();
            for (int d = 0; d < kWarmUp; ++d) {
                erp::Rt().SysDate = kFirstDay.addDays(run * 10 + 9);
                form.BtAdd->click();
                enter(n + d);
                form.BtSave->click();
            }
            state.ResumeTiming();
            for (int d = 0; d < n; ++d) {
                // Each run numbers on business dates of its own.
                erp::Rt().SysDate = kFirstDay.addDays(run * 10 + d / kReceiptsPerDay);
                const quint64 before = conn.statementsSent();
                const qint64 pagesBefore = logPagesWritten(conn);
                clock.start();
                form.BtAdd->click();
                addNs += clock.nsecsElapsed();
                clock.start();
                enter(d);
                linesNs += clock.nsecsElapsed();
                clock.start();
                form.BtSave->click();
                saveNs += clock.nsecsElapsed();
                statements += conn.statementsSent() - before;
                pages += logPagesWritten(conn) - pagesBefore;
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
    state.SetItemsProcessed(saved);
    state.counters["docs/s"] = benchmark::Counter(saved, benchmark::Counter::kIsRate);
    if (saved > 0) {
        state.counters["add_ms"] = double(addNs) / 1e6 / saved;
        state.counters["lines_ms"] = double(linesNs) / 1e6 / saved;
        state.counters["save_ms"] = double(saveNs) / 1e6 / saved;
        state.counters["statements"] = double(statements) / saved;
        if (engine == Engine::SQLite) state.counters["pages"] = double(pages) / saved;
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
    const int n = tradeBenchDocuments();
    for (const auto& [engine, name] : benchEngines()) {
        const std::string e = name;
        for (int half = 0; half < 2; ++half) {
            benchmark::RegisterBenchmark(
                ("BM_TradeSave" + std::string(half == 0 ? "Raw" : "RawReceipt") + "/" + e + "/1")
                    .c_str(),
                half == 0 ? BM_TradeSaveRaw : BM_TradeSaveRawReceipt, engine, 0)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        int run = 0;
        for (int size : kMonthSizes)
            benchmark::RegisterBenchmark(
                ("BM_TradeSaveForm/" + e + "/month:" + std::to_string(size)).c_str(),
                BM_TradeSaveForm, engine, size, run++)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        for (int half = 0; half < 2; ++half) {
            benchmark::RegisterBenchmark(
                ("BM_TradeSave" + std::string(half == 0 ? "RawReceipt" : "Raw") + "/" + e + "/2")
                    .c_str(),
                half == 0 ? BM_TradeSaveRawReceipt : BM_TradeSaveRaw, engine, 1)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    // Wall-clock seconds of each run, by engine and run.
    struct Seconds : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                if (r.error_occurred) continue;
                const std::string name = r.benchmark_name();
                const std::string engine = benchEngineOf(name);
                const auto month = name.find("month:");
                const std::string what =
                    month != std::string::npos
                        ? name.substr(month + 6, name.find('/', month) - month - 6)
                    : name.rfind("BM_TradeSaveRawReceipt/", 0) == 0 ? "receipt"
                                                                    : "raw";
                rates()[{engine, what}].first += r.real_accumulated_time;
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [engine, name] : benchEngines()) {
        const auto raw = rates()[{name, "raw"}];
        const auto receipt = rates()[{name, "receipt"}];
        if (raw.first <= 0 || receipt.first <= 0) continue;
        const double rawPerDoc = raw.first / (2.0 * n);
        const double receiptPerDoc = receipt.first / (2.0 * n);
        double perDoc[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            const auto form = rates()[{name, std::to_string(kMonthSizes[i])}];
            if (form.first <= 0) continue;
            perDoc[i] = form.first / n;
            std::printf(
                "%s: %d receipts of %d lines through the receipt window, %d receipts already in "
                "the month: %.2f ms each; raw baseline %.2f ms, ratio window/raw %.2f; the same "
                "receipts raw %.2f ms, ratio window/raw receipt %.2f\n",
                name, n, kLines, kMonthSizes[i], perDoc[i] * 1e3, rawPerDoc * 1e3,
                perDoc[i] / rawPerDoc, receiptPerDoc * 1e3, perDoc[i] / receiptPerDoc);
        }
        // What the receipts' own rows cost against the baseline's smaller
        // documents: no window writing these rows can save below this ratio.
        std::printf("%s: the same receipts raw against the raw baseline: %.2f\n", name,
                    receiptPerDoc / rawPerDoc);
        if (perDoc[0] > 0 && perDoc[1] > 0)
            std::printf("%s: a save in a month of 10,000 receipts against one of 100: %.2f\n", name,
                        perDoc[1] / perDoc[0]);
    }
    databases().clear();
    benchmark::Shutdown();
    return 0;
}
