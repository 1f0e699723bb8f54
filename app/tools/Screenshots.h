#pragma once

#include <QString>

namespace erp {

// "lantuo_shots <folder>": writes a PNG of every registered window into
// the folder, as a new user meets it on the sample account set (created in a
// scratch folder; nothing of the user's own files is touched): the login and
// business-date dialogs, the main window and each of its menus, then every
// registered form (work windows inside the main window, dialogs and lookups on
// their own) and any dialog a window's set-up opens. Message boxes are printed
// on standard error and answered No. Returns the program's exit code.
int WriteScreenshots(const QString& folder);

}  // namespace erp
