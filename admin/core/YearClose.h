#pragma once

// Year closing, without a window: starts the books of the next year in a new
// account set.
//
// The checks come first (as Refusal, with the edit to focus as its field):
// the year, the database name and the account-set name given; the year's
// December closed; the name a database name the system may give; the
// catalogue does not have it. Then:
//   1. the new database is created and given the whole schema;        20
//   2. in one transaction on it: the master data, users, rights, layouts,
//      parameters and price lists are copied (columns by name; an identity
//      Id is left to the new set, a code table's Id is copied);        60
//   3. the openings of 1 January of the next year: the stock at 31
//      December (StkPrdStock; order quantities 0) into GoodsStock and
//      FirstStock, the December balances of the accounts (AccountSet and
//      FirstAccount) and of the partners (Client.FirstOwe / SFirstOwe;
//      a partner without a December row keeps its opening), and AcctInfo's
//      StartDate, names and cleared month;                             80
//   4. the catalogue row, last.                                        100
// Any failure, an exception from `progress` included, drops the new
// database again and leaves the catalogue without its row; the closed
// account set is only read. A failure of creating the account set itself
// (the database, its schema or its catalogue row) is raised as
// AccountSetNotCreated; any other (the copy, the openings) as it is. A
// database of the name that exists on the server already fails the creation
// and stays as it is.
//
// Headless: Qt Core and Sql only.

#include <QDate>
#include <QString>
#include <exception>
#include <stdexcept>

#include "admin/core/MonthClose.h"
#include "platform/Refusal.h"

namespace erp::db {
class Connection;
}
namespace erp::server {
class AccountServer;
}

namespace erp::admin {

struct YearCloseRequest {
    QString yearText;    // the year to close
    QString dbName;      // the new database
    QString acctName;    // the new account set's name
    QDate registerDate;  // the catalogue row's date
    int priceDecimals = 2;
};

// The new database's name is already catalogued. The window
// shows this refusal as a plain message box, the others as information.
class DatabaseNameTaken : public Refusal {
  public:
    DatabaseNameTaken();
};

// Creating the new account set failed: its database, its schema or its
// catalogue row (the window says "创建不成功!" and why). What was already
// made stays on the server.
class AccountSetNotCreated : public std::runtime_error {
  public:
    // Made inside the handler of `cause`.
    explicit AccountSetNotCreated(const std::exception& cause);
    // "创建不成功!" and, on a line after it, the cause in the system's words
    // (the engine's own words go to the log).
    QString text() const;

  private:
    std::exception_ptr cause_;
};

// The checks of the request against the closed account set and the server;
// raises Refusal (its field the edit to focus) and returns the year.
int CheckYearClose(server::AccountServer& server, db::Connection& closed,
                   const YearCloseRequest& request);

// Checks, then closes the year into the new account set (see above). Reports
// 20 once the database is made, 80 once the rows are copied and the start
// date set, 100 once it is catalogued. A failed copy drops the new database
// again; when it could not be dropped, `leftOver` (optional)
// gets its name (the failure to drop it is logged).
void CloseYear(server::AccountServer& server, db::Connection& closed,
               const YearCloseRequest& request, const Progress& progress = {},
               QString* leftOver = nullptr);

}  // namespace erp::admin
