// Opening and transfers through the channel, against an in-test device server standing in for the driver.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "channel/kxtl.h"
#include "shared/device_frame.h"
#include "support/console_capture.h"
#include "support/device_test_server.h"

namespace {

using devicetest::Reply;
using devicetest::Request;

// A tracked block freed at the end of the test.
class TrackedBlock {
  public:
    // Allocating through KXTL_Alloc is what lets buffers inside this block pass the tracked-buffer
    // check in KXTL_DeviceIo.
    explicit TrackedBlock(std::uint64_t size)
        : block_(static_cast<unsigned char*>(KXTL_Alloc(size, "test"))) {}
    ~TrackedBlock() { KXTL_Free(block_); }
    // Copying is refused because two owners would each free the same block in their destructors.
    TrackedBlock(const TrackedBlock&) = delete;
    TrackedBlock& operator=(const TrackedBlock&) = delete;
    unsigned char* get() const { return block_; }

  private:
    unsigned char* block_;
};

class DeviceIoTest : public ::testing::Test {
  protected:
    // Core1 with device 0 resolves to \\.\KXConfig0. Mode 8 is open-always shared for read and
    // write, since (8-1)/2 = 3 picks kOpenAlways, and buffering type 3 adds no-buffering to the
    // overlapped flag.
    std::uint32_t openConfig() { return KXTL_OpenDevice("//./Core1/Route0/Device0", 8, 3); }

