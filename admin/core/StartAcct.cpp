/*
 * Writes the IsStart flag of AcctInfo in a transaction, on to open the account set and off to take
 * that back. Neither UPDATE has a WHERE clause, so whatever rows AcctInfo holds are changed alike.
 * A refused reopening is a returned message, not an exception: the caller has to test the string,
 * and empty means the flag was cleared.
 */
#include "admin/core/StartAcct.h"

#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace erp::admin {

void OpenAccountSet(db::Connection& conn, const QDate& businessDate) {
    conn.transact([&] {
        conn.execute(QStringLiteral("UPDATE AcctInfo SET IsStart = 1, StartDate = ?"),
                     {businessDate.toString(QStringLiteral("yyyy-MM-dd"))});
    });
}

QString ReopenAccountSet(db::Connection& conn) {
    static const QStringList documents = {
        QStringLiteral("GoodsIn"),       QStringLiteral("GoodsOut"),
        QStringLiteral("GoodsOtherIn"),  QStringLiteral("GoodsOtherOut"),
        QStringLiteral("GoodsInT"),      QStringLiteral("GoodsOutT"),
        QStringLiteral("GoodsCheck"),    QStringLiteral("GoodsMove"),
        QStringLiteral("GoodsChgPrice"), QStringLiteral("GoodsBank"),
        QStringLiteral("GoodsIncome")};
    return conn.transact([&]() -> QString {
        // The existence test comes first because a SELECT on an absent table would fail. One row
        // in one table is enough to refuse.
        for (const QString& table : documents)
            if (conn.tableExists(table) &&
                conn.scalar(QStringLiteral("SELECT 1 FROM %1").arg(table) + conn.dialect().limit(1))
                    .isValid())
                return QStringLiteral("已经有业务数据,不能反开帐");
        conn.execute(QStringLiteral("UPDATE AcctInfo SET IsStart = 0"));
        return {};
    });
}

}  // namespace erp::admin
