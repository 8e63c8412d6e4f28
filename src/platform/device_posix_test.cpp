// The POSIX device backend against an in-test device server, and against regular files.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "shared/device_frame.h"
#include "support/device_test_server.h"

namespace {

using devicetest::Reply;
using devicetest::Request;

// Holds what recordCompletion saw. calls tells a completion that never ran (0) from one that ran
// once. errorCode and byteCount keep the values of the last call.
struct Finished {
    int calls = 0;
    std::uint32_t errorCode = 0;
    std::uint32_t byteCount = 0;
};

// The TransferCompletion handed to deviceStartTransfer. context is the caller's Finished, so it
// must live until the alertable wait that runs the completion; transfer keeps it on its own stack
// past waitAlertable.
void recordCompletion(std::uint32_t errorCode, std::uint32_t byteCount, void* context) {
    auto* finished = static_cast<Finished*>(context);
    ++finished->calls;
    finished->errorCode = errorCode;
    finished->byteCount = byteCount;
}

// Events are never closed (the tool keeps its one for the life of the process), so the tests share one too.
platform::EventHandle sharedEvent() {
    // A function-local static is initialised on the first call only, so every fixture and test
    // waits on this same handle.
    static const platform::EventHandle event = platform::eventCreate(false);
    return event;
}

// Each test gets a fresh server_, and handlers are registered on it with serve. The socket device
// names opened below reach those handlers, as the tests' results show.
class DevicePosixTest : public ::testing::Test {
  protected:
    void SetUp() override { event_ = sharedEvent(); }

    platform::DeviceHandle open(const char* name) {
        return platform::deviceOpen(name, platform::Disposition::kOpenAlways,
                                    platform::kShareRead | platform::kShareWrite,
                                    platform::kDeviceOverlapped | platform::kDeviceNoBuffering);
    }

    // Runs one transfer to its completion and returns what the completion saw; calls stays 0 and
    // refusal holds the error when the start was refused.
    Finished transfer(platform::DeviceHandle device, bool isRead, void* buffer, std::uint32_t length,
                      std::uint64_t offset, std::uint32_t* refusal) {
        // Finished lives here until after waitAlertable, because the queued completion writes into
        // it through the context pointer.
        Finished finished;
        *refusal = platform::deviceStartTransfer(device, isRead, buffer, length, offset, recordCompletion,
                                                 &finished);
        // A refused start queued no completion, so the wait is skipped and calls stays 0.
        if (*refusal != 0) return finished;
        EXPECT_EQ(0, finished.calls) << "a completion runs only inside an alertable wait";
        // deviceStartTransfer queued one completion for this thread, and the event is never set
        // here, so the wait should end by running it.
        EXPECT_EQ(platform::WaitResult::kCompletionRan, platform::waitAlertable(event_));
        return finished;
    }

    devicetest::DeviceTestServer server_;
    platform::EventHandle event_ = 0;
};

// Nothing serves this name, so connect fails with ENOENT or ECONNREFUSED. errorFromErrno maps both
// to kErrorFileNotFound, which is expected to be 2.
TEST_F(DevicePosixTest, MissingDeviceFailsToOpenWithFileNotFound) {
    EXPECT_EQ(0u, open("\\\\.\\KXConfig7"));
    EXPECT_EQ(2u, platform::deviceOpenError());
}

TEST_F(DevicePosixTest, NamesThatLeaveTheDeviceFolderAreRefused) {
    // Each name fails isPlainDeviceName after the prefix: "..", ".", the empty name, and a name
    // holding a slash. openSocket returns 0 before any socket is made.
    for (const char* name : {"\\\\.\\..", "\\\\.\\.", "\\\\.\\", "\\\\.\\sub/KXConfig0"}) {
        EXPECT_EQ(0u, open(name)) << name;
        EXPECT_NE(0u, platform::deviceOpenError()) << name;
    }
}

// A handle is the slot index plus one, and addDevice takes the lowest free slot. With an empty
// table, first=1 and second=2; closing 1 frees slot 0, so third is 1 again.
TEST_F(DevicePosixTest, HandlesAreSmallDistinctAndReused) {
    ASSERT_TRUE(
        server_.serve("KXConfig0", devicetest::memoryDevice(std::make_shared<std::vector<unsigned char>>())));
    const platform::DeviceHandle first = open("\\\\.\\KXConfig0");
    const platform::DeviceHandle second = open("\\\\.\\KXConfig0");
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, second);
    EXPECT_EQ(0u, platform::deviceOpenError());
    EXPECT_NE(first, second);
    // Checks that the handle fits in 32 bits.
    EXPECT_LE(second, 0xFFFFFFFFu);
    platform::deviceClose(first);
    const platform::DeviceHandle third = open("\\\\.\\KXConfig0");
    EXPECT_EQ(first, third);
    platform::deviceClose(second);
    platform::deviceClose(third);
}

