#pragma once

// The one way a form wires its buttons, menu items and edits to their
// handlers is the guarded ConnectAction of platform/ui/ActionGuard.h, with
// the form as the owner: a refusal ends the handler quietly after its
// message and any other error is shown in the standard error box; no
// handler's error can end the program.

#include "frame/uBaseD.h"
#include "platform/ui/ActionGuard.h"
