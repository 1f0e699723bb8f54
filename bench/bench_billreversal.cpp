// The document browser's two costs: the red reversal of ten-line purchase
// receipts and sales issues against their save path (the headless posting
// and BillStore, as the windows save), per document, in one process; and the
// first page of one kind's month in the upper list out of 100,000 stored
// documents. SQLite always; PostgreSQL as well when ERP_TEST_PG_HOST names a
// server. ERP_BENCH_REVERSAL_DOCS sets the documents saved and reversed per
// kind (1,000 by default), numbered over as many business dates as the
// day's numbers need.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

#include "bench/BenchSupport.h"
#include "frame/core/BillStore.h"
#include "frame/core/ExportStock.h"
#include "frame/core/LineAmounts.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "queries/core/BillKinds.h"
#include "queries/core/BillReversal.h"
#include "schema/Schema.h"
#include "trade/core/TradePosting.h"

namespace {

using bench_support::Engine;
using namespace erp;

constexpr int kLines = 10;
const QDate kDay(2026, 12, 14);
// Documents numbered on one business date, per kind: a document and its
// reversal are numbered on the same date, which holds at most 999 numbers
// of a kind.
constexpr int kPerDay = 400;

// The business date document `doc` and its reversal are numbered on.
QDate numberedOn(int doc) {
    return kDay.addDays(-(doc / kPerDay));
}

int documents() {
    const int n = qEnvironmentVariableIntValue("ERP_BENCH_REVERSAL_DOCS");
    return n > 0 ? n : 1000;
}

PostingSettings settings() {
    PostingSettings s;
    s.SysDate = kDay;
    s.StartDate = QDate(2026, 1, 1);
    s.IfExcess = true;
    s.UseName = QStringLiteral("bench");
    return s;
}

void seed(db::Connection& conn) {
    schema::Schema::accountSet().create(conn);
    conn.transact([&] {
        for (int g = 0; g < kLines; ++g)
            conn.execute(QStringLiteral("INSERT INTO Goods (Id, Name, InPrice) VALUES (?, ?, 10)"),
                         {QStringLiteral("G%1").arg(g, 2, 10, QLatin1Char('0')),
                          QStringLiteral("商品%1").arg(g)});
        conn.execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('01', '一号仓')"));
        conn.execute(QStringLiteral(
            "INSERT INTO Client (Id, Name, IsClient, IsSupplier) VALUES ('P1', '往来一', 1, 1)"));
    });
}

// One document of ten lines saved as the window saves it; returns its number.
QString save(db::Connection& conn, TVQExportStock& stock, TradeKind kind, int doc) {
    TradePosting posting(conn, stock, kind);
    posting.Header.Dates = kDay;
    posting.Header.PartnerId = QStringLiteral("P1");
    posting.Header.PartnerName = QStringLiteral("往来一");
    db::SqlQuery lines(&conn);
    lines.setSql(QStringLiteral("SELECT d.*, g.QtyRate FROM %1 d LEFT JOIN Goods g ON g.Id = "
                                "d.GoodsId WHERE d.BillNo = :BillNo")
                     .arg(TradeNames::Of(kind).detailTable));
    lines.setParam(QStringLiteral("BillNo"), QString());
    lines.open();
    const LineAmountSettings a = LineAmountSettings::Of(stock.settings());
    for (int l = 0; l < kLines; ++l) {
        lines.append();
        lines.fieldByName(QStringLiteral("ItemIndex")).setValue(l + 1);
        lines.fieldByName(QStringLiteral("GoodsId"))
            .setValue(QStringLiteral("G%1").arg(l, 2, 10, QLatin1Char('0')));
        lines.fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
        lines.fieldByName(QStringLiteral("CostPrice")).setValue(10);
        ApplyLineText(lines, LineField::Price, QString::number(10 + doc % 7), a);
        ApplyLineText(lines, LineField::Quantity, QString::number(1 + (doc + l) % 5), a);
        lines.post();
    }
    if (posting.Validate(lines, true, QString())) return {};
    BillStore store(conn, ReadBillTables(conn, TradeNames::Of(kind).module), &stock);
    db::SqlQuery master;
    return store.Save(true, QString(), master, lines, posting.Steps(store, true), numberedOn(doc));
}

void runReversal(Engine engine) {
    bench_support::BenchDatabase db(engine, QStringLiteral("billreversal"));
    db::Connection& conn = *db.conn;
    seed(conn);
    TVQExportStock stock(&conn, QStringLiteral("GoodsStock"));
    stock.setSettings(settings());
    const int n = documents();
    // Receipts first, then issues that take the same goods out again.
    QStringList numbers[2];
    double saveMs[2], reverseMs[2];
    const TradeKind kinds[2] = {TradeKind::Receipt, TradeKind::Issue};
    for (int k = 0; k < 2; ++k) {
        QElapsedTimer clock;
        clock.start();
        for (int d = 0; d < n; ++d) numbers[k] << save(conn, stock, kinds[k], d);
        saveMs[k] = clock.nsecsElapsed() / 1e6;
    }
    for (int k = 1; k >= 0; --k) {
        QElapsedTimer clock;
        clock.start();
        for (int d = 0; d < n; ++d) {
            PostingSettings day = settings();
            day.SysDate = numberedOn(d);
            stock.setSettings(day);
            queries::ReverseBill(conn, stock, *queries::BillKindAt(k == 0 ? 3 : 1), numbers[k][d]);
        }
        reverseMs[k] = clock.nsecsElapsed() / 1e6;
    }
    for (int k = 0; k < 2; ++k)
        std::printf("%s %s: save %.3f ms/doc, reverse %.3f ms/doc, ratio %.2f (aim <= 2)\n",
                    engine == Engine::PostgreSQL ? "PostgreSQL" : "SQLite",
                    k == 0 ? "receipts" : "issues", saveMs[k] / n, reverseMs[k] / n,
                    reverseMs[k] / saveMs[k]);
}

void runListing(Engine engine) {
    bench_support::BenchDatabase db(engine, QStringLiteral("billlist"));
    db::Connection& conn = *db.conn;
    seed(conn);
    // 100,000 deliveries over 2026, one line each.
    conn.transact([&] {
        for (int i = 0; i < 100000; ++i) {
            const QDate day = QDate(2026, 1, 1).addDays(i % 365);
            const QString no = QStringLiteral("XS%1%2")
                                   .arg(day.toString(QStringLiteral("yyMMdd")))
                                   .arg(i, 6, 10, QLatin1Char('0'));
            conn.execute(
                QStringLiteral("INSERT INTO GoodsOut (BillNo, Dates, Client, Operator, TotalSum) "
                               "VALUES (?, ?, 'P1', 'bench', 10)"),
                {no, day});
            conn.execute(
                QStringLiteral(
                    "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, "
                    "Price, Sums) VALUES (?, 1, 'G00', '01', 1, 10, 10)"),
                {no});
        }
    });
    if (conn.dialect().isPostgres()) conn.execute(QStringLiteral("ANALYZE"));
    const queries::BillKind& kind = *queries::BillKindAt(1);
    const QueryCondition where =
        QueryCondition::dateRange(QStringLiteral("Dates"), QDate(2026, 12, 1), QDate(2026, 12, 31));
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer clock;
        clock.start();
        db::SqlQuery list(&conn);
        list.setSql(queries::BillListSql(conn, kind, where));
        where.bind(list, QStringLiteral("w"));
        list.setPageSize(200);
        list.setRowKey({QStringLiteral("BillNo")});
        list.open();
        db::SqlQuery lines(&conn);
        lines.setSql(queries::BillLinesSql(conn, kind));
        lines.setParam(QStringLiteral("BillNo"),
                       list.fieldByName(QStringLiteral("BillNo")).asString());
        lines.open();
        best = std::min(best, clock.nsecsElapsed() / 1e6);
    }
    std::printf(
        "%s: first page of December's deliveries out of 100,000 with its lines: %.1f ms (aim < "
        "200)\n",
        engine == Engine::PostgreSQL ? "PostgreSQL" : "SQLite", best);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (const auto& [engine, name] : bench_support::benchEngines()) {
        runReversal(engine);
        runListing(engine);
    }
    return 0;
}
