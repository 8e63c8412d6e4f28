/*
 * Changes the model as faults and time act on it. A disk fault marks that disk's array elements
 * broken. Each touched array then has its state worked out again from its members, and a critical
 * array draws a spare and starts a rebuild. advanceClock moves task progress on and completes
 * tasks at full progress, which posts completion events and may drop the source part of a finished
 * transform. Events go to model.events with a rising sequence and the clock time, and each public
 * change bumps model.generation once.
 */
#include "model/model_ops.h"

#include <algorithm>
#include <set>
#include <utility>

#include "model/array_copy.h"
#include "model/level.h"

namespace sim {
namespace {

// Progress counts up to this value and is clamped here. A task completes in the same advanceClock
// step that reaches it.
constexpr double kFullProgress = 100000.0;
constexpr std::uint32_t kRebuildRatePerSecond = 1000;  // a rebuild takes 100 seconds of the clock

std::string routeText(std::uint16_t route) {
    return std::to_string(route);
}

// How many failed members one span of the level survives.
std::uint32_t spanTolerance(const LogicalDevice& device) {
    const std::string& level = device.level;
    if (level == "RAID1" || level == "RAID1N" || level == "RAID10" || level == "RAID10N")
        return device.secondCount > 0 ? device.secondCount - 1 : 0;
    if (level == "RAID5" || level == "RAID50") return 1;
    if (level == "RAID6" || level == "RAID60") return 2;
    return 0;
}

// Any one of the three bits counts. failDisk sets kElementFailed and removeDisk sets
// kElementNotPresent.
bool elementBroken(const Element& element) {
    return (element.errorBits & (kElementFailed | kElementOffline | kElementNotPresent)) != 0;
}

// The state the members give, and whether it changed.
ArrayState memberState(const LogicalDevice& device) {
    std::uint32_t tolerance = spanTolerance(device);
    bool anyBroken = false;
    for (std::uint32_t span = 0; span < device.firstCount; ++span) {
        std::uint32_t broken = 0;
        for (std::uint32_t member = 0; member < device.secondCount; ++member) {
            std::size_t index = static_cast<std::size_t>(span) * device.secondCount + member;
            if (index < device.elements.size() && elementBroken(device.elements[index])) ++broken;
        }
        if (broken > tolerance) return ArrayState::Offline;
        if (broken > 0) anyBroken = true;
    }
    if (anyBroken || device.task.kind == TaskKind::Rebuild) return ArrayState::Critical;
    return ArrayState::Normal;
}

// Locked and OutOfDate states are kept as set. Events are posted only on a change, and a return to
// Normal posts none.
void settleState(Model& model, LogicalDevice& device) {
    if (device.state == ArrayState::Locked || device.state == ArrayState::OutOfDate) return;
    ArrayState before = device.state;
    device.state = memberState(device);
    if (device.state == before) return;
    if (device.state == ArrayState::Critical) postEvent(model, message::kArrayCritical, {device.deviceRoute});
    if (device.state == ArrayState::Offline) postEvent(model, message::kArrayOffline, {device.deviceRoute});
}

// SmartError and Offline disks are refused, so a disk just failed or flagged cannot be drawn as a
// spare.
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
    // One task at a time: an array already running a task stays critical with no rebuild. Only the
    // first broken element is replaced per call.
    if (device.state != ArrayState::Critical || device.task.kind != TaskKind::None) return;
    auto broken = std::find_if(device.elements.begin(), device.elements.end(), elementBroken);
    if (broken == device.elements.end()) return;
    // Dedicated spares are tried before global ones, and global spares are tried in model.disks
    // order.
    std::vector<std::uint64_t> candidates = device.dedicatedSpares;
    for (const Disk& disk : model.disks)
        if (disk.globalSpare) candidates.push_back(disk.id);
    for (std::uint64_t candidate : candidates) {
        Disk* spare = findDiskById(model, candidate);
        std::uint64_t offset = 0;
        if (spare == nullptr || !usableSpare(*spare) || !roomOn(model, *spare, broken->size, &offset))
            continue;
        // Keeps the distance from element start to data start. For example, offset 100 and
        // dataOffset 108 moved to offset 5000 give dataOffset 5008.
        std::uint64_t dataShift = broken->dataOffset - broken->offset;
        broken->diskId = spare->id;
        broken->offset = offset;
        broken->dataOffset = offset + dataShift;
        // Cleared bits make the element count as sound. The Rebuild task alone keeps the array
        // Critical until completion.
        broken->errorBits = 0;
        // The chosen disk leaves both spare pools, so another array cannot draw it too.
        spare->globalSpare = false;
        std::erase(device.dedicatedSpares, spare->id);
        // Resetting to a default Task first keeps no field of an earlier task.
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
    // Bits are ORed, so an element can be both failed and not present. Each device is settled
    // before startRebuild, which acts only on a Critical state.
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

// A Core device gets the same message as an unknown route.
Disk* diskForFault(Model& model, std::uint16_t deviceRoute, std::string* error) {
    Disk* disk = findDiskByRoute(model, deviceRoute);
    if (disk == nullptr || disk->kind == DiskKind::Core) {
        *error = "no disk with route " + routeText(deviceRoute);
        return nullptr;
    }
    return disk;
}

// Returns 0 for kinds with no completion message; completeTask then posts nothing.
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
    // The kind and route are copied first because the erase below moves elements, and device no
    // longer names the source after it.
    LogicalDevice& device = model.logicalDevices[index];
    TaskKind kind = device.task.kind;
    std::uint16_t route = device.deviceRoute;
    std::size_t next = index + 1;
    // Copy tasks are finished by completeCopy instead of being cleared here.
    if (kind == TaskKind::Copy)
        completeCopy(model, device);
    else
        device.task = Task{};
    // A finished transform leaves only its destination, the part that follows the source.
    if (kind == TaskKind::Transform && next < model.logicalDevices.size() &&
        model.logicalDevices[next].deviceRoute == route) {
        // Erasing the source slides the destination into index. next is still index + 1, which is
        // past the destination: a source at 3 and destination at 4 leave the destination at 3 and
        // next 4.
        model.logicalDevices.erase(model.logicalDevices.begin() + static_cast<std::ptrdiff_t>(index));
        next = index + 1;
        // Settles the destination now at index, not the removed source.
        settleState(model, model.logicalDevices[index]);
    } else {
        settleState(model, device);
    }
    // Posted after settling, so any ArrayCritical or ArrayOffline event comes before the
    // completion event.
    if (std::uint32_t id = completionMessage(kind); id != 0) postEvent(model, id, {route});
    advanceGeneration(model);
    return next;
}

}  // namespace

// Linear scan where the first match wins. validateModel refuses duplicate disk ids.
Disk* findDiskById(Model& model, std::uint64_t id) {
    for (Disk& disk : model.disks)
        if (disk.id == id) return &disk;
    return nullptr;
}

const Disk* findDiskById(const Model& model, std::uint64_t id) {
    for (const Disk& disk : model.disks)
        if (disk.id == id) return &disk;
    return nullptr;
}

// Matches deviceRoute alone, ignoring coreRoute, so the first disk with that device route wins.
Disk* findDiskByRoute(Model& model, std::uint16_t deviceRoute) {
    for (Disk& disk : model.disks)
        if (disk.deviceRoute == deviceRoute) return &disk;
    return nullptr;
}

const LogicalDevice* findLogicalDeviceById(const Model& model, std::uint64_t id) {
    for (const LogicalDevice& device : model.logicalDevices)
        if (device.id == id) return &device;
    return nullptr;
}

// Free space comes only from element placement. For capacity 100 with elements [10,20), [15,30)
// and [50,60), the gaps are {0,10}, {30,20} and {60,40}: the second element only pushes the cursor
// from 20 to 30.
std::vector<Extent> freeExtents(const Model& model, const Disk& disk) {
    std::vector<Extent> used;
    for (const LogicalDevice& device : model.logicalDevices)
        for (const Element& element : device.elements)
            if (element.diskId == disk.id && element.size > 0) used.push_back({element.offset, element.size});
    std::sort(used.begin(), used.end(), [](const Extent& a, const Extent& b) { return a.offset < b.offset; });
    std::vector<Extent> gaps;
    std::uint64_t cursor = 0;
    for (const Extent& extent : used) {
        // min clips a gap at the capacity when an element starts past the end of the disk.
        if (extent.offset > cursor) gaps.push_back({cursor, std::min(extent.offset, disk.capacity) - cursor});
        // max keeps an element inside an earlier one from moving the cursor back.
        cursor = std::max(cursor, extent.offset + extent.size);
        if (cursor >= disk.capacity) break;
    }
    if (cursor < disk.capacity) gaps.push_back({cursor, disk.capacity - cursor});
    std::erase_if(gaps, [](const Extent& gap) { return gap.size == 0; });
    return gaps;
}

std::uint64_t largestFree(const Model& model, const Disk& disk) {
    std::uint64_t largest = 0;
    for (const Extent& extent : freeExtents(model, disk)) largest = std::max(largest, extent.size);
    return largest;
}

std::uint64_t totalFree(const Model& model, const Disk& disk) {
    std::uint64_t total = 0;
    for (const Extent& extent : freeExtents(model, disk)) total += extent.size;
    return total;
}

void advanceGeneration(Model& model) {
    ++model.generation;
}

// Values past the eighth are dropped and unused slots stay zero, so {a, b} becomes a, b, 0, 0, 0,
// 0, 0, 0.
void postEvent(Model& model, std::uint32_t messageId, std::initializer_list<std::uint32_t> parameters) {
    std::uint32_t all[8] = {};
    std::size_t i = 0;
    for (std::uint32_t value : parameters)
        if (i < 8) all[i++] = value;
    postEvent(model, messageId, all);
}

// The sequence is taken and then incremented, so events are numbered in posting order and times
// come from the model clock.
void postEvent(Model& model, std::uint32_t messageId, const std::uint32_t (&parameters)[8]) {
    Event event;
    event.sequence = model.nextEventSequence++;
    event.message = messageId;
    std::copy(std::begin(parameters), std::end(parameters), std::begin(event.parameters));
    event.time = model.clock.seconds;
    model.events.push_back(event);
}

// An Offline disk that is still present is not refused, so failing it again posts another
// DriveFailed event. Events carry controllerNumber and channel, not the route.
bool failDisk(Model& model, std::uint16_t deviceRoute, std::string* error) {
    Disk* disk = diskForFault(model, deviceRoute, error);
    if (disk == nullptr) return false;
    if (!disk->present) {
        *error = "disk " + routeText(deviceRoute) + " is removed";
        return false;
    }
    // State and spare flag change before breakMembers, so startRebuild cannot pick this disk as
    // its own replacement.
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
        *error = "disk " + routeText(deviceRoute) + " is already removed";
        return false;
    }
    // present is cleared before breakMembers, so usableSpare rejects this disk during the rebuild
    // search.
    disk->present = false;
    disk->globalSpare = false;
    postEvent(model, message::kDeviceDisconnected, {disk->controllerNumber, disk->channel});
    breakMembers(model, disk->id, kElementNotPresent);
    advanceGeneration(model);
    return true;
}

