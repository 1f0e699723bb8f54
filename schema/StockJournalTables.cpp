#include "platform/db/Dialect.h"
#include "schema/Schema.h"
#include "schema/StockJournal.h"

namespace erp::schema {

QString StockJournalFixed(const QString& column) {
    return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 10000) AS BIGINT)").arg(column);
}

QString StockJournalMonth(const QString& dates) {
    return QStringLiteral("SUBSTR(%1, 1, 7)").arg(dates);
}

namespace {

// The month sums' key and figures, and the journal expressions they sum.
const QStringList& sjMonthKey() {
    static const QStringList k = {QStringLiteral("GoodsId"), QStringLiteral("StorageNo"),
                                  QStringLiteral("Months")};
    return k;
}
const QStringList& sjMonthFigures() {
    static const QStringList f = {QStringLiteral("InQtyFix"), QStringLiteral("OutQtyFix"),
                                  QStringLiteral("InCostFix"), QStringLiteral("OutCostFix")};
    return f;
}
// The key and figure values of journal row `row` ("NEW", "OLD" or a table alias).
QStringList sjRowValues(const QString& row) {
    return {row + QStringLiteral(".GoodsId"),
            QStringLiteral("COALESCE(%1.StorageNo, '')").arg(row),
            StockJournalMonth(row + QStringLiteral(".Dates")),
            StockJournalFixed(row + QStringLiteral(".InQty")),
            StockJournalFixed(row + QStringLiteral(".OutQty")),
            StockJournalFixed(row + QStringLiteral(".InCostSum")),
            StockJournalFixed(row + QStringLiteral(".OutCostSum"))};
}
QString sjCounted(const QString& row) {
    return QStringLiteral("%1.GoodsId IS NOT NULL AND %1.Dates IS NOT NULL").arg(row);
}

// Adds journal row `row` to its month (nothing for a row without goods or date).
QString sjAdd(const QString& row) {
    QStringList sets;
    for (const QString& f : sjMonthFigures())
        sets << QStringLiteral("%1 = GsInOutMonth.%1 + excluded.%1").arg(f);
    sets << QStringLiteral("Lines = GsInOutMonth.Lines + 1");
    return QStringLiteral(
               "INSERT INTO GsInOutMonth (%1, %2, Lines) SELECT %3, 1 WHERE %4 "
               "ON CONFLICT (%1) DO UPDATE SET %5")
        .arg(sjMonthKey().join(QStringLiteral(", ")), sjMonthFigures().join(QStringLiteral(", ")),
             sjRowValues(row).join(QStringLiteral(", ")), sjCounted(row),
             sets.join(QStringLiteral(", ")));
}

// Takes journal row `row` away from its month; a month left without rows goes.
QStringList sjTakeAway(const QString& row) {
    const QStringList v = sjRowValues(row);
    QStringList sets;
    for (int i = 0; i < sjMonthFigures().size(); ++i)
        sets << QStringLiteral("%1 = %1 - %2").arg(sjMonthFigures()[i], v[3 + i]);
    sets << QStringLiteral("Lines = Lines - 1");
    const QString where =
        QStringLiteral("GoodsId = %1 AND StorageNo = %2 AND Months = %3").arg(v[0], v[1], v[2]);
    return {QStringLiteral("UPDATE GsInOutMonth SET %1 WHERE %2")
                .arg(sets.join(QStringLiteral(", ")), where),
            QStringLiteral("DELETE FROM GsInOutMonth WHERE %1 AND Lines <= 0").arg(where)};
}

// The columns whose change moves a row's month sums.
const char* const kSjWatched = "Dates, GoodsId, StorageNo, InQty, OutQty, InCostSum, OutCostSum";

QStringList sjCreateTriggers(const db::Dialect& d) {
    const QStringList out = sjTakeAway(QStringLiteral("OLD"));
    const QString add = sjAdd(QStringLiteral("NEW"));
    if (d.isPostgres())
        return {QStringLiteral("CREATE OR REPLACE FUNCTION GsInOutMonth_keep() RETURNS trigger "
                               "LANGUAGE plpgsql AS $$\nBEGIN\n"
                               "  IF TG_OP IN ('UPDATE', 'DELETE') THEN\n    %1;\n    %2;\n"
                               "  END IF;\n"
                               "  IF TG_OP IN ('INSERT', 'UPDATE') THEN\n    %3;\n  END IF;\n"
                               "  RETURN NULL;\nEND\n$$")
                    .arg(out[0], out[1], add),
                QStringLiteral("CREATE TRIGGER GsInOutMonth_keep AFTER INSERT OR DELETE OR "
                               "UPDATE OF %1 ON GsInOutDlt FOR EACH ROW EXECUTE FUNCTION "
                               "GsInOutMonth_keep()")
                    .arg(QLatin1String(kSjWatched)),
                // A few rows per goods and month: one process reads them
                // sooner than parallel workers start.
                QStringLiteral("ALTER TABLE GsInOutMonth SET (parallel_workers = 0)")};
    const QString take = out.join(QStringLiteral("; ")) + QLatin1Char(';');
    return {QStringLiteral("CREATE TRIGGER GsInOutMonth_insert AFTER INSERT ON GsInOutDlt "
                           "BEGIN %1; END")
                .arg(add),
            QStringLiteral("CREATE TRIGGER GsInOutMonth_delete AFTER DELETE ON GsInOutDlt "
                           "BEGIN %1 END")
                .arg(take),
            QStringLiteral("CREATE TRIGGER GsInOutMonth_update AFTER UPDATE OF %1 ON GsInOutDlt "
                           "BEGIN %2 %3; END")
                .arg(QLatin1String(kSjWatched), take, add)};
}

QStringList sjDropTriggers(const db::Dialect& d) {
    if (d.isPostgres())
        return {QStringLiteral("DROP TRIGGER IF EXISTS GsInOutMonth_keep ON GsInOutDlt")};
    return {QStringLiteral("DROP TRIGGER IF EXISTS GsInOutMonth_insert"),
            QStringLiteral("DROP TRIGGER IF EXISTS GsInOutMonth_delete"),
            QStringLiteral("DROP TRIGGER IF EXISTS GsInOutMonth_update")};
}

QStringList sjRefill() {
    const QStringList v = sjRowValues(QStringLiteral("j"));
    return {QStringLiteral("DELETE FROM GsInOutMonth"),
            QStringLiteral("INSERT INTO GsInOutMonth (GoodsId, StorageNo, Months, InQtyFix, "
                           "OutQtyFix, InCostFix, OutCostFix, Lines) SELECT %1, %2, %3, SUM(%4), "
                           "SUM(%5), SUM(%6), SUM(%7), COUNT(*) FROM GsInOutDlt j WHERE %8 "
                           "GROUP BY %1, %2, %3")
                .arg(v[0], v[1], v[2], v[3], v[4], v[5], v[6], sjCounted(QStringLiteral("j")))};
}

// Adds a column through `add` only when the table lacks it: the goods and
// account tables are shared with the master-data part of the schema, which
// adds its own columns to the same tables.
template <typename Add>
void stockColumnOnce(Table& t, const QString& name, Add add) {
    if (!t.column(name)) add(t);
}

}  // namespace

