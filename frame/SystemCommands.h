#pragma once

// The main window's system commands: "重新登录", "数据备份", "数据恢复",
// "修复数据" and "打印设置" (their rights are checked by the menu table
// first), and the frame's own work windows (the navigator and the start-up
// alerts). Registered at start-up.

class QWidget;

namespace erp {

class TFrmMain;

void RegisterFrameForms();

void ChangeAccountCommand(TFrmMain& main);
void BackupCommand(TFrmMain& main);
void RestoreCommand(TFrmMain& main);
void RepairCommand(TFrmMain& main);
void PrinterSetupCommand(QWidget* parent);

}  // namespace erp
