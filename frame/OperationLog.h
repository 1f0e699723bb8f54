#pragma once

// The operation log's functions live in frame/core/OperationLog.h; this header
// stays for the windows of the other folders that include it.
#include "frame/core/OperationLog.h"
