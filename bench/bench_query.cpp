// The query windows over a large account set: 1,000,000 sales lines (100,000
// issues of 10 lines over one year) and 1,000,000 stock journal rows.
//
//   journal first page   a window over every journal row, first page shown
//   journal footer       the same window's footer sums (one aggregate)
//   customer month       one customer's lines of one month, read whole
//   month by goods       one month's sales summed per goods, read whole
//   gain by goods        one month's gross profit per goods ("商品销售毛利"), read whole
//   goods ranking        one month's ranking of goods with its totals ("商品销售排行榜")
//   unsold goods         the goods unsold beyond their limit over every line ("滞销商品查询")
//
// The two read whole include their footer sums, taken from the rows read. Each
// runs through the query layer (QuerySelect, a SqlQuery read by pages, or whole
// for a summary, the footer's aggregate) and, as the baseline in the same process, as the same
// statement on a raw prepared QSqlQuery. The data is generated on the server
// in one statement per table inside one transaction. Plans of the four
// statements are printed. SQLite always; PostgreSQL too when ERP_TEST_PG_HOST
// names a server. Not part of the test run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "frame/core/QueryCondition.h"
#include "frame/core/QuerySelect.h"
#include "platform/db/Connection.h"
#include "platform/db/DecimalSum.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "queries/core/TradeQueries.h"

namespace {

using erp::QueryCondition;
using erp::QuerySelect;
using erp::db::Connection;
using erp::db::ConnectionSettings;
using erp::db::Engine;

constexpr int kIssues = 100000;
constexpr int kLinesPerIssue = 10;
constexpr int kJournalRows = 1000000;
constexpr int kCustomers = 200;
constexpr int kGoods = 2000;
constexpr int kPage = 200;

struct QueryBenchDb : bench_support::BenchDatabase {
    explicit QueryBenchDb(Engine engine) : BenchDatabase(engine, QStringLiteral("query")) {
        createAccountSet([this] { generate(); });
    }

    // The engine's way to write a day.
    QString day(const QString& offset) const { return dayAfter(QDate(2024, 1, 1), offset); }

    void generate() {
        conn->transact([&] {
            conn->execute(numbers(kCustomers) +
                          QStringLiteral("INSERT INTO Client (Id, Name, SortCode, IsClient) "
                                         "SELECT 'C' || %1, '客户' || n, '0' || (n % 3 + 1), 1 "
                                         "FROM s")
                              .arg(padded(QStringLiteral("n"), 4)));
            conn->execute(numbers(kGoods) +
                          QStringLiteral("INSERT INTO Goods (Id, Name, Unit, SortCode) SELECT "
                                         "'G' || %1, '商品' || n, '个', '0' || (n % 5 + 1) FROM s")
                              .arg(padded(QStringLiteral("n"), 5)));
            conn->execute(numbers(5) + QStringLiteral("INSERT INTO Storage (Id, Name) SELECT "
                                                      "'W' || n, '仓库' || n FROM s"));
            conn->execute(numbers(20) + QStringLiteral("INSERT INTO Operationer (Id, Name) "
                                                       "SELECT 'O' || n, '业务员' || n FROM s"));
            // 100,000 issues spread over the 366 days of 2024, 10 lines each.
            conn->execute(
                numbers(kIssues) +
                QStringLiteral("INSERT INTO GoodsOut (BillNo, Dates, Client, Operationer, "
                               "Department, TotalSum, DecSum) SELECT 'XS' || %1, %2, 'C' || %3, "
                               "'O' || (n % 20 + 1), 'D1', 0, 0 FROM s")
                    .arg(padded(QStringLiteral("n"), 9),
                         day(QStringLiteral("(n - 1) * 366 / %1").arg(kIssues)),
                         padded(QStringLiteral("n % %1 + 1").arg(kCustomers), 4)));
            conn->execute(
                numbers(kIssues * kLinesPerIssue) +
                QStringLiteral("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, "
                               "Quantity, Price, Sums, TaxSums, CostPrice, CostSum, BackQty, "
                               "BackSum, BCostSum) SELECT 'XS' || %1, (n - 1) % %2 + 1, 'G' || %3, "
                               "'W' || (n % 5 + 1), n % 7 + 1, 3, (n % 7 + 1) * 3, 0, 2, "
                               "(n % 7 + 1) * 2, 0, 0, 0 FROM s")
                    .arg(padded(QStringLiteral("(n - 1) / %1 + 1").arg(kLinesPerIssue), 9))
                    .arg(kLinesPerIssue)
                    .arg(padded(QStringLiteral("(n * 7) % %1 + 1").arg(kGoods), 5)));
            conn->execute(
                numbers(kJournalRows) +
                QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, "
                               "InQty, InSum, OutQty, OutSum, ItemIndex) SELECT %1, 'XS' || %2, "
                               "'销售出仓', 'G' || %3, 'W' || (n % 5 + 1), 0, 0, n % 7 + 1, "
                               "(n % 7 + 1) * 3, n % 10 + 1 FROM s")
                    .arg(day(QStringLiteral("(n - 1) * 366 / %1").arg(kJournalRows)),
                         padded(QStringLiteral("(n - 1) / 10 + 1"), 9),
                         padded(QStringLiteral("(n * 7) % %1 + 1").arg(kGoods), 5)));
        });
        // The shared server keeps its statistics up to date by itself.
        if (conn->dialect().isPostgres()) conn->execute(QStringLiteral("ANALYZE"));
    }
};

