/*
 * Table-driven tests of the device list helpers. They build slot arrays from strings, so empty
 * lists reach the functions as null pointers. Each case checks the returned number or status and,
 * for validation, the core number written back.
 */
#include "api/device_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <cstdio>

#include "channel/kx_status.h"

namespace {

// Each slot is zero-filled, and snprintf keeps at most 79 characters plus a terminator, so every
// test name ends inside its slot.
std::vector<std::array<char, KX_ROUTE_NAME_SIZE>> slots(std::initializer_list<const char*> names) {
    std::vector<std::array<char, KX_ROUTE_NAME_SIZE>> list;
    for (const char* name : names) {
        std::array<char, KX_ROUTE_NAME_SIZE> slot{};
        std::snprintf(slot.data(), slot.size(), "%s", name);
        list.push_back(slot);
    }
    return list;
}

const KX_RouteSlot* asSlots(const std::vector<std::array<char, KX_ROUTE_NAME_SIZE>>& list) {
    // An empty vector gives null rather than its data pointer, so the empty cases exercise the
    // null-list path.
    return list.empty() ? nullptr : reinterpret_cast<const KX_RouteSlot*>(list.data());
}

KX_GroupRecord groupOne() {
    KX_GroupRecord group;
    KX_MakeGroupRecord(&group, 1, ".", "Core1");
    return group;
}

TEST(DeviceLists, CommonCoreNumber) {
    // The first case mixes "Core1" and "CORE1" and expects 1, so the match ignores case. A name
    // without a core number, such as "//./disk3", makes the whole list 0.
    static const struct {
        std::initializer_list<const char*> names;
        std::uint32_t core;
    } cases[] = {
        {{"//./Core1/Route0/Device1", "//./CORE1/Route0/Device12"}, 1},
        {{"//./Core2/Route0/Device1"}, 2},
        {{"//./Core1/Route0/Device1", "//./Core2/Route0/Device2"}, 0},
        {{"//./Core1/Route0/Device1", "//./disk3"}, 0},
        {{"//./disk3", "//./disk4"}, 0},
        {{}, 0},
    };
    for (const auto& c : cases) {
        const auto list = slots(c.names);
        EXPECT_EQ(c.core, KX_CommonCoreNumber(asSlots(list), static_cast<std::uint32_t>(list.size())))
            << (list.empty() ? "empty" : list[0].data());
    }
}

TEST(DeviceLists, UnterminatedSlotIsReadTo80Characters) {
    std::array<char, KX_ROUTE_NAME_SIZE> slot;
    std::memset(slot.data(), 'x', slot.size());
    // "Core12" fills bytes 74 to 79, the slot's last six. Getting 12 back shows the name is read
    // to the slot's end with no terminator inside it.
    std::memcpy(slot.data() + 74, "Core12", 6);
    EXPECT_EQ(12u, KX_CommonCoreNumber(reinterpret_cast<const KX_RouteSlot*>(slot.data()), 1));
}

TEST(DeviceLists, GroupFromDeviceListOnlyProducesGroupOne) {
    const KX_GroupRecord group = groupOne();
    KX_GroupRecord derived;
    // The core 1 name is only the second one and is in lower case, yet the list still yields group
    // 1.
    const auto mixed = slots({"//./Core2/Route0/Device1", "//./core1/Route0/Device3"});
    ASSERT_EQ(1u, KX_GroupFromDeviceList(&group, &derived, asSlots(mixed), 2));
    EXPECT_EQ(1u, derived.number);
    // The path is copied from the group argument, here ".", and not taken from the names.
    EXPECT_STREQ(".", derived.path);
    EXPECT_STREQ("Core1", derived.name);
    const auto two = slots({"//./Core2/Route0/Device1"});
    EXPECT_EQ(0u, KX_GroupFromDeviceList(&group, &derived, asSlots(two), 1));
    // A null list gives 0 whatever count says.
    EXPECT_EQ(0u, KX_GroupFromDeviceList(&group, &derived, nullptr, 3));
}

TEST(DeviceLists, SelectCoreDevices) {
    const auto list =
        slots({"//./Core1/Route0/Device1", "//./Core2/Route0/Device2", "//./Core1/Route0/Device3"});
    std::vector<std::array<char, KX_ROUTE_NAME_SIZE>> out(3);
    auto* destination = reinterpret_cast<KX_RouteSlot*>(out.data());
    ASSERT_EQ(2u, KX_SelectCoreDevices(1, destination, asSlots(list), 3));
    // Matching names keep their order and are packed from slot 0, skipping the Core2 name between
    // them.
    EXPECT_STREQ("//./Core1/Route0/Device1", out[0].data());
    EXPECT_STREQ("//./Core1/Route0/Device3", out[1].data());
    EXPECT_EQ(0u, KX_SelectCoreDevices(3, destination, asSlots(list), 3));
    // The same array given twice is taken as already selected.
    auto same = list;
    // The result is 3 although only two of the names are on Core1, because nothing is filtered.
    EXPECT_EQ(3u, KX_SelectCoreDevices(1, reinterpret_cast<KX_RouteSlot*>(same.data()), asSlots(same), 3));
}

TEST(DeviceLists, ValidateCoreDeviceLists) {
    const KX_GroupRecord group = groupOne();
    // Expected statuses are written as raw numbers. core stays 0 in every failing case, because
    // the function writes it only after all checks pass.
    static const struct {
        const char* what;
        std::initializer_list<const char*> a;
        std::initializer_list<const char*> b;
        std::uint32_t status;
        std::uint32_t core;
    } cases[] = {
        {"A on Core1, B empty", {"//./Core1/Route0/Device1", "//./Core1/Route0/Device2"}, {}, 1, 1},
        {"both on Core1", {"//./Core1/Route0/Device1"}, {"//./Core1/Route0/Device5"}, 1, 1},
        {"B on Core2 gives no group 1 record",
         {"//./Core1/Route0/Device1"},
         {"//./Core2/Route0/Device5"},
         63,
         0},
        {"B mixed: its common core 0 is no conflict",
         {"//./Core1/Route0/Device1"},
         {"//./Core1/Route0/Device5", "//./Core2/Route0/Device6"},
         1,
         1},
        {"A mixed, B on Core1",
         {"//./Core1/Route0/Device1", "//./disk2"},
         {"//./Core1/Route0/Device5"},
         61,
         0},
        {"A mixed, B empty", {"//./Core1/Route0/Device1", "//./Core2/Route0/Device2"}, {}, 63, 0},
        {"A without group 1", {"//./Core2/Route0/Device1"}, {}, 63, 0},
        {"both empty", {}, {}, 63, 0},
    };
    for (const auto& c : cases) {
        const auto a = slots(c.a);
        const auto b = slots(c.b);
        // core is reset for every case, so a value left by an earlier success cannot hide a
        // missing write.
        std::uint32_t core = 0;
        EXPECT_EQ(c.status, KX_ValidateCoreDeviceLists(&group, static_cast<std::uint32_t>(a.size()),
                                                       static_cast<std::uint32_t>(b.size()), asSlots(a),
                                                       asSlots(b), &core))
            << c.what;
        EXPECT_EQ(c.core, core) << c.what;
    }
}

}  // namespace
