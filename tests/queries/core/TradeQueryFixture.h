#pragma once

// The trade queries' fixture month, December 2026, written row by row so that
// every figure of the tests can be worked out by hand:
//
//   sales (GoodsOut / DetailGsO)           qty  sums  back  bsum  cost  bcost
//   XS1 12-01 C01 O1 D1  G01 W1            10    50     2    10    30     6
//                        G02 W2            20    40     0     0    20     0
//   XS2 12-31 C02 O2 D2  G03 W1 (returned)  4   100     4   100    60    60
//   XS3 12-15 C01 O2 D1  G01 W2 (loss)      6    30     0     0    36     0
//   XS4 11-20 C02 O1 D2  G02 W2 (November)  5    10     0     0     5     0
//   receipt SK1 against XS1: 50 (XS1 open: 90 - 10 - 50 = 30)
//
//   purchases (GoodsIn / DetailGsIn)       qty  sums  tax
//   JH1 12-02 S01 O1 D1 "INV-77"  G01 W1   100   300   51
//                                 G03 W1    10   150    0
//   JH2 12-31 S02 O2 D2 "INV-88"  G02 W2    50    50    0
//
//   returns: XT1 12-20 C01 G01 2 / 10 (of XS1), XT2 01-03 C02 G03 4 / 100 (of XS2),
//   JT1 12-10 S01 G01 5 / 15 (of JH1)
//
//   orders: XD1 12-05 C01 G01 20 (16 taken), G02 10 (10 taken), G03 10 (12 taken);
//   XD2 12-06 C02 G03 5 reversed by XD3 (its red copy, -5); JD1 12-03 S01 G01
//   100 (100 taken), G03 10 (4 taken); quotations XB1 12-04 C01 G01 50, JB1
//   12-04 S02 G02 30.
//
// Categories: customers 01 华东 > 0101 上海 (C01), 02 华南 (C02); goods 01 五金
// > 0101 螺丝类 (G01), 01 (G02), 02 电器 (G03). G01 barcode 690001, model M6,
// standard 20mm, supplier S01, limit 30 days; G02 limit 0; G03 no limit; G04
// never sold.

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <tuple>

#include "platform/db/Connection.h"

