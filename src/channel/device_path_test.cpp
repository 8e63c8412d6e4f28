/*
 * Checks the route grammar of KXTL_DeviceName: a non-zero device number picks \\.\DeviceR_D,
 * otherwise a non-zero group picks \\.\KXConfig<G-1>, and a name without the leading // is copied
 * unchanged. Further tests show that a result too long for the buffer is refused and that
 * KXTL_OpenDevice opens nothing for a route that names no device.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "channel/kxtl.h"

namespace {

TEST(DevicePath, RoutesResolveToDriverDeviceNames) {
    struct Case {
        const char* path;
        const char* name;  // nullptr: the route names no device
    };
    // Core99999999999 stops at INT_MAX, 2147483647, which gives KXConfig2147483646; //disk has
    // only the host component, so the group is 0 and nothing resolves.
    const Case cases[] = {
        {"//./Core1/Route0/Device0", "\\\\.\\KXConfig0"},
        {"//./Core2/Route0/Device0", "\\\\.\\KXConfig1"},
        {"//./Core1/Route3/Device5", "\\\\.\\Device3_5"},
        {"//./Core9/Route3/Device5", "\\\\.\\Device3_5"},  // the group plays no part for a route device
        {"//./Core0/Route0/Device5", "\\\\.\\Device0_5"},
        {"//./Core0/Route0/Device0", nullptr},
        {"//./Core0/Route7/Device0", nullptr},
        {"//disk", nullptr},
        {"//", nullptr},
        {"//./Core1", "\\\\.\\KXConfig0"},  // missing components count as empty
        {"//.,Core1,Route0,Device0", "\\\\.\\KXConfig0"},
        {"//./Core1,Route2/,Device4", "\\\\.\\Device2_4"},
        {"///.//Core3///Route0//Device0", "\\\\.\\KXConfig2"},
        {"//./Core12abc/Route0/Device0", "\\\\.\\KXConfig11"},
        {"//./Corex/Route0/Device0", nullptr},
        {"//./Core1/R1x2/Dev3y4", "\\\\.\\Device1_3"},  // only the first run of digits counts
        {"//./Core1/Route0/D0x3", "\\\\.\\KXConfig0"},
        {"//./Core1/Route0/Device0/extra9", "\\\\.\\KXConfig0"},
        {"//./Core99999999999/Route0/Device0", "\\\\.\\KXConfig2147483646"},
        {"\\\\.\\KXConfig0", "\\\\.\\KXConfig0"},  // a device name is used unchanged
        {"/./Core1/Route0/Device0", "/./Core1/Route0/Device0"},
        {"C:\\fw\\image.bin", "C:\\fw\\image.bin"},
    };
    for (const Case& c : cases) {
        // The prefilled text shows in a failure message whether a refused route still wrote to the
        // buffer.
        char name[80] = "untouched";
        const bool resolved = KXTL_DeviceName(c.path, name, sizeof(name));
        if (c.name == nullptr) {
            EXPECT_FALSE(resolved) << c.path << " gave " << name;
        } else {
            ASSERT_TRUE(resolved) << c.path;
            EXPECT_STREQ(c.name, name) << c.path;
        }
    }
}

TEST(DevicePath, NamesThatDoNotFitAreRefusedNotCut) {
    char name[14];
    EXPECT_TRUE(KXTL_DeviceName("//./Core1/Route0/Device0", name, sizeof(name)));  // \\.\KXConfig0 is 13
    // \\.\KXConfig10 is 14 characters and \\.\Device10_10 is 15, so neither fits in 14 bytes once
    // the NUL is counted.
    EXPECT_FALSE(KXTL_DeviceName("//./Core11/Route0/Device0", name, sizeof(name)));
    EXPECT_FALSE(KXTL_DeviceName("//./Core1/Route10/Device10", name, sizeof(name)));
    const std::string longPath(200, 'a');
    EXPECT_FALSE(KXTL_DeviceName(longPath.c_str(), name, sizeof(name)));
    EXPECT_FALSE(KXTL_DeviceName(nullptr, name, sizeof(name)));
}

TEST(DevicePath, RoutesThatNameNoDeviceOpenNothing) {
    EXPECT_EQ(0u, KXTL_OpenDevice("//./Core0/Route0/Device0", 8, 3));
    EXPECT_EQ(0u, KXTL_OpenDevice("//disk", 8, 3));
}

}  // namespace
