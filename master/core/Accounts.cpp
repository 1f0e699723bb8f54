/*
 * Checks and writes an account's rows by its code. Each function runs its statements directly on
 * the connection it is given and opens no transaction itself.
 */
#include "master/core/Accounts.h"

#include "platform/db/Connection.h"

namespace erp::master {

bool AccountExists(db::Connection& conn, const QString& code) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM AccountSet WHERE Id = ?"), {code})
               .toInt() > 0;
}

void WriteOpeningBalance(db::Connection& conn, const QString& code, double amount) {
    // Movements survive a changed opening amount: opening 100, balance 150 and a new amount of 120
    // give 150 - 100 + 120 = 170. BalanceSum is set first, while FirstSum still holds the old
    // amount.
    const int changed = conn.execute(
        QStringLiteral("UPDATE AccountSet SET BalanceSum = BalanceSum - FirstSum + ?, FirstSum = ? "
                       "WHERE Id = ?"),
        {amount, amount, code});
    // The new row takes the code as its name too.
    if (changed == 0)
        conn.execute(QStringLiteral("INSERT INTO AccountSet (Id, Name, FirstSum, BalanceSum) "
                                    "VALUES (?, ?, ?, ?)"),
                     {code, code, amount, amount});
}

bool AccountHasMonthBalances(db::Connection& conn, const QString& code) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MonBalance WHERE AccountNo = ?"),
                       {code})
               .toInt() > 0;
}

}  // namespace erp::master
