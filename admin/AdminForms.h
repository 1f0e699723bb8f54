#pragma once

namespace erp::admin {

// Registers the administration windows by class name: the user list and its
// dialogs, the rights editor, the operation log, the parameters, the account
// opening dialog, month closing and its undo. The menu items "操作员及权限",
// "更换口令", "系统日志", "帐套参数", "月结" and "反月结" enable themselves once
// their windows are registered.
void RegisterAdminForms();

}  // namespace erp::admin
