#include "queries/core/StockLedger.h"

#include <functional>

#include "frame/core/QueryCondition.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "schema/StockJournal.h"

namespace erp::stockq {

namespace {

QString slIsoDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A quantity or amount as a whole number of ten-thousandths: the fixed point
// every sum of the ledgers is kept in.
QString slFixed(const QString& column) {
    return schema::StockJournalFixed(column);
}

// A fixed-point value as a number.
QString slNumber(const QString& fixed) {
    return QStringLiteral("(%1) / 10000.0").arg(fixed);
}

// The unit price of a movement: value / quantity, four decimals (0 without quantity).
QString slPrice(const QString& value, const QString& qty) {
    return QStringLiteral("CASE WHEN %2 <> 0 THEN ROUND(%1 * 1.0 / %2, 4) ELSE 0 END")
        .arg(value, qty);
}

// The goods condition of the parameters (Goods' own columns).
QueryCondition slGoodsCondition(const QString& goodsPara, const QString& goodsSort) {
    QueryCondition c;
    if (!goodsPara.trimmed().isEmpty())
        c &= QueryCondition::equals(QStringLiteral("Id"), goodsPara.trimmed());
    QString sort = goodsSort.trimmed();
    while (sort.endsWith(QLatin1Char('%'))) sort.chop(1);
    if (!sort.isEmpty()) c &= QueryCondition::inCategory(QStringLiteral("SortCode"), sort);
    return c;
}

QString slMonthKey(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM"));
}

// What a run reads besides its goods: the parameters naming one goods or one
// storage restrict the stock rows ("s"), the month sums ("a") and the journal
// ("j") alike; a goods category restricts them to the goods covered (gs).
// Each part is summed per goods on its own, from its index alone, and only
// then joined to the goods: the goods covered decide which lines there are.
struct SlScope {
    bool oneGoods = false;
    bool oneStorage = false;
    bool someGoods = false;  // a goods condition (code or category)

