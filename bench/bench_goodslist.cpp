// Opening the goods list on 1,000 goods that each carry a 60 KB picture: the
// list's statement (every column but the pictures, which are read for the row
// that shows one) through the dataset layer, against raw QSqlQuery reading
// the same columns, in one run per engine; and, for comparison, the dataset
// reading every column, pictures included, as the list once did. SQLite
// always; PostgreSQL as well when ERP_TEST_PG_HOST names a server.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "schema/Schema.h"
#include "schema/SchemaColumns.h"

namespace {

using erp::db::Connection;
using erp::db::ConnectionSettings;
using erp::db::Engine;

constexpr int kGoods = 1000;
constexpr int kPictureBytes = 60 * 1024;

struct GoodsDb : bench_support::BenchDatabase {
    explicit GoodsDb(Engine engine) : BenchDatabase(engine, QStringLiteral("goods")) {
        erp::schema::Schema::accountSet().create(*conn);
        erp::schema::installColumnResolver();
        QRandomGenerator random(7);
        conn->transact([&] {
            for (int g = 0; g < kGoods; ++g) {
                QByteArray picture(kPictureBytes, '\0');
                for (char& c : picture) c = char(random.bounded(256));
                conn->execute(
                    QStringLiteral("INSERT INTO Goods (Id, Name, Unit, Model, InPrice, PhotoBmp, "
                                   "isbmp) VALUES (?, ?, ?, ?, ?, ?, 2)"),
                    {QStringLiteral("G%1").arg(g, 5, 10, QLatin1Char('0')),
                     QStringLiteral("商品%1").arg(g), QStringLiteral("个"),
                     QStringLiteral("M-%1").arg(g), 10 + g % 7, picture});
            }
        });
        if (engine == Engine::PostgreSQL) conn->execute(QStringLiteral("VACUUM ANALYZE Goods"));
    }
};

using Databases = bench_support::PerEngine<GoodsDb>;

GoodsDb& goodsDb(Engine engine) {
    return Databases::of(engine);
}

QString listStatement(Connection& c) {
    return erp::schema::listSelect(c.dialect(), QStringLiteral("Goods")) +
           QStringLiteral(" ORDER BY Id LIMIT 1000");
}

// The baseline: the list's columns read with a raw query.
void BM_GoodsListRaw(benchmark::State& state, Engine engine) {
    GoodsDb& db = goodsDb(engine);
    const QString sql = listStatement(*db.conn);
    for (auto _ : state) {
        QSqlQuery q(db.conn->database());
        q.setForwardOnly(true);
        q.exec(sql);
        int rows = 0;
        while (q.next()) rows += q.value(1).toString().size();
        benchmark::DoNotOptimize(rows);
    }
}

void openList(benchmark::State& state, Engine engine, const QString& sql) {
    GoodsDb& db = goodsDb(engine);
    for (auto _ : state) {
        erp::db::SqlQuery list(db.conn.get());
        list.setUpdateTable(QStringLiteral("Goods"), {QStringLiteral("AutoId")},
                            QStringLiteral("AutoId"));
        list.setSql(sql);
        list.open();
        benchmark::DoNotOptimize(list.recordCount());
    }
}

// The goods list as it opens now.
void BM_GoodsListOpen(benchmark::State& state, Engine engine) {
    openList(state, engine, listStatement(*goodsDb(engine).conn));
}

// Every column, the pictures included, as the list read them before.
void BM_GoodsListEveryColumn(benchmark::State& state, Engine engine) {
    openList(state, engine, QStringLiteral("SELECT * FROM Goods ORDER BY Id LIMIT 1000"));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto engines = bench_support::benchEngines();
    for (const auto& [engine, name] : engines)
        for (int round = 0; round < 3; ++round)
            bench_support::registerOnEngine(engine, name,
                                            {{"BM_GoodsListRaw", BM_GoodsListRaw},
                                             {"BM_GoodsListOpen", BM_GoodsListOpen},
                                             {"BM_GoodsListEveryColumn", BM_GoodsListEveryColumn}},
                                            {.minSeconds = 0.3});
    benchmark::Initialize(&argc, argv);
    bench_support::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [engine, name] : engines) {
        const std::string n = name;
        const double raw = reporter.best["BM_GoodsListRaw/" + n];
        const double list = reporter.best["BM_GoodsListOpen/" + n];
        const double every = reporter.best["BM_GoodsListEveryColumn/" + n];
        if (raw > 0)
            std::printf(
                "ratio list/raw, %d goods with %d KB pictures, %s: %.2f (list %.1f ms, "
                "raw %.1f ms; every column with the pictures %.1f ms)\n",
                kGoods, kPictureBytes / 1024, name, list / raw, list, raw, every);
    }
    Databases::dropAll();
    benchmark::Shutdown();
    return 0;
}