// Only the disk changes here; element bits and array states are left as they were.
bool insertDisk(Model& model, std::uint16_t deviceRoute, std::string* error) {
    Disk* disk = diskForFault(model, deviceRoute, error);
    if (disk == nullptr) return false;
    if (disk->present) {
        *error = "disk " + routeText(deviceRoute) + " is present";
        return false;
    }
    disk->present = true;
    disk->state = DiskState::Online;
    postEvent(model, message::kDeviceConnected, {disk->controllerNumber, disk->channel});
    advanceGeneration(model);
    return true;
}

// Arrays are not touched, but a SmartError disk no longer qualifies as a spare.
bool smartErrorDisk(Model& model, std::uint16_t deviceRoute, std::string* error) {
    Disk* disk = diskForFault(model, deviceRoute, error);
    if (disk == nullptr) return false;
    if (!disk->present) {
        *error = "disk " + routeText(deviceRoute) + " is removed";
        return false;
    }
    disk->state = DiskState::SmartError;
    postEvent(model, message::kSmartThresholdExceeded, {disk->controllerNumber, disk->channel});
    advanceGeneration(model);
    return true;
}

// A zero or negative step changes nothing, not even the clock. The index advances by
// completeTask's return because a finished transform removes a device.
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
        // For example, a rebuild at 1000 per second gains 30000 in a 30 second step. A 150 second
        // step from 0 clamps at 100000 and completes in one call.
        task.progress = std::min(kFullProgress, task.progress + task.ratePerSecond * seconds);
        // followCopy runs on every step of a copy, before the completion check.
        if (task.kind == TaskKind::Copy) followCopy(model, model.logicalDevices[index]);
        index = task.progress >= kFullProgress ? completeTask(model, index) : index + 1;
    }
}

