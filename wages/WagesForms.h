#pragma once

namespace erp::wages {

// Registers the wage and piece-work windows and the wage menu commands
// ("工资表录入", "打印工资表" and "录入计件工资" pick a wage table first).
void RegisterWagesForms();

}  // namespace erp::wages
