#include "schema/Schema.h"

namespace erp::schema {

namespace {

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
