#include "model/clock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "model/array_copy.h"
#include "model/array_state.h"
#include "model/changes.h"
#include "model/rebuild.h"

namespace sim {
namespace {

std::uint32_t completionMessage(TaskKind kind) {
    switch (kind) {
        case TaskKind::Create:
            return message::kCreateCompleted;
        case TaskKind::Rebuild:
            return message::kRebuildCompleted;
        case TaskKind::Check:
            return message::kCheckCompleted;
        case TaskKind::Transform:
            return message::kTransformCompleted;
        case TaskKind::Copy:
            return message::kCopyCompleted;
        case TaskKind::SecureErase:
            return message::kSecureEraseCompleted;
        default:
            return 0;
    }
}

// Finishes the task of logical device index; returns the index of the next device to look at.
std::size_t completeTask(Model& model, std::size_t index) {
    LogicalDevice& device = model.logicalDevices[index];
    TaskKind kind = device.task.kind;
    std::uint16_t route = device.deviceRoute;
    std::size_t next = index + 1;
    if (kind == TaskKind::Copy)
        completeCopy(model, device);
    else
        device.task = Task{};
    // A finished transform leaves only its destination, the part that follows the source.
    if (kind == TaskKind::Transform && next < model.logicalDevices.size() &&
        model.logicalDevices[next].deviceRoute == route) {
        model.logicalDevices.erase(model.logicalDevices.begin() + static_cast<std::ptrdiff_t>(index));
        next = index + 1;
        settleState(model, model.logicalDevices[index]);
    } else {
        settleState(model, device);
    }
    if (std::uint32_t id = completionMessage(kind); id != 0) postEvent(model, id, {route});
    // An array that still misses a member (RAID6 after two failures) rebuilds onto the next spare.
    if (kind == TaskKind::Rebuild) startRebuild(model, model.logicalDevices[index]);
    advanceGeneration(model);
    return next;
}

}  // namespace

void advanceClock(Model& model, double seconds) {
    if (seconds <= 0) return;
    model.clock.seconds += seconds;
    std::size_t index = 0;
    while (index < model.logicalDevices.size()) {
        Task& task = model.logicalDevices[index].task;
        if (task.kind == TaskKind::None || task.state != TaskState::Started || task.ratePerSecond == 0) {
            ++index;
            continue;
        }
        task.progress = std::min(kFullProgress, task.progress + task.ratePerSecond * seconds);
        if (task.kind == TaskKind::Copy) followCopy(model, model.logicalDevices[index]);
        index = task.progress >= kFullProgress ? completeTask(model, index) : index + 1;
    }
}

}  // namespace sim
