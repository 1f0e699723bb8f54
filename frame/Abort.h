#pragma once

// The silent abort lives with the guard that ends it (platform/ui/ActionGuard.h).
#include "platform/Abort.h"
