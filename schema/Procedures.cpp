#include "schema/Procedures.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

namespace erp::schema {

namespace {

QString procIsoDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

void StkGetPayTotal(db::SqlQuery& into, const QDate& StartDate, const QDate& EndDate,
                    const QString& AccountPara) {
    const QString account = AccountPara.trimmed();
    const bool one = !account.isEmpty();
    // The per-account sums before and inside the period; with one account the
    // journal is read for that account only.
    const QString journalWhere = one ? QStringLiteral("AccountNo = :AccountPara AND ") : QString();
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
    into.close();
    into.setSql(sql);
    into.setParam(QStringLiteral("StartDate"), procIsoDate(StartDate));
    into.setParam(QStringLiteral("AfterEnd"), procIsoDate(EndDate.addDays(1)));
    if (one) into.setParam(QStringLiteral("AccountPara"), account);
    for (const char* column : {"FirstSum", "GetSum", "PaySum", "LastSum"})
        into.declareFieldType(QString::fromLatin1(column), db::FieldType::Float);
    into.declareFieldType(QStringLiteral("AccountNo"), db::FieldType::String);
    into.open();
}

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
    auto q = StkGetPayTotal(conn, first, first.addMonths(1).addDays(-1), AccountPara);
    q->name = QStringLiteral("StkGetPayTotal2");
    return q;
}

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
    q->setParam(QStringLiteral("AfterEnd"), procIsoDate(QDate(cYear, cMonth, 1).addMonths(1)));
    q->declareFieldType(QStringLiteral("StkQty"), db::FieldType::Float);
    q->declareFieldType(QStringLiteral("StkSum"), db::FieldType::Float);
    q->open();
    return q;
}

void StkFixMatTotal(db::SqlQuery& into, const QDate& StartDate, const QDate& EndDate,
                    const QString& FixMatPara) {
    const QString code = FixMatPara.trimmed();
    const bool one = !code.isEmpty();
    // One pass over the movements up to the period's end: what came before
    // the period and what each column adds inside it.
    const QString moves = QStringLiteral(
        "SELECT Code, "
        "SUM(CASE WHEN Dates < :StartDate THEN COALESCE(InSum, 0) - COALESCE(ZjSum, 0) "
        "- COALESCE(OutSum, 0) ELSE 0 END) AS PrevSum, "
        "SUM(CASE WHEN Dates >= :StartDate THEN COALESCE(InSum, 0) ELSE 0 END) AS InSum, "
        "SUM(CASE WHEN Dates >= :StartDate THEN COALESCE(ZjSum, 0) ELSE 0 END) AS ZjSum, "
        "SUM(CASE WHEN Dates >= :StartDate THEN COALESCE(OutSum, 0) ELSE 0 END) AS OutSum "
        "FROM FixMat WHERE %1Dates < :AfterEnd GROUP BY Code");
    const QString codes = one ? QStringLiteral("SELECT CAST(:FixMatPara AS VARCHAR(15)) AS Code")
                              : QStringLiteral(
                                    "SELECT Id AS Code FROM FixMatData UNION "
                                    "SELECT Id FROM FirstFixMat UNION "
                                    "SELECT Code FROM FixMat WHERE Code IS NOT NULL AND "
                                    "Dates < :AfterEnd");
    const QString first = QStringLiteral("COALESCE(f.FixSum, 0) + COALESCE(m.PrevSum, 0)");
    QString sql =
        QStringLiteral(
            "SELECT k.Code, COALESCE(d.Name, f.Name) AS Name, %1 AS FirstSum, "
            "COALESCE(m.InSum, 0) AS InSum, COALESCE(m.ZjSum, 0) AS ZjSum, "
            "COALESCE(m.OutSum, 0) AS OutSum, "
            "%1 + COALESCE(m.InSum, 0) - COALESCE(m.ZjSum, 0) - COALESCE(m.OutSum, 0) AS LastSum "
            "FROM (%2) k LEFT JOIN FixMatData d ON d.Id = k.Code "
            "LEFT JOIN FirstFixMat f ON f.Id = k.Code "
            "LEFT JOIN (%3) m ON m.Code = k.Code ")
            .arg(first, codes,
                 moves.arg(one ? QStringLiteral("Code = :FixMatPara AND ") : QString()));
    // An asset asked for by code is listed only when something names it.
    if (one)
        sql += QStringLiteral("WHERE d.Id IS NOT NULL OR f.Id IS NOT NULL OR m.Code IS NOT NULL ");
    sql += QStringLiteral("ORDER BY k.Code");
    into.close();
    into.setSql(sql);
    into.setParam(QStringLiteral("StartDate"), procIsoDate(StartDate));
    into.setParam(QStringLiteral("AfterEnd"), procIsoDate(EndDate.addDays(1)));
    if (one) into.setParam(QStringLiteral("FixMatPara"), code);
    for (const char* column : {"FirstSum", "InSum", "ZjSum", "OutSum", "LastSum"})
        into.declareFieldType(QString::fromLatin1(column), db::FieldType::Float);
    into.declareFieldType(QStringLiteral("Code"), db::FieldType::String);
    into.declareFieldType(QStringLiteral("Name"), db::FieldType::String);
    into.open();
}

std::unique_ptr<db::SqlQuery> StkFixMatTotal(db::Connection& conn, const QDate& StartDate,
                                             const QDate& EndDate, const QString& FixMatPara) {
    auto q = std::make_unique<db::SqlQuery>(&conn);
    q->name = QStringLiteral("StkFixMatTotal");
    StkFixMatTotal(*q, StartDate, EndDate, FixMatPara);
    return q;
}

}  // namespace erp::schema
