// The clock moves only started tasks, and a finished transform leaves its destination.
#include "model/clock.h"

#include <gtest/gtest.h>

#include "model/models_for_tests.h"

namespace sim {
namespace {

TEST(Clock, FrozenOrPausedTasksDoNotMove) {
    Model model = defaultModel();
    LogicalDevice& raid0 = model.logicalDevices[2];
    raid0.task.kind = TaskKind::Check;
    raid0.task.state = TaskState::Paused;
    raid0.task.ratePerSecond = 1000;
    // While paused, the task keeps zero progress even over 1000 seconds at 1000 a second.
    advanceClock(model, 1000);
    EXPECT_EQ(model.logicalDevices[2].task.progress, 0);
    model.logicalDevices[2].task.state = TaskState::Started;
    // Once started, 0.25 seconds at 1000 a second gives 250, short of completion, so the task
    // stays in place to be read.
    advanceClock(model, 0.25);
    EXPECT_NEAR(model.logicalDevices[2].task.progress, 250, 0.001);
}

TEST(Clock, FinishedTransformLeavesItsDestination) {
    Model model = defaultModel();
    LogicalDevice destination = model.logicalDevices[2];
    destination.id = 0x99;
    destination.capacity = 1;
    // The source becomes a nearly done, started transform that completes within the 2 seconds
    // below; the copy pushed after it shares its route, so it counts as the destination.
    model.logicalDevices[2].task = {TaskKind::Transform, TaskState::Started, 99000, 1000, 0, 0};
    model.logicalDevices.push_back(destination);
    advanceClock(model, 2);
    // The source is erased, leaving three devices with the destination moved to index 2; 1021 is
    // the transform-completed message.
    ASSERT_EQ(model.logicalDevices.size(), 3u);
    EXPECT_EQ(model.logicalDevices[2].id, 0x99u);
    EXPECT_EQ(model.events.back().message, 1021u);
}

}  // namespace
}  // namespace sim