// Writes 8192 bytes at offset 3*512=1536, reads them back, then checks both request heads the
// server recorded.
TEST_F(DevicePosixTest, ReadAndWriteCarryOffsetLengthAndData) {
    auto storage = std::make_shared<std::vector<unsigned char>>();
    std::vector<Request> seen;
    auto memory = devicetest::memoryDevice(storage);
    ASSERT_TRUE(server_.serve("KXConfig0", [&](const Request& request) {
        seen.push_back(request);
        return memory(request);
    }));
    const platform::DeviceHandle device = open("\\\\.\\KXConfig0");
    ASSERT_NE(0u, device);

    std::vector<unsigned char> out(8192);
    // i*7 truncated to a byte gives a pattern in which a shifted or misplaced block would not
    // compare equal.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<unsigned char>(i * 7);
    std::uint32_t refusal = 0;
    Finished wrote = transfer(device, false, out.data(), 8192, 3 * 512, &refusal);
    ASSERT_EQ(0u, refusal);
    EXPECT_EQ(1, wrote.calls);
    EXPECT_EQ(0u, wrote.errorCode);
    EXPECT_EQ(8192u, wrote.byteCount);

    std::vector<unsigned char> in(8192, 0xEE);
    Finished read = transfer(device, true, in.data(), 8192, 3 * 512, &refusal);
    ASSERT_EQ(0u, refusal);
    EXPECT_EQ(0u, read.errorCode);
    EXPECT_EQ(8192u, read.byteCount);
    EXPECT_EQ(out, in);

    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(device_frame::kOpWrite, seen[0].head.op);
    EXPECT_EQ(1536u, seen[0].head.offset);
    EXPECT_EQ(8192u, seen[0].head.length);
    EXPECT_EQ(out, seen[0].data);
    EXPECT_EQ(device_frame::kOpRead, seen[1].head.op);
    // deviceStartTransfer sets dataLength to 0 for a read, so no data part follows the request
    // head.
    EXPECT_EQ(0u, seen[1].head.dataLength);
    platform::deviceClose(device);
}

// Replies are served in case order through next. finishSocketTransfer hands reply.error and
// reply.dataLength to the completion unchanged for reads, even when the error is non-zero, as in
// the "error with data" case.
TEST_F(DevicePosixTest, ErrorCodesAndShortReadsReachTheCompletion) {
    struct Case {
        const char* what;
        std::uint32_t error;
        std::size_t replyBytes;
    };
    const Case cases[] = {
        {"end of file", 38, 0},
        {"device error", 1117, 0},
        {"short read", 0, 100},
        {"error with data", 31, 16},
    };
    std::size_t next = 0;
    ASSERT_TRUE(server_.serve("KXConfig0", [&](const Request&) {
        Reply reply;
        reply.error = cases[next].error;
        reply.data.assign(cases[next].replyBytes, 0x5A);
        ++next;
        return reply;
    }));
    const platform::DeviceHandle device = open("\\\\.\\KXConfig0");
    ASSERT_NE(0u, device);
    for (const Case& c : cases) {
        std::vector<unsigned char> in(1024, 0);
        std::uint32_t refusal = 0;
        const Finished read = transfer(device, true, in.data(), 1024, 0, &refusal);
        ASSERT_EQ(0u, refusal) << c.what;
        EXPECT_EQ(c.error, read.errorCode) << c.what;
        EXPECT_EQ(c.replyBytes, read.byteCount) << c.what;
        // in[0] is 0x5A only when the reply carried data.
        EXPECT_EQ(0x5A * (c.replyBytes > 0), in[0]) << c.what;
        // For the short read, 100 bytes come back, so in[100] must still be 0. Cases without data
        // check in[0].
        EXPECT_EQ(0, in[c.replyBytes]) << c.what << ": bytes past the reply stay untouched";
    }
    platform::deviceClose(device);
}

