/*
 * Fills an account set with a small, fixed body of business data whose totals can be worked out by
 * hand. fillGoldenMonth writes the master rows, sets the decimals, and sends four goods documents
 * through goldenDocument, which posts each line to the stock and stores the resulting cost; it
 * then adds a return and two orders as plain rows. fillGoldenAccounts is separate and covers
 * accounts and their money journal. Both expect tables without these rows, and the order of the
 * documents matters because issues take their cost from earlier receipts.
 */
#pragma once

// The golden month of the query tests: two customers and two suppliers in two
// categories, three goods in two categories, two warehouses, two salesmen, and
// March 2024's receipts, issues (one with a return booked against it) and
// orders, posted to the stock through the posting component; plus three cash
// and bank accounts with their money journal.

#include <QDate>
#include <QString>
#include <QVariantList>

#include "frame/core/ExportStock.h"
#include "frame/core/RuntimeSettings.h"
#include "platform/db/Connection.h"

namespace erp::test {

// The price is the document's own: the purchase price on a receipt, the selling price on an issue.
// An issue's cost is not given here but comes from the stock.
struct GoldenLine {
    const char* goods;
    const char* storage;
    double quantity;
    double price;
};

// The values are bound, but table and column names go into the SQL text as they are. Columns and
// values must match in number and order; three columns give "?, ?, ?".
inline void goldenInsert(db::Connection& c, const QString& table, const QStringList& columns,
                         const QVariantList& values) {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
}

// The master data of the golden month.
inline void fillGoldenMasters(db::Connection& c) {
    for (const auto& [key, name] : {std::pair{"01", "华东客户"}, std::pair{"02", "华南客户"}})
        goldenInsert(c, QStringLiteral("ClientSort"), {"sKey", "SortName", "ParentKey"},
                     {key, QString::fromUtf8(name), "00"});
    for (const auto& [key, name] : {std::pair{"01", "五金"}, std::pair{"02", "电器"}})
        goldenInsert(c, QStringLiteral("GoodsSort"), {"sKey", "SortName", "ParentKey"},
                     {key, QString::fromUtf8(name), "00"});
    // The values below are matched to these names by position. C01 and C02 are clients only, S01
    // and S02 suppliers only, and each pair is split over sorts "01" and "02".
    const QStringList partner{"Id",  "Name",    "SortCode", "IsClient", "IsSupplier",
                              "Tel", "Contact", "PostCode", "TaxNo",    "BankNo"};
    goldenInsert(
        c, "Client", partner,
        {"C01", QStringLiteral("客户甲"), "01", 1, 0, "111", "赵", "200000", "TC1", "BC1"});
    goldenInsert(
        c, "Client", partner,
        {"C02", QStringLiteral("客户乙"), "02", 1, 0, "112", "钱", "200001", "TC2", "BC2"});
    goldenInsert(
        c, "Client", partner,
        {"S01", QStringLiteral("供应商甲"), "01", 0, 1, "222", "王", "100000", "TS1", "BS1"});
    goldenInsert(
        c, "Client", partner,
        {"S02", QStringLiteral("供应商乙"), "02", 0, 1, "223", "孙", "100001", "TS2", "BS2"});
    // Only G01 has a Unit1 and nonzero QtyRate, LimitDay and MinQuantity; G02 and G03 cover the
    // empty and zero values.
    const QStringList goods{"Id",       "Name",     "Unit",     "Unit1",       "QtyRate",
                            "SortCode", "Supplier", "InPrice",  "SinglePrice", "LimitDay",
                            "Barcode",  "Model",    "Standard", "MinQuantity"};
    goldenInsert(c, "Goods", goods,
                 {"G01", QStringLiteral("螺丝"), "个", "盒", 12, "01", "S01", 2, 5, 30, "690001",
                  "M6", "20mm", 50});
    goldenInsert(c, "Goods", goods,
                 {"G02", QStringLiteral("螺母"), "个", "", 0, "01", "S02", 0.5, 1.2, 0, "690002",
                  "M6", "", 0});
    goldenInsert(c, "Goods", goods,
                 {"G03", QStringLiteral("灯泡"), "只", "", 0, "02", "S01", 5, 9, 0, "690003", "E27",
                  "40W", 0});
    for (const auto& [id, name] : {std::pair{"W1", "一号库"}, std::pair{"W2", "二号库"}})
        goldenInsert(c, "Storage", {"Id", "Name"}, {id, QString::fromUtf8(name)});
    for (const auto& [id, name] : {std::pair{"O1", "张三"}, std::pair{"O2", "李四"}})
        goldenInsert(c, "Operationer", {"Id", "Name", "Department"},
                     {id, QString::fromUtf8(name), "D1"});
    // D1 is the department that both salesmen and all the documents refer to.
    goldenInsert(c, "Department", {"Id"}, {"D1"});
}

// One goods document: master, lines and its stock postings (receipts at
// their amount, issues at the moving-average cost written into the line).
inline void goldenDocument(db::Connection& c, TVQExportStock& stock, bool issue,
                           const QString& billNo, const QDate& date, const QString& partner,
                           const QString& clerk, std::initializer_list<GoldenLine> lines) {
    const QString master = issue ? QStringLiteral("GoodsOut") : QStringLiteral("GoodsIn");
    const QString detail = issue ? QStringLiteral("DetailGsO") : QStringLiteral("DetailGsIn");
    double total = 0;
    int index = 0;
    for (const GoldenLine& l : lines) {
        const double sums = l.quantity * l.price;
        total += sums;
        double cost = sums;
        // PostAtCost returns the cost of the whole quantity, not of one unit. Issuing 4 of G03 at
        // 9, after 10 came in at 5, gives Sums 36, cost 20 and, after the division below,
        // CostPrice 5. The quantity must therefore not be zero.
        if (issue)
            cost = stock.PostAtCost(StockMove::Out, l.goods, l.storage, l.quantity);
        else
            stock.PostAtAmount(StockMove::In, l.goods, l.storage, l.quantity, sums);
        goldenInsert(c, detail,
                     {"BillNo", "ItemIndex", "GoodsId", "StorageNo", "Quantity", "Price", "Sums",
                      "TaxSums", "CostPrice", "CostSum"},
                     {billNo, ++index, l.goods, l.storage, l.quantity, l.price, sums, 0,
                      cost / l.quantity, cost});
    }
    // The master row is written after the lines because TotalSum is only known once they have been
    // added up. OriginalNo takes the last four characters of the bill number, so JH240301001 and
    // XS240331001 both get NO-1001 and it cannot serve as a key.
    goldenInsert(c, master,
                 {"BillNo", "Dates", issue ? "Client" : "Supplier", "Operationer", "Department",
                  "OriginalNo", "TotalSum", "DecSum"},
                 {billNo, date.toString(Qt::ISODate), partner, clerk, "D1",
                  QStringLiteral("NO-") + billNo.right(4), total, 0});
}

// March 2024: two receipts, two issues (a return of 2 booked against the
// first), a sales order and a purchase order.
inline void fillGoldenMonth(db::Connection& c) {
    fillGoldenMasters(c);
    // The decimals are set before the first posting because the stock component takes its settings
    // from the runtime. Rt() is shared and these values stay in place after the return, so a test
    // that needs others must save and restore them.
    Rt().QuantDeci = 2;
    Rt().PriceDeci = 4;
    Rt().SumDeci = 2;
    TVQExportStock stock(&c, QStringLiteral("GoodsStock"));
    stock.setSettingsSource(erp::PostingSettingsFromRuntime);
    // Receipts come before the issues that draw on them. The totals are 110 and 62 for the
    // receipts, 48 and 76 for the issues; changing a quantity or price here also affects the
    // return and the orders below, which repeat some of these figures by hand.
    goldenDocument(c, stock, false, "JH240301001", QDate(2024, 3, 1), "S01", "O1",
                   {{"G01", "W1", 30, 2}, {"G03", "W1", 10, 5}});
    goldenDocument(c, stock, false, "JH240305001", QDate(2024, 3, 5), "S02", "O2",
                   {{"G02", "W2", 100, 0.5}, {"G01", "W2", 5, 2.4}});
    goldenDocument(c, stock, true, "XS240310001", QDate(2024, 3, 10), "C01", "O1",
                   {{"G01", "W1", 12, 4}});
    goldenDocument(c, stock, true, "XS240331001", QDate(2024, 3, 31), "C02", "O2",
                   {{"G02", "W2", 40, 1}, {"G03", "W1", 4, 9}});
    // Two of the 12 pieces come back: BackSum 8 is 2 at the selling price of 4, BCostSum 4 is 2 at
    // the purchase price of 2. Only the line is updated; no stock is posted for the return.
    c.execute(
        QStringLiteral("UPDATE DetailGsO SET BackQty = 2, BackSum = 8, BCostSum = 4 "
                       "WHERE BillNo = 'XS240310001'"));
    // The sales order is partly filled: 20 ordered, of which 12 match issue XS240310001. The
    // purchase order further down is complete, 100 of 100, matching the G02 line of JH240305001.
    goldenInsert(c, "GoodsOutOrder", {"BillNo", "Dates", "Client", "Operationer", "Department"},
                 {"XD240308001", "2024-03-08", "C01", "O1", "D1"});
    goldenInsert(c, "DetailOutOrder",
                 {"BillNo", "ItemIndex", "GoodsId", "StorageNo", "Quantity", "BeQuantity", "Sums"},
                 {"XD240308001", 1, "G01", "W1", 20, 12, 80});
    goldenInsert(c, "GoodsInOrder", {"BillNo", "Dates", "Supplier", "Operationer", "Department"},
                 {"JD240302001", "2024-03-02", "S02", "O2", "D1"});
    goldenInsert(c, "DetailInOrder",
                 {"BillNo", "ItemIndex", "GoodsId", "StorageNo", "Quantity", "BeQuantity", "Sums"},
                 {"JD240302001", 1, "G02", "W2", 100, 100, 50});
}

// Cash and bank: A1 and A2 with movements around March 2024, A3 without any,
// and a journal row of a code that is no account ("ZZ"). Each movement also
// moves the account's running balance, as a money document's save does.
inline void fillGoldenAccounts(db::Connection& c) {
    for (const auto& [id, opening] :
         {std::pair{"A1", 1000.0}, std::pair{"A2", 500.0}, std::pair{"A3", 0.0}}) {
        // The opening amount is stored in both tables. AccountSet.BalanceSum starts there and
        // moves with the journal below, while FirstSum keeps the opening figure.
        goldenInsert(c, "FirstAccount", {"Id", "BalanceSum"}, {id, opening});
        goldenInsert(c, "AccountSet", {"Id", "Name", "FirstSum", "BalanceSum"},
                     {id, QString::fromLatin1(id), opening, opening});
    }
    TVQExportStock money(&c, QStringLiteral("GoodsStock"));
    money.setSettingsSource(erp::PostingSettingsFromRuntime);
    // A1 has a movement before March and A2 one after it, so a March query has something to carry
    // forward and something to leave out. Each row fills either get or pay, never both.
    const struct {
        const char* account;
        QDate date;
        double get, pay;
    } moves[] = {
        {"A1", QDate(2024, 2, 28), 100, 0}, {"A1", QDate(2024, 3, 1), 0, 30},
        {"A1", QDate(2024, 3, 15), 200, 0}, {"A2", QDate(2024, 4, 2), 50, 0},
        {"ZZ", QDate(2024, 3, 3), 70, 0},
    };
    int n = 0;
    for (const auto& m : moves) {
        // The numbers run on from SK240300001 whatever the movement's date, so the February and
        // April rows carry 2403 too.
        const QString no = QStringLiteral("SK2403%1").arg(++n, 5, 10, QLatin1Char('0'));
        money.WriteFundJournal({.fundBillNo = no,
                                .dates = m.date,
                                .brief = QStringLiteral("收款"),
                                .accountNo = m.account,
                                .getSum = m.get,
                                .paySum = m.pay,
                                .opType = QStringLiteral("收款")});
        // ZZ has no AccountSet row to adjust, so it appears in the journal alone. The balances end
        // at 1270 for A1 (1000 + 100 - 30 + 200), 550 for A2 and 0 for A3.
        if (QLatin1String(m.account) != QLatin1String("ZZ"))
            money.AdjustAccountBalance(m.get > 0 ? BalanceChange::Add : BalanceChange::Subtract,
                                       m.account, m.get > 0 ? m.get : m.pay);
    }
}

}  // namespace erp::test
