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

// A removed member leaves its stripe offline; the disk put into its slot is another disk, not the member.
TEST(DiskFaults, StripeGoesOfflineWhenAMemberIsRemovedAndANewDiskTakesTheSlot) {
    Model model = defaultModel();
    const Disk old = *findDiskByRoute(model, 7);
    std::string error;
    ASSERT_TRUE(removeDisk(model, 7, &error)) << error;
    EXPECT_FALSE(findDiskByRoute(model, 7)->present);
    EXPECT_EQ(array(model, 3).state, ArrayState::Offline);
    EXPECT_EQ(array(model, 3).elements[0].errorBits, kElementNotPresent);
    EXPECT_FALSE(removeDisk(model, 7, &error));

    const std::uint64_t generation = model.generation;
    ASSERT_TRUE(insertDisk(model, 7, DiskKind::Unknown, &error)) << error;
    EXPECT_GT(model.generation, generation);
    const Disk& fresh = *findDiskByRoute(model, 7);
    EXPECT_TRUE(fresh.present);
    EXPECT_EQ(fresh.kind, DiskKind::Unknown);
    EXPECT_EQ(fresh.state, DiskState::Online);
    EXPECT_NE(fresh.id, old.id);
    EXPECT_EQ(findDiskById(model, old.id), nullptr);
    EXPECT_EQ(fresh.serial, old.serial + "R");
    EXPECT_EQ(fresh.capacity, old.capacity);
    EXPECT_EQ(fresh.channel, old.channel);
    // The member is still broken, names no disk, and keeps the size a rebuild needs.
    const Element& member = array(model, 3).elements[0];
    EXPECT_EQ(member.diskId, kNoDisk);
    EXPECT_EQ(member.errorBits, kElementNotPresent);
    EXPECT_GT(member.size, 0u);
    EXPECT_EQ(array(model, 3).state, ArrayState::Offline);
    EXPECT_FALSE(insertDisk(model, 7, DiskKind::Unknown, &error));
    EXPECT_EQ(messages(model), (std::vector<std::uint32_t>{1043, 1016, 1171}));
}

// A removed dedicated spare leaves the array's list when another disk takes its slot; a disk carrying
// metadata is announced as connected.
TEST(DiskFaults, InsertedDiskWithMetadataIsNoSpareOfTheOldOne) {
    Model model = defaultModel();
    std::string error;
    ASSERT_TRUE(removeDisk(model, 6, &error)) << error;
    EXPECT_EQ(array(model, 2).dedicatedSpares.size(), 1u);  // still listed while the slot is empty
    ASSERT_TRUE(insertDisk(model, 6, DiskKind::Foreign, &error)) << error;
    EXPECT_TRUE(array(model, 2).dedicatedSpares.empty());
    EXPECT_EQ(findDiskByRoute(model, 6)->kind, DiskKind::Foreign);
    EXPECT_EQ(model.events.back().message, 1042u);
    EXPECT_FALSE(insertDisk(model, 0, DiskKind::Disk, &error));  // the Core device has no slot
}

// Two failed members of a RAID6: one rebuild at a time, the second once the first completes.
TEST(DiskFaults, SecondBrokenMemberRebuildsWhenTheFirstRebuildCompletes) {
    Model model = defaultModel();
    LogicalDevice& raid5 = model.logicalDevices[0];
    raid5.level = "RAID6";
    raid5.elements.push_back(raid5.elements.back());
    raid5.elements.back().diskId = findDiskByRoute(model, 11)->id;
    raid5.secondCount = 4;
    raid5.dedicatedSpares = {findDiskByRoute(model, 6)->id, findDiskByRoute(model, 10)->id};
    findDiskByRoute(model, 9)->globalSpare = false;
    findDiskByRoute(model, 10)->kind = DiskKind::Disk;
    findDiskByRoute(model, 6)->capacity = findDiskByRoute(model, 1)->capacity;
    std::string error;
    ASSERT_TRUE(failDisk(model, 1, &error)) << error;
    ASSERT_TRUE(failDisk(model, 2, &error)) << error;
    EXPECT_EQ(array(model, 1).state, ArrayState::Critical);
    EXPECT_EQ(array(model, 1).elements[0].diskId, findDiskByRoute(model, 6)->id);
    EXPECT_TRUE(array(model, 1).elements[1].errorBits & kElementFailed);
    advanceClock(model, 101);
    EXPECT_EQ(array(model, 1).elements[1].diskId, findDiskByRoute(model, 10)->id);
    EXPECT_EQ(array(model, 1).task.kind, TaskKind::Rebuild);
    advanceClock(model, 101);
    EXPECT_EQ(array(model, 1).state, ArrayState::Normal);
    EXPECT_EQ(messages(model),
              (std::vector<std::uint32_t>{1013, 1015, 1139, 1013, 1018, 1139, 1018}));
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
