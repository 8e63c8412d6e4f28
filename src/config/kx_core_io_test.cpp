// KX_Core's transfers against a small scripted driver serving KXConfig0 in a private device folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "channel/kxtl.h"
#include "config/kx_core.h"
#include "channel/le_bytes.h"
#include "config/reply_fixture_test.h"
#include "config/scripted_driver_test.h"
#include "channel/tracked_block.h"
#include "support/process_runner.h"

namespace {

using scripted::Bytes;
using scripted::ScriptedDriver;
using scripted::Transfer;

constexpr std::uint32_t kChannel = 3;
constexpr std::uint32_t kErrorGenFailure = 31;

// The read request most recently written before this transfer.
std::uint32_t lastReadCode(const std::vector<Transfer>& before) {
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        if (!it->isRead && it->data.size() >= 40 && KX_GetU32(it->data.data(), 0) == 1)
            return KX_GetU32(it->data.data(), 32);
    }
    return 0;
}

// A driver with one controller in its configuration, generation 77, that answers status reads with
// statusAnswer and refuses every write of command 39.
ScriptedDriver::Script refusingDriver(std::uint32_t statusError, std::uint32_t status) {
    return [=](const Transfer& t, const std::vector<Transfer>& before) -> ScriptedDriver::Answer {
        if (!t.isRead) {
            const std::uint32_t command = KX_GetU32(t.data.data(), 0);
            if (command == 39) return {kErrorGenFailure, {}};
            if (command == 1 && KX_GetU32(t.data.data(), 32) == KX_READ_LAST_STATUS) return {statusError, {}};
            return {0, {}};
        }
        if (lastReadCode(before) == KX_READ_CONFIG) {
            ReplyFixture reply;
            reply.generation(77);
            reply.controller(5, 0);
            return {0, Bytes(reply.data(), reply.data() + ReplyFixture::kSize)};
        }
        Bytes answer(8, 0);
        KX_PutU32(answer.data(), 0, status);
        return {0, answer};
    };
}

struct RequestBlock {
    TrackedBlock block{KX_READ_REQUEST_SIZE + KX_PAGE_SIZE, "test"};
    unsigned char* bytes = block.pageAligned(KX_READ_REQUEST_SIZE);
};

TEST(KxCoreIo, ConstructionReadsChannelIdAndConfiguration) {
    ScriptedDriver driver(kChannel, refusingDriver(0, 1));
    KX_Core core(".", "Core1");
    ASSERT_NE(0u, core.channelHandle);
    EXPECT_EQ(kChannel, core.channelId);
    EXPECT_EQ(77u, core.generation);
    EXPECT_EQ(1u, core.controllerCount);

    const auto transfers = driver.transfers();
    ASSERT_EQ(2u, transfers.size());
    const Transfer& request = transfers[0];
    EXPECT_FALSE(request.isRead);
    EXPECT_EQ(kChannel * 512u, request.offset);
    EXPECT_EQ(8192u, request.length);
    EXPECT_EQ(1u, KX_GetU32(request.data.data(), 0));
    EXPECT_EQ(kChannel, KX_GetU32(request.data.data(), 4));
    EXPECT_EQ(0u, KX_GetU64(request.data.data(), 8));
    EXPECT_EQ(2u, KX_GetU32(request.data.data(), 24));
    EXPECT_EQ(1u, KX_GetU32(request.data.data(), 28));
    EXPECT_EQ(4096u, KX_GetU32(request.data.data(), 32));
    EXPECT_EQ(0u, KX_GetU32(request.data.data(), 36));
    EXPECT_TRUE(transfers[1].isRead);
    EXPECT_EQ(65536u, transfers[1].length);
}

TEST(KxCoreIo, RefusedWriteReportsTheDriversStatus) {
    ScriptedDriver driver(kChannel, refusingDriver(0, KX_STS_DEVICE_IS_BUSY));
    KX_Core core(".", "Core1");
    RequestBlock request;
    EXPECT_EQ(KX_STS_DEVICE_IS_BUSY, core.KX_ConfigWrite(request.bytes, 1024, 39));

    const auto transfers = driver.transfers();
    ASSERT_EQ(5u, transfers.size());
    EXPECT_EQ(39u, KX_GetU32(transfers[2].data.data(), 0));
    EXPECT_EQ(77u, KX_GetU64(transfers[2].data.data(), 8));
    EXPECT_EQ(1024u, transfers[2].length);
    // The status read carries the generation as its parameter.
    EXPECT_EQ(KX_READ_LAST_STATUS, KX_GetU32(transfers[3].data.data(), 32));
    EXPECT_EQ(77u, KX_GetU64(transfers[3].data.data(), 36));
}

TEST(KxCoreIo, RefusedWriteWhoseStatusCannotBeReadIsAFailure) {
    // The status request is refused too: the block still holds the stamped 1 of the request, which must
    // not be taken for the driver's answer.
    ScriptedDriver driver(kChannel, refusingDriver(kErrorGenFailure, 1));
    KX_Core core(".", "Core1");
    RequestBlock request;
    EXPECT_EQ(KX_STS_FAILURE, core.KX_ConfigWrite(request.bytes, 1024, 39));
}

TEST(KxCoreIo, AcceptedWriteIsSuccess) {
    ScriptedDriver driver(kChannel, refusingDriver(0, 40));
    KX_Core core(".", "Core1");
    RequestBlock request;
    EXPECT_EQ(KX_STS_SUCCESS, core.KX_ConfigWrite(request.bytes, 1024, 7));
    EXPECT_EQ(3u, driver.transfers().size());
}

