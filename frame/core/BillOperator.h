#pragma once

// Who a document's Operator column names: most documents keep the user's
// name (UseName), the production plan and task, the completion acceptance
// and the cost allocation the user's code (UseCode). The own-documents rule
// (an operator who browses only his own documents) compares with the one the
// document kind keeps.
//
// Headless: Qt Core only.

#include <QString>

namespace erp {

// Whether `masterTable`'s Operator holds the user's code.
bool OperatorIsUserCode(const QString& masterTable);

// The value the own-documents rule compares Operator with.
inline QString OwnOperator(const QString& masterTable, const QString& useCode,
                           const QString& useName) {
    return OperatorIsUserCode(masterTable) ? useCode : useName;
}

}  // namespace erp
