// A disk's free space is the gaps between the elements on it.
#include "model/free_space.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

TEST(FreeSpace, FreeExtentsAreTheGapsBetweenElements) {
    Model model;
    Disk disk;
    disk.id = 1;
    disk.capacity = 1000;
    model.disks.push_back(disk);
    LogicalDevice device;
    // Each element lists disk id, offset, size, data offset, data size and error bits. These take
    // sectors 100..200 and 500..700 of the 1000-sector disk, which leaves gaps 0..100, 200..500
    // and 700..1000: 300 at most and 700 in all.
    device.elements = {{1, 100, 100, 100, 100, 0}, {1, 500, 200, 500, 200, 0}};
    model.logicalDevices.push_back(device);
    auto gaps = freeExtents(model, model.disks[0]);
    ASSERT_EQ(gaps.size(), 3u);
    EXPECT_EQ(gaps[0].offset, 0u);
    EXPECT_EQ(gaps[0].size, 100u);
    EXPECT_EQ(gaps[1].offset, 200u);
    EXPECT_EQ(gaps[1].size, 300u);
    EXPECT_EQ(gaps[2].offset, 700u);
    EXPECT_EQ(gaps[2].size, 300u);
    EXPECT_EQ(largestFree(model, model.disks[0]), 300u);
    EXPECT_EQ(totalFree(model, model.disks[0]), 700u);
}

}  // namespace
}  // namespace sim