TEST(KxCoreIo, RefusedReadAsksForTheStatus) {
    ScriptedDriver driver(kChannel, [](const Transfer& t, const std::vector<Transfer>& before) {
        if (!t.isRead) return ScriptedDriver::Answer{0, {}};
        const std::uint32_t code = lastReadCode(before);
        if (code == 4109) return ScriptedDriver::Answer{kErrorGenFailure, {}};
        Bytes answer(8, 0);
        KX_PutU32(answer.data(), 0, code == KX_READ_LAST_STATUS ? KX_STS_NO_SPACE_AVAILABLE : 0);
        return ScriptedDriver::Answer{0, answer};
    });
    KX_Core core(".", "Core1");
    RequestBlock request;
    KX_PutU32(request.bytes, 36, 0xDEAD);
    EXPECT_EQ(KX_STS_NO_SPACE_AVAILABLE, core.KX_ConfigRead(request.bytes, 8192, 4109, 5));
    const auto transfers = driver.transfers();
    ASSERT_EQ(6u, transfers.size());
    // Codes other than 4096, 4098 and 4118 keep the parameter the builder placed.
    EXPECT_EQ(0xDEADu, KX_GetU32(transfers[2].data.data(), 36));
}

TEST(KxCoreIo, NoChannelIdSendsNothingAndReportsInvalidHandle) {
    ScriptedDriver driver(0, refusingDriver(0, 1));
    KX_Core core(".", "Core1");
    ASSERT_NE(0u, core.channelHandle);
    EXPECT_EQ(0u, core.channelId);
    // The configuration read sends nothing and decodes as empty.
    EXPECT_EQ(0u, core.controllerCount);
    RequestBlock request;
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, core.KX_ConfigWrite(request.bytes, 1024, 39));
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, core.KX_ConfigRead(request.bytes, 8192, 4109, 0));
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, core.KX_ConfigWriteRoute(request.bytes, 1024, 16, 0));
    EXPECT_TRUE(driver.transfers().empty());
}

TEST(KxCoreIo, WithoutTheDeviceNothingOpens) {
    testsupport::TempDir empty;
    setenv("RORUDO_DEVICE_DIR", empty.path().c_str(), 1);
    KX_Core core(".", "Core1");
    unsetenv("RORUDO_DEVICE_DIR");
    EXPECT_EQ(0u, core.channelHandle);
    EXPECT_EQ(0u, core.channelId);
    EXPECT_EQ(0u, core.physicalDeviceCount + core.logicalDeviceCount + core.controllerCount + core.sepCount);
    RequestBlock request;
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, core.KX_ConfigWrite(request.bytes, 1024, 39));
}

TEST(KxCoreIo, WriteRouteOpensTheRouteDeviceAndSendsWithoutGeneration) {
    ScriptedDriver driver(kChannel, refusingDriver(0, 1));
    KX_Core core(".", "Core1");
    RequestBlock request;
    EXPECT_EQ(KX_STS_SUCCESS, core.KX_ConfigWriteRoute(request.bytes, 1024, 16, 3));
    EXPECT_EQ(2u, driver.opens());  // Route3/Device0 names the group's configuration device again
    const auto transfers = driver.transfers();
    ASSERT_EQ(3u, transfers.size());
    EXPECT_EQ(16u, KX_GetU32(transfers[2].data.data(), 0));
    EXPECT_EQ(kChannel, KX_GetU32(transfers[2].data.data(), 4));
    EXPECT_EQ(0u, KX_GetU64(transfers[2].data.data(), 8));
    EXPECT_EQ(kChannel * 512u, transfers[2].offset);

    // A refused route write has no status read-back.
    EXPECT_EQ(KX_STS_FAILURE, core.KX_ConfigWriteRoute(request.bytes, 1024, 39, 3));
    EXPECT_EQ(4u, driver.transfers().size());
}

TEST(KxCoreIo, EveryTrackedBlockIsReleased) {
    ScriptedDriver driver(kChannel, refusingDriver(kErrorGenFailure, 1));
    // Filling the table to its last slot makes any block left behind show up as a failed allocation.
    {
        KX_Core core(".", "Core1");
        RequestBlock request;
        core.KX_ConfigWrite(request.bytes, 1024, 39);
        core.KX_ConfigRead(request.bytes, 8192, 4109, 0);
    }
    std::vector<void*> blocks;
    for (void* block = KXTL_Alloc(1, "probe"); block != nullptr; block = KXTL_Alloc(1, "probe"))
        blocks.push_back(block);
    EXPECT_EQ(KXTL_MAX_ALLOCATIONS, blocks.size());
    for (void* block : blocks) KXTL_Free(block);
}

// Reads sharing one reply area: a second reply that ends before the records (a driver with nothing to
// report) decodes as an empty configuration, not as what the first read left there, and the area is the
// only block left until it goes.
TEST(KxCoreIo, SharedReplyAreaIsClearedForEveryRead) {
    const ScriptedDriver::Script answerOnce = refusingDriver(0, 1);
    int configReads = 0;
    ScriptedDriver driver(kChannel, [&](const Transfer& t, const std::vector<Transfer>& before) {
        if (t.isRead && lastReadCode(before) == KX_READ_CONFIG && ++configReads > 1)
            return ScriptedDriver::Answer{0, Bytes(KX_CONFIG_RECORDS_OFFSET, 0)};
        return answerOnce(t, before);
    });
    {
        const KX_ConfigReplyArea area;
        {
            KX_Core first(".", "Core1");
            EXPECT_EQ(1u, first.controllerCount);
        }
        {
            KX_Core second(".", "Core1");
            EXPECT_EQ(0u, second.controllerCount);
            EXPECT_EQ(0u, second.generation);
        }
        EXPECT_EQ(1u, KXTL_AllocCount());
    }
    EXPECT_EQ(0u, KXTL_AllocCount());
}

}  // namespace
