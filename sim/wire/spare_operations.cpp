// Spare requests (command 7): the operation at 32, for a dedicated spare the array's entry at 36, the
// disk count at 52 and the disks' entries from 92. All disks are checked before any changes.
//   add dedicated:    the array must be redundant (43), the disk online and a plain disk (40), free of
//                     SMART errors (75), not a member of the array (40) nor already its spare (44); an
//                     array holds at most four dedicated spares (46).
//   remove dedicated: the disk must be a spare of the array (11).
//   add global:       online plain disk (40) without SMART errors (75); a global spare stays one.
//   remove global:    the disk must be a global spare (11).
// Each change posts its event (dedicated spare assigned or removed, drive assigned as global spare or
// removed from the list). A spare added while an array is critical starts its rebuild at once.
#include "wire/spare_operations.h"

#include <algorithm>
#include <vector>

#include "bytes/le.h"
#include "model/changes.h"
#include "model/rebuild.h"
#include "wire/device_refs.h"

namespace sim {
namespace {

constexpr std::size_t kArray = 36;
constexpr std::size_t kCount = 52;
constexpr std::size_t kEntries = 92;
constexpr std::size_t kMaxDedicatedSpares = 4;

bool isSpareOf(const LogicalDevice& device, std::uint64_t diskId) {
    return std::find(device.dedicatedSpares.begin(), device.dedicatedSpares.end(), diskId) !=
           device.dedicatedSpares.end();
}

// Why the disk cannot become a spare, or success.
std::uint32_t spareCandidate(const Disk& disk) {
    if (disk.state == DiskState::SmartError) return status::kSmartError;
    if (disk.kind != DiskKind::Disk || disk.state != DiskState::Online) return status::kDeviceBusy;
    return status::kSuccess;
}

std::uint32_t checkDisk(std::uint32_t operation, const LogicalDevice* device, const Disk& disk) {
    switch (operation) {
        case kOpAddDedicatedSpare:
            if (std::uint32_t why = spareCandidate(disk); why != status::kSuccess) return why;
            if (isMemberOf(*device, disk.id)) return status::kDeviceBusy;
            if (isSpareOf(*device, disk.id)) return status::kDuplicateDevices;
            return status::kSuccess;
        case kOpRemoveDedicatedSpare:
            return isSpareOf(*device, disk.id) ? status::kSuccess : status::kPhysicalDeviceNotFound;
        case kOpAddGlobalSpare:
            return spareCandidate(disk);
        default:
            return disk.globalSpare ? status::kSuccess : status::kPhysicalDeviceNotFound;
    }
}

void apply(Model& model, std::uint32_t operation, LogicalDevice* device, Disk& disk) {
    switch (operation) {
        case kOpAddDedicatedSpare:
            if (!isSpareOf(*device, disk.id)) device->dedicatedSpares.push_back(disk.id);
            postEvent(model, message::kDedicatedSpareAssigned,
                      {disk.controllerNumber, disk.channel, device->deviceRoute});
            break;
        case kOpRemoveDedicatedSpare:
            std::erase(device->dedicatedSpares, disk.id);
            postEvent(model, message::kDedicatedSpareRemoved,
                      {disk.controllerNumber, disk.channel, device->deviceRoute});
            break;
        case kOpAddGlobalSpare:
            disk.globalSpare = true;
            postEvent(model, message::kGlobalSpareAssigned, {disk.controllerNumber, disk.channel});
            break;
        default:
            disk.globalSpare = false;
            postEvent(model, message::kGlobalSpareRemoved, {disk.controllerNumber, disk.channel});
            break;
    }
}

}  // namespace

bool isSpareOperation(std::uint32_t operation) {
    return operation >= kOpAddDedicatedSpare && operation <= kOpRemoveGlobalSpare;
}

HandlerResult manageSpare(RequestContext& context, std::uint32_t operation) {
    Model& model = context.model;
    const std::uint32_t count = le::get32(context.block, kCount);
    if (!entriesFit(context.block, kEntries, count)) return {status::kInvalidDeviceList, {}};
    const bool dedicated = operation == kOpAddDedicatedSpare || operation == kOpRemoveDedicatedSpare;
    LogicalDevice* device = nullptr;
    if (dedicated) {
        device = logicalDeviceAt(model, context.block, kArray);
        if (device == nullptr) return {status::kLogicalDeviceNotFound, {}};
        if (operation == kOpAddDedicatedSpare && !isRedundantLevel(*device))
            return {status::kNotSupported, {}};
    }
    std::vector<Disk*> disks;
    for (std::uint32_t i = 0; i < count; ++i) {
        Disk* disk = diskAt(model, context.block, kEntries + kEntrySize * i);
        if (disk == nullptr) return {status::kPhysicalDeviceNotFound, {}};
        if (std::uint32_t why = checkDisk(operation, device, *disk); why != status::kSuccess)
            return {why, {}};
        disks.push_back(disk);
    }
    if (operation == kOpAddDedicatedSpare &&
        device->dedicatedSpares.size() + disks.size() > kMaxDedicatedSpares)
        return {status::kNoResource, {}};
    for (Disk* disk : disks) apply(model, operation, device, *disk);
    // A spare given to an array that is already critical is taken at once.
    if (operation == kOpAddDedicatedSpare || operation == kOpAddGlobalSpare) startRebuilds(model);
    advanceGeneration(model);
    return {};
}

}  // namespace sim
