/*
 * Drives KX_RunRequest, both through KX_ApiSendMessage and through hand-made plans, against a
 * scripted driver, then inspects the request blocks that driver received. The script moves its
 * generation on with each configuration read and refuses a set number of command writes as stale.
 * That lets the tests count attempts, check each attempt's generation stamp and see which failures
 * stop early. Most tests end by checking that the process-wide lock was released.
 */
#include "api/request_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

#include "api/send_message.h"
#include "api/stale_driver_test.h"
#include "channel/kxtl.h"
#include "support/process_runner.h"

namespace {

using scripted::commandWrites;
using scripted::groupOne;
using scripted::ScriptedDriver;

// The tests expect this channel at offset 4 of each block and the write at offset channel × 512,
// which is 1,024 here.
constexpr std::uint32_t kChannel = 2;

// The other options stay at their defaults, so the first configuration read answers generation 101
// and each later read one higher.
ScriptedDriver::Script staleDriver(int stale, std::uint32_t status = KX_STS_SUCCESS) {
    return scripted::staleDriver({.stale = stale, .status = status});
}

// True when another thread can take the process-wide lock now.
bool lockIsFree() {
    // Takes and drops the lock on a second thread. If the runner had left the lock held, this
    // thread blocks and the five-second wait reports false.
    auto taken = std::async(std::launch::async, [] {
        KXTL_Lock();
        KXTL_Unlock();
    });
    return taken.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

TEST(RequestRunner, SendMessageLayout) {
    ScriptedDriver driver(kChannel, staleDriver(0));
    const KX_GroupRecord group = groupOne();
    EXPECT_EQ(KX_STS_SUCCESS, KX_ApiSendMessage(&group, 1128, 1, 2, 3, 4, 5, 6, 7, 8, 9));
    const auto writes = commandWrites(driver, KX_CMD_SEND_MESSAGE);
    ASSERT_EQ(1u, writes.size());
    const unsigned char* block = writes[0].data.data();
    EXPECT_EQ(1024u, writes[0].length);
    EXPECT_EQ(kChannel * 512u, writes[0].offset);
    EXPECT_EQ(kChannel, KX_GetU32(block, 4));
    // 101 is the generation of the single configuration read: the script's starting 100 plus one.
    EXPECT_EQ(101u, KX_GetU64(block, 8));
    // The caller word 9, passed last to KX_ApiSendMessage, lands at the runner's offset 16.
    EXPECT_EQ(9u, KX_GetU32(block, 16));
    EXPECT_EQ(0u, KX_GetU32(block, 20));
    EXPECT_EQ(2u, KX_GetU32(block, 24));
    EXPECT_EQ(1u, KX_GetU32(block, 28));
    EXPECT_EQ(1128u, KX_GetU32(block, 32));
    for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(i + 1, KX_GetU32(block, 36 + 4 * i)) << i;
    // The word after the eighth parameter stays zero because the block is cleared before fill.
    EXPECT_EQ(0u, KX_GetU32(block, 68));
    EXPECT_TRUE(lockIsFree());
}

TEST(RequestRunner, StaleGenerationIsResentOnAFreshConfiguration) {
    static const struct {
        int stale;
        std::uint32_t status;
        std::size_t writes;
    } cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 1, 3}, {3, 38, 3}, {5, 38, 3}};
    for (const auto& c : cases) {
        ScriptedDriver driver(kChannel, staleDriver(c.stale));
        const KX_GroupRecord group = groupOne();
        EXPECT_EQ(c.status, KX_ApiSendMessage(&group, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1)) << c.stale;
        const auto writes = commandWrites(driver, KX_CMD_SEND_MESSAGE);
        ASSERT_EQ(c.writes, writes.size()) << c.stale;
        // Each attempt is stamped with the generation of its own configuration read.
        for (std::size_t i = 0; i < writes.size(); ++i)
            EXPECT_EQ(101u + i, KX_GetU64(writes[i].data.data(), 8)) << c.stale << " attempt " << i;
        // The test expects one device open per attempt, matching one fresh core each.
        EXPECT_EQ(c.writes, driver.opens()) << c.stale;
    }
}

