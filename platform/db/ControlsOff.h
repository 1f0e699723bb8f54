#pragma once

#include "platform/db/DataSet.h"

namespace erp::db {

// Holds a dataset's controls off for a scope (while rows are walked, checked
// or copied) and turns them on again however the scope is left.
class ControlsOff {
  public:
    explicit ControlsOff(DataSet& ds) : ds_(ds) { ds_.disableControls(); }
    ~ControlsOff() { ds_.enableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

  private:
    DataSet& ds_;
};

}  // namespace erp::db
