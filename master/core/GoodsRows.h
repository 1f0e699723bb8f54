#pragma once

// Statements of the goods dialogs and lists beyond the row's own save: the
// picture kept beside a goods item, the stock that keeps it from being
// deleted, and the goods prices kept per partner (ClientPrice, SupplierPrice).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace erp::db {
class Connection;
class Dialect;
}  // namespace erp::db

namespace erp::master {

// The goods list shows this many rows by code until a search narrows it.
inline constexpr int kGoodsListRows = 1000;

// The stored picture of a goods item (empty when it has none).
QByteArray ReadGoodsPicture(db::Connection& conn, const QString& goodsId);
// Stores a goods item's picture (inside the caller's save transaction).
void WriteGoodsPicture(db::Connection& conn, const QString& goodsId, const QByteArray& picture);

// Whether a storage still holds a quantity of the goods item.
bool GoodsHasStock(db::Connection& conn, const QString& goodsId);

// Whether another row of a partner price table (`table`, its partner column
// `partnerColumn`) already prices this goods item for this partner; `selfId`
// is the row being changed (-1 for a new row).
bool PartnerPriceTaken(db::Connection& conn, const QString& table, const QString& partnerColumn,
                       const QString& goodsId, const QString& partner, qint64 selfId);
// Deletes one row of a partner price table.
void DeletePartnerPrice(db::Connection& conn, const QString& table, qint64 id);

// The rows of a partner price table meeting all of `conditions` (texts over
// the rows as "p", their marks bound by the caller), by partner then goods:
// each with its partner's name (as `partnerColumn` + "Name") and the goods
// item's name, unit, origin and reference prices. `withDates` adds an empty
// Dates column (the supplier price lookup shows one).
QString PartnerPriceListSql(const QString& table, const QString& partnerColumn, bool withDates,
                            const QStringList& conditions = {});
// The first `rows` of those rows, unnarrowed.
QString PartnerPriceFirstRowsSql(const db::Dialect& dialect, const QString& table,
                                 const QString& partnerColumn, bool withDates, int rows);
// A condition of PartnerPriceListSql: the column `column` of the rows is the
// value bound to the '?', or with `orCode` either of the two values bound.
QString PartnerPriceMatch(const QString& column, bool orCode);
// The print rows of a partner price list: the columns `columns` (all when
// none) of the rows of `listSql`, by `partnerColumn` then goods; those of
// `absent`, which the rows do not have, empty.
QString PartnerPricePrintSql(const db::Dialect& dialect, const QStringList& columns,
                             const QString& listSql, const QString& partnerColumn,
                             const QStringList& absent = {});

// The purchase lines as the supplier price lookup first shows them: date,
// supplier, goods, price and discount, by supplier then goods.
QString PurchasePriceLinesSql();

}  // namespace erp::master
