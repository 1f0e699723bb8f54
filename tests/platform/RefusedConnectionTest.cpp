// Every test binary fails a test in which Qt refuses a signal-slot connection
// (the handler is installed by tests/support/TestMain.cpp).

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QObject>

namespace {

// A lambda cannot be a unique connection: Qt refuses it with a warning.
void connectALambdaUniquely() {
    QObject sender;
    QObject::connect(
        &sender, &QObject::objectNameChanged, &sender, [] {}, Qt::UniqueConnection);
}

TEST(RefusedConnection, FailsTheTestThatCausedIt) {
    EXPECT_NONFATAL_FAILURE(connectALambdaUniquely(), "Qt refused a connection");
}

}  // namespace
