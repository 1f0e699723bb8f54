#include "frame/core/BillNumber.h"

#include <QVariant>
#include <stdexcept>

#include "platform/db/Connection.h"

namespace erp {

using db::Connection;
using db::DbError;

QString BillKindName(Connection& conn, const QString& table) {
    // The window's caption names the kind ("采购入仓单"); a kind that no window
    // saves (a payment) is named by its row of BillType.
    QString name =
        conn.scalar(QStringLiteral("SELECT m.ModuleName FROM SystemModule m JOIN ModuleTable t "
                                   "ON t.ModuleCode = m.ModuleCode WHERE t.TableCode = ? AND "
                                   "t.IsMaster = 1 ORDER BY m.ModuleCode"),
                    {table})
            .toString()
            .trimmed();
    if (name.isEmpty())
        name =
            conn.scalar(QStringLiteral("SELECT BillName FROM BillType WHERE BillCode = ?"), {table})
                .toString()
                .trimmed();
    return name.isEmpty() ? table : name;
}

QString BillPrefix(Connection& conn, const QString& masterTable) {
    // A kept statement: a voucher's save asks for its kind's prefix each time.
    const QVariant row = conn.scalar(
        QStringLiteral(
            "SELECT COALESCE(BillType, '') FROM BillType WHERE BillCode = ? ORDER BY BillType"),
        {masterTable});
    const QString prefix = row.toString().trimmed();
    if (!row.isValid())
        throw Refusal(
            QStringLiteral("%1没有编号前缀,不能保存!").arg(BillKindName(conn, masterTable)));
    if (prefix.size() != 2)
        throw Refusal(QStringLiteral("%1的编号前缀“%2”不是两个字符,不能保存!")
                          .arg(BillKindName(conn, masterTable), prefix));
    return prefix;
}

QString NextBillNo(Connection& conn, const QString& table, const QString& column,
                   const QString& prefix, const QDate& businessDate) {
    if (!conn.inTransaction())
        throw DbError(DbError::Kind::Usage, QStringLiteral("单据编号只能在保存单据的事务中取得"));
    if (!businessDate.isValid()) throw Refusal(QStringLiteral("没有业务日期，不能给单据编号！"));
    const db::Dialect& d = conn.dialect();
    const QString tableId = d.identifier(table);
    const QString columnId = d.identifier(column);
    const QString day = prefix + businessDate.toString(QStringLiteral("yyMMdd"));

    // Hold the day's numbers of this kind until the transaction ends,
    // workstations taking them in the order they asked (each save holds
    // them to its commit). On SQLite the write transaction, begun IMMEDIATE,
    // already holds them.
    db::WaitingFor(QStringLiteral("其他用户正在保存同类单据"), [&] {
        conn.lockInTurn(QStringLiteral("billno|%1|%2").arg(table.toLower(), day));
    });

    // The day's highest number of the kind, whatever its shape: the range
    // (up to the next day's first number) lets the unique index of the number
    // column find the day, the prefix test keeps it exact under any collation.
    const QString nextDay =
        prefix + QString::number(businessDate.toString(QStringLiteral("yyMMdd")).toInt() + 1)
                     .rightJustified(6, QLatin1Char('0'));
    const QVariant highest = conn.scalar(
        QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1 >= ? AND %1 < ? AND SUBSTR(%1, 1, 8) = ?")
            .arg(columnId, tableId),
        {day, nextDay, day});
    int sequence = 0;
    if (!highest.isNull()) {
        // Only the day followed by three digits is a number this numbering can
        // continue; anything else would give a number out of the rule (or one
        // of another date), so the save fails ("存盘失败！") and names it.
        const QString number = highest.toString();
        bool digits = number.size() == 11;
        for (qsizetype i = 8; digits && i < number.size(); ++i)
            digits = number[i] >= QLatin1Char('0') && number[i] <= QLatin1Char('9');
        if (!digits)
            throw std::runtime_error(
                QStringLiteral("%1在%2的最大单据编号“%3”无法识别,不能保存新单据!")
                    .arg(BillKindName(conn, table),
                         businessDate.toString(QStringLiteral("yyyy-MM-dd")), number)
                    .toStdString());
        sequence = number.right(3).toInt();
    }
    if (sequence >= 999)
        throw Refusal(QStringLiteral("%1在%2的单据编号已用到999,当日不能再保存新单据!")
                          .arg(BillKindName(conn, table),
                               businessDate.toString(QStringLiteral("yyyy-MM-dd"))));
    return day + QStringLiteral("%1").arg(sequence + 1, 3, 10, QLatin1Char('0'));
}

QString AllocateBillNo(Connection& conn, const QString& masterTable, const QString& numberColumn,
                       const QDate& businessDate) {
    const QString prefix = BillPrefix(conn, masterTable);
    return NextBillNo(conn, masterTable, numberColumn, prefix, businessDate);
}

}  // namespace erp
