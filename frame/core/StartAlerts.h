#pragma once

// The statements of the start-up alert lists: goods above their maximum or
// below their minimum stock (orders counted), sales not paid by now, and
// purchase and sales orders past their delivery date.

#include <QDate>
#include <QString>

#include "frame/core/QuerySelect.h"

namespace erp {

// The statement of the list `code` ("QryStkAlert1", "QryStkAlert2",
// "QryGetLimitNot", "QryOrderInLimit", "QryOrderOutLimit") on the business
// date `today`.
QuerySelect AlertSelect(const QString& code, const QDate& today);

}  // namespace erp
