#pragma once

namespace erp::admin {

// Registers the administration windows by class name: the user list and its
// dialogs, the rights editor, the operation log, the parameters and the
// account opening dialog. The menu items "操作员及权限", "更换口令",
// "系统日志" and "帐套参数" enable themselves once their windows are registered.
void RegisterAdminForms();

}  // namespace erp::admin
