/*
 * Builds the SQL texts for browsing, printing and finding fund vouchers; nothing is run here.
 * Table names and column titles are put into the text, while voucher numbers, dates and search
 * values stay placeholders that the caller must bind. The titles after AS become the result's
 * column names, so a print layout that refers to them depends on their exact spelling. Some
 * statements read the work tables TmpFund and TmpSelBill and must run on the work database that
 * holds them.
 */
#include "funds/core/FundStatements.h"

#include "funds/core/FundItems.h"
#include "platform/db/Dialect.h"

namespace erp::funds {

// Both ends are included, so the caller binds the first and the last day of the period.
QString FundMonthBrowseCondition() {
    return QStringLiteral("Dates >= :DateFrom AND Dates <= :DateTo");
}

// Picks vouchers by number prefix: ZJ0001 matches, FY0001 does not.
QString DepreciationBrowseCondition() {
    return QStringLiteral("FundBillNo LIKE 'ZJ%'");
}

QString GetPayPrintSql(bool pay, bool prepay) {
    const QString kind = pay ? QStringLiteral("GoodsPay") : QStringLiteral("GoodsGet");
    const QString partnerCol = pay ? QStringLiteral("Supplier") : QStringLiteral("Client");
    QString columns = QStringLiteral(
                          "m.FundBillNo AS \"单号\", m.Dates AS \"录单日期\", m.PayType AS \"%1\", "
                          "m.PaySum AS \"总金额\", m.AccountNo AS \"%2\", c.Name AS \"%3\", "
                          "m.Operator AS \"操作员\", m.OriginalNo AS \"票号\"")
                          .arg(pay ? QStringLiteral("付款类型") : QStringLiteral("收款类型"),
                               pay ? QStringLiteral("付款帐号") : QStringLiteral("收款帐号"),
                               pay ? QStringLiteral("供应商") : QStringLiteral("客户"));
    // The left join keeps a voucher whose partner has no Client row; its name column is then null.
    QString from =
        QStringLiteral("FROM %1 m LEFT JOIN Client c ON c.Id = m.%2").arg(kind, partnerCol);
    QString where = QStringLiteral(" WHERE m.FundBillNo = :Number");
    // A prepayment has no lines, so the EXISTS test would leave its print empty; its form also
    // goes without clerk and department.
    if (!prepay) {
        columns += QStringLiteral(", o.Name AS \"经办人\", m.Department AS \"部门\"");
        from += QStringLiteral(" LEFT JOIN Operationer o ON o.Id = m.Clerk");
        // A settlement voucher prints only with its lines.
        where +=
            QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 d WHERE d.FundBillNo = m.FundBillNo)")
                .arg(pay ? QStringLiteral("DetailPay") : QStringLiteral("DetailGet"));
    }
    return QStringLiteral("SELECT ") + columns + QLatin1Char(' ') + from + where;
}

// Takes no voucher number, because TmpFund holds the rows of the window's current voucher. Both
// sides read the same columns and differ in titles; Id order is the order in which the rows were
// appended.
QString GetPayPrintLinesSql(bool pay) {
    return QStringLiteral(
               "SELECT BillNo AS \"%1\", Dates AS \"%2\", TotalSum AS \"总金额\", "
               "BackSum AS \"退货金额\", BePay AS \"%3\", NotPay AS \"%4\", DecSum AS "
               "\"优惠金额\", "
               "ThisPay AS \"%5\", ThisDecSum AS \"本次优惠\" FROM TmpFund ORDER BY Id")
        .arg(pay ? QStringLiteral("进货单号") : QStringLiteral("销售单号"),
             pay ? QStringLiteral("进货日期") : QStringLiteral("期限日期"),
             pay ? QStringLiteral("已付金额") : QStringLiteral("已收金额"),
             pay ? QStringLiteral("未付金额") : QStringLiteral("未收金额"),
             pay ? QStringLiteral("本次付款") : QStringLiteral("本次收款"));
}

