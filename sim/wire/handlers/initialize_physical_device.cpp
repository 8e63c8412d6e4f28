// Command 4: initialise disks or clear their metadata. 0 at 32, the count at 36, the clear flag at 40
// (1 clear metadata, 0 initialise), the disks' entries from 44. A disk that still backs a member of an
// array that has not failed is refused with 40 (busy); nothing changes unless every disk passes.
// Initialising makes a disk a plain disk (a new, legacy or foreign disk as well) and posts "drive
// initialized"; clearing its metadata leaves it new (unusable for arrays until initialised). Either way it stops being a spare, and a legacy or foreign array on it (metadata that
// another implementation wrote, which the fresh metadata replaces) is gone.
#include <algorithm>
#include <vector>

#include "bytes/le.h"
#include "model/changes.h"
#include "wire/device_refs.h"
#include "wire/request.h"

namespace sim {
namespace {
constexpr std::size_t kCount = 36;
constexpr std::size_t kClearMetadata = 40;
constexpr std::size_t kEntries = 44;

// A failed member on the disk loses its claim: the fresh metadata frees its extent, and the member, still
// broken, names no disk (a rebuild onto a spare replaces it, this disk included once it is one).
void releaseFailedMembers(LogicalDevice& device, std::uint64_t diskId) {
    for (Element& element : device.elements) {
        if (element.diskId != diskId || (element.errorBits & kElementFailed) == 0) continue;
        element.diskId = kNoDisk;
    }
}
}  // namespace

HandlerResult initializePhysicalDevice(RequestContext& context) {
    const std::uint32_t count = le::get32(context.block, kCount);
    if (!entriesFit(context.block, kEntries, count)) return {status::kInvalidParameter, {}};
    Model& model = context.model;
    std::vector<Disk*> disks;
    for (std::uint32_t i = 0; i < count; ++i) {
        Disk* disk = diskAt(model, context.block, kEntries + kEntrySize * i);
        if (disk == nullptr) return {status::kPhysicalDeviceNotFound, {}};
        if (hasHealthyMember(model, disk->id)) return {status::kDeviceBusy, {}};
        disks.push_back(disk);
    }
    const bool clear = le::get32(context.block, kClearMetadata) == 1;
    for (Disk* disk : disks) {
        disk->kind = clear ? DiskKind::Unknown : DiskKind::Disk;
        disk->globalSpare = false;
        std::erase_if(model.logicalDevices, [&](const LogicalDevice& device) {
            return isForeignMetadata(device) && isMemberOf(device, disk->id);
        });
        for (LogicalDevice& device : model.logicalDevices) {
            std::erase(device.dedicatedSpares, disk->id);
            releaseFailedMembers(device, disk->id);
        }
        if (!clear) postEvent(model, message::kDriveInitialized, {disk->controllerNumber, disk->channel});
    }
    advanceGeneration(model);
    return {};
}

}  // namespace sim
