#pragma once

// The real-time stock queries, headless: the statements of the stock windows
// over the view QueryStock (per goods and warehouse) and QueryStockZ (per
// goods), the price basis they value the stock at, the deletion of an empty
// stock row, the distribution of each goods over the warehouses and the rows
// of the blank stock-count sheet.
//
// - Every value reaches SQL as a bound parameter; conditions are
//   QueryConditions (frame/core/QueryCondition.h).
// - The price basis is 0 to 6 (cost, InPrice, LastInPrice, BatchPrice,
//   SinglePrice, SalePrice1, SalePrice2); any other value counts as 0. At a
//   basis other than cost the shown price is the goods' price and the value
//   Quantity x price rounded to two decimals by the database.
// - The shortage (OverQty) and the stock after the open orders (OrdQty) are
//   columns of QueryStock: one definition for the queries and the purchase
//   order's shortage list.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "frame/core/QueryCondition.h"
#include "frame/core/QuerySelect.h"

namespace erp::db {
class Connection;
}

namespace erp::stockq {

// ---- price basis
constexpr int kPriceBases = 7;
int NormalPriceBasis(int basis);
// The goods' price column of a basis; empty for cost (0).
QString PriceBasisColumn(int basis);
// "成本价", "进货价", "最近进价", "批发价", "零售价", "销价1", "销价2".
QString PriceBasisCaption(int basis);
// Stores the basis as the account set's parameter AcctInfo.StkPricetype (that
// column alone; a set without a parameter row gets one).
void StorePriceBasis(db::Connection& conn, int basis);

// ---- statements of the windows
// Per goods and warehouse (TFrmStock): CostPrice and CostSum at the basis.
QuerySelect StockSelect(int basis, const QueryCondition& where);
// Per goods (TFrmStockZong): Sums at the basis.
QuerySelect StockZongSelect(int basis, const QueryCondition& where);
// Per warehouse at cost (TFrmStockCang): StorageNo StorageName Quantity Sums.
QuerySelect StockCangSelect();
// Every column of QueryStock with OrdQty (TFrmStockOrder).
QuerySelect StockOrderSelect(const QueryCondition& where);
// The short rows (OverQty above 0) that meet the condition (TFrmStockAdd).
QuerySelect StockAddSelect(const QueryCondition& where);

// "3箱 5个": whole second units, the second unit, a blank, the rest and the
// unit, one after the other; a goods without a second unit reads "0 11台".
QString QtyUnitText(double qtyUnit, const QString& unit1, double qtyLing, const QString& unit);

// ---- deleting an empty stock row (one transaction, the row read again and
// locked; the opening and order figures must be 0 as well)
enum class StockRowDelete { Deleted, NotEmpty, Missing };
StockRowDelete DeleteEmptyStockRow(db::Connection& conn, const QString& goodsId,
                                   const QString& storageNo);
// "库存数量或金额不为零,不能删除!"
QString StockRowNotEmptyText();

// ---- distribution of the stock over the warehouses (at cost)
struct StockDistributionRow {
    QString GoodsId, GoodsName, Model, Standard, Unit;
    QList<double> Qty;  // per warehouse, in the order asked for
    QList<double> Sum;
    double hjQty = 0;  // every warehouse of the goods, also those not asked for
    double hjSum = 0;
};
// The warehouses of Storage ordered by code.
QStringList StorageCodes(db::Connection& conn);
// One grouped read of QueryStock under `where` (goods in code order).
QList<StockDistributionRow> ReadStockDistribution(db::Connection& conn, const QStringList& storages,
                                                  const QueryCondition& where);

// ---- the blank stock-count sheet: GoodsId Name Standard Unit Position
// StorageNo StorageName of every stock row of the warehouse (all warehouses
// when empty), by warehouse then goods.
QString CountSheetSql(bool oneStorage);

// ---- what a typed text names (the chosen code when it exists, else a record
// whose code or name equals the text, goods also by barcode); empty: none.
QString ResolveGoods(db::Connection& conn, const QString& chosenCode, const QString& text);
QString ResolveStorage(db::Connection& conn, const QString& chosenCode, const QString& text);
QString ResolveSupplier(db::Connection& conn, const QString& chosenCode, const QString& text);
QString ResolveGoodsSort(db::Connection& conn, const QString& chosenCode, const QString& text);

}  // namespace erp::stockq
