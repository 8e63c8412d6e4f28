#include "config/device_classes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The element count of a logical device never wraps: a product beyond 32 bits once read as a small count
// and sized the element table by it.
TEST(LogicalDevice, ElementCountDoesNotWrap) {
    static const struct {
        std::uint32_t first, second, count;
    } cases[] = {
        {0, 5, 0},
        {4, 16, 64},
        {1000, 1000, 1000000},
        {1, KX_MAX_RECORD_ELEMENTS, KX_MAX_RECORD_ELEMENTS},
        {1, KX_MAX_RECORD_ELEMENTS + 1, 0},
        {0x10001, 0x10000, 0},  // 2^32 + 2^16: wrapped to 65,536
        {0x20000, 0x8000, 0},   // 2^32: wrapped to 0
        {0xFFFFFFFF, 0xFFFFFFFF, 0},
    };
    const std::vector<unsigned char> record(KX_LOGICAL_HEADER_SIZE, 0);
    KX_C_LogicalDevice device(record.data(), "//./Core1/Route", 1);
    for (const auto& c : cases) {
        device.firstCount = c.first;
        device.secondCount = c.second;
        EXPECT_EQ(c.count, device.KX_ElementCount()) << c.first << " x " << c.second;
    }
    device.firstCount = device.secondCount = 0;  // the element table was made for none
}

}  // namespace
