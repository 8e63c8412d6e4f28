#include "api/controller_requests.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "channel/kx_status.h"
#include "config/kx_core.h"
#include "config/reply_fixture_test.h"
#include "config/scripted_driver_test.h"

namespace {

using scripted::Bytes;
using scripted::ScriptedDriver;
using scripted::Transfer;

constexpr std::uint32_t kChannel = 3;
constexpr std::uint32_t kErrorGenFailure = 31;

bool isWrite(const Transfer& t) {
    return !t.isRead && t.data.size() >= 40;
}
bool isReadRequest(const Transfer& t) {
    return isWrite(t) && KX_GetU32(t.data.data(), 0) == 1;
}

// A driver with one controller (serial 0xABCDEF) whose generation moves on with every configuration read;
// it refuses the first `stale` command writes with 38 and accepts the rest.
ScriptedDriver::Script driver(int stale) {
    auto refusals = std::make_shared<int>(stale);
    auto generation = std::make_shared<std::uint64_t>(10);
    auto last = std::make_shared<std::uint32_t>(1);
    return [=](const Transfer& t, const std::vector<Transfer>& before) -> ScriptedDriver::Answer {
        if (!t.isRead) {
            if (isReadRequest(t)) return {0, {}};
            *last = *refusals > 0 ? KX_STS_INVALID_GENERATION_NUMBER : KX_STS_SUCCESS;
            if (*refusals > 0) --*refusals;
            return {*last == KX_STS_SUCCESS ? 0u : kErrorGenFailure, {}};
        }
        if (KX_GetU32(before.back().data.data(), 32) == KX_READ_CONFIG) {
            ReplyFixture reply;
            reply.controller(77, 0);
            reply.generation(++*generation);
            return {0, Bytes(reply.data(), reply.data() + ReplyFixture::kSize)};
        }
        Bytes answer(t.length, 0);
        KX_PutU32(answer.data(), 0, *last);
        return {0, answer};
    };
}

KX_GroupRecord groupOne() {
    KX_GroupRecord group;
    KX_MakeGroupRecord(&group, 1, ".", "Core1");
    return group;
}

std::vector<Transfer> commandWrites(ScriptedDriver& d) {
    std::vector<Transfer> writes;
    for (const Transfer& t : d.transfers())
        if (isWrite(t) && !isReadRequest(t)) writes.push_back(t);
    return writes;
}

TEST(ControllerRequests, Layouts) {
    const KX_GroupRecord group = groupOne();
    const struct {
        const char* name;
        std::function<std::uint32_t()> send;
        std::uint32_t command, length, callerWord;
        std::vector<std::pair<std::uint32_t, std::uint64_t>> u64At;  // payload words that must be there
    } cases[] = {
        {"rescan", [&] { return KX_ApiRescan(&group, 0, 1); }, 16, 1024, 1, {{32, 0}}},
        {"buzzer on", [&] { return KX_ApiBuzz(&group, 0, 1); }, 45, 1024, 0, {{32, 1}}},
        {"buzzer off", [&] { return KX_ApiBuzz(&group, 0, 0); }, 46, 1024, 0, {{32, 0}}},
        {"wwid",
         [&] { return KX_ApiSetControllerWwid(&group, 0xABCDEF, 0x5000009871234748ull); },
         47,
         8192,
         0,
         {{32, 0xABCDEF}, {40, 0x5000009871234748ull}}},
    };
    for (const auto& c : cases) {
        ScriptedDriver d(kChannel, driver(0));
        EXPECT_EQ(KX_STS_SUCCESS, c.send()) << c.name;
        const auto writes = commandWrites(d);
        ASSERT_EQ(1u, writes.size()) << c.name;
        const unsigned char* block = writes[0].data.data();
        EXPECT_EQ(c.length, writes[0].length) << c.name;
        EXPECT_EQ(c.command, KX_GetU32(block, 0)) << c.name;
        EXPECT_EQ(kChannel, KX_GetU32(block, 4)) << c.name;
        EXPECT_EQ(11u, KX_GetU64(block, 8)) << c.name;
        EXPECT_EQ(c.callerWord, KX_GetU32(block, 16)) << c.name;
        for (const auto& [offset, value] : c.u64At) EXPECT_EQ(value, KX_GetU64(block, offset)) << c.name;
    }
}

// The rescan and the WWID request are resent on a stale generation; the buzzer is not.
TEST(ControllerRequests, StaleGeneration) {
    const KX_GroupRecord group = groupOne();
    const struct {
        const char* name;
        int stale;
        std::function<std::uint32_t()> send;
        std::uint32_t status;
        std::size_t writes;
    } cases[] = {
        {"rescan twice stale", 2, [&] { return KX_ApiRescan(&group, 0, 1); }, 1, 3},
        {"rescan always stale", 3, [&] { return KX_ApiRescan(&group, 0, 1); }, 38, 3},
        {"wwid once stale", 1, [&] { return KX_ApiSetControllerWwid(&group, 1, 2); }, 1, 2},
        {"buzzer once stale", 1, [&] { return KX_ApiBuzz(&group, 0, 1); }, 38, 1},
    };
    for (const auto& c : cases) {
        ScriptedDriver d(kChannel, driver(c.stale));
        EXPECT_EQ(c.status, c.send()) << c.name;
        EXPECT_EQ(c.writes, commandWrites(d).size()) << c.name;
    }
}

TEST(ControllerRequests, ControllerSerial) {
    ScriptedDriver d(kChannel, driver(0));
    const KX_GroupRecord group = groupOne();
    EXPECT_EQ(0xABCDEFu, KX_ApiGetControllerSerial(&group, 0));
    EXPECT_EQ(0u, KX_ApiGetControllerSerial(&group, 1));
    EXPECT_EQ(0u, KX_ApiGetControllerSerial(nullptr, 0));
}

TEST(ControllerRequests, NoDevice) {
    KX_GroupRecord group;
    KX_MakeGroupRecord(&group, 7, ".", "Core7");
    ScriptedDriver d(kChannel, driver(0));  // serves Core1 only
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, KX_ApiRescan(&group, 0, 1));
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, KX_ApiBuzz(&group, 0, 1));
    EXPECT_EQ(0u, KX_ApiGetControllerSerial(&group, 0));
}

}  // namespace