// Every way the server can break the conversation gives error 31 and leaves the caller's memory alone;
// the connection is then dropped and later transfers on the handle are refused.
TEST_F(DevicePosixTest, BrokenRepliesGiveErrorsNeverOverruns) {
    // Builds a reply from hand-made frame bytes that also ends the connection. The cases below use
    // it for frames that are cut short or malformed.
    auto rawThenDrop = [](std::vector<unsigned char> bytes) {
        Reply reply;
        reply.raw = std::move(bytes);
        reply.dropConnection = true;
        return reply;
    };
    std::vector<unsigned char> badMagic = devicetest::encodeReply(0, 0);
    badMagic[0] ^= 1;
    Reply drop;
    drop.dropConnection = true;
    Reply tooLong;
    tooLong.data.assign(200, 0x77);
    struct Case {
        const char* what;
        Reply reply;
    };
    // "reply longer than asked" sends 200 bytes against a 100-byte read. receiveReply rejects the
    // head, because dataLength exceeds maxData, before any data is received into in.
    const Case cases[] = {
        {"connection dropped mid-transfer", drop},
        {"reply longer than asked", tooLong},
        {"bad magic", rawThenDrop(badMagic)},
        {"head cut short", rawThenDrop({0x52, 0x4B, 0x52})},
        {"data cut short", rawThenDrop(devicetest::encodeReply(0, 64, std::vector<unsigned char>(10, 1)))},
        {"length beyond the frame limit",
         rawThenDrop(devicetest::encodeReply(0, device_frame::kMaxData + 1))},
    };
    for (const Case& c : cases) {
        // This local server shadows server_, so each case starts on a fresh connection.
        devicetest::DeviceTestServer server;
        ASSERT_TRUE(server.serve("KXConfig0", [&](const Request&) { return c.reply; }));
        const platform::DeviceHandle device = open("\\\\.\\KXConfig0");
        ASSERT_NE(0u, device) << c.what;
        std::vector<unsigned char> in(100, 0);
        std::uint32_t refusal = 0;
        const Finished read = transfer(device, true, in.data(), 100, 0, &refusal);
        EXPECT_EQ(0u, refusal) << c.what;
        EXPECT_EQ(device_frame::kErrorGenFailure, read.errorCode) << c.what;

        // The failed reply made breakConnection set the slot's fd to -1 while keeping the handle.
        // The next start is therefore refused with kErrorGenFailure before anything is sent, and
        // deviceClose still frees the slot.
        transfer(device, true, in.data(), 100, 0, &refusal);
        EXPECT_EQ(device_frame::kErrorGenFailure, refusal) << c.what;
        platform::deviceClose(device);
    }
}

// The closed handle's slot is kFree. 0 and 999999 fall outside 1..1024. findDevice rejects all
// three, so the start returns kErrorInvalidHandle and no completion is queued.
TEST_F(DevicePosixTest, TransfersOnClosedOrUnknownHandlesAreRefused) {
    ASSERT_TRUE(
        server_.serve("KXConfig0", devicetest::memoryDevice(std::make_shared<std::vector<unsigned char>>())));
    const platform::DeviceHandle device = open("\\\\.\\KXConfig0");
    ASSERT_NE(0u, device);
    platform::deviceClose(device);
    unsigned char buffer[16] = {};
    std::uint32_t refusal = 0;
    for (platform::DeviceHandle handle :
         {device, platform::DeviceHandle{0}, platform::DeviceHandle{999999}}) {
        const Finished finished = transfer(handle, true, buffer, sizeof(buffer), 0, &refusal);
        EXPECT_EQ(device_frame::kErrorInvalidHandle, refusal) << handle;
        EXPECT_EQ(0, finished.calls);
    }
}

