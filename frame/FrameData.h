#pragma once

// Interim door of the window bases to the account-set data (connection, rights
// check, month check) until the data modules take it over.

#include <QDate>
#include <QString>

namespace erp::db {
class Connection;
}

namespace erp::framedata {

void setConnection(db::Connection* conn);
db::Connection& conn();
bool checkRight(const QString& moduleId, const QString& right, bool showMessage);
bool isMonthOpen(const QDate& date);

}  // namespace erp::framedata
