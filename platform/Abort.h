#pragma once

// The silent abort: a refused right, a closed month or a step that refuses
// ends the whole user action after its message has been shown. It is thrown
// by the refusing step and caught, without a further message, where the
// action began (the button or menu handler).

namespace erp {

struct SilentAbort {};

// Ends the current action silently.
[[noreturn]] inline void Abort() {
    throw SilentAbort{};
}

}  // namespace erp
