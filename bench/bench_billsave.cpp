// Saving goods documents through the document base's save (BillStore: number,
// master row, stock locks, one INSERT per line) and the posting component,
// against writing exactly the same rows with raw prepared statements, in one
// run: N documents of K lines per iteration, receipts at a known amount and
// issues at cost alternating, each document one transaction. SQLite always;
// PostgreSQL as well when ERP_TEST_PG_HOST names a server.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "BillStore.h"
#include "ExportStock.h"
#include "Schema.h"
#include "db/Connection.h"
#include "db/SqlQuery.h"
#include "uFunction.h"

using erp::db::Connection;
using erp::db::ConnectionSettings;
using erp::db::Engine;

namespace {

constexpr int kDocuments = 50;  // N per iteration (one business date per iteration)
constexpr int kLines = 10;      // K
constexpr int kGoods = 40;
constexpr int kStorages = 3;

struct Line {
    QString goods, storage;
    double quantity, amount;
};

QList<Line> documentLines(int doc) {
    QList<Line> lines;
    for (int k = 0; k < kLines; ++k) {
        const int g = (doc * 7 + k * 3) % kGoods;
        lines << Line{QStringLiteral("G%1").arg(g, 3, 10, QLatin1Char('0')),
                      QStringLiteral("S%1").arg((doc + k) % kStorages + 1), 1.0 + (k % 4),
                      (1.0 + (k % 4)) * (10.0 + g % 5)};
    }
    return lines;
}

struct BenchDb {
    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;
    QString pgDatabase;
    ConnectionSettings pgAdmin;

    explicit BenchDb(Engine engine) {
        ConnectionSettings s;
        if (engine == Engine::PostgreSQL) {
            pgAdmin.engine = Engine::PostgreSQL;
            pgAdmin.host = qEnvironmentVariable("ERP_TEST_PG_HOST");
            pgAdmin.port = qEnvironmentVariableIntValue("ERP_TEST_PG_PORT");
            pgAdmin.user = qEnvironmentVariable("ERP_TEST_PG_USER");
            pgAdmin.password = qEnvironmentVariable("ERP_TEST_PG_PASSWORD");
            pgAdmin.database = QStringLiteral("postgres");
            pgDatabase =
                QStringLiteral("erpbench_billsave_%1").arg(QCoreApplication::applicationPid());
            auto admin = Connection::open(pgAdmin);
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(pgDatabase));
            admin->execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                          "LC_COLLATE 'C' LC_CTYPE 'C'")
                               .arg(pgDatabase));
            s = pgAdmin;
            s.database = pgDatabase;
        } else {
            s.database = dir.filePath(QStringLiteral("bench.db"));
        }
        conn = Connection::open(s);
        erp::schema::Schema::accountSet().create(*conn);
        conn->transact([&] {
            for (const char* t : {"BenchBill", "RawBill"}) {
                conn->execute(QStringLiteral("CREATE TABLE %1 (BillNo VARCHAR(20) NOT NULL, "
                                             "Dates VARCHAR(10), Operator VARCHAR(30))")
                                  .arg(QLatin1String(t)));
                conn->execute(QStringLiteral("CREATE UNIQUE INDEX ux_%1_BillNo ON %1 (BillNo)")
                                  .arg(QLatin1String(t)));
                conn->execute(
                    QStringLiteral("CREATE TABLE %1Dlt (BillNo VARCHAR(20), ItemIndex INTEGER, "
                                   "GoodsId VARCHAR(30), StorageNo VARCHAR(30), Quantity "
                                   "DOUBLE PRECISION, Sums NUMERIC(19,4), CostPrice DOUBLE "
                                   "PRECISION, CostSum NUMERIC(19,4))")
                        .arg(QLatin1String(t)));
                conn->execute(QStringLiteral("CREATE INDEX ix_%1Dlt_BillNo ON %1Dlt (BillNo)")
                                  .arg(QLatin1String(t)));
            }
            conn->execute(QStringLiteral(
                "INSERT INTO BillType (BillCode, BillType) VALUES ('BenchBill', 'BB')"));
            conn->execute(QStringLiteral("INSERT INTO ModuleTable (ModuleCode, TableCode, "
                                         "IsMaster) VALUES ('FrmBench', 'BenchBill', 1), "
                                         "('FrmBench', 'BenchBillDlt', 0)"));
            conn->execute(QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, "
                                         "IsKey) VALUES ('BenchBill', 'BillNo', 1)"));
            conn->execute(QStringLiteral(
                "INSERT INTO BillType (BillCode, BillType) VALUES ('RawBill', 'RB')"));
            for (int g = 0; g < kGoods; ++g)
                conn->execute(
                    QStringLiteral("INSERT INTO Goods (Id, LastInPrice, InPrice) VALUES (?, ?, ?)"),
                    {QStringLiteral("G%1").arg(g, 3, 10, QLatin1Char('0')), 0, 10 + g % 5});
        });
    }
    ~BenchDb() {
        conn.reset();
        if (pgDatabase.isEmpty()) return;
        try {
            auto admin = Connection::open(pgAdmin);
            admin->execute(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDatabase));
        } catch (const std::exception&) {
        }
    }
};