TEST(RequestRunner, OtherRefusalsAreNotResent) {
    ScriptedDriver driver(kChannel, staleDriver(0, KX_STS_DEVICE_IS_BUSY));
    const KX_GroupRecord group = groupOne();
    EXPECT_EQ(KX_STS_DEVICE_IS_BUSY, KX_ApiSendMessage(&group, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    EXPECT_EQ(1u, commandWrites(driver, KX_CMD_SEND_MESSAGE).size());
}

TEST(RequestRunner, WithoutTheDeviceTheStatusIsInvalidHandle) {
    testsupport::TempDir empty;
    // Points the device directory at an empty folder; the request is expected to stop with
    // KX_STS_INVALID_CORE_HANDLE and still release the lock.
    setenv("RORUDO_DEVICE_DIR", empty.path().c_str(), 1);
    const KX_GroupRecord group = groupOne();
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, KX_ApiSendMessage(&group, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    unsetenv("RORUDO_DEVICE_DIR");
    EXPECT_TRUE(lockIsFree());
}

TEST(RequestRunner, ResolveFailureSendsNothing) {
    for (std::uint32_t notFound : {KX_STS_LOGICAL_DEVICE_NOT_FOUND, KX_STS_PHYSICAL_DEVICE_NOT_FOUND}) {
        ScriptedDriver driver(kChannel, staleDriver(0));
        const KX_GroupRecord group = groupOne();
        KX_RequestPlan plan;
        plan.tag = "test";
        plan.size = KX_FIXED_REQUEST_SIZE;
        plan.command = 3;
        plan.resolve = [&](KX_Core& core, unsigned char*) {
            // A find that returns logicalDeviceCount counts as not found. The default fixture
            // holds no such device, so resolve fails on the first attempt and no command 3 block
            // is written.
            return core.KX_FindLogicalDeviceByName("//./Core1/Route0/Device4") == core.logicalDeviceCount
                       ? notFound
                       : KX_STS_SUCCESS;
        };
        EXPECT_EQ(notFound, KX_RunRequest(&group, plan));
        EXPECT_TRUE(commandWrites(driver, 3).empty());
        EXPECT_TRUE(lockIsFree());
    }
}

TEST(RequestRunner, ArgumentsAndAllocationFailures) {
    KX_RequestPlan plan;
    plan.tag = "test";
    plan.size = KX_FIXED_REQUEST_SIZE;
    // A plan to the group's channel with a null group is refused before the lock is taken or the
    // block allocated.
    EXPECT_EQ(KXTL_STS_INVALID_PARAMETER, KX_RunRequest(nullptr, plan));

    // With the allocation table full, the request block cannot be had: 48, the lock released.
    const KX_GroupRecord group = groupOne();
    std::vector<void*> blocks;
    // Allocates one-byte blocks until KXTL_Alloc returns null, so the runner's TrackedBlock cannot
    // be had.
    for (void* block = KXTL_Alloc(1, "filler"); block != nullptr; block = KXTL_Alloc(1, "filler"))
        blocks.push_back(block);
    EXPECT_EQ(KX_STS_NO_MEMORY_AVAILABLE, KX_ApiSendMessage(&group, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    EXPECT_TRUE(lockIsFree());
    for (void* block : blocks) KXTL_Free(block);
}

TEST(RequestRunner, ListRequestSizes) {
    static const struct {
        std::uint64_t n, size;
    } cases[] = {{0, 1024}, {1, 1536}, {32, 1536}, {33, 2048}, {96, 2560}, {0xFFFFFFFFull, 68719477760ull}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.size, KX_ListRequestSize(c.n)) << c.n;
        EXPECT_EQ((c.n * 16 + 1535) / 512 * 512, KX_ListRequestSize(c.n)) << c.n;
    }
}

}  // namespace
