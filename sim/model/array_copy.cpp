#include "model/array_copy.h"

#include "model/model_ops.h"

namespace sim {
namespace {

constexpr std::uint32_t kSuccess = 1;
constexpr std::uint32_t kArrayTooSmall = 4;
constexpr std::uint32_t kInvalidParameter = 7;
constexpr std::uint32_t kLogicalDeviceNotFound = 10;
constexpr std::uint32_t kBusy = 40;
// A copy takes 200 seconds of the clock.
constexpr std::uint32_t kCopyRate = 500;

LogicalDevice* find(Model& model, std::uint64_t id) {
    for (LogicalDevice& device : model.logicalDevices)
        if (device.id == id) return &device;
    return nullptr;
}

}  // namespace

std::uint32_t startCopy(Model& model, std::uint64_t sourceId, std::uint64_t destinationId,
                        std::uint32_t priority) {
    LogicalDevice* source = find(model, sourceId);
    LogicalDevice* destination = find(model, destinationId);
    if (source == nullptr || destination == nullptr) return kLogicalDeviceNotFound;
    if (source == destination) return kInvalidParameter;
    if (source->task.kind != TaskKind::None || destination->task.kind != TaskKind::None) return kBusy;
    if (destination->capacity < source->capacity) return kArrayTooSmall;
    source->copyDestination = destinationId;
    destination->copySource = sourceId;
    destination->task = Task{};
    destination->task.kind = TaskKind::Copy;
    destination->task.state = TaskState::Started;
    destination->task.ratePerSecond = kCopyRate;
    if (priority != 0) destination->taskPriority = priority;
    advanceGeneration(model);
    return kSuccess;
}

}  // namespace sim
