/*
 * Turns a side, a grouping and the caller's condition into SQL for the trade windows, in two
 * forms. Lists and grouped sums are assembled as a QuerySelect over one view and handed back
 * without being run. The rankings and the unsold goods need expressions of their own, so they are
 * written out as a TradeSql whose named parameters travel with the text until open() binds them.
 * Both depend on a value read beforehand: RankingSql takes the totals from ReadRankTotals and
 * UnsoldSql the date from ServerToday. No state is kept between calls, so the caller has to pass
 * the same condition to the steps that belong together.
 */
#include "queries/core/TradeQueries.h"

#include <QSqlQuery>
#include <cmath>

#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"

namespace erp::queries {

namespace {

const QString kTqDates = QStringLiteral("Dates");

// The five sums of every summary of the line views.
QuerySelect& tqFiveSums(QuerySelect& s) {
    // Hands back the select it was given, so a caller may chain on the result or, like
    // TradeSummary, ignore it.
    return s.sum(QStringLiteral("Quantity"))
        .sum(QStringLiteral("Sums"), QStringLiteral("sums"))
        .sum(QStringLiteral("TaxSums"))
        .sum(QStringLiteral("BackQty"))
        .sum(QStringLiteral("BackSum"));
}

// A share of a total as the windows show it: the fraction rounded to four
// decimals, times 100; 0 when the total is 0.
QString tqShare(const QString& value, const QString& totalParam) {
    // Both arguments are pasted in as SQL text, so `value` must hold together as a factor: a bare
    // `a - b` would have only its `a` multiplied. The 1.0 keeps SQLite from dividing two integers
    // as integers, and the cast is there because PostgreSQL rounds to a number of digits on
    // NUMERIC only. A value of 1 in a total of 3 gives 0.3333 and so 33.33.
    return QStringLiteral(
               "CASE WHEN %2 = 0 THEN 0 ELSE ROUND(CAST(1.0 * %1 / %2 AS NUMERIC), 4) * 100 END")
        .arg(value, totalParam);
}

}  // namespace

QString TradeLineView(TradeSide side) {
    return side == TradeSide::Sales ? QStringLiteral("QueryOutDlt") : QStringLiteral("QueryInDlt");
}

QString TradePartner(TradeSide side) {
    return side == TradeSide::Sales ? QStringLiteral("Client") : QStringLiteral("Supplier");
}

QString TradePartnerName(TradeSide side) {
    return TradePartner(side) + QStringLiteral("Name");
}

QuerySelect TradeLines(const QString& view, const QueryCondition& condition, const QString& order) {
    QuerySelect s(view);
    s.where(condition).orderBy({order});
    return s;
}

// `side` matters for Partner alone; the other groups have the same key column on both sides.
QString TradeGroupKey(TradeSide side, TradeGroup group) {
    switch (group) {
        case TradeGroup::Partner:
            return TradePartner(side);
        case TradeGroup::PartnerSort:
            return QStringLiteral("ClientSort");
        case TradeGroup::Goods:
            return QStringLiteral("GoodsId");
        case TradeGroup::Operationer:
            return QStringLiteral("Operationer");
        case TradeGroup::Department:
            return QStringLiteral("Department");
    }
    // Reached only by a value outside the enumerators; the empty name is then no usable column.
    return {};
}

// `keys` serves as both the selected columns and the GROUP BY list, so a column added to it also
// splits the rows further wherever its values differ within a group.
QuerySelect TradeSummary(TradeSide side, TradeGroup group, const QueryCondition& condition,
                         bool contacts) {
    QuerySelect s(TradeLineView(side));
    QStringList keys;
    switch (group) {
        case TradeGroup::Partner:
            keys = side == TradeSide::Sales
                       ? QStringList{"ClientSort", "ClientSortName", "Client", "ClientName"}
                       : QStringList{"Supplier", "SupplierName", "Tel",   "Contact",
                                     "Postcode", "TaxNo",        "BankNo"};
            break;
        case TradeGroup::PartnerSort:
            keys = {"ClientSort", "ClientSortName"};
            break;
        case TradeGroup::Goods:
            keys = {"GoodsId", "GoodsName", "Unit", "Standard", "Model", "Factory"};
            break;
        case TradeGroup::Operationer:
            keys = {"Operationer", "OperationerName"};
            break;
        case TradeGroup::Department:
            keys = {"Department"};
            break;
    }
    // `contacts` has an effect on this one combination; elsewhere it is ignored.
    const bool emptyContacts =
        !contacts && side == TradeSide::Purchase && group == TradeGroup::Partner;
    // Keeps Supplier and SupplierName. The five names cut off here are added again below as empty
    // constants, so a reader of the result finds the same column names either way. A change to the
    // supplier's key list has to be made in both places.
    if (emptyContacts) keys = keys.mid(0, 2);
    s.columns(keys);
    if (emptyContacts)
        for (const char* c : {"Tel", "Contact", "Postcode", "TaxNo", "BankNo"})
            s.computed(QStringLiteral("''"), QString::fromLatin1(c));
    // Constants need no place in GROUP BY, so the category rows stay whole while still offering
    // the two customer columns.
    if (group == TradeGroup::PartnerSort)
        s.computed(QStringLiteral("''"), QStringLiteral("Client"))
            .computed(QStringLiteral("''"), QStringLiteral("ClientName"));
    tqFiveSums(s);
    // The sort column is the group's key, not necessarily the first one selected: sales per
    // partner select ClientSort first but are ordered by Client.
    s.where(condition).groupBy(keys).orderBy({TradeGroupKey(side, group)});
    return s;
}

// ---------------------------------------------------------------- gross profit

QuerySelect GainRows(GainGroup group, const QueryCondition& condition, bool byGoods) {
    // `byGoods` chooses the order of the Line list and has no effect on the two summaries.
    QuerySelect s(QStringLiteral("QueryOutGain"));
    // BCostSum is added back because returned goods take their cost with them. With Sums 1000,
    // BackSum 100, CostSum 600 and BCostSum 60 the profit is 360.
    const QString gain = QStringLiteral("{Sums} - {BackSum} - {CostSum} + {BCostSum}");
    switch (group) {
        case GainGroup::Line:
            s.allColumns()
                .computed(gain, QStringLiteral("GainSum"))
                .where(condition)
                .orderBy({byGoods ? QStringLiteral("GoodsId") : kTqDates});
            return s;
        case GainGroup::Goods:
        case GainGroup::Client: {
            const QStringList keys = group == GainGroup::Goods
                                         ? QStringList{"GoodsId", "GoodsName", "Unit"}
                                         : QStringList{"Client", "ClientName"};
            // The summary reuses the name CostSum for the cost after returns, while GainSum is
            // summed from the line formula and not from that column. In the example above CostSum
            // reads 600 - 60 = 540, and 1000 - 100 - 540 gives the same 360.
            s.columns(keys)
                .sum(QStringLiteral("Quantity"))
                .sum(QStringLiteral("Sums"), QStringLiteral("sums"))
                .sum(QStringLiteral("BackQty"))
                .sum(QStringLiteral("BackSum"))
                .sumOf(QStringLiteral("{CostSum} - {BCostSum}"), QStringLiteral("CostSum"))
                .sumOf(gain, QStringLiteral("GainSum"))
                .where(condition)
                .groupBy(keys)
                .orderBy({keys.first()});
            return s;
        }
    }
    return s;
}

std::optional<double> GainRate(double sums, double backSum, double gainSum) {
    // Amounts carry four decimals: "equal" at that precision.
    const double net = sums - backSum;
    // The bound is half of the smallest step, 0.0001, so a tiny remainder of the subtraction
    // cannot become a huge rate. A negative net passes: -50 net with a gain of -10 gives 20.
    if (std::fabs(net) < 0.00005) return std::nullopt;
    return RoundDigits(2, gainSum / net * 100.0);
}

// ---------------------------------------------------------------- statements

void TradeSql::bind(db::SqlQuery& query) const {
    // The names are stored without the colon that marks them in the SQL text.
    for (const auto& [name, value] : params) query.setParam(name, value);
}

void TradeSql::open(db::SqlQuery& into) const {
    // The old result is closed before the text changes, and the values are bound after the new
    // text is set and before opening, so the query runs with this statement's own parameters. It
    // is left open for the caller to read.
    into.close();
    into.setSql(sql);
    bind(into);
    into.open();
}

// ---------------------------------------------------------------- rankings

RankTotals ReadRankTotals(db::Connection& conn, const QueryCondition& condition) {
    const db::Dialect& d = conn.dialect();
    // SUM over no rows yields null, which COALESCE turns into 0, so an empty selection reads as
    // zero totals.
    QString sql = QStringLiteral(
        "SELECT COALESCE(SUM(Sums - BackSum), 0), "
        "COALESCE(SUM(Sums - BackSum - CostSum + BCostSum), 0) FROM QueryOutDlt");
    if (!condition.isEmpty()) sql += QStringLiteral(" WHERE ") + condition.sql(d);
    QSqlQuery q = conn.select(sql, condition.values());
    RankTotals t;
    if (q.next()) {
        // Four decimals, as the amounts are stored: a sum that is 0 in the
        // books is 0 here, whatever the binary rest of the addition.
        t.netSales = RoundDigits(4, q.value(0).toDouble());
        t.gross = RoundDigits(4, q.value(1).toDouble());
    }
    return t;
}

QString RankLabelField(RankGroup group) {
    switch (group) {
        case RankGroup::Goods:
            return QStringLiteral("GoodsId");
        case RankGroup::Client:
            return QStringLiteral("ClientName");
        case RankGroup::Operationer:
            return QStringLiteral("OperationerName");
    }
    return {};
}

// `totals` must come from ReadRankTotals with the same `condition`; otherwise the shares relate to
// a different set of rows.
TradeSql RankingSql(const db::Dialect& d, RankGroup group, const QueryCondition& condition,
                    const RankTotals& totals) {
    QStringList keys;
    switch (group) {
        case RankGroup::Goods:
            keys = {"GoodsId", "GoodsName", "Unit", "Standard", "Model"};
            break;
        case RankGroup::Client:
            keys = {"Client", "ClientName"};
            break;
        case RankGroup::Operationer:
            keys = {"Operationer", "OperationerName"};
            break;
    }
    QStringList quoted;
    // One quoted list feeds SELECT, GROUP BY and ORDER BY, which keeps the three in step.
    for (const QString& k : keys) quoted << d.identifier(k);
    // This expression and the next repeat those summed in ReadRankTotals. Changing one side alone
    // would make the shares disagree with their totals.
    const QString net = QStringLiteral("SUM(Sums - BackSum)");
    const QString gross = QStringLiteral("SUM(Sums - BackSum - CostSum + BCostSum)");
    TradeSql out;
    // The result column GainRate is the key's share of the total gross profit, not the margin that
    // GainRate() computes. A key with 250 of a total of 2000 gets 12.5.
    out.sql = QStringLiteral(
                  "SELECT %1, SUM(Quantity - BackQty) AS Quantity, %2 AS Sums, %3 AS SumRate, "
                  "%4 AS GainSum, %5 AS GainRate FROM QueryOutDlt")
                  .arg(quoted.join(QStringLiteral(", ")), net,
                       tqShare(net, QStringLiteral("CAST(:totalnet AS NUMERIC)")), gross,
                       tqShare(gross, QStringLiteral("CAST(:totalgross AS NUMERIC)")));
    if (!condition.isEmpty())
        out.sql += QStringLiteral(" WHERE ") + condition.sql(d, QStringLiteral("w"));
    out.sql += QStringLiteral(" GROUP BY ") + quoted.join(QStringLiteral(", ")) +
               QStringLiteral(" ORDER BY ") + quoted.join(QStringLiteral(", "));
    // A gross profit of 0 makes both shares 0 on every row, the sales share too.
    out.params << qMakePair(QStringLiteral("totalnet"),
                            QVariant(totals.gross == 0 ? 0.0 : totals.netSales))
               << qMakePair(QStringLiteral("totalgross"), QVariant(totals.gross));
    const QVariantList values = condition.values();
    // Counting starts at 1, and the names must match the placeholders that condition.sql() writes
    // for the prefix "w". The prefix keeps them apart from totalnet and totalgross.
    for (int i = 0; i < values.size(); ++i)
        out.params << qMakePair(QStringLiteral("w%1").arg(i + 1), values.at(i));
    return out;
}

// ---------------------------------------------------------------- salesman performance

QuerySelect OperationerRows(const QueryCondition& condition, bool byDates) {
    QuerySelect s(QStringLiteral("QueryOperationer"));
    s.where(condition);
    // Without `byDates` no order is requested, and the sequence of the rows is left to the
    // database.
    if (byDates) s.orderBy({kTqDates});
    return s;
}

// ---------------------------------------------------------------- unsold goods

QString ServerToday(db::Connection& conn) {
    // Takes the day from the database, so the result does not depend on the clock of the
    // workstation.
    return conn.scalar(QStringLiteral("SELECT ") + conn.dialect().currentDateText()).toString();
}

TradeSql UnsoldSql(const db::Dialect& d, const QueryCondition& goods, const QString& today) {
    // The sales lines of QueryOutDlt (every line of a delivery), grouped by
    // goods alone before the goods' columns join. The deliveries lead (CROSS
    // JOIN keeps SQLite's order): each delivery's lines are read together
    // through the line index, one pass instead of a search per line.
    const QString last = QStringLiteral("SUBSTR(t.Dates, 1, 10)");
    // Cutting Dates to ten characters drops a time of day, so both dialects count calendar days:
    // PostgreSQL subtracts two dates to an integer, SQLite two midnights. A last sale on the 1st,
    // seen on the 15th, gives 14; a limit of 14 leaves the goods out, a limit of 13 lists it.
    const QString days =
        d.isPostgres()
            ? QStringLiteral("(CAST(:today AS DATE) - CAST(%1 AS DATE))").arg(last)
            : QStringLiteral("CAST(julianday(:today) - julianday(%1) AS INTEGER)").arg(last);
    TradeSql out;
    // The outer select exists so that WHERE can use the computed RealDay. The goods condition also
    // applies there and can name just the columns that `u` exposes, such as GoodsId, SortCode or
    // LimitDay. The inner joins drop goods without a sale.
    out.sql =
        QStringLiteral(
            "SELECT u.* FROM (SELECT g.Id AS GoodsId, g.Name AS GoodsName, g.Unit, "
            "g.SortCode, g.LimitDay, t.Dates, %1 AS RealDay FROM (SELECT d.GoodsId, "
            "MAX(m.Dates) AS Dates FROM GoodsOut m CROSS JOIN DetailGsO d "
            "WHERE d.BillNo = m.BillNo GROUP BY d.GoodsId) t JOIN Goods g ON g.Id = t.GoodsId "
            "WHERE g.LimitDay IS NOT NULL) u WHERE u.RealDay > u.LimitDay")
            .arg(days);
    // Joined with AND because the statement already ends in a WHERE clause.
    if (!goods.isEmpty()) out.sql += QStringLiteral(" AND ") + goods.sql(d, QStringLiteral("w"));
    out.sql += QStringLiteral(" ORDER BY u.GoodsId");
    out.params << qMakePair(QStringLiteral("today"), QVariant(today));
    const QVariantList values = goods.values();
    for (int i = 0; i < values.size(); ++i)
        out.params << qMakePair(QStringLiteral("w%1").arg(i + 1), values.at(i));
    return out;
}

// ---------------------------------------------------------------- return statistics

QString TradeBackView(TradeSide side) {
    return side == TradeSide::Sales ? QStringLiteral("QuerySaleBack")
                                    : QStringLiteral("QueryBuyBack");
}

// The contact columns are part of the partner grouping here, with no switch to leave them out as
// in TradeSummary.
QuerySelect BackSummary(TradeSide side, bool byGoods, const QueryCondition& condition) {
    const QStringList keys =
        byGoods ? QStringList{"GoodsId", "GoodsName", "Unit", "Standard", "Model", "Factory"}
                : QStringList{TradePartner(side),
                              TradePartnerName(side),
                              "Tel",
                              "Contact",
                              "Postcode",
                              "TaxNo",
                              "BankNo"};
    // Prefix of the view's own quantity and amount columns, giving OutQty and OutSum or InQty and
    // InSum.
    const QString own = side == TradeSide::Sales ? QStringLiteral("Out") : QStringLiteral("In");
    QuerySelect s(TradeBackView(side));
    s.columns(keys)
        .sum(own + QStringLiteral("Qty"))
        .sum(own + QStringLiteral("Sum"))
        .sum(QStringLiteral("BackQty"))
        .sum(QStringLiteral("BackSum"))
        .where(condition)
        .groupBy(keys)
        .orderBy({keys.first()});
    return s;
}

// ---------------------------------------------------------------- orders

QuerySelect OrderLines(const QString& view, const QueryCondition& condition, bool openOnly) {
    QuerySelect s(view);
    // A copy, since the open-order tests are added to it and the caller's condition must stay as
    // it was.
    QueryCondition c = condition;
    // An order of 10 with 4 taken over stays, one with 10 taken over drops out. ChongNo is tested
    // against both a null value and an empty string, and either match is enough.
    if (openOnly)
        c &=
            QueryCondition::columnAbove(QStringLiteral("Quantity"), QStringLiteral("BeQuantity")) &&
            (QueryCondition::key(QStringLiteral("ChongNo"), QVariant()) ||
             QueryCondition::equals(QStringLiteral("ChongNo"), QString()));
    s.where(c).orderBy({kTqDates});
    return s;
}

}  // namespace erp::queries