std::map<Engine, std::unique_ptr<BenchDb>>& databases() {
    static std::map<Engine, std::unique_ptr<BenchDb>> dbs;
    return dbs;
}

BenchDb& benchDb(Engine engine) {
    auto& slot = databases()[engine];
    if (!slot) slot = std::make_unique<BenchDb>(engine);
    return *slot;
}

// The lines of each document as a form holds them: a line query opened on no
// stored document, with the lines appended to its cache.
struct FormLines {
    std::vector<std::unique_ptr<erp::db::SqlQuery>> docs;
    explicit FormLines(Connection& c) {
        for (int d = 0; d < kDocuments; ++d) {
            auto q = std::make_unique<erp::db::SqlQuery>(&c);
            q->setSql(QStringLiteral("SELECT * FROM BenchBillDlt WHERE BillNo = :BillNo"));
            q->setParam(QStringLiteral("BillNo"), QString());
            q->open();
            int item = 0;
            for (const Line& l : documentLines(d)) {
                q->append();
                q->fieldByName(QStringLiteral("ItemIndex")).setValue(++item);
                q->fieldByName(QStringLiteral("GoodsId")).setValue(l.goods);
                q->fieldByName(QStringLiteral("StorageNo")).setValue(l.storage);
                q->fieldByName(QStringLiteral("Quantity")).setValue(l.quantity);
                q->fieldByName(QStringLiteral("Sums")).setValue(l.amount);
                q->post();
            }
            docs.push_back(std::move(q));
        }
    }
};

// Through the document base's save and the posting component, as a form does.
void saveThroughBase(erp::BillStore& store, erp::TVQExportStock& stock,
                     erp::db::SqlQuery& masterRow, erp::db::SqlQuery& lines, int doc,
                     const QDate& day) {
    using erp::db::DataSet;
    erp::BillSteps steps;
    QString no;
    steps.SaveMaster = [&](erp::db::SqlQuery& row) {
        no = row.fieldByName(QStringLiteral("BillNo")).asString();
        row.fieldByName(QStringLiteral("Dates")).setValue(day);
        row.fieldByName(QStringLiteral("Operator")).setValue(QStringLiteral("bench"));
    };
    steps.PostLine = [&](DataSet& line) {
        const QString goods = line.fieldByName(QStringLiteral("GoodsId")).asString();
        const QString storage = line.fieldByName(QStringLiteral("StorageNo")).asString();
        const double q = line.fieldByName(QStringLiteral("Quantity")).asFloat();
        const double a = line.fieldByName(QStringLiteral("Sums")).asFloat();
        const int item = int(line.fieldByName(QStringLiteral("ItemIndex")).asInteger());
        double costPrice, costSum;
        if (doc % 2 == 0) {
            stock.PostAtAmount(1, goods, storage, q, a);
            costPrice = a / q;
            costSum = a;
            stock.WriteStockJournal(1, QStringLiteral("进货入仓"), day, no, goods, storage, q,
                                    costPrice, costSum, {}, item, a, {}, {});
        } else {
            costSum = stock.PostAtCost(2, goods, storage, q);
            costPrice = stock.CurrentCostPrice(goods, storage);
            stock.WriteStockJournal(2, QStringLiteral("销售出仓"), day, no, goods, storage, q,
                                    costPrice, costSum, {}, item, a, {}, {});
        }
        line.fieldByName(QStringLiteral("CostPrice")).setValue(costPrice);
        line.fieldByName(QStringLiteral("CostSum")).setValue(costSum);
    };
    store.Save(true, {}, masterRow, lines, steps, day);
}