    devicetest::DeviceTestServer server_;
};

TEST_F(DeviceIoTest, RoutesOpenTheirDevices) {
    ASSERT_TRUE(
        server_.serve("KXConfig1", devicetest::memoryDevice(std::make_shared<std::vector<unsigned char>>())));
    ASSERT_TRUE(
        server_.serve("Device3_5", devicetest::memoryDevice(std::make_shared<std::vector<unsigned char>>())));
    // Core2/Route0/Device0 gives \\.\KXConfig1 and Core1/Route3/Device5 gives \\.\Device3_5. A
    // name without the leading // is used unchanged, so all three paths reach the two served
    // devices.
    for (const char* path : {"//./Core2/Route0/Device0", "//./Core1/Route3/Device5", "\\\\.\\KXConfig1"}) {
        const std::uint32_t handle = KXTL_OpenDevice(path, 8, 3);
        EXPECT_NE(0u, handle) << path;
        KXTL_CloseDevice(handle);
    }
    // Core3 resolves to \\.\KXConfig2, which nothing serves, so the open fails and 0 comes back.
    EXPECT_EQ(0u, KXTL_OpenDevice("//./Core3/Route0/Device0", 8, 3)) << "no such device";
}

TEST_F(DeviceIoTest, ModesAndBufferingTypesOutsideTheirRangesOpenNothing) {
    ASSERT_TRUE(
        server_.serve("KXConfig0", devicetest::memoryDevice(std::make_shared<std::vector<unsigned char>>())));
    for (std::uint32_t mode = 1; mode <= 8; ++mode) {
        // 1 + mode % 3 cycles through 2, 3, 1, ..., so every buffering type is paired with some
        // mode.
        const std::uint32_t handle = KXTL_OpenDevice("//./Core1/Route0/Device0", mode, 1 + mode % 3);
        EXPECT_NE(0u, handle) << "mode " << mode;
        KXTL_CloseDevice(handle);
    }
    EXPECT_EQ(0u, KXTL_OpenDevice("//./Core1/Route0/Device0", 0, 3));
    EXPECT_EQ(0u, KXTL_OpenDevice("//./Core1/Route0/Device0", 9, 3));
    EXPECT_EQ(0u, KXTL_OpenDevice("//./Core1/Route0/Device0", 8, 0));
    EXPECT_EQ(0u, KXTL_OpenDevice("//./Core1/Route0/Device0", 8, 4));
}

TEST_F(DeviceIoTest, OpenModesMapToCreationDispositions) {
    const std::string path = server_.dir() + "/image.bin";
    struct Step {
        std::uint32_t mode;
        bool opens;
    };
    // No file yet: open-existing (5, 6) fails, create-new (1) creates; then create-new (2) fails on it.
    const Step steps[] = {{5, false}, {6, false}, {1, true}, {2, false},
                          {5, true},  {3, true},  {7, true}, {8, true}};
    for (const Step& step : steps) {
        // The path has no leading //, so it is opened as a plain file, and buffering type 1 adds
        // no flag. Modes 3 and 7 map to create-always and open-always, and both succeed once the
        // file exists.
        const std::uint32_t handle = KXTL_OpenDevice(path.c_str(), step.mode, 1);
        EXPECT_EQ(step.opens, handle != 0) << "mode " << step.mode;
        KXTL_CloseDevice(handle);
    }
    ::unlink(path.c_str());
}

TEST_F(DeviceIoTest, ReadWriteAndEndOfFileGiveTheirStatuses) {
    // The storage is shared with the memory device, so the test can inspect what the write put
    // there.
    auto storage = std::make_shared<std::vector<unsigned char>>();
    ASSERT_TRUE(server_.serve("KXConfig0", devicetest::memoryDevice(storage)));
    const std::uint32_t handle = openConfig();
    ASSERT_NE(0u, handle);

    // The extra 4096 bytes leave room for KXTL_PageAlign to move the start up to a page boundary
    // while keeping 8192 bytes inside the tracked block.
    TrackedBlock block(8192 + 4096);
    unsigned char* buffer = KXTL_PageAlign(block.get());
    for (int i = 0; i < 8192; ++i) buffer[i] = static_cast<unsigned char>(i % 251);
    EXPECT_EQ(KX_STS_SUCCESS, KXTL_DeviceIo(KXTL_WRITE, handle, buffer, 7 * 512, 8192));
    // Writing 8192 bytes at offset 3584 grows the store to 11776 bytes, with the pattern starting
    // at byte 3584.
    ASSERT_EQ(7u * 512 + 8192, storage->size());
    EXPECT_EQ(0, std::memcmp(buffer, storage->data() + 7 * 512, 8192));

    std::memset(buffer, 0, 8192);
    EXPECT_EQ(KX_STS_SUCCESS, KXTL_DeviceIo(KXTL_READ, handle, buffer, 7 * 512 + 1, 1024));
    EXPECT_EQ(1, buffer[0]);
    // An offset of 1 MiB lies past the 11776 stored bytes, and the channel reports this as
    // KX_STS_EOF rather than as a failure.
    EXPECT_EQ(KX_STS_EOF, KXTL_DeviceIo(KXTL_READ, handle, buffer, 1u << 20, 1024));
    EXPECT_EQ(KX_STS_SUCCESS, KXTL_DeviceIo(KXTL_READ, handle, buffer, 7 * 512, 8192));
    KXTL_CloseDevice(handle);
}

TEST_F(DeviceIoTest, DriverErrorsOtherThanEndOfFileAreFailures) {
    std::uint32_t nextError = 0;
    ASSERT_TRUE(server_.serve("KXConfig0", [&](const Request&) {
        Reply reply;
        // nextError is captured by reference, so each loop pass sets the error that the next reply
        // carries.
        reply.error = nextError;
        return reply;
    }));
    const std::uint32_t handle = openConfig();
    ASSERT_NE(0u, handle);
    TrackedBlock block(512);
    const struct {
        std::uint32_t error;
        std::uint32_t status;
    } cases[] = {{0, KX_STS_SUCCESS},
                 {38, KX_STS_EOF},
                 {31, KX_STS_FAILURE},
                 {1117, KX_STS_FAILURE},
                 {2, KX_STS_FAILURE}};
    // In statusOfError only error 38 maps to KX_STS_EOF; 0 is success and any other code is a
    // failure.
    for (const auto& c : cases) {
        nextError = c.error;
        EXPECT_EQ(c.status, KXTL_DeviceIo(KXTL_WRITE, handle, block.get(), 0, 512)) << c.error;
    }
    KXTL_CloseDevice(handle);
}

TEST_F(DeviceIoTest, BuffersOutsideTrackedBlocksAreRefusedBeforeAnyTransfer) {
    ASSERT_TRUE(
        server_.serve("KXConfig0", devicetest::memoryDevice(std::make_shared<std::vector<unsigned char>>())));
    const std::uint32_t handle = openConfig();
    ASSERT_NE(0u, handle);
    TrackedBlock block(1000);
    unsigned char onStack[200] = {};
    // 900 + 200 ends 100 bytes past the 1000-byte block, so the range does not lie inside one
    // tracked block.
    EXPECT_EQ(KXTL_STS_INVALID_BUFFER, KXTL_DeviceIo(KXTL_READ, handle, block.get() + 900, 0, 200));
    EXPECT_EQ(KXTL_STS_INVALID_BUFFER, KXTL_DeviceIo(KXTL_WRITE, handle, onStack, 0, 200));
    EXPECT_EQ(0, server_.requestCount());
    // 800 + 200 ends exactly at the block's end, which still counts as inside it.
    EXPECT_EQ(KX_STS_SUCCESS, KXTL_DeviceIo(KXTL_WRITE, handle, block.get() + 800, 0, 200));
    EXPECT_EQ(1, server_.requestCount());
    KXTL_CloseDevice(handle);
}

TEST_F(DeviceIoTest, RefusedStartsPrintTheErrorAndFail) {
    ASSERT_TRUE(
        server_.serve("KXConfig0", devicetest::memoryDevice(std::make_shared<std::vector<unsigned char>>())));
    const std::uint32_t handle = openConfig();
    ASSERT_NE(0u, handle);
    // The handle is closed before use, so the platform refuses to start either transfer, and
    // printStartFailure writes the refusal code to the console.
    KXTL_CloseDevice(handle);
    TrackedBlock block(64);

    testsupport::ConsoleCapture capture;
    const std::uint32_t readStatus = KXTL_DeviceIo(KXTL_READ, handle, block.get(), 0, 64);
    const std::uint32_t writeStatus = KXTL_DeviceIo(KXTL_WRITE, handle, block.get(), 0, 64);
    const std::string printed = capture.text();
    EXPECT_EQ(KX_STS_FAILURE, readStatus);
    EXPECT_EQ(KX_STS_FAILURE, writeStatus);
    EXPECT_EQ("Read from file failed, error=6\nWrite to file failed, error=6\n", printed);
}

TEST_F(DeviceIoTest, ABrokenOrVanishedDriverFailsCleanly) {
    // Each offset breaks the reply in a different way: the connection drops at 512, the data runs
    // 10 bytes longer than asked at 1024, and a bare 12-byte reply is sent at 1536.
    ASSERT_TRUE(server_.serve("KXConfig0", [](const Request& request) {
        Reply reply;
        if (request.head.offset == 512) reply.dropConnection = true;
        if (request.head.offset == 1024) reply.data.assign(request.head.length + 10, 1);
        if (request.head.offset == 1536) reply.raw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        return reply;
    }));
    TrackedBlock block(1024);
    for (std::uint64_t offset : {512u, 1024u, 1536u}) {
        // Each case gets a fresh handle, because the broken reply leaves the previous handle
        // unable to start another transfer, as the read at offset 0 below shows with its printed
        // error.
        const std::uint32_t handle = openConfig();
        ASSERT_NE(0u, handle);
        EXPECT_EQ(KX_STS_FAILURE, KXTL_DeviceIo(KXTL_READ, handle, block.get(), offset, 1000)) << offset;
        {
            testsupport::ConsoleCapture capture;
            EXPECT_EQ(KX_STS_FAILURE, KXTL_DeviceIo(KXTL_READ, handle, block.get(), 0, 1000)) << offset;
            EXPECT_EQ("Read from file failed, error=31\n", capture.text()) << offset;
        }
        KXTL_CloseDevice(handle);
    }

    const std::uint32_t handle = openConfig();
    ASSERT_NE(0u, handle);
    // Stopping the server after a successful open leaves the handle open, but the start of the
    // next write is refused and its error is printed.
    server_.stop();
    testsupport::ConsoleCapture capture;
    EXPECT_EQ(KX_STS_FAILURE, KXTL_DeviceIo(KXTL_WRITE, handle, block.get(), 0, 1000));
    EXPECT_EQ("Write to file failed, error=31\n", capture.text());
    KXTL_CloseDevice(handle);
}

}  // namespace