// The server is destroyed after the connection opened. The 65536-byte write may fail in sendmsg,
// where MSG_NOSIGNAL keeps SIGPIPE away and the start is refused. It may also be accepted into the
// socket buffer and then fail in receiveReply, which reports the error through the completion.
TEST_F(DevicePosixTest, VanishedServerRefusesTheTransferWithoutSigpipe) {
    auto server = std::make_unique<devicetest::DeviceTestServer>();
    ASSERT_TRUE(
        server->serve("KXConfig0", devicetest::memoryDevice(std::make_shared<std::vector<unsigned char>>())));
    const platform::DeviceHandle device = open("\\\\.\\KXConfig0");
    ASSERT_NE(0u, device);
    server.reset();

    std::vector<unsigned char> out(65536, 1);
    std::uint32_t refusal = 0;
    const Finished wrote = transfer(device, false, out.data(), 65536, 0, &refusal);
    // Takes the refusal when there is one, else the completion's error, so either of the two
    // failure points passes.
    EXPECT_NE(0u, refusal != 0 ? refusal : wrote.errorCode);
    platform::deviceClose(device);
}

// Code 1 replies with error 50. Code 2 replies with one byte more than the output asked for.
// 270339 echoes the input back.
TEST_F(DevicePosixTest, DeviceControlSendsInputAndReturnsOutput) {
    std::vector<Request> seen;
    ASSERT_TRUE(server_.serve("KXConfig0", [&](const Request& request) {
        seen.push_back(request);
        Reply reply;
        if (request.head.code == 1) reply.error = 50;
        if (request.head.code == 2) reply.data.assign(request.head.length + 1, 9);  // longer than the output
        if (request.head.code == 270339) reply.data = request.data;
        return reply;
    }));
    const platform::DeviceHandle device = open("\\\\.\\KXConfig0");
    ASSERT_NE(0u, device);

    unsigned char input[44];
    for (int i = 0; i < 44; ++i) input[i] = static_cast<unsigned char>(i);
    unsigned char output[44] = {};
    std::uint32_t returned = 99;
    // request.length carries outputLength (44), and the 44-byte echo fits within it.
    EXPECT_EQ(0u, platform::deviceControl(device, 270339, input, 44, output, 44, &returned));
    EXPECT_EQ(44u, returned);
    EXPECT_EQ(0, std::memcmp(input, output, 44));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(device_frame::kOpControl, seen[0].head.op);
    EXPECT_EQ(270339u, seen[0].head.code);
    EXPECT_EQ(44u, seen[0].head.length);

    returned = 99;
    // A non-zero reply error is returned as is. bytesReturned stays 0, since deviceControl zeroes
    // it before anything else.
    EXPECT_EQ(50u, platform::deviceControl(device, 1, input, 44, output, 44, &returned));
    EXPECT_EQ(0u, returned);

    // The 9-byte reply exceeds the 8-byte output, so receiveReply fails before reading the data.
    // The connection is broken and kErrorGenFailure is returned.
    std::vector<unsigned char> small(8);  // an overrun would trip the address sanitizer
    EXPECT_EQ(device_frame::kErrorGenFailure,
              platform::deviceControl(device, 2, nullptr, 0, small.data(), 8, &returned));
    EXPECT_EQ(0u, returned);
    platform::deviceClose(device);
}

// SetUp makes a fresh directory but never creates path_, so each test starts with no file.
// TearDown ignores the results of unlink and rmdir.
class PlainFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vezer-file-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        dir_ = pattern;
        path_ = dir_ + "/image.bin";
        event_ = sharedEvent();
    }
    void TearDown() override {
        ::unlink(path_.c_str());
        ::rmdir(dir_.c_str());
    }

    // openFlagsFor ignores the share value and looks only at the write-through flag.
    platform::DeviceHandle open(platform::Disposition disposition) {
        return platform::deviceOpen(path_.c_str(), disposition, platform::kShareNone,
                                    platform::kDeviceOverlapped);
    }

    Finished transfer(platform::DeviceHandle device, bool isRead, void* buffer, std::uint32_t length,
                      std::uint64_t offset) {
        Finished finished;
        EXPECT_EQ(0u, platform::deviceStartTransfer(device, isRead, buffer, length, offset, recordCompletion,
                                                    &finished));
        EXPECT_EQ(platform::WaitResult::kCompletionRan, platform::waitAlertable(event_));
        return finished;
    }

    std::string dir_;
    std::string path_;
    platform::EventHandle event_ = 0;
};

