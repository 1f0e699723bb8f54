/*
 * Runs the period reports on account balances, goods in stock and fixed assets, each as one SELECT
 * that adds opening values to the journal sums. Dates are bound as ISO text, and a period ends
 * before the day after its last, so one bound serves the whole query. The account and asset
 * reports fill a query the caller hands in, and overloads taking a connection create that query
 * and return it open. The monthly account report only works out its month's dates and goes through
 * the same path, so its figures agree with those of the date range.
 */
#include "schema/Procedures.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

namespace erp::schema {

namespace {

// Year first and zero-padded, so comparing the texts in SQL gives calendar order: "2024-02-09"
// sorts before "2024-02-10". An invalid date becomes an empty string.
QString procIsoDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

// Refills the caller's query and leaves it open on the result; the caller keeps ownership. An
// empty AccountPara means every account in FirstAccount.
void StkGetPayTotal(db::SqlQuery& into, const QDate& StartDate, const QDate& EndDate,
                    const QString& AccountPara) {
    // The account code as given: a code with blanks is another code.
    const QString& account = AccountPara;
    const bool one = !account.isEmpty();
    // The per-account sums before and inside the period; with one account the
    // journal is read for that account only.
    const QString journalWhere = one ? QStringLiteral("AccountNo = :AccountPara AND ") : QString();
    // FirstAccount leads the joins, so an account without journal rows still shows, with zero
    // sums. With BalanceSum 100, 50 in and 20 out before the period, FirstSum is 130; 30 in and 10
    // out during it make LastSum 150. %1 stands in both subqueries so that each is narrowed to the
    // account before grouping.
    const QString sql =
        QStringLiteral(
            "SELECT a.Id AS AccountNo, "
            "COALESCE(a.BalanceSum, 0) + COALESCE(b.GetSum, 0) - COALESCE(b.PaySum, 0) AS "
            "FirstSum, "
            "COALESCE(p.GetSum, 0) AS GetSum, COALESCE(p.PaySum, 0) AS PaySum, "
            "COALESCE(a.BalanceSum, 0) + COALESCE(b.GetSum, 0) - COALESCE(b.PaySum, 0) "
            "- COALESCE(p.PaySum, 0) + COALESCE(p.GetSum, 0) AS LastSum "
            "FROM FirstAccount a "
            "LEFT JOIN (SELECT AccountNo, SUM(GetSum) AS GetSum, SUM(PaySum) AS PaySum "
            "FROM FundGetPayDlt WHERE %1Dates < :StartDate GROUP BY AccountNo) b "
            "ON b.AccountNo = a.Id "
            "LEFT JOIN (SELECT AccountNo, SUM(GetSum) AS GetSum, SUM(PaySum) AS PaySum "
            "FROM FundGetPayDlt WHERE %1Dates >= :StartDate AND Dates < :AfterEnd "
            "GROUP BY AccountNo) p ON p.AccountNo = a.Id "
            "%2ORDER BY a.Id")
            .arg(journalWhere, one ? QStringLiteral("WHERE a.Id = :AccountPara ") : QString());
    // The query may still be open from an earlier run, so it is closed before its text changes.
    into.close();
    into.setSql(sql);
    into.setParam(QStringLiteral("StartDate"), procIsoDate(StartDate));
    // For an EndDate of 2024-01-31 the bound is "2024-02-01", compared with <, so the whole last
    // day counts even where Dates carries a time.
    into.setParam(QStringLiteral("AfterEnd"), procIsoDate(EndDate.addDays(1)));
    // The placeholder is in the text only when one account is asked for, so it is bound under the
    // same condition.
    if (one) into.setParam(QStringLiteral("AccountPara"), account);
    // These names must match the aliases in the SELECT; a column renamed there has to be renamed
    // here too.
    for (const char* column : {"FirstSum", "GetSum", "PaySum", "LastSum"})
        into.declareFieldType(QString::fromLatin1(column), db::FieldType::Float);
    into.declareFieldType(QStringLiteral("AccountNo"), db::FieldType::String);
    into.open();
}

// The caller owns the returned query, which is already open and works on conn, so conn has to
// outlive it.
std::unique_ptr<db::SqlQuery> StkGetPayTotal(db::Connection& conn, const QDate& StartDate,
                                             const QDate& EndDate, const QString& AccountPara) {
    auto q = std::make_unique<db::SqlQuery>(&conn);
    q->name = QStringLiteral("StkGetPayTotal");
    StkGetPayTotal(*q, StartDate, EndDate, AccountPara);
    return q;
}

std::unique_ptr<db::SqlQuery> StkGetPayTotal2(db::Connection& conn, int YearPara, int MonthPara,
                                              const QString& AccountPara) {
    const QDate first(YearPara, MonthPara, 1);
    // The last day of the month is found from the first of the next, so month lengths and leap
    // years need no table: 2024 and 2 give 2024-02-01 to 2024-02-29.
    auto q = StkGetPayTotal(conn, first, first.addMonths(1).addDays(-1), AccountPara);
    // Replaces the name the call above has set.
    q->name = QStringLiteral("StkGetPayTotal2");
    return q;
}

// Stock at the end of the month: the opening figures plus all journal rows up to then, with no
// lower date bound. The UNION drops duplicate pairs, so each goods and storage pair gives one key,
// and a pair known only to the journal starts from zero. FirstQty 10 with 5 in and 3 out gives
// StkQty 12.
std::unique_ptr<db::SqlQuery> StkPrdStock(db::Connection& conn, int cYear, int cMonth) {
    auto q = std::make_unique<db::SqlQuery>(&conn);
    q->name = QStringLiteral("StkPrdStock");
    // Every pair of the stock rows and of the journal, each with its sums.
    q->setSql(QStringLiteral(
        "SELECT k.GoodsId, k.StorageNo, "
        "COALESCE(s.FirstQty, 0) + COALESCE(j.Qty, 0) AS StkQty, "
        "COALESCE(s.FirstSum, 0) + COALESCE(j.CostSum, 0) AS StkSum "
        "FROM (SELECT GoodsId, StorageNo FROM GoodsStock UNION "
        "SELECT GoodsId, StorageNo FROM GsInOutDlt WHERE Dates < :AfterEnd) k "
        "LEFT JOIN GoodsStock s ON s.GoodsId = k.GoodsId AND s.StorageNo = k.StorageNo "
        "LEFT JOIN (SELECT GoodsId, StorageNo, "
        "SUM(COALESCE(InQty, 0) - COALESCE(OutQty, 0)) AS Qty, "
        "SUM(COALESCE(InCostSum, 0) - COALESCE(OutCostSum, 0)) AS CostSum "
        "FROM GsInOutDlt WHERE Dates < :AfterEnd GROUP BY GoodsId, StorageNo) j "
        "ON j.GoodsId = k.GoodsId AND j.StorageNo = k.StorageNo "
        "ORDER BY k.GoodsId, k.StorageNo"));
    // The first day of the next month, excluded by <; for month 12 it falls in the following year.
    q->setParam(QStringLiteral("AfterEnd"), procIsoDate(QDate(cYear, cMonth, 1).addMonths(1)));
    q->declareFieldType(QStringLiteral("StkQty"), db::FieldType::Float);
    q->declareFieldType(QStringLiteral("StkSum"), db::FieldType::Float);
    q->open();
    return q;
}

void StkFixMatTotal(db::SqlQuery& into, const QDate& StartDate, const QDate& EndDate,
                    const QString& FixMatPara) {
    // Unlike the account code above, this one is trimmed, so a code of blanks alone selects all
    // assets.
    const QString code = FixMatPara.trimmed();
    const bool one = !code.isEmpty();
    // One grouped pass over the register, the opening values and the
    // movements up to the period's end (searched through the movements'
    // covering index on Dates): the register names the assets, the opening
    // value and what came before the period make FirstSum, the movements
    // inside the period fill their columns.
    auto oneCode = [one](const char* column) {
        // Starts with AND because each branch of the UNION ALL already has a WHERE; the filter
        // sits inside the branches so that other assets are dropped before the grouping.
        return one ? QStringLiteral(" AND %1 = :FixMatPara").arg(QLatin1String(column)) : QString();
    };
    // A movement counts once: before StartDate its net goes into FirstSum, from then on its
    // amounts go into their own columns. An opening 1000 less an earlier ZjSum of 200 gives
    // FirstSum 800; InSum 100 and ZjSum 50 in the period give LastSum 850. The register's zero
    // rows keep assets without any value or movement in the list. The name comes from the
    // register, else from the opening row, and is NULL for a code found only in the movements.
    // Both name joins rely on Id being unique, since a second match would repeat the line.
    const QString sql =
        QStringLiteral(
            "SELECT t.Code, COALESCE(d.Name, f.Name) AS Name, t.FirstSum, t.InSum, t.ZjSum, "
            "t.OutSum, t.FirstSum + t.InSum - t.ZjSum - t.OutSum AS LastSum "
            "FROM (SELECT Code, SUM(FirstSum) AS FirstSum, SUM(InSum) AS InSum, "
            "SUM(ZjSum) AS ZjSum, SUM(OutSum) AS OutSum FROM ("
            "SELECT Id AS Code, 0 AS FirstSum, 0 AS InSum, 0 AS ZjSum, 0 AS OutSum "
            "FROM FixMatData WHERE Id IS NOT NULL%1 "
            "UNION ALL SELECT Id, COALESCE(FixSum, 0), 0, 0, 0 "
            "FROM FirstFixMat WHERE Id IS NOT NULL%2 "
            "UNION ALL SELECT Code, "
            "CASE WHEN Dates < :StartDate THEN COALESCE(InSum, 0) - COALESCE(ZjSum, 0) "
            "- COALESCE(OutSum, 0) ELSE 0 END, "
            "CASE WHEN Dates >= :StartDate THEN COALESCE(InSum, 0) ELSE 0 END, "
            "CASE WHEN Dates >= :StartDate THEN COALESCE(ZjSum, 0) ELSE 0 END, "
            "CASE WHEN Dates >= :StartDate THEN COALESCE(OutSum, 0) ELSE 0 END "
            "FROM FixMat WHERE Dates < :AfterEnd AND Code IS NOT NULL%3"
            ") u GROUP BY Code) t "
            "LEFT JOIN FixMatData d ON d.Id = t.Code "
            "LEFT JOIN FirstFixMat f ON f.Id = t.Code "
            "ORDER BY t.Code")
            .arg(oneCode("Id"), oneCode("Id"), oneCode("Code"));
    into.close();
    into.setSql(sql);
    into.setParam(QStringLiteral("StartDate"), procIsoDate(StartDate));
    // The day after the period, so that movements on EndDate itself are still read.
    into.setParam(QStringLiteral("AfterEnd"), procIsoDate(EndDate.addDays(1)));
    if (one) into.setParam(QStringLiteral("FixMatPara"), code);
    for (const char* column : {"FirstSum", "InSum", "ZjSum", "OutSum", "LastSum"})
        into.declareFieldType(QString::fromLatin1(column), db::FieldType::Float);
    into.declareFieldType(QStringLiteral("Code"), db::FieldType::String);
    into.declareFieldType(QStringLiteral("Name"), db::FieldType::String);
    into.open();
}

// Same contract as the account report's overload: the query comes back open and belongs to the
// caller.
std::unique_ptr<db::SqlQuery> StkFixMatTotal(db::Connection& conn, const QDate& StartDate,
                                             const QDate& EndDate, const QString& FixMatPara) {
    auto q = std::make_unique<db::SqlQuery>(&conn);
    q->name = QStringLiteral("StkFixMatTotal");
    StkFixMatTotal(*q, StartDate, EndDate, FixMatPara);
    return q;
}

}  // namespace erp::schema
