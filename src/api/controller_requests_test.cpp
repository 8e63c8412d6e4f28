/*
 * Checks the controller builders against a ScriptedDriver that records the blocks written on
 * channel 3. Each request block must carry the command at 0, the channel at 4, the generation at 8
 * and the caller word at 16, followed by the expected payload words. Other tests count how many
 * times each builder writes when the driver refuses stale generations, and check the serial
 * lookup's value and status. The last test covers a group the driver does not serve.
 */
#include "api/controller_requests.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "api/stale_driver_test.h"
#include "channel/kx_status.h"
#include "config/kx_core.h"

namespace {

using scripted::commandWrites;
using scripted::groupOne;
using scripted::ScriptedDriver;
using scripted::staleDriver;

constexpr std::uint32_t kChannel = 3;
// The tests' driver has one controller (serial 0xABCDEF); its first configuration read is generation 11.
ScriptedDriver::Script driver(int stale) {
    // stale is the number of leading refusals the driver gives before it accepts a request, as the
    // write counts in StaleGeneration show.
    return staleDriver({.stale = stale, .generation = 10, .controller = true});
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
    // Each case gets a new driver, so commandWrites sees only the blocks that this case sent.
    for (const auto& c : cases) {
        ScriptedDriver d(kChannel, driver(0));
        EXPECT_EQ(KX_STS_SUCCESS, c.send()) << c.name;
        const auto writes = commandWrites(d);
        // With no stale refusals, every builder must send exactly one block.
        ASSERT_EQ(1u, writes.size()) << c.name;
        const unsigned char* block = writes[0].data.data();
        EXPECT_EQ(c.length, writes[0].length) << c.name;
        EXPECT_EQ(c.command, KX_GetU32(block, 0)) << c.name;
        EXPECT_EQ(kChannel, KX_GetU32(block, 4)) << c.name;
        // 11 is the generation of the driver's first configuration read, which each request
        // carries.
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
    std::uint32_t status = 0;
    EXPECT_EQ(0xABCDEFu, KX_ApiGetControllerSerial(&group, 0, &status));
    EXPECT_EQ(KX_STS_SUCCESS, status);
    // Index 1 is past the driver's only controller.
    EXPECT_EQ(0u, KX_ApiGetControllerSerial(&group, 1, &status));
    EXPECT_EQ(KX_STS_CONTROLLER_DEVICE_NOT_FOUND, status);
    // A null group is refused with KXTL_STS_INVALID_PARAMETER before any device is opened.
    EXPECT_EQ(0u, KX_ApiGetControllerSerial(nullptr, 0, &status));
    EXPECT_EQ(KXTL_STS_INVALID_PARAMETER, status);
}

TEST(ControllerRequests, NoDevice) {
    KX_GroupRecord group;
    KX_MakeGroupRecord(&group, 7, ".", "Core7");
    // The group names Core7, so no device opens and each call reports KX_STS_INVALID_CORE_HANDLE.
    ScriptedDriver d(kChannel, driver(0));  // serves Core1 only
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, KX_ApiRescan(&group, 0, 1));
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, KX_ApiBuzz(&group, 0, 1));
    std::uint32_t status = 0;
    EXPECT_EQ(0u, KX_ApiGetControllerSerial(&group, 0, &status));
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, status);
}

}  // namespace