// The same rows with raw prepared statements and the arithmetic inline.
struct RawStatements {
    QSqlQuery begin, commit, lock, maxNo, master, read, insertStock, update, readCost, journalIn,
        journalOut, detail;
    bool pg;
    explicit RawStatements(Connection& c) : pg(c.dialect().isPostgres()) {
        const QSqlDatabase db = c.database();
        auto make = [&](QSqlQuery& q, const QString& sql) {
            q = QSqlQuery(db);
            if (!q.prepare(sql)) std::abort();
        };
        begin = QSqlQuery(db);
        commit = QSqlQuery(db);
        const QString fu = pg ? QStringLiteral(" FOR UPDATE") : QString();
        if (pg) make(lock, QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"));
        make(maxNo,
             QStringLiteral("SELECT MAX(BillNo) FROM RawBill WHERE BillNo >= ? AND BillNo <= ?"));
        make(master,
             QStringLiteral("INSERT INTO RawBill (BillNo, Dates, Operator) VALUES (?, ?, ?)"));
        make(read, QStringLiteral("SELECT Id, Quantity, CostSum, CostPrice FROM GoodsStock WHERE "
                                  "GoodsId = ? AND StorageNo = ?") +
                       fu);
        make(insertStock,
             QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, "
                            "CostPrice) VALUES (?, ?, ?, ?, ?)"));
        make(update,
             QStringLiteral(
                 "UPDATE GoodsStock SET Quantity = ?, CostSum = ?, CostPrice = ? WHERE Id = ?"));
        make(readCost, QStringLiteral("SELECT InPrice FROM Goods WHERE Id = ?"));
        make(journalIn,
             QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, "
                            "InQty, Inprice, InCostSum, Brief, ItemIndex, InSum, Client, "
                            "ClientName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        make(journalOut,
             QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, "
                            "OutQty, OutPrice, OutCostSum, Brief, ItemIndex, OutSum, Client, "
                            "ClientName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        make(detail,
             QStringLiteral("INSERT INTO RawBillDlt (BillNo, ItemIndex, GoodsId, StorageNo, "
                            "Quantity, Sums, CostPrice, CostSum) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    }
    static void run(QSqlQuery& q, const QVariantList& params) {
        for (int i = 0; i < params.size(); ++i) q.bindValue(i, params[i]);
        if (!q.exec()) std::abort();
    }
};

double r2(double v) {
    return std::round(v * 100) / 100;
}

void saveRaw(RawStatements& s, int doc, const QDate& day) {
    const QList<Line> lines = documentLines(doc);
    const QString dayText = day.toString(Qt::ISODate);
    if (!s.begin.exec(s.pg ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        std::abort();
    const QString prefix = QStringLiteral("RB") + day.toString(QStringLiteral("yyMMdd"));
    if (s.pg) {
        RawStatements::run(s.lock, {QStringLiteral("billno|rawbill|") + prefix});
        s.lock.finish();
    }
    RawStatements::run(s.maxNo, {prefix + QStringLiteral("000"), prefix + QStringLiteral("999")});
    int seq = 0;
    if (s.maxNo.next() && !s.maxNo.value(0).isNull())
        seq = s.maxNo.value(0).toString().right(3).toInt();
    s.maxNo.finish();
    const QString no = prefix + QStringLiteral("%1").arg(seq + 1, 3, 10, QLatin1Char('0'));
    RawStatements::run(s.master, {no, dayText, QStringLiteral("bench")});
    int item = 0;
    for (const Line& l : lines) {
        ++item;
        RawStatements::run(s.read, {l.goods, l.storage});
        const bool found = s.read.next();
        qint64 id = 0;
        double q = 0, sum = 0, price = 0;
        if (found) {
            id = s.read.value(0).toLongLong();
            q = s.read.value(1).toDouble();
            sum = s.read.value(2).toDouble();
            price = s.read.value(3).toDouble();
        }
        s.read.finish();
        double costPrice, costSum;
        if (doc % 2 == 0) {
            costPrice = l.amount / l.quantity;
            costSum = l.amount;
            if (!found) {
                RawStatements::run(s.insertStock,
                                   {l.goods, l.storage, l.quantity, l.amount, r2(costPrice)});
            } else {
                const double nq = q + l.quantity, ns = sum + l.amount;
                RawStatements::run(
                    s.update, {nq, ns, nq != 0 ? r2(ns / nq) : (price + r2(costPrice)) / 2, id});
            }
            RawStatements::run(s.journalIn, {dayText, no, QStringLiteral("进货入仓"), l.goods,
                                             l.storage, l.quantity, costPrice, costSum, QString(),
                                             item, l.amount, QString(), QString()});
        } else {
            if (!found) {
                RawStatements::run(s.readCost, {l.goods});
                price = s.readCost.next() ? s.readCost.value(0).toDouble() : 0;
                s.readCost.finish();
                costSum = r2(l.quantity * price);
                RawStatements::run(s.insertStock,
                                   {l.goods, l.storage, -l.quantity, -costSum, price});
            } else {
                const double nq = q - l.quantity;
                costSum = nq != 0 ? r2(l.quantity * price) : sum;
                RawStatements::run(s.update, {nq, nq != 0 ? sum - costSum : 0.0, price, id});
            }
            costPrice = price;
            RawStatements::run(s.journalOut, {dayText, no, QStringLiteral("销售出仓"), l.goods,
                                              l.storage, l.quantity, costPrice, costSum, QString(),
                                              item, l.amount, QString(), QString()});
        }
        RawStatements::run(s.detail,
                           {no, item, l.goods, l.storage, l.quantity, l.amount, costPrice, costSum});
        s.detail.finish();
    }
    if (!s.commit.exec(QStringLiteral("COMMIT"))) std::abort();
}

// Each iteration saves N documents on a business date of its own (at most
// 999 documents of a kind per day).
void BM_BillSaveBase(benchmark::State& state, Engine engine) {
    BenchDb& db = benchDb(engine);
    erp::TVQExportStock stock(db.conn.get(), QStringLiteral("GoodsStock"));
    erp::BillStore store(*db.conn, erp::ReadBillTables(*db.conn, QStringLiteral("FrmBench")),
                         &stock);
    erp::db::SqlQuery masterRow;
    FormLines lines(*db.conn);
    QDate day(2027, 1, 1);
    for (auto _ : state) {
        for (int d = 0; d < kDocuments; ++d)
            saveThroughBase(store, stock, masterRow, *lines.docs[size_t(d)], d, day);
        day = day.addDays(1);
    }
    state.SetItemsProcessed(state.iterations() * kDocuments);
}

void BM_BillSaveRaw(benchmark::State& state, Engine engine) {
    BenchDb& db = benchDb(engine);
    RawStatements statements(*db.conn);
    QDate day(2027, 1, 1);
    for (auto _ : state) {
        for (int d = 0; d < kDocuments; ++d) saveRaw(statements, d, day);
        day = day.addDays(1);
    }
    state.SetItemsProcessed(state.iterations() * kDocuments);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    erp::Rt().QuantDeci = 2;
    erp::Rt().PriceDeci = 2;
    erp::Rt().SumDeci = 2;
    erp::Rt().SysDate = QDate(2027, 1, 1);
    std::vector<std::pair<Engine, const char*>> engines = {{Engine::SQLite, "SQLite"}};
    if (!qEnvironmentVariableIsEmpty("ERP_TEST_PG_HOST"))
        engines.emplace_back(Engine::PostgreSQL, "PostgreSQL");
    for (const auto& [engine, name] : engines) {
        // Raw and layer alternate three times, so neither always meets the
        // smaller stock and journal tables; the ratio takes each one's best
        // round (the machine is shared, the disk syncs every commit).
        for (int round = 0; round < 3; ++round) {
            benchmark::RegisterBenchmark((std::string("BM_BillSaveRaw/") + name).c_str(),
                                         BM_BillSaveRaw, engine)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
            benchmark::RegisterBenchmark((std::string("BM_BillSaveBase/") + name).c_str(),
                                         BM_BillSaveBase, engine)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
        }
    }
    benchmark::Initialize(&argc, argv);
    struct Ratio : benchmark::ConsoleReporter {
        struct Best {
            double real = 0, cpu = 0;
        };
        std::map<std::string, Best> raw, layer;  // by engine
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& r : runs) {
                const std::string n = r.benchmark_name();
                const std::string engine =
                    n.substr(n.find('/') + 1, n.find('/', n.find('/') + 1) - n.find('/') - 1);
                Best& b = n.rfind("BM_BillSaveRaw", 0) == 0 ? raw[engine] : layer[engine];
                const double real = r.GetAdjustedRealTime(), cpu = r.GetAdjustedCPUTime();
                if (b.real == 0 || real < b.real) b.real = real;
                if (b.cpu == 0 || cpu < b.cpu) b.cpu = cpu;
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [engine, r] : reporter.raw) {
        const auto l = reporter.layer[engine];
        if (r.real > 0 && l.real > 0)
            std::printf("ratio base/raw, %d documents of %d lines, %s: %.2f (CPU time %.2f)\n",
                        kDocuments, kLines, engine.c_str(), l.real / r.real, l.cpu / r.cpu);
    }
    databases().clear();
    benchmark::Shutdown();
    return 0;
}
