#pragma once

// The statements of the master-data lookup dialogs: the rows of a lookup's
// base select meeting its conditions, and the conditions the lookups share.
// Conditions are texts over the listed table's columns whose marks the
// caller binds.

#include <QString>
#include <QStringList>

namespace erp::master {

// `baseSelect` narrowed by all of `conditions` (none: every row), ordered
// by `orderColumn` (an empty value first) then code; unordered without an
// order column.
QString FindListSql(const QString& baseSelect, const QStringList& conditions,
                    const QString& orderColumn);

// Rows not marked as stopped (IsStop).
QString NotStoppedCondition();
// Partners that are suppliers, or customers.
QString SupplierCondition();
QString ClientCondition();
// Other-type rows of the kind bound as :Kind.
QString OtherTypeKindCondition();

}  // namespace erp::master
