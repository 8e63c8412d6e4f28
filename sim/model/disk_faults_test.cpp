// Disk faults on the default scenario: failed and removed members, spares taking their place, rebuilds
// that complete with the clock, and faults that name no disk.
#include "model/disk_faults.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "model/clock.h"
#include "model/lookups.h"
#include "model/models_for_tests.h"

namespace sim {
namespace {

const LogicalDevice& array(const Model& model, std::uint16_t route) {
    for (const auto& device : model.logicalDevices)
        if (device.deviceRoute == route) return device;
    throw std::runtime_error("no array " + std::to_string(route));
}

std::vector<std::uint32_t> messages(const Model& model) {
    std::vector<std::uint32_t> ids;
    for (const auto& event : model.events) ids.push_back(event.message);
    return ids;
}

TEST(DiskFaults, FailedMirrorMemberRebuildsOntoTheDedicatedSpareAndCompletesWithTheClock) {
    Model model = defaultModel();
    std::uint64_t generation = model.generation;
    std::string error;
    ASSERT_TRUE(failDisk(model, 4, &error)) << error;
    EXPECT_GT(model.generation, generation);
    const LogicalDevice& mirror = array(model, 2);
    EXPECT_EQ(mirror.state, ArrayState::Critical);
    EXPECT_EQ(mirror.task.kind, TaskKind::Rebuild);
    EXPECT_EQ(mirror.elements[0].diskId,
              findDiskByRoute(model, 6)->id);  // the dedicated spare took its place
    EXPECT_TRUE(mirror.dedicatedSpares.empty());
    EXPECT_EQ(findDiskByRoute(model, 4)->state, DiskState::Offline);
    EXPECT_EQ(messages(model), (std::vector<std::uint32_t>{1013, 1015, 1139}));

    advanceClock(model, 50);
    EXPECT_EQ(array(model, 2).task.kind, TaskKind::Rebuild);
    EXPECT_NEAR(array(model, 2).task.progress, 50000, 1);
    generation = model.generation;
    advanceClock(model, 60);
    EXPECT_EQ(array(model, 2).task.kind, TaskKind::None);
    EXPECT_EQ(array(model, 2).state, ArrayState::Normal);
    EXPECT_GT(model.generation, generation);
    EXPECT_EQ(model.events.back().message, 1018u);
    EXPECT_EQ(model.events.back().parameters[0], 2u);
}

TEST(DiskFaults, FailedRaid5MemberUsesTheGlobalSpare) {
    Model model = defaultModel();
    std::string error;
    ASSERT_TRUE(failDisk(model, 2, &error)) << error;
    const LogicalDevice& raid5 = array(model, 1);
    EXPECT_EQ(raid5.state, ArrayState::Critical);
    EXPECT_EQ(raid5.elements[1].diskId, findDiskByRoute(model, 9)->id);
    EXPECT_FALSE(findDiskByRoute(model, 9)->globalSpare);
}

TEST(DiskFaults, StripeGoesOfflineWhenAMemberIsRemovedAndTheDiskComesBack) {
    Model model = defaultModel();
    std::string error;
    ASSERT_TRUE(removeDisk(model, 7, &error)) << error;
    EXPECT_FALSE(findDiskByRoute(model, 7)->present);
    EXPECT_EQ(array(model, 3).state, ArrayState::Offline);
    EXPECT_EQ(array(model, 3).elements[0].errorBits, kElementNotPresent);
    EXPECT_FALSE(removeDisk(model, 7, &error));
    ASSERT_TRUE(insertDisk(model, 7, &error)) << error;
    EXPECT_TRUE(findDiskByRoute(model, 7)->present);
    EXPECT_FALSE(insertDisk(model, 7, &error));
    EXPECT_EQ(messages(model), (std::vector<std::uint32_t>{1043, 1016, 1042}));
}

TEST(DiskFaults, FaultsNameOnlyDisks) {
    Model model = defaultModel();
    std::string error;
    EXPECT_FALSE(failDisk(model, 0, &error));  // the Core device
    EXPECT_FALSE(failDisk(model, 99, &error));
    EXPECT_FALSE(smartErrorDisk(model, 30, &error));  // the enclosure processor
    ASSERT_TRUE(smartErrorDisk(model, 11, &error));
    EXPECT_EQ(findDiskByRoute(model, 11)->state, DiskState::SmartError);
}

}  // namespace
}  // namespace sim
