/*
 * Links two logical devices in a copy and keeps their copy tasks in step. startCopy checks the
 * pair, writes the same copySource/copyDestination link and a started copy task onto both, and
 * gives a rate to the source alone, so only the source's task is driven by its rate. followCopy
 * repeats the source's state and progress on the partner that copyPartner finds through the link.
 * completeCopy either marks the source's task completed and mirrors it, or hands over to
 * unlinkCopy, which clears the link and any copy task on both sides.
 */
#include "model/array_copy.h"

#include "model/changes.h"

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

// Only a copy task is reset, so a device whose task is of another kind keeps it when unlinked.
void clearLink(LogicalDevice& device) {
    device.copySource = device.copyDestination = 0;
    if (device.task.kind == TaskKind::Copy) device.task = Task{};
}

}  // namespace

std::uint32_t startCopy(Model& model, std::uint64_t sourceId, std::uint64_t destinationId,
                        std::uint32_t priority, bool unlinkWhenDone) {
    LogicalDevice* source = find(model, sourceId);
    LogicalDevice* destination = find(model, destinationId);
    if (source == nullptr || destination == nullptr) return kLogicalDeviceNotFound;
    if (source == destination) return kInvalidParameter;
    // A completed but still linked copy keeps kind Copy, so either array refuses a new copy here
    // until the task is removed.
    if (source->task.kind != TaskKind::None || destination->task.kind != TaskKind::None) return kBusy;
    if (destination->capacity < source->capacity) return kArrayTooSmall;
    for (LogicalDevice* device : {source, destination}) {
        device->copySource = sourceId;
        device->copyDestination = destinationId;
        device->task = Task{};
        device->task.kind = TaskKind::Copy;
        device->task.state = TaskState::Started;
        // A priority of 0 keeps each device's existing taskPriority.
        if (priority != 0) device->taskPriority = priority;
    }
    // At 500 per second the test sees progress 50000 after 100 seconds.
    source->task.ratePerSecond = kCopyRate;
    source->task.unlinkWhenDone = unlinkWhenDone;
    advanceGeneration(model);
    return kSuccess;
}

LogicalDevice* copyPartner(Model& model, const LogicalDevice& device) {
    if (device.copySource == 0 && device.copyDestination == 0) return nullptr;
    // The partner is whichever end of the link is not this device; a device that is not the source
    // takes copySource.
    const std::uint64_t other = device.id == device.copySource ? device.copyDestination : device.copySource;
    // A link naming the device itself gives no partner.
    LogicalDevice* partner = other == device.id ? nullptr : find(model, other);
    return partner;
}

void followCopy(Model& model, const LogicalDevice& source) {
    LogicalDevice* destination = copyPartner(model, source);
    // A partner whose copy task was already cleared or replaced is left untouched.
    if (destination == nullptr || destination->task.kind != TaskKind::Copy) return;
    destination->task.state = source.task.state;
    destination->task.progress = source.task.progress;
}

void completeCopy(Model& model, LogicalDevice& source) {
    // With the flag set no completed state is recorded; both arrays go straight back to having no
    // copy link.
    if (source.task.unlinkWhenDone) {
        unlinkCopy(model, source);
        return;
    }
    source.task.state = TaskState::Completed;
    source.task.progress = kFullProgress;
    source.task.ratePerSecond = 0;
    followCopy(model, source);
}

void unlinkCopy(Model& model, LogicalDevice& device) {
    // The partner is cleared first, because clearing this device zeroes the link that copyPartner
    // reads.
    if (LogicalDevice* partner = copyPartner(model, device); partner != nullptr) clearLink(*partner);
    clearLink(device);
}

}  // namespace sim
