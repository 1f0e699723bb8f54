#include "Schema.h"

namespace erp::schema {

// The system's own bookkeeping tables. The metadata tables of the account set
// (users, rights, modules, layouts, parameters) join here as their forms arrive.
void addSystemTables(Schema& s) {
    s.table(QStringLiteral("SchemaInfo")).integer(QStringLiteral("Version"), true);
}

}  // namespace erp::schema
