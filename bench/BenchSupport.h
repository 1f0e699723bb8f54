#pragma once

// What the benchmark programs share: a database of their own on each engine
// (made once per engine and kept for the run, its account set created and
// filled in a timed step), the engines a run measures, the counts the
// environment may set, and the best times of a run: a reporter that keeps
// each benchmark's, and a table for the rounds a program times itself.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "schema/Schema.h"

namespace bench_support {

using erp::db::Connection;
using erp::db::ConnectionSettings;
using erp::db::Engine;

// An empty database for one run: on SQLite the file "<name>.db" in a folder
// of its own, on PostgreSQL the database "erpbench_<name>_<pid>" created on
// the server that ERP_TEST_PG_* name and dropped again at the end.
struct BenchDatabase {
    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;
    QString pgDatabase;
    ConnectionSettings pgAdmin;

    BenchDatabase(Engine engine, const QString& name) {
        ConnectionSettings s;
        if (engine == Engine::PostgreSQL) {
            pgAdmin.engine = Engine::PostgreSQL;
            pgAdmin.host = qEnvironmentVariable("ERP_TEST_PG_HOST");
            pgAdmin.port = qEnvironmentVariableIntValue("ERP_TEST_PG_PORT");
            pgAdmin.user = qEnvironmentVariable("ERP_TEST_PG_USER");
            pgAdmin.password = qEnvironmentVariable("ERP_TEST_PG_PASSWORD");
            pgAdmin.database = QStringLiteral("postgres");
            pgDatabase =
                QStringLiteral("erpbench_%1_%2").arg(name).arg(QCoreApplication::applicationPid());
            auto admin = Connection::open(pgAdmin);
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgDatabase));
            admin->execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                          "LC_COLLATE 'C' LC_CTYPE 'C'")
                               .arg(pgDatabase));
            s = pgAdmin;
            s.database = pgDatabase;
        } else {
            s.database = dir.filePath(name + QStringLiteral(".db"));
        }
        conn = Connection::open(s);
    }
    ~BenchDatabase() {
        conn.reset();
        if (pgDatabase.isEmpty()) return;
        try {
            auto admin = Connection::open(pgAdmin);
            admin->execute(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDatabase));
        } catch (const std::exception&) {
        }
    }
    BenchDatabase(const BenchDatabase&) = delete;

    // For generating rows in SQL: the numbers 1..n as a row source "s(n)"
    // (a WITH clause to put before the SELECT), and `value` as a text of
    // `width` digits with leading zeros.
    QString numbers(int n) const {
        return QStringLiteral(
                   "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s "
                   "WHERE n < %1) ")
            .arg(n);
    }
    QString padded(const QString& value, int width) const {
        return conn->dialect().isPostgres()
                   ? QStringLiteral("LPAD(CAST(%1 AS TEXT), %2, '0')").arg(value).arg(width)
                   : QStringLiteral("SUBSTR('000000000' || (%1), -%2, %2)").arg(value).arg(width);
    }
    // Goods <idPrefix>0001 .. <idPrefix><count>, named "<name> n", unit "pc", of sort "01".
    void fillNumberedGoods(int count, const QString& idPrefix, const QString& name) {
        conn->execute(numbers(count) +
                      QStringLiteral("INSERT INTO Goods (Id, Name, Unit, SortCode) SELECT "
                                     "'%1' || %2, '%3 ' || n, 'pc', '01' FROM s")
                          .arg(idPrefix, padded(QStringLiteral("n"), 4), name));
    }
    // Fresh statistics for the planner after a bulk fill.
    void analyze() {
        conn->execute(conn->dialect().isPostgres() ? QStringLiteral("VACUUM ANALYZE")
                                                   : QStringLiteral("ANALYZE"));
    }
    // The day `offset` days (an SQL expression) after `first`, as ISO text.
    QString dayAfter(const QDate& first, const QString& offset) const {
        const QString day = first.toString(Qt::ISODate);
        return conn->dialect().isPostgres()
                   ? QStringLiteral("TO_CHAR(DATE '%1' + (%2), 'YYYY-MM-DD')").arg(day, offset)
                   : QStringLiteral("DATE('%1', '+' || (%2) || ' days')").arg(day, offset);
    }

    // Creates the account set's tables, then fills them through `fill`; the
    // seconds the fill took are kept in fillSeconds.
    double fillSeconds = 0;
    void createAccountSet(const std::function<void()>& fill) {
        erp::schema::Schema::accountSet().create(*conn);
        QElapsedTimer t;
        t.start();
        fill();
        fillSeconds = t.elapsed() / 1000.0;
    }
    BenchDatabase& operator=(const BenchDatabase&) = delete;
};

