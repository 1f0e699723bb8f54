#pragma once

#include <QString>
#include <functional>

// Opening a finished file with the program the desktop associates with it
// (the spreadsheet for .xlsx, the word processor for .rtf).
namespace erp::office {

// True when a handler took the file; false when nothing can open it.
bool openWithDesktop(const QString& path);

// Replaces what openWithDesktop() does (tests record the paths instead of
// starting programs); an empty function restores the desktop's handler.
using DesktopOpener = std::function<bool(const QString& path)>;
void setDesktopOpener(DesktopOpener opener);

}  // namespace erp::office
