#include "frontend/scales.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint64_t kTwoTo63 = 1ull << 63;

// Expected values follow the single-precision product: 16,777,217 MB is 2^24 + 1 and reads as 2^24 before
// the multiplication, so it gives 16,000,000 MiB where exact arithmetic would give 16,000,001.
TEST(Scales, MegabytesToDriverUnits) {
    static const struct {
        std::uint64_t megabytes, units;
    } cases[] = {
        {0, 0},
        {1, 1},
        {100, 95},
        {1000, 954},
        {16777217, 16000000},
        {9999999999, 9536743424},
        {kTwoTo63, 8796093022208000000ull},
        {kTwoTo63 + 12345, 8796093022208000000ull},
        {UINT64_MAX, 17592186044416000000ull},
    };
    for (const auto& c : cases) EXPECT_EQ(c.units, megabytesToDriverUnits(c.megabytes)) << c.megabytes;
}

TEST(Scales, DriverUnitsToMegabytes) {
    static const struct {
        std::uint64_t units, megabytes;
    } cases[] = {
        {0, 0},
        {954, 1000},
        {4096, 4295},
        {16777217, 17592186},  // exact arithmetic: 17,592,187
        {kTwoTo63, 9671406556917032960ull},
        // Beyond the 64-bit range: the largest value, not a wrapped or undefined one.
        {UINT64_MAX, UINT64_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(c.megabytes, driverUnitsToMegabytes(c.units)) << c.units;
}

TEST(Scales, TaskPriority) {
    const std::uint32_t expected[] = {99, 90, 80, 70, 60, 50, 40, 30, 20, 1};  // user priority 1 .. 10
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(expected[p - 1], driverTaskPriority(p)) << p;
}

}  // namespace
