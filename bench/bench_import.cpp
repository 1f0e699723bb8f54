// The library's import helpers on 100,000 rows: a sheet (.xlsx) and a dBASE table read into an
// in-memory table (the sheet should stay under 1.5 s, the table under 3 s), and the table written
// into a new database table by CreateSqlTableFromDataSet against a raw parameterised insert of the
// same rows into the same columns, measured in the same run (the ratio should stay within 2).
// SQLite always; PostgreSQL as well when ERP_TEST_PG_HOST names a server. ERP_BENCH_IMPORT_ROWS
// sets the number of rows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"
#include "platform/office/DbfTable.h"
#include "platform/office/XlsxWriter.h"
#include "zdlib/core/uZdImport.h"
#include "zdlib/core/uZdMemTable.h"

namespace {

using erp::db::Connection;
using erp::db::ConnectionSettings;
using erp::db::Engine;
using erp::zdlib::TZdMemTable;

int rowCount() {
    const int n = qEnvironmentVariableIntValue("ERP_BENCH_IMPORT_ROWS");
    return n > 0 ? n : 100000;
}

// The rows of a goods import: code, Chinese name, unit, quantity, price.
QVariantList rowValues(int i) {
    return {QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("钢板%1号规格").arg(i), QStringLiteral("张"), i % 97, 1.25 * (i % 400)};
}

struct Files {
    QTemporaryDir dir;
    QString xlsx, dbf;
    Files() {
        const int n = rowCount();
        xlsx = dir.filePath(QStringLiteral("goods.xlsx"));
        erp::office::XlsxWriter book;
        erp::office::XlsxSheet& sheet = book.addSheet(QStringLiteral("商品"));
        const QStringList header{"编号", "名称", "单位", "数量", "单价"};
        for (int c = 0; c < header.size(); ++c) sheet.write(1, c + 1, header[c]);
        std::vector<erp::office::DbfRow> rows;
        rows.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const QVariantList v = rowValues(i);
            for (int c = 0; c < v.size(); ++c) sheet.write(i + 2, c + 1, v[c]);
            rows.emplace_back(v.begin(), v.end());
        }
        book.save(xlsx);
        dbf = dir.filePath(QStringLiteral("goods.dbf"));
        using erp::office::DbfField;
        using erp::office::DbfType;
        erp::office::writeDbf(
            dbf,
            {DbfField{"CODE", DbfType::Text, 8}, DbfField{"NAME", DbfType::Text, 30},
             DbfField{"UNIT", DbfType::Text, 4}, DbfField{"QTY", DbfType::Number, 6, 0},
             DbfField{"PRICE", DbfType::Number, 12, 2}},
            rows);
    }
};

Files& files() {
    static Files f;
    return f;
}

struct Target : bench_support::BenchDatabase {
    explicit Target(Engine engine) : BenchDatabase(engine, QStringLiteral("import")) {}
};

void BM_ImportExcelSheet(benchmark::State& state) {
    const Files& f = files();
    for (auto _ : state) {
        TZdMemTable table;
        const bool ok =
            erp::zdlib::ImportExcelSheet(f.xlsx, 1, table, rowCount(), 5, [](const QString&) {});
        if (!ok || table.recordCount() != rowCount()) state.SkipWithError("sheet import failed");
    }
}

void BM_ImportDbfTable(benchmark::State& state) {
    const Files& f = files();
    for (auto _ : state) {
        TZdMemTable table;
        erp::zdlib::ImportDbfTable(f.dbf, table);
        if (table.recordCount() != rowCount()) state.SkipWithError("dBASE import failed");
    }
}

// The imported sheet, read once.
TZdMemTable& sheetRows() {
    static TZdMemTable table;
    if (!table.active())
        erp::zdlib::ImportExcelSheet(files().xlsx, 1, table, rowCount(), 5, [](const QString&) {});
    return table;
}

// The baseline: the same table created by hand and filled by one prepared insert in one
// transaction, reading the values straight from the memory table.
double rawInsertSeconds(Connection& conn, TZdMemTable& source) {
    conn.execute(QStringLiteral("DROP TABLE IF EXISTS raw_goods"));
    QElapsedTimer t;
    t.start();
    QStringList defs, marks;
    for (int i = 0; i < source.fieldCount(); ++i) {
        defs << QStringLiteral("c%1 VARCHAR(%2)").arg(i).arg(source.field(i).size());
        marks << QStringLiteral("?");
    }
    conn.transact([&] {
        conn.execute(QStringLiteral("CREATE TABLE raw_goods (%1)").arg(defs.join(u',')));
        QSqlQuery q(conn.database());
        q.prepare(QStringLiteral("INSERT INTO raw_goods VALUES (%1)").arg(marks.join(u',')));
        for (source.first(); !source.eof(); source.next()) {
            for (int i = 0; i < source.fieldCount(); ++i) q.bindValue(i, source.field(i).value());
            if (!q.exec()) throw std::runtime_error("raw insert failed");
        }
    });
    return t.nsecsElapsed() / 1e9;
}

void BM_CreateSqlTable(benchmark::State& state, Engine engine) {
    Target target(engine);
    TZdMemTable& source = sheetRows();
    double best = 1e30;
    for (int i = 0; i < 2; ++i) best = std::min(best, rawInsertSeconds(*target.conn, source));
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        erp::zdlib::CreateSqlTableFromDataSet(*target.conn, source, QStringLiteral("导入商品"),
                                              [](const QString&) { return true; });
        total += t.nsecsElapsed() / 1e9;
        ++runs;
    }
    state.counters["baseline_ms"] = best * 1e3;
    state.counters["ratio"] = total / runs / best;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    files();
    benchmark::RegisterBenchmark("BM_ImportExcelSheet", BM_ImportExcelSheet)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("BM_ImportDbfTable", BM_ImportDbfTable)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("BM_CreateSqlTable/SQLite", BM_CreateSqlTable, Engine::SQLite)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    if (!qEnvironmentVariableIsEmpty("ERP_TEST_PG_HOST"))
        benchmark::RegisterBenchmark("BM_CreateSqlTable/PostgreSQL", BM_CreateSqlTable,
                                     Engine::PostgreSQL)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