// The first open hits ENOENT (2). kCreateNew uses O_CREAT|O_EXCL, so the second kCreateNew hits
// EEXIST (80). kOpenAlways keeps the 10 bytes, so a 16-byte read is a successful short read of 10.
// A read at offset 10 moves nothing and gives 38. deviceControl on a file gives
// kErrorInvalidFunction (1). kCreateAlways truncates through O_TRUNC, so reading at 0 gives 38 as
// well.
TEST_F(PlainFileTest, DispositionsFollowCreateFileRules) {
    EXPECT_EQ(0u, open(platform::Disposition::kOpenExisting));
    EXPECT_EQ(2u, platform::deviceOpenError());

    platform::DeviceHandle created = open(platform::Disposition::kCreateNew);
    ASSERT_NE(0u, created);
    unsigned char data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(0u, transfer(created, false, data, 10, 0).errorCode);
    platform::deviceClose(created);

    EXPECT_EQ(0u, open(platform::Disposition::kCreateNew));
    EXPECT_EQ(80u, platform::deviceOpenError());

    platform::DeviceHandle kept = open(platform::Disposition::kOpenAlways);
    ASSERT_NE(0u, kept);
    unsigned char back[16] = {};
    const Finished shortRead = transfer(kept, true, back, 16, 0);
    EXPECT_EQ(0u, shortRead.errorCode);
    EXPECT_EQ(10u, shortRead.byteCount);
    EXPECT_EQ(0, std::memcmp(data, back, 10));
    EXPECT_EQ(38u, transfer(kept, true, back, 16, 10).errorCode);
    EXPECT_EQ(1u, platform::deviceControl(kept, 1, nullptr, 0, nullptr, 0, nullptr));
    platform::deviceClose(kept);

    platform::DeviceHandle truncated = open(platform::Disposition::kCreateAlways);
    ASSERT_NE(0u, truncated);
    EXPECT_EQ(38u, transfer(truncated, true, back, 16, 0).errorCode);
    platform::deviceClose(truncated);
}

// Waits return kSignalled while the event is set, and the second wait shows it stays set.
TEST(DeviceWait, SignalledEventAndWaitsAcrossThreads) {
    const platform::EventHandle event = sharedEvent();
    ASSERT_NE(0u, event);
    platform::eventSet(event);
    EXPECT_EQ(platform::WaitResult::kSignalled, platform::waitAlertable(event));
    EXPECT_EQ(platform::WaitResult::kSignalled, platform::waitAlertable(event)) << "manual reset: stays set";

    platform::eventReset(event);
    // The waiter blocks until this thread sets the event about 20 ms later.
    std::thread setter([event] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        platform::eventSet(event);
    });
    EXPECT_EQ(platform::WaitResult::kSignalled, platform::waitAlertable(event));
    setter.join();
    // Leaves the shared event reset for the other tests, whose waits expect a completion to run
    // rather than a signal.
    platform::eventReset(event);
    // Handle 0 is refused with kFailed.
    EXPECT_EQ(platform::WaitResult::kFailed, platform::waitAlertable(0));
}

// The lock is entered twice and left once, then checked after a 30 ms sleep. The other thread must
// still be blocked then, and it gets in only after the second leave.
TEST(ProcessLock, IsReentrantAndExcludesOtherThreads) {
    platform::processLockEnter();
    platform::processLockEnter();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        platform::processLockEnter();
        entered = true;
        platform::processLockLeave();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    platform::processLockLeave();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(entered) << "still held once";
    platform::processLockLeave();
    other.join();
    EXPECT_TRUE(entered);
}

}  // namespace
