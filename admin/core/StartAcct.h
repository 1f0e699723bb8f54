#pragma once

// The account opening flag (AcctInfo.IsStart), without a window: opening the
// account set for business entry, and taking the opening back while no
// business document exists.
//
// Headless: Qt Core and Sql only.

#include <QDate>
#include <QString>

namespace erp::db {
class Connection;
}

namespace erp::admin {

// Sets IsStart and StartDate = `businessDate` in AcctInfo.
void OpenAccountSet(db::Connection& conn, const QDate& businessDate);

// Clears IsStart, unless a business document exists (the tables of
// receipts, issues, their returns, other receipts and issues, stocktaking,
// transfers, revaluation, bank transfers and other income, those that exist):
// then returns "已经有业务数据,不能反开帐" and writes nothing.
QString ReopenAccountSet(db::Connection& conn);

}  // namespace erp::admin
