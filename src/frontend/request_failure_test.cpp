#include "frontend/request_failure.h"

#include <gtest/gtest.h>

#include "channel/kx_status.h"
#include "frontend/snapshot_fixture_test.h"

// A request that found no driver is not reported as refused arguments; any other status gets the
// command's own message.
TEST(RequestFailure, DriverThatStoppedAnsweringIsNamed) {
    using testfixture::printed;
    EXPECT_TRUE(driverStoppedAnswering(KX_STS_INVALID_CORE_HANDLE));
    EXPECT_FALSE(driverStoppedAnswering(KX_STS_FAILURE));
    EXPECT_EQ("the driver stopped answering\n", printed([] {
                  printRequestFailure(KX_STS_INVALID_CORE_HANDLE, "recover failure array %d\n", 3);
              }));
    EXPECT_EQ("recover failure array 3\n",
              printed([] { printRequestFailure(KX_STS_DEVICE_IS_BUSY, "recover failure array %d\n", 3); }));
}
