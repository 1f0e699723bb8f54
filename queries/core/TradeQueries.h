#pragma once

// The purchase and sales queries, headless: the statements of the line lists,
// the summaries, the gross profit, the rankings, the salesman performance, the
// unsold goods and the order and quotation lists, each over a view of the
// catalogue (schema/QueryCatalogue.h) with the window's condition.
//
// Contract:
// - A summary row's five sums are the sums of the line rows of its group that
//   pass the same condition, so a drill-down (the condition plus the row's
//   key) lists lines adding up to the row.
// - Gross profit of a line: Sums - BackSum - CostSum + BCostSum; a summary's
//   CostSum is its lines' CostSum - BCostSum, so GainSum = sums - BackSum -
//   CostSum on every row.
// - The gross-profit rate is computed from the row's own sums: empty when
//   Sums equals BackSum, else GainSum / (Sums - BackSum) * 100 rounded to two
//   decimals half away from zero.
// - Rankings: net sales and gross profit per key over the rows that pass the
//   condition; each row's share of the totals is the fraction rounded to four
//   decimals times 100. A zero total net sales gives no rows; a zero total
//   gross profit makes both shares 0 on every row.
// - Unsold goods: per goods sold at least once, the date of its last sale and
//   the whole days from it to the server's current date; kept when those days
//   exceed the goods' limit (goods without a limit are never kept).
// - Every value reaches SQL as a bound parameter.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

#include "frame/core/QueryCondition.h"
#include "frame/core/QuerySelect.h"

namespace erp::db {
class Connection;
class Dialect;
class SqlQuery;
}  // namespace erp::db

namespace erp::queries {

enum class TradeSide { Sales, Purchase };

// "QueryOutDlt" / "QueryInDlt".
QString TradeLineView(TradeSide side);
// "Client" / "Supplier", "ClientName" / "SupplierName".
QString TradePartner(TradeSide side);
QString TradePartnerName(TradeSide side);

// Every column of the view's rows that pass the condition, ordered by `order`.
QuerySelect TradeLines(const QString& view, const QueryCondition& condition,
                       const QString& order = QStringLiteral("Dates"));

// The summaries of the line views.
enum class TradeGroup {
    Partner,      // partner with its contact columns (sales: with the category)
    PartnerSort,  // sales only: per customer category, Client and ClientName empty
    Goods,        // goods with Unit, Standard, Model, Factory
    Operationer,  // salesman
    Department,
};
// The key column a summary row hands to its line list.
QString TradeGroupKey(TradeSide side, TradeGroup group);
// Key columns and the five sums Quantity, sums, TaxSums, BackQty, BackSum.
// `contacts` false: the purchase summary per supplier groups by the supplier
// alone and leaves its contact columns empty (the main menu's run).
QuerySelect TradeSummary(TradeSide side, TradeGroup group, const QueryCondition& condition,
                         bool contacts = true);

// ---- gross profit (QueryOutGain)
enum class GainGroup { Line, Goods, Client };
// Line: every column of the lines with GainSum, ordered by Dates (or GoodsId
// when `byGoods`); Goods / Client: the summaries.
QuerySelect GainRows(GainGroup group, const QueryCondition& condition, bool byGoods = false);
// The rate in percent, empty when nothing is left sold (sums == backSum).
std::optional<double> GainRate(double sums, double backSum, double gainSum);

// ---- statements with named parameters
struct TradeSql {
    QString sql;
    QList<QPair<QString, QVariant>> params;
    void bind(db::SqlQuery& query) const;
    // Closes `into`, sets the statement and its parameters and opens it.
    void open(db::SqlQuery& into) const;
};

// ---- rankings (QueryOutDlt)
enum class RankGroup { Goods, Client, Operationer };
struct RankTotals {
    double netSales = 0;  // sum of Sums - BackSum
    double gross = 0;     // sum of Sums - BackSum - CostSum + BCostSum
};
RankTotals ReadRankTotals(db::Connection& conn, const QueryCondition& condition);
// Key columns, Quantity, Sums, SumRate, GainSum, GainRate per key, ordered by
// the first key column.
TradeSql RankingSql(const db::Dialect& d, RankGroup group, const QueryCondition& condition,
                    const RankTotals& totals);
// The chart's label column of a ranking: GoodsId, ClientName, OperationerName.
QString RankLabelField(RankGroup group);

// ---- salesman performance (QueryOperationer)
QuerySelect OperationerRows(const QueryCondition& condition, bool byDates);

// ---- unsold goods
// The server's current date ("yyyy-MM-dd").
QString ServerToday(db::Connection& conn);
TradeSql UnsoldSql(const db::Dialect& d, const QueryCondition& goods, const QString& today);

// ---- return statistics (QuerySaleBack / QueryBuyBack)
// "QuerySaleBack" / "QueryBuyBack".
QString TradeBackView(TradeSide side);
// Per goods (GoodsId, GoodsName, Unit, Standard, Model, Factory) or per
// partner with its contact columns: the sold (bought) and returned quantity
// and amount (OutQty, OutSum or InQty, InSum; BackQty, BackSum).
QuerySelect BackSummary(TradeSide side, bool byGoods, const QueryCondition& condition);

// ---- orders and quotations
// The lines of an order or quotation view; `openOnly`: ordered more than
// taken over, leaving out reversed orders and the orders that reverse them.
QuerySelect OrderLines(const QString& view, const QueryCondition& condition, bool openOnly);

}  // namespace erp::queries
