#pragma once

// The cash and bank accounts' opening balances (FirstAccount rows) and the
// running account rows (AccountSet) they seed.

#include <QString>

namespace erp::db {
class Connection;
}  // namespace erp::db

namespace erp::master {

// Whether the account set already keeps an account of this code.
bool AccountExists(db::Connection& conn, const QString& code);

// Inside the save of an opening balance: the running balance of account
// `code` moves with the new opening amount (an account not kept yet is added
// with the amount as its opening and running balance).
void WriteOpeningBalance(db::Connection& conn, const QString& code, double amount);

// Whether a closed month holds a balance of the account.
bool AccountHasMonthBalances(db::Connection& conn, const QString& code);

}  // namespace erp::master
