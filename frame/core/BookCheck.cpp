#include "frame/core/BookCheck.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

#include "platform/db/Connection.h"

namespace erp {

namespace {

// Money columns hold four decimals; quantities are sums of a few decimals.
constexpr double kMoneyTolerance = 0.00005;
constexpr double kQuantityTolerance = 0.000001;

double bookDouble(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

struct BookFigures {
    bool hasRow = false;
    double storedQty = 0, storedSum = 0;
    double journalQty = 0, journalSum = 0;  // opening values included
};

}  // namespace

QString BookDifference::text() const {
    const QString where = table == QLatin1String("AccountSet")
                              ? QStringLiteral("帐户 %1").arg(accountNo)
                              : QStringLiteral("商品 %1 仓库 %2").arg(goodsId, storageNo);
    if (rowMissing)
        return QStringLiteral("%1: 没有 %2 行，按流水 %3 应为 %4")
            .arg(where, table, column)
            .arg(fromJournal, 0, 'f', 4);
    return QStringLiteral("%1: %2.%3 = %4，按流水应为 %5")
        .arg(where, table, column)
        .arg(stored, 0, 'f', 4)
        .arg(fromJournal, 0, 'f', 4);
}

QList<BookDifference> CheckStockAndBalances(db::Connection& conn) {
    QList<BookDifference> out;

    // Stock per goods and storage (QMap: differences come out in key order).
    QMap<QPair<QString, QString>, BookFigures> stock;
    {
        QSqlQuery q = conn.select(QStringLiteral(
            "SELECT GoodsId, StorageNo, Quantity, CostSum, FirstQty, FirstSum FROM GoodsStock"));
        while (q.next()) {
            BookFigures& f = stock[{q.value(0).toString(), q.value(1).toString()}];
            f.hasRow = true;
            f.storedQty += bookDouble(q.value(2));
            f.storedSum += bookDouble(q.value(3));
            f.journalQty += bookDouble(q.value(4));
            f.journalSum += bookDouble(q.value(5));
        }
    }
    {
        QSqlQuery q = conn.select(QStringLiteral(
            "SELECT GoodsId, StorageNo, SUM(COALESCE(InQty, 0) - COALESCE(OutQty, 0)), "
            "SUM(COALESCE(InCostSum, 0) - COALESCE(OutCostSum, 0)) FROM GsInOutDlt "
            "GROUP BY GoodsId, StorageNo"));
        while (q.next()) {
            BookFigures& f = stock[{q.value(0).toString(), q.value(1).toString()}];
            f.journalQty += bookDouble(q.value(2));
            f.journalSum += bookDouble(q.value(3));
        }
    }
    for (auto it = stock.cbegin(); it != stock.cend(); ++it) {
        const BookFigures& f = it.value();
        const auto report = [&](const char* column, double stored, double journal, double tol) {
            if (std::fabs(stored - journal) <= tol) return;
            BookDifference d;
            d.table = QStringLiteral("GoodsStock");
            d.goodsId = it.key().first;
            d.storageNo = it.key().second;
            d.column = QLatin1String(column);
            d.rowMissing = !f.hasRow;
            d.stored = stored;
            d.fromJournal = journal;
            out << d;
        };
        report("Quantity", f.storedQty, f.journalQty, kQuantityTolerance);
        report("CostSum", f.storedSum, f.journalSum, kMoneyTolerance);
    }

    // Account balances.
    QMap<QString, BookFigures> accounts;
    {
        QSqlQuery q =
            conn.select(QStringLiteral("SELECT Id, BalanceSum, FirstSum FROM AccountSet"));
        while (q.next()) {
            BookFigures& f = accounts[q.value(0).toString()];
            f.hasRow = true;
            f.storedSum += bookDouble(q.value(1));
            f.journalSum += bookDouble(q.value(2));
        }
    }
    {
        // Rows without an account (set-offs) move no balance.
        QSqlQuery q = conn.select(QStringLiteral(
            "SELECT AccountNo, SUM(COALESCE(GetSum, 0) - COALESCE(PaySum, 0)) FROM FundGetPayDlt "
            "WHERE AccountNo IS NOT NULL AND AccountNo <> '' GROUP BY AccountNo"));
        while (q.next()) accounts[q.value(0).toString()].journalSum += bookDouble(q.value(1));
    }
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
        const BookFigures& f = it.value();
        if (std::fabs(f.storedSum - f.journalSum) <= kMoneyTolerance) continue;
        BookDifference d;
        d.table = QStringLiteral("AccountSet");
        d.accountNo = it.key();
        d.column = QStringLiteral("BalanceSum");
        d.rowMissing = !f.hasRow;
        d.stored = f.storedSum;
        d.fromJournal = f.journalSum;
        out << d;
    }
    return out;
}

}  // namespace erp
