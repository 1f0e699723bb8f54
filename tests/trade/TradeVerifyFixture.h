#pragma once

// A small account set for running receipts and issues through the headless
// posting the way the two forms do: a few goods, warehouses, partners and
// cash accounts, one purchase order and one sales order to follow up, and
// the helpers that fill a document's lines and save or delete it.

#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "frame/core/BillStore.h"
#include "frame/core/ExportStock.h"
#include "frame/core/LineAmounts.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "tests/frame/core/PostingFixture.h"
#include "tests/support/MasterRows.h"
#include "trade/core/TradePosting.h"

namespace erp::trade_verify {

// The masters every scenario works on.
inline const QStringList kGoods = {"G1", "G2", "G3"};
inline const QStringList kStorages = {"K1", "K2"};
inline const QStringList kSuppliers = {"S1", "S2"};
inline const QStringList kCustomers = {"C1", "C2"};
inline const QStringList kAccounts = {"A1", "A2"};
inline const QString kPurchaseOrder = QStringLiteral("PO261201001");
inline const QString kSalesOrder = QStringLiteral("SO261201001");

inline void seedTradeMasters(db::Connection& c) {
    test::MasterRows rows(c);
    int n = 0;
    for (const QString& g : kGoods) {
        ++n;
        rows.goods(g, QStringLiteral("商品") + g, QStringLiteral("个"),
                   {{"InPrice", 5.0 + n}, {"SalePrice1", 9.0 + n}});
    }
    for (const QString& s : kStorages) rows.storage(s, QStringLiteral("仓库") + s);
    for (const QString& p : kSuppliers) rows.supplier(p, QStringLiteral("供应商") + p);
    for (const QString& p : kCustomers) rows.customer(p, QStringLiteral("客户") + p);
    rows.clerk(QStringLiteral("E1"), QStringLiteral("业务员甲"));
    double first = 10000;
    for (const QString& a : kAccounts) {
        rows.account(a, QStringLiteral("帐户") + a, first);
        first /= 2;
    }
    // One open order a side, a line for two goods each (G1 twice on the
    // purchase order: the follow-up goes to the first line of a goods).
    c.execute(QStringLiteral("INSERT INTO GoodsInOrder (BillNo, Dates, Supplier) VALUES (?, ?, ?)"),
              {kPurchaseOrder, QDate(2026, 12, 1), QStringLiteral("S1")});
    int item = 0;
    for (const char* g : {"G1", "G2", "G1"})
        c.execute(
            QStringLiteral("INSERT INTO DetailInOrder (BillNo, ItemIndex, GoodsId, StorageNo, "
                           "Quantity, Price) VALUES (?, ?, ?, 'K1', 100, 6)"),
            {kPurchaseOrder, ++item, QString::fromLatin1(g)});
    c.execute(QStringLiteral("INSERT INTO GoodsOutOrder (BillNo, Dates, Client) VALUES (?, ?, ?)"),
              {kSalesOrder, QDate(2026, 12, 1), QStringLiteral("C1")});
    item = 0;
    for (const char* g : {"G1", "G3"})
        c.execute(
            QStringLiteral("INSERT INTO DetailOutOrder (BillNo, ItemIndex, GoodsId, StorageNo, "
                           "Quantity, Price) VALUES (?, ?, ?, 'K1', 100, 12)"),
            {kSalesOrder, ++item, QString::fromLatin1(g)});
}

// The lines of a stored document the way the form's line query holds them
// (goods and warehouse names joined); none for an unknown number.
inline void openTradeLines(db::SqlQuery& lines, db::Connection& c, TradeKind kind,
                           const QString& billNo) {
    lines.close();
    lines.setConnection(&c);
    lines.setSql(QStringLiteral("SELECT d.*, g.Name AS GoodsName, s.Name AS StorageName FROM %1 d "
                                "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                                "LEFT JOIN Storage s ON s.Id = d.StorageNo "
                                "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
                     .arg(TradeNames::Of(kind).detailTable));
    lines.setParam(QStringLiteral("BillNo"), billNo);
    lines.open();
}

// Puts goods, warehouse and the typed figures into the current line, typed
// in the order a user types them, through the line arithmetic.
inline void typeLine(db::DataSet& lines, const QString& goods, const QString& storage,
                     double quantity, double price, double rebate, double taxRate,
                     const QString& orderNo = {}) {
    lines.fieldByName(QStringLiteral("GoodsId")).setValue(goods);
    lines.fieldByName(QStringLiteral("GoodsName")).setValue(QStringLiteral("商品") + goods);
    lines.fieldByName(QStringLiteral("StorageNo")).setValue(storage);
    lines.fieldByName(QStringLiteral("StorageName")).setValue(QStringLiteral("仓库") + storage);
    if (!orderNo.isEmpty()) lines.fieldByName(QStringLiteral("OrderNo")).setValue(orderNo);
    ApplyLineText(lines, LineField::Price, QString::number(price, 'f', 2),
                  erp::LineAmountSettings::Of(erp::PostingSettingsFromRuntime()));
    ApplyLineText(lines, LineField::Rebate, QString::number(rebate, 'g', 6),
                  erp::LineAmountSettings::Of(erp::PostingSettingsFromRuntime()));
    ApplyLineText(lines, LineField::TaxRate, QString::number(taxRate, 'g', 6),
                  erp::LineAmountSettings::Of(erp::PostingSettingsFromRuntime()));
    ApplyLineText(lines, LineField::Quantity, QString::number(quantity, 'f', 2),
                  erp::LineAmountSettings::Of(erp::PostingSettingsFromRuntime()));
}

// The account set of the scenarios: two decimals everywhere, business date
// 2026-12-14, the tax rate 17 %, no stock hint suppressed.
class TradeVerifyFixture : public posting_test::PostingFixture {
  protected:
    void SetUp() override {
        PostingFixture::SetUp();
        if (IsSkipped()) return;
        Rt().StartDate = QDate(2026, 1, 1);
        Rt().UseName = QStringLiteral("检验员");
        Rt().TaxRate = 0.17;
        Rt().IfExcess = false;
        Rt().IfTaxPrice = false;
        Rt().IsNoHint = false;
        Rt().IsSelAcct = false;
        seedTradeMasters(conn());
    }
};

}  // namespace erp::trade_verify