namespace erp::queries_test {

inline void tqInsert(db::Connection& c, const QString& table, const QStringList& columns,
                     const QVariantList& values) {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
}

struct TqSaleLine {
    const char* goods;
    const char* storage;
    double qty, sums, backQty, backSum, cost, bcost;
};

inline void tqFillMasters(db::Connection& c) {
    for (const auto& [key, name, parent] :
         {std::tuple{"01", "华东", "00"}, std::tuple{"0101", "上海", "01"},
          std::tuple{"02", "华南", "00"}})
        tqInsert(c, QStringLiteral("ClientSort"), {"sKey", "SortName", "ParentKey"},
                 {key, QString::fromUtf8(name), parent});
    for (const auto& [key, name, parent] :
         {std::tuple{"01", "五金", "00"}, std::tuple{"0101", "螺丝类", "01"},
          std::tuple{"02", "电器", "00"}})
        tqInsert(c, QStringLiteral("GoodsSort"), {"sKey", "SortName", "ParentKey"},
                 {key, QString::fromUtf8(name), parent});
    const QStringList partner{"Id",  "Name",    "SortCode", "IsClient", "IsSupplier",
                              "Tel", "Contact", "PostCode", "TaxNo",    "BankNo"};
    tqInsert(c, "Client", partner,
             {"C01", QStringLiteral("客户甲"), "0101", 1, 0, "111", "赵", "200000", "TC1", "BC1"});
    tqInsert(c, "Client", partner,
             {"C02", QStringLiteral("客户乙"), "02", 1, 0, "112", "钱", "200001", "TC2", "BC2"});
    tqInsert(c, "Client", partner,
             {"S01", QStringLiteral("供应商甲"), "01", 0, 1, "222", "王", "100000", "TS1", "BS1"});
    tqInsert(c, "Client", partner,
             {"S02", QStringLiteral("供应商乙"), "02", 0, 1, "223", "孙", "100001", "TS2", "BS2"});
    const QStringList goods{"Id",      "Name",  "Unit",     "SortCode", "Supplier",
                            "Barcode", "Model", "Standard", "Factory",  "LimitDay"};
    tqInsert(c, "Goods", goods,
             {"G01", QStringLiteral("螺丝"), "个", "0101", "S01", "690001", "M6", "20mm",
              QStringLiteral("上海"), 30});
    tqInsert(c, "Goods", goods,
             {"G02", QStringLiteral("螺母"), "个", "01", "S02", "690002", "M8", "", QString(), 0});
    tqInsert(c, "Goods", goods,
             {"G03", QStringLiteral("灯泡"), "只", "02", "S01", "690003", "E27", "40W", QString(),
              QVariant()});
    tqInsert(c, "Goods", goods,
             {"G04", QStringLiteral("开关"), "只", "02", "S02", "690004", "", "", QString(), 0});
    for (const auto& [id, name] : {std::pair{"W1", "一号库"}, std::pair{"W2", "二号库"}})
        tqInsert(c, "Storage", {"Id", "Name"}, {id, QString::fromUtf8(name)});
    for (const auto& [id, name] : {std::pair{"O1", "张三"}, std::pair{"O2", "李四"}})
        tqInsert(c, "Operationer", {"Id", "Name"}, {id, QString::fromUtf8(name)});
    for (const char* d : {"D1", "D2"}) tqInsert(c, "Department", {"Id"}, {d});
}

inline void tqSale(db::Connection& c, const QString& billNo, const QString& date,
                   const QString& client, const QString& clerk, const QString& dept,
                   std::initializer_list<TqSaleLine> lines) {
    int index = 0;
    double total = 0;
    for (const TqSaleLine& l : lines) {
        total += l.sums;
        tqInsert(c, "DetailGsO",
                 {"BillNo", "ItemIndex", "GoodsId", "StorageNo", "Quantity", "Price", "Sums",
                  "TaxSums", "CostPrice", "CostSum", "BackQty", "BackSum", "BCostSum"},
                 {billNo, ++index, l.goods, l.storage, l.qty, l.sums / l.qty, l.sums, 0,
                  l.cost / l.qty, l.cost, l.backQty, l.backSum, l.bcost});
    }
    tqInsert(c, "GoodsOut",
             {"BillNo", "Dates", "Client", "Operationer", "Department", "OriginalNo", "TotalSum",
              "DecSum"},
             {billNo, date, client, clerk, dept, QStringLiteral("NO-") + billNo, total, 0});
}

inline void tqPurchase(
    db::Connection& c, const QString& billNo, const QString& date, const QString& supplier,
    const QString& clerk, const QString& dept, const QString& original,
    std::initializer_list<std::tuple<const char*, const char*, double, double, double>> lines) {
    int index = 0;
    double total = 0;
    for (const auto& [goods, storage, qty, sums, tax] : lines) {
        total += sums;
        tqInsert(c, "DetailGsIn",
                 {"BillNo", "ItemIndex", "GoodsId", "StorageNo", "Quantity", "Price", "Sums",
                  "TaxSums", "CostPrice", "CostSum"},
                 {billNo, ++index, goods, storage, qty, sums / qty, sums, tax, sums / qty, sums});
    }
    tqInsert(c, "GoodsIn",
             {"BillNo", "Dates", "Supplier", "Operationer", "Department", "OriginalNo", "TotalSum",
              "DecSum"},
             {billNo, date, supplier, clerk, dept, original, total, 0});
}

inline void tqOrder(db::Connection& c, const char* master, const char* detail,
                    const char* partnerColumn, const QString& billNo, const QString& date,
                    const QString& partner, const QString& clerk, const QVariant& chongNo,
                    std::initializer_list<std::tuple<const char*, double, double>> lines) {
    int index = 0;
    for (const auto& [goods, qty, taken] : lines)
        tqInsert(c, detail,
                 {"BillNo", "ItemIndex", "GoodsId", "StorageNo", "Quantity", "BeQuantity", "Price",
                  "Sums"},
                 {billNo, ++index, goods, "W1", qty, taken, 2, qty * 2});
    tqInsert(
        c, master,
        {"BillNo", "Dates", partnerColumn, "Operationer", "Department", "OriginalNo", "ChongNo"},
        {billNo, date, partner, clerk, "D1", QStringLiteral("PO-") + billNo, chongNo});
}

// A return of `master` (GoodsOutT / GoodsInT) against the document `source`.
inline void tqReturn(db::Connection& c, bool sales, const QString& billNo, const QString& date,
                     const QString& partner, const QString& source, const char* goods, double qty,
                     double sums) {
    tqInsert(c, sales ? "DetailGsOutT" : "DetailGsInT",
             {"BillNo", "ItemIndex", "GoodsId", "StorageNo", "Quantity", "Price", "Sums", "TaxSums",
              "CostPrice", "CostSum", "OldBillNo"},
             {billNo, 1, goods, "W1", qty, sums / qty, sums, 0, 0, 0, source});
    tqInsert(c, sales ? "GoodsOutT" : "GoodsInT",
             {"BillNo", "Dates", sales ? "Client" : "Supplier", "Operationer", "Department",
              sales ? "BillOutNo" : "BillInno", "TotalSum"},
             {billNo, date, partner, "O1", "D1", source, sums});
}

// The whole fixture month.
inline void tqFillMonth(db::Connection& c) {
    tqFillMasters(c);
    tqSale(c, "XS1", "2026-12-01", "C01", "O1", "D1",
           {{"G01", "W1", 10, 50, 2, 10, 30, 6}, {"G02", "W2", 20, 40, 0, 0, 20, 0}});
    tqSale(c, "XS2", "2026-12-31", "C02", "O2", "D2", {{"G03", "W1", 4, 100, 4, 100, 60, 60}});
    tqSale(c, "XS3", "2026-12-15", "C01", "O2", "D1", {{"G01", "W2", 6, 30, 0, 0, 36, 0}});
    tqSale(c, "XS4", "2026-11-20", "C02", "O1", "D2", {{"G02", "W2", 5, 10, 0, 0, 5, 0}});
    tqInsert(c, "GoodsGet", {"FundBillNo", "Dates", "Client", "PayType", "PaySum"},
             {"SK1", "2026-12-02", "C01", QStringLiteral("应收款"), 50});
    tqInsert(c, "DetailGet", {"FundBillNo", "BillNo", "ThisPay"}, {"SK1", "XS1", 50});
    tqPurchase(c, "JH1", "2026-12-02", "S01", "O1", "D1", "INV-77",
               {{"G01", "W1", 100, 300, 51}, {"G03", "W1", 10, 150, 0}});
    tqPurchase(c, "JH2", "2026-12-31", "S02", "O2", "D2", "INV-88", {{"G02", "W2", 50, 50, 0}});
    // Returns: XT1 takes back 2 of G01 from XS1 in December, XT2 the whole of
    // XS2 in January; JT1 sends 5 of G01 back to S01.
    tqReturn(c, true, "XT1", "2026-12-20", "C01", "XS1", "G01", 2, 10);
    tqReturn(c, true, "XT2", "2027-01-03", "C02", "XS2", "G03", 4, 100);
    tqReturn(c, false, "JT1", "2026-12-10", "S01", "JH1", "G01", 5, 15);
    tqOrder(c, "GoodsOutOrder", "DetailOutOrder", "Client", "XD1", "2026-12-05", "C01", "O1",
            QVariant(), {{"G01", 20, 16}, {"G02", 10, 10}, {"G03", 10, 12}});
    tqOrder(c, "GoodsOutOrder", "DetailOutOrder", "Client", "XD2", "2026-12-06", "C02", "O2",
            QStringLiteral("XD3"), {{"G03", 5, 0}});
    tqOrder(c, "GoodsOutOrder", "DetailOutOrder", "Client", "XD3", "2026-12-06", "C02", "O2",
            QStringLiteral("XD2"), {{"G03", -5, -6}});
    tqOrder(c, "GoodsInOrder", "DetailInOrder", "Supplier", "JD1", "2026-12-03", "S01", "O1",
            QString(), {{"G01", 100, 100}, {"G03", 10, 4}});
    tqOrder(c, "GoodsOutbj", "DetailOutbj", "Client", "XB1", "2026-12-04", "C01", "O1", QVariant(),
            {{"G01", 50, 0}});
    tqOrder(c, "GoodsInbj", "DetailInbj", "Supplier", "JB1", "2026-12-04", "S02", "O2", QVariant(),
            {{"G02", 30, 0}});
}

}  // namespace erp::queries_test
