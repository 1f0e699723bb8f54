// The money vouchers' two figures, on each engine (SQLite always; PostgreSQL
// as well when ERP_TEST_PG_HOST names a server):
//   saving receipts: ERP_BENCH_RECEIPTS receipts (10,000 by default), each
//   settling five sales issues of its customer in full, through the vouchers'
//   own save (FundGetPayPosting::Save: its checks, number allocator, month
//   guard, row locks, the open check of each settled issue, account, journal),
//   against a baseline that writes the same rows with raw prepared statements, one
//   transaction per receipt as well, the two in turn in blocks of a tenth of
//   the receipts; the ratio save/raw of the totals is printed.
//   the open documents of one customer among 100,000 sales issues (1,000
//   customers of 100 issues each, a fifth of them partly settled): the
//   picker's read (OpenDocuments over the open-receivables view) against a
//   raw select of the same figures from the tables; times and ratio printed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "frame/core/ExportStock.h"
#include "funds/core/FundGetPay.h"
#include "platform/db/Connection.h"
#include "schema/Schema.h"

namespace {

using erp::db::Connection;
using erp::db::Engine;
using erp::funds::FundGetPayPosting;
using erp::funds::FundSide;
using erp::funds::SettleRow;

constexpr int kLinesPerReceipt = 5;
constexpr int kCustomers = 100;       // of the receipts' account set
// A receipt number ends in three digits counted per day, so this must stay below 1000. At 500, the
// default 10,000 receipts cover 20 days.
constexpr int kPerDay = 500;          // receipts numbered on one business date
constexpr int kOpenCustomers = 1000;  // of the open-documents set
constexpr int kOpenIssues = 100;      // per customer: 100,000 issues in all

// Qt returns 0 for a variable that is unset or not a number; that and a negative count both lead
// to 10,000. The value sizes the filled data as well as the blocks, so it must not change during a
// run.
int receiptCount() {
    const int n = qEnvironmentVariableIntValue("ERP_BENCH_RECEIPTS");
    return n > 0 ? n : 10000;
}

QString issueNo(int i) {
    return QStringLiteral("XS%1").arg(i, 8, 10, QLatin1Char('0'));
}
QString customer(int c) {
    return QStringLiteral("C%1").arg(c, 4, 10, QLatin1Char('0'));
}
// Amounts follow from the issue number, 100 to 106, so the fill, the baseline and the vouchers
// arrive at the same figure without reading it back. Whole numbers also keep the sums exact in a
// double.
double issueSum(int i) {
    return 100 + i % 7;
}
const QDate kFirstDay(2026, 1, 1);

// An account set of its own on the engine (BenchSupport.h).
struct FundDb : bench_support::BenchDatabase {
    FundDb(Engine engine, const char* name)
        : BenchDatabase(engine, QStringLiteral("fund_") + QLatin1String(name)) {
        erp::schema::Schema::accountSet().create(*conn);
    }

    QSqlQuery prepare(const QString& sql) {
        QSqlQuery q(conn->database());
        if (!q.prepare(sql)) std::abort();
        return q;
    }
    // Binds by position from 0, so params must follow the order of the question marks. A failed
    // statement ends the process, since times over incomplete data would mean nothing.
    static void run(QSqlQuery& q, const QVariantList& params) {
        for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            std::abort();
        }
    }

