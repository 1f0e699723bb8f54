// The master-data bulk operations on SQLite: the import wizard's keyed import
// of 10,000 goods rows read from a sheet (should stay under 5 s), and a batch
// price change over 100,000 goods (should stay under 2 s). The figures are
// printed once at the end of the run. ERP_BENCH_MASTER_SCALE divides the
// row counts (for a quick run).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "master/core/ListImport.h"
#include "master/core/PriceChange.h"
#include "platform/db/Connection.h"
#include "platform/office/XlsxWriter.h"
#include "schema/Schema.h"
#include "zdlib/core/uZdImport.h"
#include "zdlib/core/uZdMemTable.h"

namespace {

using erp::db::Engine;

// Divides by the environment value only when it is above 1. An unset or non-numeric variable reads
// as 0 and keeps the full count. The division truncates, so 10,000 with a scale of 3 gives 3,333
// rows.
int scaled(int n) {
    const int s = qEnvironmentVariableIntValue("ERP_BENCH_MASTER_SCALE");
    return s > 1 ? n / s : n;
}

// Best time in seconds over the iterations. 0 stands for "nothing measured yet", so it also prints
// as 0.00 when the benchmark was filtered out on the command line.
double g_importSeconds = 0;
double g_batchSeconds = 0;

// A SQLite database holding the account set's tables, with no goods rows added here; each
// benchmark puts in its own.
struct AccountSet : bench_support::BenchDatabase {
    explicit AccountSet(const QString& name) : BenchDatabase(Engine::SQLite, name) {
        erp::schema::Schema::accountSet().create(*conn);
    }
};

// The workbook is saved inside the caller's directory, so dir has to outlive every use of the
// returned path.
QString goodsSheet(const QTemporaryDir& dir, int rows) {
    const QString path = dir.filePath(QStringLiteral("goods.xlsx"));
    erp::office::XlsxWriter book;
    erp::office::XlsxSheet& sheet = book.addSheet(QStringLiteral("商品"));
    const QStringList header{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单位"),
                             QStringLiteral("进价")};
    // Sheet rows and columns count from 1. The headings take row 1, which is why record i goes to
    // row i + 2.
    for (int c = 0; c < header.size(); ++c) sheet.write(1, c + 1, header[c]);
    for (int i = 0; i < rows; ++i) {
        // Zero-padded to six digits, so i = 42 becomes G000042. The codes are distinct, which the
        // check on the number of added rows relies on.
        sheet.write(i + 2, 1, QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')));
        sheet.write(i + 2, 2, QStringLiteral("钢板%1号").arg(i));
        sheet.write(i + 2, 3, QStringLiteral("张"));
        // Prices repeat every 400 rows, from 0 up to 498.75; row 401 is back at 1.25.
        sheet.write(i + 2, 4, 1.25 * (i % 400));
    }
    book.save(path);
    return path;
}

// What the wizard does after its pages: the sheet into its table, the
// table's rows keyed into Goods in one transaction.
void BM_WizardImportGoods(benchmark::State& state) {
    const int rows = scaled(10000);
    QTemporaryDir dir;
    const QString sheet = goodsSheet(dir, rows);
    // The fourth string of each entry is a heading that goodsSheet writes, so the two lists have
    // to change together.
    const QList<erp::master::ImportField> mapping{
        {QStringLiteral("Id"), QStringLiteral("商品编码"), {}, QStringLiteral("编码"), {}},
        {QStringLiteral("Name"), QStringLiteral("商品名称"), {}, QStringLiteral("名称"), {}},
        {QStringLiteral("Unit"), QStringLiteral("单位"), {}, QStringLiteral("单位"), {}},
        {QStringLiteral("InPrice"), QStringLiteral("进货价"), {}, QStringLiteral("进价"), {}}};
    erp::master::ImportRules rules;
    rules.table = QStringLiteral("Goods");
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs a database without goods: on a second import the codes would
        // already exist and r.added would not reach rows. Creating it is kept out of the
        // benchmark's time.
        AccountSet db(QStringLiteral("wizard"));
        state.ResumeTiming();
        // A separate timer supplies the figure main prints. It is read before db goes out of
        // scope, so removing the database is not in s.
        QElapsedTimer t;
        t.start();
        erp::zdlib::TZdMemTable table;
        erp::zdlib::ImportExcelSheet(sheet, 1, table, rows, 4, [](const QString&) {});
        const erp::master::ImportRows loaded = erp::master::RowsOfTable(table, 0, 2);
        const erp::master::ImportResult r =
            erp::master::ImportKeyedRows(*db.conn, rules, loaded, mapping, false);
        const double s = t.elapsed() / 1000.0;
        // A result without errors is not enough: one row short of the sheet also fails the run.
        if (!r.ok() || r.added != rows) state.SkipWithError("import refused");
        if (g_importSeconds == 0 || s < g_importSeconds) g_importSeconds = s;
    }
}

void BM_BatchPriceChange(benchmark::State& state) {
    const int goods = scaled(100000);
    AccountSet db(QStringLiteral("prices"));
    // One transaction for the whole fill, because SQLite would otherwise commit, and sync to disk,
    // after each insert.
    db.conn->transact([&] {
        QSqlQuery q(db.conn->database());
        q.prepare(QStringLiteral(
            "INSERT INTO Goods (Id, Name, InPrice, SinglePrice) VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < goods; ++i) {
            // Values bind by position, in the order of the column list; after exec the next
            // addBindValue starts again at the first place.
            q.addBindValue(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("商品%1").arg(i));
            // Purchase prices run from 1 to 300 and retail is one higher, so no price starts at
            // zero.
            q.addBindValue(1.0 + i % 300);
            q.addBindValue(2.0 + i % 300);
            q.exec();
        }
    });
    // Retail := purchase × 1.2 + 0.5 and purchase := purchase × 1.1 in one batch.
    const QList<erp::master::PriceAssignment> batch{{1, 0, 1.2, 0.5}, {0, 0, 1.1, 0}};
    // The database is filled once and shared by the iterations. Prices grow from run to run, but
    // the number of goods to change stays the same.
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const int changed = erp::master::ChangePriceBatch(*db.conn, batch, {});
        const double s = t.elapsed() / 1000.0;
        // The count is of goods, not of assignments: two assignments over 100,000 goods must still
        // return 100,000.
        if (changed != goods) state.SkipWithError("batch missed rows");
        if (g_batchSeconds == 0 || s < g_batchSeconds) g_batchSeconds = s;
    }
}

// Fixed iteration counts keep the library from repeating until its timed total is long enough,
// which would repeat the untimed database setup as well.
BENCHMARK(BM_WizardImportGoods)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BatchPriceChange)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Calls scaled again so that the printed count is the one that was really run.
    std::printf("wizard import of %d goods rows (SQLite): %.2f s (limit 5 s)\n", scaled(10000),
                g_importSeconds);
    std::printf("batch price change over %d goods (SQLite): %.2f s (limit 2 s)\n", scaled(100000),
                g_batchSeconds);
    return 0;
}
