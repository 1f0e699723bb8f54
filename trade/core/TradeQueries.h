#pragma once

// Read-only statements and figures of the receipt's and issue's small dialogs:
// the open orders of a partner and their open lines (order-line pickers), the
// payment history of one document, and the reference prices of a goods.
// Statements use named parameters (":Name") for db::SqlQuery::setParam.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

#include "trade/core/TradePosting.h"

namespace erp::db {
class Connection;
}

namespace erp {

struct TradeStatement {
    QString sql;
    QList<QPair<QString, QVariant>> params;  // name without ':' and value
};

// Open orders of the partner between two dates (both days included): orders
// that are not red-reversed (ChongNo empty or null), with at least one line
// whose Quantity is above BeQuantity; one row per order: Billno, Dates, Sums
// (the open lines' amounts), GiveDate, OriginalNo (sales: also GivePlace),
// ordered by Billno. The partner's code contains `partnerId` (as text: "01"
// also finds "001" and "101"); an empty code lists the orders of every partner,
// or with `always` those that have a partner.
TradeStatement OpenOrdersStatement(TradeKind kind, const QString& partnerId, const QDate& from,
                                   const QDate& to, bool always = false);

// The open lines of one order from QueryInOrder / QueryOutOrder: isSelect,
// GoodsId, GoodsName, Unit, Standard, Model, Quantity, Price, Rebate, TaxRate,
// Sums, StorageNo, StorageName, NotQty (Quantity - BeQuantity), Unit1,
// QtyRate, QtyUnit, Factory; ordered by Itemindex.
TradeStatement OpenOrderLinesStatement(TradeKind kind, const QString& orderNo);

// Payment history of a receipt (receipts of money of an issue).
struct PaymentHistory {
    QString partnerName;  // Client.Name of the document's partner
    double due = 0;       // TotalSum - DecSum of the document
    double paid = 0;      // sum of ThisPay of the settlement rows naming it
    double unpaid() const { return due - paid; }
};
PaymentHistory ReadPaymentHistory(db::Connection& conn, TradeKind kind, const QString& billNo);
// The history's grid: Dates, FundBillNo, AccountNo of each payment document
// and ThisPay of its settlement row naming the document.
TradeStatement PaymentHistoryStatement(TradeKind kind, const QString& billNo);

// One row of the reference-price list.
struct ReferencePrice {
    QString title;
    std::optional<double> price;  // none: nothing stored (the goods does not exist)
};
// The list in its order: "零售参考价", "销售参考价1".."5", "批发参考价",
// "最后一次进价" (only with `mayseeCost`), "最后一次销价", then "客户上次成交价"
// (priceMode 1) or "供应商上次成交价" (priceMode 2), -1 when the partner never
// dealt in the goods (a row that may be picked like any other). A goods that
// does not exist lists the same rows, its own prices without a value.
QList<ReferencePrice> ReadReferencePrices(db::Connection& conn, const QString& goodsId,
                                          int priceMode, const QString& partnerId, bool mayseeCost);

}  // namespace erp
