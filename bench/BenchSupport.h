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
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"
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

// SQLite always; PostgreSQL as well when ERP_TEST_PG_HOST names a server.
inline std::vector<std::pair<Engine, const char*>> benchEngines() {
    std::vector<std::pair<Engine, const char*>> engines = {{Engine::SQLite, "SQLite"}};
    if (!qEnvironmentVariableIsEmpty("ERP_TEST_PG_HOST"))
        engines.emplace_back(Engine::PostgreSQL, "PostgreSQL");
    return engines;
}

// Reports the runs and keeps the best real time of each benchmark, by its
// name without the "/min_time" suffix (so the rounds of one name count as one).
struct BestTimeReporter : benchmark::ConsoleReporter {
    std::map<std::string, double> best;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const double t = r.GetAdjustedRealTime();
            double& b = best[r.benchmark_name().substr(0, r.benchmark_name().find("/min_time"))];
            if (b == 0 || t < b) b = t;
        }
    }
};

}  // namespace bench_support
