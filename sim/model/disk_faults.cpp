#include "model/disk_faults.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/array_state.h"
#include "model/changes.h"
#include "model/lookups.h"
#include "model/rebuild.h"

namespace sim {
namespace {

constexpr std::size_t kSerialWidth = 20;  // the identity string's serial number field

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

// An id no disk has: one above the largest, or the lowest free one when the largest is the last id.
std::uint64_t unusedDiskId(const Model& model) {
    std::uint64_t largest = 0;
    for (const Disk& disk : model.disks) largest = std::max(largest, disk.id);
    if (largest != UINT64_MAX) return largest + 1;
    std::uint64_t id = 1;
    while (findDiskById(model, id) != nullptr) ++id;
    return id;
}

// The disk that takes a removed disk's slot: the same make and place, an id and serial number of its own,
// online, no spare, the given metadata.
Disk replacementDisk(const Model& model, const Disk& old, DiskKind kind) {
    Disk fresh;
    fresh.id = unusedDiskId(model);
    fresh.deviceRoute = old.deviceRoute;
    fresh.coreRoute = old.coreRoute;
    fresh.kind = kind;
    fresh.capacity = old.capacity;
    fresh.features = old.features;
    fresh.portType = old.portType;
    fresh.controllerNumber = old.controllerNumber;
    fresh.channel = old.channel;
    fresh.model = old.model;
    fresh.serial = old.serial.substr(0, kSerialWidth - 1) + "R";
    fresh.identity = old.identity;
    fresh.firmware = old.firmware;
    fresh.vendor = old.vendor;
    return fresh;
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

bool insertDisk(Model& model, std::uint16_t deviceRoute, DiskKind kind, std::string* error) {
    Disk* disk = diskForFault(model, deviceRoute, error);
    if (disk == nullptr) return false;
    if (disk->present) {
        *error = "disk " + std::to_string(deviceRoute) + " is present";
        return false;
    }
    if (kind == DiskKind::Core) {
        *error = "a disk inserted into a slot cannot be the group's own device";
        return false;
    }
    const std::uint64_t oldId = disk->id;
    Disk fresh = replacementDisk(model, *disk, kind);
    // The members and spares the old disk was are missing now: no element or spare list names the disk
    // that takes its slot.
    for (auto* devices : {&model.logicalDevices, &model.removedArrays}) {
        for (LogicalDevice& device : *devices) {
            for (Element& element : device.elements)
                if (element.diskId == oldId) element.diskId = kNoDisk;
            std::erase(device.dedicatedSpares, oldId);
        }
    }
    *disk = std::move(fresh);
    postEvent(model, kind == DiskKind::Unknown ? message::kUnknownDeviceInserted : message::kDeviceConnected,
              {disk->controllerNumber, disk->channel});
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