// An SQLite file of its own holding a lone table Goods of `rows` rows: Id
// "G000000" on, Name "商品n", Price n * 0.25, Dates dateOf(n); what the walks
// through the database layer read (kSelect), against raw queries.
struct GoodsRowsFile {
    static inline const QString kSelect =
        QStringLiteral("SELECT AutoId, Id, Name, Price, Dates FROM Goods");
    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;
    GoodsRowsFile(int rows, const std::function<QVariant(int)>& dateOf) {
        ConnectionSettings s;
        s.database = dir.filePath(QStringLiteral("bench.db"));
        conn = Connection::open(s);
        conn->execute(QStringLiteral(
            "CREATE TABLE Goods (AutoId INTEGER PRIMARY KEY, Id VARCHAR(20), Name VARCHAR(60), "
            "Price NUMERIC(19,6), Dates VARCHAR(10))"));
        conn->transact([&] {
            for (int i = 0; i < rows; ++i)
                conn->execute(QStringLiteral(
                                  "INSERT INTO Goods (Id, Name, Price, Dates) VALUES (?, ?, ?, ?)"),
                              {QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')),
                               QStringLiteral("商品%1").arg(i), i * 0.25, dateOf(i)});
        });
    }
};

// One database of type Db (made from the engine) per engine, made on first
// use and kept for the run; dropAll() drops them before the program ends.
template <class Db>
struct PerEngine {
    static Db& of(Engine engine) {
        auto& slot = all()[engine];
        if (!slot) slot = std::make_unique<Db>(engine);
        return *slot;
    }
    // Makes the engine's database unless it is made: the seconds that took.
    static double timedOf(Engine engine) {
        QElapsedTimer t;
        t.start();
        of(engine);
        return t.elapsed() / 1000.0;
    }
    static void dropAll() { all().clear(); }

  private:
    static std::map<Engine, std::unique_ptr<Db>>& all() {
        static std::map<Engine, std::unique_ptr<Db>> dbs;
        return dbs;
    }
};

// The positive count the environment variable `name` sets, else `fallback`.
inline int envCount(const char* name, int fallback) {
    const int n = qEnvironmentVariableIntValue(name);
    return n > 0 ? n : fallback;
}

// The best seconds of each key over the rounds a program times itself.
inline std::map<std::string, double>& keptBest() {
    static std::map<std::string, double> best;
    return best;
}
inline void keepBest(const std::string& key, double seconds) {
    double& b = keptBest()[key];
    if (b == 0 || seconds < b) b = seconds;
}

// What a baseline sends to begin a document's transaction as the layer does:
// BEGIN IMMEDIATE on SQLite, so that the write lock is taken at once.
inline QString beginStatement(bool postgres) {
    return postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

// A baseline's next document number of the day: the highest number from
// <prefix>000 to <prefix>999 read through `maxNo` (prepared with those two
// bounds as its parameters) plus one, in three digits.
inline QString nextRawNumber(QSqlQuery& maxNo, const QString& prefix) {
    maxNo.bindValue(0, prefix + QStringLiteral("000"));
    maxNo.bindValue(1, prefix + QStringLiteral("999"));
    if (!maxNo.exec()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(maxNo.lastQuery()),
                     qPrintable(maxNo.lastError().text()));
        std::abort();
    }
    int seq = 0;
    if (maxNo.next() && !maxNo.value(0).isNull()) seq = maxNo.value(0).toString().right(3).toInt();
    maxNo.finish();
    return prefix + QStringLiteral("%1").arg(seq + 1, 3, 10, QLatin1Char('0'));
}

