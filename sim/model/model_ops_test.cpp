// Disk faults, spares and rebuilds, the clock, free space and validation on small models.
#include "model/model_ops.h"

#include <gtest/gtest.h>

#include "model/model_json.h"
#include "model/scenarios.h"

namespace sim {
namespace {

// Loads the built-in default scenario. EXPECT_TRUE records a failure but lets the test go on with
// whatever the model holds.
Model defaultModel() {
    Model model;
    std::string error;
    EXPECT_TRUE(modelFromJsonText(defaultScenarioText(), &model, &error)) << error;
    return model;
}

// The first logical device with this device route. Its reference points into model.logicalDevices
// and is valid only while that vector is not resized. A route that matches nothing throws, which
// gtest reports as a failure of the test.
const LogicalDevice& array(const Model& model, std::uint16_t route) {
    for (const auto& device : model.logicalDevices)
        if (device.deviceRoute == route) return device;
    throw std::runtime_error("no array " + std::to_string(route));
}

// Event message ids in posting order, so a test can compare the whole sequence at once.
std::vector<std::uint32_t> messages(const Model& model) {
    std::vector<std::uint32_t> ids;
    for (const auto& event : model.events) ids.push_back(event.message);
    return ids;
}

// Route 4 backs element 0 of the mirror at route 2. Failing it makes the mirror critical and hands
// that element to the mirror's dedicated spare at route 6.
TEST(ModelOps, FailedMirrorMemberRebuildsOntoTheDedicatedSpareAndCompletesWithTheClock) {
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
    // startRebuild removes the spare it used from the dedicated list.
    EXPECT_TRUE(mirror.dedicatedSpares.empty());
    EXPECT_EQ(findDiskByRoute(model, 4)->state, DiskState::Offline);
    // Drive failed, then array critical, then rebuild initiated, in this order.
    EXPECT_EQ(messages(model), (std::vector<std::uint32_t>{1013, 1015, 1139}));

    // At the rebuild rate of 1000 per second, 50 seconds gives 50000, half of the 100000 that is
    // 100%.
    advanceClock(model, 50);
    EXPECT_EQ(array(model, 2).task.kind, TaskKind::Rebuild);
    EXPECT_NEAR(array(model, 2).task.progress, 50000, 1);
    generation = model.generation;
    // With 60 more seconds the total is 110, past 100 seconds, so the task completes. The
    // rebuild-completed event carries the array's route, 2, as its first parameter.
    advanceClock(model, 60);
    EXPECT_EQ(array(model, 2).task.kind, TaskKind::None);
    EXPECT_EQ(array(model, 2).state, ArrayState::Normal);
    EXPECT_GT(model.generation, generation);
    EXPECT_EQ(model.events.back().message, 1018u);
    EXPECT_EQ(model.events.back().parameters[0], 2u);
}

// Route 2 backs element 1 of the RAID5 at route 1. The RAID5 has no dedicated spare of its own, so
// the global spare at route 9 takes the element and loses its global flag.
TEST(ModelOps, FailedRaid5MemberUsesTheGlobalSpare) {
    Model model = defaultModel();
    std::string error;
    ASSERT_TRUE(failDisk(model, 2, &error)) << error;
    const LogicalDevice& raid5 = array(model, 1);
    EXPECT_EQ(raid5.state, ArrayState::Critical);
    EXPECT_EQ(raid5.elements[1].diskId, findDiskByRoute(model, 9)->id);
    EXPECT_FALSE(findDiskByRoute(model, 9)->globalSpare);
}

// Route 7 backs element 0 of the RAID0 at route 3. A stripe has no redundancy, so it goes offline
// rather than critical. A second remove fails, as does a second insert. The events are
// disconnected, offline, then connected.
TEST(ModelOps, StripeGoesOfflineWhenAMemberIsRemovedAndTheDiskComesBack) {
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

// Route 0 is the Core device, route 30 is the SEP and route 99 matches nothing, so all three are
// rejected; route 11 is a plain disk.
TEST(ModelOps, FaultsNameOnlyDisks) {
    Model model = defaultModel();
    std::string error;
    EXPECT_FALSE(failDisk(model, 0, &error));  // the Core device
    EXPECT_FALSE(failDisk(model, 99, &error));
    EXPECT_FALSE(smartErrorDisk(model, 30, &error));  // the enclosure processor
    ASSERT_TRUE(smartErrorDisk(model, 11, &error));
    EXPECT_EQ(findDiskByRoute(model, 11)->state, DiskState::SmartError);
}

TEST(ModelOps, FrozenOrPausedTasksDoNotMove) {
    Model model = defaultModel();
    LogicalDevice& raid0 = model.logicalDevices[2];
    raid0.task.kind = TaskKind::Check;
    raid0.task.state = TaskState::Paused;
    raid0.task.ratePerSecond = 1000;
    advanceClock(model, 1000);
    EXPECT_EQ(model.logicalDevices[2].task.progress, 0);
    model.logicalDevices[2].task.state = TaskState::Started;
    advanceClock(model, 0.25);
    EXPECT_NEAR(model.logicalDevices[2].task.progress, 250, 0.001);
}

// A copy of the RAID0 with id 0x99 stands as the transform's destination. Two seconds finish the
// transform, after which the source entry is gone and the destination moves into index 2.
TEST(ModelOps, FinishedTransformLeavesItsDestination) {
    Model model = defaultModel();
    LogicalDevice destination = model.logicalDevices[2];
    destination.id = 0x99;
    destination.capacity = 1;
    model.logicalDevices[2].task = {TaskKind::Transform, TaskState::Started, 99000, 1000, 0, 0};
    model.logicalDevices.push_back(destination);
    advanceClock(model, 2);
    ASSERT_EQ(model.logicalDevices.size(), 3u);
    EXPECT_EQ(model.logicalDevices[2].id, 0x99u);
    EXPECT_EQ(model.events.back().message, 1021u);
}

// Elements cover [100,200) and [500,700) of a 1000-sector disk. That leaves gaps of 100 at 0, 300
// at 200 and 300 at 700, so the largest gap is 300 and the total is 700.
TEST(ModelOps, FreeExtentsAreTheGapsBetweenElements) {
    Model model;
    Disk disk;
    disk.id = 1;
    disk.capacity = 1000;
    model.disks.push_back(disk);
    LogicalDevice device;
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

// Each case must fail to load, and the error must contain the expected fragment. Loading runs the
// same checks as validateModel. For example, 1 x 2 passes the element count but does not name
// RAID5, and offset 5 plus size 6 exceeds a capacity of 10.
TEST(ModelOps, ValidationNamesWhatIsWrong) {
    struct Case {
        const char* what;
        const char* json;
        const char* expected;
    } cases[] = {
        {"unknown level", R"({"disks":[{"id":1,"deviceRoute":1,"capacity":10}],
            "logicalDevices":[{"id":5,"deviceRoute":2,"level":"RAID7"}]})",
         "unknown level"},
        {"counts against level", R"({"disks":[{"id":1,"deviceRoute":1,"capacity":10}],
            "logicalDevices":[{"id":5,"deviceRoute":2,"level":"RAID5","firstCount":1,"secondCount":2,
            "elements":[{"diskId":1,"size":1},{"diskId":1,"offset":1,"size":1}]}]})",
         "do not make a RAID5"},
        {"missing elements", R"({"disks":[{"id":1,"deviceRoute":1,"capacity":10}],
            "logicalDevices":[{"id":5,"deviceRoute":2,"level":"RAID1","firstCount":1,"secondCount":2,
            "elements":[{"diskId":1,"size":1}]}]})",
         "first count x second count"},
        {"unknown member", R"({"disks":[{"id":1,"deviceRoute":1,"capacity":10}],
            "logicalDevices":[{"id":5,"deviceRoute":2,"level":"VOLUME","elements":[{"diskId":7,"size":1}]}]})",
         "unknown disk"},
        {"element past the end", R"({"disks":[{"id":1,"deviceRoute":1,"capacity":10}],
            "logicalDevices":[{"id":5,"deviceRoute":2,"level":"VOLUME","elements":[{"diskId":1,"offset":5,"size":6}]}]})",
         "beyond the end"},
        {"shared route", R"({"disks":[{"id":1,"deviceRoute":1},{"id":2,"deviceRoute":1}]})", "share route"},
        {"duplicate id", R"({"disks":[{"id":1,"deviceRoute":1},{"id":1,"deviceRoute":2}]})", "unique"},
        {"bad enum", R"({"disks":[{"id":1,"deviceRoute":1,"state":"broken"}]})", "unknown value"},
        {"not json", "{", "parse error"},
    };
    for (const auto& c : cases) {
        Model model;
        std::string error;
        EXPECT_FALSE(modelFromJsonText(c.json, &model, &error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

// After a fault, and with a SMART page and flash bytes set, the model written to JSON and read
// back must give the same JSON.
TEST(ModelOps, JsonRoundTripKeepsTheModel) {
    Model model = defaultModel();
    std::string error;
    ASSERT_TRUE(failDisk(model, 4, &error));
    model.disks[1].smartPages[0xD0] = {1, 2, 3};
    model.controllers[0].flash = {0xFF, 0x00};
    Model again;
    ASSERT_TRUE(modelFromJsonText(modelToJson(model).dump(), &again, &error)) << error;
    EXPECT_EQ(modelToJson(again), modelToJson(model));
}

}  // namespace
}  // namespace sim