// Stops at the first failure, so the order of checks decides which message is shown when several
// things are wrong.
bool validateModel(const Model& model, std::string* error) {
    std::set<std::uint64_t> diskIds;
    // Disks, seps and logical devices share one set keyed on (coreRoute, deviceRoute), so no two
    // of them may share a route pair.
    std::set<std::pair<std::uint16_t, std::uint16_t>> routes;
    for (const Disk& disk : model.disks) {
        if (disk.id == 0 || !diskIds.insert(disk.id).second) {
            *error = "disk ids must be non-zero and unique (route " + routeText(disk.deviceRoute) + ")";
            return false;
        }
        if (!routes.insert({disk.coreRoute, disk.deviceRoute}).second) {
            *error =
                "two devices share route " + routeText(disk.coreRoute) + "/" + routeText(disk.deviceRoute);
            return false;
        }
    }
    for (const Sep& sep : model.seps) {
        if (!routes.insert({sep.coreRoute, sep.deviceRoute}).second) {
            *error = "two devices share route " + routeText(sep.coreRoute) + "/" + routeText(sep.deviceRoute);
            return false;
        }
    }
    std::set<std::uint64_t> deviceIds;
    for (std::size_t i = 0; i < model.logicalDevices.size(); ++i) {
        const LogicalDevice& device = model.logicalDevices[i];
        std::string where = "logical device " + routeText(device.deviceRoute);
        // A device with the same route pair as the one before it is the second part of a pair,
        // such as a transform's destination, and reuses that route.
        bool secondPart = i > 0 && model.logicalDevices[i - 1].deviceRoute == device.deviceRoute &&
                          model.logicalDevices[i - 1].coreRoute == device.coreRoute;
        if (!secondPart && !routes.insert({device.coreRoute, device.deviceRoute}).second) {
            *error = where + ": its route is taken by another device";
            return false;
        }
        if (device.id == 0 || !deviceIds.insert(device.id).second) {
            *error = where + ": ids must be non-zero and unique";
            return false;
        }
        const LevelInfo* level = findLevel(device.level);
        if (level == nullptr) {
            *error = where + ": unknown level \"" + device.level + "\"";
            return false;
        }
        // levelName rebuilds the name from the class code and counts, and a mismatch means the
        // counts do not fit the level. For example, RAID5 with 1 x 2 is refused.
        if (levelName(level->classCode, device.firstCount, device.secondCount) != device.level) {
            *error = where + ": " + std::to_string(device.firstCount) + " x " +
                     std::to_string(device.secondCount) + " members do not make a " + device.level;
            return false;
        }
        if (device.elements.size() != static_cast<std::size_t>(device.firstCount) * device.secondCount) {
            *error = where + ": needs first count x second count elements";
            return false;
        }
        for (const Element& element : device.elements) {
            const Disk* disk = findDiskById(model, element.diskId);
            if (disk == nullptr) {
                *error = where + ": an element names an unknown disk";
                return false;
            }
            // The second test catches offset + size wrapping past the top of the 64-bit range.
            if (element.offset + element.size > disk->capacity ||
                element.offset + element.size < element.offset) {
                *error = where + ": an element lies beyond the end of disk " + routeText(disk->deviceRoute);
                return false;
            }
        }
        for (std::uint64_t spare : device.dedicatedSpares) {
            if (findDiskById(model, spare) == nullptr) {
                *error = where + ": a dedicated spare names an unknown disk";
                return false;
            }
        }
    }
    return true;
}

}  // namespace sim