using BenchDbs = bench_support::PerEngine<QueryBenchDb>;

// The four statements as the windows build them.
QuerySelect journalWindow() {
    return QuerySelect(QStringLiteral("GsInOutDlt")).orderBy({"Dates", "Id"});
}
QStringList journalFooter() {
    return {"InQty", "InSum", "OutQty", "OutSum"};
}
const QDate kMonthFrom(2024, 6, 1), kMonthTo(2024, 6, 30);
QuerySelect customerMonth() {
    return QuerySelect(QStringLiteral("QueryOutDlt"))
        .where(QueryCondition::dateRange("Dates", kMonthFrom, kMonthTo) &&
               (QueryCondition::equals("Client", "C0007") ||
                QueryCondition::equals("ClientName", "C0007")))
        .orderBy({"Dates"});
}
QuerySelect monthByGoods() {
    return QuerySelect(QStringLiteral("QueryOutDlt"))
        .columns({"GoodsId", "GoodsName", "Unit", "Standard", "Model", "Factory"})
        .sum(QStringLiteral("Quantity"))
        .sum(QStringLiteral("Sums"), QStringLiteral("sums"))
        .sum(QStringLiteral("TaxSums"))
        .sum(QStringLiteral("BackQty"))
        .sum(QStringLiteral("BackSum"))
        .where(QueryCondition::dateRange("Dates", kMonthFrom, kMonthTo))
        .groupBy({"GoodsId", "GoodsName", "Unit", "Standard", "Model", "Factory"})
        .orderBy({"GoodsId"});
}

QueryCondition month() {
    return QueryCondition::dateRange("Dates", kMonthFrom, kMonthTo);
}

enum class Case {
    JournalFirstPage,
    JournalFooter,
    CustomerMonth,
    MonthByGoods,
    GainByGoods,
    GoodsRanking,
    UnsoldGoods
};

// The trade queries' statements as their windows open them (read whole).
erp::queries::TradeSql tradeStatement(Connection& conn, Case c) {
    using namespace erp::queries;
    if (c == Case::GoodsRanking)
        return RankingSql(conn.dialect(), RankGroup::Goods, month(), ReadRankTotals(conn, month()));
    if (c == Case::UnsoldGoods) return UnsoldSql(conn.dialect(), {}, QStringLiteral("2025-06-30"));
    const QuerySelect s = GainRows(GainGroup::Goods, month());
    TradeSql out;
    out.sql = s.sql(conn.dialect());
    const QVariantList values = s.condition().values();
    for (int i = 0; i < values.size(); ++i)
        out.params << qMakePair(QStringLiteral("w%1").arg(i + 1), values.at(i));
    return out;
}
bool isTrade(Case c) {
    return c == Case::GainByGoods || c == Case::GoodsRanking || c == Case::UnsoldGoods;
}