// One statement serves all three kinds: the account title and the master table come from n, and
// the number stays bound as :Number.
QString FundItemPrintSql(const FundItemNames& n) {
    return QStringLiteral(
               "SELECT m.FundBillNo AS \"单号\", m.Dates AS \"录单日期\", "
               "m.FareSum AS \"总金额\", m.AccountNo AS \"%1\", c.Name AS \"往来单位\", "
               "o.Name AS \"经办人\", m.Operator AS \"操作员\", m.OriginalNo AS \"票号\", "
               "m.Department AS \"部门\", m.Remarks AS \"备注\" FROM %2 m "
               "LEFT JOIN Client c ON c.Id = m.Client LEFT JOIN Operationer o ON o.Id = m.Clerk "
               "WHERE m.FundBillNo = :Number")
        .arg(n.printAccount, n.masterTable);
}

QString FundItemPrintLinesSql(const FundItemNames& n) {
    // The item's code is its name.
    return QStringLiteral(
               "SELECT FareId AS \"%1\", ItemSum AS \"%2\", Brief AS \"摘要\" "
               "FROM %3 WHERE FundBillNo = :Number ORDER BY Id")
        .arg(n.printItem, n.printAmount, n.detailTable);
}

// The lines come from the FixMat rows that carry the voucher's number, one printed row for each.
QString DepreciationPrintSql() {
    return QStringLiteral(
        "SELECT f.Code AS \"编号\", "
        "f.Name AS \"名称\", f.ZjSum AS \"折旧金额\", o.Name AS \"经办人\", "
        "f.Remarks AS \"摘要\" FROM FixMat f LEFT JOIN Operationer o ON o.Id = f.Clerk "
        "WHERE f.FundBillNo = :Number ORDER BY f.ID");
}

QString OpenDocumentListSql() {
    return QStringLiteral("SELECT * FROM TmpSelBill ORDER BY Id");
}

// With bank set, the rows come from QueryBank and the table and party arguments are ignored.
QString FundVoucherListSql(const db::Dialect& d, bool bank, const QString& masterTable,
                           const QString& partyName, const QString& partyColumn,
                           const QString& where) {
    QString from;
    if (bank) {
        from = d.identifier(QStringLiteral("QueryBank"));
    } else {
        // The joined select is wrapped as q so that the caller's condition can use the aliases
        // partyName and ClerkName, which a WHERE on the same level could not see.
        from =
            QStringLiteral(
                "(SELECT m.*, p.Name AS %1, o.Name AS ClerkName FROM %2 m "
                "LEFT JOIN Client p ON p.Id = m.%3 "
                "LEFT JOIN Operationer o ON o.Id = m.Clerk) q")
                .arg(d.identifier(partyName), d.identifier(masterTable), d.identifier(partyColumn));
    }
    QString sql = QStringLiteral("SELECT * FROM ") + from;
    // The condition goes in as it stands, without the word WHERE. It is added after the arg call,
    // so a % in a LIKE pattern is not taken for a place marker.
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY Dates, FundBillNo");
    return sql;
}

QString FundVoucherLinesSql(const db::Dialect& d, const QString& detailTable) {
    return QStringLiteral("SELECT * FROM %1 WHERE FundBillNo = :No ORDER BY Id")
        .arg(d.identifier(detailTable));
}

// Bind the id first, then the name pattern. In the pattern a literal % or _ needs a backslash
// before it, so 50% is written 50\%. The brackets keep the OR together when the condition is
// joined to others with AND.
QString FixMatFindCondition() {
    return QStringLiteral("(Id = ? OR Name LIKE ? ESCAPE '\\')");
}

// The given select must not yet have a WHERE or ORDER BY; the two values are bound as for
// FixMatFindCondition.
QString FixMatFindListSql(const QString& listSelect) {
    return listSelect + QStringLiteral(" WHERE ") + FixMatFindCondition() +
           QStringLiteral(" ORDER BY Id");
}

}  // namespace erp::funds
