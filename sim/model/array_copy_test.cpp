// The copy task on a small model: both arrays linked while it runs, and what the unlink flag leaves when
// the clock completes it.
#include "model/array_copy.h"

#include <gtest/gtest.h>

#include "model/changes.h"
#include "model/clock.h"
#include "model/model_json.h"
#include "model/scenarios.h"

namespace sim {
namespace {

// The default scenario: array 2 (RAID1 on disks 4 and 5) copied onto the larger array 1 (RAID5).
class ArrayCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(modelFromJsonText(defaultScenarioText(), &model_, &error)) << error;
        sourceId_ = array(2).id;
        destinationId_ = array(1).id;
    }
    LogicalDevice& array(std::uint16_t route) {
        for (auto& device : model_.logicalDevices)
            if (device.deviceRoute == route) return device;
        throw std::runtime_error("no array " + std::to_string(route));
    }
    void expectLinked(TaskState state, double progress) {
        for (std::uint16_t route : {1, 2}) {
            const LogicalDevice& device = array(route);
            EXPECT_EQ(sourceId_, device.copySource) << route;
            EXPECT_EQ(destinationId_, device.copyDestination) << route;
            EXPECT_EQ(TaskKind::Copy, device.task.kind) << route;
            EXPECT_EQ(state, device.task.state) << route;
            EXPECT_NEAR(progress, device.task.progress, 1) << route;
        }
    }
    std::size_t copyEvents() const {
        std::size_t count = 0;
        for (const Event& event : model_.events) count += event.message == message::kCopyCompleted ? 1 : 0;
        return count;
    }

    Model model_;
    std::uint64_t sourceId_ = 0;
    std::uint64_t destinationId_ = 0;
};

TEST_F(ArrayCopy, WithTheUnlinkFlagTheArraysPartWhenTheCopyCompletes) {
    ASSERT_EQ(1u, startCopy(model_, sourceId_, destinationId_, 20, true));
    EXPECT_EQ(20u, array(1).taskPriority);
    EXPECT_EQ(20u, array(2).taskPriority);
    advanceClock(model_, 100);
    expectLinked(TaskState::Started, 50000);
    const std::uint64_t generation = model_.generation;
    advanceClock(model_, 100);
    for (std::uint16_t route : {1, 2}) {
        EXPECT_EQ(0u, array(route).copySource) << route;
        EXPECT_EQ(0u, array(route).copyDestination) << route;
        EXPECT_EQ(TaskKind::None, array(route).task.kind) << route;
        EXPECT_EQ(ArrayState::Normal, array(route).state) << route;
    }
    EXPECT_GT(model_.generation, generation);
    EXPECT_EQ(1u, copyEvents());
    EXPECT_EQ(2u, model_.events.back().parameters[0]);  // the source array's number
}

TEST_F(ArrayCopy, WithoutItTheyStayLinkedUntilTheTaskIsRemoved) {
    ASSERT_EQ(1u, startCopy(model_, sourceId_, destinationId_, 0, false));
    advanceClock(model_, 250);
    expectLinked(TaskState::Completed, 100000);
    EXPECT_EQ(1u, copyEvents());
    advanceClock(model_, 250);  // a completed copy does not complete again
    EXPECT_EQ(1u, copyEvents());

    // A linked pair takes no further copy; removing the task unlinks both, from either side.
    EXPECT_EQ(40u, startCopy(model_, sourceId_, destinationId_, 0, false));
    unlinkCopy(model_, array(1));
    for (std::uint16_t route : {1, 2}) {
        EXPECT_EQ(0u, array(route).copySource) << route;
        EXPECT_EQ(0u, array(route).copyDestination) << route;
        EXPECT_EQ(TaskKind::None, array(route).task.kind) << route;
    }
}

TEST_F(ArrayCopy, RefusedCopies) {
    EXPECT_EQ(10u, startCopy(model_, sourceId_, 12345, 0, false));
    EXPECT_EQ(7u, startCopy(model_, sourceId_, sourceId_, 0, false));
    EXPECT_EQ(4u, startCopy(model_, destinationId_, sourceId_, 0, false));  // RAID5 onto the smaller RAID1
    EXPECT_EQ(0u, array(1).copySource + array(2).copySource);
}

}  // namespace
}  // namespace sim
