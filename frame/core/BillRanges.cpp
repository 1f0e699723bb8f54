/*
 * Puts together SELECT texts from checked names and leaves running and binding to the caller. The
 * range statements end in ORDER BY plain columns, as BillBrowseOrder::setRange requires.
 */
#include "frame/core/BillRanges.h"

#include <QStringList>

#include "platform/db/Dialect.h"

namespace erp {

QString BillRangeSql(const db::Dialect& dialect, const QString& masterTable,
                     const QString& keyField) {
    return QStringLiteral("SELECT * FROM %1 ORDER BY %2")
        .arg(dialect.identifier(masterTable), dialect.identifier(keyField));
}

QString BillDateRangeSql(const db::Dialect& dialect, const QString& masterTable,
                         const QString& keyField) {
    // The number comes second to give documents of one day a fixed order.
    return QStringLiteral("SELECT * FROM ") + dialect.identifier(masterTable) +
           QStringLiteral(" WHERE Dates BETWEEN :DateFrom AND :DateTo ORDER BY Dates, ") +
           dialect.identifier(keyField);
}

QString BillRowSql(const db::Dialect& dialect, const QString& table, const QString& keyField,
                   const QString& param) {
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = :%3")
        .arg(dialect.identifier(table), dialect.identifier(keyField), param);
}

QString VoucherLinesSql(const db::Dialect& dialect, const QString& detailTable,
                        const QString& keyField) {
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = :FundBillNo ORDER BY Id")
        .arg(dialect.identifier(detailTable), dialect.identifier(keyField));
}

QString SettlementLinesSql() {
    return QStringLiteral("SELECT * FROM TmpFund ORDER BY Id");
}

QString VoucherRangeSql(const db::Dialect& dialect, const QString& masterTable,
                        const QString& keyField, const QString& condition, bool skipReturns) {
    QStringList where;
    // The brackets keep an OR inside the condition from reaching past the AND that may follow.
    if (!condition.trimmed().isEmpty()) where << QLatin1Char('(') + condition + QLatin1Char(')');
    // NULL NOT IN (...) is not true in SQL, so vouchers without a PayType need their own test to
    // stay in.
    if (skipReturns)
        where << QStringLiteral(
            "(PayType IS NULL OR PayType NOT IN ('退货', '退货冲应收', '退货冲应付'))");
    // One arg call fills all three places in a single pass, so a "%2" inside the condition, as in
    // LIKE 'A%2', is left as it is.
    return QStringLiteral("SELECT * FROM %1%2 ORDER BY %3")
        .arg(dialect.identifier(masterTable),
             where.isEmpty() ? QString()
                             : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
             dialect.identifier(keyField));
}

}  // namespace erp
