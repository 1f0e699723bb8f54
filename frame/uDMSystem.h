#pragma once

#include <memory>

#include "platform/db/Connection.h"
#include "platform/server/AccountServer.h"

namespace erp {

// The system data module: the server connection (catalogue AcctSetJ and the
// server functions: account sets, backup, restore, check, sessions) and the
// local work-table database of this workstation user. One instance, DMSystem().
class TDMSystem {
  public:
    // Connects to the server and opens (creating when missing) the work-table
    // database. Raises db::DbError on failure.
    TDMSystem(const server::ServerSettings& server, const QString& workTableFile);
    ~TDMSystem();

    server::AccountServer& ADOAcctConn() { return *server_; }
    db::Connection& ADOConntmp() { return *worktables_; }

  private:
    std::unique_ptr<server::AccountServer> server_;
    std::unique_ptr<db::Connection> worktables_;
};

TDMSystem& DMSystem();
bool HasDMSystem();
// Creates the module from the run-time settings and the paths service.
void CreateDMSystem();
void SetDMSystem(std::unique_ptr<TDMSystem> module);  // nullptr destroys it

}  // namespace erp
