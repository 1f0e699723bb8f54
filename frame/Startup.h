#pragma once

namespace erp {

// The program's start-up before the main window: splash (`splashMs`), the
// server connection dialog, the account-set chooser, then DMSystem and DMData.
// False when the program is to end (no connection, nothing chosen, or the
// account set could not be opened; the user has been told).
bool RunStartup(int splashMs = 2500);

}  // namespace erp