// Stock and money books: the stock of each goods per storage with its
// moving-average cost, the stock journal and the money journal, plus the
// columns of the goods and account tables that posting reads and writes.
void addStockJournalTables(Schema& s) {
    // One row per goods and storage; created by the first movement.
    Table& stock = s.table(QStringLiteral("GoodsStock"));
    stock.identity(QStringLiteral("Id"))
        .text(QStringLiteral("GoodsId"), 30, true)
        .text(QStringLiteral("StorageNo"), 30, true)
        .real(QStringLiteral("Quantity"), true, QStringLiteral("0"))
        .real(QStringLiteral("CostPrice"), true, QStringLiteral("0"))
        .numeric(QStringLiteral("CostSum"), 19, 4)
        .real(QStringLiteral("LastInPrice"), false, QStringLiteral("0"))
        .real(QStringLiteral("OrdInQty"), false, QStringLiteral("0"))
        .real(QStringLiteral("OrdOutQty"), false, QStringLiteral("0"))
        // The opening stock last entered, part of the current stock.
        .real(QStringLiteral("FirstQty"), false, QStringLiteral("0"))
        .real(QStringLiteral("FirstPrice"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("FirstSum"), 19, 4)
        .real(QStringLiteral("FOrdInQty"), false, QStringLiteral("0"))
        .real(QStringLiteral("FOrdOutQty"), false, QStringLiteral("0"))
        .unique({QStringLiteral("GoodsId"), QStringLiteral("StorageNo")});

    // Stock journal: one in-row or out-row per posted document line.
    Table& gj = s.table(QStringLiteral("GsInOutDlt"));
    gj.identity(QStringLiteral("Id"))
        .date(QStringLiteral("Dates"))
        .text(QStringLiteral("BillNo"), 20)
        .text(QStringLiteral("OpType"), 20)
        .text(QStringLiteral("GoodsId"), 30)
        .text(QStringLiteral("StorageNo"), 30)
        .real(QStringLiteral("InQty"), false, QStringLiteral("0"))
        .real(QStringLiteral("Inprice"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("InCostSum"), 19, 4)
        .numeric(QStringLiteral("InSum"), 19, 4)
        .real(QStringLiteral("OutQty"), false, QStringLiteral("0"))
        .real(QStringLiteral("OutPrice"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("OutCostSum"), 19, 4)
        .numeric(QStringLiteral("OutSum"), 19, 4)
        .text(QStringLiteral("Brief"), 200)
        .integer(QStringLiteral("ItemIndex"), false, QStringLiteral("0"))
        .text(QStringLiteral("Client"), 30)
        .text(QStringLiteral("ClientName"), 100)
        .index({QStringLiteral("BillNo")})
        // The stock of every goods as of a date: the sums of each goods and
        // storage read from this index alone, in the order they are grouped.
        .index({QStringLiteral("GoodsId"), QStringLiteral("StorageNo"), QStringLiteral("Dates"),
                QStringLiteral("InQty"), QStringLiteral("OutQty"), QStringLiteral("InCostSum"),
                QStringLiteral("OutCostSum")},
               QStringLiteral("ix_GsInOutDlt_StockAsOf"))
        // One goods' ledger over a period, in date order, and its opening
        // balance from the index alone.
        .index(
            {QStringLiteral("GoodsId"), QStringLiteral("Dates"), QStringLiteral("InQty"),
             QStringLiteral("OutQty"), QStringLiteral("InCostSum"), QStringLiteral("OutCostSum")},
            QStringLiteral("ix_GsInOutDlt_Ledger"))
        .index({QStringLiteral("Dates")});

    // The journal's sums per goods, storage and month (schema/StockJournal.h),
    // kept by triggers.
    Table& months = s.table(QStringLiteral("GsInOutMonth"));
    months.text(QStringLiteral("GoodsId"), 30, true)
        .text(QStringLiteral("StorageNo"), 30, true, QStringLiteral("''"))
        .text(QStringLiteral("Months"), 7, true);
    for (const QString& f : sjMonthFigures()) months.bigint(f, true, QStringLiteral("0"));
    months.integer(QStringLiteral("Lines"), true, QStringLiteral("0"))
        .key(sjMonthKey())
        .orderedByKey()
        // The months of a period, every goods: a few rows of each month
        // found without reading the months before them.
        .index({QStringLiteral("Months")});
    s.keep({QStringLiteral("GsInOutMonth"),
            QStringLiteral("GsInOutDlt"),
            sjCreateTriggers,
            sjDropTriggers,
            sjRefill(),
            {}});

    // Money journal: one row per money movement of a document.
    Table& fj = s.table(QStringLiteral("FundGetPayDlt"));
    fj.identity(QStringLiteral("Id"))
        .date(QStringLiteral("Dates"))
        .text(QStringLiteral("AccountNo"), 30)
        .text(QStringLiteral("Brief"), 200)
        .text(QStringLiteral("OriginalNo"), 20)
        .text(QStringLiteral("FundBillNo"), 20)
        .text(QStringLiteral("Name"), 100)
        .numeric(QStringLiteral("GetSum"), 19, 4)
        .numeric(QStringLiteral("PaySum"), 19, 4)
        .text(QStringLiteral("Optype"), 20)
        .text(QStringLiteral("Client"), 30)
        .text(QStringLiteral("ClientName"), 100)
        .index({QStringLiteral("FundBillNo")})
        .index({QStringLiteral("AccountNo")})
        .index({QStringLiteral("Dates")});

    // The goods columns posting reads (reference prices of a goods without stock).
    Table& goods = s.table(QStringLiteral("Goods"));
    stockColumnOnce(goods, QStringLiteral("Id"),
                    [](Table& t) { t.text(QStringLiteral("Id"), 30, true); });
    stockColumnOnce(goods, QStringLiteral("LastInPrice"), [](Table& t) {
        t.real(QStringLiteral("LastInPrice"), false, QStringLiteral("0"));
    });
    stockColumnOnce(goods, QStringLiteral("InPrice"), [](Table& t) {
        t.real(QStringLiteral("InPrice"), false, QStringLiteral("0"));
    });
    if (goods.primaryKey.isEmpty()) goods.key({QStringLiteral("Id")});

    // The cash and bank accounts: opening and running balance.
    Table& acct = s.table(QStringLiteral("AccountSet"));
    stockColumnOnce(acct, QStringLiteral("Id"),
                    [](Table& t) { t.text(QStringLiteral("Id"), 30, true); });
    stockColumnOnce(acct, QStringLiteral("FirstSum"),
                    [](Table& t) { t.numeric(QStringLiteral("FirstSum"), 19, 4); });
    stockColumnOnce(acct, QStringLiteral("BalanceSum"),
                    [](Table& t) { t.numeric(QStringLiteral("BalanceSum"), 19, 4); });
    if (acct.primaryKey.isEmpty()) acct.key({QStringLiteral("Id")});

    // Document kinds and their two-letter number prefixes (the metadata part of
    // the schema may already hold the table; only missing columns are added).
    Table& bt = s.table(QStringLiteral("BillType"));
    stockColumnOnce(bt, QStringLiteral("BillCode"),
                    [](Table& t) { t.text(QStringLiteral("BillCode"), 30, true); });
    stockColumnOnce(bt, QStringLiteral("BillType"),
                    [](Table& t) { t.text(QStringLiteral("BillType"), 2, true); });
}

}  // namespace erp::schema
