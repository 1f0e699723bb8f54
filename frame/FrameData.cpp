/*
 * Keeps the pointer to the account-set connection that the window bases share; it is not owned
 * here.
 */
#include "FrameData.h"

#include <stdexcept>

#include "db/Connection.h"
#include "uFunction.h"

namespace erp::framedata {

namespace {
db::Connection* gFrameConn = nullptr;
}

void setConnection(db::Connection* c) { gFrameConn = c; }

db::Connection& conn() {
    // setConnection must run first; a null pointer throws here instead of being dereferenced.
    if (!gFrameConn) throw std::logic_error("no account-set connection");
    return *gFrameConn;
}

bool checkRight(const QString& moduleId, const QString& right, bool showMessage) {
    Q_UNUSED(moduleId);
    Q_UNUSED(right);
    Q_UNUSED(showMessage);
    return true;
}

bool isMonthOpen(const QDate& date) {
    Q_UNUSED(date);
    return true;
}

}  // namespace erp::framedata
