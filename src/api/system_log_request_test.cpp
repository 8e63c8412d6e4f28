/*
 * Tests KX_ApiWriteSystemLog against a test device server that records every request it receives.
 * A successful write sends exactly one control request, and that request carries the event block.
 * Failures report the server's error code, a device that cannot be opened, or an allocation table
 * that is full. SystemLogDevice shares its request record between the server's handler and the
 * test, so both reach it only under one mutex.
 */
#include "api/system_log_request.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "channel/kx_status.h"
#include "channel/kxtl.h"
#include "channel/le_bytes.h"
#include "platform/device_frame.h"
#include "support/device_test_server.h"
#include "support/process_runner.h"

namespace {

// Eight arguments, the last with every bit set, so the block is checked at the top of the u32
// range too.
constexpr std::array<std::uint32_t, KX_SYSTEM_LOG_ARGUMENTS> kArguments = {1, 2, 3, 4, 5, 6, 7, 0xFFFFFFFFu};

// Serves \\.\KXConfig0 and answers every device control with error.
class SystemLogDevice {
  public:
    explicit SystemLogDevice(std::uint32_t error) {
        EXPECT_TRUE(server_.serve("KXConfig0", [this, error](const devicetest::Request& request) {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
            devicetest::Reply reply;
            reply.error = error;
            // On success the reply echoes the request's data; with an error it carries none.
            if (error == 0) reply.data = request.data;
            return reply;
        }));
    }
    std::vector<devicetest::Request> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

  private:
    std::mutex mutex_;
    std::vector<devicetest::Request> requests_;
    devicetest::DeviceTestServer server_;  // last: stopped before the record goes
};

TEST(SystemLogRequest, OneDeviceControlWithTheEventBlock) {
    SystemLogDevice device(0);
    std::uint32_t error = 99;
    // The error starts at 99, so the check below proves the call itself writes 0 on success.
    EXPECT_EQ(KX_STS_SUCCESS, KX_ApiWriteSystemLog(0xC1E003F8u, kArguments, &error));
    EXPECT_EQ(0u, error);
    const auto requests = device.requests();
    ASSERT_EQ(1u, requests.size());  // no channel id, no configuration read: the one call
    EXPECT_EQ(device_frame::kOpControl, requests[0].head.op);
    EXPECT_EQ(KX_SYSTEM_LOG_CONTROL, requests[0].head.code);
    ASSERT_EQ(KX_SYSTEM_LOG_BLOCK_SIZE, requests[0].data.size());
    const unsigned char* block = requests[0].data.data();
    // Block layout: the event code at offsets 0 and 4, the argument count 8 at offset 8, then the
    // arguments at 4-byte steps from offset 12, so argument 7 sits at 12 + 28 = 40.
    EXPECT_EQ(0xC1E003F8u, KX_GetU32(block, 0));
    EXPECT_EQ(0xC1E003F8u, KX_GetU32(block, 4));
    EXPECT_EQ(8u, KX_GetU32(block, 8));
    for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(kArguments[i], KX_GetU32(block, 12 + 4 * i)) << i;
}

TEST(SystemLogRequest, FailuresCarryTheSystemErrorCode) {
    {
        SystemLogDevice device(device_frame::kErrorNotSupported);
        std::uint32_t error = 0;
        EXPECT_EQ(KX_STS_FAILURE, KX_ApiWriteSystemLog(1, kArguments, &error));
        EXPECT_EQ(device_frame::kErrorNotSupported, error);
        EXPECT_EQ(1u, device.requests().size());  // one attempt
    }
    testsupport::TempDir empty;
    // With the device directory pointed at an empty directory there is no KXConfig0 to open, so
    // the call fails before sending anything.
    setenv("RORUDO_DEVICE_DIR", empty.path().c_str(), 1);
    std::uint32_t error = 0;
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, KX_ApiWriteSystemLog(1, kArguments, &error));
    EXPECT_NE(0u, error);
    unsetenv("RORUDO_DEVICE_DIR");

    // Allocating until KXTL_Alloc returns null fills the table, so the write's own block
    // allocation fails; every filler is freed afterwards so later tests can allocate.
    std::vector<void*> blocks;
    for (void* block = KXTL_Alloc(1, "filler"); block != nullptr; block = KXTL_Alloc(1, "filler"))
        blocks.push_back(block);
    EXPECT_EQ(KX_STS_NO_MEMORY_AVAILABLE, KX_ApiWriteSystemLog(1, kArguments, &error));
    for (void* block : blocks) KXTL_Free(block);
}

}  // namespace
