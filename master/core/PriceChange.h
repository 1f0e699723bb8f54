#pragma once

// The goods list prices and their changes: one goods item's eight prices set
// at once, or chosen prices of every goods item that meets a condition
// recomputed from another price of the same item times a factor plus an
// addend. Each change is one statement, so a price used as a source is read
// as it was before the change even when the same change recomputes it.
// Results are stored as the server computes them, without rounding.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <optional>

namespace erp::db {
class Connection;
class Dialect;
}  // namespace erp::db

namespace erp::master {

// The eight prices of a goods item in their fixed order.
inline constexpr int kGoodsPriceCount = 8;
const QStringList& GoodsPriceColumns();

// A condition on Goods (columns qualified "Goods.") with its bound values; an empty
// text stands for every goods item.
struct GoodsCondition {
    QString where;
    QVariantList params;
};

// The condition of the price list's filters: the code contains `code`; else
// the name contains `name`; else the category code begins with `sortCode`;
// else none. Typed text matches literally.
GoodsCondition GoodsPriceFilter(const QString& code, const QString& name, const QString& sortCode);

// target := source × factor + addend, prices by their index.
struct PriceAssignment {
    int target = 0;
    int source = 0;
    double factor = 1;
    double addend = 0;
};

// The price list: code, name and the eight prices of the goods meeting
// `condition`, by code; `limited` keeps the first 500 rows.
QString GoodsPriceListSql(const db::Dialect& dialect, const GoodsCondition& condition,
                          bool limited);

// The eight prices of one goods item; nullopt when there is no such item.
std::optional<std::array<double, kGoodsPriceCount>> ReadGoodsPrices(db::Connection& conn,
                                                                    const QString& goodsId);

// Applies the assignments in one statement to the goods meeting `condition`;
// returns the rows changed. Nothing is written without assignments. Throws
// std::invalid_argument on an index outside the eight prices.
int ChangePriceBatch(db::Connection& conn, const QList<PriceAssignment>& assignments,
                     const GoodsCondition& condition);

// Sets the eight prices of one goods item; returns the rows changed (0 or 1).
int ChangePriceSingle(db::Connection& conn, const QString& goodsId,
                      const std::array<double, kGoodsPriceCount>& prices);

}  // namespace erp::master