    QString on(const QString& alias) const {
        QString out;
        if (oneGoods)
            out += QStringLiteral(" AND %1.GoodsId = :GoodsOne").arg(alias);
        else if (someGoods)
            out += QStringLiteral(" AND %1.GoodsId IN (SELECT GoodsId FROM gs)").arg(alias);
        if (oneStorage) out += QStringLiteral(" AND %1.StorageNo = :StoragePara").arg(alias);
        return out;
    }
    // `sums` per goods of the stock rows.
    QString stockRows(const QString& sums) const {
        const QString c = on(QStringLiteral("s"));
        return QStringLiteral("SELECT s.GoodsId, %1 FROM GoodsStock s%2 GROUP BY s.GoodsId")
            .arg(sums, c.isEmpty() ? QString() : QStringLiteral(" WHERE") + c.mid(4));
    }
    // `sums` per goods of the journal rows dated in [from, to) (parameter names).
    QString journal(const QString& sums, const QString& from, const QString& to) const {
        return QStringLiteral(
                   "SELECT j.GoodsId, %1 FROM GsInOutDlt j WHERE j.Dates >= %2 AND j.Dates < %3%4 "
                   "GROUP BY j.GoodsId")
            .arg(sums, from, to, on(QStringLiteral("j")));
    }
    // `sums` per goods of the month sums of the months in [fromMonth,
    // toMonth) (empty fromMonth: every month before toMonth).
    QString months(const QString& sums, const QString& fromMonth, const QString& toMonth) const {
        return QStringLiteral(
                   "SELECT a.GoodsId, %1 FROM GsInOutMonth a WHERE %2a.Months < %3%4 "
                   "GROUP BY a.GoodsId")
            .arg(sums,
                 fromMonth.isEmpty() ? QString()
                                     : QStringLiteral("a.Months >= %1 AND ").arg(fromMonth),
                 toMonth, on(QStringLiteral("a")));
    }
};

// Sums of a journal row's four figures in fixed point, named iq oq iv ov.
QString slJournalSums() {
    return QStringLiteral("SUM(%1) AS iq, SUM(%2) AS oq, SUM(%3) AS iv, SUM(%4) AS ov")
        .arg(slFixed(QStringLiteral("j.InQty")), slFixed(QStringLiteral("j.OutQty")),
             slFixed(QStringLiteral("j.InCostSum")), slFixed(QStringLiteral("j.OutCostSum")));
}
QString slMonthSums() {
    return QStringLiteral(
        "SUM(a.InQtyFix) AS iq, SUM(a.OutQtyFix) AS oq, SUM(a.InCostFix) AS iv, "
        "SUM(a.OutCostFix) AS ov");
}
// The same sums as the stock they leave (in less out), named q (quantity) and
// v (value).
QString slJournalNet() {
    return QStringLiteral("SUM(%1 - %2) AS q, SUM(%3 - %4) AS v")
        .arg(slFixed(QStringLiteral("j.InQty")), slFixed(QStringLiteral("j.OutQty")),
             slFixed(QStringLiteral("j.InCostSum")), slFixed(QStringLiteral("j.OutCostSum")));
}
QString slMonthNet() {
    return QStringLiteral(
        "SUM(a.InQtyFix - a.OutQtyFix) AS q, SUM(a.InCostFix - a.OutCostFix) AS v");
}

// The common part of both procedures: the goods covered (gs) and their
// opening (op, a row of each goods with its columns): the stock rows' opening
// columns, the month sums of the months before DateFrom's and the journal
// rows of its month before it (schema/StockJournal.h). A journal date
// compares as text: the rows before the month key ("yyyy-MM") are exactly
// those of the months before it.
QString slScope(const db::Dialect& d, const QueryCondition& goods, const SlScope& scope) {
    const QString goodsWhere =
        goods.isEmpty() ? QString()
                        : QStringLiteral(" AND (%1)").arg(goods.sql(d, QStringLiteral("g")));
    // PostgreSQL plans the goods into each part that reads them instead of
    // scanning a stored copy: with the copy it cannot tell how many rows a
    // join gives, estimates millions and compiles the statement for that.
    const QString goodsSet =
        d.isPostgres() ? QStringLiteral("gs AS NOT MATERIALIZED") : QStringLiteral("gs AS");
    return QStringLiteral(
               "WITH %1 (SELECT Id AS GoodsId, Name AS GoodsName, Unit, Model, Standard "
               "FROM Goods WHERE Id IN (SELECT GoodsId FROM GoodsStock%2)%3), "
               "fo AS (%4), "
               "jb AS (SELECT GoodsId, SUM(q) AS q, SUM(v) AS v "
               "FROM (%5 UNION ALL %6) b GROUP BY GoodsId), "
               "op AS (SELECT gs.GoodsId, gs.GoodsName, gs.Unit, gs.Model, gs.Standard, "
               "COALESCE(fo.q, 0) + COALESCE(jb.q, 0) AS q, "
               "COALESCE(fo.v, 0) + COALESCE(jb.v, 0) AS v FROM gs "
               "LEFT JOIN fo ON fo.GoodsId = gs.GoodsId LEFT JOIN jb ON jb.GoodsId = gs.GoodsId) ")
        .arg(goodsSet,
             scope.oneStorage ? QStringLiteral(" WHERE StorageNo = :StoragePara") : QString(),
             goodsWhere,
             scope.stockRows(QStringLiteral("SUM(%1) AS q, SUM(%2) AS v")
                                 .arg(slFixed(QStringLiteral("s.FirstQty")),
                                      slFixed(QStringLiteral("s.FirstSum")))),
             scope.months(slMonthNet(), QString(), QStringLiteral(":OpenMonth")),
             scope.journal(slJournalNet(), QStringLiteral(":OpenMonth"),
                           QStringLiteral(":DateFrom")));
}

void slBind(db::SqlQuery& into, const QueryCondition& goods, const QString& oneGoods,
            const QDate& from, const QDate& to, const QString& storage) {
    if (!oneGoods.isEmpty()) into.setParam(QStringLiteral("GoodsOne"), oneGoods);
    into.setParam(QStringLiteral("DateFrom"), slIsoDate(from));
    into.setParam(QStringLiteral("AfterTo"), slIsoDate(to.addDays(1)));
    into.setParam(QStringLiteral("OpenMonth"), slMonthKey(from));
    if (!storage.isEmpty()) into.setParam(QStringLiteral("StoragePara"), storage);
    goods.bind(into, QStringLiteral("g"));
}

// Runs a procedure's statement into `into`, its leading `textColumns` of
// `columns` text and the rest numbers. An open result gives way to the new one
// only when the statement runs: a run that fails leaves the rows before.
void slRun(db::SqlQuery& into, const QString& sql, const QStringList& columns, int textColumns,
           const std::function<void()>& bind) {
    // The period decides how much of the journal is read: planned for it.
    into.setPlannedPerOpen(true);
    for (int i = 0; i < columns.size(); ++i)
        into.declareFieldType(columns[i],
                              i < textColumns ? db::FieldType::String : db::FieldType::Float,
                              i < textColumns ? 200 : 0);
    into.reopenWith(sql, bind);
}

}  // namespace

QString LedgerOpeningKind() {
    return QStringLiteral("期初");
}

QString LedgerClosingKind() {
    return QStringLiteral("期末");
}

QStringList StkInOutStatColumns() {
    return QString::fromLatin1(
               "GoodsId GoodsName Unit Model Standard Dates BillNo Optype StorageNo StorageName "
               "ClientName Brief Inqty InPrice InSum Outqty OutPrice OutSum Stkqty StkSum")
        .split(QLatin1Char(' '));
}

QStringList StkInOutStatTotalColumns() {
    return QString::fromLatin1(
               "GoodsId GoodsName Unit Model Standard FirstQty FirstSum InQty InSum OutQty "
               "OutSum EndQty EndSum")
        .split(QLatin1Char(' '));
}

void StkInOutStat(db::SqlQuery& into, const QDate& DateFrom, const QDate& DateTo,
                  const QString& GoodsPara, const QString& GoodsSort, const QString& StoragePara) {
    db::Connection* conn = into.connection();
    if (!conn) return;
    const QString storage = StoragePara.trimmed();
    const QueryCondition goods = slGoodsCondition(GoodsPara, GoodsSort);
    const QString running = QStringLiteral(
        "OVER (PARTITION BY mv.GoodsId ORDER BY mv.Dates, mv.Id "
        "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)");
    // Opening row, movements with the running balance, closing row; per
    // goods in that order, the movements by date and journal entry.
    const SlScope scope{!GoodsPara.trimmed().isEmpty(), !storage.isEmpty(), !goods.isEmpty()};
    const QString sql =
        slScope(conn->dialect(), goods, scope) +
        QStringLiteral(
            ", mv AS (SELECT j.Id, j.GoodsId, j.Dates, j.BillNo, j.OpType, j.StorageNo, j.Brief, "
            "j.ClientName, %1 AS iq, %2 AS oq, %3 AS iv, %4 AS ov FROM GsInOutDlt j "
            "JOIN gs ON gs.GoodsId = j.GoodsId "
            "WHERE j.Dates >= :DateFrom AND j.Dates < :AfterTo%5), "
            "mt AS (SELECT GoodsId, SUM(iq) AS iq, SUM(oq) AS oq, SUM(iv) AS iv, "
            "SUM(ov) AS ov FROM mv GROUP BY GoodsId) ")
            .arg(slFixed(QStringLiteral("j.InQty")), slFixed(QStringLiteral("j.OutQty")),
                 slFixed(QStringLiteral("j.InCostSum")), slFixed(QStringLiteral("j.OutCostSum")),
                 scope.on(QStringLiteral("j"))) +
        QStringLiteral(
            "SELECT r.GoodsId, gs.GoodsName, gs.Unit, gs.Model, gs.Standard, r.Dates, r.BillNo, "
            "r.Optype, r.StorageNo, w.Name AS StorageName, r.ClientName, r.Brief, "
            "%1 AS Inqty, %2 AS InPrice, %3 AS InSum, %4 AS Outqty, %5 AS OutPrice, "
            "%6 AS OutSum, %7 AS Stkqty, %8 AS StkSum FROM ("
            "SELECT op.GoodsId, 0 AS Part, 0 AS Id, CAST(:DateFromText AS VARCHAR(20)) AS Dates, "
            "CAST('' AS VARCHAR(20)) AS BillNo, CAST(:Opening AS VARCHAR(20)) AS Optype, "
            "CAST('' AS VARCHAR(30)) AS StorageNo, CAST('' AS VARCHAR(100)) AS ClientName, "
            "CAST('' AS VARCHAR(200)) AS Brief, 0 AS iq, 0 AS oq, 0 AS iv, 0 AS ov, "
            "op.q AS sq, op.v AS sv FROM op "
            "UNION ALL SELECT mv.GoodsId, 1, mv.Id, mv.Dates, mv.BillNo, mv.OpType, mv.StorageNo, "
            "mv.ClientName, mv.Brief, mv.iq, mv.oq, mv.iv, mv.ov, "
            "op.q + SUM(mv.iq - mv.oq) %9, op.v + SUM(mv.iv - mv.ov) %9 "
            "FROM mv JOIN op ON op.GoodsId = mv.GoodsId "
            "UNION ALL SELECT op.GoodsId, 2, 0, CAST(:DateToText AS VARCHAR(20)), '', "
            "CAST(:Closing AS VARCHAR(20)), '', '', '', COALESCE(mt.iq, 0), COALESCE(mt.oq, 0), "
            "COALESCE(mt.iv, 0), COALESCE(mt.ov, 0), "
            "op.q + COALESCE(mt.iq, 0) - COALESCE(mt.oq, 0), "
            "op.v + COALESCE(mt.iv, 0) - COALESCE(mt.ov, 0) "
            "FROM op LEFT JOIN mt ON mt.GoodsId = op.GoodsId) r "
            "JOIN gs ON gs.GoodsId = r.GoodsId LEFT JOIN Storage w ON w.Id = r.StorageNo "
            "ORDER BY r.GoodsId, r.Part, r.Dates, r.Id")
            .arg(slNumber(QStringLiteral("r.iq")),
                 slPrice(QStringLiteral("r.iv"), QStringLiteral("r.iq")),
                 slNumber(QStringLiteral("r.iv")), slNumber(QStringLiteral("r.oq")),
                 slPrice(QStringLiteral("r.ov"), QStringLiteral("r.oq")),
                 slNumber(QStringLiteral("r.ov")), slNumber(QStringLiteral("r.sq")),
                 slNumber(QStringLiteral("r.sv")), running);
    slRun(into, sql, StkInOutStatColumns(), 12, [&] {
        slBind(into, goods, GoodsPara.trimmed(), DateFrom, DateTo, storage);
        into.setParam(QStringLiteral("DateFromText"), slIsoDate(DateFrom));
        into.setParam(QStringLiteral("DateToText"), slIsoDate(DateTo));
        into.setParam(QStringLiteral("Opening"), LedgerOpeningKind());
        into.setParam(QStringLiteral("Closing"), LedgerClosingKind());
    });
}

std::unique_ptr<db::SqlQuery> StkInOutStat(db::Connection& conn, const QDate& DateFrom,
                                           const QDate& DateTo, const QString& GoodsPara,
                                           const QString& GoodsSort, const QString& StoragePara) {
    auto q = std::make_unique<db::SqlQuery>(&conn);
    q->name = QStringLiteral("StkInOutStat");
    StkInOutStat(*q, DateFrom, DateTo, GoodsPara, GoodsSort, StoragePara);
    return q;
}

void StkInOutStatTotal(db::SqlQuery& into, const QDate& DateFrom, const QDate& DateTo,
                       const QString& GoodsPara, const QString& GoodsSort,
                       const QString& StoragePara) {
    db::Connection* conn = into.connection();
    if (!conn) return;
    const QString storage = StoragePara.trimmed();
    const QueryCondition goods = slGoodsCondition(GoodsPara, GoodsSort);
    const SlScope scope{!GoodsPara.trimmed().isEmpty(), !storage.isEmpty(), !goods.isEmpty()};
    // The period's movements: the journal rows dated in [DateFrom, first),
    // the month sums of the whole months in [first, last) and the journal
    // rows of [last, AfterTo), where first is DateFrom's month key when it is
    // the first of its month (else the month key after it) and last is
    // AfterTo's: as text, a date is below a month key exactly when its own
    // month key is. When first is not below last, the journal alone serves.
    const QDate afterTo = DateTo.addDays(1);
    const QString first = slMonthKey(DateFrom.day() == 1 ? DateFrom : DateFrom.addMonths(1)),
                  last = slMonthKey(afterTo);
    const bool months = first < last;
    QStringList parts;
    if (!months) {
        parts << scope.journal(slJournalSums(), QStringLiteral(":DateFrom"),
                               QStringLiteral(":AfterTo"));
    } else {
        if (DateFrom.day() != 1)
            parts << scope.journal(slJournalSums(), QStringLiteral(":DateFrom"),
                                   QStringLiteral(":First"));
        parts << scope.months(slMonthSums(), QStringLiteral(":First"), QStringLiteral(":Last"))
              << scope.journal(slJournalSums(), QStringLiteral(":Last"),
                               QStringLiteral(":AfterTo"));
    }
    const QString moves = parts.join(QStringLiteral(" UNION ALL "));
    const QString sql =
        slScope(conn->dialect(), goods, scope) +
        QStringLiteral(
            ", mt AS (SELECT GoodsId, SUM(iq) AS iq, SUM(oq) AS oq, SUM(iv) AS iv, "
            "SUM(ov) AS ov FROM (%1) p GROUP BY GoodsId) ")
            .arg(moves) +
        QStringLiteral(
            "SELECT op.GoodsId, op.GoodsName, op.Unit, op.Model, op.Standard, "
            "%1 AS FirstQty, %2 AS FirstSum, %3 AS InQty, %4 AS InSum, %5 AS OutQty, "
            "%6 AS OutSum, %7 AS EndQty, %8 AS EndSum "
            "FROM op LEFT JOIN mt ON mt.GoodsId = op.GoodsId ORDER BY op.GoodsId")
            .arg(slNumber(QStringLiteral("op.q")), slNumber(QStringLiteral("op.v")),
                 slNumber(QStringLiteral("COALESCE(mt.iq, 0)")),
                 slNumber(QStringLiteral("COALESCE(mt.iv, 0)")),
                 slNumber(QStringLiteral("COALESCE(mt.oq, 0)")),
                 slNumber(QStringLiteral("COALESCE(mt.ov, 0)")),
                 slNumber(QStringLiteral("op.q + COALESCE(mt.iq, 0) - COALESCE(mt.oq, 0)")),
                 slNumber(QStringLiteral("op.v + COALESCE(mt.iv, 0) - COALESCE(mt.ov, 0)")));
    slRun(into, sql, StkInOutStatTotalColumns(), 5, [&] {
        slBind(into, goods, GoodsPara.trimmed(), DateFrom, DateTo, storage);
        if (months) {
            into.setParam(QStringLiteral("First"), first);
            into.setParam(QStringLiteral("Last"), last);
        }
    });
}

std::unique_ptr<db::SqlQuery> StkInOutStatTotal(db::Connection& conn, const QDate& DateFrom,
                                                const QDate& DateTo, const QString& GoodsPara,
                                                const QString& GoodsSort,
                                                const QString& StoragePara) {
    auto q = std::make_unique<db::SqlQuery>(&conn);
    q->name = QStringLiteral("StkInOutStatTotal");
    StkInOutStatTotal(*q, DateFrom, DateTo, GoodsPara, GoodsSort, StoragePara);
    return q;
}

}  // namespace erp::stockq
