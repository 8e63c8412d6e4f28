#include "model/disk_faults.h"

#include <algorithm>
#include <vector>

#include "model/array_state.h"
#include "model/changes.h"
#include "model/free_space.h"
#include "model/lookups.h"

namespace sim {
namespace {

constexpr std::uint32_t kRebuildRatePerSecond = 1000;  // a rebuild takes 100 seconds of the clock

bool usableSpare(const Disk& disk) {
    return disk.present && disk.kind == DiskKind::Disk && disk.state == DiskState::Online;
}

// A free stretch of at least size sectors on the disk, or false.
bool roomOn(const Model& model, const Disk& disk, std::uint64_t size, std::uint64_t* offset) {
    for (const Extent& extent : freeExtents(model, disk)) {
        if (extent.size >= size) {
            *offset = extent.offset;
            return true;
        }
    }
    return false;
}

// Replaces the first broken member of a critical array by a spare and starts the rebuild.
void startRebuild(Model& model, LogicalDevice& device) {
    if (device.state != ArrayState::Critical || device.task.kind != TaskKind::None) return;
    auto broken = std::find_if(device.elements.begin(), device.elements.end(), elementBroken);
    if (broken == device.elements.end()) return;
    std::vector<std::uint64_t> candidates = device.dedicatedSpares;
    for (const Disk& disk : model.disks)
        if (disk.globalSpare) candidates.push_back(disk.id);
    for (std::uint64_t candidate : candidates) {
        Disk* spare = findDiskById(model, candidate);
        std::uint64_t offset = 0;
        if (spare == nullptr || !usableSpare(*spare) || !roomOn(model, *spare, broken->size, &offset))
            continue;
        std::uint64_t dataShift = broken->dataOffset - broken->offset;
        broken->diskId = spare->id;
        broken->offset = offset;
        broken->dataOffset = offset + dataShift;
        broken->errorBits = 0;
        spare->globalSpare = false;
        std::erase(device.dedicatedSpares, spare->id);
        device.task = Task{};
        device.task.kind = TaskKind::Rebuild;
        device.task.state = TaskState::Started;
        device.task.ratePerSecond = kRebuildRatePerSecond;
        postEvent(model, message::kRebuildInitiated, {device.deviceRoute});
        return;
    }
}

// Marks the disk's elements with the bits, settles the arrays and starts rebuilds where possible.
void breakMembers(Model& model, std::uint64_t diskId, std::uint32_t bits) {
    for (LogicalDevice& device : model.logicalDevices) {
        bool touched = false;
        for (Element& element : device.elements) {
            if (element.diskId != diskId) continue;
            element.errorBits |= bits;
            touched = true;
        }
        if (!touched) continue;
        settleState(model, device);
        startRebuild(model, device);
    }
}

Disk* diskForFault(Model& model, std::uint16_t deviceRoute, std::string* error) {
    Disk* disk = findDiskByRoute(model, deviceRoute);
    if (disk == nullptr || disk->kind == DiskKind::Core) {
        *error = "no disk with route " + std::to_string(deviceRoute);
        return nullptr;
    }
    return disk;
}

}  // namespace

bool failDisk(Model& model, std::uint16_t deviceRoute, std::string* error) {
    Disk* disk = diskForFault(model, deviceRoute, error);
    if (disk == nullptr) return false;
    if (!disk->present) {
        *error = "disk " + std::to_string(deviceRoute) + " is removed";
        return false;
    }
    disk->state = DiskState::Offline;
    disk->globalSpare = false;
    postEvent(model, message::kDriveFailed, {disk->controllerNumber, disk->channel});
    breakMembers(model, disk->id, kElementFailed);
    advanceGeneration(model);
    return true;
}

bool removeDisk(Model& model, std::uint16_t deviceRoute, std::string* error) {
    Disk* disk = diskForFault(model, deviceRoute, error);
    if (disk == nullptr) return false;
    if (!disk->present) {
        *error = "disk " + std::to_string(deviceRoute) + " is already removed";
        return false;
    }
    disk->present = false;
    disk->globalSpare = false;
    postEvent(model, message::kDeviceDisconnected, {disk->controllerNumber, disk->channel});
    breakMembers(model, disk->id, kElementNotPresent);
    advanceGeneration(model);
    return true;
}

bool insertDisk(Model& model, std::uint16_t deviceRoute, std::string* error) {
    Disk* disk = diskForFault(model, deviceRoute, error);
    if (disk == nullptr) return false;
    if (disk->present) {
        *error = "disk " + std::to_string(deviceRoute) + " is present";
        return false;
    }
    disk->present = true;
    disk->state = DiskState::Online;
    postEvent(model, message::kDeviceConnected, {disk->controllerNumber, disk->channel});
    advanceGeneration(model);
    return true;
}

bool smartErrorDisk(Model& model, std::uint16_t deviceRoute, std::string* error) {
    Disk* disk = diskForFault(model, deviceRoute, error);
    if (disk == nullptr) return false;
    if (!disk->present) {
        *error = "disk " + std::to_string(deviceRoute) + " is removed";
        return false;
    }
    disk->state = DiskState::SmartError;
    postEvent(model, message::kSmartThresholdExceeded, {disk->controllerNumber, disk->channel});
    advanceGeneration(model);
    return true;
}

}  // namespace sim