    // Customers, one account, and `issues` sales issues of one line each,
    // issue i belonging to customer (i / perCustomer) % customers.
    void fill(int customers, int issues, int perCustomer) {
        conn->transact([&] {
            conn->execute(
                QStringLiteral("INSERT INTO AccountSet (Id, Name, FirstSum, BalanceSum) VALUES "
                               "('A1', '现金', 0, 0)"));
            conn->execute(
                QStringLiteral("INSERT INTO Operationer (Id, Name) VALUES ('001', '李四')"));
            QSqlQuery c =
                prepare(QStringLiteral("INSERT INTO Client (Id, Name, IsClient, FirstOwe, Balance) "
                                       "VALUES (?, ?, 1, 0, 0)"));
            for (int i = 0; i < customers; ++i)
                run(c, {customer(i), QStringLiteral("客户%1").arg(i)});
            QSqlQuery m = prepare(
                QStringLiteral("INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum, DecSum, "
                               "PaySum) VALUES (?, ?, ?, ?, 0, 0)"));
            QSqlQuery l = prepare(
                QStringLiteral("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, "
                               "Quantity, Price, Sums, BackSum) VALUES (?, 1, 'G1', '01', 1, ?, "
                               "?, 0)"));
            // With 100 customers and perCustomer 5, issue 507 goes to (507 / 5) % 100 = 1,
            // customer C0001. The quantity is 1, so price and line sum both equal the master's
            // total.
            for (int i = 0; i < issues; ++i) {
                const QString no = issueNo(i);
                run(m, {no, kFirstDay.addDays(i % 28).toString(Qt::ISODate),
                        customer((i / perCustomer) % customers), issueSum(i)});
                run(l, {no, issueSum(i), issueSum(i)});
            }
        });
    }
};

// ---------------------------------------------------------------- receipts

struct ReceiptDbs {
    // Both sides settle the same issue numbers, so each has its own database; in a shared one the
    // second would find the issues already paid.
    std::unique_ptr<FundDb> raw, layer;
};
std::map<Engine, ReceiptDbs>& receiptDbs() {
    static std::map<Engine, ReceiptDbs> dbs;
    return dbs;
}
// Builds the database on first request. The benchmarks call this ahead of their timed loop, so the
// fill is not measured. slot refers into a std::map, whose entries stay in place when another
// engine is added.
FundDb& receiptDb(Engine engine, bool raw) {
    ReceiptDbs& d = receiptDbs()[engine];
    std::unique_ptr<FundDb>& slot = raw ? d.raw : d.layer;
    if (!slot) {
        slot = std::make_unique<FundDb>(engine, raw ? "raw" : "layer");
        // Passing the lines per receipt as perCustomer gives a receipt's five issues to one
        // customer: (5r + k) / 5 is r again.
        slot->fill(kCustomers, receiptCount() * kLinesPerReceipt, kLinesPerReceipt);
    }
    return *slot;
}

// Receipt r settles issues 5r .. 5r+4, all of customer r % 100.
QDate receiptDay(int r) {
    return kFirstDay.addDays(r / kPerDay);
}
// Receipt 1 settles issues 5 to 9: 105 + 106 + 100 + 101 + 102 = 514.
double receiptSum(int r) {
    double sum = 0;
    for (int k = 0; k < kLinesPerReceipt; ++k) sum += issueSum(r * kLinesPerReceipt + k);
    return sum;
}

// The receipts are saved in blocks, the baseline's and the vouchers' in turn,
// so that a change of the machine's load between them weighs on both alike.
constexpr int kReceiptBlocks = 10;
// A block ends where the next begins, so the receipts are covered without gap or overlap even when
// the count does not divide by ten: 25 receipts give the bounds 0, 2, 5, 7, 10 and so on up to 25.
// The 64-bit product avoids overflow for large counts.
int blockBegin(int block) {
    return int(qint64(receiptCount()) * block / kReceiptBlocks);
}