// Through the query layer, as a query window runs it.
void layerRun(benchmark::State& state, Engine engine, Case c) {
    Connection& conn = *BenchDbs::of(engine).conn;
    for (auto _ : state) {
        if (isTrade(c)) {
            erp::db::SqlQuery q(&conn);
            q.setPageSize(0);
            tradeStatement(conn, c).open(q);
            q.fetchAll();
            state.counters["rows"] = q.recordCount();
            q.close();
            continue;
        }
        if (c == Case::JournalFooter) {
            const QuerySelect s = journalWindow();
            QSqlQuery q = conn.select(s.sumSql(conn.dialect(), journalFooter(), QString()),
                                      s.condition().values());
            q.next();
            benchmark::DoNotOptimize(q.value(0));
            continue;
        }
        const QuerySelect s = c == Case::JournalFirstPage ? journalWindow()
                              : c == Case::CustomerMonth  ? customerMonth()
                                                          : monthByGoods();
        erp::db::SqlQuery q(&conn);
        q.setSql(s.sql(conn.dialect()));
        s.bind(q);
        // As the window reads: a summary whole, a line list by pages.
        q.setPageSize(s.grouped() ? 0 : kPage);
        q.open();
        if (c != Case::JournalFirstPage) {
            q.fetchAll();
            // Read whole: the footer sums from the rows, exactly.
            std::vector<erp::db::Field*> fields;
            for (const char* f : {"Quantity", "Sums", "TaxSums", "BackQty", "BackSum"})
                if (erp::db::Field* field = q.findField(QString::fromLatin1(f)))
                    fields.push_back(field);
            std::vector<erp::db::DecimalSum> sums(fields.size());
            for (q.first(); !q.eof(); q.next())
                for (size_t i = 0; i < fields.size(); ++i) sums[i].add(fields[i]->value());
            benchmark::DoNotOptimize(sums.front().toDouble());
        }
        state.counters["rows"] = q.recordCount();
        q.close();
    }
}

// The same statements, hand-written, on a raw prepared query read whole
// (the journal: its first page only).
void rawRun(benchmark::State& state, Engine engine, Case c) {
    Connection& conn = *BenchDbs::of(engine).conn;
    QString sql;
    QVariantList values;
    switch (c) {
        case Case::JournalFirstPage:
            sql = QStringLiteral("SELECT * FROM GsInOutDlt ORDER BY Dates, Id LIMIT %1").arg(kPage);
            break;
        case Case::JournalFooter:
            sql = QStringLiteral(
                "SELECT SUM(InQty), SUM(InSum), SUM(OutQty), SUM(OutSum) FROM "
                "GsInOutDlt");
            break;
        case Case::CustomerMonth:
            sql = QStringLiteral(
                "SELECT * FROM QueryOutDlt WHERE Dates >= ? AND Dates < ? AND "
                "(Client = ? OR ClientName = ?) ORDER BY Dates, BillNo, Itemindex");
            values = {"2024-06-01", "2024-07-01", "C0007", "C0007"};
            break;
        case Case::MonthByGoods:
            sql = QStringLiteral(
                "SELECT GoodsId, GoodsName, Unit, Standard, Model, Factory, SUM(Quantity), "
                "SUM(Sums), SUM(TaxSums), SUM(BackQty), SUM(BackSum) FROM QueryOutDlt WHERE "
                "Dates >= ? AND Dates < ? GROUP BY GoodsId, GoodsName, Unit, Standard, Model, "
                "Factory ORDER BY GoodsId");
            values = {"2024-06-01", "2024-07-01"};
            break;
        default: {
            // The same text with its values in order, on a raw query.
            const erp::queries::TradeSql t = tradeStatement(conn, c);
            erp::db::SqlParams p;
            p.setSql(t.sql);
            for (const auto& [n, v] : t.params) p.set(n, v);
            sql = p.positionalSql();
            values = p.bound();
            break;
        }
    }
    for (auto _ : state) {
        QSqlQuery q(conn.database());
        q.setForwardOnly(true);
        q.prepare(sql);
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
        if (!q.exec()) std::abort();
        const int cols = q.record().count();
        int rows = 0;
        while (q.next()) {
            for (int i = 0; i < cols; ++i) benchmark::DoNotOptimize(q.value(i));
            ++rows;
        }
        state.counters["rows"] = rows;
    }
}

