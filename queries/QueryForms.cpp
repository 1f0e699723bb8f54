#include "queries/QueryForms.h"

#include "frame/MainMenu.h"

namespace erp::queries {

void RegisterQueryForms() {}

}  // namespace erp::queries