// Needs the single iteration that main sets, because a second pass would write receipts for the
// same issues again. The statements are prepared inside the timed part, once per block, and reused
// for its receipts.
void BM_RawReceipts(benchmark::State& state, Engine engine, int block) {
    FundDb& db = receiptDb(engine, true);
    Connection& conn = *db.conn;
    const bool pg = conn.dialect().isPostgres();
    for (auto _ : state) {
        QSqlQuery begin(conn.database()), commit(conn.database());
        QSqlQuery maxNo = db.prepare(QStringLiteral(
            "SELECT MAX(FundBillNo) FROM GoodsGet WHERE FundBillNo >= ? AND FundBillNo <= ?"));
        QSqlQuery master = db.prepare(QStringLiteral(
            "INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum, AccountNo, Clerk, "
            "Operator, OriginalNo, Remarks, Department) VALUES (?, ?, ?, '应收款', ?, 'A1', '001', "
            "'bench', '', '', '')"));
        QSqlQuery account =
            db.prepare(QStringLiteral("UPDATE AccountSet SET BalanceSum = "
                                      "ROUND(COALESCE(BalanceSum, 0) + ?, 4) WHERE Id = ?"));
        QSqlQuery journal = db.prepare(QStringLiteral(
            "INSERT INTO FundGetPayDlt (Dates, AccountNo, Brief, OriginalNo, FundBillNo, Name, "
            "GetSum, PaySum, Optype, Client, ClientName) VALUES (?, 'A1', ?, '', ?, ?, ?, 0, "
            "'销售收款', ?, ?)"));
        QSqlQuery line = db.prepare(QStringLiteral(
            "INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay, ThisDecSum) VALUES (?, ?, ?, 0)"));
        for (int r = blockBegin(block); r < blockBegin(block + 1); ++r) {
            const QDate day = receiptDay(r);
            const QString prefix = QStringLiteral("SK") + day.toString(QStringLiteral("yyMMdd"));
            // BEGIN IMMEDIATE is SQLite's form and takes the write lock at once, so no other
            // writer gets in between reading the highest number and inserting the next. PostgreSQL
            // does not accept it and gets a plain BEGIN.
            if (!begin.exec(pg ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
                std::abort();
            FundDb::run(maxNo, {prefix + QStringLiteral("000"), prefix + QStringLiteral("999")});
            // MAX over an empty range still returns one row, holding NULL, hence the isNull test;
            // the day then starts at 001. Otherwise the last three digits go up by one:
            // SK260101041 leads to SK260101042. The text maximum is the numeric one because the
            // numbers have equal length.
            const int next = maxNo.next() && !maxNo.value(0).isNull()
                                 ? maxNo.value(0).toString().right(3).toInt() + 1
                                 : 1;
            // Closes the read before the writes and the commit, while the statement stays prepared
            // for the next receipt.
            maxNo.finish();
            const QString no = prefix + QStringLiteral("%1").arg(next, 3, 10, QLatin1Char('0'));
            const QString who = customer(r % kCustomers);
            const QString name = QStringLiteral("客户%1").arg(r % kCustomers);
            const double sum = receiptSum(r);
            FundDb::run(master, {no, day.toString(Qt::ISODate), who, sum});
            FundDb::run(account, {sum, QStringLiteral("A1")});
            FundDb::run(journal,
                        {day.toString(Qt::ISODate),
                         QStringLiteral("【A1】从【") + name + QStringLiteral("】收款 :李四"), no,
                         name, sum, who, name});
            for (int k = 0; k < kLinesPerReceipt; ++k) {
                const int i = r * kLinesPerReceipt + k;
                FundDb::run(line, {no, issueNo(i), issueSum(i)});
            }
            if (!commit.exec(QStringLiteral("COMMIT"))) std::abort();
        }
    }
    state.counters["receipts"] = blockBegin(block + 1) - blockBegin(block);
}

// Takes the same block bounds, days, customers and amounts as the baseline, so the ratio compares
// two ways of writing the same receipts. Here too a single iteration is required.
void BM_SaveReceipts(benchmark::State& state, Engine engine, int block) {
    FundDb& db = receiptDb(engine, false);
    Connection& conn = *db.conn;
    erp::TVQExportStock stock(&conn, QStringLiteral("GoodsStock"));
    erp::funds::FundSettings settings;
    settings.StartDate = kFirstDay;
    settings.UseName = QStringLiteral("bench");
    // One posting for the run, as a voucher window keeps one.
    FundGetPayPosting p(conn, stock, FundSide::Get, settings);
    for (auto _ : state) {
        for (int r = blockBegin(block); r < blockBegin(block + 1); ++r) {
            // The working date moves along with the voucher's date, as one block can span several
            // days: two with the default blocks of 1000 receipts.
            p.settings().SysDate = receiptDay(r);
            p.Header.Dates = receiptDay(r);
            p.Header.PartnerId = customer(r % kCustomers);
            p.Header.PartnerName = QStringLiteral("客户%1").arg(r % kCustomers);
            p.Header.ReceiptType = 0;
            p.Header.Amount = receiptSum(r);
            p.Header.AccountNo = QStringLiteral("A1");
            p.Header.ClerkId = QStringLiteral("001");
            p.Header.ClerkName = QStringLiteral("李四");
            // The posting is reused and rows are appended, so those of the previous receipt must
            // go first.
            p.Rows.clear();
            for (int k = 0; k < kLinesPerReceipt; ++k) {
                const int i = r * kLinesPerReceipt + k;
                SettleRow row;
                row.BillNo = issueNo(i);
                // Open amount and payment both equal the total, which settles the issue in full;
                // the five payments add up to Header.Amount.
                row.TotalSum = row.NotPay = row.ThisPay = issueSum(i);
                p.Rows << row;
            }
            p.Save(true);
        }
    }
    state.counters["receipts"] = blockBegin(block + 1) - blockBegin(block);
}

// ---------------------------------------------------------------- open documents

std::map<Engine, std::unique_ptr<FundDb>>& openDbs() {
    static std::map<Engine, std::unique_ptr<FundDb>> dbs;
    return dbs;
}
// Kept apart from the receipts' databases, where the saved payments would change what is still
// open.
FundDb& openDb(Engine engine) {
    std::unique_ptr<FundDb>& slot = openDbs()[engine];
    if (!slot) {
        slot = std::make_unique<FundDb>(engine, "open");
        slot->fill(kOpenCustomers, kOpenCustomers * kOpenIssues, kOpenIssues);
        // A fifth of the issues half settled by one receipt per customer.
        Connection& c = *slot->conn;
        c.transact([&] {
            QSqlQuery m = slot->prepare(
                QStringLiteral("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum) "
                               "VALUES (?, '2026-01-28', ?, '应收款', ?)"));
            QSqlQuery l =
                slot->prepare(QStringLiteral("INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay, "
                                             "ThisDecSum) VALUES (?, ?, ?, 0)"));
            // Steps of 5 pay 20 of a customer's 100 issues by half, for example 50 of the 100 on
            // issue 0. None is closed, so all 100 stay open. The master follows its lines because
            // its sum is complete just then.
            for (int k = 0; k < kOpenCustomers; ++k) {
                const QString no = QStringLiteral("SK%1").arg(k, 9, 10, QLatin1Char('0'));
                double sum = 0;
                for (int j = 0; j < kOpenIssues; j += 5) {
                    const int i = k * kOpenIssues + j;
                    FundDb::run(l, {no, issueNo(i), issueSum(i) / 2});
                    sum += issueSum(i) / 2;
                }
                FundDb::run(m, {no, customer(k), sum});
            }
        });
        c.execute(QStringLiteral("ANALYZE"));
    }
    return *slot;
}

const QString kOpenCustomer = customer(kOpenCustomers / 2);

void BM_RawOpen(benchmark::State& state, Engine engine) {
    FundDb& db = openDb(engine);
    QSqlQuery q = db.prepare(QStringLiteral(
        "SELECT m.BillNo, m.Dates, "
        "(SELECT SUM(l.Sums) FROM DetailGsO l WHERE l.BillNo = m.BillNo) AS TotalSum, "
        "(SELECT SUM(l.BackSum) FROM DetailGsO l WHERE l.BillNo = m.BillNo) AS BackSum, "
        "m.DecSum, (SELECT SUM(p.ThisPay) FROM DetailGet p WHERE p.BillNo = m.BillNo) AS PaySum "
        "FROM GoodsOut m WHERE m.Client = ? ORDER BY m.Dates, m.BillNo"));
    int rows = 0;
    for (auto _ : state) {
        FundDb::run(q, {kOpenCustomer});
        rows = 0;
        while (q.next()) {
            const double open = q.value(2).toDouble() - q.value(3).toDouble() -
                                q.value(4).toDouble() - q.value(5).toDouble();
            // Half a unit of the fourth decimal place: a smaller remainder counts as rounding, not
            // as an open amount.
            if (open > 0.00005) ++rows;
        }
        q.finish();
    }
    state.counters["rows"] = rows;
}

// Times the whole call, including the list it returns. Its rows counter can be held against that
// of BM_RawOpen to see whether both found the same number of documents.
void BM_OpenDocuments(benchmark::State& state, Engine engine) {
    FundDb& db = openDb(engine);
    int rows = 0;
    for (auto _ : state)
        rows = erp::funds::OpenDocuments(*db.conn, FundSide::Get, kOpenCustomer).size();
    state.counters["rows"] = rows;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto engines = bench_support::benchEngines();
    for (const auto& [engine, engineName] : engines) {
        const std::string name = engineName;
        for (int block = 0; block < kReceiptBlocks; ++block) {
            // The reporter cuts the name at /block: to add the blocks up, so the part before it
            // must match the names looked up after the run.
            const std::string suffix = "/" + name + "/block:" + std::to_string(block);
            benchmark::RegisterBenchmark(("BM_RawReceipts" + suffix).c_str(), BM_RawReceipts,
                                         engine, block)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
            benchmark::RegisterBenchmark(("BM_SaveReceipts" + suffix).c_str(), BM_SaveReceipts,
                                         engine, block)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
        // Registering the same names three times puts the raw read and the picker's in turn, so a
        // slow spell of the machine need not hit all rounds of one side.
        for (int round = 0; round < 3; ++round) {
            benchmark::RegisterBenchmark(("BM_RawOpen/" + name).c_str(), BM_RawOpen, engine)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
            benchmark::RegisterBenchmark(("BM_OpenDocuments/" + name).c_str(), BM_OpenDocuments,
                                         engine)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
        }
    }
    benchmark::Initialize(&argc, argv);
    // The blocks of receipts add up; the reads keep their best round.
    struct Reporter : bench_support::BestTimeReporter {
        // One iteration per block makes the adjusted time that of the whole block, in milliseconds
        // as registered.
        std::map<std::string, double> total;
        void ReportRuns(const std::vector<Run>& runs) override {
            BestTimeReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                const std::string n = r.benchmark_name();
                if (const auto b = n.find("/block:"); b != std::string::npos)
                    total[n.substr(0, b)] += r.GetAdjustedRealTime();
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Gives 0 for a benchmark that a filter left out, and the checks below then skip its line.
    const auto of = [&reporter](const std::string& name) {
        const auto it = reporter.best.find(name);
        return it == reporter.best.end() ? 0.0 : it->second;
    };
    for (const auto& [engine, engineName] : engines) {
        const std::string name = engineName;
        const double raw = reporter.total["BM_RawReceipts/" + name];
        const double save = reporter.total["BM_SaveReceipts/" + name];
        // Both totals span all blocks, so dividing by the full receipt count gives the time per
        // receipt: 20,000 ms over 10,000 receipts is 2 ms.
        if (raw > 0 && save > 0)
            std::printf(
                "ratio save/raw, %d receipts of %d settled issues, %s: %.2f (%.3f ms per "
                "receipt)\n",
                receiptCount(), kLinesPerReceipt, name.c_str(), save / raw, save / receiptCount());
        const double rawOpen = of("BM_RawOpen/" + name);
        const double open = of("BM_OpenDocuments/" + name);
        if (rawOpen > 0 && open > 0)
            std::printf(
                "open documents of one customer among %d issues, %s: %.2f ms (raw %.2f ms, ratio "
                "%.2f)\n",
                kOpenCustomers * kOpenIssues, name.c_str(), open, rawOpen, open / rawOpen);
    }
    // The maps are function statics and would outlive app; clearing them here destroys the
    // databases while the application object still exists.
    receiptDbs().clear();
    openDbs().clear();
    benchmark::Shutdown();
    return 0;
}