void printPlans(Engine engine) {
    QueryBenchDb& db = BenchDbs::of(engine);
    Connection& conn = *db.conn;
    std::printf("\n== %s: data generated in %.1f s\n",
                engine == Engine::PostgreSQL ? "PostgreSQL" : "SQLite", db.fillSeconds);
    const struct {
        const char* what;
        QString sql;
        QVariantList values;
    } statements[] = {
        {"journal first page",
         QStringLiteral("SELECT * FROM (") + journalWindow().sql(conn.dialect(), QString()) +
             QStringLiteral(") pq LIMIT %1 OFFSET 0").arg(kPage),
         {}},
        {"journal footer", journalWindow().sumSql(conn.dialect(), journalFooter(), QString()), {}},
        {"customer month", customerMonth().sql(conn.dialect(), QString()),
         customerMonth().condition().values()},
        {"month by goods", monthByGoods().sql(conn.dialect(), QString()),
         monthByGoods().condition().values()},
    };
    for (const auto& s : statements) {
        std::printf("-- %s\n%s\n", s.what, qPrintable(s.sql));
        // PostgreSQL prepares no EXPLAIN: the bench's own values stand as literals there.
        QString sql = s.sql;
        QVariantList values = s.values;
        if (conn.dialect().isPostgres()) {
            for (const QVariant& v : values) {
                const QString quoted =
                    v.toString().replace(QLatin1Char('\''), QStringLiteral("''"));
                sql.replace(sql.indexOf(QLatin1Char('?')), 1,
                            QLatin1Char('\'') + quoted + QLatin1Char('\''));
            }
            values.clear();
        }
        QSqlQuery q =
            conn.select((conn.dialect().isPostgres() ? QStringLiteral("EXPLAIN ")
                                                     : QStringLiteral("EXPLAIN QUERY PLAN ")) +
                            sql,
                        values);
        while (q.next())
            std::printf("   %s\n",
                        qPrintable(q.value(conn.dialect().isPostgres() ? 0 : 3).toString()));
    }
}

struct BestReporter : benchmark::ConsoleReporter {
    std::map<std::string, double> best;  // by run name without the round
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            std::string n = r.benchmark_name();
            n = n.substr(0, n.find("/min_time:"));  // the name as registered
            const double t = r.GetAdjustedRealTime();
            double& b = best[n];
            if (b == 0 || t < b) b = t;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::pair<Engine, std::string>> engines = {{Engine::SQLite, "SQLite"}};
    if (!qEnvironmentVariableIsEmpty("ERP_TEST_PG_HOST"))
        engines.emplace_back(Engine::PostgreSQL, "PostgreSQL");
    const std::pair<Case, std::string> cases[] = {{Case::JournalFirstPage, "JournalFirstPage"},
                                                  {Case::JournalFooter, "JournalFooter"},
                                                  {Case::CustomerMonth, "CustomerMonth"},
                                                  {Case::MonthByGoods, "MonthByGoods"},
                                                  {Case::GainByGoods, "GainByGoods"},
                                                  {Case::GoodsRanking, "GoodsRanking"},
                                                  {Case::UnsoldGoods, "UnsoldGoods"}};
    for (const auto& [engine, name] : engines) {
        printPlans(engine);
        for (const auto& [c, cname] : cases) {
            benchmark::RegisterBenchmark(("BM_Raw" + cname + "/" + name).c_str(), rawRun, engine, c)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
            benchmark::RegisterBenchmark(("BM_Query" + cname + "/" + name).c_str(), layerRun,
                                         engine, c)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
        }
    }
    benchmark::Initialize(&argc, argv);
    BestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::map<std::string, double> limits = {
        {"JournalFirstPage", 200}, {"JournalFooter", 1000}, {"CustomerMonth", 200},
        {"MonthByGoods", 500},     {"GainByGoods", 500},    {"GoodsRanking", 500},
        {"UnsoldGoods", 2000}};
    std::printf("\n%-12s %-18s %10s %10s %8s %8s\n", "engine", "case", "query ms", "raw ms",
                "ratio", "limit");
    for (const auto& [engine, name] : engines)
        for (const auto& [c, cname] : cases) {
            const double q = reporter.best["BM_Query" + cname + "/" + name];
            const double r = reporter.best["BM_Raw" + cname + "/" + name];
            std::printf("%-12s %-18s %10.1f %10.1f %8.2f %8.0f%s\n", name.c_str(), cname.c_str(), q,
                        r, r > 0 ? q / r : 0.0, limits.at(cname),
                        q > limits.at(cname) ? "  OVER" : "");
        }
    BenchDbs::dropAll();
    benchmark::Shutdown();
    return 0;
}
