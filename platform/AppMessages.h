#pragma once

// Messages for the user from code that has no caller to hand them to: an
// error raised where nothing can catch it (a destructor storing what it
// holds) and a notice of something done on the user's behalf (a value cut to
// its field's size while a file was read). The dialogs layer shows them, an
// error in the error box and a notice in a message box; without it (a
// program without windows) they are logged.

#include <QString>
#include <functional>

namespace erp {

enum class AppMessageKind { Error, Notice };

using AppMessageHandler = std::function<void(AppMessageKind, const QString&)>;

// Hands a message to the installed handler.
void TellUser(AppMessageKind kind, const QString& text);

// Installs the handler (an empty one logs again); returns the one before.
AppMessageHandler SetAppMessageHandler(AppMessageHandler handler);

}  // namespace erp
