/*
 * Starts rebuilds onto spares in a critical array that has no task. startRebuild picks the first
 * broken element, gathers the array's dedicated spares and then every global spare in disk order,
 * and moves the element onto the first usable candidate's first free stretch that is large enough.
 * It then starts a Rebuild task and posts the initiated event. The moved element counts as used
 * space at once, so a later call, such as the next array in startRebuilds, does not place another
 * member in that stretch.
 */
#include "model/rebuild.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/array_state.h"
#include "model/changes.h"
#include "model/free_space.h"
#include "model/lookups.h"

namespace sim {
namespace {

// Progress counts to 100000 for 100%, so 1000 per second finishes in 100 seconds.
constexpr std::uint32_t kRebuildRatePerSecond = 1000;  // a rebuild takes 100 seconds of the clock

// Only a present, online disk of the plain kind can take a member; a Core, a foreign disk or one
// with a SMART error is skipped.
bool usableSpare(const Disk& disk) {
    return disk.present && disk.kind == DiskKind::Disk && disk.state == DiskState::Online;
}

// A free stretch of at least size sectors on the disk, or false.
bool roomOn(const Model& model, const Disk& disk, std::uint64_t size, std::uint64_t* offset) {
    // First fit in the order freeExtents returns the stretches, not the smallest stretch that
    // fits.
    for (const Extent& extent : freeExtents(model, disk)) {
        if (extent.size >= size) {
            *offset = extent.offset;
            return true;
        }
    }
    return false;
}

bool isMember(const LogicalDevice& device, std::uint64_t diskId) {
    return std::any_of(device.elements.begin(), device.elements.end(),
                       [diskId](const Element& element) { return element.diskId == diskId; });
}

}  // namespace

bool startRebuild(Model& model, LogicalDevice& device) {
    if (device.state != ArrayState::Critical || device.task.kind != TaskKind::None) return false;
    // Only the first broken element is replaced per call; any other broken element waits for a
    // later call.
    auto broken = std::find_if(device.elements.begin(), device.elements.end(), elementBroken);
    if (broken == device.elements.end()) return false;
    std::vector<std::uint64_t> candidates = device.dedicatedSpares;
    for (const Disk& disk : model.disks)
        if (disk.globalSpare) candidates.push_back(disk.id);
    for (std::uint64_t candidate : candidates) {
        Disk* spare = findDiskById(model, candidate);
        std::uint64_t offset = 0;
        // Never two members of one array on a disk: a spare that already backs one is passed over.
        if (spare == nullptr || !usableSpare(*spare) || isMember(device, spare->id) ||
            !roomOn(model, *spare, broken->size, &offset))
            continue;
        // Keeps the gap between the element's start and its data start. For example, offset 100
        // with dataOffset 164 gives a shift of 64, so placed at 0 on the spare the data starts at
        // 64.
        const std::uint64_t dataShift = broken->dataOffset - broken->offset;
        broken->diskId = spare->id;
        broken->offset = offset;
        broken->dataOffset = offset + dataShift;
        broken->errorBits = 0;
        // The disk stops being a spare of either kind, so it cannot be offered again.
        spare->globalSpare = false;
        std::erase(device.dedicatedSpares, spare->id);
        // Task{} resets everything before the fields are set, so progress starts from its initial
        // value.
        device.task = Task{};
        device.task.kind = TaskKind::Rebuild;
        device.task.state = TaskState::Started;
        device.task.ratePerSecond = kRebuildRatePerSecond;
        postEvent(model, message::kRebuildInitiated, {device.deviceRoute});
        return true;
    }
    return false;
}

bool startRebuilds(Model& model) {
    bool any = false;
    // startRebuild is called before the ||, so a true result for one array never skips the arrays
    // after it.
    for (LogicalDevice& device : model.logicalDevices) any = startRebuild(model, device) || any;
    return any;
}

}  // namespace sim
