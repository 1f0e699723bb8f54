// Built into the test programs whose cases make and check user passwords: the
// hashes they make cost argon2id's least (1 pass over 8 KiB) instead of the
// system's interactive level, a quarter of a second each here. What the
// system's own level is, the password hash case of SecretsTest checks.
#include "frame/uSecrets.h"

namespace {
const bool g_lowered = [] {
    erp::SetPasswordHashCost({1, 8192});
    return true;
}();
}  // namespace