// The kept best rounds of the raw baseline ("raw/<engine>") and of the headless
// path ("headless/<engine>") of an engine, by the engine's key in lower case.
inline std::string keptKey(const char* path, bool postgres) {
    return std::string(path) + '/' + (postgres ? "postgresql" : "sqlite");
}
// Prints "ratio headless/raw, <what>, <engine>: <ratio><note>" for each engine
// that has both rounds kept.
inline void printKeptRatios(const std::string& what, const char* note = "") {
    for (const bool postgres : {false, true}) {
        const double raw = keptBest()[keptKey("raw", postgres)];
        const double headless = keptBest()[keptKey("headless", postgres)];
        if (raw > 0 && headless > 0)
            std::printf("ratio headless/raw, %s, %s: %.2f%s\n", what.c_str(),
                        postgres ? "postgresql" : "sqlite", headless / raw, note);
    }
}

// SQLite always; PostgreSQL as well when ERP_TEST_PG_HOST names a server.
inline std::vector<std::pair<Engine, const char*>> benchEngines() {
    std::vector<std::pair<Engine, const char*>> engines = {{Engine::SQLite, "SQLite"}};
    if (!qEnvironmentVariableIsEmpty("ERP_TEST_PG_HOST"))
        engines.emplace_back(Engine::PostgreSQL, "PostgreSQL");
    return engines;
}

// A benchmark measured on one engine, and its name.
using EngineBench = void (*)(benchmark::State&, Engine);
struct NamedBench {
    const char* name;
    EngineBench run;
};

// How long each benchmark runs: at least `minSeconds`, or exactly `iterations`
// times when that is set.
struct RunLength {
    double minSeconds = 0;
    int iterations = 0;
};

// Registers each of `benches` on `engine` as "<name>/<engineName>", reported in
// milliseconds.
inline void registerOnEngine(Engine engine, const std::string& engineName,
                             std::initializer_list<NamedBench> benches, RunLength length) {
    for (const NamedBench& b : benches) {
        auto* bench = benchmark::RegisterBenchmark((std::string(b.name) + '/' + engineName).c_str(),
                                                   b.run, engine)
                          ->Unit(benchmark::kMillisecond);
        if (length.iterations > 0)
            bench->Iterations(length.iterations);
        else
            bench->MinTime(length.minSeconds);
    }
}

// Reports the runs and keeps the best real time of each benchmark, by its
// name as registered, without the "/min_time" or "/iterations" suffix (so the
// rounds of one name count as one).
struct BestTimeReporter : benchmark::ConsoleReporter {
    std::map<std::string, double> best;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate) continue;  // a repetitions' mean or median
            const double t = r.GetAdjustedRealTime();
            std::string name = r.benchmark_name();
            for (const char* suffix : {"/min_time", "/iterations:", "/repeats:"})
                name = name.substr(0, name.find(suffix));
            double& b = best[name];
            if (b == 0 || t < b) b = t;
        }
    }
};

// Prints how the engine runs a statement with ":Name" parameters: SQLite's
// EXPLAIN QUERY PLAN, PostgreSQL's EXPLAIN ANALYZE (the planner's estimates
// beside the rows each step really gave, and the time).
inline void printPlan(Connection& conn, const char* title, const QString& sql,
                      const QList<QPair<QString, QVariant>>& params) {
    erp::db::SqlParams p;
    p.setSql(sql);
    for (const auto& [name, value] : params)
        if (p.has(name)) p.set(name, value);
    const bool pg = conn.dialect().isPostgres();
    std::printf("%s plan of %s:\n", pg ? "PostgreSQL" : "SQLite", title);
    const QString explain = pg ? QStringLiteral("EXPLAIN (ANALYZE, COSTS, BUFFERS) ")
                               : QStringLiteral("EXPLAIN QUERY PLAN ");
    // PostgreSQL prepares no EXPLAIN: the bench's own values go in as quoted
    // literals.
    QString text = p.positionalSql();
    const QVariantList values = p.bound();
    for (int i = 0, at = 0; i < values.size(); ++i) {
        at = text.indexOf(QLatin1Char('?'), at);
        if (at < 0) break;
        QString literal = values[i].toString();
        literal = QLatin1Char('\'') + literal.replace(QLatin1Char('\''), QStringLiteral("''")) +
                  QLatin1Char('\'');
        text.replace(at, 1, literal);
        at += literal.size();
    }
    QSqlQuery q = conn.select(explain + text);
    while (q.next()) std::printf("  %s\n", q.value(pg ? 0 : 3).toString().toUtf8().constData());
}

}  // namespace bench_support
