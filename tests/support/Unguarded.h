#pragma once

// The steps of a save or delete that guards nothing: for tests whose writes
// of stored documents are not about the change stamp (a test of the stamp
// sets the stamp its window read).

#include "platform/db/RowStamp.h"

namespace erp::test {

template <class Steps>
Steps Unguarded(Steps steps) {
    steps.ReadStamp = db::RowStamp::NotGuarded();
    return steps;
}

}  // namespace erp::test
