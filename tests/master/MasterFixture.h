#pragma once

// An account set with the sample master data behind DMData, scripted dialogs
// and the logged-in administrator.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "tests/support/SampleSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::test {

class MasterTest : public SampleSetTest {};

}  // namespace erp::test
